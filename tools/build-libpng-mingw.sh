#!/usr/bin/env bash
# Builds libpng as a static library for 64-bit Windows from Debian's source
# package (tools/fetch-debian-source.sh: the machine's sources stay as they
# are), against the MinGW zlib of libz-mingw-w64-dev, and installs it under
# PREFIX (default build-windows/libpng). Quick and silent when PREFIX
# already holds the library.
#   tools/build-libpng-mingw.sh [PREFIX]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

prefix=$(realpath -m "${1:-build-windows/libpng}")
[ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/include/png.h" ] && exit 0

work="$prefix.work"
rm -rf "$work"
bash tools/fetch-debian-source.sh libpng1.6 "$work"

# The library alone: no shared library, tests or programs.
echo "libpng: building it for MinGW"
cmake -S "$work/source" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/MinGW-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF \
  -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
  >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log" >&2; exit 1; }
ninja -C "$work/build" -j "${GLIMMET_JOBS:-$(nproc)}" install >"$work/ninja.log" 2>&1 ||
  { tail -n 50 "$work/ninja.log" >&2; exit 1; }
rm -rf "$work"
echo "libpng: installed in $prefix"
