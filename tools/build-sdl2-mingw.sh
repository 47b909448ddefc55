#!/usr/bin/env bash
# Builds SDL2 as a static library for 64-bit Windows from Debian's source
# package (tools/build-mingw-static.sh) and installs it under PREFIX (default
# build-windows/sdl2). Quick and silent when PREFIX already holds the
# library.
#   tools/build-sdl2-mingw.sh [PREFIX]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

prefix=$(realpath -m "${1:-build-windows/sdl2}")
[ -f "$prefix/lib/libSDL2.a" ] && [ -f "$prefix/lib/cmake/SDL2/SDL2Config.cmake" ] && exit 0

# The window needs video, events, threads and timers; the rest stays out.
bash tools/build-mingw-static.sh sdl2 libsdl2 "$prefix" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
  -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_VULKAN=OFF -DSDL_CCACHE=OFF
