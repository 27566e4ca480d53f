#pragma once
// A cell of the quad tree's object lists. Cells are never freed one by one: destroying a
// cell sends it and the rest of its chain to one process-wide stack of spare cells, and
// recycle takes from that stack before making a new cell.

#include <cstdint>

#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumObject;

class LumLinkedList : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumLinkedList)
public:
    static int32_t _NUM_CACHED_LUM_LIST;
    static runtime::Ref<LumLinkedList> _cachedListsHead;

    runtime::Ref<LumObject> object;
    runtime::Ref<LumLinkedList> next;
    bool exists = true;

    static runtime::Ref<LumLinkedList> recycle();
    static void clearCache();
    // A cell already in the cache is left alone, so a head and then its tail can both be
    // destroyed safely.
    void destroy() override;
};

}  // namespace lumen
