// Fuzz target for stage files: the input is assets/stages/fuzz.json in a scratch game folder,
// read as the play screen reads it, with the asset folder the stage names. A broken file may
// raise runtime::Exception, never crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ScratchFolder.hpp"
#include "runtime/Exception.hpp"
#include "source/StageData.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder("stage");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeText("assets/stages/fuzz.json", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        (void)StageData::getStageFile("fuzz");
        StageData::loadDirectory(runtime::Dynamic::record({{"stage", runtime::Dynamic("fuzz")}}));
    } catch (const runtime::Exception&) {
    }
    StageData::forceNextDirectory = runtime::Dynamic();
    return 0;
}
