# Cross build of varno.exe and varnolint.exe for 64-bit Windows with
# Debian's mingw-w64 (package g++-mingw-w64-x86-64):
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#   cmake --build build/windows
#   cd build/windows && cpack -G ZIP      # varno-<version>-win64.zip
# The tests run under wine where it is installed: CTest starts every test
# program through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The -posix variant: its C++ library has std::thread and std::mutex, which
# GoogleTest needs; the default (win32 thread model) has neither.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program of the build, the tests too, is linked statically: no
# libstdc++, libgcc or winpthread DLL has to lie beside it, on a user's
# machine or under wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(VARNO_WINE wine)
if(VARNO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VARNO_WINE})
endif()
