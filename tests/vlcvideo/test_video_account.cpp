// What playing videos hold is counted in the one memory account from the play to the end, and
// at most kMostPlaying play at once: a play past either is refused with a traced line, stops
// the script that asked, and ends at once as a media's end does. No window: the bitmaps run on
// a bare stage's frames while libVLC decodes on its own threads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VideoFixture.hpp"
#include "platform/Event.hpp"
#include "platform/Stage.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/ScriptBudget.hpp"
#include "support/AccountRoom.hpp"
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
