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
if [ -n "${VARNO_TESTS:-}" ]; then
  "$VARNO_TESTS" --gtest_brief=1 \
    --gtest_filter='KernelChecks*:*/KernelChecks*:AccessKept*:TemporaryFileFaults*:WholeOrUntouched*:*/EndingSignals.*:*/OutputPlaces.*' ||
    { [ "$status" != 0 ] || status=1; }
fi
exit "$status"
