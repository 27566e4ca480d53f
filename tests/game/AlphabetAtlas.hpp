#pragma once
// A tiny letter atlas of our own, written into a test's game folder as a mod image: each
// style has its own frame size and colour, so layout and pictures show which frame a letter
// plays. Frames: lower case 20 x 50 red, upper case 26 x 60 yellow, bold 30 x 70 green,
// other normal characters 16 x 20 cyan, "question normal" 18 x 44 blue, "question bold"
// 32 x 64 magenta. "z" has no frames in any style.

#include <string>

#include "platform/BitmapData.hpp"
#include "platform/Rect.hpp"
#include "runtime/Object.hpp"

namespace alphabet_test {

struct Style {
    const char* suffix;
    int x, y, w, h;
    uint32_t color;
};

inline constexpr Style kLower{" lowercase", 0, 0, 20, 50, 0xFFFF0000};
inline constexpr Style kUpper{" uppercase", 20, 0, 26, 60, 0xFFFFFF00};
inline constexpr Style kBold{" bold", 46, 0, 30, 70, 0xFF00FF00};
inline constexpr Style kNormal{" normal", 76, 0, 16, 20, 0xFF00FFFF};
inline constexpr Style kQuestionNormal{" normal", 92, 0, 18, 44, 0xFF0000FF};
inline constexpr Style kQuestionBold{" bold", 110, 0, 32, 64, 0xFFFF00FF};

inline std::string subTexture(const std::string& name, const Style& s, int index = 0) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", index);
    return "<SubTexture name=\"" + name + digits + "\" x=\"" + std::to_string(s.x) + "\" y=\"" + std::to_string(s.y) +
           "\" width=\"" + std::to_string(s.w) + "\" height=\"" + std::to_string(s.h) + "\"/>";
}

// The atlas description: letters a to y, digits and the symbols the tests use.
inline std::string atlasXml() {
    std::string xml = "<TextureAtlas imagePath=\"alphabet.png\">";
    for (char c = 'a'; c < 'z'; ++c) {
        const std::string base(1, c);
        xml += subTexture(base + kLower.suffix, kLower) + subTexture(base + kLower.suffix, kLower, 1);
        xml += subTexture(base + kUpper.suffix, kUpper) + subTexture(base + kBold.suffix, kBold);
    }
    for (const char* base : {"0", "1", "7", "apostrophe", "period", "-", "_", "start quote", "&"}) {
        xml += subTexture(std::string(base) + kNormal.suffix, kNormal);
        xml += subTexture(std::string(base) + kBold.suffix, kBold);
    }
    xml += subTexture(std::string("question") + kQuestionNormal.suffix, kQuestionNormal);
    xml += subTexture(std::string("question") + kQuestionBold.suffix, kQuestionBold);
    return xml + "</TextureAtlas>";
}

inline void writeAtlasPng(const std::string& path) {
    auto bitmap = runtime::make<platform::BitmapData>(142, 70, true, 0x00000000);
    for (const Style* s : {&kLower, &kUpper, &kBold, &kNormal, &kQuestionNormal, &kQuestionBold})
        bitmap->fillRect(platform::Rect{s->x, s->y, s->w, s->h}, s->color);
    bitmap->savePng(path);
}

}  // namespace alphabet_test
