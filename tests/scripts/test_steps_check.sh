#!/usr/bin/env bash
# scripts/test.sh refuses a step it does not know, with the list of its
# steps and exit status 2, before any step (even one named rightly) runs.
#   bash test_steps_check.sh scripts/test.sh
set -uo pipefail
shown=$(bash "$1" release nosuchstep 2>&1)
status=$?
expected="scripts/test.sh: no step 'nosuchstep'; the steps are: release sanitize clang portable windows web fuzz"
if ((status != 2)) || [[ $shown != "$expected" ]]; then
  echo "test.sh release nosuchstep: status $status, not 2, and printed:"
  echo "$shown"
  exit 1
fi
