#!/usr/bin/python3
"""Draws the pictures the grid controls and their settings window read.

    ico/UP.gif, ico/up.gif   ascending sort arrow (12 x 8 pixels, transparent)
    ico/down.gif             descending sort arrow
    ico/save.ico ico/delete.ico ico/copy.ico ico/up.ico ico/down.ico ico/close.ico ico/ok.ico
                             button pictures (16 and 32 pixels)
    res/ButtonSkin.dll       the skin bundle: one line per bitmap resource
    res/skins/*.bmp          the five button skins, 24-bit strips of five state
                             images (normal, pressed, unused, hot, default);
                             Corona 450 x 25, the others 90 x 21
    res/stock/*              the runtime's stock pictures: search.bmp and
                             custom023.bmp (16 x 16), form.ico, appicon.ico,
                             datawindow5.ico (16 and 32 pixels)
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
    d.ellipse([2, 2, 29, 29], fill=(40, 150, 70), outline=(20, 90, 40))
    d.line([(9, 16), (14, 22), (23, 10)], fill=(255, 255, 255), width=4)
    return img


# ---- skins -----------------------------------------------------------------

# Per skin: the face colours at the top and bottom of the normal image, the
# frame colour, and the strip's size (image width, height).
SKINS = {
    "corona": ((236, 228, 250), (190, 170, 230), (90, 60, 150), 90, 25),
    "platinum": ((250, 250, 250), (214, 214, 220), (110, 110, 120), 18, 21),
    "homested": ((240, 244, 222), (196, 208, 160), (90, 110, 50), 18, 21),
    "darkred": ((246, 224, 224), (200, 140, 140), (120, 20, 20), 18, 21),
    "blue": ((236, 244, 255), (170, 200, 240), (30, 70, 150), 18, 21),
}
HOT = (245, 170, 40)      # the hot look's inner frame
DEFAULT = (60, 110, 220)  # the default button's inner frame


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def state_image(d, x0, w, h, top, bottom, frame, state):
    """One state image at column x0: a rounded frame in 5-pixel corners,
    a vertical gradient inside, and a mark of the state."""
    if state == 1:  # pressed: darker and upside down
        top, bottom = mix(bottom, (0, 0, 0), 0.1), mix(top, (0, 0, 0), 0.15)
    elif state == 2:  # not drawn by the button: flat grey
        top = bottom = (200, 200, 200)
    for y in range(h):
        d.line([(x0, y), (x0 + w - 1, y)], fill=mix(top, bottom, y / max(1, h - 1)))
    # frame with cut corners
    d.line([(x0 + 2, 0), (x0 + w - 3, 0)], fill=frame)
    d.line([(x0 + 2, h - 1), (x0 + w - 3, h - 1)], fill=frame)
    d.line([(x0, 2), (x0, h - 3)], fill=frame)
    d.line([(x0 + w - 1, 2), (x0 + w - 1, h - 3)], fill=frame)
    for cx, cy in ((1, 1), (w - 2, 1), (1, h - 2), (w - 2, h - 2)):
        d.point((x0 + cx, cy), fill=frame)
    for cx, cy in ((0, 0), (1, 0), (0, 1), (w - 1, 0), (w - 2, 0), (w - 1, 1),
                   (0, h - 1), (1, h - 1), (0, h - 2), (w - 1, h - 1), (w - 2, h - 1), (w - 1, h - 2)):
        d.point((x0 + cx, cy), fill=(255, 0, 255) if False else mix(top, (255, 255, 255), 0.6))
    inner = {3: HOT, 4: DEFAULT}.get(state)
    if inner:
        d.rectangle([x0 + 1, 1, x0 + w - 2, h - 2], outline=inner)
        d.rectangle([x0 + 2, 2, x0 + w - 3, h - 3], outline=mix(inner, (255, 255, 255), 0.5))
    if state == 1:
        d.line([(x0 + 1, 1), (x0 + w - 2, 1)], fill=mix(frame, (255, 255, 255), 0.3))


def skin(name):
    top, bottom, frame, w, h = SKINS[name]
    img = Image.new("RGB", (5 * w, h))
    d = ImageDraw.Draw(img)
    for k in range(5):
        state_image(d, k * w, w, h, top, bottom, frame, k)
    return img


def stock_search():
    img = Image.new("RGB", (16, 16), (192, 192, 192))  # grey ground: the mask colour
    d = ImageDraw.Draw(img)
    d.ellipse([1, 1, 10, 10], fill=(220, 235, 255), outline=(40, 40, 120))
    d.line([(9, 9), (14, 14)], fill=(120, 70, 20), width=3)
    return img


def stock_custom023():
    img = Image.new("RGB", (16, 16), (192, 192, 192))
    d = ImageDraw.Draw(img)
    d.rectangle([2, 3, 13, 13], fill=(255, 255, 255), outline=(0, 0, 0))
    d.rectangle([2, 3, 13, 5], fill=(0, 0, 128))
    d.line([(4, 8), (11, 8)], fill=(0, 0, 0))
    d.line([(4, 10), (9, 10)], fill=(0, 0, 0))
    return img


def stock_form():
    img, d = canvas()
    d.rectangle([3, 4, 28, 27], fill=(255, 255, 255), outline=(0, 0, 0))
    d.rectangle([3, 4, 28, 9], fill=(10, 36, 106))
    return img


def stock_appicon():
    img, d = canvas()
    d.rectangle([4, 4, 27, 27], fill=(60, 110, 165), outline=(20, 40, 80))
    d.polygon([(8, 22), (16, 8), (24, 22)], fill=(250, 210, 60))
    return img


def stock_datawindow():
    img, d = canvas()
    d.rectangle([3, 3, 28, 28], fill=(255, 255, 255), outline=(0, 0, 0))
    for y in (10, 16, 22):
        d.line([(3, y), (28, y)], fill=(128, 128, 128))
    d.line([(14, 3), (14, 28)], fill=(128, 128, 128))
    d.rectangle([4, 4, 27, 9], fill=(212, 208, 200))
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

    res = os.path.join(root, "res")
    os.makedirs(os.path.join(res, "skins"), exist_ok=True)
    os.makedirs(os.path.join(res, "stock"), exist_ok=True)
    names = {"corona": "Corona", "platinum": "Platinum", "homested": "homested", "darkred": "darkred", "blue": "blue"}
    lines = ["# partsbin skin bundle: RESOURCE_XP_<skin>=<bitmap file beside this bundle>"]
    for key, shown in names.items():
        skin(key).save(os.path.join(res, "skins", key + ".bmp"), format="BMP")
        lines.append("RESOURCE_XP_%s=skins\\%s.bmp" % (shown, key))
    with open(os.path.join(res, "ButtonSkin.dll"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    stock_search().save(os.path.join(res, "stock", "search.bmp"), format="BMP")
    stock_custom023().save(os.path.join(res, "stock", "custom023.bmp"), format="BMP")
    for name, img in {"form.ico": stock_form(), "appicon.ico": stock_appicon(),
                      "datawindow5.ico": stock_datawindow()}.items():
        img.save(os.path.join(res, "stock", name), format="ICO", sizes=[(16, 16), (32, 32)])


if __name__ == "__main__":
    main()
