// The standard library of a mod script. File calls go through the host functions' guard
// (mods/ and assets/ only); commands, native modules, the FFI, compiled chunks, the debug
// library's reach into other functions, the compiler's switches, finalizers, standard input,
// the environment and temporary files are closed. The refused names read as nil, and
// reading one traces a warning, so a mod's author learns why it fails.
#include "source/TambleLuaSafeLibs.hpp"

#include <lua.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "luaglue/Lua.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/SourceLimits.hpp"
#include "runtime/Trace.hpp"
#include "source/TambleLua.hpp"
#include "source/TambleLuaBodies.hpp"

namespace tamblelua {
namespace {

void warn(const std::string& text) { RT_TRACE(runtime::Dynamic("[WARNING] " + text)); }

// LuaJIT's compiled chunks start with the escape byte; after a "#" or BOM header LuaJIT
// refuses them itself.
bool compiledStart(int c) { return c == static_cast<unsigned char>(LUA_SIGNATURE[0]); }

// The path argument at `index` is one the guard lets through. Absent arguments (the default
// streams) and handles pass: the library itself deals with them. The guard sees the text up
// to a NUL byte, as the C library opens it.
bool pathAllowed(lua_State* L, int index) {
    if (lua_isnoneornil(L, index) || !lua_isstring(L, index)) return true;
    return runtime::insideGameFolders(lua_tostring(L, index)).has_value();
}

int absolute(lua_State* L, int index) {
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

constexpr const char* kOutside = "refused: it leaves the game's folders";

// Files all scripts together hold open at once: far above what a mod reads at a time, and far
// below the process's limit of open files (often 1,024), so the game's own files always open.
constexpr int kMaxScriptFiles = 64;
constexpr const char* kTooManyFiles = "refused: scripts hold at most 64 files open at once";
// What the states' last counts add up to.
int scriptFilesOpen = 0;

// A state's handles that a path opened (a table with weak keys, in the registry, which also
// keeps io.type and the count) and how many of them were open when last counted; the count
// leaves the total when the state closes.
const char* const kFilesKey = "brightmorrow.files";
struct FileCount {
    int open = 0;
};

// The states that opened a file, so that a refusal counts them all afresh first.
std::vector<lua_State*>& fileStates() {
    static std::vector<lua_State*> states;
    return states;
}

int dropFileCount(lua_State* L) {
    if (auto* count = static_cast<FileCount*>(lua_touserdata(L, 1))) scriptFilesOpen -= count->open;
    auto& states = fileStates();
    states.erase(std::remove(states.begin(), states.end(), luaglue::Lua::main_thread(L)), states.end());
    return 0;
}

// Pushes the state's table of handles and answers its count (made at the first use, when
// io.type is on top).
FileCount& pushFiles(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kFilesKey);
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, 0);
        auto* count = static_cast<FileCount*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        return *count;
    }
    lua_pop(L, 1);
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, "type");  // keys that are no handles are passed over
    auto* count = new (lua_newuserdata(L, sizeof(FileCount))) FileCount;
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &dropFileCount);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawseti(L, -2, 0);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kFilesKey);
    fileStates().push_back(luaglue::Lua::main_thread(L));  // a coroutine may be the one running
    return *count;
}

// Counts the state's handles still open again, and the total; the closed ones are let go.
void recountFiles(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kFilesKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const int files = lua_gettop(L);
    lua_rawgeti(L, files, 0);
    FileCount& count = *static_cast<FileCount*>(lua_touserdata(L, -1));
    lua_getfield(L, files, "type");
    const int ioType = lua_gettop(L);
    int open = 0;
    lua_pushnil(L);
    while (lua_next(L, files) != 0) {
        lua_pop(L, 1);
        if (!lua_isuserdata(L, -1) || lua_islightuserdata(L, -1)) continue;
        lua_pushvalue(L, ioType);
        lua_pushvalue(L, -2);
        lua_call(L, 1, 1);
        size_t len = 0;
        const char* type = lua_tolstring(L, -1, &len);
        const bool isOpen = type && len == 4 && std::memcmp(type, "file", 4) == 0;
        lua_pop(L, 1);
        open += isOpen;
        if (!isOpen) {  // a closed handle is done with: a field may be cleared as the walk goes
            lua_pushvalue(L, -1);
            lua_pushnil(L);
            lua_rawset(L, files);
        }
    }
    lua_settop(L, files - 1);
    scriptFilesOpen += open - count.open;
    count.open = open;
}

// At the bound: what the scripts closed, or dropped and left to be collected, since they last
// opened a file counts no more. The other states wait in a call of their own, if in one at all.
int recountProtected(lua_State* L) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    recountFiles(L);
    return 0;
}

void recountAllFiles() {
    const std::vector<lua_State*> states = fileStates();
    for (lua_State* S : states)
        if (lua_cpcall(S, &recountProtected, nullptr) != 0) lua_pop(S, 1);
}

// Files the results of an opening call: handles, and the handle an iterator of io.lines holds.
void keepOpened(lua_State* L, int first, int last) {
    pushFiles(L);
    const int files = lua_gettop(L);
    for (int i = first; i <= last; ++i) {
        if (lua_iscfunction(L, i)) {
            if (!lua_getupvalue(L, i, 1)) continue;
        } else {
            lua_pushvalue(L, i);
        }
        if (lua_isuserdata(L, -1) && !lua_islightuserdata(L, -1)) {
            lua_pushboolean(L, 1);
            lua_rawset(L, files);
        } else {
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

// A library file function behind the guard. Upvalues: the library's own function, a mask of
// the path arguments (bit 0 the first), whether a refusal raises (as the function's own
// failures do) instead of answering nil and a message, and for a function that opens a file
// by a path, io.type (else nil).
int guardedCall(lua_State* L) {
    const int mask = int(lua_tointeger(L, lua_upvalueindex(2)));
    const bool raises = lua_toboolean(L, lua_upvalueindex(3));
    for (int i = 1; i <= 2; ++i) {
        if (!(mask & (1 << (i - 1))) || pathAllowed(L, i)) continue;
        if (raises) return luaL_argerror(L, i, kOutside);
        lua_pushnil(L);
        lua_pushfstring(L, "%s: %s", lua_tostring(L, i), kOutside);
        return 2;
    }
    const bool opens = !lua_isnil(L, lua_upvalueindex(4)) && lua_type(L, 1) == LUA_TSTRING;
    if (opens) {
        lua_pushvalue(L, lua_upvalueindex(4));
        pushFiles(L);  // made with io.type
        lua_pop(L, 2);
        recountFiles(L);
        if (scriptFilesOpen >= kMaxScriptFiles) recountAllFiles();
        if (scriptFilesOpen >= kMaxScriptFiles) {
            if (raises) return luaL_error(L, "%s: %s", lua_tostring(L, 1), kTooManyFiles);
            lua_pushnil(L);
            lua_pushfstring(L, "%s: %s", lua_tostring(L, 1), kTooManyFiles);
            return 2;
        }
    }
    const int base = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, base, LUA_MULTRET);
    if (opens) {
        keepOpened(L, 1, lua_gettop(L));
        recountFiles(L);
    }
    return lua_gettop(L);
}

void guard(lua_State* L, int lib, const char* name, int pathMask, bool raises, bool opens = false) {
    lib = absolute(L, lib);
    lua_getfield(L, lib, name);
    lua_pushinteger(L, pathMask);
    lua_pushboolean(L, raises);
    if (opens) lua_getfield(L, lib, "type");
    else lua_pushnil(L);
    lua_pushcclosure(L, &guardedCall, 4);
    lua_setfield(L, lib, name);
}

// __index of a library table: a refused name traces a warning and reads as nil.
// Upvalues: the set of refused names, the library's name.
int refusedIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    const bool refused = lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (refused && lua_isstring(L, 2))
        warn(std::string("script function \"") + lua_tostring(L, lua_upvalueindex(2)) + "." + lua_tostring(L, 2) +
             "\" refused: it is not open to mods");
    return 0;
}

// Takes the names out of the library table at `lib` and traces any later reading of them.
void refuse(lua_State* L, int lib, const char* libName, const std::vector<std::string>& names) {
    lib = absolute(L, lib);
    lua_newtable(L);
    for (const std::string& name : names) {
        lua_pushboolean(L, 1);
        lua_setfield(L, -2, name.c_str());
        lua_pushnil(L);
        lua_setfield(L, lib, name.c_str());
    }
    lua_createtable(L, 0, 1);  // the metatable
    lua_insert(L, -2);
    lua_pushstring(L, libName);
    lua_pushcclosure(L, &refusedIndex, 2);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, lib);
}

constexpr const char* kWhat = "the script's text";

// The name a chunk goes by in a message: a file's path, a given name, or the start of the text.
std::string shownName(const char* chunkname) {
    constexpr size_t kShown = 60;
    if (*chunkname == '@') return chunkname + 1;
    if (*chunkname == '=') return std::string(chunkname + 1).substr(0, kShown);
    const size_t line = std::strcspn(chunkname, "\r\n");
    const size_t n = std::min(line, kShown);
    return "[string \"" + std::string(chunkname, n) + (chunkname[n] ? "...\"]" : "\"]");
}

int pushTooLong(lua_State* L, const std::string& name) {
    const std::string text = runtime::textTooLong(name, kWhat, runtime::kMaxScriptText);
    warn("script chunk refused: " + text);
    lua_pushlstring(L, text.data(), text.size());
    return LUA_ERRSYNTAX;
}

// Feeds a chunk to the parser a piece at a time. The parse runs where no instruction count
// reaches, so between pieces it looks at the budget of the call that asked for it; and a file
// is read no further than a script's text may go.
struct ChunkReader {
    static constexpr size_t kPiece = 4096;
    std::FILE* file = nullptr;
    const char* data = nullptr;  // the text in memory, when there is no file
    size_t left = 0;
    size_t fed = 0;
    bool tooLong = false;
    runtime::ScriptBudget::Stop stop = runtime::ScriptBudget::Stop::None;
    char piece[kPiece];

    static const char* read(lua_State*, void* ud, size_t* size) {
        auto& r = *static_cast<ChunkReader*>(ud);
        *size = 0;
        if ((r.stop = runtime::ScriptBudget::checkTime()) != runtime::ScriptBudget::Stop::None) return nullptr;
        const char* out = r.data;
        size_t n = 0;
        if (r.file) {
            n = std::fread(r.piece, 1, kPiece, r.file);
            out = r.piece;
        } else {
            n = std::min(r.left, kPiece);
            r.data += n;
            r.left -= n;
        }
        r.fed += n;
        if (r.fed > runtime::kMaxScriptText) {
            r.tooLong = true;
            return nullptr;
        }
        *size = n;
        return n ? out : nullptr;
    }
};

// Parses what `reader` feeds: status 0 with the function pushed, or the error pushed. A parse
// the budget ended is the script's stop, for which the script is stopped.
int loadChunk(lua_State* L, ChunkReader& reader, const char* chunkname) {
    const size_t before = luaglue::Lua::memory_in_use(L);
    const int status = lua_loadx(L, &ChunkReader::read, &reader, chunkname, "t");
    if (!reader.tooLong && reader.stop == runtime::ScriptBudget::Stop::None) {
        const size_t after = luaglue::Lua::memory_in_use(L);
        if (status == 0 && after > before) luaglue::Lua::count_as_code(L, after - before);
        return status;
    }
    lua_pop(L, 1);  // the error, or a function of the text read so far
    if (reader.tooLong) return pushTooLong(L, shownName(chunkname));
    const std::string text = shownName(chunkname) + ": " + runtime::ScriptBudget::text(reader.stop);
    lua_pushlstring(L, text.data(), text.size());
    luaglue::Lua::stop_script(L, reader.stop);
    return LUA_ERRRUN;
}

// A chunk from text only, with the chunk's own name; nil and a message when it is refused.
int loadText(lua_State* L, const char* data, size_t len, const char* chunkname) {
    int status = 0;
    if (len > 0 && compiledStart(static_cast<unsigned char>(data[0]))) {
        warn(std::string("script chunk \"") + chunkname + "\" refused: compiled Lua code is not loaded");
        lua_pushliteral(L, "compiled Lua code is not loaded");
        status = LUA_ERRSYNTAX;
    } else if (len > runtime::kMaxScriptText) {
        status = pushTooLong(L, shownName(chunkname));
    } else {
        ChunkReader reader;
        reader.data = data;
        reader.left = len;
        status = loadChunk(L, reader, chunkname);
    }
    if (status != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    return 1;
}

// load(chunk [, chunkname [, mode [, env]]]) and loadstring(text [, chunkname]): a reader
// function's pieces are joined first, so the whole chunk is checked.
int safeLoad(lua_State* L) {
    if (lua_type(L, 1) == LUA_TFUNCTION) {
        lua_settop(L, 4);
        luaL_Buffer b;
        luaL_buffinit(L, &b);
        size_t joined = 0;
        for (;;) {
            lua_pushvalue(L, 1);
            lua_call(L, 0, 1);
            if (lua_isnil(L, -1) || (lua_isstring(L, -1) && lua_objlen(L, -1) == 0)) {
                lua_pop(L, 1);
                break;
            }
            if (!lua_isstring(L, -1)) return luaL_error(L, "reader function must return a string");
            joined += lua_objlen(L, -1);
            if (joined > runtime::kMaxScriptText) {
                lua_settop(L, 2);
                lua_pushnil(L);
                pushTooLong(L, shownName(lua_isstring(L, 2) ? lua_tostring(L, 2) : "=(load)"));
                return 2;
            }
            luaL_addvalue(&b);
        }
        luaL_pushresult(&b);
        lua_replace(L, 1);
        if (lua_isnil(L, 2)) {
            lua_pushliteral(L, "=(load)");
            lua_replace(L, 2);
        }
    }
    size_t len = 0;
    const char* data = luaL_checklstring(L, 1, &len);
    const char* name = luaL_optstring(L, 2, data);
    const bool withEnv = lua_istable(L, 4);
    const int results = loadText(L, data, len, name);
    if (results == 1 && withEnv) {
        lua_pushvalue(L, 4);
        lua_setfenv(L, -2);
    }
    return results;
}

// loadfile(path [, mode [, env]]): inside the game's folders, source text only.
int safeLoadfile(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    if (!pathAllowed(L, 1)) {
        lua_pushnil(L);
        lua_pushfstring(L, "%s: %s", path, kOutside);
        return 2;
    }
    if (loadSourceFile(L, path) != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (lua_istable(L, 3)) {
        lua_pushvalue(L, 3);
        lua_setfenv(L, -2);
    }
    return 1;
}

// dofile(path): as loadfile, raising its failures.
int safeDofile(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    if (!pathAllowed(L, 1)) return luaL_error(L, "%s: %s", path, kOutside);
    if (loadSourceFile(L, path) != 0) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

enum class Candidate { Missing, Refused, Usable };

Candidate candidate(const char* file) {
    if (!fileAt(file)) return Candidate::Missing;
    return runtime::insideGameFolders(file) ? Candidate::Usable : Candidate::Refused;
}

// The searcher of Lua modules along package.path, as Lua's own, but only for files the
// guard lets through. Upvalue: the package table.
int searchLuaModule(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    lua_getfield(L, lua_upvalueindex(1), "path");
    const char* templates = lua_tostring(L, -1);
    if (!templates) return luaL_error(L, "'package.path' must be a string");
    const char* fileName = luaL_gsub(L, name, ".", LUA_DIRSEP);
    lua_pushliteral(L, "");  // what was tried, for the message
    for (const char* p = templates; *p;) {
        while (*p == ';') ++p;
        if (!*p) break;
        const char* end = std::strchr(p, ';');
        if (!end) end = p + std::strlen(p);
        lua_pushlstring(L, p, size_t(end - p));
        const char* file = luaL_gsub(L, lua_tostring(L, -1), LUA_PATH_MARK, fileName);
        lua_remove(L, -2);
        p = end;
        switch (candidate(file)) {
            case Candidate::Missing: lua_pushfstring(L, "\n\tno file '%s'", file); break;
            case Candidate::Refused:
                lua_pushfstring(L, "\n\trefused file '%s' (outside the game's folders)", file);
                break;
            case Candidate::Usable:
                if (loadSourceFile(L, file) != 0)
                    return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, file,
                                      lua_tostring(L, -1));
                return 1;
        }
        lua_remove(L, -2);  // the file name
        lua_concat(L, 2);
    }
    return 1;
}

// Last searcher: what neither the preloaded table nor a Lua file gives is not loaded as
// native code.
int refuseNativeModule(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    warn(std::string("script module \"") + name + "\" refused: only Lua modules inside the game's folders are loaded");
    lua_pushfstring(L, "\n\tno native module '%s' (native modules are not loaded)", name);
    return 1;
}

// Preloaded modules kept: the table helpers. The others hand out raw pointers (ffi,
// string.buffer, thread.exdata) or addresses (jit.util), or run script code where no
// instruction count reaches and end the game on its error (jit.profile).
bool keptPreload(const char* name) {
    for (const char* kept : {"table.new", "table.clear", "table.nkeys", "table.isempty", "table.isarray", "table.clone"})
        if (std::strcmp(name, kept) == 0) return true;
    return false;
}

void closePackage(lua_State* L) {
    lua_getglobal(L, "package");
    const int package = lua_gettop(L);
    lua_pushliteral(L, "");
    lua_setfield(L, package, "cpath");
    refuse(L, package, "package", {"loadlib"});

    lua_getfield(L, package, "preload");
    const int preload = lua_gettop(L);
    lua_newtable(L);  // the names to drop, gathered first: a table is not changed while walked
    int drop = 0;
    lua_pushnil(L);
    while (lua_next(L, preload) != 0) {
        lua_pop(L, 1);
        if (lua_type(L, -1) == LUA_TSTRING && !keptPreload(lua_tostring(L, -1))) {
            lua_pushvalue(L, -1);
            lua_rawseti(L, preload + 1, ++drop);
        }
    }
    for (int i = 1; i <= drop; ++i) {
        lua_rawgeti(L, preload + 1, i);
        lua_pushnil(L);
        lua_rawset(L, preload);
    }
    lua_pop(L, 2);

    // The preloaded table first, then Lua files, then the refusal.
    lua_getfield(L, package, "loaders");
    lua_createtable(L, 3, 0);
    lua_rawgeti(L, -2, 1);
    lua_rawseti(L, -2, 1);
    lua_pushvalue(L, package);
    lua_pushcclosure(L, &searchLuaModule, 1);
    lua_rawseti(L, -2, 2);
    lua_pushcfunction(L, &refuseNativeModule);
    lua_rawseti(L, -2, 3);
    lua_setfield(L, package, "loaders");
    lua_pop(L, 2);
}

// The debug library keeps traceback alone: the rest reads and writes other functions'
// locals, upvalues, environments and the registry.
void closeDebug(lua_State* L) {
    lua_getglobal(L, "debug");
    const int debug = lua_gettop(L);
    std::vector<std::string> names;
    lua_pushnil(L);
    while (lua_next(L, debug) != 0) {
        lua_pop(L, 1);
        if (lua_type(L, -1) == LUA_TSTRING && std::strcmp(lua_tostring(L, -1), "traceback") != 0)
            names.emplace_back(lua_tostring(L, -1));
    }
    refuse(L, debug, "debug", names);
    lua_pop(L, 1);
}

// jit keeps what it tells about the build. Compiled code runs no instruction count, so the
// compiler's switches stay with the game.
void closeJit(lua_State* L) {
    lua_getglobal(L, "jit");
    const int full = lua_gettop(L);
    lua_newtable(L);
    for (const char* name : {"version", "version_num", "os", "arch"}) {
        lua_getfield(L, full, name);
        lua_setfield(L, -2, name);
    }
    refuse(L, -1, "jit", {"on", "off", "flush", "status", "attach", "opt", "security", "util", "profile"});
    lua_pushvalue(L, -1);
    lua_setglobal(L, "jit");
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, "jit");
    lua_pop(L, 4);
}

// No script code may run as a finalizer: the library runs finalizers with the instruction
// count off. newproxy is the one way to give a userdata a finalizer; the file handles'
// shared metatable is hidden so no finalizer is set on it.
void closeFinalizers(lua_State* L) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    refuse(L, -1, "_G", {"newproxy"});
    lua_pop(L, 1);
    luaglue::Lua::trust_globals_metatable(L);
    luaL_getmetatable(L, LUA_FILEHANDLE);
    const int meta = lua_gettop(L);
    lua_newtable(L);  // the methods alone, so no handle reaches the metatable through __index
    lua_pushnil(L);
    while (lua_next(L, meta) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING && std::strncmp(lua_tostring(L, -2), "__", 2) != 0) {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, meta + 1);
        } else {
            lua_pop(L, 1);
        }
    }
    lua_setfield(L, meta, "__index");
    lua_pushboolean(L, 0);
    lua_setfield(L, meta, "__metatable");
    lua_pop(L, 1);
}

// io.read and io.lines while the default input is the closed handle that stands for the
// standard input: an empty stream, as an empty file reads. Upvalues: the library's function,
// io.input, the handle.
bool readsStandardInput(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_call(L, 0, 1);
    const bool standard = lua_rawequal(L, -1, lua_upvalueindex(3)) != 0;
    lua_pop(L, 1);
    return standard;
}

int readEmptyInput(lua_State* L) {
    if (!readsStandardInput(L)) {
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_insert(L, 1);
        lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
        return lua_gettop(L);
    }
    // At the end of a stream only "*a" reads, an empty text; the first other format ends it.
    const int n = lua_gettop(L);
    int results = 0;
    for (int i = 1; i <= std::max(n, 1); ++i) {
        const char* format = i <= n && lua_type(L, i) == LUA_TSTRING ? lua_tostring(L, i) : "*l";
        if (format[0] == '*') ++format;
        ++results;
        if (format[0] != 'a') {
            lua_pushnil(L);
            break;
        }
        lua_pushliteral(L, "");
    }
    return results;
}

int noLine(lua_State*) { return 0; }

int linesOfEmptyInput(lua_State* L) {
    if (!lua_isnoneornil(L, 1) || !readsStandardInput(L)) {
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_insert(L, 1);
        lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
        return lua_gettop(L);
    }
    lua_pushcfunction(L, &noLine);
    return 1;
}

// The game's standard input is no script's: the default input starts as a closed handle, which
// reads as an empty stream. The file opened to make it is closed at once, so a script holds no
// file unless it opens one. False when no file opens now: the caller refuses the default input.
bool closeStandardInput(lua_State* L, int io) {
    lua_getfield(L, io, "open");
    lua_pushliteral(L, "/dev/null");
    lua_call(L, 1, 1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    const int handle = lua_gettop(L);
    lua_getfield(L, io, "input");
    lua_pushvalue(L, handle);
    lua_call(L, 1, 0);
    lua_getfield(L, handle, "close");
    lua_pushvalue(L, handle);
    lua_call(L, 1, 0);
    for (auto [name, fn] : {std::pair{"read", &readEmptyInput}, std::pair{"lines", &linesOfEmptyInput}}) {
        lua_getfield(L, io, name);
        lua_getfield(L, io, "input");
        lua_pushvalue(L, handle);
        lua_pushcclosure(L, fn, 3);
        lua_setfield(L, io, name);
    }
    lua_pop(L, 1);
    return true;
}

}  // namespace

int loadSourceFile(lua_State* L, const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    // Lua's own loader tells why the file cannot be opened or read, in its own words.
    if (!f) return luaL_loadfilex(L, path, "t");
    const int first = std::fgetc(f);
    if (compiledStart(first)) {
        std::fclose(f);
        warn(std::string("script chunk \"") + path + "\" refused: compiled Lua code is not loaded");
        lua_pushfstring(L, "%s: compiled Lua code is not loaded", path);
        return LUA_ERRSYNTAX;
    }
    struct stat info {};
    if (fstat(fileno(f), &info) == 0 && S_ISREG(info.st_mode) && size_t(info.st_size) > runtime::kMaxScriptText) {
        std::fclose(f);
        return pushTooLong(L, path);
    }
    if (std::ferror(f) || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return luaL_loadfilex(L, path, "t");
    }
    ChunkReader reader;
    reader.file = f;
    lua_pushfstring(L, "@%s", path);
    int status = loadChunk(L, reader, lua_tostring(L, -1));
    const bool unreadable = std::ferror(f) != 0;
    std::fclose(f);
    lua_remove(L, -2);  // the chunk's name
    if (unreadable) {
        lua_pop(L, 1);
        status = luaL_loadfilex(L, path, "t");
    }
    return status;
}

int runSourceFile(lua_State* L, const char* path, int instructionLimit) {
    const luaglue::Lua::ScriptCall entry(L, instructionLimit);
    if (!entry.allowed()) {
        lua_pushstring(L, luaglue::Lua::kTooDeepText);
        return LUA_ERRRUN;
    }
    if (entry.putOff()) return kPutOff;
    int status = loadSourceFile(L, path);
    if (status == 0) status = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (status != 0 && entry.putOff()) {
        lua_pop(L, 1);
        return kPutOff;
    }
    return status;
}

void openSafeLibraries(lua_State* L) {
    luaL_openlibs(L);
    luaglue::Lua::install_guarded_library(L);
    // Changed in place: package.loaded holds these same tables.
    lua_pushcfunction(L, &safeLoad);
    lua_setglobal(L, "load");
    lua_pushcfunction(L, &safeLoad);
    lua_setglobal(L, "loadstring");
    lua_pushcfunction(L, &safeLoadfile);
    lua_setglobal(L, "loadfile");
    lua_pushcfunction(L, &safeDofile);
    lua_setglobal(L, "dofile");

    lua_getglobal(L, "io");
    // Before the guard, which refuses /dev/null.
    const bool inputClosed = closeStandardInput(L, lua_gettop(L));
    guard(L, -1, "open", 0b01, false, true);
    guard(L, -1, "output", 0b01, true, true);
    if (inputClosed) {
        guard(L, -1, "lines", 0b01, true, true);
        guard(L, -1, "input", 0b01, true, true);
        refuse(L, -1, "io", {"popen", "stdin", "tmpfile"});
    } else {
        refuse(L, -1, "io", {"popen", "stdin", "tmpfile", "read", "lines", "input"});
    }
    lua_pop(L, 1);

    lua_getglobal(L, "os");
    guard(L, -1, "remove", 0b01, false);
    guard(L, -1, "rename", 0b11, false);
    refuse(L, -1, "os", {"execute", "exit", "getenv", "tmpname"});
    lua_pop(L, 1);

    closeDebug(L);
    closePackage(L);
    closeJit(L);
    closeFinalizers(L);
}

}  // namespace tamblelua
