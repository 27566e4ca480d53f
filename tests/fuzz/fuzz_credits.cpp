// Fuzz target for a mod's credits file: the input is mods/fuzz/data/credits.txt in a scratch
// game folder; the credits screen reads it into its rows and works out each row's colour. A
// bad line is skipped with a warning, never crashes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ScratchFolder.hpp"
#include "runtime/Trace.hpp"
#include "source/CreditsState.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder("credits");
    fuzzing::quietTraces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeText("mods/fuzz/data/credits.txt", std::string_view(reinterpret_cast<const char*>(data), size));
    auto state = runtime::make<CreditsState>();
    state->pushModCreditsToList("fuzz");
    for (size_t i = 0; i < state->creditsStuff.size(); ++i) {
        state->curSelected = int32_t(i);
        (void)state->unselectableCheck(int32_t(i));
        (void)state->getCurrentBGColor();
    }
    return 0;
}
