#!/usr/bin/python3
"""Writes the browser build's font: the system's Japanese font cut down to the characters the
game can show, so the page loads a small fraction of the whole font.

Kept: every character in the texts of content/ (scenes, templates, play scripts) and of the
game's source files (texts built in code), printable ASCII and Latin-1, Japanese punctuation,
hiragana, katakana and the full-width forms (what a player is likely to type as a name).
Fails, naming them, when the source font lacks a character a text uses: that text would not
render. The cut font is named Hakoniwa Gothic (a font of its own) and keeps the original's
copyright and licence entries. Needs fontTools (Debian: python3-fonttools).

    scripts/make-web-font.py SOURCE.ttf OUT.ttf
"""

import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SOURCE_FOLDERS = ["platform", "stage", "screens", "character", "climbing", "arena", "app"]
FAMILY = "Hakoniwa Gothic"
RANGES = [
    (0x20, 0x7E),      # ASCII
    (0xA0, 0xFF),      # Latin-1
    (0x3000, 0x303F),  # Japanese punctuation
    (0x3040, 0x309F),  # hiragana
    (0x30A0, 0x30FF),  # katakana
    (0xFF00, 0xFFEF),  # full-width and half-width forms
]


def game_texts():
    """Every character past ASCII that a text of the game may hold, with a file it comes from."""
    chars = {}
    folders = [("content", (".json", ".mat"))] + [(top, (".cpp", ".h")) for top in SOURCE_FOLDERS]
    for top, endings in folders:
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for name in sorted(files):
                if not name.endswith(endings):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8-sig") as f:
                    for c in f.read():
                        if ord(c) > 0x7E and (c.isprintable() or c == "\u3000"):
                            chars.setdefault(c, os.path.relpath(path, ROOT))
    return chars


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, out = sys.argv[1], sys.argv[2]
    texts = game_texts()
    wanted = set(texts)
    for first, last in RANGES:
        wanted.update(chr(c) for c in range(first, last + 1))

    cmap = TTFont(source).getBestCmap()
    missing = sorted(c for c in texts if ord(c) not in cmap)
    if missing:
        for c in missing:
            print(f"make-web-font: U+{ord(c):04X} '{c}' ({texts[c]}) is not in {source}", file=sys.stderr)
        sys.exit(1)

    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in wanted if ord(c) in cmap])
    subsetter.subset(font)
    # A cut font is a font of its own: it takes a name of its own and keeps the original's
    # copyright and licence entries.
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 3, 4, 6, 16, 17, 18):
            text = {1: FAMILY, 3: FAMILY + " (cut)", 4: FAMILY, 6: FAMILY.replace(" ", ""),
                    16: FAMILY, 17: "Regular", 18: FAMILY}[record.nameID]
            names.setName(text, record.nameID, record.platformID, record.platEncID, record.langID)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    font.save(out)

    kept = TTFont(out).getBestCmap()
    lost = [c for c in texts if ord(c) not in kept]
    if lost:
        sys.exit("make-web-font: the cut font lost " + "".join(lost))
    print(f"make-web-font: {len(kept)} characters ({len(texts)} from the game's texts), "
          f"{os.path.getsize(out)} bytes from {os.path.getsize(source)}")


if __name__ == "__main__":
    main()
