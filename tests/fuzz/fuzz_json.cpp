// libFuzzer target for the JSON reader and writer (scripts/fuzz.sh builds and runs it).
// Any input must either read or raise runtime::Exception; whatever reads must write to a text
// that reads back and writes to the same text again.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/Exception.hpp"
#include "runtime/Json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    runtime::Dynamic first;
    try {
        first = runtime::parseJson(text);
    } catch (const runtime::Exception&) {
        return 0;
    }
    const std::string written = runtime::stringifyJson(first);
    std::string again;
    try {
        again = runtime::stringifyJson(runtime::parseJson(written));
    } catch (const runtime::Exception& e) {
        std::fprintf(stderr, "written text does not read back: %s\n  %s\n", e.what(), written.c_str());
        std::abort();
    }
    if (again != written) {
        std::fprintf(stderr, "text changes on a second round\n  first:  %s\n  second: %s\n", written.c_str(),
                     again.c_str());
        std::abort();
    }
    return 0;
}
