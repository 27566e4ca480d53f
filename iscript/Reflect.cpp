// Registration of the script language's classes: what scripts reach by name.

#include "iscript/ExprReflect.hpp"
#include "iscript/Parser.hpp"
#include "iscript/Printer.hpp"
#include "iscript/Tools.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Errors.hpp"

namespace iscript {

using runtime::Args;
using runtime::Dynamic;

namespace {

// Lets the wrappers below read an argument by position without checking how many were passed: a
// missing one reads as a default-constructed Dynamic. That value is static because the function
// returns a reference, which would dangle if it named a local.
const Dynamic& at(Args args, size_t i) {
    static const Dynamic none;
    return i < args.size() ? args[i] : none;
}

// The fallback replaces a missing or null argument. An empty string that was really passed is not
// null and is kept.
std::string textAt(Args args, size_t i, const char* otherwise = "") {
    return at(args, i).isNull() ? std::string(otherwise) : at(args, i).toString();
}

// A by-name operation on an absent expression fails like any null access.
Expr& exprAt(Args args, size_t i) {
    // The smart pointer is local and ends with this function, so the returned reference owns
    // nothing: the caller's argument must keep the expression alive while it is used.
    ExprPtr e = exprFromDynamic(at(args, i));
    if (!e) runtime::throwNullObject();
    return *e;
}

Dynamic instance(const ExprPtr& e) { return Dynamic::instance(e.get()); }

// Builds a new map on each call. Changes a script makes to the result do not reach the map it was
// copied from.
Dynamic stringMapOf(const std::unordered_map<std::string, int32_t>& m) {
    Dynamic out = Dynamic::stringMap();
    for (const auto& [k, v] : m) out.smap().items[k] = Dynamic(v);
    return out;
}

}  // namespace

RT_REFLECT(Expr, "iscript.Expr", void) {
    // The setter calls define() and does not assign x.e, because a node also carries cached slot
    // plans, which a bare assignment would leave as they were.
    b.field("e", [](Expr& x) { return toDynamic(x.e); }, [](Expr& x, const Dynamic& v) { x.define(exprDefFromDynamic(v)); })
        .field("pmin", &Expr::pmin)
        .field("pmax", &Expr::pmax)
        .field("origin", &Expr::origin)
        .field("line", &Expr::line)
        .rawMethod("toString", [](Expr& x, Args) { return Dynamic(x.toString()); });
}

RT_REFLECT(Error, "iscript.Error", void) {
    b.field("e", [](Error& x) { return toDynamic(x.e); },
            [](Error& x, const Dynamic& v) { x.e = errorDefFromDynamic(v); })
        .field("pmin", &Error::pmin)
        .field("pmax", &Error::pmax)
        .field("origin", &Error::origin)
        .field("line", &Error::line)
        .rawMethod("toString", [](Error& x, Args) { return Dynamic(x.toString()); });
    // new Error(e, pmin, pmax, origin, line): nothing is checked.
    Error::staticClass().setConstructor([](Args args) {
        // A missing or null definition becomes a default ErrorDef, so errorDefFromDynamic is
        // called here with non-null values alone.
        ErrorDef e = at(args, 0).isNull() ? ErrorDef{} : errorDefFromDynamic(at(args, 0));
        return runtime::Ref<runtime::Object>(
            runtime::make<Error>(std::move(e), at(args, 1).toInt(), at(args, 2).toInt(), textAt(args, 3), at(args, 4).toInt()));
    });
}

RT_REFLECT(Parser, "iscript.Parser", void) {
    // Most entries bind a member directly, for reading and writing. opPriority and opRightAssoc
    // differ: their getters return copies and nullptr stands where the setter would go, so
    // operator tables cannot be replaced from a script. The member char_ is reached as "char", a
    // name C++ reserves.
    b.field("line", &Parser::line)
        .field("opChars", &Parser::opChars)
        .field("identChars", &Parser::identChars)
        .field("opPriority", [](Parser& p) { return stringMapOf(p.opPriority); }, nullptr)
        .field("opRightAssoc",
               [](Parser& p) {
                   // A fresh copy here as well, so editing the returned map does not alter the
                   // parser's associativity table.
                   Dynamic out = Dynamic::stringMap();
                   for (const auto& [k, v] : p.opRightAssoc) out.smap().items[k] = Dynamic(v);
                   return out;
               },
               nullptr)
        .field("preprocesorValues", &Parser::preprocesorValues)
        .field("allowJSON", &Parser::allowJSON)
        .field("allowTypes", &Parser::allowTypes)
        .field("allowMetadata", &Parser::allowMetadata)
        .field("resumeErrors", &Parser::resumeErrors)
        .field("input", &Parser::input)
        .field("readPos", &Parser::readPos)
        .field("char", &Parser::char_)
        .field("uid", &Parser::uid)
        .field("origin", &Parser::origin)
        .field("tokenMin", &Parser::tokenMin)
        .field("tokenMax", &Parser::tokenMax)
        .field("oldTokenMin", &Parser::oldTokenMin)
        .field("oldTokenMax", &Parser::oldTokenMax)
        .rawMethod("parseString",
                   [](Parser& p, Args a) { return instance(p.parseString(textAt(a, 0), textAt(a, 1, "iscript"))); })
        .rawMethod("parseModule",
                   [](Parser& p, Args a) {
                       // Declarations are converted one by one, and the array keeps the order in
                       // which parseModule returned them. No declarations give an empty array, not
                       // null.
                       std::vector<Dynamic> out;
                       for (const auto& d : p.parseModule(textAt(a, 0), textAt(a, 1, "iscript")))
                           out.push_back(toDynamic(d.get()));
                       return Dynamic::array(std::move(out));
                   })
        .rawMethod("initParser",
                   [](Parser& p, Args a) {
                       // The first argument is the origin here, whereas parseString and
                       // parseModule take the source text first and the origin second. Called
                       // without arguments, it uses "iscript".
                       p.initParser(textAt(a, 0, "iscript"));
                       return Dynamic();
                   })
        .rawMethod("token", [](Parser& p, Args) { return toDynamic(p.token()); })
        .rawMethod("push",
                   [](Parser& p, Args a) {
                       // Takes a token in the Dynamic form that the "token" method hands out, and
                       // converts it back before it reaches the parser.
                       p.push(tokenFromDynamic(at(a, 0)));
                       return Dynamic();
                   })
        .rawMethod("readChar", [](Parser& p, Args) { return Dynamic(p.readChar()); })
        .rawMethod("readString", [](Parser& p, Args a) { return Dynamic(p.readString(at(a, 0).toInt())); })
        .rawMethod("tokenString", [](Parser&, Args a) { return Dynamic(Parser::tokenString(tokenFromDynamic(at(a, 0)))); })
        .rawMethod("constString", [](Parser&, Args a) { return Dynamic(Parser::constString(constFromDynamic(at(a, 0)))); })
        .rawMethod("unexpected",
                   [](Parser& p, Args a) {
                       p.unexpected(tokenFromDynamic(at(a, 0)));
                       return Dynamic();
                   })
        .rawMethod("pmin", [](Parser&, Args a) { return Dynamic(Parser::pmin(exprFromDynamic(at(a, 0)).get())); })
        .rawMethod("pmax", [](Parser&, Args a) { return Dynamic(Parser::pmax(exprFromDynamic(at(a, 0)).get())); })
        .rawMethod("preprocValue", [](Parser& p, Args a) { return p.preprocValue(textAt(a, 0)); })
        .rawMethod("parseExpr", [](Parser& p, Args) { return instance(p.parseExpr()); })
        .rawMethod("parseType", [](Parser& p, Args) { return toDynamic(p.parseType().get()); })
        .rawMethod("parseModuleDecl", [](Parser& p, Args) { return toDynamic(p.parseModuleDecl().get()); })
        .rawMethod("getIdent", [](Parser& p, Args) { return Dynamic(p.getIdent()); })
        .rawMethod("isBlock", [](Parser&, Args a) { return Dynamic(Parser::isBlock(exprFromDynamic(at(a, 0)).get())); });
}

RT_REFLECT(Printer, "iscript.Printer", void) {
    // With buf and tabs exposed, a script can assemble output itself: call expr, type, addType and
    // add in turn, then read buf. Calling exprToString or typeToString in between discards what
    // was gathered. The two static entries need no instance.
    b.field("buf", &Printer::buf)
        .field("tabs", &Printer::tabs)
        .rawMethod("exprToString", [](Printer& p, Args a) { return Dynamic(p.exprToString(exprFromDynamic(at(a, 0)).get())); })
        .rawMethod("typeToString",
                   [](Printer& p, Args a) { return Dynamic(p.typeToString(ctypeFromDynamic(at(a, 0)).get())); })
        .rawMethod("expr",
                   [](Printer& p, Args a) {
                       p.expr(exprFromDynamic(at(a, 0)).get());
                       return Dynamic();
                   })
        .rawMethod("type",
                   [](Printer& p, Args a) {
                       // A null type appends nothing.
                       p.type(ctypeFromDynamic(at(a, 0)).get());
                       return Dynamic();
                   })
        .rawMethod("addType",
                   [](Printer& p, Args a) {
                       // Unlike "type", this writes " : " first, and leaves out that separator too
                       // when the type is null.
                       p.addType(ctypeFromDynamic(at(a, 0)).get());
                       return Dynamic();
                   })
        .rawMethod("add",
                   [](Printer& p, Args a) {
                       // Converts with toString() directly, so the empty-string fallback of textAt
                       // does not apply to a null argument.
                       p.add(at(a, 0).toString());
                       return Dynamic();
                   })
        .rawStaticMethod("toString", [](Args a) { return Dynamic(Printer::toString(exprFromDynamic(at(a, 0)).get())); })
        .rawStaticMethod("errorToString", [](Args a) {
            // The cast gives a null pointer when the argument is not an Error. It is tested before
            // the dereference below, so a wrong argument ends as a null access error.
            const Error* e = at(a, 0).as<Error>();
            if (!e) runtime::throwNullObject();
            return Dynamic(Printer::errorToString(*e));
        });
}

RT_REFLECT(Tools, "iscript.Tools", void) {
    b.rawStaticMethod("iter",
                      [](Args a) {
                          // Resolved before the callback is looked at, so an absent expression
                          // throws without any call to f.
                          Expr& e = exprAt(a, 0);
                          Dynamic f = at(a, 1);
                          // f is captured by reference and lives in this wrapper's frame, so the
                          // lambda is valid just for the duration of the call.
                          Tools::iter(e, [&f](const ExprPtr& child) {
                              // Args receives a pointer and a count, so the value needs a named
                              // variable that lives through the call. Whatever the callback
                              // returns is ignored.
                              Dynamic arg = instance(child);
                              runtime::callFunction(f, Args(&arg, 1));
                          });
                          return Dynamic();
                      })
        .rawStaticMethod("map",
                         [](Args a) {
                             Expr& e = exprAt(a, 0);
                             Dynamic f = at(a, 1);
                             // Works like "iter", except that the callback's result matters: it is
                             // converted back to an expression and handed to Tools::map in place
                             // of the child. A callback must therefore return an expression, even
                             // for a child it wants to keep.
                             return instance(Tools::map(e, [&f](const ExprPtr& child) {
                                 Dynamic arg = instance(child);
                                 return exprFromDynamic(runtime::callFunction(f, Args(&arg, 1)));
                             }));
                         })
        .rawStaticMethod("expr", [](Args a) { return toDynamic(exprAt(a, 0).e); })
        .rawStaticMethod("mk", [](Args a) {
            // The definition is converted in its own statement, ahead of the second argument, so a
            // failure there comes before the null check on the expression passed along with it. It
            // is then moved, and d must not be read afterwards.
            ExprDef d = exprDefFromDynamic(at(a, 0));
            return instance(Tools::mk(std::move(d), exprAt(a, 1)));
        });
}

}  // namespace iscript
