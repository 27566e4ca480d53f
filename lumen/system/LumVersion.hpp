#pragma once
// The engine's version record, kept in LumG::VERSION.

#include <cstdint>
#include <string>

#include "runtime/Object.hpp"

namespace lumen {

// The engine's product name: the version text, the default save folder and the splash use it.
inline constexpr const char* kEngineName = "Lumen";

class LumVersion : public runtime::Object {
    RT_CLASS(LumVersion)
public:
    // Assigned in the body: glibc may define function-like macros named major and minor.
    LumVersion(int32_t majorPart = 0, int32_t minorPart = 0, int32_t patchPart = 0) {
        this->major = majorPart;
        this->minor = minorPart;
        this->patch = patchPart;
    }

    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;
    // Source revision of the engine build; empty in this system.
    static std::string sha;

    // "Lumen 5.1.0", plus "@" and the first seven characters of sha when there is one.
    std::string toString() const override;
};

}  // namespace lumen
