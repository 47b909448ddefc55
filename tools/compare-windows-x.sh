#!/usr/bin/env bash
# Runs `x`, `-2 x` and `--png x` on every PCK file under the given folders with the
# Linux build and with glimmet.exe under wine, each in a folder of its own
# holding links to the PCK file and its TAB file, and compares what the two
# runs print, their exit statuses and every file they write. Prints one line
# per difference and a count; exits non-zero when anything differs.
#   tools/compare-windows-x.sh LINUX_GLIMMET GLIMMET_EXE WORK_FOLDER FOLDER...
# Wine must be set up in the environment (WINEPREFIX, a running wineserver).
set -uo pipefail

linux=$(realpath "$1")
exe=$(realpath "$2")
work=$3
shift 3
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")

# One run: the PCK file, its TAB file or "", the palette option or "", and
# a folder name for it.
compare_one() {
  local pck=$1 tab=$2 option=$3 id=$4
  local side program
  for side in linux windows; do
    local dir=$work/$id/$side
    mkdir -p "$dir/files"
    ln -s "$pck" "$dir/files/"
    [ -n "$tab" ] && ln -s "$tab" "$dir/files/"
    program=("$linux")
    # Without address randomisation wine never fails to map its shared
    # memory at start-up (which it does about once in 2,000 runs otherwise).
    [ "$side" = windows ] && program=(setarch -R wine "$exe")
    (cd "$dir/files" && "${program[@]}" $option x "$(basename "$pck")" </dev/null >../stdout 2>../stderr; echo $? >../status)
  done
  if ! diff -r --no-dereference "$work/$id/linux" "$work/$id/windows" >"$work/$id.diff" 2>&1; then
    echo "DIFFERS: $option x $pck (see $work/$id.diff)"
  else
    rm -rf "${work:?}/$id" "$work/$id.diff"
  fi
}
export -f compare_one
export linux exe work

list=$work/runs
: >"$list"
n=0
while IFS= read -r -d '' pck; do
  stem=$(basename "$pck")
  stem=${stem%.*}
  tab=$(find "$(dirname "$pck")" -maxdepth 1 -type f -iname "$stem.tab" -print | LC_ALL=C sort | head -n 1)
  for option in "" "-2" "--png"; do
    n=$((n + 1))
    printf '%s\0%s\0%s\0%s\0' "$pck" "$tab" "$option" "run$n" >>"$list"
  done
done < <(find "$@" -type f -iname '*.pck' -print0 | LC_ALL=C sort -z)

xargs -0 -n 4 -P "${GLIMMET_JOBS:-$(nproc)}" bash -c 'compare_one "$@"' _ <"$list" | tee "$work/differences"
differences=$(wc -l <"$work/differences")
echo "compare: $n runs, $differences differ"
[ "$differences" -eq 0 ]
