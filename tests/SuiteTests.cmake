# Adds the CTest tests of one GoogleTest program when CTest starts: a test for each suite (or each chunk
# of a long one), run in one process of the program, or, for the suites of ProgramSuites.txt, a test
# for each of their tests.
# Included through the test folder's TEST_INCLUDE_FILES with ELEVEN_TEST_PROGRAM, ELEVEN_TEST_DIR,
# ELEVEN_TEST_LOCK and ELEVEN_TEST_LIST set; the tests found are kept in ELEVEN_TEST_LIST until the
# program or this script changes.
# A process costs about half a second under the sanitizers (loading, registering the globals, the
# leak check at exit), more than most tests: a process a suite instead of a process a test is minutes
# of a small machine's test run.
get_filename_component(program_name "${ELEVEN_TEST_PROGRAM}" NAME)
if(NOT EXISTS "${ELEVEN_TEST_PROGRAM}")
  add_test("${program_name}_NOT_BUILT" "${ELEVEN_TEST_PROGRAM}")
  return()
endif()
set(suites_file "${CMAKE_CURRENT_LIST_DIR}/ProgramSuites.txt")
set(costs_file "${CMAKE_CURRENT_LIST_DIR}/TestCosts.txt")
if(EXISTS "${ELEVEN_TEST_LIST}" AND "${ELEVEN_TEST_LIST}" IS_NEWER_THAN "${ELEVEN_TEST_PROGRAM}" AND
   "${ELEVEN_TEST_LIST}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}" AND "${ELEVEN_TEST_LIST}" IS_NEWER_THAN "${suites_file}" AND
   "${ELEVEN_TEST_LIST}" IS_NEWER_THAN "${costs_file}")
  include("${ELEVEN_TEST_LIST}")
  return()
endif()

execute_process(COMMAND "${ELEVEN_TEST_PROGRAM}" --gtest_list_tests WORKING_DIRECTORY "${ELEVEN_TEST_DIR}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  # A program that cannot list its tests is one failing test: the listing again, with what it says.
  add_test("${program_name}_NOT_LISTED" "${ELEVEN_TEST_PROGRAM}" --gtest_list_tests)
  set_tests_properties("${program_name}_NOT_LISTED" PROPERTIES WORKING_DIRECTORY "${ELEVEN_TEST_DIR}")
  return()
endif()

# The name patterns of the suites run test by test, as regular expressions.
file(STRINGS "${suites_file}" lines REGEX "^[^#]")
set(single_patterns "")
foreach(name IN LISTS lines)
  string(STRIP "${name}" name)
  string(REGEX REPLACE "^\\*" ".*" pattern "${name}")
  list(APPEND single_patterns "^${pattern}$")
endforeach()

# The CPU seconds of the long tests (TestCosts.txt), as each test's COST: CTest starts the costliest first
# when it has no times of its own from an earlier run in the folder (a fresh clone), so that a run on a
# small machine does not end on one long test that started last. A test not listed is short: a suite's
# chunk or a single test of a few seconds.
file(STRINGS "${costs_file}" cost_lines REGEX "^[^#]")
foreach(line IN LISTS cost_lines)
  if(line MATCHES "^([^ ]+) +([0-9]+)$")
    set("cost_of_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
  endif()
endforeach()
macro(cost_of name default out)
  if(DEFINED "cost_of_${name}")
    set(${out} "${cost_of_${name}}")
  else()
    set(${out} ${default})
  endif()
endmacro()

# CTest's lock keeps the tests of one run that share a resource apart; the same lock taken on a file for
# the test's whole process keeps them apart from another run's on this machine as well (another clone's
# ./test, a ctest by hand), since the fixed network ports they bind are the machine's.
macro(lock_command lock out)
  set(${out} "")
  if(NOT "${lock}" STREQUAL "")
    set(${out} "flock [==[/tmp/eleven-${lock}.lock]==] ")
  endif()
endmacro()
set(properties "WORKING_DIRECTORY [==[${ELEVEN_TEST_DIR}]==]")
if(ELEVEN_TEST_LOCK)
  string(APPEND properties " RESOURCE_LOCK [==[${ELEVEN_TEST_LOCK}]==]")
endif()
lock_command("${ELEVEN_TEST_LOCK}" suite_lock)
# Suites of other programs whose games sweep the loopback network for hosts: they run under the
# network programs' lock, or a link tool's host of another test answers their sweep; and alone, since
# their two games load a match each and must keep their link alive while they do.
set(network_suite_pattern "^NetworkMenus")
set(network_properties "WORKING_DIRECTORY [==[${ELEVEN_TEST_DIR}]==] RESOURCE_LOCK eleven_net_ports RUN_SERIAL TRUE")
# Suites that record the game's sound through SDL's disk driver, which plays on the wall clock: they run
# alone, since on a small machine the other tests' processes can hold the sound engine's decoding
# threads off for longer than its buffers last, and the recording then has gaps nobody hears on a free
# machine.
set(realtime_suite_pattern "^MatchHeardTool$")
set(script "")
# A suite of more tests than this runs in chunks of as many, so that no one process of a long suite
# holds a core to the end of the run.
# A suite's process runs its tests in a shuffled order (the seed is in its output), so a test that leaves
# state behind for the next one of its suite fails there.
set(chunk_size 8)
macro(add_suite_tests)
  list(LENGTH suite_tests count)
  if(count GREATER 0)
    # A suite's test is named for its program, since two programs may hold suites of one name.
    if(count LESS_EQUAL chunk_size)
      set(chunks "${suite}.*")
    else()
      set(chunks "")
      set(chunk "")
      set(in_chunk 0)
      foreach(test IN LISTS suite_tests)
        string(APPEND chunk "${suite}.${test}:")
        math(EXPR in_chunk "${in_chunk} + 1")
        if(in_chunk EQUAL chunk_size)
          list(APPEND chunks "${chunk}")
          set(chunk "")
          set(in_chunk 0)
        endif()
      endforeach()
      if(NOT chunk STREQUAL "")
        list(APPEND chunks "${chunk}")
      endif()
    endif()
    list(LENGTH chunks chunk_count)
    set(part 0)
    foreach(filter IN LISTS chunks)
      math(EXPR part "${part} + 1")
      set(test_name "${program_name}/${suite}")
      if(chunk_count GREATER 1)
        set(test_name "${test_name}/${part}")
      endif()
      cost_of("${test_name}" 2 cost)
      string(APPEND script "add_test([==[${test_name}]==] ${suite_lock}[==[${ELEVEN_TEST_PROGRAM}]==] "
             "[==[--gtest_filter=${filter}]==] --gtest_also_run_disabled_tests --gtest_shuffle)\n"
             "set_tests_properties([==[${test_name}]==] PROPERTIES COST ${cost} ${properties})\n")
    endforeach()
  endif()
endmacro()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" listing "${listing}")
set(suite "")
set(single FALSE)
set(suite_tests "")
foreach(line IN LISTS listing)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    add_suite_tests()
    set(suite "${CMAKE_MATCH_1}")
    set(suite_tests "")
    set(single FALSE)
    foreach(pattern IN LISTS single_patterns)
      if(suite MATCHES "${pattern}")
        set(single TRUE)
      endif()
    endforeach()
  elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
    if(single)
      set(test "${suite}.${CMAKE_MATCH_1}")
      set(test_properties "${properties}")
      set(test_lock "${suite_lock}")
      if(suite MATCHES "${network_suite_pattern}")
        set(test_properties "${network_properties}")
        lock_command(eleven_net_ports test_lock)
      elseif(suite MATCHES "${realtime_suite_pattern}")
        set(test_properties "${properties} RUN_SERIAL TRUE")
      endif()
      # A test of its own process: its skip shows as skipped. (A suite's run keeps its exit status: a
      # skipped test among failures must not hide them.)
      cost_of("${test}" 4 cost)
      string(APPEND script "add_test([==[${test}]==] ${test_lock}[==[${ELEVEN_TEST_PROGRAM}]==] [==[--gtest_filter=${test}]==] "
             "--gtest_also_run_disabled_tests)\n"
             "set_tests_properties([==[${test}]==] PROPERTIES COST ${cost} SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==] "
             "${test_properties})\n")
    else()
      list(APPEND suite_tests "${CMAKE_MATCH_1}")
    endif()
  endif()
endforeach()
add_suite_tests()
# Written whole under another name and then renamed: a run stopped while writing must not leave a
# shorter list that the next run would take as the program's tests.
file(WRITE "${ELEVEN_TEST_LIST}.new" "${script}")
file(RENAME "${ELEVEN_TEST_LIST}.new" "${ELEVEN_TEST_LIST}")
include("${ELEVEN_TEST_LIST}")
