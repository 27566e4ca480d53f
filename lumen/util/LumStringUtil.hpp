#pragma once
// Static text helpers: display forms of times, money, byte counts and collections, the
// engine's debug texts, class names, markup, number lists, CSV map text, URL parts and a few
// small text operations. Lengths and indexes count UTF-16 units (see LumUnicodeUtil for code
// points). Nothing here reports errors: bad input gives the neutral results named below.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumen/util/LumColor.hpp"
#include "runtime/Object.hpp"

namespace runtime {
class ClassInfo;
class Dynamic;
}  // namespace runtime

namespace platform {
class BitmapData;
}

namespace lumen {

class LabelValuePair;

class LumStringUtil {
public:
    LumStringUtil() = delete;
    static runtime::ClassInfo& staticClass();

    // ---- times and numbers ----
    // |end - start| milliseconds as seconds: "1.5s".
    static std::string formatTicks(int32_t startTicks, int32_t endTicks);
    // "m:ss", or "m:ss.hh" with hundredths; minutes are not limited to 59. A negative time is
    // written as "-" and the form of its magnitude.
    static std::string formatTime(double seconds, bool showHundredths = false);
    // Groups of three with "," (English) or "."; cents are cut, not rounded.
    static std::string formatMoney(double amount, bool showDecimals = true, bool englishStyle = true);
    // "1.5kB": units Bytes, kB, MB, GB, TB, PB, each 1024 times the one before.
    static std::string formatBytes(double bytes, int32_t precision = 2);
    static std::string filterDigits(std::string_view text);

    // ---- collections ----
    // Elements joined by ", "; the empty text for a null (or non-array) value and an empty array.
    static std::string formatArray(const runtime::Dynamic& array);
    // The keys only, joined by ", ", in the map's own order (string maps, records).
    static std::string formatStringMap(const runtime::Dynamic& map);
    // "(" + label ": " + value, joined by " | ", + ")"; numbers rounded to the debugger's
    // precision. Every pair goes back to its pool: callers must not use them afterwards.
    static std::string getDebugString(std::initializer_list<runtime::Ref<LabelValuePair>> pairs);
    static std::string getDebugString(const std::vector<runtime::Ref<LabelValuePair>>& pairs);

    // ---- markup ----
    // Nested as underline, italics, bold, font, text. A missing colour is "FFFFFF".
    static std::string htmlFormat(std::string_view text, int32_t size = 12,
                                  std::optional<std::string_view> color = std::string_view("FFFFFF"), bool bold = false,
                                  bool italics = false, bool underlined = false);

    // ---- class names ----
    // The dotted path of a class (a class value, or the class of an instance; texts are
    // "String", arrays "Array"); with `simple`, only its last part. No value when there is no class.
    static std::optional<std::string> getClassName(const runtime::Dynamic& value, bool simple = false);
    static std::optional<std::string> getClassName(const runtime::Object* object, bool simple = false);
    // The same for an enumeration or a value of one.
    static std::optional<std::string> getEnumName(const runtime::Dynamic& value, bool simple = false);
    static std::optional<std::string> formatPackage(std::optional<std::string_view> path, bool simple);
    static bool sameClassName(const runtime::Dynamic& first, const runtime::Dynamic& second, bool simple = true);
    static bool sameClassName(const runtime::Object* first, const runtime::Object* second, bool simple = true);

    // ---- URLs ----
    // The host, percent-decoded and lower-cased; empty when the URL has none.
    static std::string getHost(std::string_view url);
    // The last two labels of the host; empty for local, numeric and bracketed hosts.
    static std::string getDomain(std::string_view url);

    // ---- number lists and CSV map text ----
    // Comma-separated numbers; no value for a missing or empty text. A bad piece gives 0 (NaN).
    static std::optional<std::vector<int32_t>> toIntArray(std::optional<std::string_view> text);
    static std::optional<std::vector<double>> toFloatArray(std::optional<std::string_view> text);
    // Rows of `width` values ("1, 0\n0, 1"); with `invert`, 0 and 1 swap.
    static std::string arrayToCSV(const std::vector<int32_t>& data, int32_t width, bool invert = false);
    // One value per pixel: 1 for solid, 0 otherwise (without invert black is solid, with it
    // every non-black pixel), or with a colour map the index of the pixel's colour in it (-1
    // when absent); the map's entries lose their alpha in place.
    static std::string bitmapToCSV(const platform::BitmapData& bitmap, bool invert = false, int32_t scale = 1,
                                   std::vector<LumColor>* colorMap = nullptr);
    // The bitmap of an asset path (read uncached), or the `bitmapData` field of an instance of
    // a class made with no arguments. Empty when there is no such bitmap.
    static std::string imageToCSV(const runtime::Dynamic& image, bool invert = false, int32_t scale = 1,
                                  std::vector<LumColor>* colorMap = nullptr);

    // ---- small text operations ----
    static bool contains(std::string_view text, std::string_view part);
    static std::string remove(std::string_view text, std::string_view part);
    // `insertion` placed before unit `index`; an index below 0 inserts at the start and one
    // past the end appends.
    static std::string insert(std::string_view text, int32_t index, std::string_view insertion);
    static bool isNullOrEmpty(std::optional<std::string_view> text) { return !text || text->empty(); }
    // Stable, case-insensitive, by UTF-16 units.
    static std::vector<std::string>& sortAlphabetically(std::vector<std::string>& list);
    // Words capitalised except the short link words (unless first); Roman numerals in capitals.
    static std::string toTitleCase(std::string_view text);
    // Lower case with every run of other characters than a-z and 0-9 made one "_".
    static std::string toUnderscoreCase(std::string_view text);
};

}  // namespace lumen
