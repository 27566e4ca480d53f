/*
 * Turns loosely typed image values into bitmaps and cache keys, completes sound ids, and holds the
 * logo as a table of coloured outlines. The resolve functions test a value in the same order
 * (bitmap, class, string), so one value gives a matching bitmap and key. Lookups that find nothing
 * return null or an empty optional. The static strings can be changed while the program runs, and
 * each call reads their current value.
 */
#include "lumen/system/LumAssets.hpp"

#include "lumen/graphics/ClassRefConv.hpp"
#include "lumen/graphics/GraphicAssets.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/VectorGraphics.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/system/GraphicVirtualInput.hpp"
#include "lumen/system/VirtualInputData.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassInfo.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Dynamic;
using runtime::Ref;

// Written without a dot, since soundId adds one.
std::string LumAssets::defaultSoundExtension = "ogg";
std::string LumAssets::FONT_DEFAULT = "Nokia Cellphone FC Small";
std::string LumAssets::FONT_DEBUGGER = "Monsterrat";
LumAssets::SoundLoader LumAssets::soundLoader = nullptr;

namespace {

struct LogoPiece {
    uint32_t color;
    std::initializer_list<std::pair<double, double>> vertices;
};

// Centre, then the four corners; each outline ends where it starts.
const LogoPiece kLogo[] = {
    {0x00B922, {{50, 13}, {51, 13}, {87, 50}, {87, 51}, {51, 87}, {50, 87}, {13, 51}, {13, 50}, {50, 13}}},
    {0xFFC132, {{0, 0}, {25, 0}, {50, 13}, {13, 50}, {0, 25}, {0, 0}}},
    {0xF5274E, {{100, 0}, {75, 0}, {51, 13}, {87, 50}, {100, 25}, {100, 0}}},
    {0x3641FF, {{0, 100}, {25, 100}, {50, 87}, {13, 51}, {0, 75}, {0, 100}}},
    {0x04CDFB, {{100, 100}, {75, 100}, {51, 87}, {87, 51}, {100, 75}, {100, 100}}},
};

// The length test must come first: the sizes are unsigned, so subtracting a longer tail would wrap
// round to a huge offset. Case counts, so ".OGG" does not match ".ogg".
bool endsWith(const std::string& s, const char* tail) {
    const std::string_view t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

// An index outside the table gives an empty outline here and colour 0 in logoColor. No piece uses
// colour 0, so it can be told from a real one.
std::vector<std::pair<double, double>> LumAssets::logoPiece(int piece) {
    if (piece < 0 || piece >= int(std::size(kLogo))) return {};
    return std::vector<std::pair<double, double>>(kLogo[piece].vertices);
}

uint32_t LumAssets::logoColor(int piece) {
    return piece >= 0 && piece < int(std::size(kLogo)) ? kLogo[piece].color : 0;
}

void LumAssets::drawLogo(VectorGraphics& graphics) {
    for (const LogoPiece& piece : kLogo) {
        graphics.beginFill(piece.color);
        bool first = true;
        for (const auto& [x, y] : piece.vertices) {
            // The first vertex only places the pen. The last one repeats it, so the lines close
            // the outline by themselves.
            if (first) graphics.moveTo(x, y);
            else graphics.lineTo(x, y);
            first = false;
        }
        graphics.endFill();
    }
}

Ref<BitmapData> LumAssets::getBitmapData(const std::string& id) {
    // Unknown ids stop here, so the registry is never asked to load something it does not list.
    if (!GraphicAssets::exists(id)) return nullptr;
    return GraphicAssets::getBitmapData(id);
}

Ref<BitmapData> LumAssets::getBitmapFromClass(const runtime::ClassInfo* source) {
    if (!source) return nullptr;
    // The class is built with no arguments, so its constructor must have defaults for all of them.
    // The type is checked only afterwards: an object that is not a bitmap is still constructed,
    // then dropped as the reference goes out of scope.
    Ref<runtime::Object> instance = source->createInstance({});
    return Ref<BitmapData>(dynamic_cast<BitmapData*>(instance.get()));
}

Ref<BitmapData> LumAssets::resolveBitmapData(const Dynamic& graphic) {
    // A bitmap is returned as it is, not copied, so changes made through the result show in the
    // caller's bitmap. A class value gives a fresh instance on each call.
    if (BitmapData* bitmap = graphic.as<BitmapData>()) return Ref<BitmapData>(bitmap);
    if (graphic.isClass()) return getBitmapFromClass(graphic.classInfo());
    if (graphic.isString()) return getBitmapData(graphic.str());
    return nullptr;
}

std::optional<std::string> LumAssets::resolveKey(const Dynamic& graphic, const std::optional<std::string>& key) {
    if (key) return key;
    // A bitmap carries no name to serve as a key, so without a given key the result is empty.
    if (graphic.as<BitmapData>()) return std::nullopt;
    if (graphic.isClass()) return graphic.classInfo()->name();
    if (graphic.isString()) return graphic.str();
    return std::nullopt;
}

std::string LumAssets::soundId(const std::string& id) {
    if (endsWith(id, ".mp3") || endsWith(id, ".ogg") || endsWith(id, ".wav")) return id;
    // With the default extension "beep" becomes "beep.ogg". Another ending is not recognised as an
    // extension: "beep.flac" becomes "beep.flac.ogg".
    return id + "." + defaultSoundExtension;
}

Ref<runtime::Object> LumAssets::getSound(const std::string& id) {
    const std::string full = soundId(id);
    return soundLoader ? soundLoader(full) : nullptr;
}

Ref<LumAtlasFrames> LumAssets::getVirtualInputFrames() {
    Ref<BitmapData> sheet = runtime::make<GraphicVirtualInput>(0, 0);
    Ref<LumGraphic> graphic = LumGraphic::fromBitmapData(sheet);
    // The packer text must describe the same layout as the sheet made above, because the frames
    // are cut from it by that text alone.
    const std::string text = runtime::make<VirtualInputData>()->toString();
    return LumAtlasFrames::fromSpriteSheetPacker(Dynamic(graphic), text);
}

}  // namespace lumen

using lumen::LumAssets;
using runtime::Dynamic;

RT_REFLECT(LumAssets, "lumen.system.LumAssets", void) {
    using runtime::arg;
    using runtime::opt;
    b.staticField("defaultSoundExtension", &LumAssets::defaultSoundExtension)
        .staticField("FONT_DEFAULT", &LumAssets::FONT_DEFAULT)
        .staticField("FONT_DEBUGGER", &LumAssets::FONT_DEBUGGER)
        .rawStaticMethod("drawLogo",
                         [](runtime::Args a) {
                             // The emptiness test guards a[0]. A missing argument and one of
                             // another type both end in the null object error.
                             lumen::VectorGraphics* g = a.empty() ? nullptr : a[0].as<lumen::VectorGraphics>();
                             if (!g) runtime::throwNullObject();
                             LumAssets::drawLogo(*g);
                             return Dynamic();
                         })
        .staticMethod("getBitmapData", &LumAssets::getBitmapData, arg("id"))
        .staticMethod("getBitmapFromClass", &LumAssets::getBitmapFromClass, arg("source"))
        .staticMethod("resolveBitmapData", &LumAssets::resolveBitmapData, opt("graphic"))
        .staticMethod("resolveKey", &LumAssets::resolveKey, opt("graphic"), opt("key"))
        .staticMethod("getSound", &LumAssets::getSound, arg("id"))
        .staticMethod("getVirtualInputFrames", &LumAssets::getVirtualInputFrames);
}
