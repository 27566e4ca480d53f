#pragma once
// A game object with a box in the world: position and size, an angle, motion integrated once
// per update (velocity, acceleration, drag and speed limits, linear and angular), a scroll
// factor that ties it to the camera, collision settings and touch flags, health, and an
// optional path that steers it.
//
// Position, size and angle changes go through the virtual setters, so subclasses see every
// one. In C++ the constructor itself runs this class's setters and initVars; a subclass that
// extends initVars finishes its own set-up in its constructor.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lumen/LumBasic.hpp"
#include "lumen/math/LumPlainGeometry.hpp"
#include "lumen/util/LumAxes.hpp"
#include "lumen/util/LumDirectionFlags.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumPointSlot.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumCamera;
class LumPath;
class LumRect;

// How separation drags an object along with what it stands on.
enum : int32_t {
    LUM_COLLISION_DRAG_NEVER = 0,
    LUM_COLLISION_DRAG_ALWAYS = 1,
    LUM_COLLISION_DRAG_IMMOVABLE = 2,
    LUM_COLLISION_DRAG_HEAVIER = 3,
};

// What few objects change: motion limits, collision response, health, a path and the scratch
// objects. Kept apart from the fields an update and a draw read.
struct LumObjectExtras {
    static constexpr double kMaxVelocity = 10000;
    static constexpr double kMaxAngular = 10000;

    // initMotionVars gives the three points these values again.
    LumPointSlot acceleration;
    LumPointSlot drag;  // applies only on an axis whose acceleration is 0
    LumPointSlot maxVelocity{kMaxVelocity, kMaxVelocity};  // 0 on an axis: no limit
    double angularAcceleration = 0;
    double angularDrag = 0;
    double maxAngular = kMaxAngular;
    double mass = 1;
    double elasticity = 0;
    double health = 1;
    int32_t collisionXDrag = LUM_COLLISION_DRAG_IMMOVABLE;
    int32_t collisionYDrag = LUM_COLLISION_DRAG_NEVER;
    runtime::Ref<LumPath> path;  // written through set_path
    // Scratch handed on to calls taking an object (subclasses' point queries; the box
    // getBoundingBox returns): made on first use.
    runtime::Ref<LumPoint> _point;
    runtime::Ref<LumRect> _rect;
};

class LumObject : public LumBasic {
    RT_CLASS(LumObject)
public:
    // The pixelPerfectPosition of every object made afterwards.
    static bool defaultPixelPerfectPosition;
    // Added to the two objects' movements of the frame: the largest overlap one separation
    // step resolves. Deeper overlaps are let through (tunnelling).
    static double SEPARATE_BIAS;
    // The swept boxes of every overlap computation; shared, so not reentrant.
    static runtime::Ref<LumRect> _firstSeparateLumRect;
    static runtime::Ref<LumRect> _secondSeparateLumRect;

    explicit LumObject(double x = 0, double y = 0, double width = 0, double height = 0);
    ~LumObject() override;

    // Set by every update; first, so they take the four bytes after the base's fields.
    LumDirectionFlagsField touching{LumDirectionFlags::NONE};
    LumDirectionFlagsField wasTouching{LumDirectionFlags::NONE};
    // What an update and a draw read, kept together at the start.
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    // Plain values until a point object is asked for (initVars gives them their values); a
    // script may point any of them at another point.
    LumPointSlot velocity;
    LumPointSlot scrollFactor;
    LumPointSlot last;  // position at the start of the current update
    double angle = 0;
    double angularVelocity = 0;
    LumDirectionFlagsField allowCollisions{LumDirectionFlags::ANY};
    std::optional<bool> pixelPerfectRender;  // absent: the camera decides
    bool pixelPerfectPosition = true;
    bool moves = true;
    bool immovable = false;

    // ---- the rarely set fields: reads give the defaults while there is no block; extras()
    // makes it, and so does asking for one of its points ----
    LumObjectExtras& extras() { return _extras ? *_extras : makeExtras(); }
    // The block, or null while none of its fields has been written or asked for.
    const LumObjectExtras* extrasIfMade() const noexcept { return _extras.get(); }
    LumPointSlot& acceleration() { return extras().acceleration; }
    LumPointSlot& drag() { return extras().drag; }
    LumPointSlot& maxVelocity() { return extras().maxVelocity; }
    double angularAcceleration() const noexcept { return readExtras().angularAcceleration; }
    double angularDrag() const noexcept { return readExtras().angularDrag; }
    double maxAngular() const noexcept { return readExtras().maxAngular; }
    double mass() const noexcept { return readExtras().mass; }
    double elasticity() const noexcept { return readExtras().elasticity; }
    double health() const noexcept { return readExtras().health; }
    int32_t collisionXDrag() const noexcept { return readExtras().collisionXDrag; }
    int32_t collisionYDrag() const noexcept { return readExtras().collisionYDrag; }
    LumPath* path() const noexcept { return readExtras().path.get(); }

    virtual void initVars();
    void initMotionVars();
    // For a child drawn with its parent: the parent's values as they are now, not its point.
    void takeScrollFactor(const LumObject& from);

    void update(double elapsed) override;
    void updateMotion(double elapsed);
    void draw() override {}
    void destroy() override;

    // Missing results come from the pool (the caller puts them back); a missing camera is
    // the default camera.
    virtual runtime::Ref<LumPoint> getScreenPosition(const runtime::Ref<LumPoint>& result = nullptr,
                                                     LumCamera* camera = nullptr);
    runtime::Ref<LumPoint> getPosition(const runtime::Ref<LumPoint>& result = nullptr);
    runtime::Ref<LumPoint> getMidpoint(const runtime::Ref<LumPoint>& result = nullptr);
    runtime::Ref<LumRect> getHitbox(const runtime::Ref<LumRect>& rect = nullptr);
    virtual runtime::Ref<LumRect> getRotatedBounds(const runtime::Ref<LumRect>& rect = nullptr);
    // The object's own scratch rectangle, valid until the next call.
    LumRect* getBoundingBox(LumCamera* camera);
    // The scratch objects, made when first asked for.
    const runtime::Ref<LumPoint>& scratchPoint();
    const runtime::Ref<LumRect>& scratchRect();
    // getScreenPosition (as a subclass gives it) read into numbers, with no point to keep.
    LumPlainPoint screenPositionOn(LumCamera* camera);
    // What LumObject's own getScreenPosition gives, for a class known not to override it.
    LumPlainPoint ownScreenPosition(LumCamera& camera) const;
    bool isPixelPerfectRender(LumCamera* camera = nullptr);
    virtual bool isOnScreen(LumCamera* camera = nullptr);
    // In world space: the hitbox holds the point. In screen space: the point less the
    // camera's scroll lies on the object's place on that camera's screen. Left and top
    // edges count, right and bottom do not; a weak point goes back to its pool.
    virtual bool overlapsPoint(const runtime::Ref<LumPoint>& point, bool inScreenSpace = false,
                               LumCamera* camera = nullptr);
    bool inWorldBounds();

    // ---- overlap with objects, groups (every member, recursively) and points ----
    virtual bool overlaps(LumBasic* objectOrGroup, bool inScreenSpace = false, LumCamera* camera = nullptr);
    // As overlaps with this object standing at (x, y); in screen space an object target is
    // compared with this object's current screen position.
    virtual bool overlapsAt(double x, double y, LumBasic* objectOrGroup, bool inScreenSpace = false,
                            LumCamera* camera = nullptr);
    bool isTouching(LumDirectionFlags direction) const noexcept { return (touching & direction) > 0; }
    bool justTouched(LumDirectionFlags direction) const noexcept {
        return (touching & direction) > 0 && (wasTouching & direction) <= 0;
    }

    // ---- collision response: push apart on x then y, exchange velocities by mass and
    // elasticity, carry along, record touched sides ----
    static bool separate(LumObject* object1, LumObject* object2);
    static bool separateX(LumObject* object1, LumObject* object2);
    static bool separateY(LumObject* object1, LumObject* object2);
    // Signed overlap along the axis, 0 for none; sets touching flags when it is not 0.
    static double computeOverlapX(LumObject* object1, LumObject* object2, bool checkMaxOverlap = true);
    static double computeOverlapY(LumObject* object1, LumObject* object2, bool checkMaxOverlap = true);
    // Whether object2 carries object1 along.
    static bool allowCollisionDrag(int32_t type, LumObject* object1, LumObject* object2);
    // Touching flags only; nothing moves.
    static bool updateTouchingFlags(LumObject* object1, LumObject* object2);
    static bool updateTouchingFlagsX(LumObject* object1, LumObject* object2);
    static bool updateTouchingFlagsY(LumObject* object1, LumObject* object2);
    LumObject* screenCenter(LumAxes axes = LumAxes::XY);

    virtual void setPosition(double x = 0, double y = 0);
    virtual void setSize(double width, double height);
    virtual void reset(double x, double y);
    void hurt(double damage);

    std::string toString() const override;

    virtual double set_x(double value) { return x = value; }
    virtual double set_y(double value) { return y = value; }
    virtual double set_width(double value) { return width = value; }
    virtual double set_height(double value) { return height = value; }
    virtual double get_width() const { return width; }
    virtual double get_height() const { return height; }
    bool get_solid() const noexcept { return (allowCollisions & LumDirectionFlags::ANY) != 0; }
    virtual bool set_solid(bool value);
    virtual double set_angle(double value) { return angle = value; }
    virtual bool set_moves(bool value) { return moves = value; }
    virtual bool set_immovable(bool value) { return immovable = value; }
    virtual bool set_pixelPerfectRender(bool value) {
        pixelPerfectRender = value;
        return value;
    }
    LumDirectionFlags set_allowCollisions(LumDirectionFlags value) { return allowCollisions = value; }
    bool get_collisonXDrag() const noexcept { return collisionXDrag() == LUM_COLLISION_DRAG_IMMOVABLE; }
    bool set_collisonXDrag(bool value);
    LumPath* set_path(LumPath* value);

private:
    // What an object without a block reads; its points are never asked for.
    static const LumObjectExtras _extrasDefaults;

    const LumObjectExtras& readExtras() const noexcept { return _extras ? *_extras : _extrasDefaults; }
    LumObjectExtras& makeExtras();

    // destroy() let the points go with no block made: a block made later starts with them null.
    bool _pointsDestroyed = false;
    std::unique_ptr<LumObjectExtras> _extras;
};

}  // namespace lumen
