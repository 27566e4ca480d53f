"""Shared helpers of the content generators: where assets go, deterministic PNG, Ogg and
Sparrow atlas writers. Every generator takes an optional output root (default: the repo's
assets/ folder) so the reproducibility check can regenerate into a temporary folder."""
import io
import os
import struct
import subprocess
import sys
import tempfile
import wave
import zlib
from xml.sax.saxutils import quoteattr

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def out_root(argv=None):
    argv = sys.argv if argv is None else argv
    return os.path.abspath(argv[1]) if len(argv) > 1 else os.path.join(REPO, "assets")


def ensure_dir(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def write_bytes(path, data):
    with open(ensure_dir(path), "wb") as f:
        f.write(data)


def write_text(path, text):
    write_bytes(path, text.encode("utf-8"))


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def save_png(image, path):
    """RGBA PNG with only IHDR, IDAT and IEND: no time, text or gamma chunks, fixed compression."""
    import numpy as np
    img = image.convert("RGBA")
    w, h = img.size
    px = np.frombuffer(img.tobytes(), dtype=np.uint8).reshape(h, w * 4)
    # "Up" filter on every row but the first: flat shapes and vertical gradients pack small.
    up = px.copy()
    up[1:] = px[1:] - px[:-1]
    filt = np.full((h, 1), 2, dtype=np.uint8)
    filt[0] = 0
    rows = np.hstack([filt, up]).tobytes()
    data = b"\x89PNG\r\n\x1a\n"
    data += _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += _chunk(b"IDAT", zlib.compress(rows, 9))
    data += _chunk(b"IEND", b"")
    write_bytes(path, data)


def frame_name(prefix, index):
    return "%s%04d" % (prefix, index)


def save_sparrow(frames, sheet, png_path, xml_path=None, image_name=None):
    """frames: list of (name, x, y, w, h) inside the sheet. Writes the PNG and its XML."""
    save_png(sheet, png_path)
    xml_path = xml_path or png_path[:-4] + ".xml"
    image_name = image_name or os.path.basename(png_path)
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<TextureAtlas imagePath=%s>" % quoteattr(image_name)]
    for name, x, y, w, h in frames:
        lines.append('\t<SubTexture name=%s x="%d" y="%d" width="%d" height="%d"/>' % (quoteattr(name), x, y, w, h))
    lines.append("</TextureAtlas>")
    write_text(xml_path, "\n".join(lines) + "\n")


def pack_rows(images, max_width=2048, pad=2):
    """Shelf packing of (name, PIL image) in the given order; returns the sheet and frame rects."""
    from PIL import Image
    x = y = shelf = 0
    placed = []
    width = 0
    for name, im in images:
        w, h = im.size
        if x + w > max_width and x > 0:
            x, y, shelf = 0, y + shelf + pad, 0
        placed.append((name, x, y, w, h, im))
        x += w + pad
        shelf = max(shelf, h)
        width = max(width, x)
    height = y + shelf
    sheet = Image.new("RGBA", (max(1, width), max(1, height)), (0, 0, 0, 0))
    for name, px, py, w, h, im in placed:
        sheet.paste(im, (px, py))
    return sheet, [(n, px, py, w, h) for n, px, py, w, h, _ in placed]


def save_ogg(samples, path, rate=44100, quality=3, serial=1):
    """samples: numpy float array, shape (n,) or (n, channels), in -1..1."""
    import numpy as np
    data = np.asarray(samples, dtype=np.float64)
    if data.ndim == 1:
        data = data[:, None]
    pcm = (np.clip(data, -1.0, 1.0) * 32767.0).round().astype("<i2")
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(pcm.shape[1])
            w.setsampwidth(2)
            w.setframerate(rate)
            w.writeframes(pcm.tobytes())
        ogg = os.path.join(tmp, "out.ogg")
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", str(serial), "-o", ogg, wav], check=True)
        with open(ogg, "rb") as f:
            write_bytes(path, f.read())
