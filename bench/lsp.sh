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
# (and 1 MiB) of that after the first.
#   CHANGES=1000 bash bench/lsp.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

build=build/bench
inputs=$build/inputs
cmake -S bench -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target lsp_bench gen_source varnolint >/dev/null
mkdir -p "$inputs"
"$build/gen_source" "$inputs/lsp_source.A" 8000000 1
head -n 100000 "$inputs/lsp_source.A" >"$inputs/lsp_100k.A"

figures=$("$build/lsp_bench" "$build/varno/src/varnolint" "$inputs/lsp_100k.A" "${CHANGES:-10000}")
echo "$figures"
awk '
  { value[$1] = $2; if ($1 ~ /^rss_after_/) { rss[++samples] = $2 } }
  function verdict(ok) { return ok ? "met" : "MISSED" }
  END {
    print "targets:"
    printf "  small edits, 90th percentile %.1f ms <= 100 ms: %s\n", value["small_edit_p90"], verdict(value["small_edit_p90"] <= 100)
    printf "  whole-text changes, median %.1f ms <= 100 ms: %s\n", value["whole_text_median"], verdict(value["whole_text_median"] <= 100)
    printf "  resident memory %d KiB after the first tenth, %d KiB after the last: %s\n", rss[1], rss[samples],
      verdict(rss[samples] <= rss[1] * 1.05 + 1024)
    printf "  the server ended with status %d after shutdown and exit: %s\n", value["exit_status"], verdict(value["exit_status"] == 0)
  }' <<<"$figures"
