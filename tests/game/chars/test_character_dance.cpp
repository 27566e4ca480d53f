// Characters singing and dancing: dances on beats, the alternation steered by notes, singing
// held for the sing duration, cheers, follow-ups, suffixes, the player's figure and its misses
// and death, and the shots of "pico-speaker".

#include <gtest/gtest.h>

#include <set>

#include "CharFixture.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/LumG.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "source/Boyfriend.hpp"

using chartest::curFrame;
using chartest::playing;
using runtime::Dynamic;
using runtime::make;

TEST_F(CharTest, AlternatingDancesAreSteeredByTheNotesOfGfCharacters) {
    auto gf = make<Character>(0, 0, "gf");
    EXPECT_TRUE(gf->danceIdle);
    EXPECT_EQ(gf->danceEveryNumBeats, 1);
    EXPECT_EQ(playing(*gf), "danceRight");  // the constructor's first dance
    gf->dance();
    EXPECT_EQ(playing(*gf), "danceLeft");
    gf->dance();
    EXPECT_EQ(playing(*gf), "danceRight");

    const struct {
        const char* note;
        const char* next;
    } steps[] = {{"singLEFT", "danceLeft"}, {"singRIGHT", "danceRight"}, {"singLEFT", "danceLeft"},
                 {"singUP", "danceLeft"},   {"singRIGHT", "danceRight"}, {"singDOWN", "danceRight"}};
    for (const auto& s : steps) {
        gf->playAnim(s.note);
        gf->dance();
        EXPECT_EQ(playing(*gf), s.next) << s.note;
    }

    // Another name: the notes leave the alternation alone.
    fixture("gf", "assets/characters/dad2.json");
    auto other = make<Character>(0, 0, "dad2");
    const bool before = other->danced;
    other->playAnim("singLEFT");
    other->playAnim("singUP");
    EXPECT_EQ(other->danced, before);
}

TEST_F(CharTest, ASungNoteIsHeldForTheSingDurationThenTheFigureDances) {
    Conductor::changeBPM(100);  // a step is 150 ms
    auto dad = make<Character>(0, 0, "dad");
    dad->singDuration = 4;     // 1.1 x 4 steps: 0.66 s
    dad->playAnim("singLEFT", true);
    dad->holdTimer = 0;
    EXPECT_NEAR(untilChange(*dad, 0.01), 0.66, 0.011);
    EXPECT_EQ(playing(*dad), "idle");
    EXPECT_EQ(dad->holdTimer, 0);

    // Faster music shortens the hold: at pitch 1.5, 0.44 s.
    auto music = make<lumen::LumSound>();
    music->set_pitch(1.5);
    const auto savedSound = lumen::LumG::sound;
    lumen::LumG::sound = make<lumen::SoundFrontEnd>();
    lumen::LumG::sound->music = music;
    dad->playAnim("singLEFT", true);
    EXPECT_NEAR(untilChange(*dad, 0.01), 0.44, 0.011);
    lumen::LumG::sound = savedSound;

    // A run of notes keeps it singing: the owner resets the timer on each.
    for (int i = 0; i < 10; ++i) {
        dad->playAnim("singUP", true);
        dad->holdTimer = 0;
        for (int k = 0; k < 5; ++k) dad->update(0.1);
        EXPECT_EQ(playing(*dad), "singUP");
    }
    // The player's side never returns by itself.
    auto player = make<Character>(0, 0, "dad", true);
    player->playAnim("singLEFT");
    for (int k = 0; k < 30; ++k) player->update(0.1);
    EXPECT_EQ(playing(*player), "singLEFT");
    EXPECT_EQ(player->holdTimer, 0);
}

TEST_F(CharTest, DancingIsNotStartedAgainWhileItRunsAndDebugModeStopsIt) {
    auto dad = make<Character>(0, 0, "dad");
    dad->update(0.05);
    dad->update(0.05);
    const int frame = curFrame(*dad);
    EXPECT_GT(frame, 0);
    dad->dance();  // still running: continues
    EXPECT_EQ(curFrame(*dad), frame);
    for (int i = 0; i < 10; ++i) dad->update(0.1);
    dad->dance();  // finished: starts again
    EXPECT_EQ(curFrame(*dad), 0);

    dad->debugMode = true;
    dad->playAnim("singLEFT");
    for (int i = 0; i < 30; ++i) dad->update(0.1);
    dad->dance();
    EXPECT_EQ(playing(*dad), "singLEFT");
    dad->debugMode = false;
    dad->skipDance = true;
    dad->dance();
    EXPECT_EQ(playing(*dad), "singLEFT");
}

TEST_F(CharTest, CheersAndSpecialAnimationsEndByThemselves) {
    auto gf = make<Character>(0, 0, "gf");
    gf->playAnim("hey", true);
    gf->specialAnim = true;
    gf->heyTimer = 0.6;
    gf->dance();  // blocked
    EXPECT_EQ(playing(*gf), "hey");
    EXPECT_NEAR(untilChange(*gf, 0.05), 0.6, 0.051);
    EXPECT_EQ(gf->heyTimer, 0);
    EXPECT_FALSE(gf->specialAnim);
    EXPECT_NE(playing(*gf), "hey");

    // "cheer" ends with the countdown even when not special.
    gf->playAnim("cheer", true);
    gf->heyTimer = 0.2;
    EXPECT_NEAR(untilChange(*gf, 0.05), 0.2, 0.051);

    // A special animation without a countdown ends with its last frame.
    gf->playAnim("singUP", true);
    gf->specialAnim = true;
    gf->holdTimer = -100;  // keep the sing timer out of it
    gf->update(0.01);
    EXPECT_EQ(playing(*gf), "singUP");
    gf->update(0.1);  // one frame at 24 fps: finished
    gf->update(0.01);
    EXPECT_FALSE(gf->specialAnim);
    EXPECT_TRUE(playing(*gf) == "danceLeft" || playing(*gf) == "danceRight");
}

TEST_F(CharTest, AFinishedAnimationGoesOnToItsLoop) {
    auto dad = make<Character>(0, 0, "dad");
    dad->animation->addByPrefix("idle-loop", "Dad miss LEFT", 24, true);
    for (int i = 0; i < 8; ++i) dad->update(0.05);
    EXPECT_EQ(playing(*dad), "idle-loop");
}

TEST_F(CharTest, SuffixesPickTheirOwnDancesAndRescaleTheBeats) {
    auto dad = make<Character>(0, 0, "dad");
    EXPECT_EQ(dad->danceEveryNumBeats, 2);
    dad->idleSuffix = "-alt";
    dad->playAnim("singLEFT");
    dad->dance();  // no "idle-alt" and no "-alt" dances: nothing
    EXPECT_EQ(playing(*dad), "singLEFT");
    dad->animation->addByPrefix("idle-alt", "Dad miss LEFT", 24, false);
    dad->dance();
    EXPECT_EQ(playing(*dad), "idle-alt");

    dad->animation->addByPrefix("danceLeft-alt", "Dad idle dance", 24, false);
    dad->animation->addByPrefix("danceRight-alt", "Dad idle dance", 24, false);
    dad->recalculateDanceIdle();
    EXPECT_TRUE(dad->danceIdle);
    EXPECT_EQ(dad->danceEveryNumBeats, 1);
    dad->recalculateDanceIdle();  // no change: stays
    EXPECT_EQ(dad->danceEveryNumBeats, 1);
    dad->recalculateDanceIdle();
    dad->idleSuffix = "";
    dad->recalculateDanceIdle();
    EXPECT_EQ(dad->danceEveryNumBeats, 2);
    dad->idleSuffix = "-alt";
    dad->danceEveryNumBeats = 1;
    dad->recalculateDanceIdle();  // 1 halved is raised to 1
    EXPECT_EQ(dad->danceEveryNumBeats, 1);
}

TEST_F(CharTest, ThePlayersFigureReturnsFromMissesAndEntersTheDeathLoop) {
    auto bf = make<Boyfriend>(0, 0, "bf");
    EXPECT_TRUE(bf->isPlayer);
    EXPECT_TRUE(bf->flipX);
    bf->playAnim("singUP");
    bf->update(0.1);
    bf->update(0.1);
    EXPECT_NEAR(bf->holdTimer, 0.2, 1e-12);
    for (int i = 0; i < 20; ++i) bf->update(0.1);
    EXPECT_EQ(playing(*bf), "singUP");  // stays until its owner dances it

    bf->playAnim("singLEFTmiss", true);
    EXPECT_EQ(bf->offset->x, 7);
    EXPECT_NEAR(untilChange(*bf, 0.05), 0.15, 0.051);
    EXPECT_EQ(playing(*bf), "idle");
    EXPECT_GE(curFrame(*bf), 10);  // restarted at its eleventh frame
    EXPECT_GT(bf->holdTimer, 0);   // misses are sung too, until the first frame of idle
    bf->update(0.01);
    EXPECT_EQ(bf->holdTimer, 0);

    // An idle shorter than eleven frames starts at its last.
    character("short", R"({"image": "characters/BOYFRIEND", "animations": [
        {"anim": "idle", "name": "BF dies", "fps": 24},
        {"anim": "singLEFTmiss", "name": "BF NOTE LEFT MISS", "fps": 24, "offsets": [0, 0]}]})");
    auto small = make<Boyfriend>(0, 0, "short");
    small->playAnim("singLEFTmiss", true);
    untilChange(*small, 0.05);
    EXPECT_EQ(playing(*small), "idle");
    EXPECT_EQ(curFrame(*small), 2);

    bf->playAnim("firstDeath");
    for (int i = 0; i < 10; ++i) bf->update(0.1);
    EXPECT_EQ(playing(*bf), "firstDeath");  // no flag: stays on its last frame
    bf->startedDeath = true;
    bf->update(0.01);
    EXPECT_EQ(playing(*bf), "deathLoop");

    bf->debugMode = true;
    bf->playAnim("singLEFTmiss", true);
    const double held = bf->holdTimer;
    for (int i = 0; i < 10; ++i) bf->update(0.1);
    EXPECT_EQ(playing(*bf), "singLEFTmiss");
    EXPECT_EQ(bf->holdTimer, held);
}

TEST_F(CharTest, PicoSpeakerShootsOnTheNotesOfItsCompanionChart) {
    write("assets/images/characters/speaker.png", "");
    {
        std::vector<notetest::Frame> f;
        for (const char* p : {"Pico shoot 1", "Pico shoot 2", "Pico shoot 3", "Pico shoot 4"})
            chartest::addFrames(f, p, 5, 8, 8);
        notetest::writeSparrow(root / "assets" / "images" / "characters", "speaker", f);
    }
    character("pico-speaker", R"({"image": "characters/speaker", "animations": [
        {"anim": "shoot1", "name": "Pico shoot 1", "fps": 24}, {"anim": "shoot2", "name": "Pico shoot 2", "fps": 24},
        {"anim": "shoot3", "name": "Pico shoot 3", "fps": 24}, {"anim": "shoot4", "name": "Pico shoot 4", "fps": 24}]})");
    write("assets/data/ugh-song/picospeaker.json", R"({"song": {"song": "Ugh Song", "bpm": 100, "speed": 1,
        "notes": [{"sectionNotes": [[3000, 1, 0], [1000, 3, 0]]}, {"sectionNotes": [[2000, 2, 0]]}]}})");
    PlayState::SONG = Dynamic::record({{"song", Dynamic("Ugh Song")}});
    auto pico = make<Character>(0, 0, "pico-speaker");
    EXPECT_TRUE(pico->skipDance);
    EXPECT_EQ(playing(*pico), "shoot1");
    ASSERT_EQ(pico->animationNotes.arr().length(), 3);
    EXPECT_EQ(pico->animationNotes.arr().get(0).arr().get(0).toFloat(), 1000);  // sorted by time
    EXPECT_EQ(pico->animationNotes.arr().get(2).arr().get(0).toFloat(), 3000);
    // The runners' list is the very same list.
    TankmenBG::animationNotes.arr().items.pop_back();
    EXPECT_EQ(pico->animationNotes.arr().length(), 2);

    Conductor::songPosition = 1000;  // not past the note yet
    pico->update(0.001);
    EXPECT_EQ(pico->animationNotes.arr().length(), 2);
    Conductor::songPosition = 1000.5;
    pico->update(0.001);
    EXPECT_TRUE(playing(*pico) == "shoot3" || playing(*pico) == "shoot4") << playing(*pico);
    EXPECT_EQ(pico->animationNotes.arr().length(), 1);
    Conductor::songPosition = 5000;
    pico->update(0.001);
    EXPECT_TRUE(playing(*pico) == "shoot1" || playing(*pico) == "shoot2") << playing(*pico);
    EXPECT_EQ(pico->animationNotes.arr().length(), 0);

    // A finished shot replays from three frames before its end.
    for (int i = 0; i < 5; ++i) pico->update(0.1);
    EXPECT_GE(curFrame(*pico), 2);

    // Both variants come up.
    std::set<std::string> shots;
    for (int i = 0; i < 60; ++i) {
        pico->animationNotes.arr().items.push_back(Dynamic::array({Dynamic(0), Dynamic(0)}));
        pico->update(0.001);
        shots.insert(playing(*pico));
    }
    EXPECT_EQ(shots, (std::set<std::string>{"shoot1", "shoot2"}));
}

TEST_F(CharTest, PicoSpeakerWithoutACompanionChartNeverShoots) {
    character("pico-speaker", R"({"image": "characters/BOYFRIEND"})");
    PlayState::SONG = Dynamic::record({{"song", Dynamic("No Such Song")}});
    auto pico = make<Character>(0, 0, "pico-speaker");
    EXPECT_EQ(pico->animationNotes.arr().length(), 0);
    Conductor::songPosition = 10000;
    pico->update(0.1);
    PlayState::SONG = Dynamic();
    make<Character>(0, 0, "pico-speaker");  // no chart at all
}

TEST(CharacterOrder, NoteEntriesSortByTime) {
    auto entry = [](double t) { return Dynamic::array({Dynamic(t), Dynamic(0)}); };
    EXPECT_EQ(Character::sortAnims(entry(1), entry(2)), -1);
    EXPECT_EQ(Character::sortAnims(entry(2), entry(1)), 1);
    EXPECT_EQ(Character::sortAnims(entry(2), entry(2)), 0);
    EXPECT_EQ(Character::sortAnims(Dynamic(), entry(0)), 0);
}
