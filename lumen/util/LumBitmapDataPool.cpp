/*
 * Keeps returned bitmaps in a doubly linked list and searches it from the newest end when one is
 * asked for. A node holds the next one through a Ref, while prev is a plain pointer, so unlinking
 * code needs its own Ref to the node it removes. _head, _tail, the links and length must change
 * together, in get(), put(), evictTail() and clear() alike.
 */
#include "lumen/util/LumBitmapDataPool.hpp"

#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/util/_LumBitmapDataPool/LumBitmapDataPoolNode.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ScriptEnds.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Ref;

int32_t LumBitmapDataPool::maxLength = 8;
int32_t LumBitmapDataPool::length = 0;
Ref<LumBitmapDataPoolNode> LumBitmapDataPool::_head;
Ref<LumBitmapDataPoolNode> LumBitmapDataPool::_tail;
Ref<LumRect> LumBitmapDataPool::_rect = runtime::make<LumRect>();

void LumBitmapDataPool::evictTail() {
    // The local Ref keeps the node alive while the links that hold it are cut below.
    Ref<LumBitmapDataPoolNode> node = _tail;
    if (!node) return;
    if (node->bmd) node->bmd->dispose();
    LumBitmapDataPoolNode* before = node->prev;
    if (before) {
        before->next = nullptr;
        _tail = Ref<LumBitmapDataPoolNode>(before);
    } else {
        _head = nullptr;
        _tail = nullptr;
    }
    node->prev = nullptr;
    --length;
}

Ref<BitmapData> LumBitmapDataPool::get(int32_t width, int32_t height, bool transparent,
                                       std::optional<int32_t> fillColor, bool exactSize) {
    Ref<LumBitmapDataPoolNode> node = _head;
    while (node) {
        // The first fit from the head wins, not the tightest: a request for 32x32 may return a
        // 256x256 bitmap unless exactSize is set.
        const BitmapData* b = node->bmd.get();
        if (b && b->transparent() == transparent && b->width() >= width && b->height() >= height &&
            (!exactSize || (b->width() == width && b->height() == height)))
            break;
        node = node->next;
    }
    if (node) {
        LumBitmapDataPoolNode* before = node->prev;
        Ref<LumBitmapDataPoolNode> after = node->next;
        if (before) before->next = after;
        if (after) after->prev = before;
        if (_head == node) _head = after;
        // before is null when the node was the only one, which leaves both ends empty.
        if (_tail == node) _tail = Ref<LumBitmapDataPoolNode>(before);
        node->prev = nullptr;
        node->next = nullptr;
        --length;
        Ref<BitmapData> bitmap = node->bmd;
        if (bitmap && runtime::scriptMakesNow()) bitmap->takenByScript();
        if (fillColor) {
            _rect->set(0, 0, width, height);
            bitmap->fillRect(platform::Rect{0, 0, width, height}, uint32_t(*fillColor));
        }
        return bitmap;
    }
    return runtime::make<BitmapData>(width, height, transparent, fillColor ? uint32_t(*fillColor) : 0xFFFFFFFFu);
}

void LumBitmapDataPool::put(const Ref<BitmapData>& bitmap) {
    if (!bitmap) runtime::throwNullObject();
    // While a script runs, only its own bitmaps join: the game's may still be drawn.
    if (runtime::scriptMakesNow() && !bitmap->madeByScript()) return;
    if (maxLength <= 0) {
        // Nothing may be kept: the bitmap is the pool's now, and the pool drops it.
        bitmap->dispose();
        return;
    }
    // One eviction makes room, as set_maxLength() has already trimmed the list to the maximum:
    // with 8 of 8 kept, length drops to 7 and rises to 8 again below.
    if (length >= maxLength) evictTail();
    Ref<LumBitmapDataPoolNode> node = runtime::make<LumBitmapDataPoolNode>(bitmap, nullptr, _head);
    if (_head) _head->prev = node.get();
    else _tail = node;
    _head = node;
    ++length;
}

void LumBitmapDataPool::clear() {
    for (LumBitmapDataPoolNode* node = _head.get(); node; node = node->next.get())
        if (node->bmd) node->bmd->dispose();
    // Unlinked from the tail so that no chain of releases runs deep.
    while (_tail) {
        Ref<LumBitmapDataPoolNode> last = _tail;
        LumBitmapDataPoolNode* before = last->prev;
        last->prev = nullptr;
        if (before) {
            before->next = nullptr;
            _tail = Ref<LumBitmapDataPoolNode>(before);
        } else {
            _tail = nullptr;
        }
    }
    // _head still held the first node during the loop; its next link is already cut, so this
    // releases a single node.
    _head = nullptr;
    length = 0;
}

int32_t LumBitmapDataPool::set_maxLength(int32_t value) {
    // The _tail test ends the loop for a negative value: evictTail() does nothing on an empty
    // list, so length would stay at 0 and remain above, say, -1.
    if (value != maxLength)
        while (_tail && length > value) evictTail();
    maxLength = value;
    return value;
}

}  // namespace lumen

using lumen::LumBitmapDataPool;

RT_REFLECT(LumBitmapDataPool, "lumen.util.LumBitmapDataPool", void) {
    using runtime::arg;
    using runtime::opt;
    // maxLength goes through its setter so that a script lowering it evicts at once. The fields
    // are read-only because the list and its length must agree.
    b.staticProperty("maxLength", &LumBitmapDataPool::get_maxLength, &LumBitmapDataPool::set_maxLength)
        .staticField("length", &LumBitmapDataPool::length, runtime::readOnly)
        .staticField("_head", &LumBitmapDataPool::_head, runtime::readOnly)
        .staticField("_tail", &LumBitmapDataPool::_tail, runtime::readOnly)
        .staticField("_rect", &LumBitmapDataPool::_rect, runtime::readOnly)
        .staticMethod("get", &LumBitmapDataPool::get, arg("w"), arg("h"), arg("transparent", true), opt("fillColor"),
                      arg("exactSize", false))
        .staticMethod("put", +[](const runtime::Ref<platform::BitmapData>& bmd) {
            runtime::refuseEndingGameObjects(bmd.get(), "put");
            LumBitmapDataPool::put(bmd);
        }, arg("bmd"))
        .staticMethod("clear", &LumBitmapDataPool::clear)
        .staticMethod("set_maxLength", &LumBitmapDataPool::set_maxLength, arg("value"));
}
