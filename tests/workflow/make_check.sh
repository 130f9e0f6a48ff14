#!/usr/bin/env bash
# examples/Makefile as a user runs it: on the examples every program is made
# and nothing is found; a planted assembler error fails the build with the
# message at its line of NAME.A, with each assembler; varnolint's findings
# are shown and let the build go on unless LINT_STOPS=yes; and the README
# shows what make prints.
#   bash make_check.sh EXAMPLES_DIR VARNO VARNOLINT WORK_DIR
set -uo pipefail

source "$(dirname "$0")/examples_copy.sh" "$@"

# The examples: every program made, with the bytes nasm makes of varno's
# output with the origin given on its command line, and not one line of
# varnolint's (a finding or a mapped message names NAME.A).
copy=$(fresh_copy clean)
if ! run_make "$copy"; then
  fail "make on the examples: $(cat "$copy/make.log")"
elif [[ ! -f $copy/classify.COM ]]; then
  fail "make on the examples made no classify.COM"
else
  nasm -f bin --before "org 100h" -o "$copy/expected.COM" "$copy/classify.ASM" ||
    fail "nasm on classify.ASM"
  cmp -s "$copy/expected.COM" "$copy/classify.COM" || fail "classify.COM is not what nasm makes of classify.ASM"
  if grep -q '\.A[: ]' "$copy/make.log"; then
    fail "varnolint printed something on the examples: $(cat "$copy/make.log")"
  fi
fi

# Another assembler or origin makes the programs again, once: make then
# runs that assembler on the front it writes, and after it nothing.
for change in ASSEMBLER=fasm ASSEMBLER=yasm ORIGIN=; do
  run_make "$copy" "$change" || fail "make $change after make: $(cat "$copy/make.log")"
  assembler=${change#ASSEMBLER=}
  [[ $change == ORIGIN= ]] && assembler=nasm
  grep -q "^$assembler .*classify.front" "$copy/make.log" || fail "make $change made nothing again: $(cat "$copy/make.log")"
  run_make "$copy" "$change"
  grep -q "Nothing to be done" "$copy/make.log" || fail "a second make $change made again: $(cat "$copy/make.log")"
done
if grep -q 'org' "$copy/classify.front"; then
  fail "make ORIGIN= kept the origin: $(cat "$copy/classify.front")"
fi

# One bad instruction inside an .ELSEIF chain: each assembler fails the
# build, names the line of classify.A, and leaves no classify.COM.
for assembler in nasm yasm fasm; do
  planted_build planted "$assembler"
  line=$(grep -n -F $'\tstosb\tax' "$copy/classify.A" | cut -d: -f1)
  case $assembler in
    fasm) where="classify.A [$line]:" ;;
    *) where="classify.A:$line: error:" ;;
  esac
  grep -qF "$where" "$copy/make.log" || fail "$assembler: no '$where' in: $(cat "$copy/make.log")"
  [[ ! -e $copy/classify.COM ]] || fail "$assembler: a failed build left classify.COM"
done

# The README's run of make on a copy with both faults is what make prints,
# as a terminal shows it: varno's line count erased by its carriage returns.
planted_build readme nasm
shown=$(sed 's/.*\r//' "$copy/make.log")
readme_run=$(awk '/^\$ make$/ { inside = 1; next } inside && /^```$/ { exit } inside' "$(dirname "$0")/../../README.md")
if [[ $shown != "$readme_run" ]]; then
  fail "README.md shows make printing
$readme_run
but it prints
$shown"
fi

# A blank before a condition code: shown at its line, and the build goes on;
# with LINT_STOPS=yes it stops before varno runs.
copy=$(fresh_copy finding)
line=$(plant "$copy" $'\tcld' $'\t.IF\t<cmp al,1>, E\n\t.ENDIF')
# The column by the GNU rule: the tabs before the E reach the stops at 9
# and 17.
finding="classify.A:$line:29: warning: the condition code 'E' is lost"
if ! run_make "$copy"; then
  fail "a finding stopped the build without LINT_STOPS: $(cat "$copy/make.log")"
fi
grep -qF "$finding" "$copy/make.log" || fail "no '$finding' in: $(cat "$copy/make.log")"
[[ -f $copy/classify.COM ]] || fail "a finding without LINT_STOPS made no classify.COM"
rm -f "$copy"/classify.ASM "$copy"/classify.COM
if run_make "$copy" LINT_STOPS=yes; then
  fail "LINT_STOPS=yes: a finding let the build pass: $(cat "$copy/make.log")"
fi
grep -qF "$finding" "$copy/make.log" || fail "LINT_STOPS=yes: no '$finding' in: $(cat "$copy/make.log")"
[[ ! -e $copy/classify.ASM ]] || fail "LINT_STOPS=yes: varno ran after a finding"

exit "$failed"
