/*
 * Makes a group of sprites behave like one sprite: a change to its position, alpha, scale,
 * visibility and the like is passed on to the members. The members live in an inner group that
 * handles slots, updating and drawing, and _sprites points at that group's list, so the two must
 * change together. A sprite joining through add or insert goes through preAdd, which shifts it by
 * the group's position; remove takes the shift off again. Setters tell the members before storing
 * the new value, since several transforms need the old one, and _skipTransformChildren suspends
 * this where members are handled separately.
 */
#include "lumen/group/LumSpriteGroup.hpp"

#include <limits>

#include "lumen/LumBasicReflect.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/frames/LumFramesCollection.hpp"
#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "lumen/math/LumCallbackPoint.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Need.hpp"

namespace lumen {

using runtime::Ref;

namespace {

using runtime::need;

// The type tag is compared first, so ordinary sprites in the bounds walks cost no dynamic_cast.
// Null means the member is measured as a plain sprite.
const LumTypedSpriteGroup* nestedGroup(const LumSprite* m) {
    return m->lumenType == LUMEN_TYPE_SPRITEGROUP ? dynamic_cast<const LumTypedSpriteGroup*>(m) : nullptr;
}

// Null for an object that is not a sprite group, and for a sprite group whose inner group is gone
// after destroy.
LumTypedGroupBase* innerOf(LumBasic* spriteGroup) {
    auto* g = dynamic_cast<LumTypedSpriteGroup*>(spriteGroup);
    return g ? g->group.get() : nullptr;
}

// resolveGroup answers a sprite group with its inner group once this file is linked in.
const bool resolverInstalled = [] {
    LumTypedGroupBase::spriteGroupResolver = &innerOf;
    return true;
}();

}  // namespace

// The plain points made by the sprite are handed back before initVars puts callback points in
// their place. The inner group is made last, and _sprites is then aimed at its list.
LumTypedSpriteGroup::LumTypedSpriteGroup(double x, double y, int32_t maxSize) : LumSprite(x, y) {
    (void)resolverInstalled;
    // A group draws nothing itself: none of the sprite's drawing helpers are kept.
    if (LumAnimationController* anim = animation.get()) {  // its own: not counted while being made
        animation = nullptr;
        anim->destroy();
    }
    for (LumPointSlot* p : {&offset, &origin, &scale, &last, &scrollFactor, &velocity})
        *p = LumDestroyUtil::put(*p);
    colorTransform = nullptr;
    initVars();
    group = runtime::make<InnerGroup>(maxSize);
    _sprites = &group->members;
}

LumTypedSpriteGroup::~LumTypedSpriteGroup() {
    // The callback points may outlive the group in a script's hands.
    for (LumPointSlot* p : {&offset, &origin, &scale, &scrollFactor})
        if (auto* cp = dynamic_cast<LumCallbackPoint*>(p->get())) cp->destroy();
}

// Replaces four of the sprite's points with ones that report each change, so writing to the
// group's scale, for example, reaches the members through scaleCallback.
void LumTypedSpriteGroup::initVars() {
    lumenType = LUMEN_TYPE_SPRITEGROUP;
    // The callbacks hold a bare pointer to this group, not a counted one, so a point that outlives
    // the group must be destroyed with it. Both the destructor and destroy see to that.
    auto point = [this](void (LumTypedSpriteGroup::*callback)(LumPoint*)) {
        return Ref<LumPoint>(runtime::make<LumCallbackPoint>([this, callback](LumPoint* p) { (this->*callback)(p); }));
    };
    offset = point(&LumTypedSpriteGroup::offsetCallback);
    origin = point(&LumTypedSpriteGroup::originCallback);
    scale = point(&LumTypedSpriteGroup::scaleCallback);
    scrollFactor = point(&LumTypedSpriteGroup::scrollFactorCallback);
    scale.set(1, 1);
    scrollFactor.set(1, 1);
    LumDestroyUtil::put(velocity);
    // Acceleration, drag and maximum velocity are handed back only if the sprite had already made
    // them. initMotionVars then sets up the motion values afresh.
    if (extrasIfMade()) {
        LumDestroyUtil::put(acceleration());
        LumDestroyUtil::put(drag());
        LumDestroyUtil::put(maxVelocity());
    }
    initMotionVars();
}

// The way in for calls that cannot work without the inner group. After destroy they throw a null
// object error here, whereas remove, update, draw, kill and revive test the group themselves and
// do nothing.
LumTypedSpriteGroup::InnerGroup& LumTypedSpriteGroup::inner() const {
    if (!group) runtime::throwNullObject();
    return *group;
}

// ---- membership ----

bool LumTypedSpriteGroup::accepts(LumSprite* sprite, std::optional<int32_t> position) const {
    // Tells beforehand whether the inner group would take the sprite, so that preAdd never shifts
    // one that is then turned away. It has to agree with the inner group's own rules for adding
    // and inserting.
    InnerGroup& g = inner();
    if (g.holds(sprite)) return false;
    if (position) {
        // With a position, only an empty slot at that very position makes room in a full group.
        // With a limit of 4 and 4 slots in use, inserting at 2 passes if slot 2 is empty, while an
        // empty slot 3 does not help; add would accept either.
        if (*position >= 0 && *position < g.length && !g.slotAt(size_t(*position))) return true;
    } else if (g.firstNull() >= 0) {
        return true;
    }
    // A limit of 0 means no limit. Slots in use are counted, empty ones included, which is why the
    // empty slots are looked at first.
    return !(g.maxSize > 0 && g.length >= g.maxSize);
}

void LumTypedSpriteGroup::refuseHolder(const char* method, LumSprite* sprite) const {
    // Walks what the sprite holds, looking for this group's inner group. Letting such a cycle in
    // would make updating, drawing and measuring recurse without end.
    if (!LumTypedGroupBase::reachesGroup(sprite, &inner())) return;
    throw runtime::Exception(runtime::callLabel(classInfo(), method) +
                             ": a group cannot hold itself or a group that holds it");
}

// The order matters: membership, cycles and room are all settled before preAdd changes the sprite.
// A sprite already present comes back untouched, since a second preAdd would shift it and multiply
// its alpha again. A sprite refused for lack of room is returned unchanged too, so the return
// value does not tell whether it was added.
LumSprite* LumTypedSpriteGroup::add(LumSprite* sprite) {
    if (!sprite) runtime::throwNullObject();
    Ref<LumSprite> keep(sprite);
    if (inner().holds(sprite)) return sprite;  // before the walk of what it holds
    refuseHolder("add", sprite);
    if (!accepts(sprite, std::nullopt)) return sprite;
    preAdd(sprite);
    return inner().add(sprite);
}

LumSprite* LumTypedSpriteGroup::insert(int32_t position, LumSprite* sprite) {
    if (!sprite) runtime::throwNullObject();
    // Holds the sprite for the whole call, as setters and signal listeners run before the caller
    // gets it back.
    Ref<LumSprite> keep(sprite);
    if (inner().holds(sprite)) return sprite;
    refuseHolder("insert", sprite);
    if (!accepts(sprite, position)) return sprite;
    preAdd(sprite);
    return inner().insert(position, sprite);
}

void LumTypedSpriteGroup::preAdd(LumSprite* sprite) {
    if (!sprite) runtime::throwNullObject();
    LumSprite& s = *sprite;
    s.set_x(s.x + x);
    s.set_y(s.y + y);
    s.set_alpha(s.alpha * alpha);
    s.scrollFactor.copyFrom(scrollFactor);
    s.set_cameras(_cameras);
    if (const LumRect* clip = clipRect()) {
        const LumRect& c = *clip;
        // s.x already includes the group's x here, so the formula must come after set_x and set_y.
        // It is the same conversion as in clipRectTransform.
        s.set_clipRect(LumRect::get(c.x - s.x + x, c.y - s.y + y, c.width, c.height).get());
    }
}

// Undoes the shift and the cameras given by preAdd; alpha, scroll factor and clip stay as they
// are. The membership test comes first, because a sprite from elsewhere must not be moved.
Ref<LumSprite> LumTypedSpriteGroup::remove(LumSprite* sprite, bool splice) {
    if (!sprite || !group || group->indexOf(sprite) < 0) return nullptr;
    Ref<LumSprite> keep(sprite);
    sprite->set_x(sprite->x - x);
    sprite->set_y(sprite->y - y);
    sprite->set_cameras(nullptr);
    // Without splice the slot is only emptied, so the other members keep their indices. The
    // returned reference may be the last one to the sprite.
    return group->remove(sprite, splice);
}

// Works on the inner group's slots alone: preAdd is not run on the new sprite, nor is the shift
// taken off the old one.
Ref<LumSprite> LumTypedSpriteGroup::replace(LumSprite* oldSprite, LumSprite* newSprite) {
    return inner().replace(oldSprite, newSprite);
}

// A new object is added by the inner group itself and so does not pass through preAdd. Its
// position is whatever the factory or the class gave it.
Ref<LumSprite> LumTypedSpriteGroup::recycle(const LumClass& objectClass, const InnerGroup::TypedFactory& factory,
                                            bool force, bool revive) {
    return inner().recycle(objectClass, factory, force, revive);
}

void LumTypedSpriteGroup::clear() { inner().clear(); }

Ref<LumTypedGroupIterator> LumTypedSpriteGroup::iterator(std::function<bool(LumBasic*)> filter) {
    return inner().iterator(std::move(filter));
}

LumSprite* LumTypedSpriteGroup::getFirstAvailable(const LumClass& objectClass, bool force) {
    return inner().getFirstAvailable(objectClass, force);
}
int32_t LumTypedSpriteGroup::getFirstNull() { return inner().getFirstNull(); }
LumSprite* LumTypedSpriteGroup::getFirstExisting() { return inner().getFirstExisting(); }
LumSprite* LumTypedSpriteGroup::getFirstAlive() { return inner().getFirstAlive(); }
LumSprite* LumTypedSpriteGroup::getFirstDead() { return inner().getFirstDead(); }
int32_t LumTypedSpriteGroup::countLiving() { return inner().countLiving(); }
int32_t LumTypedSpriteGroup::countDead() { return inner().countDead(); }
LumSprite* LumTypedSpriteGroup::getRandom(int32_t startIndex, int32_t endIndex) {
    return inner().getRandom(startIndex, endIndex);
}
int32_t LumTypedSpriteGroup::get_length() { return inner().length; }
int32_t LumTypedSpriteGroup::get_maxSize() { return inner().maxSize; }
int32_t LumTypedSpriteGroup::set_maxSize(int32_t size) { return inner().set_maxSize(size); }
LumTypedSpriteGroup::Members& LumTypedSpriteGroup::get_members() { return inner().members; }

// ---- queries ----

bool LumTypedSpriteGroup::isOnScreen(LumCamera* camera) {
    // _sprites is tested again at every step, because a member's isOnScreen may run code that
    // destroys this group and sets the pointer to null. The counted reference keeps the member
    // alive through its own call.
    for (size_t i = 0; _sprites && i < _sprites->size(); ++i) {
        Ref<LumSprite> m = (*_sprites)[i];
        if (m && m->exists && m->visible && m->isOnScreen(camera)) return true;
    }
    return false;
}

// ---- bounds ----

// A group whose slots are all empty measures like an empty one: no size, bounds at its own
// position (also as a nested member).
bool LumTypedSpriteGroup::hasAnyMember() const {
    // Guards the four find methods and the size getters, whose helpers start from infinity and
    // would return it if no member were there to measure.
    if (!group || !_sprites || group->length == 0) return false;
    for (const Ref<LumSprite>& m : *_sprites)
        if (m) return true;
    return false;
}

// Members that do not exist or are invisible still count; only empty slots are left out. Called
// with no member at all, this returns infinity.
double LumTypedSpriteGroup::findMinXHelper() const {
    double result = std::numeric_limits<double>::infinity();
    for (size_t i = 0; _sprites && i < _sprites->size(); ++i) {
        const LumSprite* m = (*_sprites)[i].get();
        if (!m) continue;
        // A nested group's own x need not be its left edge, so its members are measured instead. A
        // nested group at x 0 whose leftmost sprite stands at 40 gives 40; one without members
        // gives its own x.
        const LumTypedSpriteGroup* nested = nestedGroup(m);
        const double v = nested ? nested->findMinX() : m->x;
        if (v < result) result = v;
    }
    return result;
}

double LumTypedSpriteGroup::findMaxXHelper() const {
    double result = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; _sprites && i < _sprites->size(); ++i) {
        const LumSprite* m = (*_sprites)[i].get();
        if (!m) continue;
        const LumTypedSpriteGroup* nested = nestedGroup(m);
        // The right edge is position plus width, so the member furthest along is not always the
        // one that decides. One at 10 with width 50 ends at 60, beyond one at 40 with width 10,
        // which ends at 50.
        const double v = nested ? nested->findMaxX() : m->x + m->get_width();
        if (v > result) result = v;
    }
    return result;
}

double LumTypedSpriteGroup::findMinYHelper() const {
    double result = std::numeric_limits<double>::infinity();
    for (size_t i = 0; _sprites && i < _sprites->size(); ++i) {
        const LumSprite* m = (*_sprites)[i].get();
        if (!m) continue;
        const LumTypedSpriteGroup* nested = nestedGroup(m);
        const double v = nested ? nested->findMinY() : m->y;
        if (v < result) result = v;
    }
    return result;
}

double LumTypedSpriteGroup::findMaxYHelper() const {
    double result = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; _sprites && i < _sprites->size(); ++i) {
        const LumSprite* m = (*_sprites)[i].get();
        if (!m) continue;
        const LumTypedSpriteGroup* nested = nestedGroup(m);
        const double v = nested ? nested->findMaxY() : m->y + m->get_height();
        if (v > result) result = v;
    }
    return result;
}

double LumTypedSpriteGroup::findMinX() const { return hasAnyMember() ? findMinXHelper() : x; }
double LumTypedSpriteGroup::findMaxX() const { return hasAnyMember() ? findMaxXHelper() : x; }
double LumTypedSpriteGroup::findMinY() const { return hasAnyMember() ? findMinYHelper() : y; }
double LumTypedSpriteGroup::findMaxY() const { return hasAnyMember() ? findMaxYHelper() : y; }
// Width is the distance between the outermost edges, gaps included: edges at 10 and 60 give 50. It
// does not depend on the group's own x.
double LumTypedSpriteGroup::get_width() const { return hasAnyMember() ? findMaxXHelper() - findMinXHelper() : 0; }
double LumTypedSpriteGroup::get_height() const { return hasAnyMember() ? findMaxYHelper() - findMinYHelper() : 0; }

// ---- life cycle ----

void LumTypedSpriteGroup::update(double elapsed) {
    // The local reference keeps the inner group alive until its update returns, even if a member
    // destroys this sprite group meanwhile.
    if (Ref<InnerGroup> g = group) g->update(elapsed);
    if (moves) updateMotion(elapsed);
}

void LumTypedSpriteGroup::draw() {
    if (Ref<InnerGroup> g = group) g->draw();
}

// The inner group is moved out and _sprites set to null before the members are destroyed. Code run
// by a member's destruction then finds a group without members, and walks already under way stop
// at their next step.
void LumTypedSpriteGroup::destroy() {
    offset = LumDestroyUtil::destroy(offset.get());
    origin = LumDestroyUtil::destroy(origin.get());
    scale = LumDestroyUtil::destroy(scale.get());
    scrollFactor = LumDestroyUtil::destroy(scrollFactor.get());
    Ref<InnerGroup> g = std::move(group);
    _sprites = nullptr;
    LumDestroyUtil::destroy(g);
    LumSprite::destroy();
}

// Position and size limit are passed to the copy, and each member's clone joins through add, so it
// is shifted by the copy's position. Empty slots are not carried over: members in slots 0 and 2
// end up in slots 0 and 1.
Ref<LumSprite> LumTypedSpriteGroup::clone() {
    Ref<LumTypedSpriteGroup> copy = runtime::make<LumTypedSpriteGroup>(x, y, inner().maxSize);
    for (size_t i = 0; _sprites && i < _sprites->size(); ++i)
        if (Ref<LumSprite> m = (*_sprites)[i]) copy->add(m->clone());
    return copy;
}

// The flag keeps the base call from passing its changes on to the members. They are then killed
// through the inner group, which calls each member's own kill instead of merely switching its
// flags.
void LumTypedSpriteGroup::kill() {
    _skipTransformChildren = true;
    LumBasic::kill();
    _skipTransformChildren = false;
    if (Ref<InnerGroup> g = group) g->kill();
}

void LumTypedSpriteGroup::revive() {
    _skipTransformChildren = true;
    LumBasic::revive();
    _skipTransformChildren = false;
    if (Ref<InnerGroup> g = group) g->revive();
}

// Members are reset first, while x and y still hold the old position their distance is taken from.
// With the group at 100, a member at 120 and a new x of 300, the member goes to 300 + 120 - 100 =
// 320.
void LumTypedSpriteGroup::reset(double nx, double ny) {
    for (size_t i = 0; _sprites && i < _sprites->size(); ++i)
        if (Ref<LumSprite> m = (*_sprites)[i]) m->reset(nx + m->x - x, ny + m->y - y);
    // The members already stand in their new places, so the flag stops set_x and set_y from moving
    // them a second time, and stops revive from reaching them again.
    _skipTransformChildren = true;
    touching = LumDirectionFlags::NONE;
    wasTouching = LumDirectionFlags::NONE;
    set_x(nx);
    set_y(ny);
    velocity.set(0, 0);
    LumBasic::revive();
    _skipTransformChildren = false;
}

void LumTypedSpriteGroup::setPosition(double nx, double ny) {
    if (_skipTransformChildren || !group) {
        set_x(nx);
        set_y(ny);
        return;
    }
    // Both axes are handed on in one walk over the members. Going from (100, 50) to (130, 40)
    // gives each existing member 30 and -10; the flag below then lets the group's own x and y
    // change without repeating that.
    multiTransformChildren({&xTransform, &yTransform}, {nx - x, ny - y});
    _skipTransformChildren = true;
    set_x(nx);
    set_y(ny);
    _skipTransformChildren = false;
}

// The transforms and values are paired by order, and each member runs through all pairs before the
// next one starts. With fewer values than transforms nothing happens, as the value pointer would
// run past the end of the list.
void LumTypedSpriteGroup::multiTransformChildren(std::initializer_list<NumberTransform> transforms,
                                                 std::initializer_list<double> values) {
    if (_skipTransformChildren || !group || !_sprites) return;
    if (values.size() < transforms.size()) return;
    for (size_t i = 0; _sprites && i < _sprites->size(); ++i) {
        Ref<LumSprite> m = (*_sprites)[i];
        // A member that does not exist is passed over and keeps its old position, even if it is
        // revived later.
        if (!m || !m->exists) continue;
        const double* value = values.begin();
        for (NumberTransform t : transforms) t(*this, *m, *value++);
    }
}

Ref<platform::BitmapData> LumTypedSpriteGroup::get_pixels() const { return nullptr; }

// ---- propagating setters ----

bool LumTypedSpriteGroup::set_visible(bool value) {
    if (exists && value != visible) transformChildren(&visibleTransform, value);
    return LumBasic::set_visible(value);
}

bool LumTypedSpriteGroup::set_active(bool value) {
    if (exists && value != active) transformChildren(&activeTransform, value);
    return LumBasic::set_active(value);
}

// Unlike the other flags, this one does not ask whether the group exists. Switching it back on
// happens while it is still false, and the members must hear of that too.
bool LumTypedSpriteGroup::set_exists(bool value) {
    if (value != exists) transformChildren(&existsTransform, value);
    return LumBasic::set_exists(value);
}

bool LumTypedSpriteGroup::set_alive(bool value) {
    if (value != alive) transformChildren(&aliveTransform, value);
    return LumBasic::set_alive(value);
}

LumCamera* LumTypedSpriteGroup::set_camera(LumCamera* camera) {
    if (camera != get_camera()) transformChildren(&cameraTransform, camera);
    return LumBasic::set_camera(camera);
}

LumCameraListRef LumTypedSpriteGroup::set_cameras(LumCameraListRef list) {
    // The list is passed to the members before it is moved into the base setter, which may leave
    // this copy empty.
    if (list != get_cameras()) transformChildren(&camerasTransform, list);
    return LumBasic::set_cameras(std::move(list));
}

// NaN on either side counts as a change.
double LumTypedSpriteGroup::set_x(double value) {
    // Members receive the difference, not the position, so their places relative to each other
    // hold: from 100 to 130 each gets 30 more. While the group does not exist, only its own x
    // changes.
    if (exists && !(value == x)) transformChildren(&xTransform, value - x);
    return x = value;
}

double LumTypedSpriteGroup::set_y(double value) {
    if (exists && !(value == y)) transformChildren(&yTransform, value - y);
    return y = value;
}

bool LumTypedSpriteGroup::set_solid(bool value) {
    if (exists && value != get_solid()) transformChildren(&solidTransform, value);
    return LumObject::set_solid(value);
}

// The difference is added to each member's own angle. The members turn in place; their positions
// around the group do not change.
double LumTypedSpriteGroup::set_angle(double value) {
    if (exists && !(value == angle)) transformChildren(&angleTransform, value - angle);
    return angle = value;
}

bool LumTypedSpriteGroup::set_moves(bool value) {
    if (exists && value != moves) transformChildren(&movesTransform, value);
    return moves = value;
}

bool LumTypedSpriteGroup::set_immovable(bool value) {
    if (exists && value != immovable) transformChildren(&immovableTransform, value);
    return immovable = value;
}

bool LumTypedSpriteGroup::set_pixelPerfectRender(bool value) {
    if (exists && pixelPerfectRender != value) transformChildren(&pixelPerfectTransform, value);
    return LumObject::set_pixelPerfectRender(value);
}

LumDirectionFlags LumTypedSpriteGroup::set_facing(LumDirectionFlags direction) {
    if (exists && direction.value != facing.value) transformChildren(&facingTransform, direction);
    return facing = direction;
}

// Members keep their alpha relative to the group's while it is above 0; from 0 (or with
// directAlpha) every member takes the group's alpha.
double LumTypedSpriteGroup::set_alpha(double value) {
    double v = value < 0 ? 0 : value;
    if (v > 1) v = 1;
    if (exists && !(v == alpha)) {
        const double a = alpha;
        // Going from 0.5 to 0.25 gives a factor of 0.5, which takes a member at 0.8 to 0.4.
        // Reaching 0 brings the members to 0 as well, so their ratios are lost, and there is
        // nothing to divide by on the way back.
        const double factor = a > 0 ? v / a : 0;
        if (directAlpha || a == 0) transformChildren(&directAlphaTransform, v);
        else transformChildren(&alphaTransform, factor);
    }
    return alpha = v;
}

int32_t LumTypedSpriteGroup::set_color(int32_t value) {
    if (exists && value != color) transformChildren(&gColorTransform, value);
    return color = value;
}

std::optional<platform::BlendMode> LumTypedSpriteGroup::set_blend(std::optional<platform::BlendMode> value) {
    if (exists && value != blend) transformChildren(&blendTransform, value);
    return blend = value;
}

// There is no comparison with the current clip, so handing in the same rectangle after changing
// its numbers still updates the members. The reference keeps it alive while their setters run.
LumRect* LumTypedSpriteGroup::set_clipRect(LumRect* rect) {
    Ref<LumRect> keep(rect);
    if (exists) transformChildren(&clipRectTransform, rect);
    return LumSprite::set_clipRect(rect);
}

bool LumTypedSpriteGroup::set_flipX(bool value) {
    if (exists && value != flipX) transformChildren(&flipXTransform, value);
    return flipX = value;
}

bool LumTypedSpriteGroup::set_flipY(bool value) {
    if (exists && value != flipY) transformChildren(&flipYTransform, value);
    return flipY = value;
}

// These four run when the group's own point changes and copy its values to the members, replacing
// whatever each member had.
void LumTypedSpriteGroup::offsetCallback(LumPoint* point) { transformChildren(&offsetTransform, point); }
void LumTypedSpriteGroup::originCallback(LumPoint* point) { transformChildren(&originTransform, point); }
void LumTypedSpriteGroup::scaleCallback(LumPoint* point) { transformChildren(&scaleTransform, point); }
void LumTypedSpriteGroup::scrollFactorCallback(LumPoint* point) { transformChildren(&scrollFactorTransform, point); }

// ---- transforms ----

void LumTypedSpriteGroup::xTransform(LumTypedSpriteGroup&, LumSprite& m, double dx) { m.set_x(m.x + dx); }
// Going through the member's setter matters: a nested sprite group passes the shift on to its own
// members that way.
void LumTypedSpriteGroup::yTransform(LumTypedSpriteGroup&, LumSprite& m, double dy) { m.set_y(m.y + dy); }
void LumTypedSpriteGroup::angleTransform(LumTypedSpriteGroup&, LumSprite& m, double da) { m.set_angle(m.angle + da); }
void LumTypedSpriteGroup::alphaTransform(LumTypedSpriteGroup&, LumSprite& m, double factor) {
    if (m.alpha == 0 && factor != 0) m.set_alpha(1 / factor);
    else m.set_alpha(m.alpha * factor);
}
void LumTypedSpriteGroup::directAlphaTransform(LumTypedSpriteGroup&, LumSprite& m, double alpha) { m.set_alpha(alpha); }
void LumTypedSpriteGroup::facingTransform(LumTypedSpriteGroup&, LumSprite& m, LumDirectionFlags facing) {
    m.set_facing(facing);
}
void LumTypedSpriteGroup::flipXTransform(LumTypedSpriteGroup&, LumSprite& m, bool flip) { m.set_flipX(flip); }
void LumTypedSpriteGroup::flipYTransform(LumTypedSpriteGroup&, LumSprite& m, bool flip) { m.set_flipY(flip); }
void LumTypedSpriteGroup::movesTransform(LumTypedSpriteGroup&, LumSprite& m, bool moves) { m.set_moves(moves); }
void LumTypedSpriteGroup::pixelPerfectTransform(LumTypedSpriteGroup&, LumSprite& m, bool pixelPerfect) {
    m.set_pixelPerfectRender(pixelPerfect);
}
// The color replaces the member's own; unlike alpha it is not scaled by the old group value.
void LumTypedSpriteGroup::gColorTransform(LumTypedSpriteGroup&, LumSprite& m, int32_t color) { m.set_color(color); }
void LumTypedSpriteGroup::blendTransform(LumTypedSpriteGroup&, LumSprite& m, std::optional<platform::BlendMode> blend) {
    m.set_blend(blend);
}
void LumTypedSpriteGroup::immovableTransform(LumTypedSpriteGroup&, LumSprite& m, bool immovable) {
    m.set_immovable(immovable);
}
void LumTypedSpriteGroup::visibleTransform(LumTypedSpriteGroup&, LumSprite& m, bool visible) { m.set_visible(visible); }
void LumTypedSpriteGroup::activeTransform(LumTypedSpriteGroup&, LumSprite& m, bool active) { m.set_active(active); }
void LumTypedSpriteGroup::solidTransform(LumTypedSpriteGroup&, LumSprite& m, bool solid) { m.set_solid(solid); }
void LumTypedSpriteGroup::aliveTransform(LumTypedSpriteGroup&, LumSprite& m, bool alive) { m.set_alive(alive); }
void LumTypedSpriteGroup::existsTransform(LumTypedSpriteGroup&, LumSprite& m, bool exists) { m.set_exists(exists); }
void LumTypedSpriteGroup::cameraTransform(LumTypedSpriteGroup&, LumSprite& m, LumCamera* camera) { m.set_camera(camera); }
void LumTypedSpriteGroup::camerasTransform(LumTypedSpriteGroup&, LumSprite& m, LumCameraListRef cameras) {
    m.set_cameras(std::move(cameras));
}
// Values are copied into the member's own point. Sharing the group's point would let a change made
// to one member fire the group's callback and reach all the others.
void LumTypedSpriteGroup::offsetTransform(LumTypedSpriteGroup&, LumSprite& m, LumPoint* point) {
    m.offset.copyFrom(need(point));
}
void LumTypedSpriteGroup::originTransform(LumTypedSpriteGroup&, LumSprite& m, LumPoint* point) {
    m.origin.copyFrom(need(point));
}
void LumTypedSpriteGroup::scaleTransform(LumTypedSpriteGroup&, LumSprite& m, LumPoint* point) {
    m.scale.copyFrom(need(point));
}
void LumTypedSpriteGroup::scrollFactorTransform(LumTypedSpriteGroup&, LumSprite& m, LumPoint* point) {
    m.scrollFactor.copyFrom(need(point));
}
// The group's clip, given in group space, lands in the member's own space.
void LumTypedSpriteGroup::clipRectTransform(LumTypedSpriteGroup& g, LumSprite& m, LumRect* rect) {
    if (!rect) {
        m.set_clipRect(nullptr);
        return;
    }
    // With a clip at x 10, the group at 100 and the member at 120, the member's clip starts at 10
    // - 120 + 100 = -10, which is 10 to the left of its own corner. A member that moves on its own
    // later keeps this clip until the group's is set again.
    m.set_clipRect(LumRect::get(rect->x - m.x + g.x, rect->y - m.y + g.y, rect->width, rect->height).get());
}

}  // namespace lumen

using lumen::LumSprite;
using lumen::LumTypedSpriteGroup;
using runtime::Args;
using runtime::Dynamic;

namespace {

// A missing argument becomes null, which add, insert and preAdd answer with a null object error
// and remove with null.
LumSprite* spriteArg(Args a, size_t i) { return i < a.size() ? a[i].as<LumSprite>() : nullptr; }

LumTypedSpriteGroup::InnerGroup& innerArg(LumTypedSpriteGroup& g) {
    if (!g.group) runtime::throwNullObject();
    return *g.group;
}

// Operations that are the inner group's own run through its by-name interface, so scripts
// get the very same argument handling.
Dynamic forward(LumTypedSpriteGroup& g, const char* name, Args a) {
    return runtime::Reflect::callMethod(Dynamic::instance(&innerArg(g)), name, a);
}

// What a script adds is a sprite of the members' type, refused by name otherwise (null too: a
// sprite group places what joins it).
LumSprite* putArg(LumTypedSpriteGroup& g, const char* method, Args a, size_t i) {
    // The refusal names the sprite group, not its inner group, as the place of the mistake. With
    // no inner group the check is left out, and the add or insert that follows throws.
    if (g.group) g.group->refuseForeign(method, -1, lumen::scriptArg(a, i), false, &g);
    return spriteArg(a, i);
}

// Reading the members of a destroyed group by name gives null here, where the calls sent through
// forward throw.
Dynamic innerMembers(LumTypedSpriteGroup& g) {
    if (!g.group) return Dynamic();
    return runtime::Reflect::getProperty(Dynamic::instance(g.group.get()), "members");
}

}  // namespace

RT_REFLECT(LumTypedSpriteGroup, "lumen.group.LumTypedSpriteGroup", lumen::LumSprite) {
    using namespace lumen;
    using G = LumTypedSpriteGroup;
    using runtime::arg;
    b.constructor<double, double, int32_t>(arg("X", 0.0), arg("Y", 0.0), arg("MaxSize", 0))
        .field(
            "group", [](G& g) { return Dynamic::instance(g.group.get()); },
            [](G& g, const Dynamic& v) {
                auto* inner = dynamic_cast<G::InnerGroup*>(v.as<LumTypedGroupBase>());
                // A group of any other member type is refused, because _sprites needs a list of
                // sprites. Null is accepted and leaves the sprite group without members.
                if (!v.isNull() && !inner) throw runtime::Exception("A sprite group holds a group of sprites");
                g.group = inner;
                // Must follow every change of group: the old pointer would lead into the list of a
                // group that may already be gone.
                g._sprites = inner ? &inner->members : nullptr;
            })
        .field("directAlpha", &G::directAlpha)
        .field("_skipTransformChildren", &G::_skipTransformChildren)
        .field("_sprites", [](G& g) { return innerMembers(g); }, [](G&, const Dynamic&) {})
        .property("length", &G::get_length, nullptr)
        .property("maxSize", &G::get_maxSize, &G::set_maxSize)
        .method("get_length", &G::get_length)
        .method("get_maxSize", &G::get_maxSize)
        .method("set_maxSize", &G::set_maxSize, arg("Size"))
        .rawMethod("get_members", [](G& g, Args) { return innerMembers(g); })
        .rawMethod("add", [](G& g, Args a) { return Dynamic::instance(g.add(putArg(g, "add", a, 0))); })
        .rawMethod("insert",
                   [](G& g, Args a) {
                       // A call without a position inserts at the front.
                       const int32_t position = a.size() > 0 ? a[0].toInt() : 0;
                       return Dynamic::instance(g.insert(position, putArg(g, "insert", a, 1)));
                   })
        .rawMethod("preAdd",
                   [](G& g, Args a) {
                       g.preAdd(spriteArg(a, 0));
                       return Dynamic();
                   })
        .rawMethod("remove",
                   [](G& g, Args a) {
                       // Without a second argument the slot is emptied and kept, as in the C++
                       // default of the inner group.
                       const bool splice = a.size() > 1 && a[1].toBool();
                       return Dynamic::instance(g.remove(spriteArg(a, 0), splice).get());
                   })
        .method("findMinX", &G::findMinX)
        .method("findMaxX", &G::findMaxX)
        .method("findMinY", &G::findMinY)
        .method("findMaxY", &G::findMaxY)
        .method("findMinXHelper", &G::findMinXHelper)
        .method("findMaxXHelper", &G::findMaxXHelper)
        .method("findMinYHelper", &G::findMinYHelper)
        .method("findMaxYHelper", &G::findMaxYHelper)
        .method("offsetCallback", &G::offsetCallback, arg("Offset"))
        .method("originCallback", &G::originCallback, arg("Origin"))
        .method("scaleCallback", &G::scaleCallback, arg("Scale"))
        .method("scrollFactorCallback", &G::scrollFactorCallback, arg("ScrollFactor"));
    // These names reach the inner group directly, not the C++ methods of the same name above. The
    // pointer kept by each lambda stays valid because the names are string literals.
    for (const char* name : {"replace", "recycle", "clear", "sort", "iterator", "forEach", "forEachAlive", "forEachDead",
                             "forEachExists", "forEachOfType", "getFirstAvailable", "getFirstNull", "getFirstExisting",
                             "getFirstAlive", "getFirstDead", "countLiving", "countDead", "getRandom"})
        b.rawMethod(name, [name](G& g, Args a) { return forward(g, name, a); });
    reflect::property<G>(G::staticClass(), "members", [](G& g) { return innerMembers(g); }, nullptr);
}
