/*
 * Copies values between the program's Dynamic and a Lua stack by walking them recursively, push
 * one way and read the other. One Path goes through each conversion: it stops cycles and excessive
 * depth, and remembers finished containers so that shared parts stay shared. Towards Lua that
 * memory is a helper table on the stack, towards the program a map inside Path. Each conversion
 * starts with a fresh Path, so nothing is remembered from one to the next.
 */
#include "luaglue/Convert.hpp"

#include <lua.hpp>

#include <cmath>
#include <unordered_map>
#include <vector>

#include "luaglue/LuaCallback.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

using runtime::Dynamic;
using runtime::Kind;

namespace luaglue {

bool Convert::enableUnsupportedTraces = false;
bool Convert::allowFunctions = true;
Dynamic Convert::functionReferences = Dynamic::stringMap();

namespace {

// The containers on the path from the top value down to the one being converted, and those
// already converted: a container reached again (shared, not a cycle) is converted once, so a
// value whose parts share parts costs its size and not its number of paths.
struct Path {
    std::vector<const void*> open;
    std::unordered_map<const void*, Dynamic> read;  // Lua table -> its value
    int pushed = 0;  // stack index of a table: container identity -> the Lua table made for it
    // A false answer leaves `open` as it was, so leave() belongs only after a true one. The search
    // is linear, but over at most kMaxDepth entries.
    bool enter(const void* id) {
        if (int(open.size()) >= Convert::kMaxDepth) return false;
        for (const void* o : open)
            if (o == id) return false;
        open.push_back(id);
        return true;
    }
    void leave() { open.pop_back(); }
};

bool push(lua_State* L, const Dynamic& v, Path& path);

void pushKey(lua_State* L, std::string_view key) { lua_pushlstring(L, key.data(), key.size()); }

// Runs `fill` with the table on the top of the stack, or pushes nil for a cycle.
template <class Fill>
bool pushTable(lua_State* L, const Dynamic& v, Path& path, int narr, int nrec, Fill fill) {
    // Room for the new table with a key and a value above it; each level of nesting checks again
    // for its own.
    luaL_checkstack(L, 4, "nesting too deep");
    const void* id = v.identity();
    if (path.pushed) {
        lua_pushlightuserdata(L, const_cast<void*>(id));
        lua_rawget(L, path.pushed);
        // A container finished earlier gives the same Lua table again, so two fields that shared
        // one array still share it in Lua.
        if (!lua_isnil(L, -1)) return true;
        lua_pop(L, 1);
    }
    if (!path.enter(id)) {
        lua_pushnil(L);
        return false;
    }
    lua_createtable(L, narr, nrec);
    fill();
    path.leave();
    // Recorded only once it is filled: a container met again while still open is not found above,
    // fails enter and becomes nil.
    if (path.pushed) {
        lua_pushlightuserdata(L, const_cast<void*>(id));
        lua_pushvalue(L, -2);
        lua_rawset(L, path.pushed);
    }
    return true;
}

void fillArray(lua_State* L, const Dynamic& a, Path& path) {
    const auto& items = a.arr().items;
    for (size_t i = 0; i < items.size(); ++i) {
        lua_pushnumber(L, double(i + 1));
        // push leaves one value even when it answers false, so the stack stays balanced. A null
        // item leaves a gap: [5, null, 7] sets keys 1 and 3 only.
        push(L, items[i], path);
        lua_settable(L, -3);
    }
}

void fillMap(lua_State* L, const Dynamic& m, Path& path) {
    if (m.kind() == Kind::StringMap) {
        for (const auto& [k, val] : m.smap().items) {
            pushKey(L, k);
            push(L, val, path);
            lua_settable(L, -3);
        }
    } else {
        for (const auto& [k, val] : m.omap().items) {
            // Other keys go by their text, so the number 1 and the string "1" meet in one Lua key
            // and the later entry wins.
            if (k.isString()) pushKey(L, k.str());
            else pushKey(L, k.toString());
            push(L, val, path);
            lua_settable(L, -3);
        }
    }
}

void fillRecord(lua_State* L, const Dynamic& r, Path& path) {
    for (const auto& [name, val] : r.rec().fields) {
        pushKey(L, name);
        push(L, val, path);
        lua_settable(L, -3);
    }
}

int mapSize(const Dynamic& m) {
    return m.kind() == Kind::StringMap ? int(m.smap().items.size()) : int(m.omap().items.size());
}

// The answer is about v itself: a container counts as converted even where a part of it became
// nil.
bool push(lua_State* L, const Dynamic& v, Path& path) {
    switch (v.kind()) {
        case Kind::Null: lua_pushnil(L); return true;
        case Kind::Bool: lua_pushboolean(L, v.asBool()); return true;
        case Kind::Int: lua_pushinteger(L, v.asInt()); return true;
        case Kind::Float: lua_pushnumber(L, v.asFloat()); return true;
        // A double holds every whole number only up to 2^53: 9007199254740993 arrives as
        // 9007199254740992.
        case Kind::Int64: lua_pushnumber(L, double(v.asInt64())); return true;
        case Kind::String: pushKey(L, v.str()); return true;
        case Kind::Array:
        case Kind::List:
            return pushTable(L, v, path, v.arr().length(), 0, [&] { fillArray(L, v, path); });
        case Kind::StringMap:
        case Kind::ObjectMap:
            return pushTable(L, v, path, 0, mapSize(v), [&] { fillMap(L, v, path); });
        case Kind::Record:
            return pushTable(L, v, path, 0, int(v.rec().fields.size()), [&] { fillRecord(L, v, path); });
        default:
            if (Convert::enableUnsupportedTraces)
                RT_TRACE(Dynamic("Haxe value of " + v.toString() + " of type " + runtime::kindName(v.kind()) +
                                 " not supported!"));
            lua_pushnil(L);
            return false;
    }
}

Dynamic read(lua_State* L, int index, Path& path);

// Whole, not negative, and small enough to be an array position.
bool isArrayKey(lua_State* L, int keyIndex) {
    // The type is tested first because lua_tonumber would also accept the string "1", which has to
    // make the table a record.
    if (lua_type(L, keyIndex) != LUA_TNUMBER) return false;
    const double k = lua_tonumber(L, keyIndex);
    return k >= 0 && k <= Convert::kMaxArrayKey && k == std::floor(k);
}

Dynamic readTable(lua_State* L, int index, Path& path) {
    // The pushes below would shift a negative index, so it is made absolute: -1 with five values
    // on the stack becomes 5.
    if (index < 0) index = lua_gettop(L) + index + 1;
    const void* id = lua_topointer(L, index);
    if (const auto done = path.read.find(id); done != path.read.end()) return done->second;
    if (!path.enter(id)) return Dynamic();
    luaL_checkstack(L, 4, "nesting too deep");
    // A first pass settles the form and the size, since lua_next gives the keys in no fixed order.
    int count = 0;
    bool isArray = true;
    double largest = 0;
    lua_pushnil(L);
    while (lua_next(L, index)) {
        ++count;
        if (isArray) {
            if (isArrayKey(L, -2)) largest = std::max(largest, lua_tonumber(L, -2));
            else isArray = false;
        }
        lua_pop(L, 1);
    }
    Dynamic out;
    if (count == 0) {
        out = Dynamic::record();
    } else if (isArray) {
        // Sized by the largest key, with nulls in the gaps: keys 1, 2 and 5 give five items, of
        // which the third and fourth are null. A table with key 0 alone gives an empty array.
        std::vector<Dynamic> items(static_cast<size_t>(largest));
        lua_pushnil(L);
        while (lua_next(L, index)) {
            const auto k = int64_t(lua_tonumber(L, -2));
            // Key 0 has no array position; it is dropped.
            if (k >= 1) items[size_t(k - 1)] = read(L, -1, path);
            lua_pop(L, 1);
        }
        out = Dynamic::array(std::move(items));
    } else {
        out = Dynamic::record();
        auto& rec = out.rec();
        lua_pushnil(L);
        while (lua_next(L, index)) {
            const int kt = lua_type(L, -2);
            // lua_tolstring would turn a number key into a string in place and confuse lua_next,
            // so it is called on string keys only. Keys that are neither strings nor numbers are
            // left out.
            if (kt == LUA_TSTRING) {
                size_t len = 0;
                const char* s = lua_tolstring(L, -2, &len);
                rec.set(std::string_view(s, len), read(L, -1, path));
            } else if (kt == LUA_TNUMBER) {
                // Dynamic's text form writes a whole number without a fraction part.
                rec.set(Dynamic(lua_tonumber(L, -2)).toString(), read(L, -1, path));
            }
            lua_pop(L, 1);
        }
    }
    path.leave();
    path.read.emplace(id, out);
    return out;
}

Dynamic read(lua_State* L, int index, Path& path) {
    switch (lua_type(L, index)) {
        case LUA_TNIL: return Dynamic();
        case LUA_TBOOLEAN: return Dynamic(lua_toboolean(L, index) != 0);
        case LUA_TNUMBER: return Dynamic(double(lua_tonumber(L, index)));
        case LUA_TSTRING: {
            size_t len = 0;
            const char* s = lua_tolstring(L, index, &len);
            return Dynamic(std::string_view(s, len));
        }
        case LUA_TTABLE: return readTable(L, index, path);
        case LUA_TFUNCTION: {
            // luaL_ref pops what it stores, so it gets a copy and the stack keeps the function.
            lua_pushvalue(L, index);
            const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
            return Dynamic(runtime::make<LuaCallback>(L, ref));
        }
        default:
            if (Convert::enableUnsupportedTraces)
                RT_TRACE(Dynamic("Return value " + std::to_string(index) + " of type " +
                                 std::to_string(lua_type(L, index)) + " not supported"));
            return Dynamic();
    }
}

}  // namespace

bool Convert::toLua(lua_State* L, const Dynamic& value) {
    Path path;
    switch (value.kind()) {
        case Kind::Array:
        case Kind::List:
        case Kind::StringMap:
        case Kind::ObjectMap:
        case Kind::Record: break;
        default: return push(L, value, path);
    }
    // The tables made so far, in a table of their own below the value; removed at the end.
    luaL_checkstack(L, 2, "nesting too deep");
    lua_newtable(L);
    path.pushed = lua_gettop(L);
    const bool whole = push(L, value, path);
    // The value sits just above the helper table, so removing that table leaves the value on the
    // top.
    lua_remove(L, path.pushed);
    return whole;
}

Dynamic Convert::fromLua(lua_State* L, int index) {
    Path path;
    return read(L, index, path);
}

// Unlike fromLua, answers anything that is not a table with an empty record.
Dynamic Convert::toHaxeObj(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TTABLE) return Dynamic::record();
    Path path;
    return readTable(L, index, path);
}

Lua::Outcome Convert::setGlobal(lua_State* L, const char* name, const Dynamic& value) {
    // The kinds that toLua pushes without making a table. The function below captures nothing, so
    // the value reaches it through the void pointer.
    const bool scalar = value.isNull() || value.isBool() || value.isNumber() || value.isString();
    return Lua::write_global(
        L, name, [](lua_State* S, const void* v) { toLua(S, *static_cast<const Dynamic*>(v)); }, &value, scalar);
}

Lua::Outcome Convert::readFlag(lua_State* L, const char* name, bool& on) {
    on = false;
    return Lua::read_global(L, name, [&on](lua_State* S, int index) {
        switch (lua_type(S, index)) {
            case LUA_TBOOLEAN: on = lua_toboolean(S, index) != 0; break;
            case LUA_TSTRING: {
                size_t len = 0;
                const char* s = lua_tolstring(S, index, &len);
                // The match is exact: the texts "True" and "1" leave the flag off, as does the
                // number 1.
                on = std::string_view(s, len) == "true";
                break;
            }
            default: break;
        }
    });
}

void Convert::arrayToLua(lua_State* L, const Dynamic& array) {
    // Another kind still pushes a nil, so the caller finds one new value on the stack either way.
    if (!array.isArray() && !array.isList()) return (void)lua_pushnil(L);
    toLua(L, array);
}

void Convert::mapToLua(lua_State* L, const Dynamic& map) {
    if (map.kind() != Kind::StringMap && map.kind() != Kind::ObjectMap) return (void)lua_pushnil(L);
    toLua(L, map);
}

void Convert::objectToLua(lua_State* L, const Dynamic& record) {
    if (!record.isRecord()) return (void)lua_pushnil(L);
    toLua(L, record);
}

void Convert::cleanFunctionRefs() { functionReferences = Dynamic::stringMap(); }

// Returns the number of results, as a Lua C function does: none for a null function or a null
// result, else one. Each argument is converted by itself, so one table passed twice arrives as two
// separate values.
int Convert::callback_handler(const Dynamic& fn, lua_State* L) {
    if (fn.isNull()) return 0;
    const int n = lua_gettop(L);
    std::vector<Dynamic> args;
    args.reserve(size_t(n));
    for (int i = 1; i <= n; ++i) args.push_back(fromLua(L, i));
    const Dynamic result = runtime::callFunction(fn, args);
    RT_TRACE(result);
    if (result.isNull()) return 0;
    toLua(L, result);
    return 1;
}

RT_REFLECT(Convert, "luaglue.Convert", void) {
    b.staticField("enableUnsupportedTraces", &Convert::enableUnsupportedTraces)
        .staticField("allowFunctions", &Convert::allowFunctions)
        .staticField("functionReferences", &Convert::functionReferences)
        .staticMethod("cleanFunctionRefs", &Convert::cleanFunctionRefs);
}

}  // namespace luaglue
