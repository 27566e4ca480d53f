/*
 * Keeps a sprite's picture state (frames, current frame, graphic, sizes, flips, tint and clipping)
 * and registers it for access by name. The loaders here go through set_frames, which replaces the
 * graphic, picks the first frame, resets the sizes and rewinds the animation, in that order.
 * Seldom used values live in a separately allocated block that is made on demand, and the colour
 * transform object is likewise made only when someone asks for it. Changes that alter the picture
 * set `dirty`, while changes of angle are noted and worked out later in updateTrig. Once destroy()
 * has run, the sprite is marked as ended.
 */
#include "lumen/LumSprite.hpp"
#include "lumen/util/LumScriptArgs.hpp"

#include <cmath>
#include <cstddef>

#include "lumen/LumBasicReflect.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/AtlasNumbers.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/frames/LumFramesCollection.hpp"
#include "lumen/graphics/frames/LumImageFrame.hpp"
#include "lumen/graphics/frames/LumTileFrames.hpp"
#include "lumen/graphics/tile/DrawItemReflect.hpp"
#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/LumBitFieldReflect.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/ScriptEnds.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Ref;

namespace {

// Any pointer, Ref or part field.
template <class P>
auto& need(const P& p) {
    // Raises the null-object error instead of letting a null be dereferenced.
    if (!p) runtime::throwNullObject();
    return *p;
}

BitmapFrontEnd& cache() { return BitmapFrontEnd::current(); }

void addUse(LumGraphic& g, int32_t delta) { g.set_useCount(g.get_useCount() + delta); }

// Holds a controller of the sprite for a call (a script may put another in the field
// meanwhile), unless it is the sprite's own: that one lives as long as the sprite and must not
// be counted while the sprite is being made.
Ref<LumAnimationController> hold(const LumSprite& s, LumAnimationController& c) {
    return Ref<LumAnimationController>(c.partOwner() == &s ? nullptr : &c);
}

// Does nothing without a controller, so callers need no check after destroy(). The callback gets
// the controller itself and not the field, so it may clear or replace `animation` while it runs.
template <class F>
void withController(const LumSprite& s, F&& f) {
    if (LumAnimationController* c = s.animation.get()) {
        const Ref<LumAnimationController> keep = hold(s, *c);
        f(*c);
    }
}

// What a field of the Rare block reads as without the block: null, or a positive zero.
bool isDefault(double v) { return v == 0 && !std::signbit(v); }
template <class T>
bool isDefault(const Ref<T>& r) {
    return !r;
}
// Stores a field of the Rare block, making the block only for a value other than the default.
template <class T>
void storeRare(LumSprite& s, T LumSprite::Rare::*field, T value) {
    // Once the block exists, defaults are stored too, or a field could never go back to its
    // default. A value of -0.0 counts as non-default and makes the block, because reading without
    // one gives a positive zero.
    if (s.rare() || !isDefault(value)) s.ensureRare().*field = std::move(value);
}

// An old controller must not reach back into its sprite.
void detach(LumAnimationController& c) {
    // The link is cut before the animations are destroyed, so nothing in that step can act on the
    // sprite through it.
    c._sprite = nullptr;
    c.destroyAnimations();
}

}  // namespace

// Read by the constructor, so changing it affects sprites made afterwards and not existing ones.
bool LumSprite::defaultAntialiasing = false;

LumSprite::LumSprite(double x, double y) : LumObject(x, y, 0, 0) {
    antialiasing = defaultAntialiasing;
    makeOwnedObjects();
    // Without LumG::renderTile the setter stores true whatever is passed. No frame is set yet, so
    // the set_frame call it may make finds nothing to show and returns.
    set_useFramePixels(LumG::renderBlit);
}

// The other constructor has finished by the time the graphic is loaded, so an error thrown by
// loadGraphic still runs the destructor. A null graphic leaves the sprite without frames.
LumSprite::LumSprite(double x, double y, const runtime::Dynamic& simpleGraphic) : LumSprite(x, y) {
    if (!simpleGraphic.isNull()) loadGraphic(simpleGraphic);
}

LumSprite::~LumSprite() {
    // A controller put in by a script may outlive the sprite: it must not reach back into it,
    // and its animations' links to it would otherwise keep it alive for good.
    withController(*this, detach);
    // Only the use count is given back here. The fuller set_frames(nullptr) route belongs to
    // destroy().
    releaseGraphic();
    destroyFrameGraphic();
}

// The baked frame picture is the sprite's own, and it and its frame hold each other.
void LumSprite::destroyFrameGraphic() {
    if (!_rare) return;
    // The picture is taken out of the field before destroy() runs, so the sprite no longer refers
    // to it while it is torn down.
    if (Ref<LumGraphic> baked = std::move(_rare->frameGraphic)) baked->destroy();
}

void LumSprite::initVars() {
    LumObject::initVars();
    makeOwnedObjects();
}

// Puts the sprite's helper state at its starting values, both during construction and again from
// initVars(). It may therefore run on a sprite that already shows a frame, and it leaves frames,
// graphic and frame size as they are.
void LumSprite::makeOwnedObjects() {
    // The first run keeps the controller the sprite was built with. A later run cuts the old one
    // loose and makes a new one, so references taken earlier no longer drive this sprite.
    if (_controllerSetUp) {
        withController(*this, detach);
        animation = runtime::make<LumAnimationController>(this);
    }
    _controllerSetUp = true;
    // Set up again, the drawn area is empty until the frame size is next reset.
    if (frameWidth != 0 || frameHeight != 0) setFlashRect({});
    if (_rare) _rare->paintPoint = {};
    _drawnSimple = _drawnComplex = false;
    offset.restore(0, 0);
    origin.restore(0, 0);
    scale.restore(1, 1);
    // With a frame already loaded, halfSize() has to read zero until resetFrameSize() clears this
    // flag. With a zero frame size it is zero anyway.
    _halfSizeZero = frameWidth != 0 || frameHeight != 0;
    // Neutral until the colour or alpha next change, whatever they are now.
    restoreColorTransform();
    // Without an object the multipliers would follow from the current colour and alpha. If those
    // are not neutral, a real object has to be made to hold the ones. The mask leaves the top byte
    // of the colour out of the test.
    if (!_colorHeld && (alpha != 1 || (uint32_t(color) & 0xFFFFFF) != 0xFFFFFF))
        colorTransform->setMultipliers(1, 1, 1, 1);
    _boundsTaken = false;
}

// ---- graphics and frames ----

Ref<LumSprite> LumSprite::clone() {
    // Carries over what loadGraphicFromSprite copies, which does not itself include position,
    // scale, colour, alpha or flips.
    Ref<LumSprite> copy = runtime::make<LumSprite>();
    copy->loadGraphicFromSprite(this);
    return copy;
}

LumSprite* LumSprite::loadGraphicFromSprite(LumSprite* sprite) {
    if (!sprite) runtime::throwNullObject();
    // Holds the source for the whole call, since replacing frames and running graphicLoaded could
    // drop the last other reference to it.
    Ref<LumSprite> source(sprite);
    set_frames(source->frames.get());
    // Must follow set_frames, which resets the angle to 0.
    setBakedRotationAngle(source->bakedRotationAngle());
    // set_frames has just made the hitbox as large as the frame. For baked rotations the source's
    // hitbox is taken instead, and the offset is centred to match.
    if (bakedRotationAngle() > 0) {
        set_width(source->get_width());
        set_height(source->get_height());
        centerOffsets();
    }
    set_antialiasing(source->antialiasing);
    // Copied after set_frames, which destroys whatever animations the controller holds. For
    // non-null frames graphicLoaded has then run once before this copy and runs again after it.
    need(animation).copyFrom(source->animation.get());
    graphicLoaded();
    // Both sprites now hold the same LumRect object, not a copy each.
    set_clipRect(source->clipRect());
    return this;
}

// A frame size of 0 is derived from the picture. Animated, a 128x32 strip gives 32x32 tiles, and a
// 16x64 one gives a width of 64 cut down to 16 and then a height of 16. Not animated, the whole
// picture is one frame. The parameters hide the members of the same names.
LumSprite* LumSprite::loadGraphic(const runtime::Dynamic& source, bool animated, int32_t frameWidth,
                                  int32_t frameHeight, bool unique, std::optional<std::string> key) {
    Ref<LumGraphic> g = cache().add(source, unique, std::move(key));
    // A source the cache cannot supply leaves the current picture in place.
    if (!g) return this;
    if (frameWidth == 0) {
        frameWidth = animated ? g->height : g->width;
        if (frameWidth > g->width) frameWidth = g->width;
    }
    if (frameHeight == 0) {
        frameHeight = animated ? frameWidth : g->height;
        if (frameHeight > g->height) frameHeight = g->height;
    }
    if (animated) {
        Ref<LumTileFrames> tiles = LumTileFrames::fromGraphic(g, LumPoint::get(frameWidth, frameHeight));
        set_frames(tiles.get());
    } else {
        set_frames(g->get_imageFrame());
    }
    return this;
}

LumSprite* LumSprite::makeGraphic(int32_t width, int32_t height, int32_t color, bool unique,
                                  std::optional<std::string> key) {
    Ref<LumGraphic> g = cache().create(width, height, color, unique, std::move(key));
    // A null from the cache is an error here, whereas loadGraphic lets it pass.
    set_frames(need(g).get_imageFrame());
    return this;
}

Ref<BitmapData> LumSprite::get_pixels() const { return graphic ? graphic->bitmap : nullptr; }

BitmapData* LumSprite::set_pixels(BitmapData* pixels) {
    if (!pixels) runtime::throwNullObject();
    Ref<BitmapData> keep(pixels);
    BitmapFrontEnd& c = cache();
    // A bitmap the cache already knows reuses its graphic, so sprites given the same bitmap share
    // one. Otherwise it is added under a fresh key, which keeps it from colliding with an existing
    // entry.
    if (std::optional<std::string> key = c.findKeyForBitmap(pixels)) {
        set_graphic(c.get(*key));
    } else {
        Ref<LumGraphic> added = c.add(runtime::Dynamic(keep), false, c.getUniqueKey());
        set_graphic(added.get());
    }
    // Setting the frames also resets the frame size, hitbox, origin and animations, so assigning
    // pixels discards earlier changes to them.
    set_frames(graphic ? graphic->get_imageFrame() : nullptr);
    return pixels;
}

LumFramesCollection* LumSprite::set_frames(LumFramesCollection* value) {
    // Held for the call, because letting go of the old frames or animations might otherwise
    // release the new collection too.
    Ref<LumFramesCollection> next(value);
    // Animations refer to frames of the old collection, so they go before it is replaced.
    // setFrames() keeps them by moving them out of the controller beforehand.
    withController(*this, [](LumAnimationController& c) { c.destroyAnimations(); });
    if (next) {
        set_graphic(next->parent.get());
        // Assigned before set_frame, whose fallback looks in `frames` and must find the new
        // collection there.
        frames = next;
        set_frame(next->frames.empty() ? nullptr : next->frames.front().get());
        numFrames = next->get_numFrames();
        resetHelpers();
        // Loaders that bake rotations have to set their angle after this call.
        setBakedRotationAngle(0);
        withController(*this, [](LumAnimationController& c) { c.set_frameIndex(0); });
        graphicLoaded();
    } else {
        // Cleared before set_frame(nullptr); otherwise the fallback there would pick the old
        // collection's first frame and keep it on show.
        frames = nullptr;
        set_frame(nullptr);
        set_graphic(nullptr);
    }
    return value;
}

// Shows the given frame, or the first of the current collection when it is null or has been
// destroyed. If that is not usable either, it returns null without touching `dirty` or `_frame`.
LumFrame* LumSprite::set_frame(LumFrame* value) {
    // A frame destroyed under the sprite (one of a shared collection, by a script's call) has
    // nothing left to show: the sprite keeps what it showed.
    const auto usable = [](LumFrame* f) { return f && f->hasParts(); };
    Ref<LumFrame> next(usable(value) ? value : nullptr);
    frame = next;
    if (next) {
        // Only a frame that was asked for updates the frame size; the fallback keeps the size as
        // it was.
        resetFrameSize();
    } else if (frames && numFrames >= 1 && !frames->frames.empty() && usable(frames->frames.front().get())) {
        frame = frames->frames.front();
    } else {
        return nullptr;
    }
    dirty = true;
    // The baked picture belongs to the frame shown before, so it is dropped here.
    if (LumG::renderTile) destroyFrameGraphic();
    // _frame combines the chosen frame with the clip rectangle. A change to either has to pass
    // through here, which is why set_clipRect sets the frame again.
    _frame.show(*frame, clipRect());
    return frame.get();
}

LumGraphic* LumSprite::set_graphic(LumGraphic* value) {
    Ref<LumGraphic> next(value);
    Ref<LumGraphic> old = graphic;
    // The new graphic gains its use before the old one loses its own. Setting the same graphic
    // again changes neither count, so it never dips on a reload.
    if (next && next != old) addUse(*next, +1);
    if (old && old != next) addUse(*old, -1);
    graphic = next;
    return value;
}

void LumSprite::releaseGraphic() {
    if (Ref<LumGraphic> old = std::move(graphic)) addUse(*old, -1);
}

// Swaps the frames and, if asked, keeps the animations and the place in the one that was current.
// Without saveAnimations it is the same as set_frames.
LumSprite* LumSprite::setFrames(LumFramesCollection* value, bool saveAnimations) {
    Ref<LumFramesCollection> next(value);
    if (!saveAnimations) {
        set_frames(next.get());
        return this;
    }
    LumAnimationController& anim = need(animation);
    const Ref<LumAnimationController> keep = hold(*this, anim);
    LumAnimationController::AnimationMap saved;
    // Moved out so that the destroyAnimations call inside set_frames finds an empty map. The index
    // and the current animation's state are read now too, because set_frames resets them.
    saved.swap(anim._animations);
    const int32_t index = anim.frameIndex;
    const bool hadCurrent = bool(anim._curAnim);
    std::optional<std::string> name;
    int32_t curFrame = 0;
    bool reversed = false;
    if (hadCurrent) {
        name = anim._curAnim->name;
        curFrame = anim._curAnim->curFrame;
        reversed = anim._curAnim->reversed;
    }

    set_frames(next.get());
    // An old index past the end of the new collection becomes null, and set_frame then shows the
    // first frame: index 7 with 4 new frames ends on frame 0.
    const bool inList = next && index >= 0 && size_t(index) < next->frames.size();
    set_frame(inList ? next->frames[size_t(index)].get() : nullptr);

    anim._animations.swap(saved);
    // Looked up again by name, since the current animation did not survive set_frames. It resumes
    // at the saved frame and in the saved direction.
    if (hadCurrent) anim.play(name, false, reversed, curFrame);
    return this;
}

// The order matters: the hitbox and the origin are both worked out from the frame size set in the
// first step.
void LumSprite::resetHelpers() {
    resetFrameSize();
    resetSizeFromFrame();
    centerOrigin();
    if (LumG::renderBlit) dirty = true;
}

void LumSprite::resetFrameSize() {
    // A frame without a source size leaves the previous width and height, but the drawn area and
    // half size are still brought back to follow them.
    if (frame && frame->sourceSize) {
        frameWidth = atlas::truncInt(frame->sourceSize->x);
        frameHeight = atlas::truncInt(frame->sourceSize->y);
    }
    _halfSizeZero = false;
    resetSize();
}

void LumSprite::resetSize() {
    // Dropping the stored rectangle makes flashRect() follow the frame size again.
    if (_rare) _rare->flashRect.reset();
}

LumPlainPoint LumSprite::halfSize() const {
    if (_halfSizeZero) return {};
    return {frameWidth * 0.5, frameHeight * 0.5};
}

// Reads as zero until _boundsTaken is set, and makeOwnedObjects clears that flag again.
LumPlainPoint LumSprite::scaledOrigin() const {
    if (!_boundsTaken) return {};
    return {origin.x() * scale.x(), origin.y() * scale.y()};
}

LumSprite::Rare& LumSprite::ensureRare() {
    if (!_rare) _rare = std::make_unique<Rare>();
    return *_rare;
}

void LumSprite::setShader(LumGraphicsShader* value) { storeRare(*this, &Rare::shader, Ref<LumGraphicsShader>(value)); }

void LumSprite::setBakedRotationAngle(double value) { storeRare(*this, &Rare::bakedRotationAngle, value); }

// In the usual case only the sign is kept, as a flag. Other values live in the Rare block, and
// _facingMultsRare says which of the two places counts.
int32_t LumSprite::facingHorizontalMult() const {
    if (_facingMultsRare) return _rare->facingMults[0];
    return _facingHorizontalFlipped ? -1 : 1;
}

int32_t LumSprite::facingVerticalMult() const {
    if (_facingMultsRare) return _rare->facingMults[1];
    return _facingVerticalFlipped ? -1 : 1;
}

void LumSprite::setFacingHorizontalMult(int32_t value) { setFacingMult(0, value); }

void LumSprite::setFacingVerticalMult(int32_t value) { setFacingMult(1, value); }

void LumSprite::setFacingMult(size_t axis, int32_t value) {
    // Both axes are copied before the flag is set, because from then on both are read from the
    // block. Setting vertical to 3 on a horizontally flipped sprite stores -1 and 1 first, then
    // turns the second into 3. The flag is not cleared here afterwards, so later values of 1 or -1
    // also go to the block.
    if (!_facingMultsRare && value != 1 && value != -1) {
        ensureRare().facingMults[0] = facingHorizontalMult();
        _rare->facingMults[1] = facingVerticalMult();
        _facingMultsRare = true;
    }
    if (_facingMultsRare) _rare->facingMults[axis] = value;
    else if (axis == 0) _facingHorizontalFlipped = value < 0;
    else _facingVerticalFlipped = value < 0;
}

// A rectangle set explicitly wins; otherwise the area is the whole frame at its current size.
LumPlainRect LumSprite::flashRect() const {
    if (_rare && _rare->flashRect) return *_rare->flashRect;
    return LumPlainRect{0, 0, double(frameWidth), double(frameHeight)};
}

void LumSprite::setFlashRect(const LumPlainRect& r) { ensureRare().flashRect = r; }

LumPlainRect LumSprite::flashRect2() const {
    if (!graphic) return {};
    return LumPlainRect{0, 0, double(graphic->width), double(graphic->height)};
}

LumPlainPoint LumSprite::flashPointZero() const { return _rare ? _rare->paintPoint : LumPlainPoint{}; }

// Ignores the scale, so a scaled sprite needs updateHitbox() to get a hitbox that matches.
void LumSprite::resetSizeFromFrame() {
    set_width(frameWidth);
    set_height(frameHeight);
}

// Setting the same frame again rebuilds _frame, sets `dirty` and refreshes the frame size.
void LumSprite::resetFrame() { set_frame(frame.get()); }

// ---- per frame ----

void LumSprite::update(double elapsed) {
    LumObject::update(elapsed);
    updateAnimation(elapsed);
}

void LumSprite::updateAnimation(double elapsed) {
    withController(*this, [elapsed](LumAnimationController& c) { c.update(elapsed); });
}

void LumSprite::destroy() {
    LumObject::destroy();
    withController(*this, [this](LumAnimationController& c) {
        // The field is emptied before the controller is destroyed, so anything that looks at the
        // sprite meanwhile finds no controller. It also means that set_frames below skips its
        // animation steps.
        animation = nullptr;
        c.destroy();
    });
    offset = LumDestroyUtil::put(offset);
    origin = LumDestroyUtil::put(origin);
    scale = LumDestroyUtil::put(scale);
    if (framePixels) framePixels->dispose();
    framePixels = nullptr;
    colorTransform = nullptr;
    set_blend(std::nullopt);
    // Clears frames, frame and graphic together and gives back the graphic's use, so the
    // set_graphic call after it finds nothing left to release.
    set_frames(nullptr);
    set_graphic(nullptr);
    // A shared frame shown is left alone; the sprite's own copy (or one a script gave) goes.
    if (Ref<LumFrame> copy = _frame.take()) copy->destroy();
    destroyFrameGraphic();
    setShader(nullptr);
    // Its controller and points are gone: calls by name are refused from now on.
    runtime::markEnded(this);
}

// ---- hitbox, facing, flips, angle ----

void LumSprite::updateHitbox() {
    // The absolute value keeps the size positive for a mirrored scale. A 20 pixel wide frame at
    // scale 2 or -2 gets width 40 and offset -0.5 * (40 - 20) = -10.
    set_width(std::abs(scale.x()) * frameWidth);
    set_height(std::abs(scale.y()) * frameHeight);
    offset.set(-0.5 * (get_width() - frameWidth), -0.5 * (get_height() - frameHeight));
    centerOrigin();
}

// A side of 0 or less follows the other one's scale: (100, 0) on a 50x20 frame gives scale 2 on
// both axes. If neither side is positive, nothing changes. The hitbox stays as it was until
// updateHitbox() is called.
void LumSprite::setGraphicSize(int32_t width, int32_t height) {
    if (width <= 0 && height <= 0) return;
    const double sx = double(width) / double(frameWidth);
    const double sy = double(height) / double(frameHeight);
    scale.set(sx, sy);
    if (width <= 0) scale.setX(sy);
    else if (height <= 0) scale.setY(sx);
}

// Centres a hitbox that differs from the frame: a 32 pixel frame with a 20 pixel hitbox gets
// offset 6. With adjustPosition the object itself also moves by that 6.
void LumSprite::centerOffsets(bool adjustPosition) {
    offset.setX((frameWidth - get_width()) * 0.5);
    offset.setY((frameHeight - get_height()) * 0.5);
    if (adjustPosition) {
        set_x(x + offset.x());
        set_y(y + offset.y());
    }
}

void LumSprite::centerOrigin() { origin.set(frameWidth * 0.5, frameHeight * 0.5); }

Ref<LumPoint> LumSprite::getGraphicMidpoint(const Ref<LumPoint>& point) {
    Ref<LumPoint> p = point ? point : LumPoint::get(0, 0);
    // The middle of the unscaled frame measured from x and y; neither scale nor offset enters. A
    // point passed in is overwritten and returned.
    p->set(x + frameWidth * 0.5, y + frameHeight * 0.5);
    return p;
}

// Packs the direction bits 0, 4, 8 and 12 into a number from 0 to 15, so 0x0110 becomes 2 | 4 = 6.
// A value with other bits gets -1 and is kept in the list instead.
int32_t LumSprite::FacingFlips::slotOf(int32_t direction) {
    if (direction & ~int32_t(LumDirectionFlags::ANY)) return -1;
    return (direction & 0x1) | (direction >> 3 & 0x2) | (direction >> 6 & 0x4) | (direction >> 9 & 0x8);
}

// The reverse of slotOf: slot 6 gives 2 << 3 | 4 << 6 = 0x0110. The shifts in the two functions
// must change together.
int32_t LumSprite::FacingFlips::directionOf(int32_t slot) {
    return (slot & 0x1) | (slot & 0x2) << 3 | (slot & 0x4) << 6 | (slot & 0x8) << 9;
}

void LumSprite::FacingFlips::set(int32_t direction, FacingFlip flip) {
    if (const int32_t slot = slotOf(direction); slot >= 0) {
        // kSet marks the slot as used, so a direction registered with no flip differs from one
        // never registered. set_facing treats the two differently.
        slots_[size_t(slot)] = uint8_t(kSet | (flip.x ? kX : 0) | (flip.y ? kY : 0));
        return;
    }
    // Directions without a slot are searched in order, and an existing entry is replaced, so each
    // direction appears once.
    for (auto& [d, f] : others_) {
        if (d == direction) {
            f = flip;
            return;
        }
    }
    others_.emplace_back(direction, flip);
}

std::optional<LumSprite::FacingFlip> LumSprite::FacingFlips::find(int32_t direction) const {
    if (const int32_t slot = slotOf(direction); slot >= 0) {
        const uint8_t v = slots_[size_t(slot)];
        if (!(v & kSet)) return std::nullopt;
        return flipOf(v);
    }
    for (const auto& [d, f] : others_)
        if (d == direction) return f;
    return std::nullopt;
}

void LumSprite::FacingFlips::clear() {
    for (uint8_t& v : slots_) v = 0;
    others_.clear();
}

// Only records the flip. A sprite already facing that way changes when set_facing is next called.
void LumSprite::setFacingFlip(LumDirectionFlags direction, bool fx, bool fy) {
    ensureRare().facingFlips.set(direction.value, FacingFlip{fx, fy});
}

LumDirectionFlags LumSprite::set_facing(LumDirectionFlags direction) {
    // A direction with no registered flip leaves flipX and flipY as they are and changes only
    // `facing`.
    const std::optional<FacingFlip> flip = _rare ? _rare->facingFlips.find(direction.value) : std::nullopt;
    if (flip) {
        set_flipX(flip->x);
        set_flipY(flip->y);
    }
    facing = direction;
    return direction;
}

bool LumSprite::set_flipX(bool value) {
    // Under tile rendering the multiplier is set even when the flip is unchanged, which overwrites
    // a different value stored there by hand. `dirty` is set only for a real change.
    if (LumG::renderTile) setFacingHorizontalMult(value ? -1 : 1);
    if (value != flipX) dirty = true;
    return flipX = value;
}

bool LumSprite::set_flipY(bool value) {
    if (LumG::renderTile) setFacingVerticalMult(value ? -1 : 1);
    if (value != flipY) dirty = true;
    return flipY = value;
}

double LumSprite::set_angle(double value) {
    const bool changed = !(angle == value);  // NaN on either side counts as a change
    const double result = LumObject::set_angle(value);
    if (changed) {
        // The sine and cosine are left stale until updateTrig(), so several changes of angle cost
        // one calculation. Code that reads _sinAngle or _cosAngle has to call it first.
        _angleChanged = true;
        // A step of no time seldom does anything; it is taken only where it would.
        withController(*this, [](LumAnimationController& c) {
            if (!c.updateChangesNothing(0)) c.update(0);
        });
    }
    return result;
}

void LumSprite::updateTrig() {
    if (!_angleChanged) return;
    sinCosDegrees(angle, _sinAngle, _cosAngle);
    _angleChanged = false;
}

// ---- colour state ----

double LumSprite::set_alpha(double value) {
    // The test uses the value before clamping, so setting 2 on an opaque sprite goes on, is
    // clamped to 1 and still refreshes the transform. The stored value is returned, not the one
    // passed.
    if (value == alpha) return value;
    const double low = value < 0 ? 0 : value;  // NaN stays NaN
    alpha = low > 1 ? 1 : low;
    updateColorTransform();
    return alpha;
}

int32_t LumSprite::set_color(int32_t value) {
    if (value == color) return value;
    color = value;
    updateColorTransform();
    return color;
}

void LumSprite::updateColorTransform() {
    // A transform that was set to null is brought back here, so changing colour or alpha undoes
    // that null.
    if (!colorTransform) restoreColorTransform();
    useColorTransform = alpha != 1 || color != 0x00FFFFFF;
    // Without an object the multipliers follow from the two.
    if (_colorHeld) setTint(*_rare->colorTransform, color, alpha);
    dirty = true;
}

void LumSprite::setColorTransform(double redMultiplier, double greenMultiplier, double blueMultiplier,
                                  double alphaMultiplier, int32_t redOffset, int32_t greenOffset,
                                  int32_t blueOffset, int32_t alphaOffset) {
    auto channel = [](double m) {
        // Rounds to the nearest step from 0 to 255: 0.5 gives floor(127.5 + 0.5) = 128, 2.0 gives
        // 255 and negatives give 0.
        const double v = std::floor(m * 255 + 0.5);
        if (!(v > 0)) return 0u;  // NaN too
        return v > 255 ? 255u : uint32_t(v);
    };
    // These setters rewrite the multipliers of a held transform from the rounded colour and the
    // clamped alpha. The exact values and offsets therefore have to be written after them.
    set_color(int32_t(channel(redMultiplier) << 16 | channel(greenMultiplier) << 8 | channel(blueMultiplier)));
    set_alpha(alphaMultiplier);
    if (!colorTransform) restoreColorTransform();
    platform::ColorTransform tint;
    setTint(tint, color, alpha);
    // If colour and alpha alone already yield the requested multipliers and there are no offsets,
    // no object is needed. Otherwise rounding or offsets would be lost, so one is made to keep
    // them.
    const bool plain = tint.redMultiplier == redMultiplier && tint.greenMultiplier == greenMultiplier &&
                       tint.blueMultiplier == blueMultiplier && tint.alphaMultiplier == alphaMultiplier &&
                       redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    if (_colorHeld || !plain) {
        colorTransform->setMultipliers(redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier);
        colorTransform->setOffsets(redOffset, greenOffset, blueOffset, alphaOffset);
    }
    useColorTransform = alpha != 1 || color != 0xFFFFFF || redOffset != 0 || greenOffset != 0 || blueOffset != 0;
    dirty = true;
}

// Back on the field's own storage with neutral values: its own object when one was made (so a
// holder sees them), else the plain multipliers, neutral while the colour and alpha are. A
// transform given to the field is let go.
void LumSprite::restoreColorTransform() {
    if (_colorHeld) {
        Rare& rare = *_rare;
        if (rare.ownColorTransform) {
            rare.colorTransform = rare.ownColorTransform;
            rare.ownColorTransform->setMultipliers(1, 1, 1, 1)->setOffsets(0, 0, 0, 0);
            return;
        }
        rare.colorTransform = nullptr;
        _colorHeld = false;
    }
    _colorNull = false;
}

LumSprite& LumSprite::ColorTransformField::sprite() const noexcept {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    // The field finds its sprite by stepping back from its own address. This holds only for the
    // colorTransform member inside a LumSprite; a ColorTransformField placed anywhere else would
    // compute a wrong address.
    constexpr size_t at = offsetof(LumSprite, colorTransform);
#pragma GCC diagnostic pop
    return *reinterpret_cast<LumSprite*>(reinterpret_cast<char*>(const_cast<ColorTransformField*>(this)) - at);
}

// There are three states: an object is held (which may itself be null), the field was set to null,
// or no object has been made yet. In the last case this call makes one from the current colour and
// alpha, so it changes the sprite although it is const.
platform::ColorTransform* LumSprite::ColorTransformField::get() const {
    LumSprite& s = sprite();
    if (s._colorHeld) return s._rare->colorTransform.get();
    if (s._colorNull) return nullptr;
    Rare& rare = s.ensureRare();
    rare.ownColorTransform = runtime::make<platform::ColorTransform>();
    setTint(*rare.ownColorTransform, s.color, s.alpha);
    rare.colorTransform = rare.ownColorTransform;
    s._colorHeld = true;
    return rare.colorTransform.get();
}

LumSprite::ColorTransformField::operator bool() const noexcept {
    const LumSprite& s = sprite();
    // A transform not made yet counts as present, and asking does not make it. Use hasObject() to
    // learn whether there is a real one.
    return s._colorHeld ? bool(s._rare->colorTransform) : !s._colorNull;
}

bool LumSprite::ColorTransformField::hasObject() const noexcept {
    const LumSprite& s = sprite();
    return s._colorHeld && s._rare->colorTransform;
}

LumSprite::ColorTransformField& LumSprite::ColorTransformField::operator=(platform::ColorTransform* t) {
    LumSprite& s = sprite();
    // Null on a field without an object needs only the flag, so the Rare block is not made for it.
    if (!t && !s._colorHeld) {
        s._colorNull = true;
        return *this;
    }
    // ownColorTransform is left alone, so restoreColorTransform can return to the sprite's own
    // object after a given one is let go.
    s.ensureRare().colorTransform = t;
    s._colorHeld = true;
    s._colorNull = false;
    return *this;
}

bool LumSprite::ColorTransformField::holds(const platform::ColorTransform* t) const noexcept {
    const LumSprite& s = sprite();
    if (s._colorHeld) return s._rare->colorTransform.get() == t;
    return s._colorNull && !t;  // no object of its own yet
}

std::optional<platform::BlendMode> LumSprite::set_blend(std::optional<platform::BlendMode> value) {
    return blend = value;
}

LumRect* LumSprite::set_clipRect(LumRect* rect) {
    Ref<LumRect> next(rect);
    if (next) {
        next->_weak = false;  // kept: it must not go back to the pool after one use
        // Rounds the caller's own rectangle in place, so the caller sees the whole numbers as
        // well.
        next->round();
    }
    storeRare(*this, &Rare::clipRect, std::move(next));
    if (frames) {
        // The frame is picked again by the animation's index so that the new clipping is applied
        // to it. Without a controller, or with an index outside the collection, the first frame is
        // shown.
        const int32_t index = animation ? animation->frameIndex : -1;
        const bool inList = index >= 0 && size_t(index) < frames->frames.size();
        set_frame(inList ? frames->frames[size_t(index)].get() : nullptr);
    }
    return rect;
}

bool LumSprite::set_useFramePixels(bool value) {
    // Without tile rendering the value is forced to true, and true is returned even when false was
    // passed.
    if (!LumG::renderTile) return useFramePixels = true;
    if (value != useFramePixels) {
        useFramePixels = value;
        // Setting the frame again drops the baked picture and marks the sprite dirty, so the next
        // draw starts from the new mode.
        set_frame(frame.get());
    }
    return value;
}

}  // namespace lumen

// ---- reflection ----

namespace {

using lumen::LumSprite;
using platform::BlendMode;
using runtime::Dynamic;

using lumen::reflect::blendFromDynamic;
using lumen::reflect::blendToDynamic;

// Builds a new map on each read. Changing the returned map does not reach the sprite until it is
// assigned back through facingFlipFromDynamic.
Dynamic facingFlipToDynamic(const LumSprite& s) {
    Dynamic map = Dynamic::intMap();
    const LumSprite::Rare* rare = s.rare();
    if (!rare) return map;
    rare->facingFlips.forEach([&map](int32_t direction, LumSprite::FacingFlip flip) {
        map.imap().items[direction] = Dynamic::record({{"x", flip.x}, {"y", flip.y}});
    });
    return map;
}

// The camera the drawing scratch is worked out for when read: the sprite's first.
lumen::LumCamera* firstCamera(LumSprite& s) {
    const lumen::LumCameraListRef& list = s.get_cameras();
    return list && !list->empty() ? (*list)[0].get() : lumen::LumG::camera.get();
}

// Where a simple draw puts the frame now.
lumen::LumPlainPoint flashPointNow(LumSprite& s) {
    // Gives a zero point unless the sprite was last marked as drawn the simple way and a camera is
    // available.
    lumen::LumCamera* camera = s._drawnSimple ? firstCamera(s) : nullptr;
    return camera ? s.simpleDrawPoint(camera) : lumen::LumPlainPoint{};
}

// A new matrix holding what drawComplex would draw with now.
runtime::Ref<lumen::LumMatrix> drawingMatrixNow(LumSprite& s) {
    auto m = runtime::make<lumen::LumMatrix>();
    lumen::LumCamera* camera = s._drawnComplex ? firstCamera(s) : nullptr;
    // Without a complex draw, a camera or a frame to show, the matrix stays as newly made.
    if (camera && s._frame) s.prepareDrawMatrix(*m, camera);
    return m;
}

void facingFlipFromDynamic(LumSprite& s, const Dynamic& v) {
    const bool table = v.kind() == runtime::Kind::IntMap;
    // Anything but an int map just empties the table, and without the Rare block there is nothing
    // to empty, so none is made.
    if (!table && !s.rare()) return;
    LumSprite::FacingFlips& flips = s.ensureRare().facingFlips;
    flips.clear();
    if (!table) return;
    for (const auto& [direction, entry] : v.imap().items) {
        LumSprite::FacingFlip flip;
        // An entry that is not a record is still registered, with both flips off, so facing that
        // way turns the flips off instead of leaving them.
        if (entry.isRecord()) {
            flip.x = entry.rec().get("x").toBool();
            flip.y = entry.rec().get("y").toBool();
        }
        flips.set(direction, flip);
    }
}

}  // namespace

// A field of the Rare block: the default without it; a default written does not make it. An
// object there is null without the block, so every reader checks it.
#define LUM_SPRITE_RARE_FIELD(name, member, Type)                                                            \
    field<Type>(                                                                                             \
        name, [](LumSprite& s) { return runtime::Conv<Type>::to(s.rare() ? s.rare()->member : Type{}); },    \
        [](LumSprite& s, const Dynamic& v) { storeRare(s, &LumSprite::Rare::member, runtime::Conv<Type>::from(v)); }, \
        runtime::mayBeNull)

// Several names, such as alpha and flipX, are registered twice: as a field that reaches the stored
// member, and as a property that names the set_ function with its side effects. A new member with
// a setter needs both entries to behave like the others.
RT_REFLECT(LumSprite, "lumen.LumSprite", lumen::LumObject) {
    using namespace lumen;
    using runtime::arg;
    using runtime::Args;
    using runtime::opt;

    b.constructor<double, double, Dynamic>(arg("X", 0.0), arg("Y", 0.0), opt("SimpleGraphic"))
        .staticField("defaultAntialiasing", &LumSprite::defaultAntialiasing)
        .field("animation", &LumSprite::animation)
        .field("framePixels", &LumSprite::framePixels)
        .LUM_BIT_FIELD(LumSprite, useFramePixels)
        .LUM_BIT_FIELD(LumSprite, antialiasing)
        .LUM_BIT_FIELD(LumSprite, dirty)
        .field("frame", &LumSprite::frame, runtime::mayBeNull)
        .field("frameWidth", &LumSprite::frameWidth)
        .field("frameHeight", &LumSprite::frameHeight)
        .field("numFrames", &LumSprite::numFrames)
        .field("frames", &LumSprite::frames, runtime::mayBeNull)  // none before a graphic is loaded
        .field("graphic", &LumSprite::graphic, runtime::mayBeNull)
        .LUM_SPRITE_RARE_FIELD("bakedRotationAngle", bakedRotationAngle, double)
        .field("alpha", &LumSprite::alpha)
        .field("facing", &LumSprite::facing)
        .LUM_BIT_FIELD(LumSprite, flipX)
        .LUM_BIT_FIELD(LumSprite, flipY)
        .field("origin", &LumSprite::origin)
        .field("offset", &LumSprite::offset)
        .field("scale", &LumSprite::scale)
        .field("blend", [](LumSprite& s) { return blendToDynamic(s.blend); },
               [](LumSprite& s, const Dynamic& v) { s.blend = blendFromDynamic(v); })
        .field("color", &LumSprite::color)
        .field("colorTransform", [](LumSprite& s) { return Dynamic::instance(s.colorTransform.get()); },
               [](LumSprite& s, const Dynamic& v) { s.colorTransform = v.as<platform::ColorTransform>(); })
        .LUM_BIT_FIELD(LumSprite, useColorTransform)
        .LUM_SPRITE_RARE_FIELD("clipRect", clipRect, Ref<LumRect>)
        .LUM_SPRITE_RARE_FIELD("shader", shader, Ref<LumGraphicsShader>)
        .field("_frame", &LumSprite::_frame)
        .LUM_SPRITE_RARE_FIELD("_frameGraphic", frameGraphic, Ref<LumGraphic>)
        .field("_facingHorizontalMult", [](LumSprite& s) { return Dynamic(s.facingHorizontalMult()); },
               [](LumSprite& s, const Dynamic& v) { s.setFacingHorizontalMult(runtime::Conv<int32_t>::from(v)); })
        .field("_facingVerticalMult", [](LumSprite& s) { return Dynamic(s.facingVerticalMult()); },
               [](LumSprite& s, const Dynamic& v) { s.setFacingVerticalMult(runtime::Conv<int32_t>::from(v)); })
        // Scratch worked out when read. Drawing set the point and the matrix anew before using
        // them and nothing used the graphic's rectangle: a script writing those changes nothing.
        .field("_flashPoint", [](LumSprite& s) { return runtime::Conv<LumPlainPoint>::to(flashPointNow(s)); },
               [](LumSprite&, const Dynamic&) {})
        .field<LumPlainRect>("_flashRect", [](LumSprite& s) { return runtime::Conv<LumPlainRect>::to(s.flashRect()); },
               [](LumSprite& s, const Dynamic& v) { s.setFlashRect(runtime::Conv<LumPlainRect>::from(v)); })
        .field("_flashRect2", [](LumSprite& s) { return runtime::Conv<LumPlainRect>::to(s.flashRect2()); },
               [](LumSprite&, const Dynamic&) {})
        .field<LumPlainPoint>("_flashPointZero", [](LumSprite& s) { return runtime::Conv<LumPlainPoint>::to(s.flashPointZero()); },
               [](LumSprite& s, const Dynamic& v) {
                   // Unlike the fields made with LUM_SPRITE_RARE_FIELD, a write here makes the
                   // block even for a zero point.
                   s.ensureRare().paintPoint = runtime::Conv<LumPlainPoint>::from(v);
               })
        .field("_matrix", [](LumSprite& s) { return Dynamic(drawingMatrixNow(s)); }, [](LumSprite&, const Dynamic&) {})
        // Worked out from the frame size, the origin and the scale: nothing read a written value.
        .field("_halfSize", [](LumSprite& s) { return runtime::Conv<LumPlainPoint>::to(s.halfSize()); },
               [](LumSprite&, const Dynamic&) {})
        .field("_scaledOrigin", [](LumSprite& s) { return runtime::Conv<LumPlainPoint>::to(s.scaledOrigin()); },
               [](LumSprite&, const Dynamic&) {})
        .field("_sinAngle", &LumSprite::_sinAngle)
        .field("_cosAngle", &LumSprite::_cosAngle)
        .LUM_BIT_FIELD(LumSprite, _angleChanged)
        .field("_facingFlip", [](LumSprite& s) { return facingFlipToDynamic(s); },
               [](LumSprite& s, const Dynamic& v) { facingFlipFromDynamic(s, v); })
        .property("frame", nullptr, &LumSprite::set_frame, runtime::mayBeNull)
        .property("frames", nullptr, &LumSprite::set_frames, runtime::mayBeNull)
        .property("graphic", nullptr, &LumSprite::set_graphic, runtime::mayBeNull)
        .property("pixels", &LumSprite::get_pixels, &LumSprite::set_pixels)
        .property("alpha", nullptr, &LumSprite::set_alpha)
        .property("color", nullptr, &LumSprite::set_color)
        .property("facing", nullptr, &LumSprite::set_facing)
        .property("flipX", nullptr, &LumSprite::set_flipX)
        .property("flipY", nullptr, &LumSprite::set_flipY)
        .property("clipRect", nullptr, &LumSprite::set_clipRect, runtime::mayBeNull)
        .property("antialiasing", nullptr, &LumSprite::set_antialiasing)
        .property("useFramePixels", nullptr, &LumSprite::set_useFramePixels)
        .method("initVars", &LumSprite::initVars)
        .method("clone", &LumSprite::clone)
        .method("loadGraphicFromSprite", &LumSprite::loadGraphicFromSprite, arg("Sprite"))
        .method("loadGraphic", &LumSprite::loadGraphic, opt("graphic"), arg("animated", false),
                arg("frameWidth", 0), arg("frameHeight", 0), arg("unique", false), opt("key"))
        .method("makeGraphic", &LumSprite::makeGraphic, arg("Width"), arg("Height"), arg("Color", int32_t(-1)),
                arg("Unique", false), opt("Key"))
        .method("graphicLoaded", &LumSprite::graphicLoaded)
        .method("resetHelpers", &LumSprite::resetHelpers)
        .method("setFrames", &LumSprite::setFrames, opt("Frames"), arg("saveAnimations", true))
        .method("resetFrameSize", &LumSprite::resetFrameSize)
        .method("resetSize", &LumSprite::resetSize)
        .method("resetSizeFromFrame", &LumSprite::resetSizeFromFrame)
        .method("resetFrame", &LumSprite::resetFrame)
        .method("get_pixels", &LumSprite::get_pixels)
        .method("set_pixels", &LumSprite::set_pixels, opt("Pixels"))
        .method("set_frame", &LumSprite::set_frame, opt("Value"))
        .method("set_graphic", &LumSprite::set_graphic, opt("Value"))
        .method("set_frames", &LumSprite::set_frames, opt("Frames"))
        .method("update", &LumSprite::update, arg("elapsed"))
        .method("updateAnimation", &LumSprite::updateAnimation, arg("elapsed"))
        .method("draw", &LumSprite::draw)
        .method("destroy", &LumSprite::destroy)
        .method("updateHitbox", &LumSprite::updateHitbox)
        .method("setGraphicSize", &LumSprite::setGraphicSize, arg("Width", 0), arg("Height", 0))
        .method("centerOffsets", &LumSprite::centerOffsets, arg("AdjustPosition", false))
        .method("centerOrigin", &LumSprite::centerOrigin)
        .method("getGraphicMidpoint", &LumSprite::getGraphicMidpoint, opt("point"))
        .method("setFacingFlip", &LumSprite::setFacingFlip, arg("Direction"), arg("FlipX"), arg("FlipY"))
        .method("set_facing", &LumSprite::set_facing, arg("Direction"))
        .method("set_flipX", &LumSprite::set_flipX, arg("Value"))
        .method("set_flipY", &LumSprite::set_flipY, arg("Value"))
        .method("checkFlipX", &LumSprite::checkFlipX)
        .method("checkFlipY", &LumSprite::checkFlipY)
        .method("set_angle", &LumSprite::set_angle, arg("Value"))
        .method("updateTrig", &LumSprite::updateTrig)
        .method("set_alpha", &LumSprite::set_alpha, arg("Alpha"))
        .method("set_color", &LumSprite::set_color, arg("Color"))
        .method("updateColorTransform", &LumSprite::updateColorTransform)
        .method("setColorTransform", &LumSprite::setColorTransform, arg("redMultiplier", 1.0),
                arg("greenMultiplier", 1.0), arg("blueMultiplier", 1.0), arg("alphaMultiplier", 1.0),
                arg("redOffset", 0), arg("greenOffset", 0), arg("blueOffset", 0), arg("alphaOffset", 0))
        .rawMethod("set_blend",
                   [](LumSprite& s, Args a) {
                       // A call without an argument is treated as if null had been passed.
                       return blendToDynamic(s.set_blend(blendFromDynamic(a.empty() ? Dynamic() : a[0])));
                   })
        .method("set_antialiasing", &LumSprite::set_antialiasing, arg("value"))
        .method("set_clipRect", &LumSprite::set_clipRect, opt("rect"))
        .method("set_useFramePixels", &LumSprite::set_useFramePixels, arg("value"))
        .method("pixelsOverlapPoint", &LumSprite::pixelsOverlapPoint, arg("worldPoint"), arg("Mask", 255), opt("Camera"))
        .method("stamp", &LumSprite::stamp, arg("Brush"), arg("X", 0), arg("Y", 0))
        .method("loadRotatedGraphic", &LumSprite::loadRotatedGraphic, arg("Graphic"), arg("Rotations", 16),
                arg("Frame", -1), arg("AntiAliasing", false), arg("AutoBuffer", false), opt("Key"))
        .method("loadRotatedFrame", &LumSprite::loadRotatedFrame, arg("Frame"), arg("Rotations", 16),
                arg("AntiAliasing", false), arg("AutoBuffer", false))
        .rawMethod("replaceColor",
                   [](LumSprite& s, Args a) {
                       auto at = [&](size_t i) { return lumen::scriptArg(a, i); };
                       auto got = s.replaceColor(at(0).toInt(), at(1).toInt(), at(2).toBool());
                       // No result becomes a null, which a script can tell apart from an empty
                       // array.
                       if (!got) return Dynamic();
                       std::vector<Dynamic> items;
                       for (const auto& p : *got) items.push_back(Dynamic::instance(p.get()));
                       return Dynamic::array(std::move(items));
                   })
        .method("getPixelAt", &LumSprite::getPixelAt, arg("worldPoint"), opt("Camera"))
        .method("getPixelAtScreen", &LumSprite::getPixelAtScreen, arg("screenPoint"), opt("Camera"))
        .method("transformWorldToPixels", &LumSprite::transformWorldToPixels, arg("worldPoint"), opt("Camera"),
                opt("result"))
        .method("transformWorldToPixelsSimple", &LumSprite::transformWorldToPixelsSimple, arg("worldPoint"),
                opt("result"))
        .method("transformScreenToPixels", &LumSprite::transformScreenToPixels, arg("screenPoint"), opt("Camera"),
                opt("result"));
    // The blend setter is registered apart from the chain because its value has to be converted in
    // both directions; unlike the plain field above, it goes through set_blend.
    lumen::reflect::property<LumSprite>(
        LumSprite::staticClass(), "blend", nullptr,
        [](LumSprite& s, const Dynamic& v) { return blendToDynamic(s.set_blend(blendFromDynamic(v))); });
}
