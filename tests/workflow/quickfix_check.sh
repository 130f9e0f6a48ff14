#!/usr/bin/env bash
# The vim compiler file as a user meets it: vim in ex mode reads what the
# make recipe printed for a source with a finding and an assembler error,
# with each assembler, and its quickfix list must hold exactly the finding
# and the assembler's messages, at their lines of classify.A.
#   bash quickfix_check.sh EXAMPLES_DIR VARNO VARNOLINT WORK_DIR VIM
set -uo pipefail
compiler_dir=$(realpath "$(dirname "$0")/../../editors/vim")

source "$(dirname "$0")/examples_copy.sh" "$@"
vim=$tool

# The valid entries of the quickfix list that `:compiler varnolint` makes of
# COPY/make.log, one a line: file|line|column|type|the text's start.
quickfix_of() {
  local copy=$1
  (cd "$copy" && "$vim" -es -N -u NONE -i NONE --cmd "set rtp^=$compiler_dir" \
    -c 'compiler varnolint' -c 'cgetfile make.log' \
    -c 'call writefile(map(filter(getqflist(), {_, e -> e.valid}), {_, e -> bufname(e.bufnr) . "|" . e.lnum . "|" . e.col . "|" . toupper(e.type) . "|" . strpart(trim(e.text), 0, 30)}), "quickfix")' \
    -c 'qa!') || echo "vim failed in $copy"
  cat "$copy/quickfix"
}

for assembler in nasm yasm fasm; do
  planted_build quickfix "$assembler" LINT_FLAGS=--byte-columns  # as the README has it run
  check_listed "vim's quickfix list ($assembler)" "$(quickfix_of "$copy")"
done

exit "$failed"
