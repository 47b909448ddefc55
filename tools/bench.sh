#!/usr/bin/env bash
# Measures how close `x`, `e` and `r` come to the file work they must do: each is
# timed against a small C program that opens, reads, creates and writes the
# same files and prints the same texts, without decoding (tools/bench/).
# The runs alternate, A B A B ..., and the ratio is taken pair by pair; a
# machine that does other work moves single pairs a long way, so there are
# hundreds of them.
#   x: `glimmet x SPRITES` of 1,000 pictures against ExtractAllFloor; the BMP
#      files of the run before are deleted first (untimed), so every run
#      creates its files anew; then the same for a copy of the corpus's
#      TANK01 (296 pictures of a real set, of 33 to 39 rows), the floor
#      writing each file at the size GLIMMET writes it
#   e: `glimmet e SPRITES 500 PIC.bmp` against ExtractOneFloor
#   --png x: `glimmet --png x SET` against `glimmet x SET`, the same way, for
#      both sets, and the PNG files' total size against the BMP files'
#   --sheet x: `glimmet --sheet x SPRITES` (one sheet of the 1,000 pictures)
#      against `glimmet x SPRITES` (1,000 BMP files)
#   --sheet r: `glimmet --sheet r SPRITES` of the sheet x wrote, unedited,
#      against `glimmet r SPRITES 500 PIC.bmp` of one picture of its own
#      length
#   r: `glimmet r BIG N PIC.bmp` on a set of 100 MB against cp and sync of
#      the pair: a code of the old length, a longer and a shorter one, and
#      the last picture
# Usage: tools/bench.sh [FOLDER]   (FOLDER: where the sets go; default a new
# temporary folder, deleted at the end). Builds build/glimmet first. Needs
# bash, cmake, ninja and a C compiler (CC, default cc). The corpus is looked
# for where the tests look (GLIMMET_CORPUS_DIR, default ../shared/corpus);
# without a TANK01 there, its rows are left out, saying so.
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
echo "load: $(uptime | sed 's/.*load average: //')"

# One set for each program, so that neither works on the other's files.
mkdir "$work/a" "$work/b"
"$tools/MakeBenchSet" "$work/a/SPRITES" 1000
cp "$work/a/SPRITES.PCK" "$work/a/SPRITES.TAB" "$work/b/"
rows=44  # every picture of the set has 44 rows

corpus=${GLIMMET_CORPUS_DIR:-../shared/corpus}
tank=$(find "$corpus" -iname TANK01.PCK 2>/dev/null | LC_ALL=C sort | head -n 1 || true)
if [ -n "$tank" ]; then
  mkdir "$work/ta" "$work/tb"
  for folder in ta tb; do
    cp "$tank" "$work/$folder/TANK01.PCK"
    cp "$(find "$(dirname "$tank")" -maxdepth 1 -iname TANK01.TAB | head -n 1)" "$work/$folder/TANK01.TAB"
    chmod u+w "$work/$folder"/TANK01.*
  done
  # The rows of each picture, as GLIMMET writes its BMP file (untimed).
  "$glimmet" x "$work/ta/TANK01" >/dev/null
  for file in "$work"/ta/TANK0*.bmp; do echo $((($(stat -c %s "$file") - 1078) / 32)); done >"$work/tank-rows"
else
  echo "(no TANK01 under $corpus: its rows are left out)"
fi

# Each measurement starts with what the one before wrote on the disk (and
# deleted) brought to it, untimed.
echo "x of 1,000 pictures against the least-work floor, target median at most 1.10:"
sync
"$tools/PairedRuns" 201 "rm -f '$work'/a/SPRIT*.bmp" "rm -f '$work'/b/SPRIT*.bmp" \
  -- "$glimmet" x "$work/a/SPRITES" \
  -- "$tools/ExtractAllFloor" "$work/b/SPRITES.PCK" "$work/b/SPRITES.TAB" "$work/b/SPRIT" "$rows"
if [ -n "$tank" ]; then
  echo "x of a copy of TANK01 ($(wc -l <"$work/tank-rows") pictures) against the floor, target median at most 1.10:"
  sync
  "$tools/PairedRuns" 201 "rm -f '$work'/ta/TANK0*.bmp" "rm -f '$work'/tb/TANK0*.bmp" \
    -- "$glimmet" x "$work/ta/TANK01" \
    -- "$tools/ExtractAllFloor" "$work/tb/TANK01.PCK" "$work/tb/TANK01.TAB" "$work/tb/TANK0" "$work/tank-rows"
fi

echo "e of one picture (start-up), target median at most 1.25:"
sync
"$tools/PairedRuns" 301 "" "" -- "$glimmet" e "$work/a/SPRITES" 500 "$work/a/PIC.bmp" \
  -- "$tools/ExtractOneFloor" "$work/b/SPRITES.PCK" "$work/b/SPRITES.TAB" 500 "$work/b/PIC.bmp"

# --png x of SET (NAME its first five letters) against x writing BMP files,
# each in a folder of its own, and the bytes of the files they write.
png_against_bmp() {
  local set=$1 name=$2 folder
  for folder in png bmp; do
    rm -rf "${work:?}/$folder"
    mkdir "$work/$folder"
    cp "$set.PCK" "$set.TAB" "$work/$folder/"
  done
  local base
  base=$(basename "$set")
  sync
  "$tools/PairedRuns" 101 "rm -f '$work'/png/$name*.png" "rm -f '$work'/bmp/$name*.bmp" \
    -- "$glimmet" --png x "$work/png/$base" \
    -- "$glimmet" x "$work/bmp/$base"
  local pngBytes bmpBytes
  pngBytes=$(cat "$work"/png/"$name"*.png | wc -c)
  bmpBytes=$(cat "$work"/bmp/"$name"*.bmp | wc -c)
  echo "the files: $pngBytes bytes of PNG against $bmpBytes bytes of BMP" \
       "($(( (pngBytes * 1000 / bmpBytes + 5) / 10 )) %; target at most 70 %)"
}

echo "--png x of 1,000 pictures against x (BMP files), target median at most 1.6:"
png_against_bmp "$work/b/SPRITES" SPRIT
if [ -n "$tank" ]; then
  echo "--png x of TANK01 against x (BMP files), target median at most 1.6:"
  png_against_bmp "$work/tb/TANK01" TANK0
fi

# --sheet x of the bench set against x, each on a copy of its own; the
# sheet and the BMP files of the run before are deleted first, untimed.
echo "--sheet x of 1,000 pictures against x (BMP files), no target:"
mkdir "$work/sheet" "$work/pictures"
for folder in sheet pictures; do cp "$work/a/SPRITES.PCK" "$work/a/SPRITES.TAB" "$work/$folder/"; done
sync
"$tools/PairedRuns" 101 "rm -f '$work'/sheet/SPRITES-sheet.bmp" "rm -f '$work'/pictures/SPRIT*.bmp" \
  -- "$glimmet" --sheet x "$work/sheet/SPRITES" \
  -- "$glimmet" x "$work/pictures/SPRITES"
echo "the sheet: $(wc -c <"$work/sheet/SPRITES-sheet.bmp") bytes"

# --sheet r of that sheet, unedited, against r of one picture exported by e:
# the sheet changes no picture, so it writes nothing, while r writes its
# picture under a journal and flushes it.
echo "--sheet r of an unedited sheet of 1,000 pictures against one r, no target:"
"$glimmet" e "$work/pictures/SPRITES" 500 "$work/pictures/PIC.bmp" >/dev/null
sync
"$tools/PairedRuns" 101 "" "" -- "$glimmet" --sheet r "$work/sheet/SPRITES" \
  -- "$glimmet" r "$work/pictures/SPRITES" 500 "$work/pictures/PIC.bmp"

# r on a set of 100 MB (128,000 pictures of the bench set, 512 KB of TAB
# file) against copying the pair with cp and flushing the copy with sync:
# the least a tool that rewrites the pair would do. Three replacements of
# picture 64,001: a code of the old length, which writes that picture
# alone, and a longer and a shorter one, which move the 50 MB after it; and
# a longer last picture, which moves nothing. Before each timed r, an
# untimed one puts the other picture back. No target.
echo "r on a set of 100 MB against cp and sync of the pair, no target:"
mkdir "$work/r" "$work/copy"
"$tools/MakeBenchSet" "$work/r/BIG" 128000
"$glimmet" e "$work/r/BIG" 9 "$work/r/LONG.bmp" >/dev/null
"$glimmet" e "$work/r/BIG" 1 "$work/r/SHORT.bmp" >/dev/null
r_put() { echo "'$glimmet' r '$work/r/$1' $2 '$work/r/$3.bmp' >/dev/null"; }
eval "$(r_put BIG 64001 SHORT)"
for r_case in "same length:BIG:64001:SHORT:" "longer:BIG:64001:LONG:SHORT" "shorter:BIG:64001:SHORT:LONG" \
              "last picture, longer:BIG:128000:LONG:SHORT"; do
  IFS=: read -r r_name r_set r_number r_picture r_before <<<"$r_case"
  r_prepare=""
  [ -z "$r_before" ] || r_prepare=$(r_put "$r_set" "$r_number" "$r_before")
  r_copy="cp -f '$work/r/$r_set.PCK' '$work/r/$r_set.TAB' '$work/copy/' && sync '$work/copy/$r_set.PCK' '$work/copy/$r_set.TAB'"
  echo "  $r_name:"
  "$tools/PairedRuns" 11 "$r_prepare" "" -- "$glimmet" r "$work/r/$r_set" "$r_number" "$work/r/$r_picture.bmp" \
    -- sh -c "$r_copy"
done
