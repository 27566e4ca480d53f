// Fuzz target for dialogue portrait files: the input is assets/images/dialogue/fuzz.json in a
// scratch game folder beside a small Sparrow sheet and the default portrait; the portrait is
// built from it and plays each expression it names. A broken file falls back to the default
// portrait, never crashes. The portrait editor's check of a file it is asked to open reads
// the same text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ScratchFolder.hpp"
#include "support/CachedGraphics.hpp"
#include "runtime/Json.hpp"
#include "runtime/Trace.hpp"
#include "source/DialogueCharacter.hpp"
#include "source/editors/DialogueCharacterEditorState.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder("portrait");
    fuzzing::writeSparrowSheet("dialogue/sheet", {"talk0000", "talk0001", "talk idle0000"});
    fuzzing::writeText("assets/images/dialogue/bf.json",
                       R"({"image": "sheet", "animations": [{"anim": "talk", "loop_name": "talk", "idle_name": "talk idle"}]})");
    fuzzing::quietTraces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeText("assets/images/dialogue/fuzz.json", std::string_view(reinterpret_cast<const char*>(data), size));
    auto c = runtime::make<DialogueCharacter>(0, 0, std::string("fuzz"));
    std::vector<std::string> names;
    if (c->dialogueAnimations.kind() == runtime::Kind::StringMap)
        for (const auto& [name, record] : c->dialogueAnimations.smap().items) names.push_back(name);
    names.push_back("missing");
    for (const std::string& name : names) {
        c->playAnim(name, false);
        c->update(0.1);
        c->playAnim(name, true);
        (void)c->animationIsLoop();
        (void)c->currentAnimFinished();
    }
    (void)c->dialoguePos();
    (void)c->fileScale();
    (void)c->filePosition(0);
    (void)c->filePosition(1);
    c->sizeAsInBox();
    (void)DialogueCharacter::sideX(c->dialoguePos(), c->width);
    try {
        const runtime::Dynamic parsed = runtime::parseJson(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
        if (editors::DialogueCharacterEditorState::recordProblem(parsed).empty())
            (void)editors::DialogueCharacterEditorState::portraitFileText(parsed);
    } catch (const std::exception&) {
    }
    c->destroy();
    bmtest::destroyCachedGraphics();  // a picture and its frames hold each other
    return 0;
}
