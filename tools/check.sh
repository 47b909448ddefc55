#!/usr/bin/env bash
# Sets the machine up, then builds and checks GLIMMET in these stages:
#   layers   which folder includes which, against DEVELOPERS.md's rules
#            (tools/check-layers.sh)
#   gcc      a Release build with GCC in build/, warnings as errors; every test
#   asan     GCC with AddressSanitizer and UBSan in build-asan/; every test
#   clang    a Release build with clang in build-clang/, warnings as errors; every test
#   package  the program alone as a packager builds it, in build-package/: the
#            man page, the install rules and the Debian package
#            (tools/check-package.sh; as root it installs and tries the package)
#   readme   the README's sprite-editing example, run as written on build/glimmet
#            (tools/readme_example.py)
#   nonroot  as root only: the gcc and readme stages again, as user 65534 on a
#            copy of the tree, as a contributor who is not root runs them
#   windows  glimmet.exe cross-built with MinGW in build-windows/, its unit
#            tests under wine, the end-to-end and window tests of build/
#            against it, x over the corpus with both builds compared, the zip
#            (tools/check-windows.sh)
#   fuzz     every fuzz harness of tests/fuzz/ for a minute, built with clang
#            in build-fuzz/ (tools/fuzz.sh); a failing input is saved under
#            tests/fuzz/regressions/ and printed as hex
# Names given as arguments run those stages only. The window tests get a
# virtual display when there is no real one. Exits non-zero when any build,
# test or check fails.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

all_stages=(layers gcc asan clang package readme nonroot windows fuzz)
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=("${all_stages[@]}")
for stage in "${stages[@]}"; do
  [[ " ${all_stages[*]} " == *" $stage "* ]] || { echo "check: no stage $stage (stages: ${all_stages[*]})" >&2; exit 2; }
done

bash tools/setup.sh || { echo "check: setup failed" >&2; exit 1; }

jobs=$(nproc)
. tools/virtual-display.sh
trap stop_xvfb EXIT

wants() { [[ " ${stages[*]} " == *" $1 "* ]]; }

if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null && { wants gcc || wants asan || wants clang || wants windows; }; then
  start_xvfb
fi

failed=()
passed_tests=0
failed_tests=0
skipped_tests=0

# Adds the counts of ctest's summary in the log to the totals.
count_tests() {
  local log=$1
  # ctest's summary: "100% tests passed, 0 tests failed out of 104"
  local summary
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  [ -n "$summary" ] || return
  local failures=${summary#*passed, }
  failures=${failures%% *}
  local total=${summary##* }
  # Skipped tests count among the passed in ctest's summary; they are listed after it.
  local skips
  skips=$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$log")
  passed_tests=$((passed_tests + total - failures - skips))
  failed_tests=$((failed_tests + failures))
  skipped_tests=$((skipped_tests + skips))
}

# Adds the counts of GoogleTest's summary in the log (a test program run
# without ctest) to the totals.
count_gtest() {
  local log=$1 kind count
  [ -f "$log" ] || return
  # "[  PASSED  ] 267 tests.", "[  SKIPPED ] 2 tests.", "[  FAILED  ] 1 test, listed below:"
  for kind in PASSED SKIPPED FAILED; do
    count=$(sed -n "s/^\\[  *$kind  *\\] \\([0-9][0-9]*\\) tests\\{0,1\\}[.,].*/\\1/p" "$log" | tail -n 1)
    case $kind in
      PASSED) passed_tests=$((passed_tests + ${count:-0})) ;;
      SKIPPED) skipped_tests=$((skipped_tests + ${count:-0})) ;;
      FAILED) failed_tests=$((failed_tests + ${count:-0})) ;;
    esac
  done
}

build_and_test() {
  local dir=$1
  shift
  echo "=== $dir ==="
  cmake -S . -B "$dir" -G Ninja "$@" || { failed+=("$dir: configure"); return; }
  ninja -C "$dir" -j "$jobs" || { failed+=("$dir: build"); return; }
  (cd "$dir" && ctest --output-on-failure -j "$jobs") 2>&1 | tee "$dir/ctest.log" || failed+=("$dir: tests")
  count_tests "$dir/ctest.log"
}

# The gcc and readme stages as user 65534, on a copy of the tree that user
# owns, with its own home folder and without the display of this run.
check_as_nobody() {
  echo "=== nonroot ==="
  if [ "$(id -u)" -ne 0 ]; then
    echo "check: nonroot: skipped: this check runs as a user who is not root already"
    return
  fi
  local scratch
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/glimmet-nonroot-XXXXXX")
  chmod 755 "$scratch"
  mkdir "$scratch/tree" "$scratch/home"
  # The tracked files as they stand, and the new ones git does not ignore.
  while IFS= read -r -d '' file; do
    [ -e "$file" ] && printf '%s\0' "$file"
  done < <(git ls-files -z --cached --others --exclude-standard) | xargs -0 cp --parents -t "$scratch/tree" ||
    { failed+=("nonroot: copy of the tree"); rm -rf "$scratch"; return; }
  [ -d ../shared ] && ln -s "$(cd ../shared && pwd)" "$scratch/shared"
  chown -R 65534:65534 "$scratch/tree" "$scratch/home"
  (cd "$scratch/tree" &&
    setpriv --reuid=65534 --regid=65534 --clear-groups \
      env -u DISPLAY -u XDG_RUNTIME_DIR HOME="$scratch/home" bash tools/check.sh gcc readme) 2>&1 |
    sed -u 's/^/nonroot| /' | tee "$scratch/check.log"
  local status=${PIPESTATUS[0]}
  count_tests "$scratch/tree/build/ctest.log"
  [ "$status" -eq 0 ] || failed+=("nonroot: check as user 65534")
  rm -rf "$scratch"
}

for stage in "${all_stages[@]}"; do
  wants "$stage" || continue
  started=$SECONDS
  case $stage in
    layers) bash tools/check-layers.sh || failed+=("layers: an include breaks the house's rules (DEVELOPERS.md)") ;;
    gcc) build_and_test build -DCMAKE_BUILD_TYPE=Release -DGLIMMET_WERROR=ON -DBUILD_TESTING=ON ;;
    asan) build_and_test build-asan -DGLIMMET_SANITIZE=ON -DGLIMMET_WERROR=ON -DBUILD_TESTING=ON ;;
    clang) build_and_test build-clang -DCMAKE_BUILD_TYPE=Release -DGLIMMET_WERROR=ON -DBUILD_TESTING=ON \
             -DCMAKE_CXX_COMPILER=clang++ ;;
    package)
      echo "=== build-package ==="
      bash tools/check-package.sh build-package || failed+=("package")
      ;;
    readme)
      echo "=== readme ==="
      if [ -x build/glimmet ]; then
        python3 tools/readme_example.py build/glimmet || failed+=("readme")
      else
        failed+=("readme: no build/glimmet (the gcc stage makes it)")
      fi
      ;;
    nonroot) check_as_nobody ;;
    windows)
      echo "=== build-windows ==="
      rm -f build-windows/unit.log build-windows/e2e.log build-windows/window.log
      bash tools/check-windows.sh || failed+=("windows: a step failed (tools/check-windows.sh)")
      count_gtest build-windows/unit.log
      count_tests build-windows/e2e.log
      count_tests build-windows/window.log
      ;;
    fuzz) bash tools/fuzz.sh 60 || failed+=("fuzz: a harness failed (tools/fuzz.sh)") ;;
  esac
  echo "check: stage $stage took $((SECONDS - started)) s"
done

[ ${#failed[@]} -eq 0 ] || printf 'check: FAILED: %s\n' "${failed[@]}"
echo "check: $passed_tests passed, $failed_tests failed, $skipped_tests skipped"
[ ${#failed[@]} -eq 0 ]
