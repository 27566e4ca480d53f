#!/usr/bin/env python3
"""Writes the engine's two built-in sounds (our own synthesis) and encodes them with oggenc."""
import math, os, struct, subprocess, sys, tempfile, wave

RATE = 44100
out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "lumen", "sounds")

def tone(parts):
    """parts: (frequency Hz, seconds, volume) played one after another, each with a short fade."""
    samples = []
    for freq, secs, vol in parts:
        n = int(RATE * secs)
        for i in range(n):
            env = min(1.0, i / (0.005 * RATE), (n - i) / (0.02 * RATE))
            samples.append(vol * env * math.sin(2 * math.pi * freq * i / RATE))
    return samples

def write(name, samples):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, name + ".wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))
        subprocess.run(["oggenc", "-Q", "-q", "4", "-o", os.path.join(out_dir, name + ".ogg"), wav], check=True)

os.makedirs(out_dir, exist_ok=True)
write("beep", tone([(880.0, 0.08, 0.5)]))                                      # volume tray
write("lumen", tone([(523.25, 0.12, 0.4), (659.25, 0.12, 0.4), (783.99, 0.3, 0.4)]))  # splash
