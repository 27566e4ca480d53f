// The full-screen video handler and the video sprite in a running game on a real window:
// pictures over the whole game or on a sprite drawn by a camera, skip keys, the end and the
// error path through finishCallback, and video objects made without any video played.
// Needs a display (xvfb-run).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "VideoFixture.hpp"
#include "lumen/EngineHarness.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/util/LumSignal.hpp"
#include "platform/Application.hpp"
#include "platform/BitmapData.hpp"
#include "platform/DisplayRequired.hpp"
#include "platform/KeyboardEvent.hpp"
#include "platform/Renderer.hpp"
#include "platform/Stage.hpp"
#include "platform/System.hpp"
#include "platform/TestWindow.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/GameFolders.hpp"
#include "support/AccountRoom.hpp"
#include "vlcvideo/VideoHandler.hpp"
#include "vlcvideo/VideoSprite.hpp"

using lumen::LumG;
using runtime::Ref;
using vlcvideo::VideoHandler;
using vlcvideo::VideoSprite;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Game-size arithmetic and cheap construction need no window.
class VideoHandlerLogic : public lumen::test::EngineHarness {
protected:
    void SetUp() override {
        EngineHarness::SetUp();
        start(nullptr);
    }
};

TEST_F(VideoHandlerLogic, CalcSizeFitsTheGamesAspectIntoTheStage) {
    auto h = runtime::make<VideoHandler>();
    const struct {
        int stageW, stageH, width, height;
    } cases[] = {{1920, 1080, 1920, 1080}, {1000, 1000, 1000, 562}, {2000, 800, 1422, 800}};
    for (const auto& c : cases) {
        stage->resize(c.stageW, c.stageH);
        EXPECT_EQ(h->calcSize(0), c.width) << c.stageW << "x" << c.stageH;
        EXPECT_EQ(h->calcSize(1), c.height) << c.stageW << "x" << c.stageH;
        EXPECT_EQ(h->calcSize(2), 0);
    }
}

TEST_F(VideoHandlerLogic, MadeWithoutPlayingIsCheapAndSitsBelowTheMouse) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<Ref<VideoSprite>> sprites;
    for (int i = 0; i < 100; ++i) sprites.push_back(runtime::make<VideoSprite>());
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(ms, 100.0);
    VideoSprite& s = *sprites.front();
    EXPECT_TRUE(game->contains(s.bitmap.get()));
    EXPECT_LT(game->getChildIndex(s.bitmap.get()), game->getChildIndex(game->_inputContainer.get()));
    EXPECT_FALSE(s.bitmap->visible);
    EXPECT_FALSE(s.bitmap->canUseAutoResize);
    EXPECT_EQ(s.bitmap->skipKeys, std::vector<int32_t>{32});
    for (int i = 0; i < 3; ++i) frame(17);
    EXPECT_FALSE(s.oneTime);
    EXPECT_TRUE(s.alive);
    // A sprite that goes takes its idle handler out of the game.
    VideoHandler* handler = s.bitmap.get();
    sprites.clear();
    EXPECT_FALSE(game->contains(handler));
    for (const char* name : {"vlcvideo.VideoHandler", "vlcvideo.VideoSprite"})
        EXPECT_NE(runtime::registry::resolveClass(name), nullptr) << name;
}

// ---- on a window --------------------------------------------------------------------

class VideoInGame : public lumen::test::EngineHarness {
protected:
    void SetUp() override {
        EngineHarness::SetUp();
        BM_REQUIRE_DISPLAY();
        platform::ApplicationConfig config;
        config.width = kWidth;
        config.height = kHeight;
        config.title = "video test";
        app = std::make_unique<platform::Application>(config);
        bmtest::acceptOnlyInjectedEvents();
        game = runtime::make<lumen::LumGame>(0, 0, nullptr, 60, 60, true);
        game->addToStage(app->stage());
        LumG::autoPause = false;  // a virtual display may never give the window focus
        app->step();
    }
    void TearDown() override {
        game = nullptr;
        LumG::staticInit();  // the game leaves the stage before the window goes
        if (app) bmtest::acceptAllEvents();
        app.reset();
        EngineHarness::TearDown();
    }

    void press(int keyCode) {
        platform::KeyboardEvent down(platform::KeyboardEvent::KEY_DOWN, true, false, 0, keyCode);
        app->stage().dispatchEvent(down);
    }
    void release(int keyCode) {
        platform::KeyboardEvent up(platform::KeyboardEvent::KEY_UP, true, false, 0, keyCode);
        app->stage().dispatchEvent(up);
    }

    // One frame of the game, drawn and read back.
    Ref<platform::BitmapData> step() {
        now += 16;
        Ref<platform::BitmapData> shot;
        const platform::ListenerId id =
            app->stage().addRenderCallback([&](platform::Renderer& r) { shot = r.readPixels({0, 0, kWidth, kHeight}); });
        app->step();
        app->stage().removeRenderCallback(id);
        return shot;
    }

    template <class F>
    bool runUntil(F done, double seconds = 10) {
        return vlctest::pollUntil([&] { shot = step(); }, done, seconds);
    }

    std::unique_ptr<platform::Application> app;
    Ref<platform::BitmapData> shot;
    vlctest::TempDir dir;
};

TEST_F(VideoInGame, AHandlerFillsTheGameAndHandsBackAtTheEnd) {
    const std::string path = dir.file("cut.y4m");
    vlctest::writeY4m(path, 64, 48, 25, std::vector<vlctest::Yuv>(12, vlctest::kRedYuv));
    auto h = runtime::make<VideoHandler>();
    int finished = 0, opened = 0;
    h->openingCallback = [&] { ++opened; };
    h->playVideo(path, false, true);  // no music playing: nothing paused, nothing resumed
    h->finishCallback = [&] { ++finished; };  // set after playVideo: this one runs
    bool sawRed = false;
    ASSERT_TRUE(runUntil([&] {
        // 64 x 48 scaled to the 320 x 240 stage: the far corner is video too.
        sawRed |= vlctest::isRed(shot->getPixel32(300, 220));
        return finished > 0;
    }));
    EXPECT_TRUE(sawRed);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(h->scaleX, 5);
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(game->contains(h.get()));
    EXPECT_EQ(h->bitmapData, nullptr);
}

TEST_F(VideoInGame, SkipKeysEndTheVideoOnlyOnceAPictureShows) {
    const std::string path = dir.file("long.y4m");
    vlctest::writeY4m(path, 32, 32, 25, std::vector<vlctest::Yuv>(250, vlctest::kBlueYuv));
    // A key pressed in the video's first frame, before any picture, does nothing. The first
    // picture can arrive within that frame (on a busy machine it often does), and then the key
    // rightly ends the video: such a round shows nothing of the rule, and the video is played
    // again. A round shows it when, after the frame, the video is on and still without a picture.
    Ref<VideoHandler> h;
    int finished = 0;
    for (int round = 0; round < 20 && !h; ++round) {
        auto tried = runtime::make<VideoHandler>();
        tried->skipKeys = {32, 13};
        finished = 0;
        tried->finishCallback = [&] { ++finished; };
        tried->playVideo(path);
        press(13);
        step();
        release(13);
        if (finished == 0 && !tried->get_isDisplaying()) h = tried;
        else if (finished == 0) tried->onVLCEndReached();  // the picture came after the key was read
    }
    ASSERT_TRUE(h) << "in every round the first picture came within the first frame";
    step();
    EXPECT_EQ(finished, 0) << "nothing shown yet";
    ASSERT_TRUE(runUntil([&] { return h->get_isDisplaying() && h->get_isPlaying() && h->bitmapData; }));
    press(13);
    step();
    release(13);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(h->get_isPlaying());
    step();
    EXPECT_EQ(finished, 1);
}

TEST_F(VideoInGame, LosingFocusPausesTheVideoAndFreezesItsPicture) {
    const std::string path = dir.file("focus.y4m");
    vlctest::writeY4m(path, 32, 32, 25, vlctest::redThenBlue(100));
    LumG::autoPause = true;
    auto h = runtime::make<VideoHandler>();
    h->playVideo(path);
    ASSERT_TRUE(runUntil([&] { return h->get_isPlaying() && vlctest::isRed(shot->getPixel32(200, 200)); }));
    LumG::signals->focusLost->dispatch();
    ASSERT_TRUE(runUntil([&] { return !h->get_isPlaying(); }, 5));
    // Past the point where the video turns blue, the picture stays as it was.
    for (int i = 0; i < 150; ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    shot = step();
    EXPECT_TRUE(vlctest::isRed(shot->getPixel32(200, 200)));
    LumG::signals->focusGained->dispatch();
    EXPECT_TRUE(runUntil([&] { return vlctest::isBlue(shot->getPixel32(200, 200)); }));
    h->onVLCEndReached();
    EXPECT_FALSE(LumG::signals->focusLost->has(lumen::LumSignal::Listener::method<&VideoHandler::pause>(h.get())));
}

TEST_F(VideoInGame, AMissingFileRunsTheFinishCallbackAndTheGameGoesOn) {
    auto h = runtime::make<VideoHandler>();
    int finished = 0;
    h->finishCallback = [&] { ++finished; };
    h->playVideo("videos/no-such-cutscene.mp4");
    ASSERT_TRUE(runUntil([&] { return finished > 0; }, 5));
    EXPECT_FALSE(game->contains(h.get()));
    step();
    EXPECT_EQ(finished, 1);
}

TEST_F(VideoInGame, AVideoAScriptNamesOutsideTheGamesFoldersPlaysAsABrokenFile) {
    const std::string path = dir.file("away.y4m");  // a scratch folder, not the game's
    vlctest::writeY4m(path, 64, 48, 25, std::vector<vlctest::Yuv>(12, vlctest::kRedYuv));
    auto h = runtime::make<VideoHandler>();
    int finished = 0, opened = 0;
    h->openingCallback = [&] { ++opened; };
    h->finishCallback = [&] { ++finished; };
    {
        const runtime::ScriptRun script;
        h->playVideo(path);
    }
    bool sawRed = false;
    ASSERT_TRUE(runUntil([&] {
        sawRed |= vlctest::isRed(shot->getPixel32(300, 220));
        return finished > 0;
    }, 5));
    EXPECT_FALSE(sawRed);
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(game->contains(h.get()));
}

// A handler refused for memory finishes as a played one does, with no error box: what waits
// for it (a cut-scene's song) goes on. At a screen's end one still playing leaves the game and
// tells no one: its owner went with the screen.
TEST_F(VideoInGame, ARefusedHandlerFinishesAndTheScreensEndTakesAPlayingOneOut) {
    const std::string path = dir.file("cut.y4m");
    vlctest::writeY4m(path, 64, 48, 25, std::vector<vlctest::Yuv>(250, vlctest::kRedYuv));
    platform::clearRecordedAlerts();
    int finished = 0;
    auto refused = runtime::make<VideoHandler>();
    refused->finishCallback = [&] { ++finished; };
    {
        const bmtest::AccountRoom room(vlcvideo::VLCBitmap::playerBytes(64, 48) - 1);
        refused->playVideo(path);
    }
    ASSERT_TRUE(runUntil([&] { return finished > 0; }, 5));
    EXPECT_FALSE(game->contains(refused.get()));
    EXPECT_TRUE(platform::recordedAlerts().empty());

    auto playing = runtime::make<VideoHandler>();
    playing->finishCallback = [&] { ++finished; };
    playing->playVideo(path);
    ASSERT_TRUE(runUntil([&] { return playing->get_isDisplaying(); }));
    vlcvideo::VLCBitmap::endAll();
    EXPECT_FALSE(game->contains(playing.get()));
    EXPECT_FALSE(playing->get_isPlaying());
    EXPECT_EQ(playing->bitmapData, nullptr);
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(finished, 1);
}

TEST_F(VideoInGame, ASpriteShowsTheVideosPicturesThroughItsCamera) {
    const std::string path = dir.file("sprite.y4m");
    vlctest::writeY4m(path, 64, 48, 25, vlctest::redThenBlue(24));
    auto sprite = runtime::make<VideoSprite>(100, 50);
    current()->add(sprite.get());
    sprite->canvasWidth = 128;  // with canvasHeight unset the picture keeps its own size
    std::vector<std::string> order;
    sprite->openingCallback = [&] { order.push_back("opening"); };
    sprite->graphicLoadedCallback = [&] { order.push_back("graphic"); };
    sprite->finishCallback = [&] { order.push_back("finish"); };
    sprite->playVideo(path);
    bool sawRed = false, sawBlue = false, hiddenHandlerClear = true;
    ASSERT_TRUE(runUntil([&] {
        const uint32_t inside = shot->getPixel32(100 + 32, 50 + 24);
        sawRed |= vlctest::isRed(inside);
        sawBlue |= sawRed && vlctest::isBlue(inside);
        // The hidden handler draws nothing at the game's origin.
        hiddenHandlerClear &= !vlctest::isRed(shot->getPixel32(5, 5)) && !vlctest::isBlue(shot->getPixel32(5, 5));
        return !order.empty() && order.back() == "finish";
    }));
    EXPECT_EQ(order, (std::vector<std::string>{"opening", "graphic", "finish"}));
    EXPECT_TRUE(sawRed);
    EXPECT_TRUE(sawBlue) << "the sprite did not follow the video's pictures";
    EXPECT_TRUE(hiddenHandlerClear);
    EXPECT_EQ(sprite->width, 64);
    EXPECT_FALSE(sprite->alive);
    EXPECT_FALSE(sprite->oneTime);
    current()->remove(sprite.get());
}

}  // namespace
