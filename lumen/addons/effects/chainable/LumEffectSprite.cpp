/*
 * Rebuilds the sprite's bitmap at each draw from the target's current frame and runs it through
 * the effect chain before LumSprite draws it. update only moves time on, for the target's
 * animation and for the effects; all pixel work waits for draw. The bitmap has one owner at a
 * time: the sprite, then the effect whose apply takes it, then the sprite again with the returned
 * one. `_effectOffset` is summed while the chain runs and read by getScreenPosition, so the chain
 * has to finish before the base draw.
 */
#include "lumen/addons/effects/chainable/LumEffectSprite.hpp"

#include "lumen/LumCamera.hpp"
#include "lumen/addons/effects/chainable/ILumEffect.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/LumPoolReflect.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Errors.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Ref;

LumEffectSprite::LumEffectSprite(LumSprite* target, Effects effects) : LumSprite(0, 0) {
    this->target = Ref<LumSprite>(target);
    this->effects = std::move(effects);
    _effectOffset = LumPoint::get(0, 0);
}

LumEffectSprite::~LumEffectSprite() = default;

void LumEffectSprite::update(double elapsed) {
    // Fewer than two frames leave nothing to advance.
    if (updateTargetAnimation && target && target->animation && target->animation->get_frames() >= 2)
        target->updateAnimation(elapsed);
    if (effectsEnabled) {
        // Indexed: an effect's update may change the chain.
        for (size_t i = 0; i < effects.size(); ++i) {
            // Held by reference, so an effect that takes itself out of the chain survives its own
            // update.
            Ref<ILumEffect> effect = effects[i];
            if (effect && effect->get_active()) effect->update(elapsed);
        }
    }
    LumSprite::update(elapsed);
}

void LumEffectSprite::draw() {
    Ref<LumSprite> t = target;
    // Without a target, or without frame pixels below, the sprite draws the bitmap and offset it
    // had last.
    if (!t) {
        LumSprite::draw();
        return;
    }
    // A dirty target has outdated frame pixels; they are refreshed here, since the target need not
    // be drawn itself.
    if (t->dirty) t->drawFrame();
    Ref<BitmapData> source = t->framePixels;
    if (!source) {
        LumSprite::draw();
        return;
    }
    copyTargetFrame(*source);
    // Zeroed even with effects switched off, or the old shift would stay. Without it, an effect
    // offset of -10 would add up to -20, -30 and so on over the draws.
    if (_effectOffset) _effectOffset->set(0, 0);
    if (effectsEnabled) applyEffects();
    LumSprite::draw();
}

void LumEffectSprite::copyTargetFrame(BitmapData& source) {
    Ref<BitmapData> own = get_pixels();
    // A bitmap of the right size is reused, but must be cleared first because the copy blends: old
    // pixels would show through transparent ones. An effect that enlarges its output, say from 50
    // to 70 pixels wide, makes the next draw take the clone path.
    if (own && own->width() == source.width() && own->height() == source.height()) {
        own->fillRect(own->rect(), 0);
        own->copyPixels(source, source.rect(), 0, 0, true);
        return;
    }
    LumDestroyUtil::dispose(own);
    // A clone, because the effects consume and dispose what they are given, and the target still
    // needs its own frame.
    Ref<BitmapData> copy = source.clone();
    set_pixels(copy.get());
}

void LumEffectSprite::applyEffects() {
    for (size_t i = 0; i < effects.size(); ++i) {
        Ref<ILumEffect> effect = effects[i];
        if (!effect || !effect->get_active()) continue;
        Ref<BitmapData> in = get_pixels();
        // The effect owns the old bitmap from here on (and disposes it).
        Ref<BitmapData> out = effect->apply(in.get());
        // The input has already been given away, so there is no image to fall back on.
        if (!out) runtime::throwNullObject();
        set_pixels(out.get());
        if (LumPoint* shift = effect->get_offset()) {
            if (_effectOffset) _effectOffset->add(shift->x, shift->y);
        }
    }
    // Effects may change the size, so the rectangle is set from the final bitmap.
    if (Ref<BitmapData> pixels = get_pixels()) {
        setFlashRect({0, 0, double(pixels->width()), double(pixels->height())});
    }
}

// A wave of strength 10 puts its image 10 pixels into a wider bitmap and reports -10; adding that
// here keeps the image in place.
Ref<LumPoint> LumEffectSprite::getScreenPosition(const Ref<LumPoint>& result, LumCamera* camera) {
    Ref<LumPoint> p = LumSprite::getScreenPosition(result, camera);
    if (_effectOffset) p->add(_effectOffset->x, _effectOffset->y);
    return p;
}

// The effects are destroyed along with the sprite, so one effect must not be shared between
// sprites; the target is only let go.
void LumEffectSprite::destroy() {
    LumDestroyUtil::destroyArray(&effects);
    _effectOffset = LumDestroyUtil::put(_effectOffset);
    target = nullptr;
    LumSprite::destroy();
}

}  // namespace lumen

RT_REFLECT(lumen::LumEffectSprite, "lumen.addons.effects.chainable.LumEffectSprite", lumen::LumSprite) {
    using lumen::ILumEffect;
    using lumen::LumEffectSprite;
    using runtime::arg;
    using runtime::Dynamic;
    using runtime::opt;
    using T = LumEffectSprite;
    auto fromArray = [](const Dynamic& v) {
        T::Effects list;
        // Anything but an array gives an empty chain. Null entries keep their place and are
        // skipped by update and applyEffects.
        if (v.isArray())
            for (const Dynamic& item : v.arr().items) list.emplace_back(item.as<ILumEffect>());
        return list;
    };
    T::staticClass().setConstructor([fromArray](runtime::Args a) {
        const Dynamic target = a.size() > 0 ? a[0] : Dynamic();
        const Dynamic effects = a.size() > 1 ? a[1] : Dynamic();
        return runtime::Ref<runtime::Object>(runtime::make<T>(target.as<lumen::LumSprite>(), fromArray(effects)));
    });
    b.field("effectsEnabled", &T::effectsEnabled)
        .field("target", &T::target)
        .field("updateTargetAnimation", &T::updateTargetAnimation)
        .field("effects", [](T& t) { return lumen::detail::poolArray(t.effects); },
               [fromArray](T& t, const Dynamic& v) { t.effects = fromArray(v); })
        .field("_effectOffset", &T::_effectOffset)
        .method("update", &T::update, arg("elapsed"))
        .method("draw", &T::draw)
        .method("destroy", &T::destroy)
        .method("getScreenPosition", &T::getScreenPosition, opt("point"), opt("camera"));
}
