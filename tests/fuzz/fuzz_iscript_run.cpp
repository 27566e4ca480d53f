// libFuzzer target for the script interpreter (scripts/fuzz.sh builds and runs it).
// Any text that parses must run to a value or a script error within the step and depth
// limits: no crash, no other exception, and the interpreter back at the top afterwards.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "iscript/Interp.hpp"
#include "iscript/Parser.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Trace.hpp"
#include "ScratchFolder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        fuzzing::quietTraces();
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    iscript::ExprPtr tree;
    try {
        iscript::Parser p;
        p.allowTypes = true;
        p.allowMetadata = true;
        tree = p.parseString(text);
    } catch (const runtime::Exception&) {
        return 0;
    }
    iscript::Interp in;
    in.maxSteps = 20000;
    in.maxDepth = 200;
    in.setVar("obj", runtime::Dynamic::record({{"a", 1}, {"s", "text"}}));
    in.setVar("list", runtime::Dynamic::array({1, 2.5, "x", runtime::Dynamic()}));
    try {
        in.execute(tree);
    } catch (const runtime::Exception&) {
    }
    if (in.depth != 0) {
        std::fprintf(stderr, "depth %d after the run\n", in.depth);
        std::abort();
    }
    // Closures the run left behind still run (or fail cleanly) after it.
    std::vector<runtime::Dynamic> left;
    for (auto& [name, v] : in.variables.smap().items)
        if (v.isFunction() && name != "trace") left.push_back(v);
    for (const runtime::Dynamic& v : left) {
        try {
            runtime::callFunction(v, {});
        } catch (const runtime::Exception&) {
        }
    }
    return 0;
}
