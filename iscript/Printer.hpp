#pragma once
// Turns expression trees and written types back into script text, and errors into their line.

#include <string>

#include "iscript/Expr.hpp"

namespace iscript {

class Printer final : public runtime::Object {
    RT_CLASS(Printer)
public:
    std::string exprToString(const Expr* e);
    std::string typeToString(const CType* t);
    static std::string toString(const Expr* e);
    // origin ":" line ": " message
    static std::string errorToString(const Error& e);

    // Appending to the buffer of the last entry point.
    void expr(const Expr* e);
    void type(const CType* t);
    void addType(const CType* t);
    void add(const std::string& s) { buf += s; }

    std::string buf;
    std::string tabs;

private:
    void exprInParens(const Expr* e);
};

}  // namespace iscript
