#!/usr/bin/env bash
# Side-by-side sprite drawing: our engine (sprites_bench) against LÖVE 11.4 (bench/love) and
# against the bare GL floor (sprites_floor) in our vertex format and in LÖVE's, N = 1000,
# 10000, 50000 sprites from one atlas of 64x64 frames, scaled to 3 px (tiny) and 48 px, that
# move, turn, are tinted and animate, on a 1280x720 window; 120 measured frames after 20
# warm-up frames, unthrottled, all under one Xvfb server. Not part of CI.
#
#   bench/run_sprites_bench.sh            (from anywhere; BUILD_DIR defaults to <repo>/build)
#   BUILD_DIR=build-foo FRAMES=60 COUNTS="1000 5000" SIZES="3" REPEAT=1 bench/run_sprites_bench.sh
#
# On a shared machine other work slows some runs: every program runs REPEAT times, taking
# turns, and each figure is the median of its runs.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
BUILD_DIR="${BUILD_DIR:-build}"
FRAMES="${FRAMES:-120}"
WARMUP="${WARMUP:-20}"
COUNTS="${COUNTS:-1000 10000 50000}"
SIZES="${SIZES:-3 48}"
REPEAT="${REPEAT:-3}"  # each program runs this many times, in turn; the median run counts

if ! command -v love >/dev/null 2>&1; then
    echo "installing love (Debian package)..." >&2
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq love >/dev/null
fi
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (apt-get install xvfb)" >&2; exit 1; }

WORK="$(mktemp -d "${TMPDIR:-/tmp}/sprites_bench.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
ATLAS="$WORK/atlas.png"

# 256x256 RGBA, frames 0..15 left to right, top to bottom: a coloured disc with a bar that
# turns 22.5 degrees per frame, transparent outside the disc.
python3 - "$ATLAS" <<'PY'
import math, struct, sys, zlib
W = H = 256
rows = []
for y in range(H):
    row = bytearray([0])
    for x in range(W):
        f = (y // 64) * 4 + x // 64
        cx, cy = x % 64 - 32, y % 64 - 32
        if cx * cx + cy * cy > 30 * 30:
            row += b"\0\0\0\0"
            continue
        r, g, b = (f * 53 + 80) % 256, (f * 97 + 40) % 256, (f * 29 + 160) % 256
        a = math.radians(f * 22.5)
        if abs(cx * math.sin(a) - cy * math.cos(a)) < 4:
            r = g = b = 255
        row += bytes([r, g, b, 255])
    rows.append(bytes(row))
def chunk(t, d):
    return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))
open(sys.argv[1], "wb").write(png)
PY

if [ ! -f "$BUILD_DIR/build.ninja" ] && [ ! -f "$BUILD_DIR/Makefile" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD_DIR" --target sprites_bench sprites_floor >/dev/null
BIN="$BUILD_DIR/bench/sprites_bench"
FLOOR="$BUILD_DIR/bench/sprites_floor"

# Everything below runs inside one X server; the inner script prints the raw result lines.
cat > "$WORK/inner.sh" <<'INNER'
set -u
for size in $SIZES; do
    for n in $COUNTS; do
      for round in $(seq "$REPEAT"); do
        "$BIN" "$ATLAS" "$n" "$FRAMES" "$WARMUP" --size "$size" --shot "$WORK/ours_${n}_$size.png" \
            2>>"$WORK/ours.log" || echo "sprites N=$n size=$size FAILED"
        for format in ours love; do
            "$FLOOR" "$ATLAS" "$n" "$FRAMES" "$WARMUP" --size "$size" --format "$format" 2>>"$WORK/floor.log" \
                || echo "floor N=$n size=$size format=$format FAILED"
        done
        for mode in draw batch; do
            love "$ROOT/bench/love" "$ATLAS" "$n" "$FRAMES" "$WARMUP" "$mode" "$size" 2>>"$WORK/love.log" \
                | grep '^love ' || echo "love N=$n size=$size mode=$mode FAILED"
        done
      done
    done
done
INNER
export BIN FLOOR ATLAS WORK ROOT FRAMES WARMUP COUNTS SIZES REPEAT
export BRIGHTMORROW_SAVE_DIR="$WORK/save"
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy  # no sound card under Xvfb
LOAD_BEFORE="$(uptime)"
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$WORK/inner.sh" > "$WORK/results.txt"
echo "machine load before: $LOAD_BEFORE"
echo "machine load after:  $(uptime)"

echo "raw results:"
cat "$WORK/results.txt"
echo
python3 - "$WORK/results.txt" <<'PY'
import sys
ours, floor, love = {}, {}, {}
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) < 2 or "FAILED" in line:
        continue
    kv = dict(p.split("=", 1) for p in parts[1:] if "=" in p)
    key = (int(kv["size"]), int(kv["N"]))
    table, full = {"sprites": (ours, key), "floor": (floor, key + (kv.get("format"),)),
                   "love": (love, key + (kv.get("mode"),))}.get(parts[0], (None, None))
    if table is None:
        continue
    # Every run is kept; each figure is the median of its runs, each figure on its own.
    runs = table.setdefault(full, {})
    for name, value in kv.items():
        try:
            runs.setdefault(name, []).append(float(value))
        except ValueError:
            pass
def val(d, key):
    if not d or key not in d:
        return None
    v = sorted(d[key])
    m = v[len(v) // 2] if len(v) % 2 else (v[len(v) // 2 - 1] + v[len(v) // 2]) / 2
    return m if m >= 0 else None
def num(v, w, digits=2):
    return f"{v:{w}.{digits}f}" if v is not None else f"{'n/a':>{w}}"
def div(a, b):
    return a / b if a is not None and b else None
keys = sorted(set(ours) | {k[:2] for k in love} | {k[:2] for k in floor})
for metric, title in [("wall_ms", "wall-clock ms per frame"),
                      ("main_cpu_ms", "main-thread CPU ms per frame (the engine, and the driver's vertex work where the program calls GL itself)")]:
    print(title + "; LOVE is the faster of its draw and batch modes; overhead = (frame - floor) / N")
    print(f"{'size':>4} {'N':>6} {'ours':>8} {'floor':>8} {'LOVE':>8} {'LOVEfl':>8} {'ours/LOVE':>9} "
          f"{'ours/floor':>10} {'ours us/spr':>11} {'LOVE us/spr':>11} {'ovh ratio':>9}")
    for key in keys:
        size, n = key
        o = val(ours.get(key), metric)
        f = val(floor.get(key + ("ours",)), metric)
        lf = val(floor.get(key + ("love",)), metric)
        modes = [v for v in (val(love.get(key + ("draw",)), metric), val(love.get(key + ("batch",)), metric)) if v]
        l = min(modes) if modes else None
        oo = (o - f) * 1000 / n if o is not None and f is not None else None
        lo = (l - lf) * 1000 / n if l is not None and lf is not None else None
        print(f"{size:>4} {n:>6} {num(o, 8)} {num(f, 8)} {num(l, 8)} {num(lf, 8)} {num(div(o, l), 9)} "
              f"{num(div(o, f), 10)} {num(oo, 11, 3)} {num(lo, 11, 3)} {num(div(oo, lo), 9)}")
    print()
PY
