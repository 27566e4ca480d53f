/*
 * Puts a counting header, its owner object and room for further parts into one allocation.
 * allocate() returns the address just past the header and remembers the block per thread until the
 * owner claims it; the release that brings the count to zero frees everything.
 */
#include "lumen/util/LumBlock.hpp"

#include <cstdlib>

namespace lumen {

namespace {

// The block whose owner is being constructed; claimed by that owner's constructor.
thread_local LumBlock* tPending = nullptr;

}  // namespace

void* LumBlock::allocate(std::size_t size, std::size_t room) {
    size = (size + kAlign - 1) / kAlign * kAlign;
    void* memory = ::operator new(kHeader + size + room);
    auto* block = new (memory) LumBlock(uint32_t(size), uint32_t(room));
    tPending = block;
    return static_cast<char*>(memory) + kHeader;
}

LumBlock* LumBlock::claim(const void* owner) noexcept {
    LumBlock* block = tPending;
    // Only the object at the address just handed out may claim the block; one built elsewhere in
    // between gets null.
    if (!block || reinterpret_cast<const char*>(block) + kHeader != owner) return nullptr;
    tPending = nullptr;
    return block;
}

void LumBlock::releaseOwner(void* owner) noexcept {
    auto* block = reinterpret_cast<LumBlock*>(static_cast<char*>(owner) - kHeader);
    if (tPending == block) tPending = nullptr;  // its constructor threw before claiming it
    block->release();
}

void LumBlock::releasePart(void* part) noexcept {
    (*reinterpret_cast<LumBlock**>(static_cast<char*>(part) - kLink))->release();
}

void LumBlock::release() noexcept {
    if (--live_ > 0) return;
    // Placement new built the header in raw memory, so it is destroyed by hand before that memory
    // is returned.
    this->~LumBlock();
    ::operator delete(static_cast<void*>(this));
}

}  // namespace lumen
