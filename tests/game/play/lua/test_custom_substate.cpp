// An overlay a play screen's script opens from its frame: the song pauses when asked, the
// scripts hear the overlay's create, update and destroy, what the script puts on it is drawn
// on the top-most camera, and closing it lets the song go on where it stopped.
#include <filesystem>

#include "game/play/sub-screens/PlayOverlayWindow.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumCameraList.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "runtime/Trace.hpp"
#include "source/CustomSubstate.hpp"
#include "source/TambleLua.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace {
// Drives a scripted overlay through its whole life on a playing song and checks the order of the
// lines its script traces. SetUp routes traces into `heard`, `attach` adds the script to the play
// screen, and the tests then set script globals, step frames and compare what `take` returns.
// Opening and closing happen inside a frame or through a direct script call, while the destroy
// line comes one frame after a close. Both tests therefore depend on exact frame counts and on
// emptying `heard` before each step they check.
class CustomOverlay : public overlaytest::PlayOverlayWindow {
protected:
    void SetUp() override {
        PlayOverlayWindow::SetUp();
        runtime::setTraceHook(Dynamic::function([this](runtime::Args a) {
            const std::string line = a[0].toString();
            // The trailing space keeps "create " from matching "createPost ", and still matches an
            // event with an empty name. Other trace lines are dropped, so they can't upset the
            // exact comparisons.
            for (const char* e : {"create ", "createPost ", "update ", "updatePost ", "destroy ", "closed ", "resume"})
                if (line.rfind(e, 0) == 0) heard.push_back(line);
            return Dynamic();
        }));
    }
    void TearDown() override {
        // The pause test leaves closeNow true, so it is cleared before the base teardown.
        if (play)
            for (auto& s : play->luaArray) s->set("closeNow", false);
        PlayOverlayWindow::TearDown();
        // The hook captures this fixture, so it must be replaced before the fixture is gone.
        runtime::setTraceHook(runtime::standardTraceHook());
        // The instance is static and would otherwise carry over into the next test.
        CustomSubstate::instance = nullptr;
    }
    TambleLua* attach() {
        namespace fs = std::filesystem;
        fs::create_directories("mods/scripts");
        fs::copy_file(fs::path(BM_FIXTURES) / "mods/luatest/scripts/overlay.lua", "mods/scripts/overlay.lua",
                      fs::copy_options::overwrite_existing);
        auto script = runtime::make<TambleLua>("mods/scripts/overlay.lua");
        play->luaArray.push_back(script);
        // The screen's luaArray holds the reference; the raw pointer is good only while the script
        // stays in it.
        return script.get();
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        // Swapping empties `heard`, so each call returns just the lines since the previous one.
        out.swap(heard);
        return out;
    }
    std::vector<std::string> heard;
};
using Lines = std::vector<std::string>;
}  // namespace

TEST_F(CustomOverlay, PausesTheSongReceivesItsHooksAndCloses) {
    ASSERT_NE(startSong(), nullptr);
    TambleLua* script = attach();
    ASSERT_TRUE(script->lua);
    frame();
    ASSERT_TRUE(LumG::sound->music->get_playing());
    // Drops whatever the first frame traced, so the next comparison starts empty.
    take();

    script->set("pauseGame", true);
    script->set("wantOpen", true);
    frame();
    // Opened from the frame's own event: created and updated in the same step.
    EXPECT_EQ(take(), (Lines{"create menu", "createPost menu", "update menu true", "updatePost menu"}));
    auto* open = dynamic_cast<CustomSubstate*>(overlay());
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(CustomSubstate::instance.get(), open);
    EXPECT_TRUE(play->paused);
    EXPECT_FALSE(play->persistentUpdate);
    EXPECT_TRUE(play->persistentDraw);
    EXPECT_FALSE(LumG::sound->music->get_playing());
    EXPECT_FALSE(play->vocals->get_playing());
    // Reference for two checks: the time must match exactly while paused, and lie within 100 ms
    // after the song resumes.
    const double stoppedAt = LumG::sound->music->get_time();

    frame();
    EXPECT_EQ(take(), (Lines{"update menu true", "updatePost menu"}));
    EXPECT_DOUBLE_EQ(LumG::sound->music->get_time(), stoppedAt);

    // The script's square, on the top-most camera, over the play screen's white.
    const auto shot = keep("custom_overlay");
    ASSERT_NE(open->get_cameras(), nullptr);
    EXPECT_EQ(open->get_cameras()->front().get(), LumG::cameras->list->back().get());
    const uint32_t inside = at(*shot, 100, 100);
    EXPECT_GT((inside >> 16) & 0xFF, 200u) << std::hex << inside;
    EXPECT_LT((inside >> 8) & 0xFF, 60u) << std::hex << inside;
    EXPECT_GT(overlaytest::brightness(at(*shot, 600, 400)), 600) << "the play screen still drawn beneath";
    take();  // the screenshot's own step

    script->set("closeNow", true);
    frame();
    // The close runs inside the script's update: the song resumes and the instance is cleared at
    // once, yet updatePost still arrives with the name. Destroy waits for the next frame.
    EXPECT_EQ(take(), (Lines{"update menu true", "resume", "closed true", "updatePost menu"}));
    EXPECT_FALSE(play->paused);
    EXPECT_EQ(CustomSubstate::instance, nullptr);
    frame();
    EXPECT_EQ(take(), (Lines{"destroy menu"}));
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(LumG::sound->music->get_playing());
    EXPECT_NEAR(LumG::sound->music->get_time(), stoppedAt, 100) << "the song goes on from where it stopped";
    EXPECT_EQ(script->call("closeAgain"), Dynamic(false));
}

TEST_F(CustomOverlay, WithoutThePauseFlagTheSongPlaysOn) {
    ASSERT_NE(startSong(), nullptr);
    TambleLua* script = attach();
    // Lets the play screen keep stepping beneath the overlay.
    play->persistentUpdate = true;
    script->set("wantOpen", true);
    frame();
    ASSERT_NE(dynamic_cast<CustomSubstate*>(overlay()), nullptr);
    EXPECT_FALSE(play->paused);
    const double at = LumG::sound->music->get_time();
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_TRUE(LumG::sound->music->get_playing());
    EXPECT_GT(LumG::sound->music->get_time(), at);
    take();
    // Closed between frames by a direct call, which answers true only while an overlay is open;
    // after the destroy it answers false.
    EXPECT_EQ(script->call("closeAgain"), Dynamic(true));
    EXPECT_EQ(take(), Lines{}) << "no resume for a song that never paused";
    frame();
    EXPECT_EQ(take(), (Lines{"destroy menu"}));
    EXPECT_EQ(script->call("closeAgain"), Dynamic(false));

    // Without a name the events carry none.
    script->set("overlayName", Dynamic());
    script->set("wantOpen", true);
    frame();
    // The empty name leaves its separators behind, hence the two spaces in "update  true".
    EXPECT_EQ(take(), (Lines{"create ", "createPost ", "update  true", "updatePost "}));
    EXPECT_TRUE(CustomSubstate::name.isNull());
    EXPECT_EQ(script->call("closeAgain"), Dynamic(true));
    // Runs the pending destroy before teardown starts.
    frame();
}
