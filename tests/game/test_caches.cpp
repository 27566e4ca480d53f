// The image and sound caches of the path service and its two clean-ups.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "GameTree.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/Sound.hpp"
#include "runtime/Reflect.hpp"
#include "source/Paths.hpp"

namespace {

int* unanswered() {
    static int count = 0;
    return &count;
}

size_t countOf(const std::vector<std::string>& list, const std::string& item) {
    return size_t(std::count(list.begin(), list.end(), item));
}

}  // namespace

class Caches : public GameTree {
protected:
    void SetUp() override {
        GameTree::SetUp();
        png("assets/images/menuBG.png", 0xFF112233);
        png("assets/images/other.png");
        png("assets/shared/images/stageBack.png");
        ogg("assets/music/freakyMenu.ogg");
        ogg("assets/sounds/scrollMenu.ogg");
        ogg("assets/sounds/confirmMenu.ogg");
        ogg("assets/shared/sounds/hit.ogg");
        ogg("assets/songs/my-song/Inst.ogg");
        makeManifests();
    }
    lumen::BitmapFrontEnd& engineCache() { return lumen::BitmapFrontEnd::current(); }
};

TEST_F(Caches, AnImageIsDecodedOnceAndKeptPersistent) {
    auto first = Paths::image("menuBG");
    auto second = Paths::image("menuBG");
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_TRUE(first->persist);
    EXPECT_EQ(first->bitmap->getPixel32(0, 0), 0xFF112233u);
    EXPECT_EQ(countOf(Paths::localTrackedAssets, "assets/images/menuBG.png"), 1u);
    EXPECT_EQ(engineCache().get("assets/images/menuBG.png"), first.get());
    // The engine's own clean-up at a state switch leaves it alone.
    engineCache().clearUnused();
    EXPECT_EQ(engineCache().get("assets/images/menuBG.png"), first.get());
}

TEST_F(Caches, AModImageIsCachedUnderItsModPath) {
    png("mods/myMod/images/menuBG.png", 0xFF00FF00);
    png("mods/otherMod/images/menuBG.png", 0xFF0000FF);
    Paths::currentModDirectory = "myMod";
    auto mine = Paths::image("menuBG");
    ASSERT_TRUE(mine);
    EXPECT_EQ(*mine->key, "mods/myMod/images/menuBG.png");
    EXPECT_EQ(mine->bitmap->getPixel32(0, 0), 0xFF00FF00u);
    Paths::currentModDirectory = "otherMod";
    auto theirs = Paths::image("menuBG");
    ASSERT_TRUE(theirs);
    EXPECT_NE(mine.get(), theirs.get());
    EXPECT_EQ(theirs->bitmap->getPixel32(0, 0), 0xFF0000FFu);
}

TEST_F(Caches, ALevelImageResolvesThroughTheSharedLibrary) {
    Paths::setCurrentLevel("week1");
    auto g = Paths::image("stageBack");
    ASSERT_TRUE(g);
    EXPECT_EQ(*g->key, "shared:assets/shared/images/stageBack.png");
    EXPECT_TRUE(Paths::currentTrackedAssets.count("shared:assets/shared/images/stageBack.png"));
}

TEST_F(Caches, AMissingImageIsTracedAndNothingIsKept) {
    EXPECT_FALSE(Paths::image("nowhere"));
    EXPECT_TRUE(traced("oh no its returning null NOOOO,assets/images/nowhere.png"));
    EXPECT_TRUE(Paths::currentTrackedAssets.empty());
    EXPECT_TRUE(Paths::localTrackedAssets.empty());
    // A damaged mod image: traced, nothing kept.
    write("mods/images/broken.png", "not a png");
    traces.clear();
    EXPECT_FALSE(Paths::image("broken"));
    EXPECT_TRUE(traced("mods/images/broken.png"));
    EXPECT_TRUE(Paths::currentTrackedAssets.empty());
}

// A mod image that gives no picture (broken, or refused from its header as far too large) is read
// once in a state: every later request for it (each note naming a note skin, say) answers at once
// with no picture and no second read. The stored clean-up that starts the next screen forgets
// it, so a mended file loads there.
TEST_F(Caches, AnImageThatGaveNoPictureIsNotReadAgainUntilTheCachesAreCleaned) {
    // Only a signature and a header claiming 16384 x 16384 pixels.
    std::string huge = "\x89PNG\r\n\x1A\n";
    huge += std::string("\0\0\0\x0DIHDR\0\0\x40\0\0\0\x40\0\x08\x06\0\0\0", 21);
    huge += "\xA9\xC8\x10\x84";  // the header's CRC
    const struct {
        const char* key;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"NOTE_assets", huge, "the image is too large (16384x16384)"},
        {"broken", "not a png", "not a PNG file"},
    };
    for (const auto& c : cases) {
        const std::string file = "mods/images/" + std::string(c.key) + ".png";
        write(file, c.bytes);
        write("mods/images/" + std::string(c.key) + ".xml", "<TextureAtlas imagePath=\"x.png\"></TextureAtlas>");
        traces.clear();
        Paths::requestHook = [](const std::string& kind, const std::string&, bool found) {
            if (kind == "image" && !found) ++*unanswered();
        };
        *unanswered() = 0;
        for (int note = 0; note < 500; ++note) {
            EXPECT_FALSE(Paths::image(c.key));
            Paths::getSparrowAtlas(c.key);
        }
        Paths::requestHook = nullptr;
        EXPECT_EQ(*unanswered(), 1500) << "every request is answered (the atlas asks twice)";
        size_t reads = 0;
        for (const std::string& t : traces) reads += t.find("image \"" + file + "\" not loaded") != std::string::npos;
        EXPECT_EQ(reads, 1u) << c.key;
        EXPECT_TRUE(traced(c.why)) << c.key;
        EXPECT_FALSE(Paths::currentTrackedAssets.count(file));

        // Mended, it loads once the caches are cleaned for the next screen.
        png(file, 0xFF00FF00);
        EXPECT_FALSE(Paths::image(c.key));
        Paths::clearStoredMemory();
        auto mended = Paths::image(c.key);
        ASSERT_TRUE(mended) << c.key;
        EXPECT_EQ(mended->bitmap->getPixel32(0, 0), 0xFF00FF00u);
    }
}

TEST_F(Caches, StoredThenUnusedReleasesAllButTheExclusions) {
    auto bg = Paths::image("menuBG");
    auto other = Paths::image("other");
    // Graphics the path service does not track (a text's, say) go with the stored clean-up.
    auto loose = engineCache().create(4, 4, int32_t(0xFFFFFFFF), false, std::string("text-graphic"));
    Paths::excludeAsset("assets/images/menuBG.png");
    Paths::excludeAsset("assets/images/menuBG.png");
    EXPECT_EQ(countOf(Paths::dumpExclusions, "assets/images/menuBG.png"), 1u);

    Paths::clearStoredMemory();
    EXPECT_EQ(engineCache().get("text-graphic"), nullptr);
    EXPECT_EQ(loose->bitmap->width(), 0);  // destroyed
    EXPECT_TRUE(Paths::localTrackedAssets.empty());
    EXPECT_EQ(engineCache().get("assets/images/other.png"), other.get());  // tracked: kept so far

    Paths::clearUnusedMemory();
    EXPECT_TRUE(Paths::currentTrackedAssets.count("assets/images/menuBG.png"));
    EXPECT_FALSE(Paths::currentTrackedAssets.count("assets/images/other.png"));
    EXPECT_EQ(engineCache().get("assets/images/other.png"), nullptr);
    EXPECT_EQ(engineCache().get("assets/images/menuBG.png"), bg.get());
    EXPECT_EQ(other->bitmap->width(), 0);
}

TEST_F(Caches, WhatTheNewScreenAskedForSurvivesTheUnusedCleanUp) {
    auto before = Paths::image("other");
    Paths::clearStoredMemory();
    auto asked = Paths::image("menuBG");
    Paths::clearUnusedMemory();
    EXPECT_TRUE(Paths::currentTrackedAssets.count("assets/images/menuBG.png"));
    EXPECT_FALSE(Paths::currentTrackedAssets.count("assets/images/other.png"));
    EXPECT_EQ(asked->bitmap->width(), 2);
}

TEST_F(Caches, SoundsKeepTheirFolderPathAndTheExcludedMusicStays) {
    auto menu = Paths::music("freakyMenu");
    auto scroll = Paths::sound("scrollMenu");
    EXPECT_TRUE(Paths::currentTrackedSounds.count("assets/music/freakyMenu.ogg"));
    EXPECT_TRUE(Paths::currentTrackedSounds.count("assets/sounds/scrollMenu.ogg"));
    EXPECT_GT(scroll->length(), 50.0);
    EXPECT_EQ(Paths::sound("scrollMenu").get(), scroll.get());

    Paths::clearStoredMemory();  // both asked for since the last one: kept
    EXPECT_TRUE(Paths::currentTrackedSounds.count("assets/sounds/scrollMenu.ogg"));
    Paths::sound("confirmMenu");
    Paths::clearStoredMemory();  // scrollMenu not asked for again: dropped
    EXPECT_FALSE(Paths::currentTrackedSounds.count("assets/sounds/scrollMenu.ogg"));
    EXPECT_TRUE(Paths::currentTrackedSounds.count("assets/sounds/confirmMenu.ogg"));
    EXPECT_TRUE(Paths::currentTrackedSounds.count("assets/music/freakyMenu.ogg"));
    Paths::clearStoredMemory();
    Paths::clearStoredMemory();
    EXPECT_TRUE(Paths::currentTrackedSounds.count("assets/music/freakyMenu.ogg"));
    EXPECT_FALSE(Paths::currentTrackedSounds.count("assets/sounds/confirmMenu.ogg"));
}

TEST_F(Caches, ALevelSoundLosesItsLibraryPrefix) {
    Paths::setCurrentLevel("shared");
    auto hit = Paths::sound("hit");
    EXPECT_TRUE(Paths::currentTrackedSounds.count("assets/shared/sounds/hit.ogg"));
    EXPECT_GT(hit->length(), 50.0);  // read from ./assets/shared/sounds/hit.ogg
}

TEST_F(Caches, SongAudioAndRandomSounds) {
    auto inst = Paths::inst("My Song");
    EXPECT_TRUE(Paths::currentTrackedSounds.count("assets/songs/my-song/Inst.ogg"));
    EXPECT_GT(inst->length(), 50.0);
    ogg("assets/sounds/miss1.ogg");
    ogg("assets/sounds/miss2.ogg");
    for (int i = 0; i < 8; ++i) Paths::soundRandom("miss", 2, 1);
    for (const auto& [key, sound] : Paths::currentTrackedSounds) {
        if (key.find("miss") != std::string::npos) {
            EXPECT_TRUE(key == "assets/sounds/miss1.ogg" || key == "assets/sounds/miss2.ogg") << key;
        }
    }
}

TEST_F(Caches, AMissingSoundIsASilentSoundNamedInATrace) {
    auto none = Paths::sound("nowhere");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->length(), 0.0);
    EXPECT_TRUE(traced("assets/sounds/nowhere.ogg"));
    EXPECT_TRUE(Paths::currentTrackedSounds.count("assets/sounds/nowhere.ogg"));
}

TEST_F(Caches, AtlasesReadTheirDescriptionFromModsOrTheRegistry) {
    const std::string xml =
        R"(<TextureAtlas imagePath="a.png"><SubTexture name="idle0000" x="0" y="0" width="1" height="1"/>)"
        R"(<SubTexture name="idle0001" x="1" y="0" width="1" height="1"/></TextureAtlas>)";
    write("assets/images/menuBG.xml", xml);
    write("assets/images/other.txt", "a = 0 0 1 1\nb = 1 1 1 1\n");
    platform::Assets::reset();
    makeManifests();
    auto sparrow = Paths::getSparrowAtlas("menuBG");
    ASSERT_TRUE(sparrow);
    EXPECT_EQ(sparrow->frames.size(), 2u);
    auto packer = Paths::getPackerAtlas("other");
    ASSERT_TRUE(packer);
    EXPECT_EQ(packer->frames.size(), 2u);
    // A mod's image and description.
    png("mods/images/modAtlas.png");
    write("mods/images/modAtlas.xml", xml);
    auto modded = Paths::getSparrowAtlas("modAtlas");
    ASSERT_TRUE(modded);
    EXPECT_EQ(modded->frames.size(), 2u);
    // Missing altogether: told once a screen, however often it is asked for.
    traces.clear();
    EXPECT_FALSE(Paths::getSparrowAtlas("absent"));
    EXPECT_FALSE(Paths::getSparrowAtlas("absent"));
    EXPECT_EQ(std::count_if(traces.begin(), traces.end(),
                            [](const std::string& t) { return t.find("oh no its returning null") != std::string::npos; }),
              1);
}

// What a script asks for every frame (a picture, a sound) is listed once however often, and the
// list is read again when it is written by name or cleared.
TEST_F(Caches, AnAssetAskedForEveryFrameIsListedOnce) {
    png("mods/images/modPicture.png");
    for (int i = 0; i < 3000; ++i) {
        Paths::image("menuBG");
        Paths::image("modPicture");
        Paths::sound("scrollMenu");
    }
    EXPECT_EQ(Paths::localTrackedAssets.size(), 3u);
    EXPECT_EQ(countOf(Paths::localTrackedAssets, "assets/images/menuBG.png"), 1u);
    EXPECT_EQ(countOf(Paths::localTrackedAssets, "mods/images/modPicture.png"), 1u);
    EXPECT_EQ(countOf(Paths::localTrackedAssets, "assets/sounds/scrollMenu.ogg"), 1u);

    runtime::Reflect::setPath(runtime::Dynamic::classValue(runtime::Type::resolveClass("Paths")), "localTrackedAssets",
                              runtime::Dynamic::array({runtime::Dynamic(std::string("assets/images/other.png"))}));
    Paths::image("menuBG");
    Paths::image("other");
    EXPECT_EQ(Paths::localTrackedAssets.size(), 2u);
    Paths::localTrackedAssets.clear();
    Paths::image("other");
    EXPECT_EQ(Paths::localTrackedAssets, std::vector<std::string>{"assets/images/other.png"});
    // The clean-up keeps what is listed, once or not.
    Paths::clearUnusedMemory();
    EXPECT_TRUE(Paths::currentTrackedAssets.count("assets/images/other.png"));
    EXPECT_FALSE(Paths::currentTrackedAssets.count("assets/images/menuBG.png"));
}

// A mod's atlas asked for by every note or letter: its description is read once, so a large
// one costs what a small one does after the first request.
TEST_F(Caches, AModAtlasIsReadOnceForAllItsSprites) {
    auto description = [](int frames) {
        std::string xml = "<TextureAtlas imagePath=\"a.png\">";
        for (int i = 0; i < frames; ++i)
            xml += "<SubTexture name=\"arrow" + std::to_string(i) + "\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>";
        return xml + "</TextureAtlas>";
    };
    png("mods/images/small.png");
    write("mods/images/small.xml", description(10));
    png("mods/images/large.png");
    write("mods/images/large.xml", description(50000));  // a few megabytes
    auto small = Paths::getSparrowAtlas("small");
    auto large = Paths::getSparrowAtlas("large");
    ASSERT_TRUE(small && large);
    EXPECT_EQ(large->frames.size(), 50000u);
    const auto requests = [](const char* key, const lumen::LumAtlasFrames* expected) {
        double best = 1e9;
        for (int round = 0; round < 3; ++round) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < 300; ++i) EXPECT_EQ(Paths::getSparrowAtlas(key).get(), expected);
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return std::max(best, 1e-5);
    };
    const double onSmall = requests("small", small.get());
    const double onLarge = requests("large", large.get());
    // Reading the large description each time would make it a thousand times as long.
    EXPECT_LT(onLarge / onSmall, 10.0) << onSmall << " s, " << onLarge << " s";
}
