#!/usr/bin/env bash
# varnolint's peak memory on the sources that once made it grow: a line of
# 200 MB, 3 million findings, a million blocks never closed, a million labels
# of the forms varno generates, and a 58 MB source read from a file and
# through a FIFO.  Prints the peak resident set of each run in MiB, with its
# target: a flat few MiB, or for what must grow (open blocks, labels of a
# generated form) the cost per item that doc/varnolint.1 gives.  Outside
# CTest: it takes a minute and a few hundred MB of disk.
#   bash bench/lint_memory.sh
#   BEFORE=path bash bench/lint_memory.sh   also measures another varnolint
set -euo pipefail
before=${BEFORE:+$(realpath "$BEFORE")}
cd "$(dirname "$0")/.."
source scripts/jobs.sh

build=build/bench
inputs=$build/lint_memory
cmake -S bench -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
varnolint=$(realpath "$build/varno/src/varnolint")
measure=$(realpath "$build/measure")

mkdir -p "$inputs"
cd "$inputs"
# One line of 200 MB: instructions with no line end between them.
awk 'BEGIN { s = "mov ax,bx "; while (length(s) < 1000000) s = s s; for (i = 0; i < 200; i++) printf "%s", substr(s, 1, 1000000); print "" }' >long_line.A
# 3 million findings: a keyword in lower case on every line.
awk 'BEGIN { for (i = 0; i < 3000000; i++) print "\t.if <cmp ax,1>,E" }' >findings.A
# The same after a dot word close to a keyword, whose finding waits for
# the end of the file when the file could define it as a label.
{ printf '\t.ENDW\n'; cat findings.A; } >findings_after_near_miss.A
# A million .REPEAT that nothing closes.
awk 'BEGIN { for (i = 0; i < 1000000; i++) print "\t.REPEAT" }' >open_blocks.A
# A million labels of a generated form, none of which varno generates.
awk 'BEGIN { for (i = 1; i <= 1000000; i++) printf "_f%d:\n", i }' >labels.A
"../gen_source" source_58.A 58000000 1 dense

# peak PROGRAM BASE [fifo]: the peak resident set of one check, in MiB.
peak() {
  local program=$1 base=$2 name=$2
  if [[ ${3:-} == fifo ]]; then
    name=fifo_$base
    rm -f "$name.A"
    mkfifo "$name.A"
    cat "$base.A" >"$name.A" &
  fi
  local kib
  kib=$("$measure" 1 - /dev/null "$program" "$name" | awk '{ print $2 }')
  [[ ${3:-} == fifo ]] && { wait; rm -f "$name.A"; }
  awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1024 }'
}

# The limits, in MiB: flat inputs a few MiB, and what grows at its cost per
# item (doc/varnolint.1: about 150 bytes an open block, 56 a label of a
# generated form, 12 a label number from a pipe) with a few MiB beside.
printf '%-32s %10s %10s %8s\n' input before after "target"
row() {
  local what=$1 base=$2 mode=$3 limit=$4 was="-" now
  [[ -n $before ]] && was=$(peak "$before" "$base" "$mode")
  now=$(peak "$varnolint" "$base" "$mode")
  local verdict
  verdict=$(awk -v n="$now" -v l="$limit" 'BEGIN { print (n <= l ? "met" : "MISSED") }')
  printf '%-32s %10s %10s %8s %s\n' "$what" "$was" "$now" "<= $limit" "$verdict"
}
row "a line of 200 MB" long_line file 8
row "3 million findings" findings file 8
row "3 million findings after .ENDW" findings_after_near_miss file 8
row "a million unclosed .REPEAT" open_blocks file 160
row "a million _fN: labels" labels file 64
row "58 MB from a file" source_58 file 8
row "58 MB through a FIFO" source_58 fifo 16
