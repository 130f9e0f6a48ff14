#!/bin/bash
# killed_at_every_call.sh VARNO: SIGKILL, which no handler sees, at each
# system call of a short run in turn (strace's fault injection), for a new
# NAME.ASM and for one that an older source built.  After every kill, make
# must still see that NAME.ASM is out of date unless the run put the whole
# output there: nothing newer than NAME.A may stand at NAME.ASM unless it is
# whole.  A stray NAME.ASM.tmp.* may be left, as the README says.  As root
# it does the same again as the user nobody, in a folder of nobody's.
# Exits 0 when every kill passed, 1 when one did not, 77 when strace cannot
# inject faults here.
set -u
varno=$(realpath "$1")
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
strace -qq -o /dev/null -e inject=getpid:error=ENOSYS true 2> /dev/null || { echo "strace cannot inject here"; exit 77; }

# In FOLDER, as the user that the command before varno makes: NAME.A an
# hour old; an old NAME.ASM two hours old, so that make would build it
# again, or none.
lay_out() {
  rm -f p.ASM p.ASM.tmp.*
  "$@" touch -d '-1 hour' p.A
  if [ "$case" = old ]; then
    "$@" sh -c "printf 'an older output\r\n' > p.ASM" && "$@" touch -d '-2 hours' p.ASM
  fi
}

# make -q answers 1 when p.ASM must be made again.
trusted_but_not_whole() {
  if [ -e p.ASM ] && cmp -s p.ASM whole.ASM; then return 1; fi
  make -q -s p.ASM > /dev/null 2>&1
  [ $? != 1 ]
}

# Every call of a run, as "name count": the count-th call of that name.
calls_of_a_run() {
  strace -qq -o calls.txt "$@" "$varno" p > /dev/null 2>&1
  awk '{ sub(/\(.*/, ""); if ($0 ~ /^[a-z_0-9]+$/) print $0 " " ++seen[$0] }' calls.txt
}

kills_in() {
  local folder=$1 failures=0 kills=0 name count status call
  shift
  cd "$folder" || return 1
  printf 'mov ax,1\n.IF <cmp ax,bx>,E\n\tnop\n.ENDIF\n' > p.A
  printf 'p.ASM: p.A\n\tvarno p\n' > Makefile
  chown --reference=. p.A Makefile
  "$@" "$varno" p > /dev/null 2>&1 && cp p.ASM whole.ASM || { echo "varno p failed"; return 1; }
  for case in new old; do
    lay_out "$@"
    mapfile -t calls < <(calls_of_a_run "$@")
    for call in "${calls[@]}"; do
      read -r name count <<< "$call"
      [ "$name" = execve ] || [ "$name" = exit_group ] && continue
      lay_out "$@"
      # In a shell of its own, which keeps the word "Killed" to itself.
      status=$(strace -qq -o /dev/null -e inject="$name:signal=KILL:when=$count" "$@" "$varno" p > /dev/null 2>&1
        echo $?) 2> /dev/null
      if [ "$status" != 137 ]; then
        echo "$case NAME.ASM: the run was not killed at $name #$count (status $status)"
        failures=$((failures + 1))
        continue
      fi
      kills=$((kills + 1))
      if trusted_but_not_whole; then
        failures=$((failures + 1))
        echo "$case NAME.ASM: killed at $name #$count, make trusts p.ASM: $(od -c p.ASM | head -2 | tr -s ' ')"
      fi
    done
  done
  echo "${user}: $failures of $kills kills left a NAME.ASM that make trusts but the run did not finish"
  [ "$failures" = 0 ]
}

status=0
mkdir "$work/own" && user=$(id -un) && (kills_in "$work/own" env) || status=1
if [ "$(id -u)" = 0 ] && id nobody > /dev/null 2>&1; then
  mkdir "$work/nobody" && chown nobody: "$work/nobody" || exit 2
  user=nobody
  # strace runs as root; setpriv becomes nobody and starts varno in the
  # same traced process, so its own calls come first in the count.
  (kills_in "$work/nobody" setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups) || status=1
fi
exit $status
