#!/usr/bin/env bash
# instructions.sh VARNO SAMPLE.A: user-space instructions per input line, as
# callgrind counts them, which the machine's load does not move.  Prints
# "plain P directive D all A": P from a run over the sample's lines that are
# no directive, D from what the whole sample costs beyond those, A over all
# lines; the cost of starting an empty run is taken off each.
set -euo pipefail
varno=$(realpath "$1") sample=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

directive='^[[:space:]]*\.(IF|ELSEIF|ELSE|ENDIF|WHILE|REPEAT|LOOP|BREAK|CNTNU|UNTIL|WEND|LEND)([[:space:]]|$)'
cp "$sample" "$work/all.A"
grep -vE "$directive" "$sample" >"$work/plain.A" || true
: >"$work/empty.A"

# count NAME: the instructions of one run over NAME.A.
count() {
  (cd "$work" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$varno" "$1" 2>&1 >/dev/null) |
    awk '/Collected :/ { print $NF }'
}

empty=$(count empty)
plain=$(count plain)
all=$(count all)
plain_lines=$(wc -l <"$work/plain.A")
all_lines=$(wc -l <"$work/all.A")
awk -v e="$empty" -v p="$plain" -v a="$all" -v pl="$plain_lines" -v al="$all_lines" 'BEGIN {
  per_plain = (p - e) / pl
  printf "plain %.1f directive %.1f all %.1f\n", per_plain, (a - e - per_plain * pl) / (al - pl), (a - e) / al
}'
