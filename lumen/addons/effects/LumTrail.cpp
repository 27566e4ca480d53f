/*
 * Draws a fading trail behind a sprite with a group of copies that replay its recent states. Once
 * every few updates the target's position, and if enabled its angle, scale and animation state, go
 * to the front of parallel lists, and copy number i is then set to record number i. Index 0 is
 * therefore the newest state and the most visible copy. The lists, the trail length and the
 * group's members have to stay in step, so the length is raised where the copies are added.
 */
#include "lumen/addons/effects/LumTrail.hpp"

#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/LumPoolReflect.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Errors.hpp"

namespace lumen {

using runtime::Ref;

LumTrail::LumTrail(LumSprite* target, const runtime::Dynamic& graphic, int32_t length, int32_t delay, double alpha,
                   double diff)
    : LumTypedSpriteGroup(0, 0, 0) {
    if (!target) runtime::throwNullObject();
    Ref<LumSprite> keep(target);
    if (!target->origin) runtime::throwNullObject();
    // The pivot is copied as it is now; moving the target's origin later does not affect the
    // trail.
    _spriteOrigin = LumPoint::get(target->origin.x(), target->origin.y());
    this->target = keep;
    this->delay = delay;
    _graphic = graphic;
    _transp = alpha;
    _difference = diff;
    // Must follow the assignments above, because it reads target, _graphic, _transp and
    // _difference.
    increaseLength(length);
    set_solid(false);
}

LumTrail::~LumTrail() = default;

// The fade carries on from the last copy made: with an alpha of 0.5 and a difference of 0.25, a
// length of 2 gives copies at 0.5 and 0.25, and one more comes out at 0 and is killed. Zero or a
// negative amount changes nothing, so this cannot shorten the trail.
void LumTrail::increaseLength(int32_t amount) {
    if (amount <= 0) return;
    _trailLength += amount;
    for (int32_t i = 0; i < amount; ++i) {
        auto copy = runtime::make<LumSprite>(0, 0);
        if (_graphic.isNull()) {
            if (!target) runtime::throwNullObject();
            copy->loadGraphicFromSprite(target.get());
        } else {
            copy->loadGraphic(_graphic);
        }
        // Hidden until placeCopies has a record for its slot; otherwise it would show at 0, 0.
        copy->set_exists(false);
        add(copy.get());
        copy->set_alpha(_transp);
        _transp -= _difference;
        copy->set_solid(get_solid());
        if (copy->alpha <= 0) copy->kill();
    }
}

// Forgets the records but keeps the copies and the length. The copies reappear one by one as
// update records new states, which stops the trail from stretching across a sudden jump of the
// target.
void LumTrail::resetTrail() {
    _recentPositions.clear();
    _recentAngles.clear();
    _recentScales.clear();
    _recentFrames.clear();
    _recentFlipX.clear();
    _recentFlipY.clear();
    _recentAnimations.clear();
    if (!_sprites) return;
    for (size_t i = 0; _sprites && i < _sprites->size(); ++i)
        if (Ref<LumSprite> copy = (*_sprites)[i]) copy->set_exists(false);
}

// A graphic that is not null also ends the copying of frames, flips and animations, since record
// and placeCopies do that only while _graphic is null.
void LumTrail::changeGraphic(const runtime::Dynamic& graphic) {
    _graphic = graphic;
    for (int32_t i = 0; _sprites && i < _trailLength && size_t(i) < _sprites->size(); ++i)
        if (Ref<LumSprite> copy = (*_sprites)[size_t(i)]) copy->loadGraphic(graphic);
}

// Switching angle or scale off clears nothing: placeCopies just stops writing that property, so
// the copies keep the value they last had.
void LumTrail::changeValuesEnabled(bool angle, bool x, bool y, bool scale) {
    rotationsEnabled = angle;
    xEnabled = x;
    yEnabled = y;
    scalesEnabled = scale;
}

// Once a list is full, its oldest point is taken out and reused, so a steady trail needs no new
// points. With a length of 10, the eleventh record reuses the point of the first. The caller
// overwrites the point and puts it back in front.
Ref<LumPoint> LumTrail::recyclePoint(std::vector<Ref<LumPoint>>& list) {
    if (_trailLength > 0 && list.size() >= size_t(_trailLength)) {
        Ref<LumPoint> oldest = std::move(list.back());
        list.pop_back();
        return oldest;
    }
    return LumPoint::get();
}

void LumTrail::update(double elapsed) {
    ++_counter;
    // With a delay of 3 the counter reaches 3 on every third update, which records and starts
    // again from 0; a delay of 1 or less records on every update. Without a target the counter
    // keeps rising, so the first update after one is set may record at once.
    if (_counter >= delay && _trailLength >= 1 && target) {
        _counter = 0;
        record();
        placeCopies();
    }
    LumTypedSpriteGroup::update(elapsed);
}

void LumTrail::record() {
    LumSprite& t = *target;
    if (!t.offset || !t.scale) runtime::throwNullObject();  // a destroyed target
    Ref<LumPoint> position = recyclePoint(_recentPositions);
    // The offset is folded into the position because placeCopies leaves each copy's own offset
    // alone: x at 100 with an offset of 4 is recorded as 96.
    position->set(t.x - t.offset.x(), t.y - t.offset.y());
    _recentPositions.insert(_recentPositions.begin(), std::move(position));

    if (rotationsEnabled) cacheValue(_recentAngles, t.angle);
    if (scalesEnabled) {
        Ref<LumPoint> scale = recyclePoint(_recentScales);
        scale->set(t.scale.x(), t.scale.y());
        _recentScales.insert(_recentScales.begin(), std::move(scale));
    }
    // A frame index and an animation mean something only on the target's own graphic, so a trail
    // with a separate graphic skips them.
    if (framesEnabled && _graphic.isNull() && t.animation) {
        cacheValue(_recentFrames, t.animation->frameIndex);
        cacheValue(_recentFlipX, t.flipX);
        cacheValue(_recentFlipY, t.flipY);
        cacheValue(_recentAnimations, Ref<LumAnimation>(t.animation->get_curAnim()));
    }
}

void LumTrail::placeCopies() {
    for (size_t i = 0; i < _recentPositions.size(); ++i) {
        // Members removed by hand leave the records without a copy to show them.
        if (!_sprites || i >= _sprites->size()) break;
        Ref<LumSprite> copy = (*_sprites)[i];
        if (!copy || !copy->origin || !copy->scale) continue;  // emptied slot or destroyed copy
        copy->set_x(_recentPositions[i]->x);
        copy->set_y(_recentPositions[i]->y);
        if (rotationsEnabled) {
            copy->set_angle(i < _recentAngles.size() ? _recentAngles[i] : 0);
            // Turning the copy about the pivot saved at construction keeps its rotation in line
            // with the target's.
            copy->origin.set(_spriteOrigin->x, _spriteOrigin->y);
        }
        // A scale list still filling up leaves the later copies at their current scale.
        if (scalesEnabled && i < _recentScales.size()) copy->scale.set(_recentScales[i]->x, _recentScales[i]->y);
        if (framesEnabled && _graphic.isNull() && copy->animation) {
            // Lists shorter than the positions, as when frames were enabled later, fall back to
            // frame 0, no flips and no animation.
            copy->animation->set_frameIndex(i < _recentFrames.size() ? _recentFrames[i] : 0);
            copy->set_flipX(i < _recentFlipX.size() && _recentFlipX[i]);
            copy->set_flipY(i < _recentFlipY.size() && _recentFlipY[i]);
            copy->animation->set_curAnim(i < _recentAnimations.size() ? _recentAnimations[i].get() : nullptr);
        }
        // The copy shows only once it has been placed, so three records make the first three
        // copies visible.
        copy->set_exists(true);
    }
}

void LumTrail::destroy() {
    // The points go back to their pool here, while the plain value lists below are just emptied.
    LumDestroyUtil::putArray(&_recentPositions);
    LumDestroyUtil::putArray(&_recentScales);
    _recentAngles.clear();
    _recentFrames.clear();
    _recentFlipX.clear();
    _recentFlipY.clear();
    _recentAnimations.clear();
    // The origin point is dropped, not given back to its pool.
    _spriteOrigin = nullptr;
    // Lets go of the target without destroying it; update records nothing from then on.
    target = nullptr;
    _graphic = runtime::Dynamic();
    LumTypedSpriteGroup::destroy();
}

}  // namespace lumen

namespace {

using runtime::Dynamic;

// Lists of plain values as a script's array (lists of objects go through poolArray).
template <class T>
Dynamic toArray(const std::vector<T>& list) {
    std::vector<Dynamic> out;
    out.reserve(list.size());
    // Taken by value as T because std::vector<bool> hands out proxy objects, not references to
    // bool.
    for (const T v : list) out.push_back(Dynamic(v));
    return Dynamic::array(std::move(out));
}

template <class R>
Dynamic toArray(const std::vector<runtime::Ref<R>>& list) {
    return lumen::detail::poolArray(list);
}

template <class R>
void fromArray(std::vector<runtime::Ref<R>>& list, const Dynamic& v) {
    // The old entries go first, so assigning something that is not an array leaves the list empty.
    list.clear();
    if (v.isArray())
        for (const Dynamic& item : v.arr().items) list.emplace_back(item.as<R>());
}

template <class T>
void fromValues(std::vector<T>& list, const Dynamic& v) {
    list.clear();
    if (!v.isArray()) return;
    for (const Dynamic& item : v.arr().items) {
        // The conversion is picked at compile time from the element type: flips as bool, angles as
        // double, and the rest as integers.
        if constexpr (std::is_same_v<T, bool>) list.push_back(item.toBool());
        else if constexpr (std::is_same_v<T, double>) list.push_back(item.toFloat());
        else list.push_back(T(item.toInt()));
    }
}

}  // namespace

RT_REFLECT(lumen::LumTrail, "lumen.addons.effects.LumTrail", lumen::LumTypedSpriteGroup) {
    using lumen::LumTrail;
    using runtime::arg;
    using runtime::opt;
    using T = LumTrail;
    // The record lists are registered through conversion functions, so a script reads a new array
    // and has to assign it back for a change in its items' order or number to take effect.
    b.constructor<lumen::LumSprite*, Dynamic, int32_t, int32_t, double, double>(
         arg("Target"), opt("Graphic"), arg("Length", 10), arg("Delay", 3), arg("Alpha", 0.4), arg("Diff", 0.05))
        .field("target", &T::target)
        .field("delay", &T::delay)
        .field("xEnabled", &T::xEnabled)
        .field("yEnabled", &T::yEnabled)
        .field("rotationsEnabled", &T::rotationsEnabled)
        .field("scalesEnabled", &T::scalesEnabled)
        .field("framesEnabled", &T::framesEnabled)
        .field("_counter", &T::_counter)
        .field("_trailLength", &T::_trailLength)
        .field("_graphic", &T::_graphic)
        .field("_transp", &T::_transp)
        .field("_difference", &T::_difference)
        .field("_recentPositions", [](T& t) { return toArray(t._recentPositions); },
               [](T& t, const Dynamic& v) { fromArray(t._recentPositions, v); })
        .field("_recentAngles", [](T& t) { return toArray(t._recentAngles); },
               [](T& t, const Dynamic& v) { fromValues(t._recentAngles, v); })
        .field("_recentScales", [](T& t) { return toArray(t._recentScales); },
               [](T& t, const Dynamic& v) { fromArray(t._recentScales, v); })
        .field("_recentFrames", [](T& t) { return toArray(t._recentFrames); },
               [](T& t, const Dynamic& v) { fromValues(t._recentFrames, v); })
        .field("_recentFlipX", [](T& t) { return toArray(t._recentFlipX); },
               [](T& t, const Dynamic& v) { fromValues(t._recentFlipX, v); })
        .field("_recentFlipY", [](T& t) { return toArray(t._recentFlipY); },
               [](T& t, const Dynamic& v) { fromValues(t._recentFlipY, v); })
        .field("_recentAnimations", [](T& t) { return toArray(t._recentAnimations); },
               [](T& t, const Dynamic& v) { fromArray(t._recentAnimations, v); })
        .field("_spriteOrigin", &T::_spriteOrigin)
        .method("update", &T::update, arg("elapsed"))
        .method("destroy", &T::destroy)
        .method("increaseLength", &T::increaseLength, arg("Amount"))
        .method("resetTrail", &T::resetTrail)
        .method("changeGraphic", &T::changeGraphic, arg("Graphic"))
        .method("changeValuesEnabled", &T::changeValuesEnabled, arg("Angle"), arg("X", true), arg("Y", true),
                arg("Scale", true))
        .rawMethod("cacheValue", [](T& t, runtime::Args a) {
            // A script's list of any values: the value in front, cut to the trail's length.
            if (a.size() < 1 || !a[0].isArray()) runtime::throwNullObject();
            auto& items = a[0].arr().items;
            // A missing second argument is inserted as null. At a length of 10, adding to a list
            // of 10 makes 11 and the cut below drops the last, which is the oldest.
            items.insert(items.begin(), a.size() > 1 ? a[1] : Dynamic());
            if (t._trailLength >= 0 && items.size() > size_t(t._trailLength)) items.resize(size_t(t._trailLength));
            return Dynamic();
        });
}
