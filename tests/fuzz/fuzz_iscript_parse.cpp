// libFuzzer target for the inline script parser (scripts/fuzz.sh builds and runs it).
// The first byte picks the parser's settings; the rest is the text. Any text must parse or
// raise a script error; a parsed tree must print, and once a printed text has been read back
// and printed again, it must print the same way again.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "iscript/Parser.hpp"
#include "iscript/Printer.hpp"
#include "iscript/Tools.hpp"
#include "runtime/Exception.hpp"

namespace {

iscript::Parser makeParser(uint8_t flags) {
    iscript::Parser p;
    p.allowJSON = flags & 1;
    p.allowTypes = flags & 2;
    p.allowMetadata = flags & 4;
    p.resumeErrors = flags & 8;
    if (flags & 32) p.preprocesorValues.smap().items["debug"] = runtime::Dynamic(true);
    return p;
}

// Visits every node, as a tree walker would, without recursing on the C++ stack per level.
void walk(const iscript::ExprPtr& root) {
    std::vector<iscript::ExprPtr> todo{root};
    while (!todo.empty()) {
        iscript::ExprPtr e = std::move(todo.back());
        todo.pop_back();
        if (!e) continue;
        iscript::Tools::iter(*e, [&todo](const iscript::ExprPtr& c) { todo.push_back(c); });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    iscript::Parser p = makeParser(flags);
    try {
        if (flags & 16) {
            p.parseModule(text);
            return 0;
        }
        iscript::ExprPtr tree = p.parseString(text);
        walk(tree);
        if (p.resumeErrors) {
            iscript::Printer().exprToString(tree.get());
            return 0;
        }
        // Whole floats print as integers (-0.0 as "-0", read back as 0), so the text settles after
        // one more round; from then on printing and reading must agree.
        std::string printed = iscript::Printer().exprToString(tree.get());
        for (int round = 0; round < 2; ++round) {
            iscript::Parser again = makeParser(flags);
            iscript::ExprPtr back;
            try {
                back = again.parseString(printed);
            } catch (const runtime::Exception&) {
                return 0;  // a few printed forms do not read back (see the printer's tests)
            }
            const std::string reprinted = iscript::Printer().exprToString(back.get());
            if (round == 1 && reprinted != printed) {
                std::fprintf(stderr, "printed text prints differently once read back:\n%s\n----\n%s\n",
                             printed.c_str(), reprinted.c_str());
                std::abort();
            }
            printed = reprinted;
        }
    } catch (const runtime::Exception& e) {
        if (!iscript::errorOf(e)) {
            std::fprintf(stderr, "not a script error: %s\n", e.what());
            std::abort();
        }
    }
    return 0;
}
