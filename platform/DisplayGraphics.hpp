#pragma once
// The vector graphics of a display sprite: a list of fills recorded during the frame's
// drawing and drawn by the compositor when the display list is shown. Each drawing call
// (drawRect, drawQuads, drawTriangles) becomes one command holding its geometry in the
// sprite's own coordinates, ready to draw with one platform draw call.
//
// A fill is solid (beginFill), a bitmap (beginBitmapFill) or a shader (beginShaderFill); the
// shader's parameter and input values are copied when its fill begins, so one shader can
// serve several fills of one frame with different values. overrideBlendMode applies to the
// bitmap and shader fills that follow it; solid fills always draw normally. Commands and
// their vertex arrays are reused from frame to frame: clear keeps their storage.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/BlendMode.hpp"
#include "platform/DisplaySprite.hpp"
#include "platform/DrawBatch.hpp"
#include "runtime/Object.hpp"

namespace platform {

class BitmapData;
class GraphicsShader;
class Shader;
class ShaderInput;
class ShaderParameter;

class DisplayGraphics : public runtime::Object {
    RT_CLASS(DisplayGraphics)
public:
    enum class FillKind : uint8_t { NONE, SOLID, BITMAP, SHADER };

    // A uniform or sampler value of a shader fill, as it was when the fill began.
    struct UniformValue {
        runtime::Ref<ShaderParameter> parameter;  // one of the two is set
        runtime::Ref<ShaderInput> input;
        std::vector<double> values;
        runtime::Ref<BitmapData> bitmap;
        bool smoothing = false;
    };

    struct Command {
        FillKind kind = FillKind::NONE;
        runtime::Ref<GraphicsShader> shader;  // shader fills
        bool repeat = false;                     // bitmap fills
        std::vector<UniformValue> uniforms;      // shader fills; only the first uniformCount count
        size_t uniformCount = 0;
        DrawBatch batch{0};  // texture, blend, program and smoothing are set
        double minX = 0, minY = 0, maxX = 0, maxY = 0;  // bounds of the geometry
    };

    // Per-quad values of drawQuads, for all four corners: one alpha, red, green and blue
    // multipliers, and red, green, blue and alpha offsets (in a colour transform's units,
    // -255..255). Missing values mean alpha 1, multipliers 1, offsets 0.
    struct QuadColors {
        std::span<const double> alphas;
        std::span<const double> multipliers;
        std::span<const double> offsets;
    };

    DisplayGraphics();
    ~DisplayGraphics() override;

    void clear();
    // The area the drawn geometry covers, in the owner's coordinates; none when nothing is drawn.
    std::optional<DisplayRect> bounds() const;

    // rgb is 0xRRGGBB (higher bits ignored); alpha 0..1.
    void beginFill(uint32_t rgb, double alpha = 1.0);
    void beginBitmapFill(runtime::Ref<BitmapData> bitmap, bool repeat = true, bool smooth = false);
    // Copies the shader's uniform values and inputs; it samples its `bitmap` input.
    void beginShaderFill(GraphicsShader* shader);
    void endFill();
    // None means normal.
    void overrideBlendMode(std::optional<BlendMode> mode);

    void drawRect(double x, double y, double width, double height);
    // rects: x, y, width, height per quad, in the fill bitmap's pixels; transforms: a, b, c,
    // d, tx, ty per quad, placing the quad's own pixels (origin at its rectangle's corner).
    // Quads beyond the shorter of the two arrays are ignored.
    void drawQuads(std::span<const double> rects, std::span<const double> transforms, const QuadColors& colors = {});
    // Quads already written by DrawBatch::addPlacedQuad, for a bitmap or shader fill (whose
    // corners show the quads' own colours) and divided by fillTextureSize, covering `bounds`:
    // the new command takes them, and `quads` is left empty with storage for as many.
    void drawQuads(DrawBatch& quads, const QuadBounds& bounds);
    // The size drawQuads divides the source rectangles by: the fill bitmap's, 1 by 1 without one.
    void fillTextureSize(double& width, double& height) const;
    // vertices: x, y per vertex; indices: three per triangle; uvs: u, v per vertex as
    // fractions of the fill bitmap. Throws runtime::Exception for an index outside the
    // vertices or too few texture coordinates, drawing nothing.
    void drawTriangles(std::span<const double> vertices, std::span<const int32_t> indices, std::span<const double> uvs);

    std::span<const Command> commands() const noexcept { return {commands_.data(), used_}; }
    bool empty() const noexcept { return used_ == 0; }

    // The program that draws solid and bitmap fills (and every off-screen picture).
    static Shader& fillShader();

private:
    Command& newCommand(FillKind kind);
    void growCommands();
    void setBounds(Command& c);

    std::vector<Command> commands_;
    size_t used_ = 0;

    FillKind fill_ = FillKind::NONE;
    uint32_t fillRgb_ = 0;
    double fillAlpha_ = 1;
    runtime::Ref<BitmapData> fillBitmap_;
    bool fillRepeat_ = false;
    bool fillSmooth_ = false;
    runtime::Ref<GraphicsShader> fillShader_;
    std::vector<UniformValue> fillUniforms_;
    size_t fillUniformCount_ = 0;
    BlendMode blend_ = BlendMode::NORMAL;
    std::vector<BatchVertex> scratch_;
    std::vector<uint32_t> scratchIndices_;
};

}  // namespace platform
