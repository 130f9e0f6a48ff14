#!/usr/bin/env bash
# `make run` of examples/Makefile: with each assembler the example runs in
# DOSBox and prints what its ";@expect output=" line says; a program that
# never ends is stopped after RUN_SECONDS with a message, and fails the run.
#   bash make_run_check.sh EXAMPLES_DIR VARNO VARNOLINT WORK_DIR DOSBOX
set -uo pipefail

source "$(dirname "$0")/examples_copy.sh" "$@"
# DOSBox writes its settings under HOME.
export HOME=$work/home
mkdir -p "$HOME"

# The expected text, its \r and \n turned into the characters.
expected_line=$(grep -m1 '^;@expect output="' "$examples/classify.A")
[[ -n $expected_line ]] || fail "classify.A has no ;@expect output= line"
expected=$(printf '%s' "$expected_line" | sed 's/^;@expect output="//; s/"$//')
expected=${expected//\\r/$'\r'}
expected=${expected//\\n/$'\n'}

for assembler in nasm yasm fasm; do
  copy=$(fresh_copy "run_$assembler")
  if ! run_make "$copy" run ASSEMBLER="$assembler" DOSBOX="$tool"; then
    fail "$assembler: make run failed: $(cat "$copy/make.log")"
    continue
  fi
  # What make printed after its own command lines: the program's text.
  shown=$(cd "$copy" && cat CLASSIFY.OUT; printf x)
  shown=${shown%x}
  if [[ $shown != "$expected" ]]; then
    fail "$assembler: classify.COM printed $(printf '%q' "$shown"), not $(printf '%q' "$expected")"
  fi
  tail -c ${#expected} "$copy/make.log" | cmp -s - <(printf '%s' "$expected") ||
    fail "$assembler: make run does not show what the program printed: $(cat "$copy/make.log")"
  echo "$assembler: $(printf '%q' "$shown")"
done

# A loop without an exit.
copy=$(fresh_copy forever)
printf '\t.LOOP\n\tnop\n\t.LEND\n' >"$copy/forever.A"
start=$SECONDS
if run_make "$copy" forever.run RUN_SECONDS=3 DOSBOX="$tool"; then
  fail "a program that never ends passed make run: $(cat "$copy/make.log")"
fi
grep -qF "forever.COM did not end within 3 s, and DOSBox was stopped" "$copy/make.log" ||
  fail "no message for a program that never ends: $(cat "$copy/make.log")"
((SECONDS - start < 30)) || fail "make run took $((SECONDS - start)) s to stop a program that never ends"
if pgrep -f "forever.COM > FOREVER.OUT" >/dev/null; then
  fail "DOSBox still runs after make run stopped it"
fi
exit "$failed"
