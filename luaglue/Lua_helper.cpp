/*
 * Maps names to host functions for the whole program and runs the one a script asks for. A
 * script's global carries just the name, which is looked up again at call time, so replacing an
 * entry changes what existing globals in other states run. A call converts the Lua arguments, runs
 * the function and converts its result back; a thrown error becomes a Lua error once the C++
 * objects are gone. Printed text takes a separate path, through the replaceable `trace` function.
 */
#include "luaglue/Lua_helper.hpp"

#include <lua.hpp>

#include <array>
#include <exception>

#include "luaglue/Convert.hpp"
#include "luaglue/Lua.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

using runtime::Dynamic;

namespace luaglue {

Dynamic Lua_helper::callbacks = Dynamic::stringMap();
bool Lua_helper::sendErrorsToLua = true;
Dynamic Lua_helper::trace = Dynamic::function([](runtime::Args a) {
    RT_TRACE(a.empty() ? Dynamic() : a[0]);
    return Dynamic();
});

// A record or instance without a "message", or with a null one, falls back to its own text.
std::string errorMessage(const Dynamic& thrown) {
    if (thrown.isRecord() || thrown.isInstance()) {
        const Dynamic message = runtime::Reflect::field(thrown, "message");
        if (!message.isNull()) return message.toString();
    }
    return thrown.toString();
}

namespace {
// The script's globals refused the write (a metamethod of its own raised).
void traceRefused(std::string_view name, const Lua::Outcome& outcome) {
    if (!outcome) RT_TRACE(Dynamic("ERROR (" + std::string(name) + "): " + outcome.error));
}
}  // namespace

bool Lua_helper::add_callback(lua_State* L, std::string_view name, const Dynamic& fn) {
    // The table entry stays, and the answer is true, even if the script's globals refuse the
    // write; the refusal is only traced.
    callbacks.smap().items.insert_or_assign(std::string(name), fn);
    traceRefused(name, Lua::add_callback_function(L, name));
    return true;
}

bool Lua_helper::remove_callback(lua_State* L, std::string_view name) {
    auto& items = callbacks.smap().items;
    // Another state may still hold a global of this name; calling it then finds no entry and gives
    // no results.
    if (auto it = items.find(name); it != items.end()) items.erase(it);
    traceRefused(name, Lua::drop_callback_function(L, name));
    return true;
}

namespace {
// Most host functions take a handful of arguments: they stay off the heap.
constexpr int kInlineArgs = 8;

// The whole stack is taken as arguments. Up to 8 fit in the local array, a ninth moves them all to
// a vector. A null result means no Lua result instead of a pushed nil.
int dispatch(lua_State* L, const Dynamic& fn) {
    const int n = lua_gettop(L);
    Dynamic result;
    if (n <= kInlineArgs) {
        std::array<Dynamic, kInlineArgs> args;
        for (int i = 0; i < n; ++i) args[size_t(i)] = Convert::fromLua(L, i + 1);
        result = runtime::callFunction(fn, runtime::Args(args.data(), size_t(n)));
    } else {
        std::vector<Dynamic> args;
        args.reserve(size_t(n));
        for (int i = 1; i <= n; ++i) args.push_back(Convert::fromLua(L, i));
        result = runtime::callFunction(fn, args);
    }
    if (result.isNull()) return 0;
    Convert::toLua(L, result);
    return 1;
}
}  // namespace

int Lua_helper::callback_handler(lua_State* L, std::string_view name) {
    int results = 0;
    bool failed = false;
    {
        // Everything with a destructor lives in this block: the Lua error below unwinds.
        std::string message;
        try {
            const auto& items = callbacks.smap().items;
            auto it = items.find(name);
            if (it == items.end()) return 0;
            const Dynamic fn = it->second;  // the table may change while it runs
            results = dispatch(L, fn);
        } catch (const LuaError& e) {
            message = e.what();
            failed = true;
        } catch (const runtime::Exception& e) {
            if (!sendErrorsToLua) {
                RT_TRACE(e.value());
                throw;
            }
            message = "CALLBACK ERROR! " + errorMessage(e.value());
            failed = true;
        } catch (const std::exception& e) {
            if (!sendErrorsToLua) {
                RT_TRACE(Dynamic(e.what()));
                throw;
            }
            message = std::string("CALLBACK ERROR! ") + e.what();
            failed = true;
        }
        // Lua takes its own copy of the text here, while `message` is still alive.
        if (failed) lua_pushlstring(L, message.data(), message.size());
    }
    // Raised only after the block has closed: a jump out of it could skip the destructors of the
    // string and the caught exception.
    if (failed) Lua::raise_pushed_error(L);
    return results;
}

int Lua_helper::print_function(const std::string& text) {
    runtime::callFunction(trace, std::array<Dynamic, 1>{Dynamic(text)});
    return 0;
}

void Lua_helper::register_hxtrace(lua_State* L) {
    // `trace` is read on each print, so a function assigned to it later takes effect without
    // registering again.
    Lua::set_print_function([](const std::string& text) { print_function(text); });
    Lua::install_print(L);
}

const char* Lua_helper::statusText(int status) {
    switch (status) {
        case LUA_ERRRUN: return "Runtime Error";
        case LUA_ERRMEM: return "Memory Allocation Error";
        case LUA_ERRERR: return "Critical Error";
        default: return "Unknown Error";
    }
}

RT_REFLECT(Lua_helper, "luaglue.Lua_helper", void) {
    b.staticField("callbacks", &Lua_helper::callbacks, runtime::holding(runtime::Kind::StringMap))
        .staticField("sendErrorsToLua", &Lua_helper::sendErrorsToLua)
        .staticField("trace", &Lua_helper::trace, runtime::holding(runtime::Kind::Function))
        .staticMethod("print_function", &Lua_helper::print_function);
}

RT_REFLECT(Macro, "luaglue.Macro", void) {}

}  // namespace luaglue
