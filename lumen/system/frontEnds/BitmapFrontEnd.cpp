/*
 * Keeps graphics in a map by key and decides how keys are formed, made unique and dropped. add and
 * create hand their source to LumGraphic's factories, while addGraphic files a finished graphic
 * under its own key. Lookups by key go through get, so the uniqueness test and the clean-ups agree
 * on what counts as cached. The clean-ups look each key up again as they reach it, and take the
 * key out before they destroy its graphic. The reflection block opens these operations to scripts
 * and declares which objects some of them destroy.
 */
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"

#include "lumen/LumG.hpp"
#include "lumen/graphics/ClassRefConv.hpp"
#include "lumen/graphics/GraphicAssets.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/frames/LumImageFrame.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Renderer.hpp"
#include "runtime/ClassInfo.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Ref;

namespace {

// The empty test has to come first, since back() on an empty string is undefined.
bool endsWithDigit(const std::string& s) { return !s.empty() && s.back() >= '0' && s.back() <= '9'; }

}  // namespace

BitmapFrontEnd::BitmapFrontEnd() {
    _lastUniqueKeyIndex = 0;
    reset();
}

BitmapFrontEnd::~BitmapFrontEnd() {
    // A picture and the frame collections cut from it hold each other, so dropping the cache
    // (the engine's goes at exit) would free neither: what it still files lets go of its
    // collections. Nothing more is done to them this late (other statics may be gone).
    for (auto& [key, graphic] : _cache) {
        if (!graphic) continue;
        graphic->_imageFrame = nullptr;
        graphic->frameCollections.reset();
        graphic->frameCollectionTypes.reset();
    }
}

BitmapFrontEnd& BitmapFrontEnd::current() {
    if (!LumG::bitmap) LumG::bitmap = runtime::make<BitmapFrontEnd>();
    return *LumG::bitmap;
}

int32_t BitmapFrontEnd::get_maxTextureSize() const {
    const platform::Renderer* renderer = platform::Renderer::current();
    return renderer ? renderer->maxTextureSize() : 0;
}

LumFrame* BitmapFrontEnd::get_whitePixel() {
    // The kept frame can outlive its graphic, for reset destroys persistent graphics as well. It
    // is made afresh when it has lost its parts or its parent, or when that parent is destroyed.
    if (!_whitePixel || !_whitePixel->hasParts() || !_whitePixel->parent || _whitePixel->parent->isDestroyed()) {
        Ref<BitmapData> white = runtime::make<BitmapData>(10, 10, true, 0xFFFFFFFFu);
        Ref<LumGraphic> graphic = add(runtime::Dynamic(white), true, std::string("whitePixels"));
        // persist shields it from removeIfNoUse, clearCache and clearUnused. remove, removeByKey
        // and reset do not look at the flag.
        graphic->persist = true;
        _whitePixel = graphic->get_imageFrame()->get_frame();
    }
    return _whitePixel.get();
}

// ---- lookup and filing ----

Ref<LumGraphic> BitmapFrontEnd::add(const runtime::Dynamic& source, bool unique, std::optional<std::string> key) {
    if (LumGraphic* graphic = source.as<LumGraphic>())
        return LumGraphic::fromGraphic(Ref<LumGraphic>(graphic), unique, std::move(key));
    if (BitmapData* bitmap = source.as<BitmapData>())
        return LumGraphic::fromBitmapData(Ref<BitmapData>(bitmap), unique, std::move(key));
    return LumGraphic::fromAssetKey(source.toString(), unique, std::move(key));
}

// A null graphic, or one without a key, is handed back without being filed. A different graphic
// already under the key is replaced but not destroyed; the cache just lets go of it.
Ref<LumGraphic> BitmapFrontEnd::addGraphic(Ref<LumGraphic> graphic) {
    if (graphic && graphic->key) _cache[*graphic->key] = graphic;
    return graphic;
}

LumGraphic* BitmapFrontEnd::get(const std::string& key) const {
    auto it = _cache.find(key);
    // One destroyed while filed (a script's call) is as good as gone: the key is made afresh.
    return it == _cache.end() || !it->second || it->second->isDestroyed() ? nullptr : it->second.get();
}

Ref<LumGraphic> BitmapFrontEnd::create(int32_t width, int32_t height, int32_t color, bool unique,
                                       std::optional<std::string> key) {
    return LumGraphic::fromRectangle(width, height, color, unique, std::move(key));
}

// ---- keys ----

std::string BitmapFrontEnd::generateKey(const std::optional<std::string>& systemKey,
                                        const std::optional<std::string>& userKey, bool unique) {
    // The user's key wins over the system's. Without unique the chosen key is returned even if it
    // is cached, which lets a caller find the existing graphic; with neither key given, one is
    // made from the default base.
    std::optional<std::string> k = userKey ? userKey : systemKey;
    if (unique || !k) return getUniqueKey(k);
    return *k;
}

std::string BitmapFrontEnd::getUniqueKey(const std::optional<std::string>& base) {
    const std::string b = base ? *base : std::string("pixels");
    // A free base is returned unchanged. Nothing is reserved by this: until a graphic is filed
    // under the key, asking again gives the same answer.
    if (!checkCache(b)) return b;
    // A base that ends in a digit gets a separator, or its number would run into the
    // base's own digits: "8x8:-1" + 1 must not read as the key of the colour -11.
    const std::string stem = endsWithDigit(b) ? b + "#" : b;
    // Counting goes on from the last number handed out, whatever its base was. With the counter at
    // 0 and both pixels and icon cached, asking for pixels gives pixels1, and asking for icon
    // after that gives icon2, not icon1.
    int32_t n = _lastUniqueKeyIndex;
    std::string candidate;
    // Each candidate is still tested, because a caller may have filed a key such as pixels3 by its
    // own choice.
    do {
        ++n;
        candidate = stem + std::to_string(n);
    } while (checkCache(candidate));
    _lastUniqueKeyIndex = n;
    return candidate;
}

std::string BitmapFrontEnd::getKeyWithSpacesAndBorders(const std::string& key, LumPoint* frameSize,
                                                       LumPoint* frameSpacing, LumPoint* frameBorder,
                                                       LumRect* region) const {
    using runtime::formatFloat;
    // The parts are appended in a fixed order and a null part leaves no trace, so the same cut of
    // the same picture gives the same key. With a frame size and spacing alone, tiles grows to
    // tiles_FrameSize:w_h_Spaces:x_y. Changing the order or the labels changes the keys of all
    // such cuts.
    std::string result = key;
    if (region)
        result += "_Region:" + formatFloat(region->x) + "_" + formatFloat(region->y) + "_" +
                  formatFloat(region->width) + "_" + formatFloat(region->height);
    if (frameSize) result += "_FrameSize:" + formatFloat(frameSize->x) + "_" + formatFloat(frameSize->y);
    if (frameSpacing) result += "_Spaces:" + formatFloat(frameSpacing->x) + "_" + formatFloat(frameSpacing->y);
    if (frameBorder) result += "_Border:" + formatFloat(frameBorder->x) + "_" + formatFloat(frameBorder->y);
    return result;
}

std::string BitmapFrontEnd::getKeyForClass(const runtime::ClassInfo* cls) const {
    return cls ? cls->name() : std::string("null");
}

// Compares by identity, not by pixels, so an equal copy of a cached bitmap is not found. The scan
// is linear in the size of the cache.
std::optional<std::string> BitmapFrontEnd::findKeyForBitmap(const BitmapData* bitmap) const {
    // Nothing changes the map during this walk, so it needs no snapshot.
    for (const auto& [k, graphic] : _cache)
        if (graphic && graphic->bitmap.get() == bitmap) return k;
    return std::nullopt;
}

// Erasing from an unordered_map invalidates an iterator standing on the erased entry, and
// inserting may rehash; copied keys survive both. Their order is the map's own, so no walk may
// rely on it.
std::vector<std::string> BitmapFrontEnd::keySnapshot() const {
    std::vector<std::string> keys;
    keys.reserve(_cache.size());
    for (const auto& entry : _cache) keys.push_back(entry.first);
    return keys;
}

// ---- removal ----

void BitmapFrontEnd::removeKey(const std::optional<std::string>& key) {
    if (!key) return;
    // The key leaves GraphicAssets as well as this map. The graphic is not destroyed here: callers
    // that want that do it themselves, holding their own reference across this call.
    GraphicAssets::removeBitmapData(*key);
    _cache.erase(*key);
}

void BitmapFrontEnd::remove(LumGraphic* graphic) {
    if (!graphic) return;
    Ref<LumGraphic> keep(graphic);  // the cache entry may be the last reference
    // The key goes before the graphic is destroyed, so a lookup made during destroy no longer
    // finds it. A graphic without a key is still destroyed.
    if (graphic->key) removeKey(graphic->key);
    graphic->destroy();
}

void BitmapFrontEnd::removeByKey(const std::optional<std::string>& key) {
    if (!key) return;
    // The reference is taken before the key is erased, as the cache may hold the last one. If get
    // finds nothing live, the key is still removed.
    Ref<LumGraphic> graphic(get(*key));
    removeKey(key);
    if (graphic) graphic->destroy();
}

void BitmapFrontEnd::removeIfNoUse(LumGraphic* graphic) {
    // Unlike clearUnused, this does not consult _destroyOnNoUse.
    if (graphic && graphic->_useCount == 0 && !graphic->persist) remove(graphic);
}

// ---- clean-ups ----

void BitmapFrontEnd::clearCache() {
    for (const std::string& k : keySnapshot()) {
        Ref<LumGraphic> graphic(get(k));
        // Persistent graphics and those in use are spared. An unused graphic goes even when its
        // _destroyOnNoUse is off, which is where this differs from clearUnused.
        if (!graphic || graphic->persist || graphic->_useCount > 0) continue;
        removeKey(k);
        graphic->destroy();
    }
}

void BitmapFrontEnd::clearUnused() {
    for (const std::string& k : keySnapshot()) {
        // A plain pointer is enough here: it is only read before removeByKey, which takes its own
        // reference.
        LumGraphic* graphic = get(k);
        if (graphic && graphic->_useCount <= 0 && !graphic->persist && graphic->_destroyOnNoUse) removeByKey(k);
    }
}

void BitmapFrontEnd::reset() {
    for (const std::string& k : keySnapshot()) {
        Ref<LumGraphic> graphic(get(k));
        // Removed whether or not get found a graphic, so entries whose graphic was already
        // destroyed go as well. Neither persist nor the use count is asked.
        removeKey(k);
        if (graphic) graphic->destroy();
    }
}

// Read straight from the map without get's filter, so a graphic that is already destroyed but
// still filed is listed too.
std::vector<const runtime::Object*> BitmapFrontEnd::endedByReset() const {
    std::vector<const runtime::Object*> out;
    out.reserve(_cache.size());
    for (const auto& [key, graphic] : _cache) out.push_back(graphic.get());
    return out;
}

void BitmapFrontEnd::dumpCache() {
    for (const std::string& k : keySnapshot()) {
        // The reference keeps the graphic alive through the call even if its key is removed
        // meanwhile. The three walks below hold one for the same reason.
        Ref<LumGraphic> graphic(get(k));
        if (graphic && graphic->get_canBeDumped()) graphic->dump();
    }
}

void BitmapFrontEnd::undumpCache() {
    for (const std::string& k : keySnapshot()) {
        Ref<LumGraphic> graphic(get(k));
        // Only graphics that were dumped are restored, so calling this twice, or without a dump
        // before it, leaves the others alone.
        if (graphic && graphic->isDumped) graphic->undump();
    }
}

void BitmapFrontEnd::onAssetsReload(const runtime::Dynamic&) {
    for (const std::string& k : keySnapshot()) {
        Ref<LumGraphic> graphic(get(k));
        if (graphic && graphic->get_canBeDumped()) graphic->onAssetsReload();
    }
}

void BitmapFrontEnd::onContext() {
    for (const std::string& k : keySnapshot()) {
        Ref<LumGraphic> graphic(get(k));
        if (graphic && graphic->isDumped) graphic->onContext();
    }
}

}  // namespace lumen

using lumen::BitmapFrontEnd;
using runtime::Dynamic;

namespace {
// Wraps a single object, or null when there is none, in the list form that the ends callbacks
// return.
std::vector<const runtime::Object*> ended(const runtime::Object* o) { return {o}; }
}  // namespace

RT_REFLECT(BitmapFrontEnd, "lumen.system.frontEnds.BitmapFrontEnd", void) {
    BitmapFrontEnd::staticClass().setOneOfAKind();  // LumG's own, made once as the game starts
    using runtime::Args;
    using runtime::arg;
    using runtime::opt;
    b.property("maxTextureSize", &BitmapFrontEnd::get_maxTextureSize, nullptr)
        .property("whitePixel", &BitmapFrontEnd::get_whitePixel, nullptr)
        .field("_cache",
               [](BitmapFrontEnd& f) {
                   // The map is filled anew on each read, so adding or erasing entries in it does
                   // not touch the cache. The graphics in it are the cached ones themselves.
                   Dynamic map = Dynamic::stringMap();
                   for (const auto& [k, g] : f._cache) map.smap().items.emplace(k, Dynamic(g));
                   return map;
               },
               nullptr)
        .field("_whitePixel", &BitmapFrontEnd::_whitePixel)
        .field("_lastUniqueKeyIndex", &BitmapFrontEnd::_lastUniqueKeyIndex)
        .method("add", &BitmapFrontEnd::add, opt("graphic"), arg("unique", false), opt("key"))
        .method("addGraphic", &BitmapFrontEnd::addGraphic, arg("graphic"))
        .method("get", &BitmapFrontEnd::get, arg("key"))
        .method("checkCache", &BitmapFrontEnd::checkCache, arg("key"))
        .method("create", &BitmapFrontEnd::create, arg("width"), arg("height"), arg("color"), arg("unique", false),
                opt("key"))
        .method("generateKey", &BitmapFrontEnd::generateKey, opt("systemKey"), opt("userKey"), arg("unique", false))
        .method("getUniqueKey", &BitmapFrontEnd::getUniqueKey, opt("baseKey"))
        .method("getKeyWithSpacesAndBorders", &BitmapFrontEnd::getKeyWithSpacesAndBorders, arg("key"),
                opt("frameSize"), opt("frameSpacing"), opt("frameBorder"), opt("region"))
        .method("getKeyForClass", &BitmapFrontEnd::getKeyForClass, arg("source"))
        .method("findKeyForBitmap", &BitmapFrontEnd::findKeyForBitmap, arg("bmd"))
        .method("remove", &BitmapFrontEnd::remove, opt("graphic"))
        .method("removeByKey", &BitmapFrontEnd::removeByKey, opt("key"))
        .method("removeIfNoUse", &BitmapFrontEnd::removeIfNoUse, opt("graphic"))
        .method("removeKey", &BitmapFrontEnd::removeKey, opt("key"))
        .method("clearCache", &BitmapFrontEnd::clearCache)
        .method("clearUnused", &BitmapFrontEnd::clearUnused)
        .method("reset", &BitmapFrontEnd::reset)
        // Each of these destroys the graphics it takes out, in use or not.
        .ends("remove", [](BitmapFrontEnd&, Args a) { return ended(a.empty() ? nullptr : a[0].as<lumen::LumGraphic>()); })
        .ends("removeByKey",
              [](BitmapFrontEnd& f, Args a) { return ended(a.empty() || !a[0].isString() ? nullptr : f.get(a[0].str())); })
        .ends("reset", [](BitmapFrontEnd& f, Args) { return f.endedByReset(); })
        .method("dumpCache", &BitmapFrontEnd::dumpCache)
        .method("undumpCache", &BitmapFrontEnd::undumpCache)
        .method("onAssetsReload", &BitmapFrontEnd::onAssetsReload, opt("event"))
        .method("onContext", &BitmapFrontEnd::onContext)
        .method("get_maxTextureSize", &BitmapFrontEnd::get_maxTextureSize)
        .method("get_whitePixel", &BitmapFrontEnd::get_whitePixel);
}
