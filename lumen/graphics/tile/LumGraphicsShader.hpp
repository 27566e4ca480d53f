#pragma once
// The engine's default sprite shader and the base of every sprite shader of the system.
// Shader texts are written against the names of the sprite shader's sources (the
// attributes and uniforms prefixed openfl_, the sampler `bitmap`, the per-vertex `alpha`,
// `colorMultiplier` and `colorOffset`, and the function lumen_texture2D); they are adapted to
// the platform's vertex inputs when the shader is made, so shader texts run unchanged.
//
// Every attribute and uniform the sources declare (other than the display layer's own
// openfl_ inputs) gets a parameter object, and every sampler an input object, found by
// reading the sources: they exist before any GL context does. Nothing touches GL until the
// program first draws.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/GraphicsShader.hpp"

namespace lumen {

using platform::ShaderInput;
using platform::ShaderParameter;

class LumGraphicsShader : public platform::GraphicsShader {
    RT_CLASS(LumGraphicsShader)
public:
    LumGraphicsShader();
    ~LumGraphicsShader() override;

    // The default texts, without a version line.
    static const char* defaultGlVertexSource() noexcept;
    static const char* defaultGlFragmentSource() noexcept;
    // The fragment declarations and lumen_texture2D, with which a sprite shader's own fragment
    // text begins.
    static const char* defaultGlFragmentHeader() noexcept;

    // A text as given and as compiled, shared by every shader made from the same one.
    struct Prepared;

private:
    std::shared_ptr<const Prepared> vertex_;
    std::shared_ptr<const Prepared> fragment_;

public:
    // The texts as given, before adaptation.
    const std::string& glVertexSource;
    const std::string& glFragmentSource;

    // Per-vertex inputs (informative; the draw items send their values with the geometry).
    runtime::Ref<ShaderParameter> alpha;
    runtime::Ref<ShaderParameter> colorMultiplier;
    runtime::Ref<ShaderParameter> colorOffset;
    // Switches of lumen_texture2D; a quad item sets both for each of its draws.
    runtime::Ref<ShaderParameter> hasColorTransform;
    runtime::Ref<ShaderParameter> hasTransform;

    // A texts' GLSL as the platform compiles it: a version line, the platform's inputs in
    // place of the openfl_ attributes, and the per-vertex values unpacked at the top of main.
    static std::string adaptVertexSource(std::string_view source);
    static std::string adaptFragmentSource(std::string_view source);

    // Made from the default texts (not a subclass's own).
    bool hasDefaultTexts() const noexcept { return defaultTexts_; }
    // What the default texts compute for quads without colour offsets whose multipliers lie
    // within 0..1: the texel times the tint and alpha, with nothing else interpolated. One
    // shared program; the quad items draw with it in the default shader's place.
    static LumGraphicsShader& plainTinted();

protected:
    // A subclass brings its own texts; a missing one is the default.
    LumGraphicsShader(std::optional<std::string> fragmentSource, std::optional<std::string> vertexSource);

private:
    LumGraphicsShader(std::shared_ptr<const Prepared> vertex, std::shared_ptr<const Prepared> fragment);
    void findParameters();
    bool defaultTexts_ = false;
};

}  // namespace lumen
