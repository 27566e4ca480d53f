// The character file the editor writes: its text form, its key order, and that the game reads
// back what was written.

#include <gtest/gtest.h>

#include "CharFixture.hpp"
#include "runtime/Json.hpp"
#include "source/CharacterFile.hpp"

using runtime::Dynamic;
using runtime::make;

namespace {

std::vector<std::string> keysOf(const Dynamic& record) {
    std::vector<std::string> out;
    for (const auto& [key, value] : record.rec().fields) out.push_back(key);
    return out;
}

std::string written(const Character& c) { return characterfile::textOf(characterfile::definitionOf(c)); }

}  // namespace

TEST_F(CharTest, TheTemplateReadsAsItsValuesAndIsWrittenBackToTheSameText) {
    character("fresh", characterfile::TEMPLATE);
    auto c = make<Character>(0, 0, "fresh");
    EXPECT_EQ(c->imageFile, "characters/DIVAZ_UVOVEVI");
    EXPECT_EQ(c->healthIcon, Dynamic("face"));
    EXPECT_EQ(c->singDuration, 6.1);
    EXPECT_EQ(c->jsonScale, 1);
    EXPECT_FALSE(c->originalFlipX);
    ASSERT_EQ(c->animationsArray.arr().length(), 5);
    EXPECT_EQ(c->animationsArray.arr().get(4).rec().get("name"), Dynamic("Dad Sing Note RIGHT"));
    // Tabs per level, ": " after keys, "[]" for an empty list, whole numbers without a point,
    // 6.1 as 6.1, no line break at the end.
    EXPECT_EQ(written(*c), characterfile::TEMPLATE);
}

TEST_F(CharTest, TheWrittenFileListsTheTenKeysInOrderAndReadsBackTheSame) {
    auto dad = make<Character>(0, 0, "dad", true);
    const std::string text = written(*dad);
    const Dynamic parsed = runtime::parseJson(text, "dad.json");
    EXPECT_EQ(keysOf(parsed), (std::vector<std::string>{"animations", "no_antialiasing", "image", "position",
                                                        "healthicon", "flip_x", "healthbar_colors",
                                                        "camera_position", "sing_duration", "scale"}));
    // The player's side shows it unmirrored, the file keeps the flip it gave.
    EXPECT_FALSE(dad->flipX);
    EXPECT_EQ(parsed.rec().get("flip_x"), Dynamic(true));
    EXPECT_NE(text.find("\"sing_duration\": 6.1,"), std::string::npos);
    EXPECT_NE(text.find("\"scale\": 0.5"), std::string::npos);

    character("copy", text);
    auto copy = make<Character>(0, 0, "copy");
    EXPECT_EQ(copy->imageFile, dad->imageFile);
    EXPECT_EQ(copy->jsonScale, 0.5);
    EXPECT_DOUBLE_EQ(copy->width, dad->width);
    EXPECT_TRUE(copy->flipX);
    EXPECT_EQ(copy->singDuration, 6.1);
    EXPECT_EQ(copy->healthIcon, Dynamic("dad"));
    EXPECT_EQ(runtime::stringifyJson(copy->healthColorArray), "[175,102,206]");
    EXPECT_EQ(runtime::stringifyJson(copy->positionArray), "[10,-20]");
    EXPECT_EQ(runtime::stringifyJson(copy->cameraPosition), "[30,40]");
    EXPECT_EQ(runtime::stringifyJson(copy->animOffsets), runtime::stringifyJson(dad->animOffsets));
    EXPECT_TRUE(copy->hasMissAnimations);
    // Saving again without edits gives the same text.
    EXPECT_EQ(written(*copy), text);
}

TEST_F(CharTest, AFileWithMissingKeysIsWrittenWithAllTenAndTheValuesItPlayedWith) {
    character("bare", R"({"image": "characters/BOYFRIEND", "animations": []})");
    auto bare = make<Character>(0, 0, "bare");
    const Dynamic parsed = runtime::parseJson(written(*bare), "bare.json");
    const auto& r = parsed.rec();
    EXPECT_EQ(keysOf(parsed).size(), 10u);
    EXPECT_EQ(r.get("healthicon"), Dynamic("face"));
    EXPECT_EQ(runtime::stringifyJson(r.get("position")), "[0,0]");
    EXPECT_EQ(runtime::stringifyJson(r.get("camera_position")), "[0,0]");
    EXPECT_EQ(runtime::stringifyJson(r.get("healthbar_colors")), "[255,0,0]");
    EXPECT_EQ(runtime::stringifyJson(r.get("animations")), "[]");
    // An absent size and sing duration are written as the ones it was drawn and timed with.
    EXPECT_EQ(r.get("scale").toFloat(), 1);
    EXPECT_EQ(r.get("sing_duration").toFloat(), bare->singDuration);
    EXPECT_EQ(r.get("flip_x"), Dynamic(false));
    EXPECT_EQ(r.get("no_antialiasing"), Dynamic(false));
}
