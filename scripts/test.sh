#!/usr/bin/env bash
# The whole test suite: installs what is missing, then builds and tests twice,
# once optimised and once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-test-deps.sh

jobs=$(nproc)
for config in release sanitize; do
  case $config in
    release) flags=(-DCMAKE_BUILD_TYPE=Release) ;;
    sanitize) flags=(-DCMAKE_BUILD_TYPE=Debug -DVARNO_SANITIZE=ON) ;;
  esac
  echo "== $config build"
  cmake -S . -B "build/$config" -DVARNO_WERROR=ON "${flags[@]}" >/dev/null
  cmake --build "build/$config" -j "$jobs"
  echo "== $config tests"
  ctest --test-dir "build/$config" --output-on-failure -j "$jobs"
done

# A bounded fuzz run: every saved regression, then a minute of fuzzing.
# A crash or a broken property fails the script.
echo "== fuzz"
VARNO_WERROR=ON bash scripts/fuzz.sh "${VARNO_FUZZ_SECONDS:-60}"
