#!/usr/bin/env bash
# Builds the fuzz target with clang and runs it: first on every input that
# ever failed (fuzz/regressions/*.A; the files beside them record their runs
# for the test suite and are no inputs), then for the given number of seconds on a
# corpus that grows in build/fuzz/corpus.  Further arguments go to libFuzzer,
# for example -jobs=8 -workers=8 for a long run on eight cores.
#   bash scripts/fuzz.sh [seconds] [libFuzzer options...]
# A failing input is saved under build/fuzz/artifacts/ and the script fails;
# copy the input into fuzz/regressions/ as NAME.A and record its run with
# `bash scripts/golden.sh update fuzz/regressions/NAME.A`, so that every later
# run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true

cmake -S fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DVARNO_WERROR="${VARNO_WERROR:-OFF}" >/dev/null
cmake --build build/fuzz -j "$(nproc)"

fuzzer=$PWD/build/fuzz/pipeline_fuzzer
corpus=$PWD/build/fuzz/corpus
artifacts=$PWD/build/fuzz/artifacts
mkdir -p "$corpus" "$artifacts"

echo "== fuzz regressions"
replay_log=build/fuzz/replay.log
if ! "$fuzzer" fuzz/regressions/*.A >"$replay_log" 2>&1; then
  cat "$replay_log"
  exit 1
fi
echo "replayed $(grep -c '^Executed' "$replay_log") inputs"

# Seeds: the committed corpus, the regressions and every source in the tests.
# The golden cases are all called NAME.A, so each seed is named by its path.
cp fuzz/corpus/* fuzz/regressions/*.A "$corpus"/
find tests -type f -name '*.A' | while read -r seed; do
  cp "$seed" "$corpus/${seed//\//_}"
done

echo "== fuzzing for $seconds seconds"
cd build/fuzz
"$fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=10 -print_final_stats=1 \
  -dict="$OLDPWD/fuzz/varno.dict" -artifact_prefix="$artifacts/" "$@" "$corpus"
