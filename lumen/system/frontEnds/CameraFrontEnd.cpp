/*
 * Owns the game's cameras and passes the steps of a frame on to them: update advances them, lock
 * clears and fills their surfaces, render runs in tile mode only, and unlock draws their effects.
 * add and remove keep the camera list, the list of default draw targets and the game's display
 * list in step, then signal the change. reset builds on both to swap the whole set for one camera.
 * The defaults list is shared with LumCamera, so it is edited in place. Screen effects and the
 * background colour are applied to the listed cameras together.
 */
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"

#include <algorithm>
#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/LumCameraDraws.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/display/DisplayGraphics.hpp"
#include "lumen/graphics/display/DisplayRenderer.hpp"
#include "lumen/graphics/display/DisplaySprite.hpp"
#include "lumen/util/LumSignal.hpp"
#include "platform/Application.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/ScriptEnds.hpp"

namespace lumen {

namespace {

// Matches by identity; -1 means the camera is not on the list, a null entry never being equal to a
// real camera.
int32_t indexOf(const LumCameraList& l, const LumCamera* camera) {
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i].get() == camera) return int32_t(i);
    return -1;
}

// The game object's display list is what the window shows: make sure it is drawn.
void showGameOnScreen() {
    platform::Application* app = platform::Application::current();
    LumGame* game = LumG::game.get();
    // Attaches only when the game sits on the application's own stage; with no application, no
    // game or another stage, nothing happens.
    if (app && game && game->stage() == &app->stage()) DisplayRenderer::attachTo(app->stage());
}

}  // namespace

CameraFrontEnd::CameraFrontEnd()
    : list(std::make_shared<LumCameraList>()),
      defaults(std::make_shared<LumCameraList>()),
      cameraAdded(runtime::make<CameraSignal>()),
      cameraRemoved(runtime::make<CameraSignal>()),
      cameraResized(runtime::make<CameraSignal>()) {
    // LumCamera is given the same list, not a copy, so later additions and removals here show
    // there without another assignment.
    LumCamera::_defaultCameras = defaults;
}

CameraFrontEnd::~CameraFrontEnd() = default;

LumCamera* CameraFrontEnd::add(LumCamera* camera, bool defaultDrawTarget) {
    // A null camera raises here, while remove ignores one.
    if (!camera) runtime::throwNullObject();
    runtime::Ref<LumCamera> keep(camera);
    if (LumGame* game = LumG::game.get(); game && camera->flashSprite) {
        // Inserting at the index of _inputContainer puts the sprite right beneath it and above the
        // cameras added earlier: with A and then the container, adding B gives A, B, container.
        game->addChildAt(camera->flashSprite.get(), game->getChildIndex(game->_inputContainer.get()));
        showGameOnScreen();
    }
    list->push_back(keep);
    if (defaultDrawTarget) defaults->push_back(keep);
    // Taken after the push, so it is the camera's index: the third camera gets 2. The signal comes
    // last, so listeners find the camera listed and numbered.
    camera->ID = int32_t(list->size()) - 1;
    cameraAdded->dispatch(camera);
    return camera;
}

void CameraFrontEnd::remove(LumCamera* camera, bool destroy) {
    const int32_t index = camera ? indexOf(*list, camera) : -1;
    // A camera that is null or not listed is left alone: no signal is sent, and it is not
    // destroyed even when destroy is true.
    if (index < 0) return;
    // The list may hold the last reference, and the camera is still needed for destroy and the
    // signal.
    runtime::Ref<LumCamera> keep(camera);
    if (LumGame* game = LumG::game.get(); game && camera->flashSprite) game->removeChild(camera->flashSprite.get());
    list->erase(list->begin() + index);
    const int32_t inDefaults = indexOf(*defaults, camera);
    if (inDefaults >= 0) defaults->erase(defaults->begin() + inDefaults);
    // Erasing moves the later cameras down by one, and tile mode makes the IDs match the positions
    // again: after removing 1 from 0, 1, 2, the former 2 becomes 1.
    if (LumG::renderTile)
        for (size_t i = 0; i < list->size(); ++i)
            if ((*list)[i]) (*list)[i]->ID = int32_t(i);
    if (destroy) camera->destroy();
    // Sent after destroy, so with destroy true the listeners receive a camera that has already
    // been destroyed and can do little more than compare it.
    cameraRemoved->dispatch(camera);
}

void CameraFrontEnd::reset(LumCamera* newCamera) {
    // Held from the start, because the camera given may be on the list already and the removals
    // below would drop that reference.
    runtime::Ref<LumCamera> camera(newCamera);
    // Checked before anything changes, so a refused camera leaves the present ones in place.
    if (camera && !camera->flashSprite)
        throw runtime::Exception(runtime::callLabel(&staticClass(), "reset") +
                                 ": the camera given was destroyed; the game cannot draw with it");
    // The cameras are let go before they are destroyed, so that the old default camera may be
    // destroyed from a script's call too; the one given stays. The new one is in place first:
    // a destroy that raises leaves the game a camera to draw with.
    const std::vector<runtime::Ref<LumCamera>> old(list->begin(), list->end());
    // While the old cameras are removed there is no main camera, so listeners of cameraRemoved
    // must expect null here during a reset. The walk goes over the copy because remove erases from
    // the list itself.
    LumG::camera = nullptr;
    for (const runtime::Ref<LumCamera>& c : old) remove(c.get(), false);
    // With no camera given, a new one is made at the origin with the game's width and height.
    if (!camera) camera = runtime::make<LumCamera>(0, 0, LumG::width, LumG::height);
    LumG::camera = add(camera.get(), true);
    camera->ID = 0;
    LumCamera::_defaultCameras = defaults;
    // The camera given may be one of the old ones, and then it must not be destroyed with them.
    for (const runtime::Ref<LumCamera>& c : old)
        if (c != camera) c->destroy();
}

// Only a listed camera can become a default target. Repeating a call changes nothing, since a
// camera is added only when absent from the defaults and erased only when present.
void CameraFrontEnd::setDefaultDrawTarget(LumCamera* camera, bool value) {
    if (!camera || indexOf(*list, camera) < 0) return;
    const int32_t index = indexOf(*defaults, camera);
    if (value && index < 0) defaults->emplace_back(camera);
    else if (!value && index >= 0) defaults->erase(defaults->begin() + index);
}

void CameraFrontEnd::resize() {
    for (size_t i = 0; i < list->size(); ++i)
        if (LumCamera* c = (*list)[i].get()) c->onResize();
}

void CameraFrontEnd::update(double elapsed) {
    runtime::ScriptBudget::Objects objects;
    // Walks by index and rereads the size at each step, so the walk stays valid if an update
    // changes the list; a range-for would be left with dead iterators. The reference keeps a
    // camera alive through its own update even if it is removed meanwhile.
    for (size_t i = 0; i < list->size(); ++i) {
        runtime::Ref<LumCamera> c = (*list)[i];
        if (c) objects.at(c->scriptMark());
        if (c && c->exists && c->active) c->update(elapsed);
    }
}

void CameraFrontEnd::lock() {
    runtime::ScriptBudget::Objects objects;
    for (size_t i = 0; i < list->size(); ++i) {
        LumCamera* c = (*list)[i].get();
        if (!cameraDraws(c)) continue;
        objects.at(c->scriptMark());
        // Blit mode fills the camera's pixel buffer with the whole ARGB colour. Tile mode first
        // drops the draws and canvas shapes left from before, then fills with colour and alpha
        // apart.
        if (LumG::renderBlit) {
            c->checkResize();
            // Buffers are plain memory here: locking them changes nothing.
            c->fill(c->bgColor, c->useBgAlphaBlending);
            if (c->screen) c->screen->dirty = true;
        } else {
            c->clearDrawStack();
            if (c->canvas) c->canvas->graphics().clear();
            // Splits the top byte off as a fraction: 0x80FF0000 gives an alpha of 128/255, about
            // 0.5, and the colour 0xFF0000.
            const double alpha = double((uint32_t(c->bgColor) >> 24) & 0xFF) / 255.0;
            c->fill(int32_t(uint32_t(c->bgColor) & 0xFFFFFF), c->useBgAlphaBlending, alpha);
        }
    }
}

void CameraFrontEnd::render() {
    // Blit mode returns at once, so this may be called in either mode.
    if (!LumG::renderTile) return;
    runtime::ScriptBudget::Objects objects;
    for (size_t i = 0; i < list->size(); ++i) {
        LumCamera* c = (*list)[i].get();
        if (!cameraDraws(c)) continue;
        objects.at(c->scriptMark());
        c->render();
    }
}

void CameraFrontEnd::unlock() {
    runtime::ScriptBudget::Objects objects;
    for (size_t i = 0; i < list->size(); ++i) {
        LumCamera* c = (*list)[i].get();
        if (!cameraDraws(c)) continue;
        objects.at(c->scriptMark());
        c->drawFX();
        // Marked again after lock did so, because drawFX may have changed the pixels since.
        if (LumG::renderBlit && c->screen) c->screen->dirty = true;
    }
}

// Removes and destroys the cameras that carry the given mark; a mark of 0 matches nothing. The
// main camera is spared whatever its mark, so the game keeps one to draw with.
void CameraFrontEnd::dropScriptsCameras(uint32_t mark) {
    if (mark == 0) return;
    // Collected first, since remove erases from the list being walked. The references also keep
    // the cameras alive until the function ends.
    std::vector<runtime::Ref<LumCamera>> gone;
    for (const runtime::Ref<LumCamera>& c : *list)
        if (c && c != LumG::camera && c->scriptMark() == mark && !runtime::firstOfTheGame(c.get())) gone.push_back(c);
    for (const runtime::Ref<LumCamera>& c : gone) {
        // Caught for each camera, so one that fails to let go does not keep the rest from being
        // removed.
        try {
            remove(c.get(), true);
        } catch (const std::exception&) {
            // Off the list already: what its destroy cannot let go of goes with the camera.
        }
    }
}

// Each camera gets the same callback, so with three cameras it is handed over three times and has
// to tolerate running more than once. fade and shake work alike.
void CameraFrontEnd::flash(int32_t color, double duration, Callback onComplete, bool force) {
    for (size_t i = 0; i < list->size(); ++i)
        if (LumCamera* c = (*list)[i].get()) c->flash(color, duration, onComplete, force);
}

void CameraFrontEnd::fade(int32_t color, double duration, bool fadeIn, Callback onComplete, bool force) {
    for (size_t i = 0; i < list->size(); ++i)
        if (LumCamera* c = (*list)[i].get()) c->fade(color, duration, fadeIn, onComplete, force);
}

void CameraFrontEnd::shake(double intensity, double duration, Callback onComplete, bool force,
                           std::optional<LumAxes> axes) {
    for (size_t i = 0; i < list->size(); ++i)
        if (LumCamera* c = (*list)[i].get()) c->shake(intensity, duration, onComplete, force, axes);
}

// Reads the main camera alone, or gives opaque black when there is none.
int32_t CameraFrontEnd::get_bgColor() const { return LumG::camera ? LumG::camera->bgColor : int32_t(0xFF000000); }

// Writes to the listed cameras, not just the main one, so cameras with different backgrounds end
// up alike.
int32_t CameraFrontEnd::set_bgColor(int32_t color) {
    for (const runtime::Ref<LumCamera>& c : *list)
        if (c) c->bgColor = color;
    return color;
}

}  // namespace lumen

using lumen::CameraFrontEnd;
using lumen::LumCamera;
using runtime::arg;
using runtime::Args;
using runtime::Dynamic;
using runtime::opt;

namespace {
// Reads a missing argument as null, so the raw methods below treat one left out and one given as
// null the same way.
Dynamic argAt(Args a, size_t i) { return i < a.size() ? a[i] : Dynamic(); }
}  // namespace

RT_REFLECT(CameraFrontEnd, "lumen.system.frontEnds.CameraFrontEnd", void) {
    CameraFrontEnd::staticClass().setOneOfAKind();  // LumG's own, made once as the game starts
    using Callback = CameraFrontEnd::Callback;
    // The lists and signals are the front end's own: scripts change them through its methods.
    b.field("list", [](CameraFrontEnd& f) { return LumCamera::listToDynamic(f.list); }, nullptr)
        .field("defaults", [](CameraFrontEnd& f) { return LumCamera::listToDynamic(f.defaults); }, nullptr)
        .field("cameraAdded", &CameraFrontEnd::cameraAdded, runtime::readOnly)
        .field("cameraRemoved", &CameraFrontEnd::cameraRemoved, runtime::readOnly)
        .field("cameraResized", &CameraFrontEnd::cameraResized, runtime::readOnly)
        .field("useBufferLocking", &CameraFrontEnd::useBufferLocking)
        .property("bgColor", &CameraFrontEnd::get_bgColor, &CameraFrontEnd::set_bgColor)
        .method("get_bgColor", &CameraFrontEnd::get_bgColor)
        .method("set_bgColor", &CameraFrontEnd::set_bgColor, arg("Color"))
        .method("add", &CameraFrontEnd::add, arg("NewCamera"), arg("DefaultDrawTarget", true))
        .method("remove", &CameraFrontEnd::remove, arg("Camera"), arg("Destroy", true))
        .ends("remove",
              [](CameraFrontEnd&, Args a) {
                  // Mirrors the method's default: an absent or null second argument means destroy.
                  // With false the camera lives on, so null is reported instead.
                  const bool destroy = a.size() < 2 || a[1].isNull() || a[1].toBool();
                  return std::vector<const runtime::Object*>{destroy && !a.empty() ? a[0].as<LumCamera>() : nullptr};
              })
        .method("reset", &CameraFrontEnd::reset, opt("NewCamera"))
        .method("setDefaultDrawTarget", &CameraFrontEnd::setDefaultDrawTarget, arg("camera"), arg("value"))
        .method("resize", &CameraFrontEnd::resize)
        .method("update", &CameraFrontEnd::update, arg("elapsed"))
        .method("lock", &CameraFrontEnd::lock)
        .method("render", &CameraFrontEnd::render)
        .method("unlock", &CameraFrontEnd::unlock)
        .rawMethod("flash",
                   [](CameraFrontEnd& f, Args a) {
                       // A null colour becomes opaque white and a null duration 1; zero is a value
                       // of its own and is kept.
                       const Dynamic color = argAt(a, 0), duration = argAt(a, 1);
                       f.flash(color.isNull() ? int32_t(0xFFFFFFFF) : color.toInt(),
                               duration.isNull() ? 1.0 : duration.toFloat(), Callback::fromDynamic(argAt(a, 2)),
                               argAt(a, 3).toBool());
                       return Dynamic();
                   })
        .rawMethod("fade",
                   [](CameraFrontEnd& f, Args a) {
                       // The default here is opaque black. The third argument is the fade
                       // direction, so the callback and force sit one place later than in flash.
                       const Dynamic color = argAt(a, 0), duration = argAt(a, 1);
                       f.fade(color.isNull() ? int32_t(0xFF000000) : color.toInt(),
                              duration.isNull() ? 1.0 : duration.toFloat(), argAt(a, 2).toBool(),
                              Callback::fromDynamic(argAt(a, 3)), argAt(a, 4).toBool());
                       return Dynamic();
                   })
        .rawMethod("shake", [](CameraFrontEnd& f, Args a) {
            // A null force counts as true. Null axes travel on as nullopt, leaving the choice to
            // the camera; any other value is converted to LumAxes.
            const Dynamic intensity = argAt(a, 0), duration = argAt(a, 1), force = argAt(a, 3), axes = argAt(a, 4);
            f.shake(intensity.isNull() ? 0.05 : intensity.toFloat(), duration.isNull() ? 0.5 : duration.toFloat(),
                    Callback::fromDynamic(argAt(a, 2)), force.isNull() ? true : force.toBool(),
                    axes.isNull() ? std::nullopt
                                  : std::optional<lumen::LumAxes>(runtime::Conv<lumen::LumAxes, void>::from(axes)));
            return Dynamic();
        });
}
