#include "lumen/LumSubState.hpp"

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/system/LumBGSprite.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumSubState::LumSubState(int32_t bgColor) : LumState(0) {
    _created = false;
    openCallback = nullptr;
    closeCallback = nullptr;
    if (LumG::renderTile) _bgSprite = runtime::make<LumBGSprite>();
    set_bgColor(bgColor);
}

LumSubState::~LumSubState() = default;

void LumSubState::close() {
    // One the parent is about to replace needs no close: its replacement takes it off, and the
    // close would undo what the replacement came with (a fade-in ending as a pausing overlay
    // or a game-over screen is asked for would resume the screen beneath).
    if (_parentState && _parentState->subState.get() == this && !_parentState->replacingSubState(this))
        _parentState->closeSubState();
}

int32_t LumSubState::set_bgColor(int32_t color) {
    if (LumG::renderTile && _bgSprite)
        if (runtime::Ref<platform::BitmapData> pixel = _bgSprite->get_pixels())
            pixel->setPixel32(0, 0, static_cast<uint32_t>(color));
    _bgColor = color;
    return color;
}

void LumSubState::draw() {
    if (LumG::renderBlit) {
        const LumCameraListRef cameras = get_cameras();  // held while it is walked
        if (cameras)
            for (size_t i = 0; i < cameras->size(); ++i)
                if (LumCamera* camera = (*cameras)[i].get()) camera->fill(_bgColor);
    } else if (_bgSprite) {
        _bgSprite->draw();
    }
    LumState::draw();
}

void LumSubState::destroy() {
    LumState::destroy();
    closeCallback = nullptr;
    openCallback = nullptr;
    _parentState = nullptr;
    // Destroyed, not only dropped: whatever still holds the sprite would keep its unique
    // graphic in the cache.
    if (runtime::Ref<LumBGSprite> bg = _bgSprite) {
        _bgSprite = nullptr;
        bg->destroy();
    }
}

}  // namespace lumen

using lumen::LumSubState;
using runtime::arg;
using runtime::Dynamic;

namespace {
using Callback = LumSubState::Callback;
std::function<Dynamic(LumSubState&)> getCallback(Callback LumSubState::*member) {
    return [member](LumSubState& s) { return (s.*member).scriptFunction(); };
}
std::function<void(LumSubState&, const Dynamic&)> setCallback(Callback LumSubState::*member) {
    return [member](LumSubState& s, const Dynamic& v) { s.*member = Callback::fromDynamic(v); };
}
}  // namespace

RT_REFLECT(LumSubState, "lumen.LumSubState", lumen::LumState) {
    b.constructor<int32_t>(arg("bgColor", 0))
        .field<Callback>("openCallback", getCallback(&LumSubState::openCallback), setCallback(&LumSubState::openCallback),
                         runtime::mayBeNull)
        .field<Callback>("closeCallback", getCallback(&LumSubState::closeCallback),
                         setCallback(&LumSubState::closeCallback), runtime::mayBeNull)
        .field("_bgSprite", &LumSubState::_bgSprite)
        .field("_parentState", &LumSubState::_parentState)
        .field("_bgColor", &LumSubState::_bgColor)
        .field("_created", &LumSubState::_created)
        .property("bgColor", &LumSubState::get_bgColor, &LumSubState::set_bgColor)
        .method("close", &LumSubState::close);
}
