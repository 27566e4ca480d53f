// Registration of the script language's classes and enumerations.

#include "iscript/Parser.hpp"
#include "iscript/Printer.hpp"
#include "iscript/Tools.hpp"
#include "runtime/ClassBuilder.hpp"

namespace iscript {

RT_REFLECT(Expr, "iscript.Expr", void) {
    b.field("pmin", &Expr::pmin).field("pmax", &Expr::pmax).field("origin", &Expr::origin).field("line", &Expr::line);
}

RT_REFLECT(CType, "iscript.CTypeValue", void) {}

RT_REFLECT(Error, "iscript.Error", void) {
    b.field("pmin", &Error::pmin).field("pmax", &Error::pmax).field("origin", &Error::origin).field("line", &Error::line);
}

RT_REFLECT(Parser, "iscript.Parser", void) {
    b.field("line", &Parser::line).field("allowJSON", &Parser::allowJSON).field("allowTypes", &Parser::allowTypes);
}

RT_REFLECT(Printer, "iscript.Printer", void) {}

RT_REFLECT(Tools, "iscript.Tools", void) {}

}  // namespace iscript
