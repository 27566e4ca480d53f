// Reading a chart-sized JSON text (a song of 24,000 notes with events, about 1 MB) into dynamic
// values: our reader against RapidJSON's SAX reader feeding the same values, once with its
// full-precision numbers (the former reader) and once with numbers taken as text and read by
// runtime::readDecimal (the other safe way). Prints the median times and the ratios.
//
//   json_bench [repetitions]   (default 15)

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/Json.hpp"
#include "runtime/NumberText.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using runtime::Dynamic;

// Builds the same text on each run from a fixed seed: 600 sections of 40 notes, with commas placed
// before every element but the first.
std::string chartText() {
    std::string t = "{\"song\": {\"song\": \"Bench\", \"bpm\": 150.5, \"speed\": 2.7, \"needsVoices\": true, "
                    "\"player1\": \"bf\", \"player2\": \"dad\", \"notes\": [";
    uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    double time = 0;
    for (int section = 0; section < 600; ++section) {
        if (section) t += ',';
        t += "{\"lengthInSteps\": 16, \"mustHitSection\": " + std::string(section % 2 ? "true" : "false") +
             ", \"bpm\": 150.5, \"changeBPM\": false, \"altAnim\": false, \"sectionNotes\": [";
        for (int n = 0; n < 40; ++n) {
            // Each step adds between 12.5 and 12.5 + 999 / 7 = 155.2, so times only rise. Dividing
            // by 7 gives long fractions, which make the readers work on the digits.
            time += 12.5 + (next() % 1000) / 7.0;
            char note[96];
            std::snprintf(note, sizeof note, "%s[%.6f, %u, %.3f]", n ? ", " : "", time, next() % 8,
                          (next() % 4 == 0) ? (next() % 2000) / 3.0 : 0.0);
            t += note;
        }
        t += "]}";
    }
    t += "], \"events\": [[1234.5, [[\"Change Character\", \"bf\", \"pico\"]]]]}}";
    return t;
}

// The values RapidJSON's events make, as the former reader built them.
template <bool NumbersAsText>
class Builder {
public:
    Dynamic root;
    bool Null() { return add(Dynamic()); }
    bool Bool(bool b) { return add(Dynamic(b)); }
    bool Int(int i) { return add(Dynamic(i)); }
    // Whole numbers stay int32 where they fit, so 7 is an integer while 3000000000 becomes a
    // double.
    bool Uint(unsigned u) { return add(u <= INT32_MAX ? Dynamic(int32_t(u)) : Dynamic(double(u))); }
    bool Int64(int64_t i) { return add(Dynamic(double(i))); }
    bool Uint64(uint64_t u) { return add(Dynamic(double(u))); }
    bool Double(double d) { return add(Dynamic(d)); }
    // RapidJSON calls this instead of the typed number events when numbers are parsed as strings.
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        const std::string_view text(s, n);
        // At most ten characters reach strtoll, so it cannot overflow; 2147483647 stays an
        // integer, while 4000000000 fails the range test and goes on to readDecimal. The copy into
        // a string supplies the terminator strtoll needs.
        if (text.find_first_of(".eE") == std::string_view::npos && n < 11) {
            const int64_t v = std::strtoll(std::string(text).c_str(), nullptr, 10);
            if (v >= INT32_MIN && v <= INT32_MAX) return add(Dynamic(int32_t(v)));
        }
        return add(Dynamic(runtime::readDecimal(text)->value));
    }
    bool String(const char* s, rapidjson::SizeType n, bool) { return add(Dynamic(std::string_view(s, n))); }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        // The key waits here until the event for its value arrives and add() uses it.
        key_.assign(s, n);
        return true;
    }
    bool StartObject() { return open(Dynamic::record(), true); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(Dynamic::array(), false); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    // Puts a finished value where it belongs: at the root when nothing is open, at the end of the
    // innermost array, or under key_ in the innermost record. It returns true because false would
    // make RapidJSON stop parsing.
    bool add(Dynamic v) {
        if (stack_.empty()) root = std::move(v);
        else if (!objects_.back()) stack_.back().arr().items.push_back(std::move(v));
        else stack_.back().rec().set(key_, std::move(v));
        return true;
    }
    bool open(Dynamic c, bool object) {
        // The container joins its parent before it is filled, while key_ still holds its own name;
        // keys inside it then overwrite key_, which is why one string serves every depth. The
        // parent and the stack share one container, so close() has nothing to store back.
        add(c);
        stack_.push_back(std::move(c));
        objects_.push_back(object);
        return true;
    }
    bool close() {
        stack_.pop_back();
        objects_.pop_back();
        return true;
    }
    std::vector<Dynamic> stack_;
    // Runs in step with stack_: true for a record, false for an array.
    std::vector<bool> objects_;
    std::string key_;
};

template <unsigned Flags, bool NumbersAsText>
Dynamic rapid(const std::string& text) {
    rapidjson::MemoryStream stream(text.data(), text.size());
    Builder<NumbersAsText> b;
    rapidjson::Reader reader;
    // A failed parse ends the program, so it can never pass for a fast one.
    if (!reader.Parse<Flags>(stream, b)) std::abort();
    return std::move(b.root);
}

// The clock stops before v is destroyed, so freeing the finished tree is not counted. The null
// check catches a reader that gave back nothing.
template <class F>
double medianMs(int reps, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < reps; ++i) {
        const auto start = Clock::now();
        Dynamic v = f();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (v.isNull()) std::abort();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string text = chartText();
    // Both RapidJSON runs share these flags: nesting is kept on a heap stack instead of the call
    // stack, and reading ends after the root value.
    constexpr unsigned kBase = rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag;
    const double ours = medianMs(reps, [&] { return runtime::parseJson(text); });
    const double full = medianMs(reps, [&] { return rapid<kBase | rapidjson::kParseFullPrecisionFlag, false>(text); });
    const double asText =
        medianMs(reps, [&] { return rapid<kBase | rapidjson::kParseNumbersAsStringsFlag, true>(text); });
    std::printf("chart JSON, %zu bytes, median of %d\n", text.size(), reps);
    std::printf("  our reader                                    %8.2f ms\n", ours);
    // Below 1 our reader is the faster: 5 ms against 10 ms prints 0.50.
    std::printf("  RapidJSON, full-precision numbers (former)    %8.2f ms   ratio ours/this %.2f\n", full, ours / full);
    std::printf("  RapidJSON, numbers as text + readDecimal      %8.2f ms   ratio ours/this %.2f\n", asText,
                ours / asText);
    return 0;
}
