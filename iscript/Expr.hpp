#pragma once
// The vocabulary of the inline script language: constants, tokens, the positioned expression
// tree, written types, module declarations, error kinds and the interpreter's control signals.
//
// The tree is native C++ so that the interpreter walks it without dynamic lookups; scripts see
// the same data as tagged values and records through the conversions of ExprReflect.hpp.
// Every kind enumeration keeps the declared constructor order: the index is what consumers
// switch on and what the registered enumerations report.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/Object.hpp"

namespace iscript {

// A name interned once: equal names are the same address, so scopes compare them by pointer.
class Symbol {
public:
    Symbol() = default;
    explicit Symbol(const std::string* text) noexcept : text_(text) {}
    const std::string& operator*() const noexcept { return *text_; }
    operator const std::string&() const noexcept { return *text_; }
    explicit operator bool() const noexcept { return text_ != nullptr; }
    friend bool operator==(Symbol a, Symbol b) noexcept { return a.text_ == b.text_; }

private:
    const std::string* text_ = nullptr;
};
Symbol intern(std::string_view name);

class Expr;
class CType;
using ExprPtr = runtime::Ref<Expr>;
using CTypePtr = runtime::Ref<CType>;
using ExprList = std::vector<ExprPtr>;

// ---- constants ----

struct Const {
    enum Kind : uint8_t { CInt, CFloat, CString };
    Kind kind = CInt;
    int32_t i = 0;
    double f = 0.0;
    std::string s;

    static Const ofInt(int32_t v) { Const c; c.kind = CInt; c.i = v; return c; }
    static Const ofFloat(double v) { Const c; c.kind = CFloat; c.f = v; return c; }
    static Const ofString(std::string v) { Const c; c.kind = CString; c.s = std::move(v); return c; }
    friend bool operator==(const Const& a, const Const& b);
};

// ---- tokens ----

enum class TokenKind : uint8_t {
    TEof, TConst, TId, TOp, TPOpen, TPClose, TBrOpen, TBrClose, TDot, TComma, TSemicolon,
    TBkOpen, TBkClose, TQuestion, TDoubleDot, TMeta, TPrepro,
};

struct Token {
    TokenKind kind = TokenKind::TEof;
    Const c;        // TConst
    std::string s;  // TId, TOp, TMeta, TPrepro

    Token() = default;
    Token(TokenKind k) : kind(k) {}  // the argument-less kinds
    static Token constant(Const v) { Token t(TokenKind::TConst); t.c = std::move(v); return t; }
    static Token id(std::string v) { return withText(TokenKind::TId, std::move(v)); }
    static Token op(std::string v) { return withText(TokenKind::TOp, std::move(v)); }
    static Token meta(std::string v) { return withText(TokenKind::TMeta, std::move(v)); }
    static Token prepro(std::string v) { return withText(TokenKind::TPrepro, std::move(v)); }
    static Token withText(TokenKind k, std::string v) { Token t(k); t.s = std::move(v); return t; }

    bool is(TokenKind k) const { return kind == k; }
    bool isId(std::string_view v) const { return kind == TokenKind::TId && s == v; }
    bool isOp(std::string_view v) const { return kind == TokenKind::TOp && s == v; }
    // Kind by kind, argument by argument.
    friend bool operator==(const Token& a, const Token& b);
};

// ---- records inside the tree ----

struct MetadataEntry {
    std::string name;       // without the at sign
    ExprList params;        // the parenthesised arguments
    bool hasParams = false; // false: no parenthesised list was written (params is null)
};
using Metadata = std::vector<MetadataEntry>;

struct Argument {
    std::string name;
    bool opt = false;  // marked with "?"
    CTypePtr t;        // null: no type written
    ExprPtr value;     // null: no default value written
};
// Shared so that a rebuilt function node can keep the very same argument list.
using ArgumentList = std::shared_ptr<std::vector<Argument>>;

struct ObjectField {
    std::string name;
    ExprPtr e;
};

struct SwitchCase {
    ExprList values;
    ExprPtr expr;
};

// ---- written types ----

enum class CTypeKind : uint8_t { CTPath, CTFun, CTAnon, CTParent, CTOpt, CTNamed };

struct StructureField {
    std::string name;
    CTypePtr t;
    Metadata meta;
    bool hasMeta = false;  // false: the field had no metadata (meta is null)
};

// Scripts see written types as "iscript.CType" tagged values (ExprReflect.hpp).
class CType final : public runtime::Object {
public:
    CTypeKind kind = CTypeKind::CTPath;
    std::vector<std::string> path;  // CTPath
    std::vector<CTypePtr> params;   // CTPath type parameters; CTFun argument types
    bool hasParams = false;         // CTPath: parameters were written (false: null)
    CTypePtr t;                     // CTFun result; CTParent, CTOpt, CTNamed inner type (CTNamed: may be null)
    std::vector<StructureField> fields;  // CTAnon
    std::string name;               // CTNamed

    static CTypePtr makePath(std::vector<std::string> path, std::vector<CTypePtr> params, bool hasParams);
    static CTypePtr makeFun(std::vector<CTypePtr> args, CTypePtr ret);
    static CTypePtr makeAnon(std::vector<StructureField> fields);
    static CTypePtr makeParent(CTypePtr t);
    static CTypePtr makeOpt(CTypePtr t);
    static CTypePtr makeNamed(std::string name, CTypePtr t);
    std::string toString() const override;
};

// ---- the expression tree ----

enum class ExprKind : uint8_t {
    EConst, EIdent, EVar, EParent, EBlock, EField, EBinop, EUnop, ECall, EIf, EWhile, EFor,
    EBreak, EContinue, EFunction, EReturn, EArray, EArrayDecl, ENew, EThrow, ETry, EObject,
    ETernary, ESwitch, EDoWhile, EMeta, ECheckType,
};
inline constexpr int kExprKindCount = 27;
const char* exprKindName(ExprKind k);

// One node: its kind and its arguments. The slots each kind uses, in declared argument order:
//   EConst      value
//   EIdent      name
//   EVar        name; type (may be null); e1 = initial value (may be null)
//   EParent     e1
//   EBlock      list
//   EField      e1 = object; name = field
//   EBinop      name = operator; e1; e2
//   EUnop       name = operator; prefix; e1
//   ECall       e1 = callee; list = arguments
//   EIf         e1 = condition; e2 = then; e3 = else (may be null)
//   EWhile      e1 = condition; e2 = body
//   EFor        name = variable; e1 = iterated; e2 = body
//   EFunction   args; e1 = body; name (hasName false: anonymous); type = return type (may be null)
//   EReturn     e1 (may be null)
//   EArray      e1 = array; e2 = index
//   EArrayDecl  list
//   ENew        name = dotted class path; list = arguments
//   EThrow      e1
//   ETry        e1 = guarded; name = catch variable; type (may be null); e2 = catch body
//   EObject     fields
//   ETernary    e1; e2; e3
//   ESwitch     e1 = subject; cases; e2 = default (may be null)
//   EDoWhile    e1 = condition; e2 = body
//   EMeta       name; list (hasList false: null); e1 = annotated expression
//   ECheckType  e1; type
struct ExprDef {
    ExprKind kind = ExprKind::EConst;
    bool prefix = false;   // EUnop
    bool hasName = true;   // EFunction
    bool hasList = true;   // EMeta
    Const value;
    std::string name;
    ExprPtr e1, e2, e3;
    ExprList list;
    CTypePtr type;
    ArgumentList args;
    std::vector<ObjectField> fields;
    std::vector<SwitchCase> cases;

    static ExprDef EConst(Const c);
    static ExprDef EIdent(std::string id);
    static ExprDef EVar(std::string name, CTypePtr type, ExprPtr init);
    static ExprDef EParent(ExprPtr e);
    static ExprDef EBlock(ExprList items);
    static ExprDef EField(ExprPtr obj, std::string field);
    static ExprDef EBinop(std::string op, ExprPtr a, ExprPtr b);
    static ExprDef EUnop(std::string op, bool prefix, ExprPtr e);
    static ExprDef ECall(ExprPtr callee, ExprList args);
    static ExprDef EIf(ExprPtr cond, ExprPtr then, ExprPtr otherwise);
    static ExprDef EWhile(ExprPtr cond, ExprPtr body);
    static ExprDef EFor(std::string var, ExprPtr it, ExprPtr body);
    static ExprDef EBreak();
    static ExprDef EContinue();
    // An empty name with hasName false is an anonymous function.
    static ExprDef EFunction(ArgumentList args, ExprPtr body, std::string name, bool hasName, CTypePtr ret);
    static ExprDef EReturn(ExprPtr e);
    static ExprDef EArray(ExprPtr arr, ExprPtr index);
    static ExprDef EArrayDecl(ExprList items);
    static ExprDef ENew(std::string path, ExprList args);
    static ExprDef EThrow(ExprPtr e);
    static ExprDef ETry(ExprPtr body, std::string var, CTypePtr type, ExprPtr catchBody);
    static ExprDef EObject(std::vector<ObjectField> fields);
    static ExprDef ETernary(ExprPtr cond, ExprPtr a, ExprPtr b);
    static ExprDef ESwitch(ExprPtr subject, std::vector<SwitchCase> cases, ExprPtr def);
    static ExprDef EDoWhile(ExprPtr cond, ExprPtr body);
    static ExprDef EMeta(std::string name, ExprList args, bool hasArgs, ExprPtr e);
    static ExprDef ECheckType(ExprPtr e, CTypePtr type);
};

struct SlotPlan;

// What the interpreter works out about a node the first time it runs it, so that later runs
// skip the name and operator look-ups. Everything here follows from the node's own arguments
// (the slot is only a hint the interpreter checks), and a new definition clears it.
struct ExprCache {
    static constexpr int16_t kUnresolved = -2;
    Symbol sym;               // EIdent, EVar, EFor: the interned name
    uint32_t slot = 0;        // where the name was last found among the locals
    uint32_t field = 0;       // EField: where the field was last found in a record
    int16_t op = kUnresolved; // EBinop: the built-in operator's index, -1 for any other
    bool hasValue = false;
    runtime::Dynamic value;   // EConst: the constant as a value
    // ECall: the function value last called here and the script function behind it, valid
    // while no script function value has gone since (calleeEpoch).
    const void* callee = nullptr;
    void* calleeTarget = nullptr;
    uint64_t calleeEpoch = 0;
    // EIdent: where the name's value sat in the globals map when last read there, good while
    // the same map still has the mark it had then.
    const void* globals = nullptr;
    uint64_t globalsMark = 0;
    const runtime::Dynamic* global = nullptr;
    // A node of a function body whose plan (Slots.hpp) settled it: the plan's id (plus one for a
    // name whose slot holds a shared cell), the frame slot of the name (EIdent, EVar, EFor, ETry,
    // named EFunction) and whether the slot holds a shared cell; EFunction: its index among the
    // plan's captures, and its own body's plan; a program's root: the program's plan.
    uint64_t plan = 0;
    uint32_t frameSlot = 0;
    uint32_t captures = 0;
    bool boxed = false;
    std::shared_ptr<const SlotPlan> own;
    std::shared_ptr<const SlotPlan> program;
};

// Counts the definitions replaced in any tree, so that plans made from a tree can tell.
// Read in line: every call of a planned function checks it.
inline std::atomic<uint64_t> gTreeEdits{0};
inline uint64_t treeEdits() { return gTreeEdits.load(std::memory_order_relaxed); }
void noteTreeEdit();

// A positioned expression: the node, the first and last character offsets (inclusive), the
// origin name and the parser's line when the record was made.
// What a parsed node counts in the game's account of code, given back when the node goes. A
// copy of a node is counted by nothing.
class CodeBytes {
public:
    CodeBytes() noexcept = default;
    CodeBytes(const CodeBytes&) noexcept {}
    CodeBytes& operator=(const CodeBytes&) noexcept { return *this; }
    ~CodeBytes() { runtime::MemoryAccount::give(bytes_, runtime::MemoryAccount::Kind::Code); }
    // False, and nothing counted, when the account refuses them.
    bool take(int64_t bytes, std::string* error) {
        if (!runtime::MemoryAccount::take(bytes, runtime::MemoryAccount::Kind::Code, error)) return false;
        bytes_ += bytes;
        return true;
    }

private:
    int64_t bytes_ = 0;
};

class Expr final : public runtime::Object {
    RT_CLASS(Expr)
public:
    ExprDef e;
    int32_t pmin = 0;
    int32_t pmax = 0;
    std::string origin;
    int32_t line = 0;

    Expr() = default;
    Expr(ExprDef def, int32_t pmin, int32_t pmax, std::string origin, int32_t line)
        : e(std::move(def)), pmin(pmin), pmax(pmax), origin(std::move(origin)), line(line) {}
    ExprKind kind() const noexcept { return e.kind; }
    std::string toString() const override;
    // Replaces the node's definition and forgets what was worked out from the old one.
    void define(ExprDef def) {
        e = std::move(def);
        cache = ExprCache();
        noteTreeEdit();
    }

    mutable ExprCache cache;
    CodeBytes code;
};

// The node's name, interned the first time it is asked for.
[[gnu::always_inline]] inline Symbol symbolOf(const Expr* e) {
    if (!e->cache.sym) [[unlikely]]
        e->cache.sym = intern(e->e.name);
    return e->cache.sym;
}

// Trees compare node by node and argument by argument; positions are left out.
bool sameTree(const Expr* a, const Expr* b);
bool sameType(const CType* a, const CType* b);

// ---- module declarations ----

enum class FieldAccess : uint8_t { APublic, APrivate, AInline, AOverride, AStatic, AMacro };

struct FunctionDecl {
    ArgumentList args;
    ExprPtr expr;  // the body
    CTypePtr ret;  // null: no return type
};

struct VarDecl {
    std::string get, set;  // accessor names
    bool hasAccessors = false;  // false: get and set are null
    CTypePtr type;
    ExprPtr expr;
};

struct FieldDecl {
    enum Kind : uint8_t { KFunction, KVar };
    std::string name;
    Metadata meta;
    std::vector<FieldAccess> access;
    Kind kind = KVar;
    FunctionDecl function;  // KFunction
    VarDecl var;            // KVar
};

struct ClassDecl {
    std::string name;
    Metadata meta;
    bool isPrivate = false;
    bool isExtern = false;
    CTypePtr extend;
    std::vector<CTypePtr> implement;
    std::vector<FieldDecl> fields;
};

struct TypeDecl {
    std::string name;
    Metadata meta;
    bool isPrivate = false;
    CTypePtr t;
};

struct ModuleDecl {
    enum Kind : uint8_t { DPackage, DImport, DClass, DTypedef };
    Kind kind = DPackage;
    std::vector<std::string> path;  // DPackage, DImport
    bool everything = false;        // DImport written with ".*"
    ClassDecl cls;                  // DClass
    TypeDecl typedefDecl;           // DTypedef
};
// An entry is null where a declaration could not be read while errors are resumed.
using Module = std::vector<std::shared_ptr<ModuleDecl>>;

// ---- errors ----

enum class ErrorKind : uint8_t {
    EInvalidChar, EUnexpected, EUnterminatedString, EUnterminatedComment, EInvalidPreprocessor,
    EUnknownVariable, EInvalidIterator, EInvalidOp, EInvalidAccess, ECustom,
};

struct ErrorDef {
    ErrorKind kind = ErrorKind::ECustom;
    int32_t code = 0;  // EInvalidChar
    std::string text;  // every other kind with an argument

    static ErrorDef invalidChar(int32_t c) { return {ErrorKind::EInvalidChar, c, {}}; }
    static ErrorDef of(ErrorKind k, std::string text = {}) { return {k, 0, std::move(text)}; }
    // The message part of the error line.
    std::string message() const;
};

// The error value scripts and hosts see; thrown as a runtime::Exception carrying it.
class Error final : public runtime::Object {
    RT_CLASS(Error)
public:
    ErrorDef e;
    int32_t pmin = 0;
    int32_t pmax = 0;
    std::string origin;
    int32_t line = 0;

    Error() = default;
    Error(ErrorDef e, int32_t pmin, int32_t pmax, std::string origin, int32_t line)
        : e(std::move(e)), pmin(pmin), pmax(pmax), origin(std::move(origin)), line(line) {}
    // origin ":" line ": " message
    std::string toString() const override;
};

[[noreturn]] void throwError(ErrorDef e, int32_t pmin, int32_t pmax, const std::string& origin, int32_t line);
// The error inside a caught runtime::Exception, or null when it carries something else.
const Error* errorOf(const std::exception& ex);

// ---- the interpreter's control signals ----

enum class Stop : uint8_t { SBreak, SContinue, SReturn };

}  // namespace iscript
