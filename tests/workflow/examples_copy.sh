# Sourced by the workflow checks: their arguments, copies of the examples
# with faults planted in them, and make run in a copy as a user runs it.
# Every check is run as
#   bash CHECK.sh EXAMPLES_DIR VARNO VARNOLINT WORK_DIR [TOOL]
examples=$1
varno=$(realpath "$2")
varnolint=$(realpath "$3")
work=$4
tool=${5:-}
failed=0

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

# Runs make in a copy with the built programs first on the PATH, as for a
# user who installed them; its output goes to COPY/make.log, its status is
# returned.
run_make() {
  local copy=$1
  shift
  (cd "$copy" && PATH="$(dirname "$varno"):$(dirname "$varnolint"):$PATH" make "$@" >make.log 2>&1)
}

# Inserts LINE into COPY/classify.A after the first line that is AFTER;
# prints the line number it gets.
plant() {
  local copy=$1 after=$2 line=$3
  awk -v after="$after" -v line="$line" '{ print } !done && $0 == after { print line; done = 1; print NR + 1 > "/dev/stderr" }' \
    "$copy/classify.A" >"$copy/planted" 2>"$copy/planted_at" && mv "$copy/planted" "$copy/classify.A"
  cat "$copy/planted_at"
}

# A copy named NAME_ASSEMBLER with a finding and an assembler error planted,
# built with ASSEMBLER and any further make arguments; sets copy to its path
# and expected to what an editor that counts columns in bytes must list from
# COPY/make.log, one entry a line:
# file|line|column|W or E|the text's first 30 characters.
planted_build() {
  local name=$1 assembler=$2 finding error message
  copy=$(fresh_copy "${name}_$assembler")
  finding=$(plant "$copy" $'\tcld' $'\t.IF\t<cmp al,1>, E\n\t.ENDIF')
  error=$(plant "$copy" $'\t.ELSEIF\t<cmp al,\'9\'>,BE' $'\tstosb\tax')
  if run_make "$copy" ASSEMBLER="$assembler" "${@:3}"; then
    fail "$assembler: make passed with a planted error"
  fi
  case $assembler in
    nasm) message="invalid combination of opcode " ;;
    yasm) message="invalid number of operands" ;;
    fasm) message="extra characters on line." ;;
  esac
  expected="classify.A|$finding|18|W|the condition code 'E' is lost
classify.A|$error|0|E|$message"
}

# Fails unless SHOWN, what EDITOR made of COPY/make.log, is expected.
check_listed() {
  local editor=$1 shown=$2
  if [[ $shown != "$expected" ]]; then
    fail "$editor lists
$shown
and not
$expected
from
$(cat "$copy/make.log")"
  fi
}
