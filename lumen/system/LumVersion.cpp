/*
 * Builds the version text and exposes the version record to scripts under its reflected name.
 */
#include "lumen/system/LumVersion.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

std::string LumVersion::sha;

std::string LumVersion::toString() const {
    std::string text = std::string(kEngineName) + " " + std::to_string(major) + "." + std::to_string(minor) + "." +
                       std::to_string(patch);
    // A sha shorter than seven characters is used whole, since substr stops at the end;
    // "0123456789" adds "@0123456".
    if (!sha.empty()) text += "@" + sha.substr(0, 7);
    return text;
}

}  // namespace lumen

using lumen::LumVersion;
using runtime::arg;

RT_REFLECT(LumVersion, "lumen.system.LumVersion", void) {
    b.constructor<int32_t, int32_t, int32_t>(arg("major", 0), arg("minor", 0), arg("patch", 0))
        .field("major", &LumVersion::major)
        .field("minor", &LumVersion::minor)
        .field("patch", &LumVersion::patch)
        .staticField("sha", &LumVersion::sha)
        .method("toString", &LumVersion::toString);
}
