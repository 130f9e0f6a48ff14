#!/usr/bin/env bash
# The tasks.json that README.md shows for VS Code: its problem matchers,
# applied as VS Code applies them (problem_matcher.js, under node), must find
# in what the make recipe printed for a source with a finding and an
# assembler error exactly the finding and the assembler's message, at their
# lines of classify.A, with each assembler.
#   bash problem_matcher_check.sh EXAMPLES_DIR VARNO VARNOLINT WORK_DIR NODE
set -uo pipefail
here=$(dirname "$0")

source "$here/examples_copy.sh" "$@"
node=$tool

for assembler in nasm yasm fasm; do
  planted_build problems "$assembler" LINT_FLAGS=--byte-columns  # as the README has it run
  check_listed "the VS Code problem matchers ($assembler)" \
    "$("$node" "$here/problem_matcher.js" "$here/../../README.md" "$copy/make.log" 2>&1)"
done

exit "$failed"
