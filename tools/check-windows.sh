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
# into an empty folder and extracts the demo set with the glimmet.exe in it,
# runs the commands of its README-Windows.txt as written under wine's cmd
# and the shipped extract-all.bat with its options in any place; and runs
# README.md's commands that build the zip, as written, in a copy of the
# tree (beside the other steps, from the cross build on). Prints the time of each step, and the logs it leaves in build-windows/
# hold each test run's summary. Exits non-zero when any step fails. As root
# (as in CI) the refusal tests run wine as user 65534; without a display it
# starts Xvfb for the window tests. Every wine process it started is ended
# when it ends, however it ends.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash tools/setup.sh || { echo "check-windows: setup failed" >&2; exit 1; }
. tools/wine-stage.sh
. tools/virtual-display.sh
readme_pid=""
readme_copy=""
# The README's build of the zip is waited for, never killed half-way.
end_readme_build() {
  [ -z "$readme_pid" ] || wait "$readme_pid" 2>/dev/null
  [ -z "$readme_copy" ] || rm -rf "$readme_copy"
}
trap 'end_readme_build; stop_wine; stop_xvfb' EXIT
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
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMET_WERROR=ON -DBUILD_TESTING=ON >/dev/null &&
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

# README.md's commands that build the zip, as written, in a copy of the
# tracked tree without any build folder, beside the rest of the stage.
readme_build() {
  local copy=$1 commands
  mkdir -p "$copy" || return 1
  git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$copy" || return 1
  commands=$(awk '/<!-- tools\/check-windows.sh runs this in a copy of the tree -->/ { marked = 1; next }
                  marked && /^```sh$/ { inside = 1; next }
                  inside && /^```$/ { exit }
                  inside { print }' README.md)
  [ -n "$commands" ] || { echo "README.md has no marked sh block that builds the zip"; return 1; }
  echo "$commands"
  (cd "$copy" && bash -euo pipefail -c "$commands")
}
readme_copy=$(mktemp -d "${TMPDIR:-/tmp}/glimmet-readme-build-XXXXXX")
readme_build "$readme_copy/tree" >build-windows/readme-build.log 2>&1 &
readme_pid=$!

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
# of glimmet.exe against the Linux build's. Wine run as user 65534 opens the
# program as that user, so the tests run copies of the programs beside that
# user's prefix, where it can read them wherever the tree stands.
begin "end-to-end tests through wine"
programs=$PWD/build-windows
if [ -n "${WINE_NOBODY_SCRATCH:-}" ]; then
  programs=$WINE_NOBODY_SCRATCH/programs
  mkdir -p "$programs/tests"
  cp build-windows/glimmet.exe "$programs/" &&
    cp build-windows/tests/glimmet_scripted.exe build-windows/tests/glimmet_with_faults.exe "$programs/tests/"
  chmod -R a+rX "$programs"
fi
wine_env nodisplay
(cd build && "${wine_run[@]}" GLIMMET_BINARY="$programs/glimmet.exe" \
   GLIMMET_SCRIPTED_BINARY="$programs/tests/glimmet_scripted.exe" \
   GLIMMET_WITH_FAULTS_BINARY="$programs/tests/glimmet_with_faults.exe" \
   GLIMMET_WINE_NOBODY_PREFIX="${WINE_PREFIX_NOBODY:-}" \
   ctest -L e2e -E '^Sets/Corpus(Png|PngRoundTrip|Sheets|Folders)?\.' --output-on-failure -j "$jobs" </dev/null) 2>&1 | tee build-windows/e2e.log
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

# The zip as a user gets it: unpacked into an empty folder, it holds what
# it should, its text files have CR LF line ends, and its glimmet.exe
# extracts the demo set as the Linux build does; then the
# commands of README-Windows.txt run as written (check_windows_steps).
check_zip() {
  local version top zip
  version=$(sed -n 's/^project(glimmet VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  top=glimmet-$version-windows-x64
  zip=build-windows/$top.zip
  rm -f "$zip"
  (cd build-windows && cpack -G ZIP >cpack.log 2>&1) || { cat build-windows/cpack.log; return 1; }
  [ -f "$zip" ] || { echo "cpack made no $zip"; return 1; }
  local warnings
  warnings=$(groff -man -Thtml -ww -rwindows=1 doc/glimmet.1 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "groff warns about the manual page:"$'\n'"$warnings"; return 1; }
  local scratch listed expected file
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/glimmet-zip-XXXXXX")
  mkdir "$scratch/unpacked" "$scratch/linux" "$scratch/windows"
  (cd "$scratch/unpacked" && cmake -E tar xf "$OLDPWD/$zip") || { rm -rf "$scratch"; return 1; }
  listed=$(cd "$scratch/unpacked" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  expected=$( (for file in README-Windows.txt README.md LICENSE.txt extract-all.bat glimmet.exe glimmet.html; do
                 echo "$top/$file"
               done
               for palette in palettes/*; do echo "$top/$palette"; done) | LC_ALL=C sort)
  local status=0
  [ "$listed" = "$expected" ] || { echo "the zip holds:"$'\n'"$listed"$'\n'"instead of:"$'\n'"$expected"; status=1; }
  # GIMP's palette files keep LF: GIMP writes them so on Windows too.
  for file in "$scratch/unpacked/$top"/*.{txt,md,bat,html} "$scratch/unpacked/$top"/palettes/*.pal; do
    if LC_ALL=C grep -qv $'\r$' "$file" || [ "$(tail -c 2 "$file" | od -An -tx1 | tr -d ' ')" != 0d0a ]; then
      echo "${file#"$scratch/unpacked/"} has a line that does not end with CR LF"
      status=1
    fi
  done
  # A plain text for Windows alone, of this version.
  local readme=$scratch/unpacked/$top/README-Windows.txt
  head -n 1 "$readme" | grep -q "^GLIMMET $version for Windows" ||
    { echo "README-Windows.txt does not begin with GLIMMET $version for Windows"; status=1; }
  ! grep -qiE 'linux|`|\]\(' "$readme" ||
    { echo "README-Windows.txt speaks of Linux or holds Markdown:"; grep -niE 'linux|`|\]\(' "$readme"; status=1; }
  cp demo/DEMO.PCK demo/DEMO.TAB "$scratch/linux/"
  cp demo/DEMO.PCK demo/DEMO.TAB "$scratch/windows/"
  (cd "$scratch/linux" && "$OLDPWD/build/glimmet" x DEMO.PCK </dev/null >../linux.out; echo $? >>../linux.out)
  wine_env nodisplay
  (cd "$scratch/windows" && "${wine_run[@]}" setarch -R wine "$scratch/unpacked/$top/glimmet.exe" x DEMO.PCK \
     </dev/null >../windows.out; echo $? >>../windows.out)
  diff -r "$scratch/linux" "$scratch/windows" && diff "$scratch/linux.out" "$scratch/windows.out" ||
    { echo "x of the demo set from the unpacked zip differs from the Linux build's"; status=1; }
  [ $status -eq 0 ] && echo "the zip: $(stat -c %s "$zip") bytes, $(wc -l <<<"$listed") files, text with CR LF; x of the demo set from it as on Linux"
  check_windows_steps "$zip" "$top" "$scratch" || status=1
  rm -rf "$scratch"
  return $status
}

# README-Windows.txt's commands as written, as the zip ships them: every
# block of lines four blanks in, in order, each a batch file that a master
# batch file calls, so that the current folder and PATH carry from one to
# the next as in one console. wine's cmd runs them from drive D: (a folder
# of the scratch) on a C: laid out as the text says: the zip unpacked into
# C:\, a game folder C:\Games\UFO with read-only sets in UNITS (two whose
# names start alike, XCOM_0 of 35 pictures) and in TERRAIN (a lower-case
# one). What the commands write must be what the Linux build writes, the
# game folder must stay as it was, and the shipped extract-all.bat must
# take its options in any place. What the steps made on C: goes again at
# the end.
check_windows_steps() {
  local zip=$1 top=$2 scratch=$3
  local drive_c=$WINE_PREFIX_NODISPLAY/drive_c dosdevices=$WINE_PREFIX_NODISPLAY/dosdevices
  local made=("$drive_c/$top" "$drive_c/Games" "$drive_c/sprites" "$dosdevices/d:")
  rm -rf "${made[@]}"
  local status=0
  windows_steps "$zip" "$top" "$scratch" "$drive_c" "$dosdevices" && extract_all_options "$top" "$scratch" "$drive_c" ||
    status=1
  rm -rf "${made[@]}"
  return $status
}

# Runs the batch lines on stdin with wine's cmd from D:, their output in
# $scratch/NAME.out; ends with cmd's status.
run_batch() {
  local scratch=$1 name=$2
  sed 's/$/\r/' >"$scratch/d/$name.bat"
  wine_env nodisplay
  (cd "$scratch/d" && "${wine_run[@]}" setarch -R wine cmd /c "D:\\$name.bat" </dev/null >"$scratch/$name.out" 2>&1)
}

# The same files, byte for byte, in two folders.
same_tree() {
  local linux=$1 windows=$2 what=$3
  diff -r "$linux" "$windows" >/dev/null 2>&1 ||
    { echo "$what differs from what the Linux build writes:"; diff -rq "$linux" "$windows" | head -n 20; return 1; }
}

windows_steps() {
  local zip=$1 top=$2 scratch=$3 drive_c=$4 dosdevices=$5
  local game=$drive_c/Games/UFO linux=$scratch/steps-linux set
  mkdir -p "$game/UNITS" "$game/TERRAIN" "$linux/game/UNITS" "$linux/game/TERRAIN" "$scratch/d" || return 1
  cp demo/DEMO.PCK "$linux/game/UNITS/XCOM_0.PCK" && cp demo/DEMO.TAB "$linux/game/UNITS/XCOM_0.TAB" || return 1
  build/glimmet e "$linux/game/UNITS/XCOM_0" 7 "$linux/added.bmp" >/dev/null || return 1
  for number in 31 32 33 34 35; do build/glimmet r "$linux/game/UNITS/XCOM_0" "$number" "$linux/added.bmp" >/dev/null || return 1; done
  rm "$linux/added.bmp"
  cp demo/DEMO.PCK "$linux/game/UNITS/XCOM_1.PCK" && cp demo/DEMO.TAB "$linux/game/UNITS/XCOM_1.TAB" || return 1
  cp demo/DEMO.PCK "$linux/game/TERRAIN/blanks.pck" && cp demo/DEMO.TAB "$linux/game/TERRAIN/blanks.tab" || return 1
  cp -r "$linux/game/." "$game/" && find "$game" -type f -exec chmod 0444 {} + || return 1
  # What the text's commands write, made by the Linux build.
  mkdir "$linux/sprites" "$linux/ufo" "$linux/all" || return 1
  (cd "$linux/sprites" && "$OLDPWD/build/glimmet" e ../game/UNITS/XCOM_0 35 soldier.png >/dev/null) || return 1
  build/glimmet --png --out="$linux/ufo" x "$linux/game" >/dev/null || return 1
  (cd "$linux/all" && "$OLDPWD/build/glimmet" --out=. x ../game >/dev/null) || return 1
  (cd "$drive_c" && cmake -E tar xf "$OLDPWD/$zip") || return 1
  ln -s "$scratch/d" "$dosdevices/d:" || return 1

  local readme=$drive_c/$top/README-Windows.txt block=0 master=""
  while IFS= read -r -d '' commands; do
    block=$((block + 1))
    printf '@echo off\n%s' "$commands" | sed 's/$/\r/' >"$scratch/d/step$block.bat"
    master+="call D:\\step$block.bat"$'\n'"echo [step $block: %ERRORLEVEL%]"$'\n'
  done < <(tr -d '\r' <"$readme" | awk '/^    [^ ]/ { text = text substr($0, 5) "\n"; next }
                                       text != "" { printf "%s%c", text, 0; text = "" }
                                       END { if (text != "") printf "%s%c", text, 0 }')
  [ "$block" -eq 8 ] || { echo "README-Windows.txt should have eight blocks of commands, not $block"; return 1; }
  printf '@echo off\n%s' "$master" | run_batch "$scratch" steps ||
    { echo "cmd ended with status $? on README-Windows.txt's commands:"; cat "$scratch/steps.out"; return 1; }

  local sprites=$drive_c/sprites failed
  failed=$(grep -E '^\[step [0-9]+: ' "$scratch/steps.out" | tr -d '\r' | grep -v ': 0]$')
  [ "$(grep -cE '^\[step [0-9]+: ' "$scratch/steps.out")" -eq 8 ] && [ -z "$failed" ] ||
    { echo "README-Windows.txt's commands did not all end with status 0:"; cat "$scratch/steps.out"; return 1; }
  ! grep -qE '^Error |Runtime error ' "$scratch/steps.out" ||
    { echo "README-Windows.txt's commands ended in an error:"; cat "$scratch/steps.out"; return 1; }
  cmp -s "$linux/sprites/soldier.png" "$sprites/soldier.png" ||
    { echo "README-Windows.txt's e did not write C:\\sprites\\soldier.png as the Linux build does:"; cat "$scratch/steps.out"; return 1; }
  cmp -s "$linux/game/UNITS/XCOM_0.PCK" "$sprites/XCOM_0.PCK" && cmp -s "$linux/game/UNITS/XCOM_0.TAB" "$sprites/XCOM_0.TAB" ||
    { echo "r of the unchanged soldier.png changed the copy of XCOM_0"; return 1; }
  same_tree "$linux/ufo" "$sprites/ufo" "C:\\sprites\\ufo" || return 1
  same_tree "$linux/all" "$sprites/all" "what extract-all.bat wrote in C:\\sprites\\all" || return 1
  grep -q '^3 sets: 3 done, 0 failed\.' "$scratch/steps.out" ||
    { echo "the run over C:\\Games\\UFO did not end with its summary:"; cat "$scratch/steps.out"; return 1; }
  same_tree "$linux/game" "$game" "the game folder after README-Windows.txt's commands" || return 1
  echo "README-Windows.txt's commands, from drive D:, wrote what the Linux build writes, in C:\\sprites only"
}

# The shipped extract-all.bat: its options in any place, a folder given with
# a last "\", and /? and a stray option answered with its usage.
extract_all_options() {
  local top=$1 scratch=$2 drive_c=$3
  local linux=$scratch/steps-linux
  mkdir "$linux/options" || return 1
  (cd "$linux/options" && "$OLDPWD/build/glimmet" --png --out=. -2 x ../game >/dev/null) || return 1
  printf '@echo off\nmkdir C:\\sprites\\options\ncd /d C:\\sprites\\options\n%s\n' \
    "C:\\$top\\extract-all.bat C:\\Games\\UFO\\ -2 --png" | run_batch "$scratch" options ||
    { echo "extract-all.bat C:\\Games\\UFO\\ -2 --png ended with status $?:"; cat "$scratch/options.out"; return 1; }
  same_tree "$linux/options" "$drive_c/sprites/options" "extract-all.bat C:\\Games\\UFO\\ -2 --png" || return 1
  # Each from a batch file of its own, which hands over to it: wine's call
  # of a batch file turns the status it ends with into 1.
  local usage status
  printf '@echo off\nC:\\%s\\extract-all.bat /?\n' "$top" | run_batch "$scratch" usage || return 1
  usage=$(tr -d '\r' <"$scratch/usage.out")
  printf '@echo off\nC:\\%s\\extract-all.bat -3 C:\\Games\\UFO\n' "$top" | run_batch "$scratch" unknown
  status=$?
  [ "$(head -n 1 <<<"$usage")" = "Usage: extract-all.bat [--png] [-1 or -2] FOLDER ..." ] && [ $status -eq 2 ] &&
    [ "$(tr -d '\r' <"$scratch/unknown.out")" = "extract-all.bat: no option -3"$'\n'"$usage" ] ||
    { echo "extract-all.bat /? and -3 did not answer with its usage:"; cat "$scratch/usage.out" "$scratch/unknown.out"; return 1; }
  echo "extract-all.bat took its options after the folder, a folder with a last \\, and answered /? and -3 with its usage"
}

begin "zip"
check_zip
end "zip" $?

# The zip that README.md's commands made holds what the stage's holds.
check_readme_build() {
  local status version top listed expected
  wait "$readme_pid"
  status=$?
  readme_pid=""
  [ $status -eq 0 ] || { echo "README.md's commands that build the zip failed:"; tail -n 40 build-windows/readme-build.log; return 1; }
  version=$(sed -n 's/^project(glimmet VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  top=glimmet-$version-windows-x64
  [ -f "$readme_copy/tree/build-windows/$top.zip" ] || { echo "README.md's commands made no build-windows/$top.zip"; return 1; }
  listed=$(cmake -E tar tf "$readme_copy/tree/build-windows/$top.zip" | LC_ALL=C sort)
  expected=$(cmake -E tar tf "build-windows/$top.zip" | LC_ALL=C sort)
  [ "$listed" = "$expected" ] || { echo "the zip of README.md's commands holds:"$'\n'"$listed"; return 1; }
  echo "README.md's commands built the zip as written, from a tree without any build folder"
}
begin "README.md's build of the zip"
check_readme_build
end "README.md's build of the zip" $?

stop_wine
[ ${#failed[@]} -eq 0 ] || give_up
echo "check-windows: every step passed"
