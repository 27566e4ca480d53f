// A mod that ships Rizavu over again (its chart and events, a stage, one small character for all
// three, the note and splash sheets, a script, the instrumental) with one of its files cut
// short, at a tenth, half and nine tenths of its bytes, as a failed download or copy leaves it.
// The song is entered from free play, as a player enters it: a file the load cannot read is
// refused readably ("The song could not be started: ..." or free play's own refusal of a chart
// or stage it reads first) and the game stands at free play again; a file the game can do
// without (a picture, a character, a script, a sound) is reported and the song plays. Nothing
// crashes; before the cuts and after them, with the files whole, the same song plays and the
// player's key scores its first note. One game runs every case.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "game/play/e2e/SongRun.hpp"
#include "lumen/group/LumGroup.hpp"
#include "platform/BitmapData.hpp"
#include "source/Note.hpp"
#include "support/FileBytes.hpp"
#include "support/SoundTestSupport.hpp"

using namespace e2etest;

namespace {

namespace fs = std::filesystem;

using bmtest::readBytes;
using bmtest::writeBytes;

// What entering the song came to.
enum class Came { Refused, MenuRefused, Played, Nothing };
struct Outcome {
    Came came = Came::Nothing;
    std::string line;  // the refusal as traced
};

// A file of the mod, and what the game makes of it cut short.
struct CutCase {
    const char* file;
    Came cut;            // at every cut point
    const char* reason;  // a part of the refusal's line
};

const CutCase kCases[] = {
    {"mods/images/NOTE_assets.xml", Came::Refused, "atlas description text: Invalid XML"},
    {"mods/images/NOTE_assets.png", Came::Played, "Cannot read PNG"},
    {"mods/images/noteSplashes.xml", Came::Refused, "atlas description text: Invalid XML"},
    {"mods/images/noteSplashes.png", Came::Played, "Cannot read PNG"},
    {"mods/images/tiny.xml", Came::Refused, "atlas description text: Invalid XML"},
    {"mods/images/tiny.png", Came::Played, "Cannot read PNG"},
    {"mods/images/icons/icon-tiny.png", Came::Played, "Cannot read PNG"},
    {"mods/characters/tiny.json", Came::Played, "could not be read"},  // the default character stands in
    {"mods/stages/cutstage.json", Came::MenuRefused, "cutstage.json: Invalid JSON"},
    {"mods/data/rizavu/events.json", Came::Refused, "events.json: Invalid JSON"},
    {"mods/data/rizavu/rizavu.json", Came::MenuRefused, "rizavu.json: Invalid JSON"},
    {"mods/scripts/cut.lua", Came::Played, "mods/scripts/cut.lua"},  // a tenth is a whole comment
    {"mods/songs/rizavu/Inst.ogg", Came::Played, ""},  // the song plays what there is of it
};
constexpr int kCuts[] = {10, 50, 90};

class CutModFiles : public SongRun {
protected:
    static constexpr const char* kRefusal = "The song could not be started: ";

    void SetUp() override {
        SongRun::SetUp();
        if (!game) return;
        // Free play's flicker and the loads run on a clock eight times real time; a song the
        // player plays runs on real time, which its sound follows.
        platform::setTimerSource([] {
            static int clock = 1000, last = realMs();
            const int now = realMs();
            clock += (now - last) * (fast ? 8 : 1);
            last = now;
            return clock;
        });
        writeMod();
        for (const CutCase& c : kCases) whole_[c.file] = readBytes(c.file);
    }
    void TearDown() override {
        fast = false;
        SongRun::TearDown();
    }

    static inline bool fast = false;
    std::map<std::string, std::string> whole_;

    static void png(const std::string& path, int w, int h, uint32_t argb) {
        fs::create_directories(fs::path(path).parent_path());
        runtime::make<platform::BitmapData>(w, h, true, argb)->savePng(path);
    }
    static void writeMod() {
        for (const char* sheet : {"NOTE_assets", "noteSplashes"})
            for (const char* ext : {".xml", ".png"})
                writeBytes(std::string("mods/images/") + sheet + ext, readBytes(std::string("assets/images/") + sheet + ext));
        png("mods/images/tiny.png", 64, 64, 0xFFFFFFFFu);
        png("mods/images/icons/icon-tiny.png", 300, 150, 0xFF00FF00u);
        std::string xml = "<TextureAtlas imagePath=\"tiny.png\">\n";
        for (const char* anim : {"idle", "left", "down", "up", "right"})
            xml += std::string("  <SubTexture name=\"tiny ") + anim + "0000\" x=\"0\" y=\"0\" width=\"64\" height=\"64\"/>\n";
        writeBytes("mods/images/tiny.xml", xml + "</TextureAtlas>\n");
        std::string anims;
        const std::pair<const char*, const char*> named[] = {
            {"idle", "idle"}, {"singLEFT", "left"}, {"singDOWN", "down"}, {"singUP", "up"}, {"singRIGHT", "right"}};
        for (const auto& [anim, frames] : named) {
            if (!anims.empty()) anims += ", ";
            anims += std::string(R"({"anim": ")") + anim + R"(", "name": "tiny )" + frames +
                     R"(", "fps": 24, "loop": false, "indices": [], "offsets": [0, 0]})";
        }
        writeBytes("mods/characters/tiny.json",
                 R"({"image": "tiny", "scale": 1, "sing_duration": 4, "healthicon": "tiny", "position": [0, 0],)"
                 R"( "camera_position": [0, 0], "flip_x": false, "no_antialiasing": false,)"
                 R"( "healthbar_colors": [49, 176, 209], "animations": [)" +
                     anims + "]}");
        writeBytes("mods/stages/cutstage.json",
                 R"({"directory": "", "defaultZoom": 0.9, "isPixelStage": false, "boyfriend": [770, 100],)"
                 R"( "girlfriend": [400, 130], "opponent": [100, 100], "hide_girlfriend": false,)"
                 R"( "camera_boyfriend": [0, 0], "camera_opponent": [0, 0], "camera_girlfriend": [0, 0],)"
                 R"( "camera_speed": 1})");
        // The player's notes from 1.5 s, one a half second; the opponent's between them.
        std::string notes;
        for (int i = 0; i < 8; ++i) {
            if (!notes.empty()) notes += ", ";
            notes += "[" + std::to_string(1500 + i * 500) + ", " + std::to_string(i % 4) + ", 0], [" +
                     std::to_string(1750 + i * 500) + ", " + std::to_string(4 + i % 4) + ", 0]";
        }
        writeBytes("mods/data/rizavu/rizavu.json",
                 R"({"song": {"song": "Rizavu", "bpm": 120, "speed": 1, "needsVoices": false,)"
                 R"( "player1": "tiny", "player2": "tiny", "gfVersion": "tiny", "stage": "cutstage",)"
                 R"( "arrowSkin": "", "splashSkin": "", "validScore": true, "notes": [{"sectionNotes": [)" +
                     notes +
                     R"(], "sectionBeats": 16, "mustHitSection": true, "gfSection": false, "bpm": 120,)"
                     R"( "changeBPM": false, "altAnim": false}]}})");
        writeBytes("mods/data/rizavu/events.json",
                 R"({"song": {"events": [[750, [["Hey!", "BF", "0.5"]]], [1250, [["Add Camera Zoom", "", ""]]]]}})");
        writeBytes("mods/scripts/cut.lua",
                 "-- the mod's own script: it counts the song's beats\n"
                 "beats = 0\n"
                 "function onBeatHit()\n"
                 "  beats = beats + 1\n"
                 "  if beats == 2 then debugPrint('two beats in') end\n"
                 "end\n");
        fs::create_directories("mods/songs/rizavu");
        ASSERT_TRUE(soundtest::writeTone("mods/songs/rizavu/Inst.ogg", 220, 8.0, 0.5f, 44100, 2));
    }

    // Free play, its first song (Rizavu, which the mod ships over) chosen as the player chooses.
    // `file`: the file whose trace line a song that plays on reports.
    Outcome enterFromFreePlay(const std::string& file = "") {
        Outcome o;
        EXPECT_TRUE(LumG::save->bind("tamble", "saltmarsh42"));
        PlayerSettings::init();
        ClientPrefs::reloadControls();
        ClientPrefs::gameplaySettings.smap().items["botplay"] = Dynamic(false);
        // Held, so the menu the refusal comes back to is told from this one.
        const runtime::Ref<FreeplayNew> menu(open<FreeplayNew>());
        if (!menu) return o;
        settle(2);
        const size_t seen = traces.size();
        auto since = [&](const std::string& part) -> std::string {
            for (size_t i = seen; i < traces.size(); ++i)
                if (traces[i].find(part) != std::string::npos) return traces[i];
            return {};
        };
        menu->curFocusedIdx = 0;
        menu->enterSong();
        fast = true;
        const bool came = runUntil(
            [&] {
                if (!since(kRefusal).empty() && state<FreeplayNew>() && state<FreeplayNew>() != menu.get()) {
                    o = {Came::Refused, since(kRefusal)};
                    return true;
                }
                if (state<FreeplayNew>() == menu.get() && !menu->isEntering && !since("[ERROR]").empty()) {
                    o = {Came::MenuRefused, since("[ERROR]")};
                    return true;
                }
                // Past the countdown, the song's clock running.
                if (PlayState* p = state<PlayState>(); p && !p->setUpFailed && !p->startingSong) {
                    play = p;
                    o.came = Came::Played;
                    if (!file.empty()) o.line = since(fs::path(file).filename().string());
                    return true;
                }
                return false;
            },
            30000);
        fast = false;
        if (!came) ADD_FAILURE() << "the song neither played nor was refused; last trace: "
                                 << (traces.empty() ? "" : traces.back());
        return o;
    }
    // The player's first note, hit by its lane's key as it comes: the score goes up.
    void playFirstNote() {
        ASSERT_TRUE(play);
        Note* first = nullptr;
        auto consider = [&](const runtime::Ref<Note>& n) {
            if (n && n->mustPress && !n->isSustainNote && !n->wasGoodHit && (!first || n->strumTime < first->strumTime))
                first = n.get();
        };
        for (const auto& n : play->unspawnNotes) consider(n);
        if (play->notes)
            for (const auto& n : play->notes->members) consider(n);
        ASSERT_NE(first, nullptr);
        const runtime::Ref<Note> note(first);
        const double at = note->strumTime;
        ASSERT_TRUE(runUntil([&] { return Conductor::songPosition >= at - 12; }, 20000)) << Conductor::songPosition;
        const char* keys[] = {"Left", "Down", "Up", "Right"};
        const int32_t before = play->songScore;
        bmtest::pushNamedKeyDown(keys[note->noteData]);
        frame();
        bmtest::pushNamedKeyUp(keys[note->noteData]);
        frame();
        EXPECT_TRUE(note->wasGoodHit) << "pressed at " << Conductor::songPosition << " for " << at;
        EXPECT_GT(play->songScore, before);
    }
    void leaveToMenu() {
        play = nullptr;
        open<FreeplayNew>();
        settle(2);
    }
};

TEST_F(CutModFiles, EveryFileCutShortIsRefusedReadablyOrDoneWithoutAndTheSongPlaysWhenWhole) {
    ASSERT_TRUE(game);
    // The mod as shipped: the song plays and scores.
    ASSERT_EQ(enterFromFreePlay().came, Came::Played);
    ASSERT_NO_FATAL_FAILURE(playFirstNote());
    leaveToMenu();

    for (const CutCase& c : kCases)
        for (const int cut : kCuts) {
            const std::string& bytes = whole_[c.file];
            SCOPED_TRACE(std::string(c.file) + " cut to " + std::to_string(cut) + "% (" +
                         std::to_string(bytes.size() * cut / 100) + " of " + std::to_string(bytes.size()) + " bytes)");
            writeBytes(c.file, bytes.substr(0, bytes.size() * cut / 100));
            const Outcome o = enterFromFreePlay(c.file);
            EXPECT_EQ(int(o.came), int(c.cut)) << o.line;
            EXPECT_NE(o.line.find(c.reason), std::string::npos) << o.line;
            if (o.came == Came::Refused) {
                EXPECT_TRUE(state<FreeplayNew>()) << "the game is back at free play";
                EXPECT_EQ(PlayState::instance, nullptr) << "the abandoned screen is still held";
            }
            leaveToMenu();
            writeBytes(c.file, bytes);
        }

    // Whole again: the same song plays and scores as it did before the cuts.
    ASSERT_EQ(enterFromFreePlay().came, Came::Played);
    playFirstNote();
}

}  // namespace
