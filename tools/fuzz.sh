#!/usr/bin/env bash
# Fuzzes GLIMMET: builds the libFuzzer harnesses of tests/fuzz/ with clang in
# build-fuzz/, runs every harness for SECONDS (default 60) on all but two
# cores (at least two at a time), and prints per harness the inputs it ran,
# the code edges it reached, and the share of the program's lines that its
# inputs reach. The inputs each harness found worth keeping stay in
# build-fuzz/corpus/<harness>/ for the next run.
#
# Any crash, leak, timeout, memory blow-up or broken invariant fails the run:
# the input is saved to tests/fuzz/regressions/<harness>/, where every build
# replays it from then on, and printed as hex.
#
#   bash tools/fuzz.sh [SECONDS]
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD

seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: tools/fuzz.sh [SECONDS]" >&2
  exit 2
fi

bash tools/setup.sh || { echo "fuzz: setup failed" >&2; exit 1; }

cores=$(nproc)
jobs=$((cores > 4 ? cores - 2 : (cores < 2 ? 1 : 2)))
build=$root/build-fuzz

echo "=== build-fuzz ==="
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DGLIMMET_FUZZ=ON -DGLIMMET_WERROR=ON >/dev/null || { echo "fuzz: configure failed" >&2; exit 1; }
ninja -C "$build" -j "$cores" || { echo "fuzz: build failed" >&2; exit 1; }

harnesses=()
for source in tests/fuzz/*Fuzzer.cpp; do
  name=$(basename "$source" .cpp)
  harnesses+=("${name%Fuzzer}")
done

# One harness for the given time. libFuzzer keeps new inputs in the first
# folder and reads the seeds and the regressions besides; the program's own
# folders are absolute, since a harness may change the current folder.
run_harness() {
  local harness=$1
  local corpus=$build/corpus/$harness artifacts=$build/artifacts/$harness
  mkdir -p "$corpus" "$artifacts" "$root/tests/fuzz/regressions/$harness"
  rm -f "$artifacts"/*
  "$build/tests/fuzz/fuzz_$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "$build/fuzz-seeds/$harness" "$root/tests/fuzz/regressions/$harness" \
    </dev/null >"$build/fuzz-$harness.log" 2>&1
  echo $? >"$build/fuzz-$harness.status"
}
export -f run_harness
export build root seconds

# The harnesses' sandbox folders, in memory where there is some; a harness
# that crashed leaves its folder behind, so the whole of it goes at the end.
scratch=$(mktemp -d "$([ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/glimmet-fuzz-run-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch

echo "=== fuzzing ${#harnesses[@]} harnesses for $seconds s each, $jobs at a time ==="
printf '%s\n' "${harnesses[@]}" | xargs -P "$jobs" -I{} bash -c 'run_harness {}'

# The share of the program's lines (its own folders, not the tests) that each
# harness's inputs reach, from a build with clang's source coverage, when the
# LLVM tools are there.
profdata=$(command -v llvm-profdata || command -v llvm-profdata-14 || true)
llvmcov=$(command -v llvm-cov || command -v llvm-cov-14 || true)
coverage=$root/build-fuzz-coverage
declare -A lines
if [ -n "$profdata" ] && [ -n "$llvmcov" ]; then
  echo "=== line coverage ==="
  flags="-fprofile-instr-generate -fcoverage-mapping"
  # Not the program's: the tests and tools, the system's headers, and the
  # window, which no harness can open.
  outside='(/tests/|/tools/|^/usr/|/platform/WindowScreen\.cpp$)'
  rm -f "$coverage"/*.profdata
  if cmake -S . -B "$coverage" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
       -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null &&
     ninja -C "$coverage" -j "$cores" glimmet $(printf 'replay_%s ' "${harnesses[@]}") >/dev/null; then
    # The program itself stands for all of the code that the lines count.
    objects=("$coverage/glimmet")
    for harness in "${harnesses[@]}"; do
      # A harness that failed stops at its input: it has no coverage to show.
      [ "$(cat "$build/fuzz-$harness.status")" = 0 ] || continue
      rm -f "$coverage/$harness".profraw
      LLVM_PROFILE_FILE="$coverage/$harness.profraw" "$coverage/tests/fuzz/replay_$harness" \
        "$build/corpus/$harness" "$build/fuzz-seeds/$harness" "$root/tests/fuzz/regressions/$harness" >/dev/null 2>&1
      "$profdata" merge -sparse "$coverage/$harness.profraw" -o "$coverage/$harness.profdata" 2>/dev/null || continue
      lines[$harness]=$("$llvmcov" report "$coverage/glimmet" -object "$coverage/tests/fuzz/replay_$harness" \
        -instr-profile="$coverage/$harness.profdata" -ignore-filename-regex="$outside" 2>/dev/null |
        awk '/^TOTAL/ {print $(NF-3)}')
      objects+=(-object "$coverage/tests/fuzz/replay_$harness")
    done
    rm -f "$coverage/all.profdata"
    "$profdata" merge -sparse "$coverage"/*.profdata -o "$coverage/all.profdata" 2>/dev/null &&
      lines[all]=$("$llvmcov" report "${objects[@]}" -instr-profile="$coverage/all.profdata" \
        -ignore-filename-regex="$outside" 2>/dev/null | awk '/^TOTAL/ {print $(NF-3)}')
  else
    echo "fuzz: the coverage build failed; no line coverage" >&2
  fi
fi

failed=0
printf '\n%-12s %12s %9s %8s %8s %8s %7s\n' harness inputs "inputs/s" edges features corpus lines
for harness in "${harnesses[@]}"; do
  log=$build/fuzz-$harness.log
  runs=$(sed -n 's/^stat::number_of_executed_units: //p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: //p' "$log" | tail -n 1)
  read -r edges features corpus < <(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -n 1 | awk '{print $2, $4, $6}')
  printf '%-12s %12s %9s %8s %8s %8s %7s\n' "$harness" "${runs:--}" "${rate:--}" "${edges:--}" "${features:--}" \
    "${corpus:--}" "${lines[$harness]:--}"
done
[ -n "${lines[all]:-}" ] && printf '%-12s %12s %9s %8s %8s %8s %7s\n' "all" "" "" "" "" "" "${lines[all]}"

for harness in "${harnesses[@]}"; do
  status=$(cat "$build/fuzz-$harness.status" 2>/dev/null || echo missing)
  found=("$build/artifacts/$harness"/*)
  if [ -e "${found[0]}" ]; then
    failed=1
    for artifact in "${found[@]}"; do
      saved=$root/tests/fuzz/regressions/$harness/$(basename "$artifact")
      cp "$artifact" "$saved"
      echo
      echo "fuzz: $harness failed on ${saved#"$root"/} ($(stat -c %s "$artifact") bytes):"
      grep -m 1 -E '^(broken invariant|==[0-9]+==ERROR|SUMMARY)' "$build/fuzz-$harness.log"
      od -An -v -tx1 "$artifact"
    done
    echo "fuzz: the log is $build/fuzz-$harness.log"
  elif [ "$status" != 0 ]; then
    failed=1
    echo "fuzz: $harness ended with status $status; the log is $build/fuzz-$harness.log"
    tail -n 20 "$build/fuzz-$harness.log"
  fi
done

if [ $failed -ne 0 ]; then
  echo "fuzz: FAILED"
  exit 1
fi
echo "fuzz: every harness ran $seconds s and found nothing"
