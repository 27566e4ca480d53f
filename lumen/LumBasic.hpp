#pragma once
// The root of every game object: identity, four life-cycle flags, a kind tag and the object's
// own camera list. It does no work per frame: whoever walks objects (a group, the game, the
// plugin list) calls update only while exists and active are true, draw while exists and
// visible are true.
// destroy() is its own virtual rather than ILumDestroyable's, so every object keeps one vptr;
// code that takes any destroyable object by value goes through LumDestroyUtil::destroyAny.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lumen/LumCameraList.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumCamera;

// Kind tags (lumenType).
enum : int32_t {
    LUMEN_TYPE_BASIC = 0,
    LUMEN_TYPE_OBJECT = 1,
    LUMEN_TYPE_GROUP = 2,
    LUMEN_TYPE_TILEMAP = 3,
    LUMEN_TYPE_SPRITEGROUP = 4,
};

class LumBasic : public runtime::Object {
    RT_CLASS(LumBasic)
public:
    // The next ID; every construction of any game object takes it and counts on.
    static int32_t idEnumerator;

    LumBasic();
    ~LumBasic() override;

    LumCameraListSlot _cameras;  // null: the default cameras apply
    int32_t ID;
    bool active = true;
    bool visible = true;
    bool alive = true;
    bool exists = true;
    // Last: a subclass's small first fields take the four bytes after it.
    int32_t lumenType = LUMEN_TYPE_BASIC;

    virtual void destroy();
    virtual void kill();
    virtual void revive();
    virtual void update(double elapsed) {}
    virtual void draw() {}
    virtual bool set_visible(bool value) { return visible = value; }
    // Turned off (false), the game's machinery refuses while script code acts (see mayStop
    // below); an override calls these.
    virtual bool set_active(bool value) {
        if (!value && !mayStop("set_active")) return active;
        return active = value;
    }
    virtual bool set_exists(bool value) {
        if (!value && !mayStop("set_exists")) return exists;
        return exists = value;
    }
    virtual bool set_alive(bool value) {
        if (!value && !mayStop("set_alive", true)) return alive;
        return alive = value;
    }
    virtual LumCamera* set_camera(LumCamera* camera);
    virtual LumCameraListRef set_cameras(LumCameraListRef list);

    // The first of the object's own cameras, else the first default camera (null when none).
    LumCamera* get_camera() const;
    // The object's own list, else the default camera list itself.
    const LumCameraListRef& get_cameras() const;

    std::string toString() const override;

protected:
    // The one door every stop of this object passes (kill, the three setters, whoever calls
    // them): LumDestroyUtil::mayStop for this object. `screensOnly`: a stop only for a screen.
    bool mayStop(const char* member, bool screensOnly = false) const;
};

}  // namespace lumen
