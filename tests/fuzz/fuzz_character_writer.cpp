// Fuzz target for the character file's check and writer: the input is a character file's text.
// A definition the check accepts is written as the character editor writes it and read back,
// which must give the same value. Then the figure built from the file is written as the editor
// saves it (a definition its own check must accept) and a figure built from that file must be
// written the same again.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "RoundTrip.hpp"
#include "ScratchFolder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Json.hpp"
#include "source/Character.hpp"
#include "source/CharacterFile.hpp"
#include "support/CachedGraphics.hpp"

namespace {

runtime::Dynamic savedDefinition(const std::string& text) {
    fuzzing::writeText("assets/characters/fuzz.json", text);
    auto c = runtime::make<Character>(0, 0, "fuzz", false);
    runtime::Dynamic definition = characterfile::definitionOf(*c);
    c->destroy();
    return definition;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder("character-writer");
    fuzzing::writeSparrowSheet("characters/sheet", {"BF idle dance0000", "sing0000"});
    fuzzing::writeText("assets/characters/bf.json", R"({"image": "characters/sheet"})");
    fuzzing::quietTraces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<runtime::Dynamic> definition = fuzzing::jsonInput(data, size);
    if (!definition || !characterfile::problemOf(*definition).empty()) return 0;
    const std::optional<std::string> text = fuzzing::writtenBy([&] { return characterfile::textOf(*definition); });
    if (!text) return 0;
    // A reader that raises on what the writer wrote ends the run too.
    fuzzing::requireSame(*definition, runtime::parseJson(*text), "character");

    const runtime::Dynamic first = savedDefinition(std::string(reinterpret_cast<const char*>(data), size));
    if (const std::string p = characterfile::problemOf(first); !p.empty()) {
        std::fprintf(stderr, "the editor's own check refuses what it writes: %s\n", p.c_str());
        std::abort();
    }
    fuzzing::requireSame(first, savedDefinition(characterfile::textOf(first)), "saved character");
    bmtest::destroyCachedGraphics();  // a picture and its frames hold each other
    return 0;
}
