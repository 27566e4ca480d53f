// Fuzz target for asset manifests: the input is a library's manifest file in a scratch folder;
// the library is loaded from it and every asset it lists is looked up. A broken manifest is
// refused with a reason, never crashes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ScratchFolder.hpp"
#include "platform/Assets.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder("manifest");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeText("manifest/fuzz.json", std::string_view(reinterpret_cast<const char*>(data), size));
    std::string error;
    const bool loaded = platform::Assets::loadLibrary("fuzz", "manifest/fuzz.json", &error);
    if (!loaded && error.empty()) {
        std::fprintf(stderr, "a manifest was refused without a reason\n");
        std::abort();
    }
    for (const std::string& id : platform::Assets::list("fuzz")) {
        (void)platform::Assets::exists("fuzz:" + id);
        (void)platform::Assets::kind("fuzz:" + id);
        (void)platform::Assets::path("fuzz:" + id);
    }
    platform::Assets::reset();
    return 0;
}
