/*
 * Keeps in one place the knowledge of which fields of a node hold its children. iter and map
 * switch over the node's kind and go one level deep, so a full walk needs an f that calls them
 * again on what it receives. iter only reads, while map fills a copy that mk turns into a new
 * node. Both switches must name the same children in the same order, or a rewrite would miss what
 * a visit sees.
 */
#include "iscript/Tools.hpp"

#include "runtime/Errors.hpp"

namespace iscript {

// There is no default branch, so a kind without a case would be passed over silently and its
// children would not reach f.
void Tools::iter(const Expr& ex, const std::function<void(const ExprPtr&)>& f) {
    const ExprDef& e = ex.e;
    auto each = [&f](const ExprList& items) {
        for (const ExprPtr& x : items) f(x);
    };
    switch (e.kind) {
        case ExprKind::EConst: case ExprKind::EIdent: case ExprKind::EBreak: case ExprKind::EContinue:
            break;
        case ExprKind::EVar: case ExprKind::EReturn:
            // A declaration without a value and a bare return have a null e1, which f does not get
            // to see.
            if (e.e1) f(e.e1);
            break;
        case ExprKind::EParent: case ExprKind::EField: case ExprKind::EUnop: case ExprKind::EThrow:
        case ExprKind::ECheckType: case ExprKind::EFunction:
            f(e.e1);
            break;
        case ExprKind::EBlock: case ExprKind::EArrayDecl: case ExprKind::ENew:
            each(e.list);
            break;
        case ExprKind::EBinop: case ExprKind::EWhile: case ExprKind::EDoWhile: case ExprKind::EFor:
        case ExprKind::EArray: case ExprKind::ETry:
            f(e.e1);
            f(e.e2);
            break;
        case ExprKind::ECall:
            f(e.e1);
            each(e.list);
            break;
        case ExprKind::EIf:
            f(e.e1);
            f(e.e2);
            if (e.e3) f(e.e3);
            break;
        case ExprKind::EObject:
            for (const ObjectField& o : e.fields) f(o.e);
            break;
        case ExprKind::ETernary:
            f(e.e1);
            f(e.e2);
            f(e.e3);
            break;
        case ExprKind::ESwitch:
            f(e.e1);
            for (const SwitchCase& c : e.cases) {
                each(c.values);
                f(c.expr);
            }
            // Visited after the cases; null when the switch has no default branch.
            if (e.e2) f(e.e2);
            break;
        case ExprKind::EMeta:
            if (e.hasList) each(e.list);
            f(e.e1);
            break;
    }
}

// The node passed in is not changed, and a child that f returns as it is ends up shared by the old
// node and the new one. For a call g(a, b), f runs on g, then a, then b, and the results take the
// same places in the copy.
ExprPtr Tools::map(const Expr& ex, const std::function<ExprPtr(const ExprPtr&)>& f) {
    ExprDef d = ex.e;  // every argument kept, the children replaced below
    auto each = [&f](ExprList& items) {
        for (ExprPtr& x : items) x = f(x);
    };
    switch (d.kind) {
        case ExprKind::EConst: case ExprKind::EIdent: case ExprKind::EBreak: case ExprKind::EContinue:
            break;
        case ExprKind::EVar: case ExprKind::EReturn:
            if (d.e1) d.e1 = f(d.e1);
            break;
        case ExprKind::EParent: case ExprKind::EField: case ExprKind::EUnop: case ExprKind::EThrow:
        case ExprKind::ECheckType: case ExprKind::EFunction:
            // iter passes this child on without a test, so f has to return a node here, not null.
            d.e1 = f(d.e1);
            break;
        case ExprKind::EBlock: case ExprKind::EArrayDecl: case ExprKind::ENew:
            each(d.list);
            break;
        case ExprKind::EBinop: case ExprKind::EWhile: case ExprKind::EDoWhile: case ExprKind::EFor:
        case ExprKind::EArray: case ExprKind::ETry:
            d.e1 = f(d.e1);
            d.e2 = f(d.e2);
            break;
        case ExprKind::ECall:
            d.e1 = f(d.e1);
            each(d.list);
            break;
        case ExprKind::EIf:
            d.e1 = f(d.e1);
            d.e2 = f(d.e2);
            if (d.e3) d.e3 = f(d.e3);
            break;
        case ExprKind::EObject:
            for (ObjectField& o : d.fields) o.e = f(o.e);
            break;
        case ExprKind::ETernary:
            d.e1 = f(d.e1);
            d.e2 = f(d.e2);
            d.e3 = f(d.e3);
            break;
        case ExprKind::ESwitch:
            d.e1 = f(d.e1);
            for (SwitchCase& c : d.cases) {
                each(c.values);
                c.expr = f(c.expr);
            }
            if (d.e2) d.e2 = f(d.e2);
            break;
        case ExprKind::EMeta:
            if (d.hasList) each(d.list);
            d.e1 = f(d.e1);
            break;
    }
    return mk(std::move(d), ex);
}

ExprPtr Tools::mk(ExprDef e, const Expr& p) {
    // The position comes from p, so a rewritten node still points at the source text it was made
    // from.
    return runtime::make<Expr>(std::move(e), p.pmin, p.pmax, p.origin, p.line);
}

}  // namespace iscript
