#!/usr/bin/env bash
# Installs what building GLIMMET needs (tools/setup.sh build: no test tools),
# builds the program and extracts every picture of the demo sprite set to
# BMP files, in a fresh folder outside the source tree.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash tools/setup.sh build
# Quiet unless the build fails. Without the tests: they need packages that
# tools/check.sh installs.
if ! log=$(cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF 2>&1 && ninja -C build -j "$(nproc)" glimmet 2>&1); then
  echo "$log"
  exit 1
fi

out=$(mktemp -d "${TMPDIR:-/tmp}/glimmet-demo-XXXXXX")
cp demo/DEMO.PCK demo/DEMO.TAB "$out"
glimmet=$PWD/build/glimmet
cd "$out"
echo "In $out:"
echo "\$ glimmet x DEMO.PCK"
status=0
"$glimmet" x DEMO.PCK | tr -d '\r' || status=$?
[ "$status" -eq 0 ] || { echo "glimmet ended with status $status"; exit "$status"; }
count=$(find . -maxdepth 1 -name '*.bmp' | wc -l)
echo
echo "The $count BMP files (DEMO001.bmp ...) are in $out"
