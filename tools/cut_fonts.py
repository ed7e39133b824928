#!/usr/bin/env python3
"""Cuts the game's fonts down to the characters it shows, for the browser.

A player's browser downloads the fonts with the game: the two IPA Gothic
faces the kit draws with are 6 MB each, and the game shows a few hundred of
their characters. This keeps those: every character of the game's scripts and
tables (the CP932 files under dat/csv/), every character outside ASCII in the
game's sources (its texts and labels), and all of printable ASCII (numbers,
names, the debug log). Outlines, advances and hinting of the characters kept
are copied unchanged, so text is drawn and measured as on the desktop.

    cut_fonts.py --out DIR --data DAT --sources FILE...
"""
import argparse
import os
import sys

from fontTools import subset

# The faces the kit draws with (kit/web/fonts.cpp names the same files).
FONTS = {
    "ipag.ttf": "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "ipagp.ttf": "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
}


def characters(data_dir, sources):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for folder, _, files in os.walk(os.path.join(data_dir, "csv")):
        for name in files:
            with open(os.path.join(folder, name), "rb") as f:
                chars.update(f.read().decode("cp932", errors="ignore"))
    for path in sources:
        with open(path, encoding="utf-8") as f:
            chars.update(c for c in f.read() if ord(c) > 0x7E)
    return sorted(c for c in chars if c.isprintable() or c == "\u3000")


def cut(source, out, text):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = True
    options.glyph_names = False
    font = subset.load_font(source, options)
    cutter = subset.Subsetter(options)
    cutter.populate(text="".join(text))
    cutter.subset(font)
    subset.save_font(font, out + ".tmp", options)
    os.replace(out + ".tmp", out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--sources", nargs="*", default=[])
    args = parser.parse_args()
    text = characters(args.data, args.sources)
    os.makedirs(args.out, exist_ok=True)
    for name, source in FONTS.items():
        if not os.path.exists(source):
            sys.exit("cut_fonts: %s is missing (fonts-ipafont-gothic)" % source)
        cut(source, os.path.join(args.out, name), text)
    print("cut_fonts: %d characters kept" % len(text))


if __name__ == "__main__":
    main()
