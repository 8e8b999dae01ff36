# What each test costs, measured: cmake/test_budget.tsv holds the seconds
# every ctest entry took in a run of the whole suite on two cores
# (scripts/ci-cost.sh --write-budget writes it from such a run). From it
# every test of a folder gets, once the folder's CMakeLists is read:
# - COST, so that ctest starts the longest first and a clean clone's run
#   does not end on one long test alone;
# - TIMEOUT, four times its time and a minute more, so that a hang shows as
#   that test's name within minutes, not as a run past CI's limit (a test
#   not in the table yet gets ten minutes);
# - the label of its part (engine, thumbnail, app), and "fast" when it
#   needs no display (no label "window") and took at most
#   KX_FAST_TEST_SECONDS: `ctest -L fast` is the quick pass while working.
# A shard name_<i>of<n> of a program the table gives s seconds costs s / n.
set(KX_FAST_TEST_SECONDS 20)

file(STRINGS "${CMAKE_SOURCE_DIR}/cmake/test_budget.tsv" kx_budget_lines REGEX "^[^#]")
# A table written anew configures the build again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/test_budget.tsv")
foreach(line IN LISTS kx_budget_lines)
  string(REPLACE "\t" ";" fields "${line}")
  list(GET fields 0 name)
  list(GET fields 1 seconds)
  set_property(GLOBAL PROPERTY "kx_budget:${name}" "${seconds}")
endforeach()

# The whole seconds the table gives a test (a shard its part), empty when
# it has none; with a third argument, also the seconds its limit is made
# from: a shard's is the whole program's, as GoogleTest's shards are
# dealt case by case and one may hold most of the time.
function(kx_test_seconds name out)
  get_property(seconds GLOBAL PROPERTY "kx_budget:${name}")
  set(limit "${seconds}")
  if("${seconds}" STREQUAL "" AND name MATCHES "^(.+)_[0-9]+of([0-9]+)$")
    set(shards ${CMAKE_MATCH_2})
    get_property(whole GLOBAL PROPERTY "kx_budget:${CMAKE_MATCH_1}")
    if(NOT whole STREQUAL "")
      math(EXPR seconds "(${whole} + ${shards} - 1) / ${shards}")
      set(limit "${whole}")
    endif()
  endif()
  set(${out} "${seconds}" PARENT_SCOPE)
  if(ARGC GREATER 2)
    set(${ARGV2} "${limit}" PARENT_SCOPE)
  endif()
endfunction()

# Gives every test of the calling folder its COST, TIMEOUT and labels.
function(kx_budget_folder_tests)
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "/.*" "" part "${folder}")
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(name IN LISTS tests)
    kx_test_seconds(${name} seconds limit)
    get_test_property(${name} LABELS labels)
    if(NOT labels)
      set(labels)
    endif()
    list(APPEND labels ${part})
    if(seconds STREQUAL "")
      set(timeout 600)
    else()
      math(EXPR timeout "${limit} * 4 + 60")
      set_tests_properties(${name} PROPERTIES COST ${seconds})
      if(NOT "window" IN_LIST labels AND seconds LESS_EQUAL KX_FAST_TEST_SECONDS)
        list(APPEND labels fast)
      endif()
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} LABELS "${labels}")
  endforeach()
endfunction()

# Called by every helper that adds a test: the folder's tests get their
# budget once its CMakeLists is read to the end.
function(kx_budget_this_folder)
  get_property(deferred DIRECTORY PROPERTY kx_budget_deferred)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY kx_budget_deferred TRUE)
    cmake_language(DEFER CALL kx_budget_folder_tests)
  endif()
endfunction()
