#pragma once
// One named region of a cached graphic: where its pixels are on the graphic (possibly
// stored turned), the size of the whole image before trimming and where the region sits
// in it, and the mirroring it is shown with. The draw matrices are computed once by
// cacheFrameMatrix; prepareMatrix hands the batched renderer the matrix for any turn and
// mirroring a drawing object asks for. Painting into bitmaps and derived frames (clip,
// copy, sub-frame, border) work in the frame's upright image box (0, 0)..sourceSize.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumen/graphics/frames/LumFrameName.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}

namespace lumen {

class LumGraphic;
class LumMatrix;

// Reflected as "lumen.graphics.frames.LumFrameType" (statics REGULAR, EMPTY).
enum class LumFrameType : int32_t { REGULAR = 0, EMPTY = 2 };

// The rotation, in degrees, that turns a frame's stored pixels upright. Reflected as
// "lumen.graphics.frames.LumFrameAngle".
enum class LumFrameAngle : int32_t { ANGLE_0 = 0, ANGLE_90 = 90, ANGLE_NEG_90 = -90 };

class LumFrame : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumFrame)
public:
    using Matrix6 = std::array<double, 6>;  // a, b, c, d, tx, ty

    explicit LumFrame(runtime::Ref<LumGraphic> parent, LumFrameAngle angle = LumFrameAngle::ANGLE_0,
                      bool flipX = false, bool flipY = false);
    LumFrame();  // without a graphic, upright
    ~LumFrame() override;

    // What a draw reads comes first.
    // The region on the parent graphic, as stored; written through set_frame, owned by the frame.
    // It, uv, sourceSize and offset live inside the frame (holding one holds the frame); the
    // region and uv fields start empty.
    runtime::Part<LumRect> frame{this};
    // The region in texture coordinates; its width and height hold the right and bottom edges.
    runtime::Part<LumRect> uv{this};
    runtime::Part<LumPoint> offset{this};
    runtime::Part<LumPoint> sourceSize{this};
    runtime::Ref<LumGraphic> parent;  // the frame does not count itself as a user of it
    LumFrameAngle angle = LumFrameAngle::ANGLE_0;
    bool flipX = false;
    bool flipY = false;

private:
    // The shape of a cached draw matrix: absent, or one of the few the frame's own turns give
    // (only the translation then needs keeping), or any other, kept with the rarely used parts.
    enum class MatrixShape : uint8_t { Absent, Zero, Upright, TurnedPositive, TurnedNegative, Other };
    MatrixShape blitShape_ = MatrixShape::Absent;
    MatrixShape tileShape_ = MatrixShape::Absent;
    bool filed_ = false;  // in a collection's list, whose lookups then hear of its changes

public:
    LumFrameType type = LumFrameType::REGULAR;

private:
    double tileAt_[2] = {0, 0};  // the tile matrix's translation
    double blitAt_[2] = {0, 0};  // the blit matrix's translation
    struct Rare;
    std::unique_ptr<Rare> rare_;  // made on first use

public:
    // Written through setName once the frame may be in a collection.
    LumFrameName name;
    void setName(const LumFrameName& value) {
        if (filed_ && !(name == value)) ++changes_;
        name = value;
    }

    // A collection keeps lookups over its frames (names, whether all still have their parts);
    // a filed frame renamed, destroyed or left without a region moves this count, and the
    // lookups made before it are read again.
    void markFiled() noexcept { filed_ = true; }
    static uint64_t changes() noexcept { return changes_; }

    // Scratch objects of the painting and sub-frame operations, each made on first use; a
    // script may put its own in their place.
    struct Scratch {
        runtime::Ref<LumPoint> point1;
        runtime::Ref<LumPoint> point2;
        runtime::Ref<LumRect> rect;
        runtime::Ref<LumMatrix> matrix;
    };
    Scratch& scratch();

    // The cached draw matrices: the tile matrix is present only when the engine draws with
    // tiles; the blit matrix is absent after destroy.
    std::optional<Matrix6> blitMatrix() const;
    std::optional<Matrix6> tileMatrix() const;
    void setBlitMatrix(const std::optional<Matrix6>& m);
    void setTileMatrix(const std::optional<Matrix6>& m);

    runtime::Ref<LumRect> set_frame(runtime::Ref<LumRect> value);
    // What showing, drawing or copying the frame reads; destroy() (or a null region written)
    // takes it away.
    bool hasParts() const noexcept { return frame && sourceSize && offset; }

    void cacheFrameMatrix();
    // Whether drawing or painting this frame gives what a copy of it made now would (copyTo):
    // the parts a copy works out afresh, the uv and the cached matrices, are what the frame's
    // fields give. A frame with a part missing is not.
    bool drawsAsItsCopy();
    LumMatrix* prepareBlitMatrix(LumMatrix* m, bool blit = true);
    LumMatrix* fillBlitMatrix(LumMatrix* m);
    LumMatrix* prepareMatrix(LumMatrix* m, LumFrameAngle rotation = LumFrameAngle::ANGLE_0, bool flipX = false,
                             bool flipY = false);
    LumMatrix* prepareTransformedBlitMatrix(LumMatrix* m, LumFrameAngle rotation = LumFrameAngle::ANGLE_0,
                                            bool flipX = false, bool flipY = false);
    LumMatrix* rotateAndFlip(LumMatrix* m, LumFrameAngle rotation = LumFrameAngle::ANGLE_0, bool flipX = false,
                             bool flipY = false);

    // Stable, ascending by the number read between the prefix and the postfix of each name.
    static void sort(std::vector<runtime::Ref<LumFrame>>& frames, int32_t prefixLength, int32_t postfixLength);
    static int32_t sortByName(const LumFrame* frame1, const LumFrame* frame2, int32_t prefixLength,
                              int32_t postfixLength);

    // ---- painting and derived frames ----
    runtime::Ref<platform::BitmapData> paint(runtime::Ref<platform::BitmapData> target = nullptr,
                                             LumPoint* point = nullptr, bool mergeAlpha = false,
                                             bool disposeIfNotFit = false);
    runtime::Ref<platform::BitmapData> paintRotatedAndFlipped(runtime::Ref<platform::BitmapData> target = nullptr,
                                                              LumPoint* point = nullptr,
                                                              LumFrameAngle rotation = LumFrameAngle::ANGLE_0,
                                                              bool flipX = false, bool flipY = false,
                                                              bool mergeAlpha = false, bool disposeIfNotFit = false);
    runtime::Ref<platform::BitmapData> checkInputBitmap(runtime::Ref<platform::BitmapData> target = nullptr,
                                                        LumPoint* point = nullptr,
                                                        LumFrameAngle rotation = LumFrameAngle::ANGLE_0,
                                                        bool mergeAlpha = false, bool disposeIfNotFit = false);
    // Returns the frame's scratch rect, overwritten by the next operation on this frame.
    LumRect* getDrawFrameRect(LumMatrix* m);
    runtime::Ref<LumFrame> copyTo(runtime::Ref<LumFrame> target = nullptr);
    runtime::Ref<LumFrame> clipTo(LumRect* clip, runtime::Ref<LumFrame> target = nullptr);
    runtime::Ref<LumFrame> subFrameTo(LumRect* area, runtime::Ref<LumFrame> target = nullptr);
    runtime::Ref<LumFrame> setBorderTo(LumPoint* border, runtime::Ref<LumFrame> target = nullptr);

    std::string toString() const override;
    void destroy() override;

private:
    Rare& rare();
    std::array<double, 4> uprightTranslations() const;
    void storeMatrix(MatrixShape& shape, double (&at)[2], bool tile, const std::optional<Matrix6>& m);
    LumMatrix* loadMatrix(LumMatrix* m, MatrixShape shape, const double (&at)[2], bool tile) const;
    std::optional<Matrix6> matrixValue(MatrixShape shape, const double (&at)[2], bool tile) const;
    // Gives the frame its own region (and the matching uv).
    void setRegion(double x, double y, double width, double height);
    runtime::Ref<LumFrame> prepareFrameTo(runtime::Ref<LumFrame> target);
    void finishSubFrame(LumFrame& target, runtime::Ref<LumRect> clipped);
    void drawParentThrough(platform::BitmapData& target, const LumMatrix& m, const LumRect& clip) const;
    void requireLive() const;
    void changedIfFiled() noexcept {
        if (filed_) ++changes_;
    }
    static inline uint64_t changes_ = 0;
};

}  // namespace lumen
