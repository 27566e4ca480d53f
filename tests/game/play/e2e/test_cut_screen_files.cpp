// A mod's copy of a file the game's screens read outside a song's load (the title, the main
// menu, free play, the story menu, the credits, the options, the pause menu, the game-over
// screen and the editors), cut short at a tenth, half and nine tenths of its bytes, as a failed
// download or copy leaves it. Each screen's files are the pictures and atlas descriptions it
// asks for when whole (descriptions the song's own load reads are left to the song's test), and
// the data files named beside it; descriptions and data files are cut at all three points, a
// screen's pictures at one each, in turn. With one of them cut the screen still opens in the real game,
// answers the player's keys (a move changes the selection, back leaves), and the trace names
// the cut picture or description once. One game runs every case.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/play/sub-screens/PlayOverlayWindow.hpp"
#include "lumen/LumState.hpp"
#include "source/CreditsState.hpp"
#include "source/FlashingState.hpp"
#include "source/FreeplayNew.hpp"
#include "source/GameOverSubstate.hpp"
#include "source/MainMenuState.hpp"
#include "source/PauseSubState.hpp"
#include "source/StoryMenuState.hpp"
#include "source/TitleState.hpp"
#include "source/editors/CharacterEditorState.hpp"
#include "source/editors/MasterEditorMenu.hpp"
#include "source/editors/MenuCharacterEditorState.hpp"
#include "source/editors/WeekEditorState.hpp"
#include "source/options/OptionsState.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Sound.hpp"
#include "runtime/MemoryAccount.hpp"
#include "support/FileBytes.hpp"
#include "support/SoundTestSupport.hpp"

namespace {

namespace fs = std::filesystem;
using lumen::LumG;

using bmtest::readBytes;
using bmtest::writeBytes;

constexpr int kCuts[] = {10, 50, 90};

class CutScreenFiles : public overlaytest::PlayOverlayWindow {
protected:
    // A screen, how the player reaches it and what its keys do there.
    struct Screen {
        const char* name;
        std::vector<std::string> data;      // files beside its pictures, under the game's folder
        std::function<bool()> open;         // false when it did not open
        std::function<void()> answer;       // the player's keys, with what they must do
    };

    void clearGlobals() override {
        PlayOverlayWindow::clearGlobals();
        GameOverSubstate::resetVariables();
        options::OptionsState::curSelected = 0;
        StoryMenuState::curWeek = 0;
    }

    // What ending a screen does: a plain screen stands, and what the last one kept goes.
    void leave() {
        play = nullptr;
        LumG::switchState(runtime::make<lumen::LumState>().get());
        settle(2);
        Paths::forgetUnreadImages();
    }
    template <class T>
    bool opened(const runtime::Ref<T>& screen = runtime::make<T>()) {
        lumen::LumTransitionableState::skipNextTransIn = true;
        lumen::LumTransitionableState::skipNextTransOut = true;
        LumG::switchState(screen.get());
        settle(4);
        return state<T>() == screen.get();
    }
    // Back leaves the screen for a B.
    template <class B>
    void leaves() {
        tap("Escape");
        EXPECT_GE(waitFor<B>(400), 0) << "back does not leave";
    }
    // A move changes the selection `at` reads, the opposite move brings it back (so the screen
    // opens on it again next time), and back leaves for a B.
    template <class B>
    void movesAndLeaves(const std::function<int32_t()>& at, const char* move, const char* moveBack) {
        const int32_t was = at();
        tap(move);
        EXPECT_NE(at(), was) << move << " does not move the selection";
        tap(moveBack);
        EXPECT_EQ(at(), was) << moveBack << " does not move it back";
        leaves<B>();
    }
    // The game's own copy of a file named under "images/" or the game's folder.
    static std::string ownCopy(const std::string& file) {
        for (const std::string& root : {std::string("assets/"), std::string("assets/shared/")})
            if (fs::is_regular_file(root + file)) return root + file;
        return {};
    }
    // The pictures and descriptions asked for since the requests were cleared, of the game's own.
    static std::vector<std::string> picturesAsked() {
        std::vector<std::string> files;
        for (const overlaytest::Request& r : overlaytest::requests()) {
            std::string file;
            if (r.kind == "atlas") file = "images/" + r.key;
            else if (r.kind == "image") file = "images/" + r.key + ".png";
            else continue;
            if (r.found && !ownCopy(file).empty() && std::find(files.begin(), files.end(), file) == files.end())
                files.push_back(file);
        }
        return files;
    }
    // Lines traced since `from` that name `path` (in quotes, as the path service names it).
    int namedSince(size_t from, const std::string& path, bool quoted = true) const {
        const std::string named = quoted ? "\"" + path + "\"" : path;
        int n = 0;
        for (size_t i = from; i < traces.size(); ++i) n += traces[i].find(named) != std::string::npos;
        return n;
    }
    // The play screen over the game's own song, with the descriptions its load read (a picture
    // it cannot read is done without there too).
    bool songStarted(std::set<std::string>* read = nullptr) {
        overlaytest::requests().clear();
        if (!startSong()) return false;
        if (read)
            for (const std::string& f : picturesAsked())
                if (fs::path(f).extension() != ".png") read->insert(f);
        overlaytest::requests().clear();
        return state<PlayState>() == play && !play->setUpFailed;
    }
    // The overlay `make` gives (it builds its content as it is made), over the song.
    template <class Make>
    bool overSong(Make make, bool keepDrawing) {
        if (!play && !songStarted()) return false;
        const auto screen = make();
        openOver(screen, keepDrawing);
        settle(3);
        return overlay() == screen.get();
    }
};

TEST_F(CutScreenFiles, EveryPictureOrDataFileCutShortIsDoneWithoutAndEachScreenAnswersItsKeys) {
    ASSERT_TRUE(game);
    titleStart();
    std::set<std::string> songReads;  // the song's load's own: refused there, not done without
    ASSERT_TRUE(songStarted(&songReads));
    leave();

    const Screen screens[] = {
        {"title", {},
         [&] {
             TitleState::initialized = true;  // a later entry: the picture at once
             TitleState::closedState = true;
             FlashingState::leftState = true;
             return opened<TitleState>();
         },
         [&] {
             clickAt(640, 360);
             EXPECT_TRUE(state<TitleState>() && state<TitleState>()->transitioning);
             EXPECT_GE(waitFor<MainMenuState>(200), 0) << "accept does not lead to the main menu";
         }},
        {"main menu", {},
         [&] { return opened<MainMenuState>(); },
         [&] { movesAndLeaves<TitleState>([] { return MainMenuState::curSelected; }, "Down", "Up"); }},
        {"free play", {},
         [&] { return opened<FreeplayNew>(); },
         [&] { movesAndLeaves<MainMenuState>([&] { return state<FreeplayNew>()->curFocusedIdx; }, "Right", "Left"); }},
        {"story menu",
         {"weeks/week1.json", "images/menucharacters/dad.json", "images/menucharacters/bf.json",
          "images/menucharacters/gf.json"},
         [&] { return opened<StoryMenuState>(); },
         [&] { movesAndLeaves<MainMenuState>([&] { return state<StoryMenuState>()->curDifficulty; }, "Right", "Left"); }},
        {"credits", {},
         [&] { return opened<CreditsState>(); },
         [&] { movesAndLeaves<MainMenuState>([&] { return state<CreditsState>()->curSelected; }, "Down", "Up"); }},
        {"options", {},
         [&] { return opened<options::OptionsState>(); },
         [&] { movesAndLeaves<MainMenuState>([] { return options::OptionsState::curSelected; }, "Down", "Up"); }},
        {"pause menu", {},
         [&] { return overSong([] { return runtime::make<PauseSubState>(0, 0); }, true); },
         [&] {
             auto* menu = dynamic_cast<PauseSubState*>(overlay());
             ASSERT_TRUE(menu);
             tap("Down");
             EXPECT_EQ(menu->curSelected, 1);
             tap("Up");
             tap("Return");  // resume
             settle(3);
             EXPECT_EQ(overlay(), nullptr) << "resume closes the menu";
         }},
        {"game-over screen", {"characters/bf-dead.json"},
         [&] {
             if (!songStarted()) return false;
             LumG::sound->music->stop();
             play->vocals->stop();
             return overSong([] { return runtime::make<GameOverSubstate>(100, 50, 400, 300); }, false);
         },
         [&] {
             settle(10);
             leaves<FreeplayNew>();
         }},
        {"editors menu", {},
         [&] { return opened<editors::MasterEditorMenu>(); },
         [&] {
             movesAndLeaves<MainMenuState>([&] { return state<editors::MasterEditorMenu>()->curSelected; }, "Down", "Up");
         }},
        {"week editor", {"images/menucharacters/dad.json"},
         [&] { return opened<editors::WeekEditorState>(); },
         [&] { leaves<editors::MasterEditorMenu>(); }},
        {"menu character editor", {"images/menucharacters/dad.json"},
         [&] { return opened<editors::MenuCharacterEditorState>(); },
         [&] { leaves<editors::MasterEditorMenu>(); }},
        {"character editor", {"characters/bf.json"},
         [&] { return opened(runtime::make<editors::CharacterEditorState>("bf", false)); },
         [&] { leaves<editors::MasterEditorMenu>(); }},
    };

    size_t cases = 0;
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        // Whole: the screen opens and answers, and what it reads is noted.
        overlaytest::requests().clear();
        ASSERT_TRUE(screen.open()) << "the screen does not open with the game's own files";
        settle(5);
        std::vector<std::string> files = picturesAsked();
        screen.answer();
        leave();
        files.erase(std::remove_if(files.begin(), files.end(), [&](const std::string& f) { return songReads.count(f) > 0; }),
                    files.end());
        for (const std::string& f : screen.data) files.push_back(f);
        ASSERT_FALSE(files.empty());

        size_t pictures = 0;
        for (const std::string& file : files) {
            const std::string own = ownCopy(file);
            ASSERT_FALSE(own.empty()) << file;
            const std::string bytes = readBytes(own);
            const std::string copy = "mods/" + file;
            // A picture fails to decode alike wherever it is cut: the screen's pictures take
            // the three cuts in turn, so a screen of many opens a third as often.
            const bool picture = fs::path(file).extension() == ".png";
            for (const int cut : kCuts) {
                if (picture && cut != kCuts[pictures % std::size(kCuts)]) continue;
                SCOPED_TRACE(copy + " cut to " + std::to_string(cut) + "% (" + std::to_string(bytes.size() * cut / 100) +
                             " of " + std::to_string(bytes.size()) + " bytes)");
                writeBytes(copy, bytes.substr(0, bytes.size() * cut / 100));
                const size_t from = traces.size();
                const bool open = screen.open();
                EXPECT_TRUE(open) << "the screen does not open";
                if (open) {
                    settle(5);
                    // A picture or a description is told once, however many sprites ask for it;
                    // a data file by its own reader.
                    if (fs::path(file).extension() == ".json")
                        EXPECT_GE(namedSince(from, copy, false), 1) << (traces.empty() ? "" : traces.back());
                    else
                        EXPECT_EQ(namedSince(from, copy), 1) << (traces.empty() ? "" : traces.back());
                    screen.answer();
                }
                leave();
                fs::remove(copy);
                ++cases;
            }
            pictures += picture;
        }
    }
    EXPECT_GT(cases, 60u);

    // Whole again: the main menu answers as before.
    ASSERT_TRUE(screens[1].open());
    screens[1].answer();
}

// A mod's file under the game's own name, past the account (a long silence for a menu sound, a
// large picture), or a data file of 100 MB (refused from its size before a byte is read), or a
// credits file of ordinary size but many rows: the screen that reads it opens at once and
// answers its keys, the mod's file is refused with a readable line, once, the game's own file
// serves in its place, and the account stands at or under its limit.
TEST_F(CutScreenFiles, AModsFilePastTheAccountOrAHundredMegabyteDataFileIsRefusedAndTheGamesOwnServes) {
    ASSERT_TRUE(game);
    titleStart();
    using runtime::MemoryAccount;
    const int64_t mb = int64_t(1) << 20;
    // Two minutes of stereo silence: some 40 MB decoded with the device's copy, quick to make.
    const std::string silence = "big-silence.ogg";
    ASSERT_TRUE(soundtest::writeTone(silence, 220, 120.0, 0.0f, 44100, 2));
    const std::string picture = "big-picture.png";
    runtime::make<platform::BitmapData>(4096, 2048, true, 0xFF3060A0u)->savePng(picture);
    std::string rows;
    while (rows.size() < size_t(2 * mb - 64)) rows += "rob::rob::rob--rob\n";
    enum class Make { Silence, Picture, Sparse, Rows };
    struct Case {
        const char* file;   // under mods/
        Make make;
        int screen;         // 0 main menu, 1 credits, 2 story menu, 3 character editor
        const char* line;   // in the one line that names the file
        const char* own;    // the game's own file that serves, or null
    };
    const Case cases[] = {
        {"sounds/scrollMenu.ogg", Make::Silence, 0, "not enough memory for sounds", "assets/sounds/scrollMenu.ogg"},
        {"sounds/cancelMenu.ogg", Make::Silence, 1, "not enough memory for sounds", "assets/sounds/cancelMenu.ogg"},
        {"images/menuDesat.png", Make::Picture, 1, "not enough memory for pictures", "assets/images/menuDesat.png"},
        {"images/menuDesat.png", Make::Picture, 0, "not enough memory for pictures", "assets/images/menuDesat.png"},
        {"data/credits.txt", Make::Sparse, 1, "it is 100 MB, more than the 2 MB a data file may have", nullptr},
        {"data/credits.txt", Make::Rows, 1, "are not shown: not enough memory", nullptr},
        {"images/alphabet.xml", Make::Sparse, 1, "it is 100 MB, more than the 16 MB a data file may have", nullptr},
        {"weeks/week1.json", Make::Sparse, 2, "it is 100 MB, more than the 2 MB a data file may have", nullptr},
        {"images/menucharacters/dad.json", Make::Sparse, 2, "it is 100 MB, more than the 2 MB a data file may have", nullptr},
        {"characters/bf.json", Make::Sparse, 3, "it is 100 MB, more than the 2 MB a data file may have", nullptr},
    };
    const std::function<bool()> open[] = {
        [&] { return opened<MainMenuState>(); },
        [&] { return opened<CreditsState>(); },
        [&] { return opened<StoryMenuState>(); },
        [&] { return opened(runtime::make<editors::CharacterEditorState>("bf", false)); },
    };
    const std::function<void()> answer[] = {
        [&] { movesAndLeaves<TitleState>([] { return MainMenuState::curSelected; }, "Down", "Up"); },
        [&] { movesAndLeaves<MainMenuState>([&] { return state<CreditsState>()->curSelected; }, "Down", "Up"); },
        [&] { movesAndLeaves<MainMenuState>([&] { return state<StoryMenuState>()->curDifficulty; }, "Right", "Left"); },
        [&] { leaves<editors::MasterEditorMenu>(); },
    };
    for (const Case& c : cases) {
        const std::string copy = std::string("mods/") + c.file;
        SCOPED_TRACE(copy);
        // The screen with the game's own files, the account's line a little above what it holds.
        ASSERT_TRUE(open[c.screen]());
        settle(5);
        const int64_t whole = MemoryAccount::held();
        leave();
        MemoryAccount::setLimit(whole + 24 * mb + MemoryAccount::kWayOut, MemoryAccount::kWayOut);
        fs::create_directories(fs::path(copy).parent_path());
        switch (c.make) {
            case Make::Silence: fs::copy_file(silence, copy, fs::copy_options::overwrite_existing); break;
            case Make::Picture: fs::copy_file(picture, copy, fs::copy_options::overwrite_existing); break;
            case Make::Sparse:
                writeBytes(copy, "");
                fs::resize_file(copy, uintmax_t(100 * mb));
                break;
            case Make::Rows: writeBytes(copy, rows); break;
        }
        const size_t from = traces.size();
        const auto start = std::chrono::steady_clock::now();
        const bool opens = open[c.screen]();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(opens) << "the screen does not open";
        if (opens) {
            EXPECT_LT(seconds, 10.0) << "the screen stood black";
            EXPECT_LE(MemoryAccount::held(), MemoryAccount::limit()) << MemoryAccount::describe();
            // What the screen asks for, asked again: the game's own serves.
            if (c.own && fs::path(c.file).extension() == ".ogg") {
                const runtime::Ref<platform::Sound> own = platform::Sound::load(c.own);
                ASSERT_TRUE(own);
                const runtime::Ref<platform::Sound> served = Paths::sound(fs::path(c.file).stem().string());
                EXPECT_NEAR(served->length(), own->length(), 1.0) << "the game's own sound does not serve";
            } else if (c.own) {
                const std::string key = fs::path(c.file).replace_extension().string().substr(7);
                const runtime::Ref<lumen::LumGraphic> served = Paths::image(key);
                ASSERT_TRUE(served) << "no picture serves";
                EXPECT_EQ(served->key.value_or("").find("mods/"), std::string::npos) << served->key.value_or("");
            }
            int told = 0;
            std::string line;
            for (size_t i = from; i < traces.size(); ++i)
                if (traces[i].find(copy) != std::string::npos) {
                    ++told;
                    line = traces[i];
                }
            // A picture, a sound or a description is told once (asked again above); a data
            // file by its own reader, which may read it for each of its rows.
            if (fs::path(c.file).extension() == ".json") EXPECT_GE(told, 1) << line;
            else EXPECT_EQ(told, 1) << line;
            EXPECT_NE(line.find(c.line), std::string::npos) << line;
            if (c.make == Make::Rows) {
                int missing = 0;
                for (size_t i = from; i < traces.size(); ++i) missing += traces[i].find("credits/rob.png") != std::string::npos;
                EXPECT_EQ(missing, 1) << "a missing icon is told once a screen";
            }
            settle(5);
            EXPECT_LE(MemoryAccount::held(), MemoryAccount::limit()) << MemoryAccount::describe();
            answer[c.screen]();
        }
        leave();
        fs::remove(copy);
        MemoryAccount::setLimit(0);
    }
}

}  // namespace
