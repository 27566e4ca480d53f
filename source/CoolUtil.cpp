/*
 * Stateless helpers plus three static difficulty values, all registered with the script runtime at
 * the end. The two difficulty functions read the current list by index, falling back on
 * PlayState::storyDifficulty, so their results change whenever that list or index does. Text
 * loading goes from coolTextFile through listFromString, which does all the splitting. Sound
 * loading is passed on to Paths, and browserLoad builds its address through browserAddress.
 */
#include "source/CoolUtil.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <unordered_map>

#include "lumen/LumSprite.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Sound.hpp"
#include "platform/System.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Errors.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Trace.hpp"
#include "source/Paths.hpp"
#include "source/TextLists.hpp"
#include "source/PlayState.hpp"

runtime::TypedArray<std::string> CoolUtil::defaultDifficulties = {"Easy", "Normal", "Hard"};
std::string CoolUtil::defaultDifficulty = "Normal";
// Starts empty; until it is filled, every index counts as out of range in the two functions below.
runtime::TypedArray<std::string> CoolUtil::difficulties;

// Scales so that one step becomes 1, rounds, then scales back: f = 1.3 with snap = 4 gives
// floor(5.7) = 5, then 5 / 4 = 1.25. Adding 0.5 before the floor sends halves upward for negative
// values too, so -0.5 with snap = 1 gives 0. A snap of 0 gives NaN, since the last step is 0 / 0.
double CoolUtil::quantize(double f, double snap) {
    const double m = std::floor(f * snap + 0.5);
    RT_TRACE(runtime::Dynamic(snap));
    return m / snap;
}

std::string CoolUtil::getDifficultyFilePath(std::optional<int32_t> index) {
    const int32_t i = index.value_or(PlayState::storyDifficulty);
    // The sign test must come first: a negative index cast to size_t would turn into a huge
    // number.
    const bool has = i >= 0 && size_t(i) < difficulties.size();
    if (has && difficulties[size_t(i)] == defaultDifficulty) return "";
    return Paths::formatToSongPath("-" + (has ? difficulties[size_t(i)] : std::string("null")));
}

// Upper-cases a copy, so the entry in the shared list keeps its spelling for the comparison with
// defaultDifficulty. An index outside the list gives an empty string here, not "null" as in the
// file suffix.
std::string CoolUtil::difficultyString() {
    const int32_t i = PlayState::storyDifficulty;
    if (i < 0 || size_t(i) >= difficulties.size()) return "";
    std::string name = difficulties[size_t(i)];
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

double CoolUtil::boundTo(double value, double min, double max) {
    // NaN in, NaN out, whichever argument it is.
    if (std::isnan(value) || std::isnan(min) || std::isnan(max)) return std::nan("");
    // The upper bound is applied first, so min wins if the bounds are crossed: value 5, min 10,
    // max 0 goes to 0 and then to 10.
    return std::max(min, std::min(max, value));
}

// A missing file or a directory gives an empty list silently, while a file that exists but can't
// be read also leaves a trace. The error_code overload keeps a failed lookup from throwing.
std::vector<std::string> CoolUtil::coolTextFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || ec) return {};
    std::string text, error;
    if (!runtime::readWholeFile(path, text, error)) {
        RT_TRACE(runtime::Dynamic("[WARNING] \"" + path + "\" not read: " + error));
        return {};
    }
    return listFromString(text);
}

std::vector<std::string> CoolUtil::listFromString(const std::string& text) {
    auto trim = [](std::string_view s) {
        // The cast matters: std::isspace is undefined for negative char values, which bytes above
        // 127 can be.
        const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
        while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
        while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
        return s;
    };
    std::vector<std::string> lines;
    const std::string_view all = trim(text);
    // Runs at least once, so blank text yields one empty line, not an empty list. Blank lines
    // inside the text are kept, and trimming each piece also drops the "\r" of Windows line ends:
    // "a\r\n\nb" gives "a", "" and "b".
    for (size_t start = 0;;) {
        const size_t end = all.find('\n', start);
        lines.emplace_back(trim(all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

uint32_t CoolUtil::dominantColor(lumen::LumSprite& sprite) {
    std::unordered_map<uint32_t, int32_t> counts;
    if (sprite.frameWidth > 0 && sprite.frameHeight > 0) {
        runtime::Ref<platform::BitmapData> pixels = sprite.get_pixels();
        for (int32_t x = 0; pixels && x < sprite.frameWidth; ++x)
            for (int32_t y = 0; y < sprite.frameHeight; ++y) {
                const uint32_t color = pixels->getPixel32(x, y);
                // Fully zero pixels are left out, so an empty background can't win.
                if (color != 0) ++counts[color];
            }
    }
    // Must follow the counting, as it wipes black's tally. It also leaves the map with an entry,
    // so a sprite with nothing else counted returns opaque black.
    counts[0xFF000000u] = 0;
    int32_t best = 0;
    uint32_t bestColor = 0;
    for (const auto& [color, count] : counts)
        if (count >= best) {
            best = count;
            bestColor = color;
        }
    return bestColor;
}

namespace {
// Far above any animation's frame list.
constexpr int64_t kMaxNumbers = 1 << 20;
}  // namespace

// Counts from min up to but not including max: max 5 and min 2 give 2, 3, 4. The length is
// computed in 64 bits because the 32-bit difference could overflow, and it is checked before the
// list grows.
std::vector<int32_t> CoolUtil::numberArray(int32_t max, int32_t min) {
    // The two ends may lie 2^32 apart; a script's list stays far below that.
    runtime::checkSize("CoolUtil.numberArray", int64_t(max) - int64_t(min), kMaxNumbers);
    std::vector<int32_t> out;
    for (int32_t i = min; i < max; ++i) out.push_back(i);
    return out;
}

void CoolUtil::precacheSound(const std::string& sound, const std::optional<std::string>& library) {
    Paths::sound(sound, library);
}

void CoolUtil::precacheMusic(const std::string& sound, const std::optional<std::string>& library) {
    Paths::returnSound("music", sound, library);
}

std::string CoolUtil::browserAddress(const std::string& site) {
    const std::string_view s = site;
    if (s.starts_with("http://") || s.starts_with("https://")) return site;
    return "http://" + site;
}

void CoolUtil::browserLoad(const std::string& site) {
    if (!platform::openURL(browserAddress(site)))
        RT_TRACE(runtime::Dynamic("[WARNING] could not open \"" + browserAddress(site) + "\""));
}

namespace {


}  // namespace

RT_REFLECT(CoolUtil, "CoolUtil", void) {
    using runtime::arg;
    using runtime::Dynamic;
    using runtime::opt;
    b.anyNumbers()  // quantize and boundTo are functions of numbers (a bound may be an infinity)
        .staticField("defaultDifficulties", &CoolUtil::defaultDifficulties)
        .staticField("defaultDifficulty", &CoolUtil::defaultDifficulty)
        .staticField("difficulties", &CoolUtil::difficulties)
        .staticMethod("quantize", &CoolUtil::quantize, arg("f"), arg("snap"))
        .staticMethod("getDifficultyFilePath", &CoolUtil::getDifficultyFilePath, opt("index"))
        .staticMethod("difficultyString", &CoolUtil::difficultyString)
        .staticMethod("boundTo", &CoolUtil::boundTo, arg("value"), arg("min"), arg("max"))
        .rawStaticMethod("coolTextFile",
                         [](runtime::Args a) {
                             return textList(CoolUtil::coolTextFile(a.empty() ? "" : a[0].toString()));
                         })
        .rawStaticMethod("listFromString",
                         [](runtime::Args a) {
                             return textList(CoolUtil::listFromString(a.empty() ? "" : a[0].toString()));
                         })
        .rawStaticMethod("dominantColor",
                         [](runtime::Args a) {
                             lumen::LumSprite* sprite = a.empty() ? nullptr : a[0].as<lumen::LumSprite>();
                             if (!sprite) runtime::throwNullObject();
                             // The colour crosses to scripts as a signed integer with the same
                             // bits, so opaque black 0xFF000000 arrives as -16777216.
                             return Dynamic(int32_t(CoolUtil::dominantColor(*sprite)));
                         })
        .rawStaticMethod("numberArray",
                         [](runtime::Args a) {
                             std::vector<Dynamic> items;
                             const int32_t max = a.empty() ? 0 : a[0].toInt();
                             // A null min counts as left out and becomes 0, like a missing one.
                             const int32_t min = a.size() > 1 && !a[1].isNull() ? a[1].toInt() : 0;
                             for (int32_t i : CoolUtil::numberArray(max, min)) items.emplace_back(i);
                             return Dynamic::array(std::move(items));
                         })
        .staticMethod("precacheSound", &CoolUtil::precacheSound, arg("sound"), opt("library"))
        .staticMethod("precacheMusic", &CoolUtil::precacheMusic, arg("sound"), opt("library"))
        .staticMethod("browserLoad", &CoolUtil::browserLoad, arg("site"));
}
