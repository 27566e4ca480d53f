// Fuzz target for action files: the input is an action file (JSON with "actionSets") in a
// scratch folder, loaded into an action manager whose sets are then looked up, activated and
// updated. A broken file raises runtime::Exception before anything changes, never crashes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ScratchFolder.hpp"
#include "lumen/input/actions/LumActionManager.hpp"
#include "runtime/Exception.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder("actions");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeText("actions.json", std::string_view(reinterpret_cast<const char*>(data), size));
    auto manager = runtime::make<lumen::LumActionManager>();
    try {
        manager->loadFile("actions.json");
    } catch (const runtime::Exception&) {
    }
    for (int32_t i = 0; i < manager->get_numSets(); ++i) {
        (void)manager->getSetIndex(manager->getSetName(i));
        manager->activateSet(i, lumen::LumInputDevice::KEYBOARD);
    }
    manager->update();
    manager->destroy();
    return 0;
}
