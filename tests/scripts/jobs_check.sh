#!/usr/bin/env bash
# JOBS as the scripts take it: a whole number from 1 up as it is, one job per
# processor when it is unset or empty, and anything else refused with a
# message and exit status 2 before any work begins.
#   bash jobs_check.sh scripts/jobs.sh
set -uo pipefail
jobs_script=$1
failed=0

# What sourcing the script leaves: jobs, or its message and exit status.
jobs_with() {
  bash -c 'source "$1" && echo "$jobs"' _ "$jobs_script" 2>&1
}

taken() {
  local given=$1 expected=$2 shown
  shown=$(JOBS=$given jobs_with)
  if [[ $shown != "$expected" ]]; then
    echo "JOBS='$given' gave '$shown', not $expected"
    failed=1
  fi
}

refused() {
  local given=$1 shown status
  shown=$(JOBS=$given jobs_with)
  status=$?
  if ((status != 2)) || [[ $shown != "JOBS must be a whole number from 1 up, not '$given'" ]]; then
    echo "JOBS='$given' was not refused: status $status, '$shown'"
    failed=1
  fi
}

taken 1 1
taken 4 4
taken 16 16
taken "" "$(nproc)"
shown=$(env -u JOBS bash -c 'source "$1" && echo "$jobs"' _ "$jobs_script" 2>&1)
if [[ $shown != "$(nproc)" ]]; then
  echo "without JOBS: '$shown', not $(nproc)"
  failed=1
fi
for bad in 0 -2 04 abc 1.5 "2 " " 2" "4;true"; do
  refused "$bad"
done
exit "$failed"
