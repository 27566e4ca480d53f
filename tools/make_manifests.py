#!/usr/bin/env python3
"""Writes the asset manifests: one JSON file per asset library, listing every file of the
assets tree that belongs to it.

    make_manifests.py ASSETS_DIR MANIFEST_DIR

"shared", "songs" and "videos" are the folders of those names under ASSETS_DIR; "default" is
everything else. Ids are "assets/" + the file's path below ASSETS_DIR, exactly as on disk;
paths are relative to the manifest's rootPath, which is the folder holding ASSETS_DIR.
A manifest is rewritten only when its content changes, so builds that find nothing new
touch nothing.
"""
import json
import os
import sys

LIBRARIES = ("videos", "songs", "shared", "default")
MUSIC_FOLDERS = ("music", "songs")
TEXT_EXTS = (".txt", ".xml", ".json", ".frag", ".vert", ".lua", ".hx", ".csv", ".md")


def asset_type(rel):
    low = rel.lower()
    if low.endswith((".png", ".jpg", ".jpeg")):
        return "IMAGE"
    if low.endswith((".ogg", ".wav", ".mp3")):
        parts = rel.split("/")[:-1]
        return "MUSIC" if any(p in MUSIC_FOLDERS for p in parts) else "SOUND"
    if low.endswith((".ttf", ".otf")):
        return "FONT"
    if low.endswith(TEXT_EXTS):
        return "TEXT"
    return "BINARY"


def library_of(rel):
    top = rel.split("/", 1)[0]
    return top if top in LIBRARIES and "/" in rel else "default"


def manifests(assets_dir):
    found = {name: [] for name in LIBRARIES}
    for root, dirs, files in os.walk(assets_dir):
        dirs.sort()
        for f in sorted(files):
            full = os.path.join(root, f)
            rel = os.path.relpath(full, assets_dir).replace(os.sep, "/")
            found[library_of(rel)].append({
                "id": "assets/" + rel,
                "path": os.path.basename(os.path.normpath(assets_dir)) + "/" + rel,
                "type": asset_type(rel),
                "size": os.path.getsize(full),
            })
    return {name: {"name": name, "rootPath": "../", "assets": items} for name, items in found.items()}


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return False
    except OSError:
        pass
    tmp = "%s.%d.tmp" % (path, os.getpid())
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)  # several build folders may run this at once
    return True


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    assets_dir, out_dir = argv[1], argv[2]
    os.makedirs(out_dir, exist_ok=True)
    for name, manifest in manifests(assets_dir).items():
        write_if_changed(os.path.join(out_dir, name + ".json"), json.dumps(manifest, indent=1) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
