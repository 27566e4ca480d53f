// Fuzz target for story-menu character files: the input is
// assets/images/menucharacters/fuzz.json in a scratch game folder beside a small Sparrow sheet
// and the default character; the sprite switches to it, away and back, and updates. A broken
// file is reported and the sprite keeps what it showed, never crashes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ScratchFolder.hpp"
#include "support/CachedGraphics.hpp"
#include "runtime/Trace.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "source/MenuCharacter.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder("menu-character");
    fuzzing::writeSparrowSheet("menucharacters/sheet", {"idle0000", "idle0001", "confirm0000"});
    fuzzing::writeText("assets/images/menucharacters/bf.json", R"({"image": "sheet", "idle_anim": "idle"})");
    fuzzing::quietTraces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeText("assets/images/menucharacters/fuzz.json",
                       std::string_view(reinterpret_cast<const char*>(data), size));
    auto c = runtime::make<MenuCharacter>(0, "fuzz");
    c->update(0.1);
    c->changeCharacter("bf");
    c->changeCharacter("fuzz");
    if (c->hasConfirmAnimation) c->animation->play("confirm");
    c->update(0.1);
    c->destroy();
    bmtest::destroyCachedGraphics();  // a picture and its frames hold each other
    return 0;
}
