#!/usr/bin/python3
"""The game's fonts: freely licensed Debian fonts, cut down to Latin text and renamed to the
file and family names the game asks for. Each source family's licence is copied beside them.

    make_fonts.py [ASSETS_DIR]
"""
import os
import shutil

from fontTools import subset
from fontTools.ttLib import TTFont

from content_common import ensure_dir, out_root, write_text

DEJAVU = "/usr/share/fonts/truetype/dejavu/"
LIBERATION = "/usr/share/fonts/truetype/liberation/"
FREE_OTF = "/usr/share/fonts/opentype/freefont/"

# file under fonts/, family name, style, source file, licence
FONTS = [
    ("vcr.ttf", "VCR OSD Mono", "Regular", DEJAVU + "DejaVuSansMono-Bold.ttf", "DejaVu"),
    ("pixel.otf", "Pixel Arial 11 Bold", "Regular", FREE_OTF + "FreeSansBold.otf", "FreeFont"),
    ("akira.ttf", "Akira Expanded", "Regular", LIBERATION + "LiberationSans-BoldItalic.ttf", "Liberation"),
    ("greatertheory.otf", "Greater Theory", "Regular", FREE_OTF + "FreeSerifBold.otf", "FreeFont"),
    ("modern.ttf", "Modern Sans", "Regular", LIBERATION + "LiberationSansNarrow-Bold.ttf", "Liberation"),
    ("ty.ttf", "TY Sans", "Regular", DEJAVU + "DejaVuSans.ttf", "DejaVu"),
    ("TY.ttf", "TY Sans", "Regular", DEJAVU + "DejaVuSans.ttf", "DejaVu"),
    ("options.ttf", "Options Sans", "Regular", LIBERATION + "LiberationSans-Bold.ttf", "Liberation"),
    ("DadozuzEzired.odi", "Dadozuz Ezired", "Regular", DEJAVU + "DejaVuSerif-Bold.ttf", "DejaVu"),
]

# The engine's own fonts under assets/lumen/fonts/: whole fonts (the engine's text may need any
# glyph), only renamed.
ENGINE_FONTS = [
    ("nokiafc22.ttf", "Nokia Cellphone FC Small", "Regular", DEJAVU + "DejaVuSansMono.ttf"),
    ("monsterrat.ttf", "Monsterrat", "Regular", DEJAVU + "DejaVuSans.ttf"),
]

LICENCES = {
    "DejaVu": "/usr/share/doc/fonts-dejavu-core/copyright",
    "Liberation": "/usr/share/doc/fonts-liberation/copyright",
    "FreeFont": "/usr/share/doc/fonts-freefont-otf/copyright",
}

# Printable ASCII, Latin-1, curly quotes, dashes, ellipsis and the two heavy quote marks.
UNICODES = list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)) + [
    0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2026, 0x275D, 0x275E]
FIXED_TIME = 0x7C25B080  # 2020-01-01, seconds since 1904: keeps head stable


def rename(font, family, style):
    names = font["name"]
    full = family if style == "Regular" else family + " " + style
    ps = (family + "-" + style).replace(" ", "")
    for rec in list(names.names):
        if rec.nameID in (1, 2, 3, 4, 6, 16, 17, 21, 22):
            names.removeNames(nameID=rec.nameID)
    for pid, eid, lid in ((3, 1, 0x409), (1, 0, 0)):
        names.setName(family, 1, pid, eid, lid)
        names.setName(style, 2, pid, eid, lid)
        names.setName("Brightmorrow:" + full, 3, pid, eid, lid)
        names.setName(full, 4, pid, eid, lid)
        names.setName(ps, 6, pid, eid, lid)
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [ps]
        top = cff.topDictIndex[0]
        top.FullName = full
        top.FamilyName = family
    font["head"].created = FIXED_TIME
    font["head"].modified = FIXED_TIME


def make(out, name, family, style, source):
    opts = subset.Options()
    opts.name_IDs = ["*"]
    opts.name_languages = ["*"]
    opts.layout_features = ["*"]
    opts.notdef_outline = True
    opts.drop_tables += ["FFTM"]
    opts.recalc_timestamp = False
    font = TTFont(source, recalcTimestamp=False)
    sub = subset.Subsetter(opts)
    sub.populate(unicodes=UNICODES)
    sub.subset(font)
    rename(font, family, style)
    path = ensure_dir(os.path.join(out, "fonts", name))
    font.save(path)


def make_engine_font(out, name, family, style, source):
    font = TTFont(source, recalcTimestamp=False)
    rename(font, family, style)
    font.save(ensure_dir(os.path.join(out, "lumen", "fonts", name)))


def main():
    out = out_root()
    for name, family, style, source, _ in FONTS:
        make(out, name, family, style, source)
    for name, family, style, source in ENGINE_FONTS:
        make_engine_font(out, name, family, style, source)
    for key, src in sorted(LICENCES.items()):
        shutil.copyfile(src, os.path.join(out, "fonts", "LICENSE-%s.txt" % key))
    lines = ["The game's fonts, cut to Latin text and renamed from Debian font packages",
             "(fonts-dejavu-core, fonts-liberation, fonts-freefont-otf) by tools/content/make_fonts.py.", ""]
    for name, family, _, source, lic in FONTS:
        lines.append("- %s: \"%s\", from %s (licence: LICENSE-%s.txt)" % (name, family, os.path.basename(source), lic))
    write_text(os.path.join(out, "fonts", "README.md"), "\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
