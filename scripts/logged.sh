# Sourced by the test scripts.
# Runs a command with its output in a log; shows the log when it fails.
logged() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log"
    echo "FAILED: $* (log: $log)"
    exit 1
  fi
}
