# Read by ctest when a build registers its tests per suite (RK4T_TEST_PER_SUITE, the sanitizer
# tree's choice): each Google Test suite of an executable is one ctest test that runs the suite's
# cases in one process. A sanitized test process takes half a CPU-second to start (relocating and
# mapping a large executable, recording the allocations of static initialisers) and the leak check
# at its end costs more, so the core suites start about 180 processes instead of 800. Every case
# still runs; a failing one is named in the suite's output.
#   rk4t_add_suites(<executable> <working folder> <environment> <labels>)
# The suites are listed once per build of the executable (kept in <executable>.suites).
function(rk4t_add_suites exe workdir env labels)
  # One test, with the properties every test of rk4t_test has (list values kept whole).
  macro(suite_test name)
    add_test("${name}" ${ARGN})
    set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${workdir}" TIMEOUT 300
      ENVIRONMENT "${env}")
    if(labels)
      set_tests_properties("${name}" PROPERTIES LABELS "${labels}")
    endif()
  endmacro()
  get_filename_component(base "${exe}" NAME)
  if(NOT EXISTS "${exe}")
    suite_test("${base}_NOT_BUILT" "${exe}")
    return()
  endif()
  set(listing "${exe}.suites")
  if(NOT EXISTS "${listing}" OR "${exe}" IS_NEWER_THAN "${listing}")
    execute_process(COMMAND "${exe}" --gtest_list_tests WORKING_DIRECTORY "${workdir}"
      OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      # A test that fails and shows what the listing prints.
      suite_test("${base}_NOT_LISTED" "${exe}" --gtest_list_tests)
      set_tests_properties("${base}_NOT_LISTED" PROPERTIES PASS_REGULAR_EXPRESSION "^a listing that failed$")
      file(REMOVE "${listing}")
      return()
    endif()
    # A suite's line starts in the first column and ends with its dot (and maybe "  # TypeParam =
    # ..."); its cases follow, indented.
    string(REGEX MATCHALL "\n[^ \n]+\\.[ \n]" found "\n${out}")
    set(suites "")
    foreach(line IN LISTS found)
      string(REGEX REPLACE "^\n([^ \n]+)\\.[ \n]$" "\\1" suite "${line}")
      if(NOT suite MATCHES "^DISABLED_")
        list(APPEND suites "${suite}")
      endif()
    endforeach()
    file(WRITE "${listing}" "${suites}")
  endif()
  file(READ "${listing}" suites)
  if(suites STREQUAL "")
    suite_test("${base}_NO_SUITES" "${exe}" --gtest_list_tests)
    set_tests_properties("${base}_NO_SUITES" PROPERTIES PASS_REGULAR_EXPRESSION "^a listing without suites$")
    return()
  endif()
  foreach(suite IN LISTS suites)
    suite_test("${base}.${suite}" "${exe}" "--gtest_filter=${suite}.*")
  endforeach()
endfunction()
