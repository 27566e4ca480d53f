#pragma once
// The script-visible form of the language's data: tagged values of the registered enumerations
// ("iscript.ExprDef", "iscript.Token", ...) and records with the documented field names.
// Conversions go both ways so that a script can read a tree, rebuild a node and hand it back.

#include "iscript/Expr.hpp"
#include "runtime/Dynamic.hpp"

namespace runtime {
class EnumInfo;
}

namespace iscript {

const runtime::EnumInfo& constEnum();
const runtime::EnumInfo& tokenEnum();
const runtime::EnumInfo& exprDefEnum();
const runtime::EnumInfo& ctypeEnum();
const runtime::EnumInfo& fieldAccessEnum();
const runtime::EnumInfo& fieldKindEnum();
const runtime::EnumInfo& moduleDeclEnum();
const runtime::EnumInfo& errorDefEnum();
const runtime::EnumInfo& stopEnum();

runtime::Dynamic toDynamic(const Const& c);
runtime::Dynamic toDynamic(const Token& t);
runtime::Dynamic toDynamic(const ExprDef& e);
runtime::Dynamic toDynamic(const CType* t);
runtime::Dynamic toDynamic(const ErrorDef& e);
runtime::Dynamic toDynamic(const ModuleDecl* d);
runtime::Dynamic toDynamic(Stop s);
runtime::Dynamic toDynamic(const Argument& a);
runtime::Dynamic toDynamic(const ArgumentList& args);

// The reverse conversions raise a runtime::Exception for a value of the wrong shape.
Const constFromDynamic(const runtime::Dynamic& v);
Token tokenFromDynamic(const runtime::Dynamic& v);
ExprDef exprDefFromDynamic(const runtime::Dynamic& v);
CTypePtr ctypeFromDynamic(const runtime::Dynamic& v);
ErrorDef errorDefFromDynamic(const runtime::Dynamic& v);
ExprPtr exprFromDynamic(const runtime::Dynamic& v);  // an Expr instance or null

}  // namespace iscript
