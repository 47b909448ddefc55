#!/usr/bin/env bash
# Builds libpng as a static library for 64-bit Windows from Debian's source
# package (tools/build-mingw-static.sh), against the MinGW zlib of
# libz-mingw-w64-dev, and installs it under PREFIX (default
# build-windows/libpng). Quick and silent when PREFIX already holds the
# library.
#   tools/build-libpng-mingw.sh [PREFIX]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

prefix=$(realpath -m "${1:-build-windows/libpng}")
[ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/include/png.h" ] && exit 0

# The library alone: no shared library, tests or programs.
bash tools/build-mingw-static.sh libpng libpng1.6 "$prefix" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF \
  -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
