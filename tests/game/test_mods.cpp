// Mod folders: lookup order for every asset kind, the mods list and pack files, the folder
// listing, and keys that would leave the game's folders.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "GameTree.hpp"
#include "source/Paths.hpp"

namespace {

const char* kPack = R"({"runsGlobally": true})";

}  // namespace

// Every kind, each found at each place of the order: current mod, a global mod, loose in
// mods/, the level's library, "shared", then the base folder. Fonts and videos know no
// libraries: mods, then the base folder. Texts read from disk take the base folder before
// the libraries.
TEST_F(GameTree, EachKindResolvesModsThenLevelSharedAndBase) {
    struct Kind {
        const char* name;
        const char* rel;          // below a mod folder or a library folder
        bool levels;              // looked for in the level and shared libraries
        bool keepsLibraryPrefix;  // the answer names the library ("week1:assets/week1/...")
        std::function<std::string()> resolve;
        bool baseFirst = false;  // the base folder is read before the libraries
    };
    auto soundKey = [](auto load) {
        return [load] {
            Paths::currentTrackedSounds.clear();
            load();
            return Paths::currentTrackedSounds.begin()->first;
        };
    };
    const std::vector<Kind> kinds = {
        {"image", "images/pic.png", true, true,
         [] {
             Paths::currentTrackedAssets.clear();
             auto g = Paths::image("pic");
             return g ? *g->key : std::string("none");
         }},
        {"sound", "sounds/hit.ogg", true, false, soundKey([] { Paths::sound("hit"); })},
        {"music", "music/loop.ogg", true, false, soundKey([] { Paths::music("loop"); })},
        {"song audio", "songs/my-song/Inst.ogg", true, false, soundKey([] { Paths::inst("My Song"); })},
        {"song voices", "songs/my-song/Voices.ogg", true, false, soundKey([] { Paths::voices("My Song"); })},
        // Texts answer with their content, which names the place they were read from.
        {"text", "data/intro.txt", true, false,
         [] { return Paths::getTextFromFile("data/intro.txt").value_or("none"); }, true},
        {"font", "fonts/face.ttf", false, false, [] { return Paths::font("face.ttf"); }},
        {"video", "videos/intro.mp4", false, false, [] { return Paths::video("intro"); }},
    };
    const struct {
        const char* place;
        const char* library;  // the library form's prefix, for kinds that keep it
    } places[] = {
        {"mods/current/", ""}, {"mods/global/", ""},         {"mods/", ""},
        {"assets/week1/", "week1:"}, {"assets/shared/", "shared:"}, {"assets/", ""},
    };
    for (const Kind& kind : kinds) {
        for (size_t from = 0; from < std::size(places); ++from) {
            const bool libraryPlace = std::string(places[from].place).starts_with("assets/") && *places[from].library;
            if (libraryPlace && !kind.levels) continue;
            std::filesystem::remove_all(root / "mods");
            std::filesystem::remove_all(root / "assets");
            platform::Assets::reset();
            write("mods/current/pack.json", "{}");
            write("mods/global/pack.json", kPack);
            write("modsList.txt", "current|1\nglobal|1\n");
            Paths::pushGlobalMods();
            Paths::currentModDirectory = "current";
            Paths::setCurrentLevel("week1");
            // The file at this place and at every later one: the earliest must win.
            for (size_t at = from; at < std::size(places); ++at) {
                const std::string rel = std::string(places[at].place) + kind.rel;
                if (rel.ends_with(".png"))
                    png(rel);
                else if (rel.ends_with(".ogg"))
                    ogg(rel);
                else
                    write(rel, rel);
            }
            makeManifests();
            std::filesystem::create_directories(root / "assets/week1");
            loadLevelLibrary("week1");
            const std::string found =
                std::string(libraryPlace && kind.baseFirst ? "assets/" : places[from].place) + kind.rel;
            const std::string want = kind.keepsLibraryPrefix ? places[from].library + found : found;
            EXPECT_EQ(kind.resolve(), want) << kind.name << " from " << places[from].place;
        }
    }
}

TEST_F(GameTree, GlobalModsFollowTheListAndPackFiles) {
    write("mods/myMod/pack.json", kPack);
    write("mods/otherMod/pack.json", kPack);
    write("mods/thirdMod/pack.json", kPack);
    write("mods/noFlag/pack.json", kPack);
    write("mods/spaced/pack.json", kPack);
    write("mods/broken/pack.json", "{runsGlobally: tru");
    write("mods/notGlobal/pack.json", R"({"runsGlobally": false})");
    write("mods/emptyPack/pack.json", "");
    write("modsList.txt",
          "\n  myMod|1\r\notherMod|0\nbroken|1\nthirdMod|1|anything\nnoFlag\nnotGlobal|1\nemptyPack|1\n"
          "missingPack|1\n   spaced|1   \r\n\n");
    const std::vector<std::string> first = Paths::pushGlobalMods();
    EXPECT_EQ(first, (std::vector<std::string>{"myMod", "thirdMod", "spaced"}));
    EXPECT_EQ(std::count_if(traces.begin(), traces.end(),
                            [](const std::string& t) { return t.find("pack.json") != std::string::npos; }),
              1);  // the broken pack, once; the other lines still read
    std::filesystem::remove(root / "modsList.txt");
    EXPECT_TRUE(Paths::pushGlobalMods().empty());
    EXPECT_EQ(first.size(), 3u);  // a list handed out earlier keeps its content
}

TEST_F(GameTree, CurrentModBeatsAGlobalModWhichBeatsLooseContent) {
    write("mods/a/images/x.png", "a");
    write("mods/g/images/x.png", "g");
    write("mods/g/images/y.png", "g");
    write("mods/g/pack.json", kPack);
    write("modsList.txt", "g|1");
    EXPECT_EQ(Paths::modFolders("images/x.png"), "mods/images/x.png");  // no global list yet, untested
    Paths::pushGlobalMods();
    Paths::currentModDirectory = "a";
    EXPECT_EQ(Paths::modsImages("x"), "mods/a/images/x.png");
    EXPECT_EQ(Paths::modsImages("y"), "mods/g/images/y.png");
    EXPECT_EQ(Paths::modsImages("z"), "mods/images/z.png");
    EXPECT_EQ(Paths::mods(), "mods/");
    EXPECT_EQ(Paths::modsJson("song/chart"), "mods/data/song/chart.json");
    EXPECT_EQ(Paths::modsSounds("sounds", "s"), "mods/sounds/s.ogg");
    EXPECT_EQ(Paths::modsXml("x"), "mods/images/x.xml");
    EXPECT_EQ(Paths::modsTxt("x"), "mods/images/x.txt");
    EXPECT_EQ(Paths::modsVideo("v"), "mods/videos/v.mp4");
    EXPECT_EQ(Paths::modsFont("f.ttf"), "mods/fonts/f.ttf");
}

// A file that only a global mod holds exists for fileExists as it does for every loader.
TEST_F(GameTree, FileExistsSeesWhatTheLoadersSee) {
    write("mods/g/pack.json", kPack);
    write("mods/g/data/only-global.txt", "x");
    write("mods/cur/data/only-current.txt", "x");
    write("mods/data/loose.txt", "x");
    write("modsList.txt", "g|1");
    Paths::pushGlobalMods();
    Paths::currentModDirectory = "cur";
    EXPECT_TRUE(Paths::fileExists("data/only-current.txt", "TEXT"));
    EXPECT_TRUE(Paths::fileExists("data/only-global.txt", "TEXT"));
    EXPECT_TRUE(Paths::fileExists("data/loose.txt", "TEXT"));
    EXPECT_FALSE(Paths::fileExists("data/loose.txt", "TEXT", true));
    EXPECT_FALSE(Paths::fileExists("data/none.txt", "TEXT"));
}

TEST_F(GameTree, ModDirectoriesListEveryModFolderButContentFolders) {
    std::filesystem::create_directories(root / "mods/images");
    std::filesystem::create_directories(root / "mods/Images");
    std::filesystem::create_directories(root / "mods/disabledMod");
    std::filesystem::create_directories(root / "mods/songs");
    write("mods/readme.txt", "not a folder");
    write("modsList.txt", "disabledMod|0");
    std::vector<std::string> dirs = Paths::getModDirectories();
    std::sort(dirs.begin(), dirs.end());
    EXPECT_EQ(dirs, (std::vector<std::string>{"Images", "disabledMod"}));
    std::filesystem::remove_all(root / "mods");
    EXPECT_TRUE(Paths::getModDirectories().empty());
}

// Mod and list-file paths never leave the game's folders.
TEST_F(GameTree, PathsThatClimbOutAreRefused) {
    write("outside/secret.txt", "secret");
    write("outside/pack.json", kPack);
    write("game/mods/ok/pack.json", kPack);
    write("game/modsList.txt", "../outside|1\nok|1\n/abs|1\n");
    std::filesystem::current_path(root / "game");
    EXPECT_EQ(Paths::pushGlobalMods(), (std::vector<std::string>{"ok"}));
    EXPECT_TRUE(traced("\"../outside\" refused"));
    traces.clear();
    EXPECT_EQ(Paths::getTextFromFile("../outside/secret.txt"), std::nullopt);
    EXPECT_TRUE(traced("\"../outside/secret.txt\" refused"));
    EXPECT_EQ(Paths::getTextFromFile("data/../../outside/secret.txt"), std::nullopt);
    EXPECT_EQ(Paths::getTextFromFile((root / "outside/secret.txt").string()), std::nullopt);
    EXPECT_EQ(Paths::modFolders("../../outside/secret.txt"), "");
    EXPECT_FALSE(Paths::fileExists("../../outside/secret.txt", "TEXT"));
    EXPECT_EQ(Paths::video("../../outside/clip"), "");
    EXPECT_EQ(Paths::font("/etc/fonts/x.ttf"), "");
    EXPECT_FALSE(Paths::image("../../outside/pic"));
    EXPECT_EQ(Paths::sound("../../../outside/s")->length(), 0.0);
    Paths::currentModDirectory = "../../outside";
    traces.clear();
    EXPECT_EQ(Paths::modFolders("secret.txt"), "mods/secret.txt");
    EXPECT_TRUE(traced("refused"));
    EXPECT_EQ(Paths::getTextFromFile("secret.txt"), std::nullopt);
    // Names that merely contain dots are fine.
    write("game/mods/ok/data/a..b.txt", "dots");
    Paths::currentModDirectory = "ok";
    EXPECT_EQ(Paths::getTextFromFile("data/a..b.txt"), "dots");
}
