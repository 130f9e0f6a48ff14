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
  DEBIAN_FRONTEND=noninteractive "${sudo_if_needed[@]}" apt-get install -y -q --no-install-recommends dos2unix >/dev/null
fi

cmake -S bench -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
varno=$PWD/$build/varno/varno
measure=$PWD/$build/measure

mkdir -p "$inputs"
"$build/gen_source" "$inputs/large.A" 100000000 1
"$build/gen_source" "$inputs/medium.A" 10000000 2
printf 'start:\tmov\tax,4C00h\n' >"$inputs/one_line.A"

# time_tool NAME INPUT RUNS: prints "NAME SECONDS PEAK_KIB" for one tool.
time_tool() {
  local name=$1 base=$2 count=$3 source=$inputs/$2.A out=$inputs/$2.$1.out
  case $name in
    varno) (cd "$inputs" && echo "$name $("$measure" "$count" - - "$varno" "$base")") ;;
    floor) echo "$name $("$measure" "$count" "$source" "$out" "$build/floor")" ;;
    sed) echo "$name $("$measure" "$count" "$source" "$out" sed 's/$/\r/')" ;;
    unix2dos) echo "$name $("$measure" "$count" "$source" "$out" unix2dos)" ;;
    cat) echo "$name $("$measure" "$count" "$source" "$out" cat)" ;;
  esac
}

# report INPUT RUNS: one block of the table.
report() {
  local base=$1 count=$2 bytes
  bytes=$(stat -c %s "$inputs/$base.A")
  for tool in varno floor sed unix2dos cat; do
    time_tool "$tool" "$base" "$count"
  done | awk -v input="$base" -v bytes="$bytes" -v runs="$count" '
    { name[NR] = $1; seconds[NR] = $2; kib[NR] = $3 }
    END {
      printf "%s.A: %d bytes, median of %d runs\n", input, bytes, runs
      printf "  %-9s %10s %10s %10s %10s\n", "tool", "seconds", "MB/s", "peak RSS", "varno/tool"
      for (i = 1; i <= NR; i++)
        printf "  %-9s %10.5f %10.1f %6.2f MiB %10.2f\n", name[i], seconds[i],
               bytes / 1e6 / seconds[i], kib[i] / 1024, seconds[1] / seconds[i]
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
