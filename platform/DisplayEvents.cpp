// Events of display objects: their listeners, the pointer's events on the object under it and
// the frame broadcast; and the geometry these need (stage coordinates, bounds, hit tests).

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/DisplayBitmap.hpp"
#include "platform/DisplayGraphics.hpp"
#include "platform/DisplaySprite.hpp"
#include "platform/Event.hpp"
#include "platform/MouseEvent.hpp"
#include "platform/Stage.hpp"
#include "platform/BitmapData.hpp"

namespace platform {

namespace {

// Objects with a frame listener, in the order they first listened.
std::vector<DisplaySprite*>& frameListeners() {
    // Never destroyed: objects held by other statics still leave it at exit.
    static auto* all = new std::vector<DisplaySprite*>();
    return *all;
}

// How many objects have listeners at all; while none has, mouse events skip the display list.
int listeningObjects = 0;

// The object under the pointer when the last event was sent; cleared when it goes.
DisplaySprite* over = nullptr;

// Parent to child: where (x, y) of the child's own space lands in its parent's.
void toParent(const DisplaySprite& s, double x, double y, double& px, double& py) {
    // The order is scale, rotate, then move, and fromParent undoes it backwards. With scaleX 2,
    // rotation 90 and position (10, 0), the point (3, 0) becomes (6, 0), then (0, 6), then (10,
    // 6).
    x *= s.scaleX;
    y *= s.scaleY;
    if (s.rotation != 0) {
        const double r = s.rotation * M_PI / 180, c = std::cos(r), n = std::sin(r);
        const double rx = x * c - y * n, ry = x * n + y * c;
        x = rx;
        y = ry;
    }
    px = x + s.x;
    py = y + s.y;
}

void fromParent(const DisplaySprite& s, double px, double py, double& x, double& y) {
    x = px - s.x;
    y = py - s.y;
    if (s.rotation != 0) {
        const double r = -s.rotation * M_PI / 180, c = std::cos(r), n = std::sin(r);
        const double rx = x * c - y * n, ry = x * n + y * c;
        x = rx;
        y = ry;
    }
    // A scale of zero has no inverse, so that coordinate becomes 0 instead of an infinity or NaN
    // that would spread to the children's coordinates.
    x = s.scaleX != 0 ? x / s.scaleX : 0;
    y = s.scaleY != 0 ? y / s.scaleY : 0;
}

// Widens the area to take in r. An empty optional means no area yet, so the first rectangle is
// taken as it is and the origin is not drawn in. Rectangles of zero size count as points, which
// bounds relies on.
void grow(std::optional<DisplayRect>& into, const DisplayRect& r) {
    if (!into) {
        into = r;
        return;
    }
    const double x0 = std::min(into->x, r.x), y0 = std::min(into->y, r.y);
    const double x1 = std::max(into->x + into->width, r.x + r.width);
    const double y1 = std::max(into->y + into->height, r.y + r.height);
    into = DisplayRect{x0, y0, x1 - x0, y1 - y0};
}

// Bubbles the event from the target up to its topmost parent. The whole path is collected before
// the first listener runs, and its references keep each object alive even if a listener removes it
// from the list.
void sendAlong(DisplaySprite* target, MouseEvent& event, std::vector<runtime::Ref<DisplaySprite>>& chain) {
    chain.clear();
    for (DisplaySprite* p = target; p; p = p->parent()) chain.emplace_back(p);
    event.target = target;
    for (const runtime::Ref<DisplaySprite>& p : chain) {
        if (!p->hasEventListener(event.type)) continue;
        event.currentTarget = p.get();
        // Local coordinates are worked out afresh for each object on the path, since each has its
        // own position, scale and rotation.
        p->globalToLocal(event.stageX, event.stageY, event.localX, event.localY);
        p->dispatchEvent(event);
        if (event.isPropagationStopped()) break;
    }
    // After the walk the event names no current object, and its local coordinates fall back to the
    // stage's.
    event.currentTarget = nullptr;
    event.localX = event.stageX;
    event.localY = event.stageY;
    chain.clear();
}

}  // namespace

ListenerId DisplaySprite::addEventListener(std::string_view type, EventDispatcher::Listener listener) {
    if (!events_) {
        // The dispatcher is made with the first listener, and the object is counted once at that
        // moment. Removing listeners does not lower the count; forgetEvents does, once, for an
        // object that has a dispatcher.
        events_ = std::make_unique<EventDispatcher>();
        ++listeningObjects;
    }
    if (type == Event::ENTER_FRAME) {
        auto& all = frameListeners();
        // An object is entered once however many frame listeners it has. It stays listed after
        // they are removed, and broadcast passes over it by asking hasEventListener.
        if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
    }
    return events_->addEventListener(type, std::move(listener));
}

bool DisplaySprite::removeEventListener(ListenerId id) {
    return events_ && events_->removeEventListener(id);
}

bool DisplaySprite::hasEventListener(std::string_view type) const {
    return events_ && events_->hasEventListener(type);
}

bool DisplaySprite::dispatchEvent(Event& event) { return events_ ? events_->dispatchEvent(event) : true; }

// Only the topmost object's stage_ is read, so a whole tree joins or leaves the stage through one
// setTopLevel call on its root.
Stage* DisplaySprite::stage() const {
    const DisplaySprite* top = this;
    while (top->parent_) top = top->parent_;
    return top->stage_;
}

void DisplaySprite::setTopLevel(Stage* stage, double originX, double originY) {
    stage_ = stage;
    originX_ = stage ? originX : 0;
    originY_ = stage ? originY : 0;
}

// Works from the root down: the recursion first turns the stage point into the parent's space,
// then this object's own transform is undone. The root's origin on the stage is subtracted once,
// at the end of the chain of parents.
void DisplaySprite::globalToLocal(double stageX, double stageY, double& localX, double& localY) const {
    if (parent_) {
        parent_->globalToLocal(stageX, stageY, stageX, stageY);
    } else {
        stageX -= originX_;
        stageY -= originY_;
    }
    fromParent(*this, stageX, stageY, localX, localY);
}

double DisplaySprite::get_mouseX() const {
    const Stage* s = stage();
    double x = 0, y = 0;
    // Off the stage there is no pointer to ask about, and the result is 0.
    if (s) globalToLocal(s->mouseX(), s->mouseY(), x, y);
    return x;
}

double DisplaySprite::get_mouseY() const {
    const Stage* s = stage();
    double x = 0, y = 0;
    if (s) globalToLocal(s->mouseX(), s->mouseY(), x, y);
    return y;
}

std::optional<DisplayRect> DisplaySprite::contentRect() const {
    const DisplayGraphics* g = graphicsIfAny();
    return g ? g->bounds() : std::nullopt;
}

// The object's own content joined with the bounds of its visible children, in its own coordinates.
// Its own visible flag plays no part here; the parent tests it.
std::optional<DisplayRect> DisplaySprite::localBounds() const {
    std::optional<DisplayRect> area = contentRect();
    for (const runtime::Ref<DisplaySprite>& c : children_) {
        if (!c->visible) continue;
        if (std::optional<DisplayRect> b = c->bounds()) grow(area, *b);
    }
    return area;
}

std::optional<DisplayRect> DisplaySprite::bounds() const {
    std::optional<DisplayRect> local = localBounds();
    if (!local) return std::nullopt;
    std::optional<DisplayRect> out;
    // All four corners are carried over, because rotation can make any of them the outermost. A 10
    // by 20 area at the origin, turned by 90 degrees, covers x from -20 to 0 and y from 0 to 10.
    const double xs[2] = {local->x, local->x + local->width}, ys[2] = {local->y, local->y + local->height};
    for (double cx : xs)
        for (double cy : ys) {
            double px = 0, py = 0;
            toParent(*this, cx, cy, px, py);
            grow(out, DisplayRect{px, py, 0, 0});
        }
    return out;
}

// Measured in the parent's space, after scale and rotation: content 100 wide with scaleX 2 and no
// rotation reports 200.
double DisplaySprite::get_width() const {
    std::optional<DisplayRect> b = bounds();
    return b ? b->width : 0;
}

double DisplaySprite::get_height() const {
    std::optional<DisplayRect> b = bounds();
    return b ? b->height : 0;
}

DisplaySprite* DisplaySprite::hit(double lx, double ly) {
    if (!visible) return nullptr;
    // Children are tried from last to first, as later ones lie on top. The first that reports a
    // hit settles the answer, and neither its lower siblings nor this object's own content is
    // tried.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        DisplaySprite& c = **it;
        double cx = 0, cy = 0;
        fromParent(c, lx, ly, cx, cy);
        if (DisplaySprite* h = c.hit(cx, cy)) {
            if (!mouseChildren) return this;
            // A child that cannot take the event itself hands it to this object.
            return (h->interactive() && h->mouseEnabled) ? h : (mouseEnabled ? this : nullptr);
        }
    }
    std::optional<DisplayRect> r = contentRect();
    // The left and top edges belong to the area, the right and bottom ones do not, so neighbours
    // that touch never both claim a point on the shared edge. An area from 0 to 100 is hit at 0
    // but not at 100.
    if (r && lx >= r->x && ly >= r->y && lx < r->x + r->width && ly < r->y + r->height) return this;
    return nullptr;
}

runtime::Ref<DisplaySprite> DisplaySprite::dispatchPointer(const std::vector<DisplaySprite*>& trees, MouseEvent& event) {
    // With no listeners anywhere the search is skipped, unless an object is still remembered as
    // under the pointer.
    if (listeningObjects <= 0 && !over) return nullptr;
    static std::vector<runtime::Ref<DisplaySprite>> chain;
    DisplaySprite* target = nullptr;
    Stage* stage = nullptr;
    // The last tree is searched first. A target that cannot take the event is dropped, and the
    // search goes on in the tree before it.
    for (auto it = trees.rbegin(); it != trees.rend() && !target; ++it) {
        DisplaySprite& top = **it;
        stage = top.stage_;
        double lx = 0, ly = 0;
        fromParent(top, event.stageX - top.originX_, event.stageY - top.originY_, lx, ly);
        target = top.hit(lx, ly);
        if (target && (!target->interactive() || !target->mouseEnabled)) target = nullptr;
    }
    // An object taken off the stage since is no longer under the pointer.
    if (over && (!over->stage() || (stage && over->stage() != stage))) over = nullptr;
    // Holds the target through all the listeners below and on to the caller, even if one of them
    // removes it.
    const runtime::Ref<DisplaySprite> keep(target);
    if (over != target) {
        const runtime::Ref<DisplaySprite> old(over);
        // Set before anything is sent. The object left hears mouseOut first, then the new one
        // mouseOver, and last the event itself goes out. Both extra events are copies with their
        // flags reset, so stopping one does not stop the event they were made from.
        over = target;
        if (old) {
            MouseEvent out(event);
            out.type = "mouseOut";
            out.resetFlags();
            sendAlong(old.get(), out, chain);
        }
        if (target) {
            MouseEvent in(event);
            in.type = "mouseOver";
            in.resetFlags();
            sendAlong(target, in, chain);
        }
    }
    if (target) sendAlong(target, event, chain);
    event.target = nullptr;
    return keep;
}

// The listeners are gathered first, with references, because a handler may add or destroy objects
// and so change the frame list during the walk. The flags are reset for each object, so one that
// stops the event does not silence the next.
void DisplaySprite::broadcast(Event& event) {
    static std::vector<runtime::Ref<DisplaySprite>> now;
    now.clear();
    for (DisplaySprite* s : frameListeners())
        if (s->hasEventListener(event.type)) now.emplace_back(s);
    for (const runtime::Ref<DisplaySprite>& s : now) {
        event.resetFlags();
        s->dispatchEvent(event);
    }
    now.clear();
}

void DisplaySprite::forgetEvents() noexcept {
    // Done before the early return, since an object without listeners can also be under the
    // pointer. Both over and the frame list hold plain pointers, which would dangle if the object
    // went without this call.
    if (over == this) over = nullptr;
    if (!events_) return;
    --listeningObjects;
    auto& all = frameListeners();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

}  // namespace platform
