#!/usr/bin/env bash
# The Windows stage: cross-builds glimmet.exe, the programs the tests run and
# the unit tests with MinGW in build-windows/ (SDL2 and libpng built once
# from Debian's source and kept in build-windows/sdl2 and
# build-windows/libpng), checks that glimmet.exe needs no
# DLL beyond Windows' own, runs the unit tests under wine, the end-to-end
# tests of the Linux build (build/) against the Windows programs through
# wine, `x`, `-2 x` and `--png x` with both builds over the demo set and the corpus
# (every file and exit status compared), and the window tests against
# glimmet.exe under wine on an X display; then makes the zip, unpacks it
# into an empty folder and extracts the demo set with the glimmet.exe in it.
# Prints the time of each step, and the logs it leaves in build-windows/
# hold each test run's summary. Exits non-zero when any step fails. As root
# (as in CI) the refusal tests run wine as user 65534; without a display it
# starts Xvfb for the window tests. Every wine process it started is ended
# when it ends, however it ends.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash tools/setup.sh || { echo "check-windows: setup failed" >&2; exit 1; }
. tools/wine-stage.sh
. tools/virtual-display.sh
trap 'stop_wine; stop_xvfb' EXIT
# A stage stopped from outside ends through the trap above too.
trap 'exit 1' INT TERM HUP

jobs=$(nproc)
# Wine reads the arguments' bytes in the locale's character set: UTF-8, as
# the program's names are.
export LC_ALL=C.UTF-8
export GLIMMET_JOBS=$jobs
failed=()
step_started=0
begin() {
  echo "=== windows: $1 ==="
  step_started=$(date +%s%3N)
}
# Ends the step named $1 with the status $2.
end() {
  local ms=$(($(date +%s%3N) - step_started))
  printf 'windows: %s took %d.%01d s\n' "$1" $((ms / 1000)) $((ms % 1000 / 100))
  [ "$2" -eq 0 ] || failed+=("$1")
}
give_up() {
  printf 'check-windows: FAILED: %s\n' "${failed[@]}"
  exit 1
}

# The Linux build as the gcc stage of tools/check.sh configures it, so that
# after that stage nothing is built again.
begin "Linux build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMET_WERROR=ON >/dev/null &&
  ninja -C build -j "$jobs" glimmet glimmet_e2e_tests glimmet_window_tests
end "Linux build" $?

begin "SDL2 for MinGW"
bash tools/build-sdl2-mingw.sh build-windows/sdl2
end "SDL2 for MinGW" $?

begin "libpng for MinGW"
bash tools/build-libpng-mingw.sh build-windows/libpng
end "libpng for MinGW" $?

begin "cross build"
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW-x86_64.cmake \
  -DCMAKE_PREFIX_PATH="$PWD/build-windows/sdl2;$PWD/build-windows/libpng" -DCMAKE_BUILD_TYPE=Release -DGLIMMET_WERROR=ON >/dev/null &&
  ninja -C build-windows -j "$jobs"
end "cross build" $?
[ -f build-windows/glimmet.exe ] && [ -f build/glimmet ] || give_up

begin "DLLs of glimmet.exe"
dlls=$(x86_64-w64-mingw32-objdump -p build-windows/glimmet.exe | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
echo "glimmet.exe imports:" $dlls
system_dlls=" advapi32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll setupapi.dll
              shell32.dll user32.dll version.dll winmm.dll "
strangers=0
for dll in $dlls; do
  [[ "$system_dlls" == *" $dll "* ]] || { echo "not a Windows system DLL: $dll"; strangers=1; }
done
end "DLLs of glimmet.exe" $strangers

if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  start_xvfb
fi

# One prefix without a display for the end-to-end tests, one of user 65534
# for their refusals, and one on the display for the window and unit tests.
begin "wine servers"
as_root=1
[ "$(id -u)" -eq 0 ] || as_root=0
start_wine nodisplay root "" &&
  { [ $as_root -eq 0 ] || start_wine nobody nobody ""; } &&
  { [ -z "${DISPLAY:-}" ] || start_wine display root "$DISPLAY"; }
end "wine servers" $?
[ -n "${WINE_PREFIX_NODISPLAY:-}" ] || give_up

# The console tests need a console window, which wine makes only on a display.
begin "unit tests under wine"
if [ -n "${WINE_PREFIX_DISPLAY:-}" ]; then wine_env display root "$DISPLAY"; else wine_env nodisplay; fi
"${wine_run[@]}" setarch -R wine build-windows/tests/glimmet_unit_tests.exe --gtest_brief=1 </dev/null 2>&1 |
  tee build-windows/unit.log
end "unit tests under wine" "${PIPESTATUS[0]}"

# The corpus tests are left to the comparison below, which holds every file
# of glimmet.exe against the Linux build's.
begin "end-to-end tests through wine"
wine_env nodisplay
(cd build && "${wine_run[@]}" GLIMMET_BINARY="$PWD/../build-windows/glimmet.exe" \
   GLIMMET_SCRIPTED_BINARY="$PWD/../build-windows/tests/glimmet_scripted.exe" \
   GLIMMET_WITH_FAULTS_BINARY="$PWD/../build-windows/tests/glimmet_with_faults.exe" \
   GLIMMET_WINE_NOBODY_PREFIX="${WINE_PREFIX_NOBODY:-}" \
   ctest -L e2e -E '^Sets/Corpus(Png|PngRoundTrip)?\.' --output-on-failure -j "$jobs" </dev/null) 2>&1 | tee build-windows/e2e.log
end "end-to-end tests through wine" "${PIPESTATUS[0]}"

begin "x, -2 x and --png x over the demo set and the corpus, both builds"
folders=(demo)
if [ -d ../shared/corpus ]; then folders+=(../shared/corpus); else echo "no corpus at ../shared/corpus: the demo set only"; fi
wine_env nodisplay
"${wine_run[@]}" bash tools/compare-windows-x.sh build/glimmet build-windows/glimmet.exe build-windows/compare "${folders[@]}"
end "x, -2 x and --png x over the demo set and the corpus, both builds" $?

# The first window in a new prefix takes long to show (wine starts its
# desktop process and reads the fonts): one is shown and closed here, so
# that this stays out of the window tests' time limits.
show_first_window() {
  local dir pid
  dir=$(mktemp -d)
  cp demo/DEMO.PCK demo/DEMO.TAB "$dir/"
  wine_env display root "$DISPLAY"
  (cd "$dir" && exec "${wine_run[@]}" setarch -R wine "$OLDPWD/build-windows/glimmet.exe" v DEMO </dev/null >/dev/null 2>&1) &
  pid=$!
  for _ in $(seq 600); do
    xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  rm -rf "$dir"
}

begin "window tests through wine"
if [ -n "${WINE_PREFIX_DISPLAY:-}" ]; then
  show_first_window
  wine_env display root "$DISPLAY"
  (cd build && "${wine_run[@]}" GLIMMET_BINARY="$PWD/../build-windows/glimmet.exe" \
     ctest -L window --output-on-failure </dev/null) 2>&1 | tee build-windows/window.log
  end "window tests through wine" "${PIPESTATUS[0]}"
else
  echo "no X display: the window tests cannot run"
  end "window tests through wine" 1
fi

# The zip as a user gets it: unpacked into an empty folder, its glimmet.exe
# extracts the demo set as the Linux build does.
check_zip() {
  local version top zip
  version=$(sed -n 's/^project(glimmet VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  top=glimmet-$version-windows-x64
  zip=build-windows/$top.zip
  rm -f "$zip"
  (cd build-windows && cpack -G ZIP >cpack.log 2>&1) || { cat build-windows/cpack.log; return 1; }
  [ -f "$zip" ] || { echo "cpack made no $zip"; return 1; }
  local warnings
  warnings=$(groff -man -Thtml -ww doc/glimmet.1 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "groff warns about the manual page:"$'\n'"$warnings"; return 1; }
  local scratch listed expected
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/glimmet-zip-XXXXXX")
  mkdir "$scratch/unpacked" "$scratch/linux" "$scratch/windows"
  (cd "$scratch/unpacked" && cmake -E tar xf "$OLDPWD/$zip") || { rm -rf "$scratch"; return 1; }
  listed=$(cd "$scratch/unpacked" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  expected=$( (printf '%s\n' "$top/README.md" "$top/glimmet.exe" "$top/glimmet.html"
               for palette in palettes/*; do echo "$top/$palette"; done) | LC_ALL=C sort)
  local status=0
  [ "$listed" = "$expected" ] || { echo "the zip holds:"$'\n'"$listed"$'\n'"instead of:"$'\n'"$expected"; status=1; }
  cp demo/DEMO.PCK demo/DEMO.TAB "$scratch/linux/"
  cp demo/DEMO.PCK demo/DEMO.TAB "$scratch/windows/"
  (cd "$scratch/linux" && "$OLDPWD/build/glimmet" x DEMO.PCK </dev/null >../linux.out; echo $? >>../linux.out)
  wine_env nodisplay
  (cd "$scratch/windows" && "${wine_run[@]}" setarch -R wine "$scratch/unpacked/$top/glimmet.exe" x DEMO.PCK \
     </dev/null >../windows.out; echo $? >>../windows.out)
  diff -r "$scratch/linux" "$scratch/windows" && diff "$scratch/linux.out" "$scratch/windows.out" ||
    { echo "x of the demo set from the unpacked zip differs from the Linux build's"; status=1; }
  [ $status -eq 0 ] && echo "the zip: $(stat -c %s "$zip") bytes, $(wc -l <<<"$listed") files; x of the demo set from it as on Linux"
  check_batch_file "$scratch" "$scratch/unpacked/$top" || status=1
  rm -rf "$scratch"
  return $status
}

# The README's batch file, beside the unpacked glimmet.exe, run by wine's
# cmd on a folder of two sets whose names start alike: each set's BMP files
# go into a folder of its own, as x of the set writes them on Linux.
check_batch_file() {
  local scratch=$1 unpacked=$2 set
  sed -n '/<!-- tools\/check-windows.sh runs this batch file under wine -->/,/^```$/p' README.md |
    sed '1,2d;$d' | sed 's/$/\r/' >"$unpacked/extract-all.bat"
  [ -s "$unpacked/extract-all.bat" ] || { echo "no batch file found in README.md"; return 1; }
  mkdir "$scratch/UNITS"
  for set in XCOM_0 XCOM_1; do
    cp demo/DEMO.PCK "$scratch/UNITS/$set.PCK"
    cp demo/DEMO.TAB "$scratch/UNITS/$set.TAB"
  done
  wine_env nodisplay
  (cd "$scratch" && "${wine_run[@]}" setarch -R wine cmd /c "${unpacked#"$scratch/"}\\extract-all.bat" UNITS \
     </dev/null >batch.out 2>&1) || { echo "the batch file failed:"; cat "$scratch/batch.out"; return 1; }
  [ -s "$scratch/batch.out" ] || { echo "the batch file printed nothing"; return 1; }
  local bmp made
  for set in XCOM_0 XCOM_1; do
    made=$(find "$scratch/UNITS/$set" -name '*.bmp' | wc -l)
    [ "$made" -eq "$(find "$scratch/linux" -name '*.bmp' | wc -l)" ] ||
      { echo "the batch file wrote $made BMP files for $set:"; cat "$scratch/batch.out"; return 1; }
    for bmp in "$scratch"/linux/DEMO*.bmp; do
      bmp=$(basename "$bmp")
      cmp -s "$scratch/linux/$bmp" "$scratch/UNITS/$set/XCOM_${bmp#DEMO}" ||
        { echo "the batch file did not write $set/XCOM_${bmp#DEMO} as x does"; return 1; }
    done
  done
  echo "the README's batch file extracted both sets, each into its own folder"
}

begin "zip"
check_zip
end "zip" $?

stop_wine
[ ${#failed[@]} -eq 0 ] || give_up
echo "check-windows: every step passed"
