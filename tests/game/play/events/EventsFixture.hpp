/*
 * Sets up a temporary game folder and hands tests a play screen that is wired by hand. While the
 * window starts, fillFolder() writes character sheets and JSON under root; a test may then call
 * chart(), and calls screen() to get the PlayState, whose figures are built by name. Tests change
 * that object and call its methods directly, then use settle() to let tweens and timers run.
 * PlayState::SONG, PlayState::curStage and Character::DEFAULT_CHARACTER are static, so
 * clearGlobals() puts them back between tests.
 */
#pragma once
// A play screen built by hand in a running game (xvfb-run): its cameras, camera target and
// three characters drawn from small generated sheets, a chart record with a few sections,
// and the engine's tweens and timers advancing frame by frame. Nothing of the set-up runs:
// each test sets what its operation reads.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/NoteAtlas.hpp"
#include "game/chars/CharFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/Json.hpp"
#include "source/Boyfriend.hpp"
#include "source/Character.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/PlayState.hpp"
#include "support/GameFolderWindow.hpp"

namespace eventstest {

namespace fs = std::filesystem;

using chartest::playing;

class EventsWindow : public bmtest::GameFolderWindow {
protected:
    EventsWindow() : GameFolderWindow("bm_events") {}

    void fillFolder() override {
        // root comes first: writeCharacters() and write() build their paths from it.
        root = folder_;
        writeCharacters();
    }
    void TearDown() override {
        // The play screen holds cameras and characters made while the window was up, so this
        // reference goes before the base class takes its own set-up down.
        ps = nullptr;
        GameFolderWindow::TearDown();
    }
    void clearGlobals() override {
        GameFolderWindow::clearGlobals();
        PlayState::SONG = runtime::Dynamic();
        PlayState::curStage = "";
        Character::DEFAULT_CHARACTER = "bf";
    }

    static void frames(std::vector<notetest::Frame>& to, const std::string& prefix, int count, int w, int h) {
        chartest::addFrames(to, prefix, count, w, h);
    }
    void write(const std::string& rel, const std::string& text) {
        const fs::path p = root / rel;
        // An output stream does not create directories, so the parents are made first; a file
        // already at that path is replaced.
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    // Three figures: an opponent, a girlfriend and a player with cheer and scare poses.
    void writeCharacters() {
        // Each "name" in the JSON below has to match a frame prefix given here, or the animation
        // finds no frames in its sheet.
        const fs::path images = root / "assets" / "images" / "characters";
        std::vector<notetest::Frame> dad, gf, bf;
        frames(dad, "Dad idle dance", 4, 200, 300);
        frames(dad, "Dad Sing Note LEFT", 2, 200, 300);
        notetest::writeSparrow(images, "DAD", dad);
        // One run of four frames serves both dance poses: danceLeft takes indices 0 and 1,
        // danceRight takes 2 and 3.
        frames(gf, "GF Dancing Beat", 4, 100, 100);
        frames(gf, "GF Cheer", 3, 100, 100);
        frames(gf, "GF Scared", 2, 100, 100);
        notetest::writeSparrow(images, "GF", gf);
        frames(bf, "BF idle dance", 4, 120, 140);
        frames(bf, "BF HEY", 3, 120, 140);
        frames(bf, "BF Scared", 2, 120, 140);
        frames(bf, "BF NOTE LEFT", 2, 120, 140);
        notetest::writeSparrow(images, "BF", bf);
        // idle-alt reuses the idle frames, so a test tells the two apart by animation name, not by
        // picture. The camera_position values are part of the expected camera targets: 30 and 40
        // here, 5 and 6 for bf.
        write("assets/characters/dad.json", R"({"image": "characters/DAD", "healthicon": "dad",
            "camera_position": [30, 40], "animations": [
            {"anim": "idle", "name": "Dad idle dance", "fps": 24, "loop": false},
            {"anim": "idle-alt", "name": "Dad idle dance", "fps": 24, "loop": false},
            {"anim": "singLEFT", "name": "Dad Sing Note LEFT", "fps": 24, "loop": false}]})");
        write("assets/characters/gf.json", R"({"image": "characters/GF", "healthicon": "gf", "animations": [
            {"anim": "danceLeft", "name": "GF Dancing Beat", "fps": 24, "loop": false, "indices": [0, 1]},
            {"anim": "danceRight", "name": "GF Dancing Beat", "fps": 24, "loop": false, "indices": [2, 3]},
            {"anim": "cheer", "name": "GF Cheer", "fps": 24, "loop": false},
            {"anim": "scared", "name": "GF Scared", "fps": 24, "loop": false, "offsets": [0, 0]}]})");
        write("assets/characters/bf.json", R"({"image": "characters/BF", "healthicon": "bf",
            "camera_position": [5, 6], "animations": [
            {"anim": "idle", "name": "BF idle dance", "fps": 24, "loop": false},
            {"anim": "hey", "name": "BF HEY", "fps": 24, "loop": false},
            {"anim": "scared", "name": "BF Scared", "fps": 24, "loop": false, "offsets": [0, 0]},
            {"anim": "singLEFT", "name": "BF NOTE LEFT", "fps": 24, "loop": false}]})");
    }

    // The chart the play screen reads: its speed, voices and sections.
    static void chart(const std::string& json) { PlayState::SONG = runtime::parseJson(json); }

    // A play screen with cameras, the camera target and its three characters in place.
    PlayState& screen() {
        // The returned reference is good as long as ps holds the screen; a second call replaces
        // it. Members not set here, such as the icons, are left to the test that needs them.
        ps = runtime::make<PlayState>();
        ps->camGame = lumen::LumG::camera;
        ps->camHUD = runtime::make<lumen::LumCamera>();
        ps->camFollow = runtime::make<lumen::LumPoint>();
        ps->camFollowPos = runtime::make<lumen::LumObject>();
        ps->dad = runtime::make<Character>(100, 100, "dad");
        ps->gf = runtime::make<Character>(400, 130, "gf");
        ps->boyfriend = runtime::make<Boyfriend>(770, 100, "bf");
        // Each figure is also filed under its name, so a character change back to "bf" or "dad"
        // finds this same object.
        ps->dadMap.smap().items["dad"] = runtime::Dynamic::instance(ps->dad.get());
        ps->gfMap.smap().items["gf"] = runtime::Dynamic::instance(ps->gf.get());
        ps->boyfriendMap.smap().items["bf"] = runtime::Dynamic::instance(ps->boyfriend.get());
        return *ps;
    }

    // Runs one frame per started 0.017 s: settle(0.2) makes 12 frames, and zero or less makes
    // none.
    void settle(double seconds) {
        for (double t = 0; t < seconds; t += 0.017) frame();
    }

    fs::path root;
    // Null until screen() is called.
    runtime::Ref<PlayState> ps;
};

}  // namespace eventstest
