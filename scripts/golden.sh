#!/usr/bin/env bash
# The recorded whole runs: the golden cases, tests/golden/<case>/NAME.A, and
# the fuzz regressions, fuzz/regressions/X.A.  Beside each source lie what
# one run of "varno NAME" on a copy of it left: X.ASM (the output file),
# X.stderr (standard error) and X.status (the exit status).
#
#   bash scripts/golden.sh list               the source of every case
#   bash scripts/golden.sh update [SOURCE...]  runs varno on each case (all of
#                                              them when none is named) and
#                                              records what it did
#
# After an intended change of behaviour, update and review the change with
# `git diff tests/golden fuzz/regressions`.  The update builds and uses
# build/release/src/varno; VARNO=path uses another executable as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

list_cases() {
  local folder
  for folder in tests/golden/*/; do
    echo "${folder}NAME.A"
  done
  ls fuzz/regressions/*.A
}

built_varno() {
  if [[ -n ${VARNO:-} ]]; then
    echo "$VARNO"
    return
  fi
  local log=build/release/golden-build.log
  mkdir -p build/release
  if ! { cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release &&
         cmake --build build/release --target varno -j "$jobs"; } >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
  echo "$PWD/build/release/src/varno"
}

# Runs varno as a test does: on a copy named NAME.A, in a folder of its own.
record() {
  local varno=$1 source=$2
  local stem=${source%.A} scratch status=0
  scratch=$(mktemp -d)
  cp "$source" "$scratch/NAME.A"
  (cd "$scratch" && "$varno" NAME >/dev/null 2>"$scratch/stderr") || status=$?
  if [[ ! -f $scratch/NAME.ASM ]]; then
    echo "$source: varno wrote no NAME.ASM (status $status)" >&2
    rm -rf "$scratch"
    exit 1
  fi
  cp "$scratch/NAME.ASM" "$stem.ASM"
  cp "$scratch/stderr" "$stem.stderr"
  echo "$status" >"$stem.status"
  rm -rf "$scratch"
}

update_cases() {
  local varno source
  varno=$(built_varno)
  local sources=("$@")
  if ((${#sources[@]} == 0)); then
    mapfile -t sources < <(list_cases)
  fi
  for source in "${sources[@]}"; do
    [[ -d $source ]] && source=${source%/}/NAME.A
    if [[ $source != *.A || ! -f $source ]]; then
      echo "no case source: $source" >&2
      exit 1
    fi
    record "$varno" "$source"
  done
  echo "recorded ${#sources[@]} cases; what changed:"
  git status --short -- tests/golden fuzz/regressions
}

case ${1:-} in
  list) list_cases ;;
  update) shift; update_cases "$@" ;;
  *)
    echo "usage: bash scripts/golden.sh list | update [SOURCE...]" >&2
    exit 2
    ;;
esac
