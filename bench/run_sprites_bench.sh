#!/usr/bin/env bash
# Side-by-side sprite drawing: our engine (sprites_bench) against LÖVE 11.4 (bench/love),
# N = 1000, 10000, 50000 animated 64x64 sprites from one atlas on a 1280x720 window,
# 120 measured frames after 20 warm-up frames, unthrottled, all under one Xvfb server.
# Not part of CI.
#
#   bench/run_sprites_bench.sh            (from anywhere; BUILD_DIR defaults to <repo>/build)
#   BUILD_DIR=build-foo FRAMES=60 COUNTS="1000 5000" bench/run_sprites_bench.sh
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
BUILD_DIR="${BUILD_DIR:-build}"
FRAMES="${FRAMES:-120}"
WARMUP="${WARMUP:-20}"
COUNTS="${COUNTS:-1000 10000 50000}"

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
cmake --build "$BUILD_DIR" --target sprites_bench >/dev/null
BIN="$BUILD_DIR/bench/sprites_bench"

# Everything below runs inside one X server; the inner script prints the raw result lines.
cat > "$WORK/inner.sh" <<'INNER'
set -u
for n in $COUNTS; do
    "$BIN" "$ATLAS" "$n" "$FRAMES" "$WARMUP" --shot "$WORK/ours_$n.png" 2>>"$WORK/ours.log" \
        || echo "sprites N=$n FAILED"
    for mode in draw batch; do
        love "$ROOT/bench/love" "$ATLAS" "$n" "$FRAMES" "$WARMUP" "$mode" 2>>"$WORK/love.log" | grep '^love ' \
            || echo "love N=$n mode=$mode FAILED"
    done
done
INNER
export BIN ATLAS WORK ROOT FRAMES WARMUP COUNTS
export BRIGHTMORROW_SAVE_DIR="$WORK/save"
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy  # no sound card under Xvfb
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$WORK/inner.sh" > "$WORK/results.txt"

echo "raw results:"
cat "$WORK/results.txt"
echo
python3 - "$WORK/results.txt" <<'PY'
import sys
ours, love = {}, {}
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) < 2 or "FAILED" in line:
        continue
    kv = dict(p.split("=", 1) for p in parts[1:] if "=" in p)
    n = int(kv["N"])
    if parts[0] == "sprites":
        ours[n] = kv
    elif parts[0] == "love":
        love[(n, kv["mode"])] = kv
def val(d, key):
    return float(d[key]) if d and key in d and float(d[key]) >= 0 else None
def cell(v, w):
    return f"{v:{w}.3f}" if v is not None else f"{'n/a':>{w}}"
def ratio(a, b, w):
    return f"{a / b:{w}.2f}" if a is not None and b else f"{'n/a':>{w}}"
tables = [
    ("wall_ms", "wall-clock ms per frame (update + draw + present; the fill rate of a software GL dominates)"),
    ("main_cpu_ms", "main-thread CPU ms per frame (engine work plus the driver's vertex work;"
                    " rasteriser threads excluded)"),
    ("cpu_ms", "process CPU ms per frame (all threads, the software rasteriser's included)"),
]
counts = sorted(set(ours) | {k[0] for k in love})
for key, title in tables:
    print(title)
    print(f"{'N':>7} {'ours':>10} {'LOVE draw':>10} {'LOVE batch':>10} {'ours/draw':>10} {'ours/batch':>10}")
    for n in counts:
        o = val(ours.get(n), key); d = val(love.get((n, "draw")), key); b = val(love.get((n, "batch")), key)
        print(f"{n:>7} {cell(o, 10)} {cell(d, 10)} {cell(b, 10)} {ratio(o, d, 10)} {ratio(o, b, 10)}")
    print()
PY
