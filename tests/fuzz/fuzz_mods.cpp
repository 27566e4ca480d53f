// Fuzz target for the mod list and the mods' "pack.json": the input is modsList.txt, a NUL
// byte, then the text of the pack.json that every mod folder of a scratch game folder holds.
// The lists of global mods, mod folders, weeks and the first enabled mod are read from them.
// A broken list or pack is skipped, never crashes; the folders named are only read.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ScratchFolder.hpp"
#include "runtime/Trace.hpp"
#include "source/Paths.hpp"
#include "source/WeekData.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder("mods");
    fuzzing::writeText("assets/weeks/weekList.txt", "w\n");
    fuzzing::writeText("assets/weeks/w.json", R"({"songs": [["a", "bf", [1, 2, 3]]]})");
    fuzzing::writeText("mods/b/weeks/weekList.txt", "w\n");
    fuzzing::writeText("mods/b/weeks/w.json", R"({"songs": []})");
    fuzzing::quietTraces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    fuzzing::writeText("modsList.txt", input.substr(0, split));
    const std::string_view pack = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    for (const char* mod : {"a", "b", "c d"}) fuzzing::writeText(std::string("mods/") + mod + "/pack.json", pack);

    (void)Paths::pushGlobalMods();
    (void)Paths::getModDirectories();
    WeekData::loadTheFirstEnabledMod();
    (void)Paths::modFolders("weeks/w.json");
    WeekData::reloadWeekFiles(false);

    WeekData::weeksList.clear();
    WeekData::weeksLoaded = runtime::Dynamic();
    Paths::currentModDirectory.clear();
    fuzzing::writeText("modsList.txt", "");
    (void)Paths::pushGlobalMods();
    return 0;
}
