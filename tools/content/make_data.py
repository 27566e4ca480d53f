#!/usr/bin/python3
"""The game's data files: title file, intro lines, stage, character, week and menu-character
files. Picture keys named here are drawn by make_pictures.py; the frame prefixes of the
character animations are shared with it through CHARACTERS below.

    make_data.py [ASSETS_DIR]
"""
import json
import os

from content_common import out_root, write_text

DIRECTIONS = ("LEFT", "DOWN", "UP", "RIGHT")

# name -> sheet, health icon, bar colour, flip, position, camera, animation list
# (anim name, frame prefix, fps, loop, offsets). Prefixes are "<sheet> <anim>" so they never
# overlap (one prefix is never the start of another).
def _sing(sheet, miss):
    anims = []
    for d in DIRECTIONS:
        anims.append(("sing" + d, "%s sing %s" % (sheet, d.lower()), 24, False, [0, 0]))
        if miss:
            anims.append(("sing" + d + "miss", "%s miss %s" % (sheet, d.lower()), 24, False, [0, 0]))
    return anims


CHARACTERS = {
    "bf": dict(image="characters/bf", icon="bf", color=[49, 176, 209], flip_x=True, position=[0, 350],
               camera=[0, 0], anims=[("idle", "bf idle", 24, False, [0, 0])] + _sing("bf", True)
               + [("hey", "bf hey", 24, False, [0, 0])]),
    "dad": dict(image="characters/dad", icon="dad", color=[175, 102, 206], flip_x=False, position=[0, 0],
                camera=[0, 0], anims=[("idle", "dad idle", 24, False, [0, 0])] + _sing("dad", False)),
    "gf": dict(image="characters/gf", icon="gf", color=[165, 0, 77], flip_x=False, position=[0, 0],
               camera=[0, 0], anims=[("danceLeft", "gf dance left", 24, False, [0, 0]),
                                     ("danceRight", "gf dance right", 24, False, [0, 0]),
                                     ("cheer", "gf cheer", 24, False, [0, 0])]),
    "bf-dead": dict(image="characters/bf-dead", icon="bf", color=[49, 176, 209], flip_x=True, position=[0, 350],
                    camera=[0, 0], anims=[("firstDeath", "bf dies", 24, False, [0, 0]),
                                          ("deathLoop", "bf dead loop", 24, True, [0, 0]),
                                          ("deathConfirm", "bf dead confirm", 24, False, [0, 0])]),
}

MENU_CHARACTERS = {
    # name -> image under menucharacters/, idle prefix, confirm prefix
    "bf": ("Menu_BF", "M BF Idle", "M bf HEY"),
    "dad": ("Menu_Dad", "M Dad Idle", ""),
    "gf": ("Menu_GF", "M GF Idle", ""),
}

# The portraits of the portrait dialogue box: name -> sheet under dialogue/, side, and its
# expressions (name, talking prefix, resting prefix); "bf" is the portrait every unknown name
# falls back to.
DIALOGUE_PORTRAITS = {
    "bf": ("bf-portrait", "right", [("talk", "bf portrait talk", "bf portrait idle"),
                                    ("shout", "bf portrait shout talk", "bf portrait shout idle")]),
}

SONGS = [("Rizavu", "dad", [175, 102, 206]), ("Dade Zaroze", "dad", [120, 60, 200])]

INTRO_LINES = [
    ("brightmorrow", "presents"),
    ("made with lumen", "and a lot of noise"),
    ("press the arrows", "on the beat"),
    ("four lanes", "two singers"),
    ("no sleep", "until the chorus"),
    ("stay on the grid", "never off it"),
]


def dump(path, value):
    write_text(path, json.dumps(value, indent="\t") + "\n")


def main():
    out = out_root()
    dump(os.path.join(out, "images", "gfDanceTitle.json"), {"bpm": 102, "backgroundSprite": "titleBG"})
    write_text(os.path.join(out, "data", "introText.txt"), "\n".join("--".join(pair) for pair in INTRO_LINES) + "\n")
    stages = {
        "rizavu": {"directory": "", "defaultZoom": 0.8, "isPixelStage": False, "boyfriend": [870, 100],
                   "girlfriend": [400, 60], "opponent": [100, 100], "hide_girlfriend": False,
                   "camera_boyfriend": [0, 0], "camera_opponent": [0, 0], "camera_girlfriend": [0, 0],
                   "camera_speed": 1},
        "yourFriend": {"directory": "", "defaultZoom": 0.8, "isPixelStage": False, "boyfriend": [870, 100],
                       "girlfriend": [400, 60], "opponent": [100, 100], "hide_girlfriend": False,
                       "camera_boyfriend": [0, 0], "camera_opponent": [0, 0], "camera_girlfriend": [0, 0],
                       "camera_speed": 1},
    }
    for name, record in stages.items():
        dump(os.path.join(out, "stages", name + ".json"), record)
    for name, c in CHARACTERS.items():
        dump(os.path.join(out, "characters", name + ".json"), {
            "animations": [{"anim": a, "name": p, "fps": fps, "loop": loop, "indices": [], "offsets": off}
                           for a, p, fps, loop, off in c["anims"]],
            "image": c["image"],
            "scale": 1,
            "sing_duration": 4,
            "healthicon": c["icon"],
            "position": c["position"],
            "camera_position": c["camera"],
            "flip_x": c["flip_x"],
            "no_antialiasing": False,
            "healthbar_colors": c["color"],
        })
    dump(os.path.join(out, "weeks", "week1.json"), {
        "songs": [[s, icon, col] for s, icon, col in SONGS],
        "weekCharacters": ["dad", "bf", "gf"],
        "weekBackground": "stage",
        "weekBefore": "",
        "storyName": "Brightmorrow",
        "weekName": "Week 1",
        "freeplayColor": [175, 102, 206],
        "startUnlocked": True,
        "hiddenUntilUnlocked": False,
        "hideStoryMode": False,
        "hideFreeplay": False,
        "difficulties": "",
    })
    write_text(os.path.join(out, "weeks", "weekList.txt"), "week1\n")
    for name, (image, idle, confirm) in MENU_CHARACTERS.items():
        dump(os.path.join(out, "images", "menucharacters", name + ".json"), {
            "image": image, "scale": 1, "position": [0, 0], "idle_anim": idle, "confirm_anim": confirm,
            "flipX": False})

    for name, (image, side, expressions) in DIALOGUE_PORTRAITS.items():
        dump(os.path.join(out, "images", "dialogue", name + ".json"), {
            "image": image, "dialogue_pos": side, "no_antialiasing": False, "position": [0, 0], "scale": 1,
            "animations": [{"anim": a, "loop_name": loop, "loop_offsets": [0, 0], "idle_name": idle,
                            "idle_offsets": [0, 0]} for a, loop, idle in expressions]})


if __name__ == "__main__":
    main()
