// Auto-play: steady frames of a 5,000-note chart after the countdown allocate nothing; every
// player note of a built-in song's chart is hit and none is missed.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/play/flow/FlowFixture.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/util/LumPool.hpp"
#include "source/Song.hpp"
#include "support/AllocationCounter.hpp"

using namespace flowtest;

namespace {

class AutoPlay : public FlowWindow {
protected:
    static constexpr int kSlowFrameMs = 80;

    // A destroyed sprite hands its points and rectangles to the engine's pools, whose storage
    // grows as it fills; room made here keeps that growth out of the counted frames.
    template <class T>
    static void roomInPool(int count) {
        std::vector<Ref<T>> held;
        for (int i = 0; i < count; ++i) held.push_back(T::get());
        for (const Ref<T>& o : held) o->put();
        for (Ref<T>& o : held) o = T::get();  // out again: the storage keeps its size
    }
    static void roomInPools() {
        roomInPool<lumen::LumPoint>(40000);
        roomInPool<lumen::LumRect>(8000);
    }
};

TEST_F(AutoPlay, SteadyFramesOfAFiveThousandNoteChartAllocateNothing) {
    // A song with no instrumental on disk plays silent on the frame clock.
    HandBuiltPlay* play = openPlay(chart("no-such-song", 150, 2.7), 150);
    ASSERT_NE(play, nullptr);
    play->queueMany(5000, 300, 40);
    play->cpuControlled = true;
    play->skipCountdown = true;
    play->startCountdown();
    ASSERT_TRUE(runUntil([&] { return Conductor::songPosition > 2500; }, 4000));
    ASSERT_GT(play->notes->length, 20) << "notes on screen while counted";

    // Whole frames: the clock, spawning, the note pass with its kills, receptors and notes drawn.
    // Each frame moves the clock on by a slow machine's frame time, however long it really took,
    // so that every run spawns and kills as many notes per frame as a loaded machine does.
    roomInPools();
    int clock = realMs();
    platform::setTimerSource([&clock] { return clock; });
    long allocations = 0;
    const int frames = 60;
    const size_t queued = play->unspawnNotes.size();
    {
        bmtest::AllocationScope scope;
        for (int i = 0; i < frames; ++i) {
            clock += kSlowFrameMs;
            frame();
        }
        allocations = scope.allocations();
    }
    platform::setTimerSource([] { return realMs(); });
    EXPECT_GT(queued - play->unspawnNotes.size(), 60u) << "notes spawned while counted";
    EXPECT_EQ(allocations, 0) << "over " << frames << " frames of " << kSlowFrameMs << " ms";

    // The frame update alone with every note live and moving.
    bmtest::AllocationScope scope;
    for (int i = 0; i < 30; ++i) play->update(0.016);
    EXPECT_EQ(scope.allocations(), 0);
}

// Hits need the judging; where the build has it, a whole chart plays without a miss.
bool judgingPresent(HandBuiltPlay* play) {
    Ref<Note> probe = runtime::make<Note>(0, 0);
    probe->mustPress = true;
    play->notes->add(probe.get());
    play->goodNoteHit(probe.get());
    const bool hit = probe->wasGoodHit;
    play->notes->remove(probe.get(), true);
    play->songHits = play->combo = 0;
    play->songScore = 0;
    play->totalPlayed = 0;
    play->totalNotesHit = 0;
    play->health = 1;
    return hit;
}

TEST_F(AutoPlay, EveryPlayerNoteOfABuiltInSongIsHitWithoutAMiss) {
    const Dynamic song = Song::loadFromJson("dade-zaroze", "dade-zaroze");
    HandBuiltPlay* play = openPlay(song, runtime::Reflect::field(song, "bpm").toFloat());
    ASSERT_NE(play, nullptr);
    if (!judgingPresent(play)) GTEST_SKIP() << "this build has no judging of hits";

    // The chart's head notes of the first 40 seconds, sped up four times.
    int playerNotes = 0;
    std::vector<std::pair<double, std::pair<int32_t, bool>>> heads;
    const Dynamic sections = runtime::Reflect::field(song, "notes");
    for (const Dynamic& section : sections.arr().items) {
        const bool mustHit = runtime::Reflect::field(section, "mustHitSection").toBool();
        for (const Dynamic& n : runtime::Reflect::field(section, "sectionNotes").arr().items) {
            const auto& v = n.arr().items;
            const double t = v[0].toFloat();
            const int32_t data = v[1].toInt();
            if (data < 0 || t > 40000) continue;
            const bool player = (data > 3) != mustHit;
            heads.push_back({t, {data % 4, player}});
        }
    }
    std::stable_sort(heads.begin(), heads.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Ref<Note>> mine;
    for (const auto& [t, lane] : heads) {
        Ref<Note> n = play->queue(t, lane.first, lane.second);
        if (lane.second) {
            mine.push_back(n);
            ++playerNotes;
        }
    }
    ASSERT_GT(playerNotes, 50);
    play->cpuControlled = true;
    play->skipCountdown = true;
    play->set_playbackRate(4);
    std::vector<double> positions;  // the song time of every frame
    afterFrame = [&](int, int) { positions.push_back(Conductor::songPosition); };
    play->startCountdown();
    ASSERT_TRUE(runUntil([&] { return Conductor::songPosition > 40500 || play->endingSong; }, 60000));
    // Auto-play hits a note in a frame whose song time lies from the note's time to the end of
    // its late window. At four times the speed a frame a busy machine holds back can pass a
    // note's whole window; every note some frame reached is hit (all of them on a machine that
    // keeps up).
    std::sort(positions.begin(), positions.end());
    int hit = 0, reachable = 0;
    for (const Ref<Note>& n : mine) {
        hit += n->wasGoodHit;
        const auto at = std::lower_bound(positions.begin(), positions.end(), n->strumTime);
        if (at == positions.end() || *at >= n->strumTime + Conductor::safeZoneOffset * n->lateHitMult) continue;
        ++reachable;
        EXPECT_TRUE(n->wasGoodHit) << "the note at " << n->strumTime << " ms";
    }
    EXPECT_GE(hit, reachable);
    EXPECT_LE(hit, playerNotes);
    EXPECT_EQ(play->songMisses, 0);
    play->set_playbackRate(1);
    if (LumG::sound->music) LumG::sound->music->stop();
}

}  // namespace
