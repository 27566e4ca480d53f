/*
 * Gives the three map kinds one interface reachable by name, and lets scripts walk and write
 * arrays. mapMember turns a method name into a function value bound to the map, which then runs
 * the same helpers that mapGet and mapSet use directly. Those helpers switch on the map's kind and
 * bring the key to what that kind stores: a text, a 32-bit integer or the value itself. Insertions
 * and removals on string and integer maps go through setEntry and removeEntry, which keep the
 * memory account in step with the entries.
 */
#include "runtime/Collections.hpp"

#include <memory>

#include "runtime/Errors.hpp"
#include "runtime/Exception.hpp"
#include "runtime/ScriptEnds.hpp"

namespace runtime {

namespace {

// A string map looks up by text, so the integer 5 and the text "5" reach the same entry, and a
// null key becomes "null".
std::string keyText(const Dynamic& key) { return key.isString() ? key.str() : key.toString(); }

// Copies the keys out, so the result stays as it was when the map changes later. A value that is
// no map gives an empty list.
std::vector<Dynamic> mapKeys(const Dynamic& map) {
    std::vector<Dynamic> out;
    switch (map.kind()) {
        case Kind::StringMap:
            for (auto& kv : map.smap().items) out.emplace_back(kv.first);
            break;
        case Kind::IntMap:
            for (auto& kv : map.imap().items) out.emplace_back(kv.first);
            break;
        case Kind::ObjectMap:
            for (auto& kv : map.omap().items) out.push_back(kv.first);
            break;
        default: break;
    }
    return out;
}

// Walks the items as mapKeys does, so on an unchanged map position i here belongs to key i there.
std::vector<Dynamic> mapValues(const Dynamic& map) {
    std::vector<Dynamic> out;
    switch (map.kind()) {
        case Kind::StringMap:
            for (auto& kv : map.smap().items) out.push_back(kv.second);
            break;
        case Kind::IntMap:
            for (auto& kv : map.imap().items) out.push_back(kv.second);
            break;
        case Kind::ObjectMap:
            for (auto& kv : map.omap().items) out.push_back(kv.second);
            break;
        default: break;
    }
    return out;
}

// What an entry of a tree map takes: its node with the key and value, and a long key's text.
constexpr int64_t kNodeLinks = 32;
// A text of up to 15 characters is taken to sit inside the string itself and adds nothing; a
// longer one adds its own block, with one byte more for the terminator.
int64_t entryBytes(const std::string& key) {
    const int64_t text = key.capacity() > 15 ? CountedData::heapBytes(key.capacity() + 1) : 0;
    return CountedData::heapBytes(kNodeLinks + sizeof(std::pair<const std::string, Dynamic>)) + text;
}
int64_t entryBytes(int32_t) { return CountedData::heapBytes(kNodeLinks + sizeof(std::pair<const int32_t, Dynamic>)); }

// A new entry script code makes counts in the map's share of the account; one the account
// cannot hold is taken out again before the refusal.
template <class Items, class Key>
void setEntry(CountedData& map, Items& items, Key&& key, const Dynamic& value) {
    // Overwriting an existing key makes no entry and changes no count, so just a new key goes on
    // to the account.
    const auto [at, made] = items.insert_or_assign(std::forward<Key>(key), value);
    if (!made || !scriptMakesNow()) return;
    // Measured on the stored key, whose capacity may differ from the one passed in; removeEntry
    // measures the same stored key.
    const int64_t bytes = entryBytes(at->first);
    try {
        CountedData::admit(bytes);
    } catch (...) {
        items.erase(at);
        throw;
    }
    map.count(bytes);
}

// Returns whether there was an entry to remove; a missing key leaves both map and account alone.
template <class Items, class Key>
bool removeEntry(CountedData& map, Items& items, const Key& key) {
    const auto at = items.find(key);
    if (at == items.end()) return false;
    // Must come before the erase, which ends the key being measured. A map with nothing counted
    // has nothing to give back.
    if (map.counted > 0) map.uncount(entryBytes(at->first));
    items.erase(at);
    return true;
}

bool mapRemove(const Dynamic& map, const Dynamic& key) {
    switch (map.kind()) {
        case Kind::StringMap: return removeEntry(map.smap(), map.smap().items, keyText(key));
        case Kind::IntMap: return removeEntry(map.imap(), map.imap().items, key.toInt());
        case Kind::ObjectMap: return map.omap().remove(key);
        default: return false;
    }
}

bool mapExists(const Dynamic& map, const Dynamic& key) {
    switch (map.kind()) {
        case Kind::StringMap: return map.smap().items.count(keyText(key)) > 0;
        case Kind::IntMap: return map.imap().items.count(key.toInt()) > 0;
        case Kind::ObjectMap: return map.omap().find(key) != nullptr;
        default: return false;
    }
}

// Reads a left-out argument as null, so a script calling set with a key alone stores null under
// it.
Dynamic at(Args a, size_t i) { return i < a.size() ? a[i] : Dynamic(); }

}  // namespace

Dynamic mapGet(const Dynamic& map, const Dynamic& key) {
    switch (map.kind()) {
        case Kind::StringMap: {
            auto& items = map.smap().items;
            // A text key is searched for as it is, which spares the copy keyText would make.
            auto it = key.isString() ? items.find(key.str()) : items.find(key.toString());
            return it == items.end() ? Dynamic() : it->second;
        }
        case Kind::IntMap: {
            auto& items = map.imap().items;
            // The key is converted, not checked: 3.9 and "3px" both look up 3, and a text without
            // leading digits looks up 0.
            auto it = items.find(key.toInt());
            return it == items.end() ? Dynamic() : it->second;
        }
        case Kind::ObjectMap: {
            const Dynamic* v = map.omap().find(key);
            return v ? *v : Dynamic();
        }
        default: throw Exception("Not a map");
    }
}

// Like mapGet, raises on a value that is no map, where mapExists and mapRemove answer false.
void mapSet(const Dynamic& map, const Dynamic& key, const Dynamic& value) {
    switch (map.kind()) {
        case Kind::StringMap: setEntry(map.smap(), map.smap().items, keyText(key), value); return;
        case Kind::IntMap: setEntry(map.imap(), map.imap().items, key.toInt(), value); return;
        case Kind::ObjectMap: map.omap().set(key, value); return;
        default: throw Exception("Not a map");
    }
}

Dynamic arrayIterator(const Dynamic& array) {
    // Both closures hold this one position, so a step made by next is seen by hasNext.
    auto pos = std::make_shared<int64_t>(0);
    Dynamic hasNext = Dynamic::function([array, pos](Args) {
        return Dynamic(array.isArray() || array.isList() ? *pos < array.arr().length() : false);
    });
    // Steps forward without asking hasNext, so the position also moves on when called at the end.
    Dynamic next = Dynamic::function([array, pos](Args) {
        return array.isArray() || array.isList() ? array.arr().get((*pos)++) : Dynamic();
    });
    return Dynamic::record({{"hasNext", hasNext}, {"next", next}});
}

void writeElement(const Dynamic& container, int64_t index, const Dynamic& value) {
    // Arrays far larger than any script needs are refused rather than allocated.
    constexpr int64_t kMaxArrayGrowth = 1 << 24;
    // Null is told apart from other values that are no array: it raises, while those are ignored
    // by the next check.
    if (container.isNull()) throwNullObject();
    if (!container.isArray() && !container.isList()) return;
    ArrayData& a = container.arr();
    // With length 3, index 16777218 is still accepted and grows the array by exactly 2^24
    // elements; 16777219 raises.
    if (index >= a.length() + kMaxArrayGrowth) throw Exception("Array index out of range: " + std::to_string(index));
    if (index < 0) return;
    // Has to precede the store: a refusal here leaves the array with its old length and contents.
    a.admitAt(value, index);
    a.set(index, value);
}

Dynamic mapMember(const Dynamic& map, std::string_view name) {
    if (!map.isMap()) return Dynamic();
    Dynamic self = map;
    // The function holds its own copy of the map value, so it can be kept and called after
    // mapMember has returned.
    auto fn = [&](auto body) { return Dynamic::function([self, body](Args a) { return body(self, a); }); };
    if (name == "get") return fn([](const Dynamic& m, Args a) { return mapGet(m, at(a, 0)); });
    if (name == "set")
        return fn([](const Dynamic& m, Args a) {
            mapSet(m, at(a, 0), at(a, 1));
            return Dynamic();
        });
    if (name == "exists") return fn([](const Dynamic& m, Args a) { return Dynamic(mapExists(m, at(a, 0))); });
    if (name == "remove") return fn([](const Dynamic& m, Args a) { return Dynamic(mapRemove(m, at(a, 0))); });
    // Iterates over a snapshot of the keys, so a loop may remove entries from the map while it
    // runs.
    if (name == "keys")
        return fn([](const Dynamic& m, Args) { return arrayIterator(Dynamic::array(mapKeys(m))); });
    if (name == "iterator")
        return fn([](const Dynamic& m, Args) { return arrayIterator(Dynamic::array(mapValues(m))); });
    if (name == "toString") return fn([](const Dynamic& m, Args) { return Dynamic(m.toString()); });
    return Dynamic();
}

}  // namespace runtime
