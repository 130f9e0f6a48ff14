#!/usr/bin/env bash
# The playground page: builds it with Debian's emscripten into
# build/web/playground/ (the build installs the editor and esbuild, pinned by
# web/npm/package-lock.json, into build/web/npm), installs the browser tests' one dependency
# (puppeteer-core, pinned by tests/web/package-lock.json; it never downloads
# a browser) and runs the tests in Debian's chromium against the commands of
# build/release.  The console gets one line a step and the log's path.
#   bash scripts/web-test.sh          build and test
#   bash scripts/web-test.sh build    only build the page
#   bash scripts/web-test.sh measure  build, then time the page (bench/playground.js)
set -euo pipefail
cd "$(dirname "$0")/.."

what=${1:-test}
source scripts/jobs.sh

if ! command -v emcc >/dev/null || ! command -v emcmake >/dev/null; then
  echo "the playground page needs emscripten, and emcc is not on the PATH:"
  echo "install Debian's package (apt-get install emscripten; scripts/install-test-deps.sh does)"
  exit 1
fi

logs=build/web
mkdir -p "$logs"
source scripts/logged.sh

# Debian's emscripten runs its JavaScript tools with the modules Debian's
# own packages install (node-acorn and its kin); a node from elsewhere does
# not look for them there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The page's Run: nasm from Debian's source package, built once into
# build/nasm-wasm (see scripts/nasm-wasm.sh).
started=$SECONDS
logged "$logs/nasm-wasm.log" bash scripts/nasm-wasm.sh
echo "nasm for the page's Run: build/nasm-wasm/nasm.js in $((SECONDS - started)) s (log: $logs/nasm-wasm.log)"

started=$SECONDS
logged "$logs/configure.log" emcmake cmake -S web -B build/web -DVARNO_WERROR=ON -DVARNO_NASM_JS="$PWD/build/nasm-wasm/nasm.js"
logged "$logs/build.log" cmake --build build/web -j "$jobs"
echo "page built in $((SECONDS - started)) s: build/web/playground/ (log: $logs/build.log)"
compressed() { for file; do gzip -9c "$file" | wc -c; done | awk '{ sum += $1 } END { print sum }'; }
echo "compressed: the page $(compressed build/web/playground/*.*) bytes," \
     "its run part (loaded by Run) $(compressed build/web/playground/run/*.js) bytes"
[[ $what == build ]] && exit 0

for program in varno varnolint; do
  if [[ ! -x build/release/src/$program ]]; then
    echo "the browser tests compare the page with build/release/src/$program, which is not built:"
    echo "cmake -S . -B build/release && cmake --build build/release"
    exit 1
  fi
done

# The tests' node modules live in the build folder, never in the sources.
deps=build/web-test
mkdir -p "$deps"
cp tests/web/package.json tests/web/package-lock.json "$deps/"
started=$SECONDS
logged "$deps/npm.log" env PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$deps" --no-audit --no-fund
echo "puppeteer-core installed in $((SECONDS - started)) s (log: $deps/npm.log)"

if [[ $what == measure ]]; then
  NODE_PATH="$PWD/$deps/node_modules" PLAYGROUND=build/web/playground CHROMIUM="${CHROMIUM:-/usr/bin/chromium}" \
    node bench/playground.js
  exit 0
fi

started=$SECONDS
log=$logs/browser-test.log
if ! env NODE_PATH="$PWD/$deps/node_modules" PLAYGROUND=build/web/playground \
     VARNO=build/release/src/varno VARNOLINT=build/release/src/varnolint \
     SCREENSHOTS=build/web/screenshots CHROMIUM="${CHROMIUM:-/usr/bin/chromium}" \
     node --test --test-reporter=tap tests/web/playground.test.js tests/web/run.test.js >"$log" 2>&1; then
  cat "$log"
  echo "FAILED: the browser tests (log: $log)"
  exit 1
fi
count() { sed -n "s/^# $1 //p" "$log"; }
echo "browser: $(count pass) passed, $(count fail) failed"
echo "in $((SECONDS - started)) s; screenshots in build/web/screenshots/ (log: $log)"
