#!/usr/bin/env python3
"""Makes the type-writer text's default typing sound (our own synthesis: a short key click),
encodes it with oggenc and writes the bytes as a C++ array included by TypeSound.cpp."""
import math, os, struct, subprocess, sys, tempfile, wave

RATE = 44100
FRAMES = 2251  # about 51 ms
root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "lumen", "addons", "text", "TypeSoundOgg.inc")

def click():
    seed = 12345
    samples = []
    for i in range(FRAMES):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = seed / 0x3FFFFFFF - 1.0
        t = i / RATE
        body = math.sin(2 * math.pi * 1900 * t) * math.exp(-t * 120)   # the key's ring
        snap = noise * math.exp(-t * 400)                              # the strike
        fade = min(1.0, (FRAMES - i) / (0.004 * RATE))
        samples.append(0.45 * (0.6 * body + 0.4 * snap) * fade)
    return samples

with tempfile.TemporaryDirectory() as tmp:
    wav = os.path.join(tmp, "type.wav")
    ogg = os.path.join(tmp, "type.ogg")
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in click()))
    subprocess.run(["oggenc", "-Q", "-b", "48", "-o", ogg, wav], check=True)
    data = open(ogg, "rb").read()

with open(out, "w") as f:
    f.write("// Made by tools/content/make_type_sound.py: the Ogg Vorbis bytes of the typing sound.\n")
    for i in range(0, len(data), 16):
        f.write(" ".join("0x%02x," % b for b in data[i:i + 16]) + "\n")
print(out, len(data), "bytes")
