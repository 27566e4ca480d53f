#!/usr/bin/python3
"""Our own music and sounds, synthesized with numpy and encoded with oggenc:
- the two songs (songs/<song>/Inst.ogg and Voices.ogg) and their charts
  (data/<song>/<song>.json), all three made from one beat grid so every note sits on the
  step it is heard on;
- the menu, title, pause and game-over music (music/, shared/music/);
- the menu, countdown, miss and hit sounds (sounds/).

    make_music.py [ASSETS_DIR]
"""
import json
import os
import zlib

import numpy as np

from content_common import out_root, save_ogg, write_text

RATE = 44100


# ---------------------------------------------------------------- instruments

def midi_hz(n):
    return 440.0 * 2.0 ** ((n - 69) / 12.0)


def env(n, attack=0.005, release=0.05, hold=None):
    t = np.arange(n) / RATE
    a = np.clip(t / max(attack, 1e-4), 0, 1)
    r = np.clip((n / RATE - t) / max(release, 1e-4), 0, 1)
    e = a * r
    if hold is not None:
        e *= np.exp(-t / hold)
    return e


def osc(freq, n, shape="sine", phase=0.0):
    t = np.arange(n) / RATE
    p = (freq * t + phase) % 1.0
    if shape == "sine":
        return np.sin(2 * np.pi * p)
    if shape == "saw":
        return 2 * p - 1
    if shape == "square":
        return np.where(p < 0.5, 1.0, -1.0)
    if shape == "tri":
        return 4 * np.abs(p - 0.5) - 1
    raise ValueError(shape)


def lowpass(x, cutoff):
    a = np.exp(-2 * np.pi * cutoff / RATE)
    y = np.empty_like(x)
    acc = 0.0
    # one-pole filter; short buffers only, so a plain loop is fine
    for i, v in enumerate(x):
        acc = (1 - a) * v + a * acc
        y[i] = acc
    return y


def kick(n):
    t = np.arange(n) / RATE
    f = 45 + 110 * np.exp(-t * 30)
    return np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-t * 9)


def snare(n, rng):
    t = np.arange(n) / RATE
    noise = rng.uniform(-1, 1, n)
    return (0.7 * noise * np.exp(-t * 18) + 0.4 * np.sin(2 * np.pi * 190 * t) * np.exp(-t * 25))


def hat(n, rng):
    t = np.arange(n) / RATE
    noise = rng.uniform(-1, 1, n)
    noise = np.diff(noise, prepend=0.0)  # brighter
    return noise * np.exp(-t * 60) * 0.5


def voice(freq, n, vowel, vib_rate=5.5, vib_depth=0.012):
    """A voice-like lead: a pulse with vibrato through two formant resonators."""
    t = np.arange(n) / RATE
    vib = 1 + vib_depth * np.sin(2 * np.pi * vib_rate * t) * np.clip(t / 0.15, 0, 1)
    phase = np.cumsum(freq * vib) / RATE
    src = 2 * (phase % 1.0) - 1 + 0.5 * np.sign(np.sin(2 * np.pi * phase))
    out = np.zeros(n)
    for f, bw, g in vowel:
        r = np.exp(-np.pi * bw / RATE)
        c = 2 * r * np.cos(2 * np.pi * f / RATE)
        y1 = y2 = 0.0
        y = np.empty(n)
        for i in range(n):
            v = src[i] + c * y1 - r * r * y2
            y[i] = v
            y2, y1 = y1, v
        out += g * y * (1 - r)
    return out / (np.max(np.abs(out)) + 1e-9)


VOWELS = {
    "a": [(800, 80, 1.0), (1200, 90, 0.6)],
    "o": [(500, 70, 1.0), (900, 90, 0.5)],
    "e": [(450, 70, 1.0), (1900, 100, 0.5)],
    "i": [(300, 60, 1.0), (2300, 110, 0.4)],
    "u": [(330, 60, 1.0), (800, 80, 0.4)],
}


def mix_into(buf, at, sig, gain=1.0):
    if at >= len(buf):
        return
    end = min(len(buf), at + len(sig))
    buf[at:end] += gain * sig[:end - at]


# ---------------------------------------------------------------- songs

class Song:
    def __init__(self, name, title, bpm, root, progression, sections, seed, speed, stage, opponent, scale):
        self.name, self.title, self.bpm, self.root = name, title, bpm, root
        self.progression, self.sections, self.seed = progression, sections, seed
        self.speed, self.stage, self.opponent, self.scale = speed, stage, opponent, scale
        self.step_ms = 60000.0 / bpm / 4
        self.step_samples = RATE * 60.0 / bpm / 4


INTRO_SECTIONS = 4  # both shows keep the HUD or the receptors hidden for the first 64 steps


def singer_of(section):
    """Two sections opponent, two sections player, after the intro; the last two are an outro."""
    if section < INTRO_SECTIONS:
        return None
    return "opponent" if ((section - INTRO_SECTIONS) // 2) % 2 == 0 else "player"


def melody(song):
    """[(section, step_in_section, length_steps, midi, vowel)] for the sung sections."""
    rng = np.random.default_rng(song.seed)
    notes = []
    rhythms = [
        [(0, 2), (2, 2), (4, 4), (8, 2), (10, 2), (12, 4)],
        [(0, 3), (4, 2), (6, 2), (8, 6), (14, 2)],
        [(0, 1), (2, 1), (4, 2), (6, 2), (8, 1), (10, 1), (12, 4)],
        [(0, 4), (4, 4), (8, 2), (10, 2), (12, 3)],
    ]
    vowels = "aoeiu"
    for s in range(song.sections - 2):
        who = singer_of(s)
        if who is None:
            continue
        chord = song.progression[s % len(song.progression)]
        rhythm = rhythms[int(rng.integers(0, len(rhythms)))]
        octave = 12 if who == "player" else 0
        for start, length in rhythm:
            degree = int(rng.integers(0, len(song.scale)))
            if rng.random() < 0.45:
                degree = [0, 2, 4][int(rng.integers(0, 3))]  # lean on the chord
            midi = song.root + 12 + chord + song.scale[degree] + octave
            notes.append((s, start, length, midi, vowels[int(rng.integers(0, 5))], who, degree))
    return notes


def render_song(song):
    total_steps = song.sections * 16
    n = int(total_steps * song.step_samples) + RATE  # a second of tail
    inst = np.zeros(n)
    voc = np.zeros(n)
    rng = np.random.default_rng(song.seed + 1)
    st = song.step_samples
    k = kick(int(0.35 * RATE))
    for step in range(total_steps):
        sec = step // 16
        at = int(step * st)
        intro = sec < 1
        outro = sec >= song.sections - 1
        if step % 4 == 0 and not intro:
            mix_into(inst, at, k, 0.55)
        if step % 8 == 4 and not intro:
            mix_into(inst, at, snare(int(0.2 * RATE), rng), 0.35)
        if step % 2 == 0 and not outro:
            mix_into(inst, at, hat(int(0.06 * RATE), rng), 0.18 if step % 4 else 0.1)
    for sec in range(song.sections):
        chord = song.progression[sec % len(song.progression)]
        base = song.root + chord
        third = song.scale[2] if song.scale[2] in (3, 4) else 3
        sec_n = int(16 * st)
        at = int(sec * 16 * st)
        pad = np.zeros(sec_n)
        for iv, g in ((0, 0.5), (third, 0.35), (7, 0.35)):
            f = midi_hz(base + 12 + iv)
            pad += g * (osc(f, sec_n, "saw") + osc(f * 1.004, sec_n, "saw"))
        pad *= env(sec_n, 0.08, 0.15) * 0.06
        mix_into(inst, at, pad)
        for beat in range(4):
            bn = int(st * 3.6)
            f = midi_hz(base - 12 + (7 if beat == 3 else 0))
            b = (0.6 * osc(f, bn, "square") + osc(f, bn, "tri")) * env(bn, 0.004, 0.05, 0.25)
            mix_into(inst, at + int(beat * 4 * st), b, 0.16 if sec >= 1 else 0.08)
    for sec, start, length, midi, vowel, who, _ in melody(song):
        at = int((sec * 16 + start) * st)
        ln = int(length * st * 0.95)
        timbre = VOWELS[vowel]
        sig = voice(midi_hz(midi), ln, timbre, 5.0 if who == "player" else 6.2)
        sig *= env(ln, 0.01, min(0.06, 0.3 * ln / RATE))
        sig *= 0.12 / (np.sqrt(np.mean(sig ** 2)) + 1e-9)  # every syllable equally loud
        mix_into(voc, at, sig)
    fade = np.ones(n)
    fade[-RATE:] = np.linspace(1, 0, RATE)
    inst *= 0.9 / np.max(np.abs(inst))
    voc *= min(1.0, 0.9 / np.max(np.abs(voc)))
    return inst * fade, voc * fade


def chart(song):
    """The chart record of the song: one section per bar, notes on the steps the voices sing."""
    sections = []
    by_section = {}
    for sec, start, length, midi, vowel, who, degree in melody(song):
        by_section.setdefault(sec, []).append((start, length, degree))
    lane_of = [0, 1, 2, 3, 2, 1, 3]
    for sec in range(song.sections):
        who = singer_of(sec)
        notes = []
        for start, length, degree in by_section.get(sec, []):
            time = round((sec * 16 + start) * song.step_ms, 3)
            sustain = round((length - 1) * song.step_ms, 3) if length >= 3 else 0
            notes.append([time, lane_of[degree % len(lane_of)], sustain])
        sections.append({
            "sectionNotes": notes,
            "sectionBeats": 4,
            "typeOfSection": 0,
            "mustHitSection": who == "player",
            "gfSection": False,
            "bpm": song.bpm,
            "changeBPM": False,
            "altAnim": False,
        })
    record = {
        "song": song.title,
        "notes": sections,
        "events": [],
        "bpm": song.bpm,
        "needsVoices": True,
        "speed": song.speed,
        "player1": "bf",
        "player2": song.opponent,
        "gfVersion": "gf",
        "stage": song.stage,
        "arrowSkin": "",
        "splashSkin": "noteSplashes",
    }
    return {"song": record}


MINOR = [0, 2, 3, 5, 7, 8, 10]
DORIAN = [0, 2, 3, 5, 7, 9, 10]
SONGS = [
    Song("rizavu", "Rizavu", 172, 45, [0, 8, 3, 10], 120, 4101, 2.4, "rizavu", "dad", MINOR),
    Song("dade-zaroze", "Dade Zaroze", 180, 50, [0, 5, 10, 7], 200, 4202, 2.7, "yourFriend", "dad", DORIAN),
]


# ---------------------------------------------------------------- loops and sounds

def loop_track(bpm, root, progression, bars, seed, drums=True, bright=1.0, scale=MINOR):
    song = Song("loop", "loop", bpm, root, progression, bars, seed, 1, "", "", scale)
    st = song.step_samples
    n = int(bars * 16 * st)
    out = np.zeros(n + RATE)
    rng = np.random.default_rng(seed)
    for bar in range(bars):
        chord = progression[bar % len(progression)]
        base = root + chord
        at = int(bar * 16 * st)
        bn = int(16 * st)
        pad = np.zeros(bn)
        for iv in (0, scale[2], 7, 12):
            pad += osc(midi_hz(base + 12 + iv), bn, "tri")
        mix_into(out, at, pad * env(bn, 0.3, 0.3) * 0.05)
        for step in range(0, 16, 2):
            f = midi_hz(base + 24 + scale[int(rng.integers(0, len(scale)))])
            ln = int(st * 1.8)
            mix_into(out, at + int(step * st), osc(f, ln, "square") * env(ln, 0.003, 0.04, 0.12), 0.04 * bright)
        if drums:
            for step in range(16):
                if step % 4 == 0:
                    mix_into(out, at + int(step * st), kick(int(0.3 * RATE)), 0.4)
                if step % 8 == 4:
                    mix_into(out, at + int(step * st), snare(int(0.15 * RATE), rng), 0.2)
    # the tail wraps onto the start so the loop is seamless
    out[:RATE] += out[n:n + RATE]
    return out[:n]


def tone_seq(notes, shape="square", gain=0.35):
    """notes: [(midi, seconds)] played one after another."""
    parts = []
    for midi, sec in notes:
        ln = int(sec * RATE)
        parts.append(osc(midi_hz(midi), ln, shape) * env(ln, 0.003, 0.03, sec * 0.8) * gain)
    return np.concatenate(parts)


def sounds():
    rng = np.random.default_rng(77)
    out = {}
    out["scrollMenu"] = tone_seq([(84, 0.06)], "square", 0.25)
    out["confirmMenu"] = tone_seq([(72, 0.07), (76, 0.07), (79, 0.07), (84, 0.5)], "square", 0.3)
    out["cancelMenu"] = tone_seq([(72, 0.08), (67, 0.08), (60, 0.3)], "square", 0.3)
    for name, midi in (("intro3", 67), ("intro2", 69), ("intro1", 71)):
        out[name] = voice(midi_hz(midi), int(0.3 * RATE), VOWELS["o"]) * env(int(0.3 * RATE), 0.01, 0.08) * 0.5
    out["introGo"] = voice(midi_hz(79), int(0.5 * RATE), VOWELS["a"]) * env(int(0.5 * RATE), 0.01, 0.15)
    for name in ("intro3", "intro2", "intro1", "introGo"):
        out[name] *= 0.5 / np.max(np.abs(out[name]))
    for i in (1, 2, 3):
        ln = int(0.25 * RATE)
        t = np.arange(ln) / RATE
        f = (220 - 30 * i) * np.exp(-t * 4)
        body = np.sin(2 * np.pi * np.cumsum(f) / RATE)
        out["missnote%d" % i] = (0.6 * body + 0.3 * rng.uniform(-1, 1, ln)) * np.exp(-t * 14) * 0.5
    ln = int(0.05 * RATE)
    t = np.arange(ln) / RATE
    out["hitsound"] = (np.sin(2 * np.pi * 2400 * t) * 0.6 + rng.uniform(-1, 1, ln) * 0.4) * np.exp(-t * 120) * 0.6
    # the chart editor: the metronome's tick, and the four hit sounds of charts whose player
    # is the girlfriend (one pitch per direction); sharp starts, so they sit on their beat
    tick = np.random.default_rng(83)
    ln = int(0.03 * RATE)
    t = np.arange(ln) / RATE
    out["Metronome_Tick"] = (np.sin(2 * np.pi * 1600 * t) * 0.7 + tick.uniform(-1, 1, ln) * 0.3) * np.exp(-t * 160) * 0.6
    for i, midi in enumerate((76, 79, 83, 86), 1):
        ln = int(0.12 * RATE)
        out["GF_%d" % i] = voice(midi_hz(midi), ln, VOWELS["a"]) * env(ln, 0.001, 0.04)
        out["GF_%d" % i] *= 0.5 / np.max(np.abs(out["GF_%d" % i]))
    # the built-in stages: thunder of the lightning stage, the lights going out in the mall
    storm = np.random.default_rng(91)
    for i, (crack, rumble) in enumerate(((0.5, 300), (0.35, 220)), 1):
        ln = int(2.0 * RATE)
        t = np.arange(ln) / RATE
        noise = storm.uniform(-1, 1, ln)
        body = lowpass(noise, rumble) * 6 * np.exp(-t * 1.6) * np.minimum(1, t * 40)
        snap = noise * np.exp(-t * 30) * crack
        sig = body + snap
        out["thunder_%d" % i] = sig * 0.7 / np.max(np.abs(sig))
    ln = int(0.4 * RATE)
    t = np.arange(ln) / RATE
    clunk = kick(ln) * 0.8 + lowpass(storm.uniform(-1, 1, ln), 900) * 3 * np.exp(-t * 20)
    out["Lights_Shut_off"] = clunk * 0.6 / np.max(np.abs(clunk))
    # the portrait dialogue box: a soft blip per typed letter, a falling pair when it moves on
    out["dialogue"] = tone_seq([(93, 0.035)], "tri", 0.3)
    out["dialogueClose"] = tone_seq([(79, 0.05), (72, 0.12)], "square", 0.2)
    return out


def serial_of(key):
    """The Ogg stream serial: fixed per file, so adding a file changes no other."""
    return zlib.crc32(key.encode("utf-8")) & 0x7FFFFFFF


def main():
    out = out_root()
    for song in SONGS:
        inst, voc = render_song(song)
        for track, samples in (("Inst", inst), ("Voices", voc)):
            key = "songs/%s/%s" % (song.name, track)
            save_ogg(samples, os.path.join(out, key + ".ogg"), quality=2, serial=serial_of(key))
        write_text(os.path.join(out, "data", song.name, song.name + ".json"), json.dumps(chart(song), indent="\t") + "\n")
    loops = [
        ("music/GoofyIntro", loop_track(102, 48, [0, 5, 7, 5], 8, 11)),
        ("music/DadivOzar", loop_track(110, 45, [0, 8, 3, 10], 8, 12)),
        ("music/freakyMenu", loop_track(102, 48, [0, 9, 5, 7], 8, 13, scale=[0, 2, 4, 5, 7, 9, 11])),
        ("music/offsetSong", loop_track(120, 48, [0], 4, 18, bright=0.8)),
        ("music/gameOver", loop_track(80, 40, [0, 8], 4, 14, drums=False, bright=0.6)),
        ("music/gameOverConfirm", tone_seq([(64, 0.15), (67, 0.15), (71, 0.15), (76, 1.2)], "tri", 0.4)),
        ("shared/music/tea-time", loop_track(90, 53, [0, 5, 9, 7], 8, 15, drums=False, scale=[0, 2, 4, 5, 7, 9, 11])),
        ("shared/music/breakfast", loop_track(96, 55, [0, 7, 9, 5], 8, 16, scale=[0, 2, 4, 5, 7, 9, 11])),
        ("shared/music/darkForest", loop_track(76, 38, [0, 8, 5, 3], 8, 17, drums=False, bright=0.5)),
    ]
    for key, samples in loops:
        save_ogg(samples, os.path.join(out, key + ".ogg"), quality=0, serial=serial_of(key))
    for name, samples in sorted(sounds().items()):
        key = "sounds/" + name
        save_ogg(samples, os.path.join(out, key + ".ogg"), quality=2, serial=serial_of(key))


if __name__ == "__main__":
    main()
