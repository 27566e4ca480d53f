#pragma once
// A run-time texture atlas: bitmaps packed into one bitmap of its own by a binary tree of
// LumNode rectangles. When no free rectangle is large enough the packing area grows to the
// right or downwards (optionally in powers of two) up to its maximum size; the atlas bitmap is
// replaced by one of the root's size whenever a placement finds the sizes differ. Each placed
// bitmap is a named frame of the atlas frames collection of the atlas's cached graphic (filed
// in the bitmap cache under the atlas's name), once that graphic exists.
//
// Failures are null results, never messages. A new game state ends every atlas that is not
// persistent, and every persistent one whose graphic has no users (LumG::signals'
// preStateCreate); until destroy the atlas is kept alive by that listener and by its nodes.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}
namespace runtime {
class Dynamic;
}

namespace lumen {

class LumAtlasFrames;
class LumGraphic;
class LumMatrix;
class LumNode;
class LumPoint;
class LumRect;
class LumState;
class LumTileFrames;

class LumAtlas : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumAtlas)
public:
    // One bitmap waiting for a batch insertion.
    struct QueueEntry {
        runtime::Ref<platform::BitmapData> bmd;
        std::string keyStr;
    };

    // Absent sizes take defaultMinSize and defaultMaxSize; the points are only read.
    explicit LumAtlas(std::optional<std::string> name, bool powerOfTwo = false, int32_t border = 1,
                      bool rotate = false, LumPoint* minSize = nullptr, LumPoint* maxSize = nullptr);
    ~LumAtlas() override;

    // Shared by every atlas: the destination of each pixel copy and the turned-draw matrix.
    static runtime::Ref<LumPoint> point;
    static runtime::Ref<LumMatrix> matrix;
    static runtime::Ref<LumPoint> defaultMinSize;  // (128, 128)
    static runtime::Ref<LumPoint> defaultMaxSize;  // (1024, 1024)

    runtime::Ref<LumNode> root;
    std::optional<std::string> name;
    std::optional<std::map<std::string, runtime::Ref<LumNode>>> nodes;  // absent after destroy
    runtime::Ref<platform::BitmapData> bitmapData;                        // written through set_bitmapData
    bool persist = false;                                                 // written through set_persist
    int32_t border = 1;
    bool allowRotation = false;
    runtime::Ref<LumGraphic> _graphic;
    std::optional<std::vector<QueueEntry>> _tempStorage;

    // ---- sizes ----
    int32_t get_width() const;
    int32_t get_height() const;
    // Grow the root (never shrink it); return the asked value, rounded up with powerOfTwo.
    int32_t set_width(int32_t value);
    int32_t set_height(int32_t value);
    int32_t get_minWidth() const { return minWidth_; }
    int32_t get_minHeight() const { return minHeight_; }
    int32_t get_maxWidth() const { return maxWidth_; }
    int32_t get_maxHeight() const { return maxHeight_; }
    // Refused settings keep the old value; each returns the value in effect.
    int32_t set_minWidth(int32_t value);
    int32_t set_minHeight(int32_t value);
    int32_t set_maxWidth(int32_t value);
    int32_t set_maxHeight(int32_t value);
    bool get_powerOfTwo() const { return powerOfTwo_; }
    bool set_powerOfTwo(bool value);
    runtime::Ref<platform::BitmapData> set_bitmapData(runtime::Ref<platform::BitmapData> value);
    bool set_persist(bool value);

    // ---- placing ----
    // `graphic` is a bitmap, a bitmap class or an asset key; a key already present returns its
    // node whatever the bitmap.
    runtime::Ref<LumNode> addNode(const runtime::Dynamic& graphic, std::optional<std::string> key = std::nullopt);
    bool hasNodeWithName(const std::string& name) const;
    LumNode* getNode(const std::string& name) const;

    // The steps of packing; public, but only the atlas calls them.
    void initRoot();
    runtime::Ref<LumNode> tryInsert(const runtime::Ref<platform::BitmapData>& bitmap, const std::string& key);
    LumNode* findNodeToInsert(int32_t insertWidth, int32_t insertHeight) const;
    bool needToDivideHorizontally(const LumNode& node, int32_t insertWidth, int32_t insertHeight) const;
    runtime::Ref<LumNode> divideNode(LumNode* node, int32_t insertWidth, int32_t insertHeight,
                                     bool divideHorizontally, const runtime::Ref<platform::BitmapData>& bitmap,
                                     const std::optional<std::string>& key, bool rotated = false);
    runtime::Ref<LumNode> insertFirstNodeInRoot(const runtime::Ref<platform::BitmapData>& bitmap,
                                                const std::string& key);
    runtime::Ref<LumNode> expand(const runtime::Ref<platform::BitmapData>& bitmap, const std::string& key);
    void expandRoot(double newWidth, double newHeight, bool divideHorizontally, bool decideHowToDivide = false);
    void wrapRoot();
    void expandBitmapData();
    // Sizes above 2^30 give 2^30.
    static int32_t getNextPowerOfTwo(double number);
    void addNodeToAtlasFrames(LumNode* node);

    // ---- output ----
    // Null while no bitmap has been placed.
    LumGraphic* get_graphic();
    LumAtlasFrames* getAtlasFrames();
    // The sheet with spacing and borders placed as one node; the caller's tile size grows by
    // twice the border.
    runtime::Ref<LumTileFrames> addNodeWithSpacesAndBorders(const runtime::Dynamic& graphic,
                                                            std::optional<std::string> key, LumPoint* tileSize,
                                                            LumPoint* tileSpacing, LumPoint* tileBorder = nullptr,
                                                            LumRect* region = nullptr);
    // Null when the lists differ in length; otherwise places all, largest first.
    LumAtlas* addNodes(const std::vector<runtime::Ref<platform::BitmapData>>& bitmaps,
                       const std::vector<std::string>& keys);
    void addFromAtlasObjects(std::vector<QueueEntry> objects);
    int32_t bitmapSorter(const QueueEntry& a, const QueueEntry& b) const;
    LumAtlas* createQueue();
    LumAtlas* addToQueue(runtime::Ref<platform::BitmapData> bitmap, const std::string& key);
    LumAtlas* generateFromQueue();
    // The LibGDX text of the atlas, in the layout LumAtlasFrames::fromLibGdx reads back.
    std::string getLibGdxData() const;

    void onClear(LumState* state);
    void clear();
    void destroy() override;
    void deleteSubtree(LumNode* node);

private:
    bool fitsLimits(int64_t width, int64_t height) const;
    int32_t rounded(int32_t v) const { return powerOfTwo_ ? getNextPowerOfTwo(v) : v; }

    int32_t minWidth_ = 128;
    int32_t minHeight_ = 128;
    int32_t maxWidth_ = 1024;
    int32_t maxHeight_ = 1024;
    bool powerOfTwo_ = false;
    struct ClearHook;  // the state-creation listener, while registered
    std::unique_ptr<ClearHook> clearHook_;
};

}  // namespace lumen
