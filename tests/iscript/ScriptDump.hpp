#pragma once
// Compact one-line forms of tokens, trees and types, so that tables of cases read at a glance.

#include <exception>
#include <string>
#include <vector>

#include "iscript/Parser.hpp"

namespace iscript::test {

std::string dump(const Expr* e);
std::string dumpType(const CType* t);
std::string dumpToken(const Token& t);

// Every token of `text` up to the end of the text.
std::vector<std::string> tokensOf(Parser& p, const std::string& text);

enum Flags { kNone = 0, kTypes = 1, kJson = 2, kMeta = 4 };
// A parser with the settings of `flags` (types and metadata by default: every form reads).
Parser parserWith(int flags);
ExprPtr parseWith(const std::string& text, int flags = kTypes | kMeta);
// The tree of `text` parsed under the origin "s", or its error line with the positions.
std::string parseDump(const std::string& text, int flags = kNone);

// "origin:line: message [pmin,pmax]" of the error a parse raises, or "" when none.
template <class F>
std::string errorOf(F&& parse) {
    try {
        parse();
    } catch (const std::exception& ex) {
        const Error* e = iscript::errorOf(ex);
        if (!e) return std::string("not a script error: ") + ex.what();
        return e->toString() + " [" + std::to_string(e->pmin) + "," + std::to_string(e->pmax) + "]";
    }
    return "";
}

}  // namespace iscript::test
