/*
 * Parses and runs console command lines and shares state between them through one static parser
 * and one static interpreter. A command goes from text through parseCommand to an expression tree
 * and then through runExpr to a value, with runCommand wrapping both steps and turning script
 * errors into log lines. Registered aliases live as variables of the interpreter, so init must run
 * first and a later init starts with a new set. The reflection blocks at the end offer the same
 * calls to scripts, converting loosely typed arguments on the way.
 */
#include "lumen/system/debug/console/ConsoleUtil.hpp"

#include <algorithm>
#include <unordered_set>

#include "iscript/Expr.hpp"
#include "iscript/Parser.hpp"
#include "lumen/LumG.hpp"
#include "lumen/system/debug/log/LogStyle.hpp"
#include "lumen/system/frontEnds/LogFrontEnd.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Errors.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Kind;

runtime::Ref<iscript::Parser> ConsoleUtil::parser;
runtime::Ref<ConsoleInterp> ConsoleUtil::interp;

// ---- the console interpreter ----

std::vector<std::string> ConsoleInterp::getGlobals() const {
    // A name that is both a local and a global is listed twice, since nothing here removes
    // duplicates. When variables is not a string map, only the locals are listed.
    std::vector<std::string> out;
    for (const Local& l : locals) out.push_back(l.name);
    if (variables.kind() == Kind::StringMap)
        for (const auto& [name, value] : variables.smap().items) out.push_back(name);
    return out;
}

// Uses the iterator up: a second call on the same one finds whatever hasNext still reports. An
// iterator that never ends keeps this loop running.
Dynamic ConsoleInterp::toArray(const Dynamic& iterator) {
    std::vector<Dynamic> out;
    while (runtime::Reflect::callMethod(iterator, "hasNext", {}).toBool())
        out.push_back(runtime::Reflect::callMethod(iterator, "next", {}));
    return Dynamic::array(std::move(out));
}

// Going through getProperty lets a command such as "a.b" run a getter. A null target is reported
// under the field's name, which runCommand can then log.
Dynamic ConsoleInterp::get(const Dynamic& o, const std::string& f) {
    if (o.isNull()) error(iscript::ErrorDef::of(iscript::ErrorKind::EInvalidAccess, f));
    return runtime::Reflect::getProperty(o, f);
}

Dynamic ConsoleInterp::set(const Dynamic& o, const std::string& f, const Dynamic& v) {
    if (o.isNull()) error(iscript::ErrorDef::of(iscript::ErrorKind::EInvalidAccess, f));
    runtime::Reflect::setProperty(o, f, v);
    // The result is the value assigned, not what a setter may have stored, so the outcome of an
    // assignment expression does not depend on the setter.
    return v;
}

// ---- commands ----

void ConsoleUtil::init() {
    // The parser is fully configured before it is published. Because the interpreter is replaced
    // too, aliases registered before a repeated init are gone.
    auto p = runtime::make<iscript::Parser>();
    p->allowJSON = true;
    p->allowTypes = true;
    parser = p;
    interp = runtime::make<ConsoleInterp>();
}

runtime::Ref<iscript::Expr> ConsoleUtil::parseCommand(std::string_view command) {
    if (!parser) runtime::throwNullObject();
    // Only the very last character is looked at: "a;" becomes "a" and "a;;" becomes "a;", while
    // "a; " with a trailing space stays as it is.
    if (!command.empty() && command.back() == ';') command.remove_suffix(1);
    return parser->parseString(command);
}

Dynamic ConsoleUtil::runCommand(std::string_view command) {
    // This check stands outside the try block, so a call before init throws to the caller and is
    // not logged as a failed command.
    if (!parser || !interp) runtime::throwNullObject();
    try {
        // The local reference keeps the tree alive while runExpr works on a bare pointer to it.
        runtime::Ref<iscript::Expr> e = parseCommand(command);
        return runExpr(e.get());
    } catch (const runtime::Exception& ex) {
        const Dynamic& v = ex.value();
        // An interpreter error is formatted by its own toString, and any other thrown value by the
        // value's text form.
        const iscript::Error* err = v.as<iscript::Error>();
        if (LumG::log) LumG::log->error(Dynamic(err ? err->toString() : v.toString()));
        // Null also stands for a command whose value is null, so the caller can't tell failure
        // from that by the result.
        return Dynamic();
    }
}

// Catches nothing: an error during evaluation reaches a direct caller, unlike in runCommand.
Dynamic ConsoleUtil::runExpr(const iscript::Expr* expr) {
    if (!interp || !expr) runtime::throwNullObject();
    return interp->expr(expr);
}

namespace {
// What registerObject keeps: null and every value that is an object to scripts.
bool isObjectValue(const Dynamic& v) {
    // Kinds are listed by exclusion, so a newly added kind would count as an object until it is
    // named here.
    switch (v.kind()) {
        case Kind::Bool: case Kind::Int: case Kind::Float: case Kind::Int64: case Kind::Function:
        case Kind::EnumValue:
            return false;
        default:
            return true;
    }
}

// Instance names with the outermost base's first, then each class's own that are new.
std::vector<std::string> instanceNames(const runtime::ClassInfo* c) {
    // The null superclass of the outermost base ends the recursion. With a base naming x, y and a
    // subclass naming y, z, the result is x, y, z.
    if (!c) return {};
    std::vector<std::string> out = instanceNames(c->superClass());
    std::unordered_set<std::string> seen(out.begin(), out.end());
    for (const std::string& n : c->instanceFieldNames())
        if (seen.insert(n).second) out.push_back(n);
    return out;
}

bool isAccessor(const std::string& n) { return n.rfind("get_", 0) == 0 || n.rfind("set_", 0) == 0; }
}  // namespace

void ConsoleUtil::registerObject(const std::string& alias, const Dynamic& object) {
    // The kind is tested before the interpreter, so an ignored value never throws, even before
    // init.
    if (!isObjectValue(object)) return;
    if (!interp) runtime::throwNullObject();
    interp->setVar(alias, object);
}

void ConsoleUtil::registerFunction(const std::string& alias, const Dynamic& func) {
    if (!func.isFunction()) return;
    if (!interp) runtime::throwNullObject();
    interp->setVar(alias, func);
}

// Collects raw names by the kind of value, drops the enumeration's bookkeeping entry, then folds
// accessors and sorts. A value of no listed kind gives an empty list.
std::vector<std::string> ConsoleUtil::getFields(const Dynamic& object) {
    std::vector<std::string> names;
    if (object.isClass()) {
        names = object.classInfo()->staticFieldNames();
    } else if (object.isEnum()) {
        for (const auto& c : object.enumInfo()->constructors()) names.push_back(c.name);
    } else if (object.isInstance()) {
        names = instanceNames(object.object()->classInfo());
    } else if (object.isRecord()) {
        // A record has no class: its own fields are what a command can reach.
        names = runtime::Reflect::fields(object);
    }
    auto ctors = std::find(names.begin(), names.end(), "__constructs__");
    if (ctors != names.end()) names.erase(ctors);

    std::vector<std::string> result;
    for (const std::string& n : names) {
        if (!isAccessor(n)) {
            result.push_back(n);
            continue;
        }
        // Both prefixes are four characters long, so "get_width" and "set_width" both give
        // "width".
        std::string property = n.substr(4);
        // The first search skips a property that is listed as a field itself, the second one
        // already added by its other accessor. Thus get_x, set_x, y gives x once, then y.
        if (std::find(names.begin(), names.end(), property) == names.end() &&
            std::find(result.begin(), result.end(), property) == result.end())
            result.push_back(std::move(property));
    }
    return sortFields(result);
}

std::vector<std::string> ConsoleUtil::sortFields(const std::vector<std::string>& fields) {
    std::vector<std::string> plain, underscored;
    // An empty name is tested before its first character is read and counts as plain. For example
    // _b, C, _A, a ends as a, C, _A, _b.
    for (const std::string& f : fields) (!f.empty() && f[0] == '_' ? underscored : plain).push_back(f);
    LumStringUtil::sortAlphabetically(plain);
    LumStringUtil::sortAlphabetically(underscored);
    plain.insert(plain.end(), underscored.begin(), underscored.end());
    return plain;
}

void ConsoleUtil::log(const Dynamic& text) {
    if (LumG::log) LumG::log->advanced(Dynamic::array({text}), Dynamic(LogStyle::CONSOLE), false);
}

}  // namespace lumen

using lumen::ConsoleInterp;
using lumen::ConsoleUtil;
using runtime::Args;
using runtime::Dynamic;

namespace {
const Dynamic& at(Args a, size_t i) { return lumen::scriptArg(a, i); }
// A null argument reads as an empty string, so the natives below get a real string.
std::string text(Args a, size_t i) { return at(a, i).isNull() ? std::string() : at(a, i).toString(); }
Dynamic texts(const std::vector<std::string>& list) {
    std::vector<Dynamic> out(list.begin(), list.end());
    return Dynamic::array(std::move(out));
}
std::vector<std::string> textList(const Dynamic& v) {
    // Anything but an array or list is refused before arr() is called on it.
    if (!(v.isArray() || v.isList())) runtime::throwNullObject();
    std::vector<std::string> out;
    for (const Dynamic& d : v.arr().items) out.push_back(d.toString());
    return out;
}
}  // namespace

RT_REFLECT(ConsoleInterp, "lumen.system.debug.console._ConsoleUtil.Interp", iscript::Interp) {
    b.rawMethod("getGlobals", [](ConsoleInterp& in, Args) { return texts(in.getGlobals()); })
        .rawMethod("toArray", [](ConsoleInterp&, Args a) { return ConsoleInterp::toArray(at(a, 0)); })
        .rawMethod("get", [](ConsoleInterp& in, Args a) { return in.get(at(a, 0), text(a, 1)); })
        .rawMethod("set", [](ConsoleInterp& in, Args a) { return in.set(at(a, 0), text(a, 1), at(a, 2)); });
}

// Void calls return an explicit null value. In runExpr an argument that is no expression arrives
// as null and is refused there.
RT_REFLECT(ConsoleUtil, "lumen.system.debug.console.ConsoleUtil", void) {
    b.staticField("parser", &ConsoleUtil::parser)
        .staticField("interp", &ConsoleUtil::interp)
        .rawStaticMethod("init",
                         [](Args) {
                             ConsoleUtil::init();
                             return Dynamic();
                         })
        .rawStaticMethod("parseCommand",
                         [](Args a) { return Dynamic::instance(ConsoleUtil::parseCommand(text(a, 0)).get()); })
        .rawStaticMethod("runCommand", [](Args a) { return ConsoleUtil::runCommand(text(a, 0)); })
        .rawStaticMethod("runExpr", [](Args a) { return ConsoleUtil::runExpr(at(a, 0).as<iscript::Expr>()); })
        .rawStaticMethod("registerObject",
                         [](Args a) {
                             ConsoleUtil::registerObject(text(a, 0), at(a, 1));
                             return Dynamic();
                         })
        .rawStaticMethod("registerFunction",
                         [](Args a) {
                             ConsoleUtil::registerFunction(text(a, 0), at(a, 1));
                             return Dynamic();
                         })
        .rawStaticMethod("getFields", [](Args a) { return texts(ConsoleUtil::getFields(at(a, 0))); })
        .rawStaticMethod("sortFields", [](Args a) { return texts(ConsoleUtil::sortFields(textList(at(a, 0)))); })
        .rawStaticMethod("log", [](Args a) {
            ConsoleUtil::log(at(a, 0));
            return Dynamic();
        });
}
