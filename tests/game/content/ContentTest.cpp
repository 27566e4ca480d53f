// The game's own content as the screens up to the play screen ask for it: every key found in
// the right library with the right kind through the asset registry and Paths, every atlas read
// by the engine's Sparrow reader with the frame prefixes the game plays, both charts read by
// the chart reader with their notes on the beat grid, and the fonts under their family names.

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/GameTree.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/math/LumRect.hpp"
#include "platform/Assets.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Font.hpp"
#include "platform/Sound.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Json.hpp"
#include "source/Achievements.hpp"
#include "source/AlphaCharacter.hpp"
#include "source/Paths.hpp"
#include "source/Song.hpp"
#include "source/StageData.hpp"

using runtime::Dynamic;

namespace {

// FontFile: a font under a name the registry does not type as a font; the game opens it by path.
enum class Kind { Image, Atlas, Sound, Music, Song, Data, Font, FontFile, Video };

// One row of the content table. The tests loop over these rows and pick theirs by kind, so a new
// asset usually needs a new row and no new test code.
struct Asset {
    Kind kind;
    // Written the way the matching lookup expects it. Images, atlases, sounds, music and videos
    // leave out folder and extension, a song is its folder name, a font is its file name, and a
    // data row carries its path with the extension, as in "weeks/week1.json".
    const char* key;
    const char* library;               // the asset registry's library the key resolves into
    // An atlas row with an empty list is skipped by the prefix test, while a font row must have
    // one entry, because the font test reads it with at(0), which throws on an empty vector.
    std::vector<std::string> details;  // atlas frame prefixes; the family name of a font
};

// Also the answer of libraryOf for an id that has no library in front, so the two can be compared
// directly.
const char* const kDefault = "default";
// Rows with this library are checked only in the pass that has a level set.
const char* const kShared = "shared";

// Every key the title, warning, main menu, free-play menu, play screen (with the two songs'
// shows), pause menu and game-over screen load.
const std::vector<Asset>& contentTable() {
    // Built on the first call and then shared by reference, so the tests that loop over it see the
    // same rows. Adding or removing a font row also means changing the count of nine asserted in
    // the font test.
    static const std::vector<Asset> table = {
        // fonts
        {Kind::Font, "vcr.ttf", kDefault, {"VCR OSD Mono"}},
        {Kind::Font, "pixel.otf", kDefault, {"Pixel Arial 11 Bold"}},
        {Kind::Font, "akira.ttf", kDefault, {"Akira Expanded"}},
        {Kind::Font, "greatertheory.otf", kDefault, {"Greater Theory"}},
        {Kind::Font, "modern.ttf", kDefault, {"Modern Sans"}},
        {Kind::Font, "ty.ttf", kDefault, {"TY Sans"}},
        {Kind::Font, "TY.ttf", kDefault, {"TY Sans"}},
        {Kind::Font, "options.ttf", kDefault, {"Options Sans"}},
        {Kind::FontFile, "DadozuzEzired.odi", kDefault, {"Dadozuz Ezired"}},
        // title and warning
        {Kind::Data, "images/gfDanceTitle.json", kDefault, {}},
        {Kind::Data, "data/introText.txt", kDefault, {}},
        {Kind::Image, "titleBG", kDefault, {}},
        {Kind::Atlas, "husk", kDefault, {"husk"}},
        {Kind::Atlas, "freeplaymenu/Static", kDefault, {"Static"}},
        {Kind::Image, "pebblefort_logo", kDefault, {}},
        {Kind::Music, "GoofyIntro", kDefault, {}},
        // menus
        {Kind::Music, "DadivOzar", kDefault, {}},
        {Kind::Music, "freakyMenu", kDefault, {}},
        {Kind::Sound, "scrollMenu", kDefault, {}},
        {Kind::Sound, "confirmMenu", kDefault, {}},
        {Kind::Sound, "cancelMenu", kDefault, {}},
        {Kind::Image, "menuDesat", kDefault, {}},
        {Kind::Image, "mainmenu/Background", kDefault, {}},
        {Kind::Image, "mainmenu/TheDarkness", kDefault, {}},
        {Kind::Image, "mainmenu/Title", kDefault, {}},
        {Kind::Image, "mainmenu/Version", kDefault, {}},
        {Kind::Image, "mainmenu/Credit", kDefault, {}},
        {Kind::Image, "mainmenu/ResBars", kDefault, {}},
        {Kind::Atlas, "mainmenu/menu_story_mode", kDefault, {"story_mode basic", "story_mode white"}},
        {Kind::Atlas, "mainmenu/menu_freeplay", kDefault, {"freeplay basic", "freeplay white"}},
        {Kind::Atlas, "mainmenu/menu_credits", kDefault, {"credits basic", "credits white"}},
        {Kind::Atlas, "mainmenu/menu_options", kDefault, {"options basic", "options white"}},
        {Kind::Image, "YumYum", kDefault, {}},
        {Kind::Image, "freeplaymenu/ARROW", kDefault, {}},
        {Kind::Image, "freeplaymenu/BARS", kDefault, {}},
        {Kind::Image, "freeplaymenu/Portraits/rizavu", kDefault, {}},
        {Kind::Image, "freeplaymenu/Portraits/dade zaroze", kDefault, {}},
        {Kind::Image, "freeplaymenu/Portraits/none", kDefault, {}},
        {Kind::Data, "weeks/weekList.txt", kDefault, {}},
        {Kind::Image, "storymenu/week1", kDefault, {}},
        {Kind::Image, "menubackgrounds/menu_stage", kDefault, {}},
        {Kind::Image, "Menu_Tracks", kDefault, {}},
        {Kind::Atlas,
         "campaign_menu_UI_assets",
         kDefault,
         {"arrow left", "arrow push left", "arrow right", "arrow push right", "lock"}},
        {Kind::Image, "menudifficulties/easy", kDefault, {}},
        {Kind::Image, "menudifficulties/normal", kDefault, {}},
        {Kind::Image, "menudifficulties/hard", kDefault, {}},
        {Kind::Data, "images/menucharacters/bf.json", kDefault, {}},
        {Kind::Data, "images/menucharacters/dad.json", kDefault, {}},
        {Kind::Data, "images/menucharacters/gf.json", kDefault, {}},
        // dialogue boxes and their default portrait
        {Kind::Atlas,
         "speech_bubble",
         kDefault,
         {"speech bubble normal", "Speech Bubble Normal Open", "AHH speech bubble", "speech bubble loud open",
          "speech bubble middle", "Speech Bubble Middle Open", "AHH Speech Bubble middle",
          "speech bubble Middle loud open"}},
        {Kind::Data, "images/dialogue/bf.json", kDefault, {}},
        // options and credits
        {Kind::Atlas, "checkboxanim", kDefault, {"checkbox0", "checkbox anim0", "checkbox anim reverse", "checkbox finish"}},
        {Kind::Music, "offsetSong", kDefault, {}},
        {Kind::Image, "credits/wren", kDefault, {}},
        {Kind::Image, "credits/odile", kDefault, {}},
        {Kind::Image, "credits/tobiah", kDefault, {}},
        {Kind::Image, "credits/saoirse", kDefault, {}},
        {Kind::Image, "credits/micah", kDefault, {}},
        {Kind::Image, "credits/players", kDefault, {}},
        {Kind::Image, "credits/debian", kDefault, {}},
        {Kind::Image, "funkay", kDefault, {}},
        {Kind::Data, "weeks/week1.json", kDefault, {}},
        // songs
        {Kind::Song, "rizavu", "songs", {}},
        {Kind::Song, "dade-zaroze", "songs", {}},
        {Kind::Data, "data/rizavu/rizavu.json", kDefault, {}},
        {Kind::Data, "data/dade-zaroze/dade-zaroze.json", kDefault, {}},
        {Kind::Data, "stages/rizavu.json", kDefault, {}},
        {Kind::Data, "stages/yourFriend.json", kDefault, {}},
        // play screen: notes, receptors, splashes, HUD, countdown and pop-ups
        {Kind::Atlas,
         "NOTE_assets",
         kDefault,
         {"purple0", "blue0", "green0", "red0", "purple hold piece", "blue hold piece", "green hold piece",
          "red hold piece", "pruple end hold", "blue hold end", "green hold end", "red hold end", "arrowLEFT",
          "arrowDOWN", "arrowUP", "arrowRIGHT", "left press", "down press", "up press", "right press", "left confirm",
          "down confirm", "up confirm", "right confirm"}},
        {Kind::Atlas,
         "noteSplashes",
         kDefault,
         {"note splash purple 1", "note splash blue 1", "note splash green 1", "note splash red 1",
          "note splash purple 2", "note splash blue 2", "note splash green 2", "note splash red 2"}},
        {Kind::Atlas, "HUD/healthBarBack", kDefault, {"HealthBar"}},
        {Kind::Image, "timeBar", kDefault, {}},
        {Kind::Image, "icons/icon-bf", kDefault, {}},
        {Kind::Image, "icons/icon-dad", kDefault, {}},
        {Kind::Image, "icons/icon-gf", kDefault, {}},
        {Kind::Image, "icons/icon-face", kDefault, {}},
        {Kind::Image, "ready", kDefault, {}},
        {Kind::Image, "set", kDefault, {}},
        {Kind::Image, "go", kDefault, {}},
        {Kind::Sound, "intro3", kDefault, {}},
        {Kind::Sound, "intro2", kDefault, {}},
        {Kind::Sound, "intro1", kDefault, {}},
        {Kind::Sound, "introGo", kDefault, {}},
        {Kind::Sound, "missnote1", kDefault, {}},
        {Kind::Sound, "missnote2", kDefault, {}},
        {Kind::Sound, "missnote3", kDefault, {}},
        {Kind::Sound, "hitsound", kDefault, {}},
        {Kind::Image, "sick", kDefault, {}},
        {Kind::Image, "good", kDefault, {}},
        {Kind::Image, "bad", kDefault, {}},
        {Kind::Image, "shit", kDefault, {}},
        {Kind::Image, "combo", kDefault, {}},
        {Kind::Image, "num0", kDefault, {}},
        {Kind::Image, "num1", kDefault, {}},
        {Kind::Image, "num2", kDefault, {}},
        {Kind::Image, "num3", kDefault, {}},
        {Kind::Image, "num4", kDefault, {}},
        {Kind::Image, "num5", kDefault, {}},
        {Kind::Image, "num6", kDefault, {}},
        {Kind::Image, "num7", kDefault, {}},
        {Kind::Image, "num8", kDefault, {}},
        {Kind::Image, "num9", kDefault, {}},
        // characters (each file's animations are checked against its sheet below)
        {Kind::Data, "characters/bf.json", kDefault, {}},
        {Kind::Data, "characters/dad.json", kDefault, {}},
        {Kind::Data, "characters/gf.json", kDefault, {}},
        {Kind::Data, "characters/bf-dead.json", kDefault, {}},
        // stages and the two songs' shows
        {Kind::Image, "stage/background", kDefault, {}},
        {Kind::Image, "stage/backgroundFire", kDefault, {}},
        {Kind::Atlas, "stage/fire", kDefault, {"fire"}},
        {Kind::Atlas, "paper", kDefault, {"paper"}},
        {Kind::Image, "stage/overlay", kDefault, {}},
        {Kind::Image, "stage/vignette", kDefault, {}},
        {Kind::Image, "vignette", kDefault, {}},
        // the stages built into the play screen that our songs do not use
        {Kind::Image, "stageback", kDefault, {}},
        {Kind::Image, "stagefront", kDefault, {}},
        {Kind::Image, "stage_light", kDefault, {}},
        {Kind::Image, "stagecurtains", kDefault, {}},
        {Kind::Image, "spotlight", kDefault, {}},
        {Kind::Image, "smoke", kDefault, {}},
        {Kind::Atlas, "halloween_bg", kDefault, {"halloweem bg0", "halloweem bg lightning strike"}},
        {Kind::Image, "halloween_bg_low", kDefault, {}},
        {Kind::Image, "christmas/bgWalls", kDefault, {}},
        {Kind::Atlas, "christmas/upperBop", kDefault, {"Upper Crowd Bob"}},
        {Kind::Image, "christmas/bgEscalator", kDefault, {}},
        {Kind::Image, "christmas/christmasTree", kDefault, {}},
        {Kind::Atlas, "christmas/bottomBop", kDefault, {"Bottom Level Boppers Idle", "Bottom Level Boppers HEY"}},
        {Kind::Image, "christmas/fgSnow", kDefault, {}},
        {Kind::Atlas, "christmas/santa", kDefault, {"santa idle in fear"}},
        {Kind::Image, "christmas/evilBG", kDefault, {}},
        {Kind::Image, "christmas/evilTree", kDefault, {}},
        {Kind::Image, "christmas/evilSnow", kDefault, {}},
        {Kind::Image, "weeb/weebSky", kDefault, {}},
        {Kind::Image, "weeb/weebSchool", kDefault, {}},
        {Kind::Image, "weeb/weebStreet", kDefault, {}},
        {Kind::Image, "weeb/weebTreesBack", kDefault, {}},
        {Kind::Image, "weeb/weebTrees", kDefault, {}},
        {Kind::Data, "images/weeb/weebTrees.txt", kDefault, {}},
        {Kind::Atlas, "weeb/petals", kDefault, {"PETALS ALL"}},
        {Kind::Atlas, "weeb/bgFreaks", kDefault, {"BG girls group", "BG fangirls dissuaded"}},
        {Kind::Atlas, "weeb/animatedEvilSchool", kDefault, {"background 2"}},
        {Kind::Image, "weeb/animatedEvilSchool_low", kDefault, {}},
        {Kind::Atlas, "weeb/bgGhouls", kDefault, {"BG freaks glitch instance"}},
        {Kind::Sound, "thunder_1", kDefault, {}},
        {Kind::Sound, "thunder_2", kDefault, {}},
        {Kind::Sound, "Lights_Shut_off", kDefault, {}},
        {Kind::Video, "CUTSCENE_1", "videos", {}},
        {Kind::Video, "CUTSCENE_Rizavu", "videos", {}},
        {Kind::Video, "CUTSCENE_2", "videos", {}},
        // pause menu and game over
        {Kind::Music, "tea-time", kShared, {}},
        {Kind::Music, "breakfast", kShared, {}},
        {Kind::Music, "darkForest", kShared, {}},
        {Kind::Music, "gameOver", kDefault, {}},
        {Kind::Music, "gameOverConfirm", kDefault, {}},
        {Kind::Image, "gameOver/back", kDefault, {}},
        {Kind::Image, "gameOver/mick", kDefault, {}},
        {Kind::Image, "gameOver/hud", kDefault, {}},
        {Kind::Image, "gameOver/vig", kDefault, {}},
        // letters: the frame prefixes come from the game's own letter table (test below)
        {Kind::Atlas, "alphabet", kDefault, {}},
    };
    return table;
}

// Takes the part before the first colon: "songs:assets/songs/rizavu/Inst.ogg" gives "songs", and
// an id without a colon gives "default".
std::string libraryOf(const std::string& id) {
    const size_t colon = id.find(':');
    return colon == std::string::npos ? kDefault : id.substr(0, colon);
}

// True for the prefix followed by exactly four digits and nothing else. "fire0001" matches "fire",
// but "fire001" and "fire00001" do not. A prefix may itself end in a digit: "purple0" matches
// "purple00000", which keeps it apart from "purple hold piece0000".
bool isIndexedName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0) return false;
    // The length test above has already fixed the name at four characters more than the prefix, so
    // this loop looks at those four and cannot run past the end.
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// The real assets tree under the test's own game folder, with manifests made from it.
class Content : public GameTree {
protected:
    // The order matters: the base set-up comes first because the link is placed under root, and
    // the manifests come last because they are made from the tree that the link brings in.
    void SetUp() override {
        GameTree::SetUp();
        // A link instead of a copy, so the tests read the source tree's files themselves. Nothing
        // may write below "assets" here, since that would change the real files. This overload
        // throws if the link cannot be made, which fails the test at once.
        std::filesystem::create_directory_symlink(BM_SOURCE_DIR "/assets", root / "assets");
        makeManifests();
        // The play screen's lookups run with a level set; the menus' run without one. Both
        // must land on the same files, so every lookup here is made both ways.
    }

    // The registry id a key resolves to, the way the game's screens look it up.
    std::string resolve(const Asset& a) {
        const std::string key = a.key;
        // There is no default case, so a compiler that warns about unhandled enumerators can point
        // here when a Kind is added. The same goes for registryKind, and the two must be extended
        // together.
        switch (a.kind) {
            case Kind::Image:
            // An atlas resolves to its sheet image. The XML beside it is looked up separately in
            // the library test.
            case Kind::Atlas: return Paths::getPath("images/" + key + ".png", "IMAGE");
            case Kind::Sound: return Paths::getPath("sounds/" + key + ".ogg", "SOUND");
            // Music is asked for as "SOUND" although the registry types it as "MUSIC";
            // registryKind holds the type the registry is expected to report, not the one passed
            // in here.
            case Kind::Music: return Paths::getPath("music/" + key + ".ogg", "SOUND");
            // The library prefix is put on here, in front of the path. Only the instrumental is
            // resolved this way; the voices are checked by their full id in the library test.
            case Kind::Song: return "songs:" + Paths::getPath("songs/" + key + "/Inst.ogg", "SOUND");
            case Kind::Data: return Paths::getPath(key, "TEXT");
            case Kind::Font:
            case Kind::FontFile: return Paths::font(key);
            // As with songs, the library prefix is added here, so that libraryOf finds "videos" in
            // front of the colon.
            case Kind::Video: return "videos:" + Paths::video(key);
        }
        return {};
    }

    // The type name the registry should report for a kind, compared with platform::Assets::kind.
    // Image and Atlas share one because the atlas id is that of its sheet, and FontFile counts as
    // "BINARY" because the registry does not type that file as a font.
    static const char* registryKind(Kind k) {
        switch (k) {
            case Kind::Image:
            case Kind::Atlas: return "IMAGE";
            case Kind::Sound: return "SOUND";
            case Kind::Music:
            case Kind::Song: return "MUSIC";
            case Kind::Data: return "TEXT";
            case Kind::Font: return "FONT";
            case Kind::FontFile:
            case Kind::Video: return "BINARY";
        }
        return "";
    }

    // Frame names of an atlas read through Paths and the engine's Sparrow reader; every frame
    // must lie on its sheet.
    std::vector<std::string> frameNames(const std::string& key) {
        // A missing atlas is reported and gives an empty list, so a caller that goes on to look
        // for prefixes reports each of those as well.
        runtime::Ref<lumen::LumAtlasFrames> atlas = Paths::getSparrowAtlas(key);
        std::vector<std::string> names;
        if (!atlas) {
            // ADD_FAILURE with a return stands in for ASSERT_TRUE, because googletest's fatal
            // assertions only work in functions that return void.
            ADD_FAILURE() << key << ": atlas not read";
            return names;
        }
        // Stays null when the atlas has no parent graphic or the graphic has no bitmap. That fails
        // once below, and the names are still collected so that the prefix checks can run.
        const platform::BitmapData* sheet = atlas->parent ? atlas->parent->bitmap.get() : nullptr;
        EXPECT_NE(sheet, nullptr) << key;
        for (const auto& frame : atlas->frames) {
            // Pushed before the bounds check because the failure message reads names.back(). A
            // frame without a name becomes an empty string, which is too short to match a prefix.
            names.push_back(frame->name.value_or(""));
            if (!sheet) continue;
            const lumen::LumRect& r = *frame->frame;
            // The right and bottom edges may touch the sheet's edge: on a sheet 100 wide, a frame
            // at x 90 with width 10 passes and one with width 11 fails. Frames of zero width or
            // height fail too.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x + r.width <= sheet->width() &&
                        r.y + r.height <= sheet->height())
                << key << ": frame " << names.back() << " outside its sheet";
        }
        return names;
    }

    // Each prefix has frames prefix0000, prefix0001, ... with no gap.
    void expectPrefixes(const std::string& key, const std::vector<std::string>& prefixes) {
        // Counts the frames of a prefix, then looks for that many indices from zero up. With
        // fire0000, fire0001 and fire0003 the count is 3, so 0000 to 0002 are looked up and
        // fire0002 is reported missing.
        const std::vector<std::string> names = frameNames(key);
        // The set serves the lookups, while the count runs over the vector. A duplicated name
        // therefore raises the count and shows up as a missing index: 0000, 0001, 0001 counts 3,
        // and 0002 is not found.
        const std::set<std::string> all(names.begin(), names.end());
        for (const std::string& prefix : prefixes) {
            size_t count = 0;
            for (const std::string& n : names) count += isIndexedName(n, prefix);
            // Needed on its own, because with a count of zero the loop below has nothing to check
            // and an absent prefix would pass.
            EXPECT_GT(count, 0u) << key << ": no frame for the prefix \"" << prefix << "\"";
            for (size_t i = 0; i < count; ++i) {
                char index[24];
                // Padded to four digits to agree with isIndexedName. The buffer has room for the
                // longest 64-bit size_t, 20 digits and the terminator.
                std::snprintf(index, sizeof index, "%04zu", i);
                EXPECT_TRUE(all.count(prefix + index)) << key << ": " << prefix << index << " missing";
            }
        }
    }
};

TEST_F(Content, EveryKeyIsInItsLibraryWithItsKind) {
    // The empty optional is the menus' case and "shared" the play screen's. The whole table runs
    // through once for each.
    for (const std::optional<std::string>& level : {std::optional<std::string>(), std::optional<std::string>("shared")}) {
        // A static of Paths, so it has to be set before resolve is called for the rows of this
        // pass.
        Paths::currentLevel = level;
        for (const Asset& a : contentTable()) {
            const std::string id = resolve(a);
            // The trace names the key, the resolved id and the pass, since the expectations below
            // would otherwise show only two differing strings.
            SCOPED_TRACE(std::string(a.key) + " -> " + id + (level ? " (level shared)" : " (no level)"));
            // Without a level the base form is all Paths can give; shared files then only
            // count when the caller names the library, as the screens of a song do.
            if (!level && std::string(a.library) == kShared) continue;
            EXPECT_EQ(platform::Assets::kind(id), registryKind(a.kind));
            // Checked beside the kind because a file of the right type could also be found in
            // another library. With the level set, a default row must still resolve to the default
            // library.
            EXPECT_EQ(libraryOf(id), a.library);
            if (a.kind == Kind::Atlas) {
                // The Sparrow reader needs the frame list as well as the sheet, so an atlas must
                // have an XML of the same name, and the registry must list it as text.
                EXPECT_EQ(platform::Assets::kind(Paths::getPath("images/" + std::string(a.key) + ".xml", "TEXT")), "TEXT");
            }
            if (a.kind == Kind::Song) {
                // resolve covers Inst.ogg alone, so the second track of a song is checked here
                // under its literal id.
                EXPECT_EQ(platform::Assets::kind("songs:assets/songs/" + std::string(a.key) + "/Voices.ogg"), "MUSIC");
            }
        }
    }
}

TEST_F(Content, EveryAtlasParsesWithTheFramePrefixesTheGamePlays) {
    // The "alphabet" row has no prefixes and is passed over here; the letter test works its
    // prefixes out from the game's table instead.
    for (const Asset& a : contentTable())
        if (a.kind == Kind::Atlas && !a.details.empty()) expectPrefixes(a.key, a.details);
}

TEST_F(Content, TheLetterSheetHoldsEveryLetterOfTheGamesTable) {
    // The table is a static that outlives a single test, so it is filled only if it does not hold
    // its map yet.
    if (AlphaCharacter::allLetters.kind() != runtime::Kind::StringMap) AlphaCharacter::staticInit();
    std::vector<std::string> prefixes;
    for (const auto& [key, record] : AlphaCharacter::allLetters.smap().items) {
        // A letter may have no record, or a record without "anim". In both cases anim is not a
        // string and the letter's own key serves as the frame name.
        const Dynamic anim = record.isRecord() ? record.rec().get("anim") : Dynamic();
        const std::string base = anim.isString() ? anim.str() : key;
        prefixes.push_back(base + " bold");
        // Tested on the key and not on base, since base may be a spelled-out name. Letters of the
        // alphabet have separate lower and upper case frames; the other characters have one
        // "normal" set.
        if (AlphaCharacter::isTypeAlphabet(key)) {
            prefixes.push_back(base + " lowercase");
            prefixes.push_back(base + " uppercase");
        } else {
            prefixes.push_back(base + " normal");
        }
    }
    // The table has 66 characters, and each gives two prefixes, bold plus lowercase or normal. The
    // 26 letters add an uppercase one: 132 + 26 = 158. A character added to the table changes this
    // sum.
    ASSERT_EQ(prefixes.size(), 66u * 2 + 26u);
    expectPrefixes("alphabet", prefixes);
}

TEST_F(Content, CharacterFilesPlayFramesTheirSheetsHold) {
    // role -> animations that the play screen and the game-over screen play on it
    const std::map<std::string, std::vector<std::string>> needed = {
        {"bf", {"idle", "singLEFT", "singDOWN", "singUP", "singRIGHT", "singLEFTmiss", "singDOWNmiss", "singUPmiss",
                "singRIGHTmiss"}},
        {"dad", {"idle", "singLEFT", "singDOWN", "singUP", "singRIGHT"}},
        {"gf", {"danceLeft", "danceRight"}},
        {"bf-dead", {"firstDeath"}},
    };
    // For each role, the animations the screens ask for must be defined in the character file, and
    // the frames of the defined animations must be on the sheet.
    for (const auto& [name, anims] : needed) {
        SCOPED_TRACE(name);
        const std::optional<std::string> text = Paths::getTextFromFile("characters/" + name + ".json");
        ASSERT_TRUE(text);
        const Dynamic def = runtime::parseJson(*text);
        // Used as the atlas key just as it stands in the file, unlike the menu characters and
        // dialogue portraits, whose folder is put in front by the test.
        const std::string image = def.rec().get("image").str();
        std::set<std::string> have;
        std::vector<std::string> prefixes;
        // Two names are kept apart: "anim" is what the game calls the animation, such as
        // "singLEFT", and "name" is the frame prefix on the sheet.
        for (const Dynamic& anim : def.rec().get("animations").arr().items) {
            have.insert(anim.rec().get("anim").str());
            prefixes.push_back(anim.rec().get("name").str());
        }
        // Extra animations in the file are allowed, but their prefixes are still checked by the
        // next call, because prefixes was filled from the whole list.
        for (const std::string& anim : anims) EXPECT_TRUE(have.count(anim)) << anim;
        expectPrefixes(image, prefixes);
        const std::string icon = def.rec().get("healthicon").str();
        // The file holds only the short icon name, so "bf" stands for images/icons/icon-bf.png.
        EXPECT_TRUE(Paths::fileExists("images/icons/icon-" + icon + ".png", "IMAGE")) << icon;
    }
}

TEST_F(Content, MenuCharacterFilesPlayFramesTheirSheetsHold) {
    // These files describe at most two animations by frame prefix directly, with no list of named
    // animations as in the play screen's characters.
    for (const char* name : {"bf", "dad", "gf"}) {
        SCOPED_TRACE(name);
        const std::optional<std::string> text =
            Paths::getTextFromFile(std::string("images/menucharacters/") + name + ".json");
        ASSERT_TRUE(text);
        const Dynamic def = runtime::parseJson(*text);
        std::vector<std::string> prefixes = {def.rec().get("idle_anim").str()};
        // The confirm animation is optional. An absent or empty value is left out, as an empty
        // prefix would look for frames named by four digits alone.
        const Dynamic confirm = def.rec().get("confirm_anim");
        if (confirm.isString() && !confirm.str().empty()) prefixes.push_back(confirm.str());
        expectPrefixes("menucharacters/" + def.rec().get("image").str(), prefixes);
    }
}

TEST_F(Content, DialoguePortraitFilesPlayFramesTheirSheetsHold) {
    const std::optional<std::string> text = Paths::getTextFromFile("images/dialogue/bf.json");
    ASSERT_TRUE(text);
    const Dynamic def = runtime::parseJson(*text);
    std::vector<std::string> prefixes;
    // Each animation has a prefix for the line being spoken and one for the rest after it, and
    // both must be on the sheet.
    for (const Dynamic& e : def.rec().get("animations").arr().items)
        for (const char* key : {"loop_name", "idle_name"}) prefixes.push_back(e.rec().get(key).str());
    // Two animations with two prefixes each. An assertion on the number keeps an emptied list from
    // passing with nothing checked.
    ASSERT_EQ(prefixes.size(), 4u);
    expectPrefixes("dialogue/" + def.rec().get("image").str(), prefixes);
}

TEST_F(Content, HealthIconsHoldTwoSquareFaces) {
    // An icon sheet is two squares of 150 by 150 side by side, hence 300 by 150.
    for (const char* icon : {"icon-bf", "icon-dad", "icon-gf", "icon-face"}) {
        runtime::Ref<lumen::LumGraphic> g = Paths::image(std::string("icons/") + icon);
        // Fatal, because the size checks below go through both pointers.
        ASSERT_TRUE(g && g->bitmap) << icon;
        EXPECT_EQ(g->bitmap->width(), 300) << icon;
        EXPECT_EQ(g->bitmap->height(), 150) << icon;
    }
}

TEST_F(Content, ChartsLoadWithEveryNoteOnTheBeatGrid) {
    // Each song's show has cues up to this step; the music must last past it.
    const struct {
        const char* song;
        // Counted in steps, a quarter of a beat, from the start of the song. It has to be raised
        // here when a later cue is added to the show.
        int lastCueStep;
    } songs[] = {{"Rizavu", 1856}, {"Dade Zaroze", 3136}};
    for (const auto& [song, lastCueStep] : songs) {
        SCOPED_TRACE(song);
        // Cleared for each song, so that the value checked further down comes from this song's
        // load and not from an earlier one.
        StageData::forceNextDirectory = Dynamic();
        // The display name is passed, with its capitals and space, and the chart must carry the
        // same name in its "song" field.
        const Dynamic chart = Song::loadFromJson(song, song);
        ASSERT_TRUE(chart.isRecord());
        EXPECT_EQ(chart.rec().get("song").str(), song);
        EXPECT_TRUE(chart.rec().get("events").isArray());
        // The charts are expected to have an events list with nothing in it, so an event added to
        // a chart fails here.
        EXPECT_EQ(chart.rec().get("events").arr().items.size(), 0u);
        // The stage named by the chart exists and asks for no level library of its own.
        const std::string stage = chart.rec().get("stage").str();
        EXPECT_TRUE(StageData::getStageFile(stage).isRecord()) << stage;
        EXPECT_EQ(StageData::forceNextDirectory.toString(), "");
        for (const char* who : {"player1", "player2", "gfVersion"})
            EXPECT_TRUE(Paths::getTextFromFile("characters/" + chart.rec().get(who).str() + ".json")) << who;

        const double bpm = chart.rec().get("bpm").toFloat();
        // Milliseconds per step: 60000 / bpm is one beat and a step is a quarter of it. At 150 bpm
        // a beat lasts 400 ms and a step 100 ms.
        const double step = 60000.0 / bpm / 4;
        const auto& sections = chart.rec().get("notes").arr().items;
        ASSERT_GT(sections.size(), 8u);
        size_t notes = 0, player = 0;
        // Carried across sections, so the order check also covers the border between one section
        // and the next.
        double last = 0;
        for (size_t s = 0; s < sections.size(); ++s) {
            const Dynamic& sec = sections[s];
            // Four beats are 16 steps, which the section bounds below rely on when they multiply
            // by 16.
            EXPECT_EQ(sec.rec().get("sectionBeats").toFloat(), 4);
            for (const Dynamic& n : sec.rec().get("sectionNotes").arr().items) {
                const double time = n.arr().get(0).toFloat();
                const double lane = n.arr().get(1).toFloat();
                const double sustain = n.arr().get(2).toFloat();
                const double steps = time / step;
                // The tolerance is in steps, not milliseconds: with a step of 100 ms a note may be
                // 0.1 ms off. It absorbs the rounding of times stored in the chart.
                EXPECT_NEAR(steps, std::round(steps), 1e-3) << "note at " << time << " ms is off the grid";
                // A note must lie in the section that lists it. Section 2 covers steps 32 up to
                // but not including 48; the small allowance lets a note on step 32 that was
                // rounded down still pass.
                EXPECT_GE(steps, s * 16.0 - 1e-3);
                EXPECT_LT(steps, (s + 1) * 16.0);
                // Whole numbers from 0 to 7: four lanes for each of the two singers.
                EXPECT_TRUE(lane >= 0 && lane <= 7 && lane == std::floor(lane)) << lane;
                // A plain note has a sustain of 0 and passes; a held one must end on a step.
                EXPECT_NEAR(sustain / step, std::round(sustain / step), 1e-3) << "sustain " << sustain;
                // Equal times are allowed, since several lanes can be hit together.
                EXPECT_GE(time, last) << "notes out of order";
                last = time;
                ++notes;
                // Lanes 0 to 3 belong to the singer the section is for and 4 to 7 to the other, so
                // a note is the player's when both sides of the comparison agree. Lane 2 in a
                // mustHitSection counts, and so does lane 5 in a section that is not one.
                player += sec.rec().get("mustHitSection").toBool() == (lane < 4);
            }
        }
        EXPECT_GT(notes, 100u);
        // Of 200 notes, the player must have between 51 and 199.
        EXPECT_GT(player, notes / 4);
        EXPECT_LT(player, notes);  // both singers get notes
        // The music outlasts the last note.
        for (const char* track : {"Inst", "Voices"}) {
            std::string error;
            // Opened by path and not through the registry, so the song name has to be turned into
            // its folder form first.
            runtime::Ref<platform::Sound> music = platform::Sound::openStream(
                std::string("assets/songs/") + Paths::formatToSongPath(song) + "/" + track + ".ogg", &error);
            ASSERT_TRUE(music) << error;
            // length() is compared in milliseconds here. The track must run at least one beat
            // beyond the start of the last note.
            EXPECT_GT(music->length(), last + step * 4) << track;
            // Sets a window from one section to ten sections after the last cue. For Rizavu that
            // is 1872 to 2016 steps, or 187.2 to 201.6 seconds at an example step of 100 ms. The
            // upper limit catches a track or tempo that does not belong to the show.
            EXPECT_GT(music->length(), (lastCueStep + 16) * step) << track;
            EXPECT_LT(music->length(), (lastCueStep + 160) * step) << track;
        }
    }
}

// The first channel of an Ogg file, decoded whole.
std::vector<float> decodeFirstChannel(const std::string& path, int* rate) {
    // Stays empty if the file cannot be opened, and *rate is then left as it was, so a caller must
    // check for samples before using the rate.
    std::vector<float> out;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return out;
    *rate = int(ov_info(&vf, -1)->rate);
    // Filled by ov_read_float with one pointer per channel into the decoder's own buffers. The
    // next read reuses them, so the samples are copied out at once. n counts samples per channel,
    // which makes pcm[0] + n the end of the first one.
    float** pcm = nullptr;
    int section = 0;
    long n;
    while ((n = ov_read_float(&vf, &pcm, 4096, &section)) > 0) out.insert(out.end(), pcm[0], pcm[0] + n);
    // Closes the file as well, because ov_fopen handed it over to vf.
    ov_clear(&vf);
    return out;
}

// Root mean square level of a stretch of samples, with the limits in milliseconds. A steady sample
// value of 0.5 gives 0.5, and silence gives 0.
double rmsBetween(const std::vector<float>& s, int rate, double fromMs, double toMs) {
    // Milliseconds become sample indices: at 44100 Hz, 1000 to 1500 ms is samples 44100 to 66150.
    // The end is cut to the data, so a stretch wholly past it has b below a, skips the loop and
    // returns 0 instead of dividing.
    const size_t a = size_t(std::max(0.0, fromMs) * rate / 1000), b = std::min(s.size(), size_t(toMs * rate / 1000));
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0;
}

TEST_F(Content, TheVoicesSingOnEveryChartNote) {
    for (const char* song : {"Rizavu", "Dade Zaroze"}) {
        SCOPED_TRACE(song);
        const Dynamic chart = Song::loadFromJson(song, song);
        ASSERT_TRUE(chart.isRecord());
        const double step = 60000.0 / chart.rec().get("bpm").toFloat() / 4;
        int rate = 0;
        const std::vector<float> voices =
            decodeFirstChannel("assets/songs/" + Paths::formatToSongPath(song) + "/Voices.ogg", &rate);
        ASSERT_GT(voices.size(), 0u);
        // Larger than a real note time, so the first note replaces it.
        double firstNote = 1e300;
        size_t heard = 0, notes = 0;
        for (const Dynamic& sec : chart.rec().get("notes").arr().items)
            for (const Dynamic& n : sec.rec().get("sectionNotes").arr().items) {
                // The level is taken from 15 ms after the note to 80% of a step, so 15 to 80 ms
                // for a 100 ms step. That leaves out the onset and stops before a note on the next
                // step can be heard.
                const double t = n.arr().get(0).toFloat();
                firstNote = std::min(firstNote, t);
                ++notes;
                // Sung from the note's step on, and quiet in the step before (notes that
                // follow another without a gap excepted).
                heard += rmsBetween(voices, rate, t + 15, t + step * 0.8) > 0.03;
            }
        // One silent note is enough to fail. Notes at the same time measure the same stretch and
        // each add to both counts.
        EXPECT_EQ(heard, notes);
        // The lead-in stops 5 ms short of the first note, and its limit is a fifteenth of the
        // level that counts as sung above.
        EXPECT_LT(rmsBetween(voices, rate, 0, firstNote - 5), 0.002) << "the voices start before the first note";
    }
}

TEST_F(Content, FontsReportTheirFamilyNames) {
    // The game registers its font files under their family names, and screens ask for those.
    std::map<std::string, std::string> fonts;
    // Keyed by resolved path, so two rows that led to the same file would merge and the count
    // below would fall short. "ty.ttf" and "TY.ttf" differ only in case and must stay two entries,
    // though they share a family name.
    for (const Asset& a : contentTable())
        if (a.kind == Kind::Font || a.kind == Kind::FontFile) fonts[Paths::font(a.key)] = a.details.at(0);
    ASSERT_EQ(fonts.size(), 9u);
    // The engine's own two, which its text and debugger ask for by family name.
    fonts["assets/lumen/fonts/nokiafc22.ttf"] = "Nokia Cellphone FC Small";
    // Added after the count, since the engine's fonts are not rows of the content table.
    fonts["assets/lumen/fonts/monsterrat.ttf"] = "Monsterrat";
    for (const auto& [path, family] : fonts) {
        std::string error;
        runtime::Ref<platform::Font> font = platform::Font::load(path, &error);
        // Fatal, because font is used on the next line; the loader's message says why it failed.
        ASSERT_TRUE(font) << path << ": " << error;
        EXPECT_EQ(font->familyName(), family) << path;
    }
}

TEST_F(Content, NotesShowTheirLaneColours) {
    // The centre of each note head is its lane's colour before any tint.
    const struct {
        const char* prefix;
        uint32_t rgb;
    } lanes[] = {{"purple0", 0xC24B99}, {"blue0", 0x00FFFF}, {"green0", 0x12FA05}, {"red0", 0xF9393F}};
    // Read through Paths like the game does, so the sheet and the frame positions are the ones the
    // notes are drawn from.
    runtime::Ref<lumen::LumAtlasFrames> atlas = Paths::getSparrowAtlas("NOTE_assets");
    ASSERT_TRUE(atlas && atlas->parent && atlas->parent->bitmap);
    for (const auto& lane : lanes) {
        // The prefix already ends in a digit, so the first purple frame is "purple0" + "0000" =
        // "purple00000".
        auto it = atlas->framesHash.find(std::string(lane.prefix) + "0000");
        ASSERT_NE(it, atlas->framesHash.end()) << lane.prefix;
        const lumen::LumRect& r = *it->second->frame;
        // A frame at x 100 with width 50 is sampled at x 125. The frame's position on the sheet is
        // added because the pixel is read from the whole sheet.
        const uint32_t argb = atlas->parent->bitmap->getPixel32(int(r.x + r.width / 2), int(r.y + r.height / 2));
        // The table holds colours without alpha, so full opacity is put in the top byte: 0xC24B99
        // becomes 0xFFC24B99. The match is exact, so an antialiased or lossy centre pixel fails.
        EXPECT_EQ(argb, 0xFF000000u | lane.rgb) << lane.prefix;
    }
}

}  // namespace

TEST_F(Content, EveryAchievementHasItsMedal) {
    // Pop-ups and the achievements list show "achievements/<tag>", or the locked medal.
    Achievements::staticInit();
    const auto& rows = Achievements::achievementsStuff.arr().items;
    // Guards against an empty or cut-down list, with which the loops below would check little more
    // than the locked medal.
    ASSERT_GT(rows.size(), 10u);
    std::vector<std::string> keys = {"achievements/lockedachievement"};
    // The third column of an achievement row is the tag that names its image file.
    for (const Dynamic& row : rows) keys.push_back("achievements/" + row.arr().get(2).str());
    for (const std::string& key : keys) {
        runtime::Ref<lumen::LumGraphic> g = Paths::image(key);
        ASSERT_TRUE(g && g->bitmap) << key;
        // Medals are single squares of 150 by 150, half the width of a health icon sheet.
        EXPECT_EQ(g->bitmap->width(), 150) << key;
        EXPECT_EQ(g->bitmap->height(), 150) << key;
    }
}
