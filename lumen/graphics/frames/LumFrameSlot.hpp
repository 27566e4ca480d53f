#pragma once
// A drawing object's current frame: the shared frame itself while showing it as it is, with a
// frame object of the field's own made only when one is needed (a clip, a baked picture, or
// someone asking for the object: get(), a conversion to a reference or a dynamic value).
//
// Once made, the object is the storage from then on: each show() refreshes it in place, so
// whoever holds it sees later frames. It is an ordinary counted frame: holding it does not hold
// the field's owner. The field may instead be given any frame, which show() then refreshes in
// place as it would its own. A shared frame is only read through the field, never written.

#include <cstddef>
#include <cstdint>

#include "lumen/graphics/frames/LumFrame.hpp"
#include "runtime/Conv.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumRect;

class LumFrameSlot {
public:
    LumFrameSlot() noexcept = default;
    ~LumFrameSlot() { release(ptr()); }
    LumFrameSlot(const LumFrameSlot&) = delete;

    // ---- reading, with no object made ----
    // The frame shown, null when there is none. It may be a shared frame: read it, never write.
    LumFrame* shown() const noexcept { return ptr(); }
    const LumFrame* operator->() const noexcept { return ptr(); }
    explicit operator bool() const noexcept { return bits_ != 0; }
    // Whether the field reads a shared frame, with no object of its own.
    bool viewing() const noexcept { return bits_ & kView; }
    // Whether it reads a frame object of its own (made, or given).
    bool hasObject() const noexcept { return bits_ && !(bits_ & kView); }

    // ---- showing ----
    // Shows `shared`, clipped to `clip` when there is one. An object is refreshed in place;
    // without one, a clip, or a frame that would not draw as its copy does, makes one.
    void show(LumFrame& shared, LumRect* clip);
    // Shows a copy of `source` in the field's object (made then when there is none).
    void copyOf(LumFrame& source);

    // ---- the object ----
    // Null only for an empty field; a viewed frame is copied then.
    LumFrame* get() const {
        if (bits_ & kView) makeOwn();
        return ptr();
    }
    operator runtime::Ref<LumFrame>() const { return runtime::Ref<LumFrame>(get()); }

    // The field then reads `f` as its object (null: nothing).
    LumFrameSlot& operator=(LumFrame* f) noexcept {
        hold(f, 0);
        return *this;
    }
    LumFrameSlot& operator=(const runtime::Ref<LumFrame>& f) noexcept { return *this = f.get(); }
    LumFrameSlot& operator=(std::nullptr_t) noexcept { return *this = static_cast<LumFrame*>(nullptr); }
    // Empties the field, handing over the object it read (null for a viewed frame).
    runtime::Ref<LumFrame> take() noexcept {
        runtime::Ref<LumFrame> object = hasObject() ? runtime::Ref<LumFrame>(ptr()) : nullptr;
        hold(nullptr, 0);
        return object;
    }

    friend bool operator==(const LumFrameSlot& a, std::nullptr_t) noexcept { return !a; }

private:
    static constexpr uintptr_t kView = 1;

    LumFrame* ptr() const noexcept { return reinterpret_cast<LumFrame*>(bits_ & ~kView); }
    // The new frame is counted before the old one goes: it may be what holds the new one.
    void hold(LumFrame* f, uintptr_t tag) const noexcept {
        LumFrame* old = ptr();
        if (f) f->Object::retain();
        bits_ = f ? uintptr_t(f) | tag : 0;
        release(old);
    }
    void makeOwn() const {
        const runtime::Ref<LumFrame> own = ptr()->copyTo();
        own->takenByGame();  // the field's storage, though a script's read made it
        hold(own.get(), 0);
    }
    static void release(LumFrame* f) noexcept {
        if (f) f->Object::release();
    }

    // The frame's address, tagged while it is a viewed shared frame; 0 for none.
    mutable uintptr_t bits_ = 0;
};

inline void LumFrameSlot::show(LumFrame& shared, LumRect* clip) {
    // The slot's own copy, destroyed from outside (a script's call), is replaced by a new one.
    if (hasObject() && (!ptr()->sourceSize || !ptr()->offset)) hold(nullptr, 0);
    if (hasObject()) {
        runtime::Ref<LumFrame> object(ptr());
        hold((clip ? shared.clipTo(clip, object) : shared.copyTo(object)).get(), 0);
    } else if (clip) {
        hold(shared.clipTo(clip).get(), 0);
    } else if (!shared.drawsAsItsCopy()) {
        hold(shared.copyTo().get(), 0);  // raises the null-object error for a frame without its parts
    } else if (ptr() != &shared) {
        hold(&shared, kView);
    }
}

inline void LumFrameSlot::copyOf(LumFrame& source) {
    runtime::Ref<LumFrame> object(hasObject() ? ptr() : nullptr);
    hold(source.copyTo(object).get(), 0);
}

}  // namespace lumen

// A slot field reads as its frame object (made then) and is written as a reference field is.
template <>
struct runtime::Conv<lumen::LumFrameSlot, void> {
    static runtime::Ref<lumen::LumFrame> from(const runtime::Dynamic& d) {
        return runtime::Ref<lumen::LumFrame>(d.as<lumen::LumFrame>());
    }
    static runtime::Dynamic to(const lumen::LumFrameSlot& v) { return runtime::Dynamic::instance(v.get()); }
};
