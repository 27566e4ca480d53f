#!/usr/bin/env bash
# Regenerates the content into a temporary folder and compares it byte for byte with the
# committed files under assets/ (outside CI: it needs the content generators' packages).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
assets="$here/../../assets"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
"$here/make_all.sh" "$tmp" > /dev/null
status=0
count=0
while IFS= read -r -d '' f; do
  rel="${f#"$tmp"/}"
  count=$((count + 1))
  if [ ! -f "$assets/$rel" ]; then
    echo "missing from assets/: $rel"; status=1
  elif ! cmp -s "$f" "$assets/$rel"; then
    echo "differs: $rel"; status=1
  fi
done < <(find "$tmp" -type f -print0 | sort -z)
# and nothing stale: every file of assets/ but the engine's own (assets/lumen/) is made here
while IFS= read -r -d '' f; do
  rel="${f#"$assets"/}"
  [ -f "$tmp/$rel" ] || { echo "not made by the generators: $rel"; status=1; }
done < <(find "$assets" -path "$assets/lumen" -prune -o -type f -print0 | sort -z)
if [ $status -eq 0 ]; then echo "reproducible: $count files identical"; fi
exit $status
