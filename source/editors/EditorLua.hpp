#pragma once
// The test play's reduced script host: one Lua state per note-type script, which runs the
// file's top-level code and `onCreate` with a few globals and ten host functions that reach
// the test play (EditorPlayState::instance) by field name. The test play stops each host
// 0.1 seconds after making it; no other event is sent.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "luaglue/Lua.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"
#include "runtime/ScriptOwner.hpp"
#include "source/PutOffEvents.hpp"

struct lua_State;

namespace editors {

class EditorLua : public runtime::Object {
    RT_CLASS(EditorLua)
public:
    static constexpr int32_t Function_Stop = 1;
    static constexpr int32_t Function_Continue = 0;

    lua_State* lua = nullptr;  // none after a failed load and after stop

    explicit EditorLua(const std::string& script);
    ~EditorLua() override;

    runtime::Dynamic call(const std::string& event, const std::vector<runtime::Dynamic>& args);
    void set(const std::string& variable, const runtime::Dynamic& data);
    bool getBool(const std::string& variable);
    static bool resultIsAllowed(lua_State* state, int index);
    void stop();

private:
    // Runs the script file and hands it the globals and host functions: false when the file
    // failed, and `later` when other scripts had spent the frame's time.
    bool load(bool& later);
    // One event now; `later` when other scripts had spent the frame's time.
    runtime::Dynamic send(const std::string& event, const std::vector<runtime::Dynamic>& args, bool& later);
    // Whether the script may have a function of that name (its own first run always waits).
    bool handles(const std::string& event);
    void setGlobals();
    void registerHostFunctions();
    // A read or write of a global the script's own metamethods failed; after a guard's stop
    // the host stops, since its script would be stopped again each time it runs.
    void accessFailed(const std::string& name, const luaglue::Lua::Outcome& outcome);
    friend class EditorLuaOwner;
    // What owns the script's code: the functions it made that the game keeps run under it.
    std::shared_ptr<runtime::ScriptOwner> owner_;
    tamblelua::PutOffEvents putOff_;
};

}  // namespace editors
