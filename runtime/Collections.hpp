#pragma once
// The map interface of the three map kinds and the iterators of arrays and maps,
// shared by by-name access (Reflect) and by script loops.

#include <string_view>

#include "runtime/Dynamic.hpp"

namespace runtime {

// get and set of the map interface; `map` must be a map kind (Dynamic::isMap).
Dynamic mapGet(const Dynamic& map, const Dynamic& key);
void mapSet(const Dynamic& map, const Dynamic& key, const Dynamic& value);
// get, set, exists, remove, keys, iterator, toString of a map, by name; else null.
Dynamic mapMember(const Dynamic& map, std::string_view name);
// An iterator (hasNext, next) over the elements of an array, read live as it goes.
Dynamic arrayIterator(const Dynamic& array);
// A script's write of container[index] (an index path, `a[i] = v`): null raises the null-object
// error, anything but an array writes nothing, a negative index writes nothing, a write past the
// end grows the array with nulls (by at most 2^24 at once), and a list the engine keeps typed
// refuses what its element type cannot hold before anything changes.
void writeElement(const Dynamic& container, int64_t index, const Dynamic& value);

}  // namespace runtime
