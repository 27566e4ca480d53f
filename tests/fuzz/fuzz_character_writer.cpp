// Fuzz target for the character file's check and writer: the input is a character file's text.
// A definition the check accepts is written as the character editor writes it and read back,
// which must give the same value. Then the figure built from the file is written as the editor
// saves it (a definition its own check must accept) and a figure built from that file must be
// written the same again.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
    const std::string input(reinterpret_cast<const char*>(data), size);
    runtime::Dynamic definition;
    try {
        definition = runtime::parseJson(input);
    } catch (const runtime::Exception&) {
        return 0;
    }
    if (!characterfile::problemOf(definition).empty()) return 0;
    std::string text;
    try {
        text = characterfile::textOf(definition);
    } catch (const runtime::Exception&) {
        return 0;  // the editor says the character was not saved
    }
    // A reader that raises on what the writer wrote ends the run too.
    fuzzing::requireSame(definition, runtime::parseJson(text), "character");

    const runtime::Dynamic first = savedDefinition(input);
    if (const std::string p = characterfile::problemOf(first); !p.empty()) {
        std::fprintf(stderr, "the editor's own check refuses what it writes: %s\n", p.c_str());
        std::abort();
    }
    fuzzing::requireSame(first, savedDefinition(characterfile::textOf(first)), "saved character");
    bmtest::destroyCachedGraphics();  // a picture and its frames hold each other
    return 0;
}
