// Fuzz target for week files: the input is assets/weeks/fuzz.json in a scratch game folder whose
// week list names it; the registry is read for the story menu and for free play, and every week
// it keeps is made the current one. A broken file leaves its week out, never crashes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ScratchFolder.hpp"
#include "runtime/Trace.hpp"
#include "source/Paths.hpp"
#include "source/WeekData.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder("week");
    fuzzing::writeText("assets/weeks/weekList.txt", "fuzz\n");
    fuzzing::quietTraces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeText("assets/weeks/fuzz.json", std::string_view(reinterpret_cast<const char*>(data), size));
    for (bool story : {false, true}) {
        WeekData::reloadWeekFiles(story);
        for (const std::string& name : WeekData::weeksList) {
            const runtime::Ref<WeekData> week = WeekData::find(name);
            WeekData::setDirectoryFromWeek(week.get());
        }
    }
    (void)WeekData::getWeekFile("assets/weeks/fuzz.json");
    WeekData::weeksList.clear();
    WeekData::weeksLoaded = runtime::Dynamic();
    Paths::currentModDirectory.clear();
    return 0;
}
