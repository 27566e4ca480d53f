// Week titles easing into their slots and flashing, and menu characters loaded from their
// files, over the game's own menu-character files and pictures.

#include <gtest/gtest.h>

#include "game/GameTree.hpp"
#include "lumen/LumG.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/math/LumPoint.hpp"
#include "source/MenuCharacter.hpp"
#include "source/MenuItem.hpp"
#include "support/TraceCapture.hpp"

using lumen::LumG;

namespace {

// Builds week titles and menu characters inside the fixture's root folder and checks where titles
// settle, how they tint and what a character file does to its sprite. The game's assets are linked
// into that folder, and tests add their own files under mods, which is looked up before assets.
// LumG::elapsed and MenuCharacter::DEFAULT_CHARACTER are statics that outlive a test, so both are
// put back afterwards. Error messages are matched against the captured traces.
class MenuPictures : public GameTree {
protected:
    void SetUp() override {
        GameTree::SetUp();
        // A link, not a copy: anything written under root/assets would land in the source tree, so
        // tests write under mods.
        std::filesystem::create_directory_symlink(BM_SOURCE_DIR "/assets", root / "assets");
        savedElapsed_ = LumG::elapsed;
        MenuCharacter::DEFAULT_CHARACTER = "bf";
    }
    void TearDown() override {
        LumG::elapsed = savedElapsed_;
        MenuCharacter::DEFAULT_CHARACTER = "bf";
        GameTree::TearDown();
    }
    bool traced(const std::string& part) const { return bmtest::anyLineHas(traces, part); }
    double savedElapsed_ = 0;
};

// The resting y is 480 + 120 * targetY: slot 2 gives 480 + 240 = 720, slot -1 gives 360. The flash
// rate follows LumG::elapsed as it stands when the item is built, so elapsed is set before the
// make: 1/60 s gives a rate of 6, 0.1 s a rate of 1.
TEST_F(MenuPictures, TitlesSettleInTheirSlotsAndFlashByFrames) {
    LumG::elapsed = 1.0 / 60;
    const struct {
        double targetY, settles;
    } slots[] = {{0, 480}, {2, 720}, {-1, 360}};
    for (const auto& s : slots) {
        auto item = runtime::make<MenuItem>(0, 0, "week1");
        EXPECT_TRUE(item->graphic);
        EXPECT_EQ(item->fakeFramerate, 6);
        item->targetY = s.targetY;
        // Four seconds of frames, enough for the easing to come within 0.01 of the slot.
        for (int i = 0; i < 240; ++i) item->update(1.0 / 60);
        EXPECT_NEAR(item->y, s.settles, 0.01) << s.targetY;
        EXPECT_EQ(uint32_t(item->color), 0xFFFFFFFFu);  // not flashing: white
    }

    auto item = runtime::make<MenuItem>(0, 0, "week1");
    item->startFlashing();
    std::string pattern;
    // The colours fit a tint whenever count % 6 is 3 or more: counts 3 to 5 are cyan, 6 to 8
    // white, 9 to 11 cyan, and 12 is white again.
    for (int i = 0; i < 12; ++i) {
        item->update(1.0 / 60);
        pattern += uint32_t(item->color) == 0xFF33FFFFu ? 'c' : 'w';
    }
    EXPECT_EQ(pattern, "wwcccwwwcccw");  // three white, three cyan, from count 1

    LumG::elapsed = 0.1;  // one cycle a frame: tinted every frame, flashing or not
    auto slow = runtime::make<MenuItem>(0, 0, "week1");
    EXPECT_EQ(slow->fakeFramerate, 1);
    slow->update(0.1);
    EXPECT_EQ(uint32_t(slow->color), 0xFF33FFFFu);
    LumG::elapsed = 0;  // before any frame: still a usable rate
    EXPECT_GE(runtime::make<MenuItem>(0, 0, "week1")->fakeFramerate, 1);
}

TEST_F(MenuPictures, CharactersLoadFromTheirFilesAndFallBackToTheDefault) {
    auto dad = runtime::make<MenuCharacter>(100, "dad");
    EXPECT_EQ(dad->character.toString(), "dad");
    EXPECT_TRUE(dad->visible);
    ASSERT_TRUE(dad->animation->getByName("idle"));
    EXPECT_EQ(dad->animation->get_name().value_or(""), "idle");

    auto bf = runtime::make<MenuCharacter>(0, "bf");
    EXPECT_TRUE(bf->hasConfirmAnimation);

    // No file anywhere: the default character's file.
    auto ghost = runtime::make<MenuCharacter>(0, "nobody");
    // The requested name is kept although the look comes from the default's file.
    EXPECT_EQ(ghost->character.toString(), "nobody");
    EXPECT_EQ(ghost->frames.get() != nullptr, true);
    EXPECT_TRUE(ghost->hasConfirmAnimation);  // bf's file has one
    MenuCharacter::DEFAULT_CHARACTER = "dad";
    ghost->changeCharacter("nobody either");
    EXPECT_EQ(ghost->animation->getByName("idle") != nullptr, true);

    // The empty name hides; asking again changes nothing; a name shows it again.
    bf->changeCharacter("");
    EXPECT_FALSE(bf->visible);
    bf->changeCharacter("");
    EXPECT_FALSE(bf->visible);
    bf->changeCharacter("gf");
    EXPECT_TRUE(bf->visible);
    EXPECT_EQ(bf->character.toString(), "gf");
}

// A confirm animation counts when it differs from the idle one, is not empty and matches frames in
// the picture; the first three records each miss one of these. flipX must be the JSON value true:
// the string "yes" leaves the sprite unflipped.
TEST_F(MenuPictures, RecordFieldsShapeTheSprite) {
    const struct {
        const char* name;
        const char* json;
        bool confirm, flipped;
        double scale;
    } cases[] = {
        {"same", R"({"image":"Menu_BF","scale":1,"position":[5,7],"idle_anim":"M BF Idle","confirm_anim":"M BF Idle"})",
         false, false, 1},
        {"empty", R"({"image":"Menu_BF","scale":1,"position":[0,0],"idle_anim":"M BF Idle","confirm_anim":""})", false,
         false, 1},
        {"noframes", R"({"image":"Menu_BF","scale":1,"position":[0,0],"idle_anim":"M BF Idle","confirm_anim":"nope"})",
         false, false, 1},
        {"flipped", R"({"image":"Menu_BF","scale":0.5,"position":[3,4],"idle_anim":"M BF Idle","flipX":true})", false,
         true, 0.5},
        {"notflipped", R"({"image":"Menu_BF","scale":1,"position":[0,0],"idle_anim":"M BF Idle","flipX":"yes"})", false,
         false, 1},
    };
    // The reference for widths: records at scale 1 must match it exactly, the one at 0.5 must be
    // half its frame width to within a pixel.
    auto natural = runtime::make<MenuCharacter>(0, "bf");
    for (const auto& c : cases) {
        write(std::string("mods/images/menucharacters/") + c.name + ".json", c.json);
        auto ch = runtime::make<MenuCharacter>(0, c.name);
        EXPECT_EQ(ch->hasConfirmAnimation, c.confirm) << c.name;
        EXPECT_EQ(ch->flipX, c.flipped) << c.name;
        EXPECT_DOUBLE_EQ(ch->scale->x, c.scale) << c.name;
        if (c.scale != 1) EXPECT_NEAR(ch->width, natural->frameWidth * c.scale, 1) << c.name;
        else EXPECT_DOUBLE_EQ(ch->width, natural->width) << c.name;
    }
    auto placed = runtime::make<MenuCharacter>(0, "flipped");
    // The record's position becomes the offset unscaled: [3,4] stays 3 and 4 at scale 0.5.
    EXPECT_DOUBLE_EQ(placed->offset->x, 3);  // after the hitbox update
    EXPECT_DOUBLE_EQ(placed->offset->y, 4);

    // A broken file is reported; the sprite keeps its last character's look.
    write("mods/images/menucharacters/broken.json", "{\"image\": ");
    // Valid JSON, but without an image or an idle animation.
    write("mods/images/menucharacters/partial.json", "{\"scale\": 1}");
    for (const char* name : {"broken", "partial"}) {
        auto ch = runtime::make<MenuCharacter>(0, "dad");
        ch->changeCharacter(name);
        EXPECT_TRUE(traced(std::string("menucharacters/") + name + ".json")) << name;
        EXPECT_TRUE(ch->animation->getByName("idle")) << name;
    }
}

// A folder in a menu character file's place is passed over for the next place, traced with
// the folder; an empty file is traced as a file that is not JSON.
TEST_F(MenuPictures, FoldersAndEmptyFilesAreTracedWithTheFile) {
    const std::string dir = "mods/images/menucharacters/";
    std::filesystem::create_directories(root / (dir + "dad.json"));
    // No shipped file has this name, so passing over the folder leads to the default, bf.json; dad
    // has a file under assets and stays dad.
    std::filesystem::create_directories(root / (dir + "nobody.json"));
    write(dir + "empty.json", "");
    const struct {
        const char* name;
        std::string line;
    } cases[] = {
        {"dad", "[ERROR] menu character " + dir + "dad.json: a folder, not a file; using assets/images/menucharacters/dad.json"},
        {"nobody", "[ERROR] menu character " + dir + "nobody.json: a folder, not a file; using assets/images/menucharacters/bf.json"},
        {"empty", "[ERROR] menu character: " + dir + "empty.json: Invalid JSON at position 0 (line 1, column 1): "
                  "The document is empty."},
    };
    for (const auto& c : cases) {
        // Traces pile up across cases, so they are emptied to make a match come from this one.
        traces.clear();
        auto ch = runtime::make<MenuCharacter>(0, c.name);
        EXPECT_TRUE(traced(c.line)) << c.line;
    }
}

}  // namespace
