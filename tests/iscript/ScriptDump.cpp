/*
 * Turns tokens, type trees and expression trees into short strings that a test can compare with
 * one equality check. dump walks an expression recursively and hands type annotations to dumpType,
 * while both use small joining helpers for comma-separated children. A missing child is written as
 * "null", so an absent part stays visible in its position. The parsing helpers build a parser from
 * flag bits, and parseDump returns either the dumped tree or the text of the error, so good and
 * bad input fit the same table.
 */
#include "ScriptDump.hpp"

#include "runtime/Dynamic.hpp"

namespace iscript::test {

namespace {
// Joins without brackets; callers add their own, because a block and an argument list are framed
// differently. A null item comes out as "null".
std::string list(const ExprList& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + dump(items[i].get());
    return out;
}
// Writes the kind with the value, so CInt(1) and a CString holding 1 stay distinct. String
// contents go in raw, without quotes or escapes.
std::string constText(const Const& c) {
    switch (c.kind) {
        case Const::CInt: return "CInt(" + std::to_string(c.i) + ")";
        case Const::CFloat: return "CFloat(" + runtime::formatFloat(c.f) + ")";
        case Const::CString: return "CString(" + c.s + ")";
    }
    // Reached only by a kind outside the cases above. With no default label, a compiler can warn
    // when a new kind is not handled.
    return "?";
}
std::string types(const std::vector<CTypePtr>& ts) {
    std::string out;
    for (size_t i = 0; i < ts.size(); ++i) out += (i ? "," : "") + dumpType(ts[i].get());
    return out;
}
}  // namespace

// Accepts null, since an annotation is optional: a variable declared without a type shows "null"
// in its type position. For example, path a, B with one parameter Int gives
// CTPath(a.B,[CTPath(Int)]).
std::string dumpType(const CType* t) {
    if (!t) return "null";
    switch (t->kind) {
        case CTypeKind::CTPath: {
            std::string p;
            for (size_t i = 0; i < t->path.size(); ++i) p += (i ? "." : "") + t->path[i];
            // hasParams, not the size of params, decides whether brackets appear, so an empty
            // parameter list would still show as [].
            return "CTPath(" + p + (t->hasParams ? ",[" + types(t->params) + "]" : "") + ")";
        }
        case CTypeKind::CTFun: return "CTFun([" + types(t->params) + "]," + dumpType(t->t.get()) + ")";
        case CTypeKind::CTAnon: {
            std::string out = "CTAnon(";
            for (size_t i = 0; i < t->fields.size(); ++i) {
                const StructureField& f = t->fields[i];
                out += (i ? "," : "") + f.name + ":" + dumpType(f.t.get());
                // Adds just the names of a field's metadata, each after an "@"; their arguments
                // are left out of the dump.
                if (f.hasMeta)
                    for (const MetadataEntry& m : f.meta) out += "@" + m.name;
            }
            return out + ")";
        }
        case CTypeKind::CTParent: return "CTParent(" + dumpType(t->t.get()) + ")";
        case CTypeKind::CTOpt: return "CTOpt(" + dumpType(t->t.get()) + ")";
        case CTypeKind::CTNamed: return "CTNamed(" + t->name + "," + dumpType(t->t.get()) + ")";
    }
    return "?";
}

// Most forms read Kind(children), but constants go through constText and identifiers appear as the
// bare name, which keeps nested trees short. An if without an else, with condition a and branch b,
// dumps as EIf(a,b,null).
std::string dump(const Expr* e) {
    if (!e) return "null";
    const ExprDef& d = e->e;
    std::string k = exprKindName(d.kind);
    auto sub = [](const ExprPtr& x) { return dump(x.get()); };
    switch (d.kind) {
        case ExprKind::EConst: return constText(d.value);
        case ExprKind::EIdent: return d.name;
        case ExprKind::EVar: return k + "(" + d.name + "," + dumpType(d.type.get()) + "," + sub(d.e1) + ")";
        case ExprKind::EParent: case ExprKind::EReturn: case ExprKind::EThrow: return k + "(" + sub(d.e1) + ")";
        case ExprKind::EBlock: case ExprKind::EArrayDecl: return k + "(" + list(d.list) + ")";
        case ExprKind::EField: return k + "(" + sub(d.e1) + "," + d.name + ")";
        case ExprKind::EBinop: return k + "(" + d.name + "," + sub(d.e1) + "," + sub(d.e2) + ")";
        case ExprKind::EUnop: return k + "(" + d.name + "," + (d.prefix ? "pre" : "post") + "," + sub(d.e1) + ")";
        case ExprKind::ECall: return k + "(" + sub(d.e1) + ",[" + list(d.list) + "])";
        case ExprKind::EIf: case ExprKind::ETernary:
            return k + "(" + sub(d.e1) + "," + sub(d.e2) + "," + sub(d.e3) + ")";
        case ExprKind::EWhile: case ExprKind::EDoWhile: case ExprKind::EArray:
            return k + "(" + sub(d.e1) + "," + sub(d.e2) + ")";
        case ExprKind::EFor: return k + "(" + d.name + "," + sub(d.e1) + "," + sub(d.e2) + ")";
        case ExprKind::EBreak: case ExprKind::EContinue: return k;
        case ExprKind::EFunction: {
            std::string a;
            // args is dereferenced unchecked, so an EFunction node must carry an argument list
            // even when it takes no arguments.
            for (size_t i = 0; i < d.args->size(); ++i) {
                const Argument& x = (*d.args)[i];
                // The std::string around the "?" is needed: two character pointers cannot be
                // added. An optional argument b of type Int reads ?b:CTPath(Int), and a default
                // value follows after "=".
                a += (i ? "," : "") + std::string(x.opt ? "?" : "") + x.name;
                if (x.t) a += ":" + dumpType(x.t.get());
                if (x.value) a += "=" + dump(x.value.get());
            }
            // The order is arguments, body, name, return type. An unnamed function shows "null"
            // for its name.
            return k + "([" + a + "]," + sub(d.e1) + "," + (d.hasName ? d.name : "null") + "," +
                   dumpType(d.type.get()) + ")";
        }
        case ExprKind::ENew: return k + "(" + d.name + ",[" + list(d.list) + "])";
        case ExprKind::ETry:
            return k + "(" + sub(d.e1) + "," + d.name + "," + dumpType(d.type.get()) + "," + sub(d.e2) + ")";
        case ExprKind::EObject: {
            std::string f;
            for (size_t i = 0; i < d.fields.size(); ++i) f += (i ? "," : "") + d.fields[i].name + ":" + sub(d.fields[i].e);
            return k + "(" + f + ")";
        }
        // Each case is its values in brackets, then => and its body; the default comes last.
        // Values 1 and 2 with body a over x, and no default, give
        // ESwitch(x,{[CInt(1),CInt(2)]=>a},null).
        case ExprKind::ESwitch: {
            std::string c;
            for (size_t i = 0; i < d.cases.size(); ++i)
                c += (i ? "," : "") + std::string("[") + list(d.cases[i].values) + "]=>" + sub(d.cases[i].expr);
            return k + "(" + sub(d.e1) + ",{" + c + "}," + sub(d.e2) + ")";
        }
        // hasList separates metadata written without arguments, shown as null, from metadata with
        // an empty list, shown as [].
        case ExprKind::EMeta:
            return k + "(" + d.name + "," + (d.hasList ? "[" + list(d.list) + "]" : "null") + "," + sub(d.e1) + ")";
        case ExprKind::ECheckType: return k + "(" + sub(d.e1) + "," + dumpType(d.type.get()) + ")";
    }
    return "?";
}

// The prefix tells an identifier from an operator or a metadata name with the same text. Kinds
// that carry no text of interest here fall back to the parser's own wording.
std::string dumpToken(const Token& t) {
    switch (t.kind) {
        case TokenKind::TConst: return constText(t.c);
        case TokenKind::TId: return "id:" + t.s;
        case TokenKind::TOp: return "op:" + t.s;
        case TokenKind::TMeta: return "meta:" + t.s;
        case TokenKind::TPrepro: return "prepro:" + t.s;
        default: return Parser::tokenString(t);
    }
}

std::vector<std::string> tokensOf(Parser& p, const std::string& text) {
    p.initParser("t");
    p.input = text;
    std::vector<std::string> out;
    // The bound keeps a tokenizer that never reaches the end of the text from hanging the test; a
    // longer text is cut at 1000 tokens. The end token itself is not listed.
    for (int guard = 0; guard < 1000; ++guard) {
        Token t = p.token();
        if (t.is(TokenKind::TEof)) break;
        out.push_back(dumpToken(t));
    }
    return out;
}

Parser parserWith(int flags) {
    Parser p;
    // The masks give 0 or the bit's own value, such as 4 for kMeta, and any nonzero value converts
    // to true.
    p.allowTypes = flags & kTypes;
    p.allowJSON = flags & kJson;
    p.allowMetadata = flags & kMeta;
    return p;
}

ExprPtr parseWith(const std::string& text, int flags) { return parserWith(flags).parseString(text); }

std::string parseDump(const std::string& text, int flags) {
    Parser p = parserWith(flags);
    std::string out;
    // If the parse throws, out is never assigned and err holds the error's text; otherwise err
    // stays empty and out is returned.
    std::string err = errorOf([&] { out = dump(p.parseString(text, "s").get()); });
    return err.empty() ? out : err;
}

}  // namespace iscript::test
