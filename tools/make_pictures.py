#!/usr/bin/python3
"""Draws the pictures the grid controls and their settings window read.

    ico/UP.gif, ico/up.gif   ascending sort arrow (12 x 8 pixels, transparent)
    ico/down.gif             descending sort arrow
    ico/save.ico ico/delete.ico ico/copy.ico ico/up.ico ico/down.ico ico/close.ico
                             button pictures (16 and 32 pixels)
    ico/ok.ico               the date picker's OK button
    pic/selectedate.bmp      the date picker's selection frame (44 x 17 pixels:
                             192 x 68 layout units around a day cell)
    row.ico                  the pointer while a row of the sort dialog's lists is
                             dragged (16 and 32 pixels; in the working directory)

Everything is drawn here from plain shapes; running the script again gives
the same files.  Usage: /usr/bin/python3 tools/make_pictures.py [repository root]
"""
import os
import sys

from PIL import Image, ImageDraw

ARROW = (96, 96, 96)
OUTLINE = (64, 64, 64)


def arrow_gif(path, up):
    # A small filled triangle on a transparent ground, palette picture.
    w, h = 12, 8
    img = Image.new("P", (w, h), 0)
    img.putpalette([255, 0, 255] + list(ARROW) + [0, 0, 0] * 254)
    d = ImageDraw.Draw(img)
    if up:
        d.polygon([(1, 6), (10, 6), (5.5, 1)], fill=1)
    else:
        d.polygon([(1, 1), (10, 1), (5.5, 6)], fill=1)
    img.save(path, transparency=0, optimize=False)


def canvas():
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def icon_save():
    img, d = canvas()
    d.rectangle([3, 3, 28, 28], fill=(40, 90, 170), outline=(20, 45, 90))
    d.rectangle([8, 4, 23, 13], fill=(235, 235, 235), outline=(20, 45, 90))
    d.rectangle([18, 6, 21, 11], fill=(40, 90, 170))
    d.rectangle([8, 18, 23, 27], fill=(200, 200, 200), outline=(20, 45, 90))
    return img


def icon_delete():
    img, d = canvas()
    d.line([(6, 6), (25, 25)], fill=(200, 30, 30), width=6)
    d.line([(25, 6), (6, 25)], fill=(200, 30, 30), width=6)
    return img


def icon_copy():
    img, d = canvas()
    d.rectangle([3, 3, 19, 23], fill=(250, 250, 250), outline=OUTLINE)
    d.rectangle([12, 9, 28, 29], fill=(250, 250, 250), outline=OUTLINE)
    for y in (14, 18, 22, 26):
        d.line([(15, y), (25, y)], fill=(120, 120, 200), width=1)
    return img


def icon_arrow(up):
    img, d = canvas()
    green = (30, 150, 60)
    if up:
        d.polygon([(16, 3), (28, 16), (21, 16), (21, 28), (11, 28), (11, 16), (4, 16)], fill=green, outline=(15, 80, 30))
    else:
        d.polygon([(16, 28), (28, 15), (21, 15), (21, 3), (11, 3), (11, 15), (4, 15)], fill=green, outline=(15, 80, 30))
    return img


def icon_close():
    img, d = canvas()
    d.rectangle([6, 3, 22, 28], fill=(160, 110, 60), outline=(90, 60, 30))
    d.rectangle([22, 3, 26, 28], fill=(220, 220, 220), outline=(90, 60, 30))
    d.ellipse([17, 15, 20, 18], fill=(250, 210, 60))
    return img


def icon_ok():
    img, d = canvas()
    d.line([(5, 17), (13, 25), (27, 7)], fill=(30, 150, 60), width=5, joint="curve")
    return img


def selection_frame(path):
    # A rounded frame around a day cell; the day's number is drawn over it.
    w, h = 44, 17
    img = Image.new("RGB", (w, h), (255, 255, 255))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=4, fill=(255, 238, 186), outline=(230, 120, 20), width=2)
    img.save(path, format="BMP")


def icon_row():
    # A list row carried by the pointer: an arrow over a small table row.
    img, d = canvas()
    d.rectangle([6, 14, 30, 27], fill=(255, 255, 255), outline=(40, 70, 140))
    d.rectangle([7, 15, 11, 26], fill=(70, 120, 200))
    for y in (18, 23):
        d.line([(14, y), (27, y)], fill=(120, 120, 120), width=2)
    d.polygon([(1, 1), (1, 16), (5, 12), (8, 19), (10, 18), (7, 11), (12, 11)], fill=(255, 255, 255),
              outline=(0, 0, 0))
    return img


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    out = os.path.join(root, "ico")
    os.makedirs(out, exist_ok=True)
    arrow_gif(os.path.join(out, "UP.gif"), True)
    arrow_gif(os.path.join(out, "up.gif"), True)
    arrow_gif(os.path.join(out, "down.gif"), False)
    icons = {
        "save.ico": icon_save(),
        "delete.ico": icon_delete(),
        "copy.ico": icon_copy(),
        "up.ico": icon_arrow(True),
        "down.ico": icon_arrow(False),
        "close.ico": icon_close(),
        "ok.ico": icon_ok(),
    }
    for name, img in icons.items():
        img.save(os.path.join(out, name), format="ICO", sizes=[(16, 16), (32, 32)])
    pic = os.path.join(root, "pic")
    os.makedirs(pic, exist_ok=True)
    selection_frame(os.path.join(pic, "selectedate.bmp"))
    icon_row().save(os.path.join(root, "row.ico"), format="ICO", sizes=[(16, 16), (32, 32)])


if __name__ == "__main__":
    main()
