// Fuzz target for text lists (week lists, mod lists, difficulty and intro texts): the input is
// read as a list both from a text and from a file in a scratch folder, and the two must agree.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ScratchFolder.hpp"
#include "source/CoolUtil.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder("text-list");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzzing::writeText("list.txt", text);
    const std::vector<std::string> fromText = CoolUtil::listFromString(text);
    const std::vector<std::string> fromFile = CoolUtil::coolTextFile("list.txt");
    if (fromText != fromFile) {
        std::fprintf(stderr, "a list reads differently from its file\n");
        std::abort();
    }
    return 0;
}
