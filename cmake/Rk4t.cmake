# Helpers shared by every folder's CMakeLists.

# Script mode of rk4t_embed_resources: writes one resource file as a C++ source that registers it.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED RK4T_EMBED_OUT)
  file(READ "${RK4T_EMBED_IN}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
  file(WRITE "${RK4T_EMBED_OUT}.tmp"
    "// Generated from ${RK4T_EMBED_IN}; do not edit.\n"
    "#include \"platform/rtl/Resources.h\"\n"
    "namespace {\n"
    "const unsigned char kData[] = {\n${bytes}0};\n"
    "const TResourceRegistrar kRegistrar(\"${RK4T_EMBED_NAME}\", \"${RK4T_EMBED_TYPE}\", kData, ${size});\n"
    "}  // namespace\n")
  file(COPY_FILE "${RK4T_EMBED_OUT}.tmp" "${RK4T_EMBED_OUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${RK4T_EMBED_OUT}.tmp")
  return()
endif()
set(RK4T_HELPERS_FILE ${CMAKE_CURRENT_LIST_FILE})

# rk4t_test(<name> SOURCES ... LIBS ... [LABELS ...])
# One Google Test executable; each test case becomes its own CTest test, so ctest -j spreads them.
# Every test gets the 300 s time-out, its labels and RK4T_BUILD_DIR / RK4T_SOURCE_DIR.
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
    TEST_LIST ${name}_TESTS)
  # gtest_discover_tests passes its PROPERTIES on element by element, which shifts every pair after an
  # empty label list and splits list values (two variables, two labels). So the properties are set
  # in a file of our own that ctest reads after the discovered tests, with the list values whole.
  set(props "TIMEOUT 300")
  string(APPEND props " ENVIRONMENT [==[RK4T_BUILD_DIR=${CMAKE_BINARY_DIR};RK4T_SOURCE_DIR=${CMAKE_SOURCE_DIR}]==]")
  if(T_LABELS)
    string(APPEND props " LABELS [==[${T_LABELS}]==]")
  endif()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${file} "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ${props})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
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

# rk4t_embed_resources(<target> [TYPE <type>] <name> <file> [[TYPE <type>] <name> <file> ...])
# Compiles files into the program as resources that TResourceStream finds by name and type
# (platform/rtl/Resources.h); the type is RCDATA unless TYPE says otherwise (BITMAP, ...). A
# relative file is taken from the calling folder. For a static library the resources go straight
# into every program that links it, so the linker cannot drop their registration.
function(rk4t_embed_resources target)
  set(type RCDATA)
  set(name "")
  set(sources "")
  set(expect_type FALSE)
  foreach(arg IN LISTS ARGN)
    if(expect_type)
      set(type ${arg})
      set(expect_type FALSE)
    elseif(arg STREQUAL "TYPE")
      set(expect_type TRUE)
    elseif(name STREQUAL "")
      set(name ${arg})
    else()
      get_filename_component(file "${arg}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      string(MAKE_C_IDENTIFIER "${target}_${type}_${name}" id)
      set(out ${CMAKE_CURRENT_BINARY_DIR}/rk4t_resources/${id}.cpp)
      add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DRK4T_EMBED_IN=${file} -DRK4T_EMBED_OUT=${out}
                -DRK4T_EMBED_NAME=${name} -DRK4T_EMBED_TYPE=${type} -P ${RK4T_HELPERS_FILE}
        DEPENDS ${file} ${RK4T_HELPERS_FILE}
        COMMENT "Embedding resource ${name} (${type})"
        VERBATIM)
      list(APPEND sources ${out})
      set(name "")
    endif()
  endforeach()
  if(NOT name STREQUAL "" OR expect_type)
    message(FATAL_ERROR "rk4t_embed_resources(${target}): every resource needs a name and a file")
  endif()
  if(sources STREQUAL "")
    return()
  endif()
  set(objects ${target}_resources)
  if(TARGET ${objects})
    target_sources(${objects} PRIVATE ${sources})
    return()
  endif()
  add_library(${objects} OBJECT ${sources})
  target_link_libraries(${objects} PRIVATE rtl)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "STATIC_LIBRARY")
    target_link_libraries(${target} INTERFACE $<TARGET_OBJECTS:${objects}>)
    add_dependencies(${target} ${objects})
  else()
    target_link_libraries(${target} PRIVATE ${objects})
  endif()
endfunction()
