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
    // The screen opened whole and answered: the game's own pictures and descriptions it asked
    // for, less the song's load's own, then its data files; with `held`, also the sounds its keys
    // played and what the account held with it open. False when it did not open.
    bool wholeScreen(const Screen& screen, const std::set<std::string>& songReads, std::vector<std::string>& files,
                     int64_t* held = nullptr) {
        overlaytest::requests().clear();
        if (!screen.open()) return false;
        settle(5);
        if (held) *held = runtime::MemoryAccount::held();
        files = picturesAsked();
        screen.answer();
        if (held)
            for (const overlaytest::Request& r : overlaytest::requests())
                if (r.kind == "sound" && r.found && r.key.rfind("sounds/", 0) == 0 && !ownCopy(r.key + ".ogg").empty() &&
                    std::find(files.begin(), files.end(), r.key + ".ogg") == files.end())
                    files.push_back(r.key + ".ogg");
        leave();
        files.erase(std::remove_if(files.begin(), files.end(), [&](const std::string& f) { return songReads.count(f) > 0; }),
                    files.end());
        for (const std::string& f : screen.data) files.push_back(f);
        return true;
    }
    // Each screen, how the player reaches it and what its keys do there.
    std::vector<Screen> screenTable() {
        return {
            {"title", {},
             [this] {
                 TitleState::initialized = true;  // a later entry: the picture at once
                 TitleState::closedState = true;
                 FlashingState::leftState = true;
                 return opened<TitleState>();
             },
             [this] {
                 clickAt(640, 360);
                 EXPECT_TRUE(state<TitleState>() && state<TitleState>()->transitioning);
                 EXPECT_GE(waitFor<MainMenuState>(200), 0) << "accept does not lead to the main menu";
             }},
            {"main menu", {},
             [this] { return opened<MainMenuState>(); },
             [this] { movesAndLeaves<TitleState>([] { return MainMenuState::curSelected; }, "Down", "Up"); }},
            {"free play", {},
             [this] { return opened<FreeplayNew>(); },
             [this] { movesAndLeaves<MainMenuState>([this] { return state<FreeplayNew>()->curFocusedIdx; }, "Right", "Left"); }},
            {"story menu",
             {"weeks/week1.json", "images/menucharacters/dad.json", "images/menucharacters/bf.json",
              "images/menucharacters/gf.json"},
             [this] { return opened<StoryMenuState>(); },
             [this] { movesAndLeaves<MainMenuState>([this] { return state<StoryMenuState>()->curDifficulty; }, "Right", "Left"); }},
            {"credits", {},
             [this] { return opened<CreditsState>(); },
             [this] { movesAndLeaves<MainMenuState>([this] { return state<CreditsState>()->curSelected; }, "Down", "Up"); }},
            {"options", {},
             [this] { return opened<options::OptionsState>(); },
             [this] { movesAndLeaves<MainMenuState>([] { return options::OptionsState::curSelected; }, "Down", "Up"); }},
            {"pause menu", {},
             [this] { return overSong([] { return runtime::make<PauseSubState>(0, 0); }, true); },
             [this] {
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
             [this] {
                 if (!songStarted()) return false;
                 LumG::sound->music->stop();
                 play->vocals->stop();
                 return overSong([] { return runtime::make<GameOverSubstate>(100, 50, 400, 300); }, false);
             },
             [this] {
                 settle(10);
                 leaves<FreeplayNew>();
             }},
            {"editors menu", {},
             [this] { return opened<editors::MasterEditorMenu>(); },
             [this] {
                 movesAndLeaves<MainMenuState>([this] { return state<editors::MasterEditorMenu>()->curSelected; }, "Down", "Up");
             }},
            {"week editor", {"images/menucharacters/dad.json"},
             [this] { return opened<editors::WeekEditorState>(); },
             [this] { leaves<editors::MasterEditorMenu>(); }},
            {"menu character editor", {"images/menucharacters/dad.json"},
             [this] { return opened<editors::MenuCharacterEditorState>(); },
             [this] { leaves<editors::MasterEditorMenu>(); }},
            {"character editor", {"characters/bf.json"},
             [this] { return opened(runtime::make<editors::CharacterEditorState>("bf", false)); },
             [this] { leaves<editors::MasterEditorMenu>(); }},
        };
    }
};

TEST_F(CutScreenFiles, EveryPictureOrDataFileCutShortIsDoneWithoutAndEachScreenAnswersItsKeys) {
    ASSERT_TRUE(game);
    titleStart();
    std::set<std::string> songReads;  // the song's load's own: refused there, not done without
    ASSERT_TRUE(songStarted(&songReads));
    leave();

    const std::vector<Screen> screens = screenTable();

    size_t cases = 0;
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        // Whole: the screen opens and answers, and what it reads is noted.
        std::vector<std::string> files;
        ASSERT_TRUE(wholeScreen(screen, songReads, files)) << "the screen does not open with the game's own files";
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

// Each file of the game a mod can stand in for on each screen, past the account: a picture or a
// sound the screen asks for (a larger picture, a long silence), an atlas description or a data
// file of 100 MB (refused from its size before a byte is read); and a mod's credits file of
// 100 MB, and of ordinary size but many rows. With the account's line a little above what the
// screen holds with the game's own files, the screen opens at once and answers its keys, the
// mod's file is refused with a readable line naming it (once, but for a data file its reader
// may read for each row), the game's own picture or sound serves in its place, a missing icon is
// told once, and the account stands at or under its limit.
TEST_F(CutScreenFiles, EveryFileAModStandsInForPastTheAccountIsRefusedAndTheGamesOwnServes) {
    ASSERT_TRUE(game);
    titleStart();
    using runtime::MemoryAccount;
    const int64_t mb = int64_t(1) << 20;
    std::set<std::string> songReads;  // the song's load's own: refused there, left to the song's tests
    ASSERT_TRUE(songStarted(&songReads));
    leave();
    // Two minutes of stereo silence (some 40 MB decoded with the device's copy) and a picture of
    // 512 MB with its texture (past any picture of the game), quick to make; copied for each case.
    const std::string silence = "big-silence.ogg";
    ASSERT_TRUE(soundtest::writeTone(silence, 220, 120.0, 0.0f, 44100, 2));
    const std::string picture = "big-picture.png";
    runtime::make<platform::BitmapData>(8192, 8192, true, 0xFF3060A0u)->savePng(picture);
    std::string rows;
    while (rows.size() < size_t(2 * mb - 64)) rows += "rob::rob::rob--rob\n";
    auto sparse = [&](const std::string& path) {
        writeBytes(path, "");
        fs::resize_file(path, uintmax_t(100 * mb));
    };

    const std::vector<Screen> screens = screenTable();
    size_t cases = 0;
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        // Whole: what it asks for (the sounds its keys play too), and what the account holds.
        std::vector<std::string> files;
        int64_t whole = 0;
        ASSERT_TRUE(wholeScreen(screen, songReads, files, &whole)) << "the screen does not open with the game's own files";
        if (std::string(screen.name) == "credits") files.insert(files.end(), {"data/credits.txt", "data/credits.txt#rows"});

        for (const std::string& entry : files) {
            const bool manyRows = entry.size() > 5 && entry.compare(entry.size() - 5, 5, "#rows") == 0;
            const std::string file = manyRows ? entry.substr(0, entry.size() - 5) : entry;
            const std::string ext = fs::path(file).extension().string();
            const std::string copy = "mods/" + file;
            SCOPED_TRACE(copy + (manyRows ? " of many rows" : ""));
            MemoryAccount::setLimit(whole + 24 * mb + MemoryAccount::kWayOut, MemoryAccount::kWayOut);
            fs::create_directories(fs::path(copy).parent_path());
            if (ext == ".png") fs::copy_file(picture, copy, fs::copy_options::overwrite_existing);
            else if (ext == ".ogg") fs::copy_file(silence, copy, fs::copy_options::overwrite_existing);
            else if (manyRows) writeBytes(copy, rows);
            else sparse(copy);
            const size_t from = traces.size();
            const auto start = std::chrono::steady_clock::now();
            const bool opens = screen.open();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            EXPECT_TRUE(opens) << "the screen does not open";
            if (opens) {
                EXPECT_LT(seconds, 10.0) << "the screen stood black";
                settle(5);
                const auto named = [&](size_t since) {
                    int n = 0;
                    for (size_t i = since; i < traces.size(); ++i) n += traces[i].find(copy) != std::string::npos;
                    return n;
                };
                // What the screen asks for, asked twice more: the game's own serves, and the
                // mod's file is not read or told again in the screen (a picture asked for
                // while the screen was made may have been told with the screen before it).
                const auto serves = [&] {
                    if (ext == ".ogg") {
                        const runtime::Ref<platform::Sound> own = platform::Sound::load(ownCopy(file));
                        ASSERT_TRUE(own);
                        const runtime::Ref<platform::Sound> served =
                            Paths::sound(fs::path(file).replace_extension().string().substr(7));
                        EXPECT_NEAR(served->length(), own->length(), 1.0) << "the game's own sound does not serve";
                    } else if (ext == ".png") {
                        const runtime::Ref<lumen::LumGraphic> served =
                            Paths::image(fs::path(file).replace_extension().string().substr(7));
                        ASSERT_TRUE(served) << "no picture serves";
                        EXPECT_EQ(served->key.value_or("").find("mods/"), std::string::npos) << served->key.value_or("");
                    }
                };
                const bool shown = ext == ".ogg" || ext == ".png";
                const int whileOpened = named(from);
                if (shown) serves();
                const size_t again = traces.size();
                if (shown) serves();
                EXPECT_EQ(named(again), 0) << "told again in the same screen";
                EXPECT_LE(MemoryAccount::held(), MemoryAccount::limit()) << MemoryAccount::describe();
                int missing = 0;
                std::string line;
                for (size_t i = from; i < traces.size(); ++i) {
                    missing += traces[i].find("credits/rob.png") != std::string::npos;
                    if (traces[i].find(copy) != std::string::npos) line = traces[i];
                }
                const char* why = manyRows         ? "are not shown: not enough memory for texts"
                                  : ext == ".png"  ? "not enough memory for pictures"
                                  : ext == ".ogg"  ? "not enough memory for sounds"
                                                   : "it is 100 MB, more than the ";
                EXPECT_NE(line.find(why), std::string::npos) << line;
                // A data file is told by its reader, which may read it for each of its rows.
                if (ext == ".json") EXPECT_GE(named(from), 1) << line;
                else if (shown) EXPECT_TRUE(named(from) >= 1 && whileOpened <= 1 && named(from) <= 2) << named(from) << ": " << line;
                else EXPECT_EQ(named(from), 1) << line;
                if (manyRows) EXPECT_EQ(missing, 1) << "a missing icon is told once a screen";
                screen.answer();
            }
            leave();
            MemoryAccount::setLimit(0);
            fs::remove(copy);
            ++cases;
        }
    }
    EXPECT_GT(cases, 40u);
}

}  // namespace
