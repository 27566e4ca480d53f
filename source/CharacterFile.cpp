#include "source/CharacterFile.hpp"

#include "runtime/Json.hpp"
#include "source/Character.hpp"

using runtime::Dynamic;

namespace characterfile {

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

bool isList(const Dynamic& v) { return v.isArray() || v.isList(); }

Dynamic pair(const Dynamic& v) { return isList(v) ? v : Dynamic::array({Dynamic(0), Dynamic(0)}); }

}  // namespace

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

}  // namespace characterfile
