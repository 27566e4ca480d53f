#pragma once
// A real play screen with one fixture script of the lua test mod in its mods/scripts/ folder,
// the script's functions called by name, and helpers that read the window's pixels.

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/play/setup/SetupFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumCameraDraws.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Unserializer.hpp"
#include "source/Alphabet.hpp"
#include "source/Conductor.hpp"
#include "source/FreeplayNew.hpp"
#include "source/Note.hpp"
#include "source/PauseSubState.hpp"
#include "source/PlayState.hpp"
#include "source/Song.hpp"
#include "source/TambleLua.hpp"
#include "support/GameRestart.hpp"
#include "support/TempFolder.hpp"

namespace luaplaytest {

using runtime::Dynamic;

class LuaPlayWindow : public playtest::PlayWindow {
protected:
    // The screen on the built-in stage under another song name (the built-in song's own show
    // stays out), running the named fixture script.
    PlayState* enterWith(const std::string& script) {
        std::filesystem::create_directories("mods/scripts");
        std::filesystem::copy_file(BM_SOURCE_DIR "/tests/fixtures/mods/luatest/scripts/" + script,
                                   "mods/scripts/" + script, std::filesystem::copy_options::overwrite_existing);
        const Dynamic chart = builtInChart("rizavu");
        chart.rec().set("song", Dynamic("Script Check"));
        chart.rec().set("needsVoices", Dynamic(false));
        play = enter(chart);
        if (play && !play->luaArray.empty()) host = play->luaArray.front().get();
        return play;
    }
    Dynamic call(const std::string& fn, std::vector<Dynamic> args = {}) {
        return host ? host->call(fn, args) : Dynamic();
    }
    std::string text(const std::string& fn, std::vector<Dynamic> args = {}) {
        const Dynamic d = call(fn, std::move(args));
        return d.isNull() ? std::string("(none)") : d.toString();
    }

    uint32_t pixel(const platform::BitmapData& shot, double gx, double gy) const {
        const auto& mode = *lumen::LumG::scaleMode;
        return shot.getPixel32(int(mode.offset->x + gx * mode.scale->x), int(mode.offset->y + gy * mode.scale->y));
    }
    static bool near(uint32_t c, int r, int g, int b, int tol = 40) {
        return std::abs(int((c >> 16) & 0xFF) - r) <= tol && std::abs(int((c >> 8) & 0xFF) - g) <= tol &&
               std::abs(int(c & 0xFF) - b) <= tol;
    }
    // Pixels near the colour in a game-space rectangle, sampled every 2 game pixels.
    int count(const platform::BitmapData& shot, double x0, double y0, double x1, double y1, int r, int g,
              int b) const {
        int n = 0;
        for (double y = y0; y < y1; y += 2)
            for (double x = x0; x < x1; x += 2)
                if (near(pixel(shot, x, y), r, g, b)) ++n;
        return n;
    }
    // Lua code that runs the inline code (written with double quotes only).
    static std::string inl(const std::string& code) { return "runHaxeCode('" + code + "')"; }
    // Runs Lua code and answers what it returned ("ok <first> <second>") with nothing traced.
    std::string ran(const std::string& code) {
        traces.clear();
        const std::string answer = text("try", {Dynamic(code)});
        for (const std::string& t : traces) ADD_FAILURE() << code << " traced " << t;
        return answer;
    }
    // A few frames on, the same screen still plays its song.
    void songPlaysOn(const std::string& what) {
        const double before = Conductor::songPosition;
        settle(12);
        EXPECT_EQ(state<PlayState>(), play) << what;
        EXPECT_GT(Conductor::songPosition, before + 50) << what << ": the song plays on";
    }
    // What a player notices of the notes after a case: the next player note still to come
    // spawns into the live notes, shows on the HUD as it nears the receptors, is hit by its
    // lane's key pressed as a player presses it, and scores.
    void aLaterNoteIsHit(const std::string& what) {
        SCOPED_TRACE(what);
        ASSERT_EQ(state<PlayState>(), play);
        runtime::Ref<Note> next;
        for (const runtime::Ref<Note>& n : play->unspawnNotes)
            if (n && n->mustPress && !n->isSustainNote && !n->spawned) {
                next = n;
                break;
            }
        ASSERT_NE(next, nullptr) << "a player note is still to come";
        const double due = next->strumTime;
        // The notes before it are played for the player (as auto-play plays them): a case that
        // makes the player miss every note would end the song in a game over.
        const bool autoPlay = play->cpuControlled;
        play->cpuControlled = true;
        for (int i = 0; i < 2000 && !next->spawned && Conductor::songPosition < due; ++i) frame();
        ASSERT_TRUE(next->spawned) << "the note at " << due << " ms spawns; song at " << Conductor::songPosition
                                   << ", waiting " << play->unspawnNotes.size() << " from "
                                   << (play->unspawnNotes.empty() || !play->unspawnNotes.front() ? -1.0 : play->unspawnNotes.front()->strumTime)
                                   << ", paused " << play->paused;
        // Up to the frame before the one the note is due in.
        double step = 17;
        for (int i = 0; i < 2000 && Conductor::songPosition + 2 * step < due; ++i) {
            const double before = Conductor::songPosition;
            frame();
            if (Conductor::songPosition > before) step = Conductor::songPosition - before;
        }
        play->cpuControlled = autoPlay;
        ASSERT_GE(play->notes->indexOf(next.get()), 0) << "the note is among the live notes";
        lumen::LumCamera* hud = play->camHUD.get();
        EXPECT_TRUE(next->exists && next->visible && next->alpha > 0) << "the note is shown";
        EXPECT_TRUE(lumen::cameraDraws(hud) && next->isOnScreen(hud)) << "the note is on the HUD's screen";
        const int32_t score = play->songScore, hits = play->songHits;
        static const char* const kKeys[] = {"Left", "Down", "Up", "Right"};
        const char* key = kKeys[next->noteData & 3];
        bmtest::pushNamedKeyDown(key);
        for (int i = 0; i < 3 && !next->wasGoodHit; ++i) frame();
        bmtest::pushNamedKeyUp(key);
        frame();
        EXPECT_TRUE(next->wasGoodHit) << "the note at " << due << " ms is hit at " << Conductor::songPosition;
        // A score or count a script put at the top of its range stays there.
        EXPECT_TRUE(play->songScore > score || score == std::numeric_limits<int32_t>::max()) << play->songScore;
        EXPECT_EQ(play->songHits, hits == std::numeric_limits<int32_t>::max() ? hits : hits + 1);
    }
    // The song's end leaves the screen for the next one.
    void theSongEnds() {
        ASSERT_EQ(state<PlayState>(), play);
        play->endSong();
        for (int i = 0; i < 300 && state<PlayState>() == play; ++i) frame();
        EXPECT_NE(state<PlayState>(), play) << "the song's end leaves the screen";
    }
    bool tracedLine(const std::string& line) const {
        for (const std::string& t : traces)
            if (t.find(line) != std::string::npos) return true;
        return false;
    }

    // Frames until `done`, at most `limit` (beside the menus' wait for a state).
    using playtest::PlayWindow::waitFor;
    bool waitFor(const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit && !done(); ++i) frame();
        return done();
    }
    bool reachFreeplay(int limit = 600) {
        for (int i = 0; i < limit && !state<FreeplayNew>(); ++i) frame();
        return state<FreeplayNew>() != nullptr;
    }
    // The pause key, then the menu's "Exit to menu": free play opens.
    void leavesByThePauseMenu(const std::string& what) {
        tap("Escape");
        ASSERT_NE(dynamic_cast<PauseSubState*>(play->subState.get()), nullptr) << what << ": Escape opens the pause menu";
        exitsByThePauseMenu(what);
    }
    // The pause key opens the pause menu within a second of frames.
    bool pausesWithinASecond() {
        tap("Escape");
        return waitFor([&] { return dynamic_cast<PauseSubState*>(play->subState.get()) != nullptr; }, 58);
    }
    // From the open pause menu, its "Exit to menu": free play opens.
    void exitsByThePauseMenu(const std::string& what) {
        auto* menu = dynamic_cast<PauseSubState*>(play->subState.get());
        ASSERT_NE(menu, nullptr) << what << ": the pause menu is open";
        ASSERT_GT(menu->grpMenuShit->members.size(), 0u) << what << ": the menu has its items";
        for (int guard = 0; guard < 12 && menu->menuItems.arr().get(menu->curSelected).toString() != "Exit to menu";
             ++guard)
            tap("Down");
        ASSERT_EQ(menu->menuItems.arr().get(menu->curSelected).toString(), "Exit to menu") << what;
        tap("Return");
        EXPECT_TRUE(reachFreeplay()) << what << ": free play never came";
        play = nullptr;
        host = nullptr;
    }
    // The game-over screen's retry (the right button): the song again on a new screen, with its
    // first script as `host`.
    void retriesByTheRightButton() {
        PlayState* const dead = play;
        bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_RIGHT, 160, 120);
        frame();
        bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_RIGHT, 160, 120);
        ASSERT_TRUE(waitFor([&] { return state<PlayState>() && state<PlayState>() != dead; }, 1200)) << "no retry";
        play = state<PlayState>();
        host = play->luaArray.empty() ? nullptr : play->luaArray.front().get();
        ASSERT_NE(host, nullptr);
    }
    // The main slot's data as its file holds it now.
    Dynamic onDisk() const {
        const std::string text = mainSlotText();
        return text.empty() ? Dynamic() : runtime::Unserializer::run(text);
    }
    // A start from a copy of the save folder as it stands: the records read back from disk.
    void startAgain() {
        const std::string dir = bmtest::makeTempFolder("bm_again");
        ASSERT_FALSE(dir.empty());
        bmtest::startAgain(saveDir, dir);
        kept_.push_back(saveDir);
        saveDir = dir;
        ASSERT_TRUE(lumen::LumG::save->isBound());
    }
    void TearDown() override {
        playtest::PlayWindow::TearDown();
        std::error_code ec;
        for (const std::string& dir : kept_) std::filesystem::remove_all(dir, ec);
    }

    PlayState* play = nullptr;
    TambleLua* host = nullptr;

private:
    std::vector<std::string> kept_;
};

}  // namespace luaplaytest
