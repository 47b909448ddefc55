#!/usr/bin/env bash
# Builds SDL2 as a static library for 64-bit Windows from Debian's source
# package (tools/fetch-debian-source.sh: the machine's sources stay as they
# are) and installs it under PREFIX (default build-windows/sdl2). Quick and
# silent when PREFIX already holds the library.
#   tools/build-sdl2-mingw.sh [PREFIX]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

prefix=$(realpath -m "${1:-build-windows/sdl2}")
[ -f "$prefix/lib/libSDL2.a" ] && [ -f "$prefix/lib/cmake/SDL2/SDL2Config.cmake" ] && exit 0

work="$prefix.work"
rm -rf "$work"
bash tools/fetch-debian-source.sh libsdl2 "$work"

# The window needs video, events, threads and timers; the rest stays out.
echo "sdl2: building it for MinGW"
cmake -S "$work/source" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/MinGW-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
  -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_VULKAN=OFF -DSDL_CCACHE=OFF \
  >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log" >&2; exit 1; }
ninja -C "$work/build" -j "${GLIMMET_JOBS:-$(nproc)}" install >"$work/ninja.log" 2>&1 ||
  { tail -n 50 "$work/ninja.log" >&2; exit 1; }
rm -rf "$work"
echo "sdl2: installed in $prefix"
