#!/usr/bin/env bash
# The whole test suite: installs what is missing, then builds and tests twice,
# once optimised and once under AddressSanitizer and UndefinedBehaviorSanitizer,
# builds and tests the playground page in a browser, builds and tests the
# Windows programs under wine, and fuzzes for a while.
# Every step writes its full output to a log file under build/; the console
# gets one line per step, and the log of a step that fails.
#   VARNO_FUZZ_SECONDS=10 bash scripts/test.sh   a shorter fuzz run (60 s unless set)
#   JOBS=4 bash scripts/test.sh                  at most 4 compilers and tests at once (all cores unless set)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
mkdir -p build

source scripts/logged.sh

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

logged build/install-test-deps.log bash scripts/install-test-deps.sh

for config in release sanitize; do
  case $config in
    release) flags=(-DCMAKE_BUILD_TYPE=Release) ;;
    sanitize) flags=(-DCMAKE_BUILD_TYPE=Debug -DVARNO_SANITIZE=ON) ;;
  esac
  mkdir -p "build/$config"
  echo "== $config"
  logged "build/$config/configure.log" cmake -S . -B "build/$config" -DVARNO_WERROR=ON "${flags[@]}"
  logged "build/$config/build.log" cmake --build "build/$config" -j "$jobs"
  echo "built (log: build/$config/build.log)"
  run_tests "build/$config"
done

# The Windows programs, cross-built with mingw-w64 and tested under wine
# against the Linux build above.  wine gets a prefix of its own inside the
# build folder, so that suites running at once in several checkouts share
# no wine server; the server is started once for the step, with its output
# in a log (one started on a pipe the tests read would hold that pipe open).
stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
}
# A server left by a run that was itself stopped would refuse a new one.
start_wine() {
  stop_wine
  wineserver -p
  wine wineboot
}
echo "== windows"
windows_start=$SECONDS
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

# The README's first command: build and run varno on the shipped example.
echo "== example"
logged build/try-example.log bash scripts/try-example.sh
echo "varno classify ran (log: build/try-example.log)"

# The playground page, built with emscripten and tested in chromium against
# the commands just built.
echo "== web"
bash scripts/web-test.sh

# A bounded fuzz run: every saved regression, then a minute of fuzzing.
# A crash or a broken property fails the script.
echo "== fuzz"
VARNO_WERROR=ON bash scripts/fuzz.sh "${VARNO_FUZZ_SECONDS:-60}"
