// Input through the whole path: SDL events pushed into a real window, translated by the
// platform, turned into per-step states by the engine's own managers, and the cursor read
// back from the window's pixels.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/LumState.hpp"
#include "lumen/input/LumSwipe.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/GraphicCursor.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/input/mouse/LumMouseEvent.hpp"
#include "lumen/input/touch/LumTouch.hpp"
#include "lumen/input/touch/LumTouchManager.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSplash.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/system/ui/LumSoundTray.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "platform/KeyMapping.hpp"
#include "platform/KeyboardEvent.hpp"
#include "platform/Timer.hpp"
#include "lumen/input/InputWindow.hpp"

namespace {

using lumen::LumG;
using lumen::LumKey;
using S = lumen::LumInputStatus;
using namespace bmtest;

using lumen::test::InputWindow;

// Follows one key through press, hold, release and rest. The flags overlap: the press frame
// reports justPressed and pressed together, while the release frame reports justReleased with
// pressed already false. With A as the sole key used, ANY follows A and NONE is its opposite.
TEST_F(InputWindow, KeysAreJustPressedPressedAndJustReleasedStepByStep) {
    lumen::LumKeyboard& keys = *LumG::keys;
    struct Row {
        const char* when;
        bool justPressed, pressed, justReleased, any, none;
    };
    auto expect = [&](const Row& r) {
        EXPECT_EQ(keys.justPressed->check(LumKey::A), r.justPressed) << r.when;
        EXPECT_EQ(keys.pressed->check(LumKey::A), r.pressed) << r.when;
        EXPECT_EQ(keys.justReleased->check(LumKey::A), r.justReleased) << r.when;
        EXPECT_EQ(keys.checkStatus(LumKey::ANY, S::PRESSED), r.any) << r.when;
        EXPECT_EQ(keys.checkStatus(LumKey::NONE, S::PRESSED), r.none) << r.when;
    };
    key(sdl::KEYDOWN, sdl::SYM_A, sdl::SCANCODE_A);
    frame();
    expect({"press", true, true, false, true, false});
    frame();
    expect({"held", false, true, false, true, false});
    key(sdl::KEYUP, sdl::SYM_A, sdl::SCANCODE_A);
    frame();
    expect({"release", false, false, true, false, true});
    frame();
    expect({"after", false, false, false, false, true});
}

// A quick tap or a touchpad click: down and up arrive before one frame.
TEST_F(InputWindow, AShortKeyPressOrClickBetweenTwoFramesIsJustPressedInTheNext) {
    lumen::LumKeyboard& keys = *LumG::keys;
    lumen::LumMouse& mouse = *LumG::mouse;
    struct Row {
        const char* when;
        bool justPressed, pressed, justReleased;
    };
    auto expect = [&](const Row& r) {
        EXPECT_EQ(keys.justPressed->check(LumKey::A), r.justPressed) << "key " << r.when;
        EXPECT_EQ(keys.pressed->check(LumKey::A), r.pressed) << "key " << r.when;
        EXPECT_EQ(keys.justReleased->check(LumKey::A), r.justReleased) << "key " << r.when;
        EXPECT_EQ(mouse.get_justPressed(), r.justPressed) << "mouse " << r.when;
        EXPECT_EQ(mouse.get_pressed(), r.pressed) << "mouse " << r.when;
        EXPECT_EQ(mouse.get_justReleased(), r.justReleased) << "mouse " << r.when;
    };
    pushMotion(20, 50);
    frame();
    // The second round shows that the release put off in the first leaves nothing behind: a fresh
    // tap is again a full press.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        key(sdl::KEYDOWN, sdl::SYM_A, sdl::SCANCODE_A);
        key(sdl::KEYUP, sdl::SYM_A, sdl::SCANCODE_A);
        pushButton(sdl::MOUSEBUTTONDOWN, sdl::BUTTON_LEFT, 20, 50);
        pushButton(sdl::MOUSEBUTTONUP, sdl::BUTTON_LEFT, 40, 50);
        // Both edges are already in when this frame runs, yet it reports the press alone and the
        // release one frame later. Applying both at once would leave the key up and the tap
        // unseen.
        frame();
        expect({"tap", true, true, false});
        frame();
        expect({"next", false, false, true});
        frame();
        expect({"after", false, false, false});
    }
    // Each click still ends in one swipe.
    EXPECT_EQ(swipes.size(), 2u);
}

TEST_F(InputWindow, EveryKeyOfThePlatformTableReachesItsNamedCell) {
    lumen::LumKeyboard& keys = *LumG::keys;
    std::set<int32_t> reached;
    platform::KeyMapping::eachRow([&](int32_t sym, int32_t scancode, int keyCode) {
        SCOPED_TRACE(keyCode);
        // A fatal assertion inside a lambda ends that call alone, so a row without a name is
        // skipped and the walk goes on with the next one.
        ASSERT_TRUE(LumKey::toString(keyCode)) << "no name for " << keyCode;
        key(sdl::KEYDOWN, sym, int32_t(scancode));
        frame();
        EXPECT_EQ(keys.firstJustPressed(), keyCode);
        EXPECT_TRUE(keys.justPressed->check(keyCode));
        key(sdl::KEYUP, sym, int32_t(scancode));
        frame();
        EXPECT_TRUE(keys.justReleased->check(keyCode));
        // An idle frame lets justReleased run out, so the next row starts with no key active.
        frame();
        EXPECT_TRUE(keys.pressed->get_NONE());
        reached.insert(keyCode);
    });
    // The reverse direction: each name must have been reached by some platform row. ANY is a query
    // rather than a physical key, so it is left out.
    for (const auto& [name, code] : LumKey::fromStringMap())
        if (code != LumKey::ANY) { EXPECT_TRUE(reached.count(code)) << name << " has no SDL key"; }
}

// One tap moves the volume by 0.1: 0.5 up once is 0.6, then down twice is 0.4. The comparisons
// allow 1e-9 because tenths are not exact in a double.
TEST_F(InputWindow, TheVolumeKeysStepTheMasterVolumeAndShowTheTray) {
    ASSERT_TRUE(LumG::sound);
    LumG::sound->set_volume(0.5);
    auto tap = [&](int keyCode) {
        bool found = false;
        platform::KeyMapping::eachRow([&](int32_t sym, int32_t scancode, int code) {
            // The callback returns nothing and so can't break off the walk; found makes it act on
            // the first matching row. Without it, a code listed twice would be tapped twice and
            // move the volume twice.
            if (code != keyCode || found) return;
            found = true;
            key(sdl::KEYDOWN, sym, scancode);
            frame();
            key(sdl::KEYUP, sym, scancode);
            frame();
        });
        ASSERT_TRUE(found) << keyCode;
    };
    tap(LumKey::PLUS);
    EXPECT_NEAR(LumG::sound->get_volume(), 0.6, 1e-9);
    ASSERT_TRUE(LumG::sound->get_soundTray());
    EXPECT_TRUE(LumG::sound->get_soundTray()->active);
    tap(LumKey::MINUS);
    tap(LumKey::MINUS);
    EXPECT_NEAR(LumG::sound->get_volume(), 0.4, 1e-9);
    tap(LumKey::ZERO);
    EXPECT_TRUE(LumG::sound->muted);
}

// Compares the event's timestamp with the timer read inside the listener, that is, at dispatch. A
// stamp taken when the frame picked the event up, not when the key went down, would make the gap
// nearly 0.
TEST_F(InputWindow, KeyEventsKeepTheTimeTheyArrived) {
    int stamped = 0, dispatched = 0;
    app->stage().addEventListener(platform::KeyboardEvent::KEY_DOWN, [&](platform::Event& e) {
        stamped = e.timestamp;
        dispatched = platform::getTimer();
    });
    key(sdl::KEYDOWN, sdl::SYM_SPACE, sdl::SCANCODE_SPACE);
    // Real time has to pass here, since the timestamp is checked against the real timer. The lower
    // bound of 50 leaves 10 ms of slack; the upper one adds up to 617 so that a slow machine still
    // passes.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    now += 40;  // the frame that sees it starts later than the key went down
    frame();
    EXPECT_GE(dispatched - stamped, 50);
    EXPECT_LE(dispatched - stamped, 60 + 17 + 40 + 500);
}

// No key-up or button-up is pushed in this test, so the releases seen below come from the handling
// of the focus events themselves.
TEST_F(InputWindow, LosingFocusReleasesHeldKeysAndTheMouseButtonsOnReturn) {
    lumen::LumKeyboard& keys = *LumG::keys;
    key(sdl::KEYDOWN, sdl::SYM_SPACE, sdl::SCANCODE_SPACE);
    pushButton(sdl::MOUSEBUTTONDOWN, sdl::BUTTON_LEFT, 10, 40);
    frame();
    ASSERT_TRUE(keys.pressed->check(LumKey::SPACE));
    ASSERT_TRUE(LumG::mouse->get_pressed());
    pushWindow(sdl::WINDOWEVENT_FOCUS_LOST);
    frame();
    EXPECT_FALSE(LumG::mouse->visible);
    EXPECT_TRUE(sdl::cursorShown());
    pushWindow(sdl::WINDOWEVENT_FOCUS_GAINED);
    frame();
    // The key is let go through the ordinary edge, one frame of justReleased and then plain
    // released, so game code waiting for a release still gets one.
    EXPECT_TRUE(keys.justReleased->check(LumKey::SPACE));
    EXPECT_FALSE(LumG::mouse->get_pressed());
    EXPECT_TRUE(LumG::mouse->visible);
    EXPECT_FALSE(sdl::cursorShown());
    frame();
    EXPECT_TRUE(keys.released->check(LumKey::SPACE));
    EXPECT_FALSE(keys.justReleased->check(LumKey::SPACE));
}

TEST_F(InputWindow, TheMouseMapsTheLetterboxedWindowToScreenAndWorld) {
    // The numbers below rest on this layout: scale 2 and a top offset of 30 window pixels. Window
    // (100, 130) gives x 100 / 2 = 50 and y (130 - 30) / 2 = 50.
    ASSERT_DOUBLE_EQ(LumG::scaleMode->scale->x, 2);
    ASSERT_DOUBLE_EQ(game->y, 30);
    lumen::LumMouse& mouse = *LumG::mouse;
    pushMotion(100, 130);  // game pixels (50, 50)
    frame();
    EXPECT_EQ(mouse._globalScreenX, 50);
    EXPECT_EQ(mouse._globalScreenY, 50);
    EXPECT_EQ(mouse.screenX, 50);
    EXPECT_EQ(mouse.y, 50);

    lumen::LumCamera& camera = *LumG::camera;
    camera.set_zoom(2);
    camera.scroll->set(100, -20);
    frame();
    EXPECT_EQ(mouse.screenX, 65);  // ((2 - 1) * 80 + 50) / 2
    EXPECT_EQ(mouse.screenY, 47);  // ((2 - 1) * 45 + 50) / 2, cut
    // World position is the zoomed screen position plus the scroll: 65 + 100 = 165, and below 47 -
    // 20 = 27.
    EXPECT_EQ(mouse.x, 165);
    EXPECT_EQ(mouse.y, 27);
    // No motion was pushed since the last frame: zoom and scroll moved the world point under a
    // resting pointer, and that counts as a move.
    EXPECT_TRUE(mouse.get_justMoved());

    // A camera starting at x 40 with zoom 1 and scroll 7 sees the same pointer at 50 - 40 + 7 =
    // 17; the main camera's zoom plays no part.
    auto other = runtime::make<lumen::LumCamera>(40, 0, 80, 90, 1);
    other->scroll->set(7, 0);
    runtime::Ref<lumen::LumPoint> p = mouse.getWorldPosition(other.get());
    EXPECT_DOUBLE_EQ(p->x, 17);
    EXPECT_DOUBLE_EQ(p->y, 50);
    p->put();
}

// The buttons go down in one frame but come up by two routes: left by its own button event, middle
// and right because the pointer leaves the window.
TEST_F(InputWindow, ThreeButtonsTheWheelAndASwipe) {
    lumen::LumMouse& mouse = *LumG::mouse;
    pushMotion(20, 50);
    pushButton(sdl::MOUSEBUTTONDOWN, sdl::BUTTON_LEFT, 20, 50);
    pushButton(sdl::MOUSEBUTTONDOWN, sdl::BUTTON_MIDDLE, 20, 50);
    pushButton(sdl::MOUSEBUTTONDOWN, sdl::BUTTON_RIGHT, 20, 50);
    frame();
    EXPECT_TRUE(mouse.get_justPressed());
    EXPECT_TRUE(mouse.get_justPressedMiddle());
    EXPECT_TRUE(mouse.get_justPressedRight());
    pushWheel(2);
    pushMotion(80, 50);
    frame();
    EXPECT_EQ(mouse.wheel, 2);
    EXPECT_TRUE(mouse.get_pressed());
    EXPECT_FALSE(mouse.get_justPressed());
    pushButton(sdl::MOUSEBUTTONUP, sdl::BUTTON_LEFT, 80, 50);
    pushWindow(sdl::WINDOWEVENT_LEAVE);
    frame();
    EXPECT_EQ(mouse.wheel, 0);
    EXPECT_TRUE(mouse.get_justReleased());
    EXPECT_TRUE(mouse.get_justReleasedMiddle());  // leaving the window
    EXPECT_TRUE(mouse.get_justReleasedRight());
    // Three releases, one swipe each: the left one went 30 game pixels to the right.
    ASSERT_EQ(swipes.size(), 3u);
    // The left button has swipe ID -1. Its path ran from window x 20 to 80, and those 60 pixels at
    // scale 2 make a distance of 30.
    EXPECT_EQ(swipes[0].id, -1);
    EXPECT_DOUBLE_EQ(swipes[0].distance, 30);
    EXPECT_DOUBLE_EQ(swipes[0].degrees, 0);
}

TEST_F(InputWindow, TwoQuickClicksOnAnObjectMakeADoubleClick) {
    auto box = runtime::make<lumen::LumObject>(40, 40, 20, 20);  // window (80..120, 110..150)
    std::vector<std::string> log;
    // The callback outlives the call to note, so it copies the text pointer; the log is shared by
    // reference because the order across all callbacks is what gets checked.
    auto note = [&](const char* what) { return lumen::LumMouseCallback([&log, what](lumen::LumObject*) { log.push_back(what); }); };
    lumen::LumMouseEvent::add(box.get(), note("down"), note("up"), note("over"), note("out"));
    lumen::LumMouseEvent::setMouseClickCallback(box.get(), note("click"));
    lumen::LumMouseEvent::setMouseDoubleClickCallback(box.get(), note("double"));
    pushMotion(100, 130);
    frame();
    for (int i = 0; i < 2; ++i) {
        pushButton(sdl::MOUSEBUTTONDOWN, sdl::BUTTON_LEFT, 100, 130);
        frame();
        pushButton(sdl::MOUSEBUTTONUP, sdl::BUTTON_LEFT, 100, 130);
        frame();
    }
    // "over" comes once, as the pointer never leaves the box. The second click is still reported
    // as a click before "double", so code handling both callbacks gets two clicks as well.
    EXPECT_EQ(log, (std::vector<std::string>{"over", "down", "up", "click", "down", "up", "click", "double"}));
}

TEST_F(InputWindow, TheCursorShowsItsImageAtThePointerOrTheSystemCursor) {
    runtime::Ref<platform::BitmapData> arrow = lumen::GraphicCursor::make();
    pushMotion(100, 130);
    frame();
    runtime::Ref<platform::BitmapData> pixels = shot();
    ASSERT_TRUE(pixels);
    EXPECT_FALSE(sdl::cursorShown());
    // The tip sits on the pointer; the arrow is drawn pixel for pixel below and right of it.
    const std::pair<int, int> probes[] = {{0, 0}, {3, 8}, {1, 12}, {5, 20}, {12, 3}};
    // Offsets count window pixels from the pointer, so the arrow is not enlarged by the game's
    // scale of 2. Forcing full alpha means that a transparent arrow pixel of value 0 is looked for
    // as opaque black, the background expected there.
    for (const auto& [dx, dy] : probes)
        EXPECT_TRUE(nearColor(pixels->getPixel32(100 + dx, 130 + dy), arrow->getPixel32(dx, dy) | 0xFF000000u, 2))
            << dx << "," << dy;
    // Makes sure the probes can tell something: (3, 8) is painted and (12, 3) is transparent. With
    // blank probes alone the loop could pass with no cursor drawn.
    EXPECT_NE(arrow->getPixel32(3, 8) >> 24, 0u);
    EXPECT_EQ(arrow->getPixel32(12, 3) >> 24, 0u);

    LumG::mouse->set_useSystemCursor(true);
    pixels = shot();
    EXPECT_TRUE(sdl::cursorShown());
    EXPECT_FALSE(nearColor(pixels->getPixel32(103, 138), arrow->getPixel32(3, 8), 2));

    LumG::mouse->set_useSystemCursor(false);
    LumG::mouse->set_visible(false);
    pixels = shot();
    EXPECT_FALSE(sdl::cursorShown());
    EXPECT_FALSE(nearColor(pixels->getPixel32(103, 138), arrow->getPixel32(3, 8), 2));
}

TEST_F(InputWindow, FingersBecomeTouchesAndSwipes) {
    lumen::LumTouchManager& touches = *LumG::touches;
    EXPECT_EQ(lumen::LumTouchManager::maxTouchPoints, 2);
    // SDL gives finger positions as fractions of the window, here 320 by 240: 0.25 * 320 = 80 and
    // 0.5 * 240 = 120, which become 80 / 2 = 40 and (120 - 30) / 2 = 45.
    pushFinger(sdl::FINGERDOWN, 7, 0.25f, 0.5f);  // stage (80, 120): game (40, 45)
    pushFinger(sdl::FINGERDOWN, 8, 0.75f, 0.5f);
    pushFinger(sdl::FINGERDOWN, 9, 0.5f, 0.25f);  // more fingers than the reported maximum
    frame();
    ASSERT_EQ(touches.list->size(), 3u);
    lumen::LumTouch* first = touches.getFirst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->get_touchPointID(), 7);
    EXPECT_TRUE(first->get_justPressed());
    EXPECT_EQ(first->x, 40);
    EXPECT_EQ(first->y, 45);
    EXPECT_EQ(touches.justStarted().size(), 3u);

    // Moves the finger to game x 0.5 * 320 / 2 = 80, 40 away from its start; that is the swipe
    // distance checked after the release. The last argument is the pressure.
    pushFinger(sdl::FINGERMOTION, 7, 0.5f, 0.5f, 0.5f);
    frame();
    EXPECT_TRUE(first->get_pressed());
    EXPECT_EQ(first->x, 80);
    EXPECT_DOUBLE_EQ(first->pressure, 0.5);

    pushFinger(sdl::FINGERUP, 7, 0.5f, 0.5f);
    pushFinger(sdl::FINGERUP, 8, 0.75f, 0.5f);
    frame();
    EXPECT_TRUE(first->get_justReleased());
    ASSERT_EQ(swipes.size(), 2u);
    EXPECT_EQ(swipes[0].id, 8);  // the list is walked from the newest touch
    EXPECT_EQ(swipes[1].id, 7);
    EXPECT_DOUBLE_EQ(swipes[1].distance, 40);
    frame();
    EXPECT_EQ(touches.list->size(), 3u);  // released, still listed for one step
    // Removal lags behind release: just released in one frame, still listed in the second, gone in
    // the third. Finger 9 is still down, so one touch remains.
    frame();
    EXPECT_EQ(touches.list->size(), 1u);
    EXPECT_EQ(touches.getByID(7), nullptr);
    // Removed touches are kept, and the next finger takes one over. A raw pointer such as first
    // can therefore come to stand for another finger and must not be relied on once its touch has
    // left the list.
    EXPECT_EQ(touches._inactiveTouches->size(), 2u);

    pushFinger(sdl::FINGERDOWN, 11, 0.1f, 0.5f);  // reuses the touch kept last
    frame();
    EXPECT_EQ(touches._inactiveTouches->size(), 1u);
    EXPECT_EQ(touches.getByID(11)->get_justPressed(), true);
}

}  // namespace
