#!/usr/bin/env bash
# Measures how close `e` and `x` come to the file work they must do: each is
# timed against a small C program that opens, reads, creates and writes the
# same files and prints the same texts, without decoding (tools/bench/).
# The runs alternate, A B A B ..., and the ratio is taken pair by pair.
#   e: `glimmet e SPRITES 500 PIC.bmp` against ExtractOneFloor
#   x: `glimmet x SPRITES` of 1,000 pictures against ExtractAllFloor; the BMP
#      files of the run before are deleted first (untimed), so every run
#      creates its files anew
#   --png x: `glimmet --png x SPRITES` against `glimmet x SPRITES`, the same
#      way, and the PNG files' total size against the BMP files'
# Usage: tools/bench.sh [FOLDER]   (FOLDER: where the sets go; default a new
# temporary folder, deleted at the end). Builds build/glimmet first. Needs
# bash, cmake, ninja and a C compiler (CC, default cc).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

cmake -S . -B build -G Ninja >/dev/null
ninja -C build glimmet >/dev/null
glimmet=$PWD/build/glimmet

tools=$PWD/build/bench
mkdir -p "$tools"
for program in PairedRuns ExtractOneFloor ExtractAllFloor MakeBenchSet; do
  "${CC:-cc}" -O2 -Wall -Wextra -Werror -o "$tools/$program" "tools/bench/$program.c"
done

if [ $# -ge 1 ]; then
  work=$(mktemp -d "$1/glimmet-bench-XXXXXX")
else
  work=$(mktemp -d)
fi
trap 'rm -rf "$work"' EXIT

# One set for each program, so that neither works on the other's files.
mkdir "$work/a" "$work/b"
"$tools/MakeBenchSet" "$work/a/SPRITES" 1000
cp "$work/a/SPRITES.PCK" "$work/a/SPRITES.TAB" "$work/b/"
rows=44  # every picture of the set has 44 rows

echo "e of one picture (start-up), target median at most 1.5:"
"$tools/PairedRuns" 101 "" "" -- "$glimmet" e "$work/a/SPRITES" 500 "$work/a/PIC.bmp" \
  -- "$tools/ExtractOneFloor" "$work/b/SPRITES.PCK" "$work/b/SPRITES.TAB" 500 "$work/b/PIC.bmp"

echo "x of 1,000 pictures, target median at most 1.15:"
"$tools/PairedRuns" 51 "rm -f '$work'/a/SPRIT*.bmp" "rm -f '$work'/b/SPRIT*.bmp" \
  -- "$glimmet" x "$work/a/SPRITES" \
  -- "$tools/ExtractAllFloor" "$work/b/SPRITES.PCK" "$work/b/SPRITES.TAB" "$work/b/SPRIT" "$rows"

echo "--png x of 1,000 pictures against x (BMP files), no target:"
mkdir "$work/png" "$work/bmp"
cp "$work/a/SPRITES.PCK" "$work/a/SPRITES.TAB" "$work/png/"
cp "$work/a/SPRITES.PCK" "$work/a/SPRITES.TAB" "$work/bmp/"
"$tools/PairedRuns" 21 "rm -f '$work'/png/SPRIT*.png" "rm -f '$work'/bmp/SPRIT*.bmp" \
  -- "$glimmet" --png x "$work/png/SPRITES" \
  -- "$glimmet" x "$work/bmp/SPRITES"
echo "the files: $(cat "$work"/png/SPRIT*.png | wc -c) bytes of PNG against $(cat "$work"/bmp/SPRIT*.bmp | wc -c) bytes of BMP"

# r on a set of 100 MB (128,000 pictures of the bench set, 512 KB of TAB
# file) against copying the pair with cp and flushing the copy with sync:
# the least a tool that rewrites the pair would do. Three replacements of
# picture 64,001: a code of the old length, which writes that picture
# alone, and a longer and a shorter one, which move the 50 MB after it; and
# a longer last picture, which moves nothing, in a set of 65,535 pictures
# (51 MB; a Number names no picture past 65,535). Before each timed r, an
# untimed one puts the other picture back. No target.
echo "r on a set of 100 MB against cp and sync of the pair, no target:"
mkdir "$work/r" "$work/copy"
"$tools/MakeBenchSet" "$work/r/BIG" 128000
"$tools/MakeBenchSet" "$work/r/LAST" 65535
"$glimmet" e "$work/r/BIG" 9 "$work/r/LONG.bmp" >/dev/null
"$glimmet" e "$work/r/BIG" 1 "$work/r/SHORT.bmp" >/dev/null
r_put() { echo "'$glimmet' r '$work/r/$1' $2 '$work/r/$3.bmp' >/dev/null"; }
eval "$(r_put BIG 64001 SHORT)"
for r_case in "same length:BIG:64001:SHORT:" "longer:BIG:64001:LONG:SHORT" "shorter:BIG:64001:SHORT:LONG" \
              "last picture, longer:LAST:65535:LONG:SHORT"; do
  IFS=: read -r r_name r_set r_number r_picture r_before <<<"$r_case"
  r_prepare=""
  [ -z "$r_before" ] || r_prepare=$(r_put "$r_set" "$r_number" "$r_before")
  r_copy="cp -f '$work/r/$r_set.PCK' '$work/r/$r_set.TAB' '$work/copy/' && sync '$work/copy/$r_set.PCK' '$work/copy/$r_set.TAB'"
  echo "  $r_name:"
  "$tools/PairedRuns" 11 "$r_prepare" "" -- "$glimmet" r "$work/r/$r_set" "$r_number" "$work/r/$r_picture.bmp" \
    -- sh -c "$r_copy"
done
