#!/usr/bin/env python3
"""Writes a C++ source with its narrow literals' text in CP932 bytes.

The game's text is CP932 end to end, and GCC compiles the Japanese literals of
the UTF-8 sources to CP932 with -fexec-charset. Clang (the browser build's
compiler) only compiles to UTF-8, so for it each source is first copied with
every character outside ASCII in an ordinary string or character literal
written as the \\x escapes of its CP932 bytes: the compiled bytes are then the
ones GCC makes. A literal with a prefix (u8, u, U, L), one given to the UTF8
macro (which pastes u8 before it), and everything outside literals (comments
above all) is copied as it is.

    cp932_literals.py IN OUT

OUT is rewritten only when its text changes, so a build does not recompile
what did not change.
"""
import os
import sys

PREFIXES = ("u8", "u", "U", "L")
HEX = set("0123456789abcdefABCDEF")


def _literal_end(text, start, quote):
    """Index just past the literal whose opening quote is at `start`."""
    i = start + 1
    while i < len(text):
        c = text[i]
        if c == "\\":
            i += 2
            continue
        if c == quote:
            return i + 1
        if c == "\n":
            raise ValueError("unterminated literal at offset %d" % start)
        i += 1
    raise ValueError("unterminated literal at offset %d" % start)


def _encode_body(body, quote, where):
    """The literal's body with its non-ASCII text as CP932 escapes. A hex
    digit right after an escape would join it, so a string is closed and
    opened again there (adjacent literals are one)."""
    out = []
    escaped = False  # the last thing written is a \x escape
    i = 0
    while i < len(body):
        c = body[i]
        if ord(c) < 128:
            if escaped and c in HEX:
                if quote != '"':
                    raise ValueError("%s: a hex digit after a non-ASCII character literal" % where)
                out.append('""')
            if c == "\\":  # an escape of the source: copied whole
                out.append(body[i:i + 2])
                i += 2
            else:
                out.append(c)
                i += 1
            escaped = False
            continue
        try:
            data = c.encode("cp932")
        except UnicodeEncodeError:
            raise ValueError("%s: %r has no CP932 form" % (where, c))
        out.append("".join("\\x%02x" % b for b in data))
        escaped = True
        i += 1
    return "".join(out)


def convert(text, name="source"):
    """The source with its ordinary literals' text in CP932 escapes."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(text[i:j])
            i = j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(text[i:j])
            i = j
            continue
        if c in "\"'":
            # A prefix right before the quote (and not part of a longer name)
            # marks a literal kept as it is; a digit separator (1'000) is no
            # literal at all.
            prefix = next((p for p in PREFIXES if text.endswith(p, 0, i) and
                           not (text[:i - len(p)][-1:].isalnum() or text[:i - len(p)][-1:] == "_")), None)
            before = text[i - 1] if i else ""
            if c == "'" and prefix is None and (before.isalnum() or before == "_"):
                out.append(c)
                i += 1
                continue
            if prefix is None and before == "R":
                raise ValueError("%s: raw string literals are not handled" % name)
            end = _literal_end(text, i, c)
            body = text[i + 1:end - 1]
            if prefix is not None or text.endswith("UTF8(", 0, i):
                out.append(text[i:end])
            else:
                where = "%s line %d" % (name, text.count("\n", 0, i) + 1)
                out.append(c + _encode_body(body, c, where) + c)
            i = end
            continue
        out.append(c)
        i += 1
    return "".join(out)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: cp932_literals.py IN OUT\n")
        return 2
    with open(argv[1], encoding="utf-8") as f:
        text = convert(f.read(), argv[1])
    try:
        with open(argv[2], encoding="utf-8") as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(argv[2])), exist_ok=True)
    tmp = argv[2] + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
