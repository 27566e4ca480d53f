// Fuzz target for shader texts (a mod's .frag and .vert files): the input is the fragment text,
// a NUL byte, then the vertex text (none: the default one). The shader is built from them and
// every parameter it declares is set and read back by its kind. No GL context is needed:
// declarations are found in the texts.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lumen/addons/display/LumRuntimeShader.hpp"
#include "platform/ShaderInput.hpp"
#include "platform/ShaderParameter.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Trace.hpp"
#include "ScratchFolder.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietTraces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string fragment(input.substr(0, split));
    const std::optional<std::string> vertex =
        split == std::string_view::npos ? std::nullopt : std::optional<std::string>(input.substr(split + 1));
    try {
        auto shader = runtime::make<lumen::LumRuntimeShader>(fragment, vertex);
        const runtime::Dynamic values = runtime::Dynamic::array({runtime::Dynamic(1), runtime::Dynamic(0.5)});
        for (const auto& p : shader->parameters()) {
            const std::string name = p->name;
            shader->setFloat(name, 0.25);
            shader->setInt(name, 3);
            shader->setBool(name, true);
            shader->setFloatArray(name, values);
            shader->setIntArray(name, values);
            shader->setBoolArray(name, values);
            (void)shader->getFloat(name);
            (void)shader->getFloatArray(name);
            (void)shader->getInt(name);
            (void)shader->getIntArray(name);
            (void)shader->getBool(name);
            (void)shader->getBoolArray(name);
        }
        for (const auto& in : shader->inputs()) shader->setSampler2D(in->name, nullptr);
    } catch (const runtime::Exception&) {
    }
    return 0;
}
