#!/usr/bin/python3
"""Draws the pictures of the trees, the splitter, the status strip and the tray.

    ico/Folderclose.ico, ico/Folderopen.ico   tree pictures 1 and 2 (16 and 32 pixels)
    ico/mouse1.cur, ico/mouse2.cur            the splitter pointers: up-down (H bar)
                                              and left-right (V bar), 32 pixels,
                                              hot spot in the middle
    pic/info.gif, pic/user.gif                status strip pictures (palette GIFs,
    bmp/suggestion.gif                        transparent ground)
    res/app.ico                               the application icon, four images
                                              (16, 24, 32, 48 pixels): the running
                                              program's own icon

Everything is drawn here from plain shapes; running the script again gives
the same files.  Usage: /usr/bin/python3 tools/make_control_pictures.py [repository root]
"""
import os
import struct
import sys

from PIL import Image, ImageDraw


def canvas(size=32):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def folder(open_):
    img, d = canvas()
    edge = (150, 110, 20)
    d.polygon([(2, 8), (12, 8), (15, 11), (29, 11), (29, 27), (2, 27)], fill=(240, 200, 80), outline=edge)
    if open_:
        d.polygon([(6, 15), (31, 15), (27, 27), (2, 27)], fill=(255, 228, 130), outline=edge)
    else:
        d.rectangle([2, 13, 29, 27], fill=(250, 214, 100), outline=edge)
    return img


def arrows(vertical):
    # A double-headed arrow between two bars, black with a white outline.
    img, d = canvas()
    if vertical:  # up and down: the H bar
        shape = [(16, 2), (23, 10), (18, 10), (18, 22), (23, 22), (16, 30), (9, 22), (14, 22), (14, 10), (9, 10)]
        bars = [(6, 15, 26, 16)]
    else:  # left and right: the V bar
        shape = [(2, 16), (10, 9), (10, 14), (22, 14), (22, 9), (30, 16), (22, 23), (22, 18), (10, 18), (10, 23)]
        bars = [(15, 6, 16, 26)]
    for b in bars:
        d.rectangle(b, fill=(0, 0, 0))
    d.polygon(shape, fill=(0, 0, 0), outline=(255, 255, 255))
    return img


def save_cursor(img, path, hotspot):
    # PIL writes icons; a cursor is the same file with type 2 and each
    # entry's planes/bit count replaced by the hot spot.
    tmp = path + ".tmp"
    img.save(tmp, format="ICO", sizes=[(32, 32)])
    with open(tmp, "rb") as f:
        data = bytearray(f.read())
    os.remove(tmp)
    struct.pack_into("<H", data, 2, 2)
    count = struct.unpack_from("<H", data, 4)[0]
    for i in range(count):
        struct.pack_into("<HH", data, 6 + 16 * i + 4, hotspot[0], hotspot[1])
    with open(path, "wb") as f:
        f.write(bytes(data))


def gif(draw, path, size=(24, 21)):
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    draw(ImageDraw.Draw(img))
    alpha = img.getchannel("A")
    pal = img.convert("RGB").quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    # Index 255 is the transparent ground.
    pal.paste(255, mask=alpha.point(lambda a: 255 if a < 128 else 0))
    palette = pal.getpalette()[: 255 * 3] + [255, 0, 255]
    pal.putpalette(palette)
    pal.save(path, transparency=255, optimize=False)


def draw_info(d):
    d.ellipse([2, 1, 21, 20], fill=(30, 100, 210), outline=(10, 50, 130))
    d.rectangle([10, 8, 13, 16], fill=(255, 255, 255))
    d.rectangle([10, 4, 13, 6], fill=(255, 255, 255))


def draw_user(d):
    d.ellipse([7, 1, 16, 10], fill=(240, 190, 140), outline=(120, 80, 40))
    d.pieslice([2, 10, 21, 30], 180, 360, fill=(60, 120, 60), outline=(30, 70, 30))


def draw_suggestion(d):
    d.rectangle([2, 2, 21, 15], fill=(255, 250, 210), outline=(130, 110, 40))
    d.polygon([(6, 15), (11, 15), (5, 20)], fill=(255, 250, 210), outline=(130, 110, 40))
    for y in (6, 10):
        d.line([(5, y), (18, y)], fill=(130, 110, 40))


def app_icon(size):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = size / 32.0
    # A warehouse: a roof over a wall with a door, in the application's blue.
    d.polygon([(2 * s, 14 * s), (16 * s, 3 * s), (30 * s, 14 * s)], fill=(200, 60, 40), outline=(110, 30, 20))
    d.rectangle([5 * s, 14 * s, 27 * s, 29 * s], fill=(60, 110, 190), outline=(20, 45, 100))
    d.rectangle([12 * s, 19 * s, 20 * s, 29 * s], fill=(250, 210, 60), outline=(20, 45, 100))
    return img


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    ico = os.path.join(root, "ico")
    os.makedirs(ico, exist_ok=True)
    folder(False).save(os.path.join(ico, "Folderclose.ico"), format="ICO", sizes=[(16, 16), (32, 32)])
    folder(True).save(os.path.join(ico, "Folderopen.ico"), format="ICO", sizes=[(16, 16), (32, 32)])
    save_cursor(arrows(True), os.path.join(ico, "mouse1.cur"), (16, 16))
    save_cursor(arrows(False), os.path.join(ico, "mouse2.cur"), (16, 16))
    pic = os.path.join(root, "pic")
    os.makedirs(pic, exist_ok=True)
    gif(draw_info, os.path.join(pic, "info.gif"))
    gif(draw_user, os.path.join(pic, "user.gif"))
    bmp = os.path.join(root, "bmp")
    os.makedirs(bmp, exist_ok=True)
    gif(draw_suggestion, os.path.join(bmp, "suggestion.gif"))
    res = os.path.join(root, "res")
    os.makedirs(res, exist_ok=True)
    big = app_icon(48)
    big.save(os.path.join(res, "app.ico"), format="ICO", sizes=[(16, 16), (24, 24), (32, 32), (48, 48)],
             append_images=[app_icon(16), app_icon(24), app_icon(32)])


if __name__ == "__main__":
    main()
