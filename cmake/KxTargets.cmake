# Helpers that give every component the same shape: a static library,
# its GoogleTest program beside it, its fuzz targets and benchmarks.
include(GoogleTest)
find_package(GTest REQUIRED)

# kx_add_test(NAME name SOURCES ... LIBS ...)
function(kx_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(KX_FUZZ)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} kx_testing GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KX_SHARED_DIR=${KX_SHARED_DIR};KX_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# kx_add_fuzzer(NAME name SOURCES ... LIBS ... SEEDS dir...)
# Under KX_FUZZ it is a libFuzzer program; otherwise a replay program that
# runs every seed file once, registered as a test.
function(kx_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS;SEEDS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  if(KX_FUZZ)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${F_NAME} PRIVATE kx_fuzz_replay)
    add_test(NAME fuzz_replay.${F_NAME} COMMAND ${F_NAME} ${F_SEEDS})
  endif()
endfunction()

# kx_add_bench(NAME name SOURCES ... LIBS ...)
function(kx_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${B_NAME} PRIVATE KX_SHARED_DIR="${KX_SHARED_DIR}" KX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

# kx_add_area(COMPONENT comp NAME name DIR dir LIBS ...): one area of a
# component: a static library of src/<dir>/*.cpp, linked into the
# component's interface library, and its test program of tests/<dir>/*_test.cpp.
function(kx_add_area)
  cmake_parse_arguments(A "" "COMPONENT;NAME;DIR" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/${A_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_library(${A_NAME} STATIC ${srcs})
  target_include_directories(${A_NAME} PUBLIC include)
  target_link_libraries(${A_NAME} PUBLIC kx_types ${A_LIBS})
  target_link_libraries(${A_COMPONENT} INTERFACE ${A_NAME})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/${A_DIR}/*_test.cpp")
  if(tests)
    kx_add_test(NAME ${A_NAME}_tests SOURCES ${tests} LIBS ${A_NAME})
  endif()
endfunction()

# kx_add_fuzzers(COMPONENT comp): every fuzz/<name>_fuzzer.cpp of the
# component, seeded from fuzz/seeds/<name>/.
function(kx_add_fuzzers)
  cmake_parse_arguments(F "" "COMPONENT" "" ${ARGN})
  file(GLOB fuzzers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*_fuzzer.cpp")
  foreach(src ${fuzzers})
    get_filename_component(target ${src} NAME_WE)
    string(REGEX REPLACE "_fuzzer$" "" seeds ${target})
    kx_add_fuzzer(NAME ${target} SOURCES ${src} LIBS ${F_COMPONENT}
      SEEDS "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds/${seeds}")
  endforeach()
endfunction()
