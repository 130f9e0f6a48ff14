#!/bin/bash
# Booted by 'bash run.sh checks-in-vm.sh': the checks of how varno opens and
# replaces NAME.ASM, with the kernel's protections on.  First race-test.sh
# on the varno named by VARNO, VARNO_RUNS times (default 200); then, when
# VARNO_TESTS names the robustness test program of the same build, its
# tests of opening and replacing (across users, in a sticky folder, links,
# access lists, faults, signals), which compare varno with a plain open and
# so meet this kernel's refusals too.  Exits 1 when any failed.
here=${VM_HARNESS:-$(dirname "$0")}
[ -n "${VARNO:-}" ] || { echo "checks-in-vm.sh: set VARNO to the varno binary to test" >&2; exit 2; }
bash "$here/race-test.sh" "$VARNO" "${VARNO_RUNS:-200}"
status=$?
# The robustness tests name the files of their build and their source by the
# paths those had on the host.  A tree under the host's /tmp is seen here
# under $VM_HOST_TMP, so it is shown at its own path again, read-only as the
# rest of the host is.
show_host_tmp_tree() {
  local top=${VARNO_TESTS#"$VM_HOST_TMP"/}
  top=${top%%/*}
  mkdir -p "/tmp/$top" && mount --bind "$VM_HOST_TMP/$top" "/tmp/$top" || return 1
  VARNO_TESTS=/tmp/${VARNO_TESTS#"$VM_HOST_TMP"/}
}
if [ -n "${VARNO_TESTS:-}" ] && [ -n "${VM_HOST_TMP:-}" ]; then
  case $VARNO_TESTS in
    "$VM_HOST_TMP"/*) show_host_tmp_tree || { echo "checks-in-vm.sh: cannot show the build at its host path" >&2; status=1; } ;;
  esac
fi
if [ -n "${VARNO_TESTS:-}" ]; then
  "$VARNO_TESTS" --gtest_brief=1 \
    --gtest_filter='KernelChecks*:*/KernelChecks*:AccessKept*:TemporaryFileFaults*:WholeOrUntouched*:*/EndingSignals.*:*/OutputPlaces.*' ||
    { [ "$status" != 0 ] || status=1; }
fi
exit "$status"
