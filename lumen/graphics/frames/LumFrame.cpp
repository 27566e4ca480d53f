/*
 * Holds one region of a graphic, possibly stored turned by a quarter, and derives what drawing
 * needs from it: texture coordinates, cached matrices and painted bitmaps. Region, angle and
 * offset are the inputs; writeUv derives the coordinates and cacheFrameMatrix the blit and tile
 * matrices, so the latter has to run again after one of the inputs changes. Painting first settles
 * the target bitmap, then either copies the pixels straight or maps them through the cached blit
 * matrix. Copies, clips and sub-frames are filled into a given target or a new frame. The
 * operations of one frame share its scratch objects, so a rectangle returned from there lasts only
 * until the next operation that uses it. The last part makes all this reachable from scripts.
 */
#include "lumen/graphics/frames/LumFrame.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "lumen/LumG.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/AtlasNumbers.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/util/LabelValuePair.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Rect.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Utf.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Passes the pointer through, so a null matrix raises the runtime's null error before anything is
// written.
LumMatrix* need(LumMatrix* m) {
    if (!m) runtime::throwNullObject();
    return m;
}

// The order a, b, c, d, tx, ty is relied on elsewhere: storeMatrix compares the first four entries
// as the linear part and keeps entries 4 and 5 as the translation.
LumFrame::Matrix6 entries(const LumMatrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

// Pixel coordinates for the platform bitmap calls: truncated toward zero and kept far from
// the integer limits, so that edge sums cannot overflow.
int pixel(double v) {
    constexpr int kLimit = 1 << 30;
    const int32_t i = atlas::truncInt(v);
    return std::clamp<int32_t>(i, -kLimit, kLimit);
}

// Position and size are truncated each on its own, not as edges: x 1.9 with width 2.9 becomes x 1
// with width 2, although the right edge was 4.8.
platform::Rect pixelRect(const LumRect& r) {
    return platform::Rect{pixel(r.x), pixel(r.y), pixel(r.width), pixel(r.height)};
}


// The number between the prefix and the postfix of a frame's name; 0 when there is none.
int32_t nameNumber(const LumFrame* f, int32_t prefixLength, int32_t postfixLength) {
    if (!f) runtime::throwNullObject();
    if (!f->name) return 0;
    const std::string& n = *f->name;
    // For "walk_012.png" with prefix 5 and postfix 4 the length is 12, so the part runs from 5 to
    // 8 and is "012". The subtraction is done in 64 bits, so an extreme postfix length cannot
    // overflow it.
    const int64_t length = int64_t(runtime::utf::length(n));
    const std::string part = runtime::utf::substring(n, prefixLength, length - postfixLength);
    return atlas::readInt(part).value_or(0);
}

// The painting and sub-frame scratch objects are made on first use: most frames (every
// sprite's copy of its current frame among them) never paint.
template <class T>
T& made(Ref<T>& slot) {
    // The slot keeps ownership; the reference handed out is valid for as long as the slot holds
    // that object.
    if (!slot) slot = runtime::make<T>();
    return *slot;
}

// The linear parts (a, b, c, d) a cached matrix can have without being kept whole: a fresh
// frame's zeros, the identity, and what the frame's own turns make of it; by shape, from Zero.
// Made on first use, so that a frame drawn while statics are still being made finds them.
const LumFrame::Matrix6& linearShape(size_t index) {
    // The order of these four entries must follow MatrixShape from Zero on, because callers index
    // with the shape's value minus one.
    static const std::array<LumFrame::Matrix6, 4> shapes = [] {
        LumMatrix positive, negative;
        positive.rotateByPositive90();
        negative.rotateByNegative90();
        return std::array<LumFrame::Matrix6, 4>{LumFrame::Matrix6{}, LumFrame::Matrix6{1, 0, 0, 1, 0, 0},
                                                entries(positive), entries(negative)};
    }();
    return shapes[index];
}

// Plain values of a frame, taken before prepareFrameTo empties the target. This is what lets
// copyTo be given the frame itself as its target: the region is gone by then, but its numbers are
// here.
struct Snapshot {
    double fx, fy, fw, fh;
    double ox, oy;
    double sx, sy;
    LumFrameAngle angle;
    LumFrameType type;
    LumFrameName name;
    bool flipX, flipY;
};

}  // namespace

// What few frames use: the scratch objects, and a cached matrix of no shape the frame's own
// turns give (a script wrote it).
struct LumFrame::Rare {
    Scratch scratch;
    Matrix6 otherBlit{};
    Matrix6 otherTile{};
};

// A fresh frame has no region, and its cached matrices count as all zeros until cacheFrameMatrix
// runs. The tile matrix exists only if tile rendering is already chosen at this moment;
// prepareMatrix gives the identity for a frame without one.
LumFrame::LumFrame(Ref<LumGraphic> graphic, LumFrameAngle frameAngle, bool mirrorX, bool mirrorY)
    : parent(std::move(graphic)),
      angle(frameAngle),
      flipX(mirrorX),
      flipY(mirrorY),
      blitShape_(MatrixShape::Zero) {
    frame = nullptr;
    uv = nullptr;
    if (LumG::renderTile) tileShape_ = MatrixShape::Zero;
}

LumFrame::LumFrame() : LumFrame(nullptr) {}

// Defined here because Rare is complete only in this file, and destroying the owning pointer needs
// the full type.
LumFrame::~LumFrame() = default;

LumFrame::Rare& LumFrame::rare() {
    if (!rare_) rare_ = std::make_unique<Rare>();
    return *rare_;
}

LumFrame::Scratch& LumFrame::scratch() { return rare().scratch; }

// Keeps a matrix as a shape plus its translation when the linear part is one of the four known
// ones. For example {1, 0, 0, 1, 5, 7} becomes Upright with (5, 7), while {2, 0, 0, 2, 5, 7}
// matches none and goes whole into Rare. No value is stored as Absent.
void LumFrame::storeMatrix(MatrixShape& shape, double (&at)[2], bool tile, const std::optional<Matrix6>& m) {
    if (!m) {
        shape = MatrixShape::Absent;
        return;
    }
    const Matrix6& e = *m;
    // Bit for bit, so that a negative zero survives.
    for (MatrixShape s : {MatrixShape::Zero, MatrixShape::Upright, MatrixShape::TurnedPositive,
                          MatrixShape::TurnedNegative}) {
        // Only the first four doubles are compared; the translation may be anything. An entry of
        // -0.0 where the shape has 0.0 does not match, and the matrix is then kept whole.
        if (std::memcmp(e.data(), linearShape(size_t(s) - 1).data(), 4 * sizeof(double)) == 0) {
            shape = s;
            at[0] = e[4];
            at[1] = e[5];
            return;
        }
    }
    // The translation pair is not written for this shape; loadMatrix takes all six entries from
    // Rare instead.
    shape = MatrixShape::Other;
    (tile ? rare().otherTile : rare().otherBlit) = e;
}

// The reverse of storeMatrix. The shape must not be Absent, since the index below would fall
// outside the table; the callers test for that first. Other implies that Rare exists, because
// storeMatrix makes it when it sets that shape.
LumMatrix* LumFrame::loadMatrix(LumMatrix* m, MatrixShape shape, const double (&at)[2], bool tile) const {
    if (shape == MatrixShape::Other) {
        const Matrix6& e = tile ? rare_->otherTile : rare_->otherBlit;
        return m->setTo(e[0], e[1], e[2], e[3], e[4], e[5]);
    }
    if (shape == MatrixShape::Upright) return m->setTo(1, 0, 0, 1, at[0], at[1]);  // every draw of most frames
    const Matrix6& l = linearShape(size_t(shape) - 1);
    return m->setTo(l[0], l[1], l[2], l[3], at[0], at[1]);
}

std::optional<LumFrame::Matrix6> LumFrame::matrixValue(MatrixShape shape, const double (&at)[2], bool tile) const {
    if (shape == MatrixShape::Absent) return std::nullopt;
    LumMatrix m;
    return entries(*loadMatrix(&m, shape, at, tile));
}

std::optional<LumFrame::Matrix6> LumFrame::blitMatrix() const { return matrixValue(blitShape_, blitAt_, false); }
std::optional<LumFrame::Matrix6> LumFrame::tileMatrix() const { return matrixValue(tileShape_, tileAt_, true); }
void LumFrame::setBlitMatrix(const std::optional<Matrix6>& m) { storeMatrix(blitShape_, blitAt_, false, m); }
void LumFrame::setTileMatrix(const std::optional<Matrix6>& m) { storeMatrix(tileShape_, tileAt_, true, m); }

// Raises the null error for a frame that has no region yet, or one whose parts destroy() has taken
// away.
void LumFrame::requireLive() const {
    if (!frame || !sourceSize || !offset) runtime::throwNullObject();
}

namespace {

// The region in texture coordinates of the frame's graphic: left, top, right, bottom.
std::array<double, 4> uvOf(const LumFrame& f, const LumRect& region) {
    // Taken as doubles so the divisions below are not integer ones. On a 256 x 128 graphic the
    // region (64, 32, 64, 32) gives 0.25, 0.25, 0.5, 0.5. Without a graphic the divisions are by
    // zero and give infinities or NaN rather than an error.
    const double w = f.parent ? double(f.parent->width) : 0.0;
    const double h = f.parent ? double(f.parent->height) : 0.0;
    return {region.x / w, region.y / h, (region.x + region.width) / w, (region.y + region.height) / h};
}

void writeUv(LumFrame& f, const LumRect& region) {
    if (!f.uv) f.uv.restore();
    const std::array<double, 4> uv = uvOf(f, region);
    // The uv rectangle holds edges, not a size: its width and height fields carry the right and
    // bottom coordinates.
    f.uv->set(uv[0], uv[1], uv[2], uv[3]);
}

// Bit for bit, so that a negative zero or a NaN counts as itself.
bool sameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// An absent matrix equals nothing, so a frame lacking one is never taken as matching.
bool sameBits(const std::optional<LumFrame::Matrix6>& a, const LumFrame::Matrix6& b) {
    return a && std::memcmp(a->data(), b.data(), sizeof(b)) == 0;
}

}  // namespace

// Replaces the region object and brings uv into step with it. With null, uv keeps its old values.
// The old rectangle is not given back to its pool here, so prepareFrameTo and destroy do that
// before calling. The matrices are not recomputed either.
Ref<LumRect> LumFrame::set_frame(Ref<LumRect> value) {
    if (value) writeUv(*this, *value);
    else changedIfFiled();
    frame = value;
    return value;
}

// Sets the region from numbers and updates uv at once, but leaves the cached matrices alone;
// callers whose frame will be drawn follow with cacheFrameMatrix.
void LumFrame::setRegion(double x, double y, double width, double height) {
    writeUv(*this, frame.restore(x, y, width, height));
}

// Builds the mapping from stored pixels to their place in the upright source image. With blit it
// starts from coordinates on the whole graphic, without it from coordinates inside the region. The
// order matters: the region's corner goes to the origin, then comes the turn, then the offset.
LumMatrix* LumFrame::prepareBlitMatrix(LumMatrix* m, bool blit) {
    need(m);
    requireLive();
    m->identity();
    if (blit) m->translate(-frame->x, -frame->y);
    if (angle == LumFrameAngle::ANGLE_90) {
        m->rotateByPositive90();
        // The turn sends y to negative x, so the height is added to bring the result back to zero
        // and above. A region 30 wide and 40 high has its corner (30, 40) sent to (-40, 30) and
        // then to (0, 30), so it covers 40 x 30.
        m->translate(frame->height, 0);
    } else if (angle == LumFrameAngle::ANGLE_NEG_90) {
        m->rotateByNegative90();
        m->translate(0, frame->width);
    }
    m->translate(offset->x, offset->y);
    return m;
}

// Recomputes the cached matrices from the present angle, region and offset. The common upright
// case needs only translations and skips the matrix object. Without tile rendering the tile matrix
// is left as it was.
void LumFrame::cacheFrameMatrix() {
    if (angle == LumFrameAngle::ANGLE_0) {
        requireLive();
        const std::array<double, 4> at = uprightTranslations();
        blitShape_ = MatrixShape::Upright;
        blitAt_[0] = at[0];
        blitAt_[1] = at[1];
        if (LumG::renderTile) {
            tileShape_ = MatrixShape::Upright;
            tileAt_[0] = at[2];
            tileAt_[1] = at[3];
        }
        return;
    }
    LumMatrix m;
    prepareBlitMatrix(&m, true);
    setBlitMatrix(entries(m));
    if (LumG::renderTile) {
        // The same matrix can be reused because prepareBlitMatrix starts by resetting it to the
        // identity.
        prepareBlitMatrix(&m, false);
        setTileMatrix(entries(m));
    }
}

// The two translations of prepareBlitMatrix, in its order, without a matrix object: the blit
// matrix's, then the tile matrix's. An animation step copying a frame lands here.
std::array<double, 4> LumFrame::uprightTranslations() const {
    // Starting from 0.0 follows the zero translation of an identity matrix: for a region at x 0,
    // 0.0 - x is positive zero where a plain -x would be negative zero, and drawsAsItsCopy
    // compares bits.
    return {(0.0 - frame->x) + offset->x, (0.0 - frame->y) + offset->y, 0.0 + offset->x, 0.0 + offset->y};
}

// Tells whether a copy made by copyTo would draw exactly like this frame. The copy derives its uv
// and matrices anew, so the stored ones must equal the freshly derived ones; values written by a
// script, or inputs changed without caching again, make it false.
bool LumFrame::drawsAsItsCopy() {
    if (!frame || !uv || !offset || !sourceSize) return false;
    const std::array<double, 4> fresh = uvOf(*this, *frame);
    // The graphic's present size goes into the fresh values, so a graphic resized since uv was
    // last written also fails here.
    if (!sameBits(uv->x, fresh[0]) || !sameBits(uv->y, fresh[1]) || !sameBits(uv->width, fresh[2]) ||
        !sameBits(uv->height, fresh[3]))
        return false;
    if (type == LumFrameType::EMPTY) return true;  // never drawn nor painted: no matrix is read
    const bool tile = LumG::renderTile;
    // With neither renderer chosen prepareMatrix reads the tile matrix, which a copy lacks.
    if (!tile && !LumG::renderBlit && tileShape_ != MatrixShape::Absent) return false;
    if (angle == LumFrameAngle::ANGLE_0) {
        const std::array<double, 4> at = uprightTranslations();
        if (blitShape_ != MatrixShape::Upright || !sameBits(blitAt_[0], at[0]) || !sameBits(blitAt_[1], at[1]))
            return false;
        return !tile || (tileShape_ == MatrixShape::Upright && sameBits(tileAt_[0], at[2]) &&
                         sameBits(tileAt_[1], at[3]));
    }
    LumMatrix m;
    if (!sameBits(blitMatrix(), entries(*prepareBlitMatrix(&m, true)))) return false;
    return !tile || sameBits(tileMatrix(), entries(*prepareBlitMatrix(&m, false)));
}

// Loads the cached matrix and derives nothing. A frame whose matrix was never cached gives zeros,
// not an error; only an absent matrix raises.
LumMatrix* LumFrame::fillBlitMatrix(LumMatrix* m) {
    need(m);
    if (blitShape_ == MatrixShape::Absent) runtime::throwNullObject();
    return loadMatrix(m, blitShape_, blitAt_, false);
}

// Appends a turn and then mirrorings to what the matrix already does, moving the image back to
// start at the origin after each one.
LumMatrix* LumFrame::rotateAndFlip(LumMatrix* m, LumFrameAngle rotation, bool mirrorX, bool mirrorY) {
    need(m);
    if (!sourceSize) runtime::throwNullObject();
    int32_t w = atlas::truncInt(sourceSize->x);
    int32_t h = atlas::truncInt(sourceSize->y);
    if (rotation != LumFrameAngle::ANGLE_0) {
        // The mirrorings come after the turn, so they need the turned size. A 30 x 40 source
        // turned by 90 is 40 wide, and mirroring in x then sends x 3 to -3 + 40 = 37.
        std::swap(w, h);
        if (rotation == LumFrameAngle::ANGLE_90) {
            m->rotateByPositive90();
            m->translate(sourceSize->y, 0);
        } else if (rotation == LumFrameAngle::ANGLE_NEG_90) {
            m->rotateByNegative90();
            m->translate(0, sourceSize->x);
        }
    }
    if (mirrorX) {
        m->scale(-1, 1);
        m->translate(w, 0);
    }
    if (mirrorY) {
        m->scale(1, -1);
        m->translate(0, h);
    }
    return m;
}

LumMatrix* LumFrame::prepareMatrix(LumMatrix* m, LumFrameAngle rotation, bool mirrorX, bool mirrorY) {
    need(m);
    // Bitmap rendering paints frames instead; a frame made before tile rendering was chosen
    // has no tile matrix either.
    if (LumG::renderBlit || tileShape_ == MatrixShape::Absent) return m->identity();
    loadMatrix(m, tileShape_, tileAt_, true);
    // A mirrored frame drawn mirrored is upright again, so the two flags cancel when equal and
    // mirror once when they differ.
    const bool mx = mirrorX != flipX;
    const bool my = mirrorY != flipY;
    if (rotation == LumFrameAngle::ANGLE_0 && !mx && !my) return m;
    return rotateAndFlip(m, rotation, mx, my);
}

LumMatrix* LumFrame::prepareTransformedBlitMatrix(LumMatrix* m, LumFrameAngle rotation, bool mirrorX,
                                                  bool mirrorY) {
    // Unlike prepareMatrix, the frame's own flipX and flipY are not taken into account here;
    // paintRotatedAndFlipped combines them before calling.
    fillBlitMatrix(m);
    return rotateAndFlip(m, rotation, mirrorX, mirrorY);
}

int32_t LumFrame::sortByName(const LumFrame* frame1, const LumFrame* frame2, int32_t prefixLength,
                             int32_t postfixLength) {
    // Only the sign of the result matters for ordering: numbers 2 and 10 give -8. Subtracting as
    // unsigned keeps an overflow from being undefined behaviour.
    const uint32_t a = uint32_t(nameNumber(frame1, prefixLength, postfixLength));
    const uint32_t b = uint32_t(nameNumber(frame2, prefixLength, postfixLength));
    return int32_t(a - b);  // 32-bit subtraction, wrapping
}

void LumFrame::sort(std::vector<Ref<LumFrame>>& frames, int32_t prefixLength, int32_t postfixLength) {
    // Read every number once; the comparison then costs nothing.
    std::vector<std::pair<int32_t, Ref<LumFrame>>> keyed;
    keyed.reserve(frames.size());
    // The number is read before the reference is moved: std::move is only a cast here, and the
    // frame leaves its slot inside emplace_back, after both arguments are evaluated.
    for (Ref<LumFrame>& f : frames) keyed.emplace_back(nameNumber(f.get(), prefixLength, postfixLength), std::move(f));
    // The sort is stable, so frames with equal numbers keep their order, among them those without
    // a readable number, which all count as 0. With prefix 3, "run10", "run2", "run1" come out as
    // 1, 2, 10.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& p, const auto& q) {
        return int32_t(uint32_t(p.first) - uint32_t(q.first)) < 0;
    });
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = std::move(keyed[i].second);
}

// ---- painting ----

Ref<BitmapData> LumFrame::checkInputBitmap(Ref<BitmapData> target, LumPoint* point, LumFrameAngle rotation,
                                           bool mergeAlpha, bool disposeIfNotFit) {
    // Gives back a bitmap ready to be painted on: the caller's own, cleared where needed, or a new
    // one of the turned source size.
    if (!sourceSize) runtime::throwNullObject();
    int32_t w = atlas::truncInt(sourceSize->x);
    int32_t h = atlas::truncInt(sourceSize->y);
    if (rotation != LumFrameAngle::ANGLE_0) std::swap(w, h);
    // The size has to match exactly; a larger bitmap is also disposed of and replaced, so callers
    // must go on with the returned reference and not with the one they passed.
    if (target && disposeIfNotFit && (target->width() != w || target->height() != h)) {
        target->dispose();
        target = nullptr;
    }
    // The whole source-size area is cleared, not just the region, so old pixels do not stay in the
    // margins around a trimmed frame. With mergeAlpha the old content is kept to be blended over.
    if (target && !mergeAlpha) {
        LumRect& area = made(scratch().rect);
        area.set(point ? point->x : 0, point ? point->y : 0, w, h);
        target->fillRect(pixelRect(area), 0);
    }
    if (!target) target = runtime::make<BitmapData>(w, h, true, 0u);  // throws on a bad size
    return target;
}

Ref<BitmapData> LumFrame::paint(Ref<BitmapData> target, LumPoint* point, bool mergeAlpha,
                                bool disposeIfNotFit) {
    // The default point takes point1 because the upright branch below uses point2 for the
    // destination.
    if (!point) {
        point = made(scratch().point1).set(0, 0);
    }
    target = checkInputBitmap(std::move(target), point, LumFrameAngle::ANGLE_0, mergeAlpha, disposeIfNotFit);
    // Tested only after the bitmap is settled, so an empty frame still gives a bitmap of its
    // source size.
    if (type == LumFrameType::EMPTY) return target;
    requireLive();
    if (angle == LumFrameAngle::ANGLE_0) {
        LumPoint& at = made(scratch().point2);
        // With offset (4, 2) and point (10, 10) the region's top left lands at (14, 12).
        at.set(offset->x + point->x, offset->y + point->y);
        LumRect& region = made(scratch().rect);
        region.set(frame->x, frame->y, frame->width, frame->height);
        if (parent && parent->bitmap)
            target->copyPixels(*parent->bitmap, pixelRect(region), pixel(at.x), pixel(at.y), mergeAlpha);
    } else {
        // A turned frame is painted through the cached matrix, while the upright branch reads
        // region and offset directly. A change made without cacheFrameMatrix therefore shows at
        // once in upright frames but not in turned ones.
        LumMatrix& m = made(scratch().matrix);
        fillBlitMatrix(&m);
        m.translate(point->x, point->y);
        LumRect* clip = getDrawFrameRect(&m);
        drawParentThrough(*target, m, *clip);
    }
    return target;
}

Ref<BitmapData> LumFrame::paintRotatedAndFlipped(Ref<BitmapData> target, LumPoint* point,
                                                 LumFrameAngle rotation, bool mirrorX, bool mirrorY,
                                                 bool mergeAlpha, bool disposeIfNotFit) {
    // An empty frame that is rotated goes on below instead, since its bitmap needs width and
    // height swapped.
    if (type == LumFrameType::EMPTY && rotation == LumFrameAngle::ANGLE_0)
        return paint(std::move(target), point, mergeAlpha, disposeIfNotFit);
    if (!point) {
        point = made(scratch().point2).set(0, 0);
    }
    target = checkInputBitmap(std::move(target), point, rotation, mergeAlpha, disposeIfNotFit);
    if (type == LumFrameType::EMPTY) return target;
    requireLive();
    LumMatrix& m = made(scratch().matrix);
    prepareTransformedBlitMatrix(&m, rotation, mirrorX != flipX, mirrorY != flipY);
    m.translate(point->x, point->y);
    LumRect* clip = getDrawFrameRect(&m);
    drawParentThrough(*target, m, *clip);
    return target;
}

// The box that the region covers after the mapping. Two opposite corners are enough because the
// matrices used here only turn by quarters, mirror and move: (0, 0) and (30, 40) sent to (0, 0)
// and (-40, 30) give the box (-40, 0, 40, 30). The result is the scratch rectangle, so the caller
// must neither keep it nor give it away.
LumRect* LumFrame::getDrawFrameRect(LumMatrix* m) {
    need(m);
    if (!frame) runtime::throwNullObject();
    const double x1 = frame->x, y1 = frame->y;
    const double x2 = frame->x + frame->width, y2 = frame->y + frame->height;
    const double px = m->transformX(x1, y1), py = m->transformY(x1, y1);
    const double qx = m->transformX(x2, y2), qy = m->transformY(x2, y2);
    const double left = std::min(px, qx), top = std::min(py, qy);
    LumRect& box = made(scratch().rect);
    box.set(left, top, std::max(px, qx) - left, std::max(py, qy) - top);
    return &box;
}

// The parent's pixels drawn into `target` through `m`, nearest pixel, blended over what is
// there, touching only the pixels of `clip` that lie inside the target.
void LumFrame::drawParentThrough(BitmapData& target, const LumMatrix& m, const LumRect& clip) const {
    if (!parent || !parent->bitmap) return;
    Ref<BitmapData> source = parent->bitmap;
    if (source.get() == &target) source = source->clone();  // never read what this draw writes
    if (source->width() == 0 || source->height() == 0) return;
    // A matrix that flattens the plane has no inverse, and the zero matrix of a frame never cached
    // is one such; nothing is drawn then.
    const double det = m.a * m.d - m.b * m.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return;
    const double edges[] = {clip.x, clip.y, clip.x + clip.width, clip.y + clip.height};
    for (double e : edges)
        if (!std::isfinite(e)) return;
    // Adding a half and flooring picks the pixels whose centres lie in the clip. A left edge of
    // 2.4 gives 2, since the centre 2.5 is inside; a right edge of 5.6 gives 6 as the exclusive
    // end, so 5 is the last column.
    const int x0 = std::max(0, pixel(std::floor(clip.x + 0.5)));
    const int y0 = std::max(0, pixel(std::floor(clip.y + 0.5)));
    const int x1 = std::min(target.width(), pixel(std::floor(clip.x + clip.width + 0.5)));
    const int y1 = std::min(target.height(), pixel(std::floor(clip.y + clip.height + 0.5)));
    // The inverse mapping, from target to source. Walking the target and asking for the source
    // pixel leaves no holes and writes each target pixel at most once.
    const double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    const double itx = (m.c * m.ty - m.d * m.tx) / det, ity = (m.b * m.tx - m.a * m.ty) / det;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Sampling at pixel centres keeps small rounding errors from slipping into a
            // neighbour. With a plain shift of 10, target column 12 asks for 2.5 and reads source
            // column 2.
            const double cx = x + 0.5, cy = y + 0.5;
            const double u = std::floor(ia * cx + ic * cy + itx);
            const double v = std::floor(ib * cx + id * cy + ity);
            // Written as the negation of a test for being inside, so a NaN coordinate also fails
            // and is skipped before the casts to int.
            if (!(u >= 0 && v >= 0 && u < source->width() && v < source->height())) continue;
            const uint32_t s = source->getPixel32(int(u), int(v));
            target.setPixel32(x, y, platform::compositeOver(s, target.getPixel32(x, y)));
        }
    }
}

// ---- derived frames ----

Ref<LumFrame> LumFrame::prepareFrameTo(Ref<LumFrame> target) {
    // Gives a frame with parent and angle set and no region. For a reused target the old rectangle
    // goes back to its pool first, because set_frame only drops the reference.
    if (!target) return runtime::make<LumFrame>(parent, angle);
    if (!target->sourceSize || !target->offset) runtime::throwNullObject();  // a destroyed target
    target->parent = parent;
    target->angle = angle;
    if (target->frame) target->frame->put();
    target->set_frame(nullptr);
    return target;
}

static Snapshot takeSnapshot(const LumFrame& f) {
    if (!f.frame || !f.offset || !f.sourceSize) runtime::throwNullObject();
    return Snapshot{f.frame->x,     f.frame->y,     f.frame->width, f.frame->height, f.offset->x,
                    f.offset->y,    f.sourceSize->x, f.sourceSize->y, f.angle,       f.type,
                    f.name,         f.flipX,         f.flipY};
}

Ref<LumFrame> LumFrame::copyTo(Ref<LumFrame> target) {
    // A live target with a region of its own is refreshed in place: no pooled rectangle comes
    // and goes, and the name is written only when it differs (animations step every frame).
    if (target && target.get() != this && target->frame && target->uv && target->sourceSize && target->offset &&
        target->frame != frame && frame && offset && sourceSize) {
        LumFrame& t = *target;
        // The parent is set before writeUv runs, as uv is divided by the size of the target's new
        // graphic.
        t.parent = parent;
        t.angle = angle;
        t.offset->set(offset->x, offset->y);
        t.flipX = flipX;
        t.flipY = flipY;
        t.sourceSize->set(sourceSize->x, sourceSize->y);
        t.frame->set(frame->x, frame->y, frame->width, frame->height);
        writeUv(t, *t.frame);
        t.type = type;
        if (t.name != name) t.setName(name);
        // Last of the steps that matter to drawing, since it reads the angle, region and offset
        // just written.
        t.cacheFrameMatrix();
        return target;
    }
    // Reached for a null target, one without a region, one sharing this frame's rectangle, or this
    // frame itself; the values are saved before prepareFrameTo can clear them.
    const Snapshot s = takeSnapshot(*this);
    Ref<LumFrame> t = prepareFrameTo(std::move(target));
    t->offset->set(s.ox, s.oy);
    t->flipX = s.flipX;
    t->flipY = s.flipY;
    t->sourceSize->set(s.sx, s.sy);
    t->setRegion(s.fx, s.fy, s.fw, s.fh);
    t->type = s.type;
    t->setName(s.name);
    t->cacheFrameMatrix();
    return t;
}

// Maps a rectangle of the region's upright coordinates back to the stored region on the
// parent graphic and makes it the target's region.
void LumFrame::finishSubFrame(LumFrame& target, Ref<LumRect> clipped) {
    const Snapshot s = takeSnapshot(*this);
    double px = clipped->x, py = clipped->y;
    double qx = clipped->x + clipped->width, qy = clipped->y + clipped->height;
    LumMatrix& m = made(scratch().matrix);
    m.identity();
    // Undoes the turn of prepareBlitMatrix. For ANGLE_90 with the region (100, 50, 30, 40), the
    // upright rectangle (0, 0, 10, 10) has its corners sent to (0, 40) and (10, 30), which gives
    // the stored region (100, 80, 10, 10).
    if (s.angle == LumFrameAngle::ANGLE_NEG_90) {
        m.rotateByPositive90();
        m.translate(s.fw, 0);
    } else if (s.angle == LumFrameAngle::ANGLE_90) {
        m.rotateByNegative90();
        m.translate(0, s.fh);
    }
    if (s.angle != LumFrameAngle::ANGLE_0) {
        const double npx = m.transformX(px, py), npy = m.transformY(px, py);
        const double nqx = m.transformX(qx, qy), nqy = m.transformY(qx, qy);
        px = npx, py = npy, qx = nqx, qy = nqy;
    }
    // The turn can exchange which corner is top left, so the edges are sorted again before the
    // region's own position is added.
    const double left = std::min(px, qx), top = std::min(py, qy);
    target.setRegion(left + s.fx, top + s.fy, std::max(px, qx) - left, std::max(py, qy) - top);
    // The rectangle is given back here, so callers must have read what they need from it before
    // the call.
    clipped->put();
    target.cacheFrameMatrix();
}

namespace {

// The overlap of the upright region (0, 0, w, h) with (x, y, cw, ch): a pooled rectangle,
// (0, 0, 0, 0) when they do not overlap.
Ref<LumRect> uprightOverlap(double w, double h, double x, double y, double cw, double ch) {
    Ref<LumRect> r = LumRect::get(0, 0, 0, 0);
    const double x0 = std::max(0.0, x), x1 = std::min(w, x + cw);
    const double y0 = std::max(0.0, y), y1 = std::min(h, y + ch);
    // Regions that only touch count as not overlapping. With a 30 x 40 region, (20, -5, 20, 10)
    // gives (20, 0, 10, 5).
    if (x1 > x0 && y1 > y0) r->set(x0, y0, x1 - x0, y1 - y0);
    return r;
}

}  // namespace

// Keeps only what lies inside the clip, which is given in source image coordinates. Source size
// and name stay those of this frame, so the kept part is drawn where it was before.
Ref<LumFrame> LumFrame::clipTo(LumRect* clip, Ref<LumFrame> target) {
    if (!clip) runtime::throwNullObject();
    const Snapshot s = takeSnapshot(*this);
    Ref<LumFrame> t = prepareFrameTo(std::move(target));
    t->sourceSize->set(s.sx, s.sy);
    t->setName(s.name);
    if (s.type == LumFrameType::EMPTY) {
        t->type = LumFrameType::EMPTY;
        t->offset->set(0, 0);
        clip->putWeak();
        return t;
    }
    const bool upright = s.angle == LumFrameAngle::ANGLE_0;
    // A turned region is stored sideways, so its width and height are exchanged for upright
    // coordinates. The offset is subtracted to measure the clip from the region: with offset (5,
    // 5), the clip (0, 0, 10, 10) becomes (-5, -5, 10, 10) and leaves (0, 0, 5, 5).
    Ref<LumRect> clipped = uprightOverlap(upright ? s.fw : s.fh, upright ? s.fh : s.fw, clip->x - s.ox,
                                          clip->y - s.oy, clip->width, clip->height);
    if (clipped->width == 0 || clipped->height == 0) {
        t->type = LumFrameType::EMPTY;
        t->setRegion(0, 0, 0, 0);
        clipped->put();
        t->offset->set(0, 0);
    } else {
        t->type = LumFrameType::REGULAR;
        // Set before finishSubFrame, which caches matrices containing the offset and gives the
        // rectangle away.
        t->offset->set(clipped->x + s.ox, clipped->y + s.oy);
        finishSubFrame(*t, clipped);
    }
    clip->putWeak();
    return t;
}

// Unlike clipTo, the area becomes the whole source image of the result: its size is the new source
// size and positions count from its corner. The name is left to the caller, as setBorderTo shows.
Ref<LumFrame> LumFrame::subFrameTo(LumRect* area, Ref<LumFrame> target) {
    if (!area) runtime::throwNullObject();
    const Snapshot s = takeSnapshot(*this);
    // The numbers are copied out first because the area may go back to its pool on the next line.
    const double ax = area->x, ay = area->y, aw = area->width, ah = area->height;
    area->putWeak();
    Ref<LumFrame> t = prepareFrameTo(std::move(target));
    t->sourceSize->set(aw, ah);
    if (s.type == LumFrameType::EMPTY) {
        t->type = LumFrameType::EMPTY;
        t->offset->set(0, 0);
        return t;
    }
    const bool upright = s.angle == LumFrameAngle::ANGLE_0;
    // A negative offset is not let into the overlap; a NaN one stays NaN.
    const double ox = s.ox > 0 || std::isnan(s.ox) ? s.ox : 0.0;
    const double oy = s.oy > 0 || std::isnan(s.oy) ? s.oy : 0.0;
    Ref<LumRect> clipped =
        uprightOverlap(upright ? s.fw : s.fh, upright ? s.fh : s.fw, ax - ox, ay - oy, aw, ah);
    if (clipped->width == 0 || clipped->height == 0) {
        t->type = LumFrameType::EMPTY;
        t->setRegion(0, 0, 0, 0);
        clipped->put();
        t->offset->set(0, 0);
    } else {
        t->type = LumFrameType::REGULAR;
        // The margin left between the area's corner and the kept pixels. With offset (4, 0) and
        // the area (0, 0, 20, 20), the overlap starts at 0 and the new offset is 0 - 0 + 4 = 4; an
        // area starting at x 10 instead gives 6 - 10 + 4 = 0.
        t->offset->set(clipped->x - ax + s.ox, clipped->y - ay + s.oy);
        finishSubFrame(*t, clipped);
    }
    return t;
}

// Cuts the border from all four sides: a 32 x 32 source with border (2, 2) gives the area (2, 2,
// 28, 28).
Ref<LumFrame> LumFrame::setBorderTo(LumPoint* border, Ref<LumFrame> target) {
    if (!border || !sourceSize) runtime::throwNullObject();
    const LumFrameName ownName = name;
    Ref<LumRect> area =
        LumRect::get(border->x, border->y, sourceSize->x - 2 * border->x, sourceSize->y - 2 * border->y);
    Ref<LumFrame> t = subFrameTo(area.get(), std::move(target));
    t->setName(ownName);
    area->put();
    return t;
}

std::string LumFrame::toString() const {
    return LumStringUtil::getDebugString({LabelValuePair::weak("name", name ? Dynamic(*name) : Dynamic())});
}

// Each pooled part is set to null once it is given back, so a second call gives nothing back
// twice. With the matrices absent, fillBlitMatrix raises from then on and prepareMatrix gives the
// identity.
void LumFrame::destroy() {
    changedIfFiled();
    name.reset();
    parent = nullptr;
    if (sourceSize) sourceSize->put();
    sourceSize = nullptr;
    if (offset) offset->put();
    offset = nullptr;
    if (frame) frame->put();
    set_frame(nullptr);
    if (uv) uv->put();
    uv = nullptr;
    blitShape_ = MatrixShape::Absent;
    tileShape_ = MatrixShape::Absent;
}

}  // namespace lumen

// ---- reflection ----

namespace {

using lumen::LumFrame;
using runtime::Dynamic;

// Holders of the two constant sets, so scripts reach them by name.
class LumFrameTypeConstants : public runtime::Object {
    RT_CLASS(LumFrameTypeConstants)
};
class LumFrameAngleConstants : public runtime::Object {
    RT_CLASS(LumFrameAngleConstants)
};

// Named objects rather than literals, because the registration below takes their addresses.
const int32_t kRegular = 0, kEmpty = 2;
const int32_t kAngle0 = 0, kAngle90 = 90, kAngleNeg90 = -90;

// Scripts get a new array of six numbers, or null when there is no matrix. Changing an element
// does not touch the frame; the array has to be assigned back.
Dynamic matrixToDynamic(const std::optional<LumFrame::Matrix6>& m) {
    if (!m) return Dynamic();
    std::vector<Dynamic> items;
    for (double v : *m) items.emplace_back(v);
    return Dynamic::array(std::move(items));
}

// A scratch object read by a script is made then, as the frame's own operations make it.
template <class T>
Dynamic scratchValue(runtime::Ref<T>& slot) {
    // The script shares the frame's own scratch object, so it sees what later operations write
    // there.
    return Dynamic(runtime::Ref<T>(&lumen::made(slot)));
}

std::optional<LumFrame::Matrix6> matrixFromDynamic(const Dynamic& v) {
    // Null or another value that is no list clears the cached matrix, as storeMatrix then marks it
    // absent.
    if (!v.isArray() && !v.isList()) return std::nullopt;
    LumFrame::Matrix6 e{};
    for (size_t i = 0; i < e.size(); ++i) e[i] = v.arr().get(int64_t(i)).toFloat();
    return e;
}

}  // namespace

RT_REFLECT(LumFrameTypeConstants, "lumen.graphics.frames.LumFrameType", void) {
    b.staticField("REGULAR", &kRegular).staticField("EMPTY", &kEmpty);
}

RT_REFLECT(LumFrameAngleConstants, "lumen.graphics.frames.LumFrameAngle", void) {
    b.staticField("ANGLE_0", &kAngle0).staticField("ANGLE_90", &kAngle90).staticField("ANGLE_NEG_90", &kAngleNeg90);
}

// The region is registered with set_frame as its setter so that an assignment by a script updates
// uv too, and the matrix fields pass through the shape storage. Neither triggers cacheFrameMatrix;
// a script changing region, angle or offset has to call it.
RT_REFLECT(LumFrame, "lumen.graphics.frames.LumFrame", void) {
    using runtime::arg;
    using runtime::opt;
    using lumen::LumFrameAngle;
    b.constructor<runtime::Ref<lumen::LumGraphic>, LumFrameAngle, bool, bool>(
         arg("parent"), arg("angle", 0), arg("flipX", false), arg("flipY", false))
        .field("point1", [](LumFrame& f) { return scratchValue(f.scratch().point1); },
               [](LumFrame& f, const Dynamic& v) { f.scratch().point1 = v.as<lumen::LumPoint>(); })
        .field("point2", [](LumFrame& f) { return scratchValue(f.scratch().point2); },
               [](LumFrame& f, const Dynamic& v) { f.scratch().point2 = v.as<lumen::LumPoint>(); })
        .field("rect", [](LumFrame& f) { return scratchValue(f.scratch().rect); },
               [](LumFrame& f, const Dynamic& v) { f.scratch().rect = v.as<lumen::LumRect>(); })
        .field("matrix", [](LumFrame& f) { return scratchValue(f.scratch().matrix); },
               [](LumFrame& f, const Dynamic& v) { f.scratch().matrix = v.as<lumen::LumMatrix>(); })
        .field("name", [](LumFrame& f) { return f.name ? Dynamic(*f.name) : Dynamic(); },
               [](LumFrame& f, const Dynamic& v) { f.setName(runtime::Conv<std::optional<std::string>>::from(v)); })
        .field("frame", &LumFrame::frame)
        .property("frame", nullptr, &LumFrame::set_frame)
        .field("uv", &LumFrame::uv)
        .field("parent", &LumFrame::parent)
        .field("angle", &LumFrame::angle)
        .field("flipX", &LumFrame::flipX)
        .field("flipY", &LumFrame::flipY)
        .field("sourceSize", &LumFrame::sourceSize)
        .field("offset", &LumFrame::offset)
        .field("type", &LumFrame::type)
        .field("tileMatrix", [](LumFrame& f) { return matrixToDynamic(f.tileMatrix()); },
               [](LumFrame& f, const Dynamic& v) { f.setTileMatrix(matrixFromDynamic(v)); })
        .field("blitMatrix", [](LumFrame& f) { return matrixToDynamic(f.blitMatrix()); },
               [](LumFrame& f, const Dynamic& v) { f.setBlitMatrix(matrixFromDynamic(v)); })
        .method("set_frame", &LumFrame::set_frame, opt("value"))
        .method("cacheFrameMatrix", &LumFrame::cacheFrameMatrix)
        .method("prepareBlitMatrix", &LumFrame::prepareBlitMatrix, arg("mat"), arg("blit", true))
        .method("fillBlitMatrix", &LumFrame::fillBlitMatrix, arg("mat"))
        .method("prepareMatrix", &LumFrame::prepareMatrix, arg("mat"), arg("rotation", 0), arg("flipX", false),
                arg("flipY", false))
        .method("prepareTransformedBlitMatrix", &LumFrame::prepareTransformedBlitMatrix, arg("mat"),
                arg("rotation", 0), arg("flipX", false), arg("flipY", false))
        .method("rotateAndFlip", &LumFrame::rotateAndFlip, arg("mat"), arg("rotation", 0), arg("flipX", false),
                arg("flipY", false))
        .method("paint", &LumFrame::paint, opt("bmd"), opt("point"), arg("mergeAlpha", false),
                arg("disposeIfNotFit", false))
        .method("paintRotatedAndFlipped", &LumFrame::paintRotatedAndFlipped, opt("bmd"), opt("point"),
                arg("rotation", 0), arg("flipX", false), arg("flipY", false), arg("mergeAlpha", false),
                arg("disposeIfNotFit", false))
        .method("checkInputBitmap", &LumFrame::checkInputBitmap, opt("bmd"), opt("point"), arg("rotation", 0),
                arg("mergeAlpha", false), arg("disposeIfNotFit", false))
        .method("getDrawFrameRect", &LumFrame::getDrawFrameRect, arg("mat"))
        .method("copyTo", &LumFrame::copyTo, opt("clone"))
        .method("clipTo", &LumFrame::clipTo, arg("rect"), opt("clippedFrame"))
        .method("subFrameTo", &LumFrame::subFrameTo, arg("rect"), opt("frameToFill"))
        .method("setBorderTo", &LumFrame::setBorderTo, arg("border"), opt("frameToFill"))
        .method("toString", &LumFrame::toString)
        .method("destroy", &LumFrame::destroy)
        .staticMethod("sortByName", &LumFrame::sortByName, arg("frame1"), arg("frame2"), arg("prefixLength", 0),
                      arg("postfixLength", 0))
        .rawStaticMethod("sort", [](runtime::Args a) {
            if (a.empty() || !(a[0].isArray() || a[0].isList())) runtime::throwNullObject();
            // Sorts a typed copy and writes it back into the script's own array. The array is
            // touched only after the sort is done, so a null frame raises with the array
            // unchanged.
            std::vector<runtime::Ref<LumFrame>> frames;
            for (const Dynamic& d : a[0].arr().items) frames.emplace_back(d.as<LumFrame>());
            LumFrame::sort(frames, a.size() > 1 ? a[1].toInt() : 0, a.size() > 2 ? a[2].toInt() : 0);
            for (size_t i = 0; i < frames.size(); ++i) a[0].arr().items[i] = Dynamic(frames[i]);
            return Dynamic();
        });
}
