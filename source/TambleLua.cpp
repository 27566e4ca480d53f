#include "source/TambleLua.hpp"
#include "source/TambleLuaBodies.hpp"

#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/CoolUtil.hpp"
#include "source/GameOverSubstate.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/TambleLuaSafeLibs.hpp"
#include "source/TambleLuaShader.hpp"

#include <lua.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>

#include "luaglue/Convert.hpp"
#include "luaglue/Lua.hpp"
#include "luaglue/Lua_helper.hpp"
#include "luaglue/ObjectPath.hpp"
#include "lumen/LumG.hpp"
#include "platform/System.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Collections.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/ScriptEnds.hpp"
#include "runtime/Trace.hpp"
#include "iscript/Interp.hpp"
#include "iscript/Parser.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/text/LumText.hpp"
#include "runtime/Errors.hpp"
#include "runtime/Exception.hpp"
#include "runtime/FileText.hpp"
#include "runtime/MemoryAccount.hpp"
#include "source/MainMenuState.hpp"

using luaglue::ObjectPath;
using runtime::Args;
using runtime::Dynamic;

int TambleLua::instructionLimit = luaglue::Lua::kDefaultInstructionLimit;
size_t TambleLua::memoryLimit = luaglue::Lua::kDefaultMemoryLimit;
runtime::Ref<InlineScript> TambleLua::iscript;

runtime::ScriptBudget::Limits TambleLua::scriptLimits() {
    // Without an instruction limit nothing looks at the clock either.
    return {instructionLimit, instructionLimit > 0 ? luaglue::Lua::timeLimit : 0, memoryLimit};
}

namespace {
namespace fs = std::filesystem;

std::string argText(Args a, size_t i) { return i < a.size() && !a[i].isNull() ? a[i].toString() : std::string(); }
Dynamic arg(Args a, size_t i) { return i < a.size() ? a[i] : Dynamic(); }

// The host whose functions the shared table holds: the one created last that is still alive.
TambleLua* serving = nullptr;
// The host whose Lua code runs now (the innermost, when one script's event calls another's).
TambleLua* calling = nullptr;
struct Calling {
    TambleLua* outer = calling;
    runtime::ScriptOwner::Running owner;  // what the script's code makes is its own
    explicit Calling(TambleLua* host) : owner(host->scriptOwner().get()) { calling = host; }
    ~Calling() { calling = outer; }
};

void trace(const std::string& text, bool ignoreCheck = false, bool deprecated = false, uint32_t color = 0xFFFFFFFF) {
    if (serving) serving->luaTrace(text, ignoreCheck, deprecated, color);
}

// A class by its full path, or an enumeration, whose values are then read by name.
Dynamic classRoot(const std::string& classPath) { return runtime::Type::resolveType(classPath); }

std::vector<std::string> split(const std::string& text, char sep) { return tamblelua::splitText(text, sep); }

// A declared default as a value: true/false, a number, else the text (possibly empty).
Dynamic defaultValue(std::string_view text) {
    if (text == "true") return Dynamic(true);
    if (text == "false") return Dynamic(false);
    if (!text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-'))
        return Dynamic(runtime::parseIntPrefix(text));
    return Dynamic(std::string(text));
}

struct Param {
    std::string name;
    char kind;
    bool hasDefault;
    Dynamic fallback;
};

std::vector<Param> parseParams(const char* params) {
    std::vector<Param> out;
    std::string_view rest(params);
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view one = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const size_t colon = one.find(':');
        const char kind = colon + 1 < one.size() ? one[colon + 1] : 'a';
        const size_t eq = one.find('=');
        out.push_back({std::string(one.substr(0, colon)), kind, eq != std::string_view::npos,
                       eq != std::string_view::npos ? defaultValue(one.substr(eq + 1)) : Dynamic()});
    }
    return out;
}

// One argument as its declared parameter receives it. A number the function would pass on as
// NaN or an infinity is refused as the engine's methods refuse it (its body would store it
// where the game reads it every frame); a whole number past a count's range is held to it.
Dynamic shape(const std::string& function, const Param& p, const Dynamic& given) {
    if (given.isNull()) {
        if (p.hasDefault) return p.fallback;
        switch (p.kind) {
            case 'f':
            case 'i': return Dynamic(0);
            case 'b': return Dynamic(false);
            default: return Dynamic();
        }
    }
    switch (p.kind) {
        case 'f': {
            Dynamic number = given.isNumber() ? given : Dynamic(given.toFloat());
            if (!std::isfinite(number.toFloat())) [[unlikely]]
                runtime::refuseNonFiniteArgument(nullptr, function, p.name, given);
            return number;
        }
        case 'i': {
            if (!given.isNumber()) return Dynamic(given.toInt());
            const double whole = std::trunc(given.toFloat());
            if (!std::isfinite(whole)) [[unlikely]] {
                runtime::refuseNonFiniteArgument(nullptr, function, p.name, given);
                return Dynamic(0);
            }
            return Dynamic(int32_t(std::clamp(whole, -2147483648.0, 2147483647.0)));
        }
        case 'b': return given.isNumber() ? Dynamic(std::trunc(given.toFloat()) != 0) : Dynamic(given.toBool());
        case 's': return given.isString() ? given : Dynamic(given.toString());
        default: return given;
    }
}

bool isSprite(const Dynamic& v) { return v.as<lumen::LumSprite>() != nullptr; }

using tamblelua::mapEntry;
using tamblelua::screenMap;
using tamblelua::screenMapToChange;

// The holder of a path's last piece and that piece, through tags for the first piece.
std::pair<Dynamic, std::string> resolveHolder(const std::string& path) {
    auto pieces = split(path, '.');
    if (pieces.size() == 1) return {TambleLua::getInstance(), path};
    Dynamic holder = TambleLua::getPropertyLoopThingWhatever(pieces);
    return {holder, pieces.back()};
}

bool isGroup(const Dynamic& v) { return v.as<lumen::LumTypedGroupBase>() != nullptr; }

Dynamic groupContainer(const std::string& path) {
    if (path.find('.') == std::string::npos) return runtime::Reflect::getProperty(TambleLua::getInstance(), path);
    return TambleLua::getPropertyLoopThingWhatever(split(path, '.'), true, false);
}

// Small whole numbers count as element indexes; anything else names a field.
bool isElementIndex(const Dynamic& v) {
    if (!v.isNumber()) return false;
    const double d = v.toFloat();
    return d == std::trunc(d) && d >= -1 && d <= 255;
}

Dynamic element(const Dynamic& container, int32_t index) {
    if (!(container.isArray() || container.isList())) return Dynamic();
    const auto& items = container.arr().items;
    return index >= 0 && size_t(index) < items.size() ? items[size_t(index)] : Dynamic();
}

// A game object named by a path, kept only when it is one; a miss is told in red.
Dynamic orderTarget(const char* function, const std::string& path) {
    const auto pieces = split(path, '.');
    Dynamic target = TambleLua::getObjectDirectly(pieces[0]);
    if (pieces.size() > 1) target = TambleLua::getVarInArray(TambleLua::getPropertyLoopThingWhatever(pieces), pieces.back());
    if (target.as<lumen::LumBasic>()) return target;
    trace(std::string(function) + ": Object " + path + " doesn't exist!", false, false, 0xFFFF0000);
    return Dynamic();
}

// The holder of a class path's last piece (argument 1) below the class named by argument 0.
std::pair<Dynamic, std::string> classHolder(Args a) {
    const auto pieces = split(argText(a, 1), '.');
    Dynamic current = classRoot(argText(a, 0));
    for (size_t i = 0; i + 1 < pieces.size(); ++i) current = TambleLua::getVarInArray(current, pieces[i]);
    return {current, pieces.back()};
}

Dynamic plainWalk(Dynamic current, const std::vector<std::string>& pieces, size_t count) {
    for (size_t i = 0; i < count && !current.isNull(); ++i) current = runtime::Reflect::getProperty(current, pieces[i]);
    return current;
}

// The bodies built so far, by name; every other catalogue name answers its failure value.
using Body = Dynamic (*)(Args);
const std::unordered_map<std::string_view, Body>& builtBodies() {
    static const std::unordered_map<std::string_view, Body> bodies = {
        {"getProperty",
         [](Args a) {
             auto [holder, last] = resolveHolder(argText(a, 0));
             return TambleLua::getVarInArray(holder, last);
         }},
        {"setProperty",
         [](Args a) {
             auto [holder, last] = resolveHolder(argText(a, 0));
             TambleLua::setVarInArray(holder, last, arg(a, 1));
             return Dynamic(true);
         }},
        {"getPropertyFromGroup",
         [](Args a) {
             const std::string path = argText(a, 0);
             const int32_t index = arg(a, 1).toInt();
             const Dynamic container = groupContainer(path);
             if (isGroup(container))
                 return ObjectPath::getGroupStuff(element(runtime::Reflect::getProperty(container, "members"), index),
                                                  arg(a, 2).toString());
             const Dynamic item = element(container, index);
             if (item.isNull()) {
                 trace("getPropertyFromGroup: Object #" + std::to_string(index) + " from group: " + path +
                           " doesn't exist!",
                       false, false, 0xFFFF0000);
                 return Dynamic();
             }
             if (isElementIndex(arg(a, 2))) return element(item, arg(a, 2).toInt());
             return ObjectPath::getGroupStuff(item, arg(a, 2).toString());
         }},
        {"setPropertyFromGroup",
         [](Args a) {
             const Dynamic container = groupContainer(argText(a, 0));
             const int32_t index = arg(a, 1).toInt();
             if (isGroup(container)) {
                 ObjectPath::setGroupStuff(element(runtime::Reflect::getProperty(container, "members"), index),
                                           arg(a, 2).toString(), arg(a, 3));
                 return Dynamic();
             }
             const Dynamic item = element(container, index);
             if (item.isNull()) return Dynamic();
             if (isElementIndex(arg(a, 2))) {
                 const int32_t at = arg(a, 2).toInt();
                 if ((item.isArray() || item.isList()) && at >= 0 && size_t(at) < item.arr().items.size())
                     runtime::writeElement(item, at, arg(a, 3));
             } else {
                 ObjectPath::setGroupStuff(item, arg(a, 2).toString(), arg(a, 3));
             }
             return Dynamic();
         }},
        {"removeFromGroup",
         [](Args a) {
             const Dynamic container = runtime::Reflect::getProperty(TambleLua::getInstance(), argText(a, 0));
             const int32_t index = arg(a, 1).toInt();
             const bool keep = arg(a, 2).toBool();
             if (auto* group = container.as<lumen::LumTypedGroupBase>()) {
                 const Dynamic member = element(runtime::Reflect::getProperty(container, "members"), index);
                 auto* basic = member.as<lumen::LumBasic>();
                 if (!basic) throw runtime::Exception(Dynamic("removeFromGroup: no member at " + std::to_string(index)));
                 if (!keep) runtime::refuseEndingGameObjects(basic, "destroy");
                 if (!keep) basic->kill();
                 group->removeBasic(basic, true);
                 if (!keep) basic->destroy();
             } else if (container.isArray() || container.isList()) {
                 auto& items = container.arr().items;
                 if (index >= 0 && size_t(index) < items.size()) items.erase(items.begin() + index);
             }
             return Dynamic();
         }},
        {"getPropertyFromClass",
         [](Args a) {
             auto [holder, last] = classHolder(a);
             return TambleLua::getVarInArray(holder, last);
         }},
        {"setPropertyFromClass",
         [](Args a) {
             auto [holder, last] = classHolder(a);
             TambleLua::setVarInArray(holder, last, arg(a, 2));
             return Dynamic(true);
         }},
        {"getObjectOrder",
         [](Args a) {
             const Dynamic target = orderTarget("getObjectOrder", argText(a, 0));
             if (target.isNull()) return Dynamic(-1);
             auto* screen = TambleLua::getInstance().as<lumen::LumTypedGroupBase>();
             return Dynamic(screen ? screen->indexOf(target.as<lumen::LumBasic>()) : -1);
         }},
        {"setObjectOrder",
         [](Args a) {
             const Dynamic target = orderTarget("setObjectOrder", argText(a, 0));
             if (target.isNull()) return Dynamic();
             if (auto* screen = TambleLua::getInstance().as<lumen::LumTypedGroupBase>()) {
                 auto* basic = target.as<lumen::LumBasic>();
                 screen->removeBasic(basic, true);
                 screen->insertBasic(arg(a, 1).toInt(), basic);
             }
             return Dynamic();
         }},
        {"getPropertyLuaSprite",
         [](Args a) {
             trace("getPropertyLuaSprite is deprecated! Use getProperty instead", false, true);
             const Dynamic sprite = tamblelua::byTag(&PlayState::modchartSprites, argText(a, 0));
             if (sprite.isNull()) return Dynamic();
             const auto pieces = split(argText(a, 1), '.');
             return plainWalk(sprite, pieces, pieces.size());
         }},
        {"setPropertyLuaSprite",
         [](Args a) {
             trace("setPropertyLuaSprite is deprecated! Use setProperty instead", false, true);
             const std::string tag = argText(a, 0);
             const Dynamic sprite = tamblelua::byTag(&PlayState::modchartSprites, tag);
             if (sprite.isNull()) {
                 trace("setPropertyLuaSprite: Lua sprite with tag: " + tag + " doesn't exist!");
                 return Dynamic(false);
             }
             const auto pieces = split(argText(a, 1), '.');
             const Dynamic holder = plainWalk(sprite, pieces, pieces.size() - 1);
             if (!holder.isNull()) runtime::Reflect::setProperty(holder, pieces.back(), arg(a, 2));
             return Dynamic(true);
         }},
        {"initLuaShader",
         [](Args a) { return Dynamic(serving && serving->initLuaShader(argText(a, 0), arg(a, 1).toInt())); }},
        {"debugPrint",
         [](Args a) {
             std::string text;
             for (const Dynamic& d : a) text += d.isNull() ? std::string() : d.toString();
             if (serving) serving->luaTrace(text, true, false);
             else RT_TRACE(Dynamic(text));
             return Dynamic();
         }},
    };
    // With the families kept in files of their own.
    static const auto all = [] {
        auto table = bodies;
        tamblelua::addFamilyBodies(table);
        return table;
    }();
    return all;
}
}  // namespace

TambleLua* tamblelua::servingHost() { return serving; }
TambleLua* tamblelua::callingHost() { return calling; }

namespace {
// The host function running now, for what it reaches.
const std::string* running = nullptr;
struct Running {
    explicit Running(const std::string& name) : before(running) { running = &name; }
    ~Running() { running = before; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    const std::string* before;
};
}  // namespace

const Dynamic& tamblelua::reached(const Dynamic& found) {
    const runtime::Object* o = found.object();
    // Outside a host function (a chart event's own path) the calls by name decide.
    if (!o || !runtime::isEnded(o) || !running) [[likely]]
        return found;
    const std::string_view function = *running;
    if (function.starts_with("remove") || function.ends_with("Exists")) return found;
    runtime::refuseEndedReached(function, o);
}

Dynamic tamblelua::byTag(ScreenMap map, const std::string& tag) { return reached(mapEntry(screenMap(map), tag)); }

Dynamic tamblelua::mapEntry(const Dynamic& map, const std::string& key) {
    if (!(map.kind() == runtime::Kind::StringMap)) return Dynamic();
    const auto& items = map.smap().items;
    auto it = items.find(key);
    return it == items.end() ? Dynamic() : it->second;
}

const Dynamic& tamblelua::screenMap(ScreenMap map) {
    static const Dynamic none = Dynamic::stringMap();  // stays empty: nothing writes through it
    return PlayState::instance ? PlayState::instance->*map : none;
}

Dynamic* tamblelua::screenMapToChange(ScreenMap map) {
    return PlayState::instance ? &(PlayState::instance->*map) : nullptr;
}

// The owner of a host's script: the guard's stops close the host and, for the rest of the song,
// every copy of its file.
class TambleLuaOwner final : public runtime::ScriptOwner {
public:
    TambleLuaOwner(TambleLua* host, const std::string& name)
        : ScriptOwner(name, TambleLua::scriptLimits()), host(host) {}
    TambleLua* host;  // cleared when the host goes

protected:
    void report(const std::string& text, bool stopped) override {
        if (host) host->traceError(text, stopped);
        else RT_TRACE(Dynamic(text));
    }
    void onClosedByGuard(const std::string& reason) override {
        if (host) host->shutByGuard();
        // What the script held (its state, what its functions captured) goes back to the
        // system with the frame, not only to the heap.
        platform::releaseFreeMemoryAfterFrame();
        PlayState* screen = PlayState::instance;
        if (!screen) return;
        auto& stopped = screen->guardClosedScripts;
        if (std::find(stopped.begin(), stopped.end(), name()) == stopped.end()) stopped.push_back(name());
        // Copies of the file it started would run away in their turn, one a frame.
        const std::vector<runtime::Ref<TambleLua>> hosts = screen->luaArray;
        for (const runtime::Ref<TambleLua>& other : hosts)
            if (other && other.get() != host && other->scriptName == name() && !other->owner_->closed())
                other->closeByGuard(reason);
    }
    // Nothing runs its code between frames: its state goes now, with what it kept.
    void onLetGo() override {
        if (host) host->stop();
        platform::releaseFreeMemoryAfterFrame();
    }
};

bool TambleLua::stillRuns(const runtime::ScriptOwner::Link& code) {
    if (code.empty()) return true;
    const std::shared_ptr<runtime::ScriptOwner> owner = code.lock();
    if (!owner || owner->closed()) return false;
    const auto* own = dynamic_cast<const TambleLuaOwner*>(owner.get());
    if (!own) return true;
    const TambleLua* host = own->host;
    const PlayState* screen = PlayState::instance;
    if (!host || host->closed || !host->lua || !screen) return false;
    return std::any_of(screen->luaArray.begin(), screen->luaArray.end(),
                       [host](const runtime::Ref<TambleLua>& s) { return s.get() == host; });
}

uint64_t TambleLua::failedEvents(const runtime::ScriptOwner::Link& code) {
    const std::shared_ptr<runtime::ScriptOwner> owner = code.lock();
    const auto* own = dynamic_cast<const TambleLuaOwner*>(owner.get());
    return own && own->host ? own->host->failedEvents_ : 0;
}

namespace {
// Refusals since a script last started: only the first of a run is shown on screen, where a
// mod of thousands of scripts would otherwise make a line for each.
size_t refusedInRow = 0;
}  // namespace

TambleLua::TambleLua(const std::string& script)
    : owner_(std::make_shared<TambleLuaOwner>(this, script)), putOff_(script) {
    // Past the count the rest are refused, so that however many scripts a mod ships the game
    // keeps its memory, its frame rate and its own files.
    if (luaglue::Lua::states_open() >= luaglue::Lua::kMaxStates) {
        refuseStart(script, luaglue::Lua::kTooManyStatesText);
        return;
    }
    // A state holds about this much once the game's globals and host functions are in it.
    constexpr int64_t kStartBytes = int64_t(128) << 10;
    std::string refusal;
    if (!runtime::MemoryAccount::admits(kStartBytes, runtime::MemoryAccount::Kind::Scripts, &refusal)) {
        refuseStart(script, "not started: " + refusal);
        return;
    }
    lua = luaglue::Lua::new_state(memoryLimit);
    if (!lua) {
        refuseStart(script, "not started: not enough memory");
        return;
    }
    refusedInRow = 0;
    luaglue::Lua::set_owner(lua, runtime::ScriptOwner::Link(owner_));
    tamblelua::openSafeLibraries(lua);
    luaglue::Lua::set_callbacks_function(&luaglue::Lua_helper::callback_handler);
    // The script's start is a load, or a part of the one under way: its parse, first run and
    // create event share the load's time, and a start that time was spent before is not run.
    const runtime::ScriptBudget::Frame::Loading loading;
    starting_ = true;
    if (load(script)) call("onCreate", {});
    starting_ = false;
}

void TambleLua::refuseStart(const std::string& script, const std::string& why) {
    scriptName = script;
    closed = true;
    const std::string text = script + ": " + why;
    RT_TRACE(Dynamic(text));
    if (refusedInRow++ == 0 && PlayState::instance) PlayState::instance->addTextToDebug(text, tamblelua::kRed);
}

void TambleLua::refuseForLoad() {
    refuseStart(scriptName, runtime::ScriptBudget::kLoadText);
    stop();
}

bool TambleLua::load(const std::string& script) {
    try {
        const Calling running(this);
        const int status = tamblelua::runSourceFile(lua, script.c_str(), instructionLimit);
        if (status == tamblelua::kPutOff) {
            scriptName = script;
            refuseForLoad();
            return false;
        }
        const auto error = luaglue::Lua::tostring(lua, 1);
        if (status != 0 && error) {
            RT_TRACE(Dynamic("Error on lua script! " + *error));
            platform::alert(*error, "Error on lua script!");
            stop();  // nothing reads a failed host's state again
            return false;
        }
    } catch (const std::exception& e) {
        RT_TRACE(Dynamic(e.what()));
        return false;
    }
    lua_settop(lua, 0);
    scriptName = script;
    initHaxeModule();
    RT_TRACE(Dynamic("lua file loaded succesfully:" + script));
    {
        // One guarded call for all of it: metamethods of the script's globals that run away
        // cost one budget, not one per global.
        const luaglue::Lua::ScriptCall startUp(lua, instructionLimit);
        if (startUp.putOff()) {
            refuseForLoad();
            return false;
        }
        if (startUp.allowed()) {
            publishGlobals();
            registerHostFunctions();
        }
        if (startUp.stoppedByGuard()) closeByGuard("stopped while its globals were set");
    }
    return true;
}

TambleLua::~TambleLua() {
    static_cast<TambleLuaOwner*>(owner_.get())->host = nullptr;
    if (serving == this) serving = nullptr;
    stop();
}

namespace {
// A field of the play screen, or its value at construction while the screen is not up yet.
Dynamic screenField(const char* name, Dynamic fallback) {
    const Dynamic screen = TambleLua::getInstance();
    if (screen.isInstance() && runtime::Reflect::hasField(screen, name)) return runtime::Reflect::getProperty(screen, name);
    return fallback;
}

Dynamic chartField(const char* name) {
    return PlayState::SONG.isNull() ? Dynamic() : runtime::Reflect::field(PlayState::SONG, name);
}

std::string trimmed(const std::string& text) {
    const size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return text.substr(b, text.find_last_not_of(" \t\r\n") - b + 1);
}
}  // namespace

// In the order of the published table. Values of screens not built yet (the week list, the
// play screen's own fields) take their start values.
void TambleLua::publishGlobals() {
    set("Function_StopLua", Function_StopLua);
    set("Function_Stop", Function_Stop);
    set("Function_Continue", Function_Continue);
    set("luaDebugMode", false);
    set("luaDeprecatedWarnings", true);
    set("inChartEditor", false);
    set("curBpm", Conductor::bpm);
    set("bpm", chartField("bpm"));
    set("scrollSpeed", chartField("speed"));
    set("crochet", Conductor::crochet);
    set("stepCrochet", Conductor::stepCrochet);
    // No music playing yet gives 0 instead of reading through a missing sound.
    const auto& sound = lumen::LumG::sound;
    set("songLength", sound && sound->music ? sound->music->get_length() : 0.0);
    const Dynamic songName = chartField("song");
    set("songName", songName);
    set("songPath", songName.isNull() ? Dynamic() : Dynamic(Paths::formatToSongPath(songName.toString())));
    set("startedCountdown", false);
    set("curStage", chartField("stage"));
    set("isStoryMode", false);
    set("difficulty", PlayState::storyDifficulty);
    const auto& difficulties = CoolUtil::difficulties;
    const int32_t d = PlayState::storyDifficulty;
    const bool known = d >= 0 && size_t(d) < difficulties.size();
    set("difficultyName", known ? Dynamic(difficulties[size_t(d)]) : Dynamic());
    set("difficultyPath", known ? Dynamic(Paths::formatToSongPath(difficulties[size_t(d)])) : Dynamic());
    set("weekRaw", 0);
    set("week", Dynamic());  // the week list is empty until the story menus fill it
    set("seenCutscene", false);
    set("cameraX", 0);
    set("cameraY", 0);
    set("screenWidth", lumen::LumG::width);
    set("screenHeight", lumen::LumG::height);
    for (const char* name : {"curBeat", "curStep", "curDecBeat", "curDecStep", "score", "misses", "hits", "rating"})
        set(name, 0);
    set("ratingName", "");
    set("ratingFC", "");
    set("version", trimmed(MainMenuState::vireoEngineVersion));
    for (const char* name : {"inGameOver", "mustHitSection", "altAnim", "gfSection"}) set(name, false);
    set("healthGainMult", screenField("healthGain", Dynamic(1)));
    set("healthLossMult", screenField("healthLoss", Dynamic(1)));
    set("playbackRate", screenField("playbackRate", Dynamic(1)));
    set("instakillOnMiss", screenField("instakillOnMiss", Dynamic(false)));
    set("botPlay", screenField("cpuControlled", Dynamic(false)));
    set("practice", screenField("practiceMode", Dynamic(false)));
    for (int lane = 0; lane < 4; ++lane)
        for (const char* name :
             {"defaultPlayerStrumX", "defaultPlayerStrumY", "defaultOpponentStrumX", "defaultOpponentStrumY"})
            set(name + std::to_string(lane), 0);
    set("defaultBoyfriendX", screenField("BF_X", Dynamic(0)));
    set("defaultBoyfriendY", screenField("BF_Y", Dynamic(0)));
    set("defaultOpponentX", screenField("DAD_X", Dynamic(0)));
    set("defaultOpponentY", screenField("DAD_Y", Dynamic(0)));
    set("defaultGirlfriendX", screenField("GF_X", Dynamic(0)));
    set("defaultGirlfriendY", screenField("GF_Y", Dynamic(0)));
    set("boyfriendName", chartField("player1"));
    set("dadName", chartField("player2"));
    set("gfName", chartField("gfVersion"));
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
    serving = this;
    const auto& bodies = builtBodies();
    for (const HostFunctionInfo& info : catalogue()) {
        if (!lua) return;  // a metamethod of the script's globals stopped it
        std::vector<Param> params = parseParams(info.params);
        auto built = bodies.find(info.name);
        Body body = built == bodies.end() ? shaderHostBody(info.name) : built->second;
        const std::string name = info.name;
        auto failure = info.failure;
        auto fn = [params = std::move(params), body, name, failure](Args a) -> Dynamic {
            const Running as(name);
            std::array<Dynamic, 8> shaped;
            const size_t n = std::min(params.size(), shaped.size());
            for (size_t i = 0; i < n; ++i) shaped[i] = shape(name, params[i], i < a.size() ? a[i] : Dynamic());
            if (!body) {
                RT_TRACE(Dynamic(name + ": not built yet"));
                return failure();
            }
            return body(Args(shaped.data(), n));
        };
        luaglue::Lua_helper::add_callback(lua, info.name, Dynamic::function(std::move(fn)));
    }
}

Dynamic TambleLua::getInstance() {
    PlayState* screen = PlayState::instance;
    // While the player is dead the game-over screen is the play screen's open sub-state.
    if (screen && screen->isDead)
        if (auto* over = dynamic_cast<GameOverSubstate*>(screen->subState.get())) return Dynamic(over);
    return Dynamic(screen);
}

void TambleLua::set(const std::string& variable, const Dynamic& value) {
    if (!lua) return;
    const luaglue::Lua::Outcome outcome = luaglue::Convert::setGlobal(lua, variable.c_str(), value);
    if (!outcome) accessFailed(variable, outcome);
}

bool TambleLua::skips(const std::string& func, const std::vector<Dynamic>& args) {
    // A script cannot open itself again once the guard closed it.
    if (closed || owner_->closed()) {
        putOff_.clear();
        return true;
    }
    if (putOff_.putOffNow(func, args, [this](const std::string& event) { return handles(event); })) return true;
    if (!putOff_.empty() || handles(func)) return false;
    // Mostly the same event as the last one skipped: a compare, not a copy into each script.
    if (lastCalledFunction != func) lastCalledFunction = func;
    return true;
}

Dynamic TambleLua::call(const std::string& func, const std::vector<Dynamic>& args) {
    return skips(func, args) ? Dynamic(Function_Continue) : callUnskipped(func, args);
}

Dynamic TambleLua::callUnskipped(const std::string& func, const std::vector<Dynamic>& args) {
    // What the frame's spent time put off goes first, in order; this event waits behind it.
    return putOff_.sendInTurn(
        func, args, Dynamic(Function_Continue),
        [this](const std::string& event, const std::vector<Dynamic>& a, bool& later) { return send(event, a, later); },
        [this](const std::string& event) { return handles(event); });
}

bool TambleLua::handles(const std::string& func) { return lua && luaglue::Lua::may_call_global(lua, func); }

Dynamic TambleLua::send(const std::string& func, const std::vector<Dynamic>& args, bool& later) {
    if (closed || owner_->closed()) return Function_Continue;
    const int everyFrame = tamblelua::PutOffEvents::everyFrameSlot(func);
    // The frame's calls took its slow mark: a one-time event runs in a later frame, in turn.
    if (!starting_ && everyFrame < 0 && runtime::ScriptBudget::frameFull()) {
        later = handles(func);
        return Function_Continue;
    }
    lastCalledFunction = func;
    const Calling running(this);
    try {
        // Kept for the whole call: a stop asked for inside it clears `lua`, and the state
        // closes only when the outermost call returns.
        lua_State* const L = lua;
        if (!L) return Function_Continue;
        const runtime::ScriptBudget::Overdue overdue(putOff_.owes(everyFrame));
        const luaglue::Lua::ScriptCall entry(L, instructionLimit);
        if (!entry.allowed()) {
            luaTrace("ERROR (" + func + "): " + luaglue::Lua::kTooDeepText, true, false, 0xFFFF0000);
            return Function_Continue;
        }
        // Other scripts spent the frame's time: the event runs in a later frame (an every-frame
        // one is owed); while the script starts, the script is not run.
        if (entry.putOff()) {
            if (starting_) refuseForLoad();
            else if (everyFrame >= 0) putOff_.owe(everyFrame);
            else later = handles(func);
            return Function_Continue;
        }
        putOff_.paid(everyFrame);
        Dynamic result(Function_Continue);
        std::string failure;
        const luaglue::Lua::Outcome found = luaglue::Lua::push_global(L, func.c_str());
        const int type = lua_type(L, -1);
        if (!found) {
            // The script's own metamethods of its globals failed the lookup.
            lua_pop(L, 1);
            failure = found.error;
            if (!entry.putOff())
                luaTrace("ERROR (" + func + "): " + found.error, found.stoppedByGuard, false, 0xFFFF0000);
        } else if (type != LUA_TFUNCTION) {
            if (type > LUA_TNIL)
                luaTrace("ERROR (" + func + "): attempt to call a " + typeToString(type) + " value", false, false,
                         0xFFFF0000);
            lua_pop(L, 1);
        } else {
            const int status = luaglue::Lua::pcall_with(L, args.data(), args.size(), 1);
            if (status != 0) {
                failure = errorText(L, status);
                // A stopped runaway is told even outside debug mode: it is why the song stuttered.
                if (!entry.putOff())
                    luaTrace("ERROR (" + func + "): " + failure, entry.stoppedByGuard(), false, 0xFFFF0000);
            } else {
                result = luaglue::Convert::fromLua(L, -1);
                lua_pop(L, 1);
                if (result.isNull()) result = Dynamic(Function_Continue);
            }
        }
        // A failure put off for the frame's spent time is sent again, not the script's fault.
        if ((!failure.empty() && !entry.putOff()) || (found && type > LUA_TNIL && type != LUA_TFUNCTION)) ++failedEvents_;
        if (!failure.empty() && entry.putOff()) {
            RT_TRACE(Dynamic(scriptName + ": " + func + ": " + failure));
            if (starting_) refuseForLoad();
            else if (everyFrame >= 0) putOff_.owe(everyFrame);
            else later = true;
            return Function_Continue;
        }
        // A script the guard had to stop would be stopped again every time it runs.
        if (entry.stoppedByGuard()) closeByGuard(failure);
        return result;
    } catch (const std::exception& e) {
        RT_TRACE(Dynamic(e.what()));
    }
    return Function_Continue;
}

bool TambleLua::getBool(const std::string& variable) {
    if (!lua) return false;
    bool on = false;
    const luaglue::Lua::Outcome outcome = luaglue::Convert::readFlag(lua, variable.c_str(), on);
    if (!outcome) accessFailed(variable, outcome);
    return on;
}

std::string TambleLua::errorText(lua_State* L, int status) {
    std::string text = luaglue::Lua::tostring(L, -1).value_or("");
    lua_pop(L, 1);
    // Lua's own words for a refused allocation say nothing of which limit refused it.
    if (std::string refusal = luaglue::Lua::take_memory_refusal(L); !refusal.empty() && status == LUA_ERRMEM)
        return refusal;
    const size_t b = text.find_first_not_of(" \t\r\n");
    if (b != std::string::npos) return text.substr(b, text.find_last_not_of(" \t\r\n") - b + 1);
    return luaglue::Lua_helper::statusText(status);
}

std::string TambleLua::getErrorMessage(int status) {
    return lua ? errorText(lua, status) : luaglue::Lua_helper::statusText(status);
}

void TambleLua::accessFailed(const std::string& name, const luaglue::Lua::Outcome& outcome) {
    const std::string text = "ERROR (" + name + "): " + outcome.error;
    // Only to the trace output: luaTrace reads a flag through here, and a broken global table
    // would fill the screen.
    if (!outcome.stoppedByGuard) {
        RT_TRACE(Dynamic(text));
        return;
    }
    closeByGuard(outcome.error);
    luaTrace(text, true, false, 0xFFFF0000);
}

void TambleLua::closeByGuard(const std::string& reason) {
    shutByGuard();  // again, should the script have opened itself since
    owner_->closeByGuard(reason);
}

void TambleLua::shutByGuard() {
    closed = true;
    if (!lua) return;
    // Its globals lose their metamethods, so the game's later reads and writes of a closed
    // script (which still reach its globals) run none of its code.
    lua_pushnil(lua);
    lua_setmetatable(lua, LUA_GLOBALSINDEX);
}

void TambleLua::stop() {
    putOff_.clear();
    if (!lua) return;
    lua_State* const L = lua;
    lua = nullptr;
    luaglue::Lua::close_state(L);
}

void TambleLua::luaTrace(const std::string& text, bool ignoreCheck, bool deprecated, uint32_t color) {
    if (!ignoreCheck && !getBool("luaDebugMode")) return;
    if (deprecated && !getBool("luaDeprecatedWarnings")) return;
    if (PlayState::instance) PlayState::instance->addTextToDebug(text, color);
    RT_TRACE(Dynamic(text));
}

void TambleLua::traceError(const std::string& text, bool stopped) {
    if (stopped || getBool("luaDebugMode")) luaTrace(text, true, false, 0xFFFF0000);
    else RT_TRACE(Dynamic(text));
}

std::string TambleLua::typeToString(int type) { return ObjectPath::typeToString(type); }

Dynamic TambleLua::getVarInArray(const Dynamic& start, const std::string& variable) {
    return ObjectPath::getVarInArray(screenMap(&PlayState::variables), start, variable);
}

Dynamic TambleLua::setVarInArray(const Dynamic& start, const std::string& variable, const Dynamic& value) {
    return ObjectPath::setVarInArray(screenMap(&PlayState::variables), start, variable, value);
}

Dynamic TambleLua::getGroupStuff(const Dynamic& leArray, const std::string& variable) {
    return ObjectPath::getGroupStuff(leArray, variable);
}

void TambleLua::setGroupStuff(const Dynamic& leArray, const std::string& variable, const Dynamic& value) {
    ObjectPath::setGroupStuff(leArray, variable, value);
}

namespace {
// A tag, a kept sprite or the instance's field, as it is.
Dynamic objectByName(const std::string& name, bool checkForTextsToo) {
    Dynamic found = mapEntry(screenMap(&PlayState::modchartSprites), name);
    if (found.isNull() && checkForTextsToo) found = mapEntry(screenMap(&PlayState::modchartTexts), name);
    if (found.isNull()) {
        const Dynamic kept = mapEntry(screenMap(&PlayState::variables), name);
        if (isSprite(kept)) found = kept;
    }
    return found.isNull() ? TambleLua::getVarInArray(TambleLua::getInstance(), name) : found;
}
}  // namespace

Dynamic TambleLua::getObjectDirectly(const std::string& name, bool checkForTextsToo) {
    return tamblelua::reached(objectByName(name, checkForTextsToo));
}

// The path's first piece is only walked through: what is read or written of an ended object
// is the calls by name's to refuse.
Dynamic TambleLua::getPropertyLoopThingWhatever(const std::vector<std::string>& pieces, bool checkForTextsToo,
                                                bool getProperty) {
    if (pieces.empty()) return Dynamic();
    Dynamic current = objectByName(pieces[0], checkForTextsToo);
    const size_t end = getProperty ? pieces.size() - 1 : pieces.size();
    for (size_t i = 1; i < end; ++i) current = getVarInArray(current, pieces[i]);
    return current;
}

Dynamic TambleLua::getTextObject(const std::string& name) {
    const auto& texts = screenMap(&PlayState::modchartTexts).smap().items;
    if (auto it = texts.find(name); it != texts.end())
        return it->second.as<lumen::LumText>() ? tamblelua::reached(it->second) : Dynamic();
    // The play screen's own field, also while the game-over screen is over it.
    if (!PlayState::instance) return Dynamic();
    const Dynamic field = runtime::Reflect::getProperty(Dynamic(PlayState::instance), name);
    return field.as<lumen::LumText>() ? tamblelua::reached(field) : Dynamic();
}

namespace {
bool isOfType(const Dynamic& value, const Dynamic& type) {
    if (const runtime::EnumInfo* e = type.enumInfo()) return value.isEnumValue() && value.enumData().type == e;
    const runtime::ClassInfo* c = type.classInfo();
    if (!c) return false;
    const std::string name = runtime::Type::getClassName(c);
    if (name == "Bool") return value.isBool();
    if (name == "Int") return value.isInt();
    if (name == "Float") return value.isNumber();
    if (name == "String") return value.isString();
    if (name == "Array") return value.isArray() || value.isList();
    const runtime::ClassInfo* own = runtime::Type::getClass(value);
    return own && (own == c || own->isSubclassOf(c));
}
}  // namespace

bool TambleLua::isOfTypes(const Dynamic& value, const Dynamic& types) {
    if (!(types.isArray() || types.isList())) return false;
    for (const Dynamic& t : types.arr().items)
        if (isOfType(value, t)) return true;
    return false;
}

namespace {
void resetTag(tamblelua::ScreenMap which, const std::string& tag) {
    if (!PlayState::instance) return;  // no screen, no tags
    auto& items = (PlayState::instance->*which).smap().items;
    auto it = items.find(tag);
    if (it == items.end()) return;
    const Dynamic object = it->second;
    if (auto* basic = object.as<lumen::LumBasic>()) {
        runtime::refuseEndingGameObjects(basic, "destroy");  // a tag a script pointed at the game's object
        basic->kill();
        const Dynamic added = runtime::Reflect::hasField(object, "wasAdded") ? runtime::Reflect::field(object, "wasAdded")
                                                                             : Dynamic(false);
        if (added.toBool())
            if (auto* screen = TambleLua::getInstance().as<lumen::LumTypedGroupBase>()) screen->removeBasic(basic, true);
        basic->destroy();
    }
    items.erase(tag);
}
}  // namespace

void TambleLua::resetSpriteTag(const std::string& tag) { resetTag(&PlayState::modchartSprites, tag); }
void TambleLua::resetTextTag(const std::string& tag) { resetTag(&PlayState::modchartTexts, tag); }

void TambleLua::loadFrames(lumen::LumSprite* spr, const std::string& image, const std::string& spriteType) {
    if (!spr) return;
    std::string kind = trimmed(spriteType);
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const bool texture = kind == "texture" || kind == "textureatlas" || kind == "tex";
    const bool textureNoAA = kind == "texture_noaa" || kind == "textureatlas_noaa" || kind == "tex_noaa";
    if (texture || textureNoAA) {
        // The texture-atlas player sits above the game: it is reached through the class registry.
        const Dynamic maker = classRoot("atlasplayer.AtlasFrameMaker");
        if (maker.isNull() || !runtime::Reflect::hasField(maker, "construct")) {
            RT_TRACE(Dynamic("loadFrames: texture atlases are not available for " + image));
            return;
        }
        const std::array<Dynamic, 3> args = {Dynamic(image), Dynamic(), Dynamic(textureNoAA)};
        auto* frames = runtime::Reflect::callMethod(maker, "construct", args).as<lumen::LumFramesCollection>();
        spr->set_frames(frames);
    } else if (kind == "packer" || kind == "packeratlas" || kind == "pac") {
        spr->set_frames(Paths::getPackerAtlas(image).get());
    } else {
        spr->set_frames(Paths::getSparrowAtlas(image).get());
    }
}

Dynamic TambleLua::tweenShit(const std::string& tag, const std::string& vars) {
    cancelTween(tag);
    const auto pieces = split(vars, '.');
    if (pieces.size() > 1) return getVarInArray(getPropertyLoopThingWhatever(pieces), pieces.back());
    return getObjectDirectly(pieces[0]);
}

// The play screen keeps the texts; the host adds its messages.
bool TambleLua::initLuaShader(const std::string& name, int32_t glslVersion) {
    if (!ClientPrefs::shaders) return false;
    PlayState* screen = PlayState::instance;
    if (!screen) return false;
    if (screen->runtimeShaders.smap().items.count(name)) {
        luaTrace("Shader " + name + " was already initialized!");
        return true;
    }
    if (screen->initLuaShader(name, glslVersion)) return true;
    luaTrace("Missing shader " + name + " .frag AND .vert files!", false, false, 0xFFFF0000);
    return false;
}

void TambleLua::initHaxeModule() {
    if (iscript) return;
    RT_TRACE(Dynamic("initializing haxe interp for: " + scriptName));
    iscript = runtime::make<InlineScript>();
}

namespace {
// InlineScript.parser: one for every runner, so defined names set on it hold for all.
const runtime::Ref<iscript::Parser>& inlineParser() {
    static const runtime::Ref<iscript::Parser> parser = runtime::make<iscript::Parser>();
    return parser;
}

Dynamic classOrNull(const char* path) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass(path);
    return c ? Dynamic::classValue(c) : Dynamic();
}
}  // namespace

InlineScript::InlineScript() : interp(runtime::make<iscript::Interp>()) {
    auto put = [this](const char* name, const Dynamic& value) {
        interp->variables.smap().items.insert_or_assign(name, value);
    };
    put("LumG", classOrNull("lumen.LumG"));
    put("LumSprite", classOrNull("lumen.LumSprite"));
    put("LumCamera", classOrNull("lumen.LumCamera"));
    put("LumTimer", classOrNull("lumen.util.LumTimer"));
    put("LumTween", classOrNull("lumen.tweens.LumTween"));
    put("LumEase", classOrNull("lumen.tweens.LumEase"));
    put("PlayState", classOrNull("PlayState"));
    put("game", Dynamic(PlayState::instance));
    put("Paths", classOrNull("Paths"));
    put("Conductor", classOrNull("Conductor"));
    put("ClientPrefs", classOrNull("ClientPrefs"));
    put("Character", classOrNull("Character"));
    put("Alphabet", classOrNull("Alphabet"));
    put("CustomSubstate", classOrNull("CustomSubstate"));
    put("LumRuntimeShader", classOrNull("lumen.addons.display.LumRuntimeShader"));
    put("ShaderFilter", classOrNull("openfl.filters.ShaderFilter"));
    put("StringTools", classOrNull("StringTools"));
    // The play screen's variables, read anew on every call.
    put("setVar", Dynamic::function([](Args a) {
            if (Dynamic* kept = screenMapToChange(&PlayState::variables))
                kept->smap().items.insert_or_assign(argText(a, 0), arg(a, 1));
            return Dynamic();
        }));
    put("getVar", Dynamic::function([](Args a) { return mapEntry(screenMap(&PlayState::variables), argText(a, 0)); }));
    put("removeVar", Dynamic::function([](Args a) {
            if (!PlayState::instance) return Dynamic(false);
            auto& items = PlayState::instance->variables.smap().items;
            auto it = items.find(argText(a, 0));
            if (it == items.end()) return Dynamic(false);
            items.erase(it);
            return Dynamic(true);
        }));
}

InlineScript::~InlineScript() = default;

Dynamic InlineScript::execute(const std::string& codeToRun) {
    // Held for the run: the code may drop this runner's interpreter.
    const runtime::Ref<iscript::Interp> running = interp;
    if (!running) runtime::throwNullObject();
    iscript::Parser& parser = *inlineParser();
    parser.line = 1;
    parser.allowTypes = true;
    const auto program = parser.parseString(codeToRun);
    running->locals.clear();
    Dynamic value;
    try {
        value = running->execute(program);
    } catch (...) {
        if (runtime::ScriptBudget::stopped() != runtime::ScriptBudget::Stop::Memory) throw;
        const std::string dropped = dropKept();
        if (dropped.empty()) throw;
        std::string text;
        try {
            throw;
        } catch (const runtime::Exception& e) {
            text = e.value().toString();
        } catch (const std::exception& e) {
            text = e.what();
        }
        throw runtime::Exception(Dynamic(text + dropped));
    }
    countKept();
    return value;
}

namespace {
// Functions the game keeps (a timer's, a tween's) run script code too, and may keep values.
void countKeptAfterHeldRun() {
    if (const runtime::Ref<InlineScript> runner = TambleLua::iscript) runner->countKept();
}
std::string dropKeptAfterHeldRun() {
    const runtime::Ref<InlineScript> runner = TambleLua::iscript;
    return runner ? runner->dropKept() : std::string();
}
const bool keptCounted = (runtime::ScriptOwner::setAfterRun(&countKeptAfterHeldRun),
                          runtime::ScriptOwner::setAfterMemoryStop(&dropKeptAfterHeldRun), true);

std::vector<Dynamic*> keptPlaces(iscript::Interp& interp) {
    return {PlayState::instance ? &PlayState::instance->variables : nullptr, &interp.variables};
}
}  // namespace

void InlineScript::countKept() {
    (void)keptCounted;
    if (!interp) return;
    std::string refusal;
    if (kept.update(keptPlaces(*interp), &refusal)) return;
    throw runtime::Exception(Dynamic(refusal));
}

std::string InlineScript::dropKept() { return interp ? kept.dropGrown(keptPlaces(*interp)) : std::string(); }

Dynamic InlineScript::get_variables() const {
    if (!interp) runtime::throwNullObject();
    return interp->variables;
}

ModchartSprite::ModchartSprite(double x, double y) : lumen::LumSprite(x, y) {
    set_antialiasing(ClientPrefs::globalAntialiasing);
}

RT_REFLECT(ModchartSprite, "ModchartSprite", lumen::LumSprite) {
    b.constructor<double, double>(runtime::arg("x", 0.0), runtime::arg("y", 0.0))
        .field("wasAdded", &ModchartSprite::wasAdded)
        .field("animOffsets", &ModchartSprite::animOffsets);
}

DebugLuaText::DebugLuaText(const std::string& text, const Dynamic& parentGroup, int32_t color)
    : lumen::LumText(10, 10, 0, text, 16), parentGroup(parentGroup) {
    setFormat(Paths::font("vcr.ttf"), 20, color, std::string("left"), lumen::LumTextBorderStyle::OUTLINE,
              int32_t(0xFF000000));
    scrollFactor.set(0, 0);
    set_borderSize(1);
}

void DebugLuaText::update(double elapsed) {
    lumen::LumText::update(elapsed);
    disableTime = std::max(0.0, disableTime - elapsed);
    if (disableTime < 1) set_alpha(disableTime);
}

void DebugLuaText::destroy() {
    parentGroup = Dynamic();  // the list holds its lines: a line that held its list would keep both
    lumen::LumText::destroy();
}

void DebugLuaText::pushLine(lumen::LumTypedGroup<DebugLuaText>& list, const std::string& text, uint32_t color,
                            double wrapWidth) {
    auto line = runtime::make<DebugLuaText>(text, Dynamic::instance(&list), int32_t(color));
    double step = 20;
    if (wrapWidth > 0) {
        line->set_wordWrap(true);
        line->set_fieldWidth(wrapWidth);
        line->regenGraphic();
        step = std::max(step, std::ceil(line->get_height()));
    }
    auto& lines = list.members;
    for (const runtime::Ref<DebugLuaText>& shown : lines)
        if (shown && shown->alive) shown->y += step;
    if (lines.size() > 34) {
        runtime::Ref<DebugLuaText> oldest = lines[34];
        if (oldest) {
            oldest->destroy();
            // Spliced, so the list keeps its 35 entries instead of gaining a hole per line.
            list.remove(oldest.get(), true);
        }
    }
    list.insert(0, line);
}

RT_REFLECT(DebugLuaText, "DebugLuaText", lumen::LumText) {
    b.field("disableTime", &DebugLuaText::disableTime).field("parentGroup", &DebugLuaText::parentGroup);
}

RT_REFLECT(InlineScript, "InlineScript", void) {
    b.field("interp", &InlineScript::interp, runtime::mayBeNull)  // a run without one is a null object
        .property("variables", &InlineScript::get_variables)
        .staticProperty("parser", []() -> runtime::Ref<iscript::Parser> { return inlineParser(); }, nullptr)
        .method("execute", &InlineScript::execute)
        .method("get_variables", &InlineScript::get_variables);
}

RT_REFLECT(TambleLua, "TambleLua", void) {
    b.field("scriptName", &TambleLua::scriptName)
        .field("closed", &TambleLua::closed)
        .field("lastCalledFunction", &TambleLua::lastCalledFunction)
        .field("camTarget", &TambleLua::camTarget)
        // Read-only: a script must not lift its own limit.
        .staticProperty("instructionLimit", []() { return TambleLua::instructionLimit; }, nullptr)
        .staticField("iscript", &TambleLua::iscript, runtime::mayBeNull)  // made again when next needed
        .method("initLuaShader", &TambleLua::initLuaShader)
        .method("initHaxeModule", &TambleLua::initHaxeModule)
        .method("resetSpriteTag", &TambleLua::resetSpriteTag)
        .method("resetTextTag", &TambleLua::resetTextTag)
        .method("cancelTween", &TambleLua::cancelTween)
        .method("cancelTimer", &TambleLua::cancelTimer)
        .method("tweenShit", &TambleLua::tweenShit)
        .method("loadFrames", &TambleLua::loadFrames)
        .method("getGroupStuff", &TambleLua::getGroupStuff)
        .method("setGroupStuff", &TambleLua::setGroupStuff)
        .staticMethod("getObjectDirectly", &TambleLua::getObjectDirectly)
        .staticMethod("getTextObject", &TambleLua::getTextObject)
        .staticMethod("isOfTypes", &TambleLua::isOfTypes)
        .staticMethod("getVarInArray", &TambleLua::getVarInArray)
        .staticMethod("setVarInArray", &TambleLua::setVarInArray)
        .staticMethod("getInstance", &TambleLua::getInstance)
        .method("set", &TambleLua::set)
        .method("getBool", &TambleLua::getBool)
        .method("stop", &TambleLua::stop)
        .staticMethod("typeToString", &TambleLua::typeToString);
}
