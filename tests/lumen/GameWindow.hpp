#pragma once
// Drawn tests in a real window (xvfb-run). `GameWindow` runs a whole game in it on a test
// clock, fed by SDL events pushed into the window, with its own empty save folder.
// `CameraWindow` has no game: one camera over the whole window, drawn and read back.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lumen/LumCamera.hpp"
#include "lumen/LumGame.hpp"
#include "platform/BitmapData.hpp"
#include "platform/TestWindow.hpp"

namespace lumen::test {

class GameWindow : public bmtest::WindowTest {
protected:
    // A game of the given size (scaled into the 320 x 240 window) starting in `initialState`
    // (a plain state if null); each frame moves the clock on by `frameMs`.
    explicit GameWindow(int gameWidth = kWidth, int gameHeight = kHeight, const runtime::ClassInfo* initialState = nullptr,
                        int frameMs = 17);

    void SetUp() override;
    void TearDown() override;
    // Engine-wide settings the fixture keeps clean: run after the globals are reset on the way
    // in, and after the game has gone on the way out.
    virtual void clearGlobals() {}
    // The game exists and is on the stage; its first frame has not run yet.
    virtual void gameMade() {}

    void frame();
    // One frame, and the window's pixels as drawn in it.
    runtime::Ref<platform::BitmapData> shot();

    int now = 1000;
    runtime::Ref<LumGame> game;
    std::string saveDir;

private:
    int gameWidth_, gameHeight_, frameMs_;
    const runtime::ClassInfo* initialState_;
};

// A game whose pixels are window pixels, drawn over `background` with the engine's cursor
// hidden and the nine-slice caches emptied, so widgets draw only themselves.
class WidgetGameWindow : public GameWindow {
protected:
    explicit WidgetGameWindow(uint32_t background, const runtime::ClassInfo* initialState = nullptr)
        : GameWindow(kWidth, kHeight, initialState), background_(background) {}
    void SetUp() override;
    void TearDown() override;

private:
    uint32_t background_;
};

class CameraWindow : public bmtest::WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Draws with `draw` through the camera and returns the window as it shows it.
    runtime::Ref<platform::BitmapData> frame(const std::function<void()>& draw);

    // Over the whole window, on black.
    runtime::Ref<LumCamera> camera;
};

}  // namespace lumen::test
