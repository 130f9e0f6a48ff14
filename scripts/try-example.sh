#!/usr/bin/env bash
# Builds varno and runs it on the shipped example, showing source and result.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

cmake -S . -B build/try -DCMAKE_BUILD_TYPE=Release -DVARNO_BUILD_TESTS=OFF >/dev/null
cmake --build build/try -j "$jobs" >/dev/null

work=build/try/example
mkdir -p "$work"
cp examples/classify.A "$work/"
echo "== examples/classify.A"
cat examples/classify.A
echo "== varno classify"
status=0
(cd "$work" && ../src/varno classify) || status=$?
echo "exit status $status"
echo "== $work/classify.ASM (CR LF line ends)"
tr -d '\r' <"$work/classify.ASM"
exit "$status"
