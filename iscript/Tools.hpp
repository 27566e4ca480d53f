#pragma once
// Shallow walks over the expression tree: visit or rebuild the direct children of a node.

#include <functional>

#include "iscript/Expr.hpp"

namespace iscript {

class Tools final : public runtime::Object {
    RT_CLASS(Tools)
public:
    // Calls f on each direct child of e, in source order.
    static void iter(const Expr& e, const std::function<void(const ExprPtr&)>& f);
    // A new record of the same kind and position whose direct children are f's results.
    static ExprPtr map(const Expr& e, const std::function<ExprPtr(const ExprPtr&)>& f);
    static const ExprDef& expr(const Expr& e) { return e.e; }
    static ExprPtr mk(ExprDef e, const Expr& p);
};

}  // namespace iscript
