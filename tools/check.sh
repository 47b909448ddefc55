#!/usr/bin/env bash
# Sets the machine up, then builds and tests GLIMMET twice: a normal build in
# build/ and one with AddressSanitizer and UBSan in build-asan/; then runs
# every fuzz harness for a minute. The window tests get a virtual display
# when there is no real one. Exits non-zero when any build, test or harness
# fails.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash tools/setup.sh || { echo "check: setup failed" >&2; exit 1; }

jobs=$(nproc)
xvfb_pid=""
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
}
trap stop_xvfb EXIT

# Starts Xvfb on display :99, or on a free display that Xvfb picks when :99
# is taken (another check running beside this one), and waits until it
# takes connections.
start_xvfb() {
  local number_file
  number_file=$(mktemp)
  if [ -e /tmp/.X11-unix/X99 ] || [ -e /tmp/.X99-lock ]; then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" </dev/null >/dev/null 2>&1 &
  else
    echo 99 >"$number_file"
    Xvfb :99 -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
  fi
  xvfb_pid=$!
  local number=""
  for _ in $(seq 100); do
    number=$(head -n 1 "$number_file")
    [ -n "$number" ] && [ -S "/tmp/.X11-unix/X$number" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  if [ -n "$number" ] && [ -S "/tmp/.X11-unix/X$number" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    export DISPLAY=":$number"
    echo "check: virtual display $DISPLAY"
  else
    stop_xvfb
    xvfb_pid=""
    echo "check: no virtual display could be started; window tests will have no screen" >&2
  fi
}

if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  start_xvfb
fi

failed=()
bash tools/check-layers.sh || failed+=("layers: an include breaks the house's rules (DEVELOPERS.md)")

build_and_test() {
  local dir=$1
  shift
  echo "=== $dir ==="
  cmake -S . -B "$dir" -G Ninja "$@" || { failed+=("$dir: configure"); return; }
  ninja -C "$dir" -j "$jobs" || { failed+=("$dir: build"); return; }
  (cd "$dir" && ctest --output-on-failure -j "$jobs") 2>&1 | tee "$dir/ctest.log" || failed+=("$dir: tests")
  # ctest's summary: "100% tests passed, 0 tests failed out of 104"
  local summary
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$dir/ctest.log" | tail -n 1)
  if [ -n "$summary" ]; then
    local failures=${summary#*passed, }
    failures=${failures%% *}
    local total=${summary##* }
    # Skipped tests count among the passed in ctest's summary; they are listed after it.
    local skips
    skips=$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$dir/ctest.log")
    passed_tests=$((passed_tests + total - failures - skips))
    failed_tests=$((failed_tests + failures))
    skipped_tests=$((skipped_tests + skips))
  fi
}
passed_tests=0
failed_tests=0
skipped_tests=0

build_and_test build
build_and_test build-asan -DGLIMMET_SANITIZE=ON

# Every fuzz harness for a minute, built with clang (tools/fuzz.sh).
echo "=== fuzz ==="
bash tools/fuzz.sh 60 || failed+=("fuzz: a harness failed (tools/fuzz.sh; the input is under tests/fuzz/regressions)")

[ ${#failed[@]} -eq 0 ] || printf 'check: FAILED: %s\n' "${failed[@]}"
echo "check: $passed_tests passed, $failed_tests failed, $skipped_tests skipped"
[ ${#failed[@]} -eq 0 ]
