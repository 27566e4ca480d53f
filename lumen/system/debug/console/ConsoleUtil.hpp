#pragma once
// The back end of the debugger's command console: one parser and one interpreter of the inline
// script language, aliases for objects and functions that commands can name, the field names
// of any value in console order, and console output to the engine log.

#include <string>
#include <string_view>
#include <vector>

#include "iscript/Interp.hpp"
#include "runtime/Dynamic.hpp"

namespace iscript {
class Expr;
class Parser;
}  // namespace iscript

namespace lumen {

// The console's interpreter: reads and writes fields as properties and lists every name a
// command can reach. Reflected as "lumen.system.debug.console._ConsoleUtil.Interp".
class ConsoleInterp final : public iscript::Interp {
    RT_CLASS(ConsoleInterp)
public:
    ConsoleInterp() = default;

    // The local names (also those left without a value by a finished block), then the globals.
    std::vector<std::string> getGlobals() const;
    // Calls hasNext and next on any object by name until hasNext says false.
    static runtime::Dynamic toArray(const runtime::Dynamic& iterator);
    runtime::Dynamic get(const runtime::Dynamic& o, const std::string& f) override;
    runtime::Dynamic set(const runtime::Dynamic& o, const std::string& f, const runtime::Dynamic& v) override;

    std::string toString() const override { return "Interp"; }
};

class ConsoleUtil {
public:
    ConsoleUtil() = delete;
    static runtime::ClassInfo& staticClass();

    // Null until init.
    static runtime::Ref<iscript::Parser> parser;
    static runtime::Ref<ConsoleInterp> interp;

    // Makes a new parser (quoted field names and type annotations allowed) and interpreter.
    static void init();
    // The text without one trailing ";", parsed: one statement's expression, or a block.
    static runtime::Ref<iscript::Expr> parseCommand(std::string_view command);
    // Parses and evaluates a command line. The line is outside input: an error of the
    // interpreter (or anything the command throws) goes to the engine log and gives null.
    static runtime::Dynamic runCommand(std::string_view command);
    static runtime::Dynamic runExpr(const iscript::Expr* expr);
    // Null and objects (instances, records, texts, lists, classes) are stored; others ignored.
    static void registerObject(const std::string& alias, const runtime::Dynamic& object);
    // Only functions are stored.
    static void registerFunction(const std::string& alias, const runtime::Dynamic& func);
    // Statics of a class (constructors of an enumeration), instance names of an object's
    // class; accessors folded into their property; sorted as sortFields does.
    static std::vector<std::string> getFields(const runtime::Dynamic& object);
    // Names without a leading "_" first, then those with one, each sorted ignoring case.
    static std::vector<std::string> sortFields(const std::vector<std::string>& fields);
    // Console output: the value as a one-element list, in the console style.
    static void log(const runtime::Dynamic& text);
};

}  // namespace lumen
