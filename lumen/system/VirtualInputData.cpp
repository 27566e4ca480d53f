/*
 * Fills a byte buffer from an embedded resource at construction and registers the class for
 * scripts, which see the byte count as length.
 */
#include "lumen/system/VirtualInputData.hpp"

#include "lumen/system/EmbeddedResources.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

std::string VirtualInputData::resourceName = "__ASSET__:file_lumen_system_VirtualInputData";

VirtualInputData::VirtualInputData(int32_t) {
    // A null result leaves bytes empty, so length is 0 and toString gives empty text.
    if (const std::vector<uint8_t>* data = EmbeddedResources::get(resourceName)) bytes = *data;
}

}  // namespace lumen

using lumen::VirtualInputData;

RT_REFLECT(VirtualInputData, "lumen.system.VirtualInputData", void) {
    using runtime::arg;
    b.constructor<int32_t>(arg("length", 0))
        .staticField("resourceName", &VirtualInputData::resourceName)
        .property("length", &VirtualInputData::get_length, nullptr)
        .method("toString", &VirtualInputData::toString);
}
