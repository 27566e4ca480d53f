#pragma once
// Lua's standard library as mod scripts get it: mods are code that players download, so
// nothing in it reaches past the game's folders, runs commands, loads native code or loads
// compiled chunks. Every refusal is traced as a warning.

struct lua_State;

namespace tamblelua {

// Opens the standard libraries in `L` and closes what a mod must not have.
void openSafeLibraries(lua_State* L);

// Loads a Lua source file as a chunk (status 0, the function pushed) or pushes the error
// (status non-zero). A compiled chunk is refused, and so is a text longer than a script's may
// be; a parse that outlasts the running call's budget ends with the budget's error, and the
// script is stopped for it.
int loadSourceFile(lua_State* L, const char* path);

// Loads and runs a script file as one guarded call from the game, under `instructionLimit`:
// status 0, or non-zero with the error pushed (a call nested too deeply runs nothing), or
// `kPutOff` with nothing pushed when the frame's time was spent before or while it ran.
int runSourceFile(lua_State* L, const char* path, int instructionLimit);
constexpr int kPutOff = -1;

}  // namespace tamblelua
