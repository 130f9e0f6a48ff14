#!/usr/bin/env bash
# lintian, Debian's own check, on the package that package.deb built: no
# error and no warning; what the package overrides says why it does.
#   bash lintian_check.sh PACKAGE_DIR
set -uo pipefail
packages=("$1"/*.deb)
if [[ ${#packages[@]} != 1 || ! -f ${packages[0]} ]]; then
  echo "not one package in $1: ${packages[*]}"
  exit 1
fi
# (--show-overrides would count the overridden tags as failures.)
report=$(lintian --fail-on error,warning --display-info "${packages[0]}" 2>&1)
status=$?
echo "$report"
if ((status != 0)); then
  echo "lintian finds errors or warnings in ${packages[0]} (status $status)"
  exit 1
fi
# Each override comes after a comment that gives its reason.
overrides=$(dpkg-deb --fsys-tarfile "${packages[0]}" | tar -xO ./usr/share/lintian/overrides/varno 2>/dev/null)
if ! awk '/^varno:/ && !reason { bad = 1 } /^#/ { reason = 1 } /^$/ { reason = 0 } END { exit bad }' <<<"$overrides"; then
  echo "an override without a reason before it:"
  echo "$overrides"
  exit 1
fi
echo "overrides, each after its reason:"
echo "$overrides"
