#pragma once
// What script calls keep past their end in the maps the game keeps for them (the variables
// inline code sets, its globals): counted in the one account for as long as it is kept. A
// call's cap bounds only what that call makes, and the next call starts afresh; what the calls
// keep adds up, so it is the account that bounds it. Texts, lists and maps script code made or
// grew count themselves (see CountedData); this counts the rest, and tells which entries grew.
//
// Measuring walks what is kept, so it is done again only once the calls have made, since the
// last measure, a quarter of what was kept then (or a few megabytes): until then the account
// holds what was measured and all that was made since, which is at least what is kept now.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/MemoryAccount.hpp"

namespace runtime {

class KeptValues {
public:
    KeptValues();

    // After script code ran: counts what the string maps `places` hold (a null one holds
    // nothing). False when it does not fit the account: the entries that grew since the last
    // measure are dropped, so their memory comes back, and `error` says why and names them.
    bool update(const std::vector<Dynamic*>& places, std::string* error = nullptr);
    // After a script's call was stopped for memory, wherever it was refused: the entries that
    // grew since the last measure are dropped all the same, so what the script kept there comes
    // back. Answers "; what scripts kept under <names> is dropped", or nothing.
    std::string dropGrown(const std::vector<Dynamic*>& places);
    int64_t held() const noexcept { return share_.bytes(); }

    // Bytes behind the values: texts, lists, maps, records, bytes and enumeration arguments,
    // what several share counted once. Instances, classes and functions are the engine's own
    // and count nothing.
    class Measure;

    static constexpr int64_t kLeast = int64_t(4) << 20;

private:
    MemoryAccount::Share share_{MemoryAccount::Kind::Scripts};
    int64_t measured_ = 0;
    int64_t uncounted_ = 0;  // of it, what the values do not count themselves
    uint64_t madeAt_ = 0;  // ScriptBudget::madeInAll() when measured
    struct Place {
        const void* identity = nullptr;
        std::map<std::string, int64_t, std::less<>> sizes;  // by entry, when measured
    };
    std::vector<Place> places_;
    bool samePlaces(const std::vector<Dynamic*>& places) const;
    // Answers what the account is to hold: the part the values do not count themselves.
    int64_t measure(const std::vector<Dynamic*>& places);
    // After a measure: drops what grew since `before` was measured, measures again, and answers
    // the names dropped.
    std::string dropSince(const std::vector<Dynamic*>& places, const std::vector<Place>& before);
};

class KeptValues::Measure {
public:
    // Counts the value and what it holds that was not counted yet; answers the bytes added.
    int64_t add(const Dynamic& value);
    // A string map's own part, its entries left out; and one entry of such a map.
    void addMapOnly(const Dynamic& map);
    int64_t addEntry(const std::string& key, const Dynamic& value);
    int64_t total() const noexcept { return total_; }
    // Of the total, what the values count in the account themselves.
    int64_t counted() const noexcept { return counted_; }

private:
    std::unordered_set<const void*> seen_;
    std::vector<Dynamic> waiting_;
    int64_t total_ = 0;
    int64_t counted_ = 0;
    void countedAlready(const Dynamic& value, int64_t bytes) noexcept;
    bool firstTime(const void* identity);
    static int64_t entryBytes(const std::string& key);
};

}  // namespace runtime
