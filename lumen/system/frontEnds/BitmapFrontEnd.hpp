#pragma once
// The engine's one cache of graphics (LumG::bitmap): a map from key to LumGraphic, the rules
// that make keys and unique keys, and the clean-ups that take graphics out and destroy them.
// Walks over the cache go over the keys taken when the walk starts, so graphics destroyed
// (and keys removed) during a walk do not disturb it.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}
namespace runtime {
class ClassInfo;
class Dynamic;
}  // namespace runtime

namespace lumen {

class LumPoint;
class LumFrame;
class LumGraphic;
class LumRect;

class BitmapFrontEnd : public runtime::Object {
    RT_CLASS(BitmapFrontEnd)
public:
    BitmapFrontEnd();
    ~BitmapFrontEnd() override;

    // The engine's one instance, LumG::bitmap; made here when nothing has made it yet.
    static BitmapFrontEnd& current();

    std::unordered_map<std::string, runtime::Ref<LumGraphic>> _cache;
    runtime::Ref<LumFrame> _whitePixel;
    int32_t _lastUniqueKeyIndex = 0;  // shared by all bases; only grows

    // 0 when there is no GL context to ask.
    int32_t get_maxTextureSize() const;
    // A frame of an opaque white, persistent graphic; the same frame on every read.
    LumFrame* get_whitePixel();

    // A LumGraphic, a platform bitmap, or anything else taken as an asset id (its text form).
    runtime::Ref<LumGraphic> add(const runtime::Dynamic& source, bool unique = false,
                                 std::optional<std::string> key = std::nullopt);
    runtime::Ref<LumGraphic> addGraphic(runtime::Ref<LumGraphic> graphic);
    LumGraphic* get(const std::string& key) const;
    bool checkCache(const std::string& key) const { return get(key) != nullptr; }
    runtime::Ref<LumGraphic> create(int32_t width, int32_t height, int32_t color, bool unique = false,
                                    std::optional<std::string> key = std::nullopt);

    std::string generateKey(const std::optional<std::string>& systemKey, const std::optional<std::string>& userKey,
                            bool unique = false);
    std::string getUniqueKey(const std::optional<std::string>& base = std::nullopt);
    std::string getKeyWithSpacesAndBorders(const std::string& key, LumPoint* frameSize = nullptr,
                                           LumPoint* frameSpacing = nullptr, LumPoint* frameBorder = nullptr,
                                           LumRect* region = nullptr) const;
    std::string getKeyForClass(const runtime::ClassInfo* cls) const;
    std::optional<std::string> findKeyForBitmap(const platform::BitmapData* bitmap) const;

    void remove(LumGraphic* graphic);
    void removeByKey(const std::optional<std::string>& key);
    void removeIfNoUse(LumGraphic* graphic);
    void removeKey(const std::optional<std::string>& key);

    void clearCache();
    void clearUnused();
    void reset();
    // What reset would destroy: every cached graphic.
    std::vector<const runtime::Object*> endedByReset() const;
    void dumpCache();
    void undumpCache();
    void onAssetsReload(const runtime::Dynamic& event);
    void onContext();

private:
    std::vector<std::string> keySnapshot() const;
};

}  // namespace lumen
