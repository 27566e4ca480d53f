// The note pass: notes placed from their receptor and the song time at the chart's speed
// (fields and pixels), a hold's drawn trail, the kill line, the pass before the countdown, spawning ahead of time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/HoldTrail.hpp"
#include "game/play/flow/FlowFixture.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "runtime/Json.hpp"
#include "source/ClientPrefs.hpp"

using namespace flowtest;

namespace {

class NotePass : public FlowWindow {
protected:
    uint32_t at(const platform::BitmapData& shot, double gx, double gy) const {
        const auto& mode = *LumG::scaleMode;
        return shot.getPixel32(int(mode.offset->x + gx * mode.scale->x), int(mode.offset->y + gy * mode.scale->y));
    }
};

TEST_F(NotePass, NotesSitAtTheirReceptorShiftedByTheTimeLeftAtTheChartSpeed) {
    struct Case {
        double speed;
        bool downScroll;
        double songTime;
    };
    const Case cases[] = {{1, false, 0}, {2.4, false, 500}, {2.4, true, 500}, {2.7, true, 1400}};
    for (const Case& c : cases) {
        ClientPrefs::downScroll = c.downScroll;
        HandBuiltPlay* play = openPlay(chart("rizavu", 120, c.speed), 120);
        ASSERT_NE(play, nullptr);
        play->skipArrowStartTween = true;
        play->startCountdown();
        ASSERT_EQ(play->playerStrums->length, 4);
        const Ref<Note> player = play->queue(1500, 2, true);
        const Ref<Note> opponent = play->queue(1600, 1, false);
        play->notes->add(player.get());
        play->notes->add(opponent.get());
        Conductor::songPosition = c.songTime;
        play->updateNotes(0);

        const double sign = c.downScroll ? -1 : 1;
        StrumNote* ps = play->playerStrums->members[2].get();
        StrumNote* os = play->opponentStrums->members[1].get();
        EXPECT_DOUBLE_EQ(player->x, ps->x) << c.speed;
        EXPECT_NEAR(player->y, ps->y + sign * 0.45 * c.speed * (1500 - c.songTime), 1e-9) << c.speed;
        EXPECT_NEAR(opponent->y, os->y + sign * 0.45 * c.speed * (1600 - c.songTime), 1e-9) << c.speed;
        EXPECT_DOUBLE_EQ(player->alpha, ps->alpha);
        ClientPrefs::downScroll = false;
    }
}

TEST_F(NotePass, ANoteIsDrawnWhereThePassPutsItAndReachesItsReceptorOnTime) {
    HandBuiltPlay* play = openPlay(chart("rizavu", 120, 2), 120);
    ASSERT_NE(play, nullptr);
    play->skipArrowStartTween = true;
    play->startCountdown();
    if (play->startTimer) play->startTimer->cancel();
    for (const Ref<StrumNote>& s : play->strumLineNotes->members) s->visible = false;
    const Ref<Note> note = play->queue(1000, 0, true);
    play->notes->add(note.get());

    // 400 ms early at speed 2: 360 pixels below the receptor; then on it.
    for (double time : {600.0, 1000.0}) {
        Conductor::songPosition = time;
        play->updateNotes(0);
        StrumNote* strum = play->playerStrums->members[0].get();
        const double expectY = strum->y + 0.45 * 2 * (1000 - time);
        ASSERT_NEAR(note->y, expectY, 1e-9);
        const double cx = note->x + note->width / 2, cy = note->y + note->height / 2;
        // No frame in between moves the note: the shot's frame runs the pass at the same time.
        play->startedCountdown = false;  // hold the song clock for the shot
        const Ref<platform::BitmapData> s = shot();
        play->startedCountdown = true;
        const uint32_t c = at(*s, cx, cy);
        EXPECT_NE(c & 0xFFFFFF, 0u) << "no note drawn at " << cx << "," << cy << " at " << time;
        const uint32_t away = at(*s, cx, cy + (time < 1000 ? -200 : 250));
        EXPECT_EQ(away & 0xFFFFFF, 0u) << "something drawn away from the note at " << time;
    }
}

// A long hold from the chart, spawned and placed by the screen itself over the shipped note
// sheet: its pieces, stretched by the screen's speed, stack into one lit bar, with no dark row
// at any join between the first piece and the end piece's middle (its far half is the rounded,
// outlined end), at any speed.
TEST_F(NotePass, AHoldTrailIsOneUnbrokenBarInBothScrollDirections) {
    const struct {
        double speed, length;
        int notes;  // a head, a piece a step (100 ms) and an end
    } cases[] = {{2, 500, 7}, {1, 1100, 13}, {2.4, 500, 7}, {3.5, 300, 5}};
    for (const auto& c : cases)
        for (bool down : {false, true}) {
            SCOPED_TRACE(c.speed);
            ClientPrefs::downScroll = down;
            Dynamic song = chart("rizavu", 150, c.speed);
            song.rec().set("notes", runtime::parseJson(R"([{"mustHitSection":true,"sectionNotes":[[1000,0,)" +
                                                       std::to_string(int(c.length)) + "]]}]"));
            HandBuiltPlay* play = openPlay(song, 150);
            ASSERT_NE(play, nullptr);
            play->generateSong("rizavu");
            play->skipArrowStartTween = true;
            play->startCountdown();
            if (play->startTimer) play->startTimer->cancel();
            for (const Ref<StrumNote>& s : play->strumLineNotes->members) s->visible = false;
            // The song clock held 45 pixels before the head reaches its receptor: the screen's
            // frame spawns the notes due, then its note pass places them.
            play->startingSong = false;
            play->startedCountdown = false;
            Conductor::songPosition = 1000 - 100 / c.speed;
            frame();
            play->startedCountdown = true;
            play->updateNotes(0);

            ASSERT_EQ(play->notes->length, c.notes) << "a head, its pieces and an end";
            std::vector<Note*> trail;
            Note* head = nullptr;
            for (const Ref<Note>& n : play->notes->members) {
                if (n->isSustainNote) trail.push_back(n.get());
                else head = n.get();
            }
            ASSERT_NE(head, nullptr);
            std::sort(trail.begin(), trail.end(), [](Note* a, Note* b) { return a->strumTime < b->strumTime; });
            const Note& first = *trail.front();
            const Note& end = *trail.back();
            ASSERT_TRUE(end.currentAnimation().ends_with("end"));
            double from, to;
            if (!down) {
                from = std::max(head->y + head->height, first.y);
                to = end.y + end.height / 2;
            } else {
                from = end.y + end.height / 2;
                to = std::min(head->y, first.y + first.height);
            }
            ASSERT_GT(to - from, 400) << "the trail runs over several joins";

            play->startedCountdown = false;  // held again for the shot's frame
            const Ref<platform::BitmapData> s = keep(down ? "hold_trail_downscroll" : "hold_trail_upscroll", true);
            const std::vector<int> darkRows = bmtest::darkRowsAcross(*s, first.x + first.width / 2, from, to);
            EXPECT_TRUE(darkRows.empty()) << (down ? "downscroll" : "upscroll") << ": " << darkRows.size()
                                          << " dark rows across the trail between " << from << " and " << to
                                          << ", the first at " << darkRows.front();
            ClientPrefs::downScroll = false;
        }
}

TEST_F(NotePass, NotesPastTheKillLineGoOnTheFirstFrameAfterIt) {
    HandBuiltPlay* play = openPlay(chart("rizavu", 120, 1), 120);
    ASSERT_NE(play, nullptr);
    play->skipArrowStartTween = true;
    play->startCountdown();
    struct Case {
        bool player, ignore, hit;
    };
    const Case cases[] = {{true, false, false}, {true, true, false}, {false, false, false}, {true, false, true}};
    std::vector<Ref<Note>> made;
    for (const Case& c : cases) {
        Ref<Note> n = play->queue(1000, int32_t(made.size()), c.player);  // a lane each: no duplicates
        n->ignoreNote = c.ignore;
        n->wasGoodHit = c.hit;
        n->hitByOpponent = !c.player;  // the opponent's hit is not this pass's to test
        play->notes->add(n.get());
        made.push_back(n);
    }
    Conductor::songPosition = 1350;  // exactly on the line: kept
    play->updateNotes(0);
    EXPECT_EQ(play->notes->length, 4);
    Conductor::songPosition = 1350.5;
    play->updateNotes(0);
    EXPECT_EQ(play->notes->length, 0) << "every note passed its line and left the group";
    for (const Ref<Note>& n : made) {
        EXPECT_FALSE(n->exists);
        EXPECT_FALSE(n->visible);
    }
}

TEST_F(NotePass, TheKillLineWaitsForTheLateHitWindowAtHighSpeed) {
    HandBuiltPlay* play = openPlay(chart("rizavu", 120, 3.5), 120);
    ASSERT_NE(play, nullptr);
    play->skipArrowStartTween = true;
    play->startCountdown();
    EXPECT_NEAR(play->noteKillOffset, 100, 1e-9);  // 350 / 3.5
    const Ref<Note> n = play->queue(1000, 0, true);
    play->notes->add(n.get());
    // Late by 150 ms: past 350 / speed, still inside the late window of 166.7 ms.
    Conductor::songPosition = 1150;
    play->updateNotes(0);
    EXPECT_TRUE(n->exists);
    n->update(0);
    EXPECT_TRUE(n->canBeHit) << "the note is still hittable there";
    Conductor::songPosition = 1000 + Conductor::safeZoneOffset + 1;
    play->updateNotes(0);
    EXPECT_FALSE(n->exists);
}

TEST_F(NotePass, BeforeTheCountdownNoNoteCanBeHit) {
    HandBuiltPlay* play = openPlay(chart("rizavu", 120, 1), 120);
    ASSERT_NE(play, nullptr);
    const Ref<Note> n = play->queue(100, 0, true);
    play->notes->add(n.get());
    n->canBeHit = n->wasGoodHit = true;
    play->updateNotes(0);
    EXPECT_FALSE(n->canBeHit);
    EXPECT_FALSE(n->wasGoodHit);
    EXPECT_TRUE(n->exists);
}

TEST_F(NotePass, NotesSpawnOneWindowAheadWiderForSlowCharts) {
    struct Case {
        double speed, multSpeed, window;
    };
    const Case cases[] = {{1, 1, 2000}, {0.5, 1, 4000}, {0.5, 0.5, 8000}};
    for (const Case& c : cases) {
        HandBuiltPlay* play = openPlay(chart("rizavu", 120, c.speed), 120);
        ASSERT_NE(play, nullptr);
        const Ref<Note> first = play->queue(10000, 0, true);
        first->set_multSpeed(c.multSpeed);
        const Ref<Note> second = play->queue(10000 + c.window - 1, 1, true);
        // Playing with the clock held: the test moves it.
        play->startingSong = false;
        play->paused = true;
        Conductor::songPosition = 10000 - c.window;  // exactly one window early: not yet
        frame();
        Conductor::songPosition = 10000 - c.window;
        EXPECT_EQ(play->notes->length, 0) << c.speed;
        Conductor::songPosition = 10000 - c.window + 0.5;
        frame();
        EXPECT_EQ(play->notes->length, 1) << c.speed;
        EXPECT_EQ(play->notes->members[0], first);
        EXPECT_TRUE(first->spawned);
        EXPECT_EQ(play->unspawnNotes.size(), 1u);
    }
}

}  // namespace
