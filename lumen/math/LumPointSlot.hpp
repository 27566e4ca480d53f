#pragma once
// A point field kept as two plain numbers, with its point object made only when someone asks
// for it (get(), ->, a conversion to a reference or a dynamic value).
//
// Once made, the object holds the values and is the storage from then on, so whoever holds it
// writes through. It is an ordinary counted point: holding it does not hold the field's owner,
// and it outlives the owner when held. It never joins the pool, since the field still uses it.
// The field may instead be given any other point; reads and writes then go to that one, writes
// through its setters. A field set to null remembers its own object, so restore() takes it back.

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "lumen/math/LumPoint.hpp"
#include "runtime/Conv.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Errors.hpp"

namespace lumen {

class LumPointSlot {
public:
    constexpr explicit LumPointSlot(double x = 0, double y = 0) noexcept : x_(x), y_(y) {}
    ~LumPointSlot() { release(ptr()); }
    LumPointSlot(const LumPointSlot&) = delete;

    // ---- the values, with no object made; a null field raises the null-object error ----
    double x() const {
        if (!bits_) [[likely]] return x_;
        return held().x;
    }
    double y() const {
        if (!bits_) [[likely]] return y_;
        return held().y;
    }
    void set(double x, double y) {
        if (!bits_) [[likely]] {
            x_ = x;
            y_ = y;
            return;
        }
        held().set(x, y);
    }
    void setX(double v) {
        if (!bits_) [[likely]] x_ = v;
        else held().set_x(v);
    }
    void setY(double v) {
        if (!bits_) [[likely]] y_ = v;
        else held().set_y(v);
    }
    // As LumPoint::copyFrom: x, then y, each through its setter.
    void copyFrom(const LumPoint& p) {
        setX(p.x);
        setY(p.y);
    }
    void copyFrom(const LumPointSlot& o) {
        setX(o.x());
        setY(o.y());
    }
    // Whether reads and writes go to an object (its own one made, or one given).
    bool hasObject() const noexcept { return bits_ && !(bits_ & kNull); }
    // Whether that object is an exact point, so skipping a write that changes nothing is unseen.
    bool plainPoint() const { return !bits_ || typeid(held()) == typeid(LumPoint); }

    // Back to the field's own storage with these values: its own object when one was made (so
    // a holder sees them), else the plain numbers. A given point is let go.
    void restore(double x, double y) {
        if (bits_ & kGiven) {
            release(ptr());
            bits_ = 0;
        }
        if (LumPoint* own = ptr()) {
            bits_ = uintptr_t(own);
            own->x = x;
            own->y = y;
            return;
        }
        bits_ = 0;
        x_ = x;
        y_ = y;
    }

    // ---- the object ----
    // Null only for a null field.
    LumPoint* get() const {
        if (!bits_) makeOwn();
        return bits_ & kNull ? nullptr : ptr();
    }
    LumPoint* operator->() const { return get(); }
    LumPoint& operator*() const { return *get(); }
    operator LumPointRef() const { return LumPointRef(get()); }
    operator runtime::Dynamic() const { return runtime::Dynamic::instance(get()); }
    explicit operator bool() const noexcept { return !(bits_ & kNull); }

    // The field then reads and writes `p` (its own object again when `p` is that).
    LumPointSlot& operator=(LumPoint* p) {
        if (!p) return *this = nullptr;
        LumPoint* cur = ptr();
        if (p == cur && !(bits_ & kNull)) return *this;
        if (p == cur && !(bits_ & kGiven)) {
            bits_ = uintptr_t(p);
            return *this;
        }
        p->Object::retain();  // before the old one goes: it may be what holds `p`
        release(cur);
        bits_ = uintptr_t(p) | kGiven;
        return *this;
    }
    LumPointSlot& operator=(const LumPointRef& p) { return *this = p.get(); }
    LumPointSlot& operator=(const LumPointSlot& o) { return *this = o.get(); }
    LumPointSlot& operator=(std::nullptr_t) {
        if (bits_ & kGiven) {
            release(ptr());
            bits_ = kNull;
        } else {
            bits_ |= kNull;
        }
        return *this;
    }

    friend bool operator==(const LumPointSlot& a, const LumPoint* p) noexcept {
        if (a.bits_ & kNull) return p == nullptr;
        return p && a.ptr() == p;
    }
    friend bool operator==(const LumPointSlot& a, const LumPointRef& p) noexcept { return a == p.get(); }
    friend bool operator==(const LumPointSlot& a, std::nullptr_t) noexcept { return !a; }

private:
    static constexpr uintptr_t kNull = 1, kGiven = 2, kTags = kNull | kGiven;

    LumPoint* ptr() const noexcept { return reinterpret_cast<LumPoint*>(bits_ & ~kTags); }
    LumPoint& held() const {
        if (bits_ & kNull) [[unlikely]] runtime::throwNullObject();
        return *ptr();
    }
    void makeOwn() const {
        auto* p = new LumPoint(x_, y_);
        p->_slotOwned = true;
        p->Object::retain();
        bits_ = uintptr_t(p);
    }
    static void release(LumPoint* p) noexcept {
        if (p) p->Object::release();
    }

    double x_;
    double y_;
    // The object's address with the tag bits: 0 while the plain numbers are the storage.
    mutable uintptr_t bits_ = 0;
};

}  // namespace lumen

// A slot field reads as its point (made then) and is written as a reference field is.
template <>
struct runtime::Conv<lumen::LumPointSlot, void> {
    static runtime::Ref<lumen::LumPoint> from(const runtime::Dynamic& d) {
        return runtime::Ref<lumen::LumPoint>(d.as<lumen::LumPoint>());
    }
    static runtime::Dynamic to(const lumen::LumPointSlot& v) { return runtime::Dynamic::instance(v.get()); }
};
