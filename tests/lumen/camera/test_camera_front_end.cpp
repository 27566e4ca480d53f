// The camera list, the default draw targets and the per-frame passes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CameraFixture.hpp"
#include "lumen/graphics/display/DisplayGraphics.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/util/LumSignal.hpp"
#include "runtime/Reflect.hpp"

using lumen::CameraFrontEnd;
using lumen::LumCamera;
using lumen::LumG;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Records the list's signals as text with the camera's ID at that moment, so tests can check order
// and numbering together. The base SetUp must run first, because front is borrowed from
// LumG::cameras.
class CameraFrontEndTest : public lumen::test::CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        front = LumG::cameras.get();
        front->cameraAdded->add([this](LumCamera* c) { log.push_back("added " + std::to_string(c->ID)); });
        front->cameraRemoved->add([this](LumCamera* c) { log.push_back("removed " + std::to_string(c->ID)); });
    }
    CameraFrontEnd* front = nullptr;
    std::vector<std::string> log;
};

TEST_F(CameraFrontEndTest, ResetOnAnEmptyListMakesOneGameSizedMainCamera) {
    // With no camera given, reset() makes one itself, and it becomes the main camera, the first in
    // the list and the sole default draw target.
    front->reset();
    ASSERT_EQ(front->list->size(), 1u);
    LumCamera* c = (*front->list)[0].get();
    EXPECT_EQ(c->width, 1280);
    EXPECT_EQ(c->height, 720);
    EXPECT_EQ(c->x, 0);
    EXPECT_EQ(c->ID, 0);
    EXPECT_EQ(LumG::camera.get(), c);
    ASSERT_EQ(front->defaults->size(), 1u);
    EXPECT_EQ((*front->defaults)[0].get(), c);
    // Both names refer to the same array object, not to equal copies, so a change to the defaults
    // shows through either.
    EXPECT_EQ(LumCamera::_defaultCameras.get(), front->defaults.get());
}

TEST_F(CameraFrontEndTest, ResetDestroysEveryCameraInOrderBeforeAddingTheNewOne) {
    // These references keep the cameras' memory alive after removal, so that exists can still be
    // read below.
    Ref<LumCamera> old[3];
    for (auto& c : old) front->add((c = runtime::make<LumCamera>()).get());
    // Drops the three "added" entries, leaving just what reset() causes.
    log.clear();
    auto main = runtime::make<LumCamera>();
    front->reset(main.get());
    // Removing the first renumbers the rest each time (tile rendering).
    EXPECT_EQ(log, (std::vector<std::string>{"removed 0", "removed 0", "removed 0", "added 0"}));
    for (auto& c : old) EXPECT_FALSE(c->exists);
    EXPECT_EQ(LumG::camera.get(), main.get());
}

TEST_F(CameraFrontEndTest, AddAndRemoveKeepListsAndNumbers) {
    front->reset();
    auto overlay = runtime::make<LumCamera>();
    // False keeps the camera out of the default draw targets: it joins the list, but defaults
    // stays at one.
    front->add(overlay.get(), false);
    EXPECT_EQ(overlay->ID, 1);
    EXPECT_EQ(front->list->size(), 2u);
    EXPECT_EQ(front->defaults->size(), 1u);

    auto third = runtime::make<LumCamera>();
    front->add(third.get());
    // Removal destroys the camera by default and closes the gap in the numbers: overlay goes from
    // 1 to 0 and third from 2 to 1.
    front->remove(LumG::camera.get());
    EXPECT_EQ(overlay->ID, 0);
    EXPECT_EQ(third->ID, 1);
    EXPECT_EQ(LumG::camera->exists, false);  // still named until the next reset

    // With false the camera leaves the list undestroyed, so it can be added again. It then goes to
    // the end, after third, and gets ID 1.
    front->remove(overlay.get(), false);
    EXPECT_TRUE(overlay->exists);
    EXPECT_EQ(front->list->size(), 1u);
    front->add(overlay.get());
    EXPECT_EQ(overlay->ID, 1);

    log.clear();
    auto stranger = runtime::make<LumCamera>();
    // A camera that is not in the list is neither signalled nor destroyed, and null is ignored.
    front->remove(stranger.get());
    front->remove(nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(stranger->exists);
}

TEST_F(CameraFrontEndTest, BlitRemovalKeepsTheOtherNumbers) {
    // The render mode is switched before any camera is made, because the constructor chooses
    // between a pixel buffer and a canvas.
    useBlitting();
    Ref<LumCamera> c[3];
    for (auto& cam : c) front->add((cam = runtime::make<LumCamera>(0, 0, 8, 8)).get());
    // When blitting, the IDs 1 and 2 stay as they are and no longer match the list positions 0 and
    // 1. Code must not use ID as an index in this mode.
    front->remove(c[0].get());
    EXPECT_EQ(c[1]->ID, 1);
    EXPECT_EQ(c[2]->ID, 2);
}

TEST_F(CameraFrontEndTest, DefaultDrawTargets) {
    front->reset();
    auto hud = runtime::make<LumCamera>();
    front->add(hud.get(), false);
    front->setDefaultDrawTarget(hud.get(), true);
    // Repeating a call changes nothing: the camera is not entered twice, and the second removal
    // below finds nothing to take out.
    front->setDefaultDrawTarget(hud.get(), true);
    EXPECT_EQ(front->defaults->size(), 2u);
    front->setDefaultDrawTarget(hud.get(), false);
    front->setDefaultDrawTarget(hud.get(), false);
    EXPECT_EQ(front->defaults->size(), 1u);
    auto stranger = runtime::make<LumCamera>();
    // Only cameras in the list can become default targets, so this call has no effect.
    front->setDefaultDrawTarget(stranger.get(), true);
    EXPECT_EQ(front->defaults->size(), 1u);
}

TEST_F(CameraFrontEndTest, BackgroundColourReadsTheMainCameraAndWritesAll) {
    // With no main camera the getter falls back to opaque black.
    EXPECT_EQ(uint32_t(front->get_bgColor()), 0xFF000000u);
    front->reset();
    auto second = runtime::make<LumCamera>();
    front->add(second.get());
    front->set_bgColor(0x11223344);
    EXPECT_EQ(second->bgColor, 0x11223344);
    EXPECT_EQ(front->get_bgColor(), 0x11223344);
    auto later = runtime::make<LumCamera>();
    // This camera was never added, so its colour comes from the shared default, which the setter
    // writes as well.
    EXPECT_EQ(later->bgColor, 0x11223344);
    Dynamic d = Dynamic::instance(front);
    // Writing by name must run set_bgColor() to reach the second camera.
    runtime::Reflect::setProperty(d, "bgColor", 0x55);
    EXPECT_EQ(second->bgColor, 0x55);
}

// What the passes do to each camera, by its flags.
class PassCamera : public LumCamera {
public:
    // Borrowed and used without a check, so it must be set before the first pass reaches the
    // camera.
    std::vector<std::string>* log = nullptr;
    std::string name;
    void update(double) override { log->push_back(name + ".update"); }
    void render() override { log->push_back(name + ".render"); }
    void drawFX() override { log->push_back(name + ".fx"); }
    void clearDrawStack() override { log->push_back(name + ".clear"); }
    // Writes the colour in decimal and the alpha as a byte, rounded: 0x80123456 arrives as 1193046
    // (0x123456) with alpha 128 / 255 and is logged as 128.
    void fill(int32_t color, bool, double alpha) override {
        log->push_back(name + ".fill " + std::to_string(color) + " " + std::to_string(int(alpha * 255 + 0.5)));
    }
};

TEST_F(CameraFrontEndTest, PassesVisitCamerasByTheirFlags) {
    std::vector<std::string> passes;
    // Sets the flags as plain fields and adds the camera last, so that the log pointer is in place
    // before the list can call it.
    auto make = [&](const char* n, bool visible, bool active) {
        auto c = runtime::make<PassCamera>();
        c->log = &passes;
        c->name = n;
        c->visible = visible;
        c->active = active;
        front->add(c.get());
        return c;
    };
    auto shown = make("shown", true, true);
    auto hidden = make("hidden", false, true);
    auto stopped = make("stopped", true, false);
    shown->bgColor = int32_t(0x80123456);
    stopped->bgColor = 0x00FFFFFF;
    front->update(0.1);
    front->lock();
    front->render();
    front->unlock();
    // Update follows active alone, so the hidden camera is updated; the drawing passes follow
    // visible alone, so the stopped one is drawn. lock() clears and fills one camera before moving
    // to the next, while render() and unlock() each make a full round. fill() is called even when
    // alpha is 0.
    EXPECT_EQ(passes, (std::vector<std::string>{"shown.update", "hidden.update", "shown.clear",
                                                "shown.fill 1193046 128", "stopped.clear", "stopped.fill 16777215 0",
                                                "shown.render", "stopped.render", "shown.fx", "stopped.fx"}));
}

TEST_F(CameraFrontEndTest, AnOverlayWithoutBackgroundAlphaGetsNoFill) {
    front->reset();
    auto overlay = runtime::make<LumCamera>();
    overlay->bgColor = 0x00FF0000;
    front->add(overlay.get(), false);
    LumG::camera->bgColor = int32_t(0x80FF0000);
    front->lock();
    // A clear background leaves no draw command at all, so the cameras beneath stay visible.
    EXPECT_TRUE(overlay->canvas->graphics().empty());
    ASSERT_EQ(LumG::camera->canvas->graphics().commands().size(), 1u);
    // The background's alpha byte 0x80 reaches the vertex as 128 / 255, about 0.502.
    EXPECT_NEAR(LumG::camera->canvas->graphics().commands()[0].batch.vertices()[0].ma, 128 / 255.0, 1e-6);
    // The next lock starts the canvas afresh.
    front->lock();
    EXPECT_EQ(LumG::camera->canvas->graphics().commands().size(), 1u);
}

TEST_F(CameraFrontEndTest, EffectsReachEveryCameraWithOneCallback) {
    front->reset();
    auto hidden = runtime::make<LumCamera>();
    hidden->visible = false;
    hidden->active = false;
    front->add(hidden.get());
    int done = 0;
    // One callback is shared by both cameras and runs once for each, so code that must act once
    // has to allow for repeats.
    front->flash(0xFFFFFFFF, 0.1, [&] { ++done; });
    front->fade(0xFF000000, 0.1);
    front->shake(0.1, 0.1);
    EXPECT_EQ(hidden->_fxFlashAlpha, 1);
    EXPECT_GT(hidden->_fxFadeDuration, 0);
    EXPECT_EQ(hidden->_fxShakeAxes, lumen::LumAxes::XY);
    LumG::camera->update(0.1);
    // Updated directly, because the list's own update passes over inactive cameras. One step of
    // 0.1 uses up the whole flash, which fires the callback.
    hidden->update(0.1);
    EXPECT_EQ(done, 2);
}

TEST_F(CameraFrontEndTest, ResizeRunsOnEveryCamera) {
    front->reset();
    auto hidden = runtime::make<LumCamera>();
    hidden->visible = false;
    front->add(hidden.get());
    // The stage scale is only stored here; the cameras take it up when resize() calls them, hidden
    // ones included.
    LumG::scaleMode->scale->set(2, 1);
    front->resize();
    EXPECT_EQ(hidden->totalScaleX, 2);
    EXPECT_EQ(LumG::camera->totalScaleX, 2);
}

TEST_F(CameraFrontEndTest, ScriptsReachTheListAndTheEffectsByName) {
    front->reset();
    const Dynamic d = Dynamic::instance(front);
    auto hud = runtime::make<LumCamera>();
    // The script arguments are positional: the false must arrive as the second parameter, or
    // defaults would hold two cameras.
    const Dynamic addArgs[] = {Dynamic::instance(hud.get()), false};
    EXPECT_EQ(runtime::Reflect::callMethod(d, "add", addArgs).object(), hud.get());
    EXPECT_EQ(runtime::Reflect::field(d, "list").arr().length(), 2);
    EXPECT_EQ(runtime::Reflect::field(d, "defaults").arr().length(), 1);
    // Intensity comes first and duration second; two different values would expose a swap.
    const Dynamic shakeArgs[] = {0.1, 0.2};
    runtime::Reflect::callMethod(d, "shake", shakeArgs);
    EXPECT_EQ(hud->_fxShakeDuration, 0.2);
    EXPECT_EQ(hud->_fxShakeIntensity, 0.1);
    // With just the colour given, the duration falls back to 1 second.
    const Dynamic flashArgs[] = {int32_t(0xFF00FF00)};
    runtime::Reflect::callMethod(d, "flash", flashArgs);
    EXPECT_EQ(uint32_t(LumG::camera->_fxFlashColor), 0xFF00FF00u);
    EXPECT_EQ(LumG::camera->_fxFlashDuration, 1.0);
    // A script callback runs when the camera's effect ends.
    int calls = 0;
    // The function captures calls by reference, so it must not outlive this test body.
    const Dynamic done = Dynamic::function([&](std::span<const Dynamic>) {
        ++calls;
        return Dynamic();
    });
    // The null in first place leaves the colour at its default. The call goes to hud itself rather
    // than the list, so the callback runs once.
    const Dynamic fadeArgs[] = {Dynamic(), 0.1, false, done};
    runtime::Reflect::callMethod(Dynamic::instance(hud.get()), "fade", fadeArgs);
    hud->update(0.1);
    EXPECT_EQ(calls, 1);
}

}  // namespace
