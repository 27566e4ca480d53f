#pragma once
// One attribute or uniform declared in a shader's sources, found by name when the shader is
// made. A uniform's value (null until set) is sent to the program when it next draws; an
// attribute's values travel with the geometry, so its value is only informative.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Object.hpp"

namespace platform {

class ShaderParameter : public runtime::Object {
    RT_CLASS(ShaderParameter)
public:
    ShaderParameter() = default;
    ShaderParameter(std::string name, std::string type, int32_t index, bool attribute)
        : name(std::move(name)), type(std::move(type)), index(index), isAttribute(attribute) {}

    std::string name;
    std::string type;  // as declared: "float", "vec4", "bool", "mat4", ...
    int32_t index = 0;  // place among the parameters of its shader
    bool isAttribute = false;
    std::optional<std::vector<double>> value;  // bools as 0 and 1

    // bool, bvec2, bvec3, bvec4.
    bool isBool() const noexcept { return type.compare(0, 4, "bool") == 0 || type.compare(0, 4, "bvec") == 0; }
};

}  // namespace platform
