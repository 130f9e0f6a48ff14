#!/usr/bin/env bash
# The package as a user installs and removes it: `apt install ./varno_*.deb`
# puts varno, varnolint and their manual pages where a user finds them, and
# `apt remove varno` leaves nothing behind, neither a file nor a folder nor
# a record in dpkg's list.  Changes the system, so it runs only as root and
# only where no varno is installed; otherwise it fails and says why.
#   bash apt_check.sh PACKAGE_DIR WORK_DIR
set -uo pipefail
packages=("$1"/*.deb)
work=$2
package=${packages[0]}
if ((EUID != 0)); then
  echo "installs into the system: run as root"
  exit 1
fi
if dpkg-query -W -f '${Status}' varno 2>/dev/null | grep -q installed; then
  echo "a varno package is installed already; remove it first (apt remove varno)"
  exit 1
fi
rm -rf "$work" && mkdir -p "$work"
apt=(apt-get -q -y -o DPkg::Lock::Timeout=600)

# Every path the package names, and what of it exists before the install.
dpkg-deb -c "$package" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort >"$work/paths"
existing() {
  while read -r path; do
    [[ -e $path ]] && echo "$path"
  done <"$work/paths"
}
existing >"$work/before"

failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}
"${apt[@]}" install "$package" >"$work/install.log" 2>&1 || fail "apt install: $(cat "$work/install.log")"
command -v varno >/dev/null && [[ $(command -v varno) == /usr/bin/varno ]] || fail "no /usr/bin/varno on PATH"
/usr/bin/varnolint --version | grep -q '^varnolint (VARNO) ' || fail "the installed varnolint does not run"
[[ $(man -w varno 2>/dev/null) == /usr/share/man/man1/varno.1.gz ]] || fail "man -w varno: $(man -w varno 2>&1)"
"${apt[@]}" remove varno >"$work/remove.log" 2>&1 || fail "apt remove: $(cat "$work/remove.log")"

existing >"$work/after"
if ! diff -u "$work/before" "$work/after" >"$work/left"; then
  fail "apt remove varno left paths of the package behind: $(grep '^+/' "$work/left")"
fi
if dpkg-query -W varno >/dev/null 2>&1; then
  fail "dpkg still lists varno after apt remove: $(dpkg-query -W -f '${Status}' varno)"
fi
exit "$failed"
