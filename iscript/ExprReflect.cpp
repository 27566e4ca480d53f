/*
 * Converts the script language's native data (constants, tokens, expression nodes, written types,
 * declarations, errors) into runtime enum values and records, and converts most of it back. Each
 * enumeration is defined once by an accessor that keeps the result in a function-local static. The
 * toDynamic overloads build values by constructor index, and the FromDynamic functions check a
 * value's enumeration before switching on that same index, so table order, native enum order and
 * case numbers have to agree. Child expressions cross as Expr objects, one level at a time, while
 * written types are converted through their whole depth. Optional parts cross as null, and native
 * flags keep null apart from empty.
 */
#include "iscript/ExprReflect.hpp"

#include "runtime/ClassInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

namespace iscript {

using runtime::Dynamic;

namespace {

const runtime::EnumInfo& define(const char* name, std::vector<runtime::EnumConstructor> ctors) {
    return *runtime::registry::defineEnum(name, std::move(ctors));
}

// Being noreturn, it can stand where a function would otherwise need a return value, as at the end
// of exprDefFromDynamic. The argument completes the message: "token" gives "Invalid token".
[[noreturn]] void badShape(const char* what) { throw runtime::Exception(std::string("Invalid ") + what); }

// The enumeration is matched by the address of its EnumInfo, so a value of another enumeration is
// rejected even if its constructor names are the same. This works because each accessor hands out
// one and the same object. The returned reference points into v, which has to outlive it.
const runtime::EnumValueData& enumData(const Dynamic& v, const runtime::EnumInfo& e, const char* what) {
    if (!v.isEnumValue() || v.enumData().type != &e) badShape(what);
    return v.enumData();
}

// An argument that was not supplied reads as null instead of indexing past the end, so the
// converters treat a short argument list like one padded with nulls. The shared static null is
// what makes it possible to return a reference in both cases.
const Dynamic& argAt(const runtime::EnumValueData& d, size_t i) {
    static const Dynamic none;
    return i < d.args.size() ? d.args[i] : none;
}

// Null and the empty string both come out empty here. Where the difference matters, the caller
// tests the original value for null and stores the answer in a flag such as hasName.
std::string text(const Dynamic& v) { return v.isNull() ? std::string() : v.toString(); }

Dynamic texts(const std::vector<std::string>& items) {
    std::vector<Dynamic> out(items.begin(), items.end());
    return Dynamic::array(std::move(out));
}
// Anything that is not an array, null included, gives an empty list without an error. The array
// readers below follow the same rule.
std::vector<std::string> textsFrom(const Dynamic& v) {
    std::vector<std::string> out;
    if (v.isArray())
        for (const Dynamic& x : v.arr().items) out.push_back(text(x));
    return out;
}

// Wraps the nodes themselves and does not expand them into ExprDef values, so the conversion stops
// at the direct children and a script reaches deeper levels through each Expr.
Dynamic exprs(const ExprList& items) {
    std::vector<Dynamic> out;
    out.reserve(items.size());
    for (const ExprPtr& e : items) out.push_back(Dynamic::instance(e.get()));
    return Dynamic::array(std::move(out));
}
// A value that is not an array is accepted as an empty list, but an element inside an array that
// is neither null nor an Expr makes exprFromDynamic throw.
ExprList exprsFrom(const Dynamic& v) {
    ExprList out;
    if (v.isArray())
        for (const Dynamic& x : v.arr().items) out.push_back(exprFromDynamic(x));
    return out;
}

// Unlike exprs, this converts every element in depth, because scripts see a written type as an
// enum value and not as a CType object.
Dynamic types(const std::vector<CTypePtr>& items) {
    std::vector<Dynamic> out;
    for (const CTypePtr& t : items) out.push_back(toDynamic(t.get()));
    return Dynamic::array(std::move(out));
}
std::vector<CTypePtr> typesFrom(const Dynamic& v) {
    std::vector<CTypePtr> out;
    if (v.isArray())
        for (const Dynamic& x : v.arr().items) out.push_back(ctypeFromDynamic(x));
    return out;
}

// An entry written without parentheses gets null params, while one with empty parentheses gets an
// empty array. metadataFrom rebuilds hasParams from exactly this difference.
Dynamic metadata(const Metadata& meta) {
    std::vector<Dynamic> out;
    for (const MetadataEntry& m : meta)
        out.push_back(Dynamic::record({{"name", m.name}, {"params", m.hasParams ? exprs(m.params) : Dynamic()}}));
    return Dynamic::array(std::move(out));
}
Metadata metadataFrom(const Dynamic& v) {
    Metadata out;
    if (!v.isArray()) return out;
    for (const Dynamic& x : v.arr().items) {
        MetadataEntry m;
        m.name = text(runtime::Reflect::field(x, "name"));
        Dynamic params = runtime::Reflect::field(x, "params");
        // Taken before the list is read, since exprsFrom turns both null and an empty array into
        // an empty list.
        m.hasParams = !params.isNull();
        m.params = exprsFrom(params);
        out.push_back(std::move(m));
    }
    return out;
}

// Reads the record that toDynamic(const Argument&) writes. A null type or value stays a null
// pointer, which is how Argument marks a type or default that was not written.
Argument argumentFrom(const Dynamic& v) {
    Argument a;
    a.name = text(runtime::Reflect::field(v, "name"));
    a.opt = runtime::Reflect::field(v, "opt").toBool();
    a.t = ctypeFromDynamic(runtime::Reflect::field(v, "t"));
    a.value = exprFromDynamic(runtime::Reflect::field(v, "value"));
    return a;
}

}  // namespace

// ---- the enumerations, registered at start-up ----

const runtime::EnumInfo& constEnum() {
    static const runtime::EnumInfo& e = define("iscript.Const", {{"CInt", 1}, {"CFloat", 1}, {"CString", 1}});
    return e;
}
// The position of each entry equals its TokenKind value, since both directions cast between the
// two. The argument counts are also read at run time: tokenFromDynamic uses them to decide whether
// a token carries text.
const runtime::EnumInfo& tokenEnum() {
    static const runtime::EnumInfo& e =
        define("iscript.Token", {{"TEof", 0}, {"TConst", 1}, {"TId", 1}, {"TOp", 1}, {"TPOpen", 0}, {"TPClose", 0},
                                 {"TBrOpen", 0}, {"TBrClose", 0}, {"TDot", 0}, {"TComma", 0}, {"TSemicolon", 0},
                                 {"TBkOpen", 0}, {"TBkClose", 0}, {"TQuestion", 0}, {"TDoubleDot", 0}, {"TMeta", 1},
                                 {"TPrepro", 1}});
    return e;
}
const runtime::EnumInfo& exprDefEnum() {
    static const runtime::EnumInfo& e = []() -> const runtime::EnumInfo& {
        // Argument counts by ExprKind value, so EFunction at index 14 has 4: arguments, body, name
        // and return type. A new kind needs its count at the matching position, as well as a
        // larger kExprKindCount. With too few entries the language fills the tail with zeros and
        // reports nothing.
        static const int counts[kExprKindCount] = {1, 1, 3, 1, 1, 2, 3, 3, 2, 3, 2, 3, 0, 0,
                                                   4, 1, 2, 1, 2, 1, 4, 1, 3, 3, 2, 3, 2};
        std::vector<runtime::EnumConstructor> ctors;
        for (int i = 0; i < kExprKindCount; ++i) ctors.push_back({exprKindName(ExprKind(i)), counts[i]});
        return define("iscript.ExprDef", std::move(ctors));
    }();
    return e;
}
// toDynamic and ctypeFromDynamic refer to these constructors by literal index, so reordering them
// means changing both switches and CTypeKind together.
const runtime::EnumInfo& ctypeEnum() {
    static const runtime::EnumInfo& e = define(
        "iscript.CType",
        {{"CTPath", 2}, {"CTFun", 2}, {"CTAnon", 1}, {"CTParent", 1}, {"CTOpt", 1}, {"CTNamed", 2}});
    return e;
}
const runtime::EnumInfo& fieldAccessEnum() {
    static const runtime::EnumInfo& e =
        define("iscript.FieldAccess",
               {{"APublic", 0}, {"APrivate", 0}, {"AInline", 0}, {"AOverride", 0}, {"AStatic", 0}, {"AMacro", 0}});
    return e;
}
const runtime::EnumInfo& fieldKindEnum() {
    static const runtime::EnumInfo& e = define("iscript.FieldKind", {{"KFunction", 1}, {"KVar", 1}});
    return e;
}
// DImport takes two arguments, the path and the flag for a trailing wildcard; the other three take
// one. toDynamic uses these positions as literal indices.
const runtime::EnumInfo& moduleDeclEnum() {
    static const runtime::EnumInfo& e =
        define("iscript.ModuleDecl", {{"DPackage", 1}, {"DImport", 2}, {"DClass", 1}, {"DTypedef", 1}});
    return e;
}
// The two unterminated kinds have no argument, and toDynamic(const ErrorDef&) singles them out for
// that reason. Order follows ErrorKind, which is cast to and from the index.
const runtime::EnumInfo& errorDefEnum() {
    static const runtime::EnumInfo& e =
        define("iscript.ErrorDef", {{"EInvalidChar", 1}, {"EUnexpected", 1}, {"EUnterminatedString", 0},
                                    {"EUnterminatedComment", 0}, {"EInvalidPreprocessor", 1},
                                    {"EUnknownVariable", 1}, {"EInvalidIterator", 1}, {"EInvalidOp", 1},
                                    {"EInvalidAccess", 1}, {"ECustom", 1}});
    return e;
}
const runtime::EnumInfo& stopEnum() {
    static const runtime::EnumInfo& e =
        define("iscript._Interp.Stop", {{"SBreak", 0}, {"SContinue", 0}, {"SReturn", 0}});
    return e;
}

namespace {
// Calls every accessor so that the enumerations get defined even if no conversion has needed them.
// It does not matter whether another initialiser reaches an accessor first: the function-local
// static defines the enumeration on whichever call comes first.
const runtime::Registrar registerEnums([] {
    constEnum();
    tokenEnum();
    exprDefEnum();
    ctypeEnum();
    fieldAccessEnum();
    fieldKindEnum();
    moduleDeclEnum();
    errorDefEnum();
    stopEnum();
});
}  // namespace

// ---- to the script-visible form ----

Dynamic toDynamic(const Const& c) {
    switch (c.kind) {
        case Const::CInt: return constEnum().create(0, {Dynamic(c.i)});
        case Const::CFloat: return constEnum().create(1, {Dynamic::floatExact(c.f)});
        case Const::CString: return constEnum().create(2, {Dynamic(c.s)});
    }
    return {};
}

Dynamic toDynamic(const Token& t) {
    const int index = int(t.kind);
    switch (t.kind) {
        case TokenKind::TConst: return tokenEnum().create(index, {toDynamic(t.c)});
        case TokenKind::TId: case TokenKind::TOp: case TokenKind::TMeta: case TokenKind::TPrepro:
            return tokenEnum().create(index, {Dynamic(t.s)});
        // The remaining kinds have no argument, so they use the constructor's plain value instead
        // of building one with create.
        default: return tokenEnum().value(index);
    }
}

// Fields that do not apply are left out of the record instead of being set to null: a plain
// required argument x without type or default becomes a record holding just its name. The metadata
// and structure field records differ, as they hold an explicit null.
Dynamic toDynamic(const Argument& a) {
    Dynamic r = Dynamic::record({{"name", a.name}});
    if (a.opt) r.rec().set("opt", true);
    if (a.t) r.rec().set("t", toDynamic(a.t.get()));
    if (a.value) r.rec().set("value", Dynamic::instance(a.value.get()));
    return r;
}

// A null list gives an empty array, so a function node read back from this form has an empty
// argument list and not a null one.
Dynamic toDynamic(const ArgumentList& args) {
    std::vector<Dynamic> out;
    if (args)
        for (const Argument& a : *args) out.push_back(toDynamic(a));
    return Dynamic::array(std::move(out));
}

// Arguments have to be listed in the constructor's declared order, which is not the order of the
// slots in ExprDef: ETry, for example, puts the variable name and type between e1 and e2.
// exprDefFromDynamic reads the same positions, so a change to one case needs the matching change
// there.
Dynamic toDynamic(const ExprDef& e) {
    auto ex = [](const ExprPtr& p) { return Dynamic::instance(p.get()); };
    auto ty = [](const CTypePtr& t) { return toDynamic(t.get()); };
    std::vector<Dynamic> a;
    switch (e.kind) {
        case ExprKind::EConst: a = {toDynamic(e.value)}; break;
        case ExprKind::EIdent: a = {Dynamic(e.name)}; break;
        case ExprKind::EVar: a = {Dynamic(e.name), ty(e.type), ex(e.e1)}; break;
        case ExprKind::EParent: case ExprKind::EReturn: case ExprKind::EThrow: a = {ex(e.e1)}; break;
        case ExprKind::EBlock: case ExprKind::EArrayDecl: a = {exprs(e.list)}; break;
        case ExprKind::EField: a = {ex(e.e1), Dynamic(e.name)}; break;
        case ExprKind::EBinop: a = {Dynamic(e.name), ex(e.e1), ex(e.e2)}; break;
        case ExprKind::EUnop: a = {Dynamic(e.name), Dynamic(e.prefix), ex(e.e1)}; break;
        case ExprKind::ECall: a = {ex(e.e1), exprs(e.list)}; break;
        case ExprKind::EIf: case ExprKind::ETernary: a = {ex(e.e1), ex(e.e2), ex(e.e3)}; break;
        case ExprKind::EWhile: case ExprKind::EDoWhile: case ExprKind::EArray: a = {ex(e.e1), ex(e.e2)}; break;
        case ExprKind::EFor: a = {Dynamic(e.name), ex(e.e1), ex(e.e2)}; break;
        case ExprKind::EBreak: case ExprKind::EContinue: break;
        case ExprKind::EFunction:
            // An anonymous function passes null as its name. Testing for an empty string instead
            // would lose what hasName records.
            a = {toDynamic(e.args), ex(e.e1), e.hasName ? Dynamic(e.name) : Dynamic(), ty(e.type)};
            break;
        case ExprKind::ENew: a = {Dynamic(e.name), exprs(e.list)}; break;
        case ExprKind::ETry: a = {ex(e.e1), Dynamic(e.name), ty(e.type), ex(e.e2)}; break;
        case ExprKind::EObject: {
            std::vector<Dynamic> fields;
            for (const ObjectField& f : e.fields) fields.push_back(Dynamic::record({{"name", f.name}, {"e", ex(f.e)}}));
            a = {Dynamic::array(std::move(fields))};
            break;
        }
        case ExprKind::ESwitch: {
            std::vector<Dynamic> cases;
            for (const SwitchCase& c : e.cases)
                cases.push_back(Dynamic::record({{"values", exprs(c.values)}, {"expr", ex(c.expr)}}));
            // The default branch sits in e2 even though it is the third argument, because the
            // cases have their own slot.
            a = {ex(e.e1), Dynamic::array(std::move(cases)), ex(e.e2)};
            break;
        }
        // Null stands for metadata written without an argument list, an empty array for one
        // written with empty parentheses.
        case ExprKind::EMeta: a = {Dynamic(e.name), e.hasList ? exprs(e.list) : Dynamic(), ex(e.e1)}; break;
        case ExprKind::ECheckType: a = {ex(e.e1), ty(e.type)}; break;
    }
    return exprDefEnum().create(int(e.kind), std::move(a));
}

// Recurses through inner types, parameters and structure fields. A null type gives null, which
// lets callers pass optional types, such as an undeclared return type, without testing them first.
Dynamic toDynamic(const CType* t) {
    if (!t) return {};
    switch (t->kind) {
        // The type parameters are null unless they were written, and ctypeFromDynamic derives
        // hasParams from that.
        case CTypeKind::CTPath: return ctypeEnum().create(0, {texts(t->path), t->hasParams ? types(t->params) : Dynamic()});
        case CTypeKind::CTFun: return ctypeEnum().create(1, {types(t->params), toDynamic(t->t.get())});
        case CTypeKind::CTAnon: {
            std::vector<Dynamic> fields;
            for (const StructureField& f : t->fields)
                fields.push_back(Dynamic::record(
                    {{"name", f.name}, {"t", toDynamic(f.t.get())}, {"meta", f.hasMeta ? metadata(f.meta) : Dynamic()}}));
            return ctypeEnum().create(2, {Dynamic::array(std::move(fields))});
        }
        case CTypeKind::CTParent: return ctypeEnum().create(3, {toDynamic(t->t.get())});
        case CTypeKind::CTOpt: return ctypeEnum().create(4, {toDynamic(t->t.get())});
        case CTypeKind::CTNamed: return ctypeEnum().create(5, {Dynamic(t->name), toDynamic(t->t.get())});
    }
    return {};
}

Dynamic toDynamic(const ErrorDef& e) {
    const int index = int(e.kind);
    switch (e.kind) {
        case ErrorKind::EInvalidChar: return errorDefEnum().create(index, {Dynamic(e.code)});
        case ErrorKind::EUnterminatedString: case ErrorKind::EUnterminatedComment: return errorDefEnum().value(index);
        default: return errorDefEnum().create(index, {Dynamic(e.text)});
    }
}

Dynamic toDynamic(Stop s) { return stopEnum().value(int(s)); }

// A null declaration stands for one that could not be read while errors were being resumed, and it
// is passed on as null.
Dynamic toDynamic(const ModuleDecl* d) {
    if (!d) return {};
    switch (d->kind) {
        case ModuleDecl::DPackage: return moduleDeclEnum().create(0, {texts(d->path)});
        case ModuleDecl::DImport: return moduleDeclEnum().create(1, {texts(d->path), Dynamic(d->everything)});
        case ModuleDecl::DClass: {
            const ClassDecl& c = d->cls;
            std::vector<Dynamic> fields;
            for (const FieldDecl& f : c.fields) {
                std::vector<Dynamic> access;
                for (FieldAccess a : f.access) access.push_back(fieldAccessEnum().value(int(a)));
                Dynamic kind;
                if (f.kind == FieldDecl::KFunction) {
                    // The function is given as a record and not as an EFunction node, with the
                    // body as an Expr under expr. Its name lives in the enclosing field record.
                    kind = fieldKindEnum().create(0, {Dynamic::record({{"args", toDynamic(f.function.args)},
                                                                        {"expr", Dynamic::instance(f.function.expr.get())},
                                                                        {"ret", toDynamic(f.function.ret.get())}})});
                } else {
                    const VarDecl& v = f.var;
                    // A variable without written accessors gets null for both get and set, since
                    // the native strings are merely empty in that case.
                    kind = fieldKindEnum().create(
                        1, {Dynamic::record({{"get", v.hasAccessors ? Dynamic(v.get) : Dynamic()},
                                             {"set", v.hasAccessors ? Dynamic(v.set) : Dynamic()},
                                             {"type", toDynamic(v.type.get())},
                                             {"expr", Dynamic::instance(v.expr.get())}})});
                }
                fields.push_back(Dynamic::record({{"name", f.name},
                                                  {"meta", metadata(f.meta)},
                                                  {"access", Dynamic::array(std::move(access))},
                                                  {"kind", kind}}));
            }
            // The params field is an empty record for every class, as ClassDecl has no slot for
            // type parameters. Typedefs below do the same.
            return moduleDeclEnum().create(
                2, {Dynamic::record({{"name", c.name},
                                     {"params", Dynamic::record()},
                                     {"meta", metadata(c.meta)},
                                     {"isPrivate", c.isPrivate},
                                     {"isExtern", c.isExtern},
                                     {"extend", toDynamic(c.extend.get())},
                                     {"implement", types(c.implement)},
                                     {"fields", Dynamic::array(std::move(fields))}})});
        }
        case ModuleDecl::DTypedef: {
            const TypeDecl& t = d->typedefDecl;
            return moduleDeclEnum().create(3, {Dynamic::record({{"name", t.name},
                                                                 {"params", Dynamic::record()},
                                                                 {"meta", metadata(t.meta)},
                                                                 {"isPrivate", t.isPrivate},
                                                                 {"t", toDynamic(t.t.get())}})});
        }
    }
    return {};
}

// ---- back from the script-visible form ----

Const constFromDynamic(const Dynamic& v) {
    const auto& d = enumData(v, constEnum(), "constant");
    const Dynamic& x = argAt(d, 0);
    switch (d.index) {
        case 0: return Const::ofInt(x.toInt());
        case 1: return Const::ofFloat(x.toFloat());
        default: return Const::ofString(text(x));
    }
}

Token tokenFromDynamic(const Dynamic& v) {
    const auto& d = enumData(v, tokenEnum(), "token");
    Token t(TokenKind(d.index));
    // TConst has to be tested first: its argument count is also 1, so the text branch would
    // otherwise store the constant as a string. For the rest the count decides: TId at index 2 has
    // one argument and fills s, while TDot at index 8 has none and leaves s empty.
    if (t.kind == TokenKind::TConst) t.c = constFromDynamic(argAt(d, 0));
    else if (tokenEnum().constructors()[size_t(d.index)].argCount == 1) t.s = text(argAt(d, 0));
    return t;
}

// Null is a legal child, such as a missing else branch, so it is let through before the type
// check. Any other value has to hold an Expr. The result refers to that same node, so its position
// and cached data stay with it.
ExprPtr exprFromDynamic(const Dynamic& v) {
    if (v.isNull()) return nullptr;
    Expr* e = v.as<Expr>();
    if (!e) badShape("expression");
    return ExprPtr(e);
}

CTypePtr ctypeFromDynamic(const Dynamic& v) {
    if (v.isNull()) return nullptr;
    const auto& d = enumData(v, ctypeEnum(), "type");
    switch (d.index) {
        // The third argument is hasParams: null means no parameters were written, while an empty
        // array still counts as written.
        case 0: return CType::makePath(textsFrom(argAt(d, 0)), typesFrom(argAt(d, 1)), !argAt(d, 1).isNull());
        case 1: return CType::makeFun(typesFrom(argAt(d, 0)), ctypeFromDynamic(argAt(d, 1)));
        case 2: {
            std::vector<StructureField> fields;
            if (argAt(d, 0).isArray())
                for (const Dynamic& f : argAt(d, 0).arr().items) {
                    // Kept in a local because it is needed twice, once for the entries and once to
                    // tell absent metadata from an empty list.
                    Dynamic meta = runtime::Reflect::field(f, "meta");
                    fields.push_back(StructureField{text(runtime::Reflect::field(f, "name")),
                                                    ctypeFromDynamic(runtime::Reflect::field(f, "t")),
                                                    metadataFrom(meta), !meta.isNull()});
                }
            return CType::makeAnon(std::move(fields));
        }
        case 3: return CType::makeParent(ctypeFromDynamic(argAt(d, 0)));
        case 4: return CType::makeOpt(ctypeFromDynamic(argAt(d, 0)));
        default: return CType::makeNamed(text(argAt(d, 0)), ctypeFromDynamic(argAt(d, 1)));
    }
}

// No case is needed for the kinds without an argument: for EUnterminatedString argAt yields null
// and text turns it into an empty string, which matches the native default.
ErrorDef errorDefFromDynamic(const Dynamic& v) {
    const auto& d = enumData(v, errorDefEnum(), "error kind");
    ErrorDef e;
    e.kind = ErrorKind(d.index);
    if (e.kind == ErrorKind::EInvalidChar) e.code = argAt(d, 0).toInt();
    else e.text = text(argAt(d, 0));
    return e;
}

// Inverse of toDynamic(const ExprDef&), with each index naming an argument position of the
// constructor. Optional parts need no special case: an EIf whose third argument is null or absent
// gets a null e3 through argAt and exprFromDynamic. A child of the wrong type throws, whereas a
// list argument that is not an array reads as empty.
ExprDef exprDefFromDynamic(const Dynamic& v) {
    const auto& d = enumData(v, exprDefEnum(), "expression node");
    auto ex = [&d](size_t i) { return exprFromDynamic(argAt(d, i)); };
    auto str = [&d](size_t i) { return text(argAt(d, i)); };
    auto list = [&d](size_t i) { return exprsFrom(argAt(d, i)); };
    auto ty = [&d](size_t i) { return ctypeFromDynamic(argAt(d, i)); };
    switch (ExprKind(d.index)) {
        case ExprKind::EConst: return ExprDef::EConst(constFromDynamic(argAt(d, 0)));
        case ExprKind::EIdent: return ExprDef::EIdent(str(0));
        case ExprKind::EVar: return ExprDef::EVar(str(0), ty(1), ex(2));
        case ExprKind::EParent: return ExprDef::EParent(ex(0));
        case ExprKind::EBlock: return ExprDef::EBlock(list(0));
        case ExprKind::EField: return ExprDef::EField(ex(0), str(1));
        case ExprKind::EBinop: return ExprDef::EBinop(str(0), ex(1), ex(2));
        case ExprKind::EUnop: return ExprDef::EUnop(str(0), argAt(d, 1).toBool(), ex(2));
        case ExprKind::ECall: return ExprDef::ECall(ex(0), list(1));
        case ExprKind::EIf: return ExprDef::EIf(ex(0), ex(1), ex(2));
        case ExprKind::EWhile: return ExprDef::EWhile(ex(0), ex(1));
        case ExprKind::EFor: return ExprDef::EFor(str(0), ex(1), ex(2));
        case ExprKind::EBreak: return ExprDef::EBreak();
        case ExprKind::EContinue: return ExprDef::EContinue();
        case ExprKind::EFunction: {
            // Creates a new list even when the argument is not an array, so args is non-null in
            // the resulting node. The list is not shared with the function node the value may have
            // come from.
            auto args = std::make_shared<std::vector<Argument>>();
            if (argAt(d, 0).isArray())
                for (const Dynamic& a : argAt(d, 0).arr().items) args->push_back(argumentFrom(a));
            // The name text is empty for null, so the separate null test is what marks the
            // function as anonymous.
            return ExprDef::EFunction(std::move(args), ex(1), str(2), !argAt(d, 2).isNull(), ty(3));
        }
        case ExprKind::EReturn: return ExprDef::EReturn(ex(0));
        case ExprKind::EArray: return ExprDef::EArray(ex(0), ex(1));
        case ExprKind::EArrayDecl: return ExprDef::EArrayDecl(list(0));
        case ExprKind::ENew: return ExprDef::ENew(str(0), list(1));
        case ExprKind::EThrow: return ExprDef::EThrow(ex(0));
        case ExprKind::ETry: return ExprDef::ETry(ex(0), str(1), ty(2), ex(3));
        case ExprKind::EObject: {
            std::vector<ObjectField> fields;
            if (argAt(d, 0).isArray())
                for (const Dynamic& f : argAt(d, 0).arr().items)
                    fields.push_back(ObjectField{text(runtime::Reflect::field(f, "name")),
                                                 exprFromDynamic(runtime::Reflect::field(f, "e"))});
            return ExprDef::EObject(std::move(fields));
        }
        case ExprKind::ETernary: return ExprDef::ETernary(ex(0), ex(1), ex(2));
        case ExprKind::ESwitch: {
            std::vector<SwitchCase> cases;
            if (argAt(d, 1).isArray())
                for (const Dynamic& c : argAt(d, 1).arr().items)
                    cases.push_back(SwitchCase{exprsFrom(runtime::Reflect::field(c, "values")),
                                               exprFromDynamic(runtime::Reflect::field(c, "expr"))});
            return ExprDef::ESwitch(ex(0), std::move(cases), ex(2));
        }
        case ExprKind::EDoWhile: return ExprDef::EDoWhile(ex(0), ex(1));
        case ExprKind::EMeta: return ExprDef::EMeta(str(0), list(1), !argAt(d, 1).isNull(), ex(2));
        case ExprKind::ECheckType: return ExprDef::ECheckType(ex(0), ty(1));
    }
    // Reached just when no case returned, and it throws, so the function does not run off its end
    // without a value.
    badShape("expression node");
}

}  // namespace iscript
