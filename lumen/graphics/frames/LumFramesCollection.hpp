#pragma once
// The frames cut from one cached graphic, in order (a frame's position is its frame index)
// and by name (the first frame of a name wins). A new collection files itself on its
// graphic under its type, which is how the factories find it again instead of cutting the
// same graphic twice. Base of the atlas, single-image and tile collections.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/frames/LumFrameCollectionType.hpp"
#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumPoint;
class LumGraphic;
class LumRect;

// Frame positions in the order an animation plays them, fixed once made: every animation of
// one collection made by the same prefix reads the same run, counted once in the account.
class LumFrameRun : public runtime::Object {
public:
    explicit LumFrameRun(std::vector<int32_t> positions);
    const std::vector<int32_t>& positions() const noexcept { return positions_; }

private:
    std::vector<int32_t> positions_;
    runtime::MemoryAccount::Share held_{runtime::MemoryAccount::Kind::Frames};
};

// The first position of each number read between a prefix and a postfix of the frames' names:
// animations by numbers ask it of the same prefix again and again (each of a character's).
class LumFrameNumbers : public runtime::Object {
public:
    explicit LumFrameNumbers(std::unordered_map<int32_t, int32_t> firstOf);
    // -1 when no frame has the number.
    int32_t firstOf(int32_t number) const {
        auto it = firstOf_.find(number);
        return it == firstOf_.end() ? -1 : it->second;
    }

private:
    std::unordered_map<int32_t, int32_t> firstOf_;
    runtime::MemoryAccount::Share held_{runtime::MemoryAccount::Kind::Frames};
};

class LumFramesCollection : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumFramesCollection)
public:
    // A missing border becomes a pooled (0, 0), owned by the collection.
    explicit LumFramesCollection(runtime::Ref<LumGraphic> parent,
                                 std::optional<LumFrameCollectionType> type = std::nullopt,
                                 runtime::Ref<LumPoint> border = nullptr);
    ~LumFramesCollection() override;

    std::vector<runtime::Ref<LumFrame>> frames;
    std::unordered_map<std::string, runtime::Ref<LumFrame>> framesHash;
    runtime::Ref<LumGraphic> parent;
    std::optional<LumFrameCollectionType> type;
    runtime::Ref<LumPoint> border;

    int32_t get_numFrames() const { return int32_t(frames.size()); }

    LumFrame* getByName(const std::string& name) const;
    LumFrame* getByIndex(int32_t index) const;
    // An absent name matches the first unnamed frame.
    int32_t getIndexByName(const std::optional<std::string>& name) const;
    int32_t getFrameIndex(const LumFrame* frame) const;
    // Whoever rewrites or reorders `frames` (rather than appending) says so here, so the
    // positions kept for getFrameIndex are read again.
    void framesChanged() noexcept;

    // Returns the frame now filed under the frame's name: the given one, or an earlier one.
    runtime::Ref<LumFrame> pushFrame(runtime::Ref<LumFrame> frame);
    // Takes over the region; copies the two points and puts them back into their pool.
    runtime::Ref<LumFrame> addAtlasFrame(runtime::Ref<LumRect> region, runtime::Ref<LumPoint> sourceSize,
                                         runtime::Ref<LumPoint> offset,
                                         std::optional<std::string> name = std::nullopt,
                                         LumFrameAngle angle = LumFrameAngle::ANGLE_0, bool flipX = false,
                                         bool flipY = false);
    runtime::Ref<LumFrame> addSpriteSheetFrame(runtime::Ref<LumRect> region);
    // Only the width and height of `size` are read.
    runtime::Ref<LumFrame> addEmptyFrame(LumRect* size);
    // Cuts `region` in place to the graphic's pixels and returns it.
    LumRect* checkFrame(LumRect* region, const std::optional<std::string>& name = std::nullopt) const;

    virtual runtime::Ref<LumFramesCollection> addBorder(LumPoint* border);
    void destroy() override;
    // Whether every frame still has its parts: one destroyed under a sprite that showed it
    // leaves the collection unfit to be handed out again, and a new one is cut instead.
    bool intact() const noexcept;
    std::string toString() const override;

    // False after destroy, when `frames` reads as absent.
    bool hasFrames() const { return !framesDropped_; }

    // Every frame whose name starts with `prefix`, in list order, pushed onto `out`: what a
    // walk of the list would find, at the cost of the frames found. The names are kept sorted
    // and read again after the list or a frame in it changes.
    void framesByPrefix(const std::string& prefix, std::vector<runtime::Ref<LumFrame>>& out) const;
    // Their positions, in list order.
    void positionsByPrefix(const std::string& prefix, std::vector<int32_t>& out) const;
    // The run kept for an animation by `prefix` (null when none is kept or the frames changed
    // since), and keeping one.
    runtime::Ref<LumFrameRun> keptRun(const std::string& prefix) const;
    void keepRun(const std::string& prefix, runtime::Ref<LumFrameRun> run) const;
    // Lets go of the kept runs no animation reads any more.
    void dropUnusedRuns() const noexcept;
    // The number table of the frames named prefix, a number, postfix, made once until the
    // frames change; `read` gives the number of a frame's name (none for other names).
    using NumberReader = std::optional<int32_t> (*)(const LumFrame& frame, const std::string& prefix,
                                                     const std::string& postfix);
    runtime::Ref<LumFrameNumbers> numbersOf(const std::string& prefix, const std::string& postfix,
                                            NumberReader read) const;

private:
    struct Lookups;
    // Current lookups: made, or read again when the list or a filed frame changed.
    Lookups& lookups() const;
    // Counts one more frame held; refused past the memory account.
    void countFrame(const LumFrame& frame);

    bool framesDropped_ = false;
    mutable std::unique_ptr<Lookups> lookups_;
    // What the frames and their lookups take, while the collection holds them.
    runtime::MemoryAccount::Share held_{runtime::MemoryAccount::Kind::Frames};
    // Each frame's first position, for the frames up to positionsKept_: an animation made by
    // prefix or by names asks for every frame's position, which a walk per frame would make
    // grow with the square of the atlas.
    mutable std::unordered_map<const LumFrame*, int32_t> positions_;
    mutable size_t positionsKept_ = 0;
};

}  // namespace lumen
