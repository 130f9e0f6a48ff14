#!/usr/bin/env bash
# Builds the fuzz target with clang and runs it: first on every input that
# ever failed (fuzz/regressions/*.A; the files beside each record its run for
# the test suite and are no inputs), then for the given number of seconds on
# a corpus that grows in build/fuzz/corpus.  Further arguments go to
# libFuzzer, for example -jobs=8 -workers=8 for a long run on eight cores.
#   bash scripts/fuzz.sh [seconds] [libFuzzer options...]
# The build and the fuzzer write to logs under build/fuzz/; the console gets
# a summary (executions, coverage, crashes) and the log's path, and on a
# failure the part of the log that tells what failed.
# A quarter of the seconds (at least one) go to the language server's
# fuzzer (fuzz/lsp_fuzzer.cpp: the message reader and the JSON it reads),
# on a corpus of its own in build/fuzz/lsp_corpus seeded from fuzz/lsp_corpus,
# with its log in build/fuzz/lsp-fuzz.log.
# A failing input is saved under build/fuzz/artifacts/ and the script fails;
# copy it into fuzz/regressions/ under a name that says what it tests, X.A,
# and record its run with `bash scripts/golden.sh update fuzz/regressions/X.A`,
# so that every later run and the test suite replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

seconds=${1:-60}
shift || true
lsp_seconds=$(((seconds + 3) / 4))
pipeline_seconds=$((seconds > lsp_seconds ? seconds - lsp_seconds : 1))

logs=build/fuzz
mkdir -p "$logs"
build_log=$logs/build.log
if ! { cmake -S fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DVARNO_WERROR="${VARNO_WERROR:-OFF}" &&
       cmake --build build/fuzz -j "$jobs"; } >"$build_log" 2>&1; then
  cat "$build_log"
  echo "the fuzz build failed (log: $build_log)"
  exit 1
fi

fuzzer=$PWD/build/fuzz/pipeline_fuzzer
corpus=$PWD/build/fuzz/corpus
artifacts=$PWD/build/fuzz/artifacts
mkdir -p "$corpus" "$artifacts"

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

replay_log=$logs/replay.log
if ! "$fuzzer" fuzz/regressions/*.A >"$replay_log" 2>&1; then
  show_failure "$replay_log"
  exit 1
fi
echo "fuzz regressions: replayed $(grep -c '^Executed' "$replay_log") inputs (log: $replay_log)"

# Seeds: the committed corpus, the regressions and every source in the tests.
# The golden cases are all called NAME.A, so each seed is named by its path.
cp fuzz/corpus/* fuzz/regressions/*.A "$corpus"/
find tests -type f -name '*.A' | while read -r seed; do
  cp "$seed" "$corpus/${seed//\//_}"
done

# fuzz_for FUZZER SECONDS DICT CORPUS LOG WHAT [libFuzzer options...]: one
# bounded run, its failure shown or its summary printed.  With -jobs
# libFuzzer writes one log per job, fuzz-<n>.log, itself.
fuzz_for() {
  local fuzzer=$1 seconds=$2 dict=$3 corpus=$4 fuzz_log=$5 what=$6
  shift 6
  rm -f "$logs"/fuzz-*.log
  local status=0
  (cd build/fuzz &&
    "$fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=10 -print_final_stats=1 \
      -dict="$dict" -artifact_prefix="$artifacts/" "$@" "$corpus") >"$fuzz_log" 2>&1 || status=$?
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
    echo "the fuzzer ended with status $status"
    exit 1
  fi
  for log in "${job_logs[@]}"; do
    echo "fuzzed $what $seconds s: $(summarise "$log")"
  done
}

fuzz_for "$fuzzer" "$pipeline_seconds" "$PWD/fuzz/varno.dict" "$corpus" "$logs/fuzz.log" "varno" "$@"

# The language server's fuzzer: its seeds are whole sessions and single
# messages (the first byte says which, see fuzz/lsp_fuzzer.cpp).
lsp_corpus=$PWD/build/fuzz/lsp_corpus
mkdir -p "$lsp_corpus"
cp fuzz/lsp_corpus/* "$lsp_corpus"/
fuzz_for "$PWD/build/fuzz/lsp_fuzzer" "$lsp_seconds" "$PWD/fuzz/lsp.dict" "$lsp_corpus" "$logs/lsp-fuzz.log" \
  "the language server" -max_len=16384 "$@"
