#pragma once
// A sprite shader whose GLSL texts arrive at run time (a mod's shader files). A text holds only
// its own code and marks with "#pragma header" and "#pragma body" where the standard
// declarations and statements go; "#pragma version" and "#pragma precision" become the version
// and precision lines. Uniforms are read and written by name through typed accessors that warn
// in the trace output on a name of another kind.

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "runtime/Dynamic.hpp"

namespace platform {
class BitmapData;
}

namespace lumen {

enum class ShaderPrecision { FULL, FAST };

class LumRuntimeShader : public LumGraphicsShader {
    RT_CLASS(LumRuntimeShader)
public:
    static const char* const PRAGMA_HEADER;
    static const char* const PRAGMA_BODY;
    static const char* const PRAGMA_PRECISION;
    static const char* const PRAGMA_VERSION;
    static const std::string& BASE_VERTEX_HEADER();
    static const std::string& BASE_VERTEX_BODY();
    static const std::string& BASE_FRAGMENT_HEADER();
    static const std::string& BASE_FRAGMENT_BODY();
    static const std::string& DEFAULT_FRAGMENT_SOURCE();
    static const std::string& DEFAULT_VERTEX_SOURCE();

    // A missing text is the default one.
    explicit LumRuntimeShader(std::optional<std::string> fragmentSource = std::nullopt,
                              std::optional<std::string> vertexSource = std::nullopt, int32_t glslVersion = 120);
    ~LumRuntimeShader() override;

    std::string toString() const { return "LumRuntimeShader"; }

    static std::string processFragmentSource(const std::string& source);
    static std::string processVertexSource(const std::string& source);
    std::string buildPrecisionHeaders() const;

    // Null for a name of another kind (warned) and, for the scalar getters, for a value never set.
    runtime::Dynamic getFloat(const std::string& name) const;
    runtime::Dynamic getFloatArray(const std::string& name) const;
    runtime::Dynamic getInt(const std::string& name) const;
    runtime::Dynamic getIntArray(const std::string& name) const;
    runtime::Dynamic getBool(const std::string& name) const;
    runtime::Dynamic getBoolArray(const std::string& name) const;
    void setFloat(const std::string& name, double value);
    void setFloatArray(const std::string& name, const runtime::Dynamic& values);
    void setInt(const std::string& name, int32_t value);
    void setIntArray(const std::string& name, const runtime::Dynamic& values);
    void setBool(const std::string& name, bool value);
    void setBoolArray(const std::string& name, const runtime::Dynamic& values);
    void setSampler2D(const std::string& name, platform::BitmapData* bitmap);

    int32_t _glslVersion = 120;
    ShaderPrecision precisionHint = ShaderPrecision::FULL;

private:
    enum class Kind { BOOL, INT, FLOAT };
    // The value list of a parameter of that kind; null (warned with `warning`) for any other.
    ShaderParameter* parameterOf(const std::string& name, Kind kind, const char* warning) const;
    runtime::Dynamic scalar(const std::string& name, Kind kind, const char* warning) const;
    runtime::Dynamic list(const std::string& name, Kind kind, const char* warning) const;
    void store(const std::string& name, Kind kind, const char* warning, const runtime::Dynamic& values);
};

}  // namespace lumen
