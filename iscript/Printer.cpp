/*
 * Walks an expression or type tree recursively and appends script source to one shared string,
 * buf, with tabs holding the current indentation. exprToString and typeToString reset both and
 * then start the walk, while expr, type and addType append to what is there, so a caller can build
 * longer text from several calls. The two walks meet in addType, which expr calls for the
 * annotations on variables, arguments, function results, catch variables and type checks. Operator
 * grouping comes from EParent nodes in the tree and is not worked out from precedence. An absent
 * expression leaves a visible marker in the text, an absent type leaves nothing.
 */
#include "iscript/Printer.hpp"

#include "runtime/Dynamic.hpp"

namespace iscript {

namespace {
// Backslashes are escaped too, so that every printed string literal reads back as the same text.
std::string quoted(const std::string& s) {
    // The double quote is the delimiter, so it is escaped while a single quote passes through as
    // it is. A text of three characters, a then a double quote then b, comes out as the six
    // characters "a\"b". Bytes of multi-byte characters take the default branch and are copied
    // unchanged.
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            default: out += c;
        }
    }
    out += '"';
    return out;
}
}  // namespace

std::string Printer::exprToString(const Expr* e) {
    // Both fields are public and outlive a call, so text or indentation left by earlier use must
    // go before a new walk starts.
    buf.clear();
    tabs.clear();
    expr(e);
    // Returns a copy: buf keeps the text, and a following expr, type or add continues after it.
    return buf;
}

std::string Printer::typeToString(const CType* t) {
    buf.clear();
    tabs.clear();
    type(t);
    return buf;
}

// Uses a temporary Printer, so the buffer of an instance that is in the middle of printing is not
// disturbed.
std::string Printer::toString(const Expr* e) { return Printer().exprToString(e); }

std::string Printer::errorToString(const Error& e) {
    return e.origin + ":" + std::to_string(e.line) + ": " + e.e.message();
}

void Printer::addType(const CType* t) {
    // Callers pass optional annotations without testing them: an argument x prints as "x : Int"
    // with a type and as plain "x" without one.
    if (!t) return;
    buf += " : ";
    type(t);
}

void Printer::type(const CType* t) {
    if (!t) return;  // only a named function-type argument written without a type has none
    switch (t->kind) {
        case CTypeKind::CTPath: {
            for (size_t i = 0; i < t->path.size(); ++i) {
                if (i) buf += '.';
                buf += t->path[i];
            }
            // Path parts a and B with parameters Int and String give "a.B<Int, String>".
            // Parameters recurse through type, so they can be generic themselves.
            if (t->hasParams) {
                buf += '<';
                for (size_t i = 0; i < t->params.size(); ++i) {
                    if (i) buf += ", ";
                    type(t->params[i].get());
                }
                buf += '>';
            }
            break;
        }
        case CTypeKind::CTFun: {
            // One named argument is enough to switch the whole type to the parenthesised form,
            // because the arrow chain below has no place for names.
            bool named = false;
            for (const CTypePtr& a : t->params) named = named || (a && a->kind == CTypeKind::CTNamed);
            if (named) {
                buf += '(';
                for (size_t i = 0; i < t->params.size(); ++i) {
                    if (i) buf += ", ";
                    const CType* a = t->params[i].get();
                    if (a && a->kind == CTypeKind::CTNamed) {
                        type(a);
                    } else {
                        // An unnamed argument among named ones gets the placeholder name _, as in
                        // "(a:Int, _:String)->Void".
                        buf += "_:";
                        type(a);
                    }
                }
                buf += ")->";
                type(t->t.get());
            } else if (t->params.empty()) {
                // With no arguments the chain would start at the result type and stop being a
                // function type, so Void stands in the argument position: "Void -> Int".
                buf += "Void -> ";
                type(t->t.get());
            } else {
                // Arguments and result share one chain: Int and String returning Bool give "Int ->
                // String -> Bool". No parentheses are added here; they come from a CTParent node
                // around the inner type.
                for (const CTypePtr& a : t->params) {
                    type(a.get());
                    buf += " -> ";
                }
                type(t->t.get());
            }
            break;
        }
        case CTypeKind::CTAnon: {
            buf += '{';
            for (size_t i = 0; i < t->fields.size(); ++i) {
                // The first field is preceded by a space and later ones by a comma, giving "{ x :
                // Int, y : Int }". The closing brace below drops its space when there are no
                // fields, so that case is "{}".
                buf += i ? ", " : " ";
                buf += t->fields[i].name;
                buf += " : ";
                type(t->fields[i].t.get());
            }
            buf += t->fields.empty() ? "}" : " }";
            break;
        }
        case CTypeKind::CTParent:
            buf += '(';
            type(t->t.get());
            buf += ')';
            break;
        case CTypeKind::CTOpt:
            buf += '?';
            type(t->t.get());
            break;
        case CTypeKind::CTNamed:
            buf += t->name;
            // The type of a named argument is optional; without it just the name is written, with
            // no colon.
            if (t->t) {
                buf += ':';
                type(t->t.get());
            }
            break;
    }
}

// The form writes its own parentheses: a parenthesised condition gives them once, not twice,
// so that the printed text reads back as the same tree.
void Printer::exprInParens(const Expr* e) {
    // Strips a single layer: a condition wrapped in two EParent nodes keeps the inner pair. A null
    // condition skips this step and gets its marker from expr.
    if (e && e->kind() == ExprKind::EParent) e = e->e.e1.get();
    expr(e);
}

void Printer::expr(const Expr* ex) {
    if (!ex) {
        // Printing goes on past a missing node, so a damaged tree can still be shown. Forms where
        // an absent child is normal, such as a bare return or a variable without a value, test for
        // it first and do not get here.
        buf += "??NULL??";
        return;
    }
    const ExprDef& e = ex->e;
    auto list = [this](const ExprList& items) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (i) buf += ", ";
            expr(items[i].get());
        }
    };
    switch (e.kind) {
        case ExprKind::EConst:
            switch (e.value.kind) {
                case Const::CInt: buf += std::to_string(e.value.i); break;
                // std::to_string is not used as it is for integers, since its fixed six decimals
                // would turn 1e-9 into 0.000000.
                case Const::CFloat: buf += runtime::formatFloat(e.value.f); break;
                case Const::CString: buf += quoted(e.value.s); break;
            }
            break;
        case ExprKind::EIdent: buf += e.name; break;
        case ExprKind::EVar:
            buf += "var " + e.name;
            addType(e.type.get());
            if (e.e1) {
                buf += " = ";
                expr(e.e1.get());
            }
            break;
        case ExprKind::EParent:
            buf += '(';
            expr(e.e1.get());
            buf += ')';
            break;
        case ExprKind::EBlock:
            if (e.list.empty()) {
                buf += "{}";
                break;
            }
            // One tab per open block or object. Nested nodes read the same string, so the addition
            // must be undone on the way out; as it holds tabs alone, erasing the first character
            // equals removing the last.
            tabs += '\t';
            buf += "{\n";
            for (const ExprPtr& s : e.list) {
                buf += tabs;
                expr(s.get());
                buf += ";\n";
            }
            tabs.erase(0, 1);
            buf += '}';
            break;
        case ExprKind::EField:
            expr(e.e1.get());
            buf += '.';
            buf += e.name;
            break;
        case ExprKind::EBinop:
            // No parentheses are written around operands. For (a + b) * c the left operand is an
            // EParent node, which prints its own pair.
            expr(e.e1.get());
            buf += ' ';
            buf += e.name;
            buf += ' ';
            expr(e.e2.get());
            break;
        case ExprKind::EUnop:
            // The flag tells -x from x++, as the operator text alone does not say on which side it
            // stands.
            if (e.prefix) {
                buf += e.name;
                expr(e.e1.get());
            } else {
                expr(e.e1.get());
                buf += e.name;
            }
            break;
        case ExprKind::ECall: {
            // Constants, names, field accesses and parenthesised expressions can be followed
            // directly by an argument list. Other callees are wrapped: calling a function literal
            // prints "(function() ...)(...)", where without the outer pair the arguments would
            // read as part of the body. A null callee goes unwrapped and shows as the marker.
            const Expr* callee = e.e1.get();
            // A parenthesised callee already brings its parentheses: they are not doubled.
            bool plain = callee && (callee->kind() == ExprKind::EConst || callee->kind() == ExprKind::EIdent ||
                                    callee->kind() == ExprKind::EField || callee->kind() == ExprKind::EParent);
            if (plain || !callee) {
                expr(callee);
            } else {
                buf += '(';
                expr(callee);
                buf += ')';
            }
            buf += '(';
            list(e.list);
            buf += ')';
            break;
        }
        case ExprKind::EIf:
            buf += "if( ";
            expr(e.e1.get());
            buf += " ) ";
            expr(e.e2.get());
            if (e.e3) {
                buf += " else ";
                expr(e.e3.get());
            }
            break;
        case ExprKind::EWhile:
            buf += "while( ";
            exprInParens(e.e1.get());
            buf += " ) ";
            expr(e.e2.get());
            break;
        case ExprKind::EFor:
            buf += "for( " + e.name + " in ";
            expr(e.e1.get());
            buf += " ) ";
            expr(e.e2.get());
            break;
        case ExprKind::EBreak: buf += "break"; break;
        case ExprKind::EContinue: buf += "continue"; break;
        case ExprKind::EFunction: {
            buf += "function";
            // hasName decides, so an anonymous function prints "function(" with no space before
            // the parenthesis.
            if (e.hasName) buf += " " + e.name;
            buf += '(';
            // args is a pointer and may be null, which prints as an empty argument list.
            if (e.args) {
                for (size_t i = 0; i < e.args->size(); ++i) {
                    const Argument& a = (*e.args)[i];
                    if (i) buf += ", ";
                    if (a.opt) buf += '?';
                    buf += a.name;
                    addType(a.t.get());
                }
            }
            buf += ')';
            addType(e.type.get());
            buf += ' ';
            expr(e.e1.get());
            break;
        }
        case ExprKind::EReturn:
            buf += "return";
            // Without this test a bare return would print the null marker after it.
            if (e.e1) {
                buf += ' ';
                expr(e.e1.get());
            }
            break;
        case ExprKind::EArray:
            expr(e.e1.get());
            buf += '[';
            expr(e.e2.get());
            buf += ']';
            break;
        case ExprKind::EArrayDecl:
            buf += '[';
            list(e.list);
            buf += ']';
            break;
        case ExprKind::ENew:
            buf += "new " + e.name + "(";
            list(e.list);
            buf += ')';
            break;
        case ExprKind::EThrow:
            buf += "throw ";
            expr(e.e1.get());
            break;
        case ExprKind::ETry:
            buf += "try ";
            // name and type describe the caught variable, e1 is the guarded expression and e2 the
            // handler.
            expr(e.e1.get());
            buf += " catch( " + e.name;
            addType(e.type.get());
            buf += ") ";
            expr(e.e2.get());
            break;
        case ExprKind::EObject:
            if (e.fields.empty()) {
                buf += "{}";
                break;
            }
            tabs += '\t';
            buf += "{\n";
            for (const ObjectField& f : e.fields) {
                buf += tabs + f.name + " : ";
                expr(f.e.get());
                // The comma follows the last field too, so an object with fields ends in a comma,
                // a line break and the brace.
                buf += ",\n";
            }
            tabs.erase(0, 1);
            buf += '}';
            break;
        case ExprKind::ETernary:
            expr(e.e1.get());
            buf += " ? ";
            expr(e.e2.get());
            buf += " : ";
            expr(e.e3.get());
            break;
        case ExprKind::ESwitch:
            buf += "switch( ";
            exprInParens(e.e1.get());
            buf += ") {";
            for (const SwitchCase& c : e.cases) {
                buf += "case ";
                // Several values of one case share a label: values 1 and 2 print as "case 1, 2: ".
                list(c.values);
                buf += ": ";
                expr(c.expr.get());
                buf += ";\n";
            }
            // The default branch is kept in e2, outside cases, and is therefore printed last
            // wherever it was written.
            if (e.e2) {
                buf += "default: ";
                expr(e.e2.get());
                buf += ";\n";
            }
            buf += '}';
            break;
        case ExprKind::EDoWhile:
            buf += "do ";
            // The fields are laid out as for EWhile, condition in e1 and body in e2, so they are
            // printed here in reverse order.
            expr(e.e2.get());
            buf += " while ( ";
            exprInParens(e.e1.get());
            buf += " )";
            break;
        case ExprKind::EMeta:
            buf += "@" + e.name;
            // An annotation with an empty argument list prints like one with none, as "@name"
            // followed by the expression it applies to.
            if (e.hasList && !e.list.empty()) {
                buf += '(';
                list(e.list);
                buf += ')';
            }
            buf += ' ';
            expr(e.e1.get());
            break;
        case ExprKind::ECheckType:
            // These parentheses belong to the form itself, as in "(x : Int)", and need no EParent
            // node around it.
            buf += '(';
            expr(e.e1.get());
            addType(e.type.get());
            buf += ')';
            break;
    }
}

}  // namespace iscript
