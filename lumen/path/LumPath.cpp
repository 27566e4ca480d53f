/*
 * Leads an object along a list of nodes by setting its velocity on every update; its position is
 * written only to snap it onto a node. start and restart place the cursor, nodeIndex and _inc, and
 * advancePath moves it as the mode demands. update measures the object with takeReference,
 * advances when the node is within one step, and aims with calculateVelocity. That measurement
 * travels through one point shared by every path, so it has to be taken right before it is used.
 * The rest binds the class to scripts, filling in defaults for null arguments.
 */
#include "lumen/path/LumPath.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "lumen/LumObject.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {

bool within(double a, double b) { return std::abs(a - b) <= LumPoint::EPSILON; }

}  // namespace

// The contents hold only until the next takeReference, whichever path makes it, so no value may be
// kept here across a callback.
LumPoint& LumPath::scratchPoint() {
    // Taken once and never given back: every path's step writes into it.
    static const LumPointRef point = LumPoint::get(0, 0);
    return *point;
}

// Works on a copy of the list, so adding or removing nodes here leaves the caller's list as it
// was.
LumPath::LumPath(const NodeList& nodes) {
    if (!nodes.isNull()) _nodes = nodes.copy();
}

LumPath::~LumPath() = default;

// Speed is kept as a magnitude, because direction comes from the nodes: -50 is stored as 50. A new
// mode does not move the cursor; restart does that.
LumPath* LumPath::setProperties(double newSpeed, int32_t mode, bool rotate) {
    speed = std::abs(newSpeed);
    _mode = mode;
    autoRotate = rotate;
    return this;
}

// A null list keeps the present nodes. With nodesAsReference the list is shared, so later edits by
// the caller change the path. The properties are set before restart, which reads _mode to choose
// the first node.
LumPath* LumPath::start(const NodeList* nodes, double newSpeed, int32_t mode, bool rotate, bool nodesAsReference) {
    if (nodes && !nodes->isNull()) _nodes = nodesAsReference ? nodes->share() : nodes->copy();
    setProperties(newSpeed, mode, rotate);
    if (!_nodes.empty()) restart();
    return this;
}

LumPath* LumPath::restart() {
    finished = false;
    // Makes the next update take over the object's immovable flag again.
    _firstUpdate = true;
    active = !_nodes.empty();
    if (!active) return this;
    // The backward modes begin at the last node: with 4 nodes, nodeIndex is 3 and _inc is -1.
    // Other modes, YOYO included, begin at 0 and go up.
    if (_mode == BACKWARD || _mode == LOOP_BACKWARD) {
        nodeIndex = int32_t(_nodes.size()) - 1;
        _inc = -1;
    } else {
        nodeIndex = 0;
        _inc = 1;
    }
    return this;
}

LumPath* LumPath::reset() {
    autoCenter = true;
    return this;
}

// The object is snapped onto the chosen node and the path goes on to the one after it. In FORWARD
// with 4 nodes, index 1 puts the object on node 1 and leaves nodeIndex at 2. As it goes through
// advancePath, choosing the last node can finish the path and run onComplete.
LumPath* LumPath::setNode(int32_t index) {
    const int32_t last = int32_t(_nodes.size()) - 1;
    if (index < 0) index = 0;
    else if (index > last) index = last;
    nodeIndex = index;
    advancePath();
    return this;
}

// Ends the path without running onComplete and leaves the object standing still.
void LumPath::cancel() {
    onEnd();
    if (object && object->velocity) object->velocity.set(0, 0);
}

void LumPath::destroy() {
    // The points go back to the pool while the list can still reach them; only then is the list
    // replaced by a null one.
    LumDestroyUtil::putArray(&_nodes);
    _nodes = NodeList::share(runtime::Dynamic());
    object = nullptr;
    onComplete = nullptr;
}

// Gives null for an index outside the list and for an entry that is not a point, so callers need
// only one test.
LumPoint* LumPath::currentNode() const {
    if (nodeIndex < 0 || size_t(nodeIndex) >= _nodes.size()) return nullptr;
    return _nodes.items()[size_t(nodeIndex)].as<LumPoint>();
}

// Needs a linked object. With autoCenter, an object at (100, 50) sized 32 by 16 gives (116, 58);
// otherwise its position is used as it is.
LumPoint& LumPath::takeReference() const {
    LumPoint& reference = scratchPoint();
    reference.set(object->x, object->y);
    if (autoCenter) reference.add(object->get_width() * 0.5, object->get_height() * 0.5);
    return reference;
}

void LumPath::update(double elapsed) {
    if (!object) return;
    // A callback may drop the object's link to this path in the middle of the step.
    const runtime::Ref<LumPath> keep = runtime::holdWhileCounted(this);

    if (_firstUpdate) {
        if (immovable) {
            // The object's own flag is saved before it is overwritten, so that onEnd can give it
            // back.
            _wasObjectImmovable = object->immovable;
            object->set_immovable(true);
        }
        _firstUpdate = false;
    }

    const LumPoint* reference = &takeReference();
    LumPointRef node(currentNode());
    // The list emptied under a running path, or the index left it: there is nowhere to go.
    if (!node) {
        cancel();
        return;
    }

    const double dx = node->x - reference->x, dy = node->y - reference->y;
    const bool xOnly = axes == LumAxes::X, yOnly = axes == LumAxes::Y;
    const double stepLength = speed * elapsed;
    // Arrival means the rest of the way is shorter than this update's step. At speed 100 and
    // elapsed 0.016 the step is 1.6 pixels, so 1.5 left counts as arrived. Without this the object
    // would run past the node and turn back. At speed 0 the step is 0 and nothing counts as
    // arrived.
    const bool arrived = xOnly   ? std::abs(dx) < stepLength
                         : yOnly ? std::abs(dy) < stepLength
                                 : std::sqrt(dx * dx + dy * dy) < stepLength;
    if (arrived) node = advancePath();

    // onComplete may have unlinked the object during advancePath, so it is tested again.
    if (!object || speed == 0) return;
    // Measured again because the snap moved the object, and a callback may have stepped another
    // path that writes the same shared point.
    reference = &takeReference();
    if (!node) {
        cancel();
        return;
    }
    // An object already on its node must not reach calculateVelocity, which would read equal
    // coordinates as "not greater" and send it off at -speed.
    if (within(reference->x, node->x) && within(reference->y, node->y)) {
        if (object->velocity) object->velocity.set(0, 0);
    } else {
        calculateVelocity(*node, xOnly, yOnly);
    }
    // Turning is stopped first, so that leftover angular motion does not carry the object away
    // from the angle set here.
    if (autoRotate) {
        object->angularVelocity = 0;
        object->extras().angularAcceleration = 0;
        object->set_angle(angle + angleOffset);
    }
    // Comes last so that it clears the velocity set above. If onComplete restarted the path,
    // finished is false again and the motion goes on.
    if (finished) cancel();
}

LumPoint* LumPath::advancePath(bool snapToNode) {
    // The snap uses the node being left, so it runs before the index moves. It undoes the offset
    // of takeReference: node (116, 58) and size 32 by 16 put the object at (100, 50). Only the
    // axes the path follows are written.
    if (LumPoint* node = currentNode(); snapToNode && node && object) {
        if (axes == LumAxes::X || axes == LumAxes::XY)
            object->set_x(node->x - (autoCenter ? object->get_width() * 0.5 : 0));
        if (axes == LumAxes::Y || axes == LumAxes::XY)
            object->set_y(node->y - (autoCenter ? object->get_height() * 0.5 : 0));
    }

    nodeIndex += _inc;
    const int32_t count = int32_t(_nodes.size());
    bool completes = false;
    if (_mode == BACKWARD) {
        if (nodeIndex < 0) {
            nodeIndex = 0;
            // The path is ended before the callback below, so a restart made there is not undone.
            onEnd();
            completes = true;
        }
    } else if (_mode == LOOP_FORWARD) {
        // The loop modes wrap around and report every lap through onComplete, but never call
        // onEnd.
        if (nodeIndex >= count) {
            nodeIndex = 0;
            completes = true;
        }
    } else if (_mode == LOOP_BACKWARD) {
        if (nodeIndex < 0) {
            // max keeps the index at 0 when the list is empty.
            nodeIndex = std::max(count - 1, 0);
            completes = true;
        }
    } else if (_mode == YOYO) {
        if (_inc > 0 && nodeIndex >= count) {
            // The end node was just visited, so the way back begins one before it: with 4 nodes,
            // index 4 becomes 2. A single node gives 0.
            nodeIndex = std::max(count - 2, 0);
            _inc = -_inc;
            completes = true;
        } else if (_inc <= 0 && nodeIndex < 0) {
            // Turning at the start skips node 0 in the same way and goes on with node 1, unless
            // there is only one node.
            nodeIndex = 1 >= count ? std::max(count - 1, 0) : 1;
            _inc = -_inc;
            completes = true;
        }
    } else if (nodeIndex >= count) {
        // Reached by FORWARD and by any mode value not handled above. The index stays on the last
        // node, so update still has a node to compare with.
        nodeIndex = count - 1;
        onEnd();
        completes = true;
    }
    // Runs once index, direction and end state are settled. The node is looked up afterwards, so
    // the result includes whatever the callback changed.
    if (completes && onComplete) onComplete(this);
    return currentNode();
}

// Reads the object's place from the shared point rather than from the object, so takeReference has
// to come just before.
void LumPath::calculateVelocity(const LumPoint& node, bool xOnly, bool yOnly) {
    if (!object || !object->velocity) return;
    LumPoint& v = *object->velocity;
    const LumPoint& reference = scratchPoint();
    // A straight horizontal way needs no trigonometry. With xOnly the y velocity is left to
    // whoever else drives it; otherwise it is cleared.
    if (xOnly || reference.y == node.y) {
        v.set_x(node.x > reference.x ? speed : -speed);
        angle = v.x < 0 ? 180 : 0;
        if (!xOnly) v.set_y(0);
    } else if (yOnly || reference.x == node.x) {
        v.set_y(node.y > reference.y ? speed : -speed);
        // Angles are in degrees, with 90 for growing y and -90 for falling y.
        angle = v.y < 0 ? -90 : 90;
        if (!yOnly) v.set_x(0);
    } else {
        // The velocity first holds the plain offset and is then scaled to the path's speed. An
        // offset of (30, 40) at speed 100 becomes (60, 80), with an angle of about 53.13.
        v.set_x(node.x - reference.x);
        v.set_y(node.y - reference.y);
        if (!v.isZero()) {
            const double a = std::atan2(v.y, v.x);
            v.set_x(speed * std::cos(a));
            v.set_y(speed * std::sin(a));
        }
        angle = std::atan2(v.y, v.x) * 180 / std::numbers::pi;
    }
}

// Can be called again without harm: update reaches it through advancePath and once more through
// cancel, but the remembered flag is given back only the first time.
void LumPath::onEnd() {
    finished = true;
    active = false;
    if (_wasObjectImmovable) {
        // With no object left the remembered flag has no one to go back to.
        if (object) object->set_immovable(*_wasObjectImmovable);
        _wasObjectImmovable.reset();
    }
}

void LumPath::insertNode(LumPointRef node, int32_t index) {
    if (index < 0) return;
    _nodes.insert(size_t(index), node);
}

LumPath* LumPath::add(double x, double y) {
    _nodes.push_back(LumPoint::get(x, y));
    return this;
}

LumPath* LumPath::addAt(double x, double y, int32_t index) {
    // The index is tested before a point is taken, so a refused call takes none from the pool.
    if (index >= 0) insertNode(LumPoint::get(x, y), index);
    return this;
}

// With asReference the caller's own point joins the list, and moving it later moves the path;
// otherwise a new point with the same coordinates is stored.
LumPath* LumPath::addPoint(LumPoint* node, bool asReference) {
    if (node) _nodes.push_back(asReference ? LumPointRef(node) : LumPoint::get(node->x, node->y));
    return this;
}

LumPath* LumPath::addPointAt(LumPoint* node, int32_t index, bool asReference) {
    if (node && index >= 0) insertNode(asReference ? LumPointRef(node) : LumPoint::get(node->x, node->y), index);
    return this;
}

// Looks for the very same point, not for equal coordinates, and takes out only the first match. A
// node that was added as a copy is therefore not found through the original.
LumPointRef LumPath::remove(LumPoint* node) {
    const std::vector<runtime::Dynamic>& items = std::as_const(_nodes).items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (node && items[i].as<LumPoint>() == node) {
            // Held before the erase, so the point outlives its place in the list and can be
            // returned.
            LumPointRef removed(node);
            _nodes.erase(_nodes.begin() + std::ptrdiff_t(i));
            return removed;
        }
    }
    return nullptr;
}

// Negative indices count from the end and the result is clamped. With 4 nodes, -1 removes node 3,
// -9 removes node 0 and 7 removes node 3.
LumPointRef LumPath::removeAt(int32_t index) {
    if (_nodes.empty()) return nullptr;
    const int32_t count = int32_t(_nodes.size());
    if (index >= count - 1) index = count - 1;
    else if (index < 0) index = std::max(count + index, 0);
    LumPointRef removed = _nodes[size_t(index)];
    _nodes.erase(_nodes.begin() + index);
    return removed;
}

LumPointRef LumPath::head() const { return _nodes.empty() ? nullptr : _nodes.front(); }

LumPointRef LumPath::tail() const { return _nodes.empty() ? nullptr : _nodes.back(); }

// Shares the given list instead of copying it and ignores a null one. The cursor stays where it
// is.
LumPath::NodeList& LumPath::set_nodes(const NodeList& nodes) {
    if (!nodes.isNull()) _nodes = nodes.share();
    return _nodes;
}

bool LumPath::set_immovable(bool value) {
    // Acts on the object only while the path is running; before the first update, the value is
    // merely stored for update to apply. The comparison with the present value matters: setting
    // true twice would otherwise remember the path's own true as the object's flag and lose the
    // original.
    if (!_firstUpdate && !finished && value != immovable) {
        if (value) {
            if (object) {
                _wasObjectImmovable = object->immovable;
                object->set_immovable(true);
            }
        } else if (_wasObjectImmovable) {
            if (object) object->set_immovable(*_wasObjectImmovable);
            _wasObjectImmovable.reset();
        }
    }
    return immovable = value;
}

}  // namespace lumen

using lumen::LumPath;
using lumen::LumPathDrawData;
using lumen::scriptArg;
using runtime::Args;
using runtime::Dynamic;

namespace {

LumPath::NodeList nodesAt(Args a, size_t i) { return LumPath::NodeList::share(scriptArg(a, i)); }

// Null selects the fallback, which lets scripts skip an argument in the middle of a call.
double numberAt(Args a, size_t i, double fallback) {
    const Dynamic& d = scriptArg(a, i);
    return d.isNull() ? fallback : d.toFloat();
}

int32_t intAt(Args a, size_t i, int32_t fallback) {
    const Dynamic& d = scriptArg(a, i);
    return d.isNull() ? fallback : runtime::Conv<int32_t>::from(d);
}

bool flagAt(Args a, size_t i) { return scriptArg(a, i).toBool(); }

}  // namespace

// Methods whose arguments have defaults beyond a simple false are bound raw and go through the
// helpers above; null gives speed 100 and mode FORWARD.
RT_REFLECT(LumPath, "lumen.path.LumPath", void) {
    using runtime::arg;
    using runtime::opt;
    b.constructor<LumPath::NodeList>(opt("nodes"))
        .staticField("FORWARD", &LumPath::FORWARD)
        .staticField("BACKWARD", &LumPath::BACKWARD)
        .staticField("LOOP_FORWARD", &LumPath::LOOP_FORWARD)
        .staticField("LOOP_BACKWARD", &LumPath::LOOP_BACKWARD)
        .staticField("YOYO", &LumPath::YOYO)
        .staticProperty("_point", [] { return &LumPath::scratchPoint(); }, nullptr)
        .field("_nodes", &LumPath::_nodes)
        .field("speed", &LumPath::speed)
        .field("immovable", &LumPath::immovable)
        .field("angle", &LumPath::angle)
        .field("autoCenter", &LumPath::autoCenter)
        .field("autoRotate", &LumPath::autoRotate)
        .field("angleOffset", &LumPath::angleOffset)
        .field("active", &LumPath::active)
        .field<LumPath::Callback>(
            "onComplete",
            [](LumPath& p) -> Dynamic {
                if (!p.onComplete) return Dynamic();
                // A script's own function is handed back as it was set, so the script can compare
                // it or set it again; only a native callback gets a wrapper.
                if (Dynamic script = p.onComplete.scriptFunction(); !script.isNull()) return script;
                // The wrapper captures a copy, so it keeps working after the path drops or changes
                // its callback.
                LumPath::Callback callback = p.onComplete;
                return Dynamic::function([callback](Args a) {
                    callback(scriptArg(a, 0).as<LumPath>());
                    return Dynamic();
                });
            },
            [](LumPath& p, const Dynamic& v) { p.onComplete = LumPath::Callback::fromDynamic(v); }, runtime::mayBeNull)
        .field("nodeIndex", &LumPath::nodeIndex)
        .field("finished", &LumPath::finished)
        .field("axes", &LumPath::axes)
        .field("_mode", &LumPath::_mode)
        .field("_inc", &LumPath::_inc)
        .field("_wasObjectImmovable", &LumPath::_wasObjectImmovable)
        .field("_firstUpdate", &LumPath::_firstUpdate)
        .field("object", &LumPath::object)
        .property("nodes", &LumPath::get_nodes, &LumPath::set_nodes)
        .property("immovable", nullptr, &LumPath::set_immovable)
        .rawMethod("setProperties",
                   [](LumPath& p, Args a) {
                       return Dynamic::instance(p.setProperties(numberAt(a, 0, 100), intAt(a, 1, LumPath::FORWARD),
                                                                flagAt(a, 2)));
                   })
        .rawMethod("start",
                   [](LumPath& p, Args a) {
                       const LumPath::NodeList nodes = nodesAt(a, 0);
                       return Dynamic::instance(p.start(&nodes, numberAt(a, 1, 100), intAt(a, 2, LumPath::FORWARD),
                                                        flagAt(a, 3), flagAt(a, 4)));
                   })
        .method("restart", &LumPath::restart)
        .method("reset", &LumPath::reset)
        .method("setNode", &LumPath::setNode, arg("nodeIndex"))
        .method("cancel", &LumPath::cancel)
        .method("destroy", &LumPath::destroy)
        .method("update", &LumPath::update, arg("elapsed"))
        .rawMethod("advancePath",
                   [](LumPath& p, Args a) {
                       // Null means true here, so flagAt does not fit.
                       const Dynamic& snap = scriptArg(a, 0);
                       return Dynamic::instance(p.advancePath(snap.isNull() ? true : snap.toBool()));
                   })
        .rawMethod("calculateVelocity",
                   [](LumPath& p, Args a) {
                       // calculateVelocity takes a reference, so an argument that is not a point
                       // is passed over without a call.
                       if (lumen::LumPoint* node = scriptArg(a, 0).as<lumen::LumPoint>())
                           p.calculateVelocity(*node, flagAt(a, 1), flagAt(a, 2));
                       return Dynamic();
                   })
        .method("onEnd", &LumPath::onEnd)
        .method("add", &LumPath::add, arg("x"), arg("y"))
        .method("addAt", &LumPath::addAt, arg("x"), arg("y"), arg("index"))
        .method("addPoint", &LumPath::addPoint, arg("node"), arg("asReference", false))
        .method("addPointAt", &LumPath::addPointAt, arg("node"), arg("index"), arg("asReference", false))
        .method("remove", &LumPath::remove, arg("node"))
        .method("removeAt", &LumPath::removeAt, arg("index"))
        .method("head", &LumPath::head)
        .method("tail", &LumPath::tail)
        .method("get_nodes", &LumPath::get_nodes)
        .method("set_nodes", &LumPath::set_nodes, arg("nodes"))
        .method("set_immovable", &LumPath::set_immovable, arg("value"));
}

RT_REFLECT(LumPathDrawData, "lumen.path.LumPathDrawData", void) {
    using runtime::arg;
    using T = LumPathDrawData;
    // The casts keep the bit patterns of colours too large for a signed 32-bit integer: 0xFFFFFFFF
    // becomes -1. All eight parameters share one type, so a swapped pair of names would compile
    // unnoticed; keep them in the constructor's order.
    b.constructor<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>(
         arg("lineColor", int32_t(0xFFFFFFFF)), arg("nodeColor", int32_t(0xFFFFFFFF)),
         arg("startColor", int32_t(0xFF008000)), arg("endColor", int32_t(0xFFFF0000)), arg("lineSize", 1),
         arg("nodeSize", 3), arg("startSize", 5), arg("endSize", 5))
        .field("lineColor", &T::lineColor)
        .field("nodeColor", &T::nodeColor)
        .field("startColor", &T::startColor)
        .field("endColor", &T::endColor)
        .field("lineSize", &T::lineSize)
        .field("nodeSize", &T::nodeSize)
        .field("startSize", &T::startSize)
        .field("endSize", &T::endSize);
}
