#!/bin/bash
# runs_at_once.sh VARNO [RUNS ROUNDS]: RUNS runs of 'VARNO p' at once on one
# NAME (default 20), ROUNDS times (default 30), half of the rounds over an
# old p.ASM and half with none; each run must end with status 0 and nothing
# but the progress count's erase on standard error, and each round must
# leave one whole p.ASM and no temporary file.  As root it does the same
# again as the user nobody, in a folder of nobody's.  Exits 0 when every run
# passed.
set -u
varno=$(realpath "$1")
runs=${2:-20} rounds=${3:-30}
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
printf 'mov ax,1\n.IF <cmp ax,bx>,E\n\tnop\n.ENDIF\n' > "$work/p.A"
(cd "$work" && "$varno" p > /dev/null 2>&1 && mv p.ASM whole.ASM) || { echo "varno p failed"; exit 2; }
chmod 644 "$work/p.A" "$work/whole.ASM"

# The rounds in FOLDER, each command run through RUN_AS.
rounds_in() {
  local folder=$1 failed=0 round i
  shift
  for ((round = 1; round <= rounds; round++)); do
    rm -f "$folder"/p.ASM*
    [ $((round % 2)) = 0 ] && (cd "$folder" && "$@" sh -c "printf 'an older output\r\n' > p.ASM")
    for ((i = 1; i <= runs; i++)); do
      (cd "$folder" && "$@" "$varno" p > /dev/null 2> "err.$i"; echo $? > "status.$i") &
    done
    wait
    for ((i = 1; i <= runs; i++)); do
      if [ "$(cat "$folder/status.$i")" != 0 ] || [ "$(cat "$folder/err.$i")" != $'\r             \r' ]; then
        echo "round $round, run $i: status $(cat "$folder/status.$i"), said $(od -c "$folder/err.$i" | head -3 | tr -s ' ')"
        failed=$((failed + 1))
      fi
    done
    cmp -s "$folder/p.ASM" "$work/whole.ASM" || { echo "round $round: p.ASM is not the whole output"; failed=$((failed + 1)); }
    leftovers=$(cd "$folder" && echo p.ASM.tmp.*)
    [ "$leftovers" = 'p.ASM.tmp.*' ] || { echo "round $round: left $leftovers"; failed=$((failed + 1)); }
    rm -f "$folder"/err.* "$folder"/status.*
  done
  echo "$(id -un "${user:-$(id -u)}" 2>/dev/null): $failed failures in $rounds rounds of $runs runs at once"
  [ "$failed" = 0 ]
}

status=0
mkdir "$work/own" && cp "$work/p.A" "$work/own/" || exit 2
user= rounds_in "$work/own" env || status=1
if [ "$(id -u)" = 0 ] && id nobody > /dev/null 2>&1; then
  mkdir "$work/nobody" && cp "$work/p.A" "$work/nobody/" && chown -R nobody: "$work/nobody" || exit 2
  user=nobody rounds_in "$work/nobody" setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups || status=1
fi
exit $status
