// Characters from their files: the fixture's animations, offsets, scale, flip and colours,
// the fallbacks to the default character, the sheet kinds, and how each key is read.

#include <gtest/gtest.h>

#include <filesystem>

#include "CharFixture.hpp"
#include "atlasplayer/AtlasTestData.hpp"
#include "lumen/LumG.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/frames/LumFramesCollection.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "source/Paths.hpp"

using chartest::playing;
using runtime::Dynamic;
using runtime::make;

namespace {

std::vector<double> numbers(const Dynamic& list) {
    std::vector<double> out;
    if (list.isArray() || list.isList())
        for (const Dynamic& v : list.arr().items) out.push_back(v.toFloat());
    return out;
}

// The frame names an animation shows, in order.
std::vector<std::string> frameNames(const Character& c, const std::string& anim) {
    std::vector<std::string> out;
    const lumen::LumAnimation* a = c.animation->getByName(anim);
    if (!a) return out;
    for (int32_t i : *a->frames) out.push_back(c.frames->frames[size_t(i)]->name.value_or(""));
    return out;
}

}  // namespace

TEST_F(CharTest, TheFixtureLoadsWithItsAnimationsOffsetsScaleFlipAndColours) {
    auto dad = make<Character>(100, 50, "dad");
    EXPECT_EQ(dad->curCharacter, "dad");
    EXPECT_EQ(dad->imageFile, "characters/DADDY_DEAREST");
    EXPECT_EQ(dad->x, 100);
    EXPECT_EQ(dad->y, 50);
    // scale 0.5 on 400-pixel frames
    EXPECT_EQ(dad->jsonScale, 0.5);
    EXPECT_DOUBLE_EQ(dad->width, 200);
    EXPECT_DOUBLE_EQ(dad->scale->x, 0.5);
    EXPECT_DOUBLE_EQ(dad->scale->y, 0.5);
    EXPECT_TRUE(dad->flipX);
    EXPECT_TRUE(dad->originalFlipX);
    EXPECT_TRUE(dad->antialiasing);
    EXPECT_FALSE(dad->noAntialiasing);
    EXPECT_EQ(numbers(dad->positionArray), (std::vector<double>{10, -20}));
    EXPECT_EQ(numbers(dad->cameraPosition), (std::vector<double>{30, 40}));
    EXPECT_EQ(dad->healthIcon, Dynamic("dad"));
    EXPECT_EQ(numbers(dad->healthColorArray), (std::vector<double>{175, 102, 206}));
    EXPECT_EQ(dad->singDuration, 6.1);
    EXPECT_EQ(dad->animationsArray.arr().length(), 6);
    EXPECT_TRUE(dad->hasMissAnimations);
    EXPECT_FALSE(dad->danceIdle);
    EXPECT_EQ(dad->danceEveryNumBeats, 2);
    EXPECT_FALSE(dad->settingCharacterUp);
    EXPECT_EQ(playing(*dad), "idle");

    for (const char* a : {"idle", "singLEFT", "singDOWN", "singUP", "singRIGHT", "singLEFTmiss"})
        EXPECT_NE(dad->animation->getByName(a), nullptr) << a;
    // An empty index list is added by prefix; listed indices in their order; fps cut to whole.
    EXPECT_EQ(frameNames(*dad, "idle").size(), 4u);
    EXPECT_EQ(frameNames(*dad, "singUP"),
              (std::vector<std::string>{"Dad Sing Note UP0002", "Dad Sing Note UP0000", "Dad Sing Note UP0001"}));
    EXPECT_EQ(dad->animation->getByName("idle")->frameRate, 24);
    EXPECT_EQ(dad->animation->getByName("singUP")->frameRate, 12);
    EXPECT_TRUE(dad->animation->getByName("singUP")->looped);
    EXPECT_FALSE(dad->animation->getByName("singRIGHT")->looped);  // absent loop

    // Offsets go with the animation played, whole (3.5 is 3); one without an entry draws at (0, 0).
    const struct {
        const char* anim;
        double x, y;
    } offsets[] = {{"singLEFT", -10, 20}, {"singDOWN", 0, 0}, {"singRIGHT", 3, -4},
                   {"singUP", -6, 50},    {"nosuch", 0, 0},   {"singLEFTmiss", 1, 2}};
    for (const auto& o : offsets) {
        dad->playAnim(o.anim);
        EXPECT_EQ(dad->offset->x, o.x) << o.anim;
        EXPECT_EQ(dad->offset->y, o.y) << o.anim;
    }
    EXPECT_FALSE(dad->animOffsets.smap().items.count("singDOWN"));  // [5] registers nothing
}

TEST_F(CharTest, ThePlayersSideFlipsTheDefinitionsFlip) {
    auto dad = make<Character>(0, 0, "dad", true);
    EXPECT_TRUE(dad->isPlayer);
    EXPECT_FALSE(dad->flipX);
    EXPECT_TRUE(dad->originalFlipX);
    auto bf = make<Character>(0, 0, "bf", true);
    EXPECT_TRUE(bf->flipX);
    EXPECT_FALSE(bf->originalFlipX);
}

TEST_F(CharTest, ModFoldersComeFirstAndAMissingFileGivesTheDefaultFigure) {
    // A mod's own "dad" is the gf figure.
    fixture("gf", "mods/characters/dad.json");
    auto modded = make<Character>(0, 0, "dad");
    EXPECT_EQ(modded->imageFile, "characters/GF_assets");

    auto nobody = make<Character>(0, 0, "nobody");
    EXPECT_EQ(nobody->curCharacter, "nobody");
    EXPECT_EQ(nobody->imageFile, "characters/BOYFRIEND");
    EXPECT_EQ(playing(*nobody), "idle");
    EXPECT_FALSE(traced("could not be read"));  // a missing file is no error

    Character::DEFAULT_CHARACTER = "gf";
    EXPECT_EQ(make<Character>(0, 0, "nobody")->imageFile, "characters/GF_assets");
}

TEST_F(CharTest, AFileThatCannotBeUsedIsTracedAndTheDefaultFigureBuilt) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {{"broken", "{\"image\": \"characters/DADDY_DEAREST\", "},
                 {"list", "[1, 2, 3]"},
                 {"text", "\"dad\""},
                 {"empty", ""}};
    for (const auto& c : cases) {
        traces.clear();
        write(std::string("mods/characters/") + c.name + ".json", c.text);
        auto ch = make<Character>(0, 0, c.name);
        EXPECT_EQ(ch->curCharacter, c.name);
        EXPECT_EQ(ch->imageFile, "characters/BOYFRIEND") << c.name;
        EXPECT_TRUE(traced(std::string("mods/characters/") + c.name + ".json")) << c.name;
        EXPECT_TRUE(traced("default character \"bf\"")) << c.name;
    }
    // A name that climbs out of the game's folders is not looked up.
    write("secret.json", R"({"image": "characters/GF_assets"})");
    auto climber = make<Character>(0, 0, "../../secret");
    EXPECT_EQ(climber->imageFile, "characters/BOYFRIEND");
}

// A folder in a character file's place is passed over and the next place used; a sheet key that
// is no text makes the file unusable; a file without one gives a figure without a sheet. Each is
// traced with the file and the reason.
TEST_F(CharTest, FoldersAndASheetKeyOfTheWrongKindAreTracedWithTheFile) {
    const std::string useDefault = "using the default character \"bf\" (assets/characters/bf.json)";
    const struct {
        const char* what;
        std::vector<const char*> folders;
        const char* modText;  // mods/characters/<name>.json, or none
        const char* assetsText;
        const char* imageFile;  // the figure built
        std::vector<std::string> lines;
    } cases[] = {
        {"folder in the mods, file in the assets", {"mods/characters/c1.json"}, nullptr, R"({"image": "characters/GF_assets"})",
         "characters/GF_assets", {"Character file mods/characters/c1.json is a folder, not a file; using assets/characters/c1.json"}},
        {"folders in both places", {"mods/characters/c2.json", "assets/characters/c2.json"}, nullptr, nullptr,
         "characters/BOYFRIEND",
         {"Character file mods/characters/c2.json is a folder, not a file; " + useDefault,
          "Character file assets/characters/c2.json is a folder, not a file; " + useDefault}},
        {"image a number", {}, R"({"image": 5, "scale": 2})", nullptr, "characters/BOYFRIEND",
         {"Character file mods/characters/c3.json could not be read (\"image\" is not a string); " + useDefault}},
        {"image a list", {}, R"({"image": ["characters/DADDY_DEAREST"]})", nullptr, "characters/BOYFRIEND",
         {"Character file mods/characters/c4.json could not be read (\"image\" is not a string); " + useDefault}},
        {"empty file", {}, "", nullptr, "characters/BOYFRIEND",
         {"Character file mods/characters/c5.json could not be read (mods/characters/c5.json: Invalid JSON at position 0 "
          "(line 1, column 1): The document is empty.); " + useDefault}},
        // A file without a sheet key is taken as it is, and named.
        {"no image key", {}, R"({"scale": 2, "animations": []})", nullptr, "",
         {"Character file mods/characters/c6.json has no \"image\"; the figure has no sheet"}},
        {"an empty image key, in the assets", {}, nullptr, R"({"image": ""})", "",
         {"Character file assets/characters/c7.json has no \"image\"; the figure has no sheet"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "c" + std::to_string(++n);
        for (const char* f : c.folders) std::filesystem::create_directories(root / f);
        if (c.modText) write("mods/characters/" + name + ".json", c.modText);
        if (c.assetsText) write("assets/characters/" + name + ".json", c.assetsText);
        traces.clear();
        auto ch = make<Character>(0, 0, name);
        EXPECT_EQ(ch->imageFile, c.imageFile);
        EXPECT_EQ(ch->curCharacter, name);
        for (const std::string& line : c.lines) EXPECT_TRUE(traced(line)) << line;
        EXPECT_FALSE(traced("atlas image not found"));
    }
}

TEST_F(CharTest, ABrokenDefaultFileStillGivesAFigure) {
    character("bf", "not json at all");
    traces.clear();
    auto ch = make<Character>(0, 0, "nobody");
    EXPECT_TRUE(traced("assets/characters/bf.json"));
    EXPECT_EQ(ch->animation->_animations.size(), 0u);  // no sheet: "BF idle dance" has no frames
    ch->update(0.1);
    ch->dance();
    ch->playAnim("singLEFT");
}

TEST_F(CharTest, KeysAreReadAsTheirTablesSay) {
    // A definition of keys that are absent or odd.
    character("bare", R"({"image": "characters/BOYFRIEND"})");
    auto bare = make<Character>(0, 0, "bare");
    EXPECT_EQ(bare->animation->_animations.size(), 1u);
    const lumen::LumAnimation* idle = bare->animation->getByName("idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->frameRate, 24);
    EXPECT_FALSE(idle->looped);
    EXPECT_EQ(idle->get_numFrames(), 14);
    EXPECT_EQ(bare->jsonScale, 1.0);   // absent scale keeps the loaded size
    EXPECT_EQ(bare->width, 10);
    EXPECT_EQ(bare->singDuration, 4);  // absent sing duration keeps four steps
    EXPECT_TRUE(bare->positionArray.isNull());
    EXPECT_TRUE(bare->cameraPosition.isNull());
    EXPECT_TRUE(bare->healthIcon.isNull());
    EXPECT_EQ(numbers(bare->healthColorArray), (std::vector<double>{255, 0, 0}));
    EXPECT_FALSE(bare->flipX);

    character("two", R"({"image": "characters/BOYFRIEND", "healthbar_colors": [10, 20], "animations": []})");
    EXPECT_EQ(numbers(make<Character>(0, 0, "two")->healthColorArray), (std::vector<double>{255, 0, 0}));
    character("four", R"({"image": "characters/BOYFRIEND", "healthbar_colors": [10, 20, 30, 40]})");
    EXPECT_EQ(numbers(make<Character>(0, 0, "four")->healthColorArray), (std::vector<double>{10, 20, 30, 40}));

    // A miss animation without offsets does not count as one.
    character("nomiss", R"({"image": "characters/BOYFRIEND", "animations": [
        {"anim": "idle", "name": "BF idle dance", "fps": 24},
        {"anim": "singUPmiss", "name": "BF NOTE LEFT MISS", "fps": 24}]})");
    auto nomiss = make<Character>(0, 0, "nomiss");
    EXPECT_NE(nomiss->animation->getByName("singUPmiss"), nullptr);
    EXPECT_FALSE(nomiss->hasMissAnimations);

    // Smoothing only when the definition allows it and the setting is on.
    character("pixel", R"({"image": "characters/BOYFRIEND", "no_antialiasing": true})");
    const struct {
        bool setting;
        const char* name;
        bool smooth;
    } smoothing[] = {{true, "bare", true}, {true, "pixel", false}, {false, "bare", false}, {false, "pixel", false}};
    for (const auto& s : smoothing) {
        ClientPrefs::globalAntialiasing = s.setting;
        auto c = make<Character>(0, 0, s.name);
        EXPECT_EQ(c->antialiasing, s.smooth) << s.name << " " << s.setting;
        EXPECT_EQ(c->noAntialiasing, std::string(s.name) == "pixel");
    }

    // Keys of the wrong kind are taken as absent.
    character("odd", R"({"image": "characters/BOYFRIEND", "scale": "big", "sing_duration": null,
                         "position": 3, "animations": {"anim": "idle"}})");
    auto odd = make<Character>(0, 0, "odd");
    EXPECT_EQ(odd->jsonScale, 1.0);
    EXPECT_EQ(odd->singDuration, 4);
    EXPECT_TRUE(odd->positionArray.isNull());
    EXPECT_NE(odd->animation->getByName("idle"), nullptr);
}

// The file's lists of numbers are whole numbers once read: each fraction is dropped, towards 0.
TEST_F(CharTest, FractionsInTheFilesListsAreDropped) {
    character("fractions", R"({"image": "characters/BOYFRIEND", "healthbar_colors": [10.9, 20.5, 254.99],
        "animations": [
        {"anim": "idle", "name": "BF idle dance", "fps": 23.9, "offsets": [12.5, -3.7]},
        {"anim": "singLEFT", "name": "BF NOTE LEFT", "fps": 24, "indices": [1.9, 0.2], "offsets": [-0.9, 0.9]}]})");
    auto c = make<Character>(0, 0, "fractions");
    const struct {
        const char* anim;
        double x, y;
    } played[] = {{"idle", 12, -3}, {"singLEFT", 0, 0}};
    for (const auto& p : played) {
        c->playAnim(p.anim);
        EXPECT_EQ(c->offset->x, p.x) << p.anim;
        EXPECT_EQ(c->offset->y, p.y) << p.anim;
        EXPECT_EQ(numbers(c->animOffsets.smap().items.at(p.anim)), (std::vector<double>{p.x, p.y})) << p.anim;
    }
    EXPECT_EQ(c->animation->getByName("idle")->frameRate, 23);
    EXPECT_EQ(frameNames(*c, "singLEFT"), (std::vector<std::string>{"BF NOTE LEFT0001", "BF NOTE LEFT0000"}));
    EXPECT_EQ(numbers(c->healthColorArray), (std::vector<double>{10, 20, 254}));
    for (const Dynamic& v : c->healthColorArray.arr().items) EXPECT_TRUE(v.isInt()) << v.toString();
}

TEST_F(CharTest, TheSheetKindFollowsTheFilesBesideTheImage) {
    std::vector<std::string> asked;
    atlasframes::setMaker([&](const std::string& key) {
        asked.push_back(key);
        return runtime::Ref<lumen::LumFramesCollection>();
    });
    // Packer text beside the image.
    png("assets/images/packed.png", 0xFF00FF00, 16, 8);
    write("assets/images/packed.txt", "BF idle dance0000 = 0 0 8 8\nBF idle dance0001 = 8 0 8 8\n");
    character("packed", R"({"image": "packed"})");
    auto packed = make<Character>(0, 0, "packed");
    ASSERT_NE(packed->frames, nullptr);
    EXPECT_EQ(packed->frames->frames.size(), 2u);
    EXPECT_EQ(packed->animation->getByName("idle")->get_numFrames(), 2);
    EXPECT_TRUE(asked.empty());

    // Both a packer text and an atlas folder: the atlas wins.
    write("assets/images/packed/Animation.json", "{}");
    make<Character>(0, 0, "packed");
    EXPECT_EQ(asked, (std::vector<std::string>{"packed"}));
    // An atlas folder in a mod.
    write("mods/images/modatlas/Animation.json", "{}");
    character("modatlas", R"({"image": "modatlas"})");
    make<Character>(0, 0, "modatlas");
    EXPECT_EQ(asked.back(), "modatlas");

    // A maker that refuses the folder leaves the figure without frames, traced.
    atlasframes::setMaker([](const std::string& key) -> runtime::Ref<lumen::LumFramesCollection> {
        throw runtime::Exception("images/" + key + "/Animation.json: not an animation file");
    });
    traces.clear();
    auto refused = make<Character>(0, 0, "modatlas");
    EXPECT_TRUE(traced("images/modatlas/Animation.json: not an animation file"));
    EXPECT_EQ(refused->animation->getByName("idle"), nullptr);
}

TEST_F(CharTest, ScriptsReachTheCharacterByName) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("Character");
    ASSERT_NE(cls, nullptr);
    const std::vector<Dynamic> args{Dynamic(5), Dynamic(6), Dynamic("dad")};
    Dynamic c = runtime::Type::createInstance(cls, args);
    ASSERT_TRUE(c.isInstance());
    EXPECT_EQ(runtime::Reflect::field(c, "curCharacter"), Dynamic("dad"));
    EXPECT_EQ(runtime::Reflect::field(c, "isPlayer"), Dynamic(false));
    EXPECT_EQ(runtime::Reflect::field(c, "jsonScale"), Dynamic(0.5));
    runtime::Reflect::callMethod(c, runtime::Reflect::field(c, "playAnim"), std::vector<Dynamic>{Dynamic("singLEFT")});
    EXPECT_EQ(playing(*c.as<Character>()), "singLEFT");
    EXPECT_EQ(runtime::Reflect::getProperty(Dynamic::classValue(cls), "DEFAULT_CHARACTER"), Dynamic("bf"));
}

TEST_F(CharTest, AnAtlasSheetPlaysThroughTheAtlasPlayer) {
    const std::filesystem::path to = root / "mods/images/dancer";
    std::filesystem::create_directories(to);
    for (const char* f : {"Animation.json", "spritemap.json", "spritemap.png"})
        std::filesystem::copy_file(std::filesystem::path(BM_FIXTURES) / "atlas/dancer" / f, to / f);
    character("dancer", R"({"image": "dancer", "animations": [
        {"anim": "idle", "name": "idle", "fps": 24, "offsets": [2, 3]},
        {"anim": "singLEFT", "name": "sing", "fps": 24, "indices": [1, 0]}]})");
    auto c = make<Character>(0, 0, "dancer");
    ASSERT_NE(c->frames, nullptr);
    EXPECT_EQ(c->frames->frames.size(), 4u);
    EXPECT_EQ(c->frameWidth, 5);
    EXPECT_EQ(c->frameHeight, 8);
    EXPECT_EQ(playing(*c), "idle");
    EXPECT_EQ(c->offset->x, 2);
    EXPECT_EQ(frameNames(*c, "singLEFT"), (std::vector<std::string>{"sing1", "sing0"}));

    // A broken atlas folder: traced with its file, and the figure goes on without frames.
    write("mods/images/dancer/Animation.json", "{\"AN\": 3");
    traces.clear();
    auto broken = make<Character>(0, 0, "dancer");
    EXPECT_TRUE(traced("images/dancer/Animation.json")) << (traces.empty() ? "" : traces.back());
    broken->playAnim("idle");
    broken->update(0.1);
}

// An atlas whose 400 frames each show a 2 x 2 piece scaled by 4000 would bake 400 pictures of
// 8000 x 8000: refused with its file and the sizes before any is made, and the figure goes on
// without frames.
TEST_F(CharTest, AnAtlasWhoseBakedFramesWouldTakeTooMuchIsRefusedBeforeAnyIsMade) {
    using namespace atlastest;
    const std::filesystem::path to = root / "mods/images/huge";
    std::filesystem::create_directories(to);
    for (const char* f : {"spritemap.json", "spritemap.png"})
        std::filesystem::copy_file(std::filesystem::path(BM_FIXTURES) / "atlas/dancer" / f, to / f);
    write("mods/images/huge/Animation.json",
          animation(symbol("Main", layer(keyframe(0, 400, inst("Piece", "", matrix(4000, 0, 0, 4000)), "idle"))),
                    symbol("Piece", layer(keyframe(0, 1, sprite("red"))))));
    character("huge", R"({"image": "huge", "animations": [{"anim": "idle", "name": "idle", "fps": 24}]})");
    const int64_t before = platform::BitmapData::heldBytes();
    auto c = make<Character>(0, 0, "huge");
    EXPECT_TRUE(traced("Character \"huge\": images/huge/Animation.json: the 400 frames of \"idle\": "
                       "not enough memory for pictures (97,656 MB asked"))
        << (traces.empty() ? "" : traces.back());
    EXPECT_LT(platform::BitmapData::heldBytes() - before, platform::BitmapData::bytesOf(1024, 1024));
    c->playAnim("idle");
    c->update(0.1);
}

// A character's sheet and the frames cut from it hold each other. When the engine's picture
// cache and the path service's list of loaded pictures go, as they do at exit, the sheet goes
// with them (a leak at exit otherwise), also after the character was destroyed.
TEST_F(CharTest, TheSheetGoesWithThePictureCacheAtExit) {
    auto dad = make<Character>(100, 50, "dad");
    ASSERT_TRUE(dad->frames && dad->frames->parent);
    runtime::Ref<platform::BitmapData> sheet = dad->frames->parent->bitmap;
    ASSERT_TRUE(sheet);
    dad->destroy();
    dad = nullptr;
    EXPECT_GT(sheet->refCount(), 1);  // kept for the next screen, as the path service keeps pictures
    lumen::LumG::bitmap = make<lumen::BitmapFrontEnd>();
    Paths::currentTrackedAssets.clear();
    EXPECT_EQ(sheet->refCount(), 1);
}
