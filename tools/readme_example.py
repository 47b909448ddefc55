#!/usr/bin/env python3
"""Runs the README's sprite-editing example command by command, as written,
and checks that it leaves PCK files that differ from the game's in exactly
the pixels its edits drew.

    python3 tools/readme_example.py build/glimmet

The example's game folders (~/games/UFO, ~/games/TFTD) are laid out in a
fresh home folder with real sets from ../shared/corpus; without the corpus
the check is skipped, saying so. GIMP in batch mode makes the hand edit of
step 3 where the README has its marker, as a modder would: the shipped
palette imported, the exported PNG file opened in indexed mode, pixels drawn
with the pencil in colours taken from the palette, the file exported with
GIMP's default PNG options.

The files that the example's montage takes must be every picture that x
wrote, in the order of their numbers.

Then the README's ImageMagick recipe through ppmtobmp, which it gives for
any picture, runs as written on every picture of the set, each in turn: each
must go back with its drawn pixel and, where the game palette has a colour
twice, the higher index the README says; nothing else may change.
"""
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CORPUS = ROOT.parent / "shared" / "corpus"
README = ROOT / "README.md"
SECTION = "## Editing a sprite"
MARKER = "<!-- tools/readme_example.py makes the GIMP edit here -->"

# The sets the example copies, from where the corpus has them.
GAME_SETS = {
    "UFO/UNITS/XCOM_0": "vigilo-confido/UNITS/XCOM_0",
    "TFTD/UNITS/TDXCOM_0": "IDT_TFTD_2042/UNITS/TDXCOM_0",
}
EDITED_SET = "XCOM_0"
EDITED_PICTURE = 35

# (column, row from the top) -> palette index. The GIMP edit is this
# script's own; the others are the README's Pillow and ImageMagick recipes.
GIMP_EDITS = {(16, 15): 32, (17, 15): 32, (19, 15): 254}
RECIPE_EDITS = {(12, 14): 144, (13, 14): 144, (14, 14): 144}

GIMP_SCRIPT = """
(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE "soldier.png" "soldier.png")))
       (drawable (car (gimp-image-get-active-drawable image))))
  (if (not (= (car (gimp-image-base-type image)) INDEXED))
      (error "soldier.png did not open in indexed mode"))
  (gimp-context-set-brush "1. Pixel")
  (gimp-context-set-brush-size 1)
  {strokes}
  (gimp-file-save RUN-NONINTERACTIVE image drawable "soldier.png" "soldier.png"))
"""
GIMP_STROKE = """(gimp-context-set-foreground (car (gimp-palette-entry-get-color "GLIMMET XCOM1" {index})))
  (gimp-pencil drawable 2 #({x}.5 {y}.5))"""


def fail(message):
    print("readme example: FAILED: " + message)
    sys.exit(1)


def example_script(home):
    """The README's commands in order, with the GIMP edit at the marker."""
    lines = README.read_text().splitlines()
    if SECTION not in lines:
        fail("README.md has no section " + SECTION)
    start = lines.index(SECTION) + 1
    end = next((i for i in range(start, len(lines)) if lines[i].startswith("## ")), len(lines))
    script = ["set -euo pipefail", "set -x"]
    in_block = False
    markers = 0
    for line in lines[start:end]:
        if in_block:
            if line.startswith("```"):
                in_block = False
            else:
                script.append(line)
        elif line.startswith("```sh"):
            in_block = True
        elif line.strip() == MARKER:
            markers += 1
            script += gimp_edit(home)
    if markers != 1:
        fail("README.md should have the GIMP marker once in its example, not %d times" % markers)
    return "\n".join(script) + "\n"


def gimp_edit(home):
    strokes = "\n  ".join(GIMP_STROKE.format(index=i, x=x, y=y) for (x, y), i in GIMP_EDITS.items())
    scheme = home / "edit.scm"
    scheme.write_text(GIMP_SCRIPT.format(strokes=strokes))
    palettes = home / ".config" / "GIMP" / "2.10" / "palettes"
    log = home / "gimp.log"
    return [
        ": the GIMP edit of step 3, in batch mode",
        "mkdir -p %s && cp %s %s/" % (palettes, ROOT / "palettes" / "XCOM1.gpl", palettes),
        "timeout 300 gimp -i -n -b \"$(cat %s)\" -b '(gimp-quit 0)' >%s 2>&1 || { cat %s; exit 1; }"
        % (scheme, log, log),
    ]


def recipe_block(marker):
    """The README's sh block of the example that holds the text marker."""
    blocks, block = [], None
    for line in README.read_text().splitlines():
        if block is None and line.startswith("```sh"):
            block = []
        elif block is not None and line.startswith("```"):
            blocks.append(block)
            block = None
        elif block is not None:
            block.append(line)
    found = [b for b in blocks if any(marker in line for line in b)]
    if len(found) != 1:
        fail("README.md should have one sh block with %r, not %d" % (marker, len(found)))
    return found[0]


def palette_colours(gpl):
    """Index -> (r, g, b) of a GIMP palette file as MakePalettes writes it."""
    colours = {}
    for line in gpl.read_text().splitlines():
        fields = line.split()
        if len(fields) >= 5 and fields[3] == "Index":
            colours[int(fields[4])] = tuple(int(f) for f in fields[:3])
    return colours


def drawn_point(block):
    """(column, row) and the colour of the point the recipe's convert draws."""
    text = " ".join(block)
    point = text.split("-draw 'point ", 1)[1].split("'", 1)[0]
    column, row = (int(v) for v in point.split(","))
    colour = tuple(int(v) for v in text.split("-fill 'rgb(", 1)[1].split(")", 1)[0].split(","))
    return (column, row), colour


def every_picture(environment, folder, game_set):
    """The ImageMagick recipe through ppmtobmp, as the README writes it for
    picture 35, on every picture of the set in a copy of it."""
    block = recipe_block("ppmtobmp")
    if not any(" %d " % EDITED_PICTURE in line for line in block):
        fail("the README's ppmtobmp recipe no longer works on picture %d" % EDITED_PICTURE)
    colours = palette_colours(ROOT / "palettes" / "XCOM1.gpl")
    # The index a colour found in an RGB file comes back as: the highest
    # index below 255 of that colour.
    highest = {}
    for index in sorted(colours):
        if index < 255:
            highest[colours[index]] = index
    (column, row), colour = drawn_point(block)
    if colour not in highest:
        fail("the recipe draws rgb%s, which the XCOM1 palette lacks" % (colour,))

    work = folder / "every-picture"
    work.mkdir()
    for extension in (".PCK", ".TAB"):
        shutil.copyfile(game_set.parent / (game_set.name + extension), work / (EDITED_SET + extension))
    before = picture_codes(work / EDITED_SET)
    for number in range(1, len(before) + 1):
        script = "set -euo pipefail\n" + "\n".join(block).replace(" %d " % EDITED_PICTURE, " %d " % number) + "\n"
        run = subprocess.run(["bash", "-c", script], cwd=work, env=environment, stdin=subprocess.DEVNULL,
                             capture_output=True, text=True)
        if run.returncode != 0:
            fail("the ppmtobmp recipe on picture %d of %s ended with status %d:\n%s%s"
                 % (number, EDITED_SET, run.returncode, run.stdout, run.stderr))
    after = picture_codes(work / EDITED_SET)
    if len(after) != len(before):
        fail("%s has %d pictures after the recipe instead of %d" % (EDITED_SET, len(after), len(before)))
    for number, (old, new) in enumerate(zip(before, after), start=1):
        height = max([p // 32 for p in pixels(old)] + [-1]) + 1
        expected = {}
        for position, index in pixels(old).items():
            if highest[colours[index]] != index:
                expected[(position % 32, position // 32)] = highest[colours[index]]
        if row < height:
            expected[(column, row)] = highest[colour]
        changed = changed_pixels(old, new)
        if changed != expected:
            fail("the ppmtobmp recipe changed picture %d of %s at %s instead of %s"
                 % (number, EDITED_SET, sorted(changed.items()), sorted(expected.items())))
    print("readme example: passed: the ppmtobmp recipe went back into every one of the %d pictures of %s, "
          "each changed in its drawn pixel and its twice-held colours only" % (len(before), EDITED_SET))


def montage_takes_every_picture(script, sprites, count):
    """The files the example's montage line names, as the shell sorts them,
    are the set's pictures as x names them, from the first to the last."""
    lines = [line for line in script.splitlines() if line.startswith("montage ")]
    if len(lines) != 1:
        fail("the example should run montage once, not %d times" % len(lines))
    pattern = lines[0].split()[1]
    taken = sorted(path.name for path in sprites.glob(pattern))
    pictures = ["%s%03d.png" % (EDITED_SET[:5], number) for number in range(1, count + 1)]
    if taken != pictures:
        fail("montage %s takes %d files, not the %d pictures %s to %s"
             % (pattern, len(taken), count, pictures[0], pictures[-1]))


def picture_codes(base):
    """The codes of a set's pictures, read as the program reads the TAB file."""
    pck = (base.parent / (base.name + ".PCK")).read_bytes()
    tab = (base.parent / (base.name + ".TAB")).read_bytes()
    words = [tab[i] | tab[i + 1] << 8 for i in range(0, len(tab) - 1, 2)]
    if 0 in words[1:] and len(pck) > 65535:
        entries = [int.from_bytes(tab[i:i + 4], "little") for i in range(4, len(tab) - 3, 4)]
    else:
        entries = words[1:]
    offsets = [0] + [e for e in entries if e != 0] + [len(pck)]
    return [pck[offsets[k]:offsets[k + 1]] for k in range(len(offsets) - 1)]


def pixels(code):
    """Position -> index of every pixel the code draws; the rest is transparent."""
    drawn = {}
    position = code[0] * 32 if code else 0
    i = 1
    while i < len(code) and code[i] != 255:
        if code[i] == 254:
            position += code[i + 1] if i + 1 < len(code) else 0
            i += 2
        else:
            drawn[position] = code[i]
            position += 1
            i += 1
    return drawn


def changed_pixels(before, after):
    old, new = pixels(before), pixels(after)
    return {(p % 32, p // 32): new.get(p, 254) for p in set(old) | set(new) if old.get(p, 254) != new.get(p, 254)}


def main():
    if len(sys.argv) != 2:
        print("usage: readme_example.py GLIMMET")
        return 2
    glimmet = Path(sys.argv[1]).resolve()
    if not CORPUS.is_dir():
        print("readme example: skipped: no sprite corpus at %s" % CORPUS)
        return 0
    for program in ("gimp", "convert", "montage", "ppmtobmp"):
        if shutil.which(program, path="/usr/bin:/bin") is None:
            fail(program + " is not installed (tools/setup.sh installs it)")

    with tempfile.TemporaryDirectory(prefix="glimmet-readme-") as folder:
        home = Path(folder) / "home"
        games = home / "games"
        for game_base, corpus_base in GAME_SETS.items():
            (games / game_base).parent.mkdir(parents=True, exist_ok=True)
            for extension in (".PCK", ".TAB"):
                target = games / (game_base + extension)
                shutil.copyfile(CORPUS / (corpus_base + extension), target)
                target.chmod(0o444)  # as copied from a CD
        programs = Path(folder) / "bin"
        programs.mkdir()
        (programs / "glimmet").symlink_to(glimmet)
        environment = dict(os.environ)
        environment.update(
            HOME=str(home),
            XDG_CONFIG_HOME=str(home / ".config"),
            # The Debian programs the README names (python3 with Pillow among them) before any others.
            PATH=os.pathsep.join([str(programs), "/usr/bin", "/bin", os.environ.get("PATH", "")]),
        )
        script = Path(folder) / "example.sh"
        script.write_text(example_script(home))
        run = subprocess.run(["bash", str(script)], cwd=home, env=environment, stdin=subprocess.DEVNULL)
        if run.returncode != 0:
            fail("a command of the example ended with status %d" % run.returncode)

        sprites = home / "sprites"
        montage_takes_every_picture(script.read_text(), sprites, len(picture_codes(games / "UFO" / "UNITS" / EDITED_SET)))
        for game_base in GAME_SETS:
            name = Path(game_base).name
            before = picture_codes(games / game_base)
            after = picture_codes(sprites / name)
            if len(after) != len(before):
                fail("%s has %d pictures instead of %d" % (name, len(after), len(before)))
            expected = {**GIMP_EDITS, **RECIPE_EDITS} if name == EDITED_SET else {}
            for number, (old, new) in enumerate(zip(before, after), start=1):
                if name == EDITED_SET and number == EDITED_PICTURE:
                    changed = changed_pixels(old, new)
                    if changed != expected:
                        fail("%s picture %d changed at %s instead of %s" % (name, number, sorted(changed.items()),
                                                                            sorted(expected.items())))
                elif changed_pixels(old, new):
                    fail("%s picture %d changed" % (name, number))
                elif name == EDITED_SET and old != new:
                    fail("%s picture %d has other bytes" % (name, number))
        print("readme example: passed: %s picture %d differs in exactly the %d pixels drawn; every other picture "
              "is as it was" % (EDITED_SET, EDITED_PICTURE, len(GIMP_EDITS) + len(RECIPE_EDITS)))
        every_picture(environment, Path(folder), games / "UFO" / "UNITS" / EDITED_SET)
    return 0


if __name__ == "__main__":
    sys.exit(main())
