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
    for program in ("gimp", "convert", "ppmtobmp"):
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
    return 0


if __name__ == "__main__":
    sys.exit(main())
