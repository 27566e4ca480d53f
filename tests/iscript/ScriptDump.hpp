#pragma once
// Compact one-line forms of tokens, trees and types, so that tables of cases read at a glance.

#include <string>
#include <vector>

#include "iscript/Parser.hpp"

namespace iscript::test {

std::string dump(const Expr* e);
std::string dumpType(const CType* t);
std::string dumpToken(const Token& t);

// Every token of `text` up to the end, with the parser's settings applied by `setup`.
std::vector<std::string> tokensOf(Parser& p, const std::string& text);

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
