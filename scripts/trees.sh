# Sourced by scripts/test and scripts/fuzz: the two build trees, configured the same way by both so
# that they share the build and the compiler cache.
#   build/main      the system's compiler, -O2 without debug information: programs, every test,
#                   benchmarks
#   build/sanitize  clang 19 with address and undefined-behaviour sanitizers and fuzzer
#                   instrumentation, light debug info: the core suites and the fuzz targets
# RK4T_DEBUG_INFO=1 adds debug information to build/main (a third more compiling, and none of it
# from the compiler cache that CI, the tests and the other checkouts fill).
# RK4T_WERROR=1 makes a compiler warning an error in both trees (scripts/test, and so CI, sets it).

werror_option() {
  if [ "${RK4T_WERROR:-0}" = 1 ]; then echo -DRK4T_WERROR=ON; else echo -DRK4T_WERROR=OFF; fi
}

configure_main_tree() {
  local flags="-O2 -DNDEBUG"
  [ "${RK4T_DEBUG_INFO:-0}" = 1 ] && flags="-O2 -g -DNDEBUG"
  cmake -S . -B build/main -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$flags" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$flags" "$(werror_option)" >/dev/null
}

configure_sanitize_tree() {
  CC=clang-19 CXX=clang++-19 cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_C_FLAGS_DEBUG=-O1 -gline-tables-only" "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" \
    -DRK4T_SANITIZE=ON -DRK4T_FUZZ=ON -DRK4T_BENCH=OFF -DRK4T_PROGRAMS=OFF "$(werror_option)" >/dev/null
  # Reports name functions and lines only through the symbolizer of the same clang.
  if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && command -v llvm-symbolizer-19 >/dev/null 2>&1; then
    ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer-19)
    export ASAN_SYMBOLIZER_PATH
  fi
}

# Where fuzz targets put their scratch files: memory, where a flush to disk costs nothing.
fuzz_scratch_parent() {
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then echo /dev/shm; else echo "${TMPDIR:-/tmp}"; fi
}
