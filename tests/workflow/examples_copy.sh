# Sourced by the workflow checks: copies of the examples with faults
# planted in them, and make run in a copy as a user runs it.  Uses the
# callers' examples, varno, varnolint, work and failed.

fail() {
  echo "FAILED: $*"
  failed=1
}

# A fresh copy of the examples in $work/NAME; prints its path.
fresh_copy() {
  local copy=$work/$1
  rm -rf "$copy"
  mkdir -p "$copy"
  cp "$examples"/Makefile "$examples"/*.A "$copy"/
  echo "$copy"
}

# Runs make in a copy with the built programs; its output goes to
# COPY/make.log, its status is returned.
run_make() {
  local copy=$1
  shift
  make -C "$copy" --no-print-directory VARNO="$varno" VARNOLINT="$varnolint" "$@" >"$copy/make.log" 2>&1
}

# Inserts LINE into COPY/classify.A after the first line that is AFTER;
# prints the line number it gets.
plant() {
  local copy=$1 after=$2 line=$3
  awk -v after="$after" -v line="$line" '{ print } !done && $0 == after { print line; done = 1; print NR + 1 > "/dev/stderr" }' \
    "$copy/classify.A" >"$copy/planted" 2>"$copy/planted_at" && mv "$copy/planted" "$copy/classify.A"
  cat "$copy/planted_at"
}
