#!/usr/bin/env bash
# A source with slips in a real editor, set up with the README's lines for
# it, against `varnolint --lsp`: the findings on opening, the hover on a
# directive, a quick fix applied on each slipped line with the findings after
# each, and the saved text, which must then be the corrected program; then
# source.fixAll.varnolint on a second copy, with the same end.  The
# editor's driver reports what it saw; this script judges it.
#   bash editor_check.sh neovim|emacs README VARNOLINT WORK_DIR [PROGRAM]
# Without the editor it is skipped (status 77), unless VARNO_REQUIRE_EDITORS=1.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
editor=$1
readme=$(realpath "$2")
varnolint=$(realpath "$3")
work=$(realpath -m "$4")
program=${5:-}

# Lines of tests/editors/slips.A, counted from 1.
hover_line=5  # .WHILE <or cx,cx>,NZ
fix_lines=(9 11 12)  # .else, .endif, the blank before the code after 'é'
expected_on_opening='5 block-mismatch varnolint
7 block-mismatch varnolint
9 near-miss-directive varnolint
11 near-miss-directive varnolint
12 lost-code varnolint
14 block-mismatch varnolint'
# The findings after the quick fix on each of fix_lines, in turn.
expected_after_fix=('5 block-mismatch varnolint
7 block-mismatch varnolint
11 near-miss-directive varnolint
12 lost-code varnolint
14 block-mismatch varnolint' '12 lost-code varnolint' '')
# What varno writes for the hover's line, in this order (blanks squeezed):
# its echo and the loop's head.
expected_hover_lines='; .WHILE <or cx,cx>,NZ
_b1:
or cx,cx
jz _f1'

failed=0
fail() {
  echo "FAILED ($editor): $*"
  failed=1
}

missing() {
  if [[ ${VARNO_REQUIRE_EDITORS:-} == 1 ]]; then
    echo "FAILED: $* (scripts/install-test-deps.sh installs it)"
    exit 1
  fi
  echo "skipped: $*"
  exit 77
}

# The fenced block of README.md whose first line is FIRST.
readme_block() {
  awk -v first="$1" '
    /^```/ { if (open) { if (taking) exit; open = 0 } else { open = 1; starts = 1 }; next }
    open && starts { starts = 0; taking = ($0 == first) }
    taking { print }' "$readme"
}

# The lines of the report's section HEADER, up to the next header; the
# driver's remarks (-- ...) left out.
section() {
  awk -v header="$1" '$0 == header { taking = 1; next } /^== / { taking = 0 } taking && !/^-- / { print }' "$work/report"
}

# The editor at work, its files kept in the work folder.
run_editor() {
  local config_dir=$work/config
  mkdir -p "$config_dir"
  export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_CACHE_HOME=$work/home/cache \
    XDG_DATA_HOME=$work/home/data XDG_STATE_HOME=$work/home/state
  mkdir -p "$HOME"
  export PATH=$(dirname "$varnolint"):$PATH SOURCE=$work/slips.A REPORT=$work/report \
    HOVER_LINE=$hover_line FIX_LINES="${fix_lines[*]}" FIX_ALL_SOURCE=$work/all/slips.A
  case $editor in
    neovim)
      readme_block '-- Neovim 0.7 to 0.10: varnolint --lsp for NAME.A files' >"$config_dir/old.lua"
      readme_block '-- Neovim 0.11 and later: varnolint --lsp for NAME.A files' >"$config_dir/new.lua"
      [[ -s $config_dir/old.lua && -s $config_dir/new.lua ]] || fail "README.md lacks the Neovim blocks"
      CONFIG_OLD=$config_dir/old.lua CONFIG_NEW=$config_dir/new.lua \
        timeout 120 "$program" --headless --clean -c "luafile $here/neovim_driver.lua" </dev/null ;;
    emacs)
      readme_block ';; Emacs: varnolint --lsp for NAME.A files, through Eglot' >"$config_dir/init.el"
      [[ -s $config_dir/init.el ]] || fail "README.md lacks the Emacs block"
      # Not -Q: the site files activate Debian's elpa packages, Eglot among them.
      CONFIG=$config_dir/init.el timeout 120 "$program" --batch --no-init-file -l "$here/emacs_driver.el" </dev/null ;;
  esac
}

case $editor in
  neovim) program=${program:-nvim} ;;
  emacs) program=${program:-emacs} ;;
  *) echo "usage: editor_check.sh neovim|emacs README VARNOLINT WORK_DIR [PROGRAM]"; exit 2 ;;
esac
command -v "$program" >/dev/null || missing "$editor ($program) is not installed"
if [[ $editor == emacs ]] && ! "$program" --batch --no-init-file --eval "(require 'eglot)" >/dev/null 2>&1; then
  missing "Eglot is not installed for $program (elpa-eglot)"
fi

rm -rf "$work"
mkdir -p "$work"
mkdir -p "$work/all"
cp "$here/slips.A" "$work/slips.A"
cp "$here/slips.A" "$work/all/slips.A"
: >"$work/report"
(run_editor) >"$work/editor.log" 2>&1
status=$?
echo "--- what $editor saw (exit status $status):"
cat "$work/report"
((status == 0)) || { fail "the editor ended with status $status"; cat "$work/editor.log"; }
grep -q '^FAILED' "$work/report" && fail "the driver failed"

[[ $(head -n 1 "$work/report") == 'language varno' ]] || fail "the README's lines did not make slips.A a varno file"
[[ $(section '== findings on opening') == "$expected_on_opening" ]] || fail "the findings on opening"
hover=$(section "== hover on line $hover_line" | tr -s ' \t\r' '  ' | sed 's/^ //; s/ $//')
[[ $'\n'$hover$'\n' == *$'\n'"$expected_hover_lines"$'\n'* ]] ||
  fail "the hover on line $hover_line lacks what varno writes for it: $expected_hover_lines"

for i in "${!fix_lines[@]}"; do
  [[ $(section "== findings after the quick fix on line ${fix_lines[i]}") == "${expected_after_fix[i]}" ]] ||
    fail "the findings after the quick fix on line ${fix_lines[i]}"
done
[[ $(section '== findings on opening the second file') == "$expected_on_opening" ]] ||
  fail "the findings on opening the second file"
[[ $(section '== findings after fixing all') == '' ]] || fail "the findings after fixing all"
grep -qx '== end' "$work/report" || fail "the driver did not reach its end"
for saved in "$work/slips.A" "$work/all/slips.A"; do
  cmp -s "$saved" "$here/fixed.A" || { fail "the saved $saved is not tests/editors/fixed.A"; diff "$here/fixed.A" "$saved"; }
  (cd "$(dirname "$saved")" && "$varnolint" slips >lint.out 2>&1) ||
    { fail "varnolint finds something in the saved $saved"; cat "$(dirname "$saved")/lint.out"; }
done

((failed == 0)) && echo "$editor: findings, hover, ${#fix_lines[@]} quick fixes and the fix of all as expected"
exit "$failed"
