#pragma once
// Moves one object along a list of nodes (world points) at a constant speed. The path never
// moves the object itself: each step it picks the node the object heads for and writes the
// object's velocity, so the object's own motion carries it there. An object gets a path through
// set_path; its update then runs the path's update while the path is active, before its motion.
//
//   auto path = runtime::make<LumPath>();
//   path->add(100, 0)->add(100, 100);
//   sprite->set_path(path.get());
//   path->start(nullptr, 200, LumPath::YOYO, true);
//
// Nodes are pooled points; destroy returns every node to the pool, whoever made it.

#include <cstdint>
#include <optional>

#include "lumen/math/LumPoint.hpp"
#include "lumen/util/ILumDestroyable.hpp"
#include "lumen/util/LumAxes.hpp"
#include "runtime/Callable.hpp"
#include "runtime/Object.hpp"
#include "runtime/TypedArray.hpp"

namespace lumen {

class LumObject;

class LumPath : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumPath)
public:
    using NodeList = runtime::TypedArray<LumPointRef>;
    using Callback = runtime::Callable<void(LumPath*)>;

    // Compared for equality, never as bit flags.
    static constexpr int32_t FORWARD = 0x000000;
    static constexpr int32_t BACKWARD = 0x000001;
    static constexpr int32_t LOOP_FORWARD = 0x000010;
    static constexpr int32_t LOOP_BACKWARD = 0x000100;
    static constexpr int32_t YOYO = 0x001000;

    // The reference position of the step under way, shared by every path.
    static LumPoint& scratchPoint();

    LumPath() = default;
    // A copy of the given list (the same point objects); the null list gives an empty one.
    explicit LumPath(const NodeList& nodes);
    ~LumPath() override;

    NodeList _nodes;
    double speed = 0;
    bool immovable = false;  // written through set_immovable
    double angle = 0;        // direction of travel in degrees, +y downward
    bool autoCenter = true;
    bool autoRotate = false;
    double angleOffset = 0;
    bool active = false;
    Callback onComplete;
    int32_t nodeIndex = 0;
    bool finished = false;
    LumAxes axes = LumAxes::XY;
    int32_t _mode = FORWARD;
    int32_t _inc = 1;
    std::optional<bool> _wasObjectImmovable;
    bool _firstUpdate = false;
    LumObject* object = nullptr;  // not owned: the object owns its path link

    // Negative speeds are stored as their size. The node index and direction are kept.
    LumPath* setProperties(double speed = 100, int32_t mode = FORWARD, bool autoRotate = false);
    // A given list becomes the node list (itself by reference, else a copy); restarts only
    // when there are nodes.
    LumPath* start(const NodeList* nodes = nullptr, double speed = 100, int32_t mode = FORWARD,
                   bool autoRotate = false, bool nodesAsReference = false);
    LumPath* restart();
    LumPath* reset();
    // Clamped into the list; puts the object onto that node and heads for the next.
    LumPath* setNode(int32_t index);
    void cancel();
    void destroy() override;

    // The object's per-step call; it tests `active` itself, this does not.
    virtual void update(double elapsed);
    // The node now headed for, or null when the index is outside the list.
    LumPoint* advancePath(bool snapToNode = true);
    void calculateVelocity(const LumPoint& node, bool xOnly, bool yOnly);
    void onEnd();

    LumPath* add(double x, double y);
    LumPath* addAt(double x, double y, int32_t index);
    LumPath* addPoint(LumPoint* node, bool asReference = false);
    LumPath* addPointAt(LumPoint* node, int32_t index, bool asReference = false);
    LumPointRef remove(LumPoint* node);
    LumPointRef removeAt(int32_t index);
    LumPointRef head() const;
    LumPointRef tail() const;

    NodeList& get_nodes() { return _nodes; }
    // Null leaves the list as it is; any other list becomes the node list itself.
    NodeList& set_nodes(const NodeList& nodes);

    bool set_immovable(bool value);

private:
    // The node at `nodeIndex`, or null when the index is outside the list or the entry is no point.
    LumPoint* currentNode() const;
    // The object's position, or its centre with autoCenter, into the scratch point.
    LumPoint& takeReference() const;
    void insertNode(LumPointRef node, int32_t index);
};

// How a path would be drawn for debugging; nothing here draws one.
class LumPathDrawData : public runtime::Object {
    RT_CLASS(LumPathDrawData)
public:
    LumPathDrawData(int32_t lineColor = int32_t(0xFFFFFFFF), int32_t nodeColor = int32_t(0xFFFFFFFF),
                    int32_t startColor = int32_t(0xFF008000), int32_t endColor = int32_t(0xFFFF0000),
                    int32_t lineSize = 1, int32_t nodeSize = 3, int32_t startSize = 5, int32_t endSize = 5)
        : lineColor(lineColor),
          nodeColor(nodeColor),
          startColor(startColor),
          endColor(endColor),
          lineSize(lineSize),
          nodeSize(nodeSize),
          startSize(startSize),
          endSize(endSize) {}

    int32_t lineColor;
    int32_t nodeColor;
    int32_t startColor;
    int32_t endColor;
    int32_t lineSize;
    int32_t nodeSize;
    int32_t startSize;
    int32_t endSize;
};

}  // namespace lumen
