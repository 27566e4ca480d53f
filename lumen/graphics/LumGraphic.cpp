/*
 * Wraps a bitmap as a shareable graphic with a cache key, a use count and the frame collections
 * cut from it. The from... factories mostly work alike: build a key, return the cached graphic if
 * there is one, otherwise obtain the pixels and hand them to createGraphic, which registers the
 * result with the BitmapFrontEnd cache. Some also record the asset id or class the pixels came
 * from, which getBitmapFromSystem needs to load them again for undump. When the use count falls to
 * zero, a graphic marked for it and not persistent is removed from the cache. After destroy, the
 * frame collections are gone and asking for them throws.
 */
#include "lumen/graphics/LumGraphic.hpp"

#include "lumen/graphics/ClassRefConv.hpp"
#include "lumen/graphics/GraphicAssets.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/frames/LumFramesCollection.hpp"
#include "lumen/graphics/frames/LumImageFrame.hpp"
#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/util/LabelValuePair.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassInfo.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Ref;

// Taken by graphics constructed without an explicit persist value; changing it does not touch
// existing ones.
bool LumGraphic::defaultPersist = false;

namespace {

// Fetched anew on each call rather than stored, so the front end current at that moment is used.
BitmapFrontEnd& cache() { return BitmapFrontEnd::current(); }

// An instance of a bitmap class, made with no arguments; null when it is not a bitmap.
Ref<BitmapData> bitmapOfClass(const runtime::ClassInfo* cls) {
    if (!cls) return nullptr;
    Ref<runtime::Object> instance = cls->createInstance({});
    return Ref<BitmapData>(dynamic_cast<BitmapData*>(instance.get()));
}

// The part of a cache key that tells one frame of a graphic from another: its name, or for unnamed
// frames its rectangle. A frame with neither throws.
std::string frameKeyPart(const LumFrame& frame) {
    if (frame.name) return *frame.name;
    if (!frame.frame) runtime::throwNullObject();
    const LumRect& r = *frame.frame;
    return LumStringUtil::getDebugString({LabelValuePair::weak("x", r.x), LabelValuePair::weak("y", r.y),
                                          LabelValuePair::weak("w", r.width), LabelValuePair::weak("h", r.height)});
}

}  // namespace

// Both frame containers start present but empty; an absent frameCollections later means destroyed.
// A null bitmap is accepted, as set_bitmap skips it.
LumGraphic::LumGraphic(std::optional<std::string> graphicKey, Ref<BitmapData> pixels, std::optional<bool> persistent)
    : key(std::move(graphicKey)),
      persist(persistent.value_or(defaultPersist)),
      frameCollections(CollectionMap{}),
      frameCollectionTypes(std::vector<LumFrameCollectionType>{}) {
    set_bitmap(std::move(pixels));
    shader = runtime::make<LumGraphicsShader>();
}

LumGraphic::~LumGraphic() = default;

// ---- construction ----

Ref<LumGraphic> LumGraphic::createGraphic(Ref<BitmapData> pixels, std::optional<std::string> graphicKey,
                                          bool makeUnique, bool useCache) {
    // Cloned before the graphic is built, so later drawing into a unique graphic leaves the
    // caller's bitmap as it was.
    if (makeUnique && pixels) pixels = pixels->clone();
    Ref<LumGraphic> graphic;
    if (useCache) {
        graphic = runtime::make<LumGraphic>(std::move(graphicKey), std::move(pixels));
        graphic->unique = makeUnique;
        cache().addGraphic(graphic);
    } else {
        // Outside the cache there is no key: a key passed by the caller is dropped.
        graphic = runtime::make<LumGraphic>(std::nullopt, std::move(pixels));
    }
    return graphic;
}

Ref<LumGraphic> LumGraphic::fromAssetKey(const std::string& source, bool makeUnique,
                                         std::optional<std::string> userKey, bool useCache) {
    if (!useCache) {
        Ref<BitmapData> pixels = GraphicAssets::getBitmapData(source);
        return pixels ? createGraphic(pixels, std::move(userKey), makeUnique, false) : nullptr;
    }
    const std::string k = cache().generateKey(source, userKey, makeUnique);
    // Checked before loading, so a repeated request does not decode the image again.
    if (LumGraphic* found = cache().get(k)) return Ref<LumGraphic>(found);
    Ref<BitmapData> pixels = GraphicAssets::getBitmapData(source);
    // A failed load returns before createGraphic, so nothing is cached and a later call tries
    // again.
    if (!pixels) return nullptr;
    Ref<LumGraphic> graphic = createGraphic(pixels, k, makeUnique, true);
    // Remembers the origin, so that getBitmapFromSystem can load the image again.
    graphic->assetsKey = source;
    return graphic;
}

Ref<LumGraphic> LumGraphic::fromBitmapData(Ref<BitmapData> source, bool makeUnique,
                                           std::optional<std::string> userKey, bool useCache) {
    if (!useCache) return createGraphic(std::move(source), std::move(userKey), makeUnique, false);
    // The bitmap may already belong to a cached graphic. Its key is then the base for the new key,
    // and its asset origin is passed on, so a copy can be reloaded as well. A bitmap the cache
    // does not know has no origin, and getBitmapFromSystem gives null for its graphic.
    const std::optional<std::string> found = cache().findKeyForBitmap(source.get());
    std::optional<std::string> foundAssetsKey;
    const runtime::ClassInfo* foundAssetsClass = nullptr;
    if (found) {
        if (LumGraphic* holder = cache().get(*found)) {
            foundAssetsKey = holder->assetsKey;
            foundAssetsClass = holder->assetsClass;
        }
    }
    const std::string k = cache().generateKey(found, userKey, makeUnique);
    // Returned as it stands; the origin fields are set only on a newly made graphic.
    if (LumGraphic* existing = cache().get(k)) return Ref<LumGraphic>(existing);
    Ref<LumGraphic> graphic = createGraphic(std::move(source), k, makeUnique, true);
    graphic->assetsKey = foundAssetsKey;
    graphic->assetsClass = foundAssetsClass;
    return graphic;
}

Ref<LumGraphic> LumGraphic::fromClass(const runtime::ClassInfo* source, bool makeUnique,
                                      std::optional<std::string> userKey, bool useCache) {
    if (!useCache) return createGraphic(bitmapOfClass(source), std::move(userKey), makeUnique, false);
    const std::string k = cache().generateKey(cache().getKeyForClass(source), userKey, makeUnique);
    if (LumGraphic* found = cache().get(k)) return Ref<LumGraphic>(found);
    // The class is instantiated only on a cache miss. If it yields no bitmap, the result is a
    // graphic with a null bitmap, for which get_isLoaded is false, and not a null result as in
    // fromAssetKey.
    Ref<LumGraphic> graphic = createGraphic(bitmapOfClass(source), k, makeUnique, true);
    graphic->assetsClass = source;
    return graphic;
}

Ref<LumGraphic> LumGraphic::fromFrame(LumFrame* source, bool makeUnique, std::optional<std::string> userKey,
                                      bool useCache) {
    if (!source) runtime::throwNullObject();
    // The key joins parent and frame: parent key "ui" and frame name "up" give "ui:up". A frame
    // whose parent is missing or has no key uses the text "null" in its place.
    const std::string parentKey = source->parent && source->parent->key ? *source->parent->key : "null";
    const std::string k = cache().generateKey(parentKey + ":" + frameKeyPart(*source), userKey, makeUnique);
    // Looked up whatever the cache flag says.
    if (LumGraphic* found = cache().get(k)) return Ref<LumGraphic>(found);
    Ref<BitmapData> pixels = source->paint();
    // With useCache false the painted graphic gets no key, so the next call for the same frame
    // paints again.
    Ref<LumGraphic> graphic = createGraphic(pixels, k, makeUnique, useCache);
    Ref<LumImageFrame> image = LumImageFrame::fromGraphic(graphic);
    // Carries the name over to the new graphic's single frame, so it can still be identified by
    // name.
    if (image && image->get_frame()) image->get_frame()->name = source->name;
    return graphic;
}

Ref<LumGraphic> LumGraphic::fromFrames(LumFramesCollection* source, bool makeUnique,
                                       std::optional<std::string> userKey) {
    if (!source) runtime::throwNullObject();
    // A collection has no pixels of its own; its parent graphic stands for it.
    return fromGraphic(source->parent, makeUnique, std::move(userKey));
}

Ref<LumGraphic> LumGraphic::fromGraphic(Ref<LumGraphic> source, bool makeUnique, std::optional<std::string> userKey) {
    // Without makeUnique the same object comes back, null included, and userKey has no effect.
    if (!makeUnique) return source;
    if (!source) runtime::throwNullObject();
    const std::string k = cache().generateKey(source->key, userKey, true);
    // createGraphic clones the bitmap here, so the two graphics share no pixels, while the origin
    // copied below lets the new one reload from the same asset.
    Ref<LumGraphic> graphic = createGraphic(source->bitmap, k, true, true);
    graphic->unique = true;
    graphic->assetsClass = source->assetsClass;
    graphic->assetsKey = source->assetsKey;
    return graphic;
}

Ref<LumGraphic> LumGraphic::fromRectangle(int32_t w, int32_t h, int32_t color, bool makeUnique,
                                          std::optional<std::string> userKey) {
    // Size and colour make the key, so equal requests can share one graphic. The colour is printed
    // as a signed number: 10 by 20 in 0xFFFFFFFF gives "10x20:-1".
    const std::string systemKey = std::to_string(w) + "x" + std::to_string(h) + ":" + std::to_string(color);
    const std::string k = cache().generateKey(systemKey, userKey, makeUnique);
    if (LumGraphic* found = cache().get(k)) return Ref<LumGraphic>(found);
    // Only the key is unique here: the new bitmap is the graphic's own anyway.
    return createGraphic(runtime::make<BitmapData>(w, h, true, uint32_t(color)), k);
}

Ref<BitmapData> LumGraphic::getBitmap(Ref<BitmapData> pixels, bool makeUnique) {
    // Copies only on request; otherwise the caller gets the same bitmap, and null stays null.
    return makeUnique && pixels ? pixels->clone() : pixels;
}

// ---- reloading ----

Ref<BitmapData> LumGraphic::getBitmapFromSystem() {
    Ref<BitmapData> pixels;
    // The class takes precedence over the asset id. With neither set, pixels stays null and there
    // is nothing to reload from.
    if (assetsClass) pixels = bitmapOfClass(assetsClass);
    else if (assetsKey) pixels = GraphicAssets::getBitmapData(*assetsKey);
    if (!pixels) return nullptr;
    // A unique graphic must not share the freshly loaded bitmap with other holders, so it takes a
    // clone.
    return unique ? pixels->clone() : pixels;
}

// Loads the bitmap again from its origin. If that fails the present bitmap stays, yet isDumped is
// cleared all the same.
void LumGraphic::undump() {
    Ref<BitmapData> pixels = getBitmapFromSystem();
    if (pixels) set_bitmap(pixels);
    isDumped = false;
}

void LumGraphic::onAssetsReload() {
    if (!get_canBeDumped()) return;
    // Saved first because undump clears the flag; the graphic then ends in the state it began in,
    // with the new pixels.
    const bool wasDumped = isDumped;
    undump();
    if (wasDumped) dump();
}

void LumGraphic::onContext() {
    // A graphic that is not dumped is left alone. For a dumped one, undump must run first, so that
    // dump works on the reloaded bitmap.
    if (!isDumped) return;
    undump();
    dump();
}

// The one place where bitmap, width and height change together. Null is ignored and leaves the old
// bitmap and sizes, but it is still returned, so the result is the argument and not necessarily
// the current bitmap.
Ref<BitmapData> LumGraphic::set_bitmap(Ref<BitmapData> value) {
    if (value) {
        bitmap = value;
        width = value->width();
        height = value->height();
    }
    return value;
}

// Also false after destroy, where the bitmap is still referenced but measures 0 x 0.
bool LumGraphic::get_isLoaded() const { return bitmap && bitmap->width() > 0 && bitmap->height() > 0; }

// ---- frame collections ----

LumImageFrame* LumGraphic::get_imageFrame() {
    // Built on first use to cover the whole bitmap, then kept until destroy. Without a bitmap it
    // covers 0 x 0.
    if (!_imageFrame) {
        const int w = bitmap ? bitmap->width() : 0;
        const int h = bitmap ? bitmap->height() : 0;
        _imageFrame = LumImageFrame::fromRectangle(runtime::Dynamic(this), LumRect::get(0, 0, w, h));
    }
    return _imageFrame.get();
}

Ref<LumAtlasFrames> LumGraphic::get_atlasFrames() { return LumAtlasFrames::findFrame(this); }

// Returns the live list for a type, so additions by the caller change the graphic. Asking for a
// type not seen before gives an empty list.
LumGraphic::CollectionList& LumGraphic::getFramesCollections(const LumFrameCollectionType& type) {
    if (!frameCollections) runtime::throwNullObject();  // destroyed
    return (*frameCollections)[type];
}

void LumGraphic::addFrameCollection(LumFramesCollection* collection) {
    // Null collections and those without a type are skipped silently; a typed one throws if the
    // graphic is already destroyed.
    if (collection && collection->type) getFramesCollections(*collection->type).emplace_back(collection);
}

// Makes a frame that shows nothing but still takes up room: its rectangle is 0 x 0, while
// sourceSize holds the requested size. The size is copied before putWeak, as the point may be
// given up there.
Ref<LumFrame> LumGraphic::getEmptyFrame(LumPoint* size) {
    if (!size) runtime::throwNullObject();
    Ref<LumFrame> frame = runtime::make<LumFrame>(Ref<LumGraphic>(this));
    frame->type = LumFrameType::EMPTY;
    frame->set_frame(LumRect::get(0, 0, 0, 0));
    frame->sourceSize->set(size->x, size->y);
    size->putWeak();
    return frame;
}

// ---- use counting ----

int32_t LumGraphic::set_useCount(int32_t value) {
    Ref<LumGraphic> keep(this);  // the cache may hold the last reference
    // Going from 1 to 0 with _destroyOnNoUse set and persist off removes the graphic. The count is
    // written afterwards, which is why `keep` has to outlive the removal.
    if (value <= 0 && _destroyOnNoUse && !persist) cache().remove(this);
    _useCount = value;
    return value;
}

bool LumGraphic::set_destroyOnNoUse(bool value) {
    Ref<LumGraphic> keep(this);
    // A graphic already at zero uses may see no further count change, so turning the flag on has
    // to remove it at once. One without a key is left alone here.
    if (value && _useCount <= 0 && key && !persist) cache().remove(this);
    _destroyOnNoUse = value;
    return value;
}

void LumGraphic::destroy() {
    // The bitmap stays referenced, disposed (0 x 0): collections that sprites still show
    // read nothing from it instead of reading freed pixels.
    if (bitmap) bitmap->dispose();
    shader = nullptr;
    key.reset();
    // With both origins cleared, getBitmapFromSystem returns null, so a later undump cannot bring
    // the pixels back.
    assetsKey.reset();
    assetsClass = nullptr;
    _imageFrame = nullptr;
    // Absent only after an earlier destroy; getFramesCollections would throw in the loop below.
    if (!frameCollections) return;
    if (frameCollectionTypes) {
        for (const LumFrameCollectionType& type : *frameCollectionTypes) {
            CollectionList& list = getFramesCollections(type);
            for (Ref<LumFramesCollection>& c : list)
                if (c) c->destroy();
            list.clear();
        }
    }
    // Must follow the loop, which still reads the lists through getFramesCollections.
    frameCollections.reset();
    frameCollectionTypes.reset();
}

}  // namespace lumen

// ---- reflection ----

namespace {

using lumen::LumFrameCollectionType;
using lumen::LumGraphic;
using runtime::Dynamic;

// Builds a new map on each read, so a script that changes the map or its arrays does not change
// the graphic. The collections inside are the same objects. A destroyed graphic gives an empty
// Dynamic.
Dynamic collectionsToDynamic(const LumGraphic& g) {
    if (!g.frameCollections) return Dynamic();
    Dynamic map = Dynamic::objectMap();
    for (const auto& [type, list] : *g.frameCollections) {
        std::vector<Dynamic> items;
        for (const auto& c : list) items.emplace_back(c);
        map.omap().set(type.toDynamic(), Dynamic::array(std::move(items)));
    }
    return map;
}

// A copy as well, in the stored order, and an empty Dynamic after destroy.
Dynamic typesToDynamic(const LumGraphic& g) {
    if (!g.frameCollectionTypes) return Dynamic();
    std::vector<Dynamic> items;
    for (const auto& t : *g.frameCollectionTypes) items.push_back(t.toDynamic());
    return Dynamic::array(std::move(items));
}

}  // namespace

// Exposes the graphic to scripts. `bitmap` is registered as a field and again as a property whose
// setter is set_bitmap, which keeps width and height in step. The makeUnique and useCache
// parameters go by the names `unique` and `cache`, with defaults false and true.
RT_REFLECT(LumGraphic, "lumen.graphics.LumGraphic", void) {
    using runtime::arg;
    using runtime::opt;
    b.constructor<std::optional<std::string>, runtime::Ref<platform::BitmapData>, std::optional<bool>>(
         opt("key"), opt("bitmap"), opt("persist"))
        .field("key", &LumGraphic::key)
        .field("bitmap", &LumGraphic::bitmap)
        .property("bitmap", nullptr, &LumGraphic::set_bitmap)
        .field("width", &LumGraphic::width)
        .field("height", &LumGraphic::height)
        .field("assetsKey", &LumGraphic::assetsKey)
        .field("assetsClass", &LumGraphic::assetsClass, runtime::mayBeNull)
        .field("persist", &LumGraphic::persist)
        .property("destroyOnNoUse", &LumGraphic::get_destroyOnNoUse, &LumGraphic::set_destroyOnNoUse)
        .field("isDumped", &LumGraphic::isDumped)
        .property("isLoaded", &LumGraphic::get_isLoaded, nullptr)
        .property("canBeDumped", &LumGraphic::get_canBeDumped, nullptr)
        .field("shader", &LumGraphic::shader)
        .property("useCount", &LumGraphic::get_useCount, &LumGraphic::set_useCount)
        .property("imageFrame", &LumGraphic::get_imageFrame, nullptr)
        .property("atlasFrames", &LumGraphic::get_atlasFrames, nullptr)
        .field("frameCollections", [](LumGraphic& g) { return collectionsToDynamic(g); }, nullptr)
        .field("frameCollectionTypes", [](LumGraphic& g) { return typesToDynamic(g); }, nullptr)
        .field("unique", &LumGraphic::unique)
        .field("_imageFrame", &LumGraphic::_imageFrame)
        .field("_useCount", &LumGraphic::_useCount)
        .field("_destroyOnNoUse", &LumGraphic::_destroyOnNoUse)
        .method("destroy", &LumGraphic::destroy)
        .method("dump", &LumGraphic::dump)
        .method("undump", &LumGraphic::undump)
        .method("onAssetsReload", &LumGraphic::onAssetsReload)
        .method("onContext", &LumGraphic::onContext)
        .method("addFrameCollection", &LumGraphic::addFrameCollection, arg("collection"))
        .rawMethod("getFramesCollections",
                   [](LumGraphic& g, runtime::Args a) {
                       // A missing argument is converted like an empty Dynamic instead of reading
                       // past the end of the argument list.
                       const LumFrameCollectionType type =
                           runtime::Conv<LumFrameCollectionType, void>::from(a.empty() ? Dynamic() : a[0]);
                       std::vector<Dynamic> items;
                       // Scripts get a copy of the list, so adding to the array does not register
                       // a collection; addFrameCollection does that.
                       for (const auto& c : g.getFramesCollections(type)) items.emplace_back(c);
                       return Dynamic::array(std::move(items));
                   })
        .method("getEmptyFrame", &LumGraphic::getEmptyFrame, arg("size"))
        .method("getBitmapFromSystem", &LumGraphic::getBitmapFromSystem)
        .method("get_useCount", &LumGraphic::get_useCount)
        .method("set_useCount", &LumGraphic::set_useCount, arg("value"))
        .method("get_destroyOnNoUse", &LumGraphic::get_destroyOnNoUse)
        .method("set_destroyOnNoUse", &LumGraphic::set_destroyOnNoUse, arg("value"))
        .method("get_isLoaded", &LumGraphic::get_isLoaded)
        .method("get_canBeDumped", &LumGraphic::get_canBeDumped)
        .method("get_imageFrame", &LumGraphic::get_imageFrame)
        .method("get_atlasFrames", &LumGraphic::get_atlasFrames)
        .method("set_bitmap", &LumGraphic::set_bitmap, opt("value"))
        .staticField("defaultPersist", &LumGraphic::defaultPersist)
        .staticMethod("fromAssetKey", &LumGraphic::fromAssetKey, arg("source"), arg("unique", false), opt("key"),
                      arg("cache", true))
        .staticMethod("fromBitmapData", &LumGraphic::fromBitmapData, arg("source"), arg("unique", false),
                      opt("key"), arg("cache", true))
        .staticMethod("fromClass", &LumGraphic::fromClass, arg("source"), arg("unique", false), opt("key"),
                      arg("cache", true))
        .staticMethod("fromFrame", &LumGraphic::fromFrame, arg("source"), arg("unique", false), opt("key"),
                      arg("cache", true))
        .staticMethod("fromFrames", &LumGraphic::fromFrames, arg("source"), arg("unique", false), opt("key"))
        .staticMethod("fromGraphic", &LumGraphic::fromGraphic, arg("source"), arg("unique", false), opt("key"))
        .staticMethod("fromRectangle", &LumGraphic::fromRectangle, arg("width"), arg("height"), arg("color"),
                      arg("unique", false), opt("key"))
        .staticMethod("createGraphic", &LumGraphic::createGraphic, arg("bitmap"), opt("key"), arg("unique", false),
                      arg("cache", true))
        .staticMethod("getBitmap", &LumGraphic::getBitmap, arg("bitmap"), arg("unique", false));
}
