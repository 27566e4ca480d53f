/*
 * Prepares the files and global state that character tests start from, and offers small helpers to
 * read and step animations. SetUp resets the statics, draws the sheets and then copies the
 * matching character files, so all of them are in place before a test body runs. A test can add or
 * replace character files afterwards, under the same game folder. TearDown resets shared state
 * before handing over to the base class.
 */
#pragma once
// A game folder with three small character sheets drawn in code (Sparrow atlases of solid
// frames) and the character files of tests/fixtures/chars, with the song clock, the settings
// and the character statics at their start-up values.

#include <filesystem>
#include <string>
#include <vector>

#include "game/GameTree.hpp"
#include "game/NoteAtlas.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "source/Character.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/PlayState.hpp"
#include "source/TankmenBG.hpp"
#include "source/TextureAtlasFrames.hpp"

namespace chartest {

// `count` frames named prefix0000, prefix0001, ... of one size.
inline void addFrames(std::vector<notetest::Frame>& to, const std::string& prefix, int count, int w, int h) {
    for (int i = 0; i < count; ++i) {
        // The number is padded with zeros to four digits, so index 12 gives "0012"; this holds for
        // indices up to 9999.
        std::string n = std::to_string(i);
        to.push_back({prefix + std::string(4 - n.size(), '0') + n, w, h});
    }
}

inline std::string playing(const lumen::LumSprite& s) {
    const lumen::LumAnimation* a = s.animation->get_curAnim();
    return a && a->name ? *a->name : std::string();
}

inline int curFrame(const lumen::LumSprite& s) {
    const lumen::LumAnimation* a = s.animation->get_curAnim();
    // -1 stands for no current animation, which keeps it apart from frame 0, the first one.
    return a ? a->curFrame : -1;
}

}  // namespace chartest

class CharTest : public GameTree {
protected:
    void SetUp() override {
        GameTree::SetUp();
        ClientPrefs::staticInit();
        Conductor::staticInit();
        Conductor::songPosition = 0;
        PlayState::SONG = runtime::Dynamic();
        Character::DEFAULT_CHARACTER = "bf";
        TankmenBG::animationNotes = runtime::Dynamic::array();
        // setMaker hands back the maker it replaces, so the current one is read by setting an
        // empty one and putting the saved one back at once. TearDown restores it, whatever a test
        // has installed meanwhile.
        savedMaker_ = atlasframes::setMaker(nullptr);
        atlasframes::setMaker(savedMaker_);
        using chartest::addFrames;
        const auto images = root / "assets" / "images" / "characters";
        std::vector<notetest::Frame> dad, gf, bf;
        addFrames(dad, "Dad idle dance", 4, 400, 8);
        addFrames(dad, "Dad Sing Note LEFT", 2, 400, 8);
        addFrames(dad, "Dad Sing Note DOWN", 1, 400, 8);
        addFrames(dad, "Dad Sing Note UP", 3, 400, 8);
        addFrames(dad, "Dad Sing Note RIGHT", 1, 400, 8);
        addFrames(dad, "Dad miss LEFT", 2, 400, 8);
        notetest::writeSparrow(images, "DADDY_DEAREST", dad);
        addFrames(gf, "GF Dancing Beat", 4, 8, 8);
        for (const char* p : {"GF left note", "GF Right Note", "GF Up Note", "GF Down Note"}) addFrames(gf, p, 1, 8, 8);
        addFrames(gf, "GF Cheer", 3, 8, 8);
        notetest::writeSparrow(images, "GF_assets", gf);
        addFrames(bf, "BF idle dance", 14, 10, 12);
        addFrames(bf, "BF NOTE LEFT", 2, 10, 12);
        addFrames(bf, "BF NOTE UP", 1, 10, 12);
        // These names also begin with "BF NOTE LEFT", so that prefix alone fits both the note's
        // and the miss's frames.
        addFrames(bf, "BF NOTE LEFT MISS", 2, 10, 12);
        addFrames(bf, "BF dies", 3, 10, 12);
        addFrames(bf, "BF Dead Loop", 2, 10, 12);
        notetest::writeSparrow(images, "BOYFRIEND", bf);
        for (const char* name : {"dad", "gf", "bf"}) fixture(name);
    }
    void TearDown() override {
        PlayState::SONG = runtime::Dynamic();
        TankmenBG::animationNotes = runtime::Dynamic::array();
        atlasframes::setMaker(std::move(savedMaker_));
        ClientPrefs::staticInit();
        Conductor::staticInit();
        GameTree::TearDown();
    }
    // A fixture character file, copied into the game folder under `rel`.
    void fixture(const std::string& name, const std::string& rel = "") {
        // With no `rel`, "dad" goes to assets/characters/dad.json; a given `rel` is the whole path
        // under the game folder, file name included.
        const std::filesystem::path to = root / (rel.empty() ? "assets/characters/" + name + ".json" : rel);
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(std::filesystem::path(BM_FIXTURES) / "chars" / (name + ".json"), to,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // A character file written from a text.
    void character(const std::string& name, const std::string& json) { write("assets/characters/" + name + ".json", json); }

    atlasframes::Maker savedMaker_;

    // Steps of `dt` seconds until the animation changes (at most `limit` steps); the seconds taken.
    template <class C>
    double untilChange(C& c, double dt, int limit = 200) {
        // Only the name is compared, so an animation that restarts under the same name does not
        // count as a change.
        const std::string before = chartest::playing(c);
        for (int i = 1; i <= limit; ++i) {
            c.update(dt);
            // The time includes the step that made the change: with dt 0.1, a change in the third
            // update gives 0.3.
            if (chartest::playing(c) != before) return i * dt;
        }
        // No change within the limit; a real result is positive for a positive dt, so the two
        // cannot be confused.
        return -1;
    }
};
