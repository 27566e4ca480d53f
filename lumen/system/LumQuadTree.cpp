/*
 * Finds pairs of objects whose boxes meet by sorting the objects into nested quadrants. load files
 * them through add, fileObject and addObject, which pass the current object and its edges down the
 * tree in static members instead of arguments. A node's lists hold the objects that cover it whole
 * or, once it is too small to split, those that reach it; execute walks the nodes and lets
 * overlapNode compare the cells. The order of a query is fixed: set divisions, recycle a root,
 * load, execute, destroy, because the root derives its split limit from divisions and destroy
 * drops the callbacks.
 */
#include "lumen/system/LumQuadTree.hpp"

#include <algorithm>

#include <cmath>

#include "lumen/LumObject.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumLinkedList.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Need.hpp"
#include "runtime/ScriptEnds.hpp"

namespace lumen {

// Must be positive before a root is reset, since _min is found by dividing by it.
int32_t LumQuadTree::divisions = 0;
// Split limit of the whole tree: a reset without a parent writes it, and child nodes only read it.
int32_t LumQuadTree::_min = 0;
// During add this is the object being filed; during execute it is the first object of the pairs
// under test.
runtime::Ref<LumObject> LumQuadTree::_object;
double LumQuadTree::_objectLeftEdge = 0;
double LumQuadTree::_objectTopEdge = 0;
double LumQuadTree::_objectRightEdge = 0;
double LumQuadTree::_objectBottomEdge = 0;
int32_t LumQuadTree::_list = 0;
bool LumQuadTree::_useBothLists = false;
LumQuadTree::ProcessCallback LumQuadTree::_processingCallback;
LumQuadTree::NotifyCallback LumQuadTree::_notifyCallback;
// The next partner cell for overlapNode. execute points it at the first candidate, and the loop
// leaves it null.
runtime::Ref<LumLinkedList> LumQuadTree::_iterator;
double LumQuadTree::_objectHullX = 0;
double LumQuadTree::_objectHullY = 0;
double LumQuadTree::_objectHullWidth = 0;
double LumQuadTree::_objectHullHeight = 0;
double LumQuadTree::_checkObjectHullX = 0;
double LumQuadTree::_checkObjectHullY = 0;
double LumQuadTree::_checkObjectHullWidth = 0;
double LumQuadTree::_checkObjectHullHeight = 0;
int32_t LumQuadTree::_NUM_CACHED_QUAD_TREES = 0;
runtime::Ref<LumQuadTree> LumQuadTree::_cachedTreesHead;

namespace {

// Appends to a list whose empty form is one cell with no object.
void append(runtime::Ref<LumLinkedList>& tail, LumObject* object) {
    // An empty list already has its cell, so the first object fills that one and a new cell is
    // linked only from the second object on. tail is a reference, so the node's own tail member
    // moves along.
    if (tail->object) {
        runtime::Ref<LumLinkedList> cell = LumLinkedList::recycle();
        tail->next = cell;
        tail = cell;
    }
    tail->object = runtime::Ref<LumObject>(object);
}

// Makes new cells for the same objects, so the child's list can grow without changing the
// parent's.
void copyList(const runtime::Ref<LumLinkedList>& from, runtime::Ref<LumLinkedList>& tail) {
    if (!from || !from->object) return;
    for (LumLinkedList* cell = from.get(); cell; cell = cell->next.get()) append(tail, cell->object.get());
}

}  // namespace

LumQuadTree::LumQuadTree(double x, double y, double width, double height, LumQuadTree* parent) {
    reset(x, y, width, height, parent);
}

LumQuadTree::~LumQuadTree() = default;

// Both paths end in reset, so a cached node and a new one start in the same state.
runtime::Ref<LumQuadTree> LumQuadTree::recycle(double x, double y, double width, double height, LumQuadTree* parent) {
    if (!_cachedTreesHead) return runtime::make<LumQuadTree>(x, y, width, height, parent);
    runtime::Ref<LumQuadTree> node = _cachedTreesHead;
    _cachedTreesHead = node->next;
    --_NUM_CACHED_QUAD_TREES;
    node->reset(x, y, width, height, parent);
    return node;
}

void LumQuadTree::clearCache() {
    while (_cachedTreesHead) {
        runtime::Ref<LumQuadTree> node = _cachedTreesHead;
        _cachedTreesHead = node->next;
        // Unlinking each node before it is released keeps one release from running recursively
        // down the whole chain.
        node->next = nullptr;
    }
    _NUM_CACHED_QUAD_TREES = 0;
}

void LumQuadTree::reset(double left, double top, double w, double h, LumQuadTree* parent) {
    runtime::markEnded(this, false);  // recycled from the free list: whole again
    exists = true;
    set(left, top, w, h);
    // Head and tail start as the same empty cell. append relies on a tail being there, and execute
    // on a head.
    _headA = _tailA = LumLinkedList::recycle();
    _headB = _tailB = LumLinkedList::recycle();
    // Children are made late, when an object first needs them, so a new one must take over what
    // its parent has already collected. Objects that covered the parent also cover the child.
    if (parent) {
        copyList(parent->_headA, _tailA);
        copyList(parent->_headB, _tailB);
    } else {
        // With divisions 6, a 640 by 480 root gives 1120 / 12 = 93.3, so _min is 93. Nodes of 320
        // by 240 and 160 by 120 still split, and those of 80 by 60 do not.
        _min = int32_t(std::floor((width + height) / (2 * divisions)));
    }
    // One side above the limit is enough to split, and a split always halves both sides.
    _canSubdivide = width > _min || height > _min;
    _northWestTree = _northEastTree = _southEastTree = _southWestTree = nullptr;
    _leftEdge = x;
    _rightEdge = x + width;
    _topEdge = y;
    _bottomEdge = y + height;
    _halfWidth = width * 0.5;
    _halfHeight = height * 0.5;
    _midpointX = _leftEdge + _halfWidth;
    _midpointY = _topEdge + _halfHeight;
}

void LumQuadTree::load(LumBasic* objectOrGroup1, LumBasic* objectOrGroup2, NotifyCallback notifyCallback,
                       ProcessCallback processCallback) {
    // The objects are filed before the callbacks are stored, which is fine because only execute
    // calls them. Loading adds to what the lists already hold.
    add(objectOrGroup1, A_LIST);
    if (objectOrGroup2) {
        add(objectOrGroup2, B_LIST);
        _useBothLists = true;
    } else {
        _useBothLists = false;
    }
    _notifyCallback = std::move(notifyCallback);
    _processingCallback = std::move(processCallback);
}

// Walks groups recursively, so nested groups end up as single objects in the same list. _list
// stays set for addToList at the bottom of the descent.
void LumQuadTree::add(LumBasic* objectOrGroup, int32_t list) {
    _list = list;
    if (LumTypedGroupBase* group = LumTypedGroupBase::resolveGroup(objectOrGroup)) {
        // Read once; the slots past the list are empty whatever the length says.
        const int32_t count = std::min(group->length, int32_t(group->slotCount()));
        for (int32_t i = 0; i < count; ++i) {
            LumBasic* member = group->slotAt(size_t(i));
            // Skipping a member that does not exist also skips everything inside it when it is a
            // group.
            if (!member || !member->exists) continue;
            if (LumTypedGroupBase::resolveGroup(member)) {
                add(member, list);
            } else {
                fileObject(dynamic_cast<LumObject*>(member));
            }
        }
    } else {
        fileObject(dynamic_cast<LumObject*>(objectOrGroup));
    }
}

// Anything that is not a positioned object cannot be filed and is skipped.
void LumQuadTree::fileObject(LumObject* object) {
    // An object that allows no collisions could never pass the checks in execute, so it is left
    // out of the tree.
    if (!object || !object->exists || object->allowCollisions == 0) return;
    _object = runtime::Ref<LumObject>(object);
    // Filing uses the box at the current position; the swept box is worked out only in
    // overlapNode.
    _objectLeftEdge = object->x;
    _objectTopEdge = object->y;
    _objectRightEdge = object->x + object->get_width();
    _objectBottomEdge = object->y + object->get_height();
    addObject();
}

LumQuadTree* LumQuadTree::child(runtime::Ref<LumQuadTree>& slot, double left, double top) {
    // A child is always a quarter of this node, and passing this node as parent hands it the lists
    // collected so far.
    if (!slot) slot = recycle(left, top, _halfWidth, _halfHeight, this);
    return slot.get();
}

// Goes down until the object covers a node whole or the node cannot split. In a 640 by 480 root
// with _min 93, a 16 by 16 object at (10, 10) passes through three north-west children and lands
// in the 80 by 60 one.
void LumQuadTree::addObject() {
    const double l = _objectLeftEdge, t = _objectTopEdge, r = _objectRightEdge, b = _objectBottomEdge;
    if (!_canSubdivide || (_leftEdge >= l && _rightEdge <= r && _topEdge >= t && _bottomEdge <= b)) {
        addToList();
        return;
    }
    // Shortcut for an object strictly inside one quadrant. One that touches an edge or a midline
    // falls through to the overlap tests below.
    if (l > _leftEdge && r < _midpointX) {
        if (t > _topEdge && b < _midpointY) {
            child(_northWestTree, _leftEdge, _topEdge)->addObject();
            return;
        }
        if (t > _midpointY && b < _bottomEdge) {
            child(_southWestTree, _leftEdge, _midpointY)->addObject();
            return;
        }
    }
    if (l > _midpointX && r < _rightEdge) {
        if (t > _topEdge && b < _midpointY) {
            child(_northEastTree, _midpointX, _topEdge)->addObject();
            return;
        }
        if (t > _midpointY && b < _bottomEdge) {
            child(_southEastTree, _midpointX, _midpointY)->addObject();
            return;
        }
    }
    // An object across a midline goes into each quadrant it overlaps: one from x 310 to 330 in a
    // root 640 wide is filed on both sides of 320. If the node can split and no quadrant is
    // overlapped, as for an object outside the root, nothing is filed.
    if (r > _leftEdge && l < _midpointX && b > _topEdge && t < _midpointY)
        child(_northWestTree, _leftEdge, _topEdge)->addObject();
    if (r > _midpointX && l < _rightEdge && b > _topEdge && t < _midpointY)
        child(_northEastTree, _midpointX, _topEdge)->addObject();
    if (r > _midpointX && l < _rightEdge && b > _midpointY && t < _bottomEdge)
        child(_southEastTree, _midpointX, _midpointY)->addObject();
    if (r > _leftEdge && l < _midpointX && b > _midpointY && t < _bottomEdge)
        child(_southWestTree, _leftEdge, _midpointY)->addObject();
}

// Files the object here and in every existing descendant, since it covers them too. Children
// created later copy it in reset.
void LumQuadTree::addToList() {
    append(_list == A_LIST ? _tailA : _tailB, _object.get());
    if (!_canSubdivide) return;
    if (_northWestTree) _northWestTree->addToList();
    if (_northEastTree) _northEastTree->addToList();
    if (_southEastTree) _southEastTree->addToList();
    if (_southWestTree) _southWestTree->addToList();
}

// Tests this node's pairs and then the children's. An object is listed in several nodes when it
// spans them, so the callbacks can see the same pair more than once.
bool LumQuadTree::execute() {
    bool result = false;
    if (_headA->object) {
        for (LumLinkedList* cell = _headA.get(); cell; cell = cell->next.get()) {
            _object = cell->object;
            // With one set, partners start at the following cell, so each pair in the list comes
            // up once: four objects give 3 + 2 + 1 = 6 tests. With two sets, each object of A
            // meets the whole B list.
            _iterator = _useBothLists ? _headB : cell->next;
            // Existence is checked again here, because a callback for an earlier pair may have
            // changed it.
            if (_object && _object->exists && _object->allowCollisions > 0 && _iterator && _iterator->object &&
                overlapNode())
                result = true;
        }
    }
    // The child runs before result is set, so a hit found earlier never skips the remaining
    // quadrants.
    if (_northWestTree && _northWestTree->execute()) result = true;
    if (_northEastTree && _northEastTree->execute()) result = true;
    if (_southEastTree && _southEastTree->execute()) result = true;
    if (_southWestTree && _southWestTree->execute()) result = true;
    return result;
}

bool LumQuadTree::overlapNode() {
    LumObject* self = &runtime::need(_object);
    // The box spans the previous and current positions, so fast movers are not missed. A 16 wide
    // object going from x 100 to 110 gets x 100 and width 26. It is computed once, before the
    // loop, and callbacks do not alter it.
    _objectHullX = std::min(self->x, self->last.x());
    _objectHullY = std::min(self->y, self->last.y());
    _objectHullWidth = self->get_width() + std::abs(self->x - self->last.x());
    _objectHullHeight = self->get_height() + std::abs(self->y - self->last.y());
    bool result = false;
    while (_iterator) {
        LumObject* partner = _iterator->object.get();
        // The same object can be in both sets, so it must be kept from pairing with itself.
        if (partner && partner != self && partner->exists && partner->allowCollisions > 0) {
            _checkObjectHullX = std::min(partner->x, partner->last.x());
            _checkObjectHullY = std::min(partner->y, partner->last.y());
            _checkObjectHullWidth = partner->get_width() + std::abs(partner->x - partner->last.x());
            _checkObjectHullHeight = partner->get_height() + std::abs(partner->y - partner->last.y());
            // Strict comparisons: boxes that only share an edge do not overlap.
            if (_objectHullX + _objectHullWidth > _checkObjectHullX &&
                _checkObjectHullX + _checkObjectHullWidth > _objectHullX &&
                _objectHullY + _objectHullHeight > _checkObjectHullY &&
                _checkObjectHullY + _checkObjectHullHeight > _objectHullY) {
                // The process callback has the last word: if it returns false, the pair is neither
                // reported nor counted in the result.
                if (!_processingCallback || _processingCallback(self, partner)) {
                    result = true;
                    if (_notifyCallback) _notifyCallback(self, partner);
                }
            }
        }
        _iterator = _iterator->next;
    }
    return result;
}

// Returns the node and its subtree to the cache. It must run once per recycle, because the node is
// pushed without checking whether it is already there.
void LumQuadTree::destroy() {
    _headA = LumDestroyUtil::destroy(_headA);
    _headB = LumDestroyUtil::destroy(_headB);
    _tailA = LumDestroyUtil::destroy(_tailA);
    _tailB = LumDestroyUtil::destroy(_tailB);
    _northWestTree = LumDestroyUtil::destroy(_northWestTree);
    _northEastTree = LumDestroyUtil::destroy(_northEastTree);
    _southWestTree = LumDestroyUtil::destroy(_southWestTree);
    _southEastTree = LumDestroyUtil::destroy(_southEastTree);
    // These are shared by the class, so destroying any node ends the query for the whole tree.
    _object = nullptr;
    _processingCallback = nullptr;
    _notifyCallback = nullptr;
    exists = false;
    next = _cachedTreesHead;
    _cachedTreesHead = runtime::Ref<LumQuadTree>(this);
    ++_NUM_CACHED_QUAD_TREES;
    LumRect::destroy();
    runtime::markEnded(this);  // its lists are gone: calls by name are refused
}

}  // namespace lumen

namespace lumen {

using runtime::Args;
using runtime::Dynamic;

// The lambda keeps its own copy of the script function, so the callback stays usable after the
// caller's value is gone.
LumQuadTree::ProcessCallback LumQuadTree::processFrom(const Dynamic& function) {
    if (!function.isFunction()) return nullptr;
    return [function](LumObject* a, LumObject* b) {
        const Dynamic values[] = {Dynamic::instance(a), Dynamic::instance(b)};
        return runtime::callFunction(function, Args(values, 2)).toBool();
    };
}

LumQuadTree::NotifyCallback LumQuadTree::notifyFrom(const Dynamic& function) {
    if (!function.isFunction()) return nullptr;
    return [function](LumObject* a, LumObject* b) {
        const Dynamic values[] = {Dynamic::instance(a), Dynamic::instance(b)};
        runtime::callFunction(function, Args(values, 2));
    };
}

}  // namespace lumen

using lumen::LumQuadTree;
using runtime::arg;
using runtime::opt;

using lumen::scriptArg;

// The two stored callbacks are not registered as fields; scripts set them through load.
RT_REFLECT(LumQuadTree, "lumen.system.LumQuadTree", lumen::LumRect) {
    b.constructor<double, double, double, double, LumQuadTree*>(arg("X"), arg("Y"), arg("Width"), arg("Height"),
                                                                 opt("Parent"))
        .field("exists", &LumQuadTree::exists)
        .field("_canSubdivide", &LumQuadTree::_canSubdivide)
        .field("_headA", &LumQuadTree::_headA)
        .field("_tailA", &LumQuadTree::_tailA)
        .field("_headB", &LumQuadTree::_headB)
        .field("_tailB", &LumQuadTree::_tailB)
        .field("_northWestTree", &LumQuadTree::_northWestTree)
        .field("_northEastTree", &LumQuadTree::_northEastTree)
        .field("_southEastTree", &LumQuadTree::_southEastTree)
        .field("_southWestTree", &LumQuadTree::_southWestTree)
        .field("_leftEdge", &LumQuadTree::_leftEdge)
        .field("_rightEdge", &LumQuadTree::_rightEdge)
        .field("_topEdge", &LumQuadTree::_topEdge)
        .field("_bottomEdge", &LumQuadTree::_bottomEdge)
        .field("_halfWidth", &LumQuadTree::_halfWidth)
        .field("_halfHeight", &LumQuadTree::_halfHeight)
        .field("_midpointX", &LumQuadTree::_midpointX)
        .field("_midpointY", &LumQuadTree::_midpointY)
        .field("next", &LumQuadTree::next)
        .method("reset", &LumQuadTree::reset, arg("X"), arg("Y"), arg("Width"), arg("Height"), opt("Parent"))
        .rawMethod("load",
                   [](LumQuadTree& t, runtime::Args a) {
                       // Script arguments come in the order of the C++ ones: notify third, process
                       // fourth.
                       t.load(scriptArg(a, 0).as<lumen::LumBasic>(), scriptArg(a, 1).as<lumen::LumBasic>(),
                              LumQuadTree::notifyFrom(scriptArg(a, 2)), LumQuadTree::processFrom(scriptArg(a, 3)));
                       return runtime::Dynamic();
                   })
        .method("add", &LumQuadTree::add, arg("ObjectOrGroup"), arg("list"))
        .method("addObject", &LumQuadTree::addObject)
        .method("addToList", &LumQuadTree::addToList)
        .method("execute", &LumQuadTree::execute)
        .method("overlapNode", &LumQuadTree::overlapNode)
        .method("destroy", &LumQuadTree::destroy)
        .staticMethod("recycle", &LumQuadTree::recycle, arg("X"), arg("Y"), arg("Width"), arg("Height"), opt("Parent"))
        .staticMethod("clearCache", &LumQuadTree::clearCache)
        .staticField("divisions", &LumQuadTree::divisions)
        .staticField("_min", &LumQuadTree::_min)
        .staticField("_object", &LumQuadTree::_object)
        .staticField("_objectLeftEdge", &LumQuadTree::_objectLeftEdge)
        .staticField("_objectTopEdge", &LumQuadTree::_objectTopEdge)
        .staticField("_objectRightEdge", &LumQuadTree::_objectRightEdge)
        .staticField("_objectBottomEdge", &LumQuadTree::_objectBottomEdge)
        .staticField("_list", &LumQuadTree::_list)
        .staticField("_useBothLists", &LumQuadTree::_useBothLists)
        .staticField("_iterator", &LumQuadTree::_iterator)
        .staticField("_objectHullX", &LumQuadTree::_objectHullX)
        .staticField("_objectHullY", &LumQuadTree::_objectHullY)
        .staticField("_objectHullWidth", &LumQuadTree::_objectHullWidth)
        .staticField("_objectHullHeight", &LumQuadTree::_objectHullHeight)
        .staticField("_checkObjectHullX", &LumQuadTree::_checkObjectHullX)
        .staticField("_checkObjectHullY", &LumQuadTree::_checkObjectHullY)
        .staticField("_checkObjectHullWidth", &LumQuadTree::_checkObjectHullWidth)
        .staticField("_checkObjectHullHeight", &LumQuadTree::_checkObjectHullHeight)
        .staticField("_NUM_CACHED_QUAD_TREES", &LumQuadTree::_NUM_CACHED_QUAD_TREES)
        .staticField("_cachedTreesHead", &LumQuadTree::_cachedTreesHead, runtime::readOnly);
}
