#include "source/TambleLua.hpp"

#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/CoolUtil.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"

#include <lua.hpp>

#include <exception>

#include "luaglue/Convert.hpp"
#include "luaglue/Lua.hpp"
#include "luaglue/Lua_helper.hpp"
#include "luaglue/ObjectPath.hpp"
#include "lumen/LumG.hpp"
#include "platform/System.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

using luaglue::ObjectPath;
using runtime::Args;
using runtime::Dynamic;

int TambleLua::instructionLimit = luaglue::Lua::kDefaultInstructionLimit;
Dynamic TambleLua::instance;
Dynamic TambleLua::variables = Dynamic::stringMap();

namespace {
std::string argText(Args a, size_t i) { return i < a.size() && !a[i].isNull() ? a[i].toString() : std::string(); }
Dynamic arg(Args a, size_t i) { return i < a.size() ? a[i] : Dynamic(); }

Dynamic holderOf(const Dynamic& start, const std::vector<std::string_view>& segments) {
    return ObjectPath::holderOf(TambleLua::variables, start, segments);
}

Dynamic classRoot(const std::string& classPath) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass(classPath);
    return c ? Dynamic::classValue(c) : Dynamic();
}
}  // namespace

TambleLua::TambleLua(const std::string& script) {
    lua = luaL_newstate();
    luaL_openlibs(lua);
    luaglue::Lua::set_callbacks_function(&luaglue::Lua_helper::callback_handler);
    try {
        luaglue::Lua::set_instruction_limit(lua, instructionLimit);
        int status = luaL_loadfile(lua, script.c_str());
        if (status == 0) status = lua_pcall(lua, 0, LUA_MULTRET, 0);
        const auto error = luaglue::Lua::tostring(lua, 1);
        if (status != 0 && error) {
            RT_TRACE(Dynamic("Error on lua script! " + *error));
            platform::alert(*error, "Error on lua script!");
            lua_close(lua);  // nothing reads a failed host's state again
            lua = nullptr;
            return;
        }
    } catch (const std::exception& e) {
        RT_TRACE(Dynamic(e.what()));
        return;
    }
    lua_settop(lua, 0);
    scriptName = script;
    RT_TRACE(Dynamic("lua file loaded succesfully:" + script));
    publishGlobals();
    registerHostFunctions();
    call("onCreate", {});
}

TambleLua::~TambleLua() { stop(); }

// In the order of the published table; values of screens not built yet (the chart, the play
// screen's fields, the week list, the music) join when those screens exist.
void TambleLua::publishGlobals() {
    set("Function_StopLua", Function_StopLua);
    set("Function_Stop", Function_Stop);
    set("Function_Continue", Function_Continue);
    set("luaDebugMode", false);
    set("luaDeprecatedWarnings", true);
    set("inChartEditor", false);
    set("curBpm", Conductor::bpm);
    set("crochet", Conductor::crochet);
    set("stepCrochet", Conductor::stepCrochet);
    set("startedCountdown", false);
    set("difficulty", PlayState::storyDifficulty);
    const auto& difficulties = CoolUtil::difficulties;
    const int32_t d = PlayState::storyDifficulty;
    if (d >= 0 && size_t(d) < difficulties.size()) {
        set("difficultyName", difficulties[size_t(d)]);
        set("difficultyPath", Paths::formatToSongPath(difficulties[size_t(d)]));
    }
    set("cameraX", 0);
    set("cameraY", 0);
    set("screenWidth", lumen::LumG::width);
    set("screenHeight", lumen::LumG::height);
    for (const char* name : {"curBeat", "curStep", "curDecBeat", "curDecStep", "score", "misses", "hits", "rating"})
        set(name, 0);
    set("ratingName", "");
    set("ratingFC", "");
    for (const char* name : {"inGameOver", "mustHitSection", "altAnim", "gfSection"}) set(name, false);
    for (int lane = 0; lane < 4; ++lane)
        for (const char* name :
             {"defaultPlayerStrumX", "defaultPlayerStrumY", "defaultOpponentStrumX", "defaultOpponentStrumY"})
            set(name + std::to_string(lane), 0);
    set("downscroll", ClientPrefs::downScroll);
    set("middlescroll", ClientPrefs::middleScroll);
    set("framerate", ClientPrefs::framerate);
    set("ghostTapping", ClientPrefs::ghostTapping);
    set("hideHud", ClientPrefs::hideHud);
    set("timeBarType", ClientPrefs::timeBarType);
    set("scoreZoom", ClientPrefs::scoreZoom);
    set("cameraZoomOnBeat", ClientPrefs::camZooms);
    set("flashingLights", ClientPrefs::flashing);
    set("noteOffset", ClientPrefs::noteOffset);
    set("healthBarAlpha", ClientPrefs::healthBarAlpha);
    set("noResetButton", ClientPrefs::noReset);  // the settings store calls it noReset
    set("lowQuality", ClientPrefs::lowQuality);
    set("shadersEnabled", ClientPrefs::shaders);
    set("scriptName", scriptName);
    set("currentModDirectory", Paths::currentModDirectory);
    set("buildTarget", "windows");
}

void TambleLua::registerHostFunctions() {
    auto add = [this](const char* name, std::function<Dynamic(Args)> fn) {
        luaglue::Lua_helper::add_callback(lua, name, Dynamic::function(std::move(fn)));
    };
    add("getProperty", [](Args a) {
        const std::string path = argText(a, 0);
        const auto segments = ObjectPath::segments(path);
        return ObjectPath::getVarInArray(variables, holderOf(getInstance(), segments), segments.back());
    });
    add("setProperty", [](Args a) {
        const std::string path = argText(a, 0);
        const auto segments = ObjectPath::segments(path);
        ObjectPath::setVarInArray(variables, holderOf(getInstance(), segments), segments.back(), arg(a, 1));
        return Dynamic(true);
    });
    add("getPropertyFromClass", [](Args a) {
        const std::string path = argText(a, 1);
        const auto segments = ObjectPath::segments(path);
        return ObjectPath::getVarInArray(variables, holderOf(classRoot(argText(a, 0)), segments), segments.back());
    });
    add("setPropertyFromClass", [](Args a) {
        const std::string path = argText(a, 1);
        const auto segments = ObjectPath::segments(path);
        ObjectPath::setVarInArray(variables, holderOf(classRoot(argText(a, 0)), segments), segments.back(),
                                  arg(a, 2));
        return Dynamic(true);
    });
    add("debugPrint", [](Args a) {
        std::string text;
        for (const Dynamic& d : a) text += d.toString();
        RT_TRACE(Dynamic(text));
        return Dynamic();
    });
}

Dynamic TambleLua::getInstance() { return instance; }

void TambleLua::set(const std::string& variable, const Dynamic& value) {
    if (!lua) return;
    luaglue::Convert::toLua(lua, value);
    lua_setglobal(lua, variable.c_str());
}

Dynamic TambleLua::call(const std::string& func, const std::vector<Dynamic>& args) {
    if (closed) return Function_Continue;
    lastCalledFunction = func;
    try {
        if (!lua) return Function_Continue;
        lua_getglobal(lua, func.c_str());
        const int type = lua_type(lua, -1);
        if (type != LUA_TFUNCTION) {
            if (type > LUA_TNIL)
                luaTrace("ERROR (" + func + "): attempt to call a " + typeToString(type) + " value", false, false,
                         0xFFFF0000);
            lua_pop(lua, 1);
            return Function_Continue;
        }
        for (const Dynamic& a : args) luaglue::Convert::toLua(lua, a);
        luaglue::Lua::set_instruction_limit(lua, instructionLimit);
        const int status = lua_pcall(lua, int(args.size()), 1, 0);
        if (status != 0) {
            luaTrace("ERROR (" + func + "): " + getErrorMessage(status), false, false, 0xFFFF0000);
            return Function_Continue;
        }
        Dynamic result = luaglue::Convert::fromLua(lua, -1);
        lua_pop(lua, 1);
        return result.isNull() ? Dynamic(Function_Continue) : result;
    } catch (const std::exception& e) {
        RT_TRACE(Dynamic(e.what()));
    }
    return Function_Continue;
}

bool TambleLua::getBool(const std::string& variable) {
    if (!lua) return false;
    lua_getglobal(lua, variable.c_str());
    const Dynamic v = luaglue::Convert::fromLua(lua, -1);
    lua_pop(lua, 1);
    return !v.isNull() && v.toString() == "true";
}

std::string TambleLua::getErrorMessage(int status) {
    std::string text = luaglue::Lua::tostring(lua, -1).value_or("");
    lua_pop(lua, 1);
    const size_t b = text.find_first_not_of(" \t\r\n");
    if (b != std::string::npos) return text.substr(b, text.find_last_not_of(" \t\r\n") - b + 1);
    return luaglue::Lua_helper::statusText(status);
}

void TambleLua::stop() {
    if (!lua) return;
    lua_close(lua);
    lua = nullptr;
}

void TambleLua::luaTrace(const std::string& text, bool ignoreCheck, bool deprecated, uint32_t color) {
    if (!ignoreCheck && !getBool("luaDebugMode")) return;
    if (deprecated && !getBool("luaDeprecatedWarnings")) return;
    // The on-screen line joins the play screen's debug list once that list exists.
    RT_TRACE(Dynamic(text));
}

std::string TambleLua::typeToString(int type) { return ObjectPath::typeToString(type); }

RT_REFLECT(TambleLua, "TambleLua", void) {
    b.field("scriptName", &TambleLua::scriptName)
        .field("closed", &TambleLua::closed)
        .field("lastCalledFunction", &TambleLua::lastCalledFunction)
        .field("camTarget", &TambleLua::camTarget)
        .staticField("instructionLimit", &TambleLua::instructionLimit)
        .method("set", &TambleLua::set)
        .method("getBool", &TambleLua::getBool)
        .method("stop", &TambleLua::stop)
        .staticMethod("typeToString", &TambleLua::typeToString);
}
