// The video bitmap: events raised on libVLC's threads reach their callbacks on the main
// thread once per frame, pictures decoded by libVLC show on screen, and a file that cannot
// be played ends in the error callback. Drawn cases need a display (xvfb-run).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "VideoFixture.hpp"
#include "platform/BitmapData.hpp"
#include "platform/DisplaySprite.hpp"
#include "platform/Event.hpp"
#include "platform/Stage.hpp"
#include "platform/TestWindow.hpp"
#include "runtime/ClassInfo.hpp"
#include "vlcvideo/vlc/VLCBitmap.hpp"

using runtime::Ref;
using vlcvideo::VLCBitmap;

namespace {

// Folding cancels a ".." against the name before it and keeps those with nothing left to cancel:
// in "a/../../x.mp4" the first ".." removes "a" and the second stays, giving "../x.mp4".
// Backslashes become slashes, and doubled or trailing slashes go.
TEST(VLCBitmapPath, PathsAreFoldedBeforeLibVlcSeesThem) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"videos/intro.mp4", "videos/intro.mp4"},
        {"a/./b/../c.mp4", "a/c.mp4"},
        {"videos\\intro.mp4", "videos/intro.mp4"},
        {"../up/x.mp4", "../up/x.mp4"},
        {"a/../../x.mp4", "../x.mp4"},
        {"/abs//dir/x.mp4", "/abs/dir/x.mp4"},
        {"dir/", "dir"},
        {"C:/games//x.mp4", "C:/games/x.mp4"},
    };
    for (const auto& c : cases) EXPECT_EQ(VLCBitmap::systemPath(c.in), c.out) << c.in;
}

TEST(VLCBitmapMade, WithoutPlayingItIsCheapAndAnswersDefaults) {
    // Only construction is timed: the vector keeps the objects alive, so no destructor runs inside
    // the span. 200 objects in 50 ms allow 0.25 ms each on average.
    const auto start = std::chrono::steady_clock::now();
    std::vector<Ref<VLCBitmap>> made;
    for (int i = 0; i < 200; ++i) made.push_back(runtime::make<VLCBitmap>());
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(ms, 50.0) << "a play screen makes video objects on every set-up";

    VLCBitmap& b = *made.front();
    EXPECT_EQ(b.get_mrl(), "");
    EXPECT_EQ(b.get_volume(), 0);
    EXPECT_EQ(b.get_time(), 0);
    EXPECT_EQ(b.get_length(), 0);
    EXPECT_EQ(b.get_duration(), 0);
    EXPECT_FALSE(b.get_isPlaying());
    EXPECT_FALSE(b.get_isDisplaying());
    EXPECT_EQ(b.set_volume(50), 50);  // no player: nothing to pass it to
    EXPECT_EQ(b.get_volume(), 0);
    // The setter returns its argument even while there is no picture, and the scale must stay at
    // 1.
    EXPECT_EQ(b.set_width(640), 640);
    EXPECT_EQ(b.scaleX, 1);
    EXPECT_TRUE(b.smoothing);
    // Each of these must be harmless without a player. As dispose runs here, the stage part below
    // also covers a bitmap that was already disposed.
    b.pause();
    b.resume();
    b.stop();
    b.dispose();

    // On a stage with nothing to play, frames do nothing.
    platform::Stage stage(320, 240);
    b.onAddedToStage(stage);
    platform::Event e(platform::Event::ENTER_FRAME);
    stage.dispatchEvent(e);
    EXPECT_EQ(b.bitmapData, nullptr);
    // The vector holds the references that keep the bitmaps alive, so `b` dangles from here on and
    // only the stage may still be used.
    made.clear();
    stage.dispatchEvent(e);  // a bitmap gone before its stage leaves a harmless listener
}

TEST(VLCBitmapMade, IsRegisteredByItsDottedName) {
    const runtime::ClassInfo* info = runtime::registry::resolveClass("vlcvideo.vlc.VLCBitmap");
    ASSERT_NE(info, nullptr);
    EXPECT_NE(info->findProperty("isPlaying"), nullptr);
}

// Raises flags the way libVLC's threads do and reports which callbacks ran.
struct FlagProbe {
    Ref<VLCBitmap> bitmap = runtime::make<VLCBitmap>();
    // Filled without a lock, which holds because the callbacks run inside checkFlags on the test's
    // own thread, not in raiseEvent.
    std::vector<std::string> ran;
    // The lambdas capture the probe's address, so a probe must stay where it was made: a copy
    // would go on writing to the first one's list.
    FlagProbe() {
        VLCBitmap& b = *bitmap;
        b.onOpening = [this] { ran.push_back("opening"); };
        b.onPlaying = [this] { ran.push_back("playing"); };
        b.onPaused = [this] { ran.push_back("paused"); };
        b.onStopped = [this] { ran.push_back("stopped"); };
        b.onEndReached = [this] { ran.push_back("end"); };
        b.onEncounteredError = [this] { ran.push_back("error"); };
        b.onForward = [this] { ran.push_back("forward"); };
        b.onBackward = [this] { ran.push_back("backward"); };
    }
};

TEST(VLCBitmapFlags, RaisedEventsRunInFlagOrderOncePerPass) {
    FlagProbe p;
    // Raised from another thread, in an order unlike the flags'.
    std::thread([&] {
        // 260 comes twice and 999 has no callback, so ten raises must give eight entries: a flag
        // is up or down and keeps no count.
        for (int type : {264, 265, 260, 260, 258, 999, 263, 262, 261, 266}) p.bitmap->raiseEvent(type);
    }).join();
    // The raising thread is joined before this pass, so every flag is already up and the expected
    // order is exact.
    p.bitmap->checkFlags();
    EXPECT_EQ(p.ran, (std::vector<std::string>{"opening", "playing", "paused", "stopped", "end", "error",
                                               "forward", "backward"}));
    p.ran.clear();
    // A second pass with nothing raised in between must run nothing, which shows that the first
    // one took the flags down.
    p.bitmap->checkFlags();
    EXPECT_TRUE(p.ran.empty());
    for (int i = 0; i < VLCBitmap::kFlagCount; ++i) EXPECT_FALSE(p.bitmap->flag(i));
}

TEST(VLCBitmapFlags, DisposeFromTheEndCallbackSilencesTheErrorOfTheSamePass) {
    FlagProbe p;
    p.bitmap->onEndReached = [&] {
        p.ran.push_back("end");
        p.bitmap->dispose();
    };
    // The error is raised first, yet the pass runs the end before it. So only the dispose inside
    // the end callback can keep the error out of the list.
    p.bitmap->raiseEvent(266);
    p.bitmap->raiseEvent(265);
    p.bitmap->checkFlags();
    EXPECT_EQ(p.ran, std::vector<std::string>{"end"});
    // Counted from zero in the order of the test above, 5 is the error. With its flag down, a
    // later pass cannot bring the error back.
    EXPECT_FALSE(p.bitmap->flag(5));
}

// ---- playing real files -------------------------------------------------------------

class VLCBitmapPlaying : public bmtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before `app` is used.
        if (IsSkipped() || HasFatalFailure()) return;
        bitmap = runtime::make<VLCBitmap>();
        app->stage().root().addChild(bitmap.get());
        bitmap->onAddedToStage(app->stage());
        mainThread = std::this_thread::get_id();
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp, when there is no bitmap. Otherwise the bitmap
        // is disposed, unparented and released before the base class takes its own part down.
        if (bitmap) {
            bitmap->dispose();
            if (bitmap->parent()) bitmap->parent()->removeChild(bitmap.get());
            bitmap = nullptr;
        }
        WindowTest::TearDown();
    }

    // Frames until `done` or the time is up; each frame is drawn and read back.
    template <class F>
    bool runUntil(F done, double seconds = 10) {
        // The draw callback is empty, so the shot holds just what the stage draws. The region read
        // is 64 x 48, the size of the first test's clip.
        return vlctest::pollUntil(
            [&] { lastShot = drawAndRead([](platform::Renderer&) {}, platform::Rect{0, 0, 64, 48}); }, done, seconds);
    }

    Ref<VLCBitmap> bitmap;
    Ref<platform::BitmapData> lastShot;
    std::thread::id mainThread;
    vlctest::TempDir dir;
};

TEST_F(VLCBitmapPlaying, PicturesReachTheScreenAndTheEndArrivesOnTheMainThread) {
    // Each colour shows for at least 0.4 s, and for eight of the slowest frames this machine
    // draws just now: a busy frame may pass a shorter run of pictures by unseen.
    double slowest = 0;
    for (int i = 0; i < 10; ++i) {
        const auto from = std::chrono::steady_clock::now();
        lastShot = drawAndRead([](platform::Renderer&) {}, platform::Rect{0, 0, 64, 48});
        slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count());
    }
    // Worked through: a slowest frame of 0.1 s gives 25 * 8 * 0.1 = 20 pictures, or 0.8 s a
    // colour. One of 0.02 s gives 4, so the minimum of 10 applies.
    const int perColour = std::max(10, int(std::ceil(25 * 8 * slowest)));
    const std::string path = dir.file("clip.y4m");
    vlctest::writeY4m(path, 64, 48, 25, vlctest::redThenBlue(2 * perColour));
    bool opened = false, ended = false, errored = false, endOnMain = false;
    bitmap->onOpening = [&] { opened = true; };
    bitmap->onEndReached = [&] {
        ended = true;
        endOnMain = std::this_thread::get_id() == mainThread;
    };
    bitmap->onEncounteredError = [&] { errored = true; };
    bitmap->play(path);
    // Checked straight after play, so the address must be known before any further frame is drawn.
    EXPECT_NE(bitmap->get_mrl().find("clip.y4m"), std::string::npos);

    bool sawRed = false, sawBlue = false;
    // Blue counts only once red was seen, which proves the order too. The time limit is the clip's
    // length plus ten seconds: 10.8 s for ten pictures a colour.
    ASSERT_TRUE(runUntil([&] {
        const uint32_t centre = lastShot->getPixel32(32, 24);
        sawRed |= vlctest::isRed(centre);
        sawBlue |= sawRed && vlctest::isBlue(centre);
        return ended;
    }, 10 + 2 * perColour / 25.0)) << "no end of the media";
    EXPECT_TRUE(opened);
    EXPECT_FALSE(errored);
    EXPECT_TRUE(endOnMain);
    EXPECT_TRUE(sawRed) << "the first pictures never showed";
    EXPECT_TRUE(sawBlue) << "the picture did not follow the video";
    EXPECT_EQ(bitmap->videoWidth, 64);
    EXPECT_EQ(bitmap->videoHeight, 48);
    // The last picture outlives the end of the media because nothing here calls dispose, whereas
    // VideoHandler does so when it ends.
    ASSERT_NE(bitmap->bitmapData, nullptr);
    EXPECT_EQ(bitmap->bitmapData->width(), 64);
}

TEST_F(VLCBitmapPlaying, AFileThatCannotBePlayedEndsInTheErrorCallback) {
    const std::string broken = dir.file("broken.mp4");
    {
        std::ofstream out(broken, std::ios::binary);
        // A fixed byte pattern (0, 239, 222, ...) makes the broken file the same on every run. The
        // enclosing block closes the stream, so all bytes are written before the file is played.
        for (int i = 0; i < 4096; ++i) out.put(char((i * 7919) & 0xFF));
    }
    for (const std::string& path : {dir.file("missing.mp4"), broken}) {
        SCOPED_TRACE(path);
        bool errored = false, ended = false;
        // Set anew for each path, since the lambdas capture this round's local flags. Both paths
        // use one bitmap, so the second also shows that play works after a failure.
        bitmap->onEncounteredError = [&] { errored = true; };
        bitmap->onEndReached = [&] { ended = true; };
        bitmap->play(path);
        // Waiting for either outcome lets a wrongly reported end fail at once instead of using up
        // the time limit.
        ASSERT_TRUE(runUntil([&] { return errored || ended; }));
        EXPECT_TRUE(errored);
        EXPECT_EQ(bitmap->bitmapData, nullptr) << "nothing to show";
    }
}

TEST_F(VLCBitmapPlaying, UploadsWaitForTheStepLimit) {
    const std::string path = dir.file("long.y4m");
    vlctest::writeY4m(path, 32, 32, 50, std::vector<vlctest::Yuv>(100, vlctest::kRedYuv));
    // At 50 pictures a second one is due every 20 ms, so showing each of them would break the gap
    // of more than 40 checked below.
    bitmap->skipStepLimit = 40;
    std::vector<int> uploads;
    bitmap->play(path, true);
    int lastUpload = -1;
    // The result is not looked at here: if time runs out, the count check after the loop fails. An
    // upload is noticed by a change of currentTime, and the starting 0 is not counted.
    runUntil([&] {
        if (bitmap->currentTime != lastUpload && bitmap->currentTime > 0) {
            lastUpload = int(bitmap->currentTime);
            uploads.push_back(lastUpload);
        }
        return uploads.size() >= 6;
    });
    ASSERT_GE(uploads.size(), 6u);
    for (size_t i = 1; i < uploads.size(); ++i) EXPECT_GT(uploads[i] - uploads[i - 1], 40);
    EXPECT_TRUE(vlctest::isRed(lastShot->getPixel32(16, 16)));
}

}  // namespace
