# Helpers that give every component the same shape: a static library,
# its GoogleTest program beside it, its fuzz targets and benchmarks.
find_package(GTest REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/TestBudget.cmake)

# kx_test_objects_unoptimised(target): under the sanitizers, a test program's
# own objects are compiled without optimisation, which halves their compile
# time; the code under test, in the components' libraries, stays optimised,
# and the sanitizers check both alike.
function(kx_test_objects_unoptimised target)
  if(KX_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# kx_test_batches(target out sources...): the sources a test program
# compiles. Its test files (*_test.cpp) are compiled KX_TEST_BATCH at a
# time, each batch a file of the build folder that includes them: a batch
# parses GoogleTest and the engine's headers once instead of once a file,
# where the test objects took half of a clean build. A batch names its
# files by paths relative to itself, the same in every clone of the
# checkout, so that a clean clone elsewhere finds it in the compiler cache.
# The test files of one program therefore compile as one unit: the helpers
# a file keeps to itself live in a namespace named after the file wherever
# another file of the program has one of that name.
set(KX_TEST_BATCH 8 CACHE STRING "Test files of an engine test program compiled as one unit")
function(kx_test_batches target out)
  set(tests)
  set(others)
  foreach(source ${ARGN})
    get_filename_component(path "${source}" ABSOLUTE)
    if(path MATCHES "_test\\.cpp$")
      list(APPEND tests "${path}")
    else()
      list(APPEND others "${source}")
    endif()
  endforeach()
  list(LENGTH tests count)
  if(count LESS 2 OR KX_TEST_BATCH LESS 2)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${target}_batches")
  set(batches)
  set(content "")
  set(in_batch 0)
  set(number 0)
  list(APPEND tests "")  # flushes the last batch
  foreach(path IN LISTS tests)
    if(NOT path STREQUAL "")
      file(RELATIVE_PATH relative "${folder}" "${path}")
      string(APPEND content "#include \"${relative}\"\n")
      math(EXPR in_batch "${in_batch} + 1")
    endif()
    if(in_batch EQUAL KX_TEST_BATCH OR (path STREQUAL "" AND in_batch GREATER 0))
      math(EXPR number "${number} + 1")
      file(CONFIGURE OUTPUT "${folder}/batch_${number}.cpp" CONTENT "${content}")
      list(APPEND batches "${folder}/batch_${number}.cpp")
      set(content "")
      set(in_batch 0)
    endif()
  endforeach()
  list(REMOVE_ITEM tests "")
  # Listed for editors, compiled through the batches.
  set_source_files_properties(${tests} PROPERTIES HEADER_FILE_ONLY ON)
  set(${out} ${batches} ${tests} ${others} PARENT_SCOPE)
endfunction()

# kx_add_test(NAME name SOURCES ... LIBS ...): a GoogleTest program and
# its ctest entry, which runs the whole program in one process (its cases
# share what they load once); a program the budget table gives more than
# KX_TEST_SHARD_SECONDS runs as that many shards side by side, name_1ofN...
# One case alone: the program with --gtest_filter.
set(KX_TEST_SHARD_SECONDS 90)
function(kx_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(KX_FUZZ)
    return()
  endif()
  kx_test_batches(${T_NAME} sources ${T_SOURCES})
  add_executable(${T_NAME} ${sources})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} kx_testing GTest::gtest GTest::gmock GTest::gtest_main)
  kx_test_objects_unoptimised(${T_NAME})
  set(environment "KX_SHARED_DIR=${KX_SHARED_DIR};KX_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  kx_test_seconds(${T_NAME} seconds)
  set(shards 1)
  if(NOT seconds STREQUAL "")
    math(EXPR shards "(${seconds} + ${KX_TEST_SHARD_SECONDS} - 1) / ${KX_TEST_SHARD_SECONDS}")
  endif()
  if(shards LESS_EQUAL 1)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}")
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${environment}")
    kx_budget_this_folder()
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(name ${T_NAME}_${number}of${shards})
    add_test(NAME ${name} COMMAND ${T_NAME} WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}")
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
  endforeach()
  kx_budget_this_folder()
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
    kx_budget_this_folder()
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
