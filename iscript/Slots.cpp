#include "iscript/Slots.hpp"

#include <algorithm>
#include <atomic>
#include <string>

namespace iscript {

namespace {

// Every name a function's body could read from the scope it is made in: any name node and
// any class path, at any depth.
void namesUsed(const Expr* e, std::vector<Symbol>& out, bool& scopeByName);

void namesUsedIn(const ExprList& list, std::vector<Symbol>& out, bool& scopeByName) {
    for (const ExprPtr& x : list) namesUsed(x.get(), out, scopeByName);
}

void namesUsed(const Expr* e, std::vector<Symbol>& out, bool& scopeByName) {
    if (!e) return;
    const ExprDef& d = e->e;
    switch (d.kind) {
        case ExprKind::EIdent: out.push_back(symbolOf(e)); break;
        case ExprKind::ENew: out.push_back(intern(d.name)); break;
        case ExprKind::EField:
            if (d.name == "locals" || d.name == "declared") scopeByName = true;
            break;
        default: break;
    }
    namesUsed(d.e1.get(), out, scopeByName);
    namesUsed(d.e2.get(), out, scopeByName);
    namesUsed(d.e3.get(), out, scopeByName);
    namesUsedIn(d.list, out, scopeByName);
    for (const ObjectField& f : d.fields) namesUsed(f.e.get(), out, scopeByName);
    for (const SwitchCase& c : d.cases) {
        namesUsedIn(c.values, out, scopeByName);
        namesUsed(c.expr.get(), out, scopeByName);
    }
}

// One walk of a body: declarations get slots in the order they are written, and a name node
// means the innermost declaration written before it in a block around it.
class Planner {
public:
    // program: the body is a whole program, whose named functions are globals.
    Planner(SlotPlan& plan, bool program) : plan_(plan), program_(program) {}

    bool param(Symbol s) {
        for (const auto& v : visible_)
            if (v.first == s) return false;  // a name written twice: the last one wins on the named path
        bind(s);
        return true;
    }

    bool body(const Expr* e) {
        walk(e, false);
        if (!ok_) return false;
        for (Symbol s : classNames_)
            if (std::find(bound_.begin(), bound_.end(), s) != bound_.end()) return false;
        return true;
    }

    // Marks the nodes once the whole body is known to be settled. A node another plan marked
    // already is in two trees planned apart (a function's body run as a program as well, or a
    // tree planned again after it was redefined): the plan that marked it keeps it, and this
    // one is not used.
    bool stamp() {
        for (const auto& use : uses_)
            if (use.first->cache.plan != 0) return false;
        for (const auto& make : makes_)
            if (make.first->cache.plan != 0) return false;
        for (const auto& [node, slot] : uses_) {
            ExprCache& c = node->cache;
            c.plan = plan_.boxed[slot] ? plan_.id | 1 : plan_.id;
            c.frameSlot = slot;
            c.boxed = plan_.boxed[slot];
        }
        for (const auto& [node, index] : makes_) {
            node->cache.plan = plan_.id;
            node->cache.captures = index;
        }
        return true;
    }

private:
    uint32_t bind(Symbol s) {
        const uint32_t slot = plan_.size++;
        plan_.boxed.push_back(false);
        visible_.push_back({s, slot});
        bound_.push_back(s);
        return slot;
    }
    void use(const Expr* e, uint32_t slot) { uses_.push_back({e, slot}); }
    bool find(Symbol s, uint32_t& slot) const {
        for (size_t i = visible_.size(); i-- > 0;)
            if (visible_[i].first == s) {
                slot = visible_[i].second;
                return true;
            }
        return false;
    }

    void walkList(const ExprList& list) {
        for (const ExprPtr& x : list) walk(x.get(), false);
    }

    // statement: e is a statement of a block directly, where a declaration lasts to the block's end.
    void walk(const Expr* e, bool statement) {
        if (!e || !ok_) return;
        const ExprDef& d = e->e;
        uint32_t slot = 0;
        switch (d.kind) {
            case ExprKind::EIdent:
                if (find(symbolOf(e), slot)) use(e, slot);
                return;
            case ExprKind::EVar:
                // Elsewhere a declaration lasts or not by whether it ran.
                if (!statement) {
                    ok_ = false;
                    return;
                }
                walk(d.e1.get(), false);
                use(e, bind(symbolOf(e)));
                return;
            case ExprKind::EBlock: {
                const size_t mark = visible_.size();
                for (const ExprPtr& x : d.list) walk(x.get(), true);
                visible_.resize(mark);
                return;
            }
            case ExprKind::EFunction: {
                const bool local = d.hasName && !program_;  // a named function of a call is its local
                if (local && !statement) {
                    ok_ = false;
                    return;
                }
                std::vector<Symbol> names;
                bool scopeByName = false;
                namesUsed(d.e1.get(), names, scopeByName);
                if (scopeByName) {
                    ok_ = false;
                    return;
                }
                std::vector<std::pair<Symbol, uint32_t>> shared;
                for (size_t i = 0; i < visible_.size(); ++i) {
                    const auto& [s, at] = visible_[i];
                    bool shadowed = false;
                    for (size_t j = i + 1; j < visible_.size(); ++j) shadowed = shadowed || visible_[j].first == s;
                    if (shadowed || std::find(names.begin(), names.end(), s) == names.end()) continue;
                    plan_.boxed[at] = true;
                    shared.push_back({s, at});
                }
                makes_.push_back({e, uint32_t(plan_.captures.size())});
                plan_.captures.push_back(std::move(shared));
                if (local) {
                    // The function's own name: a cell it shares with itself.
                    const uint32_t own = bind(symbolOf(e));
                    plan_.boxed[own] = true;
                    use(e, own);
                }
                return;
            }
            case ExprKind::EFor: {
                walk(d.e1.get(), false);
                const size_t mark = visible_.size();
                use(e, bind(symbolOf(e)));
                walk(d.e2.get(), false);
                visible_.resize(mark);
                return;
            }
            case ExprKind::ETry: {
                walk(d.e1.get(), false);
                const size_t mark = visible_.size();
                use(e, bind(intern(d.name)));
                walk(d.e2.get(), false);
                visible_.resize(mark);
                return;
            }
            case ExprKind::EField:
                if (d.name == "locals" || d.name == "declared") {
                    ok_ = false;
                    return;
                }
                walk(d.e1.get(), false);
                return;
            case ExprKind::ENew:
                classNames_.push_back(intern(d.name));
                walkList(d.list);
                return;
            case ExprKind::EObject:
                for (const ObjectField& f : d.fields) walk(f.e.get(), false);
                return;
            case ExprKind::ESwitch:
                walk(d.e1.get(), false);
                for (const SwitchCase& c : d.cases) {
                    walkList(c.values);
                    walk(c.expr.get(), false);
                }
                walk(d.e2.get(), false);
                return;
            case ExprKind::EMeta:
                walk(d.e1.get(), false);  // the annotation's arguments are never run
                return;
            default:
                walk(d.e1.get(), false);
                walk(d.e2.get(), false);
                walk(d.e3.get(), false);
                walkList(d.list);
                return;
        }
    }

    SlotPlan& plan_;
    bool program_;
    bool ok_ = true;
    std::vector<std::pair<Symbol, uint32_t>> visible_;
    std::vector<Symbol> bound_;
    std::vector<Symbol> classNames_;
    std::vector<std::pair<const Expr*, uint32_t>> uses_;
    std::vector<std::pair<const Expr*, uint32_t>> makes_;
};

SlotPlanPtr makePlan(const Expr* e, bool program) {
    static std::atomic<uint64_t> lastId{0};
    auto plan = std::make_shared<SlotPlan>();
    plan->id = lastId += 2;
    plan->edits = treeEdits();
    Planner planner(*plan, program);
    bool ok = true;
    if (!program && e->e.args)
        for (const Argument& a : *e->e.args) ok = ok && planner.param(intern(a.name));
    ok = ok && planner.body(program ? e : e->e.e1.get());
    const size_t params = program || !e->e.args ? 0 : e->e.args->size();
    for (size_t i = 0; ok && i < params; ++i) plan->boxedParams = plan->boxedParams || plan->boxed[i];
    plan->usable = ok && planner.stamp();
    return plan;
}
}  // namespace

SlotPlanPtr planOf(const Expr* function) {
    ExprCache& c = function->cache;
    if (!c.own || c.own->edits != treeEdits()) [[unlikely]]
        c.own = makePlan(function, false);
    return c.own;
}

SlotPlanPtr programPlanOf(const Expr* root) {
    ExprCache& c = root->cache;
    if (!c.program || c.program->edits != treeEdits()) [[unlikely]]
        c.program = makePlan(root, true);
    return c.program;
}

}  // namespace iscript
