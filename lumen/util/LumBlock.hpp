#pragma once
// One heap block for an object and the small objects it owns (its points, rectangles,
// matrices): a class that owns parts allocates room for them right after itself, and makes
// them there. Each part keeps its own reference count, so a script that holds a sprite's
// `scale` keeps that point (not the sprite) alive, as before; the block is freed when the
// owner and every part made in it are gone.
//
// An owner allocated any other way (on the stack, as a member) gets no block: its parts come
// from the heap or the pools as usual.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "lumen/util/ILumPooled.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumBlock;

// What a part adds to T: a pooled kind handed back is retired, not pooled, since in the
// pool it would keep the whole block, its dead owner and all, alive for as long as the pool.
template <class T, bool Pooled = std::is_base_of_v<ILumPooled, T>>
class LumBlockPartOf : public T {
public:
    template <class... Args>
    explicit LumBlockPartOf(Args&&... args) : T(std::forward<Args>(args)...) {}
};

template <class T>
class LumBlockPartOf<T, true> : public T {
public:
    template <class... Args>
    explicit LumBlockPartOf(Args&&... args) : T(std::forward<Args>(args)...) {}
    void put() override {
        this->_inPool = true;
        this->_weak = false;
    }
};

// A part made in a block; the same object as T in every respect but where its memory goes.
template <class T>
class LumBlockPart final : public LumBlockPartOf<T> {
public:
    template <class... Args>
    explicit LumBlockPart(Args&&... args) : LumBlockPartOf<T>(std::forward<Args>(args)...) {}

    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}
    static void operator delete(void* p) noexcept;
};

class LumBlock {
public:
    // Room for one part of type T.
    template <class T>
    static constexpr std::size_t slot() {
        return kLink + (sizeof(LumBlockPart<T>) + kAlign - 1) / kAlign * kAlign;
    }

    // An owner of `size` bytes with `room` bytes for parts after it; its constructor claims
    // the block with claim().
    static void* allocate(std::size_t size, std::size_t room);
    // The owner's operator delete.
    static void releaseOwner(void* owner) noexcept;
    // The block allocated for the object now being made at `owner`, once; else null.
    static LumBlock* claim(const void* owner) noexcept;

    // A T made in the block's room, or null when the room is used up.
    template <class T, class... Args>
    runtime::Ref<T> make(Args&&... args) {
        constexpr std::size_t need = slot<T>();
        static_assert(alignof(LumBlockPart<T>) <= kAlign);
        if (capacity_ - used_ < need) return nullptr;
        char* at = room() + used_;
        T* part = new (at + kLink) LumBlockPart<T>(std::forward<Args>(args)...);
        *reinterpret_cast<LumBlock**>(at) = this;
        used_ += uint32_t(need);
        ++live_;
        return runtime::Ref<T>(part);
    }

    // Whether `o` is a plain T or a T made in a block (not a subclass of T).
    template <class T>
    static bool isPlain(const T& o) {
        return typeid(o) == typeid(T) || typeid(o) == typeid(LumBlockPart<T>);
    }

    static void releasePart(void* part) noexcept;

private:
    static constexpr std::size_t kAlign = 8;
    static constexpr std::size_t kLink = sizeof(LumBlock*);
    static constexpr std::size_t kHeader = 16;

    LumBlock(uint32_t ownerSize, uint32_t capacity) : ownerSize_(ownerSize), capacity_(capacity) {}
    char* room() { return reinterpret_cast<char*>(this) + kHeader + ownerSize_; }
    void release() noexcept;

    int32_t live_ = 1;  // the owner and the parts made so far
    uint32_t ownerSize_;
    uint32_t used_ = 0;
    uint32_t capacity_;
};

static_assert(sizeof(LumBlock) <= 16);

// A T made in `block` when there is one with room, else what `otherwise` makes of the same
// arguments (the pool, or the heap).
template <class T, class Otherwise, class... Args>
runtime::Ref<T> makePart(LumBlock* block, Otherwise&& otherwise, Args... args) {
    if (block)
        if (runtime::Ref<T> part = block->make<T>(args...)) return part;
    return otherwise(args...);
}

template <class T>
void LumBlockPart<T>::operator delete(void* p) noexcept {
    LumBlock::releasePart(p);
}

}  // namespace lumen
