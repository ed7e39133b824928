#!/usr/bin/env python3
"""Conversation scripts: dat/scripts/0_A_B.csv (UTF-8) -> dat/csv/0_A_B.csv (CP932),
and their English versions dat/scripts/en/0_A_B.csv -> dat/csv/en/0_A_B.csv.

The sources are the game's own script format written in UTF-8 (see
dat/scripts/README.md). Each line is checked against the rules the scene player
relies on, encoded as CP932 and written with CR LF line ends; blank source lines
are dropped (the game reads an empty line as a broken record). An English script
must keep the pages, speakers and portraits of its Japanese one, name people and
places as the glossary does, and fit every line into the text box in the game's
font, measured in pixels. Any fault stops the build with the file and line named.
"""
import os
import re
import struct
import sys

import game_facts

# The scene player's limits, read from its headers (scene/script.h, scene/scene.h).
_FACTS = game_facts.facts(game_facts.repository())
FIELDS = 14
NAME_MAX = _FACTS.script_name_bytes - 1   # bytes; the name field holds its NUL too
TEXT_MAX = _FACTS.script_text_bytes - 1   # bytes; likewise the text field
BOX_LINES = 3          # lines the text box shows whole (a page may hold five,
                       # but the fourth and fifth fall below the box)
BOX_CHARS = 34         # full-width characters that fit across the text box
RECORDS_MAX = _FACTS.script_lines - 1   # the table keeps its last row for the end record
DIGIT_FIELDS = (1, 2, 3, 4, 7, 8, 9, 10)
INT_FIELDS = (5, 6, 11, 12)
INT_PATTERN = re.compile(r"^(-?[0-9]{1,3}|[0-9]{4})$")

# Pictures in each portrait folder, by character number.
PORTRAIT_PICTURES = tuple(pictures for _, pictures in _FACTS.portrait_folders)

# The conversation text as the game draws it: 15-pixel IPAPGothic (what the
# game's font name resolves to) with a 1-pixel outline, lines starting at x 50.
# A line must end by x 580, clear of the star on the box's right-hand border.
FONT_FILE = "ipagp.ttf"
FONT_PACKAGE = "fonts-ipafont-gothic"
FONT_DIRS = ("/usr/share/fonts", "/usr/local/share/fonts")
FONT_SIZE = 15
FONT_EDGE = 1
BOX_TEXT_PIXELS = 580 - 50


class ScriptError(Exception):
    pass


def cp932(text, what):
    try:
        return text.encode("cp932")
    except UnicodeEncodeError as e:
        raise ScriptError(f"{what} has a character CP932 lacks: {text[e.start]!r}")


def split_page_end(text):
    """The text without its page-end 'C', and whether it had one."""
    if not text:
        raise ScriptError("empty text")
    if text.startswith("X"):
        raise ScriptError("a text starting with 'X' reads as the end of the script")
    closes = text.endswith("C")
    return (text[:-1] if closes else text), closes


def check_length(text):
    data = cp932(text, "text")
    if len(data) > TEXT_MAX:
        raise ScriptError(f"text of {len(data)} bytes (at most {TEXT_MAX})")


def check_japanese_text(text):
    """Returns the text as the game gets it (unchanged) and whether it closes its page."""
    body, closes = split_page_end(text)
    check_length(text)
    for ch in body:
        if len(cp932(ch, "text")) != 2:
            raise ScriptError(f"single-byte character {ch!r} in the text "
                              "(texts are two-byte characters with only a final 'C')")
    if len(body) > BOX_CHARS:
        raise ScriptError(f"line of {len(body)} characters is wider than the text box "
                          f"(at most {BOX_CHARS})")
    return text, closes


# ---- the game's font ------------------------------------------------------------------

def find_font_file():
    for top in FONT_DIRS:
        for folder, _, files in sorted(os.walk(top)):
            if FONT_FILE in files:
                return os.path.join(folder, FONT_FILE)
    raise ScriptError(f"the game's font {FONT_FILE} is not installed (Debian package "
                      f"{FONT_PACKAGE}); the English lines are measured in it")


def font_characters(data, wanted):
    """The code points among `wanted` (a range of the Basic Multilingual Plane)
    the font has a glyph for, from its Unicode cmap subtable (format 4)."""
    count = struct.unpack_from(">H", data, 4)[0]
    tables = dict((tag, offset) for tag, _, offset, _ in
                  (struct.unpack_from(">4sIII", data, 12 + 16 * i) for i in range(count)))
    cmap = tables[b"cmap"]
    chars = set()
    for i in range(struct.unpack_from(">H", data, cmap + 2)[0]):
        platform, encoding, offset = struct.unpack_from(">HHI", data, cmap + 4 + 8 * i)
        at = cmap + offset
        if (platform, encoding) not in ((3, 1), (0, 3)) or struct.unpack_from(">H", data, at)[0] != 4:
            continue
        n = struct.unpack_from(">H", data, at + 6)[0] // 2
        ends = struct.unpack_from(f">{n}H", data, at + 14)
        starts = struct.unpack_from(f">{n}H", data, at + 16 + 2 * n)
        deltas = struct.unpack_from(f">{n}H", data, at + 16 + 4 * n)
        range_at = at + 16 + 6 * n
        range_offsets = struct.unpack_from(f">{n}H", data, range_at)
        for s in range(n):
            for c in range(max(starts[s], wanted.start), min(ends[s], wanted.stop - 1, 0xFFFE) + 1):
                if range_offsets[s] == 0:
                    glyph = (c + deltas[s]) & 0xFFFF
                else:
                    index_at = range_at + 2 * s + range_offsets[s] + 2 * (c - starts[s])
                    glyph = struct.unpack_from(">H", data, index_at)[0]
                    glyph = (glyph + deltas[s]) & 0xFFFF if glyph else 0
                if glyph:
                    chars.add(c)
    return chars


# What an English text may hold: printable ASCII, single bytes in CP932 too.
ENGLISH_CHARACTERS = range(0x20, 0x7F)


class BoxFont:
    def __init__(self):
        from PIL import ImageFont  # only the English scripts need it
        path = find_font_file()
        with open(path, "rb") as f:
            self.chars = font_characters(f.read(), ENGLISH_CHARACTERS)
        self.face = ImageFont.truetype(path, FONT_SIZE, layout_engine=ImageFont.Layout.BASIC)

    def width(self, text):
        """Pixels from the line's left to its right, as the game's renderer
        sizes it: the pen's advance or the farthest ink, from the left edge of
        the line or of ink that reaches left of it."""
        left, _, right, _ = self.face.getbbox(text)
        return int(max(self.face.getlength(text), right) - min(left, 0))


def check_english_text(text, font):
    """Returns the text as the game gets it and whether it closes its page.

    The scene player types two bytes a frame and looks for the page-end 'C' only
    at even byte offsets, so an odd line gets a trailing space and a capital C
    of the text itself must sit at an odd offset."""
    body, closes = split_page_end(text)
    for ch in body:
        if ord(ch) not in ENGLISH_CHARACTERS:
            raise ScriptError(f"character {ch!r}: English texts are plain ASCII")
        if ord(ch) not in font.chars:
            raise ScriptError(f"character {ch!r} is not in the game's font")
    width = font.width(body) + FONT_EDGE
    if width > BOX_TEXT_PIXELS:
        raise ScriptError(f"line of {width} pixels is wider than the text box "
                          f"(at most {BOX_TEXT_PIXELS})")
    if len(body) % 2:
        body += " "
    for i in range(0, len(body), 2):
        if body[i] == "C":
            raise ScriptError(f"the capital C at character {i + 1} would end the page there "
                              "(the game reads a C at an odd character as the page end); "
                              "move it by one character")
    typed = body + ("C" if closes else "")
    check_length(typed)
    return typed, closes


# ---- records ----------------------------------------------------------------------

class Record:
    def __init__(self, number, fields, closes):
        self.number = number    # line in the source
        self.fields = fields    # the fourteen fields, the text as the game gets it
        self.closes = closes


def check_record(line, check_text):
    fields = line.split(",", FIELDS - 1)
    if len(fields) != FIELDS:
        raise ScriptError(f"{len(fields)} fields instead of {FIELDS}")
    name = fields[0]
    if "/" in name:
        raise ScriptError("a '/' in the name starts a comment")
    if len(cp932(name, "name")) > NAME_MAX:
        raise ScriptError(f"name of {len(cp932(name, 'name'))} bytes (at most {NAME_MAX})")
    for i in DIGIT_FIELDS:
        if not re.fullmatch(r"[0-9]", fields[i]):
            raise ScriptError(f"field {i + 1} must be one digit, not {fields[i]!r}")
    for i in INT_FIELDS:
        if not INT_PATTERN.match(fields[i]):
            raise ScriptError(f"field {i + 1} must be an integer of at most 4 characters, "
                              f"not {fields[i]!r}")
    for slot, first in ((0, 1), (1, 7)):
        character, expression = int(fields[first]), int(fields[first + 3])
        if character >= len(PORTRAIT_PICTURES):
            raise ScriptError(f"slot {slot} character {character} has no portrait folder")
        if expression >= PORTRAIT_PICTURES[character]:
            raise ScriptError(f"slot {slot} expression {expression} is not among the "
                              f"{PORTRAIT_PICTURES[character]} pictures of character {character}")
    fields[-1], closes = check_text(fields[-1])
    return fields, closes


def convert(source_text, check_text=check_japanese_text):
    """Checks one script and returns it as CP932 bytes with CR LF line ends,
    with its records."""
    out = []
    records = []
    page_lines = 0
    for number, line in enumerate(source_text.splitlines(), 1):
        line = line.rstrip("\r")
        if not line.strip():
            continue
        try:
            if line.startswith("/"):
                out.append(cp932(line, "comment"))
                continue
            fields, closes = check_record(line, check_text)
            records.append(Record(number, fields, closes))
            page_lines += 1
            if page_lines > BOX_LINES:
                raise ScriptError(f"page of more than {BOX_LINES} lines "
                                  "(the text box shows three)")
            if closes:
                page_lines = 0
        except ScriptError as e:
            raise ScriptError(f"line {number}: {e}") from None
        out.append(cp932(",".join(fields), "line"))
    if not records:
        raise ScriptError("no records")
    if len(records) > RECORDS_MAX:
        raise ScriptError(f"{len(records)} records (at most {RECORDS_MAX})")
    if not records[-1].closes:
        raise ScriptError("the last page does not end with 'C'")
    return b"".join(part + b"\r\n" for part in out), records


# ---- an English script against its Japanese one -------------------------------------------

def read_glossary(text):
    """Japanese name -> English name, from lines `Japanese,English`."""
    glossary = {}
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip() or line.startswith("/"):
            continue
        parts = line.split(",")
        if len(parts) != 2 or not parts[0] or not parts[1]:
            raise ScriptError(f"line {number}: not a pair Japanese,English")
        glossary[parts[0]] = parts[1]
    return glossary


def pages(records):
    page = []
    for record in records:
        page.append(record)
        if record.closes:
            yield page
            page = []


def check_translation(japanese, english, glossary):
    if len(english) != len(japanese):
        raise ScriptError(f"{len(english)} records where the Japanese script has {len(japanese)} "
                          "(keep its lines one for one)")
    for ja, en in zip(japanese, english):
        where = f"line {en.number}"
        if en.fields[1:FIELDS - 1] != ja.fields[1:FIELDS - 1]:
            raise ScriptError(f"{where}: portraits differ from line {ja.number} of the Japanese script")
        if en.closes != ja.closes:
            raise ScriptError(f"{where}: the page ends where line {ja.number} of the Japanese "
                              "script does not, or the other way round")
        speaker = glossary.get(ja.fields[0])
        if speaker is None:
            raise ScriptError(f"{where}: the speaker {ja.fields[0]} is not in the glossary")
        if en.fields[0] != speaker:
            raise ScriptError(f"{where}: the speaker is {en.fields[0]!r}, the glossary says {speaker!r}")
    for ja_page, en_page in zip(pages(japanese), pages(english)):
        ja_text = "".join(r.fields[-1] for r in ja_page)
        en_text = " ".join(r.fields[-1] for r in en_page).lower()
        for term, name in glossary.items():
            if term in ja_text and name.lower() not in en_text:
                raise ScriptError(f"line {en_page[0].number}: the page does not name {name!r} "
                                  f"where the Japanese names {term}")


# The fifteen conversations the game plays: before each stage, at each boss's
# entrance and after it, for stages 0..3, then the three parts of the ending.
SCENES = [f"0_{a}_{b}.csv" for a in range(5) for b in (1, 2, 3)]


def read_source(path, shown):
    if not os.path.exists(path):
        sys.exit(f"gen_scripts: {shown} is missing")
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except UnicodeDecodeError as e:
        sys.exit(f"gen_scripts: {shown}: not UTF-8 text ({e.reason} at byte {e.start})")


def convert_all(scripts, csv_dir, language, check_text, japanese=None, glossary=None):
    """Converts the fifteen scripts of one language; returns their records."""
    os.makedirs(os.path.join(csv_dir, language), exist_ok=True)
    converted = {}
    for name in SCENES:
        shown = "/".join(p for p in ("dat/scripts", language, name) if p)
        text = read_source(os.path.join(scripts, language, name), shown)
        try:
            data, records = convert(text, check_text)
            if japanese is not None:
                check_translation(japanese[name], records, glossary)
        except ScriptError as e:
            sys.exit(f"gen_scripts: {shown}: {e}")
        with open(os.path.join(csv_dir, language, name), "wb") as f:
            f.write(data)
        converted[name] = records
    return converted


def generate(source_dir, out_dir):
    scripts = os.path.join(source_dir, "dat", "scripts")
    csv_dir = os.path.join(out_dir, "csv")
    japanese = convert_all(scripts, csv_dir, "", check_japanese_text)
    glossary_text = read_source(os.path.join(scripts, "en", "glossary.csv"), "dat/scripts/en/glossary.csv")
    try:
        glossary = read_glossary(glossary_text)
    except ScriptError as e:
        sys.exit(f"gen_scripts: dat/scripts/en/glossary.csv: {e}")
    try:
        font = BoxFont()
    except ScriptError as e:
        sys.exit(f"gen_scripts: {e}")
    convert_all(scripts, csv_dir, "en", lambda text: check_english_text(text, font), japanese, glossary)


if __name__ == "__main__":
    generate(sys.argv[1], sys.argv[2])
