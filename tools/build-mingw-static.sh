#!/usr/bin/env bash
# Builds a library of Debian's source package SOURCE for 64-bit Windows, with
# the project's MinGW toolchain file and the CMake options given, and installs
# it under PREFIX; NAME only labels what it prints. The source is fetched by
# tools/fetch-debian-source.sh (the machine's sources stay as they are) into
# PREFIX.work, which goes once the library is installed.
#   tools/build-mingw-static.sh NAME SOURCE PREFIX [CMAKE_OPTION ...]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

name=$1
source_package=$2
prefix=$3
shift 3

work="$prefix.work"
rm -rf "$work"
bash tools/fetch-debian-source.sh "$source_package" "$work"

echo "$name: building it for MinGW"
cmake -S "$work/source" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/MinGW-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" \
  >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log" >&2; exit 1; }
ninja -C "$work/build" -j "${GLIMMET_JOBS:-$(nproc)}" install >"$work/ninja.log" 2>&1 ||
  { tail -n 50 "$work/ninja.log" >&2; exit 1; }
rm -rf "$work"
echo "$name: installed in $prefix"
