#!/usr/bin/env bash
# The page's assembler: nasm from Debian's source package, compiled to
# WebAssembly with Debian's emscripten into build/nasm-wasm/nasm.js (one
# script, its WebAssembly inside, so that the page can load it from file://).
# The source comes through an apt configuration of its own in
# build/nasm-wasm/apt, with a deb-src entry made from the machine's first
# Debian source at run time; the machine's own apt setup is left as it is.
# What is built stays there: a second run does nothing, until this script
# changes.
#   bash scripts/nasm-wasm.sh
set -euo pipefail
cd "$(dirname "$0")/.."

out=build/nasm-wasm
result=$out/nasm.js
recipe=$(sha256sum <scripts/nasm-wasm.sh)
[[ -s $result && -s $out/recipe && $(<"$out/recipe") == "$recipe" ]] && exit 0

apt_dir=$PWD/$out/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$out/source"

# The first stanza of the machine's Debian sources, as a deb-src entry for
# its first suite only.
machine_sources=${VARNO_APT_SOURCES:-/etc/apt/sources.list.d/debian.sources}
awk 'BEGIN { RS = ""; FS = "\n" } NR == 1 {
       for (i = 1; i <= NF; i++) {
         if ($i ~ /^Types:/) print "Types: deb-src"
         else if ($i ~ /^Suites:/) { split($i, s, " "); print "Suites: " s[2] }
         else if ($i !~ /^#/) print $i
       } }' "$machine_sources" >"$apt_dir/sources.list.d/source.sources"
apt_options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
             -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
source_tree() { find "$out/source" -mindepth 1 -maxdepth 1 -type d -name 'nasm-*' | head -n 1; }
if [[ -z $(source_tree) ]]; then
  apt-get "${apt_options[@]}" update
  (cd "$out/source" && apt-get "${apt_options[@]}" source --only-source nasm)
fi
tree=$(source_tree)
jobs=${JOBS:-4}
# The host named, configure knows it builds for elsewhere and runs none of
# its test programs (node would start them, and fail to find their
# WebAssembly by a file path).  Debian's emscripten runs its JavaScript tools with the modules Debian's
# own packages install (node-acorn and its kin).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
(cd "$tree" && { [[ -f Makefile ]] || emconfigure ./configure --host=wasm32-unknown-emscripten CFLAGS=-Oz; } &&
  emmake make -j "$jobs" nasm)

# The page's form of it: a factory (createNasm) that makes a fresh
# assembler for each run, with a file system in memory and no start of its
# own; nasm keeps state in globals, so no instance runs twice.
emcc -Oz -o "$result.part" "$tree/asm/nasm.o" "$tree/libnasm.a" \
  -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=createNasm -sSINGLE_FILE=1 \
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 \
  -sEXPORTED_RUNTIME_METHODS=FS,callMain
cp "$tree/LICENSE" "$out/nasm-LICENSE"
mv "$result.part" "$result"
printf '%s\n' "$recipe" >"$out/recipe"
echo "built $result ($(stat -c %s "$result") bytes) from $(basename "$tree")"
