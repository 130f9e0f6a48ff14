#!/usr/bin/env bash
# The language server's bench: builds VARNO and the bench tools in Release
# mode, makes a 100,000-line source (the first lines of the generator's
# output, as bench/run.sh makes its inputs), and runs bench/lsp_bench.cpp on
# it: how long after a change its diagnostics arrive, for small edits and for
# changes that send the whole text, and the server's resident memory across
# CHANGES more edits (10,000 unless set).  Prints the figures, then met or
# missed for each target: the diagnostics of a change published within
# 100 ms (the 90th percentile of small edits and the median of whole-text
# changes), and the memory after the last tenth of the changes within 5%
# (and 1 MiB) of that after the first.  Beside them, the time of
# `varnolint NAME` on the same source (the check alone, the median of 9
# runs) and the ratio of an edit's time to it, and the instructions callgrind
# counts for one edit and for `varnolint NAME`, which the machine's load
# does not move.
#   CHANGES=1000 bash bench/lsp.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

build=build/bench
inputs=$build/inputs
cmake -S bench -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target lsp_bench gen_source measure varnolint >/dev/null
mkdir -p "$inputs"
"$build/gen_source" "$inputs/lsp_source.A" 8000000 1
head -n 100000 "$inputs/lsp_source.A" >"$inputs/lsp_100k.A"

varnolint=$PWD/$build/varno/src/varnolint
measure=$PWD/$build/measure
command_seconds=$(cd "$inputs" && "$measure" 9 - /dev/null "$varnolint" lsp_100k | cut -d' ' -f1)
figures=$("$build/lsp_bench" "$varnolint" "$inputs/lsp_100k.A" "${CHANGES:-10000}")
figures+=$'\n'"command_median $(awk -v s="$command_seconds" 'BEGIN { printf "%.2f", s * 1000 }') ms"

# Instructions: a session with ten edits less one with none, per edit.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : *//p'
}
for edits in 0 10; do
  "$build/lsp_bench" --session "$inputs/lsp_100k.A" "$edits" >"$inputs/lsp_session_$edits"
done
with_none=$(instructions "$varnolint" --lsp <"$inputs/lsp_session_0")
with_ten=$(instructions "$varnolint" --lsp <"$inputs/lsp_session_10")
command_count=$(cd "$inputs" && instructions "$varnolint" lsp_100k)
figures+=$'\n'"instructions_per_edit $(((with_ten - with_none) / 10)) instructions"
figures+=$'\n'"instructions_of_command $command_count instructions"
echo "$figures"
awk '
  { value[$1] = $2; if ($1 ~ /^rss_after_/) { rss[++samples] = $2 } }
  function verdict(ok) { return ok ? "met" : "MISSED" }
  END {
    printf "ratios: a small edit takes %.2f times varnolint NAME on the same source, %.2f times its instructions\n",
      value["small_edit_median"] / value["command_median"], value["instructions_per_edit"] / value["instructions_of_command"]
    print "targets:"
    printf "  small edits, 90th percentile %.1f ms <= 100 ms: %s\n", value["small_edit_p90"], verdict(value["small_edit_p90"] <= 100)
    printf "  whole-text changes, median %.1f ms <= 100 ms: %s\n", value["whole_text_median"], verdict(value["whole_text_median"] <= 100)
    printf "  resident memory %d KiB after the first tenth, %d KiB after the last: %s\n", rss[1], rss[samples],
      verdict(rss[samples] <= rss[1] * 1.05 + 1024)
    printf "  the server ended with status %d after shutdown and exit: %s\n", value["exit_status"], verdict(value["exit_status"] == 0)
  }' <<<"$figures"
