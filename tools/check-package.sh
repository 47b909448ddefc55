#!/usr/bin/env bash
# Builds the program as a packager would (Release, no tests, a configure that
# cannot find GoogleTest, warnings not as errors) in the folder given, then
# checks what it ships: the man page has no groff warning, an install into a
# DESTDIR holds exactly the files it should, and the Debian package names
# its dependencies. As root it also installs the package with dpkg, runs the
# installed glimmet on the demo set from an empty folder, looks the man page
# up with man, and removes the package again.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
dir=${1:?usage: check-package.sh BUILD-FOLDER}
jobs=$(nproc)

fail() {
  echo "check-package: FAILED: $*"
  exit 1
}

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_INSTALL_PREFIX=/usr || fail "configure"
ninja -C "$dir" -j "$jobs" || fail "build"

warnings=$(groff -man -ww -z doc/glimmet.1 2>&1)
[ -z "$warnings" ] || fail "groff warns about doc/glimmet.1:"$'\n'"$warnings"
echo "check-package: man page: no groff warning"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/glimmet-package-XXXXXX")
installed_package=""
cleanup() {
  [ -n "$installed_package" ] && dpkg -r glimmet >/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

DESTDIR="$scratch/destdir" cmake --install "$dir" --prefix /usr/local >/dev/null || fail "cmake --install"
expected="usr/local/bin/glimmet
usr/local/share/doc/glimmet/README.md
usr/local/share/glimmet/palettes/XCOM1.act
usr/local/share/glimmet/palettes/XCOM1.gpl
usr/local/share/glimmet/palettes/XCOM1.pal
usr/local/share/glimmet/palettes/XCOM2.act
usr/local/share/glimmet/palettes/XCOM2.gpl
usr/local/share/glimmet/palettes/XCOM2.pal
usr/local/share/man/man1/glimmet.1"
found=$(cd "$scratch/destdir" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$found" = "$expected" ] || fail "cmake --install with DESTDIR installed:"$'\n'"$found"
echo "check-package: install: the program, its man page, the README and six palette files"

(cd "$dir" && cpack -G DEB >/dev/null) || fail "cpack -G DEB"
deb=$(ls "$dir"/glimmet_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb file"
depends=$(dpkg-deb -f "$deb" Depends)
# The C library, libpng and zlib the program links (its C++ runtime is
# linked into it), and SDL2's runtime library, which the window loads when it
# opens.
for library in libc6 libpng16-16 zlib1g libsdl2-2.0-0; do
  [[ ", $depends," == *", $library"[\ ,]* ]] || fail "the package does not depend on $library: $depends"
done
echo "check-package: $(basename "$deb") depends on $depends"

if [ "$(id -u)" -ne 0 ]; then
  echo "check-package: not root, so the package is not installed and tried"
  exit 0
fi
if dpkg -s glimmet >/dev/null 2>&1; then
  echo "check-package: a glimmet package is installed already; it is left as it is, and this one is not tried"
  exit 0
fi
dpkg -i "$deb" >/dev/null || fail "dpkg -i $deb"
installed_package=yes

mkdir "$scratch/empty"
cp demo/DEMO.PCK demo/DEMO.TAB "$scratch/empty/"
output=$(cd "$scratch/empty" && /usr/bin/glimmet x DEMO.PCK) || fail "the installed glimmet ended with status $?:"$'\n'"$output"
pictures=$(( $(stat -c %s demo/DEMO.TAB) / 2 ))
written=$(find "$scratch/empty" -name 'DEMO*.bmp' | wc -l)
[ "$written" -eq "$pictures" ] || fail "the installed glimmet wrote $written BMP files, not $pictures"
echo "check-package: the installed glimmet extracted the $written pictures of the demo set"

[ "$(man -w glimmet 2>&1)" = /usr/share/man/man1/glimmet.1 ] || fail "man -w glimmet: $(man -w glimmet 2>&1)"
page=$(MANWIDTH=80 man glimmet 2>&1 | col -b)
[[ "$page" == *SYNOPSIS*"glimmet [-1|-2] [v|x|e|r] PCK-File"* ]] ||
  fail "man glimmet shows:"$'\n'"$page"
echo "check-package: man glimmet shows the page"
