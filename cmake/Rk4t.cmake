# Helpers shared by every folder's CMakeLists.

# rk4t_test(<name> SOURCES ... LIBS ... [LABELS ...])
# One Google Test executable; each test case becomes its own CTest test, so ctest -j spreads them.
function(rk4t_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  if("core" IN_LIST T_LABELS)
    # The core suites also run under the sanitizers (scripts/test builds target core_tests).
    add_dependencies(core_tests ${name})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT 300
               ENVIRONMENT "RK4T_BUILD_DIR=${CMAKE_BINARY_DIR};RK4T_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# rk4t_bench(<name> SOURCES ... LIBS ...)
function(rk4t_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# rk4t_fuzzer(<name> SOURCES ... LIBS ...): a libFuzzer target, built only when RK4T_FUZZ is on.
# scripts/test runs every executable named fuzz_* in the fuzz build for a few seconds.
function(rk4t_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT RK4T_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  add_dependencies(fuzzers ${name})
endfunction()
