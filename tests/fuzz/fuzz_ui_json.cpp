// Fuzz target for the UI toolkit's JSON documents: the input is assets/json/fuzz.json in a
// scratch game folder, read through the toolkit's document reader. A broken document raises
// runtime::Exception, never crashes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ScratchFolder.hpp"
#include "lumen/addons/ui/U.hpp"
#include "runtime/Exception.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder("ui-json");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeText("assets/json/fuzz.json", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        (void)lumen::U::json("fuzz");
    } catch (const runtime::Exception&) {
    }
    return 0;
}
