#pragma once
// A point field kept as two plain numbers, with its point object made only when someone asks
// for it (get(), ->, a conversion to a reference or a dynamic value).
//
// Once made, the object holds the values and is the storage from then on, so whoever holds it
// writes through. It is an ordinary counted point: holding it does not hold the field's owner,
// and it outlives the owner when held. It never joins the pool, since the field still uses it.
// The field may instead be given any other point; reads and writes then go to that one, writes
// through its setters. A field set to null remembers its own object, so restore() takes it back.

#include <bit>
#include <cassert>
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
    constexpr explicit LumPointSlot(double x = 0, double y = 0) noexcept : xb_(plainBits(x)), y_(y) {}
    ~LumPointSlot() {
        if (tagged()) release(ptr());
    }
    LumPointSlot(const LumPointSlot&) = delete;

    // ---- the values, with no object made; a null field raises the null-object error ----
    double x() const {
        if (!tagged()) [[likely]] return std::bit_cast<double>(xb_);
        return held().x;
    }
    double y() const {
        if (!tagged()) [[likely]] return y_;
        return held().y;
    }
    void set(double x, double y) {
        if (!tagged()) [[likely]] {
            xb_ = plainBits(x);
            y_ = y;
            return;
        }
        held().set(x, y);
    }
    void setX(double v) {
        if (!tagged()) [[likely]] xb_ = plainBits(v);
        else held().set_x(v);
    }
    void setY(double v) {
        if (!tagged()) [[likely]] y_ = v;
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
    bool hasObject() const noexcept { return tagged() && !(xb_ & kNull); }
    // Whether that object is an exact point, so skipping a write that changes nothing is unseen.
    bool plainPoint() const { return !tagged() || typeid(held()) == typeid(LumPoint); }

    // Back to the field's own storage with these values: its own object when one was made (so
    // a holder sees them), else the plain numbers. A given point is let go.
    void restore(double x, double y) {
        if (tagged()) {
            LumPoint* p = ptr();
            if (xb_ & kGiven) {
                release(p);
            } else if (p) {
                xb_ = tag(p, 0);
                p->x = x;
                p->y = y;
                return;
            }
        }
        xb_ = plainBits(x);
        y_ = y;
    }

    // ---- the object ----
    // Null only for a null field.
    LumPoint* get() const {
        if (!tagged()) makeOwn();
        return xb_ & kNull ? nullptr : ptr();
    }
    LumPoint* operator->() const { return get(); }
    LumPoint& operator*() const { return *get(); }
    operator LumPointRef() const { return LumPointRef(get()); }
    operator runtime::Dynamic() const { return runtime::Dynamic::instance(get()); }
    explicit operator bool() const noexcept { return (xb_ & (kMark | kNull)) != (kMark | kNull); }

    // The field then reads and writes `p` (its own object again when `p` is that).
    LumPointSlot& operator=(LumPoint* p) {
        if (!p) return *this = nullptr;
        const uint64_t tags = tagged() ? xb_ & kTags : 0;
        LumPoint* cur = tagged() ? ptr() : nullptr;
        if (p == cur && !(tags & kNull)) return *this;
        if (p == cur && !(tags & kGiven)) {
            xb_ = tag(p, 0);
            return *this;
        }
        p->Object::retain();  // before the old one goes: it may be what holds `p`
        release(cur);
        xb_ = tag(p, kGiven);
        return *this;
    }
    LumPointSlot& operator=(const LumPointRef& p) { return *this = p.get(); }
    LumPointSlot& operator=(const LumPointSlot& o) { return *this = o.get(); }
    LumPointSlot& operator=(std::nullptr_t) {
        if (!tagged()) {
            xb_ = tag(nullptr, kNull);
        } else if (xb_ & kGiven) {
            release(ptr());
            xb_ = tag(nullptr, kNull);
        } else {
            xb_ |= kNull;
        }
        return *this;
    }

    friend bool operator==(const LumPointSlot& a, const LumPoint* p) noexcept {
        if (!a.tagged()) return false;
        if (a.xb_ & kNull) return p == nullptr;
        return p && a.ptr() == p;
    }
    friend bool operator==(const LumPointSlot& a, const LumPointRef& p) noexcept { return a == p.get(); }
    friend bool operator==(const LumPointSlot& a, std::nullptr_t) noexcept { return !a; }

private:
    // With an object (or null), x's storage holds a negative NaN pattern that no plain value is
    // kept as: the top 16 bits all set, the pointer and tag bits below. The default NaN
    // (0xFFF8...) and the canonical one (0x7FF8...) stay plain values.
    static constexpr uint64_t kMark = 0xFFFF'0000'0000'0000, kNull = 1, kGiven = 2, kTags = kNull | kGiven;
    static constexpr uint64_t kAddress = ~kMark & ~kTags;
    // A crafted NaN with the mark's bits is kept as the default NaN instead.
    static constexpr uint64_t kPlainNaN = 0xFFF8'0000'0000'0000;

    static constexpr uint64_t plainBits(double v) noexcept {
        const auto b = std::bit_cast<uint64_t>(v);
        return b >= kMark ? kPlainNaN : b;
    }
    static uint64_t tag(const LumPoint* p, uint64_t tags) noexcept {
        const auto a = uint64_t(reinterpret_cast<uintptr_t>(p));
        assert((a & ~kAddress) == 0);  // user addresses fit in 48 bits, points are aligned
        return kMark | a | tags;
    }
    bool tagged() const noexcept { return xb_ >= kMark; }
    LumPoint* ptr() const noexcept { return reinterpret_cast<LumPoint*>(uintptr_t(xb_ & kAddress)); }
    LumPoint& held() const {
        if (xb_ & kNull) [[unlikely]] runtime::throwNullObject();
        return *ptr();
    }
    void makeOwn() const {
        auto* p = runtime::make<LumPoint>(std::bit_cast<double>(xb_), y_).detach();  // the slot's count
        p->_slotOwned = true;
        xb_ = tag(p, 0);
    }
    static void release(LumPoint* p) noexcept {
        if (p) p->Object::release();
    }

    // x's bits while the plain numbers are the storage, else the mark with the object's address
    // and the tag bits; y is unused then.
    mutable uint64_t xb_;
    double y_;
};

static_assert(sizeof(LumPointSlot) == 16);

}  // namespace lumen

// A slot field reads as its point (made then) and is written as a reference field is.
template <>
struct runtime::Conv<lumen::LumPointSlot, void> {
    static runtime::Ref<lumen::LumPoint> from(const runtime::Dynamic& d) {
        return runtime::Ref<lumen::LumPoint>(d.as<lumen::LumPoint>());
    }
    static runtime::Dynamic to(const lumen::LumPointSlot& v) { return runtime::Dynamic::instance(v.get()); }
};
