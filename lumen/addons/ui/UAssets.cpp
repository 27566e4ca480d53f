// Asset names, text case, build flags, bitmaps of graphic values and the scaled copies of
// images and tile sets that are made once and then served from the graphics cache.

#include <cmath>
#include <pugixml.hpp>

#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/FontFixer.hpp"
#include "lumen/addons/ui/UText.hpp"
#include "lumen/graphics/BitmapDraw.hpp"
#include "lumen/graphics/GraphicAssets.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/text/FontAssets.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/BitmapData.hpp"
#include "platform/BlendMode.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Utf.hpp"

namespace lumen {

// Shared scratch matrix, created by the first getMatrix call. It keeps whatever its last user left
// in it, so each user must reset it before adding a transform.
runtime::Ref<LumMatrix> U::_matrix;

namespace {

using utext::contains;
using utext::startsWith;

// The folder constants end in a slash because names are joined straight onto them.
constexpr std::string_view kGfxFolder = "assets/gfx/";
constexpr std::string_view kSfxFolder = "assets/sfx/";
constexpr std::string_view kFontFolder = "assets/fonts/";
constexpr std::string_view kStitch = ".stitch.txt";

// Many spellings of a style collapse to the letter that ends the font's file name: "Bold" gives
// "b", "italic" gives "i" and "bold-italic" gives "z". A missing or unknown style gives no suffix,
// which is the regular face.
std::string fontSuffix(std::optional<std::string_view> style) {
    const std::string s = runtime::utf::toLower(style.value_or(""));
    if (s == "b" || s == "bold") return "b";
    if (s == "i" || s == "italic") return "i";
    for (const char* z : {"bi", "bold-italic", "boldi", "bolditalic", "ib", "ibold", "italic-bold", "italicbold", "z"})
        if (s == z) return "z";
    return "";
}

// Byte length of the UTF-8 sequence that starts the text.
size_t firstCharLength(std::string_view s) {
    // The lead byte alone tells the length: 0xC3 has the top bits 110 and gives 2. A byte that
    // cannot lead a sequence counts as one character, so callers move on by at least one byte in
    // any text that is not empty.
    if (s.empty()) return 0;
    const unsigned char c = static_cast<unsigned char>(s[0]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text is clamped, so that both substr calls in the
    // callers stay in range.
    return n > s.size() ? s.size() : n;
}

LumGraphic* cached(const std::string& key) { return BitmapFrontEnd::current().get(key); }

runtime::Ref<platform::BitmapData> cachedBitmap(const std::string& key) {
    // A key that is not in the cache gives null instead of failing, and callers use that to fall
    // back or give up.
    LumGraphic* g = cached(key);
    return g ? g->bitmap : nullptr;
}

void store(const runtime::Ref<platform::BitmapData>& bitmap, bool unique, const std::string& key) {
    BitmapFrontEnd::current().add(runtime::Dynamic(bitmap), unique, key);
}

// A new transparent bitmap of the given size holding `source` drawn through the shared
// matrix scaled by (sx, sy).
runtime::Ref<platform::BitmapData> drawScaled(const platform::BitmapData& source, int width, int height, double sx,
                                              double sy, bool smooth) {
    auto out = runtime::make<platform::BitmapData>(width, height, true, 0u);
    LumMatrix* m = U::getMatrix();
    // The shared matrix still holds the scale of the previous draw, and without this reset the
    // scales would multiply.
    m->identity();
    m->scale(sx, sy);
    drawBitmap(*out, source, *m, smooth);
    return out;
}

// Colours over opaque black, with the source's own transparency kept.
runtime::Ref<platform::BitmapData> overBlack(const platform::BitmapData& scaled) {
    auto backed = runtime::make<platform::BitmapData>(scaled.width(), scaled.height(), true, 0xFF000000u);
    // This draws the source over the opaque black, which darkens see-through pixels but leaves
    // every pixel opaque. The loop below then puts the source's alpha back.
    backed->copyPixels(scaled, scaled.rect(), 0, 0, true);
    uint32_t* dst = backed->pixelsForWrite();
    const uint32_t* src = scaled.data();
    const size_t n = size_t(scaled.width()) * size_t(scaled.height());
    // The low 24 bits are the blended colour and the top 8 the alpha. A blended 0xFF808080 whose
    // source alpha is 0x80 becomes 0x80808080.
    for (size_t i = 0; i < n; ++i) dst[i] = (dst[i] & 0x00FFFFFFu) | (src[i] & 0xFF000000u);
    return backed;
}

}  // namespace

// ---- names ----

std::string U::gfx(std::optional<std::string_view> id, std::optional<std::string_view> dir1,
                   std::optional<std::string_view> dir2, std::optional<std::string_view> dir3,
                   std::optional<std::string_view> dir4, bool) {
    // Only the id is lower-cased; the folder names keep their case. For example, id "Hero-Idle"
    // with dir1 "Units" gives "assets/gfx/Units/hero_idle.png".
    std::string name = runtime::utf::toLower(id.value_or(""));
    std::string prefix;
    const std::optional<std::string_view> dirs[] = {dir1, dir2, dir3, dir4};
    for (const auto& dir : dirs) {
        // The first missing or empty folder ends the path, so folders given after a gap are
        // ignored.
        if (!dir || dir->empty()) break;
        prefix.append(*dir).append("/");
    }
    name = prefix + name;
    // Dashes become underscores in the folders as well as the id. A name that starts with "raw:"
    // keeps its dashes.
    if (!startsWith(name, "raw:")) name = utext::replaceAll(name, "-", "_");
    return get_gfx(name);
}

std::string U::get_gfx(std::string_view str) {
    // Names without ".jpg" in them are taken as PNG, so a plain "hero" becomes
    // "assets/gfx/hero.png".
    const std::string_view ext = contains(str, ".jpg") ? ".jpg" : ".png";
    std::string_view name = str;
    // The extension is taken off here and put back below, so "hero" and "hero.png" give the same
    // path. The size test leaves a bare ".png" alone.
    if (name.size() >= 5 && contains(name, ext)) name = name.substr(0, name.size() - 4);
    std::string result;
    // A raw name loses its four-letter mark and gets no folder. A name already under the graphics
    // folder is not prefixed twice, so a path built here can be passed through again.
    if (startsWith(name, "raw:") || startsWith(name, "RAW:")) result = std::string(name.substr(4)) + std::string(ext);
    else if (startsWith(name, kGfxFolder)) result = std::string(name) + std::string(ext);
    else result = std::string(kGfxFolder) + std::string(name) + std::string(ext);
    // A stitch description is a text file, so the image extension added above has to go:
    // "a.stitch.txt" first becomes "assets/gfx/a.stitch.txt.png" and ends as
    // "assets/gfx/a.stitch.txt".
    const std::string stitched = std::string(kStitch) + std::string(ext);
    if (contains(result, stitched)) result = utext::replaceAll(result, stitched, kStitch);
    return result;
}

std::string U::sfx(std::string_view str) {
    // Only the upper-case mark is recognised here. It drops the folder, but ".ogg" is still added.
    if (startsWith(str, "RAW:")) return std::string(str.substr(4)) + ".ogg";
    return std::string(kSfxFolder) + std::string(str) + ".ogg";
}

std::string U::fontStr(std::string_view str, std::optional<std::string_view> style) {
    // The style suffix comes after the name and before any extension, so the name should arrive
    // without one: "verdana" in bold gives "assets/fonts/verdanab".
    const std::string suffix = fontSuffix(style);
    if (!startsWith(str, kFontFolder)) return std::string(kFontFolder) + std::string(str) + suffix;
    return std::string(str) + suffix;
}

std::string U::_font(std::string_view str, std::optional<std::string_view> style) { return fontStr(str, style); }

std::string U::font(std::string_view str, std::optional<std::string_view> style,
                    std::optional<std::string_view> extension) {
    const std::string_view ext = extension.value_or(".ttf");
    std::string path = fontStr(str, style);
    // An extension already in the path is not added a second time.
    if (!contains(path, ext)) path.append(ext);
    // FontFixer may change the path, so the existence checks and the result use what it returns.
    path = FontFixer::add(path);
    if (!FontAssets::exists(path) && ext == ".ttf") {
        // The second call asks for ".otf", which fails the ".ttf" test above, so the recursion
        // stops after one step. When neither file exists, the ".ttf" path is returned and the
        // caller finds out on loading.
        const std::string otf = font(str, style, ".otf");
        if (FontAssets::exists(otf)) return otf;
    }
    return path;
}

std::string U::FU(std::string_view str) {
    // Cutting by the length of the first character keeps a multi-byte letter whole. Empty text
    // gives 0 and comes back empty.
    const size_t n = firstCharLength(str);
    return runtime::utf::toUpper(str.substr(0, n)) + std::string(str.substr(n));
}

std::string U::FUL(std::string_view str) {
    // Unlike FU, this also lowers the rest: "hELLO" becomes "Hello", where FU gives "HELLO".
    const size_t n = firstCharLength(str);
    return runtime::utf::toUpper(str.substr(0, n)) + runtime::utf::toLower(str.substr(n));
}

std::string U::FU_(std::string_view str) {
    std::string out;
    bool first = true;
    // Each word goes through FU, so only first letters change: "big bAD wolf" becomes "Big BAD
    // Wolf".
    for (const std::string& word : utext::split(str, " ")) {
        if (!first) out.push_back(' ');
        first = false;
        out.append(FU(word));
    }
    return out;
}

// The answer comes from a fixed list and ignores case. A flag that is not in the list counts as
// off.
bool U::checkHaxedef(std::string_view str) {
    const std::string s = runtime::utf::toLower(str);
    for (const char* on : {"cpp", "desktop", "lime_next", "next", "sys", "windows"})
        if (s == on) return true;
    return false;
}

// ---- bitmaps ----

U::BitmapRef U::getBmp(const runtime::Dynamic& asset) {
    // A bitmap is handed back as the same object, not a copy, so drawing on the result changes the
    // caller's bitmap.
    if (auto* bitmap = asset.as<platform::BitmapData>()) return BitmapRef(bitmap);
    std::optional<std::string> key;
    // A string is used as the key exactly as given, without passing through gfx, so it must
    // already be a full asset name or cache key.
    if (asset.isString()) key = asset.str();
    else if (auto* graphic = asset.as<LumGraphic>()) key = graphic->key;
    if (!key) return nullptr;
    // The cache is asked before the assets, so generated bitmaps that exist only under a cache key
    // are found too.
    if (BitmapRef bitmap = cachedBitmap(*key)) return bitmap;
    return GraphicAssets::getBitmapData(*key);
}

LumMatrix* U::getMatrix() {
    if (!_matrix) _matrix = runtime::make<LumMatrix>();
    return _matrix.get();
}

std::optional<std::string> U::loadScaledImage(std::string_view src, double W, double H, bool smooth) {
    const std::string path = gfx(src);
    BitmapRef bitmap = GraphicAssets::getBitmapData(path);
    if (!bitmap) return std::nullopt;
    // A negative width or height means the image's own size on that axis, so one side can be
    // scaled while the other stays.
    if (W < 0) W = bitmap->width();
    if (H < 0) H = bitmap->height();
    // When both sides together differ by at most 0.01 pixel, no copy is made and the plain path
    // serves as the key.
    if (std::fabs(W - bitmap->width()) + std::fabs(H - bitmap->height()) <= 0.01) return path;
    const int w = int(W), h = int(H);
    // The key holds whole pixels, so widths of 50.2 and 50.9 share one copy. The scale itself uses
    // the unrounded size.
    const std::string key = path + "_" + std::to_string(w) + "x" + std::to_string(h);
    if (!cached(key)) store(drawScaled(*bitmap, w, h, W / bitmap->width(), H / bitmap->height(), smooth), true, key);
    return key;
}

std::optional<std::string> U::loadMonoScaledImage(std::string_view src, double Scale, bool smooth,
                                                  bool checkFlxBitmap, bool solidBlack) {
    const std::string path = gfx(src);
    // With checkFlxBitmap the source must already be in the graphics cache, and the assets are not
    // tried.
    BitmapRef bitmap = checkFlxBitmap ? cachedBitmap(path) : GraphicAssets::getBitmapData(path);
    if (!bitmap) return std::nullopt;
    // A missing image has already returned nothing by now, so a bad scale throws only when the
    // image exists.
    if (Scale <= 0)
        throw runtime::Exception("Error! Scale must be positive & > 0! (Scale was = " + runtime::formatFloat(Scale) +
                                 ")");
    if (std::fabs(Scale - 1) <= 0.001) {
        // At a scale within 0.001 of 1 the original bitmap is stored under its own path, so the
        // returned key can be found in the cache just like a scaled one.
        store(bitmap, false, path);
        return path;
    }
    const std::string key = path + "_ScaleX" + runtime::formatFloat(Scale);
    if (!cached(key)) {
        BitmapRef scaled = drawScaled(*bitmap, int(bitmap->width() * Scale), int(bitmap->height() * Scale), Scale,
                                      Scale, smooth);
        if (solidBlack) {
            BitmapRef backed = overBlack(*scaled);
            // overBlack has made a bitmap of its own, so the intermediate one can be released at
            // once.
            scaled->dispose();
            scaled = backed;
        }
        store(scaled, true, key);
    }
    return key;
}

std::optional<std::string> U::loadImageScaleToHeight(std::string_view src, double Height, bool smooth,
                                                     bool checkFlxBitmap) {
    const std::string path = gfx(src);
    BitmapRef bitmap = checkFlxBitmap ? cachedBitmap(path) : GraphicAssets::getBitmapData(path);
    // The scale follows from the height alone and keeps the proportions: a 200 pixel high image
    // asked for at 50 gets 0.25. A missing image takes 1.0 only to avoid a null read, and the call
    // below then returns nothing.
    const double scale = bitmap ? Height / bitmap->height() : 1.0;
    return loadMonoScaledImage(path, scale, smooth, checkFlxBitmap, false);
}

U::BitmapRef U::scaleTileBmp(const std::string& orig_id, double scale, int32_t origW, int32_t origH, int32_t W,
                             int32_t H, bool smooth) {
    BitmapRef source = GraphicAssets::getBitmapData(orig_id);
    if (!source) source = cachedBitmap(orig_id);
    if (!source) return nullptr;
    // A tile size of 0 or less cuts no tile.
    const int tilesX = origW > 0 ? int(double(source->width()) / origW) : 0;
    const int tilesY = origH > 0 ? int(double(source->height()) / origH) : 0;
    if (W == -1) W = int32_t(origW * scale);
    if (H == -1) {
        H = int32_t(origH * scale);
        // The scale is recomputed from the whole-pixel height so that the drawn tile fills its
        // cell exactly. With origH 15 and a scale of 1.5, H is 22 and the scale becomes 22/15,
        // about 1.467. W was worked out before this, from the scale as passed in.
        scale = double(H) / origH;
    }
    // The caller gets a bitmap of its own here too, never the source itself. W and H play no part
    // on this path.
    if (std::fabs(scale - 1) <= 0.001) return source->clone();

    auto out = runtime::make<platform::BitmapData>(int(double(tilesX) * W), int(double(tilesY) * H), true, 0u);
    // A local matrix serves every tile, so the shared one stays untouched.
    LumMatrix m;
    m.scale(scale, scale);
    for (int r = 0; r < tilesY; ++r) {
        for (int c = 0; c < tilesX; ++c) {
            // Each tile is cut out and scaled by itself, because smoothing the whole sheet at once
            // would blend the edge pixels of neighbouring tiles.
            platform::BitmapData tile(origW, origH, true, 0u);
            tile.copyPixels(*source, platform::Rect{c * origW, r * origH, origW, origH}, 0, 0, false);
            platform::BitmapData scaled(W, H, true, 0u);
            drawBitmap(scaled, tile, m, smooth);
            out->copyPixels(scaled, scaled.rect(), c * W, r * H, false);
        }
    }
    return out;
}

std::string U::scaleAndStoreTileset(const std::string& orig_id, double scale, int32_t origW, int32_t origH,
                                    int32_t W, int32_t H, bool smooth) {
    // The key uses the scale as requested, not the one scaleTileBmp adjusts to whole pixels, so a
    // repeated request finds its copy. It is returned even when there was no source.
    const std::string key = orig_id + "_x" + runtime::formatFloat(scale);
    if (!cached(key)) {
        // Nothing is stored when there is no source image.
        if (BitmapRef bitmap = scaleTileBmp(orig_id, scale, origW, origH, W, H, smooth)) store(bitmap, false, key);
    }
    return key;
}

// ---- blend modes and image attributes ----

platform::BlendMode U::blendModeFromString(std::string_view str) {
    using platform::BlendMode;
    // Names are in lower case because the text is lowered before the search.
    static const std::pair<const char*, BlendMode> kModes[] = {
        {"add", BlendMode::ADD},           {"alpha", BlendMode::ALPHA},         {"darken", BlendMode::DARKEN},
        {"difference", BlendMode::DIFFERENCE}, {"erase", BlendMode::ERASE},     {"hardlight", BlendMode::HARDLIGHT},
        {"invert", BlendMode::INVERT},     {"layer", BlendMode::LAYER},         {"lighten", BlendMode::LIGHTEN},
        {"multiply", BlendMode::MULTIPLY}, {"normal", BlendMode::NORMAL},       {"overlay", BlendMode::OVERLAY},
        {"screen", BlendMode::SCREEN},     {"subtract", BlendMode::SUBTRACT}};
    const std::string s = runtime::utf::toLower(str);
    for (const auto& [name, mode] : kModes)
        if (s == name) return mode;
    // Unknown text falls back to normal blending, so a misspelt mode draws plainly and raises no
    // error.
    return BlendMode::NORMAL;
}

platform::BlendMode U::xml_blend(const pugi::xml_node& x, std::string_view att) {
    return blendModeFromString(xml_str(x, att, true, "normal"));
}

std::string U::xml_gfx(const pugi::xml_node& data, std::string_view att, bool) {
    const std::string value = xml_str(data, att);
    // An absent attribute must stay empty, because gfx would turn it into "assets/gfx/.png".
    return value.empty() ? std::string() : gfx(value);
}

}  // namespace lumen
