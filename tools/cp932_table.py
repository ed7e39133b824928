#!/usr/bin/env python3
"""Writes the kit's CP932 tables, read off the C library's own converter.

The game's text is CP932, shown as UTF-8. On Linux the C library (glibc)
converts it; a C library without CP932 (the browser's) cannot. So the kit
converts with tables instead, on every platform, and these tables are what
glibc's iconv gives for every CP932 character and every Unicode character:
the text comes out the same byte for byte wherever the game runs.

    cp932_table.py OUT.inc

OUT.inc defines, for kit/common/text.cpp:
  kCp932Single[256]     a single byte's code point; kCp932Lead for a lead byte,
                        kCp932Invalid for a byte that converts to nothing
  kCp932Double[60][189] a lead byte (0x81-0x9F, 0xE0-0xFC) and a trail byte
                        (0x40-0xFC) as a code point, 0 for none
  kCp932Encodings[]     {code point, CP932 bytes} for every code point that
                        converts, ascending: one byte below 0x100, else two
"""
import ctypes
import ctypes.util
import os
import sys

LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAILS = range(0x40, 0xFD)


class Iconv:
    def __init__(self, to, frm):
        self.libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        self.libc.iconv_open.restype = ctypes.c_void_p
        self.libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self.libc.iconv.restype = ctypes.c_size_t
        self.libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p),
                                    ctypes.POINTER(ctypes.c_size_t), ctypes.POINTER(ctypes.c_char_p),
                                    ctypes.POINTER(ctypes.c_size_t)]
        self.cd = self.libc.iconv_open(to.encode(), frm.encode())
        if self.cd in (None, ctypes.c_void_p(-1).value):
            raise SystemExit("cp932_table: the C library cannot convert %s to %s" % (frm, to))

    def convert(self, data):
        """The whole of `data` converted, or None when iconv stops short."""
        self.libc.iconv(self.cd, None, None, None, None)
        buf = ctypes.create_string_buffer(data, len(data))
        out = ctypes.create_string_buffer(64)
        inp = ctypes.c_char_p(ctypes.addressof(buf))
        in_left = ctypes.c_size_t(len(data))
        outp = ctypes.c_char_p(ctypes.addressof(out))
        out_left = ctypes.c_size_t(64)
        r = self.libc.iconv(self.cd, ctypes.byref(inp), ctypes.byref(in_left), ctypes.byref(outp),
                            ctypes.byref(out_left))
        if r == ctypes.c_size_t(-1).value or in_left.value:
            return None
        return out.raw[:64 - out_left.value]


def code_point(utf8):
    if utf8 is None:
        return None
    text = utf8.decode("utf-8")
    return ord(text) if len(text) == 1 else None


def tables():
    decode = Iconv("UTF-8", "CP932")
    single = []
    for b in range(256):
        if b in LEADS:
            single.append("kCp932Lead")
        else:
            cp = code_point(decode.convert(bytes([b])))
            single.append("kCp932Invalid" if cp is None else "0x%04X" % cp)
    double = []
    for lead in LEADS:
        row = []
        for trail in TRAILS:
            cp = code_point(decode.convert(bytes([lead, trail])))
            row.append(0 if cp is None else cp)
        double.append(row)
    encode = Iconv("CP932", "UTF-8")
    encodings = []
    for cp in range(0x10000):
        if 0xD800 <= cp <= 0xDFFF:
            continue
        out = encode.convert(chr(cp).encode("utf-8"))
        if out is not None and len(out) in (1, 2):
            encodings.append((cp, int.from_bytes(out, "big")))
    return single, double, encodings


def write(path):
    single, double, encodings = tables()
    lines = ["// Made by tools/cp932_table.py from the C library's iconv. Do not edit.",
             "static const uint16_t kCp932Single[256] = {"]
    for i in range(0, 256, 8):
        lines.append("    " + ", ".join(single[i:i + 8]) + ",")
    lines.append("};")
    lines.append("static const uint16_t kCp932Double[%d][%d] = {" % (len(LEADS), len(TRAILS)))
    for row in double:
        lines.append("    {" + ",".join("0x%X" % v if v else "0" for v in row) + "},")
    lines.append("};")
    lines.append("static const Cp932Encoding kCp932Encodings[%d] = {" % len(encodings))
    for i in range(0, len(encodings), 6):
        lines.append("    " + " ".join("{0x%04X, 0x%X}," % e for e in encodings[i:i + 6]))
    lines.append("};")
    text = "\n".join(lines) + "\n"
    try:
        with open(path) as f:
            if f.read() == text:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path + ".tmp", "w") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.stderr.write("usage: cp932_table.py OUT.inc\n")
        sys.exit(2)
    write(sys.argv[1])
