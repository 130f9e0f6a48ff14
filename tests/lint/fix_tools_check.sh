#!/usr/bin/env bash
# varnolint --fix and --diff as a user meets them, with the real tools: a
# source full of slips that each have one sound fix, with LF and with CR LF
# line ends.  The diff must apply with `git apply`, `patch -p1` and plain
# `patch` and give what --fix writes, which must be the program meant;
# varnolint then finds nothing, varno writes it without a diagnostic and
# nasm assembles what varno wrote.  Fixing a fixed file changes nothing, and
# a file the user may not replace is left as it was.
#   bash fix_tools_check.sh VARNO VARNOLINT WORK_DIR NASM
set -uo pipefail
varno=$1 varnolint=$2 work=$3 nasm=$4
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The slips, and the program they were meant to be.
slips=$'\torg 100h\n'\
$'\t.IF <cmp ax,1>, E\n\tinc dx\n\t.Else if <cmp ax,2>,E\n\tdec dx\n\t.ENDIF\n'\
$'\t.WHILE cx != 0\n\tdec cx\n\t.ENDW\n'\
$'\t.REPEAT\n\tlodsb\n\t.UNTILCXZ\n'\
$'\t.LOOP\n\t.BREAK .IF al == 0\n\t.IF <cmp al,32>E\n\t.CONTINUE\n\t.ENDIF\n\t.LEND\n'\
$'\t.WHILE dec bx NZ\n\t.WEND\n'\
$'SIZE: equ 5\n'\
$'.again:\t.IF\xc2\xa0,Z\n\tjmp .again\n\t.ENDIF done\n'\
$'\tret'
meant=$'\torg 100h\n'\
$'\t.IF <cmp ax,1>,E\n\tinc dx\n\t.ELSEIF <cmp ax,2>,E\n\tdec dx\n\t.ENDIF\n'\
$'\t.WHILE <cmp cx,0>,NE\n\tdec cx\n\t.WEND\n'\
$'\t.REPEAT\n\tlodsb\n\t.UNTIL <dec cx>,Z\n'\
$'\t.LOOP\n\t.BREAK <cmp al,0>,E\n\t.IF <cmp al,32>,E\n\t.CNTNU\n\t.ENDIF\n\t.LEND\n'\
$'\t.WHILE dec bx,NZ\n\t.WEND\n'\
$'SIZE equ 5\n'\
$'.again:\n\t.IF ,Z\n\tjmp .again\n\t.ENDIF ; done\n'\
$'\tret'

# One run over SOURCE meant as PROGRAM, with the line end given.
check_with() {
  local name=$1 end=$2 source=$3 program=$4
  local dir=$work/$name
  rm -rf "$dir" && mkdir -p "$dir"/fix "$dir"/git "$dir"/patch1 "$dir"/patch0 "$dir"/meant
  source=${source//$'\n'/$end} program=${program//$'\n'/$end}
  for copy in fix git patch1 patch0; do printf '%s' "$source" > "$dir/$copy/P.A"; done
  printf '%s' "$program" > "$dir/meant/P.A"

  (cd "$dir/fix" && "$varnolint" --diff P > ../P.diff)
  [[ $? == 1 ]] || fail "$name: --diff with fixes to show does not end with status 1"
  cmp -s "$dir/fix/P.A" "$dir/git/P.A" || fail "$name: --diff changed the file"
  (cd "$dir/git" && git apply ../P.diff) || fail "$name: git apply refuses the diff"
  (cd "$dir/patch1" && patch -s -p1 < ../P.diff) || fail "$name: patch -p1 refuses the diff"
  (cd "$dir/patch0" && patch -s < ../P.diff) || fail "$name: patch refuses the diff"
  (cd "$dir/fix" && "$varnolint" --fix P > ../fix.out 2> ../fix.err)
  [[ $? == 0 ]] || fail "$name: --fix leaves findings: $(cat "$dir/fix.out")"
  grep -q '^varnolint: P.A: 14 fixes made$' "$dir/fix.err" || fail "$name: --fix says $(cat "$dir/fix.err")"
  for copy in fix git patch1 patch0; do
    cmp -s "$dir/$copy/P.A" "$dir/meant/P.A" || fail "$name: $copy gives another program: $(diff "$dir/meant/P.A" "$dir/$copy/P.A")"
  done

  (cd "$dir/fix" && "$varnolint" P) || fail "$name: findings in the fixed file"
  (cd "$dir/fix" && "$varno" P 2> varno.err) || fail "$name: varno on the fixed file: $(cat "$dir/fix/varno.err")"
  (cd "$dir/fix" && "$nasm" -f bin -o P.COM P.ASM) || fail "$name: nasm rejects what varno wrote for the fixed file"

  # Nothing left to fix: no diff, and the file is not touched.
  local before
  before=$(stat -c '%i %Y' "$dir/fix/P.A")
  sleep 1
  [[ -z $(cd "$dir/fix" && "$varnolint" --diff P) ]] || fail "$name: a diff for the fixed file"
  (cd "$dir/fix" && "$varnolint" --fix P 2> ../again.err) || fail "$name: --fix on the fixed file"
  [[ $(stat -c '%i %Y' "$dir/fix/P.A") == "$before" && ! -s $dir/again.err ]] ||
    fail "$name: --fix rewrote a file with nothing to fix"
}

check_with lf $'\n' "$slips" "$meant"
check_with crlf $'\r\n' "$slips" "$meant"
# The slips far apart, so that the diff has hunks of its own, the first and
# the last at the ends of the file.
nops=$(printf '\tnop\n%.0s' {1..12})$'\n'
check_with apart $'\n' "${slips//$'\t.REPEAT'/$nops$'\t.REPEAT'}" "${meant//$'\t.REPEAT'/$nops$'\t.REPEAT'}"
[[ $(grep -c '^@@ ' "$work/apart/P.diff") == 2 ]] || fail "the slips far apart give $(grep -c '^@@ ' "$work/apart/P.diff") hunks"

# A source in a folder below: the diff names it by its path, and applies
# from where it was made.  A source reached by a symbolic link: the file
# it leads to is fixed, and the link stays.
dir=$work/below
rm -rf "$dir" && mkdir -p "$dir/sub" && printf '%s' "$slips" > "$dir/sub/P.A"
(cd "$dir" && "$varnolint" --diff sub/P > P.diff)
grep -q '^--- a/sub/P.A$' "$dir/P.diff" || fail "the diff of sub/P names $(head -1 "$dir/P.diff")"
(cd "$dir" && patch -s -p1 < P.diff) && cmp -s "$dir/sub/P.A" "$work/lf/meant/P.A" ||
  fail "the diff of sub/P does not apply from its folder"
dir=$work/linked
rm -rf "$dir" && mkdir -p "$dir/real" && printf '%s' "$slips" > "$dir/real/R.A" && ln -s real/R.A "$dir/P.A"
(cd "$dir" && "$varnolint" --fix P > /dev/null 2>&1)
[[ -L $dir/P.A ]] || fail "--fix replaced the symbolic link P.A"
cmp -s "$dir/real/R.A" "$work/lf/meant/P.A" || fail "--fix through a symbolic link did not fix the file it leads to"
[[ -z $(ls "$dir/real" | grep -v '^R.A$') ]] || fail "--fix left $(ls "$dir/real") beside the file"

# The mode stays, and a user who may not replace the file leaves it as it was.
dir=$work/kept
rm -rf "$dir" && mkdir -p "$dir" && printf '%s' "$slips" > "$dir/P.A" && chmod 640 "$dir/P.A"
(cd "$dir" && "$varnolint" --fix P > /dev/null 2>&1)
[[ $(stat -c '%a' "$dir/P.A") == 640 ]] || fail "the mode of the fixed file is $(stat -c '%a' "$dir/P.A")"
printf '%s' "$slips" > "$dir/P.A" && chmod 644 "$dir/P.A" && chmod 755 "$dir"
if ((EUID == 0)); then
  as_other=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  as_other=() && chmod a-w "$dir" "$dir/P.A"
fi
(cd "$dir" && "${as_other[@]}" "$varnolint" --fix P > /dev/null 2> "$work/refused.err")
status=$?
[[ $status == 2 ]] || fail "--fix on a file this user may not write ends with status $status"
grep -q "Can't open P.A for writing; it is left as it was" "$work/refused.err" || fail "--fix refused says $(cat "$work/refused.err")"
[[ $(cat "$dir/P.A") == "$slips" ]] || fail "--fix refused changed the file"
chmod u+w "$dir" "$dir/P.A"

exit "$failed"
