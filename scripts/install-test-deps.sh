#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# this machine lacks.  Does nothing when everything is there.
set -euo pipefail

# package:file-that-shows-it-is-installed
needs=(
  cmake:/usr/bin/cmake
  g++:/usr/bin/g++
  make:/usr/bin/make
  libgtest-dev:/usr/include/gtest/gtest.h
  nasm:/usr/bin/nasm
  yasm:/usr/bin/yasm
  fasm:/usr/bin/fasm
  libunicorn-dev:/usr/include/unicorn/unicorn.h
  clang:/usr/bin/clang++
  libclang-rt-14-dev:/usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a
  valgrind:/usr/bin/valgrind
  man-db:/usr/bin/man
  dpkg-dev:/usr/bin/dpkg-shlibdeps
  file:/usr/bin/file
  vim-nox:/usr/bin/vim.nox
  nodejs:/usr/bin/node
  emscripten:/usr/bin/emcc
  npm:/usr/bin/npm
  chromium:/usr/bin/chromium
  fonts-dejavu-core:/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
  acl:/usr/bin/setfacl
  attr:/usr/bin/setfattr
  qemu-system-x86:/usr/bin/qemu-system-x86_64
  busybox-static:/bin/busybox
  cpio:/usr/bin/cpio
  xz-utils:/usr/bin/xz
  # The Windows build and its tests under wine; GoogleTest from its source.
  g++-mingw-w64-x86-64-posix:/usr/bin/x86_64-w64-mingw32-g++-posix
  binutils-mingw-w64-x86-64:/usr/bin/x86_64-w64-mingw32-objdump
  wine:/usr/share/doc/wine/copyright
  wine64:/usr/lib/wine/wine64
  googletest:/usr/src/googletest/CMakeLists.txt
  groff-base:/usr/bin/groff
  bsdutils:/usr/bin/script
  # varnolint --diff applied by the real tools; its SARIF checked against the schema.
  git:/usr/bin/git
  patch:/usr/bin/patch
  python3-jsonschema:/usr/lib/python3/dist-packages/jsonschema/__init__.py
)

missing=()
for need in "${needs[@]}"; do
  package=${need%%:*}
  file=${need#*:}
  [[ -e $file ]] || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "installing: ${missing[*]}"
run_as_root=()
if ((EUID != 0)); then
  run_as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${run_as_root[@]}" apt-get update -q
"${run_as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
