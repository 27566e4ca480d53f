/*
 * Builds and compares the syntax tree of a script and carries its errors. The factories pack a
 * node's parts into the shared slots of one ExprDef or CType, so what a slot means depends on the
 * kind. sameTree and sameType walk two trees in step through those slots, reaching each other
 * through the list and metadata helpers, and stop at the first difference. Printer supplies the
 * text of trees, types and whole errors; only an error's message is put together here. throwError
 * wraps an Error in a runtime exception and errorOf gets it back out.
 */
#include "iscript/Expr.hpp"

#include <atomic>
#include <mutex>
#include <set>

#include "iscript/Printer.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Utf.hpp"

namespace iscript {

// Equal names give the same address, since the symbol points at the one copy held in the set.
Symbol intern(std::string_view name) {
    // Names only ever join: a symbol stays valid for the whole program.
    static std::mutex lock;
    // A std::set keeps its elements in place when others are inserted, which the addresses handed
    // out rely on; a vector would move them. std::less<> lets find take the string_view directly,
    // so a std::string is built only for a new name.
    static std::set<std::string, std::less<>> names;
    // Held across both the lookup and the insertion, because another thread may be changing the
    // set.
    std::lock_guard<std::mutex> hold(lock);
    auto it = names.find(name);
    if (it == names.end()) it = names.emplace(name).first;
    return Symbol(&*it);
}

// Relaxed order makes the increment itself atomic but orders no other memory: a thread that sees
// the new count can't conclude from it that it also sees the edited tree.
void noteTreeEdit() { gTreeEdits.fetch_add(1, std::memory_order_relaxed); }

// Kinds must match first, so the integer 1 and the float 1.0 are different constants.
bool operator==(const Const& a, const Const& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case Const::CInt: return a.i == b.i;
        // NaN differs from itself under ==, so two NaNs are matched explicitly; otherwise a tree
        // holding one would not equal its own copy. 0.0 and -0.0 count as equal.
        case Const::CFloat: return a.f == b.f || (a.f != a.f && b.f != b.f);
        case Const::CString: return a.s == b.s;
    }
    return false;
}

// Kinds not listed in the switch are equal by kind alone; their payload fields are not looked at.
bool operator==(const Token& a, const Token& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case TokenKind::TConst: return a.c == b.c;
        case TokenKind::TId: case TokenKind::TOp: case TokenKind::TMeta: case TokenKind::TPrepro:
            return a.s == b.s;
        default: return true;
    }
}

// ---- types ----

CTypePtr CType::makePath(std::vector<std::string> path, std::vector<CTypePtr> params, bool hasParams) {
    auto t = runtime::make<CType>();
    t->kind = CTypeKind::CTPath;
    t->path = std::move(path);
    t->params = std::move(params);
    // Kept apart from the list itself, so an empty parameter list and none at all stay distinct,
    // also to sameType.
    t->hasParams = hasParams;
    return t;
}
// Argument types share the params slot with a path's type parameters, and the return type goes
// into t; kind tells the two uses apart.
CTypePtr CType::makeFun(std::vector<CTypePtr> args, CTypePtr ret) {
    auto t = runtime::make<CType>();
    t->kind = CTypeKind::CTFun;
    t->params = std::move(args);
    t->t = std::move(ret);
    return t;
}
CTypePtr CType::makeAnon(std::vector<StructureField> fields) {
    auto t = runtime::make<CType>();
    t->kind = CTypeKind::CTAnon;
    t->fields = std::move(fields);
    return t;
}
// Common to the kinds that hold a single inner type, in t.
static CTypePtr wrapType(CTypeKind k, CTypePtr inner) {
    auto t = runtime::make<CType>();
    t->kind = k;
    t->t = std::move(inner);
    return t;
}
CTypePtr CType::makeParent(CTypePtr t) { return wrapType(CTypeKind::CTParent, std::move(t)); }
CTypePtr CType::makeOpt(CTypePtr t) { return wrapType(CTypeKind::CTOpt, std::move(t)); }
CTypePtr CType::makeNamed(std::string name, CTypePtr t) {
    auto r = wrapType(CTypeKind::CTNamed, std::move(t));
    r->name = std::move(name);
    return r;
}
std::string CType::toString() const { return Printer().typeToString(this); }

// ---- nodes ----

const char* exprKindName(ExprKind k) {
    // Indexed by the enumerator's value, so the names must stay in the order of ExprKind. Adding a
    // kind without its name here would leave a null pointer at the end of the table.
    static const char* const names[kExprKindCount] = {
        "EConst", "EIdent", "EVar", "EParent", "EBlock", "EField", "EBinop", "EUnop", "ECall",
        "EIf", "EWhile", "EFor", "EBreak", "EContinue", "EFunction", "EReturn", "EArray",
        "EArrayDecl", "ENew", "EThrow", "ETry", "EObject", "ETernary", "ESwitch", "EDoWhile",
        "EMeta", "ECheckType"};
    return names[size_t(k)];
}

namespace {
ExprDef node(ExprKind k) {
    ExprDef d;
    d.kind = k;
    return d;
}
// Children fill e1, e2 and e3 in the order given, and those left out are null. The factories below
// fix that order per kind, and code that reads a node has to follow it.
ExprDef node(ExprKind k, ExprPtr a, ExprPtr b = {}, ExprPtr c = {}) {
    ExprDef d = node(k);
    d.e1 = std::move(a);
    d.e2 = std::move(b);
    d.e3 = std::move(c);
    return d;
}
}  // namespace

ExprDef ExprDef::EConst(Const c) { ExprDef d = node(ExprKind::EConst); d.value = std::move(c); return d; }
ExprDef ExprDef::EIdent(std::string id) { ExprDef d = node(ExprKind::EIdent); d.name = std::move(id); return d; }
// The initializer goes into e1 and the declared type into type.
ExprDef ExprDef::EVar(std::string name, CTypePtr type, ExprPtr init) {
    ExprDef d = node(ExprKind::EVar, std::move(init));
    d.name = std::move(name);
    d.type = std::move(type);
    return d;
}
ExprDef ExprDef::EParent(ExprPtr e) { return node(ExprKind::EParent, std::move(e)); }
ExprDef ExprDef::EBlock(ExprList items) { ExprDef d = node(ExprKind::EBlock); d.list = std::move(items); return d; }
ExprDef ExprDef::EField(ExprPtr obj, std::string field) {
    ExprDef d = node(ExprKind::EField, std::move(obj));
    d.name = std::move(field);
    return d;
}
ExprDef ExprDef::EBinop(std::string op, ExprPtr a, ExprPtr b) {
    ExprDef d = node(ExprKind::EBinop, std::move(a), std::move(b));
    d.name = std::move(op);
    return d;
}
// The prefix flag is all that separates ++x from x++, as both have the same operator name and
// operand.
ExprDef ExprDef::EUnop(std::string op, bool prefix, ExprPtr e) {
    ExprDef d = node(ExprKind::EUnop, std::move(e));
    d.name = std::move(op);
    d.prefix = prefix;
    return d;
}
ExprDef ExprDef::ECall(ExprPtr callee, ExprList args) {
    ExprDef d = node(ExprKind::ECall, std::move(callee));
    d.list = std::move(args);
    return d;
}
ExprDef ExprDef::EIf(ExprPtr cond, ExprPtr then, ExprPtr otherwise) {
    return node(ExprKind::EIf, std::move(cond), std::move(then), std::move(otherwise));
}
ExprDef ExprDef::EWhile(ExprPtr cond, ExprPtr body) { return node(ExprKind::EWhile, std::move(cond), std::move(body)); }
// e1 is what is iterated, e2 the body, and name the loop variable.
ExprDef ExprDef::EFor(std::string var, ExprPtr it, ExprPtr body) {
    ExprDef d = node(ExprKind::EFor, std::move(it), std::move(body));
    d.name = std::move(var);
    return d;
}
ExprDef ExprDef::EBreak() { return node(ExprKind::EBreak); }
ExprDef ExprDef::EContinue() { return node(ExprKind::EContinue); }
ExprDef ExprDef::EFunction(ArgumentList args, ExprPtr body, std::string name, bool hasName, CTypePtr ret) {
    ExprDef d = node(ExprKind::EFunction, std::move(body));
    // A null list becomes an empty one, so a function node built here has a list to dereference,
    // and sameTree finds no difference between the two ways of passing no arguments.
    d.args = args ? std::move(args) : std::make_shared<std::vector<Argument>>();
    d.name = std::move(name);
    d.hasName = hasName;
    d.type = std::move(ret);
    return d;
}
ExprDef ExprDef::EReturn(ExprPtr e) { return node(ExprKind::EReturn, std::move(e)); }
ExprDef ExprDef::EArray(ExprPtr arr, ExprPtr index) { return node(ExprKind::EArray, std::move(arr), std::move(index)); }
ExprDef ExprDef::EArrayDecl(ExprList items) {
    ExprDef d = node(ExprKind::EArrayDecl);
    d.list = std::move(items);
    return d;
}
ExprDef ExprDef::ENew(std::string path, ExprList args) {
    ExprDef d = node(ExprKind::ENew);
    d.name = std::move(path);
    d.list = std::move(args);
    return d;
}
ExprDef ExprDef::EThrow(ExprPtr e) { return node(ExprKind::EThrow, std::move(e)); }
// e1 is the guarded body and e2 the catch body; name and type describe the caught variable.
ExprDef ExprDef::ETry(ExprPtr body, std::string var, CTypePtr type, ExprPtr catchBody) {
    ExprDef d = node(ExprKind::ETry, std::move(body), std::move(catchBody));
    d.name = std::move(var);
    d.type = std::move(type);
    return d;
}
ExprDef ExprDef::EObject(std::vector<ObjectField> fields) {
    ExprDef d = node(ExprKind::EObject);
    d.fields = std::move(fields);
    return d;
}
ExprDef ExprDef::ETernary(ExprPtr cond, ExprPtr a, ExprPtr b) {
    return node(ExprKind::ETernary, std::move(cond), std::move(a), std::move(b));
}
// The default branch goes into e2, not into cases.
ExprDef ExprDef::ESwitch(ExprPtr subject, std::vector<SwitchCase> cases, ExprPtr def) {
    ExprDef d = node(ExprKind::ESwitch, std::move(subject), std::move(def));
    d.cases = std::move(cases);
    return d;
}
// Same slots as EWhile, condition in e1 and body in e2, though the source has the body first.
ExprDef ExprDef::EDoWhile(ExprPtr cond, ExprPtr body) {
    return node(ExprKind::EDoWhile, std::move(cond), std::move(body));
}
ExprDef ExprDef::EMeta(std::string name, ExprList args, bool hasArgs, ExprPtr e) {
    ExprDef d = node(ExprKind::EMeta, std::move(e));
    d.name = std::move(name);
    d.list = std::move(args);
    // Records whether an argument list was given, which an empty list alone can't show.
    d.hasList = hasArgs;
    return d;
}
ExprDef ExprDef::ECheckType(ExprPtr e, CTypePtr type) {
    ExprDef d = node(ExprKind::ECheckType, std::move(e));
    d.type = std::move(type);
    return d;
}

std::string Expr::toString() const { return Printer::toString(this); }

// ---- structural equality ----

namespace {
// Order counts: the items are compared pairwise, after the size check has made the indexes valid
// for both lists.
bool sameList(const ExprList& a, const ExprList& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!sameTree(a[i].get(), b[i].get())) return false;
    return true;
}
bool sameMeta(const Metadata& a, const Metadata& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].hasParams != b[i].hasParams || !sameList(a[i].params, b[i].params))
            return false;
    return true;
}
}  // namespace

// Null stands for an absent type and equals only another null. Parameters and fields are compared
// by position, so the same fields in another order make a different type.
bool sameType(const CType* a, const CType* b) {
    if (!a || !b) return a == b;
    if (a->kind != b->kind || a->path != b->path || a->hasParams != b->hasParams || a->name != b->name ||
        a->params.size() != b->params.size() || a->fields.size() != b->fields.size() ||
        !sameType(a->t.get(), b->t.get()))
        return false;
    for (size_t i = 0; i < a->params.size(); ++i)
        if (!sameType(a->params[i].get(), b->params[i].get())) return false;
    for (size_t i = 0; i < a->fields.size(); ++i) {
        const StructureField &x = a->fields[i], &y = b->fields[i];
        if (x.name != y.name || x.hasMeta != y.hasMeta || !sameType(x.t.get(), y.t.get()) || !sameMeta(x.meta, y.meta))
            return false;
    }
    return true;
}

// Only the e member is compared; whatever else an Expr holds doesn't count. Parentheses do, being
// nodes of their own: (1) is an EParent around an EConst and differs from a bare 1. Recursion goes
// as deep as the tree is nested.
bool sameTree(const Expr* a, const Expr* b) {
    if (!a || !b) return a == b;
    const ExprDef &x = a->e, &y = b->e;
    if (x.kind != y.kind || x.name != y.name || x.prefix != y.prefix || !(x.value == y.value) ||
        !sameTree(x.e1.get(), y.e1.get()) || !sameTree(x.e2.get(), y.e2.get()) || !sameTree(x.e3.get(), y.e3.get()) ||
        !sameList(x.list, y.list) || !sameType(x.type.get(), y.type.get()) || x.fields.size() != y.fields.size() ||
        x.cases.size() != y.cases.size())
        return false;
    // These two flags are compared just for the kinds that set them; on other kinds a difference
    // is ignored.
    if (x.kind == ExprKind::EFunction && x.hasName != y.hasName) return false;
    if (x.kind == ExprKind::EMeta && x.hasList != y.hasList) return false;
    // Past this check both lists are present or both are null, so testing x.args is enough before
    // dereferencing y.args.
    if (bool(x.args) != bool(y.args)) return false;
    if (x.args) {
        if (x.args->size() != y.args->size()) return false;
        for (size_t i = 0; i < x.args->size(); ++i) {
            const Argument &p = (*x.args)[i], &q = (*y.args)[i];
            if (p.name != q.name || p.opt != q.opt || !sameType(p.t.get(), q.t.get()) ||
                !sameTree(p.value.get(), q.value.get()))
                return false;
        }
    }
    for (size_t i = 0; i < x.fields.size(); ++i)
        if (x.fields[i].name != y.fields[i].name || !sameTree(x.fields[i].e.get(), y.fields[i].e.get())) return false;
    for (size_t i = 0; i < x.cases.size(); ++i)
        if (!sameList(x.cases[i].values, y.cases[i].values) || !sameTree(x.cases[i].expr.get(), y.cases[i].expr.get()))
            return false;
    return true;
}

// ---- errors ----

std::string ErrorDef::message() const {
    switch (kind) {
        case ErrorKind::EInvalidChar:
            // Code 0 stands for the end of input and is spelled out: it gives "Invalid character:
            // 'EOF' (0)", while code 35 gives "Invalid character: '#' (35)".
            return "Invalid character: '" + (code == 0 ? std::string("EOF") : runtime::utf::fromCharCode(code)) + "' (" +
                   std::to_string(code) + ")";
        case ErrorKind::EUnexpected: return "Unexpected token: \"" + text + "\"";
        case ErrorKind::EUnterminatedString: return "Unterminated string";
        case ErrorKind::EUnterminatedComment: return "Unterminated comment";
        case ErrorKind::EInvalidPreprocessor: return "Invalid preprocessor (" + text + ")";
        case ErrorKind::EUnknownVariable: return "Unknown variable: " + text;
        case ErrorKind::EInvalidIterator: return "Invalid iterator: " + text;
        case ErrorKind::EInvalidOp: return "Invalid operator: " + text;
        case ErrorKind::EInvalidAccess: return "Invalid access to field " + text;
        case ErrorKind::ECustom: return text;
    }
    return text;
}

std::string Error::toString() const { return Printer::errorToString(*this); }

// Never returns. The Error travels as the Dynamic value of a runtime::Exception, the form errorOf
// unpacks.
void throwError(ErrorDef e, int32_t pmin, int32_t pmax, const std::string& origin, int32_t line) {
    throw runtime::Exception(runtime::Dynamic(runtime::make<Error>(std::move(e), pmin, pmax, origin, line)));
}

// Casting the pointer yields null for another exception type instead of throwing, so a handler can
// pass in whatever std::exception it caught. The result is a raw pointer that keeps nothing alive,
// so use it while the exception still exists.
const Error* errorOf(const std::exception& ex) {
    auto* rt = dynamic_cast<const runtime::Exception*>(&ex);
    return rt ? rt->value().as<Error>() : nullptr;
}

}  // namespace iscript
