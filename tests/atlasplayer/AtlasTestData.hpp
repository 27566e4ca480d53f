/*
 * Writes atlas JSON by nesting plain text: elements go into keyframe, keyframes into layer, layers
 * into symbol, and symbols into animation, whose result library parses together with a sprite map
 * and a generated sheet. Lists are passed as text already joined with commas, and nothing is
 * escaped or checked, so a test can also pass broken pieces on purpose.
 */
#pragma once
// Small atlases written inline: JSON texts for symbols, layers and keyframes, and a library
// built from them.

#include <string>

#include "atlasplayer/displayobject/SpriteAnimationLibrary.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Json.hpp"

namespace atlastest {

// The 2D part sits in m00, m01, m10 and m11 and the translation in m30 and m31; the rest is the
// identity. matrix(2, 0, 0, 2, 3, 4) doubles the size and moves by (3, 4).
inline std::string matrix(double a = 1, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0) {
    auto n = [](double v) { return runtime::stringifyJson(runtime::Dynamic(v)); };
    return R"({"m00":)" + n(a) + R"(,"m01":)" + n(b) + R"(,"m02":0,"m03":0,"m10":)" + n(c) + R"(,"m11":)" + n(d) +
           R"(,"m12":0,"m13":0,"m20":0,"m21":0,"m22":1,"m23":0,"m30":)" + n(tx) + R"(,"m31":)" + n(ty) +
           R"(,"m32":0,"m33":1})";
}

// An instance element of a symbol; `extra` is more keys, each with a leading comma.
inline std::string inst(const std::string& name, const std::string& extra = "", const std::string& m = matrix()) {
    return R"({"SYMBOL_Instance":{"SYMBOL_name":")" + name + R"(","Matrix3D":)" + m + extra + "}}";
}

// Places a sheet piece by a Position alone, without a matrix.
inline std::string sprite(const std::string& name, double x = 0, double y = 0) {
    auto n = [](double v) { return runtime::stringifyJson(runtime::Dynamic(v)); };
    return R"({"ATLAS_SPRITE_instance":{"name":")" + name + R"(","Position":{"x":)" + n(x) + R"(,"y":)" + n(y) + "}}}";
}

inline std::string keyframe(int index, int duration, const std::string& elements = "",
                            const std::string& label = "") {
    std::string k = R"({"index":)" + std::to_string(index) + R"(,"duration":)" + std::to_string(duration);
    // An empty label leaves the name key out altogether, so the keyframe is unlabelled rather than
    // labelled with an empty name.
    if (!label.empty()) k += R"(,"name":")" + label + "\"";
    return k + R"(,"elements":[)" + elements + "]}";
}

inline std::string layer(const std::string& keyframes, const std::string& name = "L") {
    return R"({"Layer_name":")" + name + R"(","Frames":[)" + keyframes + "]}";
}

// Layers are given front first, the order in which the file lists them; the library turns them
// round for drawing.
inline std::string symbol(const std::string& name, const std::string& layers) {
    return R"({"SYMBOL_name":")" + name + R"(","TIMELINE":{"LAYERS":[)" + layers + "]}}";
}

// The main animation is a single symbol object outside the dictionary, while symbols is a
// comma-joined list that may be empty.
inline std::string animation(const std::string& main, const std::string& symbols = "",
                             const std::string& metadata = R"({"framerate":24})") {
    return R"({"ANIMATION":)" + main + R"(,"SYMBOL_DICTIONARY":{"Symbols":[)" + symbols + R"(]},"metadata":)" +
           metadata + "}";
}

// Sprites "a" (0, 0, 2, 2) and "b" (2, 0, 2, 2) of a 4 x 2 sheet.
inline const char* kSpriteMap =
    R"({"ATLAS":{"SPRITES":[{"SPRITE":{"name":"a","x":0,"y":0,"w":2,"h":2}},{"SPRITE":{"name":"b","x":2,"y":0,"w":2,"h":2}}]}})";

inline runtime::Ref<atlasplayer::SpriteAnimationLibrary> library(const std::string& animationText,
                                                                 const std::string& spriteMap = kSpriteMap) {
    // The sheet starts opaque red and its right half is painted blue, so sprite "a" reads as red
    // and sprite "b" as blue.
    auto sheet = runtime::make<platform::BitmapData>(4, 2, true, 0xFFFF0000);
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) sheet->setPixel32(x, y, 0xFF0000FF);
    return runtime::make<atlasplayer::SpriteAnimationLibrary>(runtime::parseJson(animationText),
                                                              runtime::parseJson(spriteMap), sheet);
}

}  // namespace atlastest
