#!/usr/bin/python3
"""Every picture and Sparrow atlas of the game, drawn with Pillow from flat shapes and our own
fonts (run make_fonts.py first). Frame names are the prefix the game asks for followed by a
four-digit index.

    make_pictures.py [ASSETS_DIR]
"""
import ast
import colorsys
import math
import os
import random
import re

import numpy as np
from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw, ImageFilter, ImageFont

from content_common import REPO, frame_name, out_root, pack_rows, save_png, save_sparrow
from make_data import CHARACTERS, DIALOGUE_PORTRAITS, MENU_CHARACTERS

W, H = 1280, 720
OUT = out_root()
IMAGES = os.path.join(OUT, "images")
LANE_COLOURS = [(194, 75, 153), (0, 255, 255), (18, 250, 5), (249, 57, 63)]
LANE_WORDS = ["purple", "blue", "green", "red"]
LANE_DIRS = ["left", "down", "up", "right"]


def font(name, size):
    return ImageFont.truetype(os.path.join(OUT, "fonts", name), size)


def new(w, h, colour=(0, 0, 0, 0)):
    return Image.new("RGBA", (w, h), colour)


def img_path(key):
    return os.path.join(IMAGES, key + ".png")


def save_image(key, im):
    save_png(im, img_path(key))


def save_atlas(key, named_frames, max_width=2048):
    """named_frames: [(prefix, [PIL frames])]; frame names are prefix + 0000, 0001, ..."""
    items = []
    for prefix, frames in named_frames:
        for i, fr in enumerate(frames):
            items.append((frame_name(prefix, i), fr))
    sheet, rects = pack_rows(items, max_width)
    save_sparrow(rects, sheet, img_path(key))


def vgradient(w, h, top, bottom):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,))
    return im


def vignette(w, h, strength=230, colour=(0, 0, 0)):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    steps = 24
    for i in range(steps):
        a = int(strength * (1 - i / steps) ** 2)
        inset_x, inset_y = int(w * 0.5 * i / steps), int(h * 0.5 * i / steps)
        d.rectangle([inset_x, inset_y, w - inset_x, h - inset_y], outline=colour + (a,), width=int(w * 0.5 / steps) + 1)
    return im.filter(ImageFilter.GaussianBlur(8))


def text_image(text, fnt, fill, stroke=0, stroke_fill=(0, 0, 0, 255), pad=4):
    box = fnt.getbbox(text, stroke_width=stroke)
    im = new(box[2] - box[0] + 2 * pad, box[3] - box[1] + 2 * pad)
    ImageDraw.Draw(im).text((pad - box[0], pad - box[1]), text, font=fnt, fill=fill, stroke_width=stroke,
                            stroke_fill=stroke_fill)
    return im


# A thick outline nearly closes a word's narrow gaps (between an E's arms, inside a P or an R,
# between close letters): the thin lines of background left there read as cracks in the
# letters. sealed_outline fills, in the outline's colour, every gap less than twice `reach`
# pixels across, every pocket that filling shuts off from the outside and every counter too
# small to hold a disk `keep` pixels wide; on a 4x grid, so the filled edges stay smooth.

_SQUARE = [(dy, dx) for dy in (-1, 0, 1) for dx in (-1, 0, 1)]
_CROSS = [(0, 0), (-1, 0), (1, 0), (0, -1), (0, 1)]


def _grow(mask, steps):
    """Grows a boolean mask by `steps` pixels (an octagon: squares and crosses in turn)."""
    h, w = mask.shape
    for i in range(steps):
        p = np.pad(mask, 1)
        out = np.zeros_like(mask)
        for dy, dx in _SQUARE if i % 2 == 0 else _CROSS:
            out |= p[1 + dy:1 + dy + h, 1 + dx:1 + dx + w]
        mask = out
    return mask


def _shrink(mask, steps):
    return ~_grow(~mask, steps)


def _flood(mask, seeds):
    """The parts of `mask` (4-connected) holding a pixel of `seeds`."""
    im = Image.fromarray(mask.astype(np.uint8) * 255, "L").copy()  # floodfill writes into it
    px = im.load()
    ys, xs = np.nonzero(seeds & mask)
    for x, y in zip(xs.tolist(), ys.tolist()):
        if px[x, y] == 255:
            ImageDraw.floodfill(im, (x, y), 128)
    return np.array(im) == 128


def _outside(background):
    """The background pixels joined to the picture's edge."""
    edge = np.ones_like(background)
    edge[1:-1, 1:-1] = False
    return _flood(background, edge)


def sealed_outline(im, stroke_fill, reach=3, keep=10, grid=4):
    rgba = np.array(im).astype(np.float64)
    alpha = rgba[:, :, 3]
    h, w = alpha.shape
    ink = np.array(im.getchannel("A").resize((w * grid, h * grid), Image.BILINEAR)) >= 128
    r = reach * grid
    closed = _shrink(_grow(np.pad(ink, r), r), r)[r:-r, r:-r]
    holes = ~closed & ~_outside(~closed)
    counters = holes & ~_outside(~ink)  # closed before the filling: a letter's own
    solid = closed | (holes & ~_flood(counters, _shrink(counters, keep * grid // 2)))
    added = (solid & ~ink).reshape(h, grid, w, grid).any(axis=(1, 3))
    cover = solid.reshape(h, grid, w, grid).mean(axis=(1, 3)) * 255
    # only where something was filled (and inside the sealed shape): the outer edge stays as drawn
    near = _grow(added, 1) | (cover == 255)
    out = np.where(near, np.maximum(alpha, cover), alpha)
    colour = np.array(stroke_fill[:3], dtype=np.float64)
    rgb = (rgba[:, :, :3] * alpha[..., None] + colour * (out - alpha)[..., None]) / np.maximum(out, 1)[..., None]
    return Image.fromarray(np.dstack([rgb, out]).round().astype(np.uint8), "RGBA")


def centred_text(w, h, text, fnt, fill, stroke=0, stroke_fill=(0, 0, 0, 255)):
    im = new(w, h)
    t = text_image(text, fnt, fill, stroke, stroke_fill)
    im.alpha_composite(t, ((w - t.width) // 2, (h - t.height) // 2))
    return im


# ---------------------------------------------------------------- notes

def arrow_polygon(size, direction, inset=0):
    """An arrow pointing in the lane's direction, inside a size x size box."""
    s = size
    m = inset
    pts = [(0.5, 0.06), (0.94, 0.5), (0.66, 0.5), (0.66, 0.94), (0.34, 0.94), (0.34, 0.5), (0.06, 0.5)]  # up
    rot = {"up": 0, "right": 90, "down": 180, "left": 270}[direction]
    out = []
    for x, y in pts:
        x, y = x - 0.5, y - 0.5
        a = math.radians(rot)
        rx, ry = x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a)
        out.append((m + (rx + 0.5) * (s - 2 * m), m + (ry + 0.5) * (s - 2 * m)))
    return out


def arrow(size, direction, fill, outline=(0, 0, 0, 255), width=8, glow=None):
    im = new(size, size)
    d = ImageDraw.Draw(im)
    if glow:
        g = new(size, size)
        ImageDraw.Draw(g).polygon(arrow_polygon(size, direction, 6), fill=glow)
        im.alpha_composite(g.filter(ImageFilter.GaussianBlur(10)))
    d.polygon(arrow_polygon(size, direction, 14), fill=outline)
    d.polygon(arrow_polygon(size, direction, 14 + width), fill=fill)
    return im


def note_assets():
    frames = []
    for lane in range(4):
        col = LANE_COLOURS[lane] + (255,)
        frames.append((LANE_WORDS[lane] + "0", [arrow(154, LANE_DIRS[lane], col)]))
    for lane in range(4):
        col = LANE_COLOURS[lane] + (255,)
        # Outlined at the sides only: the pieces are stretched and stacked into one trail, where
        # a top or bottom edge would show as a dark band at every join.
        piece = new(50, 44)
        dp = ImageDraw.Draw(piece)
        dp.rectangle([8, 0, 41, 43], fill=(0, 0, 0, 255))
        dp.rectangle([11, 0, 38, 43], fill=col)
        frames.append((LANE_WORDS[lane] + " hold piece", [piece]))
        end = new(50, 64)
        de = ImageDraw.Draw(end)
        de.rounded_rectangle([8, -20, 41, 60], radius=16, fill=col, outline=(0, 0, 0, 255), width=3)
        tail = "pruple end hold" if lane == 0 else LANE_WORDS[lane] + " hold end"
        frames.append((tail, [end]))
    grey = (135, 163, 173, 255)
    for lane in range(4):
        d = LANE_DIRS[lane]
        col = LANE_COLOURS[lane]
        frames.append(("arrow" + d.upper(), [arrow(154, d, grey)]))
        frames.append((d + " press", [arrow(154, d, tuple(int(c * 0.6 + 60) for c in col) + (255,)) for _ in range(1)]
                       + [arrow(150, d, tuple(int(c * 0.5 + 50) for c in col) + (255,))]))
        confirm = []
        for k in range(3):
            im = new(230, 230)
            a = arrow(154 + 10 * k, d, (255, 255, 255, 255) if k == 0 else col + (255,), glow=col + (200 - 50 * k,))
            im.alpha_composite(a, ((230 - a.width) // 2, (230 - a.height) // 2))
            confirm.append(im)
        frames.append((d + " confirm", confirm))
    save_atlas("NOTE_assets", frames)


def note_splashes():
    rng = random.Random(21)
    frames = []
    for variant in (1, 2):
        for lane in range(4):
            col = LANE_COLOURS[lane]
            seq = []
            for k in range(4):
                im = new(210, 210)
                d = ImageDraw.Draw(im)
                r = 30 + k * 22
                alpha = 255 - k * 55
                for spike in range(7 + variant):
                    a = rng.uniform(0, 2 * math.pi)
                    ln = r + rng.uniform(5, 25)
                    d.line([(105, 105), (105 + ln * math.cos(a), 105 + ln * math.sin(a))],
                           fill=col + (alpha,), width=10 - 2 * k)
                d.ellipse([105 - r * 0.4, 105 - r * 0.4, 105 + r * 0.4, 105 + r * 0.4], outline=col + (alpha,), width=6)
                seq.append(im)
            frames.append(("note splash %s %d" % (LANE_WORDS[lane], variant), seq))
    save_atlas("noteSplashes", frames)


# ---------------------------------------------------------------- letters
#
# Each frame is cut to its glyph, with a small margin, so a line of letters advances by each
# letter's own width. Bold frames have no margin at their sides and a thin outline: the
# outlines of neighbouring letters meet, so a bold word reads as a word on dark screens too.
# Rows are placed so that the letter table's nudges (read from the game's own table in
# source/AlphaCharacter.cpp) land every glyph where the font puts it on the line: a bold
# frame hangs from the row's top, shifted by its nudge; a normal frame ends 110 pixels below
# the row's top, shifted by its nudge.

LETTER_MARGIN = 2
NORMAL_SIDE_MARGIN = 1  # with the line's 2-pixel gap, 4 pixels between normal letters
BOLD_STROKE = 2
NORMAL_BOTTOM = 110  # where the line puts a normal frame's bottom edge
LATIN = "abcdefghijklmnopqrstuvwxyz"
DIGITS = "0123456789"
# Keys our fonts have no glyph for, drawn as the nearest mark they have.
DRAWN_AS = {"\u275d": "\u201c", "\u275e": "\u201d"}


def letter_table():
    """The symbols of the game's letter table: [(key, base name, normal nudge, bold nudge)],
    nudges upward in pixels, as the table's rows in source/AlphaCharacter.cpp give them."""
    src = open(os.path.join(REPO, "source", "AlphaCharacter.cpp"), encoding="utf-8").read()
    body = src[src.index("constexpr Row kRows[] = {"):]
    body = body[:body.index("};")]
    row = re.compile(r'\{("(?:[^"\\]|\\.)*"), (nullptr|"[^"]*"), (true|false), (-?\d+), (true|false), (-?\d+), '
                     r'(true|false)\}')
    out = []
    for m in row.finditer(body):
        key = ast.literal_eval("b" + m.group(1)).decode("utf-8")
        anim = key if m.group(2) == "nullptr" else ast.literal_eval(m.group(2))
        record = m.group(7) == "true"
        normal = int(m.group(4)) if record and m.group(3) == "true" else 0
        bold = int(m.group(6)) if record and m.group(5) == "true" else 0
        out.append((key, anim, normal, bold))
    if len(out) != 30:
        raise SystemExit("letter table: found %d symbol rows in source/AlphaCharacter.cpp, expected 30" % len(out))
    return out


class LetterFont:
    """One style's font, with its glyphs measured against the baseline."""

    def __init__(self, file, size, stroke, fill, side_alpha=1):
        self.font = font(file, size)
        self.cmap = TTFont(os.path.join(OUT, "fonts", file)).getBestCmap()
        self.stroke = stroke
        self.fill = fill
        self.file = file
        self.side_alpha = side_alpha  # columns whose ink is fainter than this are cut off the sides

    def glyph(self, ch):
        """(image, left, top, right, bottom): the glyph's ink drawn on its own, with the ink's
        box relative to the pen on the baseline."""
        if ord(ch) not in self.cmap:
            raise SystemExit("%s has no glyph for %r: the letter sheet would show a missing-glyph box" % (self.file, ch))
        size = self.font.size * 3
        im = new(size, size)
        origin = (size // 3, size * 2 // 3)
        ImageDraw.Draw(im).text(origin, ch, font=self.font, fill=self.fill, anchor="ls", stroke_width=self.stroke,
                                stroke_fill=(0, 0, 0, 255))
        alpha = im.getchannel("A")
        box = alpha.getbbox()
        if not box:
            raise SystemExit("%s draws nothing for %r" % (self.file, ch))
        if self.side_alpha > 1:
            sides = alpha.point(lambda a: 255 if a >= self.side_alpha else 0).getbbox() or box
            box = (sides[0], box[1], sides[2], box[3])
        ink = im.crop(box)
        return ink, box[0] - origin[0], box[1] - origin[1], box[2] - origin[0], box[3] - origin[1]


def letter_frames(ink, width, height, x, y):
    """The letter's two frames: the glyph, and the glyph one pixel lower (letters shimmer like
    the rest of the menus)."""
    frames = []
    for dy in (0, 1):
        im = new(width, height)
        im.alpha_composite(ink, (x, y + dy))
        frames.append(im)
    return frames


def alphabet():
    # Bold frames lose the faint antialiased columns at their sides, so neighbours' outlines meet.
    bold_font = LetterFont("options.ttf", 60, BOLD_STROKE, (255, 255, 255, 255), side_alpha=128)
    normal_font = LetterFont("modern.ttf", 60, 0, (0, 0, 0, 255))
    symbols = letter_table()
    # (base name, character drawn, nudge) of each style; a bold Latin letter is its capital.
    bold = [(c, c.upper(), 0) for c in LATIN] + [(c, c, 0) for c in DIGITS]
    bold += [(base, DRAWN_AS.get(key, key), up) for key, base, _, up in symbols]
    normal = [(c, c, 0) for c in DIGITS] + [(base, DRAWN_AS.get(key, key), up) for key, base, up, _ in symbols]
    for base, ch, _ in bold:
        if base in LATIN and not (ch.isupper() and ch.lower() == base):
            raise SystemExit("bold %r would be drawn as %r, not its capital" % (base, ch))

    named = {}
    # Bold: one baseline for all, deep enough that no nudge lifts a glyph's frame above its ink.
    inks = {base: bold_font.glyph(ch) for base, ch, _ in bold}
    baseline = max(LETTER_MARGIN - top - up for (_, _, top, _, _), up in ((inks[base], up) for base, _, up in bold))
    for base, _, up in bold:
        ink, left, top, right, bottom = inks[base]
        frame_top = -up  # the line lifts the frame by its nudge
        width = right - left
        height = baseline + bottom + LETTER_MARGIN + 1 - frame_top
        named[base + " bold"] = letter_frames(ink, width, height, 0, baseline + top - frame_top)

    # Normal: one baseline for all, high enough that the lower-case descenders end inside their
    # frames (one pixel above the margin: room for the shimmer frame).
    descent = max(normal_font.glyph(c)[4] for c in LATIN)
    baseline_normal = NORMAL_BOTTOM - LETTER_MARGIN - 1 - descent

    def normal_frames(ch, up):
        ink, left, top, right, bottom = normal_font.glyph(ch)
        frame_bottom = NORMAL_BOTTOM - up
        # A glyph whose nudge would cut it off at the frame's edge is lifted onto it.
        ink_top = baseline_normal + top - max(0, baseline_normal + bottom + LETTER_MARGIN + 1 - frame_bottom)
        frame_top = ink_top - LETTER_MARGIN
        return letter_frames(ink, right - left + 2 * NORMAL_SIDE_MARGIN, frame_bottom - frame_top,
                             NORMAL_SIDE_MARGIN, LETTER_MARGIN)

    for c in LATIN:
        named[c + " lowercase"] = normal_frames(c, 0)
        named[c + " uppercase"] = normal_frames(c.upper(), 0)
    for base, ch, up in normal:
        named[base + " normal"] = normal_frames(ch, up)

    # Sheet order: per letter its bold, lower and upper case; then digits and symbols, bold first.
    order = []
    for c in LATIN:
        order += [c + " bold", c + " lowercase", c + " uppercase"]
    for base in list(DIGITS) + [base for _, base, _, _ in symbols]:
        order += [base + " bold", base + " normal"]
    save_atlas("alphabet", [(name, named[name]) for name in order])


# ---------------------------------------------------------------- characters

def figure(w, h, body, skin, pose, tint=None, lean=0, bob=0, arms="down"):
    """A simple singer: legs, body, head with eyes and mouth, two arms placed by the pose."""
    im = new(w, h)
    d = ImageDraw.Draw(im)
    cx = w // 2 + lean
    top = int(h * 0.12) + bob
    dark = (20, 20, 30, 255)
    d.rectangle([cx - 50, h * 0.62 + bob, cx - 15, h - 10], fill=dark)
    d.rectangle([cx + 15, h * 0.62 + bob, cx + 50, h - 10], fill=dark)
    d.rounded_rectangle([cx - 80, h * 0.36 + bob, cx + 80, h * 0.68 + bob], radius=30, fill=body, outline=dark, width=6)
    ax = {"down": (-110, 0.62, 110, 0.62), "left": (-170, 0.38, 100, 0.6), "right": (-100, 0.6, 170, 0.38),
          "up": (-110, 0.12, 110, 0.12), "miss": (-90, 0.72, 90, 0.72)}[arms]
    for sx, sy in ((ax[0], ax[1]), (ax[2], ax[3])):
        d.line([(cx + (-70 if sx < 0 else 70), h * 0.42 + bob), (cx + sx, h * sy + bob)], fill=dark, width=26)
        d.line([(cx + (-70 if sx < 0 else 70), h * 0.42 + bob), (cx + sx, h * sy + bob)], fill=body, width=16)
    r = int(w * 0.2)
    d.ellipse([cx - r, top, cx + r, top + 2 * r], fill=skin, outline=dark, width=6)
    ey = top + r * 0.8
    d.ellipse([cx - r * 0.45 - 9, ey - 12, cx - r * 0.45 + 9, ey + 12], fill=dark)
    d.ellipse([cx + r * 0.45 - 9, ey - 12, cx + r * 0.45 + 9, ey + 12], fill=dark)
    mouth = {"down": (0.15, 0.1), "left": (0.3, 0.3), "right": (0.3, 0.3), "up": (0.25, 0.4), "miss": (0.3, 0.08)}[arms]
    my = top + r * 1.4
    d.ellipse([cx - r * mouth[0], my - r * mouth[1] * 0.5, cx + r * mouth[0], my + r * mouth[1]], fill=dark)
    if tint:
        overlay = new(w, h, tint)
        mask = im.split()[3]
        im = Image.composite(Image.blend(im, overlay, 0.45), im, mask)
    return im


def character_sheets():
    looks = {
        "bf": ((49, 176, 209, 255), (255, 222, 190, 255), (360, 420)),
        "dad": ((175, 102, 206, 255), (230, 200, 230, 255), (420, 520)),
        "gf": ((165, 0, 77, 255), (255, 215, 200, 255), (420, 480)),
        "bf-dead": ((49, 176, 209, 255), (255, 222, 190, 255), (360, 420)),
    }
    pose_of = {"LEFT": "left", "DOWN": "down", "UP": "up", "RIGHT": "right"}
    for name, c in CHARACTERS.items():
        body, skin, (w, h) = looks[name]
        named = []
        for anim, prefix, fps, loop, offsets in c["anims"]:
            frames = []
            if anim.startswith("sing"):
                d = anim[4:].replace("miss", "")
                miss = anim.endswith("miss")
                for k in range(3):
                    frames.append(figure(w, h, body, skin, None, tint=(80, 40, 140, 255) if miss else None,
                                         lean={"left": -12, "right": 12}.get(pose_of[d], 0) * (k + 1) // 2,
                                         bob={"down": 10, "up": -10}.get(pose_of[d], 0),
                                         arms="miss" if miss else pose_of[d]))
            elif anim in ("idle", "danceLeft", "danceRight", "deathLoop"):
                for k in range(4):
                    lean = {"danceLeft": -10, "danceRight": 10}.get(anim, 0)
                    frames.append(figure(w, h, body, skin, None, lean=lean, bob=[0, 4, 8, 4][k],
                                         tint=(40, 40, 60, 255) if anim == "deathLoop" else None))
            elif anim in ("hey", "cheer", "deathConfirm"):
                for k in range(3):
                    frames.append(figure(w, h, body, skin, None, bob=-4 * k, arms="up"))
            elif anim == "firstDeath":
                for k in range(6):
                    frames.append(figure(w, h, body, skin, None, tint=(40, 40, 60, 255), bob=6 * k, arms="miss",
                                         lean=-3 * k))
            named.append((prefix, frames))
        save_atlas(c["image"], named)
    # icons: normal and losing face side by side, 150 pixels each
    faces = {"bf": looks["bf"], "dad": looks["dad"], "gf": looks["gf"],
             "face": ((200, 200, 200, 255), (235, 235, 235, 255), None)}
    for name, (body, skin, _) in faces.items():
        im = new(300, 150)
        for k in range(2):
            f = figure(300, 300, body, skin, None, arms="miss" if k else "down",
                       tint=(80, 40, 140, 255) if k else None).crop((0, 0, 300, 300)).resize((150, 150))
            im.alpha_composite(f, (150 * k, 0))
        save_image("icons/icon-" + name, im)
    for name, (image, idle, confirm) in MENU_CHARACTERS.items():
        body, skin, _ = looks[name]
        named = [(idle, [figure(300, 360, body, skin, None, bob=b) for b in (0, 4, 8, 4)])]
        if confirm:
            named.append((confirm, [figure(300, 360, body, skin, None, arms="up", bob=-4 * k) for k in range(3)]))
        save_atlas("menucharacters/" + image, named)


# ---------------------------------------------------------------- screens

def title_and_menus():
    big = font("akira.ttf", 72)
    mid = font("akira.ttf", 40)
    small = font("vcr.ttf", 24)
    # The title camera drifts after the pointer, up to 9.6 px sideways and 5.5 up or down: the
    # backdrop reaches that far past every edge of the game area (the screen centres it).
    mx, my = 10, 6
    bg = vgradient(W + 2 * mx, H + 2 * my, (30, 18, 60), (200, 90, 60))
    d = ImageDraw.Draw(bg)
    for i in range(9):
        d.ellipse([mx + 80 + i * 140, my + 520 - (i % 3) * 40, mx + 220 + i * 140, my + 760], fill=(20, 10, 40, 255))
    save_image("titleBG", bg)
    logo = new(640, 220)
    ld = ImageDraw.Draw(logo)
    ld.rounded_rectangle([0, 0, 639, 219], radius=40, fill=(250, 200, 60, 255), outline=(30, 20, 50, 255), width=10)
    logo.alpha_composite(centred_text(640, 220, "BRIGHTMORROW", font("akira.ttf", 58), (30, 20, 50, 255)))
    save_image("pebblefort_logo", logo)
    husk = []
    for k in range(4):
        fr = new(600, 1000)
        hd = ImageDraw.Draw(fr)
        sway = [0, 10, 20, 10][k]
        hd.polygon([(300 + sway, 40), (520, 960), (80, 960)], fill=(230, 180, 70, 255), outline=(60, 40, 20, 255))
        for j in range(8):
            hd.line([(300 + sway, 80 + j * 10), (120 + j * 50, 950)], fill=(180, 130, 40, 255), width=6)
        hd.ellipse([240 + sway, 0, 360 + sway, 120], fill=(120, 200, 90, 255), outline=(30, 60, 20, 255), width=6)
        husk.append(fr)
    save_atlas("husk", [("husk", husk)])
    rng = random.Random(5)
    static = []
    for k in range(3):
        fr = new(W // 16, H // 16)
        px = fr.load()
        for y in range(fr.height):
            for x in range(fr.width):
                v = rng.randint(90, 255)
                px[x, y] = (v, v, v, 255)
        static.append(fr.resize((W, H), Image.NEAREST))
    save_atlas("freeplaymenu/Static", [("Static", static)], max_width=W)

    desat = vgradient(W + 120, H + 60, (170, 170, 170), (90, 90, 90))
    save_image("menuDesat", desat)
    # The main menu sways this backdrop 100 px either way (and draws it 100 px left of its place);
    # free play shows it fixed at the screen's top left.
    mbg = vgradient(W + 200, H, (40, 20, 80), (120, 40, 90))
    md = ImageDraw.Draw(mbg)
    for i in range(0, W + 200, 80):
        md.line([(i, 0), (i - 300, H)], fill=(60, 30, 100, 255), width=20)
    save_image("mainmenu/Background", mbg)
    save_image("mainmenu/TheDarkness", vignette(W, H, 240))
    save_image("mainmenu/Title", text_image("BRIGHTMORROW", big, (255, 230, 120, 255), stroke=4))
    save_image("mainmenu/Version", text_image("version 0.2.8", small, (255, 255, 255, 255), stroke=2))
    save_image("mainmenu/Credit", text_image("made by the Brightmorrow team", small, (220, 220, 220, 255), stroke=2))
    # Thin enough to leave the lowest line the menus put on screen whole: the main menu's
    # credit line at y 654 (37 high) and free play's credit line at y 546. Drawn over the whole
    # screen, they only darken the backdrop: opaque, they read as the edge of a picture too small.
    band = 24
    bars = new(W, H)
    ImageDraw.Draw(bars).rectangle([0, 0, W, band - 1], fill=(0, 0, 0, 120))
    ImageDraw.Draw(bars).rectangle([0, H - band, W, H], fill=(0, 0, 0, 120))
    save_image("mainmenu/ResBars", bars)
    save_image("freeplaymenu/BARS", bars)
    labels = {"story_mode": "STORY MODE", "freeplay": "FREEPLAY", "credits": "CREDITS", "options": "OPTIONS"}
    gold = (250, 180, 40, 255)
    for entry, label in labels.items():
        basic = [text_image(label, big, (200, 200, 220, 255), stroke=4) for _ in range(2)]
        white = [sealed_outline(text_image(label, big, (255, 255, 255, 255), stroke=6 + k, stroke_fill=gold), gold)
                 for k in range(3)]
        save_atlas("mainmenu/menu_" + entry, [(entry + " basic", basic), (entry + " white", white)])
    tile = new(128, 128)
    td = ImageDraw.Draw(tile)
    td.ellipse([24, 24, 104, 104], fill=(255, 160, 200, 255))
    td.ellipse([48, 48, 80, 80], fill=(255, 240, 250, 255))
    save_image("YumYum", tile)
    ar = new(100, 120)
    ImageDraw.Draw(ar).polygon([(5, 60), (95, 5), (95, 115)], fill=(255, 255, 255, 255), outline=(0, 0, 0, 255))
    save_image("freeplaymenu/ARROW", ar)
    # Free play centres a portrait on the screen between its title line (y 119, size 40) and
    # its credit line (y 546): 360 high, the card stays clear of both.
    side = 360
    for key, colour, label in (("rizavu", (175, 102, 206), "RIZAVU"), ("dade zaroze", (200, 60, 40), "DADE ZAROZE"),
                               ("none", (90, 90, 90), "?")):
        p = vgradient(side, side, colour, tuple(c // 3 for c in colour))
        pd = ImageDraw.Draw(p)
        pd.rectangle([0, 0, side - 1, side - 1], outline=(255, 255, 255, 255), width=8)
        p.alpha_composite(centred_text(side, side, label, font("akira.ttf", 34 if len(label) > 6 else 76),
                                       (255, 255, 255, 255), stroke=3))
        save_image("freeplaymenu/Portraits/" + key, p)
    save_image("menubackgrounds/menu_stage", vgradient(W, 400, (250, 210, 80), (230, 170, 40)))
    save_image("storymenu/week1", text_image("WEEK 1", big, (255, 255, 255, 255), stroke=4))
    save_image("Menu_Tracks", text_image("TRACKS", mid, (229, 87, 119, 255)))


def play_screen():
    big = font("akira.ttf", 110)
    rating = font("akira.ttf", 80)
    for key, label, colour in (("ready", "READY?", (120, 220, 255)), ("set", "SET", (255, 220, 90)),
                               ("go", "GO!", (255, 90, 120))):
        save_image(key, text_image(label, big, colour + (255,), stroke=8))
    for key, label, colour in (("sick", "SICK!!", (120, 240, 255)), ("good", "GOOD!", (120, 255, 120)),
                               ("bad", "BAD", (255, 180, 80)), ("shit", "SHIT", (170, 120, 90)),
                               ("combo", "COMBO", (255, 255, 255))):
        save_image(key, text_image(label, rating, colour + (255,), stroke=7))
    num_font = font("akira.ttf", 96)
    for n in range(10):
        save_image("num%d" % n, centred_text(100, 120, str(n), num_font, (255, 255, 255, 255), stroke=6))
    # The play screen draws this frame 1.1 times its size about its centre, over a bar at its
    # x + 96 and y + 70 (y + 90 when the frame is flipped for downscroll), width - 192 by
    # height - 170. The opening is the part of the art that lies over the bar in both placements,
    # so that no stage shows between bar and frame whichever way the notes scroll.
    fw, fh, scale = 780, 190, 1.1

    def art(p, size, flipped=False):  # a point of the drawn frame, from its top left, in the art
        return size / 2 + (size / 2 - p if flipped else p - size / 2) / scale

    left, right = math.ceil(art(96, fw)) + 1, math.floor(art(fw - 96, fw)) - 1
    top = math.ceil(max(art(70, fh), art(90 + fh - 170, fh, True)))
    bottom = math.floor(min(art(70 + fh - 170, fh), art(90, fh, True)))
    rim = 12
    bar_frames = []
    for k in range(4):
        fr = new(fw, fh)
        d = ImageDraw.Draw(fr)
        glow = (60 + 30 * k, 40, 120 + 20 * k, 255)
        d.rounded_rectangle([left - 2 * rim, top - rim, right + 2 * rim - 1, bottom + rim - 1], radius=rim + 2,
                            fill=glow, outline=(0, 0, 0, 255), width=5)
        d.rectangle([left - 2, top - 2, right + 1, bottom + 1], fill=(0, 0, 0, 255))
        d.rectangle([left, top, right - 1, bottom - 1], fill=(0, 0, 0, 0))
        bar_frames.append(fr)
    save_atlas("HUD/healthBarBack", [("HealthBar", bar_frames)])
    save_image("timeBar", new(400, 19, (255, 255, 255, 255)))
    # The character editor tints this frame with the health-bar colour: white inside a black rim.
    bar = new(601, 19, (0, 0, 0, 255))
    ImageDraw.Draw(bar).rectangle([4, 4, 596, 14], fill=(255, 255, 255, 255))
    save_image("healthBar", bar)
    save_image("vignette", vignette(W, H, 200))
    save_image("stage/vignette", vignette(W, H, 230))
    glow = new(W, H)
    ImageDraw.Draw(glow).ellipse([200, 100, W - 200, H - 100], fill=(255, 120, 40, 120))
    save_image("stage/overlay", glow.filter(ImageFilter.GaussianBlur(60)))
    stage = vgradient(3400, 1800, (24, 30, 70), (70, 40, 90))
    sd = ImageDraw.Draw(stage)
    for i in range(14):
        x = 80 + i * 240
        top = 500 + (i * 137) % 400
        sd.rectangle([x, top, x + 180, 1300], fill=(30, 30, 50, 255))
        for wy in range(top + 40, 1260, 90):
            sd.rectangle([x + 40, wy, x + 70, wy + 40], fill=(250, 220, 120, 255))
            sd.rectangle([x + 110, wy, x + 140, wy + 40], fill=(250, 220, 120, 255))
    sd.rectangle([0, 1300, 3400, 1800], fill=(40, 40, 50, 255))
    sd.line([(0, 1300), (3400, 1300)], fill=(200, 200, 220, 255), width=10)
    save_image("stage/background", stage)
    fire_bg = vgradient(3400, 1800, (60, 10, 10), (240, 110, 20))
    fd = ImageDraw.Draw(fire_bg)
    for i in range(14):
        x = 80 + i * 240
        top = 500 + (i * 137) % 400
        fd.rectangle([x, top, x + 180, 1300], fill=(20, 5, 5, 255))
    fd.rectangle([0, 1300, 3400, 1800], fill=(30, 10, 10, 255))
    save_image("stage/backgroundFire", fire_bg)
    rng = random.Random(9)
    flames = []
    for k in range(3):
        fr = new(1400, 700)
        d = ImageDraw.Draw(fr)
        for j in range(18):
            x = j * 80 + rng.randint(-20, 20)
            h = rng.randint(300, 650)
            d.polygon([(x, 700), (x + 50, 700 - h), (x + 110, 700)], fill=(255, 120 + rng.randint(0, 100), 20, 230))
        flames.append(fr)
    save_atlas("stage/fire", [("fire", flames)])
    paper = []
    for k in range(2):
        fr = new(800, 800)
        d = ImageDraw.Draw(fr)
        d.polygon([(100 + 10 * k, 60), (720, 100 - 10 * k), (700, 740), (80, 700 + 10 * k)], fill=(245, 240, 220, 255),
                  outline=(60, 50, 40, 255))
        for line in range(12):
            d.line([(140, 140 + line * 45), (660, 150 + line * 45)], fill=(80, 80, 140, 255), width=4)
        paper.append(fr)
    save_atlas("paper", [("paper", paper)])
    back = vgradient(1600, 900, (10, 10, 30), (40, 10, 30))
    save_image("gameOver/back", back)
    mick = new(600, 420)
    md = ImageDraw.Draw(mick)
    md.ellipse([100, 40, 500, 420], fill=(90, 90, 110, 255), outline=(0, 0, 0, 255), width=8)
    md.ellipse([200, 140, 260, 200], fill=(0, 0, 0, 255))
    md.ellipse([340, 140, 400, 200], fill=(0, 0, 0, 255))
    md.arc([200, 260, 400, 360], 200, 340, fill=(0, 0, 0, 255), width=10)
    save_image("gameOver/mick", mick)
    hud = new(W, H)
    hud.alpha_composite(centred_text(W, 200, "GAME OVER", font("akira.ttf", 90), (255, 60, 80, 255), stroke=6), (0, 30))
    hud.alpha_composite(centred_text(W, 80, "right click to retry - left click to leave", font("vcr.ttf", 28),
                                     (255, 255, 255, 255), stroke=2), (0, H - 120))
    save_image("gameOver/hud", hud)
    save_image("gameOver/vig", vignette(W, H, 250, (40, 0, 0)))


CREDIT_ICONS = {  # icon name under credits/ (the credits screen's rows) -> colour, mark
    "wren": ((92, 155, 224), "W"), "odile": ((224, 122, 92), "O"), "tobiah": ((143, 209, 107), "~"),
    "saoirse": ((199, 123, 224), "*"), "micah": ((224, 195, 92), "M"), "players": ((107, 209, 199), "<3"),
    "debian": ((215, 10, 83), "D"),
}


def other_menus():
    """Story menu parts, options check box and the credits icons."""
    ui = font("akira.ttf", 40)
    frames = []
    for side, pts in (("left", [(5, 40), (70, 5), (70, 75)]), ("right", [(70, 40), (5, 5), (5, 75)])):
        idle, push = new(76, 80), new(76, 80)
        ImageDraw.Draw(idle).polygon(pts, fill=(255, 255, 255, 255), outline=(0, 0, 0, 255))
        ImageDraw.Draw(push).polygon([(x * 0.9 + 4, y * 0.9 + 4) for x, y in pts], fill=(250, 200, 60, 255),
                                     outline=(0, 0, 0, 255))
        frames.append(("arrow " + side, [idle]))
        frames.append(("arrow push " + side, [push]))
    lock = new(60, 80)
    ld = ImageDraw.Draw(lock)
    ld.arc([10, 0, 50, 50], 180, 360, fill=(200, 200, 200, 255), width=8)
    ld.rectangle([4, 30, 56, 78], fill=(200, 200, 200, 255), outline=(0, 0, 0, 255), width=3)
    frames.append(("lock", [lock]))
    save_atlas("campaign_menu_UI_assets", frames)
    for name, colour in (("easy", (120, 255, 120)), ("normal", (255, 240, 120)), ("hard", (255, 90, 90))):
        save_image("menudifficulties/" + name, text_image(name.upper(), ui, colour + (255,), stroke=4))

    # The list puts a box's frame 130 pixels left of its label and draws it at 0.9: the box
    # keeps to the frame's top left part, so it ends well before the label's first letter and
    # stands level with its letters.
    box_left, box_top, box_size = 2, 2, 116

    def box(k, total, reverse=False):
        im = new(150, 150)
        d = ImageDraw.Draw(im)
        d.rounded_rectangle([box_left, box_top, box_left + box_size, box_top + box_size], radius=18,
                            fill=(255, 255, 255, 255), outline=(0, 0, 0, 255), width=8)
        t = (total - 1 - k) / max(1, total - 1) if reverse else k / max(1, total - 1)
        if t > 0:
            pts = [(box_left + x * box_size / 130, box_top + y * box_size / 130) for x, y in ((25, 65), (55, 95), (110, 30))]
            n = max(2, int(round(t * 3)))
            d.line(pts[:n], fill=(40, 200, 60, 255), width=16)
        return im
    save_atlas("checkboxanim", [("checkbox0", [box(0, 1)]),
                                ("checkbox anim0", [box(k, 4) for k in range(4)]),
                                ("checkbox anim reverse", [box(k, 4, True) for k in range(4)]),
                                ("checkbox finish", [box(3, 4)])])
    mark = font("akira.ttf", 60)
    for name, (colour, sign) in CREDIT_ICONS.items():
        im = new(150, 150)
        ImageDraw.Draw(im).ellipse([5, 5, 145, 145], fill=colour + (255,), outline=(0, 0, 0, 255), width=6)
        im.alpha_composite(centred_text(150, 150, sign, mark, (30, 30, 30, 255)))
        save_image("credits/" + name, im)


# The achievements' tags (source/Achievements.cpp) -> colour of their medal.
ACHIEVEMENT_ICONS = [
    ("bright_morrow_play", (250, 200, 60)), ("week1_nomiss", (240, 120, 160)), ("week2_nomiss", (140, 110, 220)),
    ("week3_nomiss", (110, 200, 120)), ("week4_nomiss", (230, 90, 90)), ("week5_nomiss", (120, 200, 240)),
    ("week6_nomiss", (250, 160, 80)), ("week7_nomiss", (200, 60, 60)), ("ur_bad", (120, 120, 120)),
    ("ur_good", (255, 230, 120)), ("roadkill_enthusiast", (170, 90, 60)), ("oversinging", (90, 160, 250)),
    ("hype", (250, 110, 200)), ("two_keys", (120, 240, 200)), ("toastie", (210, 170, 110)),
    ("debugger", (160, 160, 240)),
]


def achievements():
    """One medal per achievement, numbered in the list's order, and the locked medal."""
    mark = font("akira.ttf", 64)

    def medal(colour, sign):
        im = new(150, 150)
        d = ImageDraw.Draw(im)
        d.ellipse([8, 8, 142, 142], fill=colour + (255,), outline=(0, 0, 0, 255), width=6)
        d.ellipse([26, 26, 124, 124], outline=(255, 255, 255, 200), width=4)
        im.alpha_composite(centred_text(150, 150, sign, mark, (30, 30, 30, 255)))
        return im
    for i, (tag, colour) in enumerate(ACHIEVEMENT_ICONS):
        save_image("achievements/" + tag, medal(colour, str(i + 1)))
    save_image("achievements/lockedachievement", medal((90, 90, 90), "?"))


def loading_screen():
    """The loading screen's picture: the game's name over a sunrise."""
    im = vgradient(720, 720, (40, 30, 90), (250, 170, 80))
    d = ImageDraw.Draw(im)
    d.ellipse([210, 380, 510, 680], fill=(255, 230, 140, 255))
    d.rectangle([0, 560, 720, 720], fill=(30, 20, 60, 255))
    im.alpha_composite(centred_text(720, 300, "BRIGHTMORROW", font("akira.ttf", 64), (255, 255, 255, 255), stroke=5))
    save_image("funkay", im)


def built_in_stages():
    """Plain pictures for the stages built into the play screen that no song of ours uses:
    flat shapes in each stage's colours, at sizes that fill the screen where the stage puts them."""
    rng = random.Random(31)

    def plain(w, h, top, bottom, shapes=()):
        im = vgradient(w, h, top, bottom)
        d = ImageDraw.Draw(im)
        for box, fill in shapes:
            d.rectangle(box, fill=fill)
        return im

    def crowd(w, h, colour, frames, lift):
        out = []
        for k in range(frames):
            fr = new(w, h)
            d = ImageDraw.Draw(fr)
            for j in range(w // 90):
                x = 20 + j * 90
                top = h // 3 - (lift if (j + k) % 2 else 0)
                d.ellipse((x, top, x + 60, top + 60), fill=colour)
                d.rectangle((x + 5, top + 60, x + 55, h), fill=colour)
            out.append(fr)
        return out

    # "stage": the back wall, the floor, lamps, curtains; the spotlight event's light and smoke
    # Wide enough for the calibration screen's view, which looks further right than a song's.
    save_image("stageback", plain(2400, 1300, (34, 30, 52, 255), (60, 52, 80, 255),
                                  [((0, 700, 2400, 1300), (44, 38, 60, 255))]))
    save_image("stagefront", plain(2300, 400, (90, 64, 48, 255), (60, 42, 30, 255)))
    lamp = new(200, 500)
    ImageDraw.Draw(lamp).polygon([(80, 0), (120, 0), (200, 500), (0, 500)], fill=(255, 240, 190, 60))
    save_image("stage_light", lamp)
    curtains = new(1900, 1000)
    d = ImageDraw.Draw(curtains)
    d.rectangle((0, 0, 1900, 120), fill=(120, 20, 30, 255))
    d.rectangle((0, 0, 260, 1000), fill=(140, 24, 36, 255))
    d.rectangle((1640, 0, 1900, 1000), fill=(140, 24, 36, 255))
    save_image("stagecurtains", curtains)
    light = new(500, 900)
    ImageDraw.Draw(light).polygon([(210, 0), (290, 0), (500, 900), (0, 900)], fill=(255, 255, 230, 160))
    save_image("spotlight", light.filter(ImageFilter.GaussianBlur(12)))
    smoke = new(900, 300)
    ImageDraw.Draw(smoke).ellipse((40, 60, 860, 280), fill=(200, 200, 210, 150))
    save_image("smoke", smoke.filter(ImageFilter.GaussianBlur(30)))

    # "spooky": the house, bright in its lightning frames
    def house(sky):
        im = plain(1280, 720, sky, (20, 16, 30, 255), [((0, 600, 1280, 720), (24, 20, 24, 255))])
        d = ImageDraw.Draw(im)
        d.polygon([(300, 600), (300, 300), (640, 120), (980, 300), (980, 600)], fill=(40, 34, 46, 255))
        for x in (380, 560, 740, 860):
            d.rectangle((x, 360, x + 60, 440), fill=(250, 200, 90, 255))
        return im
    save_atlas("halloween_bg", [("halloweem bg0", [house((30, 26, 60, 255))] * 2),
                                ("halloweem bg lightning strike",
                                 [house((220, 220, 255, 255)), house((120, 120, 180, 255)), house((30, 26, 60, 255))])])
    save_image("halloween_bg_low", house((30, 26, 60, 255)))

    # "mall" and "mallEvil"
    save_image("christmas/bgWalls", plain(2000, 1100, (120, 60, 50, 255), (70, 30, 30, 255)))
    save_atlas("christmas/upperBop", [("Upper Crowd Bob", crowd(1400, 400, (60, 40, 70, 255), 3, 20))])
    esc = new(2000, 1100)
    ImageDraw.Draw(esc).polygon([(300, 1100), (900, 300), (1100, 300), (500, 1100)], fill=(150, 150, 160, 255))
    save_image("christmas/bgEscalator", esc)
    tree = new(500, 900)
    d = ImageDraw.Draw(tree)
    for k in range(4):
        d.polygon([(250, 60 + k * 180), (60 + k * 10, 300 + k * 180), (440 - k * 10, 300 + k * 180)], fill=(30, 120, 50, 255))
    d.rectangle((220, 780, 280, 900), fill=(90, 50, 30, 255))
    save_image("christmas/christmasTree", tree)
    save_atlas("christmas/bottomBop", [("Bottom Level Boppers Idle", crowd(1600, 420, (90, 50, 110, 255), 3, 14)),
                                       ("Bottom Level Boppers HEY", crowd(1600, 420, (200, 90, 150, 255), 3, 40))])
    save_image("christmas/fgSnow", plain(2400, 600, (240, 244, 255, 255), (200, 210, 230, 255)))
    santa = []
    for k in range(3):
        fr = new(500, 600)
        d = ImageDraw.Draw(fr)
        d.ellipse((150, 40 + k * 6, 350, 240 + k * 6), fill=(240, 210, 190, 255))
        d.rectangle((120, 240, 380, 600), fill=(200, 30, 40, 255))
        santa.append(fr)
    save_atlas("christmas/santa", [("santa idle in fear", santa)])
    save_image("christmas/evilBG", plain(2000, 1100, (40, 0, 10, 255), (10, 0, 0, 255)))
    evil = new(700, 1000)
    d = ImageDraw.Draw(evil)
    d.polygon([(350, 40), (60, 900), (640, 900)], fill=(60, 10, 20, 255))
    for _ in range(12):
        x, y = rng.randint(200, 500), rng.randint(200, 850)
        d.ellipse((x, y, x + 24, y + 24), fill=(255, 40, 40, 255))
    save_image("christmas/evilTree", evil)
    save_image("christmas/evilSnow", plain(2400, 600, (120, 110, 120, 255), (80, 70, 80, 255)))

    # "school" and "schoolEvil": small pixel pictures the stage blows up six times
    save_image("weeb/weebSky", plain(256, 160, (120, 190, 240, 255), (200, 230, 250, 255)))
    school = new(256, 160)
    ImageDraw.Draw(school).rectangle((40, 50, 216, 120), fill=(230, 200, 170, 255))
    save_image("weeb/weebSchool", school)
    street = new(256, 160)
    ImageDraw.Draw(street).rectangle((0, 120, 256, 160), fill=(110, 110, 120, 255))
    save_image("weeb/weebStreet", street)
    back = new(256, 160)
    ImageDraw.Draw(back).rectangle((0, 80, 256, 110), fill=(60, 140, 70, 255))
    save_image("weeb/weebTreesBack", back)
    # a row of trees across the whole scene, swaying a pixel over the loop
    trees = new(19 * 256, 256)
    d = ImageDraw.Draw(trees)
    lines = []
    for k in range(19):
        x0 = k * 256
        sway = (0, 1, 2, 1, 0, -1, -2, -1)[k % 8]
        for j in range(6):
            x = x0 + 10 + j * 42
            d.ellipse((x + sway, 110, x + 40 + sway, 170), fill=(40, 120, 60, 255))
            d.rectangle((x + 17, 165, x + 23, 200), fill=(90, 60, 40, 255))
        lines.append("tree_%02d = %d 0 256 256" % (k, x0))
    save_png(trees, img_path("weeb/weebTrees"))
    with open(img_path("weeb/weebTrees")[:-4] + ".txt", "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    petals = []
    for k in range(4):
        fr = new(256, 160)
        d = ImageDraw.Draw(fr)
        for j in range(14):
            x, y = (j * 37 + k * 9) % 256, (j * 23 + k * 11) % 160
            d.rectangle((x, y, x + 2, y + 2), fill=(255, 180, 200, 255))
        petals.append(fr)
    save_atlas("weeb/petals", [("PETALS ALL", petals)])

    def girls(colour, count):
        out = []
        for k in range(count):
            fr = new(160, 40)
            d = ImageDraw.Draw(fr)
            for j in range(4):
                x = 10 + j * 38 + (2 if k < count // 2 else -2)
                d.rectangle((x, 8, x + 20, 40), fill=colour)
                d.rectangle((x + 4, 0, x + 16, 8), fill=(250, 220, 200, 255))
            out.append(fr)
        return out
    save_atlas("weeb/bgFreaks", [("BG girls group", girls((230, 120, 160, 255), 30)),
                                 ("BG fangirls dissuaded", girls((150, 110, 170, 255), 30))])
    evil_school = []
    for k in range(3):
        fr = plain(256, 160, (40 + k * 10, 0, 20, 255), (10, 0, 10, 255), [((40, 50, 216, 120), (90, 20, 40, 255))])
        evil_school.append(fr)
    save_atlas("weeb/animatedEvilSchool", [("background 2", evil_school)])
    save_image("weeb/animatedEvilSchool_low", evil_school[0])
    save_atlas("weeb/bgGhouls", [("BG freaks glitch instance", girls((120, 0, 40, 255), 6))])


# The chart editor's snaps (ChartingState's quantizations), one frame of "chart_quant" each.
CHART_SNAPS = [4, 8, 12, 16, 20, 24, 32, 48, 64, 96, 192]


def chart_editor():
    """The chart editor's event marker and its snap indicator: a right-pointing flag per snap,
    coloured from red (whole beats) toward violet (the finest snaps), with its number."""
    # One grid cell (40 px), the size the grid draws it at.
    im = new(40, 40)
    d = ImageDraw.Draw(im)
    d.polygon([(20, 1), (39, 20), (20, 39), (1, 20)], fill=(0, 0, 0, 255))
    d.polygon([(20, 5), (35, 20), (20, 35), (5, 20)], fill=(250, 250, 250, 255))
    d.polygon([(20, 11), (29, 20), (20, 29), (11, 20)], fill=(120, 120, 130, 255))
    save_image("eventArrow", im)

    digits = font("vcr.ttf", 12)
    frames = []
    for i, snap in enumerate(CHART_SNAPS):
        hue = i / (len(CHART_SNAPS) - 1) * 0.8
        r, g, b = (int(255 * c) for c in colorsys.hsv_to_rgb(hue, 0.75, 1.0))
        fr = new(32, 32)
        fd = ImageDraw.Draw(fr)
        fd.polygon([(1, 1), (30, 16), (1, 31)], fill=(0, 0, 0, 255))
        fd.polygon([(3, 5), (25, 16), (3, 27)], fill=(r, g, b, 255))
        fr.alpha_composite(centred_text(22, 32, str(snap), digits, (0, 0, 0, 255)))
        frames.append(fr)
    save_atlas("chart_quant", [("chart_quant", frames)])


def dialogue_box():
    """The portrait dialogue box: the speech bubble (a white balloon with a tail toward the
    speaker, wider and spikier when angry, the tail in the middle for a centred speaker), each
    with its opening frames, and the portraits' sheets: a singer's head and shoulders, the
    mouth moving while it talks."""
    bw, bh = 1250, 320
    ink = (20, 20, 30, 255)

    def bubble(angry, middle, grow=1.0):
        im = new(bw, bh)
        d = ImageDraw.Draw(im)
        w, h = (bw - 60) * grow, (bh - 90) * grow
        x0, y0 = (bw - w) / 2, 70 + (bh - 90 - h) / 2
        tail_x = bw / 2 if middle else bw - 260
        d.polygon([(tail_x - 40, y0 + 10), (tail_x + 30 * (0 if middle else 1), 6), (tail_x + 40, y0 + 10)],
                  fill=(255, 255, 255, 255), outline=ink, width=6)
        if angry:
            pts = []
            for k in range(48):
                a = 2 * math.pi * k / 48
                r = 1.0 if k % 2 == 0 else 0.9
                pts.append((x0 + w / 2 + math.cos(a) * w / 2 * r, y0 + h / 2 + math.sin(a) * h / 2 * r))
            d.polygon(pts, fill=(255, 255, 255, 255), outline=ink, width=6)
        else:
            d.rounded_rectangle([x0, y0, x0 + w, y0 + h], radius=int(60 * grow) + 1, fill=(255, 255, 255, 255),
                                outline=ink, width=6)
        return im

    named = []
    for loop, opening, angry, middle in (("speech bubble normal", "Speech Bubble Normal Open", False, False),
                                         ("AHH speech bubble", "speech bubble loud open", True, False),
                                         ("speech bubble middle", "Speech Bubble Middle Open", False, True),
                                         ("AHH Speech Bubble middle", "speech bubble Middle loud open", True, True)):
        named.append((loop, [bubble(angry, middle)]))
        named.append((opening, [bubble(angry, middle, g) for g in (0.4, 0.7, 1.0)]))
    save_atlas("speech_bubble", named, max_width=2560)

    looks = {"bf": ((49, 176, 209, 255), (255, 222, 190, 255))}
    for name, (image, _, expressions) in DIALOGUE_PORTRAITS.items():
        body, skin = looks[name]

        def bust(arms):
            return figure(500, 800, body, skin, None, arms=arms).crop((0, 0, 500, 500))

        named = []
        for anim, talking, resting in expressions:
            pose = "up" if anim == "shout" else "left"
            named.append((talking, [bust(pose), bust("down"), bust(pose), bust("down")]))
            named.append((resting, [bust("down")]))
        save_atlas("dialogue/" + image, named)


def main():
    dialogue_box()
    chart_editor()
    loading_screen()
    achievements()
    other_menus()
    note_assets()
    note_splashes()
    alphabet()
    character_sheets()
    title_and_menus()
    play_screen()
    built_in_stages()


if __name__ == "__main__":
    main()
