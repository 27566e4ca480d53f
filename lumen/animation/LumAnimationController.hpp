#pragma once
// Every sprite's `animation`: its frame animations by name, the current one, the
// pre-rotated animation, and the two callbacks that report frame changes and ends.
//
// The sprite calls update once per game frame; the current animation moves the sprite's
// frame through set_frameIndex while it plays. The builders (add, addByPrefix, ...) make
// animations out of the sprite's current frames collection.
//
// The controller does not own its sprite: a sprite's own controller is embedded in it (holding
// it holds the sprite); one a script puts in its place is detached when the sprite goes. A
// controller made by name for a sprite keeps that sprite alive itself.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "lumen/animation/LumAnimation.hpp"
#include "runtime/Callable.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumFrame;
class LumPrerotatedAnimation;
class LumSprite;

// A controller's animations by name, in the order they were put in: a flat table with room for
// one entry inside it, so a sprite with a single animation asks the heap for no table at all.
// Its names are shared texts, one per name however many tables hold it.
class LumAnimationTable {
public:
    using Entry = std::pair<LumFrameName, runtime::Ref<LumAnimation>>;

    LumAnimationTable() noexcept {}
    ~LumAnimationTable();
    LumAnimationTable(const LumAnimationTable&) = delete;
    LumAnimationTable& operator=(const LumAnimationTable&) = delete;

    Entry* begin() noexcept { return isInline() ? &one_ : many_; }
    Entry* end() noexcept { return begin() + size_; }
    const Entry* begin() const noexcept { return isInline() ? &one_ : many_; }
    const Entry* end() const noexcept { return begin() + size_; }
    bool empty() const noexcept { return size_ == 0; }
    size_t size() const noexcept { return size_; }

    // The entry of the name, or end().
    Entry* find(std::string_view name) noexcept;
    const Entry* find(std::string_view name) const noexcept;
    // The entry of the name, added (empty) at the end when there is none.
    runtime::Ref<LumAnimation>& operator[](std::string_view name);
    // Keeps the order of the others.
    void erase(Entry* at);
    void clear();
    void swap(LumAnimationTable& other);

private:
    bool isInline() const noexcept { return capacity_ == 1; }
    void grow();
    // Takes the other's entries; this one is empty and holds no storage.
    void takeFrom(LumAnimationTable& other) noexcept;

    uint32_t size_ = 0;
    uint32_t capacity_ = 1;
    union {
        Entry one_;    // while the capacity is one (alive while the size is)
        Entry* many_;  // otherwise
    };
};

// Called after each frame put on the sprite: the current animation's name (none without one),
// its curFrame (frameIndex without one) and frameIndex.
using LumFrameCallback = runtime::Callable<void(const std::optional<std::string>&, int32_t, int32_t)>;
// Called with the animation's name when an animation ends.
using LumFinishCallback = runtime::Callable<void(const std::string&)>;

// What few controllers have, made when first set: the callbacks (a callable is seven pointers
// wide), the pre-rotated animation and a sprite other than the one the controller is in.
struct LumControllerRare {
    LumFrameCallback callback;
    LumFinishCallback finishCallback;
    runtime::Ref<LumPrerotatedAnimation> prerotated;
    LumSprite* sprite = nullptr;         // the sprite, when the controller is not embedded in it
    runtime::Ref<LumSprite> spriteHold;  // set only for controllers made by name
};

// A new, empty block (made where its parts are complete).
LumControllerRare* newControllerRare();

// The fields below read and are written as plain fields, but keep nothing of their own: each is
// the only member of an empty base of the controller (a hook), so it shares the hook's address
// and reaches the controller through it.

// A callback kept in the rare block: it reads and is written as the callable itself, and setting
// one makes the block.
template <class Hook, class Fn, Fn LumControllerRare::*Slot>
class LumControllerCallback {
public:
    LumControllerCallback() noexcept = default;
    LumControllerCallback(const LumControllerCallback&) = delete;
    LumControllerCallback& operator=(const LumControllerCallback&) = delete;
    LumControllerCallback& operator=(std::nullptr_t) noexcept;
    template <class F>
    LumControllerCallback& operator=(F&& f);
    explicit operator bool() const noexcept;
    operator Fn() const;

private:
    LumControllerRare*& rare() const noexcept;
};

// The controller's sprite: the one it is embedded in, found from the controller's own place in
// it, or another one kept in the rare block.
class LumControllerSprite {
public:
    LumControllerSprite() noexcept = default;
    LumControllerSprite(const LumControllerSprite&) = delete;
    LumControllerSprite& operator=(const LumControllerSprite&) = delete;
    LumControllerSprite& operator=(LumSprite* sprite);

    LumSprite* get() const noexcept;
    operator LumSprite*() const noexcept { return get(); }
    LumSprite* operator->() const noexcept { return get(); }
    friend bool operator==(const LumControllerSprite& a, const LumSprite* b) noexcept { return a.get() == b; }
    friend bool operator==(const LumControllerSprite& a, std::nullptr_t) noexcept { return !a.get(); }

private:
    LumAnimationController& controller() const noexcept;
};

struct LumControllerFrameHook {
    [[no_unique_address]] LumControllerCallback<LumControllerFrameHook, LumFrameCallback,
                                                &LumControllerRare::callback> callback;
};
struct LumControllerFinishHook {
    [[no_unique_address]] LumControllerCallback<LumControllerFinishHook, LumFinishCallback,
                                                &LumControllerRare::finishCallback> finishCallback;
};
struct LumControllerSpriteHook {
    [[no_unique_address]] LumControllerSprite _sprite;
};

// Destroyable as the interface's implementers are (LumDestroyUtil::destroyAny takes it), with
// the one vptr of its object.
class LumAnimationController : public runtime::Object,
                               public LumControllerFrameHook,
                               public LumControllerFinishHook,
                               public LumControllerSpriteHook {
    RT_CLASS(LumAnimationController)
public:
    using FrameCallback = LumFrameCallback;
    using FinishCallback = LumFinishCallback;
    using AnimationMap = LumAnimationTable;

    // Multiplies the elapsed time of every controller that follows it.
    static double globalSpeed;

    explicit LumAnimationController(LumSprite* sprite);
    LumAnimationController(const LumAnimationController&) = delete;
    LumAnimationController& operator=(const LumAnimationController&) = delete;
    ~LumAnimationController() override;

    // What an update and a frame change read, first.
    runtime::Ref<LumAnimation> _curAnim;
    bool followGlobalSpeed = true;

private:
    friend class LumControllerSprite;
    // Where _sprite is: none, the sprite this controller is embedded in, or the rare block's.
    enum class SpriteAt : uint8_t { none, owner, rare };
    SpriteAt _spriteAt = SpriteAt::none;

public:
    int32_t frameIndex = -1;  // written through set_frameIndex
    LumControllerRare* _rare = nullptr;  // callback, finishCallback and _sprite read it too
    AnimationMap _animations;
    using Rare = LumControllerRare;

    Rare& rare();
    // The pre-rotated animation, if any.
    LumPrerotatedAnimation* prerotated() const noexcept { return _rare ? _rare->prerotated.get() : nullptr; }

    // ---- properties ----
    LumAnimation* get_curAnim() const { return _curAnim.get(); }
    // Stops the old one and starts the new one (its first frame shows with its first step).
    LumAnimation* set_curAnim(LumAnimation* anim);
    std::optional<std::string> get_name() const;
    std::optional<std::string> set_name(const std::optional<std::string>& value);
    bool get_paused() const;
    bool set_paused(bool value);
    bool get_finished() const;
    bool set_finished(bool value);
    // Wraps the index into the sprite's frames (keeping its sign) and shows that frame.
    int32_t set_frameIndex(int32_t index);
    std::optional<std::string> get_frameName() const;
    std::optional<std::string> set_frameName(const std::optional<std::string>& name);
    int32_t get_frames() const;  // the sprite's frame count

    // ---- playing ----
    void update(double elapsed);
    // Whether update(elapsed) would change nothing at all.
    bool updateChangesNothing(double elapsed) const noexcept {
        if (!_curAnim) return !prerotated();
        return _curAnim->updateChangesNothing(scaledTime(elapsed));
    }
    // An absent name stops the current animation; an unknown name changes nothing.
    void play(const std::optional<std::string>& animName, bool force = false, bool reversed = false,
              int32_t frame = 0);
    void pause();
    void resume();
    void stop();
    void reset();
    void finish();
    void reverse();
    void randomFrame();
    LumAnimation* getByName(const std::string& name) const;
    int32_t getFrameIndex(const LumFrame* frame) const;
    // Takes the animation out and destroys it; a removed current animation is no longer current.
    void remove(const std::string& name);
    void clearAnimations();
    void clearPrerotated();
    void destroyAnimations();
    void destroy();
    // A missing controller means this one.
    void createPrerotated(LumAnimationController* controller = nullptr);
    void fireCallback();
    void fireFinishCallback(const std::optional<std::string>& name = std::nullopt);

    // ---- building from the sprite's frames ----
    // Entries not below the sprite's frame count are dropped from a copy; a fully valid list
    // is shared with the caller.
    void add(const std::string& name, LumFrameIndicesRef frames, double frameRate = 30, bool looped = true,
             bool flipX = false, bool flipY = false);
    void add(const std::string& name, LumFrameIndices frames, double frameRate = 30, bool looped = true,
             bool flipX = false, bool flipY = false);
    void addByNames(const std::string& name, const std::vector<std::string>& frameNames, int32_t frameRate = 30,
                    bool looped = true, bool flipX = false, bool flipY = false);
    // Names are prefix + text + postfix exactly as given.
    void addByStringIndices(const std::string& name, const std::string& prefix,
                            const std::vector<std::string>& indices, const std::string& postfix,
                            int32_t frameRate = 30, bool looped = true, bool flipX = false, bool flipY = false);
    // Numbers are compared as numbers: index 3 matches "03" and "3".
    void addByIndices(const std::string& name, const std::string& prefix, const std::vector<int32_t>& indices,
                      const std::string& postfix, int32_t frameRate = 30, bool looped = true, bool flipX = false,
                      bool flipY = false);
    // Every frame whose name starts with the prefix, in the order of the number after it.
    void addByPrefix(const std::string& name, const std::string& prefix, int32_t frameRate = 30,
                     bool looped = true, bool flipX = false, bool flipY = false);

    void append(const std::string& name, const LumFrameIndices& frames);
    void appendByNames(const std::string& name, const std::vector<std::string>& frameNames);
    void appendByStringIndices(const std::string& name, const std::string& prefix,
                               const std::vector<std::string>& indices, const std::string& postfix);
    void appendByIndices(const std::string& name, const std::string& prefix, const std::vector<int32_t>& indices,
                         const std::string& postfix);
    void appendByPrefix(const std::string& name, const std::string& prefix);

    void byNamesHelper(LumFrameIndices& addTo, const std::vector<std::string>& frameNames) const;
    void byStringIndicesHelper(LumFrameIndices& addTo, const std::string& prefix,
                               const std::vector<std::string>& indices, const std::string& postfix) const;
    void byIndicesHelper(LumFrameIndices& addTo, const std::string& prefix, const std::vector<int32_t>& indices,
                         const std::string& postfix) const;
    // Sorts `animFrames` in place by the number after the prefix.
    void byPrefixHelper(LumFrameIndices& addTo, std::vector<runtime::Ref<LumFrame>>& animFrames,
                        const std::string& prefix) const;
    void findByPrefix(std::vector<runtime::Ref<LumFrame>>& animFrames, const std::string& prefix) const;
    // The first frame position whose name is prefix, a number equal to index, postfix; -1 when none.
    int32_t findSpriteFrame(const std::string& prefix, int32_t index, const std::string& postfix) const;
    LumAnimationController* copyFrom(LumAnimationController* controller);

private:
    friend class LumControllerLink;
    double scaledTime(double elapsed) const noexcept { return followGlobalSpeed ? elapsed * globalSpeed : elapsed; }
    LumSprite& sprite() const;
    LumSprite* spriteIfAny() const noexcept;
    // A shared list or the indices of a list of the animation's own.
    template <class List>
    void store(const std::string& name, List&& frames, double frameRate, bool looped, bool flipX, bool flipY);

    LumControllerLink* _links = nullptr;  // every animation's link to this controller
};

// ---- the hooks' fields ----

template <class Hook, class Fn, Fn LumControllerRare::*Slot>
LumControllerRare*& LumControllerCallback<Hook, Fn, Slot>::rare() const noexcept {
    // The only member of a standard-layout hook has the hook's address; the hook is a base of
    // the controller.
    static_assert(std::is_standard_layout_v<Hook> && std::is_empty_v<Hook>);
    auto* hook = static_cast<Hook*>(static_cast<void*>(const_cast<LumControllerCallback*>(this)));
    return static_cast<LumAnimationController*>(hook)->_rare;
}

template <class Hook, class Fn, Fn LumControllerRare::*Slot>
LumControllerCallback<Hook, Fn, Slot>& LumControllerCallback<Hook, Fn, Slot>::operator=(std::nullptr_t) noexcept {
    if (LumControllerRare* r = rare()) r->*Slot = Fn();
    return *this;
}

template <class Hook, class Fn, Fn LumControllerRare::*Slot>
template <class F>
LumControllerCallback<Hook, Fn, Slot>& LumControllerCallback<Hook, Fn, Slot>::operator=(F&& f) {
    Fn next(std::forward<F>(f));
    if (!next) return *this = nullptr;
    LumControllerRare*& r = rare();
    if (!r) r = newControllerRare();
    r->*Slot = std::move(next);
    return *this;
}

template <class Hook, class Fn, Fn LumControllerRare::*Slot>
LumControllerCallback<Hook, Fn, Slot>::operator bool() const noexcept {
    const LumControllerRare* r = rare();
    return r && bool(r->*Slot);
}

template <class Hook, class Fn, Fn LumControllerRare::*Slot>
LumControllerCallback<Hook, Fn, Slot>::operator Fn() const {
    const LumControllerRare* r = rare();
    return r ? r->*Slot : Fn();
}

inline LumAnimationController& LumControllerSprite::controller() const noexcept {
    static_assert(std::is_standard_layout_v<LumControllerSpriteHook> && std::is_empty_v<LumControllerSpriteHook>);
    auto* hook = static_cast<LumControllerSpriteHook*>(static_cast<void*>(const_cast<LumControllerSprite*>(this)));
    return *static_cast<LumAnimationController*>(hook);
}

inline LumSprite* LumControllerSprite::get() const noexcept { return controller().spriteIfAny(); }

}  // namespace lumen
