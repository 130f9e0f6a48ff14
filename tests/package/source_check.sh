#!/usr/bin/env bash
# The source release: `cpack --config CPackSourceConfig.cmake` makes
# varno-VERSION.tar.gz with SHA256SUMS beside it; it holds every file git
# tracks and nothing of git or of a build; and, unpacked into a folder that
# is no checkout, the README's two commands work there: the example script,
# and the release step of the test script (its build and its whole suite).
#   bash source_check.sh BUILD_DIR SOURCE_DIR CPACK VERSION WORK_DIR
set -uo pipefail
build=$1 source=$2 cpack=$3 version=$4 work=$5
rm -rf "$work" && mkdir -p "$work/out" "$work/unpacked"
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

if ! "$cpack" --config "$build/CPackSourceConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
tarball=$work/out/varno-$version.tar.gz
[[ -f $tarball ]] || { echo "no varno-$version.tar.gz: $(ls "$work/out")"; exit 1; }
(cd "$work/out" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not check out: $(cat "$work/out/SHA256SUMS")"
grep -q "  varno-$version.tar.gz\$" "$work/out/SHA256SUMS" || fail "SHA256SUMS does not list the release"

tar -xzf "$tarball" -C "$work/unpacked" || exit 1
tree=$work/unpacked/varno-$version
[[ -d $tree ]] || { echo "the release does not unpack into varno-$version/: $(ls "$work/unpacked")"; exit 1; }
(cd "$tree" && find . -type f | sed 's|^\./||' | sort) >"$work/released"
git -C "$source" ls-files | sort >"$work/tracked"
# Files in the working tree that git does not track (yet) may be released too;
# a tracked file missing, or anything of git or a build, may not.
missing=$(comm -13 "$work/released" "$work/tracked" | while read -r f; do [[ -e $source/$f ]] && echo "$f"; done)
[[ -z $missing ]] || fail "the release lacks tracked files: $missing"
if grep -E '(^|/)\.git(/|$)|^build/' "$work/released"; then
  fail "the release holds git's files or a build"
fi

# The README's two commands, in the unpacked tree.
if ! (cd "$tree" && bash scripts/try-example.sh) >"$work/try-example.log" 2>&1; then
  fail "scripts/try-example.sh in the release: $(tail -20 "$work/try-example.log")"
fi
# (varno's line count, erased by carriage returns, goes before the status.)
grep -q 'exit status 0$' "$work/try-example.log" || fail "try-example.sh did not run varno: $(cat "$work/try-example.log")"
if ! (cd "$tree" && JOBS=${JOBS:-4} bash scripts/test.sh release) >"$work/test.log" 2>&1; then
  fail "scripts/test.sh release in the release: $(tail -40 "$work/test.log")"
fi
grep -q '^100% tests passed' "$work/test.log" || fail "no passing suite in: $(cat "$work/test.log")"
cat "$work/test.log"
exit "$failed"
