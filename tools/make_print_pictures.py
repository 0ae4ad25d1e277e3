#!/usr/bin/env python3
"""Draws the pictures of the print dialog and the print preview that no other
picture script makes (16 and 32 pixel icons under ico/):

    ico/printer.ico      the print dialog's icon and the preview's printer button
    ico/print.ico        print at once
    ico/config.ico       printer settings
    ico/excel.ico        export to a spreadsheet file
    ico/Arrow-Left.ico   the preview's "next page" button (a left arrow, as
                         the window names it)
    ico/Arrow-Right.ico  the preview's "previous page" button (a right arrow)

Everything is drawn from plain shapes; running the script again gives the
same files.  Usage: /usr/bin/python3 tools/make_print_pictures.py [repository root]
"""
import os
import sys

from PIL import Image, ImageDraw

OUTLINE = (64, 64, 64)


def canvas():
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def icon_printer(paper_out):
    img, d = canvas()
    d.rectangle([9, 2, 23, 12], fill=(250, 250, 250), outline=OUTLINE)  # paper in
    d.rectangle([3, 11, 28, 23], fill=(150, 150, 160), outline=OUTLINE)  # body
    d.rectangle([6, 14, 9, 16], fill=(60, 200, 80))  # power light
    if paper_out:
        d.rectangle([8, 20, 24, 30], fill=(250, 250, 250), outline=OUTLINE)
        for y in (23, 26):
            d.line([(11, y), (21, y)], fill=(40, 40, 40), width=1)
    else:
        d.rectangle([8, 21, 24, 25], fill=(90, 90, 100), outline=OUTLINE)
    return img


def icon_config():
    img, d = canvas()
    d.ellipse([5, 5, 26, 26], fill=(120, 130, 150), outline=OUTLINE)
    for x0, y0, x1, y1 in ((14, 1, 17, 6), (14, 25, 17, 30), (1, 14, 6, 17), (25, 14, 30, 17)):
        d.rectangle([x0, y0, x1, y1], fill=(120, 130, 150), outline=OUTLINE)
    d.ellipse([11, 11, 20, 20], fill=(240, 240, 240), outline=OUTLINE)
    return img


def icon_excel():
    img, d = canvas()
    d.rectangle([3, 3, 28, 28], fill=(250, 250, 250), outline=(20, 100, 50))
    for x in (11, 19):
        d.line([(x, 3), (x, 28)], fill=(20, 100, 50), width=1)
    for y in (9, 15, 21):
        d.line([(3, y), (28, y)], fill=(20, 100, 50), width=1)
    d.rectangle([3, 3, 28, 8], fill=(30, 130, 70))
    return img


def icon_arrow(left):
    img, d = canvas()
    blue = (40, 100, 200)
    if left:
        d.polygon([(3, 16), (16, 4), (16, 11), (28, 11), (28, 21), (16, 21), (16, 28)], fill=blue, outline=(20, 50, 110))
    else:
        d.polygon([(28, 16), (15, 4), (15, 11), (3, 11), (3, 21), (15, 21), (15, 28)], fill=blue, outline=(20, 50, 110))
    return img


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    out = os.path.join(root, "ico")
    os.makedirs(out, exist_ok=True)
    for name, img in {
        "printer.ico": icon_printer(False),
        "print.ico": icon_printer(True),
        "config.ico": icon_config(),
        "excel.ico": icon_excel(),
        "Arrow-Left.ico": icon_arrow(True),
        "Arrow-Right.ico": icon_arrow(False),
    }.items():
        img.save(os.path.join(out, name), format="ICO", sizes=[(16, 16), (32, 32)])


if __name__ == "__main__":
    main()
