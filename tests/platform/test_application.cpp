// The application's loop and the stage events it makes from SDL events pushed into the
// queue. Needs a display (runs under xvfb-run).

#include <SDL.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "TestWindow.hpp"
#include "support/ClipboardLock.hpp"
#include "platform/KeyboardEvent.hpp"
#include "platform/MouseEvent.hpp"
#include "platform/Stage.hpp"
#include "platform/System.hpp"
#include "runtime/Exception.hpp"

using bmtest::WindowTest;
using platform::Event;
using platform::KeyboardEvent;
using platform::MouseEvent;

namespace {

using ApplicationTest = WindowTest;

// Gives one line of text per event, so that a whole sequence can be compared as a vector of
// strings. Modifiers, the held button and the wheel delta are written only when set; a stray one
// therefore breaks the comparison just as a missing one does. Events of other kinds give their
// type alone.
std::string describe(const Event& e) {
    if (const auto* k = e.as<KeyboardEvent>())
        return e.type + " " + std::to_string(k->keyCode) + " " + std::to_string(k->charCode) + " loc" +
               std::to_string(int(k->keyLocation)) + (k->shiftKey ? " shift" : "") +
               (k->ctrlKey ? " ctrl" : "");
    // The number after b is a mask of the buttons held: 1 left, 2 right, 4 middle, so left and
    // right together read b3.
    if (const auto* m = e.as<MouseEvent>())
        return e.type + " " + std::to_string(int(m->stageX)) + "," + std::to_string(int(m->stageY)) +
               " b" + std::to_string(m->buttons) + (m->buttonDown ? " down" : "") +
               (m->delta ? " d" + std::to_string(m->delta) : "");
    return e.type;
}

// The listeners keep a reference to `log`, so it has to outlive every step that may dispatch one
// of these events.
void listenAll(platform::Stage& stage, std::vector<std::string>& log) {
    for (const char* type : {"keyDown", "keyUp", "activate", "deactivate", "resize", "mouseDown",
                             "mouseUp", "mouseMove", "mouseWheel", "rightMouseDown", "rightMouseUp",
                             "middleMouseDown", "middleMouseUp"})
        stage.addEventListener(type, [&log](Event& e) { log.push_back(describe(e)); });
}

}  // namespace

TEST_F(ApplicationTest, FrameEventsThenRenderEachStep) {
    std::vector<std::string> log;
    auto& stage = app->stage();
    // Registered in another order than the one expected below, so the log can only come out right
    // if the frame itself sets the order.
    for (const char* type : {"exitFrame", "enterFrame", "frameConstructed"})
        stage.addEventListener(type, [&log](Event& e) { log.push_back(e.type); });
    stage.addRenderCallback([&log](platform::Renderer&) { log.push_back("render"); });
    // The fixture has already run a step, so the count is compared with its value here and not
    // with zero.
    const uint64_t before = app->frameCount();
    app->step();
    app->step();
    EXPECT_EQ(app->frameCount(), before + 2);
    EXPECT_EQ(log, (std::vector<std::string>{"enterFrame", "frameConstructed", "exitFrame", "render",
                                             "enterFrame", "frameConstructed", "exitFrame", "render"}));
}

// The keys are written as code, character and location. SDL's a (97) becomes key code 65 with
// character 97, and the focus pair pushed between keys must keep its place among them.
TEST_F(ApplicationTest, InjectedKeyAndFocusEventsArriveInOrder) {
    std::vector<std::string> log;
    listenAll(app->stage(), log);
    bmtest::pushKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
    bmtest::pushKey(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A);
    bmtest::pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    bmtest::pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    // Shift changes the character and not the key: code 49 stays, and the character becomes 33,
    // the exclamation mark.
    bmtest::pushKey(SDL_KEYDOWN, SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT);
    bmtest::pushKey(SDL_KEYDOWN, SDLK_F1, SDL_SCANCODE_F1);
    bmtest::pushKey(SDL_KEYDOWN, SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL);
    // With Num Lock on, the keypad 7 carries character 55, the digit, but keeps its own key code
    // 103 and location 3.
    bmtest::pushKey(SDL_KEYDOWN, SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM);
    bmtest::pushKey(SDL_KEYUP, SDLK_LGUI, SDL_SCANCODE_LGUI);
    // One step drains the whole queue, all nine events.
    app->step();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "keyDown 65 97 loc0", "keyUp 65 97 loc0", "deactivate", "activate",
                       "keyDown 49 33 loc0 shift", "keyDown 112 0 loc0", "keyDown 17 0 loc2 ctrl",
                       "keyDown 103 55 loc3", "keyUp 15 0 loc1"}));
    EXPECT_TRUE(app->stage().focused());
}

// The focus state carries over between steps: three pushes, one per step, give only two stage
// events.
TEST_F(ApplicationTest, FocusLostStaysLostUntilGained) {
    std::vector<std::string> log;
    listenAll(app->stage(), log);
    bmtest::pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    app->step();
    EXPECT_FALSE(app->stage().focused());
    bmtest::pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);  // repeated: no second deactivate
    app->step();
    bmtest::pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    app->step();
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate", "activate"}));
}

TEST_F(ApplicationTest, ResizeGivesTheNewStageSize) {
    std::vector<std::string> log;
    // The listener reads the size from the stage, so the stage must hold the new size before it
    // dispatches the event.
    app->stage().addEventListener("resize", [&](Event&) {
        log.push_back(std::to_string(app->stage().stageWidth()) + "x" +
                      std::to_string(app->stage().stageHeight()));
    });
    EXPECT_EQ(app->stage().stageWidth(), kWidth);
    EXPECT_EQ(app->stage().stageHeight(), kHeight);
    // SDL reports one size change as both RESIZED and SIZE_CHANGED: one "resize".
    bmtest::pushWindow(SDL_WINDOWEVENT_RESIZED, 800, 600);
    bmtest::pushWindow(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    app->step();
    // SIZE_CHANGED alone is enough for a resize. The real window never changed here, so the
    // expected sizes come from the event's two data values.
    bmtest::pushWindow(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 576);
    app->step();
    EXPECT_EQ(log, (std::vector<std::string>{"800x600", "1024x576"}));
}

TEST_F(ApplicationTest, InjectedMouseEvents) {
    std::vector<std::string> log;
    listenAll(app->stage(), log);
    bmtest::pushMotion(10, 20);
    bmtest::pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 15, 25);
    bmtest::pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 15, 25);
    // The wheel push carries no position; the event takes the pointer's last one, 15,25. The
    // flipped push below turns its 2 into a delta of -2.
    bmtest::pushWheel(3);
    bmtest::pushWheel(2, SDL_MOUSEWHEEL_FLIPPED);
    // Releasing left takes the mask from 3 to 2, and `buttonDown` goes false although right is
    // still held: it follows the left button only.
    bmtest::pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 16, 26);
    bmtest::pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 16, 26);
    bmtest::pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 30, 40);
    bmtest::pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 30, 40);
    bmtest::pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 30, 40);  // no stage event
    app->step();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "mouseMove 10,20 b0", "mouseDown 15,25 b1 down", "rightMouseDown 15,25 b3 down",
                       "mouseWheel 15,25 b3 down d3", "mouseWheel 15,25 b3 down d-2",
                       "mouseUp 16,26 b2", "rightMouseUp 16,26 b0", "middleMouseDown 30,40 b4",
                       "middleMouseUp 30,40 b0"}));
}

TEST_F(ApplicationTest, RunFramesCountsFramesAndRunsExitHooksOnce) {
    std::vector<int> hooks;
    app->onExit([&](int code) { hooks.push_back(code); });
    // The second hook adds 100 so that the log shows both the order of registration and the code
    // passed: 0, then 0 + 100.
    app->onExit([&](int code) { hooks.push_back(code + 100); });
    int frames = 0;
    app->stage().addEventListener("enterFrame", [&](Event&) { ++frames; });
    // A high rate keeps the waits between frames near 1 ms.
    app->stage().setFrameRate(1000);
    EXPECT_EQ(app->runFrames(5), 0);
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(hooks, (std::vector<int>{0, 100}));
    // TearDown tests the pointer first, so the test may destroy the application itself.
    app.reset();  // closing does not run them again
    EXPECT_EQ(hooks, (std::vector<int>{0, 100}));
}

TEST_F(ApplicationTest, ClosingTheWindowEndsTheLoop) {
    int hookCalls = 0;
    app->onExit([&](int) { ++hookCalls; });
    int frames = 0;
    app->stage().addEventListener("enterFrame", [&](Event&) {
        // The close is pushed during frame 3 and taken from the queue before another enterFrame,
        // so the count stops at 3. Comparing with == pushes it once.
        if (++frames == 3) bmtest::pushWindow(SDL_WINDOWEVENT_CLOSE);
    });
    app->stage().setFrameRate(1000);
    EXPECT_EQ(app->run(1000), 0);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(hookCalls, 1);
    EXPECT_FALSE(app->running());
}

TEST_F(ApplicationTest, ExitInsideTheLoopReturnsTheCode) {
    std::vector<int> hooks;
    app->onExit([&](int code) { hooks.push_back(code); });
    int frames = 0;
    app->stage().addEventListener("enterFrame", [&](Event&) {
        EXPECT_TRUE(app->running());
        // The exit is asked for from inside a listener; the code 3 must reach both the hook and
        // the return value of `run`, and no fifth frame may begin.
        if (++frames == 4) platform::exit(3);
    });
    app->stage().setFrameRate(1000);
    EXPECT_EQ(app->run(), 3);
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(hooks, (std::vector<int>{3}));
}

// A frame reaches the window when the next one is drawn, so the driver rasterises it while
// the next frame's events and updates run; a loop with time to spare shows it before sleeping.
TEST_F(ApplicationTest, AFrameIsShownWhenTheNextIsDrawnOrBeforeTheLoopSleeps) {
    // Five different colours tell the frames apart on screen. The test draws exactly five: two
    // single steps use indexes 0 and 1, and the three paced frames use 2, 3 and 4.
    constexpr uint32_t kColours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu};
    size_t drawn = 0;
    app->stage().addRenderCallback([&](platform::Renderer& r) { r.clear(kColours[drawn++ % 5]); });
    std::vector<uint64_t> shownAtFrameStart;
    app->stage().addEventListener("enterFrame", [&](Event&) { shownAtFrameStart.push_back(app->framesShown()); });
    auto shown = [&] { return bmtest::shownPixel(app->windowId(), kWidth / 2, kHeight / 2); };
    // A shown pixel has no alpha, so it is dropped here. The signed 64-bit type leaves room for
    // the -1 of a failed read.
    auto rgb = [](uint32_t argb) { return int64_t(argb & 0xFFFFFFu); };

    if (!bmtest::keepShownContents(app->windowId())) {
        // Under CI the X server is ours and has the extension: not reading it is a fault there.
        if (bmtest::underCI()) FAIL() << "cannot read what an X window shows";
        GTEST_SKIP() << "cannot read what an X window shows";
    }
    // The step in SetUp left a frame drawn but not shown; showing it first keeps it out of `base`.
    app->presentFrame();  // the fixture's own first frame
    const uint64_t base = app->framesShown();
    app->step();
    // A failed read gives -1, which would satisfy the EXPECT_NE below without proving anything.
    ASSERT_GE(shown(), 0);
    EXPECT_EQ(app->framesShown(), base);
    EXPECT_NE(shown(), rgb(kColours[0])) << "shown before the next frame";
    // Drawing the second frame first shows the one before it, so colour 0 appears and colour 1 now
    // waits.
    app->step();
    EXPECT_EQ(shown(), rgb(kColours[0]));
    EXPECT_EQ(app->framesShown(), base + 1);
    app->presentFrame();
    // With no frame waiting, the call must not raise the count, which is why base + 2 is expected
    // after two calls.
    app->presentFrame();  // nothing more to show
    EXPECT_EQ(shown(), rgb(kColours[1]));
    EXPECT_EQ(app->framesShown(), base + 2);

    // Paced and with time to spare, each frame is shown before the next begins, and the last
    // when the loop ends.
    app->stage().setFrameRate(20);
    // Drops the two entries made by the single steps above.
    shownAtFrameStart.clear();
    app->runFrames(3);
    // Nothing waits when the loop starts, so frame one sees base + 2. Each frame is shown before
    // the sleep, so the next two see base + 3 and base + 4, and the end of the loop shows the
    // last.
    EXPECT_EQ(shownAtFrameStart, (std::vector<uint64_t>{base + 2, base + 3, base + 4}));
    EXPECT_EQ(app->framesShown(), base + 5);
    EXPECT_EQ(shown(), rgb(kColours[4]));
}

TEST_F(ApplicationTest, RunPacesFramesBySleeping) {
    app->stage().setFrameRate(50);
    const auto wall0 = std::chrono::steady_clock::now();
    // This clock counts processor time of the whole process, all threads together, so drawing work
    // counts as well; the 0.6 below leaves room for it.
    const std::clock_t cpu0 = std::clock();
    app->runFrames(11);  // ten waits of 20 ms
    const double cpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    // Ten waits of 20 ms make 0.2 s; 10 ms of slack allows for timer rounding. The upper limit is
    // wide for the sake of a loaded machine.
    EXPECT_GE(wall, 0.19);
    EXPECT_LT(wall, 5.0);
    EXPECT_LT(cpu, wall * 0.6) << "the loop spins instead of sleeping";
}

TEST_F(ApplicationTest, DisplayStateSwitchesTheWindow) {
    SDL_Window* window = SDL_GetWindowFromID(app->windowId());
    ASSERT_NE(window, nullptr);
    app->stage().setDisplayState(platform::StageDisplayState::FULL_SCREEN);
    EXPECT_EQ(app->stage().displayState(), platform::StageDisplayState::FULL_SCREEN);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    app->stage().setDisplayState(platform::StageDisplayState::NORMAL);
    // In SDL 2 the desktop mode's flag contains the plain fullscreen bit, so this one test rules
    // out both modes.
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
    app->stage().setDisplayState(platform::StageDisplayState::FULL_SCREEN_INTERACTIVE);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    app->stage().setDisplayState(platform::StageDisplayState::NORMAL);
}

TEST_F(ApplicationTest, ResizeWindowChangesTheWindowsSize) {
    SDL_Window* window = SDL_GetWindowFromID(app->windowId());
    ASSERT_NE(window, nullptr);
    app->resizeWindow(400, 300);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    // The refusal covers the whole call, so neither side may change.
    app->resizeWindow(0, -5);  // refused: the size stays
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
}

TEST_F(ApplicationTest, TheContextReportsItsTextureLimit) {
    EXPECT_GE(app->renderer().maxTextureSize(), 2048);
    EXPECT_LE(app->renderer().maxTextureSize(), 1 << 16);
}

TEST_F(ApplicationTest, ClipboardRoundTrip) {
    // The clipboard belongs to the display server, which other test processes share. The lock is
    // held to the end of the test, so the text set is still there when it is read back.
    bmtest::ClipboardLock lock;
    const std::string text = "Bright Morrow \xE2\x98\x80 clipboard";
    ASSERT_TRUE(platform::setClipboardText(text));
    EXPECT_EQ(platform::getClipboardText(), text);
}

TEST_F(ApplicationTest, OnlyOneApplicationAtATime) {
    EXPECT_EQ(platform::Application::current(), app.get());
    EXPECT_THROW(platform::Application second, runtime::Exception);
    // The failed constructor must neither replace nor clear the current application.
    EXPECT_EQ(platform::Application::current(), app.get());
}

// Freed memory inside the heap stays resident until trimmed; a switch asks for the trim once
// its frame is shown, so what that frame's drawing frees goes back too.
TEST_F(ApplicationTest, FreePagesGoBackOnceTheFrameIsShown) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "needs the C library's own heap";
#endif
    constexpr size_t kBlock = size_t(64) << 20;
    char* block = static_cast<char*>(std::malloc(kBlock));
    // Held above the block, so that the freed block is not the heap's top, trimmed by itself.
    char* above = static_cast<char*>(std::malloc(size_t(32) << 20));
    // The two blocks must be neighbours in one heap. Only then does freeing the lower one leave a
    // hole beneath a live block, which is the case being measured.
    ASSERT_TRUE(block && above > block && above < block + kBlock + 4096) << "the block is not below";
    // Pages count as resident only once written to, so the block is filled before it is freed.
    std::memset(block, 1, kBlock);
    // Reading the pointer through a volatile keeps the compiler from dropping the allocation and
    // the fill as unused.
    char* volatile freed = block;
    std::free(freed);
    // Measured after the free, so the 64 MB still count in this figure. The checks below allow a
    // drop of under 16 MB before the frame and ask for more than 48 MB after it, leaving 16 MB for
    // other allocations.
    const int64_t held = platform::totalMemory();

    platform::releaseFreeMemoryAfterFrame();
    EXPECT_GT(platform::totalMemory(), held - (int64_t(16) << 20)) << "given back before the frame";
    app->step();
    EXPECT_LT(platform::totalMemory(), held - (int64_t(48) << 20)) << "still resident after the frame";
    std::free(above);
}

// Mesa takes the window's GL calls on a thread of its own (named "<program>:gl0"), so that
// the driver's work on one frame runs while the engine makes the next; a player who set the
// option keeps theirs.
TEST_F(ApplicationTest, TheDriverTakesTheGlCallsOnAThreadOfItsOwn) {
    const char* setting = std::getenv("mesa_glthread");
    ASSERT_NE(setting, nullptr) << "the window opened without asking for the driver's GL thread";
    if (std::strcmp(setting, "true") != 0) GTEST_SKIP() << "the player's own setting: " << setting;
    app->step();
    bool found = false;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* t = readdir(tasks)) {
            // Skips the "." and ".." entries; the rest are one directory per thread.
            if (t->d_name[0] == '.') continue;
            // A thread that ends during the walk leaves this stream unopened and the name empty,
            // which matches nothing.
            std::ifstream comm(std::string("/proc/self/task/") + t->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            // The length is tested first because size() - 4 would wrap round for a shorter name
            // and compare() would throw.
            if (name.size() >= 4 && name.compare(name.size() - 4, 4, ":gl0") == 0) found = true;
        }
        closedir(tasks);
    }
    EXPECT_TRUE(found) << "no GL thread of the driver's in this process";
}

// A save past the file-size limit must fail, not end the game: the window's start-up ignores
// the signal such a write raises.
TEST_F(ApplicationTest, StartUpIgnoresTheFileSizeSignal) {
    struct sigaction now {};
    // With a null new action the call only reads the present one. While the signal is ignored, a
    // write past the limit returns an error instead of ending the process.
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
}
