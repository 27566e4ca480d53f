// Fuzz target for dialogue files: the input is a dialogue file in a scratch game folder beside
// a small speech-bubble sheet and a default portrait; it is read as the play screen reads it and
// the dialogue box built from it steps through its lines. A broken file may raise
// runtime::Exception when read; a box built from what reads must never crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ScratchFolder.hpp"
#include "support/CachedGraphics.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Trace.hpp"
#include "source/DialogueBoxVireo.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder("dialogue");
    fuzzing::writeSparrowSheet("speech_bubble", {"speech bubble normal0000", "Speech Bubble Normal Open0000",
                                                 "AHH speech bubble0000", "speech bubble loud open0000"});
    fuzzing::writeSparrowSheet("dialogue/sheet", {"talk0000", "talk idle0000"});
    fuzzing::writeText("assets/images/dialogue/bf.json",
                       R"({"image": "sheet", "animations": [{"anim": "talk", "loop_name": "talk", "idle_name": "talk idle"}]})");
    fuzzing::quietTraces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeText("assets/data/fuzz/dialogue.json", std::string_view(reinterpret_cast<const char*>(data), size));
    runtime::Dynamic list;
    try {
        list = DialogueBoxVireo::parseDialogue("assets/data/fuzz/dialogue.json");
    } catch (const runtime::Exception&) {
        return 0;
    }
    auto box = runtime::make<DialogueBoxVireo>(list);
    for (int i = 0; i < 4 && !box->dialogueEnded; ++i) {
        box->update(0.5);
        box->startNextDialog();
    }
    box->destroy();
    bmtest::destroyCachedGraphics();  // a picture and its frames hold each other
    return 0;
}
