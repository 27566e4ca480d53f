// Scripts steering one another (listing, calling, globals, starting and dropping), inline
// script code run for them, and the overlay a script opens over the play screen.
#include <lua.hpp>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "luaglue/Convert.hpp"
#include "luaglue/Lua_helper.hpp"
#include "lumen/LumG.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/system/LumSound.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/ScriptOwner.hpp"
#include "runtime/Trace.hpp"
#include "source/CustomSubstate.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/TambleLua.hpp"
#include "source/TambleLuaBodies.hpp"

using runtime::Args;
using runtime::Dynamic;

namespace tamblelua {
namespace {

// The file a script name stands for: the mod folders first, then the path itself, then the
// built-in assets; none when no file is there.
std::optional<std::string> resolveScript(const std::string& name) {
    const bool hasExt = name.size() >= 4 && name.compare(name.size() - 4, 4, ".lua") == 0;
    const std::string candidate = hasExt ? name : name + ".lua";
    const std::string inMods = Paths::modFolders(candidate);
    if (fileAt(inMods)) return inMods;
    if (fileAt(candidate)) return candidate;
    if (fileAt("assets/" + candidate)) return "assets/" + candidate;
    return std::nullopt;
}

std::vector<runtime::Ref<TambleLua>>* scriptList() {
    return PlayState::instance ? &PlayState::instance->luaArray : nullptr;
}

TambleLua* firstRunning(const std::string& path) {
    if (auto* list = scriptList())
        for (const auto& host : *list)
            if (host && host->scriptName == path) return host.get();
    return nullptr;
}

// A list argument's items; anything that is no array counts as an empty list.
std::vector<Dynamic> listItems(const Dynamic& v) {
    if (v.isArray() || v.isList()) return v.arr().items;
    return {};
}

// The script that made the call; the serving host when the call came from outside any script.
TambleLua* asking() {
    TambleLua* host = callingHost();
    return host ? host : servingHost();
}

[[noreturn]] void badArgument(int index, const char* function) {
    throw luaglue::LuaError("bad argument #" + std::to_string(index) + " to '" + function +
                            "' (string expected, got nil)");
}

// A global of another script: numbers (and texts that read as numbers), texts and Booleans;
// the stack is left as it was.
Dynamic globalOf(lua_State* L, const std::string& global) {
    if (!L) return Dynamic();
    Dynamic out;
    luaglue::Lua::read_global(L, global.c_str(), [&out](lua_State* S, int index) {
        switch (lua_type(S, index)) {
            case LUA_TNUMBER: out = Dynamic(lua_tonumber(S, index)); break;
            case LUA_TSTRING:
                out = lua_isnumber(S, index) ? Dynamic(lua_tonumber(S, index)) : luaglue::Convert::fromLua(S, index);
                break;
            case LUA_TBOOLEAN: out = Dynamic(lua_toboolean(S, index) != 0); break;
            default: break;
        }
    });
    return out;
}

// Dropped hosts are not stopped: their states stay open until the play screen that held them
// ends (their objects stay, and one may still serve the host functions).
std::vector<std::pair<const PlayState*, runtime::Ref<TambleLua>>>& droppedHosts() {
    static std::vector<std::pair<const PlayState*, runtime::Ref<TambleLua>>> kept;
    return kept;
}

Dynamic getRunningScripts(Args) {
    Dynamic names = Dynamic::array();
    if (auto* list = scriptList())
        for (const auto& host : *list) names.arr().items.push_back(Dynamic(host ? host->scriptName : std::string()));
    return names;
}

Dynamic callOnLuas(Args a) {
    if (arg(a, 0).isNull()) badArgument(1, "callOnLuas");
    if (!PlayState::instance) return Dynamic();
    std::vector<std::string> exclusions;
    for (const Dynamic& name : listItems(arg(a, 4))) exclusions.push_back(name.isNull() ? std::string() : name.toString());
    // Ignoring self leaves out the script that asked, whichever host serves the call.
    if (arg(a, 3).toBool())
        if (TambleLua* self = asking()) {
            const Dynamic own = globalOf(self->lua, "scriptName");
            const std::string text = own.isNull() ? std::string() : own.toString();
            if (std::find(exclusions.begin(), exclusions.end(), text) == exclusions.end()) exclusions.push_back(text);
        }
    PlayState::instance->callOnLuas(argText(a, 0), listItems(arg(a, 1)), arg(a, 2).toBool(), exclusions);
    return Dynamic();
}

Dynamic callScript(Args a) {
    if (arg(a, 0).isNull()) badArgument(1, "callScript");
    if (arg(a, 1).isNull()) badArgument(2, "callScript");
    const auto path = resolveScript(argText(a, 0));
    if (!path) return Dynamic();
    // Held for the call: the callee may drop itself from the list.
    if (runtime::Ref<TambleLua> host = firstRunning(*path)) host->call(argText(a, 1), listItems(arg(a, 2)));
    return Dynamic();
}

Dynamic getGlobalFromScript(Args a) {
    if (arg(a, 0).isNull()) badArgument(1, "getGlobalFromScript");
    if (arg(a, 1).isNull()) badArgument(2, "getGlobalFromScript");
    const auto path = resolveScript(argText(a, 0));
    if (!path) return Dynamic();
    TambleLua* host = firstRunning(*path);
    return host ? globalOf(host->lua, argText(a, 1)) : Dynamic();
}

Dynamic setGlobalFromScript(Args a) {
    const auto path = resolveScript(argText(a, 0));
    auto* list = scriptList();
    if (!path || !list) return Dynamic();
    for (const auto& host : *list)
        if (host && host->scriptName == *path) host->set(argText(a, 1), arg(a, 2));
    return Dynamic();
}

Dynamic isRunning(Args a) {
    const auto path = resolveScript(argText(a, 0));
    return Dynamic(path && firstRunning(*path));
}

Dynamic addLuaScript(Args a) {
    const auto path = resolveScript(argText(a, 0));
    if (!path) {
        trace("addLuaScript: Script doesn't exist!", kRed);
        return Dynamic();
    }
    if (!arg(a, 1).toBool() && firstRunning(*path)) {
        trace("addLuaScript: The script \"" + *path + "\" is already running!");
        return Dynamic();
    }
    if (!PlayState::instance) return Dynamic();
    PlayState* screen = PlayState::instance;
    const auto& stopped = screen->guardClosedScripts;
    if (std::find(stopped.begin(), stopped.end(), *path) != stopped.end()) {
        const std::string text =
            "addLuaScript: The script \"" + *path + "\" was stopped for misbehaving and stays closed until the song ends";
        if (TambleLua* self = asking()) self->traceError(text);
        else RT_TRACE(Dynamic(text));
        return Dynamic();
    }
    auto host = runtime::make<TambleLua>(*path);
    // The screen may have gone while the new script ran its create event.
    if (PlayState::instance == screen) screen->luaArray.push_back(host);
    return Dynamic();
}

Dynamic removeLuaScript(Args a) {
    const auto path = resolveScript(argText(a, 0));
    if (!path) {
        trace("removeLuaScript: Script doesn't exist!", kRed);
        return Dynamic();
    }
    if (arg(a, 1).toBool()) return Dynamic();
    auto* list = scriptList();
    if (!list) return Dynamic();
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& h) { return h && h->scriptName == *path; });
    if (it == list->end()) return Dynamic();
    auto& dropped = droppedHosts();
    // Those of an earlier play screen have outlived it: their states close now.
    dropped.erase(std::remove_if(dropped.begin(), dropped.end(),
                                 [](const auto& d) { return d.first != PlayState::instance; }),
                  dropped.end());
    dropped.emplace_back(PlayState::instance, *it);
    list->erase(it);
    return Dynamic();
}

// Closes the script that asked, whichever host serves the call.
Dynamic closeScript(Args) {
    TambleLua* self = asking();
    if (!self) return Dynamic(true);
    self->closed = true;
    return Dynamic(self->closed);
}

// The script whose code raised it, the function it was last called with, and the error, shown
// as that script's debug mode says. The script is held from before the run, which may drop it.
void traceInlineError(TambleLua* host, const std::string& error) {
    if (host)
        host->luaTrace(host->scriptName + ":" + host->lastCalledFunction + " - " + error, false, false, kRed);
    else
        RT_TRACE(Dynamic(error));
}

template <class Work>
void guarded(Work&& work) {
    const runtime::Ref<TambleLua> raising = runtime::holdWhileCounted(asking());
    try {
        work();
    } catch (const runtime::Exception& e) {
        traceInlineError(raising.get(), e.value().toString());
    } catch (const std::exception& e) {
        traceInlineError(raising.get(), e.what());
    }
}

// The shared runner, held for the run: the code may drop it, or the host or play screen.
runtime::Ref<InlineScript> inlineRunner() {
    TambleLua* host = servingHost();
    if (!host) return nullptr;
    host->initHaxeModule();
    return TambleLua::iscript;
}

// The inline code runs for the script that asked: what it makes is that script's, also when
// the script's own code is not what runs now (a metamethod the game's access set off).
runtime::ScriptOwner* askingOwner() {
    if (runtime::ScriptOwner* running = runtime::ScriptOwner::running()) return running;
    TambleLua* self = asking();
    return self ? self->scriptOwner().get() : nullptr;
}

Dynamic runHaxeCode(Args a) {
    const runtime::Ref<InlineScript> runner = inlineRunner();
    if (!runner) return Dynamic();
    Dynamic value;
    const runtime::ScriptOwner::Running owner(askingOwner());
    guarded([&] { value = runner->execute(argText(a, 0)); });
    if (value.isNull()) return value;
    // Only what a script can hold comes back: Booleans, numbers, texts and lists.
    if (value.isBool() || value.isNumber() || value.isString() || value.isArray() || value.isList()) return value;
    return Dynamic();
}

Dynamic addHaxeLibrary(Args a) {
    const runtime::Ref<InlineScript> runner = inlineRunner();
    if (!runner) return Dynamic();
    const std::string name = argText(a, 0);
    const std::string package = argText(a, 1);
    const std::string full = package.empty() ? name : package + "." + name;
    guarded([&] {
        // An enumeration binds too, so inline code names its values (LumTilemapAutoTiling.FULL).
        runner->get_variables().smap().items.insert_or_assign(name, runtime::Type::resolveType(full));
    });
    return Dynamic();
}

Dynamic openCustomSubstate(Args a) {
    PlayState* screen = PlayState::instance;
    if (!screen) return Dynamic();
    runtime::Ref<CustomSubstate> overlay;
    {
        // Made as the asking script's: it closes as that script ends.
        const runtime::ScriptOwner::Running owner(askingOwner());
        overlay = runtime::make<CustomSubstate>(arg(a, 0));
    }
    // The request first: refused (over a game-over screen), it pauses nothing.
    screen->openSubState(overlay.get());
    if (arg(a, 1).toBool()) {
        screen->holdUpdateForPause();
        screen->paused = true;
        const auto& sound = lumen::LumG::sound;
        if (sound && sound->music) {
            sound->music->pause();
            if (screen->vocals) screen->vocals->pause();
        }
    }
    return Dynamic();
}

Dynamic closeCustomSubstate(Args) { return Dynamic(CustomSubstate::closeOpen()); }

}  // namespace

const BodyTable& scriptBodies() {
    static const BodyTable bodies = {
        {"getRunningScripts", getRunningScripts},
        {"callOnLuas", callOnLuas},
        {"callScript", callScript},
        {"getGlobalFromScript", getGlobalFromScript},
        {"setGlobalFromScript", setGlobalFromScript},
        {"isRunning", isRunning},
        {"addLuaScript", addLuaScript},
        {"removeLuaScript", removeLuaScript},
        {"close", closeScript},
        {"runHaxeCode", runHaxeCode},
        {"addHaxeLibrary", addHaxeLibrary},
        {"openCustomSubstate", openCustomSubstate},
        {"closeCustomSubstate", closeCustomSubstate},
    };
    return bodies;
}

}  // namespace tamblelua

void TambleLua::endRemoved(const PlayState* screen) {
    auto& dropped = tamblelua::droppedHosts();
    std::vector<runtime::Ref<TambleLua>> ending;
    for (auto it = dropped.begin(); it != dropped.end();) {
        if (it->first != screen) {
            ++it;
            continue;
        }
        ending.push_back(std::move(it->second));
        it = dropped.erase(it);
    }
    for (const runtime::Ref<TambleLua>& host : ending)
        if (host) host->stop();
}
