#pragma once
// The draw item of sprite frames: one source rectangle of the graphic's bitmap per quad,
// placed on the camera's canvas by its own matrix, with an alpha and, for coloured items,
// colour multipliers and offsets per quad that the sprite shader applies to its corners.
// All quads render with one draw call through the item's shader, or the graphic's own.

#include <cstdint>
#include <optional>
#include <vector>

#include "lumen/graphics/tile/LumDrawBaseItem.hpp"

namespace platform {
class ShaderParameter;
}

namespace lumen {

class LumGraphicsShader;
using platform::ShaderParameter;

class LumDrawQuadsItem : public LumDrawBaseItem {
    RT_CLASS(LumDrawQuadsItem)
public:
    static constexpr int32_t VERTICES_PER_QUAD = 4;

    LumDrawQuadsItem();
    ~LumDrawQuadsItem() override;

    runtime::Ref<LumGraphicsShader> shader;  // none: the graphic's shader
    std::vector<double> rects;       // x, y, width, height per quad
    std::vector<double> transforms;  // a, b, c, d, tx, ty per quad
    std::vector<double> alphas;      // one per quad
    std::optional<std::vector<double>> colorMultipliers;  // red, green, blue per quad
    std::optional<std::vector<double>> colorOffsets;      // red, green, blue, alpha per quad
    bool disposed = false;  // the containers were let go
    // Every quad's red, green and blue multipliers lie within 0..1 (no clamping needed).
    bool unitMultipliers = true;

    LumDrawQuadsItem* nextQuads() const { return static_cast<LumDrawQuadsItem*>(nextTyped.get()); }
    int32_t numQuads() const { return int32_t(rects.size() / 4); }

    // The containers are emptied, not replaced: their storage serves the next use.
    void reset() override;
    void dispose() override;
    void addQuad(LumFrame* frame, const LumMatrix& matrix, platform::ColorTransform* transform) override;
    void render(LumCamera* camera) override;

    // Element 0 of a bool parameter's value (made when missing) becomes the flag. A null
    // parameter (a shader whose texts do not declare it) is passed over.
    static void setParameterValue(ShaderParameter* parameter, bool value);
};

}  // namespace lumen
