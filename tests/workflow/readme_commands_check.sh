#!/usr/bin/env bash
# Every assembler command that README.md, the manual pages and the Windows
# zip's README show, run as
# it is written, makes the bytes of the make recipe's NAME.COM with that
# assembler.  From each shown block (README's fenced blocks, the pages' .nf
# blocks) the lines that write a front file and the lines that start an
# assembler are run in their order (and so in the indented lines of the
# zip's README-Windows.txt); a block written for the Windows console
# writes its files as cmd does (`>FILE echo TEXT`: TEXT as it stands, CR LF).
#   bash readme_commands_check.sh EXAMPLES_DIR VARNO VARNOLINT WORK_DIR
set -uo pipefail

source "$(dirname "$0")/examples_copy.sh" "$@"
sources=$(realpath "$(dirname "$0")/../..")
PATH="$(dirname "$varno"):$(dirname "$varnolint"):$PATH"

# The make recipe's program, with each assembler.
declare -A expected
for assembler in nasm yasm fasm; do
  copy=$(fresh_copy "make_$assembler")
  run_make "$copy" ASSEMBLER="$assembler" || fail "make with $assembler: $(cat "$copy/make.log")"
  expected[$assembler]=$copy/classify.COM
done

# A folder with the example expanded under every name the documents use.
run_dir=$work/commands
rm -rf "$run_dir" && mkdir -p "$run_dir"
for name in NAME name prog classify; do
  cp "$examples/classify.A" "$run_dir/$name.A"
  (cd "$run_dir" && varno "$name" 2>/dev/null) || fail "varno $name"
done

declare -A ran
# Runs one shown LINE from DOCUMENT in the folder; an assembler's output is
# compared with the recipe's.
run_line() {
  local document=$1 line=$2 assembler output
  if [[ $line =~ ^(\>\>?)([^ ]+)\ echo\ (.*)$ ]]; then
    if [[ ${BASH_REMATCH[1]} == ">" ]]; then
      printf '%s\r\n' "${BASH_REMATCH[3]}" >"$run_dir/${BASH_REMATCH[2]}"
    else
      printf '%s\r\n' "${BASH_REMATCH[3]}" >>"$run_dir/${BASH_REMATCH[2]}"
    fi
    return
  fi
  if [[ $line =~ ^printf\ .*\>[^\ ]+ ]]; then
    (cd "$run_dir" && bash -c "$line") || fail "$document: '$line' failed"
    return
  fi
  [[ $line =~ ^(nasm|yasm|fasm)\  ]] || return
  assembler=${BASH_REMATCH[1]}
  output=$(grep -o -E '[^ ]+\.(COM|com)( |$)' <<<"$line" | head -1 | tr -d ' ')
  rm -f "$run_dir/$output"
  if ! (cd "$run_dir" && bash -o pipefail -c "$line" >"$run_dir/messages" 2>&1); then
    fail "$document: '$line' failed: $(cat "$run_dir/messages")"
  elif ! cmp -s "$run_dir/$output" "${expected[$assembler]}"; then
    fail "$document: '$line' makes another $output than make ASSEMBLER=$assembler"
  else
    echo "$document: $line"
    ran[$assembler]=1
  fi
}

# README.md: every fenced block, its lines in order.
inside=no
while IFS= read -r line; do
  if [[ $line == '```'* ]]; then
    [[ $inside == no ]] && inside=yes || inside=no
  elif [[ $inside == yes ]]; then
    run_line README.md "$line"
  fi
done <"$sources/README.md"
for assembler in nasm yasm fasm; do
  [[ -n ${ran[$assembler]:-} ]] || fail "README.md shows no $assembler command that was found and run"
done

# The manual pages: lines of their .nf blocks, the roff escapes undone.
for page in "$sources"/doc/*.1; do
  while IFS= read -r line; do
    line=$(sed -e 's/\\-/-/g' -e 's/\\f[BIPR]//g' <<<"$line")
    run_line "doc/${page##*/}" "$line"
  done < <(awk '/^\.nf/ { inside = 1; next } /^\.fi/ { inside = 0 } inside' "$page")
done
# The zip's README-Windows.txt: its indented lines.
while IFS= read -r line; do
  run_line README-Windows.txt "${line#  }"
done < <(grep '^  [^ ]' "$sources/packaging/windows/README-Windows.txt.in")
exit "$failed"
