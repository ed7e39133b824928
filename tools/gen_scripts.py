#!/usr/bin/env python3
"""Conversation scripts: dat/scripts/0_A_B.csv (UTF-8) -> dat/csv/0_A_B.csv (CP932).

The sources are the game's own script format written in UTF-8 (see
dat/scripts/README.md). Each line is checked against the rules the scene player
relies on, encoded as CP932 and written with CR LF line ends; blank source lines
are dropped (the game reads an empty line as a broken record). Any fault stops
the build with the file and line named.
"""
import os
import re
import sys

FIELDS = 14
NAME_MAX = 49          # bytes; the name field holds 50 with its NUL
TEXT_MAX = 255         # bytes; the text field holds 256 with its NUL
BOX_LINES = 3          # lines the text box shows whole (a page may hold five,
                       # but the fourth and fifth fall below the box)
BOX_CHARS = 34         # full-width characters that fit across the text box
RECORDS_MAX = 99       # the table keeps its last row for the end record
DIGIT_FIELDS = (1, 2, 3, 4, 7, 8, 9, 10)
INT_FIELDS = (5, 6, 11, 12)
INT_PATTERN = re.compile(r"^(-?[0-9]{1,3}|[0-9]{4})$")

# Pictures in each portrait folder, by character number.
PORTRAIT_PICTURES = (6, 1, 3, 5, 3, 4, 4, 3)


class ScriptError(Exception):
    pass


def cp932(text, what):
    try:
        return text.encode("cp932")
    except UnicodeEncodeError as e:
        raise ScriptError(f"{what} has a character CP932 lacks: {text[e.start]!r}")


def check_text(text):
    """Returns True when the text closes its page."""
    if not text:
        raise ScriptError("empty text")
    if text.startswith("X"):
        raise ScriptError("a text starting with 'X' reads as the end of the script")
    data = cp932(text, "text")
    if len(data) > TEXT_MAX:
        raise ScriptError(f"text of {len(data)} bytes (at most {TEXT_MAX})")
    closes = text.endswith("C")
    body = text[:-1] if closes else text
    for ch in body:
        if len(cp932(ch, "text")) != 2:
            raise ScriptError(f"single-byte character {ch!r} in the text "
                              "(texts are two-byte characters with only a final 'C')")
    if len(body) > BOX_CHARS:
        raise ScriptError(f"line of {len(body)} characters is wider than the text box "
                          f"(at most {BOX_CHARS})")
    return closes


def check_record(line):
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
    return check_text(fields[FIELDS - 1])


def convert(source_text):
    """Checks one script and returns it as CP932 bytes with CR LF line ends."""
    out = []
    records = 0
    page_lines = 0
    last_closes = None
    for number, line in enumerate(source_text.splitlines(), 1):
        line = line.rstrip("\r")
        if not line.strip():
            continue
        try:
            if line.startswith("/"):
                out.append(cp932(line, "comment"))
                continue
            closes = check_record(line)
            records += 1
            page_lines += 1
            if page_lines > BOX_LINES:
                raise ScriptError(f"page of more than {BOX_LINES} lines "
                                  "(the text box shows three)")
            if closes:
                page_lines = 0
            last_closes = closes
        except ScriptError as e:
            raise ScriptError(f"line {number}: {e}") from None
        out.append(cp932(line, "line"))
    if records == 0:
        raise ScriptError("no records")
    if records > RECORDS_MAX:
        raise ScriptError(f"{records} records (at most {RECORDS_MAX})")
    if not last_closes:
        raise ScriptError("the last page does not end with 'C'")
    return b"".join(part + b"\r\n" for part in out)


# The fifteen conversations the game plays: before each stage, at each boss's
# entrance and after it, for stages 0..3, then the three parts of the ending.
SCENES = [f"0_{a}_{b}.csv" for a in range(5) for b in (1, 2, 3)]


def generate(source_dir, out_dir):
    scripts = os.path.join(source_dir, "dat", "scripts")
    csv_dir = os.path.join(out_dir, "csv")
    os.makedirs(csv_dir, exist_ok=True)
    for name in SCENES:
        if not os.path.exists(os.path.join(scripts, name)):
            sys.exit(f"gen_scripts: dat/scripts/{name} is missing")
        try:
            with open(os.path.join(scripts, name), encoding="utf-8") as f:
                text = f.read()
            data = convert(text)
        except UnicodeDecodeError as e:
            sys.exit(f"gen_scripts: dat/scripts/{name}: not UTF-8 text ({e.reason} at byte {e.start})")
        except ScriptError as e:
            sys.exit(f"gen_scripts: dat/scripts/{name}: {e}")
        with open(os.path.join(csv_dir, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    generate(sys.argv[1], sys.argv[2])
