/*
 * Stores the Ogg bytes under a resource name during static initialisation, and looks them up by
 * that name whenever a sound is constructed.
 */
#include "lumen/addons/text/TypeSound.hpp"

#include "lumen/system/EmbeddedResources.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"

namespace lumen {

namespace {
const uint8_t kOgg[] = {
#include "lumen/addons/text/TypeSoundOgg.inc"
};
}  // namespace

// Must stay above kProvided: statics of one source file are initialised in order, and the
// registration reads this name.
std::string TypeSound::resourceName = "__ASSET__:sound_lumen_addons_text_TypeSound";

std::vector<uint8_t> TypeSound::oggBytes() { return std::vector<uint8_t>(std::begin(kOgg), std::end(kOgg)); }

namespace {
[[maybe_unused]] const bool kProvided = EmbeddedResources::provide(TypeSound::resourceName, &TypeSound::oggBytes);
}

// A missing resource or failed decoding is only traced; construction still completes.
TypeSound::TypeSound() {
    const std::vector<uint8_t>* bytes = EmbeddedResources::get(resourceName);
    std::string error;
    if (!bytes || !loadCompressedDataFromByteArray(bytes->data(), bytes->size(), &error))
        RT_TRACE(runtime::Dynamic("[WARNING] " + (bytes ? error : "no resource " + resourceName)));
}

}  // namespace lumen

RT_REFLECT(lumen::TypeSound, "lumen.addons.text.TypeSound", void) {
    b.constructor<>().staticField("resourceName", &lumen::TypeSound::resourceName);
}
