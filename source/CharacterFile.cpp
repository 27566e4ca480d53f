/*
 * Turns a figure into the record and text of a character file, and checks that a parsed file holds
 * the right kinds of values. definitionOf gathers the figure's fields and textOf prints them. In
 * the other direction problemOf goes through a definition key by key and returns the first
 * complaint as text, and fileProblem does the same for a file on disk. No state is kept between
 * calls, and an empty answer from a check means nothing was found.
 */
#include "source/CharacterFile.hpp"

#include "runtime/Json.hpp"
#include "source/Character.hpp"
#include "source/ContentFile.hpp"

using runtime::Dynamic;

namespace characterfile {

// Lists the same ten keys in the same order as definitionOf, so a key added to one has to be added
// to the other by hand.
const char* const TEMPLATE = R"({
	"animations": [
		{
			"offsets": [
				0,
				0
			],
			"indices": [],
			"fps": 24,
			"anim": "idle",
			"loop": false,
			"name": "Dad idle dance"
		},
		{
			"offsets": [
				0,
				0
			],
			"indices": [],
			"fps": 24,
			"anim": "singLEFT",
			"loop": false,
			"name": "Dad Sing Note LEFT"
		},
		{
			"offsets": [
				0,
				0
			],
			"indices": [],
			"fps": 24,
			"anim": "singDOWN",
			"loop": false,
			"name": "Dad Sing Note DOWN"
		},
		{
			"offsets": [
				0,
				0
			],
			"indices": [],
			"fps": 24,
			"anim": "singUP",
			"loop": false,
			"name": "Dad Sing Note UP"
		},
		{
			"offsets": [
				0,
				0
			],
			"indices": [],
			"fps": 24,
			"anim": "singRIGHT",
			"loop": false,
			"name": "Dad Sing Note RIGHT"
		}
	],
	"no_antialiasing": false,
	"image": "characters/DIVAZ_UVOVEVI",
	"position": [
		0,
		0
	],
	"healthicon": "face",
	"flip_x": false,
	"healthbar_colors": [
		161,
		161,
		161
	],
	"camera_position": [
		0,
		0
	],
	"sing_duration": 6.1,
	"scale": 1
})";

namespace {

// Dynamic has two list kinds, both read through arr(), so a check for only one of them would turn
// away lists of the other.
bool isList(const Dynamic& v) { return v.isArray() || v.isList(); }

// Replaces only a value that is no list. The length is not looked at, so a list with one entry is
// passed on as it is.
Dynamic pair(const Dynamic& v) { return isList(v) ? v : Dynamic::array({Dynamic(0), Dynamic(0)}); }

}  // namespace

// The fallback health colour here is [255, 0, 0], while a file made from TEMPLATE starts with
// [161, 161, 161].
Dynamic definitionOf(const Character& c) {
    return Dynamic::record({
        {"animations", isList(c.animationsArray) ? c.animationsArray : Dynamic::array()},
        {"no_antialiasing", Dynamic(c.noAntialiasing)},
        {"image", Dynamic(c.imageFile)},
        {"position", pair(c.positionArray)},
        {"healthicon", c.healthIcon.isString() ? c.healthIcon : Dynamic("face")},
        {"flip_x", Dynamic(c.originalFlipX)},
        {"healthbar_colors", isList(c.healthColorArray)
                                 ? c.healthColorArray
                                 : Dynamic::array({Dynamic(255), Dynamic(0), Dynamic(0)})},
        {"camera_position", pair(c.cameraPosition)},
        {"sing_duration", Dynamic(c.singDuration)},
        {"scale", Dynamic(c.jsonScale)},
    });
}

std::string textOf(const Dynamic& definition) { return runtime::stringifyJson(definition, "\t"); }

namespace {

// Null stands for an absent key throughout.
bool numbers(const Dynamic& v) {
    // An empty list passes, and so does one of any length: only the kind of each entry counts.
    if (!isList(v)) return false;
    for (const Dynamic& e : v.arr().items)
        if (!e.isNumber()) return false;
    return true;
}

// The answer leaves out which entry is meant. problemOf puts the index in front, counted from 0,
// so a text "fps" in the third entry reads: animation 2: "fps" is not a number.
std::string entryProblem(const Dynamic& entry) {
    if (!entry.isRecord()) return "is not an object";
    const auto& e = entry.rec();
    for (const char* key : {"anim", "name"})
        if (const Dynamic v = e.get(key); !v.isNull() && !v.isString()) return std::string("\"") + key + "\" is not a string";
    if (const Dynamic v = e.get("fps"); !v.isNull() && !v.isNumber()) return "\"fps\" is not a number";
    // "loop" may be a number as well as a flag, while "flip_x" and "no_antialiasing" in problemOf
    // have to be real flags.
    if (const Dynamic v = e.get("loop"); !v.isNull() && !v.isBool() && !v.isNumber()) return "\"loop\" is not true or false";
    for (const char* key : {"indices", "offsets"})
        if (const Dynamic v = e.get(key); !v.isNull() && !numbers(v))
            return std::string("\"") + key + "\" is not a list of numbers";
    return {};
}

}  // namespace

double numberAt(const Dynamic& list, int64_t i) {
    // Anything but a list becomes null here, which fails the number test below and ends as 0.
    const Dynamic v = isList(list) ? list.arr().get(i) : Dynamic();
    return v.isNumber() ? v.toFloat() : 0;
}

// Stops at the first complaint, so a file with several wrong keys shows them one at a time. The
// plain keys come first, then the number lists, then the animations.
std::string problemOf(const Dynamic& definition) {
    if (!definition.isRecord()) return "not a JSON object";
    const auto& d = definition.rec();
    const auto quoted = [](const char* key) { return std::string("\"") + key + "\""; };
    for (const char* key : {"image", "healthicon"})
        if (const Dynamic v = d.get(key); !v.isNull() && !v.isString()) return quoted(key) + " is not a string";
    for (const char* key : {"flip_x", "no_antialiasing"})
        if (const Dynamic v = d.get(key); !v.isNull() && !v.isBool()) return quoted(key) + " is not true or false";
    for (const char* key : {"sing_duration", "scale"})
        if (const Dynamic v = d.get(key); !v.isNull() && !v.isNumber()) return quoted(key) + " is not a number";
    for (const char* key : {"position", "camera_position", "healthbar_colors"})
        if (const Dynamic v = d.get(key); !v.isNull() && !numbers(v)) return quoted(key) + " is not a list of numbers";
    const Dynamic anims = d.get("animations");
    if (anims.isNull()) return {};
    if (!isList(anims)) return "\"animations\" is not a list";
    for (size_t i = 0; i < anims.arr().items.size(); ++i)
        if (const std::string p = entryProblem(anims.arr().items[i]); !p.empty())
            return "animation " + std::to_string(i) + ": " + p;
    return {};
}

std::string fileProblem(const std::string& name) {
    const std::string path = Character::definitionFile(name);
    if (path.empty()) return {};
    Dynamic json;
    std::string error;
    // An unreadable file ends here with the reader's own error text, so problemOf sees only what
    // was read successfully.
    if (!contentfile::readObject(path, json, error)) return path + ": " + error;
    if (std::string p = problemOf(json); !p.empty()) return path + ": " + p;
    return {};
}

}  // namespace characterfile
