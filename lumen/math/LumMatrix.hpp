#pragma once
// The engine's 2-D affine transform: (x, y) maps to (a*x + c*y + tx, b*x + d*y + ty).
// Besides the usual matrix operations it has exact quarter turns and a turn by a known
// cosine and sine, which drawing uses for rotated frames.

#include <string>

#include "runtime/Object.hpp"

namespace lumen {

class LumMatrix : public runtime::Object {
    RT_CLASS(LumMatrix)
public:
    explicit LumMatrix(double a = 1, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0)
        : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

    double a, b, c, d, tx, ty;

    LumMatrix* setTo(double a, double b, double c, double d, double tx, double ty) {
        this->a = a;
        this->b = b;
        this->c = c;
        this->d = d;
        this->tx = tx;
        this->ty = ty;
        return this;
    }
    LumMatrix* identity() { return setTo(1, 0, 0, 1, 0, 0); }
    runtime::Ref<LumMatrix> clone() const { return runtime::make<LumMatrix>(a, b, c, d, tx, ty); }
    LumMatrix* copyFrom(const LumMatrix& m) { return setTo(m.a, m.b, m.c, m.d, m.tx, m.ty); }
    // Applies `m` after this transform.
    LumMatrix* concat(const LumMatrix& m) {
        return setTo(a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d,
                     tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty);
    }
    // A singular matrix keeps only its negated translation.
    LumMatrix* invert();
    LumMatrix* translate(double dx, double dy) {
        tx += dx;
        ty += dy;
        return this;
    }
    LumMatrix* scale(double sx, double sy) { return setTo(a * sx, b * sy, c * sx, d * sy, tx * sx, ty * sy); }
    LumMatrix* rotate(double radians);
    LumMatrix* createBox(double scaleX, double scaleY, double rotation = 0, double tx = 0, double ty = 0);

    // Turns the whole transform by the angle with the given cosine and sine.
    LumMatrix* rotateWithTrig(double cos, double sin) {
        return setTo(a * cos - b * sin, b * cos + a * sin, c * cos - d * sin, d * cos + c * sin,
                     tx * cos - ty * sin, ty * cos + tx * sin);
    }
    // Exact quarter turns: repeated turns never accumulate error.
    LumMatrix* rotateBy180() { return setTo(-a, -b, -c, -d, -tx, -ty); }
    LumMatrix* rotateByPositive90() { return setTo(-b, a, -d, c, -ty, tx); }
    LumMatrix* rotateByNegative90() { return setTo(b, -a, d, -c, ty, -tx); }

    double transformX(double px, double py) const noexcept { return a * px + c * py + tx; }
    double transformY(double px, double py) const noexcept { return b * px + d * py + ty; }

    std::string toString() const override;
};

}  // namespace lumen
