/*
 * Runs one Lua script against the editor's test play. The constructor makes the state, runs the
 * script file, fills in globals and host functions and then sends onCreate; later events enter
 * through call. An event that finds the frame's time spent is queued and sent again in order, with
 * send doing the guarded Lua call each time. The host functions look names up on the current test
 * play by reflection. Stopping the host clears its state pointer, which the other methods check
 * before they touch Lua.
 */
#include "source/editors/EditorLua.hpp"

#include <lua.hpp>

#include <exception>

#include "luaglue/Convert.hpp"
#include "luaglue/Lua.hpp"
#include "luaglue/Lua_helper.hpp"
#include "luaglue/ObjectPath.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "platform/System.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Collections.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/DiscordClient.hpp"
#include "source/PlayState.hpp"
#include "source/TambleLua.hpp"
#include "source/TambleLuaBodies.hpp"
#include "source/TambleLuaSafeLibs.hpp"
#include "source/editors/EditorPlayState.hpp"

using luaglue::ObjectPath;
using runtime::Args;
using runtime::Dynamic;

namespace editors {

namespace {

// An argument the script left out reads as null, so the functions below need not check the count.
Dynamic arg(Args a, size_t i) { return i < a.size() ? a[i] : Dynamic(); }
// Null becomes an empty string here, not the text of a null value.
std::string argText(Args a, size_t i) { return arg(a, i).isNull() ? std::string() : arg(a, i).toString(); }

// The test play the functions act on: the one created last, none once it is gone.
Dynamic screen() { return EditorPlayState::instance ? Dynamic(EditorPlayState::instance) : Dynamic(); }

// A field by name; nothing for a missing object or a name that is no field.
Dynamic fieldOf(const Dynamic& holder, std::string_view name) {
    if (holder.isNull()) return Dynamic();
    try {
        // An unknown name throws, and the catch turns that into null so that a path lookup simply
        // ends there.
        return runtime::Reflect::getProperty(holder, name);
    } catch (const runtime::Exception&) {
        return Dynamic();
    }
}

// The value holding the path's last part: the screen itself for a plain name.
Dynamic holderOf(const std::vector<std::string_view>& parts) {
    // For "a.b.c" this starts at the screen, steps through a and b and leaves c to the caller. A
    // null on the way ends the walk and is returned.
    Dynamic value = screen();
    for (size_t i = 0; i + 1 < parts.size() && !value.isNull(); ++i) value = fieldOf(value, parts[i]);
    return value;
}

bool isGroup(const Dynamic& v) { return v.as<lumen::LumTypedGroupBase>() != nullptr; }

// A value that is no list, a negative index and an index past the end all give null.
Dynamic element(const Dynamic& list, int32_t index) {
    if (!list.isArray() && !list.isList()) return Dynamic();
    const auto& items = list.arr().items;
    return index >= 0 && size_t(index) < items.size() ? items[size_t(index)] : Dynamic();
}

Dynamic groupMember(const Dynamic& group, int32_t index) { return element(fieldOf(group, "members"), index); }

// Null when there is no test play, no such field or the field is not a sprite; the sprite
// functions below then do nothing.
lumen::LumSprite* spriteNamed(Args a) { return fieldOf(screen(), argText(a, 0)).as<lumen::LumSprite>(); }

Dynamic getProperty(Args a) {
    const std::string path = argText(a, 0);
    // The parts are views into path, which is why the text is kept in a local that outlives them.
    const auto parts = ObjectPath::segments(path);
    return fieldOf(holderOf(parts), parts.back());
}

Dynamic setProperty(Args a) {
    const std::string path = argText(a, 0);
    const auto parts = ObjectPath::segments(path);
    const Dynamic holder = holderOf(parts);
    // Without a test play, or with a broken path, there is no holder and the write is dropped.
    if (!holder.isNull()) runtime::Reflect::setProperty(holder, parts.back(), arg(a, 1));
    return Dynamic();
}

Dynamic getPropertyFromGroup(Args a) {
    const Dynamic container = fieldOf(screen(), argText(a, 0));
    const int32_t index = arg(a, 1).toInt();
    // A group is indexed through its members list, anything else directly as a list.
    if (isGroup(container)) return fieldOf(groupMember(container, index), argText(a, 2));
    const Dynamic item = element(container, index);
    if (item.isNull()) return Dynamic();
    // An integer third argument is an index into a nested list, not a field name: with 2 and 1 as
    // the last two arguments this reads element 1 of element 2.
    if (arg(a, 2).isInt()) return element(item, arg(a, 2).toInt());
    return fieldOf(item, argText(a, 2));
}

Dynamic setPropertyFromGroup(Args a) {
    const Dynamic container = fieldOf(screen(), argText(a, 0));
    const int32_t index = arg(a, 1).toInt();
    if (isGroup(container)) {
        const Dynamic member = groupMember(container, index);
        if (!member.isNull()) runtime::Reflect::setProperty(member, argText(a, 2), arg(a, 3));
        return Dynamic();
    }
    const Dynamic item = element(container, index);
    if (item.isNull()) return Dynamic();
    if (arg(a, 2).isInt()) {
        const int32_t at = arg(a, 2).toInt();
        // Only an existing element is replaced: for a list of four, indices 0 to 3 are written and
        // 4 is ignored.
        if ((item.isArray() || item.isList()) && at >= 0 && size_t(at) < item.arr().items.size())
            runtime::writeElement(item, at, arg(a, 3));
    } else {
        runtime::Reflect::setProperty(item, argText(a, 2), arg(a, 3));
    }
    return Dynamic();
}

Dynamic removeFromGroup(Args a) {
    const Dynamic container = fieldOf(screen(), argText(a, 0));
    const int32_t index = arg(a, 1).toInt();
    // Leaving out the third argument means the member is destroyed as well as removed.
    const bool dontDestroy = !arg(a, 2).isNull() && arg(a, 2).toBool();
    if (auto* group = container.as<lumen::LumTypedGroupBase>()) {
        auto* member = groupMember(container, index).as<lumen::LumBasic>();
        if (!member) return Dynamic();
        // Holds the member through the steps below, as it is still used after the group has let go
        // of it.
        runtime::Ref<lumen::LumBasic> keep(member);
        if (!dontDestroy) member->kill();
        group->removeBasic(member, true);
        // Destroyed only once it is out of the group, so the group never lists a destroyed member.
        if (!dontDestroy) member->destroy();
    } else if (container.isArray() || container.isList()) {
        const Dynamic item = element(container, index);
        auto& items = container.arr().items;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == item) {
                // The loop must end right after the erase, which shifts the later elements and
                // changes the size.
                items.erase(items.begin() + std::ptrdiff_t(i));
                break;
            }
    }
    return Dynamic();
}

Dynamic getColorFromHex(Args a) { return Dynamic(tamblelua::colorFromText(argText(a, 0))); }

Dynamic setGraphicSize(Args a) {
    if (lumen::LumSprite* s = spriteNamed(a)) {
        // A height left out is passed as 0. The hitbox is updated afterwards because it has to
        // follow the new size.
        s->setGraphicSize(arg(a, 1).toInt(), arg(a, 2).isNull() ? 0 : arg(a, 2).toInt());
        s->updateHitbox();
    }
    return Dynamic();
}

Dynamic scaleObject(Args a) {
    if (lumen::LumSprite* s = spriteNamed(a)) {
        s->scale.set(arg(a, 1).toFloat(), arg(a, 2).toFloat());
        s->updateHitbox();
    }
    return Dynamic();
}

Dynamic updateHitbox(Args a) {
    if (lumen::LumSprite* s = spriteNamed(a)) s->updateHitbox();
    return Dynamic();
}

using Body = Dynamic (*)(Args);
// The names scripts call, each paired with its body. A function added above is unknown to scripts
// until it is listed here, and it must have the shared signature.
constexpr std::pair<const char*, Body> kHostFunctions[] = {
    {"getProperty", getProperty},
    {"setProperty", setProperty},
    {"getPropertyFromGroup", getPropertyFromGroup},
    {"setPropertyFromGroup", setPropertyFromGroup},
    {"removeFromGroup", removeFromGroup},
    {"getColorFromHex", getColorFromHex},
    {"setGraphicSize", setGraphicSize},
    {"scaleObject", scaleObject},
    {"updateHitbox", updateHitbox},
};

// Null when no song is loaded, so the globals made from it need no check of their own.
Dynamic chartField(const char* name) {
    return PlayState::SONG.isNull() ? Dynamic() : runtime::Reflect::field(PlayState::SONG, name);
}

}  // namespace

// A guard's stop stops the host: its script would be stopped again each time it runs.
class EditorLuaOwner final : public runtime::ScriptOwner {
public:
    EditorLuaOwner(EditorLua* host, const std::string& name)
        : ScriptOwner(name, TambleLua::scriptLimits()), host(host) {}
    // A plain pointer, since the owner is shared and may outlive the host.
    EditorLua* host;  // cleared when the host goes

protected:
    void onClosedByGuard(const std::string&) override {
        if (host) host->stop();
    }
};

// The owner is linked to the state and the libraries are opened before any script code runs. If
// the load fails the host is already stopped and onCreate is not sent. If it was put off, the load
// is queued first, so onCreate waits behind it and still finds the script's functions defined.
EditorLua::EditorLua(const std::string& script)
    : owner_(std::make_shared<EditorLuaOwner>(this, script)), putOff_(script) {
    lua = luaglue::Lua::new_state(TambleLua::memoryLimit);
    luaglue::Lua::set_owner(lua, runtime::ScriptOwner::Link(owner_));
    tamblelua::openSafeLibraries(lua);
    luaglue::Lua::set_callbacks_function(&luaglue::Lua_helper::callback_handler);
    bool later = false;
    if (!load(later)) return;
    if (later) putOff_.keep(tamblelua::PutOffEvents::kLoad, {});
    call("onCreate", {});
}

// Runs the script file and, when that succeeds, sets up the globals. True covers two cases, told
// apart by later: the script has run, or it was put off and must be loaded again. False means the
// host was stopped.
bool EditorLua::load(bool& later) {
    const runtime::ScriptOwner::Running running(owner_.get());
    const std::string& script = owner_->name();
    // Mods are strangers' code: a script that never ends is stopped as a script error.
    const int status = tamblelua::runSourceFile(lua, script.c_str(), TambleLua::instructionLimit);
    // Nothing is set up yet in this case; the whole load is repeated when its queued event is
    // sent.
    if (status == tamblelua::kPutOff) {
        later = true;
        return true;
    }
    if (status != 0) {
        const std::string error = luaglue::Lua::tostring(lua, -1).value_or(luaglue::Lua_helper::statusText(status));
        platform::alert(error, "Error on .LUA script!");
        RT_TRACE(Dynamic("Error on .LUA script! " + error));
        stop();  // nothing reads a failed host's state again
        return false;
    }
    lua_settop(lua, 0);
    RT_TRACE(Dynamic("Lua file loaded succesfully:" + script));
    {
        // One guarded call for all of it: metamethods of the script's globals that run away
        // cost one budget, not one per global.
        const luaglue::Lua::ScriptCall startUp(lua, TambleLua::instructionLimit);
        if (startUp.allowed()) {
            setGlobals();
            registerHostFunctions();
        }
        // True is still returned after this stop: with the state gone, later events find no
        // handler and give Function_Continue.
        if (startUp.stoppedByGuard()) stop();
    }
    return true;
}

EditorLua::~EditorLua() {
    // Cleared before the stop so that an owner kept alive elsewhere cannot call back into a host
    // being destroyed.
    static_cast<EditorLuaOwner*>(owner_.get())->host = nullptr;
    stop();
}

// These are copies taken at load time: a later change of tempo or preferences does not reach the
// script unless set is called again.
void EditorLua::setGlobals() {
    set("Function_Stop", Dynamic(Function_Stop));
    set("Function_Continue", Dynamic(Function_Continue));
    set("inChartEditor", Dynamic(true));
    set("curBpm", Dynamic(Conductor::bpm));
    set("bpm", chartField("bpm"));
    set("scrollSpeed", chartField("speed"));
    set("crochet", Dynamic(Conductor::crochet));
    set("stepCrochet", Dynamic(Conductor::stepCrochet));
    // Both the sound front end and its music may be missing; songLength is then 0.
    const auto& sound = lumen::LumG::sound;
    set("songLength", Dynamic(sound && sound->music ? sound->music->get_length() : 0.0));
    set("songName", chartField("song"));
    set("screenWidth", Dynamic(lumen::LumG::width));
    set("screenHeight", Dynamic(lumen::LumG::height));
    // Four names for each of four lanes make sixteen globals, defaultPlayerStrumX0 to
    // defaultOpponentStrumY3, all 0.
    for (int lane = 0; lane < 4; ++lane)
        for (const char* name :
             {"defaultPlayerStrumX", "defaultPlayerStrumY", "defaultOpponentStrumX", "defaultOpponentStrumY"})
            set(name + std::to_string(lane), Dynamic(0));
    set("downscroll", Dynamic(ClientPrefs::downScroll));
    set("middlescroll", Dynamic(ClientPrefs::middleScroll));
}

void EditorLua::registerHostFunctions() {
    // Setting a global can stop the host when the guard steps in, so the state may be gone by now.
    if (!lua) return;
    for (const auto& [name, body] : kHostFunctions)
        luaglue::Lua_helper::add_callback(lua, name, Dynamic::function(body));
    DiscordClient::addLuaCallbacks(lua);
}

// Sends an event and gives the script's answer, or Function_Continue when there is none. The
// shortcut is taken only with an empty queue: while the load is still waiting, the script's
// functions are not defined yet and a lookup would wrongly drop the event.
Dynamic EditorLua::call(const std::string& event, const std::vector<Dynamic>& args) {
    // An event the script has no function for runs none of its code: a lookup, not a call.
    if (putOff_.empty() && !handles(event)) return Dynamic(Function_Continue);
    // What the frame's spent time put off goes first, in order; this event waits behind it.
    return putOff_.sendInTurn(
        event, args, Dynamic(Function_Continue),
        [this](const std::string& e, const std::vector<Dynamic>& a, bool& later) { return send(e, a, later); },
        [this](const std::string& e) { return handles(e); });
}

// The load event is accepted by its own name, as no script function stands behind it. A stopped
// host handles nothing.
bool EditorLua::handles(const std::string& event) {
    return lua && (event == tamblelua::PutOffEvents::kLoad || luaglue::Lua::may_call_global(lua, event));
}

// Makes one attempt at an event. Setting later to true asks the queue to keep the event and try it
// again; the answer returned with it is then only a placeholder.
Dynamic EditorLua::send(const std::string& event, const std::vector<Dynamic>& args, bool& later) {
    // Kept for the whole call: a stop inside it clears `lua`, and the state closes only when
    // the outermost call returns.
    lua_State* const L = lua;
    if (!L) return Dynamic(Function_Continue);
    // A queued load runs the script file again instead of calling a function, and may itself be
    // put off once more.
    if (event == tamblelua::PutOffEvents::kLoad) {
        load(later);
        return Dynamic(Function_Continue);
    }
    const luaglue::Lua::ScriptCall entry(L, TambleLua::instructionLimit);
    if (!entry.allowed()) {
        RT_TRACE(Dynamic("ERROR (" + event + "): " + luaglue::Lua::kTooDeepText));
        return Dynamic(Function_Continue);
    }
    // Other scripts spent the frame's time: the event runs in a later frame, if at all.
    if (entry.putOff()) {
        // An event without a handler is not worth keeping, so it is dropped here.
        later = handles(event);
        return Dynamic(Function_Continue);
    }
    Dynamic result(Function_Continue);
    const luaglue::Lua::Outcome found = luaglue::Lua::push_global(L, event.c_str());
    // A lookup that failed because time ran out is not an error; it is marked for another try
    // further down.
    if (!found) {
        if (!entry.putOff()) accessFailed(event, found);
    } else {
        // A missing function or an error inside it is not reported: the test play goes on. A
        // script the guard stopped is, as it is why the test play stuttered.
        const int status = luaglue::Lua::pcall_with(L, args.data(), args.size(), 1);
        if (status != 0 && entry.stoppedByGuard())
            RT_TRACE(Dynamic("ERROR (" + event + "): " +
                             luaglue::Lua::tostring(L, -1).value_or(luaglue::Lua_helper::statusText(status))));
        // Only plain data is converted. A function that returns nothing counts as
        // Function_Continue, and so does a value of a type that is not allowed.
        if (status == 0 && resultIsAllowed(L, -1)) {
            result = luaglue::Convert::fromLua(L, -1);
            if (result.isNull()) result = Dynamic(Function_Continue);
        }
        // Time can also run out in the middle of the function. The event is then sent again from
        // its start, so what the function did before that point may happen twice.
        if (status != 0 && entry.putOff()) later = true;
    }
    if (!found && entry.putOff()) later = true;
    // Empties the stack for the next event; the result and any error text have been read by now.
    lua_settop(L, 0);
    // Its script would be stopped again every time it runs.
    if (entry.stoppedByGuard()) stop();
    return later ? Dynamic(Function_Continue) : result;
}

// Does nothing on a stopped host, so callers need not check for one.
void EditorLua::set(const std::string& variable, const Dynamic& data) {
    if (!lua) return;
    const luaglue::Lua::Outcome outcome = luaglue::Convert::setGlobal(lua, variable.c_str(), data);
    if (!outcome) accessFailed(variable, outcome);
}

// A stopped host or a failed read gives false, the same as a flag that is off.
bool EditorLua::getBool(const std::string& variable) {
    if (!lua) return false;
    bool on = false;
    const luaglue::Lua::Outcome outcome = luaglue::Convert::readFlag(lua, variable.c_str(), on);
    if (!outcome) accessFailed(variable, outcome);
    return on;
}

// The error is traced before the stop, and only a guard's stop ends the host; after an ordinary
// error the script goes on.
void EditorLua::accessFailed(const std::string& name, const luaglue::Lua::Outcome& outcome) {
    RT_TRACE(Dynamic("ERROR (" + name + "): " + outcome.error));
    if (outcome.stoppedByGuard) stop();
}

// Lists the types let through, so functions, userdata and threads are refused, as is any type not
// named here.
bool EditorLua::resultIsAllowed(lua_State* state, int index) {
    switch (lua_type(state, index)) {
        case LUA_TNIL:
        case LUA_TBOOLEAN:
        case LUA_TNUMBER:
        case LUA_TSTRING:
        case LUA_TTABLE: return true;
        default: return false;
    }
}

// May be called repeatedly: the queue is emptied each time, but the state is closed once.
void EditorLua::stop() {
    putOff_.clear();
    if (!lua) return;
    lua_State* const L = lua;
    // Cleared before the close, so that code reaching the host while the state shuts down finds it
    // stopped and cannot close it again.
    lua = nullptr;
    luaglue::Lua::close_state(L);
}

}  // namespace editors

// Makes the host usable by name through reflection. The call method is bound raw because its
// arguments need sorting out first: a missing event name becomes an empty string.
RT_REFLECT(editors::EditorLua, "editors.EditorLua", void) {
    using L = editors::EditorLua;
    using runtime::arg;
    b.constructor<std::string>(arg("script"))
        .rawMethod("call",
                   [](L& host, runtime::Args a) {
                       // Stays empty when the second argument is missing or no list, so the event
                       // is sent without arguments.
                       std::vector<Dynamic> list;
                       if (a.size() > 1 && (a[1].isArray() || a[1].isList())) list = a[1].arr().items;
                       return host.call(a.empty() || a[0].isNull() ? std::string() : a[0].toString(), list);
                   })
        .method("set", &L::set, arg("variable"), arg("data"))
        .method("getBool", &L::getBool, arg("variable"))
        .method("stop", &L::stop);
}
