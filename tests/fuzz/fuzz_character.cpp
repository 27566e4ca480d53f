// libFuzzer target for character files (scripts/fuzz.sh builds and runs it): the input is the
// text of a character file in a scratch game folder beside a small Sparrow sheet; the figure
// built from it sings, dances and updates. Any input must build a figure without a crash: a
// file that cannot be used falls back to the default character.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ScratchFolder.hpp"
#include "support/CachedGraphics.hpp"
#include "runtime/Trace.hpp"
#include "source/Boyfriend.hpp"
#include "source/Character.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder("character");
    fuzzing::writeSparrowSheet("characters/sheet", {"BF idle dance0000", "BF idle dance0001", "sing0000", "sing0001"});
    fuzzing::writeText("assets/characters/bf.json", R"({"image": "characters/sheet"})");
    fuzzing::quietTraces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeText("assets/characters/fuzz.json", std::string(reinterpret_cast<const char*>(data), size));
    const bool player = size > 0 && (data[0] & 1);
    auto c = player ? runtime::Ref<Character>(runtime::make<Boyfriend>(0, 0, "fuzz"))
                    : runtime::make<Character>(0, 0, "fuzz", false);
    for (const char* anim : {"singLEFT", "singLEFTmiss", "idle", "hey"}) {
        c->playAnim(anim, true);
        c->dance();
        c->recalculateDanceIdle();
        c->update(0.05);
        c->update(1);
    }
    c->destroy();
    bmtest::destroyCachedGraphics();  // a picture and its frames hold each other
    return 0;
}
