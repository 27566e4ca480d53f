// Both built-in songs played to their end in auto-play on the real play screen: every player
// note is hit and none missed, the show's cues come at their steps, the instrumental's end
// ends the song, the score lands in the save slot and the screen goes back to free play.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/play/e2e/SongRun.hpp"
#include "lumen/text/LumText.hpp"
#include "runtime/MemoryAccount.hpp"
#include "source/utils/EventHandler.hpp"

using namespace e2etest;

namespace {

// What one frame showed: the song step, the frame's time on the game's clock, the camera's
// resting zoom, the flash overlay's opacity and the lyric line.
struct Seen {
    int32_t step;
    double elapsed, zoom, flash;
    std::string lyric;
    double lyricAlpha;
};

struct ZoomCue {
    int32_t step, until;
    double zoom;
};

class AutoPlaySongs : public SongRun {
protected:
    void playThrough(const std::string& name, double rate) {
        ClientPrefs::flashing = true;
        // On the smallest account a machine gets, with its room for the way out: the game's own
        // songs, their videos included, play whole inside it.
        runtime::MemoryAccount::setLimit(runtime::MemoryAccount::kFloor, runtime::MemoryAccount::kWayOut);
        struct BackToTheDefault {
            ~BackToTheDefault() { runtime::MemoryAccount::setLimit(0); }
        } limitSet;
        int64_t peak = 0;
        const std::string key = Highscore::formatSong(name, 1);
        if (Highscore::songScores.isMap()) Highscore::songScores.smap().items.erase(key);

        PlayState* ps = enterSong(name, rate, true);
        ASSERT_NE(ps, nullptr);
        // Held past the switch: a slow last frame may judge the last notes and end the song
        // at once, and its counts are read after it.
        const runtime::Ref<PlayState> held(ps);
        ASSERT_TRUE(ps->eventHandler);
        const std::vector<double> noteTimes = playerNoteTimes(PlayState::SONG);
        expected = int(noteTimes.size());
        ASSERT_GT(expected, 100);
        utils::EventHandler& h = *ps->eventHandler;
        // Long enough for the countdown and the instrumental at this rate twice over: a guard
        // against a song that never ends, not a measure of the machine.
        const int limitMs = int(2 * *std::max_element(noteTimes.begin(), noteTimes.end()) / rate) + 20000;
        std::vector<double> positions;  // the song time of every frame of the song

        int maxCombo = 0;
        const int started = realMs();
        const bool ended = runUntil([&] { return state<PlayState>() != ps; }, limitMs, [&] {
            peak = std::max(peak, runtime::MemoryAccount::held());
            if (state<PlayState>() != ps) return;
            maxCombo = std::max(maxCombo, ps->combo);
            misses = std::max(misses, ps->songMisses);
            if (ps->scoreTxt) scoreLine = ps->scoreTxt->text;
            if (ps->startingSong) return;
            positions.push_back(Conductor::songPosition);
            const std::string lyric = h.lyricsText ? h.lyricsText->text : std::string();
            const double lyricAlpha = h.lyricsText ? h.lyricsText->alpha : 0;
            seen.push_back({ps->curStep, LumG::elapsed, ps->defaultCamZoom, h.blackHUD ? h.blackHUD->alpha : 0, lyric, lyricAlpha});
            if (songPlaying()) musicSeen = true;
            if (onEveryFrame) onEveryFrame(*ps);
            endedOnMusic = ps->endingSong;
        });
        took = realMs() - started;
        std::printf("%s: the account held %s at most, of %s\n", name.c_str(),
                    runtime::MemoryAccount::sizeText(peak).c_str(),
                    runtime::MemoryAccount::sizeText(runtime::MemoryAccount::limit()).c_str());
        EXPECT_LE(peak, runtime::MemoryAccount::limit() - runtime::MemoryAccount::kWayOut) << "the song's own asks fit";
        maxCombo = std::max(maxCombo, held->combo);
        misses = std::max(misses, held->songMisses);
        ASSERT_TRUE(ended) << "still playing after " << limitMs << " ms at step " << (seen.empty() ? -1 : seen.back().step);
        EXPECT_TRUE(musicSeen);
        EXPECT_TRUE(endedOnMusic);
        EXPECT_EQ(misses, 0);
        EXPECT_EQ(scoreLine, "Score: 0 / Misses: 0") << "auto-play scores nothing";
        // Auto-play hits a note in a frame whose song time lies from the note's time to the end
        // of its late window. Frames come as fast as the machine draws them, and at this rate a
        // slow frame can pass a note's whole window: such a note can be hit by no frame. Every
        // note some frame reached is hit (all of them on a machine that keeps up).
        std::sort(positions.begin(), positions.end());
        int reachable = 0;
        for (double t : noteTimes) {
            const auto at = std::lower_bound(positions.begin(), positions.end(), t);
            reachable += at != positions.end() && *at < t + Conductor::safeZoneOffset;
        }
        EXPECT_LE(maxCombo, expected);
        EXPECT_GE(maxCombo, reachable) << "every player note a frame reached is hit, none missed; "
                                       << expected - reachable << " passed within a frame";

        // The score is in the save slot, and the screen is free play.
        ASSERT_TRUE(Highscore::songScores.isMap());
        EXPECT_EQ(Highscore::songScores.smap().items.count(key), 1u);
        const Dynamic slotScores = LumG::save->data.rec().get("songScores");
        ASSERT_TRUE(slotScores.isMap());
        EXPECT_EQ(slotScores.smap().items.count(key), 1u) << key;
        EXPECT_TRUE(runUntil([&] { return state<FreeplayNew>() != nullptr; }, 20000));
        expectEveryRequestFound();
    }
    // The first frame at or past `step`, when it came before `until`. Each cue below holds for
    // a dozen steps or more, a second of song time, so a slow frame does not pass it by.
    const Seen* firstIn(int32_t step, int32_t until) const {
        for (const Seen& s : seen)
            if (s.step >= step && s.step < until) return &s;
        return nullptr;
    }
    // Whether one frame went from before `step` straight to `until` or later: a machine too busy
    // to draw a frame within those steps, where nothing of them can be seen.
    bool passedInOneFrame(int32_t step, int32_t until) const {
        for (size_t i = 1; i < seen.size(); ++i)
            if (seen[i - 1].step < step && seen[i].step >= until) return true;
        return false;
    }
    void expectZooms(const std::vector<ZoomCue>& cues) const {
        for (const ZoomCue& c : cues) {
            const Seen* s = firstIn(c.step, c.until);
            if (!s && passedInOneFrame(c.step, c.until)) continue;
            ASSERT_NE(s, nullptr) << "no frame in steps " << c.step << " to " << c.until;
            EXPECT_DOUBLE_EQ(s->zoom, c.zoom) << "at step " << s->step;
        }
    }
    void expectFlash(int32_t step) const {
        const Seen* before = firstIn(step - 6, step);
        // The first frame at the step or after it; a slow frame may have passed a few steps.
        const Seen* on = firstIn(step, step + 24);
        if (!on && passedInOneFrame(step, step + 24)) return;
        ASSERT_NE(on, nullptr) << step;
        if (before) { EXPECT_LT(before->flash, 0.5) << "before step " << step; }
        // The flash starts in that frame and fades with the song's speed: after a frame of
        // ordinary length it still stands above one half; a longer frame, which a busy machine
        // can make, takes more of it, but it has risen since the frame before.
        ASSERT_GT(on - seen.data(), 0);
        EXPECT_GT(on->flash, on[-1].flash) << "at step " << on->step << ", the flash did not rise";
        if (on->elapsed < 1.0 / 30) EXPECT_GT(on->flash, 0.5) << "at step " << on->step;
    }

    // Near-white pixels over the lyric line's band of the screen, right of the health icons,
    // whose light faces swell into it on each beat: which swell a frame catches depends on
    // when a busy machine draws it.
    int whiteInLyricBand(const platform::BitmapData& s) const {
        int n = 0;
        for (double y = 596; y < 664; y += 2)
            for (double x = 480; x < 1200; x += 2) n += overlaytest::brightness(at(s, x, y)) > 690;
        return n;
    }

    std::function<void(PlayState&)> onEveryFrame;
    std::string scoreLine;
    int expected = 0, misses = 0, took = 0;
    bool musicSeen = false, endedOnMusic = false;
    std::vector<Seen> seen;
};

TEST_F(AutoPlaySongs, RizavuPlaysToItsEndWithEveryNoteHit) {
    playThrough("rizavu", 6);
    std::printf("rizavu at 6x: %d ms, %zu frames\n", took, seen.size());
    expectZooms({{192, 444, 0.8}, {449, 688, 1.15}, {688, 700, 1.3}, {704, 764, 0.8}});
    // Flashes a second or more of real time after the one before: a flash fades over one
    // real second, which at this rate spans about seventy steps.
    for (int32_t step : {768, 1088, 1216}) expectFlash(step);
}

TEST_F(AutoPlaySongs, DadeZarozePlaysToItsEndWithEveryNoteHit) {
    // The lyric band on screen just before the first line and while it shows.
    runtime::Ref<platform::BitmapData> before, during;
    onEveryFrame = [&](PlayState& ps) {
        const int32_t step = ps.curStep;
        if (!before && step >= 1968 && step < 1984) before = shot();
        if (!during && step >= 1992 && step < 2008) during = shot();
    };
    playThrough("dade-zaroze", 6);
    // Unless one slow frame passed either band of steps.
    if ((before || !passedInOneFrame(1968, 1984)) && (during || !passedInOneFrame(1992, 2008))) {
        ASSERT_TRUE(before && during);
        before->savePng((artefacts_ / "dade-zaroze-before-lyric.png").string());
        during->savePng((artefacts_ / "dade-zaroze-lyric.png").string());
        EXPECT_GT(whiteInLyricBand(*during), whiteInLyricBand(*before) + 200) << "the lyric line is not on screen";
    }
    std::printf("dade-zaroze at 6x: %d ms, %zu frames\n", took, seen.size());
    expectZooms({{304, 856, 0.8}, {864, 1276, 0.8}, {1440, 1936, 0.7}, {1936, 1952, 0.8}});
    for (int32_t step : {1824, 2752}) expectFlash(step);
    // The lyric lines come in at their steps.
    const Seen* first = firstIn(1984, 2008);
    if (!first && passedInOneFrame(1984, 2008)) return;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->lyric, "fartttt");
    EXPECT_FALSE(first->lyric.empty());
    EXPECT_GT(first->lyricAlpha, 0.9);
    const Seen* second = firstIn(2008, 2044);
    if (!second && passedInOneFrame(2008, 2044)) return;
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->lyric, first->lyric);
}

}  // namespace
