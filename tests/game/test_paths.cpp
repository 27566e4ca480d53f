// Path rules over the asset libraries, the text kinds and song-path names.

#include <gtest/gtest.h>

#include "GameTree.hpp"
#include "platform/Assets.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "source/Paths.hpp"

TEST(SongPath, FirstOfEachSetOnly) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"My Song", "my-song"},
        {"Hi!", "hi"},
        {"A.B.C", "ab.c"},                       // only the first full stop goes
        {"Tea & Cake: Remix", "tea---cake:-remix"},  // only the ampersand, the colon stays
        {"PlainName", "plainname"},
        {"a&b#c", "a-b#c"},
        {"What?!", "what!"},
        {"", ""},
    };
    // Each set of characters loses or swaps just its first match. In "What?!" the question mark
    // uses up the removal, so the exclamation mark stays. Spaces are all swapped: "Tea & Cake" has
    // a space, an ampersand and a space, hence three dashes.
    for (const auto& c : cases) EXPECT_EQ(Paths::formatToSongPath(c.in), c.out) << c.in;
}

// A base, a shared and a level library side by side. both.png is in shared and week1 but not in
// base, and onlyShared.png in shared alone, so the prefix of a result tells which library
// answered. The files need no real image data, as only their paths are looked up.
class LibraryPaths : public GameTree {
protected:
    void SetUp() override {
        GameTree::SetUp();
        write("assets/shared/images/onlyShared.png", "x");
        write("assets/shared/images/both.png", "x");
        write("assets/week1/images/both.png", "x");
        write("assets/shared/data/notes.txt", "shared notes");
        write("assets/images/menuBG.png", "x");
        makeManifests();
        // A level library of its own, written by hand as a level pack would ship it.
        write("manifest/week1.json",
              R"({"name":"week1","rootPath":"../","assets":[{"id":"assets/week1/images/both.png",)"
              R"("path":"assets/week1/images/both.png","type":"IMAGE"}]})");
        std::string error;
        // This library lists a single IMAGE, so any other name or type misses in week1 and falls
        // through. A failure here is fatal, and GoogleTest then skips the test body.
        ASSERT_TRUE(platform::Assets::loadLibrary("week1", "manifest/week1.json", &error)) << error;
    }
};

// With no library named, the search goes level, then shared, then the plain base path. That last
// path is returned without a check, as nowhere.png shows, and with no level set shared is not
// tried. A named library skips the search: "preload" and "default" mean base, and week9 gets its
// prefix though it was never loaded.
TEST_F(LibraryPaths, GetPathOverLevelSharedAndBase) {
    const struct {
        std::optional<std::string> level;
        const char* file;
        const char* type;
        std::optional<std::string> library;
        const char* want;
    } cases[] = {
        {std::nullopt, "images/menuBG.png", "IMAGE", std::nullopt, "assets/images/menuBG.png"},
        {std::nullopt, "images/onlyShared.png", "IMAGE", std::nullopt, "assets/images/onlyShared.png"},
        {"week1", "images/both.png", "IMAGE", std::nullopt, "week1:assets/week1/images/both.png"},
        {"week1", "images/onlyShared.png", "IMAGE", std::nullopt, "shared:assets/shared/images/onlyShared.png"},
        {"week1", "images/nowhere.png", "IMAGE", std::nullopt, "assets/images/nowhere.png"},
        {"week1", "images/both.png", "TEXT", std::nullopt, "assets/images/both.png"},  // wrong type
        {"shared", "images/both.png", "IMAGE", std::nullopt, "shared:assets/shared/images/both.png"},
        {"week1", "images/both.png", "IMAGE", "preload", "assets/images/both.png"},
        {"week1", "images/both.png", "IMAGE", "default", "assets/images/both.png"},
        {std::nullopt, "images/x.png", "IMAGE", "week9", "week9:assets/week9/images/x.png"},
    };
    for (const auto& c : cases) {
        // The level is a static, so each row sets it, null included, to keep the row before from
        // leaking in.
        Paths::currentLevel = c.level;
        EXPECT_EQ(Paths::getPath(c.file, c.type, c.library), c.want) << c.file << " at " << c.level.value_or("-");
    }
}

TEST_F(LibraryPaths, TextKindsNameTheirFolders) {
    Paths::setCurrentLevel("Week1");
    EXPECT_EQ(Paths::currentLevel, "week1");
    // The table below calls the path functions while it is being filled, so the level has to be
    // cleared first for the paths to come out as base ones.
    Paths::currentLevel.reset();
    const struct {
        std::string got;
        const char* want;
    } cases[] = {
        {Paths::txt("introText"), "assets/data/introText.txt"},
        {Paths::xml("layout"), "assets/data/layout.xml"},
        {Paths::json("song/song-hard"), "assets/data/song/song-hard.json"},
        {Paths::shaderFragment("glow"), "assets/shaders/glow.frag"},
        {Paths::shaderVertex("glow"), "assets/shaders/glow.vert"},
        {Paths::lua("stages/stage"), "assets/stages/stage.lua"},  // no data/ folder
        {Paths::file("images/x.png"), "assets/images/x.png"},
        {Paths::txt("introText", "week2"), "week2:assets/week2/data/introText.txt"},
        {Paths::font("vcr.ttf"), "assets/fonts/vcr.ttf"},
        {Paths::video("intro"), "assets/videos/intro.mp4"},
        {Paths::getLibraryPath("a.txt", std::nullopt), "assets/a.txt"},
        {Paths::getPreloadPath(), "assets/"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(LibraryPaths, TextFromModsBaseThenTheRegistry) {
    write("mods/data/notes.txt", "loose mod notes");
    write("assets/data/intro.txt", "base intro");
    EXPECT_EQ(Paths::getTextFromFile("data/notes.txt"), "loose mod notes");
    // With mods ignored there is no assets/data/notes.txt, and the shared copy goes unseen because
    // no level is set yet.
    EXPECT_EQ(Paths::getTextFromFile("data/notes.txt", true), std::nullopt);  // ignoreMods: no base copy
    Paths::currentLevel = "shared";
    EXPECT_EQ(Paths::getTextFromFile("data/notes.txt", true), "shared notes");  // through the registry
    // This file was written after the manifests were made, and the base copy is still found while
    // the level is "shared".
    EXPECT_EQ(Paths::getTextFromFile("data/intro.txt"), "base intro");
    // A miss is reported in two ways: an empty optional for the caller and a line in the trace.
    EXPECT_EQ(Paths::getTextFromFile("data/none.txt"), std::nullopt);
    EXPECT_TRUE(traced("text \"data/none.txt\" not found"));
}

TEST_F(LibraryPaths, LookupsAreCaseExact) {
    // The names differ in letter case alone, so a miss can only come from the comparison, not from
    // an absent file.
    EXPECT_TRUE(platform::Assets::exists("assets/images/menuBG.png", "IMAGE"));
    EXPECT_FALSE(platform::Assets::exists("assets/images/menubg.png", "IMAGE"));
    EXPECT_FALSE(Paths::fileExists("images/MENUBG.png", "IMAGE"));
    EXPECT_TRUE(Paths::fileExists("images/menuBG.png", "IMAGE"));
}

TEST_F(GameTree, PathsIsReachableByName) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("Paths");
    ASSERT_NE(cls, nullptr);
    const runtime::Dynamic paths = runtime::Dynamic::classValue(cls);
    std::vector<runtime::Dynamic> args = {runtime::Dynamic("Tea & Cake")};
    EXPECT_EQ(runtime::Reflect::callMethod(paths, "formatToSongPath", args).toString(), "tea---cake");
    // Written by name and read back through the C++ static, which shows that both reach the same
    // variable and not a copy.
    runtime::Reflect::setPath(paths, "currentModDirectory", runtime::Dynamic("myMod"));
    EXPECT_EQ(Paths::currentModDirectory, "myMod");
    runtime::Reflect::setPath(paths, "currentLevel", runtime::Dynamic("week3"));
    EXPECT_EQ(Paths::currentLevel, "week3");
    // Not null is all that is asked here: a collection may be empty and still has to be reachable.
    for (const char* name : {"globalMods", "ignoreModFolders", "dumpExclusions", "localTrackedAssets",
                             "currentTrackedAssets", "currentTrackedSounds"})
        EXPECT_FALSE(runtime::Reflect::getPath(paths, name).isNull()) << name;
    EXPECT_EQ(runtime::Reflect::getPath(paths, "ignoreModFolders").arr().length(), 15);
}
