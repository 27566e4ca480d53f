// The menu-character file as the editor writes it and the story menu reads it back: the new
// record's exact text, and the saved file shown by a menu character over the game's pictures.

#include <gtest/gtest.h>

#include "game/GameTree.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "source/MenuCharacter.hpp"

using runtime::Dynamic;

namespace {

class MenuCharacterFile : public GameTree {
protected:
    void SetUp() override {
        GameTree::SetUp();
        std::filesystem::create_directory_symlink(BM_SOURCE_DIR "/assets", root / "assets");
    }
    // Saves `record` under mods/ as the editor writes it, and shows it as the story menu does.
    runtime::Ref<MenuCharacter> shown(const std::string& name, const Dynamic& record) {
        write("mods/images/menucharacters/" + name + ".json", MenuCharacter::characterFileText(record));
        return runtime::make<MenuCharacter>(0, name);
    }
};

TEST_F(MenuCharacterFile, NewRecordIsWrittenWithATabPerLevel) {
    EXPECT_EQ(MenuCharacter::characterFileText(MenuCharacter::createCharacterFile()),
              "{\n"
              "\t\"image\": \"Menu_Dad\",\n"
              "\t\"scale\": 1,\n"
              "\t\"position\": [\n"
              "\t\t0,\n"
              "\t\t0\n"
              "\t],\n"
              "\t\"idle_anim\": \"M Dad Idle\",\n"
              "\t\"confirm_anim\": \"M Dad Idle\",\n"
              "\t\"flipX\": false\n"
              "}");
}

TEST_F(MenuCharacterFile, SavedRecordsAreWhatTheStoryMenuShows) {
    // The new record: idle only, since its confirm prefix is the idle one.
    auto fresh = shown("fresh", MenuCharacter::createCharacterFile());
    EXPECT_TRUE(fresh->animation->getByName("idle"));
    EXPECT_FALSE(fresh->animation->getByName("confirm"));
    EXPECT_FALSE(fresh->hasConfirmAnimation);
    EXPECT_FALSE(fresh->flipX);
    EXPECT_DOUBLE_EQ(fresh->scale->x, 1);

    const struct {
        const char* name;
        const char* changes;  // JSON merged over the new record; "-key" drops the key
        double scale, offsetX, offsetY;
        bool flipped, confirm;
    } cases[] = {
        {"boy", R"({"image":"Menu_BF","idle_anim":"M BF Idle","confirm_anim":"M bf HEY"})", 1, 0, 0, false, true},
        {"placed", R"({"position":[10,-5]})", 1, 10, -5, false, false},
        {"short", R"({"position":[7]})", 1, 7, 0, false, false},
        {"half", R"({"scale":0.5,"flipX":true})", 0.5, 0, 0, true, false},
        {"noscale", R"("-scale")", 1, 0, 0, false, false},
        {"noconfirm", R"({"confirm_anim":""})", 1, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        Dynamic record = MenuCharacter::createCharacterFile();
        const Dynamic changes = runtime::parseJson(c.changes, c.name);
        if (changes.isString()) record.rec().remove(changes.toString().substr(1));
        else
            for (const auto& [key, value] : changes.rec().fields) record.rec().set(key, value);
        auto ch = shown(c.name, record);
        EXPECT_DOUBLE_EQ(ch->scale->x, c.scale) << c.name;
        EXPECT_DOUBLE_EQ(ch->scale->y, c.scale) << c.name;
        EXPECT_DOUBLE_EQ(ch->offset->x, c.offsetX) << c.name;
        EXPECT_DOUBLE_EQ(ch->offset->y, c.offsetY) << c.name;
        EXPECT_EQ(ch->flipX, c.flipped) << c.name;
        EXPECT_EQ(ch->hasConfirmAnimation, c.confirm) << c.name;
        EXPECT_GT(ch->width, 0) << c.name;
    }
}

// Every menu character the game ships, written back untouched, is the same record and is
// shown the same way.
TEST_F(MenuCharacterFile, ShippedFilesSurviveAnUneditedRoundTrip) {
    int seen = 0;
    for (const auto& e : std::filesystem::directory_iterator(root / "assets/images/menucharacters")) {
        if (e.path().extension() != ".json") continue;
        ++seen;
        const std::string name = e.path().stem().string();
        SCOPED_TRACE(name);
        const std::string original = runtime::readWholeFile(e.path().string());
        const Dynamic record = runtime::parseJson(original, name);
        const std::string saved = MenuCharacter::characterFileText(record);
        EXPECT_EQ(runtime::stringifyJson(runtime::parseJson(saved, name)), runtime::stringifyJson(record));
        auto asShipped = runtime::make<MenuCharacter>(0, name);
        auto asSaved = shown(name, record);
        EXPECT_DOUBLE_EQ(asSaved->scale->x, asShipped->scale->x);
        EXPECT_DOUBLE_EQ(asSaved->offset->x, asShipped->offset->x);
        EXPECT_DOUBLE_EQ(asSaved->offset->y, asShipped->offset->y);
        EXPECT_EQ(asSaved->flipX, asShipped->flipX);
        EXPECT_EQ(asSaved->hasConfirmAnimation, asShipped->hasConfirmAnimation);
        EXPECT_DOUBLE_EQ(asSaved->width, asShipped->width);
    }
    EXPECT_EQ(seen, 3);
}

}  // namespace
