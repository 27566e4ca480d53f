#pragma once
// Where a script function keeps its locals: every parameter and declaration of its body gets
// a slot of the call's frame, worked out once from the tree. Name nodes of the body that mean
// one of them are marked with the slot, so a call reads and writes its locals by index.
//
// A function whose names cannot all be settled from the tree (a declaration that only runs
// under a condition, a read of the interpreter's scope fields by name, a class named like a
// local) gets a plan that is not usable and runs on the scope of named cells instead.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "iscript/Expr.hpp"

namespace iscript {

struct SlotPlan {
    // Never 0 and never used again, so that a node's mark cannot outlive its plan. Even: a name
    // node whose slot holds a shared cell is marked with the id plus one.
    uint64_t id = 0;
    bool usable = false;
    uint32_t size = 0;          // slots in a frame; the parameters come first
    std::vector<bool> boxed;    // by slot: the slot holds a cell that closures share
    bool boxedParams = false;   // some parameter's slot does
    // By function node made in the body (its cache's captures index): the slots it shares
    // with the function it makes, by name.
    std::vector<std::vector<std::pair<Symbol, uint32_t>>> captures;
    uint64_t edits = 0;  // treeEdits() when the plan was made
};
using SlotPlanPtr = std::shared_ptr<const SlotPlan>;

// The plan of a function node's body, made on first use and again after a tree was redefined.
SlotPlanPtr planOf(const Expr* function);
// The plan of a whole program run from the host, the same way.
SlotPlanPtr programPlanOf(const Expr* root);

}  // namespace iscript
