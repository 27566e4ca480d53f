/*
 * Computes new transform entries and publishes the matrix to reflection. invert, rotate and
 * createBox derive six numbers and store them through one setTo call, whose arguments are all
 * evaluated before it assigns, so no formula reads a half-updated matrix. They return the matrix
 * itself for chaining.
 */
#include "lumen/math/LumMatrix.hpp"

#include <cmath>

#include "runtime/ClassBuilder.hpp"

namespace lumen {

// Divides the rearranged linear part by the determinant, then picks the translation that sends
// (tx, ty) back to the origin. With a=2, d=4, tx=6, ty=8 and b=c=0 the determinant is 8, giving
// a=0.5, d=0.25, tx=-3, ty=-2.
LumMatrix* LumMatrix::invert() {
    double norm = a * d - b * c;
    if (norm == 0) return setTo(0, 0, 0, 0, -tx, -ty);
    norm = 1 / norm;
    const double na = d * norm, nb = -b * norm, nc = -c * norm, nd = a * norm;
    return setTo(na, nb, nc, nd, -na * tx - nc * ty, -nb * tx - nd * ty);
}

// The turn applies after the existing transform, so the translation swings round the origin too.
LumMatrix* LumMatrix::rotate(double radians) {
    const double cos = std::cos(radians), sin = std::sin(radians);
    return setTo(a * cos - b * sin, a * sin + b * cos, c * cos - d * sin, c * sin + d * cos, tx * cos - ty * sin,
                 tx * sin + ty * cos);
}

// Discards the old contents. The turn comes first, then the scales act along the output axes: with
// scaleX 2, scaleY 1 and a quarter turn, (0, 1) turns to (-1, 0) and ends at (-2, 0).
LumMatrix* LumMatrix::createBox(double scaleX, double scaleY, double rotation, double ntx, double nty) {
    if (rotation != 0) {
        const double cos = std::cos(rotation), sin = std::sin(rotation);
        return setTo(cos * scaleX, sin * scaleY, -sin * scaleX, cos * scaleY, ntx, nty);
    }
    return setTo(scaleX, 0, 0, scaleY, ntx, nty);
}

std::string LumMatrix::toString() const {
    using runtime::formatFloat;
    return "(a=" + formatFloat(a) + ", b=" + formatFloat(b) + ", c=" + formatFloat(c) + ", d=" + formatFloat(d) +
           ", tx=" + formatFloat(tx) + ", ty=" + formatFloat(ty) + ")";
}

}  // namespace lumen

using lumen::LumMatrix;
using runtime::arg;

namespace {
// copyFrom and concat take references, so a missing or null argument has to be raised before the
// call.
LumMatrix& needMatrix(LumMatrix* m) {
    if (!m) runtime::throwNullObject();
    return *m;
}
}  // namespace

RT_REFLECT(LumMatrix, "lumen.math.LumMatrix", void) {
    b.constructor<double, double, double, double, double, double>(arg("a", 1.0), arg("b", 0.0), arg("c", 0.0),
                                                                  arg("d", 1.0), arg("tx", 0.0), arg("ty", 0.0))
        .field("a", &LumMatrix::a)
        .field("b", &LumMatrix::b)
        .field("c", &LumMatrix::c)
        .field("d", &LumMatrix::d)
        .field("tx", &LumMatrix::tx)
        .field("ty", &LumMatrix::ty)
        .method("setTo", &LumMatrix::setTo, arg("a"), arg("b"), arg("c"), arg("d"), arg("tx"), arg("ty"))
        .method("identity", &LumMatrix::identity)
        .method("clone", &LumMatrix::clone)
        .rawMethod("copyFrom",
                   [](LumMatrix& self, runtime::Args a) {
                       return runtime::Dynamic(self.copyFrom(needMatrix(a.empty() ? nullptr : a[0].as<LumMatrix>())));
                   })
        .rawMethod("concat",
                   [](LumMatrix& self, runtime::Args a) {
                       // The matrix that concat returns is dropped here: reflection callers get an
                       // empty value, unlike with copyFrom.
                       self.concat(needMatrix(a.empty() ? nullptr : a[0].as<LumMatrix>()));
                       return runtime::Dynamic();
                   })
        .method("invert", &LumMatrix::invert)
        .method("translate", &LumMatrix::translate, arg("dx", 0.0), arg("dy", 0.0))
        .method("scale", &LumMatrix::scale, arg("sx", 0.0), arg("sy", 0.0))
        .method("rotate", &LumMatrix::rotate, arg("theta", 0.0))
        .method("createBox", &LumMatrix::createBox, arg("scaleX"), arg("scaleY"), arg("rotation", 0.0),
                arg("tx", 0.0), arg("ty", 0.0))
        .method("rotateWithTrig", &LumMatrix::rotateWithTrig, arg("cos"), arg("sin"))
        .method("rotateBy180", &LumMatrix::rotateBy180)
        .method("rotateByPositive90", &LumMatrix::rotateByPositive90)
        .method("rotateByNegative90", &LumMatrix::rotateByNegative90)
        .method("transformX", &LumMatrix::transformX, arg("px"), arg("py"))
        .method("transformY", &LumMatrix::transformY, arg("px"), arg("py"))
        .method("toString", &LumMatrix::toString);
}
