/*
 * Reads and writes values named by text paths such as "a.b[2].c". Dots separate the steps from one
 * holder to the next, and brackets index into arrays within a step. The getVarInArray family looks
 * a step's name up in the `variables` map before trying the current object's property, while the
 * group functions use properties alone until the last step. Writers resolve everything but the
 * last step, then store into the holder they reached.
 */
#include "luaglue/ObjectPath.hpp"

#include <vector>

#include "runtime/Collections.hpp"
#include "runtime/Errors.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using runtime::Dynamic;
using runtime::Reflect::getProperty;
using runtime::Reflect::setProperty;

namespace luaglue {

namespace {
// Gives at least one piece, an empty one for empty text, so callers may use back() and [0]
// unchecked. The pieces are views into `s` and must not outlive it.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// The pointer leads into the map itself and holds only until that entry is erased. Anything other
// than a string map counts as having no variables.
const Dynamic* variable(const Dynamic& variables, std::string_view name) {
    if (variables.kind() != runtime::Kind::StringMap) return nullptr;
    const auto& items = variables.smap().items;
    auto it = items.find(name);
    return it == items.end() ? nullptr : &it->second;
}

// Indexing something that is not an array gives null, so a further index on that result throws.
Dynamic elementAt(const Dynamic& container, int32_t index) {
    if (container.isNull()) runtime::throwNullObject();
    if (container.isArray() || container.isList()) return container.arr().get(index);
    return Dynamic();
}

// The value named by the first piece of an indexed path: the variable even when it is null.
Dynamic indexedBase(const Dynamic& variables, const Dynamic& target, std::string_view name) {
    if (const Dynamic* v = variable(variables, name)) return *v;
    return getProperty(target, name);
}
}  // namespace

std::vector<std::string_view> ObjectPath::segments(std::string_view path) { return split(path, '.'); }

Dynamic ObjectPath::holderOf(const Dynamic& variables, const Dynamic& start,
                             const std::vector<std::string_view>& segments) {
    Dynamic current = start;
    // Stops before the last segment, which is left to the caller. Writing i + 1 < size() also
    // copes with an empty list, where size() - 1 would wrap around.
    for (size_t i = 0; i + 1 < segments.size(); ++i) current = getVarInArray(variables, current, segments[i]);
    return current;
}

// Pieces come from splitting at '[', so "a[3]" yields "3]" and the last character dropped here is
// the bracket.
int32_t ObjectPath::indexOfPiece(std::string_view piece) {
    if (!piece.empty()) piece.remove_suffix(1);
    return runtime::parseIntPrefix(piece);
}

Dynamic ObjectPath::getVarInArray(const Dynamic& variables, const Dynamic& target, std::string_view path) {
    const auto pieces = split(path, '[');
    if (pieces.size() == 1) {
        // A null variable does not hide the property here, unlike in an indexed path. Since
        // getPath comes through here for each step, a variable named like a later step also wins
        // over that object's property.
        if (const Dynamic* v = variable(variables, path); v && !v->isNull()) return *v;
        return getProperty(target, path);
    }
    Dynamic current = indexedBase(variables, target, pieces[0]);
    for (size_t i = 1; i < pieces.size(); ++i) current = elementAt(current, indexOfPiece(pieces[i]));
    return current;
}

Dynamic ObjectPath::setVarInArray(const Dynamic& variables, const Dynamic& target, std::string_view path,
                                  const Dynamic& value) {
    const auto pieces = split(path, '[');
    if (pieces.size() == 1) {
        // A variable that exists but is null is still the one overwritten. With neither a variable
        // nor a target nothing is stored, and the answer is true all the same.
        if (variable(variables, path)) variables.smap().items.insert_or_assign(std::string(path), value);
        else if (!target.isNull()) setProperty(target, path, value);
        return Dynamic(true);
    }
    Dynamic current = indexedBase(variables, target, pieces[0]);
    // Stops one index early: for "a[1][2]" it fetches a[1], and writeElement stores at 2. The
    // returned value is that inner container.
    for (size_t i = 1; i + 1 < pieces.size(); ++i) current = elementAt(current, indexOfPiece(pieces[i]));
    runtime::writeElement(current, indexOfPiece(pieces.back()), value);
    return current;
}

// Brackets have no meaning here, and a null holder makes the write do nothing.
void ObjectPath::setGroupStuff(const Dynamic& target, std::string_view path, const Dynamic& value) {
    const auto pieces = split(path, '.');
    Dynamic holder = target;
    for (size_t i = 0; i + 1 < pieces.size(); ++i) holder = getProperty(holder, pieces[i]);
    if (!holder.isNull()) setProperty(holder, pieces.back(), value);
}

Dynamic ObjectPath::getGroupStuff(const Dynamic& target, std::string_view path) {
    const auto pieces = split(path, '.');
    Dynamic holder = target;
    for (size_t i = 0; i + 1 < pieces.size(); ++i) holder = getProperty(holder, pieces[i]);
    const std::string_view key = pieces.back();
    // Only the last step may be a key in a map; earlier ones are read as properties. A missing key
    // gives null, and an int map's key is parsed from the text first.
    switch (holder.kind()) {
        case runtime::Kind::StringMap: {
            const Dynamic* v = variable(holder, key);
            return v ? *v : Dynamic();
        }
        case runtime::Kind::IntMap: {
            const auto& items = holder.imap().items;
            auto it = items.find(runtime::parseIntPrefix(key));
            return it == items.end() ? Dynamic() : it->second;
        }
        case runtime::Kind::ObjectMap: {
            Dynamic* v = holder.omap().find(Dynamic(key));
            return v ? *v : Dynamic();
        }
        default: return getProperty(holder, key);
    }
}

Dynamic ObjectPath::getPath(const Dynamic& variables, const Dynamic& root, std::string_view path) {
    Dynamic current = root;
    for (std::string_view piece : split(path, '.')) current = getVarInArray(variables, current, piece);
    return current;
}

Dynamic ObjectPath::setPath(const Dynamic& variables, const Dynamic& root, std::string_view path,
                            const Dynamic& value) {
    const auto pieces = split(path, '.');
    // For "a.b[2].c" holderOf resolves "a" and then "b[2]", and "c" is set on the result.
    return setVarInArray(variables, holderOf(variables, root, pieces), pieces.back(), value);
}

// The cases follow Lua's type codes: userdata and threads come out as "unknown", and the -1 of an
// absent value shares "nil" with 0.
const char* ObjectPath::typeToString(int type) {
    switch (type) {
        case 1: return "boolean";
        case 3: return "number";
        case 4: return "string";
        case 5: return "table";
        case 6: return "function";
        default: return type <= 0 ? "nil" : "unknown";
    }
}

}  // namespace luaglue
