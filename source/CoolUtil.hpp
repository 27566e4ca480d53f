#pragma once
// Small helpers many screens share: difficulty names and their chart-file suffix, text files
// as trimmed lines, rounding and clamping, integer ranges, a sprite's dominant colour,
// loading sounds ahead of use, opening a web page. Static only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/TypedArray.hpp"

namespace runtime {
class ClassInfo;
}
namespace lumen {
class LumSprite;
}

class CoolUtil {
public:
    CoolUtil() = delete;
    static runtime::ClassInfo& staticClass();

    static runtime::TypedArray<std::string> defaultDifficulties;  // "Easy", "Normal", "Hard"
    static std::string defaultDifficulty;                         // "Normal": no suffix
    static runtime::TypedArray<std::string> difficulties;         // of the chosen week or song

    // f rounded to the nearest multiple of 1 / snap, halves up.
    static double quantize(double f, double snap);
    // "" for the default difficulty, else "-" + name in song-path form ("-null" for no entry).
    // The index defaults to PlayState::storyDifficulty.
    static std::string getDifficultyFilePath(std::optional<int32_t> index = std::nullopt);
    static std::string difficultyString();
    static double boundTo(double value, double min, double max);
    // The trimmed lines of the file at the path; empty when there is no such file.
    static std::vector<std::string> coolTextFile(const std::string& path);
    // The whole text trimmed, split at "\n", each line trimmed.
    static std::vector<std::string> listFromString(const std::string& text);
    // The most frequent 32-bit colour of the frame-sized top-left area of the sprite's bitmap;
    // opaque black never wins over a counted colour.
    static uint32_t dominantColor(lumen::LumSprite& sprite);
    static std::vector<int32_t> numberArray(int32_t max, int32_t min = 0);
    static void precacheSound(const std::string& sound, const std::optional<std::string>& library = std::nullopt);
    static void precacheMusic(const std::string& sound, const std::optional<std::string>& library = std::nullopt);
    static void browserLoad(const std::string& site);
    // The address browserLoad opens: "http://" in front unless it starts with http:// or https://.
    static std::string browserAddress(const std::string& site);
};
