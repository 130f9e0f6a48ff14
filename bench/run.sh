#!/usr/bin/env bash
# The benchmark: builds VARNO and the bench tools in Release mode, generates
# the inputs, and times varno side by side with the floor (a bare line-end
# copy with the same progress writes), sed and unix2dos on the same files.
# Prints medians, throughput, ratios and peak resident memory; asserts nothing.
#   RUNS=9 bash bench/run.sh    more runs per median (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${RUNS:-5}
tiny_runs=$((runs * 20)) # a run on the one-line source takes about a millisecond
build=build/bench
inputs=$build/inputs     # generated on every run, never committed

# unix2dos is only a yardstick here, so it is installed by the bench, not by
# the test dependencies.
if ! command -v unix2dos >/dev/null; then
  echo "installing dos2unix (for unix2dos)"
  sudo_if_needed=()
  ((EUID == 0)) || sudo_if_needed=(sudo)
  install=("${sudo_if_needed[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends dos2unix)
  "${install[@]}" >/dev/null || { "${sudo_if_needed[@]}" apt-get update -q >/dev/null && "${install[@]}" >/dev/null; }
fi

cmake -S bench -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
varno=$PWD/$build/varno/varno
measure=$PWD/$build/measure

mkdir -p "$inputs"
"$build/gen_source" "$inputs/large.A" 100000000 1
"$build/gen_source" "$inputs/medium.A" 10000000 2
printf 'start:\tmov\tax,4C00h\n' >"$inputs/one_line.A"

tools=(varno floor sed unix2dos cat)

# time_tool NAME INPUT: one timed run, as "NAME SECONDS PEAK_KIB".
time_tool() {
  local name=$1 base=$2 source=$inputs/$2.A out=$inputs/$2.$1.out
  case $name in
    varno) (cd "$inputs" && echo "$name $("$measure" 1 - - "$varno" "$base")") ;;
    floor) echo "$name $("$measure" 1 "$source" "$out" "$build/floor")" ;;
    sed) echo "$name $("$measure" 1 "$source" "$out" sed 's/$/\r/')" ;;
    unix2dos) echo "$name $("$measure" 1 "$source" "$out" unix2dos)" ;;
    cat) echo "$name $("$measure" 1 "$source" "$out" cat)" ;;
  esac
}

# report INPUT RUNS: one block of the table.  The tools take turns within
# each round, so a change in the machine's load reaches all of them alike.
report() {
  local base=$1 count=$2 bytes round tool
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
      printf "  %-9s %10s %10s %10s %10s\n", "tool", "seconds", "MB/s", "peak RSS", "varno/tool"
      for (i = 1; i <= count; i++)
        printf "  %-9s %10.5f %10.1f %6.2f MiB %10.2f\n", name[i], m[i],
               bytes / 1e6 / m[i], kib[name[i]] / 1024, m[1] / m[i]
      printf "\n"
    }' | tee -a "$inputs/table.txt"
}

: >"$inputs/table.txt"
report large "$runs"
report medium "$runs"
report one_line "$tiny_runs"

# The targets, read back from the table.
awk '
  /^[a-z_]+\.A:/ { input = $1; sub(/\.A:/, "", input) }
  $1 ~ /^(varno|floor|sed|unix2dos|cat)$/ { t[input, $1] = $2; rss[input, $1] = $4 }
  function verdict(ok) { return ok ? "met" : "MISSED" }
  END {
    print "targets:"
    r = t["large", "varno"] / t["large", "floor"]
    printf "  large: varno/floor %.2f <= 2.0: %s\n", r, verdict(r <= 2.0)
    printf "  large: varno below sed and unix2dos: %s\n", verdict(t["large", "varno"] < t["large", "sed"] && t["large", "varno"] < t["large", "unix2dos"])
    r = t["large", "varno"] / t["medium", "varno"]
    printf "  large/medium time ratio %.2f in [8, 12]: %s\n", r, verdict(r >= 8 && r <= 12)
    d = rss["large", "varno"] - rss["one_line", "varno"]
    printf "  peak RSS %.2f MiB < 8, and %.2f MiB from the one-line run (< 1): %s\n", rss["large", "varno"], d, verdict(rss["large", "varno"] < 8 && d < 1 && d > -1)
    r = t["one_line", "varno"] / t["one_line", "cat"]
    printf "  one-line: varno/cat %.2f <= 2.0: %s\n", r, verdict(r <= 2.0)
  }' "$inputs/table.txt"
