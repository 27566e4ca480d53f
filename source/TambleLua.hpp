#pragma once
// One Lua script file in a Lua state of its own: loading, globals, events sent by name,
// and the property-path host functions. Scripts are mod code: their errors are traced with
// file and line and the game goes on.

#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"

struct lua_State;

class TambleLua : public runtime::Object {
    RT_CLASS(TambleLua)
public:
    static const int Function_Stop = 1;
    static const int Function_Continue = 0;
    static const int Function_StopLua = 2;
    // VM instructions one load or one event may run before it is stopped as a runaway.
    static int instructionLimit;
    // Where one-segment paths start and the script variables, until the play screen owns them.
    static runtime::Dynamic instance;
    static runtime::Dynamic variables;

    explicit TambleLua(const std::string& script);
    ~TambleLua() override;

    runtime::Dynamic call(const std::string& func, const std::vector<runtime::Dynamic>& args = {});
    void set(const std::string& variable, const runtime::Dynamic& value);
    bool getBool(const std::string& variable);
    std::string getErrorMessage(int status);
    void stop();
    void luaTrace(const std::string& text, bool ignoreCheck = false, bool deprecated = false,
                  uint32_t color = 0xFFFFFFFF);
    static std::string typeToString(int type);
    static runtime::Dynamic getInstance();

    lua_State* lua = nullptr;
    runtime::Dynamic camTarget;
    std::string scriptName;
    bool closed = false;
    std::string lastCalledFunction;

private:
    void publishGlobals();
    void registerHostFunctions();
};
