// The asset registry over manifests the build's generator writes, and the start-up step
// that names the four libraries.

#include <gtest/gtest.h>

#include "GameTree.hpp"
#include "platform/Assets.hpp"
#include "platform/Font.hpp"
#include "platform/Sound.hpp"
#include "runtime/Dynamic.hpp"
#include "source/ManifestResources.hpp"

// Writes a small game tree with an asset of each kind spread over the four libraries.
// `makeManifests` has to come last: a file written after it is unknown to the registry until a
// reset and another run.
class Registry : public GameTree {
protected:
    void SetUp() override {
        GameTree::SetUp();
        png("assets/images/logo.png", 0xFF336699);
        write("assets/data/introText.txt", "hello--world");
        ogg("assets/sounds/tick.ogg");
        ogg("assets/music/menu.ogg");
        write("assets/shared/images/stage.xml", "<TextureAtlas/>");
        png("assets/shared/images/stage.png");
        ogg("assets/songs/tune/Inst.ogg");
        // The ending alone makes this a BINARY asset. Its 18 characters are the byte count that
        // the `getBytes` check expects.
        write("assets/videos/intro.mp4", "not really a video");
        // `copy_file` does not create missing parent folders, so the fonts folder is made first.
        // The font is a real one because a later test loads it through `getFont`.
        std::filesystem::create_directories(root / "assets/fonts");
        std::filesystem::copy_file(BM_SOURCE_DIR "/assets/lumen/fonts/nokiafc22.ttf", root / "assets/fonts/pixel.ttf");
        makeManifests();
    }
};

TEST_F(Registry, EachLibraryHoldsItsFolderWithTypes) {
    // The part before the colon picks the library, and an id without one is looked up in
    // "default". An empty kind is the answer for an unknown asset and an unknown library alike.
    const struct {
        const char* id;
        const char* kind;
    } cases[] = {
        {"assets/images/logo.png", "IMAGE"},
        {"assets/data/introText.txt", "TEXT"},
        {"assets/sounds/tick.ogg", "SOUND"},
        {"assets/music/menu.ogg", "MUSIC"},
        {"assets/fonts/pixel.ttf", "FONT"},
        {"shared:assets/shared/images/stage.png", "IMAGE"},
        {"shared:assets/shared/images/stage.xml", "TEXT"},
        {"songs:assets/songs/tune/Inst.ogg", "MUSIC"},
        {"videos:assets/videos/intro.mp4", "BINARY"},
        // Each file is in one library only, and ids are exact.
        {"assets/shared/images/stage.png", ""},
        {"default:assets/songs/tune/Inst.ogg", ""},
        {"shared:assets/shared/images/Stage.png", ""},
        {"assets/Images/logo.png", ""},
        {"nolib:assets/images/logo.png", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::Assets::kind(c.id), c.kind) << c.id;
}

TEST_F(Registry, TypesMatchAsTheCallersAsk) {
    // SOUND and MUSIC stand in for each other, and an empty type asks only whether the id exists.
    // An image also passes as BINARY and a BINARY asset as TEXT, but an image is not TEXT, nor a
    // text an IMAGE.
    const struct {
        const char* id;
        const char* type;
        bool exists;
    } cases[] = {
        {"assets/music/menu.ogg", "SOUND", true},   {"assets/sounds/tick.ogg", "MUSIC", true},
        {"assets/images/logo.png", "TEXT", false},  {"assets/images/logo.png", "", true},
        {"assets/images/logo.png", "BINARY", true}, {"videos:assets/videos/intro.mp4", "TEXT", true},
        {"assets/data/introText.txt", "IMAGE", false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::Assets::exists(c.id, c.type), c.exists) << c.id << " " << c.type;
}

TEST_F(Registry, AnswersTextBytesBitmapSoundAndFont) {
    EXPECT_EQ(platform::Assets::getText("assets/data/introText.txt"), "hello--world");
    EXPECT_EQ(platform::Assets::getText("shared:assets/shared/images/stage.xml"), "<TextureAtlas/>");
    EXPECT_EQ(platform::Assets::getBytes("videos:assets/videos/intro.mp4")->size(), 18u);
    // A missing text is `nullopt`, so callers can tell it from a file that exists but is empty.
    EXPECT_EQ(platform::Assets::getText("assets/data/none.txt"), std::nullopt);

    auto logo = platform::Assets::getBitmapData("assets/images/logo.png");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->getPixel32(1, 1), 0xFF336699u);
    EXPECT_EQ(platform::Assets::getBitmapData("assets/images/logo.png").get(), logo.get());  // cached
    // Passing false goes past the cache and decodes a separate bitmap, even though the cached one
    // is still there.
    EXPECT_NE(platform::Assets::getBitmapData("assets/images/logo.png", false).get(), logo.get());
    platform::Assets::removeBitmapData("assets/images/logo.png");
    EXPECT_FALSE(platform::Assets::hasCachedBitmap("assets/images/logo.png"));
    // Earlier messages are dropped so that the trace found below can only come from this request.
    traces.clear();
    EXPECT_FALSE(platform::Assets::getBitmapData("assets/images/missing.png"));
    EXPECT_TRUE(traced("\"assets/images/missing.png\" not found"));

    auto tick = platform::Assets::getSound("assets/sounds/tick.ogg");
    ASSERT_TRUE(tick);
    EXPECT_GT(tick->length(), 50.0);
    ASSERT_TRUE(platform::Assets::getSound("songs:assets/songs/tune/Inst.ogg"));
    EXPECT_TRUE(platform::Assets::hasCachedSound("songs:assets/songs/tune/Inst.ogg"));
    // Clearing by library name drops only that library's entries: the song goes, while the tick
    // sound from the default library stays cached.
    platform::Assets::clearCache("songs");
    EXPECT_FALSE(platform::Assets::hasCachedSound("songs:assets/songs/tune/Inst.ogg"));
    EXPECT_TRUE(platform::Assets::hasCachedSound("assets/sounds/tick.ogg"));

    platform::Font* font = platform::Assets::getFont("assets/fonts/pixel.ttf");
    ASSERT_NE(font, nullptr);
    // Loading the font also registers it under its asset id, so `Font::find` gives back the same
    // object.
    EXPECT_EQ(platform::Font::find("assets/fonts/pixel.ttf"), font);
    EXPECT_EQ(platform::Assets::getFont("assets/data/introText.txt"), nullptr);
}

TEST_F(Registry, ANewFileNeedsOnlyAnotherGeneratorRun) {
    // The modification time shows whether the generator rewrote the file, which comparing the
    // content could not, since an identical rewrite has the same text.
    const auto stamp = std::filesystem::last_write_time(root / "manifest/default.json");
    platform::Assets::reset();
    makeManifests();  // nothing new: the manifest is left as it was
    EXPECT_EQ(std::filesystem::last_write_time(root / "manifest/default.json"), stamp);
    png("assets/images/fresh.png");
    // Being on disk is not enough: the loaded manifest was made before this file, so the id stays
    // unknown until the reset and the second run.
    EXPECT_FALSE(platform::Assets::exists("assets/images/fresh.png"));
    platform::Assets::reset();
    makeManifests();
    EXPECT_TRUE(platform::Assets::exists("assets/images/fresh.png", "IMAGE"));
}

TEST_F(Registry, UnreadableManifestsAreReported) {
    std::string error;
    // Without a path the library has to be known by name, so the error speaks of the ID. With a
    // path, as in the next call, the name may be new and the error names the file that could not
    // be read.
    EXPECT_FALSE(platform::Assets::loadLibrary("week5", &error));
    EXPECT_EQ(error, "There is no asset library with an ID of \"week5\"");
    EXPECT_FALSE(platform::Assets::loadLibrary("week5", "manifest/week5.json", &error));
    EXPECT_NE(error.find("manifest/week5.json"), std::string::npos);
    write("manifest/bad.json", "{\"assets\": 3}");
    EXPECT_FALSE(platform::Assets::loadLibrary("bad", "manifest/bad.json", &error));
    EXPECT_NE(error.find("Cannot parse asset manifest for library \"bad\""), std::string::npos);
    // A refused manifest must not leave a half-loaded library registered under its name.
    EXPECT_FALSE(platform::Assets::hasLibrary("bad"));
}

// A manifest of the wrong shape is refused like a broken one, naming the file and the field:
// read past, it would file its assets under wrong paths or none.
TEST_F(Registry, ManifestsOfTheWrongShapeNameTheFileAndTheField) {
    // Each text breaks one rule. List positions count from 0, so the 7 after one good entry is
    // reported as `assets[1]`. A null path counts as missing, just like an absent one, while a
    // number is "not a text".
    const struct {
        const char* text;
        const char* problem;  // after the file's path
    } cases[] = {
        {R"({"rootPath": 5, "assets": []})", "\"rootPath\" is not a text"},
        {R"({"rootPath": ["../"], "assets": []})", "\"rootPath\" is not a text"},
        {R"({"rootPath": "../"})", "\"assets\" is missing"},
        {R"({"rootPath": "../", "assets": {"id": "a"}})", "\"assets\" is not a list"},
        {R"({"rootPath": "../", "assets": "a.png"})", "\"assets\" is not a list"},
        {R"(["assets"])", "the manifest is not an object"},
        {R"({"assets": [{"id": "a", "path": "a.png"}, 7]})", "assets[1] is not an object"},
        {R"({"assets": [{"id": "a", "type": "IMAGE"}]})", "assets[0].path is missing"},
        {R"({"assets": [{"id": "a", "path": null}]})", "assets[0].path is missing"},
        {R"({"assets": [{"id": "a", "path": 3}]})", "assets[0].path is not a text"},
        {R"({"assets": [{"path": "a.png"}]})", "assets[0].id is missing"},
        {R"({"assets": [{"id": 1, "path": "a.png"}]})", "assets[0].id is not a text"},
        {R"({"assets": [{"id": "a", "path": "a.png", "type": 2}]})", "assets[0].type is not a text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        write("manifest/shape.json", c.text);
        std::string error;
        EXPECT_FALSE(platform::Assets::loadLibrary("shape", "manifest/shape.json", &error));
        // The whole message is compared, not a part of it, so any change to its wording or to the
        // order of library, file and field fails here.
        EXPECT_EQ(error, std::string("Cannot parse asset manifest for library \"shape\": manifest/shape.json: ") + c.problem);
        EXPECT_FALSE(platform::Assets::hasLibrary("shape"));
    }
    // The shapes that are fine: no rootPath (or null), no type (taken from the extension).
    write("manifest/shape.json", R"({"rootPath": null, "assets": [{"id": "a", "path": "../assets/images/logo.png"}]})");
    // The same library name was refused in every case above, so this load also shows that a failed
    // try does not block a later good one.
    ASSERT_TRUE(platform::Assets::loadLibrary("shape", "manifest/shape.json"));
    // The id "a" has no extension, so the type comes from the ".png" of the path.
    EXPECT_EQ(platform::Assets::kind("shape:a"), "IMAGE");
    // With no root path, the asset's path starts from the manifest's own folder: "manifest/" and
    // "../assets/images/logo.png" lead to the logo in the tree.
    EXPECT_TRUE(platform::Assets::getBitmapData("shape:a"));
}

// With no default library loaded, ids are file paths, relative or absolute, and the kind follows
// the extension. Upper and lower case still have to match, so "pics/A.png" finds nothing.
TEST_F(GameTree, WithoutADefaultLibraryTheWorkingFolderAnswers) {
    png("pics/a.png");
    EXPECT_EQ(platform::Assets::kind("pics/a.png"), "IMAGE");
    EXPECT_EQ(platform::Assets::kind((root / "pics/a.png").string()), "IMAGE");
    EXPECT_EQ(platform::Assets::kind("pics/A.png"), "");
    write("manifest/default.json", R"({"rootPath":"../","assets":[]})");
    // The list of this manifest is empty, so the picture that was found a moment ago is now
    // unknown although the file is still on disk.
    ASSERT_TRUE(platform::Assets::loadLibrary("default", "manifest/default.json"));
    EXPECT_EQ(platform::Assets::kind("pics/a.png"), "");  // the manifest decides now
}

TEST_F(GameTree, ManifestResourcesNameTheFourLibraries) {
    ManifestResources::init(runtime::Dynamic());
    EXPECT_EQ(ManifestResources::rootPath, "./");
    EXPECT_EQ(ManifestResources::preloadLibraryNames, (std::vector<std::string>{"videos", "songs", "shared", "default"}));
    EXPECT_TRUE(ManifestResources::preloadLibraries.empty());
    for (const char* lib : {"videos", "songs", "shared", "default"})
        EXPECT_EQ(platform::Assets::libraryPaths[lib], std::string("./manifest/") + lib + ".json");

    ManifestResources::init(runtime::Dynamic::record({{"rootPath", runtime::Dynamic("data/")}}));
    // The root is put in front as it is, "data/" + "manifest/songs.json", so it has to bring its
    // own trailing slash.
    EXPECT_EQ(platform::Assets::libraryPaths["songs"], "data/manifest/songs.json");
    // A `rootPath` that is present but null falls back to "./", the same as passing no settings at
    // all.
    ManifestResources::init(runtime::Dynamic::record({{"rootPath", runtime::Dynamic()}}));
    EXPECT_EQ(ManifestResources::rootPath, "./");

    // The preloader's step: load by name; a library already there is handed over as is.
    write("assets/images/a.png", "x");
    generateManifests();
    // Only "shared" is loaded before `init`, which sorts the names by what is loaded at that
    // moment: it moves to `preloadLibraries`, and the other three keep their order among the names
    // still to load.
    ASSERT_TRUE(platform::Assets::loadLibrary("shared", "manifest/shared.json"));
    ManifestResources::init(runtime::Dynamic());
    EXPECT_EQ(ManifestResources::preloadLibraries, (std::vector<std::string>{"shared"}));
    EXPECT_EQ(ManifestResources::preloadLibraryNames, (std::vector<std::string>{"videos", "songs", "default"}));
    EXPECT_TRUE(ManifestResources::loadLibraries());
    EXPECT_TRUE(platform::Assets::exists("assets/images/a.png"));
    // Both steps are needed. If "videos" stayed loaded, `init` would hand it over as it is and the
    // missing manifest would never be read.
    std::filesystem::remove(root / "manifest/videos.json");
    platform::Assets::unloadLibrary("videos");
    ManifestResources::init(runtime::Dynamic());
    std::vector<std::string> errors;
    EXPECT_FALSE(ManifestResources::loadLibraries(&errors));
    // The other three libraries are still loaded from the first pass, so "videos" is the only one
    // left to fail.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("manifest/videos.json"), std::string::npos);
}
