#pragma once
// A GLSL 1.x program from vertex and fragment texts. Nothing touches GL until the
// program is first needed (build(), a parameter, or a draw), so shaders can be made
// before the window exists. After linking, the active attributes and uniforms are listed
// with their GL types, and uniforms are set by name with type checks; values are kept on
// the CPU and sent when the program is next used for drawing.
//
// Shaders made from the same texts share one linked program per context (the renderer keeps
// it, counted by its users), so a thousand sprites with their own colour-swap shader compile
// once. Each shader keeps its own values: the program holds whichever shader drew last, and a
// shader drawing after another sends all of its values again.
//
// The renderer feeds these inputs when a program declares them:
//   attribute vec2 bm_Position;         vertex position, projection units
//   attribute vec2 bm_TexCoord;         texture coordinates
//   attribute vec4 bm_ColorMultiplier;  colour multiplier
//   attribute vec4 bm_ColorOffset;      colour offset, 0..1
//   uniform mat4 bm_Matrix;             the projection of the current viewport
//   uniform sampler2D bm_Texture;       the batch's texture (premultiplied alpha)
//   uniform vec2 bm_TextureSize;        its size in pixels
// Programs must write premultiplied colour; the blend modes expect it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Exception.hpp"
#include "runtime/Object.hpp"

namespace platform {

class BitmapData;
class Shader;

enum class ShaderParamType {
    Float, Vec2, Vec3, Vec4,
    Int, IVec2, IVec3, IVec4,
    Bool, BVec2, BVec3, BVec4,
    Mat2, Mat3, Mat4,
    Sampler2D,
    Other,  // a type this layer cannot set (samplerCube, ...)
};

const char* shaderParamTypeName(ShaderParamType t) noexcept;

struct ShaderParam {
    std::string name;  // without a trailing "[0]"
    ShaderParamType type = ShaderParamType::Other;
    unsigned glType = 0;
    int arraySize = 1;
    int location = -1;
};

// A compile or link failure; what() names the stage and includes the GL info log.
class ShaderError : public runtime::Exception {
public:
    ShaderError(const std::string& message, std::string log)
        : runtime::Exception(message), log_(std::move(log)) {}
    const std::string& log() const noexcept { return log_; }

private:
    std::string log_;
};

// A linked program and what it was found to hold, shared by the shaders of the same texts.
// The renderer of its context owns it; shaders reach it only while that context lives.
struct LinkedProgram {
    unsigned name = 0;
    int users = 0;
    std::vector<ShaderParam> attributes;
    std::vector<ShaderParam> uniforms;
    int attributeMask = 0;
    int matrixLocation = -1;
    int textureLocation = -1;
    int textureSizeLocation = -1;
    uint64_t projectionStamp = 0;
    // The shader whose values the program's uniforms hold now, and the uniforms holding
    // anything but GL's initial zeros.
    const Shader* valuesOf = nullptr;
    std::vector<char> changed;
};

class Shader : public runtime::Object {
public:
    Shader(std::string vertexSource, std::string fragmentSource);
    // A text that never changes, shared by the shaders made from it: a thousand notes' colour
    // swaps keep one copy of their texts, not a thousand.
    using Text = std::shared_ptr<const std::string>;
    Shader(Text vertexSource, Text fragmentSource);
    ~Shader() override;

    // Texture × multiplier + offset on straight colour, written premultiplied; texels
    // with zero alpha stay transparent whatever the offset.
    static runtime::Ref<Shader> createDefault();
    static const char* defaultVertexSource() noexcept;
    static const char* defaultFragmentSource() noexcept;

    const std::string& vertexSource() const noexcept { return *vertexSource_; }
    const std::string& fragmentSource() const noexcept { return *fragmentSource_; }

    // Compiles and links if not done for the current context yet. Throws ShaderError,
    // or runtime::Exception when there is no GL context.
    void build();
    bool built() const noexcept;

    const std::vector<ShaderParam>& attributes();
    const std::vector<ShaderParam>& uniforms();
    // Null for a name the program does not use.
    const ShaderParam* findUniform(std::string_view name);

    // Each throws runtime::Exception for a name the program does not have or a value of
    // the wrong type or size.
    void setFloat(std::string_view name, float value);
    // float, vec2, vec3, vec4 and arrays of them; the length is a multiple of the width.
    void setFloatArray(std::string_view name, std::span<const float> values);
    void setInt(std::string_view name, int value);
    // int and ivecN (and bvecN as 0/1) and arrays of them.
    void setIntArray(std::string_view name, std::span<const int> values);
    void setBool(std::string_view name, bool value);
    // mat2, mat3, mat4 (and arrays), column-major.
    void setMatrix(std::string_view name, std::span<const float> values);
    // A sampler2D other than bm_Texture; drawn from texture units 1 and up.
    void setSampler(std::string_view name, runtime::Ref<BitmapData> bitmap, bool smoothing = false);

    // The floats or ints last given to a uniform through the setters; empty when none were.
    std::span<const float> storedFloats(std::string_view name) const noexcept;
    std::span<const int> storedInts(std::string_view name) const noexcept;

    // Renderer use: makes the program current and sends changed values. All but
    // applyParameters read what the last build() found.
    unsigned glProgram() const noexcept { return glName_; }
    void applyParameters();
    int attributeMask() const noexcept { return attributeMask_; }  // bit i: input i is used
    int matrixLocation() const noexcept { return matrixLocation_; }
    int textureLocation() const noexcept { return textureLocation_; }
    int textureSizeLocation() const noexcept { return textureSizeLocation_; }
    // The projection the shared program was last given; call after build().
    uint64_t& projectionStamp() noexcept { return program_->projectionStamp; }

    // Compiles and links the texts into a new program of the current context and lists its
    // inputs. Renderer use; throws ShaderError.
    static LinkedProgram link(const std::string& vertexSource, const std::string& fragmentSource);

    // Fixed attribute locations, bound before linking.
    static constexpr int kPositionAttribute = 0;
    static constexpr int kTexCoordAttribute = 1;
    static constexpr int kMultiplierAttribute = 2;
    static constexpr int kOffsetAttribute = 3;

private:
    struct Value {
        std::string name;
        int uniform = -1;  // index into uniforms_, found again after every build
        std::vector<float> floats;
        std::vector<int> ints;
        runtime::Ref<BitmapData> bitmap;
        bool smoothing = false;
        int unit = 0;
        bool dirty = true;
        bool set = false;  // false: a slot made at build, holding no value yet
    };

    Value& valueFor(std::string_view name, const char* setter, bool (*accepts)(ShaderParamType));
    const std::vector<ShaderParam>& uniformList() const noexcept { return program_->uniforms; }
    void releaseProgram() noexcept;
    static void sendValue(const ShaderParam& u, std::span<const float> floats, std::span<const int> ints);
    static void sendZero(const ShaderParam& u);

    Text vertexSource_;
    Text fragmentSource_;
    LinkedProgram* program_ = nullptr;  // the renderer's; valid while context_ lives
    uint32_t context_ = 0;
    std::vector<Value> values_;
    // Copied from the program at build, for the renderer's draws.
    unsigned glName_ = 0;
    int attributeMask_ = 0;
    int matrixLocation_ = -1;
    int textureLocation_ = -1;
    int textureSizeLocation_ = -1;
};

}  // namespace platform
