#pragma once
// The engine's axis-aligned rectangle (y down), pooled like points: get() and put(), and
// weak rectangles that the first operation receiving them hands back to the pool.
// Sizes are stored as given: nothing normalises a zero or negative width or height.

#include <cstdint>
#include <string>

#include "lumen/math/LumMath.hpp"
#include "lumen/util/ILumPooled.hpp"
#include "lumen/util/LumPool.hpp"
#include "runtime/Errors.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumPoint;
class LumRect;

using LumRectRef = runtime::Ref<LumRect>;

class LumRect : public runtime::Object, public ILumPooled {
    RT_CLASS(LumRect)
public:
    explicit LumRect(double x = 0, double y = 0, double width = 0, double height = 0)
        : x(x), y(y), width(width), height(height) {}

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool _weak = false;
    bool _inPool = false;

    // ---- pool ----
    using Pool = LumPool<LumRect>;
    static runtime::Ref<Pool>& _pool();
    static ILumPool* get_pool() { return _pool().get(); }
    static int32_t poolSize();

    static LumRectRef get(double x = 0, double y = 0, double width = 0, double height = 0);
    static LumRectRef weak(double x = 0, double y = 0, double width = 0, double height = 0);
    void put() override;
    void putWeak() {
        if (_weak) put();
    }
    // Does nothing: a pooled rectangle keeps its last values (the quad tree overrides it).
    void destroy() override {}

    // ---- edges ----
    double get_left() const noexcept { return x; }
    double get_right() const noexcept { return x + width; }
    double get_top() const noexcept { return y; }
    double get_bottom() const noexcept { return y + height; }
    // The right edge stays where it was.
    double set_left(double value) {
        width -= value - x;
        x = value;
        return value;
    }
    double set_right(double value) {
        width = value - x;
        return value;
    }
    // The bottom edge stays where it was.
    double set_top(double value) {
        height -= value - y;
        y = value;
        return value;
    }
    double set_bottom(double value) {
        height = value - y;
        return value;
    }
    // Exact: a negative or NaN size is not empty.
    bool get_isEmpty() const noexcept { return width == 0 || height == 0; }

    // ---- setting; each returns this rectangle ----
    LumRect* set(double x = 0, double y = 0, double width = 0, double height = 0) {
        this->x = x;
        this->y = y;
        this->width = width;
        this->height = height;
        return this;
    }
    LumRect* setSize(double width, double height) {
        this->width = width;
        this->height = height;
        return this;
    }
    LumRect* setPosition(double x, double y) {
        this->x = x;
        this->y = y;
        return this;
    }
    LumRect* offset(double dx, double dy) {
        x += dx;
        y += dy;
        return this;
    }
    LumRect* copyFrom(const LumRectRef& rect) {
        const LumRect& r = need(rect);
        set(r.x, r.y, r.width, r.height);
        rect->putWeak();
        return this;
    }
    // The target is the result: it is not handed back to the pool, even when weak.
    LumRectRef copyTo(const LumRectRef& rect) const {
        need(rect).set(x, y, width, height);
        return rect;
    }
    // Any rectangle type with fields x, y, width and height (the platform's rectangle).
    template <class F>
    LumRect* copyFromFlash(const F& f) {
        return set(f.x, f.y, f.width, f.height);
    }
    template <class F>
    F& copyToFlash(F& f) const {
        f.x = x;
        f.y = y;
        f.width = width;
        f.height = height;
        return f;
    }

    // ---- combining ----
    LumRect* union_(const LumRectRef& rect);
    LumRect* unionWithPoint(const runtime::Ref<LumPoint>& point);
    LumRect* fromTwoPoints(const runtime::Ref<LumPoint>& point1, const runtime::Ref<LumPoint>& point2);
    // The common area written into `result` (a pooled empty rectangle when null); with no
    // common area the result comes back unchanged.
    LumRectRef intersection(const LumRectRef& rect, const LumRectRef& result = nullptr) const;

    // ---- tests ----
    // Strict: rectangles that only share an edge do not overlap.
    bool overlaps(const LumRectRef& rect) const {
        const LumRect& r = need(rect);
        const bool result = r.get_right() > x && r.x < get_right() && r.get_bottom() > y && r.y < get_bottom();
        rect->putWeak();
        return result;
    }
    // Borders included.
    bool containsPoint(const runtime::Ref<LumPoint>& point) const;
    bool equals(const LumRectRef& rect) const {
        const LumRect& r = need(rect);
        const bool result = std::fabs(x - r.x) <= LumMath::EPSILON && std::fabs(y - r.y) <= LumMath::EPSILON &&
                            std::fabs(width - r.width) <= LumMath::EPSILON &&
                            std::fabs(height - r.height) <= LumMath::EPSILON;
        rect->putWeak();
        return result;
    }

    // ---- rounding of all four values ----
    LumRect* floor() {
        return set(floatToInt(std::floor(x)), floatToInt(std::floor(y)), floatToInt(std::floor(width)),
                   floatToInt(std::floor(height)));
    }
    LumRect* ceil() {
        return set(floatToInt(std::ceil(x)), floatToInt(std::ceil(y)), floatToInt(std::ceil(width)),
                   floatToInt(std::ceil(height)));
    }
    // Halves round up: 2.5 gives 3, -2.5 gives -2.
    LumRect* round() {
        return set(floatToInt(std::floor(x + 0.5)), floatToInt(std::floor(y + 0.5)),
                   floatToInt(std::floor(width + 0.5)), floatToInt(std::floor(height + 0.5)));
    }

    // Axis-aligned bounds after turning by `degrees` (clockwise on screen) about the pivot
    // (x + origin.x, y + origin.y); a null origin is the top-left corner.
    LumRectRef getRotatedBounds(double degrees, const runtime::Ref<LumPoint>& origin = nullptr,
                                const LumRectRef& newRect = nullptr) const;
    // The same box for plain numbers: `degrees` in (0, 360) with its cosine and sine, the
    // pivot relative to (x, y); writes x, y, width and height in place.
    static void rotateBox(double& x, double& y, double& width, double& height, double pivotX, double pivotY,
                          double degrees, double c, double s) noexcept;

    std::string toString() const override;

protected:
    static LumRect& need(const LumRectRef& r) {
        if (!r) runtime::throwNullObject();
        return *r;
    }
};

template <>
runtime::ClassInfo& LumPool<LumRect>::staticClass();

inline int32_t LumRect::poolSize() { return _pool() ? _pool()->_count : 0; }

inline LumRectRef LumRect::get(double x, double y, double width, double height) {
    Pool* p = _pool().get();
    if (!p) runtime::throwNullObject();
    LumRectRef r = p->get();
    r->set(x, y, width, height);
    r->_inPool = false;
    return r;
}

inline LumRectRef LumRect::weak(double x, double y, double width, double height) {
    LumRectRef r = get(x, y, width, height);
    r->_weak = true;
    return r;
}

inline void LumRect::put() {
    if (_inPool || isPart() || !Pool::takes(this)) return;
    Pool* p = _pool().get();
    if (!p) runtime::throwNullObject();
    _inPool = true;
    _weak = false;
    p->putUnsafe(this);
}

}  // namespace lumen
