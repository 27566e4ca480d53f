#pragma once
// One bitmap as the engine keeps it: the pixels, the key it is filed under in the bitmap
// cache (BitmapFrontEnd, LumG::bitmap), the use count and flags that decide when it is
// freed, the source it can be made again from, one default shader, and the frame
// collections cut from it, filed by collection type.
//
// Freeing: setting useCount to zero or below while destroyOnNoUse is set and the graphic is
// not persistent takes it out of the cache and destroys it at once; the cache's clean-ups
// free graphics by their own rules. A destroyed graphic keeps referring to its disposed
// (0 x 0) bitmap, and collections filed on it stay valid objects.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lumen/graphics/frames/LumFrameCollectionType.hpp"
#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}
namespace runtime {
class ClassInfo;
}

namespace lumen {

class LumAtlasFrames;
class LumPoint;
class LumFrame;
class LumFramesCollection;
class LumGraphicsShader;
class LumImageFrame;

class LumGraphic : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumGraphic)
public:
    using CollectionList = std::vector<runtime::Ref<LumFramesCollection>>;
    using CollectionMap = std::map<LumFrameCollectionType, CollectionList>;

    // A null persist takes defaultPersist.
    LumGraphic(std::optional<std::string> key, runtime::Ref<platform::BitmapData> bitmap,
               std::optional<bool> persist = std::nullopt);
    ~LumGraphic() override;

    static bool defaultPersist;

    // ---- construction; all but getBitmap return the graphic or null ----
    static runtime::Ref<LumGraphic> fromAssetKey(const std::string& source, bool unique = false,
                                                 std::optional<std::string> key = std::nullopt, bool cache = true);
    static runtime::Ref<LumGraphic> fromBitmapData(runtime::Ref<platform::BitmapData> source, bool unique = false,
                                                   std::optional<std::string> key = std::nullopt, bool cache = true);
    static runtime::Ref<LumGraphic> fromClass(const runtime::ClassInfo* source, bool unique = false,
                                              std::optional<std::string> key = std::nullopt, bool cache = true);
    static runtime::Ref<LumGraphic> fromFrame(LumFrame* source, bool unique = false,
                                              std::optional<std::string> key = std::nullopt, bool cache = true);
    static runtime::Ref<LumGraphic> fromFrames(LumFramesCollection* source, bool unique = false,
                                               std::optional<std::string> key = std::nullopt);
    static runtime::Ref<LumGraphic> fromGraphic(runtime::Ref<LumGraphic> source, bool unique = false,
                                                std::optional<std::string> key = std::nullopt);
    static runtime::Ref<LumGraphic> fromRectangle(int32_t width, int32_t height, int32_t color, bool unique = false,
                                                  std::optional<std::string> key = std::nullopt);
    static runtime::Ref<LumGraphic> createGraphic(runtime::Ref<platform::BitmapData> bitmap,
                                                  std::optional<std::string> key, bool unique = false,
                                                  bool cache = true);
    static runtime::Ref<platform::BitmapData> getBitmap(runtime::Ref<platform::BitmapData> bitmap,
                                                        bool unique = false);

    // ---- fields ----
    std::optional<std::string> key;  // null for a graphic made without caching
    runtime::Ref<platform::BitmapData> bitmap;  // written through set_bitmap
    int32_t width = 0;
    int32_t height = 0;
    std::optional<std::string> assetsKey;
    const runtime::ClassInfo* assetsClass = nullptr;
    bool persist = false;
    bool isDumped = false;
    runtime::Ref<LumGraphicsShader> shader;
    bool unique = false;
    // Absent (nullopt) after destroy.
    std::optional<CollectionMap> frameCollections;
    std::optional<std::vector<LumFrameCollectionType>> frameCollectionTypes;
    runtime::Ref<LumImageFrame> _imageFrame;
    int32_t _useCount = 0;
    bool _destroyOnNoUse = true;

    // ---- operations ----
    void destroy() override;
    // A destroyed graphic stays a valid object, but the caches hand it out no more.
    bool isDestroyed() const noexcept { return !frameCollections; }
    void dump() {}  // bitmaps are never dropped
    void undump();
    void onAssetsReload();
    void onContext();
    void addFrameCollection(LumFramesCollection* collection);
    // The list filed under the type, made (empty) when missing.
    CollectionList& getFramesCollections(const LumFrameCollectionType& type);
    runtime::Ref<LumFrame> getEmptyFrame(LumPoint* size);
    runtime::Ref<platform::BitmapData> getBitmapFromSystem();

    int32_t get_useCount() const { return _useCount; }
    int32_t set_useCount(int32_t value);
    bool get_destroyOnNoUse() const { return _destroyOnNoUse; }
    bool set_destroyOnNoUse(bool value);
    bool get_isLoaded() const;
    bool get_canBeDumped() const { return assetsClass != nullptr || assetsKey.has_value(); }
    LumImageFrame* get_imageFrame();
    runtime::Ref<LumAtlasFrames> get_atlasFrames();
    runtime::Ref<platform::BitmapData> set_bitmap(runtime::Ref<platform::BitmapData> value);
};

}  // namespace lumen
