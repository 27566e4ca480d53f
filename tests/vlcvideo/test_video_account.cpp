// What playing videos hold is counted in the one memory account from the play to the end, and
// at most kMostPlaying play at once: a play past either is refused with a traced line, stops
// the script that asked, and ends at once as a media's end does. No window: the bitmaps run on
// a bare stage's frames while libVLC decodes on its own threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "VideoFixture.hpp"
#include "platform/Event.hpp"
#include "platform/Stage.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/ScriptBudget.hpp"
#include "support/AccountRoom.hpp"
#include "support/ChildSweep.hpp"
#include "support/PeakResident.hpp"
#include "support/TraceCapture.hpp"
#include "vlcvideo/vlc/VLCBitmap.hpp"

using runtime::MemoryAccount;
using runtime::Ref;
using runtime::ScriptBudget;
using vlcvideo::VLCBitmap;

namespace {

constexpr int kSide = 64;

class VideoAccount : public ::testing::Test {
protected:
    void SetUp() override {
        clip = dir.file("clip.y4m");
        // Ten seconds: every case is over long before it ends.
        vlctest::writeY4m(clip, kSide, kSide, 25, std::vector<vlctest::Yuv>(250, vlctest::kRedYuv));
        start = MemoryAccount::held(MemoryAccount::Kind::Videos);
    }
    void TearDown() override { VLCBitmap::endAll(); }

    struct Played {
        Ref<VLCBitmap> bitmap = runtime::make<VLCBitmap>();
        int ended = 0, errors = 0;
        bool stopped = false;  // the script call that asked was stopped
    };
    // `count` bitmaps playing the clip, each asked for inside a script's call.
    std::vector<Played> playMany(int count) {
        std::vector<Played> out(static_cast<size_t>(count));
        for (Played& p : out) {
            p.bitmap->onAddedToStage(stage);
            p.bitmap->onEndReached = [&p] { ++p.ended; };
            p.bitmap->onEncounteredError = [&p] { ++p.errors; };
            const ScriptBudget::Call call({0, 0, 0});
            p.bitmap->play(clip, true);
            p.stopped = ScriptBudget::stopped() == ScriptBudget::Stop::Memory;
        }
        return out;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            platform::Event e(platform::Event::ENTER_FRAME);
            stage.dispatchEvent(e);
        }
    }
    int64_t videos() const { return MemoryAccount::held(MemoryAccount::Kind::Videos) - start; }

    platform::Stage stage{320, 240};
    vlctest::TempDir dir;
    std::string clip;
    int64_t start = 0;
};

TEST_F(VideoAccount, PlaysPastTheAccountOrTheBoundAreRefusedAndEndAtOnce) {
    const int64_t one = VLCBitmap::playerBytes(kSide, kSide);
    const struct {
        const char* what;
        int videos;
        int64_t room;  // beside what the account holds; 0: the account's own limit
        int plays;
        const char* refusal;  // in each refused play's line
    } cases[] = {
        {"within both", 3, 0, 3, nullptr},
        {"past the account", 6, one * 5 / 2, 2, "not enough memory for videos ("},
        {"past the bound", VLCBitmap::kMostPlaying + 4, 0, VLCBitmap::kMostPlaying, "videos play at once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines;
        std::vector<Played> played;
        {
            const bmtest::TraceCapture capture(lines);
            const bmtest::AccountRoom room(c.room > 0 ? c.room : MemoryAccount::limit());
            played = playMany(c.videos);
            EXPECT_EQ(VLCBitmap::playing(), c.plays);
            EXPECT_EQ(videos(), c.plays * one) << "what the players hold, asked for before they start";
            frames(3);
        }
        int refused = 0;
        for (int i = 0; i < c.videos; ++i) {
            const Played& p = played[size_t(i)];
            const bool plays = i < c.plays;
            EXPECT_EQ(p.ended, plays ? 0 : 1) << i << ": a refused play ends at once, as a media's end";
            EXPECT_EQ(p.errors, 0) << i;
            EXPECT_EQ(p.stopped, !plays) << i << ": the script that asked is stopped";
        }
        for (const std::string& l : lines)
            refused += c.refusal && l.find("video \"" + clip + "\" not played: ") != std::string::npos &&
                       l.find(c.refusal) != std::string::npos;
        EXPECT_EQ(refused, c.videos - c.plays) << testing::PrintToString(lines);
        if (c.refusal && std::string(c.what) == "past the account")
            EXPECT_TRUE(bmtest::anyLineHas(lines, "not enough memory for videos (" + MemoryAccount::sizeText(one) +
                                                      " asked; the game holds "))
                << testing::PrintToString(lines);
        // A refusal makes no room: once one ends, the next play fits.
        played.front().bitmap->dispose();
        EXPECT_EQ(VLCBitmap::playing(), c.plays - 1);
        EXPECT_EQ(videos(), (c.plays - 1) * one);
        played.clear();
        EXPECT_EQ(VLCBitmap::playing(), 0) << "a bitmap that goes ends its player";
        EXPECT_EQ(videos(), 0);
    }
}

// Every way a play ends gives back what its player held: the media's end (the last picture's
// buffer stays while it is shown), dispose, the bitmap's end and the screen's end.
TEST_F(VideoAccount, WhatAPlayerHeldComesBackHoweverItEnds) {
    const std::string shortClip = dir.file("short.y4m");
    vlctest::writeY4m(shortClip, kSide, kSide, 25, std::vector<vlctest::Yuv>(5, vlctest::kBlueYuv));
    std::vector<Played> played = playMany(3);
    Played ends;
    ends.bitmap->onAddedToStage(stage);
    ends.bitmap->onEndReached = [&] { ++ends.ended; };
    ends.bitmap->play(shortClip);
    EXPECT_EQ(VLCBitmap::playing(), 4);
    EXPECT_EQ(videos(), 4 * VLCBitmap::playerBytes(kSide, kSide));
    ASSERT_TRUE(vlctest::pollUntil([&] { frames(1); }, [&] { return ends.ended > 0; }, 10));
    EXPECT_EQ(VLCBitmap::playing(), 3);
    EXPECT_EQ(videos(), 3 * VLCBitmap::playerBytes(kSide, kSide) + kSide * kSide * 4) << "the last picture stays";
    EXPECT_NE(ends.bitmap->bitmapData, nullptr);
    ends.bitmap->dispose();
    EXPECT_EQ(videos(), 3 * VLCBitmap::playerBytes(kSide, kSide));

    played[0].bitmap->dispose();
    played[1].bitmap = nullptr;
    EXPECT_EQ(VLCBitmap::playing(), 1);
    VLCBitmap::endAll();
    EXPECT_EQ(VLCBitmap::playing(), 0);
    EXPECT_EQ(videos(), 0);
    EXPECT_EQ(played[2].ended, 0) << "the screen's end tells no one";
    EXPECT_FALSE(played[2].bitmap->get_isPlaying());
    // What was ended plays again when asked.
    played[2].bitmap->play(clip);
    EXPECT_EQ(VLCBitmap::playing(), 1);
}

// A play asked to loop goes on past the media's end, holding its share until it is ended.
TEST_F(VideoAccount, ALoopedClipPlaysOnPastItsEnd) {
    const std::string shortClip = dir.file("short.y4m");
    vlctest::writeY4m(shortClip, kSide, kSide, 25, std::vector<vlctest::Yuv>(5, vlctest::kBlueYuv));
    Played looped;
    looped.bitmap->onAddedToStage(stage);
    looped.bitmap->onEndReached = [&] { ++looped.ended; };
    looped.bitmap->play(shortClip, true);
    // Five times its length.
    vlctest::pollUntil([&] { frames(1); }, [] { return false; }, 1.0);
    EXPECT_EQ(looped.ended, 0);
    EXPECT_TRUE(looped.bitmap->get_isPlaying());
    EXPECT_EQ(videos(), VLCBitmap::playerBytes(kSide, kSide));
}

}  // namespace

// ---- picture sizes the decoder announces --------------------------------------------

// The format handler, driven as libVLC drives it (on a thread of its own) on a bitmap that plays
// nothing: play() counted no picture, so an admitted size counts its whole player's share. What
// it admits is counted before its buffer is made; a refusal is told libVLC (no buffer) and ended
// on the main thread's next frame: traced, its share given back, the end reported as a media's
// end. A replaced buffer is let go, its count with it, at the next frame.
TEST_F(VideoAccount, AnnouncedPictureSizesAreCountedBeforeTheirBuffersAreMade) {
    using Size = std::pair<unsigned, unsigned>;
    const int64_t small = VLCBitmap::playerBytes(64, 64), large = VLCBitmap::playerBytes(256, 256);
    const struct {
        const char* what;
        std::vector<Size> announced;
        int64_t room;                 // the account's room beside what it holds; 0: the account as it is
        std::vector<unsigned> answers;  // buffers told libVLC, a size at a time
        int64_t held, heldAfterFrame;   // the videos' count before the next frame and after it
        const char* refusal;            // in the refusal's line; null: none
    } cases[] = {
        {"in range", {{64, 64}}, 0, {1}, small, small, nullptr},
        {"announced again", {{64, 64}, {64, 64}}, 0, {1, 1}, small, small, nullptr},
        {"a second size replacing the first", {{64, 64}, {256, 256}}, 0, {1, 1}, large + 64 * 64 * 4, large, nullptr},
        {"a smaller one after a larger", {{256, 256}, {64, 64}}, 0, {1, 1}, small + 256 * 256 * 4, small, nullptr},
        {"past a side", {{16385, 1}, {64, 64}}, 0, {0, 0}, 0, 0, "its picture of 16385 x 1 is larger than the game shows (at most 16384 pixels a side and 67108864 in all)"},
        {"past the area", {{8193, 8192}}, 0, {0}, 0, 0, "its picture of 8193 x 8192 is larger than the game shows"},
        {"past the account", {{1024, 1024}}, VLCBitmap::playerBytes(1024, 1024) / 2, {0}, 0, 0,
         "not enough memory for videos ("},
        {"grown past the account", {{64, 64}, {1024, 1024}, {64, 64}}, small + VLCBitmap::playerBytes(1024, 1024) / 2,
         {1, 0, 0}, small, 0, "not enough memory for videos ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines;
        const bmtest::TraceCapture capture(lines);
        const bmtest::AccountRoom room(c.room > 0 ? c.room : MemoryAccount::limit());
        const int64_t limit = MemoryAccount::limit();
        Played p;
        p.bitmap->onAddedToStage(stage);
        p.bitmap->onEndReached = [&p] { ++p.ended; };
        p.bitmap->onEncounteredError = [&p] { ++p.errors; };
        std::vector<unsigned> answers;
        std::vector<std::string> chromas;
        std::thread([&] {
            void* opaque = p.bitmap.get();
            for (Size s : c.announced) {
                char chroma[5] = {};
                unsigned width = s.first, height = s.second, pitches[3] = {}, rows[3] = {};
                answers.push_back(VLCBitmap::handleVideoFormat(&opaque, chroma, &width, &height, pitches, rows));
                if (answers.back()) {
                    EXPECT_EQ(width, s.first) << "the size is kept as announced";
                    EXPECT_EQ(pitches[0], s.first * 4);
                    EXPECT_EQ(rows[0], s.second);
                    chromas.push_back(chroma);
                }
                EXPECT_LE(MemoryAccount::held(), limit);
            }
        }).join();
        EXPECT_EQ(answers, c.answers);
        for (const std::string& chroma : chromas) EXPECT_EQ(chroma, "RV32");
        EXPECT_EQ(videos(), c.held);
        EXPECT_TRUE(lines.empty()) << "nothing traced from libVLC's thread";
        frames(1);
        EXPECT_EQ(videos(), c.heldAfterFrame);
        EXPECT_EQ(p.ended, c.refusal ? 1 : 0) << "a refused size ends the play as a media's end";
        EXPECT_EQ(p.errors, 0);
        if (c.refusal) {
            ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
            EXPECT_NE(lines[0].find("[WARNING] video \"\" not played: "), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(c.refusal), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << testing::PrintToString(lines);
        }
        frames(2);
        EXPECT_EQ(p.ended, c.refusal ? 1 : 0) << "told once";
        p.bitmap->dispose();
        EXPECT_EQ(videos(), 0);
    }
}

// The video whose picture grows a second in (64 x 64, then 4096 x 4096), looped by six players
// under an account with room for little more than them at the size the file says: each plays
// its small part (which libVLC announces two rows taller, a growth counted without refusal),
// then its large size is refused before its pictures are made. The account never stands past
// its limit, the process grows by no more than the room, and each ends as a refused play does.
TEST_F(VideoAccount, AVideoWhosePictureGrowsIsRefusedBeforeItsFramesAreMade) {
    const std::string growing = std::string(BM_FIXTURES) + "/video/growing.ts";
    {
        // libVLC's plugins, loaded once a run at the first play, are the process's own level.
        const Ref<VLCBitmap> first = runtime::make<VLCBitmap>();
        first->play(clip);
        first->dispose();
    }
    constexpr int kPlayers = 6;
    constexpr int64_t kMB = int64_t(1) << 20;
    const int64_t room = kPlayers * VLCBitmap::playerBytes(64, 64) + kMB;
    std::vector<std::string> lines;
    const bmtest::TraceCapture capture(lines);
    const int64_t resident = bmtest::resident();
    bmtest::resetPeakResident();
    std::vector<Played> played(kPlayers);
    int64_t most = 0;
    {
        const bmtest::AccountRoom account(room);
        const int64_t limit = MemoryAccount::limit();
        for (Played& p : played) {
            p.bitmap->onAddedToStage(stage);
            p.bitmap->onEndReached = [&p] { ++p.ended; };
            p.bitmap->onEncounteredError = [&p] { ++p.errors; };
            p.bitmap->play(growing, true);
        }
        EXPECT_EQ(VLCBitmap::playing(), kPlayers);
        bool shown = false;
        const bool ended = vlctest::pollUntil(
            [&] {
                frames(1);
                most = std::max(most, MemoryAccount::held());
                for (const Played& p : played) shown |= p.bitmap->get_isDisplaying() && p.bitmap->videoWidth == 64;
            },
            [&] {
                for (const Played& p : played)
                    if (p.ended == 0) return false;
                return true;
            },
            30);
        EXPECT_TRUE(ended) << "a player went on past its growth";
        EXPECT_TRUE(shown) << "the small part played";
        EXPECT_LE(most, limit) << "the account stood past its limit";
    }
    const int64_t grown = bmtest::peakResident() - resident;
    EXPECT_EQ(VLCBitmap::playing(), 0);
    for (const Played& p : played) {
        EXPECT_EQ(p.ended, 1);
        EXPECT_EQ(p.errors, 0);
        EXPECT_LE(p.bitmap->videoWidth, 64) << "no picture of the large size came";
    }
    int refused = 0;
    for (const std::string& l : lines)
        refused += l.find("[WARNING] video \"" + growing + "\" not played: not enough memory for videos (") != std::string::npos;
    EXPECT_EQ(refused, kPlayers) << testing::PrintToString(lines);
    EXPECT_EQ(videos(), 0);
    // libVLC's decoders make their own pictures of the new size before they announce it: a few
    // of 24 MB each, for the frame or two until the play is ended.
    if (!bmtest::sanitized())
        EXPECT_LT(grown, room + kPlayers * 64 * kMB) << "grown " << grown / kMB << " MB beside " << room / kMB << " MB of room";
}
