"""Packs the icon's drawn sizes (tools/draw_icon.py's PNGs) into one .ico
for the Windows program: python3 make_icon.py ICON_DIR OUT.ico"""
import sys
from PIL import Image

SIZES = (16, 24, 32, 48, 64, 128, 256)


def main(icon_dir, out):
    images = [Image.open(f"{icon_dir}/{n}x{n}/apps/org.grelvane.Grelvane.png").convert("RGBA") for n in SIZES]
    # Each size as drawn, not scaled from the largest.
    images[-1].save(out, format="ICO", sizes=[(n, n) for n in SIZES], append_images=images[:-1])


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
