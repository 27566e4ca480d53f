/*
 * Sizes up what the given string maps hold and keeps a share of the memory account at that size.
 * update() either settles for a cheap upper bound or walks the values through a Measure; when the
 * account refuses the result, dropSince() erases the entries that are new or bigger and measures
 * again. dropGrown() drops them without asking the account first. measure() overwrites places_,
 * measured_, uncounted_ and madeAt_ together, so the old sizes must be copied before it runs.
 */
#include "runtime/ScriptBudgetKept.hpp"

#include <algorithm>

#include "runtime/ScriptBudget.hpp"

namespace runtime {

namespace {
// What a text's characters take beyond its handle once they no longer fit in it.
int64_t textBytes(const std::string& text) { return text.capacity() > 15 ? int64_t(text.capacity()) + 1 : 0; }
// A tree map's node beside its key and value.
constexpr int64_t kMapNode = 32;
}  // namespace

bool KeptValues::Measure::firstTime(const void* identity) { return seen_.insert(identity).second; }

int64_t KeptValues::Measure::entryBytes(const std::string& key) {
    return kMapNode + int64_t(sizeof(std::string) + sizeof(Dynamic)) + textBytes(key);
}

// Marks the map as seen before its entries are walked, so an entry that leads back to the map does
// not count it a second time.
void KeptValues::Measure::addMapOnly(const Dynamic& map) {
    if (map.identity() && firstTime(map.identity())) total_ += int64_t(sizeof(StringMapData));
}

int64_t KeptValues::Measure::addEntry(const std::string& key, const Dynamic& value) {
    total_ += entryBytes(key);
    return entryBytes(key) + add(value);
}

void KeptValues::Measure::countedAlready(const Dynamic& value, int64_t bytes) noexcept {
    switch (value.kind()) {
        case Kind::String: case Kind::Array: case Kind::List: case Kind::StringMap: case Kind::IntMap:
        case Kind::ObjectMap: case Kind::Record:
            // The lesser of the two keeps counted_ from passing total_. A list measured at 400
            // bytes that has counted 300 itself adds 300 here; one that has counted 500 adds 400.
            counted_ += std::min(bytes, static_cast<const CountedData*>(static_cast<const Object*>(value.identity()))->counted);
            break;
        default: break;
    }
}

// Works off waiting_ rather than calling itself, so deep nesting cannot exhaust the call stack.
// The answer is the growth of total_: zero for a value already met.
int64_t KeptValues::Measure::add(const Dynamic& value) {
    const int64_t before = total_;
    waiting_.push_back(value);
    while (!waiting_.empty()) {
        const Dynamic v = std::move(waiting_.back());
        waiting_.pop_back();
        // Skipping what was met before counts shared values once and ends the walk on a cycle; the
        // entry walked first bears a shared value's size.
        if (!v.identity() || !firstTime(v.identity())) continue;
        int64_t own = 0;
        switch (v.kind()) {
            case Kind::String: own = int64_t(sizeof(StringData)) + textBytes(v.str()); break;
            case Kind::Array:
            case Kind::List: {
                const auto& items = v.arr().items;
                // Capacity, not size: room reserved but unused is held as well.
                own = int64_t(sizeof(ArrayData) + items.capacity() * sizeof(Dynamic));
                for (const Dynamic& item : items) waiting_.push_back(item);
                break;
            }
            case Kind::StringMap:
                own = int64_t(sizeof(StringMapData));
                for (const auto& [key, item] : v.smap().items) {
                    own += entryBytes(key);
                    waiting_.push_back(item);
                }
                break;
            case Kind::IntMap:
                own = int64_t(sizeof(IntMapData));
                for (const auto& entry : v.imap().items) {
                    own += kMapNode + int64_t(sizeof(entry));
                    waiting_.push_back(entry.second);
                }
                break;
            case Kind::ObjectMap: {
                const auto& items = v.omap().items;
                own = int64_t(sizeof(ObjectMapData) + items.capacity() * sizeof(items[0]));
                for (const auto& [key, item] : items) {
                    waiting_.push_back(key);
                    waiting_.push_back(item);
                }
                break;
            }
            case Kind::Record: {
                const auto& fields = v.rec().fields;
                own = int64_t(sizeof(RecordData) + fields.capacity() * sizeof(fields[0]));
                for (const auto& [name, item] : fields) {
                    own += textBytes(name);
                    waiting_.push_back(item);
                }
                break;
            }
            case Kind::Bytes: own = int64_t(sizeof(BytesData) + v.bytesData().data.capacity()); break;
            case Kind::EnumValue: {
                const auto& args = v.enumData().args;
                own = int64_t(sizeof(EnumValueData) + args.capacity() * sizeof(Dynamic));
                for (const Dynamic& item : args) waiting_.push_back(item);
                break;
            }
            default: break;  // the engine's own objects
        }
        total_ += own;
        countedAlready(v, own);
    }
    return total_ - before;
}

KeptValues::KeptValues() : madeAt_(ScriptBudget::madeInAll()) {}

int64_t KeptValues::measure(const std::vector<Dynamic*>& places) {
    Measure measure;
    places_.resize(places.size());
    for (size_t i = 0; i < places.size(); ++i) {
        Place& place = places_[i];
        place.sizes.clear();
        const Dynamic* map = places[i];
        // Noted even for a place that is no string map, so samePlaces() can compare it later; such
        // a place gets no sizes and counts nothing.
        place.identity = map ? map->identity() : nullptr;
        if (!map || map->kind() != Kind::StringMap) continue;
        // The map's own part, then each entry's, so that each entry is told apart.
        measure.addMapOnly(*map);
        for (const auto& [key, item] : map->smap().items) place.sizes.emplace(key, measure.addEntry(key, item));
    }
    measured_ = measure.total();
    uncounted_ = measure.total() - measure.counted();
    madeAt_ = ScriptBudget::madeInAll();
    return uncounted_;
}

// Compares by position, so the same maps in another order do not match. Before the first measure
// places_ is empty, and a list with anything in it differs.
bool KeptValues::samePlaces(const std::vector<Dynamic*>& places) const {
    if (places.size() != places_.size()) return false;
    for (size_t i = 0; i < places.size(); ++i)
        if ((places[i] ? places[i]->identity() : nullptr) != places_[i].identity) return false;
    return true;
}

bool KeptValues::update(const std::vector<Dynamic*>& places, std::string* error) {
    const bool same = samePlaces(places);
    // Capped at half the range, which leaves room for adding uncounted_ below.
    const int64_t made = int64_t(std::min<uint64_t>(ScriptBudget::madeInAll() - madeAt_, uint64_t(INT64_MAX / 2)));
    // Short of a measure: what was measured and all made since fit the account as it stands.
    if (same && made < std::max(kLeast, measured_ / 4)) {
        // With 40 MiB measured, this path serves until 10 MiB more is made; below 16 MiB measured,
        // the 4 MiB floor decides. The bound takes all that was made as still kept, so when it
        // does not fit, the exact measure below has the last word.
        const int64_t bound = uncounted_ + made;
        if (bound <= share_.bytes() || bound - share_.bytes() <= MemoryAccount::room()) {
            share_.set(bound);
            return true;
        }
    }
    // The old sizes tell what grew; a map that is not the one measured grew whole.
    const std::vector<Place> before = same ? places_ : std::vector<Place>(places.size());
    if (share_.resize(measure(places), error)) return true;
    const std::string dropped = dropSince(places, before);
    if (error) *error += "; what scripts kept under " + dropped + " is dropped";
    return false;
}

std::string KeptValues::dropGrown(const std::vector<Dynamic*>& places) {
    // Never measured: nothing tells what grew, and the places hold the game's own entries too.
    if (!samePlaces(places)) {
        share_.set(measure(places));
        return std::string();
    }
    const std::vector<Place> before = places_;
    measure(places);
    const std::string dropped = dropSince(places, before);
    return dropped.empty() ? dropped : "; what scripts kept under " + dropped + " is dropped";
}

// `places_` holds the sizes just measured.
std::string KeptValues::dropSince(const std::vector<Dynamic*>& places, const std::vector<Place>& before) {
    std::string dropped;
    for (size_t i = 0; i < places.size(); ++i) {
        if (!places[i] || places[i]->kind() != Kind::StringMap) continue;
        auto& items = places[i]->smap().items;
        // Loops over the recorded sizes, not the live map, so erasing from the map does not
        // disturb the loop.
        for (const auto& [key, size] : places_[i].sizes) {
            const auto old = before[i].sizes.find(key);
            // Equal or smaller stays. With a at 100 and b at 200 before, and a at 100, b at 260
            // and a new c now, b and c go.
            if (old != before[i].sizes.end() && size <= old->second) continue;
            items.erase(key);
            dropped += (dropped.empty() ? "" : ", ") + key;
        }
    }
    // Must wait until the loops are done, since measure() clears the sizes they read. It also
    // makes what is left the base for the next comparison.
    share_.set(measure(places));
    return dropped;
}

}  // namespace runtime
