#!/usr/bin/env bash
# The benchmark: builds VARNO and the bench tools in Release mode, generates
# the inputs, and times varno side by side with the fair floor (the same
# reading, line finding and progress writes, and VARNO's own output bytes
# written from a file prepared beforehand), sed 's/$/\r/' and cat on the same
# files.  Prints medians, throughput, ratios, peak resident memory and
# callgrind's instructions per line, then met / missed for every target, and
# what share of varno's time the progress writes take (the floor timed with
# and without them).  varnolint is timed beside varno on the same sources,
# checking (lint) and mapping a thousand assembler messages (map).
#   RUNS=9 bash bench/run.sh         more runs per median (default 5)
#   VARNO=path bash bench/run.sh     times another varno executable
#   REFERENCE=path bash bench/run.sh also checks that another varno
#                                    executable writes the same bytes
set -euo pipefail
# Paths given in the environment are taken from where the bench was started.
varno_given=${VARNO:+$(realpath "$VARNO")}
reference=${REFERENCE:+$(realpath "$REFERENCE")}
cd "$(dirname "$0")/.."
source scripts/jobs.sh

runs=${RUNS:-5}
tiny_runs=$((runs * 40)) # a run on the short sources takes about a millisecond
build=build/bench
inputs=$build/inputs     # generated on every run, never committed

cmake -S bench -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
varno=${varno_given:-$(realpath "$build/varno/src/varno")}
varnolint=$(realpath "$build/varno/src/varnolint")
measure=$PWD/$build/measure

# first_bytes IN OUT BYTES: the whole lines of IN within its first BYTES.
first_bytes() {
  head -c "$3" "$1" | sed '$d' >"$2"
}

mkdir -p "$inputs"
"$build/gen_source" "$inputs/large.A" 100000000 1
"$build/gen_source" "$inputs/dense.A" 100000000 1 dense
first_bytes "$inputs/dense.A" "$inputs/dense_10.A" 10000000
first_bytes "$inputs/dense.A" "$inputs/dense_1.A" 1000000
head -n 4200 "$inputs/large.A" >"$inputs/typical.A"
printf 'start:\tmov\tax,4C00h\n' >"$inputs/one_line.A"
# Plain lines alone (no directive, no label), the road of the block pass:
# the lines of large.A that begin neither, within 10 MB.
keyword='^[[:space:]]*\.(IF|ELSEIF|ELSE|ENDIF|WHILE|REPEAT|LOOP|BREAK|CNTNU|UNTIL|WEND|LEND)([[:space:]]|$)'
grep -vE "$keyword|^[A-Za-z_?\$@]" "$inputs/large.A" >"$inputs/plain.tmp" || true
first_bytes "$inputs/plain.tmp" "$inputs/plain_10.A" 10000000
rm -f "$inputs/plain.tmp"
sources=(large dense dense_10 dense_1 plain_10 typical one_line)

# A thousand messages in nasm's form, spread over NAME.ASM's lines, for
# varnolint --map.
messages_for() {
  local base=$1 lines
  lines=$(wc -l <"$inputs/$base.expected")
  awk -v name="$base.ASM" -v lines="$lines" 'BEGIN {
    for (i = 1; i <= 1000; i++) printf "%s:%d: error: parser: instruction expected\n", name, 1 + int((i - 1) * lines / 1000)
  }' >"$inputs/$base.messages"
}

# VARNO's output for every source, for the floor to write; the same run
# warms the file cache.
for base in "${sources[@]}"; do
  (cd "$inputs" && "$varno" "$base" 2>/dev/null) || true
  mv "$inputs/$base.ASM" "$inputs/$base.expected"
  messages_for "$base"
  if [[ -n $reference ]]; then
    (cd "$inputs" && "$reference" "$base" 2>/dev/null) || true
    cmp "$inputs/$base.expected" "$inputs/$base.ASM" && echo "$base: the same output as $REFERENCE"
    rm -f "$inputs/$base.ASM"
  fi
done

# time_tool NAME INPUT: one timed run, as "NAME SECONDS PEAK_KIB".
time_tool() {
  local name=$1 base=$2 source=$inputs/$2.A out=$inputs/$2.$1.out
  case $name in
    varno) (cd "$inputs" && echo "$name $("$measure" 1 - - "$varno" "$base")") ;;
    lint) (cd "$inputs" && echo "$name $("$measure" 1 - /dev/null "$varnolint" "$base")") ;;
    map) (cd "$inputs" && echo "$name $("$measure" 1 "$base.messages" /dev/null "$varnolint" --map "$base")") ;;
    floor) echo "$name $("$measure" 1 "$source" "$out" "$build/floor" "$inputs/$base.expected")" ;;
    quiet) echo "$name $("$measure" 1 "$source" "$out" "$build/floor" "$inputs/$base.expected" quiet)" ;;
    sed) echo "$name $("$measure" 1 "$source" "$out" sed 's/$/\r/')" ;;
    cat) echo "$name $("$measure" 1 "$source" "$out" cat)" ;;
  esac
}

# report INPUT RUNS TOOL...: one block of the table.  The tools take turns
# within each round, so a change in the machine's load reaches all alike.
report() {
  local base=$1 count=$2 bytes round tool
  shift 2
  local tools=("$@")
  bytes=$(stat -c %s "$inputs/$base.A")
  for ((round = 0; round < count; round++)); do
    for tool in "${tools[@]}"; do
      time_tool "$tool" "$base"
    done
  done | awk -v input="$base" -v bytes="$bytes" -v runs="$count" -v order="${tools[*]}" '
    { n = ++samples[$1]; seconds[$1, n] = $2; if ($3 > kib[$1]) kib[$1] = $3 }
    function median(tool,    i, j, v, sorted) {
      for (i = 1; i <= samples[tool]; i++) {
        v = seconds[tool, i]
        for (j = i - 1; j >= 1 && sorted[j] > v; j--)
          sorted[j + 1] = sorted[j]
        sorted[j + 1] = v
      }
      return sorted[int((samples[tool] + 1) / 2)]
    }
    END {
      count = split(order, name, " ")
      for (i = 1; i <= count; i++)
        m[i] = median(name[i])
      printf "%s.A: %d bytes, median of %d runs\n", input, bytes, runs
      printf "  %-6s %10s %10s %10s %10s\n", "tool", "seconds", "MB/s", "peak RSS", "varno/tool"
      for (i = 1; i <= count; i++)
        printf "  %-6s %10.5f %10.1f %6.2f MiB %10.2f\n", name[i], m[i],
               bytes / 1e6 / m[i], kib[name[i]] / 1024, m[1] / m[i]
      printf "\n"
    }' | tee -a "$inputs/table.txt"
}

: >"$inputs/table.txt"
report large "$runs" varno floor sed cat quiet lint map
report dense "$runs" varno floor sed cat quiet lint map
report dense_10 "$runs" varno floor lint map
report dense_1 "$tiny_runs" varno floor
report plain_10 "$runs" varno floor
report typical "$tiny_runs" varno cat
report one_line "$tiny_runs" varno cat

read -r _ plain _ directive _ all < <(bash bench/instructions.sh "$varno" "$inputs/dense_10.A")
echo "instructions per line on dense_10.A (callgrind): plain $plain, directive $directive, all $all"
echo "instructions $all" >>"$inputs/table.txt"
read -r _ plain_only _ < <(bash bench/instructions.sh "$varno" "$inputs/plain_10.A")
echo "instructions per line on plain_10.A (callgrind): $plain_only"
echo "plain_instructions $plain_only" >>"$inputs/table.txt"
echo

# The targets, read back from the table.
awk '
  /^[a-z_0-9]+\.A:/ { input = $1; sub(/\.A:/, "", input) }
  $1 ~ /^(varno|floor|sed|cat|quiet|lint|map)$/ {
    t[input, $1] = $2; rss[input, $1] = $4
    if ($1 == "varno" && $4 > peak) peak = $4
    if (($1 == "lint" || $1 == "map") && $4 > lint_peak) lint_peak = $4
  }
  $1 == "instructions" { instructions = $2 }
  $1 == "plain_instructions" { plain_instructions = $2 }
  function verdict(ok) { return ok ? "met" : "MISSED" }
  function at_most(what, value, limit) { printf "  %-40s %7.2f <= %-5s %s\n", what, value, limit, verdict(value <= limit) }
  END {
    print "targets:"
    at_most("dense: varno / fair floor", t["dense", "varno"] / t["dense", "floor"], 1.25)
    at_most("large: varno / fair floor", t["large", "varno"] / t["large", "floor"], 1.25)
    at_most("dense: varno / sed", t["dense", "varno"] / t["dense", "sed"], 0.7)
    at_most("large: varno / sed", t["large", "varno"] / t["large", "sed"], 0.7)
    at_most("instructions per line, dense_10", instructions, 170)
    at_most("instructions per line, plain_10", plain_instructions, 45)
    at_most("start-up, 4,200 lines: varno / cat", t["typical", "varno"] / t["typical", "cat"], 1.15)
    at_most("start-up, one line: varno / cat", t["one_line", "varno"] / t["one_line", "cat"], 1.0)
    at_most("peak RSS of every varno run, MiB", peak, 8)
    at_most("large: varnolint / varno", t["large", "lint"] / t["large", "varno"], 3)
    at_most("dense: varnolint / varno", t["dense", "lint"] / t["dense", "varno"], 3)
    at_most("large: varnolint --map / varno", t["large", "map"] / t["large", "varno"], 3)
    at_most("dense: varnolint --map / varno", t["dense", "map"] / t["dense", "varno"], 3)
    at_most("peak RSS of every varnolint run, MiB", lint_peak, 64)
    d = rss["large", "varno"] - rss["one_line", "varno"]
    at_most("peak RSS, large less one line, MiB", d < 0 ? -d : d, 1)
    # Ten times the input, ten times the time when growth is linear; less
    # is fixed costs and the machine, more would be growth beyond linear.
    at_most("growth: time dense / dense_10", t["dense", "varno"] / t["dense_10", "varno"], 12)
    at_most("growth: time dense_10 / dense_1", t["dense_10", "varno"] / t["dense_1", "varno"], 12)
    print "the progress writes (floor less quiet floor), as a share of varno'"'"'s time:"
    for (i = split("large dense", input_name, " "); i > 0; i--) {
      b = input_name[i]; p = t[b, "floor"] - t[b, "quiet"]
      printf "  %-8s %.3f s of %.3f s: %.0f%%\n", b, p, t[b, "varno"], 100 * p / t[b, "varno"]
    }
  }' "$inputs/table.txt"
