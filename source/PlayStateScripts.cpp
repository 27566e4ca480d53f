// The play screen as the host side of its Lua scripts: one dispatcher for every event, the
// globals, script objects by tag, run-time shader sources from the mod folders and the
// on-screen message list.
#include "source/PlayState.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "lumen/addons/display/LumRuntimeShader.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/group/LumGroup.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/ScriptEnds.hpp"
#include "runtime/SourceLimits.hpp"
#include "runtime/Trace.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Paths.hpp"
#include "source/TambleLua.hpp"
#include "source/TambleLuaBodies.hpp"

using runtime::Dynamic;

namespace {

bool isCode(const Dynamic& answer, int code) { return answer.isNumber() && answer.toFloat() == code; }

// An answer as a number: itself, true 1, false 0, a text the number at its start.
bool readsAsZero(const Dynamic& answer) {
    if (answer.isNumber()) return answer.toFloat() == 0;
    if (answer.isBool()) return !answer.toBool();
    if (answer.isString()) return runtime::parseFloatPrefix(answer.toString()) == 0;
    return false;
}

Dynamic entryOf(const Dynamic& map, const std::string& tag, bool& found) {
    const auto& items = map.smap().items;
    auto it = items.find(tag);
    found = it != items.end();
    return found ? it->second : Dynamic();
}

std::optional<std::string> readIfThere(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::string text, error;
    if (!runtime::readWholeFile(path, text, error)) throw runtime::Exception(Dynamic(error));
    return text;
}

}  // namespace

Dynamic PlayState::callOnLuas(const std::string& event, const std::vector<Dynamic>& args, bool ignoreStops,
                              const std::vector<std::string>& exclusions) {
    Dynamic result(TambleLua::Function_Continue);
    // With no script there is nothing to send nor to time: a chart's every event comes here.
    if (luaArray.empty()) return result;
    const runtime::ScriptBudget::Dispatch dispatch;
    // By position: a script started during the walk is called in the same walk. A script may
    // drop itself or others from inside its event, so the walk goes on after the one it just
    // called, wherever that one (or, once gone, the one after it) now stands.
    auto at = [this](const runtime::Ref<TambleLua>& s) {
        return std::ptrdiff_t(std::find(luaArray.begin(), luaArray.end(), s) - luaArray.begin());
    };
    for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(luaArray.size()); ++i) {
        TambleLua* const host = luaArray[size_t(i)].get();
        if (!host) continue;
        bool excluded = false;
        for (const std::string& name : exclusions)
            if (name == host->scriptName) excluded = true;
        // A script with no function for the event runs no code, so nothing below can change.
        if (excluded || host->skips(event, args)) continue;
        // Held for the call: a script may stop and drop another from inside its event.
        const runtime::Ref<TambleLua> script = luaArray[size_t(i)];
        const runtime::Ref<TambleLua> next = size_t(i) + 1 < luaArray.size() ? luaArray[size_t(i) + 1] : nullptr;
        const Dynamic answer = script->callUnskipped(event, args);
        if (size_t(i) >= luaArray.size() || !(luaArray[size_t(i)] == script)) {
            const std::ptrdiff_t now = at(script);
            if (now < std::ptrdiff_t(luaArray.size())) i = now;
            else if (next && at(next) < std::ptrdiff_t(luaArray.size())) i = at(next) - 1;
            else i -= 1;
        }
        if (isCode(answer, TambleLua::Function_StopLua) && !ignoreStops) break;
        if (isCode(answer, TambleLua::Function_Continue) || readsAsZero(answer)) continue;
        result = answer;
    }
    return result;
}

void PlayState::setOnLuas(const std::string& variable, const Dynamic& arg) {
    for (size_t i = 0; i < luaArray.size(); ++i)
        if (luaArray[i]) luaArray[i]->set(variable, arg);
}

Dynamic PlayState::getLuaObject(const std::string& tag, bool text) {
    // The first map holding the tag decides, even when its entry is no sprite.
    auto asSprite = [](const Dynamic& entry) { return Dynamic(entry.as<lumen::LumSprite>()); };
    bool found = false;
    Dynamic entry = entryOf(modchartSprites, tag, found);
    if (found) return asSprite(entry);
    if (text) {
        entry = entryOf(modchartTexts, tag, found);
        if (found) return asSprite(entry);
    }
    entry = entryOf(variables, tag, found);
    return found ? asSprite(entry) : Dynamic();
}

bool PlayState::initLuaShader(const std::string& name, int32_t /*glslVersion*/) {
    if (!ClientPrefs::shaders) return false;
    // The texts are the screen's, counted as shaders while it keeps them, whoever asked.
    const runtime::GameMakes screens;
    auto& shaders = runtimeShaders.smap().items;
    if (shaders.find(name) != shaders.end()) return true;
    // The name comes from a script: one that climbs out of the shader folders reads nothing.
    if (!Paths::isSafeKey(name) || !runtime::insideGameFolders(Paths::mods("shaders/" + name + ".frag"))) return false;
    // Searched: the global mods from the last listed, the current mod, then mods/ itself.
    std::vector<std::string> folders = {Paths::mods("shaders/")};
    if (!Paths::currentModDirectory.empty())
        folders.insert(folders.begin(), Paths::mods(Paths::currentModDirectory + "/shaders/"));
    for (const std::string& mod : Paths::getGlobalMods()) folders.insert(folders.begin(), Paths::mods(mod + "/shaders/"));
    for (const std::string& folder : folders) {
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) continue;
        bool refused = false;
        auto source = [&](const char* ext) -> Dynamic {
            const auto file = runtime::insideGameFolders(folder + name + ext);
            if (!file) return Dynamic();
            // Not read past what a shader's text may be: the driver's compile of it runs unbounded.
            std::error_code sized;
            const auto size = std::filesystem::file_size(*file, sized);
            if (!sized && size > runtime::kMaxShaderText) {
                const std::string message =
                    runtime::textTooLong(folder + name + ext, "the shader's text", runtime::kMaxShaderText);
                RT_TRACE(Dynamic(message));
                addTextToDebug(message, tamblelua::kRed);
                refused = true;
                return Dynamic();
            }
            const auto text = readIfThere(*file);
            return text ? Dynamic(*text) : Dynamic();
        };
        const Dynamic fragment = source(".frag");
        const Dynamic vertex = source(".vert");
        if (refused) return false;
        if (!fragment.isNull() || !vertex.isNull()) {
            auto bytes = [](const Dynamic& text) { return text.isNull() ? int64_t(0) : int64_t(text.toString().size()); };
            std::string why;
            if (!shaderTextsHeld.resize(shaderTextsHeld.bytes() + bytes(fragment) + bytes(vertex), &why)) {
                const std::string message = "shader \"" + name + "\" not loaded: " + why;
                RT_TRACE(Dynamic(message));
                addTextToDebug(message, tamblelua::kRed);
                return false;
            }
            shaders.insert_or_assign(name, Dynamic::array({fragment, vertex}));
            return true;
        }
    }
    return false;
}

runtime::Ref<lumen::LumRuntimeShader> PlayState::createRuntimeShader(const std::string& name) {
    using lumen::LumRuntimeShader;
    if (!ClientPrefs::shaders) return runtime::make<LumRuntimeShader>();
    auto& shaders = runtimeShaders.smap().items;
    if (shaders.find(name) == shaders.end() && !initLuaShader(name)) return runtime::make<LumRuntimeShader>();
    const auto& pair = shaders.find(name)->second.arr().items;
    auto text = [&](size_t i) -> std::optional<std::string> {
        if (i < pair.size() && !pair[i].isNull()) return pair[i].toString();
        return std::nullopt;
    };
    // A text refused or that the driver refuses would fail every draw of its sprite: it is told
    // (with the driver's log) and the sprite gets the default program instead.
    auto shader = tamblelua::makeShaderOrTell(text(0), text(1), name, "createRuntimeShader");
    return shader ? shader : runtime::make<LumRuntimeShader>();
}

void PlayState::addTextToDebug(const std::string& text, uint32_t color) {
    if (!luaDebugGroup) return;  // before set-up there is no list to show it in
    DebugLuaText::pushLine(*luaDebugGroup, text, color);
}
