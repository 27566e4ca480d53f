#include "iscript/Interp.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <typeinfo>

#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Collections.hpp"
#include "runtime/Errors.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/IntIterator.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/ScriptEnds.hpp"
#include "runtime/ScriptOwner.hpp"
#include "runtime/Trace.hpp"

namespace iscript {

using runtime::Args;
using runtime::Dynamic;
using runtime::Kind;

namespace {

// The operator table, in the order initOps fills it.
enum Op : int {
    OpAdd, OpSub, OpMul, OpDiv, OpMod, OpAnd, OpOr, OpXor, OpShl, OpShr, OpUShr,
    OpEq, OpNeq, OpGte, OpLte, OpGt, OpLt, OpBoolOr, OpBoolAnd, OpAssign, OpInterval,
    OpAddEq, OpSubEq, OpMulEq, OpDivEq, OpModEq, OpAndEq, OpOrEq, OpXorEq, OpShlEq, OpShrEq, OpUShrEq,
    OpCount
};
static_assert(OpCount == 32, "builtinLive_ holds one flag per built-in operator");
const char* const kOpNames[OpCount] = {
    "+", "-", "*", "/", "%", "&", "|", "^", "<<", ">>", ">>>", "==", "!=", ">=", "<=", ">", "<",
    "||", "&&", "=", "...", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>=", ">>>="};

int opIndexOf(const std::string& s) {
    switch (s.size()) {
        case 1:
            switch (s[0]) {
                case '+': return OpAdd;
                case '-': return OpSub;
                case '*': return OpMul;
                case '/': return OpDiv;
                case '%': return OpMod;
                case '&': return OpAnd;
                case '|': return OpOr;
                case '^': return OpXor;
                case '>': return OpGt;
                case '<': return OpLt;
                case '=': return OpAssign;
                default: return -1;
            }
        case 2:
            if (s[1] == '=') {
                switch (s[0]) {
                    case '=': return OpEq;
                    case '!': return OpNeq;
                    case '>': return OpGte;
                    case '<': return OpLte;
                    case '+': return OpAddEq;
                    case '-': return OpSubEq;
                    case '*': return OpMulEq;
                    case '/': return OpDivEq;
                    case '%': return OpModEq;
                    case '&': return OpAndEq;
                    case '|': return OpOrEq;
                    case '^': return OpXorEq;
                    default: return -1;
                }
            }
            if (s[0] != s[1]) return -1;
            switch (s[0]) {
                case '<': return OpShl;
                case '>': return OpShr;
                case '|': return OpBoolOr;
                case '&': return OpBoolAnd;
                default: return -1;
            }
        case 3:
            if (s[0] == '.' && s[1] == '.' && s[2] == '.') return OpInterval;
            if (s[0] != s[1]) return -1;
            if (s[0] == '>' && s[2] == '>') return OpUShr;
            if (s[0] == '<' && s[2] == '=') return OpShlEq;
            if (s[0] == '>' && s[2] == '=') return OpShrEq;
            return -1;
        case 4: return s[0] == '>' && s[1] == '>' && s[2] == '>' && s[3] == '=' ? OpUShrEq : -1;
        default: return -1;
    }
}

// The five kinds the equality and ordering rules tell apart (null on its own).
enum class VK : uint8_t { Null, IntLike, Int64, Float, String, Other };

VK kindOf(const Dynamic& v) {
    switch (v.kind()) {
        case Kind::Null: return VK::Null;
        case Kind::Bool: case Kind::Int: return VK::IntLike;
        case Kind::Int64: return VK::Int64;
        case Kind::Float: return VK::Float;
        case Kind::String: return VK::String;
        default: return VK::Other;
    }
}
bool isNumberKind(VK k) { return k == VK::IntLike || k == VK::Int64 || k == VK::Float; }
int64_t asInt64(const Dynamic& v) {
    switch (v.kind()) {
        case Kind::Bool: return v.asBool() ? 1 : 0;
        case Kind::Int: return v.asInt();
        case Kind::Int64: return v.asInt64();
        default: return 0;
    }
}

bool sameOther(const Dynamic& a, const Dynamic& b) {
    if (a.isEnumValue() && b.isEnumValue()) {
        const runtime::EnumValueData& x = a.enumData();
        const runtime::EnumValueData& y = b.enumData();
        if (&x == &y) return true;
        if (x.type != y.type || x.index != y.index || x.args.size() != y.args.size()) return false;
        for (size_t i = 0; i < x.args.size(); ++i)
            if (!Interp::equals(x.args[i], y.args[i])) return false;
        return true;
    }
    return a == b;
}

template <class T>
bool ordered(T a, T b, bool orEqual) {
    return orEqual ? a <= b : a < b;
}

Dynamic addValues(const Dynamic& a, const Dynamic& b) {
    if (a.isNumber() && b.isNumber()) return Dynamic(a.asFloat() + b.asFloat());
    const std::string x = a.isString() ? std::string() : a.toString();
    const std::string y = b.isString() ? std::string() : b.toString();
    return Dynamic::joined(a.isString() ? std::string_view(a.str()) : std::string_view(x),
                           b.isString() ? std::string_view(b.str()) : std::string_view(y));
}

// applyOp for all but sums, differences and products of two numbers, which it works out in line.
[[gnu::noinline]] Dynamic applyOther(int op, const Dynamic& a, const Dynamic& b) {
    if (a.isNumber() && b.isNumber()) {
        // Integers and floats alike compare and count as doubles, which hold every integer exactly.
        const double x = a.asFloat(), y = b.asFloat();
        switch (op) {
            case OpDiv: return Dynamic(x / y);
            case OpEq: return Dynamic(x == y);
            case OpNeq: return Dynamic(x != y);
            case OpGte: return Dynamic(x >= y);
            case OpLte: return Dynamic(x <= y);
            case OpGt: return Dynamic(x > y);
            case OpLt: return Dynamic(x < y);
            default: break;
        }
    }
    switch (op) {
        case OpAdd: return addValues(a, b);
        case OpSub: return Dynamic(a.toFloat() - b.toFloat());
        case OpMul: return Dynamic(a.toFloat() * b.toFloat());
        case OpDiv: return Dynamic(a.toFloat() / b.toFloat());
        case OpMod: return Dynamic(std::fmod(a.toFloat(), b.toFloat()));
        case OpAnd: return Dynamic(a.toInt() & b.toInt());
        case OpOr: return Dynamic(a.toInt() | b.toInt());
        case OpXor: return Dynamic(a.toInt() ^ b.toInt());
        case OpShl: return Dynamic(int32_t(uint32_t(a.toInt()) << (b.toInt() & 31)));
        case OpShr: return Dynamic(a.toInt() >> (b.toInt() & 31));
        case OpUShr: return Dynamic(int32_t(uint32_t(a.toInt()) >> (b.toInt() & 31)));
        case OpEq: return Dynamic(Interp::equals(a, b));
        case OpNeq: return Dynamic(Interp::notEquals(a, b));
        case OpGte: return Dynamic(Interp::less(b, a, true));
        case OpLte: return Dynamic(Interp::less(a, b, true));
        case OpGt: return Dynamic(Interp::less(b, a, false));
        case OpLt: return Dynamic(Interp::less(a, b, false));
        case OpInterval: return Dynamic(runtime::make<runtime::IntIterator>(a.toInt(), b.toInt()));
        default: return Dynamic();
    }
}

// Values of a base operator (the ones a compound assignment can use, and the comparisons).
[[gnu::always_inline]] inline Dynamic applyOp(int op, const Dynamic& a, const Dynamic& b) {
    // Two integers sum exactly in 64 bits: the value is the one the double would give, without
    // the round trip through it (products could round, so they take the double's way).
    if (a.isInt() && b.isInt() && (op == OpAdd || op == OpSub)) {
        const int64_t r = op == OpAdd ? int64_t(a.asInt()) + b.asInt() : int64_t(a.asInt()) - b.asInt();
        if (r >= -1 && r <= 255) return Dynamic(int32_t(r));
        return Dynamic(double(r));  // out of the integer range: a float
    }
    if (a.isNumber() && b.isNumber()) {
        const double x = a.asFloat(), y = b.asFloat();
        switch (op) {
            case OpAdd: return Dynamic(x + y);
            case OpSub: return Dynamic(x - y);
            case OpMul: return Dynamic(x * y);
            default: break;
        }
    }
    return applyOther(op, a, b);
}

// A comparison of two numbers of one type; done is false when op is no comparison.
template <class T>
[[gnu::always_inline]] inline bool compareNumbers(int op, T x, T y, bool& done) {
    done = true;
    switch (op) {
        case OpEq: return x == y;
        case OpNeq: return x != y;
        case OpGte: return x >= y;
        case OpLte: return x <= y;
        case OpGt: return x > y;
        case OpLt: return x < y;
        default: done = false; return false;
    }
}

// A comparison operator's truth, without making its value when both sides are numbers.
[[gnu::always_inline]] inline bool compares(int op, const Dynamic& a, const Dynamic& b) {
    bool done = false;
    if (a.isInt() && b.isInt()) {
        const bool r = compareNumbers(op, a.asInt(), b.asInt(), done);
        if (done) return r;
    }
    if (a.isNumber() && b.isNumber()) {
        const bool r = compareNumbers(op, a.asFloat(), b.asFloat(), done);
        if (done) return r;
    }
    return Interp::isTrue(applyOp(op, a, b));
}

// The base operator of a compound assignment.
int baseOf(int compound) { return compound - OpAddEq; }

Dynamic indexRead(const Dynamic& a, int32_t i) {
    if (a.isNull()) runtime::throwNullObject();
    if (a.isArray() || a.isList()) return a.arr().get(i);
    return Dynamic();
}


// old plus delta, where a text gets delta's decimal text appended.
Dynamic incremented(const Dynamic& old, int delta) {
    if (old.isString()) return Dynamic::joined(old.str(), std::to_string(delta));
    return Dynamic(old.toFloat() + delta);
}

Dynamic exprValue(const Expr* e) { return e ? Dynamic::instance(const_cast<Expr*>(e)) : Dynamic(); }

const runtime::EnumInfo* stopEnum() {
    static const runtime::EnumInfo* info = runtime::registry::resolveEnum("iscript._Interp.Stop");
    return info;
}

// A thrown runtime value that is one of the interpreter's own control signals.
bool stopOf(const runtime::Exception& ex, Interp::Flow& flow) {
    const Dynamic& v = ex.value();
    if (!v.isEnumValue() || !stopEnum() || v.enumData().type != stopEnum()) return false;
    switch (v.enumData().index) {
        case 0: flow = Interp::Flow::Break; return true;
        case 1: flow = Interp::Flow::Continue; return true;
        case 2: flow = Interp::Flow::Return; return true;
        default: return false;
    }
}

Interp::Flow flowOf(Stop s) {
    switch (s) {
        case Stop::SBreak: return Interp::Flow::Break;
        case Stop::SContinue: return Interp::Flow::Continue;
        case Stop::SReturn: return Interp::Flow::Return;
    }
    return Interp::Flow::Normal;
}

[[noreturn]] void throwStop(Interp::Flow f) {
    switch (f) {
        case Interp::Flow::Break: throw StopSignal{Stop::SBreak};
        case Interp::Flow::Continue: throw StopSignal{Stop::SContinue};
        default: throw StopSignal{Stop::SReturn};
    }
}

// Small argument lists live on the stack.
class ArgBuffer {
public:
    explicit ArgBuffer(size_t n) : n_(n) {
        if (n > kInline) heap_.resize(n);
        else
            for (size_t i = 0; i < n; ++i) new (&inlineAt(i)) Dynamic();
    }
    ~ArgBuffer() {
        if (n_ <= kInline)
            for (size_t i = n_; i-- > 0;) inlineAt(i).~Dynamic();
    }
    ArgBuffer(const ArgBuffer&) = delete;
    ArgBuffer& operator=(const ArgBuffer&) = delete;
    Dynamic& operator[](size_t i) { return n_ > kInline ? heap_[i] : inlineAt(i); }
    Args args() const {
        return Args(n_ > kInline ? heap_.data() : reinterpret_cast<const Dynamic*>(inline_), n_);
    }

private:
    static constexpr size_t kInline = 6;
    Dynamic& inlineAt(size_t i) { return reinterpret_cast<Dynamic*>(inline_)[i]; }
    size_t n_;
    alignas(Dynamic) unsigned char inline_[kInline * sizeof(Dynamic)];
    std::vector<Dynamic> heap_;
};

// Bumped whenever a function value made from a script function goes, so that a call site
// that remembers one by address can tell it is still the same.
std::atomic<uint64_t> gScriptFunctionsGone{1};

// What a script function's value holds: the function, and the bump when it goes.
struct FunctionHold {
    runtime::Ref<ScriptFunction> sf;
    FunctionHold(runtime::Ref<ScriptFunction> f) : sf(std::move(f)) {}
    FunctionHold(const FunctionHold&) = default;
    FunctionHold& operator=(const FunctionHold&) = delete;
    ~FunctionHold() { gScriptFunctionsGone.fetch_add(1, std::memory_order_relaxed); }
};

}  // namespace

// ---- script functions ----

class ScriptFunction final : public runtime::Object {
public:
    std::string name;
    bool hasName = false;
    ExprPtr body;
    ArgumentList args;
    std::vector<Symbol> params;  // the argument names, interned
    size_t minParams = 0;
    bool distinctParams = true;  // no argument name is written twice
    SlotPlanPtr plan;            // null: the call's locals are named cells
    Interp::Locals captured;
    runtime::ScriptOwner::Link owner;  // the script whose code made it
    runtime::MemoryAccount::Share held{runtime::MemoryAccount::Kind::Scripts};
    std::shared_ptr<Interp*> interp;
    const runtime::Function* value = nullptr;  // the function value made of it, which owns it

    ~ScriptFunction() override {
        if (Interp* ip = interp ? *interp : nullptr) ip->functions_.erase(value);
    }

    void putCaptured(Symbol n, const CellPtr& cell) {
        for (auto& l : captured)
            if (l.name == n) {
                l.cell = cell;
                return;
            }
        captured.push_back({n, cell});
    }

    // From the host: an evaluation of its own.
    Dynamic call(Args given);
    // From a call site of the interpreter that made it, inside an evaluation.
    Dynamic enter(Interp& in, Args given);
    // The same with the arguments worked out at the next level's frame.
    Dynamic enter(Interp& in, Interp::ArgFrame& placed);

private:
    Dynamic runPicked(Interp& in, Args given);
    Dynamic run(Interp& in, Args given, const int32_t* pick, Interp::ArgFrame* placed);
};

// Bookkeeping of an evaluation entered from outside the interpreter: limits count from here.
struct Interp::Entry {
    explicit Entry(Interp& in) : in(in) {
        if (in.entries_++ == 0) {
            in.stackBase_ = static_cast<const char*>(__builtin_frame_address(0));
            in.stackLimit_ = in.stackBase_ - in.maxStackBytes;
            in.steps_ = 0;
            in.nextCheck_ = 0;
            in.charged_ = 0;
            in.aborting_ = false;
            in.plain_ = typeid(in) == typeid(Interp);
        }
    }
    // Held at every level: a program run from inside another (a host call the running code
    // made) is let go by its caller as soon as it ends, and the caller's curExpr still points
    // into it until the caller's next step.
    ~Entry() {
        --in.entries_;
        in.keepExpr_ = runtime::Ref<Expr>(const_cast<Expr*>(in.curExpr));
    }
    Interp& in;
    // Inline code is a mod's: what it makes the engine open stays in the game's folders.
    runtime::ScriptRun script;
};

// The scope and frame of a call at its nesting level, vectors kept with their capacity for the
// next call at that level; the caller's scope waits in it meanwhile. The caller's scope comes
// back however the body ends; locals the body declared belong to the call, so an error leaves
// none of them on the undo stack.
[[gnu::always_inline]] inline Interp::CallFrame::CallFrame(Interp& in, const SlotPlan* plan, bool placed)
    : in(in), level(size_t(in.calls_) - placed), depth(in.depth), oldDecl(in.declared.size()), plan(in.plan_),
      planId(in.planId_), slots(in.slots_), used(plan ? plan->size : 0), placed(placed) {
    if (!placed) {
        if (in.frames_.size() <= level) in.frames_.resize(level + 1);
        ++in.calls_;
    }
    in.plan_ = plan;
    in.planId_ = plan ? plan->id : kNoPlan;
    if (plan) {
        // Slots between calls are null: the level's vector grows to the largest frame once.
        std::vector<Dynamic>& values = in.frames_[level].slots;
        if (values.size() < used) values.resize(used);
        in.slots_ = values.data();
    }
}

[[gnu::always_inline]] inline Interp::CallFrame::~CallFrame() {
    if (in.declared.size() > oldDecl) in.declared.resize(oldDecl);
    // Without a scope of its own the call found an empty one: names put there since go too.
    if (ownScope || !in.locals.empty()) std::swap(in.locals, in.frames_[level].scope);
    in.depth = depth;
    Dynamic* values = in.slots_;
    in.plan_ = plan;
    in.planId_ = planId;
    in.slots_ = slots;
    // A value that goes here may run code that calls back in: such a call takes the next
    // level, and may grow the frame stack meanwhile (a level's vectors keep their storage).
    if (!in.frames_[level].scope.empty()) {
        Interp::Locals own = std::move(in.frames_[level].scope);
        in.recycleCells(own);
        own.clear();
        in.frames_[level].scope = std::move(own);
    }
    for (size_t i = 0; i < used; ++i) Dynamic gone = std::move(values[i]);
    if (!placed) --in.calls_;
}

// The arguments of a call site, worked out straight into the frame at the next nesting level,
// which calls made meanwhile leave alone: a script function that runs by slots takes them
// there as its first slots.
struct Interp::ArgFrame {
    ArgFrame(Interp& in, size_t n) : in(in), level(size_t(in.calls_)), n(n) {
        if (in.frames_.size() <= level) in.frames_.resize(level + 1);
        std::vector<Dynamic>& values = in.frames_[level].slots;
        if (values.size() < n) values.resize(n);
        slots = values.data();
        ++in.calls_;
    }
    ~ArgFrame() {
        // A value that goes here may run code that calls back in: it takes the level above.
        Dynamic* values = in.frames_[level].slots.data();
        for (size_t i = 0; i < n; ++i) Dynamic gone = std::move(values[i]);
        --in.calls_;
    }
    ArgFrame(const ArgFrame&) = delete;
    ArgFrame& operator=(const ArgFrame&) = delete;
    Args args() const { return Args(slots, n); }
    Interp& in;
    size_t level;
    size_t n;  // 0 once a call's frame holds them
    Dynamic* slots;
};

Dynamic ScriptFunction::call(Args given) {
    Interp* ip = *interp;
    if (!ip) runtime::throwNullObject();
    Interp::Entry entry(*ip);
    return enter(*ip, given);
}

[[gnu::noinline]] Dynamic ScriptFunction::enter(Interp& in, Args given) {
    if (given.size() == params.size()) [[likely]]
        return run(in, given, nullptr, nullptr);
    return runPicked(in, given);
}

[[gnu::always_inline]] inline Dynamic ScriptFunction::enter(Interp& in, Interp::ArgFrame& placed) {
    if (plan && plan->edits != treeEdits()) [[unlikely]]
        plan = nullptr;  // a tree was redefined since: the body may no longer be what was planned
    // Shared parameters need cells, and a count that differs needs its values moved.
    if (plan && !plan->boxedParams && placed.n == params.size()) [[likely]]
        return run(in, placed.args(), nullptr, &placed);
    return enter(in, placed.args());
}

// Which given value each parameter takes (-1: none, it starts null).
[[gnu::noinline]] Dynamic ScriptFunction::runPicked(Interp& in, Args given) {
    const size_t n = params.size();
    if (given.size() < minParams) {
        std::string msg = "Invalid number of parameters. Got " + std::to_string(given.size()) + ", required " +
                          std::to_string(minParams);
        if (hasName) msg += " for function '" + name + "'";
        in.error(ErrorDef::of(ErrorKind::ECustom, msg));
    }
    int32_t inlinePick[8];
    std::vector<int32_t> heapPick;
    int32_t* out = n <= 8 ? inlinePick : (heapPick.resize(n), heapPick.data());
    size_t extra = given.size() - minParams, pos = 0;
    for (size_t i = 0; i < n; ++i) {
        out[i] = -1;
        if ((*args)[i].opt) {
            if (extra > 0) {
                out[i] = int32_t(pos++);
                --extra;
            }
        } else {
            out[i] = int32_t(pos++);
        }
    }
    return run(in, given, out, nullptr);
}

// pick: null when every parameter takes the given value at its own place. placed: the
// arguments sit in the frame already (the plan is usable and takes them as they are).
[[gnu::always_inline]] inline Dynamic ScriptFunction::run(Interp& in, Args given, const int32_t* pick,
                                                          Interp::ArgFrame* placed) {
    const size_t n = params.size();
    in.step();
    in.checkDepth();
    if (!placed && plan && plan->edits != treeEdits()) [[unlikely]]
        plan = nullptr;  // a tree was redefined since: the body may no longer be what was planned

    Interp::CallFrame frame(in, plan.get(), placed != nullptr);
    if (placed) placed->n = 0;
    if (plan && captured.empty() && in.locals.empty()) {
        frame.ownScope = false;  // the empty scope the call finds is as good as a fresh one
    } else {
        Interp::Level& level = in.frames_[frame.level];
        if (!captured.empty()) level.scope.assign(captured.begin(), captured.end());  // else empty already
        std::swap(in.locals, level.scope);
    }
    in.depth++;
    if (placed) {
        // The parameters sit in their slots already.
    } else if (plan) {
        // The parameters come first, each a value or a shared cell.
        Dynamic* slots = in.slots_;
        if (!plan->boxedParams && !pick) {
            for (size_t i = 0; i < n; ++i) slots[i] = given[i];
        } else {
            for (size_t i = 0; i < n; ++i) {
                const int32_t k = pick ? pick[i] : int32_t(i);
                if (plan->boxed[i]) slots[i] = Dynamic(in.newCell(k >= 0 ? given[size_t(k)] : Dynamic()));
                else if (k >= 0) slots[i] = given[size_t(k)];
            }
        }
    } else if (distinctParams && captured.empty()) {
        // Nothing in the new scope can share a name with an argument: each goes at the end.
        for (size_t i = 0; i < n; ++i) {
            const int32_t k = pick ? pick[i] : int32_t(i);
            in.locals.push_back({params[i], in.newCell(k >= 0 ? given[size_t(k)] : Dynamic())});
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            const int32_t k = pick ? pick[i] : int32_t(i);
            uint32_t hint = uint32_t(in.locals.size());
            in.putLocal(params[i], in.newCell(k >= 0 ? given[size_t(k)] : Dynamic()), hint);
        }
    }
    frame.oldDecl = in.declared.size();

    bool returned = false;
    const Expr* b = body.get();
    // A body that is one return statement gives its value as the result, without going
    // through the return: signals inside it end the same way.
    if (b && b->kind() == ExprKind::EReturn && b->e.e1) return in.runBody(b->e.e1.get(), returned);
    Dynamic r = in.runBody(b, returned);
    if (!returned) r = Dynamic();
    return r;
}

// ---- construction and state ----

RT_REFLECT(LocalCell, "iscript.LocalCell", void) { b.field("r", &LocalCell::r); }

namespace {
std::vector<Interp*>& liveInterps() {
    // Never destroyed: an interpreter a static holds ends after every other static.
    static auto* const live = new std::vector<Interp*>;
    return *live;
}
}  // namespace

void Interp::letGoOfCaptures(const runtime::ScriptOwner& owner) {
    // Held while their captures go: a capture may hold the last count of another function.
    std::vector<runtime::Ref<ScriptFunction>> made;
    for (Interp* in : liveInterps())
        for (auto it = in->functions_.begin(); it != in->functions_.end();) {
            if (it->second->owner.lock().get() != &owner) {
                ++it;
                continue;
            }
            made.emplace_back(it->second);
            // No call site runs it straight any more: every call goes through the owner's guard,
            // which answers null for a closed owner.
            it = in->functions_.erase(it);
        }
    if (made.empty()) return;
    gScriptFunctionsGone.fetch_add(1, std::memory_order_relaxed);
    for (const auto& sf : made) Locals().swap(sf->captured);
}

namespace {
const bool capturesLetGo = (runtime::ScriptOwner::setOnClosed(&Interp::letGoOfCaptures), true);
}  // namespace

Interp::Interp() : self_(std::make_shared<Interp*>(this)) {
    (void)capturesLetGo;
    spareCells_.reserve(kSpareCells);  // giving a cell back never allocates
    resetVariables();
    initOps();
    liveInterps().push_back(this);
}

Interp::~Interp() {
    std::erase(liveInterps(), this);
    *self_ = nullptr;
    // Functions that outlive the interpreter cannot run; what they captured and their code
    // (counted as the game's) can go now.
    std::vector<runtime::Ref<ScriptFunction>> alive;
    alive.reserve(functions_.size());
    for (const auto& entry : functions_) alive.emplace_back(entry.second);
    functions_.clear();
    for (auto& f : alive) {
        f->captured.clear();
        f->body = nullptr;
        f->args = nullptr;
        f->plan = nullptr;
    }
}

runtime::StringMapData& Interp::vars() {
    if (variables.kind() != Kind::StringMap) variables = Dynamic::stringMap();
    return variables.smap();
}

void Interp::resetVariables() {
    variables = Dynamic::stringMap();
    auto& m = variables.smap().items;
    m["null"] = Dynamic();
    m["true"] = Dynamic(true);
    m["false"] = Dynamic(false);
    std::shared_ptr<Interp*> self = self_;
    m["trace"] = Dynamic::function([self](Args a) {
        runtime::PosInfos pos;
        Interp* ip = *self;
        if (ip && ip->curExpr) {
            pos.fileName = ip->curExpr->origin;
            pos.lineNumber = ip->curExpr->line;
        } else {
            pos.fileName = "iscript";
        }
        if (a.size() > 1) pos.customParams = std::vector<Dynamic>(a.begin() + 1, a.end());
        runtime::trace(a.empty() ? Dynamic() : a[0], pos);
        return Dynamic();
    });
}

void Interp::setVar(const std::string& name, Dynamic v) { vars().items.insert_or_assign(name, std::move(v)); }

LocalCell* Interp::findLocalScan(Symbol s, uint32_t& hint) const {
    const size_t n = locals.size();
    for (size_t i = n; i-- > 0;)
        if (locals[i].name == s) {
            hint = uint32_t(i);
            return locals[i].cell.get();
        }
    return nullptr;
}

void Interp::putLocal(Symbol s, CellPtr cell, uint32_t& hint) {
    const size_t n = locals.size();
    if (hint < n && locals[hint].name == s) {
        locals[hint].cell = std::move(cell);
        return;
    }
    for (size_t i = n; i-- > 0;)
        if (locals[i].name == s) {
            hint = uint32_t(i);
            locals[i].cell = std::move(cell);
            return;
        }
    hint = uint32_t(n);
    locals.push_back({s, std::move(cell)});
}

LocalCell* Interp::findLocal(const std::string& name) const {
    uint32_t hint = 0;
    return findLocal(intern(name), hint);
}

void Interp::putLocal(const std::string& name, CellPtr cell) {
    uint32_t hint = 0;
    putLocal(intern(name), std::move(cell), hint);
}

// In line: every call makes and gives back a cell per argument.
[[gnu::always_inline]] inline CellPtr Interp::newCell(Dynamic v) {
    if (spareCells_.empty()) [[unlikely]]
        return runtime::make<LocalCell>(std::move(v));
    CellPtr c = std::move(spareCells_.back());
    spareCells_.pop_back();
    c->r = std::move(v);
    return c;
}

[[gnu::always_inline]] inline void Interp::recycleCells(Locals& scope) {
    for (Local& l : scope)
        if (l.cell && l.cell->refCount() == 1 && spareCells_.size() < kSpareCells) {
            // The value goes now, as it would have with the cell.
            Dynamic gone = std::move(l.cell->r);
            spareCells_.push_back(std::move(l.cell));
        }
}

void Interp::restoreDeclared(size_t count) {
    while (declared.size() > count) {
        DeclaredEntry d = std::move(declared.back());
        declared.pop_back();
        putLocal(d.n, std::move(d.old), d.slot);
    }
}

void Interp::bindSlot(const Expr* e, Dynamic v) {
    Dynamic& slot = slots_[e->cache.frameSlot];
    if (e->cache.boxed) slot = Dynamic(newCell(std::move(v)));
    else slot.swap(v);  // the old value goes as v does
}

void Interp::declare(const std::string& n, Dynamic v) {
    const Symbol s = intern(n);
    uint32_t hint = 0;
    declared.push_back({s, CellPtr(findLocal(s, hint)), hint});
    putLocal(s, newCell(std::move(v)), hint);
    declared.back().slot = hint;
}

namespace {
// A name looked up in the globals map, compared byte by byte in line: script names are short,
// so a call to the library's memcmp per tree node costs more than the comparison itself.
struct ShortName {
    const char* p;
    size_t n;
};
[[gnu::always_inline]] inline int compareNames(const char* a, size_t na, const char* b, size_t nb) {
    const size_t n = na < nb ? na : nb;
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return (unsigned char)a[i] < (unsigned char)b[i] ? -1 : 1;
    return na < nb ? -1 : na > nb ? 1 : 0;
}
inline bool operator<(const std::string& a, ShortName b) { return compareNames(a.data(), a.size(), b.p, b.n) < 0; }
inline bool operator<(ShortName a, const std::string& b) { return compareNames(a.p, a.n, b.data(), b.size()) < 0; }

// Names of different lengths differ: the lengths are compared before any byte.
[[gnu::always_inline]] inline bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// A record's field by name, the names compared in line as above. Records of one shape keep
// a field at one index, so the place the node found it last is tried first.
[[gnu::always_inline]] inline Dynamic* fieldOf(runtime::RecordData& r, const std::string& name, uint32_t& hint) {
    auto& fs = r.fields;
    if (hint < fs.size() && sameName(fs[hint].first, name)) [[likely]]
        return &fs[hint].second;
    for (size_t i = 0; i < fs.size(); ++i)
        if (sameName(fs[i].first, name)) {
            hint = uint32_t(i);
            return &fs[i].second;
        }
    return nullptr;
}
}  // namespace

Dynamic& Interp::globalEntry(const std::string& id) {
    auto& m = vars().items;
    auto it = m.find(ShortName{id.data(), id.size()});
    if (it == m.end()) error(ErrorDef::of(ErrorKind::EUnknownVariable, id));
    return it->second;
}

Dynamic Interp::global(const std::string& id) { return globalEntry(id); }

const Dynamic& Interp::findGlobal(const Expr* e) {
    const Dynamic& v = globalEntry(e->e.name);
    ExprCache& c = e->cache;
    c.globals = &variables.smap();
    c.globalsMark = variables.smap().items.mark();
    c.global = &v;
    return v;
}

Dynamic Interp::resolve(const std::string& id) {
    if (LocalCell* c = findLocal(id)) return c->r;
    return global(id);
}

void Interp::error(ErrorDef e, bool) {
    if (curExpr) throwError(std::move(e), curExpr->pmin, curExpr->pmax, curExpr->origin, curExpr->line);
    throwError(std::move(e), 0, 0, "iscript", 0);
}

void Interp::rethrow(const Dynamic& e) { throw runtime::Exception(e); }

Dynamic Interp::posInfos() const {
    if (curExpr) return Dynamic::record({{"fileName", curExpr->origin}, {"lineNumber", curExpr->line}});
    return Dynamic::record({{"fileName", "iscript"}, {"lineNumber", 0}});
}

// The watchdog's flag is looked at every step, since one step may take long in native code.
[[gnu::always_inline]] inline void Interp::step() {
    if (++steps_ > nextCheck_ || runtime::ScriptBudget::interrupted()) [[unlikely]]
        checkSteps();
}

// A native call counts as no step however long it ran: the flag is looked at after it too.
[[gnu::always_inline]] inline void Interp::afterNative() {
    if (runtime::ScriptBudget::interrupted()) [[unlikely]]
        checkSteps();
}

namespace {
// Steps between two looks at the limits and at the budget of the call from the game.
constexpr int64_t kStepBatch = 1024;
}  // namespace

void Interp::checkSteps() {
    if (maxSteps > 0 && steps_ > maxSteps) tooManySteps();
    if (runtime::ScriptBudget::open()) {
        const auto stop = runtime::ScriptBudget::charge(steps_ - charged_);
        charged_ = steps_;
        if (stop != runtime::ScriptBudget::Stop::None) {
            aborting_ = true;
            error(ErrorDef::of(ErrorKind::ECustom, runtime::ScriptBudget::text(stop)));
        }
    }
    nextCheck_ = maxSteps > 0 ? std::min(steps_ + kStepBatch, maxSteps) : steps_ + kStepBatch;
}

bool Interp::unwinding() const noexcept {
    return aborting_ || runtime::ScriptBudget::stopped() != runtime::ScriptBudget::Stop::None;
}

void Interp::tooManySteps() {
    aborting_ = true;
    error(ErrorDef::of(ErrorKind::ECustom, "Script stopped: more than " + std::to_string(maxSteps) + " steps"));
}

void Interp::checkDepth() {
    if (depth >= maxDepth) tooDeep();
}

void Interp::tooDeep() {
    aborting_ = true;
    if (depth >= maxDepth)
        error(ErrorDef::of(ErrorKind::ECustom,
                           "Stack overflow: more than " + std::to_string(maxDepth) + " nested function calls"));
    error(ErrorDef::of(ErrorKind::ECustom, "Stack overflow: the script nests too deeply"));
}

// ---- running ----

Dynamic Interp::execute(const Expr* e) {
    Entry entry(*this);
    depth = 0;
    locals.clear();
    declared.clear();
    if (e)
        if (SlotPlanPtr plan = programPlanOf(e); plan->usable) return runProgram(e, *plan);
    return exprReturn(e);
}

Dynamic Interp::exprReturn(const Expr* e) {
    Entry entry(*this);
    bool returned = false;
    return runBody(e, returned);
}

[[gnu::always_inline]] inline Dynamic Interp::runBody(const Expr* e, bool& returned) {
    Flow flow = Flow::Normal;
    try {
        Dynamic v = run(e, flow);
        if (flow == Flow::Normal) [[likely]] {
            returned = false;
            return v;
        }
    } catch (const StopSignal& s) {
        flow = flowOf(s.kind);
    } catch (const runtime::Exception& ex) {
        if (!stopOf(ex, flow)) throw;
    }
    switch (flow) {
        case Flow::Normal: returned = false; return Dynamic();
        case Flow::Break: throw runtime::Exception("Invalid break");
        case Flow::Continue: throw runtime::Exception("Invalid continue");
        case Flow::Return: break;
    }
    returned = true;
    Dynamic r = std::move(returnValue);
    returnValue = Dynamic();
    return r;
}

Dynamic Interp::expr(const Expr* e) {
    Entry entry(*this);
    Flow flow = Flow::Normal;
    if (entries_ > 1) {
        Dynamic v = run(e, flow);
        if (flow != Flow::Normal) throwStop(flow);
        return v;
    }
    Dynamic v;
    try {
        v = run(e, flow);
    } catch (const StopSignal& s) {
        flow = flowOf(s.kind);
    }
    if (flow != Flow::Normal) signalToHost(flow);
    return v;
}

// In line everywhere: it sits between every node and its operands.
[[gnu::always_inline]] inline Dynamic Interp::eval(const Expr* e) {
    // A call skips the run's dispatch; it checks the stack itself.
    if (e && e->kind() == ExprKind::ECall) {
        curExpr = e;
        return evalCall(e);
    }
    Flow flow = Flow::Normal;
    Dynamic v = run(e, flow);
    if (flow != Flow::Normal) [[unlikely]]
        throwStop(flow);
    return v;
}

void Interp::signalToHost(Flow flow) {
    if (entries_ > 1) throwStop(flow);
    // A signal leaving to the host travels as the signal value itself.
    const int index = flow == Flow::Break ? 0 : flow == Flow::Continue ? 1 : 2;
    if (stopEnum()) throw runtime::Exception(stopEnum()->value(index));
    throw runtime::Exception(index == 0 ? "Invalid break" : index == 1 ? "Invalid continue" : "Invalid return");
}

Dynamic Interp::flowOut(Dynamic v, Flow flow) {
    if (flow != Flow::Normal) throwStop(flow);
    return v;
}

namespace {
[[gnu::always_inline]] inline const Dynamic& constantOf(const Expr* e) {
    ExprCache& c = e->cache;
    if (!c.hasValue) [[unlikely]] {
        const Const& k = e->e.value;
        switch (k.kind) {
            case Const::CInt: c.value = Dynamic(k.i); break;
            case Const::CFloat: c.value = Dynamic(k.f); break;
            case Const::CString: c.value = Dynamic(k.s); break;
        }
        c.hasValue = true;
    }
    return c.value;
}

// A node whose evaluation changes nothing: reading it leaves every other value as it was.
bool isLeaf(const Expr* e) { return e && (e->e.kind == ExprKind::EConst || e->e.kind == ExprKind::EIdent); }
}  // namespace

[[gnu::always_inline]] inline const Dynamic* Interp::peek(const Expr* e) {
    if (!e) return nullptr;
    switch (e->e.kind) {
        case ExprKind::EConst:
            curExpr = e;
            return &constantOf(e);
        case ExprKind::EIdent:
            curExpr = e;
            if (const Dynamic* v = frameValue(e)) return v;
            if (LocalCell* c = findLocal(symbolOf(e), e->cache.slot)) return &c->r;
            return &global(e);
        default: return nullptr;
    }
}

// A block's statements in order: the value of the last.
[[gnu::always_inline]] inline Dynamic Interp::blockIn(const Expr* e, Flow& flow) {
    curExpr = e;
    const size_t old = declared.size();
    Dynamic v;
    for (const ExprPtr& s : e->e.list) {
        const Expr* x = s.get();
        // A built-in operator, the usual statement, runs without a further dispatch step.
        const int k = directOp(x);
        const bool direct = k >= 0;
        if (direct) curExpr = x;
        Dynamic next = !direct          ? run(x, flow)
                       : k == OpAssign ? assignIn(x->e.e1.get(), x->e.e2.get(), true)
                                       : binopIn(k, x->e.e1.get(), x->e.e2.get(), true);
        v.swap(next);  // the previous statement's value goes as next does
        if (flow != Flow::Normal) break;
    }
    restore(old);
    return v;
}

// Kept out of the run's own switch: the compiler lays the run out better so.
[[gnu::noinline]] Dynamic Interp::runBlock(const Expr* e, Flow& flow) { return blockIn(e, flow); }
// A loop's body: its value goes at once, so it need not travel back through memory.
[[gnu::noinline]] void Interp::runLoopBlock(const Expr* e, Flow& flow) { blockIn(e, flow); }

Dynamic Interp::run(const Expr* e, Flow& flow) {
    // A form that ends in one of its parts goes on with that part here rather than a level deeper.
    for (;;) {
        if (!e) runtime::throwNullObject();
        // The frame address, not a local's: sanitizers may keep locals on a separate stack.
        if (static_cast<const char*>(__builtin_frame_address(0)) < stackLimit_) [[unlikely]]
            tooDeep();
        curExpr = e;
        const ExprDef& d = e->e;
        switch (d.kind) {
            case ExprKind::EConst: return constantOf(e);
            case ExprKind::EIdent:
                if (const Dynamic* v = frameValue(e)) return *v;
                if (LocalCell* c = findLocal(symbolOf(e), e->cache.slot)) return c->r;
                return global(e);
            case ExprKind::EParent: e = d.e1.get(); continue;
            case ExprKind::EBlock: return runBlock(e, flow);
            case ExprKind::EField: {
                if (plain_)
                    if (const Dynamic* o = peek(d.e1.get()); o && o->isRecord()) {
                        const Dynamic* v = fieldOf(o->rec(), d.name, e->cache.field);
                        return v ? *v : Dynamic();
                    }
                Dynamic o = flowOut(run(d.e1.get(), flow), flow);
                return get(o, d.name);
            }
            case ExprKind::EBinop:
                if (const int k = e->cache.op; k >= 0 && builtinLive_[k]) [[likely]]
                    // Only a leaf on the right has a form in line; any other goes to the general rule.
                    return isLeaf(d.e2.get()) ? binop(k, d.e1.get(), d.e2.get())
                                              : binopRest(k, d.e1.get(), d.e2.get(), true);
                return evalBinop(e);
            case ExprKind::EUnop: return evalUnop(e);
            case ExprKind::ECall: return evalCall(e);
            case ExprKind::EIf:
                if (test(d.e1.get(), flow)) e = d.e2.get();
                else if (d.e3) e = d.e3.get();
                else return Dynamic();
                continue;
            case ExprKind::EWhile: whileLoop(d.e1.get(), d.e2.get(), flow, false); return Dynamic();
            case ExprKind::EDoWhile: whileLoop(d.e1.get(), d.e2.get(), flow, true); return Dynamic();
            case ExprKind::EFor:
                forLoop(inFrame(e) ? e : nullptr, symbolOf(e), e->cache.slot, d.e1.get(), d.e2.get(), flow);
                return Dynamic();
            case ExprKind::EBreak: flow = Flow::Break; return Dynamic();
            case ExprKind::EContinue: flow = Flow::Continue; return Dynamic();
            case ExprKind::EFunction: return makeFunction(e);
            case ExprKind::EReturn:
                returnValue = d.e1 ? flowOut(run(d.e1.get(), flow), flow) : Dynamic();
                flow = Flow::Return;
                return Dynamic();
            case ExprKind::EArray: return evalIndex(e);
            case ExprKind::ETry: return evalTry(e, flow);
            case ExprKind::ETernary: e = test(d.e1.get(), flow) ? d.e2.get() : d.e3.get(); continue;
            case ExprKind::ESwitch: return evalSwitch(e, flow);
            case ExprKind::EMeta: e = d.e1.get(); continue;
            case ExprKind::ECheckType: e = d.e1.get(); continue;
            default: return runOther(e, flow);
        }
    }
}

[[gnu::always_inline]] inline bool Interp::test(const Expr* e) {
    if (!e) runtime::throwNullObject();
    const ExprCache& c = e->cache;
    if (c.op >= OpEq && c.op <= OpLt && builtinLive_[c.op] && isLeaf(e->e.e2.get())) {
        // A comparison of two leaves, the usual condition, is decided without making its value.
        if (const Dynamic* a = peek(e->e.e1.get())) return compares(c.op, *a, *peek(e->e.e2.get()));
    }
    return isTrue(eval(e));
}

bool Interp::test(const Expr* e, Flow& flow) {
    if (e && e->cache.op >= 0) return test(e);
    return isTrue(flowOut(run(e, flow), flow));
}

// Kept apart so that the common forms run in a small frame.
[[gnu::noinline]] Dynamic Interp::runOther(const Expr* e, Flow& flow) {
    const ExprDef& d = e->e;
    switch (d.kind) {
        case ExprKind::EVar: {
            if (inFrame(e)) {
                Dynamic v;
                if (d.e1) v = flowOut(run(d.e1.get(), flow), flow);
                bindSlot(e, std::move(v));
                return Dynamic();
            }
            const Symbol s = symbolOf(e);
            declared.push_back({s, CellPtr(findLocal(s, e->cache.slot)), e->cache.slot});
            const size_t at = declared.size() - 1;
            Dynamic v;
            if (d.e1) v = flowOut(run(d.e1.get(), flow), flow);
            putLocal(s, newCell(std::move(v)), e->cache.slot);
            if (at < declared.size()) declared[at].slot = e->cache.slot;
            return Dynamic();
        }
        case ExprKind::EArrayDecl: return evalArrayDecl(e);
        case ExprKind::ENew: {
            ArgBuffer args(d.list.size());
            for (size_t i = 0; i < d.list.size(); ++i) args[i] = eval(d.list[i].get());
            return cnew(d.name, args.args());
        }
        case ExprKind::EThrow: {
            Dynamic v = flowOut(run(d.e1.get(), flow), flow);
            throw runtime::Exception(std::move(v));
        }
        case ExprKind::EObject: {
            Dynamic o = Dynamic::record();
            for (const ObjectField& f : d.fields) set(o, f.name, eval(f.e.get()));
            return o;
        }
        default: return Dynamic();
    }
}

// ---- statements ----

Dynamic Interp::evalSwitch(const Expr* e, Flow& flow) {
    const ExprDef& d = e->e;
    Dynamic v = eval(d.e1.get());
    for (const SwitchCase& c : d.cases)
        for (const ExprPtr& value : c.values)
            if (equals(eval(value.get()), v)) return c.expr ? run(c.expr.get(), flow) : Dynamic();
    return d.e2 ? run(d.e2.get(), flow) : Dynamic();
}

Dynamic Interp::evalTry(const Expr* e, Flow& flow) {
    const ExprDef& d = e->e;
    const size_t old = declared.size();
    const bool oldTry = inTry;
    inTry = true;
    Dynamic err;
    try {
        Dynamic v = run(d.e1.get(), flow);
        inTry = oldTry;
        if (flow == Flow::Normal) restore(old);
        return v;
    } catch (const StopSignal&) {
        inTry = oldTry;
        throw;
    } catch (const runtime::Exception& ex) {
        inTry = oldTry;
        Flow signal;
        if (unwinding() || stopOf(ex, signal)) throw;
        err = ex.value();
    } catch (const std::exception& ex) {
        // A host failure that is not a script value reaches the script as its text.
        inTry = oldTry;
        if (unwinding()) throw;
        err = Dynamic(ex.what());
    }
    restore(old);
    if (inFrame(e)) bindSlot(e, std::move(err));
    else declare(d.name, std::move(err));
    Dynamic v = run(d.e2.get(), flow);
    restore(old);
    return v;
}

[[gnu::always_inline]] inline void Interp::runLoopBody(const Expr* body, Flow& flow) {
    try {
        // A block, the usual body, runs without the dispatch: a round goes no deeper in the stack.
        if (body && body->kind() == ExprKind::EBlock) runLoopBlock(body, flow);
        else run(body, flow);
    } catch (const StopSignal& s) {
        flow = flowOf(s.kind);
    } catch (const runtime::Exception& ex) {
        if (!stopOf(ex, flow)) throw;
    }
}

[[gnu::always_inline]] inline bool Interp::loopRound(const Expr* body, Flow& flow) {
    step();
    Flow f = Flow::Normal;
    runLoopBody(body, f);
    if (f == Flow::Return) flow = Flow::Return;
    return f != Flow::Break && f != Flow::Return;
}

void Interp::whileLoop(const Expr* econd, const Expr* e, Flow& flow, bool bodyFirst) {
    const size_t old = declared.size();
    bool first = bodyFirst;
    while (first || test(econd)) {
        first = false;
        if (!loopRound(e, flow)) break;
    }
    restore(old);
}

// Every round has its own cell; one that nothing captured is reused, which no one can tell apart.
[[gnu::always_inline]] inline void Interp::bindLoopVariable(const Expr* site, Symbol n, uint32_t& hint,
                                                            Dynamic value) {
    if (site) {
        Dynamic& slot = slots_[site->cache.frameSlot];
        if (!site->cache.boxed) {
            slot.swap(value);
            return;
        }
        LocalCell* cell = static_cast<LocalCell*>(slot.object());
        if (cell && cell->refCount() == 1) cell->r.swap(value);
        else slot = Dynamic(newCell(std::move(value)));
        return;
    }
    if (hint >= locals.size() || locals[hint].name != n) {
        for (size_t i = locals.size();; --i) {
            if (i == 0) {
                hint = uint32_t(locals.size());
                locals.push_back({n, newCell(std::move(value))});
                return;
            }
            if (locals[i - 1].name == n) {
                hint = uint32_t(i - 1);
                break;
            }
        }
    }
    CellPtr& cell = locals[hint].cell;
    if (cell && cell->refCount() == 1) cell->r.swap(value);
    else cell = newCell(std::move(value));
}

void Interp::forEach(const Expr* site, Symbol n, uint32_t& hint, const Dynamic& iter, const Expr* body, Flow& flow) {
    auto round = [&](Dynamic value) {
        bindLoopVariable(site, n, hint, std::move(value));
        return loopRound(body, flow);
    };
    if (auto* ii = iter.as<runtime::IntIterator>()) {
        runtime::Ref<runtime::IntIterator> keep(ii);
        while (ii->hasNext())
            if (!round(Dynamic(ii->next()))) return;
        return;
    }
    static const std::vector<Dynamic> kNoArgs;
    while (fcall(iter, "hasNext", kNoArgs).toInt() != 0)
        if (!round(fcall(iter, "next", kNoArgs))) return;
}

void Interp::forLoop(const Expr* site, Symbol n, uint32_t& hint, const Expr* it, const Expr* e, Flow& flow) {
    const size_t old = declared.size();
    if (!site) declared.push_back({n, CellPtr(findLocal(n, hint)), hint});
    const bool plain = typeid(*this) == typeid(Interp);
    if (it && it->kind() == ExprKind::EBinop && it->e.name == "...") {
        // An interval written in the loop head runs without making its iterator object.
        const OpSlot* slot = findOp(it->e.name);
        if (slot && builtinIndex(it->e.name, slot->fn) == OpInterval) {
            int32_t from = eval(it->e.e1.get()).toInt();
            const int32_t to = eval(it->e.e2.get()).toInt();
            while (from < to) {
                bindLoopVariable(site, n, hint, Dynamic(from++));
                if (!loopRound(e, flow)) break;
            }
            restore(old);
            return;
        }
    }
    Dynamic v = eval(it);
    if (plain && (v.isArray() || v.isList())) {
        // Read live, as the array's own iterator does.
        for (int32_t i = 0; i < v.arr().length(); ++i) {
            bindLoopVariable(site, n, hint, v.arr().get(i));
            if (!loopRound(e, flow)) break;
        }
    } else {
        forEach(site, n, hint, makeIterator(std::move(v)), e, flow);
    }
    restore(old);
}

void Interp::forLoop(const std::string& n, const Expr* it, const Expr* e) {
    Entry entry(*this);
    Flow f = Flow::Normal;
    uint32_t hint = 0;
    forLoop(nullptr, intern(n), hint, it, e, f);
    if (f != Flow::Normal) signalToHost(f);
}
void Interp::whileLoop(const Expr* econd, const Expr* e) {
    Entry entry(*this);
    Flow f = Flow::Normal;
    whileLoop(econd, e, f, false);
    if (f != Flow::Normal) signalToHost(f);
}
void Interp::doWhileLoop(const Expr* econd, const Expr* e) {
    Entry entry(*this);
    Flow f = Flow::Normal;
    whileLoop(econd, e, f, true);
    if (f != Flow::Normal) signalToHost(f);
}

Dynamic Interp::makeIterator(Dynamic v) {
    try {
        Dynamic f = get(v, "iterator");
        if (!f.isNull()) v = call(v, f, {});
    } catch (const StopSignal&) {
    } catch (const std::exception&) {
        if (unwinding()) throw;
    }
    if (v.isNull()) runtime::throwNullObject();
    if (get(v, "hasNext").isNull() || get(v, "next").isNull())
        error(ErrorDef::of(ErrorKind::EInvalidIterator, v.toString()));
    return v;
}

// ---- functions ----

Dynamic Interp::makeFunction(const Expr* e) {
    const ExprDef& d = e->e;
    auto sf = runtime::make<ScriptFunction>();
    sf->name = d.name;
    sf->hasName = d.hasName;
    sf->body = d.e1;
    sf->args = d.args;
    if (d.args)
        for (const Argument& a : *d.args) {
            const Symbol p = intern(a.name);
            for (Symbol q : sf->params)
                if (q == p) sf->distinctParams = false;
            sf->params.push_back(p);
            if (!a.opt) ++sf->minParams;
        }
    sf->captured = duplicate(locals);
    const bool inFrame = this->inFrame(e);
    if (inFrame)
        for (const auto& [s, slot] : plan_->captures[e->cache.captures])
            if (LocalCell* cell = static_cast<LocalCell*>(slots_[slot].object())) sf->putCaptured(s, CellPtr(cell));
    if (SlotPlanPtr plan = planOf(e); plan->usable) sf->plan = std::move(plan);
    // One that script code makes counts, with what it captures, while it lives: a list of
    // functions grows as a list of texts does.
    if (runtime::scriptMakesNow()) {
        constexpr int64_t kMade = int64_t(sizeof(ScriptFunction) + sizeof(runtime::Function)) + 96;
        std::string refused;
        if (!sf->held.resizeWhereAnswered(kMade + int64_t(sf->captured.capacity() * sizeof(Local)), &refused))
            throw runtime::MemoryAccount::Refused(std::move(refused));
    }
    sf->interp = self_;
    // Called by the engine later (a timer, a tween, a listener) or from another script's code,
    // the function runs under the guard of the script whose code made it; this interpreter's
    // own limits count as its stops. The interpreter may be the caller's too: a stop of the
    // maker's does not unwind the caller's code.
    sf->owner = runtime::ScriptOwner::Link::toRunning();
    auto body = [hold = FunctionHold(sf)](Args a) {
        const runtime::ScriptOwner::Link& owner = hold.sf->owner;
        const auto interp = [&]() -> Interp* { return hold.sf->interp ? *hold.sf->interp : nullptr; };
        const auto run = [&] {
            return runtime::ScriptOwner::callHeld(
                owner, [&] { return hold.sf->call(a); },
                [&] {
                    const Interp* ip = interp();
                    return ip && ip->aborting_;
                });
        };
        if (!runtime::ScriptOwner::guards(owner)) return run();
        const Interp* before = interp();
        const bool aborting = before && before->aborting_;
        Dynamic out = run();
        if (Interp* ip = interp(); ip && ip == before) ip->aborting_ = aborting;
        return out;
    };
    auto value = runtime::make<runtime::Function>(std::move(body), nullptr, nullptr,
                                                  d.hasName ? d.name : std::string());
    sf->value = value.get();
    functions_.emplace(value.get(), sf.get());
    Dynamic f(value);
    if (d.hasName) {
        if (depth == 0) {
            setVar(d.name, f);
        } else if (inFrame) {
            CellPtr cell = runtime::make<LocalCell>(f);
            slots_[e->cache.frameSlot] = Dynamic(cell);
            sf->putCaptured(symbolOf(e), cell);
        } else {
            CellPtr cell = runtime::make<LocalCell>(f);
            const Symbol s = symbolOf(e);
            uint32_t& hint = e->cache.slot;
            declared.push_back({s, CellPtr(findLocal(s, hint)), hint});
            putLocal(s, cell, hint);
            declared.back().slot = hint;
            sf->putCaptured(s, cell);
        }
    }
    return f;
}

// ---- operators ----

void Interp::initOps() {
    ops_.assign(OpCount, OpSlot());
    extraOps_.clear();
    builtins_.assign(OpCount, runtime::Ref<runtime::Function>());
    for (int k = 0; k < OpCount; ++k) {
        std::shared_ptr<Interp*> self = self_;
        auto fn = runtime::make<runtime::Function>(
            [self, k](Args a) {
                Interp* ip = *self;
                if (!ip) runtime::throwNullObject();
                const Expr* e1 = a.size() > 0 ? a[0].as<Expr>() : nullptr;
                const Expr* e2 = a.size() > 1 ? a[1].as<Expr>() : nullptr;
                return ip->builtinBinop(k, e1, e2);
            },
            nullptr, nullptr, kOpNames[k]);
        builtins_[size_t(k)] = fn;
        ops_[size_t(k)] = {Dynamic(fn), true};
        builtinLive_[k] = true;
    }
}

const Interp::OpSlot* Interp::findOp(const std::string& op) const {
    const int k = opIndexOf(op);
    if (k >= 0) return ops_[size_t(k)].present ? &ops_[size_t(k)] : nullptr;
    for (const auto& [name, slot] : extraOps_)
        if (name == op) return &slot;
    return nullptr;
}

void Interp::setBinop(const std::string& op, Dynamic fn) {
    const int k = opIndexOf(op);
    if (k >= 0) {
        ops_[size_t(k)] = {std::move(fn), true};
        builtinLive_[k] = builtinIndex(op, ops_[size_t(k)].fn) == k;
        return;
    }
    for (auto& [name, slot] : extraOps_)
        if (name == op) {
            slot.fn = std::move(fn);
            return;
        }
    extraOps_.push_back({op, {std::move(fn), true}});
}

void Interp::removeBinop(const std::string& op) {
    const int k = opIndexOf(op);
    if (k >= 0) {
        ops_[size_t(k)] = OpSlot();
        builtinLive_[k] = false;
        return;
    }
    for (auto it = extraOps_.begin(); it != extraOps_.end(); ++it)
        if (it->first == op) {
            extraOps_.erase(it);
            return;
        }
}

Dynamic Interp::binops() const {
    Dynamic m = Dynamic::stringMap();
    for (int k = 0; k < OpCount; ++k)
        if (ops_[size_t(k)].present) m.smap().items[kOpNames[k]] = ops_[size_t(k)].fn;
    for (const auto& [name, slot] : extraOps_) m.smap().items[name] = slot.fn;
    return m;
}

void Interp::setBinops(const Dynamic& map) {
    for (auto& slot : ops_) slot = OpSlot();
    for (bool& live : builtinLive_) live = false;
    extraOps_.clear();
    if (map.kind() == Kind::StringMap)
        for (const auto& [name, fn] : map.smap().items) setBinop(name, fn);
}

int Interp::builtinIndex(const std::string& op, const Dynamic& fn) const {
    const int k = opIndexOf(op);
    if (k < 0 || !fn.isFunction() || size_t(k) >= builtins_.size()) return -1;
    return &fn.fn() == builtins_[size_t(k)].get() ? k : -1;
}

Dynamic Interp::evalBinop(const Expr* e) {
    const ExprDef& d = e->e;
    if (e->cache.op == ExprCache::kUnresolved) [[unlikely]]
        e->cache.op = int16_t(opIndexOf(d.name));
    if (const int k = e->cache.op; k >= 0 && builtinLive_[k]) [[likely]]
        return binopIn(k, d.e1.get(), d.e2.get(), true);
    const OpSlot* slot = findOp(d.name);
    if (!slot) error(ErrorDef::of(ErrorKind::EInvalidOp, d.name));
    const int k = builtinIndex(d.name, slot->fn);
    if (k >= 0) return binopIn(k, d.e1.get(), d.e2.get(), true);
    Dynamic fn = slot->fn;
    const Dynamic operands[2] = {exprValue(d.e1.get()), exprValue(d.e2.get())};
    return runtime::callFunction(fn, Args(operands, 2));
}

// A compound assignment: the target's parts first, then the right side.
template <class F>
Dynamic Interp::compound(const std::string& op, F fop, const Expr* e1, const Expr* e2, bool inner) {
    if (!e1) runtime::throwNullObject();
    const ExprDef& t = e1->e;
    switch (t.kind) {
        case ExprKind::EIdent: {
            if (Dynamic* slot = frameValue(e1)) {
                Dynamic a;
                if (inner) {
                    curExpr = e1;
                    a = *slot;
                } else {
                    a = sub(e1, inner);
                }
                Dynamic v = fop(a, sub(e2, inner));
                *slot = v;
                return v;
            }
            CellPtr cell(findLocal(symbolOf(e1), e1->cache.slot));
            Dynamic a;
            if (cell && inner) {
                curExpr = e1;
                a = cell->r;
            } else {
                a = sub(e1, inner);
            }
            Dynamic v = fop(a, sub(e2, inner));
            if (cell) cell->r = v;
            else setVar(t.name, v);
            return v;
        }
        case ExprKind::EField: {
            Dynamic o = sub(t.e1.get(), inner);
            Dynamic a = get(o, t.name);
            Dynamic v = fop(a, sub(e2, inner));
            set(o, t.name, v);
            return v;
        }
        case ExprKind::EArray: {
            Dynamic arr = sub(t.e1.get(), inner);
            Dynamic index = sub(t.e2.get(), inner);
            if (Interp::isMap(arr)) {
                Dynamic a = Interp::getMapValue(arr, index);
                Dynamic v = fop(a, sub(e2, inner));
                Interp::setMapValue(arr, index, v);
                return v;
            }
            const int32_t i = index.toInt();
            Dynamic a = indexRead(arr, i);
            Dynamic v = fop(a, sub(e2, inner));
            runtime::writeElement(arr, i, v);
            return v;
        }
        default: error(ErrorDef::of(ErrorKind::EInvalidOp, op));
    }
}

Dynamic Interp::builtinBinop(int op, const Expr* e1, const Expr* e2) { return binopIn(op, e1, e2, false); }

// Out of line: the general compound assignment would make every operator's frame large.
[[gnu::noinline]] Dynamic Interp::builtinCompound(int op, const Expr* e1, const Expr* e2, bool inner) {
    const int base = baseOf(op);
    return compound(kOpNames[op], [base](const Dynamic& a, const Dynamic& b) { return applyOp(base, a, b); }, e1, e2,
                    inner);
}

// What reads only leaves runs in line wherever an operator does; the rest goes out of line.
[[gnu::always_inline]] inline Dynamic Interp::binopIn(int op, const Expr* e1, const Expr* e2, bool inner) {
    if (inner && isLeaf(e2)) {
        if (op >= OpAddEq) {
            if (e1 && e1->e.kind == ExprKind::EIdent) {
                Dynamic* target = frameValue(e1);
                if (!target)
                    if (LocalCell* cell = findLocal(symbolOf(e1), e1->cache.slot)) target = &cell->r;
                if (target) {
                    // Reading a leaf changes nothing, so the target is read in place.
                    curExpr = e1;
                    const Dynamic* b = peek(e2);
                    const int base = baseOf(op);
                    Dynamic v = applyOp(base, *target, *b);
                    *target = v;
                    return v;
                }
            }
        } else if (op < OpBoolOr || op == OpInterval) {
            if (const Dynamic* a = peek(e1)) return applyOp(op, *a, *peek(e2));
        }
    }
    return binopRest(op, e1, e2, inner);
}

// Out of line where frames nest (a run, a call's arguments): the leaf forms in line would make
// every level of a recursion take more stack.
[[gnu::noinline]] Dynamic Interp::binop(int op, const Expr* e1, const Expr* e2) { return binopIn(op, e1, e2, true); }

[[gnu::noinline]] Dynamic Interp::binopRest(int op, const Expr* e1, const Expr* e2, bool inner) {
    switch (op) {
        case OpBoolOr:
            if (!notEquals(sub(e1, inner), Dynamic(true))) return Dynamic(true);
            return Dynamic(isTrue(sub(e2, inner)));
        case OpBoolAnd:
            if (!isTrue(sub(e1, inner))) return Dynamic(false);
            return Dynamic(isTrue(sub(e2, inner)));
        case OpAssign: return assignIn(e1, e2, inner);
        default: break;
    }
    if (op >= OpAddEq) return builtinCompound(op, e1, e2, inner);
    Dynamic a = sub(e1, inner);
    Dynamic b = sub(e2, inner);
    return applyOp(op, a, b);
}

void Interp::assignOp(const std::string& op, Dynamic fop) {
    std::shared_ptr<Interp*> self = self_;
    setBinop(op, Dynamic::function([self, op, fop](Args a) {
        Interp* ip = *self;
        if (!ip) runtime::throwNullObject();
        return ip->evalAssignOp(op, fop, a.size() > 0 ? a[0].as<Expr>() : nullptr,
                                a.size() > 1 ? a[1].as<Expr>() : nullptr);
    }));
}

Dynamic Interp::evalAssignOp(const std::string& op, const Dynamic& fop, const Expr* e1, const Expr* e2) {
    return compound(
        op,
        [&fop](const Dynamic& a, const Dynamic& b) {
            const Dynamic pair[2] = {a, b};
            return runtime::callFunction(fop, Args(pair, 2));
        },
        e1, e2, false);
}

Dynamic Interp::assign(const Expr* e1, const Expr* e2) { return assignIn(e1, e2, false); }

// A leaf stored in a record field runs in line, as the operators' leaf forms do.
[[gnu::always_inline]] inline Dynamic Interp::assignIn(const Expr* e1, const Expr* e2, bool inner) {
    if (inner && plain_ && e1 && e1->e.kind == ExprKind::EField && isLeaf(e2)) {
        // Neither read changes anything, so both are read in place and the value is copied
        // once, into the field.
        const Dynamic* src = peek(e2);
        if (const Dynamic* o = peek(e1->e.e1.get()); o && o->isRecord()) {
            runtime::RecordData& r = o->rec();
            if (Dynamic* field = fieldOf(r, e1->e.name, e1->cache.field)) *field = *src;
            else r.set(e1->e.name, *src);
            return *src;
        }
    }
    return assignRest(e1, e2, inner);
}

[[gnu::noinline]] Dynamic Interp::assignRest(const Expr* e1, const Expr* e2, bool inner) {
    Dynamic v = sub(e2, inner);
    if (!e1) runtime::throwNullObject();
    const ExprDef& t = e1->e;
    switch (t.kind) {
        case ExprKind::EIdent:
            if (Dynamic* slot = frameValue(e1)) *slot = v;
            else if (LocalCell* c = findLocal(symbolOf(e1), e1->cache.slot)) c->r = v;
            else setVar(t.name, v);
            return v;
        case ExprKind::EField: {
            if (inner && plain_)
                if (const Dynamic* o = peek(t.e1.get()); o && o->isRecord()) {
                    if (Dynamic* field = fieldOf(o->rec(), t.name, e1->cache.field)) *field = v;
                    else o->rec().set(t.name, v);
                    return v;
                }
            Dynamic o = sub(t.e1.get(), inner);
            return set(o, t.name, v);
        }
        case ExprKind::EArray: {
            Dynamic arr = sub(t.e1.get(), inner);
            Dynamic index = sub(t.e2.get(), inner);
            if (isMap(arr)) setMapValue(arr, index, v);
            else runtime::writeElement(arr, index.toInt(), v);
            return v;
        }
        default: error(ErrorDef::of(ErrorKind::EInvalidOp, "="));
    }
}

Dynamic Interp::increment(const Expr* e, bool prefix, int delta) { return incrementIn(e, prefix, delta, false); }

Dynamic Interp::incrementIn(const Expr* e, bool prefix, int delta, bool inner) {
    if (!e) runtime::throwNullObject();
    curExpr = e;
    const ExprDef& t = e->e;
    Dynamic old, now;
    switch (t.kind) {
        case ExprKind::EIdent: {
            if (Dynamic* slot = frameValue(e)) {
                old = *slot;
                now = incremented(old, delta);
                *slot = now;
                break;
            }
            CellPtr cell(findLocal(symbolOf(e), e->cache.slot));
            old = cell ? cell->r : resolve(t.name);
            now = incremented(old, delta);
            if (cell) cell->r = now;
            else setVar(t.name, now);
            break;
        }
        case ExprKind::EField: {
            Dynamic o = sub(t.e1.get(), inner);
            old = get(o, t.name);
            now = incremented(old, delta);
            set(o, t.name, now);
            break;
        }
        case ExprKind::EArray: {
            Dynamic arr = sub(t.e1.get(), inner);
            Dynamic index = sub(t.e2.get(), inner);
            const bool map = isMap(arr);
            const int32_t i = map ? 0 : index.toInt();
            const int32_t before = map ? getMapValue(arr, index).toInt() : indexRead(arr, i).toInt();
            old = Dynamic(before);
            now = Dynamic(int32_t(uint32_t(before) + uint32_t(delta)));
            if (map) setMapValue(arr, index, now);
            else runtime::writeElement(arr, i, now);
            break;
        }
        default: error(ErrorDef::of(ErrorKind::EInvalidOp, delta >= 1 ? "++" : "--"));
    }
    return prefix ? now : old;
}

Dynamic Interp::evalUnop(const Expr* e) {
    const ExprDef& d = e->e;
    const std::string& op = d.name;
    if (op.size() == 1) {
        switch (op[0]) {
            case '!': return Dynamic(notEquals(eval(d.e1.get()), Dynamic(true)));
            case '-': {
                const double r = -eval(d.e1.get()).toFloat();
                return Dynamic(r == 0.0 ? 0.0 : r);  // null and zero negate to plain 0
            }
            case '~': return Dynamic(~eval(d.e1.get()).toInt());
            default: break;
        }
    } else if (op == "++" || op == "--") {
        return incrementIn(d.e1.get(), d.prefix, op == "++" ? 1 : -1, true);
    }
    error(ErrorDef::of(ErrorKind::EInvalidOp, op));
}

// ---- value rules ----

bool Interp::equals(const Dynamic& a, const Dynamic& b) {
    const VK ka = kindOf(a), kb = kindOf(b);
    if (ka == VK::Null || kb == VK::Null) return ka == kb;
    if (ka == VK::IntLike && kb == VK::IntLike) return a.toInt() == b.toInt();
    if ((ka == VK::IntLike || ka == VK::Int64) && (kb == VK::IntLike || kb == VK::Int64))
        return asInt64(a) == asInt64(b);
    if (isNumberKind(ka) && isNumberKind(kb)) return a.toFloat() == b.toFloat();
    if (ka == VK::String && kb == VK::String) return a.str() == b.str();
    if (ka == VK::String && kb == VK::Other) return a.str() == b.toString();
    if (ka == VK::Other && kb == VK::String) return a.toString() == b.str();
    if (isNumberKind(ka) || isNumberKind(kb)) return false;
    return sameOther(a, b);
}

bool Interp::notEquals(const Dynamic& a, const Dynamic& b) {
    const VK ka = kindOf(a), kb = kindOf(b);
    if ((isNumberKind(ka) && kb == VK::String) || (ka == VK::String && isNumberKind(kb))) return false;
    return !equals(a, b);
}

bool Interp::less(const Dynamic& a, const Dynamic& b, bool orEqual) {
    const VK ka = kindOf(a), kb = kindOf(b);
    if (ka == VK::Null || kb == VK::Null) return orEqual && ka == kb;
    if (ka == VK::IntLike && kb == VK::IntLike) return ordered(a.toInt(), b.toInt(), orEqual);
    if ((ka == VK::IntLike || ka == VK::Int64) && (kb == VK::IntLike || kb == VK::Int64))
        return ordered(asInt64(a), asInt64(b), orEqual);
    if (isNumberKind(ka) && isNumberKind(kb)) return ordered(a.toFloat(), b.toFloat(), orEqual);
    if (ka == VK::String && kb == VK::String) return ordered(a.str().compare(b.str()), 0, orEqual);
    if (ka == VK::String && kb == VK::Other) return ordered(a.str().compare(b.toString()), 0, orEqual);
    if (ka == VK::Other && kb == VK::String) return ordered(a.toString().compare(b.str()), 0, orEqual);
    if (isNumberKind(ka) || isNumberKind(kb)) return false;
    if (sameOther(a, b)) return orEqual;
    return std::less<const void*>()(a.identity(), b.identity());
}

bool Interp::isTrue(const Dynamic& v) {
    switch (v.kind()) {
        case Kind::Bool: return v.asBool();
        case Kind::Int: return v.asInt() == 1;
        case Kind::Int64: return v.asInt64() == 1;
        case Kind::Float: return v.asFloat() == 1.0;
        default: return false;
    }
}

// ---- fields, calls, objects ----

Dynamic Interp::get(const Dynamic& o, const std::string& f) {
    if (o.isNull()) error(ErrorDef::of(ErrorKind::EInvalidAccess, f));
    return runtime::Reflect::getProperty(o, f);
}

Dynamic Interp::set(const Dynamic& o, const std::string& f, const Dynamic& v) {
    if (o.isNull()) error(ErrorDef::of(ErrorKind::EInvalidAccess, f));
    runtime::Reflect::setProperty(o, f, v);
    return v;
}

Dynamic Interp::getMapValue(const Dynamic& map, const Dynamic& key) { return runtime::mapGet(map, key); }
void Interp::setMapValue(const Dynamic& map, const Dynamic& key, const Dynamic& v) { runtime::mapSet(map, key, v); }

Dynamic Interp::call(const Dynamic& o, const Dynamic& f, Args args) {
    Dynamic r = runtime::Reflect::callMethod(o, f, args);
    afterNative();
    return r;
}

Dynamic Interp::fcall(const Dynamic& o, const std::string& f, Args args) {
    // Without an overridden get, a method of a class is invoked without binding it first.
    if (o.isInstance() && typeid(*this) == typeid(Interp)) {
        runtime::Object* obj = o.object();
        if (const runtime::ClassInfo* c = obj->classInfo()) {
            const runtime::PropertyInfo* p = c->findProperty(f);
            if (!(p && p->get) && !c->findField(f))
                if (const runtime::MethodInfo* m = c->findMethod(f)) {
                    Dynamic r = m->invoke(obj, args);
                    afterNative();
                    return r;
                }
        }
    }
    return call(o, get(o, f), args);
}

Dynamic Interp::cnew(const std::string& cl, Args args) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass(cl);
    if (!c) {
        Dynamic v = resolve(cl);
        c = v.isClass() ? v.classInfo() : nullptr;
    }
    Dynamic made = runtime::Type::createInstance(c, args);
    afterNative();
    return made;
}

Dynamic Interp::evalCall(const Expr* e) {
    if (static_cast<const char*>(__builtin_frame_address(0)) < stackLimit_) [[unlikely]]
        tooDeep();
    const ExprDef& d = e->e;
    const size_t n = d.list.size();
    ArgFrame args(*this, n);
    for (size_t i = 0; i < n; ++i) {
        // A built-in operator, the usual argument, runs without a further dispatch step.
        const Expr* x = d.list[i].get();
        if (const int k = directOp(x); k >= 0) {
            curExpr = x;
            args.slots[i] = binop(k, x->e.e1.get(), x->e.e2.get());
        } else {
            args.slots[i] = eval(x);
        }
    }
    const Expr* callee = d.e1.get();
    if (callee && callee->kind() == ExprKind::EField) {
        Dynamic o = eval(callee->e.e1.get());
        if (o.isNull()) error(ErrorDef::of(ErrorKind::EInvalidAccess, callee->e.name));
        return fcall(o, callee->e.name, args.args());
    }
    Dynamic f;
    if (callee && callee->kind() == ExprKind::EIdent) {
        // A named callee is read as a run of it would, without going through one.
        curExpr = callee;
        if (const Dynamic* v = frameValue(callee)) f = *v;
        else if (LocalCell* c = findLocal(symbolOf(callee), callee->cache.slot)) f = c->r;
        else f = global(callee);
    } else {
        f = eval(callee);
    }
    if (plain_ && f.isFunction())
        if (ScriptFunction* sf = scriptFunction(e, f.fn())) return sf->enter(*this, args);
    return call(Dynamic(), f, args.args());
}

[[gnu::always_inline]] inline ScriptFunction* Interp::scriptFunction(const Expr* site, const runtime::Function& f) {
    const ExprCache& c = site->cache;
    if (c.callee == &f && c.calleeEpoch == gScriptFunctionsGone.load(std::memory_order_relaxed)) [[likely]]
        return static_cast<ScriptFunction*>(c.calleeTarget);
    return findScriptFunction(site, f);
}

ScriptFunction* Interp::findScriptFunction(const Expr* site, const runtime::Function& f) {
    ExprCache& c = site->cache;
    const uint64_t epoch = gScriptFunctionsGone.load(std::memory_order_relaxed);
    auto it = functions_.find(&f);
    if (it == functions_.end()) return nullptr;
    c.callee = &f;
    c.calleeTarget = it->second;
    c.calleeEpoch = epoch;
    return it->second;
}

Dynamic Interp::evalIndex(const Expr* e) {
    const ExprDef& d = e->e;
    Dynamic a = eval(d.e1.get());
    Dynamic i = eval(d.e2.get());
    if (isMap(a)) return getMapValue(a, i);
    return indexRead(a, i.toInt());
}

Dynamic Interp::evalArrayDecl(const Expr* e) {
    const ExprList& list = e->e.list;
    auto isPair = [](const ExprPtr& x) { return x && x->kind() == ExprKind::EBinop && x->e.name == "=>"; };
    if (list.empty() || !isPair(list[0])) {
        std::vector<Dynamic> items;
        items.reserve(list.size());
        for (const ExprPtr& x : list) items.push_back(eval(x.get()));
        return Dynamic::array(std::move(items));
    }
    bool allText = true, allInt = true, allObject = true, allEnum = true;
    std::vector<std::pair<Dynamic, Dynamic>> pairs;
    pairs.reserve(list.size());
    for (const ExprPtr& x : list) {
        if (!isPair(x)) throw runtime::Exception("=> expected");
        Dynamic key = eval(x->e.e1.get());
        Dynamic value = eval(x->e.e2.get());
        allText = allText && key.isString();
        allInt = allInt && key.isInt();
        allObject = allObject && key.isObject();
        allEnum = allEnum && key.isEnumValue();
        pairs.emplace_back(std::move(key), std::move(value));
    }
    Dynamic map;
    if (allInt) map = Dynamic::intMap();
    else if (allText) map = Dynamic::stringMap();
    else if (allEnum || allObject) map = Dynamic::objectMap();
    else throw runtime::Exception("Inconsistent key types");
    for (auto& [k, v] : pairs) runtime::mapSet(map, k, v);
    return map;
}

// ---- access by name ----

namespace {
const Expr* treeArg(Args a, size_t i) { return i < a.size() ? a[i].as<Expr>() : nullptr; }
Dynamic argAt(Args a, size_t i) { return i < a.size() ? a[i] : Dynamic(); }
std::string textArg(Args a, size_t i) { return i < a.size() && !a[i].isNull() ? a[i].toString() : std::string(); }
std::vector<Dynamic> arrayArg(Args a, size_t i) {
    Dynamic v = argAt(a, i);
    return v.isArray() || v.isList() ? v.arr().items : std::vector<Dynamic>{};
}
Dynamic cellValue(const CellPtr& c) { return c ? Dynamic(c) : Dynamic(); }

Dynamic localsToMap(const Interp::Locals& locals) {
    Dynamic m = Dynamic::stringMap();
    for (const auto& l : locals)
        if (l.cell) m.smap().items[*l.name] = Dynamic(l.cell);
    return m;
}
Interp::Locals localsFromMap(const Dynamic& m) {
    Interp::Locals out;
    if (m.kind() == Kind::StringMap)
        for (auto& [k, v] : m.smap().items) out.push_back({intern(k), CellPtr(v.as<LocalCell>())});
    return out;
}
}  // namespace

RT_REFLECT(Interp, "iscript.Interp", void) {
    using In = Interp;
    b.field("variables", &In::variables)
        .field(
            "locals", [](In& in) { return localsToMap(in.locals); },
            [](In& in, const Dynamic& v) { in.locals = localsFromMap(v); })
        .field(
            "binops", [](In& in) { return in.binops(); }, [](In& in, const Dynamic& v) { in.setBinops(v); })
        .field("depth", &In::depth)
        .field("inTry", &In::inTry)
        .field(
            "declared",
            [](In& in) {
                std::vector<Dynamic> out;
                for (const auto& d : in.declared) out.push_back(Dynamic::record({{"n", *d.n}, {"old", cellValue(d.old)}}));
                return Dynamic::array(std::move(out));
            },
            [](In& in, const Dynamic& v) {
                in.declared.clear();
                if (!v.isArray()) return;
                for (const Dynamic& d : v.arr().items)
                    in.declared.push_back({intern(runtime::Reflect::field(d, "n").toString()),
                                           CellPtr(runtime::Reflect::field(d, "old").as<LocalCell>())});
            })
        .field("returnValue", &In::returnValue)
        .field(
            "curExpr", [](In& in) { return exprValue(in.curExpr); },
            [](In& in, const Dynamic& v) { in.setCurExpr(ExprPtr(v.as<Expr>())); })
        .rawMethod("get", [](In& in, Args a) { return in.get(argAt(a, 0), textArg(a, 1)); })
        .rawMethod("set", [](In& in, Args a) { return in.set(argAt(a, 0), textArg(a, 1), argAt(a, 2)); })
        .rawMethod("resetVariables", [](In& in, Args) { in.resetVariables(); return Dynamic(); })
        .rawMethod("initOps", [](In& in, Args) { in.initOps(); return Dynamic(); })
        .rawMethod("execute", [](In& in, Args a) { return in.execute(treeArg(a, 0)); })
        .rawMethod("exprReturn", [](In& in, Args a) { return in.exprReturn(treeArg(a, 0)); })
        .rawMethod("expr", [](In& in, Args a) { return in.expr(treeArg(a, 0)); })
        .rawMethod("resolve", [](In& in, Args a) { return in.resolve(textArg(a, 0)); })
        .rawMethod("restore", [](In& in, Args a) { in.restore(size_t(std::max(0, argAt(a, 0).toInt()))); return Dynamic(); })
        .rawMethod("duplicate", [](In&, Args a) { return localsToMap(localsFromMap(argAt(a, 0))); })
        .rawMethod("error",
                   [](In& in, Args a) -> Dynamic {
                       Dynamic e = argAt(a, 0);
                       if (const Error* err = e.as<Error>()) in.error(err->e);
                       in.error(ErrorDef::of(ErrorKind::ECustom, e.toString()));
                   })
        .rawMethod("rethrow", [](In&, Args a) -> Dynamic { Interp::rethrow(argAt(a, 0)); })
        .rawMethod("posInfos", [](In& in, Args) { return in.posInfos(); })
        .rawMethod("assign", [](In& in, Args a) { return in.assign(treeArg(a, 0), treeArg(a, 1)); })
        .rawMethod("assignOp", [](In& in, Args a) { in.assignOp(textArg(a, 0), argAt(a, 1)); return Dynamic(); })
        .rawMethod("evalAssignOp",
                   [](In& in, Args a) { return in.evalAssignOp(textArg(a, 0), argAt(a, 1), treeArg(a, 2), treeArg(a, 3)); })
        .rawMethod("increment",
                   [](In& in, Args a) { return in.increment(treeArg(a, 0), argAt(a, 1).toBool(), argAt(a, 2).toInt()); })
        .rawMethod("setVar", [](In& in, Args a) { in.setVar(textArg(a, 0), argAt(a, 1)); return Dynamic(); })
        .rawMethod("isMap", [](In&, Args a) { return Dynamic(Interp::isMap(argAt(a, 0))); })
        .rawMethod("getMapValue", [](In&, Args a) { return Interp::getMapValue(argAt(a, 0), argAt(a, 1)); })
        .rawMethod("setMapValue", [](In&, Args a) { Interp::setMapValue(argAt(a, 0), argAt(a, 1), argAt(a, 2)); return Dynamic(); })
        .rawMethod("call", [](In& in, Args a) { return in.call(argAt(a, 0), argAt(a, 1), arrayArg(a, 2)); })
        .rawMethod("fcall", [](In& in, Args a) { return in.fcall(argAt(a, 0), textArg(a, 1), arrayArg(a, 2)); })
        .rawMethod("cnew", [](In& in, Args a) { return in.cnew(textArg(a, 0), arrayArg(a, 1)); })
        .rawMethod("makeIterator", [](In& in, Args a) { return in.makeIterator(argAt(a, 0)); })
        .rawMethod("forLoop", [](In& in, Args a) { in.forLoop(textArg(a, 0), treeArg(a, 1), treeArg(a, 2)); return Dynamic(); })
        .rawMethod("whileLoop", [](In& in, Args a) { in.whileLoop(treeArg(a, 0), treeArg(a, 1)); return Dynamic(); })
        .rawMethod("doWhileLoop", [](In& in, Args a) { in.doWhileLoop(treeArg(a, 0), treeArg(a, 1)); return Dynamic(); });
}

// ---- frames ----

// Out of line, so that a run from the host starts from the same small frame either way.
[[gnu::noinline]] Dynamic Interp::runProgram(const Expr* e, const SlotPlan& plan) {
    // The program's own declarations live in a frame, as a call's do.
    CallFrame frame(*this, &plan);
    std::swap(locals, frames_[frame.level].scope);
    bool returned = false;
    return runBody(e, returned);
}

}  // namespace iscript
