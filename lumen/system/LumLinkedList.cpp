#include "lumen/system/LumLinkedList.hpp"

#include "lumen/LumObject.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

int32_t LumLinkedList::_NUM_CACHED_LUM_LIST = 0;
runtime::Ref<LumLinkedList> LumLinkedList::_cachedListsHead;

runtime::Ref<LumLinkedList> LumLinkedList::recycle() {
    if (!_cachedListsHead) return runtime::make<LumLinkedList>();
    runtime::Ref<LumLinkedList> cell = _cachedListsHead;
    _cachedListsHead = cell->next;
    --_NUM_CACHED_LUM_LIST;
    cell->exists = true;
    cell->next = nullptr;
    return cell;
}

void LumLinkedList::clearCache() {
    while (_cachedListsHead) {
        runtime::Ref<LumLinkedList> cell = _cachedListsHead;
        _cachedListsHead = cell->next;
        cell->object = nullptr;
        cell->next = nullptr;
    }
    _NUM_CACHED_LUM_LIST = 0;
}

void LumLinkedList::destroy() {
    if (!exists) return;
    // A loop instead of recursion, so long lists cannot overflow the stack. Pushing each cell
    // after the rest of its chain leaves the chain on the cache in list order, which is what
    // relinking only the last live cell to the old top gives.
    runtime::Ref<LumLinkedList> keep(this);
    LumLinkedList* cell = this;
    for (;;) {
        cell->object = nullptr;
        cell->exists = false;
        ++_NUM_CACHED_LUM_LIST;
        LumLinkedList* following = cell->next.get();
        if (!following || !following->exists) break;
        cell = following;
    }
    cell->next = _cachedListsHead;
    _cachedListsHead = keep;
}

}  // namespace lumen

using lumen::LumLinkedList;

RT_REFLECT(LumLinkedList, "lumen.system.LumLinkedList", void) {
    b.constructor<>()
        .field("object", &LumLinkedList::object)
        .field("next", &LumLinkedList::next)
        .field("exists", &LumLinkedList::exists)
        .method("destroy", &LumLinkedList::destroy)
        .staticMethod("recycle", &LumLinkedList::recycle)
        .staticMethod("clearCache", &LumLinkedList::clearCache)
        .staticField("_NUM_CACHED_LUM_LIST", &LumLinkedList::_NUM_CACHED_LUM_LIST)
        .staticField("_cachedListsHead", &LumLinkedList::_cachedListsHead, runtime::readOnly);
}
