#!/usr/bin/env bash
# The VS Code extension: its node modules installed as its lockfile pins them
# (npm ci, into the work folder, never into the sources), the client bundled
# and the whole packed into a .vsix with @vscode/vsce, then the grammar's
# scopes and the package checked under node's test runner.
#   bash vscode_check.sh EXTENSION_DIR WORK_DIR [VARNOLINT]
# Without node and npm it is skipped (status 77), unless VARNO_REQUIRE_EDITORS=1.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
extension=$(realpath "$1")
work=$(realpath -m "$2")
varnolint=${3:+$(realpath "$3")}

for tool in node npm; do
  if ! command -v "$tool" >/dev/null; then
    if [[ ${VARNO_REQUIRE_EDITORS:-} == 1 ]]; then
      echo "FAILED: $tool is not installed (scripts/install-test-deps.sh installs it)"
      exit 1
    fi
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

# A fresh copy of the extension's files, beside the node modules of the last run.
mkdir -p "$work"
find "$work" -mindepth 1 -maxdepth 1 ! -name node_modules -exec rm -rf {} +
tar -C "$extension" --exclude=./node_modules --exclude="./*.vsix" -cf - . | tar -C "$work" -xf - || exit 1
# The extension ships the project's licence, kept once at the top.
cp "$extension/../../LICENSE" "$work/LICENSE" || exit 1

# No install scripts: none of the modules needs one (keytar, which vsce
# would use to keep a publisher's token, is optional and left unbuilt).
if ! (cd "$work" && npm ci --ignore-scripts --prefer-offline --no-audit --no-fund >npm.log 2>&1); then
  cat "$work/npm.log"
  echo "FAILED: npm ci in $work"
  exit 1
fi
if ! (cd "$work" && npm run package >package.log 2>&1); then
  cat "$work/package.log"
  echo "FAILED: packing the extension"
  exit 1
fi
vsix=$(ls "$work"/*.vsix)
echo "packed: $(basename "$vsix") ($(stat -c %s "$vsix") bytes)"

NODE_PATH=$work/node_modules EXTENSION=$work VSIX=$vsix VARNOLINT=$varnolint \
  node --test --test-reporter=tap "$here/vscode_grammar.test.js" "$here/vscode_package.test.js"
