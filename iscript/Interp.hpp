#pragma once
// The tree-walking interpreter of the inline script language. It evaluates parsed trees
// node by node against the live objects of the game, reached only through the runtime's
// dynamic values and class registry.
//
// break, continue and return travel as a flow code through the statement forms and as a
// thrown StopSignal only where they sit inside an expression, so ordinary loops and calls
// cost no exception.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "iscript/Expr.hpp"
#include "iscript/Slots.hpp"
#include "runtime/Dynamic.hpp"

namespace runtime {
class ScriptOwner;
}

namespace iscript {

// One local variable's storage; closures share the cells of the scope they were made in.
class LocalCell final : public runtime::Object {
    RT_CLASS(LocalCell)
public:
    LocalCell() = default;
    explicit LocalCell(runtime::Dynamic v) : r(std::move(v)) {}
    runtime::Dynamic r;
};
using CellPtr = runtime::Ref<LocalCell>;

// A control signal crossing an expression that is not a statement form.
struct StopSignal {
    Stop kind;
};

class ScriptFunction;

class Interp : public runtime::Object {
    RT_CLASS(Interp)
public:
    // A name in scope; a null cell counts as absent. A name appears at most once.
    struct Local {
        Symbol name;
        CellPtr cell;
    };
    using Locals = std::vector<Local>;
    struct alignas(32) DeclaredEntry {  // a power of two in size: every call counts them
        Symbol n;
        CellPtr old;
        uint32_t slot = 0;  // where n sits among the locals, a hint
    };
    enum class Flow : uint8_t { Normal, Break, Continue, Return };

    Interp();
    ~Interp() override;
    Interp(const Interp&) = delete;
    Interp& operator=(const Interp&) = delete;

    // ---- state (every field readable and writable by name) ----
    runtime::Dynamic variables;  // a string map: the globals
    Locals locals;
    // binops, the operator table: operator text -> function of the two operand trees.
    // Read by name it is a string map copy; written by name it replaces the whole table.
    runtime::Dynamic binops() const;
    void setBinops(const runtime::Dynamic& map);
    void setBinop(const std::string& op, runtime::Dynamic fn);
    void removeBinop(const std::string& op);
    int32_t depth = 0;
    bool inTry = false;
    std::vector<DeclaredEntry> declared;
    runtime::Dynamic returnValue;
    const Expr* curExpr = nullptr;

    // ---- limits: a script that recurses or loops without end stops with an error ----
    int32_t maxDepth = 1000;          // nested script function calls
    int64_t maxSteps = 100000000;     // loop rounds and calls per run from the host; 0: no limit
    size_t maxStackBytes = 512u << 10;  // native stack a run may use below its entry point

    // ---- state and execution ----
    void resetVariables();
    runtime::Dynamic execute(const Expr* e);
    runtime::Dynamic execute(const ExprPtr& e) { return execute(e.get()); }
    runtime::Dynamic exprReturn(const Expr* e);
    runtime::Dynamic expr(const Expr* e);
    runtime::Dynamic resolve(const std::string& id);
    static Locals duplicate(const Locals& h) { return h; }
    // Undoes the declarations made since the undo stack held count entries.
    void restore(size_t count) {
        if (declared.size() > count) restoreDeclared(count);
    }
    [[noreturn]] void error(ErrorDef e, bool rethrow = false);
    [[noreturn]] static void rethrow(const runtime::Dynamic& e);
    runtime::Dynamic posInfos() const;

    // ---- operators and assignment ----
    void initOps();
    runtime::Dynamic assign(const Expr* e1, const Expr* e2);
    // Registers op as a compound assignment applying fop (a function of two values).
    void assignOp(const std::string& op, runtime::Dynamic fop);
    runtime::Dynamic evalAssignOp(const std::string& op, const runtime::Dynamic& fop, const Expr* e1,
                                  const Expr* e2);
    runtime::Dynamic increment(const Expr* e, bool prefix, int delta);
    void setVar(const std::string& name, runtime::Dynamic v);

    // ---- fields, calls, objects, iteration ----
    virtual runtime::Dynamic get(const runtime::Dynamic& o, const std::string& f);
    virtual runtime::Dynamic set(const runtime::Dynamic& o, const std::string& f, const runtime::Dynamic& v);
    static bool isMap(const runtime::Dynamic& o) { return o.isMap(); }
    static runtime::Dynamic getMapValue(const runtime::Dynamic& map, const runtime::Dynamic& key);
    static void setMapValue(const runtime::Dynamic& map, const runtime::Dynamic& key, const runtime::Dynamic& v);
    runtime::Dynamic call(const runtime::Dynamic& o, const runtime::Dynamic& f, runtime::Args args);
    runtime::Dynamic fcall(const runtime::Dynamic& o, const std::string& f, runtime::Args args);
    runtime::Dynamic cnew(const std::string& cl, runtime::Args args);
    runtime::Dynamic makeIterator(runtime::Dynamic v);
    void forLoop(const std::string& n, const Expr* it, const Expr* e);
    void whileLoop(const Expr* econd, const Expr* e);
    void doWhileLoop(const Expr* econd, const Expr* e);

    // ---- value rules ----
    static bool equals(const runtime::Dynamic& a, const runtime::Dynamic& b);
    static bool notEquals(const runtime::Dynamic& a, const runtime::Dynamic& b);
    static bool less(const runtime::Dynamic& a, const runtime::Dynamic& b, bool orEqual);
    static bool isTrue(const runtime::Dynamic& v);

    // Points curExpr at e and keeps e alive while it is there.
    void setCurExpr(const ExprPtr& e) {
        keepExpr_ = e;
        curExpr = e.get();
    }

    // Looks a local up: its cell, or null.
    LocalCell* findLocal(const std::string& name) const;
    void putLocal(const std::string& name, CellPtr cell);

    // A script's guard closed its owner: its functions never run again, so what they captured
    // goes now, in every interpreter (a listener's closure may hold all a runaway list grew).
    static void letGoOfCaptures(const runtime::ScriptOwner& owner);

private:
    friend class ScriptFunction;
    struct Entry;
    struct CallFrame {
        // placed: at the level an ArgFrame holds, which keeps the count of calls.
        CallFrame(Interp& in, const SlotPlan* plan, bool placed = false);
        ~CallFrame();
        CallFrame(const CallFrame&) = delete;
        CallFrame& operator=(const CallFrame&) = delete;
        Interp& in;
        size_t level;
        int32_t depth;
        size_t oldDecl;
        const SlotPlan* plan;  // the caller's, and its frame
        uint64_t planId;
        runtime::Dynamic* slots;
        size_t used;  // slots of this call's frame
        bool ownScope = true;  // the caller's named scope waits at the level meanwhile
        bool placed;
    };
    struct ArgFrame;

    runtime::Dynamic run(const Expr* e, Flow& flow);
    runtime::Dynamic runOther(const Expr* e, Flow& flow);  // the forms rarely on a hot path
    runtime::Dynamic runBlock(const Expr* e, Flow& flow);
    runtime::Dynamic blockIn(const Expr* e, Flow& flow);
    void runLoopBlock(const Expr* e, Flow& flow);
    // The value a constant or a local names, read in place (and curExpr set as a run would);
    // null for any other node. Valid until the next evaluation.
    const runtime::Dynamic* peek(const Expr* e);
    // The script function behind a function value, when it was made here.
    ScriptFunction* scriptFunction(const Expr* site, const runtime::Function& f);
    ScriptFunction* findScriptFunction(const Expr* site, const runtime::Function& f);
    // A subexpression evaluated inside a run: a signal travels on as a StopSignal.
    runtime::Dynamic eval(const Expr* e);
    // inner: called from within a run (else from the host, each part an evaluation of its own).
    runtime::Dynamic sub(const Expr* e, bool inner) { return inner ? eval(e) : expr(e); }
    // The built-in operator a node applies, which may run without the dispatch step; else -1.
    [[gnu::always_inline]] int directOp(const Expr* x) const {
        const int k = x ? x->cache.op : -1;  // only operator nodes have an operator index
        return k >= 0 && builtinLive_[k] ? k : -1;
    }
    runtime::Dynamic binopIn(int op, const Expr* e1, const Expr* e2, bool inner);
    runtime::Dynamic binopRest(int op, const Expr* e1, const Expr* e2, bool inner);
    runtime::Dynamic binop(int op, const Expr* e1, const Expr* e2);  // within a run
    runtime::Dynamic assignIn(const Expr* e1, const Expr* e2, bool inner);
    runtime::Dynamic assignRest(const Expr* e1, const Expr* e2, bool inner);
    runtime::Dynamic builtinCompound(int op, const Expr* e1, const Expr* e2, bool inner);
    runtime::Dynamic incrementIn(const Expr* e, bool prefix, int delta, bool inner);
    template <class F>
    runtime::Dynamic compound(const std::string& op, F fop, const Expr* e1, const Expr* e2, bool inner);
    runtime::Dynamic global(const std::string& id);
    // The global a name node reads, through the place it was found last time.
    [[gnu::always_inline]] const runtime::Dynamic& global(const Expr* e) {
        const ExprCache& c = e->cache;
        if (variables.kind() == runtime::Kind::StringMap) [[likely]] {
            const runtime::StringMapData& m = variables.smap();
            if (c.globals == &m && c.globalsMark == m.items.currentMark()) [[likely]]
                return *c.global;
        }
        return findGlobal(e);
    }
    const runtime::Dynamic& findGlobal(const Expr* e);
    runtime::Dynamic& globalEntry(const std::string& id);  // raises the unknown-variable error
    [[gnu::always_inline]] LocalCell* findLocal(Symbol s, uint32_t& hint) const {
        if (hint < locals.size()) [[likely]] {
            if (locals[hint].name == s) [[likely]]
                return locals[hint].cell.get();
        } else if (locals.empty()) {
            return nullptr;
        }
        return findLocalScan(s, hint);
    }
    LocalCell* findLocalScan(Symbol s, uint32_t& hint) const;
    // A node the running call's plan settled, else false.
    [[gnu::always_inline]] bool inFrame(const Expr* e) const { return (e->cache.plan & ~uint64_t(1)) == planId_; }
    // The value of a name node that is a slot of the running call, or null: a name outside
    // the frame is found by name. A slot that holds its value is told apart by the mark alone.
    [[gnu::always_inline]] runtime::Dynamic* frameValue(const Expr* e) const {
        const uint64_t mark = e->cache.plan;
        if (mark == planId_) [[likely]] {
            runtime::Dynamic* v = &slots_[e->cache.frameSlot];
            if (!v) __builtin_unreachable();  // a frame's slots: callers need not test it
            return v;
        }
        if ((mark ^ 1) != planId_) return nullptr;
        LocalCell* cell = static_cast<LocalCell*>(slots_[e->cache.frameSlot].object());
        return cell ? &cell->r : nullptr;
    }
    // Gives a declaration of the running call's frame its new value (a new cell when shared).
    void bindSlot(const Expr* e, runtime::Dynamic v);
    void restoreDeclared(size_t count);
    // A condition's truth; test(e, flow) is the form for a statement's own condition.
    bool test(const Expr* e);
    bool test(const Expr* e, Flow& flow);
    void putLocal(Symbol s, CellPtr cell, uint32_t& hint);
    // A fresh cell; cells of finished scopes that nothing else holds are used again.
    CellPtr newCell(runtime::Dynamic v);
    void recycleCells(Locals& scope);
    runtime::Dynamic runBody(const Expr* e, bool& returned);
    runtime::Dynamic runProgram(const Expr* e, const SlotPlan& plan);
    runtime::Dynamic evalBinop(const Expr* e);
    runtime::Dynamic builtinBinop(int op, const Expr* e1, const Expr* e2);
    runtime::Dynamic evalUnop(const Expr* e);
    runtime::Dynamic evalCall(const Expr* e);
    runtime::Dynamic evalIndex(const Expr* e);
    runtime::Dynamic evalArrayDecl(const Expr* e);
    runtime::Dynamic evalTry(const Expr* e, Flow& flow);
    runtime::Dynamic evalSwitch(const Expr* e, Flow& flow);
    runtime::Dynamic makeFunction(const Expr* e);
    void declare(const std::string& n, runtime::Dynamic v);
    void runLoopBody(const Expr* body, Flow& flow);
    bool loopRound(const Expr* body, Flow& flow);  // false: the loop ends
    // site: the loop node when its variable is a slot of the running call, else null.
    void bindLoopVariable(const Expr* site, Symbol n, uint32_t& hint, runtime::Dynamic value);
    void forEach(const Expr* site, Symbol n, uint32_t& hint, const runtime::Dynamic& iter, const Expr* body, Flow& flow);
    void forLoop(const Expr* site, Symbol n, uint32_t& hint, const Expr* it, const Expr* e, Flow& flow);
    void whileLoop(const Expr* econd, const Expr* e, Flow& flow, bool bodyFirst);
    void step();
    void afterNative();
    void checkSteps();
    [[noreturn]] void tooManySteps();
    // A limit was hit here or by the call from the game this run is part of: no script catch
    // may stop the unwinding.
    bool unwinding() const noexcept;
    void checkDepth();
    [[noreturn]] void tooDeep();
    // A signal that leaves the interpreter: the host sees the signal value.
    [[noreturn]] void signalToHost(Flow flow);
    runtime::StringMapData& vars();
    int builtinIndex(const std::string& op, const runtime::Dynamic& fn) const;
    runtime::Dynamic flowOut(runtime::Dynamic v, Flow flow);

    // The operator table: the built-in operators by their fixed index, others by name.
    struct OpSlot {
        runtime::Dynamic fn;
        bool present = false;
    };
    const OpSlot* findOp(const std::string& op) const;

    std::shared_ptr<Interp*> self_;  // cleared on destruction: what functions made here hold
    std::vector<OpSlot> ops_;
    std::vector<std::pair<std::string, OpSlot>> extraOps_;
    // Held, so that a host's function made after one was dropped cannot take its address.
    std::vector<runtime::Ref<runtime::Function>> builtins_;
    // Functions made here that are still alive, by their function value: their captured
    // scopes can hold the functions themselves, so the interpreter breaks those cycles when it goes.
    std::unordered_map<const runtime::Function*, ScriptFunction*> functions_;
    // What calls in progress keep by nesting level: the scope of named cells, and the frame of
    // a call that runs by slots. A level's vectors keep their capacity for the next call there.
    struct alignas(64) Level {  // a power of two in size: a level is found by a shift
        Locals scope;
        std::vector<runtime::Dynamic> slots;
    };
    std::vector<Level> frames_;
    // The call running by slots: its plan, that plan's id and its frame. Without one the id is
    // one no plan has, nor a node that no plan marked (0).
    static constexpr uint64_t kNoPlan = ~uint64_t(0);
    const SlotPlan* plan_ = nullptr;
    uint64_t planId_ = kNoPlan;
    runtime::Dynamic* slots_ = nullptr;
    int32_t calls_ = 0;           // script function calls in progress
    static constexpr size_t kSpareCells = 256;
    std::vector<CellPtr> spareCells_;
    bool builtinLive_[32] = {};  // the operator at this index is still the built-in one
    bool plain_ = true;          // no subclass overrides the field and call rules
    int64_t steps_ = 0;
    int64_t nextCheck_ = 0;  // the step after which the limits are looked at again
    int64_t charged_ = 0;    // steps counted against the budget of the call from the game
    int32_t entries_ = 0;  // evaluations in progress entered from outside
    const char* stackBase_ = nullptr;
    const char* stackLimit_ = nullptr;  // deepest frame a run may reach
    bool aborting_ = false;  // a limit was hit: no script catch may stop the unwinding
    runtime::Ref<Expr> keepExpr_;  // keeps curExpr alive between evaluations
};

}  // namespace iscript
