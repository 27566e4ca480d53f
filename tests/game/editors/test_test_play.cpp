// The chart editor's test play, driven as a chart author drives it: a chart edited in the
// editor, ESC on its third section, presses as SDL key events at chosen music times, and back
// to the editor by ESC or at the end of the instrumental. Note-type scripts come from the
// scratch folder's mods/custom_notetypes/.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "game/HoldTrail.hpp"
#include "game/editors/ChartInputFixture.hpp"
#include "luaglue/Lua.hpp"
#include "luaglue/Lua_helper.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/SoundChannel.hpp"
#include "platform/System.hpp"
#include "runtime/Json.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/Note.hpp"
#include "source/NoteSplash.hpp"
#include "source/Rating.hpp"
#include "source/StrumNote.hpp"
#include "source/TambleLua.hpp"
#include "source/editors/EditorLua.hpp"
#include "source/editors/EditorPlayState.hpp"

using namespace charttest;
using editors::ChartingState;
using editors::EditorPlayState;
using runtime::Dynamic;

namespace {

class TestPlay : public ChartInputWindow {
protected:
    void SetUp() override {
        ChartInputWindow::SetUp();
        platform::clearRecordedAlerts();
    }

    // Four 4-beat sections at 120 beats a minute: section 2 starts at 4000 ms. Section 2 holds
    // a player note on each of lanes 0 and 1, an opponent note on lane 3 (lane code 7) and the
    // given extras; section 1 one player note that lies before the test's start.
    static Dynamic testChart(std::vector<Dynamic> extras = {}) {
        std::vector<Dynamic> two{noteRow(4500, 0), noteRow(5000, 1), noteRow(4750, 7)};
        for (Dynamic& e : extras) two.push_back(e);
        return chart({section(4, true), section(4, true, {noteRow(3000, 0)}), section(4, true, two), section(4, true)});
    }
    // The editor on the chart, moved to section 2.
    ChartingState* openOnSectionTwo(const Dynamic& song) {
        ChartingState* ed = openEditor(song);
        if (!ed) return nullptr;
        tap("D");
        tap("D");
        EXPECT_EQ(ChartingState::curSec, 2);
        return ed;
    }
    EditorPlayState* play() const { return dynamic_cast<EditorPlayState*>(game->_state.get()); }
    lumen::LumSound* music() const { return LumG::sound->music.get(); }

    // ESC in the editor (unless the test play is up already), then frames until it has counted in.
    EditorPlayState* startTestPlay() {
        if (!play()) tap("Escape");
        if (waitFor<EditorPlayState>(200) < 0) return nullptr;
        for (int i = 0; i < 300 && play() && play()->startingSong; ++i) frame();
        return play() && !play()->startingSong ? play() : nullptr;
    }
    // A frame that ends with the music and the song clock at `ms`.
    void settleAt(double ms) {
        music()->set_time(ms - 17);
        Conductor::songPosition = ms - 17;
        frame();
    }
    // A key that arrives when the music is at `ms` (the notes have seen the clock there), let
    // go in the next frame unless `hold`.
    void pressAtMusic(const char* key, double ms, bool hold = false) {
        settleAt(ms);
        music()->set_time(ms);
        bmtest::pushNamedKeyDown(key);
        frame();
        if (hold) return;
        bmtest::pushNamedKeyUp(key);
        frame();
    }
    bool hasNoteAt(double time) const {
        for (const auto& n : play()->notes->members)
            if (n && n->alive && std::abs(n->strumTime - time) < 1) return true;
        for (const auto& n : play()->unspawnNotes)
            if (n && std::abs(n->strumTime - time) < 1) return true;
        return false;
    }
    static int imagesAsked(const std::string& key) {
        int n = 0;
        for (const menutest::Request& r : menutest::requests()) n += r.kind == "image" && r.key == key;
        return n;
    }
    void writeNoteType(const std::string& type, const std::string& text) const {
        const fs::path dir = fs::path(folder_) / "mods" / "custom_notetypes";
        fs::create_directories(dir);
        std::ofstream(dir / (type + ".lua")) << text;
    }
    int tracedCount(const std::string& part) const {
        int n = 0;
        for (const std::string& line : traces) n += line.find(part) != std::string::npos;
        return n;
    }
    // Frames (letting real time pass for the music) until the editor is back.
    int waitForEditor(int limit) {
        for (int n = 0; n <= limit; ++n) {
            if (editor()) return n;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            frame();
        }
        return -1;
    }
};

TEST_F(TestPlay, ScriptedRunJudgesPressesAndEscapeComesBackUnchanged) {
    ChartingState* ed = openOnSectionTwo(testChart());
    ASSERT_NE(ed, nullptr);
    const runtime::Ref<ChartingState> old(ed);  // its address must not go to the new editor
    // The chart is edited in the editor: a player note on lane 2 at 5500 ms (row 12 of the section).
    clickCell(3, 12);
    const Dynamic notesTwo = sectionNotes(2);
    ASSERT_EQ(notesTwo.arr().items.size(), 4u);
    EXPECT_EQ(notesTwo.arr().items.back().arr().get(0).toFloat(), 5500);
    EXPECT_EQ(notesTwo.arr().items.back().arr().get(1).toInt(), 2);
    const Dynamic song = PlayState::SONG;
    const std::string before = runtime::stringifyJson(song);

    EditorPlayState* tp = startTestPlay();
    ASSERT_NE(tp, nullptr);
    EXPECT_DOUBLE_EQ(tp->startPos, 4000);
    EXPECT_FALSE(hasNoteAt(3000)) << "notes before the section are not built";
    EXPECT_TRUE(hasNoteAt(5500)) << "the note added in the editor is played";
    ASSERT_NE(music(), nullptr);
    EXPECT_TRUE(music()->get_playing());

    // On the note's time: "sick", with its splash.
    pressAtMusic("Left", 4500, true);
    EXPECT_EQ(tp->songHits, 1);
    EXPECT_EQ(tp->combo, 1);
    EXPECT_EQ(imagesAsked("sick"), 1);
    EXPECT_FALSE(hasNoteAt(4500));
    int splashes = 0;
    for (const auto& s : tp->grpNoteSplashes->members) splashes += s && s->alive && s->alpha > 0;
    EXPECT_EQ(splashes, 1);
    EXPECT_EQ(tp->playerStrums->members[0]->currentAnimation(), "confirm");
    const auto shot = keepEditorShot("test_play");
    // The receptor row and the text lines over the tinted backdrop.
    const uint32_t backdrop = shot->getPixel32(640, 400);
    EXPECT_NE(backdrop & 0xFFFFFF, 0u) << "the backdrop is drawn";
    // The player's left receptor flashes its lane colour (purple); the opponent's right note
    // (red) is on its way up to its receptor.
    const uint32_t flash = shot->getPixel32(800, 103);
    EXPECT_GT(channel(flash, 16), 150) << std::hex << flash;
    EXPECT_LT(channel(flash, 8), 120) << std::hex << flash;
    EXPECT_GT(channel(flash, 0), 100) << std::hex << flash;
    const uint32_t red = shot->getPixel32(480, 185);
    EXPECT_GT(channel(red, 16), 200) << std::hex << red;
    EXPECT_LT(channel(red, 8), 100) << std::hex << red;
    int lit = 0;
    for (int x = 400; x < 880; x += 2) lit += (shot->getPixel32(x, 592) & 0xFFFFFF) == 0xFFFFFF;  // "Section: 2"
    EXPECT_GT(lit, 5);
    int tipLit = 0;
    for (int x = 12; x < 300; x += 2) tipLit += (shot->getPixel32(x, 706) & 0xFFFFFF) == 0xFFFFFF;  // the ESC tip
    EXPECT_GT(tipLit, 5);
    bmtest::pushNamedKeyUp("Left");
    frame();
    EXPECT_EQ(tp->playerStrums->members[0]->currentAnimation(), "static") << "the key's release ends the flash";

    // The opponent's note (4750) is hit by itself: its receptor lights and no miss counts.
    settleAt(4760);
    frame();
    EXPECT_FALSE(hasNoteAt(4750));
    EXPECT_EQ(tp->strumLineNotes->members[3]->currentAnimation(), "confirm");
    EXPECT_EQ(tp->songMisses, 0);

    // 100 ms late: "bad".
    pressAtMusic("Down", 5100);
    EXPECT_EQ(tp->songHits, 2);
    EXPECT_EQ(imagesAsked("bad"), 1);
    EXPECT_EQ(tp->combo, 2);

    // The edited note is never pressed: once past its removal line it is one miss.
    settleAt(5500 + 360);
    frame();
    EXPECT_EQ(tp->songMisses, 1);
    EXPECT_FALSE(hasNoteAt(5500));
    EXPECT_EQ(tp->scoreTxt->text, "Hits: 2 | Misses: 1");

    tap("Escape");
    ASSERT_GE(waitForEditor(400), 0);
    EXPECT_NE(editor(), ed);
    EXPECT_EQ(ChartingState::curSec, 2);
    EXPECT_EQ(PlayState::SONG.identity(), song.identity());
    EXPECT_EQ(editor()->_song.identity(), song.identity());
    EXPECT_EQ(runtime::stringifyJson(PlayState::SONG), before) << "the trip changes nothing in the chart";
}

TEST_F(TestPlay, TheEndOfTheInstrumentalComesBackToTheSameSection) {
    ChartingState* ed = openOnSectionTwo(testChart());
    ASSERT_NE(ed, nullptr);
    const Dynamic song = PlayState::SONG;
    const std::string before = runtime::stringifyJson(song);
    EditorPlayState* tp = startTestPlay();
    ASSERT_NE(tp, nullptr);
    ASSERT_GT(music()->get_length(), 6000);
    music()->set_time(music()->get_length() - 80);
    ASSERT_GE(waitForEditor(400), 0) << "the instrumental's end leads back";
    EXPECT_EQ(ChartingState::curSec, 2);
    EXPECT_EQ(editor()->_song.identity(), song.identity());
    EXPECT_EQ(runtime::stringifyJson(PlayState::SONG), before);
}

// A hold longer than the song: ESC leaves the editor where it is, and a test play entered
// anyway goes back to it, each with the reason, before a note is made.
TEST_F(TestPlay, AChartWhoseNotesWouldNotFitStaysWithTheEditor) {
    ChartingState* ed = openOnSectionTwo(testChart());
    ASSERT_NE(ed, nullptr);
    sectionNotes(2).arr().items.push_back(noteRow(5200, 2, 1e9));  // as a script may add it
    tap("Escape");
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(play(), nullptr);
    EXPECT_EQ(editor(), ed);
    EXPECT_EQ(tracedCount("The chart cannot be played: "), 1);
    EXPECT_EQ(tracedCount("a hold of 1e+09 ms is longer than the song"), 1);

    const runtime::Ref<ChartingState> old(ed);
    LumG::switchState(runtime::make<EditorPlayState>(0).get());
    for (int i = 0; i < 200 && (!editor() || editor() == old.get()); ++i) frame();
    EXPECT_NE(editor(), nullptr) << "the test play went back to the editor";
    EXPECT_EQ(tracedCount("The chart cannot be played: "), 2);
}

// The count-in runs the clock from one beat before the start up to it with both tracks
// waiting: the paused instrumental, still at its own time, is never resumed to resync.
TEST_F(TestPlay, TheCountInRunsTheClockUpToTheStartWithTheMusicWaiting) {
    Dynamic song = testChart();
    song.rec().set("needsVoices", Dynamic(true));
    ASSERT_NE(openOnSectionTwo(song), nullptr);
    tap("Escape");
    ASSERT_GE(waitFor<EditorPlayState>(200), 0);
    EditorPlayState* tp = play();
    EXPECT_DOUBLE_EQ(tp->startOffset, 500);
    // Until its first update the screen holds the clock at the start.
    for (int i = 0; i < 100 && tp->timerToStart == tp->startOffset; ++i) frame();
    double last = 3500 - 1;
    int frames = 0;
    for (; frames < 300 && tp->startingSong; ++frames) {
        EXPECT_GE(Conductor::songPosition, last);
        EXPECT_LE(Conductor::songPosition, 4000);
        last = Conductor::songPosition;
        ASSERT_FALSE(music()->get_playing()) << "at " << Conductor::songPosition;
        frame();
    }
    ASSERT_FALSE(tp->startingSong);
    EXPECT_TRUE(music()->get_playing());
    EXPECT_NEAR(music()->get_time(), 4000, 40);
    EXPECT_EQ(music()->get_volume(), 1);
    // The vocals start with it, at the same place.
    ASSERT_TRUE(tp->vocals->get_playing());
    EXPECT_NEAR(tp->vocals->channel()->position(), 4000, 60);
    EXPECT_EQ(tp->vocals->get_volume(), 1);
}

// Tiers are quarters of the safe zone S (166.67 ms with 10 safe frames), each limit included:
// S / 4 itself is "sick", 41.67 ms (past S / 4 = 41.666...) is "good".
TEST_F(TestPlay, RatingsAreQuartersOfTheSafeZoneFromTheSharedJudge) {
    ASSERT_NE(openOnSectionTwo(testChart()), nullptr);
    EditorPlayState* tp = startTestPlay();
    ASSERT_NE(tp, nullptr);
    Conductor::safeZoneOffset = ClientPrefs::safeFrames / 60 * 1000;
    const double S = Conductor::safeZoneOffset;
    struct Case {
        double diff;
        const char* tier;
    };
    const Case cases[] = {{0, "sick"},      {40, "sick"},       {S / 4, "sick"}, {41.67, "good"}, {50, "good"},
                          {S / 2, "good"},  {S / 2 + 0.01, "bad"}, {100, "bad"}, {S * 0.75, "bad"}, {130, "shit"}};
    for (const Case& c : cases) {
        Rating* r = Conductor::judgeNoteIn(tp->ratingTiers(), c.diff);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->name, c.tier) << c.diff;
    }
    // The rating offset moves the press: 20 ms late with offset 20 is dead on.
    ClientPrefs::ratingOffset = 20;
    EXPECT_EQ(Conductor::judgeNoteIn(tp->ratingTiers(), Conductor::hitDifference(1000, 1020))->name, "sick");
    EXPECT_EQ(Conductor::judgeNoteIn(tp->ratingTiers(), Conductor::hitDifference(1000, 970))->name, "good");
    ClientPrefs::ratingOffset = 0;
}

// A hold's trail at the chart's speed is one lit bar, as on the play screen: each piece is
// stretched by the speed the test play runs at to meet the next, so no row of the trail's column
// from under its head to the end piece's middle is dark. Drawn over nothing but the receptors
// (the backdrop and the texts hidden), the way the test play places them.
TEST_F(TestPlay, AHoldsTrailIsOneUnbrokenBarAtTheChartsSpeed) {
    for (const double speed : {1.0, 2.4, 3.5}) {
        SCOPED_TRACE(speed);
        // A player hold on lane 2 of whole steps (125 ms), up to 500 pixels long at this speed.
        const double length = std::floor(500 / (0.45 * speed) / 125) * 125;
        Dynamic song = testChart({noteRow(5500, 2, length)});
        song.rec().set("speed", Dynamic(speed));
        ChartingState::curSec = 0;
        ASSERT_NE(openOnSectionTwo(song), nullptr);
        EditorPlayState* tp = startTestPlay();
        ASSERT_NE(tp, nullptr);
        for (const auto& m : tp->members)
            if (m && m.get() != tp->notes.get() && m.get() != tp->strumLineNotes.get()) m->visible = false;
        settleAt(5500 - 150 / (0.45 * speed));
        // Where the frame the picture holds drew the hold.
        Note* head = nullptr;
        std::vector<Note*> trail;
        const auto shot = fullShot([&] {
            for (const auto& n : tp->notes->members) {
                if (!n || !n->alive || n->noteData != 2 || !n->mustPress) continue;
                if (n->isSustainNote) trail.push_back(n.get());
                else if (std::abs(n->strumTime - 5500) < 1) head = n.get();
            }
        });
        ASSERT_NE(head, nullptr);
        ASSERT_EQ(trail.size(), size_t(length / 125) + 1) << "a piece a step and an end";
        std::sort(trail.begin(), trail.end(), [](Note* a, Note* b) { return a->strumTime < b->strumTime; });
        const Note& first = *trail.front();
        const Note& end = *trail.back();
        const double from = head->y + head->height, to = end.y + end.height / 2;
        ASSERT_GT(to - from, 300) << "the trail runs over several joins";
        ASSERT_LT(to, 720) << "the trail ends on screen";
        std::vector<int> darkRows = bmtest::darkRowsAcross(*shot, first.x + first.width / 2, from, to);
        // The note sheet's own margin between a head and its trail's start, a few rows at this
        // step's length whatever the stretching, stays out.
        size_t margin = 0;
        while (margin < darkRows.size() && darkRows[margin] < from + 12 &&
               (margin == 0 || darkRows[margin] == darkRows[margin - 1] + 1))
            ++margin;
        darkRows.erase(darkRows.begin(), darkRows.begin() + std::ptrdiff_t(margin));
        EXPECT_TRUE(darkRows.empty()) << darkRows.size() << " dark rows across the trail between " << from << " and "
                                      << to << ", the first at " << darkRows.front();
        tap("Escape");
        ASSERT_GE(waitForEditor(400), 0);
    }
}

TEST_F(TestPlay, NoteTypeScriptsRunOnceAndABrokenOneIsTracedWhilePlayGoesOn) {
    // Top-level code runs before the host functions exist; onCreate sees them and the globals.
    writeNoteType("Hurt Note",
                  "local early = pcall(function() return getProperty('COMBO_Y') end)\n"
                  "function onCreate()\n"
                  "  if inChartEditor and defaultPlayerStrumX0 == 0 and not early then\n"
                  "    setProperty('COMBO_Y', getProperty('COMBO_Y') + 1)\n"
                  "  end\n"
                  "  setProperty('COMBO_X', getColorFromHex('FF0000'))\n"
                  "end\n");
    writeNoteType("Broken", "function onCreate(\n  setProperty('COMBO_X', 1)\nend\n");
    writeNoteType("Early", "function onCreate() setProperty('COMBO_Y', 0) end\n");
    ASSERT_NE(openOnSectionTwo(testChart({noteRow(4250, 2, 0, Dynamic(3)), noteRow(4300, 1, 0, Dynamic("Broken")),
                                          noteRow(4350, 5, 0, Dynamic("No Script"))})),
              nullptr);
    // A type whose only note lies before the start runs nothing.
    sectionNotes(1).arr().items.push_back(noteRow(3500, 0, 0, Dynamic("Early")));

    tap("Escape");
    ASSERT_GE(waitFor<EditorPlayState>(200), 0);
    // One host per script file found; only the one that loaded keeps a Lua state, open until
    // 0.1 s after the screen made it.
    ASSERT_EQ(play()->noteTypeScripts().size(), 2u);
    runtime::Ref<editors::EditorLua> host;
    for (const auto& h : play()->noteTypeScripts())
        if (h->lua) {
            EXPECT_EQ(host, nullptr) << "one loaded script";
            host = h;
        }
    ASSERT_NE(host, nullptr);
    settle(3);
    EXPECT_NE(host->lua, nullptr);
    settle(5);
    EXPECT_EQ(host->lua, nullptr);
    EXPECT_TRUE(play()->noteTypeScripts().empty());
    EditorPlayState* tp = startTestPlay();
    ASSERT_NE(tp, nullptr);
    EXPECT_EQ(tp->COMBO_Y, 341) << "onCreate ran once, after the top level";
    EXPECT_EQ(tp->COMBO_X, -65536) << "opaque red";
    EXPECT_EQ(tracedCount("Lua file loaded succesfully:"), 1);
    EXPECT_EQ(tracedCount("Hurt Note.lua"), 1);
    const auto& alerts = platform::recordedAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Error on .LUA script!");
    EXPECT_EQ(tracedCount("Error on .LUA script! "), 1);
    EXPECT_TRUE(tp->noteTypeMap.isNull()) << "the type set lives only through create";

    // Play goes on: the next note is still judged.
    pressAtMusic("Left", 4500);
    EXPECT_EQ(tp->songHits, 1);

    // Once the screen is gone the functions left in the shared registry find no screen.
    tap("Escape");
    ASSERT_GE(waitForEditor(400), 0);
    EXPECT_EQ(EditorPlayState::instance, nullptr);
    const auto& registry = luaglue::Lua_helper::callbacks.smap().items;
    auto left = registry.find(std::string_view("getProperty"));
    ASSERT_NE(left, registry.end());
    const Dynamic args[] = {Dynamic("COMBO_Y")};
    EXPECT_TRUE(runtime::callFunction(left->second, runtime::Args(args, 1)).isNull());
    // The play screen's script host puts its own functions back whenever it starts a script.
    const void* editorsOwn = left->second.identity();
    writeNoteType("Plain", "x = 1\n");
    auto playHost = runtime::make<TambleLua>((fs::path(folder_) / "mods" / "custom_notetypes" / "Plain.lua").string());
    EXPECT_NE(registry.find(std::string_view("getProperty"))->second.identity(), editorsOwn);
    playHost->stop();
}

// Note-type scripts that once froze or crashed the game, or that hang metamethods on their
// globals: each error is traced, a script the guard stopped is stopped for good, every other
// host still answers, and the test play goes on.
TEST_F(TestPlay, RunawayNoteTypeScriptsAreStoppedAndTracedWhilePlayGoesOn) {
    struct Limits {
        Limits() {
            // Room for a 16 MB copy, and enough work to fill the room before the count runs out.
            TambleLua::instructionLimit = 8'000'000;
            TambleLua::memoryLimit = size_t(64) << 20;
        }
        ~Limits() {
            TambleLua::instructionLimit = luaglue::Lua::kDefaultInstructionLimit;
            TambleLua::memoryLimit = luaglue::Lua::kDefaultMemoryLimit;
        }
    } limits;
    const std::string tooLong = "script ran too long (instruction limit reached)";
    const std::string refused = "\" refused: it is not open to mods";
    const struct {
        const char* type;
        const char* onCreate;  // the body of onCreate, or with `topLevel` the file's last line
        std::string traced;    // a traced line has this
        bool stopped;          // the guard stopped it
        bool topLevel = false;
    } cases[] = {
        {"PcallLoop", "while true do pcall(forever) end", "PcallLoop.lua:2: " + tooLong, true},
        {"XpcallLoop", "while true do xpcall(forever, forever) end", "XpcallLoop.lua:2: " + tooLong, true},
        {"CoroutineLoop", "while true do pcall(coroutine.wrap(forever)) end", "CoroutineLoop.lua:2: " + tooLong, true},
        {"JitOn", "if jit.on then jit.on() end forever()", "script function \"jit.on" + refused, true},
        {"Finalizer", "getmetatable(newproxy(true)).__gc = forever", "script function \"_G.newproxy" + refused, false},
        {"FileFinalizer", "getmetatable(io.stdout).__gc = forever collectgarbage()", "", false},
        {"Backtracking", "string.rep('a', 3000):find('.-.-.-.-b')", "Backtracking.lua:2: " + tooLong, true},
        {"WrapRecursion", "local function f() return coroutine.wrap(f)() end f()",
         std::string("ERROR (onCreate): ") + luaglue::Lua::kTooDeepText, true},
        {"Hoard", "local t = {} while true do t[#t + 1] = string.rep('x', 1000000) .. #t end",
         "ERROR (onCreate): not enough memory", true},
        {"ReadInput", "io.read() io.read('*a')", "", false},
        {"Environment", "os.getenv('HOME')", "script function \"os.getenv" + refused, false},
        {"TempFiles", "pcall(os.tmpname) io.tmpfile()", "script function \"io.tmpfile" + refused, false},
        // Inline code is no function of this host: an ordinary error in onCreate, not reported.
        {"SelfStop", "runHaxeCode('game.luaArray[0].stop();')", "", false},
        {"IndexError", "setmetatable(_G, {__index = function(t, k) error('x') end})",
         "ERROR (onCreate): mods/custom_notetypes/IndexError.lua:3: x", false, true},
        {"NewindexError", "setmetatable(_G, {__newindex = function(t, k, v) error('x') end})",
         "ERROR (Function_Stop): mods/custom_notetypes/NewindexError.lua:3: x", false, true},
        {"IndexLoop", "setmetatable(_G, {__index = function(t, k) while true do end end})",
         "ERROR (onCreate): mods/custom_notetypes/IndexLoop.lua:3: " + tooLong, true, true},
        {"NewindexLoop", "setmetatable(_G, {__newindex = function(t, k, v) while true do end end})",
         "ERROR (Function_Stop): mods/custom_notetypes/NewindexLoop.lua:3: " + tooLong, true, true},
        // Few instructions asking for much copying: the same text each time, a new one each time.
        {"RepeatCopies", "for i = 1, 1e6 do local s = string.rep('x', 2^24) end", "RepeatCopies.lua:2: " + tooLong, true},
        {"NewCopies", "local s = string.rep('x', 2^20) local t = {} for i = 1, 1e6 do t[i % 2] = s .. i end",
         "NewCopies.lua:2: " + tooLong, true},
    };
    std::vector<Dynamic> extras{noteRow(5050, 6, 0, Dynamic("TopLevel"))};
    writeNoteType("TopLevel", "local function forever() while true do end end\nwhile true do pcall(forever) end\n");
    int stopped = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string opening = "local function forever() while true do end end\n";
        const std::string other = "function other() return 'still answering' end\n";
        writeNoteType(cases[i].type, cases[i].topLevel
                                         ? opening + other + cases[i].onCreate + "\n"
                                         : opening + "function onCreate() " + cases[i].onCreate + " end\n" + other);
        extras.push_back(noteRow(5100 + double(i) * 20, 5, 0, Dynamic(cases[i].type)));
        stopped += cases[i].stopped;
    }
    ASSERT_NE(openOnSectionTwo(testChart(extras)), nullptr);
    tap("Escape");
    ASSERT_GE(waitFor<EditorPlayState>(200), 0);
    ASSERT_EQ(play()->noteTypeScripts().size(), std::size(cases) + 1);
    for (const auto& c : cases) {
        if (!c.traced.empty()) EXPECT_TRUE(traced(c.traced)) << c.type << ": " << c.traced;
    }
    // The top-level runaway is a load failure: alerted and traced.
    const auto& alerts = platform::recordedAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].message.find(tooLong), std::string::npos) << alerts[0].message;
    // Every host the guard did not stop still answers; the others run nothing again.
    int answering = 0, gone = 0;
    for (const auto& h : play()->noteTypeScripts()) {
        if (h->lua) answering += h->call("other", {}) == Dynamic("still answering");
        else ++gone;
    }
    EXPECT_EQ(answering, int(std::size(cases)) - stopped);
    EXPECT_EQ(gone, stopped + 1);

    EditorPlayState* tp = startTestPlay();
    ASSERT_NE(tp, nullptr);
    pressAtMusic("Left", 4500);
    EXPECT_EQ(tp->songHits, 1) << "the song goes on";
}

}  // namespace
