#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs them: first each on every
# input that ever failed (fuzz/regressions/*.A; the files beside each record
# its run for the test suite and are no inputs), then for the given number
# of seconds in all, two fifths for the pipeline (its corpus grows in
# build/fuzz/corpus) and a fifth each for varnolint alone, varnolint from
# pieces and the language server's message reader (fuzz/lsp_fuzzer.cpp;
# build/fuzz/<target>.corpus, logs in build/fuzz/<target>.logs).
# Further arguments go to libFuzzer, for example -jobs=8 -workers=8 for a
# long run on eight cores.
#   bash scripts/fuzz.sh [seconds] [libFuzzer options...]
# The build and the fuzzer write to logs under build/fuzz/; the console gets
# a summary (executions, coverage, crashes) and the log's path, and on a
# failure the part of the log that tells what failed.
# A failing input is saved under build/fuzz/artifacts/ and the script fails;
# copy it into fuzz/regressions/ under a name that says what it tests, X.A,
# and record its run with `bash scripts/golden.sh update fuzz/regressions/X.A`,
# so that every later run and the test suite replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

seconds=${1:-60}
shift || true

logs=build/fuzz
mkdir -p "$logs"
build_log=$logs/build.log
if ! { cmake -S fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DVARNO_WERROR="${VARNO_WERROR:-OFF}" &&
       cmake --build build/fuzz -j "$jobs"; } >"$build_log" 2>&1; then
  cat "$build_log"
  echo "the fuzz build failed (log: $build_log)"
  exit 1
fi

# The whole pipeline against the independent checker; varnolint alone; and
# varnolint from memory against varnolint from a source read in pieces.
targets=(pipeline_fuzzer lint_fuzzer lint_pieces_fuzzer)
corpus=$PWD/build/fuzz/corpus
artifacts=$PWD/build/fuzz/artifacts
mkdir -p "$artifacts"

# The lines where the fuzzer, a sanitizer or the checker report a fault.
fault_pattern='property violated|==[0-9]+== *ERROR|runtime error|deadly signal'

# What a failed run left in its log: from the first report of the fault on,
# or its end when no fault is named.
show_failure() {
  local log=$1
  local first
  first=$(grep -n -m1 -E "$fault_pattern" "$log" | cut -d: -f1 || true)
  if [[ -n $first ]]; then
    tail -n +"$first" "$log" | head -n 200
  else
    tail -n 50 "$log"
  fi
  echo "fuzzing failed (log: $log; failing inputs go to $artifacts/)"
}

# The last status line of a run and its final statistics, in one line.
summarise() {
  local log=$1
  local done_line executions crashes
  done_line=$(grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE)' "$log" | tail -n 1 || true)
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  crashes=$(grep -c 'Test unit written to' "$log" || true)
  echo "$(sed -E 's/.*cov: ([0-9]+) ft: ([0-9]+) corp: ([0-9]+).*/coverage \1 edges, \2 features, corpus \3 inputs/' \
            <<<"$done_line"), ${executions:-?} executions, $crashes crashes (log: $log)"
}

# Every target replays every input that ever failed, as each of its checks
# may be the one that fails on it.
replay_log=$logs/replay.log
: >"$replay_log"
for target in "${targets[@]}"; do
  if ! "$PWD/build/fuzz/$target" fuzz/regressions/*.A >>"$replay_log" 2>&1; then
    show_failure "$replay_log"
    exit 1
  fi
done
echo "fuzz regressions: replayed $(( $(grep -c '^Executed' "$replay_log") / ${#targets[@]} )) inputs on each of ${#targets[@]} targets (log: $replay_log)"

# seed_sources CORPUS: the committed corpus, the regressions and every
# source in the tests (the golden cases are all called NAME.A, so each seed
# is named by its path).
seed_sources() {
  local corpus=$1
  mkdir -p "$corpus"
  cp fuzz/corpus/* fuzz/regressions/*.A "$corpus"/
  find tests -type f -name '*.A' | while read -r seed; do
    cp "$seed" "$corpus/${seed//\//_}"
  done
}

# fuzz_target TARGET SECONDS CORPUS LOGS DICT MAX_LEN: one target's bounded
# run on its seeded corpus, its logs, one per job with -jobs, under LOGS.
fuzz_target() {
  local target=$1 time=$2 corpus=$3 logs=$4 dict=$5 max_len=$6
  mkdir -p "$logs"
  # With -jobs libFuzzer writes one log per job, fuzz-<n>.log, itself.
  rm -f "$logs"/fuzz-*.log
  local fuzz_log=$logs/fuzz.log status=0
  (cd "$logs" &&
    "$OLDPWD/build/fuzz/$target" -max_total_time="$time" -max_len="$max_len" -timeout=10 -print_final_stats=1 \
      -dict="$OLDPWD/$dict" -artifact_prefix="$artifacts/" "${options[@]}" "$corpus") >"$fuzz_log" 2>&1 ||
    status=$?
  local job_logs=("$logs"/fuzz-*.log)
  [[ -e ${job_logs[0]} ]] || job_logs=("$fuzz_log")
  if ((status != 0)); then
    local shown=0 log
    for log in "${job_logs[@]}"; do
      if grep -q -E "$fault_pattern" "$log"; then
        show_failure "$log"
        shown=1
      fi
    done
    ((shown)) || show_failure "$fuzz_log"
    echo "$target ended with status $status"
    exit 1
  fi
  for log in "${job_logs[@]}"; do
    echo "$target fuzzed $time s: $(summarise "$log")"
  done
}

# The time is shared: two fifths for the whole pipeline against its checker,
# a fifth each for varnolint alone, varnolint from pieces and the language
# server's message reader (its seeds are whole sessions and single messages,
# the first byte says which: see fuzz/lsp_fuzzer.cpp).
options=("$@")
fifth=$(( seconds / 5 > 0 ? seconds / 5 : 1 ))
rest=$(( seconds - 3 * fifth > 0 ? seconds - 3 * fifth : 1 ))
seed_sources "$corpus"
fuzz_target pipeline_fuzzer "$rest" "$corpus" build/fuzz fuzz/varno.dict 8192
for target in lint_fuzzer lint_pieces_fuzzer; do
  seed_sources "$PWD/build/fuzz/$target.corpus"
  fuzz_target "$target" "$fifth" "$PWD/build/fuzz/$target.corpus" "build/fuzz/$target.logs" fuzz/varno.dict 8192
done
mkdir -p build/fuzz/lsp_fuzzer.corpus
cp fuzz/lsp_corpus/* build/fuzz/lsp_fuzzer.corpus/
fuzz_target lsp_fuzzer "$fifth" "$PWD/build/fuzz/lsp_fuzzer.corpus" build/fuzz/lsp_fuzzer.logs fuzz/lsp.dict 16384
