#!/usr/bin/env bash
# The Windows stage: cross-builds glimmet.exe and the unit tests with MinGW
# (SDL2 built once from Debian's source and kept in build-windows/sdl2),
# checks that glimmet.exe needs no DLL beyond Windows' own, runs the unit
# tests under wine, the end-to-end tests of the Linux build (build/) against
# glimmet.exe through wine, and `x` and `-2 x` with both builds over the demo
# set and the corpus, comparing every file and exit status, and the window
# tests against glimmet.exe under wine on Xvfb. Prints the time
# of each step; exits non-zero when any step fails. Needs root (as CI is):
# the refusal tests run wine as user 65534.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash tools/setup.sh || { echo "check-windows: setup failed" >&2; exit 1; }
. tools/wine-stage.sh
. tools/virtual-display.sh
trap 'stop_wine; stop_xvfb' EXIT

jobs=${GLIMMET_JOBS:-$(nproc)}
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

begin "Linux build"
cmake -S . -B build -G Ninja >/dev/null && ninja -C build -j "$jobs" glimmet glimmet_e2e_tests glimmet_window_tests
end "Linux build" $?

begin "SDL2 for MinGW"
bash tools/build-sdl2-mingw.sh build-windows/sdl2
end "SDL2 for MinGW" $?

begin "cross build"
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW-x86_64.cmake \
  -DCMAKE_PREFIX_PATH="$PWD/build-windows/sdl2" >/dev/null &&
  ninja -C build-windows -j "$jobs"
end "cross build" $?
if [ ! -f build-windows/glimmet.exe ] || [ ! -f build/glimmet ]; then
  printf 'check-windows: FAILED: %s\n' "${failed[@]}"
  exit 1
fi

begin "DLLs of glimmet.exe"
dlls=$(x86_64-w64-mingw32-objdump -p build-windows/glimmet.exe | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
echo "$dlls" | tr '\n' ' '
echo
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

begin "wine servers"
start_wine nodisplay root "" && start_wine nobody nobody "" && { [ -z "${DISPLAY:-}" ] || start_wine display root "$DISPLAY"; }
end "wine servers" $?
if [ -z "${WINE_PREFIX_NODISPLAY:-}" ] || [ -z "${WINE_PREFIX_NOBODY:-}" ]; then
  printf 'check-windows: FAILED: %s\n' "${failed[@]}"
  exit 1
fi
wine_env=(env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX="$WINE_PREFIX_NODISPLAY" WINEDEBUG=-all
          HOME="$(dirname "$WINE_PREFIX_NODISPLAY")")

begin "unit tests under wine"
"${wine_env[@]}" setarch -R wine build-windows/tests/glimmet_unit_tests.exe --gtest_brief=1 </dev/null
end "unit tests under wine" $?

# The corpus test is left to the comparison below, which holds every file of
# glimmet.exe against the Linux build's.
begin "end-to-end tests through wine"
(cd build && "${wine_env[@]}" GLIMMET_BINARY="$PWD/../build-windows/glimmet.exe" \
   GLIMMET_WINE_NOBODY_PREFIX="$WINE_PREFIX_NOBODY" \
   ctest -L e2e -E '^Sets/Corpus\.' --output-on-failure -j "$jobs") 2>&1 | tee build-windows/e2e.log
end "end-to-end tests through wine" "${PIPESTATUS[0]}"

begin "x over the demo set and the corpus, both builds"
folders=(demo)
[ -d ../shared/corpus ] && folders+=(../shared/corpus) || echo "no corpus at ../shared/corpus: the demo set only"
"${wine_env[@]}" bash tools/compare-windows-x.sh build/glimmet build-windows/glimmet.exe build-windows/compare "${folders[@]}"
end "x over the demo set and the corpus, both builds" $?

# The first window in a new prefix takes long to show (wine starts its
# desktop process and reads the fonts): one is shown and closed here, so
# that this stays out of the window tests' time limits.
show_first_window() {
  local dir pid
  dir=$(mktemp -d)
  cp demo/DEMO.PCK demo/DEMO.TAB "$dir/"
  (cd "$dir" && exec env WINEPREFIX="$WINE_PREFIX_DISPLAY" WINEDEBUG=-all HOME="$(dirname "$WINE_PREFIX_DISPLAY")" \
     setarch -R wine "$OLDPWD/build-windows/glimmet.exe" v DEMO </dev/null >/dev/null 2>&1) &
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
  (cd build && env WINEPREFIX="$WINE_PREFIX_DISPLAY" WINEDEBUG=-all HOME="$(dirname "$WINE_PREFIX_DISPLAY")"      GLIMMET_BINARY="$PWD/../build-windows/glimmet.exe" ctest -L window --output-on-failure) 2>&1 |
    tee build-windows/window.log
  end "window tests through wine" "${PIPESTATUS[0]}"
else
  echo "no X display: the window tests are not run"
  end "window tests through wine" 1
fi

stop_wine
[ ${#failed[@]} -eq 0 ] || { printf 'check-windows: FAILED: %s\n' "${failed[@]}"; exit 1; }
echo "check-windows: every step passed"
