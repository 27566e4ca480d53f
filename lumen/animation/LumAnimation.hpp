#pragma once
// One named frame animation: an ordered list of frame indices into the sprite's frames,
// played at a frame rate, forwards or backwards, once or looping back to a loop point, with
// flips of its own that the sprite combines with its own when drawing.
//
// The index list is shared, not copied: clone hands the same list to the copy and the
// controller's append operations grow it in place, so every holder sees the change. A list
// made for the animation is kept in its slot, and becomes a list object of its own only when
// someone needs one to hold.
//
// A new animation is idle (finished and paused) until play. Every move of curFrame puts the
// frame on the sprite (when this is the controller's current animation) and, while the
// animation is finished, reports its end through the controller's finishCallback.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "lumen/animation/LumBaseAnimation.hpp"
#include "lumen/graphics/frames/LumFramesCollection.hpp"

namespace runtime {
class Dynamic;
}

namespace lumen {

using LumFrameIndices = std::vector<int32_t>;

// An animation's frame indices, counted so that every holder shares one list. Room for a few
// inside it, where a longer list keeps its pointer: a short list asks the heap for nothing.
class LumFrameList : public runtime::Object {
public:
    LumFrameList() noexcept = default;
    explicit LumFrameList(const LumFrameIndices& indices) { assign(indices.data(), indices.size()); }
    LumFrameList(std::initializer_list<int32_t> indices) { assign(indices.begin(), indices.size()); }
    LumFrameList(const LumFrameList& other) : Object(other) { assign(other.data(), other.size()); }
    LumFrameList& operator=(const LumFrameList& other) {
        if (this != &other) assign(other.data(), other.size());
        return *this;
    }
    ~LumFrameList() override;

    const int32_t* data() const noexcept { return isInline() ? inline_ : heap_.data; }
    int32_t* data() noexcept { return isInline() ? inline_ : heap_.data; }
    const int32_t* begin() const noexcept { return data(); }
    const int32_t* end() const noexcept { return data() + size_; }
    int32_t* begin() noexcept { return data(); }
    int32_t* end() noexcept { return data() + size_; }
    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    int32_t operator[](size_t i) const noexcept { return data()[i]; }
    int32_t& operator[](size_t i) noexcept { return data()[i]; }
    int32_t at(size_t i) const;  // throws std::out_of_range past the end
    void push_back(int32_t index);
    void assign(const int32_t* from, size_t count);
    LumFrameIndices toIndices() const { return LumFrameIndices(begin(), end()); }
    friend bool operator==(const LumFrameList& a, const LumFrameIndices& b) noexcept {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    static constexpr uint32_t kInline = 4;
    bool isInline() const noexcept { return !onHeap_; }
    uint32_t capacity() const noexcept { return onHeap_ ? heap_.capacity : kInline; }
    void reserve(size_t count);

    struct Heap {
        int32_t* data;
        uint32_t capacity;
    };
    union {
        int32_t inline_[kInline];
        Heap heap_;
    };
    uint32_t size_ = 0;
    bool onHeap_ = false;  // leaves room for a holder's flag after it
};

using LumFrameIndicesRef = runtime::Ref<LumFrameList>;

// An animation's frame indices: a few inside the slot, a longer list in one array, a list
// object held in common with others, or a collection's fixed run that many animations read
// (copied into the slot's own storage the first time the list is changed). The object is made
// only when someone asks for it (get(), ->, *, a conversion to a reference); from then on it is
// the storage, so a holder of it and the animation see one list.
class LumFrameListSlot {
public:
    LumFrameListSlot() noexcept : small_{} {}
    ~LumFrameListSlot() { clear(); }
    LumFrameListSlot(const LumFrameListSlot&) = delete;
    LumFrameListSlot& operator=(const LumFrameListSlot&) = delete;

    // ---- the indices, with no object made; a null slot reads as empty ----
    size_t size() const noexcept {
        if (state_ <= kInline) [[likely]] return state_;
        if (state_ == kArray) return array_.size;
        if (state_ == kRun) return run_->positions().size();
        return state_ == kShared ? shared_->size() : 0;
    }
    bool empty() const noexcept { return size() == 0; }
    const int32_t* begin() const noexcept {
        if (state_ <= kInline) [[likely]] return small_;
        if (state_ == kArray) return array_.data;
        if (state_ == kRun) return run_->positions().data();
        return state_ == kShared ? shared_->data() : nullptr;
    }
    const int32_t* end() const noexcept { return begin() + size(); }
    int32_t operator[](size_t i) const noexcept { return begin()[i]; }
    LumFrameIndices toIndices() const { return LumFrameIndices(begin(), end()); }
    // Grows the list in place (a shared one for every holder); nothing for a null slot.
    void push_back(int32_t index);
    // Indices of the slot's own, held in common with nobody.
    void assign(const int32_t* from, size_t count);
    // Reads the run's positions as the slot's indices, until the list is changed.
    void read(const LumFrameRun* run);

    // ---- the object ----
    // Null only for a null slot.
    LumFrameList* get() const;
    LumFrameList* operator->() const { return get(); }
    LumFrameList& operator*() const { return *get(); }
    operator LumFrameIndicesRef() const { return LumFrameIndicesRef(get()); }
    explicit operator bool() const noexcept { return state_ != kNull; }

    // Holds the list in common (null: no list).
    LumFrameListSlot& operator=(LumFrameList* list);
    LumFrameListSlot& operator=(const LumFrameIndicesRef& list) { return *this = list.get(); }
    LumFrameListSlot& operator=(std::nullptr_t) noexcept {
        clear();
        return *this;
    }

    friend bool operator==(const LumFrameListSlot& a, std::nullptr_t) noexcept { return !a; }
    // Only a list object held in common can be one another holder has.
    friend bool operator==(const LumFrameListSlot& a, const LumFrameList* list) noexcept {
        return a.state_ == kShared ? a.shared_ == list : !a && !list;
    }
    friend bool operator==(const LumFrameListSlot& a, const LumFrameIndicesRef& list) noexcept {
        return a == list.get();
    }
    friend bool operator==(const LumFrameListSlot& a, const LumFrameListSlot& b) noexcept {
        return &a == &b || (a.state_ == kShared ? b == a.shared_ : !a && !b);
    }

private:
    static constexpr uint32_t kInline = 4;
    // 0 .. kInline: that many indices inside.
    static constexpr uint8_t kArray = kInline + 1, kShared = kInline + 2, kNull = kInline + 3, kRun = kInline + 4;

    void clear() noexcept;
    void reserve(size_t count);

    struct Array {
        int32_t* data;
        uint32_t size;
        uint32_t capacity;
    };
    // Mutable: get() turns the indices into the object they then live in.
    union {
        mutable int32_t small_[kInline];
        mutable Array array_;
        mutable LumFrameList* shared_;  // counted
        mutable const LumFrameRun* run_;  // counted
    };
    mutable uint8_t state_ = 0;  // last: its holder's next fields may share the padding after it
};

// Index lists at the script edge: a script array gives a new list (null: none); reading
// gives a copy of the list as an array.
LumFrameIndicesRef frameIndicesFromDynamic(const runtime::Dynamic& v);
runtime::Dynamic frameIndicesToDynamic(const LumFrameListSlot& list);

class LumAnimation final : public LumBaseAnimation {
    RT_CLASS(LumAnimation)
public:
    // Shares the list (none: no frames).
    LumAnimation(LumAnimationController* parent, const LumFrameName& name, LumFrameIndicesRef frames,
                 double frameRate = 0, bool looped = true, bool flipX = false, bool flipY = false);
    // With a list of its own, inside it.
    LumAnimation(LumAnimationController* parent, const LumFrameName& name, const LumFrameIndices& frames,
                 double frameRate = 0, bool looped = true, bool flipX = false, bool flipY = false);
    ~LumAnimation() override;

    // What an update reads first, together after the base's fields; the flags a bit each.
    int32_t curFrame = 0;  // written through set_curFrame
    [[no_unique_address]] LumFrameListSlot frames;  // null after destroy
    bool finished : 1 = true;
    bool paused : 1 = true;
    bool looped : 1 = true;
    bool reversed : 1 = false;
    bool flipX : 1 = false;
    bool flipY : 1 = false;
    int32_t loopPoint = 0;
    double delay = 0;  // seconds per frame; 0 when the rate is not positive
    double _frameTimer = 0;
    double frameRate = 0;  // written through set_frameRate

    int32_t get_numFrames() const noexcept { return int32_t(frames.size()); }

    // A negative frame starts at a random position; one past the end starts at the last.
    void play(bool force = false, bool reversed = false, int32_t frame = 0);
    void restart();
    void stop();
    void reset();
    void finish();
    void pause() { paused = true; }
    void resume() { paused = false; }
    void reverse();

    void update(double elapsed) override;
    // Whether update(elapsed) would leave every field as it is, the timer's bits included.
    bool updateChangesNothing(double elapsed) const noexcept {
        if (idle()) return true;
        const double timer = _frameTimer + elapsed;
        return std::isfinite(timer) && !(timer > delay) &&
               std::bit_cast<uint64_t>(timer) == std::bit_cast<uint64_t>(_frameTimer);
    }
    int32_t set_curFrame(int32_t frame);
    double set_frameRate(double rate);
    runtime::Ref<LumBaseAnimation> clone(LumAnimationController* newParent) override;
    void destroy() override;

private:
    // A delay that is not a positive number counts no time, as a rate of 0 gives.
    bool counts() const noexcept { return delay > 0; }
    // Not counting time at all.
    bool idle() const noexcept { return !counts() || finished || paused; }
    // One step of curFrame in the playing direction, shown.
    void step();
    void skipSteps(double count);
    void reportEndIfFinished();
};

}  // namespace lumen
