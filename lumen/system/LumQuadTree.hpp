#pragma once
// The broad phase of overlap and collision queries: one query files one or two sets of
// objects into a tree of quadrants over the world rectangle, then tests every pair that
// shares a node for overlap of their swept bounds (previous to current position).
//
// Nodes and list cells come from free lists and go back to them on destroy, so a warm query
// allocates nothing. The traversal state is class-wide: one query at a time, and a callback
// must not start another.

#include <cstdint>
#include <functional>

#include "lumen/math/LumRect.hpp"

namespace runtime {
class Dynamic;
}

namespace lumen {

class LumBasic;
class LumLinkedList;
class LumObject;

class LumQuadTree : public LumRect {
    RT_CLASS(LumQuadTree)
public:
    using ProcessCallback = std::function<bool(LumObject*, LumObject*)>;
    using NotifyCallback = std::function<void(LumObject*, LumObject*)>;

    static constexpr int32_t A_LIST = 0;
    static constexpr int32_t B_LIST = 1;

    static int32_t divisions;
    static int32_t _min;
    static runtime::Ref<LumObject> _object;
    static double _objectLeftEdge, _objectTopEdge, _objectRightEdge, _objectBottomEdge;
    static int32_t _list;
    static bool _useBothLists;
    static ProcessCallback _processingCallback;
    static NotifyCallback _notifyCallback;
    static runtime::Ref<LumLinkedList> _iterator;
    static double _objectHullX, _objectHullY, _objectHullWidth, _objectHullHeight;
    static double _checkObjectHullX, _checkObjectHullY, _checkObjectHullWidth, _checkObjectHullHeight;
    static int32_t _NUM_CACHED_QUAD_TREES;
    static runtime::Ref<LumQuadTree> _cachedTreesHead;

    LumQuadTree(double x, double y, double width, double height, LumQuadTree* parent = nullptr);
    ~LumQuadTree() override;

    bool exists = false;
    bool _canSubdivide = false;
    runtime::Ref<LumLinkedList> _headA, _tailA, _headB, _tailB;
    runtime::Ref<LumQuadTree> _northWestTree, _northEastTree, _southEastTree, _southWestTree;
    double _leftEdge = 0, _rightEdge = 0, _topEdge = 0, _bottomEdge = 0;
    double _halfWidth = 0, _halfHeight = 0;
    double _midpointX = 0, _midpointY = 0;
    runtime::Ref<LumQuadTree> next;

    static runtime::Ref<LumQuadTree> recycle(double x, double y, double width, double height,
                                             LumQuadTree* parent = nullptr);
    static void clearCache();
    // Script functions as callbacks; null or a non-function gives no callback.
    static ProcessCallback processFrom(const runtime::Dynamic& function);
    static NotifyCallback notifyFrom(const runtime::Dynamic& function);

    void reset(double x, double y, double width, double height, LumQuadTree* parent = nullptr);
    // Without a second set the first is tested against itself.
    void load(LumBasic* objectOrGroup1, LumBasic* objectOrGroup2 = nullptr, NotifyCallback notifyCallback = nullptr,
              ProcessCallback processCallback = nullptr);
    void add(LumBasic* objectOrGroup, int32_t list);
    void addObject();
    void addToList();
    bool execute();
    bool overlapNode();
    void destroy() override;
    // Back to the trees' own free list, as destroy: never a rectangle's pool.
    void put() override { destroy(); }

private:
    LumQuadTree* child(runtime::Ref<LumQuadTree>& slot, double x, double y);
    void fileObject(LumObject* object);
};

}  // namespace lumen
