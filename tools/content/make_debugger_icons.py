#!/usr/bin/python3
"""The engine debugger's 23 icons, drawn with Pillow into assets/lumen/debug/. Each file is
named after its resource (the class path with "." turned into "_"); the build embeds them in
the program. Soft shapes are drawn eight times larger and scaled down, so their edges shade;
one-pixel lines and stripes are set pixel by pixel.

    make_debugger_icons.py [ASSETS_DIR]
"""
import math
import os

from PIL import Image, ImageDraw

from content_common import out_root, save_png

OUT = os.path.join(out_root(), "lumen", "debug")
S = 8  # supersampling factor of the soft shapes
WHITE = (255, 255, 255)


def soft(w, h, draw, colour=WHITE, alpha=1.0):
    """An icon from a shape drawn by draw(ImageDraw, scale) on a large mask, scaled down."""
    mask = Image.new("L", (w * S, h * S), 0)
    draw(ImageDraw.Draw(mask), S)
    mask = mask.resize((w, h), Image.BOX)
    if alpha != 1.0:
        mask = mask.point(lambda v: int(v * alpha + 0.5))
    im = Image.new("RGBA", (w, h), colour + (0,))
    im.putalpha(mask)
    return im


def over(bottom, top):
    return Image.alpha_composite(bottom, top)


def line(d, s, points, width):
    pts = [(x * s, y * s) for x, y in points]
    d.line(pts, fill=255, width=int(width * s))
    r = width * s / 2
    for x, y in pts:  # round joints and caps
        d.ellipse([x - r, y - r, x + r, y + r], fill=255)


def poly(d, s, points):
    d.polygon([(x * s, y * s) for x, y in points], fill=255)


def pixels(w, h, coloured):
    """An icon from a function giving each pixel's RGBA or None."""
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    for y in range(h):
        for x in range(w):
            c = coloured(x, y)
            if c is not None:
                im.putpixel((x, y), c)
    return im


def arrow_left():
    return soft(11, 11, lambda d, s: poly(d, s, [(1.5, 5.5), (9, 1), (9, 10)]))


def arrow_right():
    return soft(11, 11, lambda d, s: poly(d, s, [(9.5, 5.5), (2, 1), (2, 10)]))


def bitmap_log():
    def draw(d, s):
        line(d, s, [(10, 1), (5.5, 5.5)], 1.4)  # handle
        poly(d, s, [(4.2, 5.2), (5.8, 6.8), (4.6, 8), (3, 6.4)])  # ferrule
        poly(d, s, [(3, 6.4), (4.6, 8), (3.2, 10.4), (0.6, 10.4), (0.6, 8.6)])  # bristles
    return soft(11, 11, draw)


def close_button():
    return soft(8, 8, lambda d, s: (line(d, s, [(1.2, 1.2), (6.8, 6.8)], 1.5),
                                    line(d, s, [(6.8, 1.2), (1.2, 6.8)], 1.5)))


def console():
    return soft(11, 11, lambda d, s: line(d, s, [(2.5, 1.5), (7.5, 5.5), (2.5, 9.5)], 1.8))


def interactive():
    body = soft(11, 11, lambda d, s: (line(d, s, [(3.6, 7.4), (9.2, 1.8)], 2.6)), alpha=0.5)
    tip = soft(11, 11, lambda d, s: poly(d, s, [(0.8, 10.2), (1.8, 6.6), (4.4, 9.2)]), colour=(150, 150, 150))
    return over(body, tip)


def log():
    widths = [9, 7, 9, 6, 8]
    return pixels(11, 11, lambda x, y: (255, 255, 255, 255)
                  if y % 2 == 1 and y // 2 < 5 and 1 <= x < 1 + widths[y // 2] else None)


def stats():
    bars = [(1, 3, 7), (4, 6, 4), (7, 9, 1)]  # x from, x to (exclusive), top
    return pixels(11, 11, lambda x, y: (255, 255, 255, 255)
                  if any(a <= x < b and top <= y < 10 for a, b, top in bars) else None)


def watch():
    def draw(d, s):
        d.ellipse([1 * s, 1 * s, 7.6 * s, 7.6 * s], outline=255, width=int(1.5 * s))
        line(d, s, [(6.6, 6.6), (9.6, 9.6)], 1.8)
    return soft(11, 11, draw)


def draw_debug():
    def draw(d, s):
        front = [(1, 4), (7, 4), (7, 10), (1, 10), (1, 4)]
        back = [(4, 1), (10, 1), (10, 7), (4, 7), (4, 1)]
        line(d, s, front, 1)
        line(d, s, back, 1)
        for (ax, ay), (bx, by) in zip(front[:4], back[:4]):
            line(d, s, [(ax, ay), (bx, by)], 1)
    return soft(11, 11, draw)


def lumen_emblem():
    im = Image.new("RGBA", (12, 12), (0, 0, 0, 0))
    corners = [((255, 214, 0), [(0, 0), (5, 0), (0, 5)]), ((230, 40, 40), [(12, 0), (7, 0), (12, 5)]),
               ((40, 90, 230), [(0, 12), (0, 7), (5, 12)]), ((0, 210, 230), [(12, 12), (7, 12), (12, 7)])]
    for colour, pts in corners:
        im = over(im, soft(12, 12, lambda d, s, pts=pts: poly(d, s, pts), colour=colour))
    diamond = [(6, 1.5), (10.5, 6), (6, 10.5), (1.5, 6)]
    return over(im, soft(12, 12, lambda d, s: poly(d, s, diamond), colour=(40, 200, 70)))


def window_handle():
    def colour(x, y):
        if x + y < 9:
            return None
        return (255, 255, 255, 166) if (x + y) % 2 == 0 else (0, 0, 0, 166)
    return pixels(10, 10, colour)


def cursor_cross():
    return pixels(11, 11, lambda x, y: (255, 255, 255, 255) if x == 5 or y == 5 else None)


def eraser_tool():
    grey = (244, 244, 244)

    def rotated(points):
        c = 5.5
        a = math.radians(-45)
        return [(c + (x - c) * math.cos(a) - (y - c) * math.sin(a), c + (x - c) * math.sin(a) + (y - c) * math.cos(a))
                for x, y in points]
    # the eraser lies across the icon; its upper-right half solid, its lower-left half an outline
    filled = rotated([(5.5, 3.4), (10.6, 3.4), (10.6, 7.6), (5.5, 7.6)])
    outline = rotated([(0.9, 3.9), (5.5, 3.9), (5.5, 7.1), (0.9, 7.1), (0.9, 3.9)])
    solid = soft(11, 11, lambda d, s: poly(d, s, filled), colour=grey)
    edge = soft(11, 11, lambda d, s: line(d, s, outline, 1), colour=grey)
    return over(edge, solid)


def four_way_arrow():
    def draw(d, s):
        line(d, s, [(5.5, 2), (5.5, 9)], 1.2)
        line(d, s, [(2, 5.5), (9, 5.5)], 1.2)
        poly(d, s, [(5.5, 0), (8, 2.8), (3, 2.8)])
        poly(d, s, [(5.5, 11), (8, 8.2), (3, 8.2)])
        poly(d, s, [(0, 5.5), (2.8, 3), (2.8, 8)])
        poly(d, s, [(11, 5.5), (8.2, 3), (8.2, 8)])
    return soft(11, 11, draw)


def rotate_cursor():
    def draw(d, s):
        # a ring from the lower right round to the right side, with its head pointing down
        d.arc([1 * s, 1 * s, 8.4 * s, 8.4 * s], start=60, end=350, fill=255, width=int(1.4 * s))
        poly(d, s, [(6.2, 4.2), (10, 4.2), (8.1, 7.2)])
    return soft(10, 10, draw)


def double_arrow(angle):
    def draw(d, s):
        c, r = 5, 4.8
        ux, uy = math.cos(angle), math.sin(angle)
        px, py = -uy, ux
        a = (c - ux * r, c - uy * r)
        b = (c + ux * r, c + uy * r)
        line(d, s, [(c - ux * 2.5, c - uy * 2.5), (c + ux * 2.5, c + uy * 2.5)], 1.0)
        for (tx, ty), sign in ((a, 1), (b, -1)):
            bx, by = tx + sign * ux * 2.6, ty + sign * uy * 2.6
            poly(d, s, [(tx, ty), (bx + px * 1.9, by + py * 1.9), (bx - px * 1.9, by - py * 1.9)])
    return soft(10, 10, draw)


def transform_tool():
    def colour(x, y):
        frame = (1 <= x <= 9 and y in (1, 9)) or (1 <= y <= 9 and x in (1, 9))
        handle = any(abs(x - cx) <= 1 and abs(y - cy) <= 1 for cx, cy in ((9, 1), (1, 9), (9, 9)))
        return (255, 255, 255, 255) if frame or handle else None
    return pixels(11, 11, colour)


def corner_arrows(outward):
    # the upper-left quarter; the others are its mirror images
    quarter = ["XXX..", "XX...", "X.X..", "...X.", "....."] if outward else \
        [".....", ".X...", "..X.X", "...XX", "..XXX"]

    def colour(x, y):
        qx, qy = (x if x < 5 else 9 - x), (y if y < 5 else 9 - y)
        return (255, 255, 255, 255) if quarter[qy][qx] == "X" else None
    return pixels(10, 10, colour)


ICONS = [
    ("lumen.system.debug.GraphicArrowLeft", arrow_left),
    ("lumen.system.debug.GraphicArrowRight", arrow_right),
    ("lumen.system.debug.GraphicBitmapLog", bitmap_log),
    ("lumen.system.debug.GraphicCloseButton", close_button),
    ("lumen.system.debug.GraphicConsole", console),
    ("lumen.system.debug.GraphicInteractive", interactive),
    ("lumen.system.debug.GraphicLog", log),
    ("lumen.system.debug.GraphicStats", stats),
    ("lumen.system.debug.GraphicWatch", watch),
    ("lumen.system.debug._LumDebugger.GraphicDrawDebug", draw_debug),
    ("lumen.system.debug._LumDebugger.GraphicLumen", lumen_emblem),
    ("lumen.system.debug._Window.GraphicWindowHandle", window_handle),
    ("lumen.system.debug.interaction.tools.GraphicCursorCross", cursor_cross),
    ("lumen.system.debug.interaction.tools._Eraser.GraphicEraserTool", eraser_tool),
    ("lumen.system.debug.interaction.tools._Mover.GraphicMoverTool", four_way_arrow),
    ("lumen.system.debug.interaction.tools._Transform.GraphicTransformCursorDefault", cursor_cross),
    ("lumen.system.debug.interaction.tools._Transform.GraphicTransformCursorRotate", rotate_cursor),
    ("lumen.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleX", lambda: double_arrow(0)),
    ("lumen.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleXY",
     lambda: double_arrow(math.pi / 4)),
    ("lumen.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleY",
     lambda: double_arrow(math.pi / 2)),
    ("lumen.system.debug.interaction.tools._Transform.GraphicTransformTool", transform_tool),
    ("lumen.system.debug.stats._Stats.GraphicMaximizeButton", lambda: corner_arrows(True)),
    ("lumen.system.debug.stats._Stats.GraphicMinimizeButton", lambda: corner_arrows(False)),
]


def main():
    for path, paint in ICONS:
        save_png(paint(), os.path.join(OUT, path.replace(".", "_") + ".png"))


if __name__ == "__main__":
    main()
