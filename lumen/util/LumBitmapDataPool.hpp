#pragma once
// A small pool of released bitmaps for reuse: get() hands out the most recently returned
// bitmap that fits (a new one when none does), put() takes one back and disposes the oldest
// when the pool is full. Static only; a doubly linked list, newest first.

#include <cstdint>
#include <optional>

#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}
namespace runtime {
class ClassInfo;
}

namespace lumen {

class LumBitmapDataPoolNode;
class LumRect;

class LumBitmapDataPool {
public:
    LumBitmapDataPool() = delete;
    static runtime::ClassInfo& staticClass();

    static int32_t get_maxLength() { return maxLength; }
    // Evicts the oldest bitmaps until no more than the value remain. A maximum of 0 or less
    // keeps nothing: put() disposes the bitmap at once.
    static int32_t set_maxLength(int32_t value);

    // A reused bitmap keeps its old pixels, except the top-left width x height area, which is
    // filled when a colour is given. A new bitmap is filled with the colour, or opaque white.
    static runtime::Ref<platform::BitmapData> get(int32_t width, int32_t height, bool transparent = true,
                                                  std::optional<int32_t> fillColor = std::nullopt,
                                                  bool exactSize = false);
    static void put(const runtime::Ref<platform::BitmapData>& bitmap);
    static void clear();

    static int32_t maxLength;
    static int32_t length;
    static runtime::Ref<LumBitmapDataPoolNode> _head;
    static runtime::Ref<LumBitmapDataPoolNode> _tail;
    static runtime::Ref<LumRect> _rect;

private:
    static void evictTail();
};

}  // namespace lumen
