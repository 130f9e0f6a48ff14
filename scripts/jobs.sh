# Sourced by the scripts that build: sets `jobs`, how many compilers and tests
# run at once, from JOBS, or one per processor when JOBS is unset or empty.
jobs=${JOBS:-$(nproc)}
if [[ ! $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "JOBS must be a whole number from 1 up, not '$jobs'" >&2
  exit 2
fi
