#!/usr/bin/env bash
# The test suite, in steps: installs what is missing, then builds and tests
# optimised with g++ (release) and clang++ (clang), under AddressSanitizer and
# UndefinedBehaviorSanitizer (sanitize), with the portable POSIX forms
# (portable), builds and tests the Windows programs under wine (windows), the
# playground page in a browser (web), and fuzzes for a while (fuzz).
# Every step writes its full output to a log file under build/; the console
# gets one line per step, and the log of a step that fails.
#   bash scripts/test.sh                         every step
#   bash scripts/test.sh release windows         the steps named, in the order of the list above
#   VARNO_FUZZ_SECONDS=10 bash scripts/test.sh   a shorter fuzz run (60 s unless set)
#   JOBS=4 bash scripts/test.sh                  at most 4 compilers and tests at once (all cores unless set)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
mkdir -p build

source scripts/logged.sh

all_steps=(release sanitize clang portable windows web fuzz)

# CTest's own summary, and in full the output of every test that failed:
# the log without the lines of the tests that started and passed.
run_tests() {
  local build=$1
  local log=$build/ctest.log
  if ctest --test-dir "$build" --output-on-failure -j "$jobs" >"$log" 2>&1; then
    echo "$(grep -E '^[0-9]+% tests passed' "$log"), $(grep -E '^Total Test time' "$log") (log: $log)"
    return
  fi
  grep -v -E '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$' "$log"
  echo "FAILED: tests in $build (log: $log)"
  exit 1
}

# Configures build/NAME with warnings as errors and the FLAGS given, builds
# it and runs its tests.
build_and_test() {
  local name=$1
  shift
  mkdir -p "build/$name"
  echo "== $name"
  logged "build/$name/configure.log" cmake -S . -B "build/$name" -DVARNO_WERROR=ON "$@"
  logged "build/$name/build.log" cmake --build "build/$name" -j "$jobs"
  echo "built (log: build/$name/build.log)"
  run_tests "build/$name"
}

# The optimised build, then the README's first command: build and run varno
# on the shipped example.
step_release() {
  build_and_test release -DCMAKE_BUILD_TYPE=Release
  echo "== example"
  logged build/try-example.log bash scripts/try-example.sh
  echo "varno classify ran (log: build/try-example.log)"
}

step_sanitize() {
  build_and_test sanitize -DCMAKE_BUILD_TYPE=Debug -DVARNO_SANITIZE=ON
}

# The optimised build with Debian's clang++ in place of g++.
step_clang() {
  build_and_test clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++
}

# The optimised build with the POSIX forms that systems other than Linux
# take, forced on Linux.
step_portable() {
  build_and_test portable -DCMAKE_BUILD_TYPE=Release -DVARNO_PORTABLE_POSIX=ON
}

# The programs of the release step, which the windows and web steps compare
# with, up to date when those steps run without it.
release_programs() {
  if [[ ! -f build/release/CMakeCache.txt ]]; then
    mkdir -p build/release
    logged build/release/configure.log cmake -S . -B build/release -DVARNO_WERROR=ON -DCMAKE_BUILD_TYPE=Release
  fi
  logged build/release/build.log cmake --build build/release -j "$jobs"
}

# The Windows programs, cross-built with mingw-w64 and tested under wine
# against the Linux build of the release step.
# wine gets a prefix of its own inside the build folder, so that suites
# running at once in several checkouts share no wine server; the server is
# started once for the step, with its output in a log (one started on a pipe
# the tests read would hold that pipe open).
stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
}
# A server left by a run that was itself stopped would refuse a new one.
start_wine() {
  stop_wine
  wineserver -p
  wine wineboot
}
step_windows() {
  release_programs
  echo "== windows"
  local windows_start=$SECONDS
  export WINEPREFIX=$PWD/build/windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  logged build/windows/configure.log cmake -S . -B build/windows -DVARNO_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DVARNO_LINUX_BUILD="$PWD/build/release"
  logged build/windows/build.log cmake --build build/windows -j "$jobs"
  echo "built (log: build/windows/build.log)"
  trap stop_wine EXIT
  logged build/windows/wine.log start_wine </dev/null
  run_tests build/windows
  stop_wine
  trap - EXIT
  echo "the windows step took $((SECONDS - windows_start)) s"
}

# The playground page, built with emscripten and tested in chromium against
# the commands of the release step.
step_web() {
  release_programs
  echo "== web"
  bash scripts/web-test.sh
}

# A bounded fuzz run: every saved regression, then a minute of fuzzing.
# A crash or a broken property fails the script.
step_fuzz() {
  echo "== fuzz"
  VARNO_WERROR=ON bash scripts/fuzz.sh "${VARNO_FUZZ_SECONDS:-60}"
}

# The steps asked for, checked before anything runs, in the order above.
chosen=("$@")
for step in "${chosen[@]}"; do
  if [[ " ${all_steps[*]} " != *" $step "* ]]; then
    echo "scripts/test.sh: no step '$step'; the steps are: ${all_steps[*]}" >&2
    exit 2
  fi
done
logged build/install-test-deps.log bash scripts/install-test-deps.sh
for step in "${all_steps[@]}"; do
  if ((${#chosen[@]} == 0)) || [[ " ${chosen[*]} " == *" $step "* ]]; then
    "step_$step"
  fi
done
