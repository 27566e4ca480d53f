#pragma once
// One batch of geometry that a camera hands to the display layer as one draw call: every
// quad or triangle of it samples one graphic and shares one blend mode, smoothing choice and
// colour mode. A camera's items of one frame form a chain in drawing order (`next`); items of
// one kind are also linked through `nextTyped`, which links the spare items too (LumCamera
// keeps the spare lists). Items are reused for the whole run.

#include <cstdint>
#include <optional>

#include "lumen/graphics/tile/LumDrawItemType.hpp"
#include "platform/BlendMode.hpp"
#include "runtime/Object.hpp"

namespace platform {
class ColorTransform;
}

namespace lumen {

class LumCamera;
class LumFrame;
class LumGraphic;
class LumMatrix;

class LumDrawBaseItem : public runtime::Object {
    RT_CLASS(LumDrawBaseItem)
public:
    // Items that really drew since the start of the current draw (tile rendering).
    static int32_t drawCalls;
    // The integer form of a blend mode: 0 for every mode. Only `blend` separates batches.
    static int32_t blendToInt(std::optional<platform::BlendMode> blend) { return 0; }

    LumDrawBaseItem();
    ~LumDrawBaseItem() override;

    runtime::Ref<LumDrawBaseItem> nextTyped;  // always an item of this item's own class
    runtime::Ref<LumDrawBaseItem> next;
    runtime::Ref<LumGraphic> graphics;
    bool antialiasing = false;
    bool colored = false;
    bool hasColorOffsets = false;
    int32_t blending = 0;
    std::optional<platform::BlendMode> blend;  // none: normal
    std::optional<LumDrawItemType> type;       // set by each kind's constructor

    // Drops the graphic and the links; the batch fields stay until the camera sets them.
    virtual void reset();
    virtual void dispose();
    // Counts one draw call.
    virtual void render(LumCamera* camera);
    virtual void addQuad(LumFrame* frame, const LumMatrix& matrix, platform::ColorTransform* transform) {}
    virtual int32_t get_numVertices() const { return 0; }
    virtual int32_t get_numTriangles() const { return 0; }
};

}  // namespace lumen
