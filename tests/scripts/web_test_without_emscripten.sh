#!/usr/bin/env bash
# scripts/web-test.sh on a machine without emscripten: it says which package
# to install and fails before it builds anything.
#   bash web_test_without_emscripten.sh scripts/web-test.sh
set -uo pipefail
script=$(realpath "$1")
tools=$(mktemp -d)
trap 'rm -rf "$tools"' EXIT
# A PATH with the few programs the script needs before its check, and no
# emcc.
for tool in bash dirname nproc; do
  ln -s "$(command -v "$tool")" "$tools/$tool"
done
shown=$(env PATH="$tools" bash "$script" build 2>&1)
status=$?
if ((status != 1)) || [[ $shown != *"needs emscripten"*"install Debian's package (apt-get install emscripten"* ]]; then
  echo "without emscripten: status $status, '$shown'"
  exit 1
fi
