#pragma once
// The base of the game's shader holders: sets one float parameter of a shader by name.

#include <string>

#include "runtime/Object.hpp"

namespace platform {
class GraphicsShader;
}

namespace utils {

class Effect : public runtime::Object {
    RT_CLASS(Effect)
public:
    Effect();
    ~Effect() override;

    // A shader without a parameter of that name is left as it is.
    void setValue(platform::GraphicsShader* shader, const std::string& variable, double value);
};

}  // namespace utils
