#!/usr/bin/env bash
# Regenerates every file of the game's own content under assets/ (or under the folder given):
# fonts first (the pictures and videos draw text with them), then sounds, music and charts,
# data files, pictures and atlases, the debugger's icons, videos.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/../../assets}"
"$here/../../scripts/deps.sh" --content
PY=/usr/bin/python3  # Debian's interpreter: the one that sees python3-pil, -numpy and -fonttools
for step in make_fonts make_music make_data make_pictures make_debugger_icons make_videos; do
  echo "content: $step"
  "$PY" "$here/$step.py" "$out"
done
