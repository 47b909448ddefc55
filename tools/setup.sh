#!/usr/bin/env bash
# Installs the Debian packages that building and testing GLIMMET need.
# Quick and silent when they are all there already.
set -euo pipefail

# Building and testing; clang for the second compiler, with its libFuzzer
# runtime and the LLVM coverage tools for the fuzz harnesses (tools/fuzz.sh); zlib for the
# journal's checksum; libpng for the PNG files of --png; packaging (dpkg-dev and file for the dependencies of the
# .deb, groff and man for the man page); the paint programs of the README's
# example (gimp, imagemagick, netpbm, Pillow); the Windows build (the MinGW
# cross compiler and zlib for it, wine to test it, dpkg-dev to unpack
# Debian's SDL2 source, groff's HTML output for the manual in the zip).
packages=(cmake ninja-build g++ clang libclang-rt-14-dev llvm-14 libgtest-dev libsdl2-dev zlib1g-dev libpng-dev xvfb xdotool util-linux
          dpkg-dev file groff-base man-db
          gimp imagemagick netpbm python3 python3-pil
          g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 groff)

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
