#!/usr/bin/env bash
# Installs the Debian packages GLIMMET needs:
#   setup.sh build    what building the program needs (tools/demo.sh)
#   setup.sh windows  what building the Windows zip needs (README.md)
#   setup.sh          all of these and what the tests and checks need
#                     (tools/check.sh)
# Quick and silent when they are all there already.
set -euo pipefail

# Building the program: the compiler, CMake and Ninja, SDL2's headers (the
# window library is loaded only when a window opens), zlib, for the
# journal's checksum, and libpng, for the PNG files of --png.
build_packages=(cmake ninja-build g++ libsdl2-dev zlib1g-dev libpng-dev)

# The Windows zip: CMake and Ninja, the MinGW cross compiler and zlib for
# it, dpkg-dev to unpack Debian's SDL2 and libpng sources, and groff's HTML
# output for the manual in the zip.
windows_packages=(cmake ninja-build g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev groff)

# Testing and checking: GoogleTest; clang for the second compiler, with its
# libFuzzer runtime and the LLVM coverage tools for the fuzz harnesses
# (tools/fuzz.sh); Xvfb and xdotool for the window tests; git for the copy
# of the tree the nonroot stage makes; packaging (dpkg-dev and file for the
# dependencies of the .deb, groff and man for the man page, lintian, and
# devscripts for hardening-check); the paint programs of the README's
# example (gimp, imagemagick, netpbm, Pillow); wine to test the Windows build.
test_packages=(libgtest-dev clang libclang-rt-14-dev llvm-14 xvfb xdotool util-linux git
               dpkg-dev file groff-base man-db lintian devscripts
               gimp imagemagick netpbm python3 python3-pil
               wine wine64)

case ${1:-all} in
  build) packages=("${build_packages[@]}") ;;
  windows) packages=("${windows_packages[@]}") ;;
  all) packages=("${build_packages[@]}" "${windows_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: setup.sh [build|windows]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg -s "$package" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
else
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
