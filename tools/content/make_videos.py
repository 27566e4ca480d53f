#!/usr/bin/python3
"""The cut-scene videos the two songs play: short clips drawn frame by frame with Pillow and
encoded by ffmpeg (H.264, single-threaded, bit-exact flags and no metadata, so a second run
gives the same bytes). They play over the song, so they carry no sound of their own.

    make_videos.py [ASSETS_DIR]
"""
import math
import os
import subprocess

from PIL import Image, ImageDraw, ImageFont

from content_common import ensure_dir, out_root

# The play screen shows a video at its own size from the top left corner: the clips are made
# at the game's size so that they cover the screen.
W, H, FPS = 1280, 720, 24
S = W / 640  # the clips were laid out for 640 x 360
OUT = out_root()

CLIPS = [
    # key, seconds, background colours, caption
    ("CUTSCENE_1", 5, ((30, 18, 60), (175, 102, 206)), "RIZAVU"),
    ("CUTSCENE_Rizavu", 4, ((10, 10, 40), (60, 200, 220)), "ONE MORE TIME"),
    ("CUTSCENE_2", 4, ((40, 5, 5), (240, 110, 20)), "DADE ZAROZE"),
]


def frames(seconds, colours, caption):
    fnt = ImageFont.truetype(os.path.join(OUT, "fonts", "akira.ttf"), int(48 * S))
    top, bottom = colours
    total = seconds * FPS
    for i in range(total):
        t = i / total
        im = Image.new("RGB", (W, H))
        d = ImageDraw.Draw(im)
        for y in range(0, H, 4):
            k = y / H
            d.rectangle([0, y, W, y + 3], fill=tuple(int(top[c] + (bottom[c] - top[c]) * k) for c in range(3)))
        for j in range(6):
            r = (30 + 20 * j) * S
            x = W / 2 + math.cos(t * 6.28 + j) * (80 + 30 * j) * S
            y = H / 2 + math.sin(t * 6.28 * 2 + j) * 60 * S
            d.ellipse([x - r / 2, y - r / 2, x + r / 2, y + r / 2], outline=(255, 255, 255), width=int(4 * S))
        box = d.textbbox((0, 0), caption, font=fnt)
        fade = min(1.0, min(t, 1 - t) * 6)
        col = tuple(int(255 * fade) for _ in range(3))
        d.text(((W - (box[2] - box[0])) / 2, H - 90 * S), caption, font=fnt, fill=col)
        yield im.tobytes()


def encode(key, seconds, colours, caption):
    path = ensure_dir(os.path.join(OUT, "videos", key + ".mp4"))
    cmd = ["ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "%dx%d" % (W, H),
           "-r", str(FPS), "-i", "-", "-an", "-c:v", "libx264", "-preset", "medium", "-crf", "30",
           "-threads", "1", "-x264-params", "threads=1:sliced-threads=0", "-pix_fmt", "yuv420p",
           "-fflags", "+bitexact", "-flags", "+bitexact", "-map_metadata", "-1", "-movflags", "+faststart", path]
    proc = subprocess.Popen(cmd, stdin=subprocess.PIPE)
    for frame in frames(seconds, colours, caption):
        proc.stdin.write(frame)
    proc.stdin.close()
    if proc.wait() != 0:
        raise SystemExit("ffmpeg failed for " + key)


def main():
    for clip in CLIPS:
        encode(*clip)


if __name__ == "__main__":
    main()
