#!/usr/bin/env bash
# The editors: packs the VS Code extension (its node modules installed by
# npm ci into build/editors/vscode, as editors/vscode/package-lock.json pins
# them) and checks its grammar and package, then drives Neovim and Emacs,
# set up with README.md's lines, against build/release's `varnolint --lsp`.
# A missing editor fails here (CTest skips it). The console gets one line a
# check and the log's path.
#   bash scripts/editors-test.sh                 all three
#   bash scripts/editors-test.sh vscode emacs    some of vscode, neovim, emacs
set -euo pipefail
cd "$(dirname "$0")/.."

checks=("$@")
((${#checks[@]})) || checks=(vscode neovim emacs)

varnolint=build/release/src/varnolint
if [[ ! -x $varnolint ]]; then
  echo "the editors are tested against $varnolint, which is not built:"
  echo "cmake -S . -B build/release && cmake --build build/release"
  exit 1
fi

logs=build/editors
mkdir -p "$logs"
source scripts/logged.sh
export VARNO_REQUIRE_EDITORS=1

for check in "${checks[@]}"; do
  started=$SECONDS
  case $check in
    vscode)
      logged "$logs/vscode.log" bash tests/editors/vscode_check.sh editors/vscode "$logs/vscode" "$varnolint"
      echo "vscode: $logs/vscode/$(grep -m1 '^packed:' "$logs/vscode.log" | sed 's/^packed: //'), $(sed -n 's/^# pass /passed: /p' "$logs/vscode.log") ($((SECONDS - started)) s, log: $logs/vscode.log)" ;;
    neovim | emacs)
      logged "$logs/$check.log" bash tests/editors/editor_check.sh "$check" README.md "$varnolint" "$logs/$check"
      echo "$(tail -n 1 "$logs/$check.log") ($((SECONDS - started)) s, log: $logs/$check.log)" ;;
    *)
      echo "no such check: $check (vscode, neovim, emacs)"
      exit 2 ;;
  esac
done
