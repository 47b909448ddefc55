#!/usr/bin/env bash
# Builds the program as a Debian packager would (Release with the flags of
# dpkg-buildflags, hardening all on, the C++ runtime and zlib linked as shared
# libraries, no tests, a configure that cannot find GoogleTest, warnings not
# as errors) in the folder given, then checks what it ships: the man page
# has no groff warning, an install into a DESTDIR holds exactly the files it
# should, the Debian package names its dependencies, lintian finds no error
# and no warning in it, and hardening-check passes on its program. As root it
# also installs the package with dpkg, runs hardening-check and the
# installed glimmet on the demo set from an empty folder, looks the man page
# up with man, and removes the package again; for anyone else it says that
# it leaves that part out.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
dir=${1:?usage: check-package.sh BUILD-FOLDER}
jobs=$(nproc)

fail() {
  echo "check-package: FAILED: $*"
  exit 1
}

# CMake reads CFLAGS, CXXFLAGS and LDFLAGS from the environment at the first
# configure, not CPPFLAGS: those go with the compiler's flags, as debhelper
# passes them. The folder is configured afresh so that the flags hold.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS=$(dpkg-buildflags --get CFLAGS) || fail "dpkg-buildflags"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS
rm -f "$dir/CMakeCache.txt"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_INSTALL_PREFIX=/usr -DGLIMMET_STATIC_CXX_RUNTIME=OFF \
  -DGLIMMET_STATIC_ZLIB=OFF || fail "configure"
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
usr/local/share/doc/glimmet/changelog.gz
usr/local/share/doc/glimmet/copyright
usr/local/share/glimmet/palettes/XCOM1.act
usr/local/share/glimmet/palettes/XCOM1.gpl
usr/local/share/glimmet/palettes/XCOM1.pal
usr/local/share/glimmet/palettes/XCOM2.act
usr/local/share/glimmet/palettes/XCOM2.gpl
usr/local/share/glimmet/palettes/XCOM2.pal
usr/local/share/man/man1/glimmet.1.gz"
found=$(cd "$scratch/destdir" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$found" = "$expected" ] || fail "cmake --install with DESTDIR installed:"$'\n'"$found"
echo "check-package: install: the program, its man page, the README, the changelog, the copyright file and six palette files"

(cd "$dir" && cpack -G DEB >/dev/null) || fail "cpack -G DEB"
deb=$(ls "$dir"/glimmet_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb file"
depends=$(dpkg-deb -f "$deb" Depends)
# The C library, zlib and the C++ runtime the program links, and libpng,
# which it loads for --png; SDL2's runtime library only as a
# recommendation, since the window of v alone loads it.
for library in libc6 zlib1g libpng16-16 libstdc++6; do
  [[ ", $depends," == *", $library"[\ ,]* ]] || fail "the package does not depend on $library: $depends"
done
[[ ", $depends," != *", libsdl2"* ]] || fail "the package depends on SDL2: $depends"
recommends=$(dpkg-deb -f "$deb" Recommends)
[ "$recommends" = libsdl2-2.0-0 ] || fail "the package recommends \"$recommends\", not libsdl2-2.0-0"
echo "check-package: $(basename "$deb") depends on $depends; recommends $recommends"

# lintian's errors (E:) and warnings (W:) fail the stage; its infos are shown.
lintian_log=$scratch/lintian.log
lintian --display-info "$deb" >"$lintian_log" 2>&1
lintian_status=$?
grep -v '^running with root privileges is not recommended' "$lintian_log" | sed 's/^/lintian| /'
! grep -qE '^[EW]: ' "$lintian_log" || fail "lintian reports errors or warnings on $(basename "$deb")"
[ "$lintian_status" -eq 0 ] || fail "lintian ended with status $lintian_status"
echo "check-package: lintian: no error and no warning"

# hardening-check cannot see two of the flags in this program, so the stage
# checks them where they act. Fortification: every call it covers (read,
# pread, memcpy, memmove, memset, poll) takes a size known only at run time,
# so none becomes a checking call, and hardening-check finds "only
# unprotected functions"; the compiler did get _FORTIFY_SOURCE. Control-flow
# protection: each object of the program is marked for IBT and SHSTK, but
# Debian's C start files (Scrt1.o, crti.o) are not, so the linked program
# carries no mark, as no program built on Debian 12 does.
hardening_check=(hardening-check --nofortify --nocfprotection)
grep -q -- '-D_FORTIFY_SOURCE=2' "$dir/build.ninja" || fail "the package build does not define _FORTIFY_SOURCE=2"
for object in $(find "$dir/CMakeFiles/glimmet.dir" "$dir/CMakeFiles/glimmet_core.dir" -name '*.o'); do
  readelf -n "$object" | grep -q 'x86 feature: IBT, SHSTK' || fail "$object is not marked for control-flow protection"
done
mkdir "$scratch/unpacked"
dpkg-deb -x "$deb" "$scratch/unpacked" || fail "dpkg-deb -x"
"${hardening_check[@]}" "$scratch/unpacked/usr/bin/glimmet" | sed 's/^/hardening-check| /'
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "hardening-check finds the package's program unhardened"
echo "check-package: hardening-check passes on the package's program; every object is marked for IBT and SHSTK"

if [ "$(id -u)" -ne 0 ]; then
  echo "check-package: skipped: installing the package and trying it (not root: dpkg -i needs root)"
  exit 0
fi
if dpkg -s glimmet >/dev/null 2>&1; then
  echo "check-package: a glimmet package is installed already; it is left as it is, and this one is not tried"
  exit 0
fi
dpkg -i "$deb" >/dev/null || fail "dpkg -i $deb"
installed_package=yes
"${hardening_check[@]}" /usr/bin/glimmet >/dev/null || fail "hardening-check finds the installed glimmet unhardened"
echo "check-package: hardening-check passes on the installed /usr/bin/glimmet"

mkdir "$scratch/empty"
cp demo/DEMO.PCK demo/DEMO.TAB "$scratch/empty/"
output=$(cd "$scratch/empty" && /usr/bin/glimmet x DEMO.PCK) || fail "the installed glimmet ended with status $?:"$'\n'"$output"
pictures=$(( $(stat -c %s demo/DEMO.TAB) / 2 ))
written=$(find "$scratch/empty" -name 'DEMO*.bmp' | wc -l)
[ "$written" -eq "$pictures" ] || fail "the installed glimmet wrote $written BMP files, not $pictures"
echo "check-package: the installed glimmet extracted the $written pictures of the demo set"
# libpng is loaded, not linked: --png shows that the package's dependency
# brings the library the program loads.
output=$(cd "$scratch/empty" && /usr/bin/glimmet --png e DEMO.PCK 1 ONE.png) ||
  fail "the installed glimmet --png e ended with status $?:"$'\n'"$output"
[ "$(head -c 8 "$scratch/empty/ONE.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
  fail "the installed glimmet --png e wrote no PNG file"
echo "check-package: the installed glimmet --png e wrote a PNG file"

[ "$(man -w glimmet 2>&1)" = /usr/share/man/man1/glimmet.1.gz ] || fail "man -w glimmet: $(man -w glimmet 2>&1)"
page=$(MANWIDTH=80 man glimmet 2>&1 | col -b)
# The synopsis wraps where the long options make it long: blanks and line
# ends count as one blank.
[[ "$(tr -s '[:space:]' ' ' <<<"$page")" == *SYNOPSIS" glimmet "*"[-1|-2] [v|x|e|r] PCK-File"* ]] ||
  fail "man glimmet shows:"$'\n'"$page"
echo "check-package: man glimmet shows the page"
