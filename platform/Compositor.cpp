/*
 * Walks display trees and turns them into draw calls. A Pass holds the stack of targets, with the
 * window at the bottom, and its destructor puts the renderer's state back. Going down the tree,
 * drawNode multiplies place, opacity and colour into a State, then draws straight into the current
 * target, clips with a scissor box, or takes a detour through filtered or drawTurnedClip. Those
 * push an off-screen layer, draw into it, pop it, and only then draw it as a texture into the
 * target below. Layers come from a pool that passes share.
 */
#include "platform/Compositor.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/BitmapData.hpp"
#include "platform/ColorTransform.hpp"
#include "platform/DisplayBitmap.hpp"
#include "platform/TextField.hpp"
#include "platform/DisplayGraphics.hpp"
#include "platform/DrawBatch.hpp"
#include "platform/GraphicsShader.hpp"
#include "platform/RenderTarget.hpp"
#include "platform/Renderer.hpp"
#include "platform/Shader.hpp"
#include "platform/ShaderFilter.hpp"
#include "platform/ShaderInput.hpp"
#include "platform/ShaderParameter.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/Trace.hpp"

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;

// (x, y) -> (a x + c y + tx, b x + d y + ty)
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // This transform applied after `inner`.
    Affine operator*(const Affine& in) const {
        // Order matters: translation(10, 0) * scale 2 takes x = 5 to 2 * 5 + 10 = 20, while scale
        // 2 * translation(10, 0) takes it to 2 * (5 + 10) = 30. A parent's transform therefore
        // stands on the left.
        return {a * in.a + c * in.b,          b * in.a + d * in.b,          a * in.c + c * in.d,
                b * in.c + d * in.d,          a * in.tx + c * in.ty + tx,   b * in.tx + d * in.ty + ty};
    }
    static Affine translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    // The comparison with zero is exact. It holds for quarter turns because localTransform writes
    // their sines and cosines as whole numbers; std::cos of a rounded half pi would leave a tiny
    // remainder and send the clip through drawTurnedClip.
    bool axisAligned() const { return (b == 0 && c == 0) || (a == 0 && d == 0); }
    double mapX(double x, double y) const { return a * x + c * y + tx; }
    double mapY(double x, double y) const { return b * x + d * y + ty; }
};

// Scale comes first, then rotation, then position. With scale 2, rotation 90 and position (100,
// 50) the result is a = 0, b = 2, c = -2, d = 0, so the point (1, 0) lands on (100, 52).
Affine localTransform(const DisplaySprite& s) {
    double cosR = 1, sinR = 0;
    if (s.rotation != 0) {
        // Quarter turns exactly, so that turned cameras keep whole-pixel edges.
        const double r = std::fmod(s.rotation, 360.0);
        // fmod keeps the sign, so each quarter turn has two spellings: 450 becomes 90, and -450
        // becomes -90, which is the same turn as 270. A full turn becomes 0 and keeps the starting
        // values 1 and 0.
        if (r == 90 || r == -270) cosR = 0, sinR = 1;
        else if (r == 180 || r == -180) cosR = -1, sinR = 0;
        else if (r == 270 || r == -90) cosR = 0, sinR = -1;
        else if (r != 0) cosR = std::cos(r * kPi / 180), sinR = std::sin(r * kPi / 180);
    }
    return {s.scaleX * cosR, s.scaleX * sinR, -s.scaleY * sinR, s.scaleY * cosR, s.x, s.y};
}

// Colour transform accumulated from the root down, in the units of ColorTransform.
struct Color {
    double rm = 1, gm = 1, bm = 1, am = 1, ro = 0, go = 0, bo = 0, ao = 0;
    bool identity() const { return rm == 1 && gm == 1 && bm == 1 && am == 1 && ro == 0 && go == 0 && bo == 0 && ao == 0; }
    // This transform applied after `inner`.
    Color then(const ColorTransform& in) const {
        // The outer multiplier scales the inner offset as well. With an outer red of 0.5 and
        // offset 10 over an inner red of 1 and offset 100, the result is multiplier 0.5 and offset
        // 100 * 0.5 + 10 = 60.
        return {rm * in.redMultiplier, gm * in.greenMultiplier, bm * in.blueMultiplier, am * in.alphaMultiplier,
                in.redOffset * rm + ro,  in.greenOffset * gm + go,  in.blueOffset * bm + bo,  in.alphaOffset * am + ao};
    }
};

// What a node inherits from above. The matrix leads to pixels of the current target, so entering a
// layer calls for a new one that is relative to the layer's corner.
struct State {
    Affine m;
    double alpha = 1;
    Color color;
};

struct IRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    // Rectangles that do not meet give size 0, not a negative one: 0..10 and 20..30 give l = 20, r
    // = 10 and w = 0. An empty result still clips everything, unlike a missing clip.
    IRect intersect(const IRect& o) const {
        const int l = std::max(x, o.x), t = std::max(y, o.y);
        const int r = std::min(x + w, o.x + o.w), btm = std::min(y + h, o.y + o.h);
        return {l, t, std::max(0, r - l), std::max(0, btm - t)};
    }
};

// A growing bounding box. While `set` is false the four numbers mean nothing; without the flag the
// zeros would pull the origin into every box.
struct Box {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool set = false;
    void add(double x, double y) {
        if (!set) {
            minX = maxX = x;
            minY = maxY = y;
            set = true;
            return;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // All four corners are needed, since under a rotation any of them may be the outermost one.
    void addRect(const Affine& m, double x0, double y0, double x1, double y1) {
        add(m.mapX(x0, y0), m.mapY(x0, y0));
        add(m.mapX(x1, y0), m.mapY(x1, y0));
        add(m.mapX(x1, y1), m.mapY(x1, y1));
        add(m.mapX(x0, y1), m.mapY(x0, y1));
    }
    void add(const Box& o) {
        // An unset box would otherwise add the point (0, 0). For a set one, two opposite corners
        // are enough because it is already upright.
        if (!o.set) return;
        add(o.minX, o.minY);
        add(o.maxX, o.maxY);
    }
    void clipTo(const Box& o) {
        if (!set) return;
        minX = std::max(minX, o.minX);
        minY = std::max(minY, o.minY);
        maxX = std::min(maxX, o.maxX);
        maxY = std::min(maxY, o.maxY);
        // A box with no area left counts as having nothing in it, so callers that test `set` skip
        // it and adding it to another box has no effect.
        if (maxX <= minX || maxY <= minY) set = false;
    }
};

// The whole pixels a box covers. Its size depends on the box's size and on whether it starts
// on a pixel edge, not on where it lies otherwise, so that a box moved by fractions of a pixel
// (a shaking camera) keeps the same size. Within a hundredth of a pixel counts as on the edge.
IRect roundOut(const Box& b) {
    // From 10.5 to 50.5 starts at 10 with length 40 + 1 = 41, and 10.3 to 50.3 gives the same.
    // From 10.004 to 50.004 counts as on the edge: start 10, length 40. An on-edge span thinner
    // than a hundredth gets length 0, which pushLayer refuses.
    auto span = [](double from, double to, int& start, int& length) {
        const double snapped = std::round(from);
        const bool onEdge = std::abs(from - snapped) < 0.01;
        start = int(onEdge ? snapped : std::floor(from));
        length = int(std::ceil(to - from - 0.01)) + (onEdge ? 0 : 1);
    };
    IRect r;
    span(b.minX, b.maxX, r.x, r.w);
    span(b.minY, b.maxY, r.y, r.h);
    return r;
}
IRect roundNearest(const Box& b) {
    const int x0 = int(std::lround(b.minX)), y0 = int(std::lround(b.minY));
    return {x0, y0, int(std::lround(b.maxX)) - x0, int(std::lround(b.maxY)) - y0};
}

// Null for a null entry, another kind of filter, or a ShaderFilter with no shader set. Such
// entries are passed over as if they were not in the list.
const ShaderFilter* shaderFilter(const runtime::Ref<runtime::Object>& o) {
    const ShaderFilter* f = dynamic_cast<const ShaderFilter*>(o.get());
    return f && f->shader ? f : nullptr;
}

bool hasShaderFilters(const DisplayFilterList* filters) {
    if (!filters) return false;
    for (const auto& f : *filters)
        if (shaderFilter(f)) return true;
    return false;
}

// ---- off-screen bitmaps -----------------------------------------------------------------

struct Layer {
    // The pool's own reference keeps the bitmap alive while a pass works with the bare pointer.
    runtime::Ref<BitmapData> bitmap;
    bool inUse = false;
    int idlePasses = 0;
};
std::vector<Layer>& layerPool() {
    static std::vector<Layer> pool;
    return pool;
}
constexpr int kLayerIdleLimit = 120;  // passes a spare bitmap is kept unused

// Only an exact size is reused, which is why roundOut keeps sizes steady. A reused bitmap still
// holds its old picture, so the caller has to clear it. The bitmap's address is returned, not the
// Layer's, because push_back may move the Layers.
BitmapData* acquireLayer(int w, int h) {
    for (Layer& l : layerPool())
        if (!l.inUse && l.bitmap->width() == w && l.bitmap->height() == h) {
            l.inUse = true;
            l.idlePasses = 0;
            return l.bitmap.get();
        }
    layerPool().push_back(Layer{runtime::make<BitmapData>(w, h, true, 0u), true, 0});
    return layerPool().back().bitmap.get();
}

// A bitmap that is not in the pool is ignored. The pixels stay as they are until the layer is next
// taken.
void releaseLayer(BitmapData* bitmap) {
    for (Layer& l : layerPool())
        if (l.bitmap.get() == bitmap) l.inUse = false;
}

// Runs at the end of each pass, nested and bitmap passes included, so the limit counts passes, not
// frames. A layer released in this pass goes to 1 at once and is dropped when its count reaches
// 121.
void ageLayers() {
    std::vector<Layer>& pool = layerPool();
    for (Layer& l : pool)
        if (!l.inUse) ++l.idlePasses;
    pool.erase(std::remove_if(pool.begin(), pool.end(),
                              [](const Layer& l) { return !l.inUse && l.idlePasses > kLayerIdleLimit; }),
               pool.end());
}

// The key is the address together with the text, so one shader can report two different errors,
// each of them once.
void reportOnce(const void* key, const std::string& what) {
    static std::set<std::pair<const void*, std::string>> reported;
    if (reported.emplace(key, what).second) RT_TRACE(runtime::Dynamic(what));
}

// ---- one rendering pass -----------------------------------------------------------------

struct Target {
    BitmapData* bitmap = nullptr;  // null: the window
    int w = 0, h = 0;
    Rect viewport;
    // No value means no clipping at all; an empty rectangle means nothing shows.
    std::optional<IRect> clip;
};

// What a pass works with, kept from pass to pass so that steady frames allocate nothing.
struct PassStorage {
    std::vector<Target> targets;
    std::vector<BitmapData*> held;
    DrawBatch quad{1};
    std::vector<float> floats;
    std::vector<int> ints;
    bool busy = false;
};

class Pass {
public:
    // The flush sends out what was queued before this pass, ahead of its first change of state.
    // The window goes in as the bottom target and is not popped, so top() has a target to return
    // throughout the pass.
    explicit Pass(Renderer& r) : r_(r), savedViewport_(r.viewport()), store_(acquire(own_)) {
        store_->busy = true;
        store_->targets.clear();
        store_->held.clear();
        r_.flush();
        Target window;
        window.w = r.targetWidth();
        window.h = r.targetHeight();
        window.viewport = savedViewport_;
        targets_.push_back(window);
    }
    // The flush has to come first, while the target, viewport and scissor that the queued draws
    // were made for are still set.
    ~Pass() {
        r_.flush();
        // Pushes and pops balance in normal drawing; more than one target is left only when an
        // exception has cut the pass short.
        if (targets_.size() > 1) RenderTarget::bind(nullptr);
        r_.clearScissor();
        // Only off-screen drawing moved the viewport (and with it the renderer's projection).
        if (usedLayers_) r_.setViewport(savedViewport_);
        // Layers still held at this point were also left by an exception. releaseLayer is called
        // rather than dropLayer, which would erase from held_ during the loop over it.
        for (BitmapData* b : held_) releaseLayer(b);
        ageLayers();
        // Comes last, because the next pass may take this storage over as soon as the flag is
        // down.
        store_->busy = false;
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void drawRoots(std::span<const runtime::Ref<runtime::Object>> roots, const State& base,
                   const DisplayFilterList* filters) {
        // Drawing of all the roots as one unit: filters get a single picture with every root in
        // it, not one picture per root.
        auto content = [&](const State& s) {
            for (const runtime::Ref<runtime::Object>& o : roots)
                if (const DisplaySprite* sprite = dynamic_cast<const DisplaySprite*>(o.get())) drawNode(*sprite, s);
        };
        if (!hasShaderFilters(filters)) {
            content(base);
            return;
        }
        Box box;
        for (const runtime::Ref<runtime::Object>& o : roots)
            if (const DisplaySprite* sprite = dynamic_cast<const DisplaySprite*>(o.get()))
                bounds(*sprite, base.m, box);
        filtered(filters, BlendMode::NORMAL, box, base, 1.0, content);
    }

    // The tree drawn into `bitmap` from its top left corner, over a transparent clear.
    bool drawInto(BitmapData& bitmap, const DisplaySprite& root) {
        const int w = bitmap.width(), h = bitmap.height();
        if (bitmap.disposed() || w <= 0 || h <= 0) return false;
        Target t;
        t.bitmap = &bitmap;
        t.w = w;
        t.h = h;
        // This bitmap belongs to the caller and so is not put in held_, which would have it
        // released to the pool's bookkeeping like a layer.
        targets_.push_back(t);
        top().viewport = toRenderer(IRect{0, 0, w, h});
        // Set before binding, since bindTarget changes the viewport even when it only goes back to
        // the window after a failure.
        usedLayers_ = true;
        if (!bindTarget(top())) {
            targets_.pop_back();
            bindTarget(top());
            return false;
        }
        r_.clear(0);
        // Starts from the identity, but drawNode still applies the root's own transform: a root at
        // (10, 5) is drawn 10 pixels right and 5 down in the bitmap.
        drawNode(root, State{});
        popLayer();
        return true;
    }

    // `layered`: the node is being drawn into its own off-screen picture, with its own opacity
    // unless that is left for the picture.
    void drawNode(const DisplaySprite& node, const State& parent, bool layered = false, bool ownAlpha = true) {
        if (!node.visible) return;
        // Drawing a script's tree (a camera it added draws the scene again) is its cost.
        runtime::ScriptBudget::Objects objects;
        // The mark is set anew for each node, so a child made by another script than its parent is
        // counted with its own maker.
        objects.at(node.scriptMark());
        State s;
        s.m = parent.m * localTransform(node);
        s.alpha = parent.alpha * (ownAlpha ? node.alpha : 1.0);
        s.color = parent.color.then(node.colorTransform());
        // Written as a negation so that NaN is left out too, along with zero and negative opacity.
        // Being ahead of the filters, it also spares an invisible node its layer.
        if (!(s.alpha > 0)) return;

        if (!layered && hasShaderFilters(node.filters.get())) {
            Box box;
            // The parent's state is handed on here, not `s`, because the inner drawNode applies
            // this node's transform, opacity and colour itself; with `s` they would count twice.
            // Its `layered` argument keeps it from coming back to this branch. The blend mode is
            // dealt with here as well, so a node with both needs one detour only.
            bounds(node, parent.m, box);
            filtered(node.filters.get(), node.blendMode, box, parent, 1.0,
                     [&](const State& inner) { drawNode(node, inner, true); });
            return;
        }
        // A blend mode applies to the finished picture of the object and its children, and so
        // does its opacity: the picture is drawn opaque off-screen, then blended at that opacity.
        if (!layered && node.blendMode != BlendMode::NORMAL) {
            Box box;
            bounds(node, parent.m, box);
            // Opacity is taken out of the picture and given to the final draw. With parent and
            // node both at 0.5 the children are drawn at their own opacity over a base of 1 and
            // the whole is blended at 0.25, so overlapping children do not show through each
            // other.
            const State opaque{parent.m, 1.0, parent.color};
            filtered(nullptr, node.blendMode, box, opaque, s.alpha,
                     [&](const State& inner) { drawNode(node, inner, true, false); });
            return;
        }

        const std::optional<DisplayRect> clip = node.get_scrollRect();
        if (!clip) {
            drawContent(node, s);
            return;
        }
        // Moves the rectangle's corner to the node's origin: with clip x = 20, content at x = 20
        // appears at the node's own x = 0. The clip box itself is built from s.m, without this
        // shift.
        const Affine content = s.m * Affine::translation(-clip->x, -clip->y);
        if (s.m.axisAligned()) {
            Box box;
            box.addRect(s.m, 0, 0, clip->width, clip->height);
            const std::optional<IRect> saved = pushClip(roundNearest(box));
            // Tested after the push, since the rectangle may have become empty only by meeting an
            // outer clip; the whole subtree is then skipped.
            if (!top().clip || !top().clip->empty()) drawContent(node, State{content, s.alpha, s.color});
            popClip(saved);
            return;
        }
        drawTurnedClip(node, s, *clip);
    }

private:
    // `own` stays null when the shared storage is free. Sharing it with a busy pass would clear
    // that pass's target stack and its list of held layers.
    static PassStorage* acquire(std::unique_ptr<PassStorage>& own) {
        static PassStorage shared;
        if (!shared.busy) return &shared;
        // A pass drawn from inside another one gets storage of its own.
        own = std::make_unique<PassStorage>();
        return own.get();
    }

    Target& top() { return targets_.back(); }

    // ---- targets and clipping ----

    Rect toRenderer(const IRect& r) const {
        // The renderer flips y for the window; a layer is stored top row first, so the flip
        // is undone for it.
        if (targets_.size() == 1) return Rect{r.x, r.y, r.w, r.h};
        // With a target height of 600, a rectangle at y = 10 and 20 high goes to 600 - 10 - 20 =
        // 570. The choice rests on the depth of the target stack, so a new target has to be pushed
        // before its viewport is worked out.
        return Rect{r.x, r_.targetHeight() - r.y - r.h, r.w, r.h};
    }

    void applyScissor() {
        if (top().clip) r_.setScissor(toRenderer(*top().clip));
        else r_.clearScissor();
    }

    // A nested clip can only narrow the one around it. The caller keeps the returned value and
    // gives it to popClip, so the two calls have to be paired.
    std::optional<IRect> pushClip(const IRect& r) {
        const std::optional<IRect> saved = top().clip;
        top().clip = saved ? saved->intersect(r) : r;
        applyScissor();
        return saved;
    }
    void popClip(const std::optional<IRect>& saved) {
        top().clip = saved;
        applyScissor();
    }

    // `t` has to be the top target, because applyScissor reads top(). The flush before the switch
    // keeps queued draws in the target they were made for, and each target brings back its own
    // viewport and clip.
    bool bindTarget(const Target& t) {
        r_.flush();
        if (!RenderTarget::bind(t.bitmap)) {
            reportOnce(nullptr, "Off-screen drawing is not available");
            return false;
        }
        r_.setViewport(t.viewport);
        applyScissor();
        return true;
    }

    // A cleared, transparent layer of w x h pixels becomes the target; null when none can be had.
    BitmapData* pushLayer(int w, int h) {
        if (w <= 0 || h <= 0 || !BitmapData::fits(w, h)) return nullptr;
        BitmapData* bitmap = acquireLayer(w, h);
        // Noted at once, so that the destructor can release the layer if an exception leaves the
        // drawing. The new target starts without a clip; the outer clip takes effect when the
        // finished layer is drawn back.
        held_.push_back(bitmap);
        usedLayers_ = true;
        Target t;
        t.bitmap = bitmap;
        t.w = w;
        t.h = h;
        targets_.push_back(t);
        top().viewport = toRenderer(IRect{0, 0, w, h});
        if (!bindTarget(top())) {
            // Back to the previous target, viewport and scissor before giving up, so the caller
            // can simply return on null.
            targets_.pop_back();
            bindTarget(top());
            dropLayer(bitmap);
            return nullptr;
        }
        // Has to follow the binding, or it would wipe the target below instead of the layer.
        r_.clear(0);
        return bitmap;
    }
    // Only leaves the layer as a target. Its bitmap stays reserved, since it has yet to be drawn
    // as a texture; dropLayer gives it back afterwards.
    void popLayer() {
        targets_.pop_back();
        bindTarget(top());
    }
    void dropLayer(BitmapData* bitmap) {
        releaseLayer(bitmap);
        held_.erase(std::remove(held_.begin(), held_.end(), bitmap), held_.end());
    }

    // ---- program inputs ----

    void setObjectUniforms(Shader& p, const State& s, bool repeat) {
        const Target& t = top();
        double sx, ox, sy, oy;
        // Maps target pixels to -1..1. In a window viewport of 800 x 600 at (0, 0), y = 0 goes to
        // 1 and y = 600 to -1. In one at x = 100, ox is -1.25, so pixel 100 gives 0.25 - 1.25 =
        // -1. A layer leaves y unflipped: y = 0 goes to -1, which stores its top row first.
        if (!t.bitmap) {
            const Rect& v = t.viewport;
            sx = 2.0 / v.width;
            ox = -1.0 - 2.0 * v.x / v.width;
            sy = -2.0 / v.height;
            oy = 1.0 + 2.0 * v.y / v.height;
        } else {
            sx = 2.0 / t.w;
            ox = -1.0;
            sy = 2.0 / t.h;
            oy = -1.0;
        }
        const Affine& m = s.m;
        // Stored column by column: (a, b) is the first column, (c, d) the second and the
        // translation the last. Each x part is scaled by sx and each y part by sy.
        const float matrix[16] = {float(sx * m.a), float(sy * m.b), 0, 0, float(sx * m.c), float(sy * m.d), 0, 0,
                                  0, 0, 1, 0, float(sx * m.tx + ox), float(sy * m.ty + oy), 0, 1};
        if (p.findUniform("openfl_Matrix")) p.setMatrix("openfl_Matrix", matrix);
        if (p.findUniform("openfl_Alpha")) p.setFloat("openfl_Alpha", float(s.alpha));
        const bool colored = !s.color.identity();
        if (p.findUniform("openfl_HasColorTransform")) p.setBool("openfl_HasColorTransform", colored);
        if (p.findUniform("openfl_ColorMultiplier")) {
            const float v[4] = {float(s.color.rm), float(s.color.gm), float(s.color.bm), float(s.color.am)};
            p.setFloatArray("openfl_ColorMultiplier", v);
        }
        if (p.findUniform("openfl_ColorOffset")) {
            const float v[4] = {float(s.color.ro), float(s.color.go), float(s.color.bo), float(s.color.ao)};
            p.setFloatArray("openfl_ColorOffset", v);
        }
        if (p.findUniform("bm_Repeat")) p.setBool("bm_Repeat", repeat);
    }

    void applyValue(Shader& p, const DisplayGraphics::UniformValue& u) {
        // An entry with an input is a texture; without one, its parameter is read and has to be
        // set.
        if (u.input) {
            applySampler(p, *u.input, u.bitmap.get(), u.smoothing);
            return;
        }
        applyValue(p, *u.parameter, u.values);
    }

    void applySampler(Shader& p, const ShaderInput& in, BitmapData* bitmap, bool smoothing) {
        // A failure is reported and the draw goes on without this texture, so one bad input does
        // not stop the rest of the tree.
        try {
            if (p.findUniform(in.name)) p.setSampler(in.name, runtime::Ref<BitmapData>(bitmap), smoothing);
        } catch (const runtime::Exception& e) {
            reportOnce(&p, e.what());
        }
    }

    void applyValue(Shader& p, const ShaderParameter& param, std::span<const double> values) {
        try {
            const ShaderParam* info = p.findUniform(param.name);
            if (!info || values.empty()) return;
            using T = ShaderParamType;
            // The type the program declares decides, not the one the parameter claims. A Bool
            // takes the first value alone, and integers are cut towards zero, so 2.9 becomes 2.
            // Types not listed are skipped.
            switch (info->type) {
                case T::Bool: p.setBool(param.name, values[0] != 0); return;
                case T::Int: case T::IVec2: case T::IVec3: case T::IVec4:
                case T::BVec2: case T::BVec3: case T::BVec4:
                    // Scratch space shared by the whole pass and overwritten by the next value, so
                    // it is only good for the call that follows.
                    ints_.clear();
                    for (double v : values) ints_.push_back(int(v));
                    p.setIntArray(param.name, ints_);
                    return;
                case T::Float: case T::Vec2: case T::Vec3: case T::Vec4:
                case T::Mat2: case T::Mat3: case T::Mat4:
                    floats_.clear();
                    for (double v : values) floats_.push_back(float(v));
                    // Relies on Mat2, Mat3 and Mat4 standing together in the enum.
                    if (info->type >= T::Mat2 && info->type <= T::Mat4) p.setMatrix(param.name, floats_);
                    else p.setFloatArray(param.name, floats_);
                    return;
                default: return;
            }
        } catch (const runtime::Exception& e) {
            reportOnce(&p, e.what());
        }
    }

    // The program is built here so that a text that does not compile is reported, not thrown.
    // A program that failed is not tried again in the same context (it is kept, so that its
    // address is not taken by another shader).
    bool ready(Shader& p) {
        static std::vector<runtime::Ref<Shader>> failed;
        static uint32_t generation = 0;
        // A new context gives the failed programs another try.
        if (generation != Renderer::contextGeneration()) {
            failed.clear();
            generation = Renderer::contextGeneration();
        }
        for (const runtime::Ref<Shader>& f : failed)
            if (f.get() == &p) return false;
        if (p.built()) return true;
        // Compiling is its maker's cost; a script's program waits for a later frame once this
        // frame's compiling time is spent, as the game's own never do.
        const uint32_t maker = p.scriptMark();
        runtime::ScriptBudget::Objects objects;
        objects.at(maker);
        // A refusal here is not put in `failed`, so the next draw asks again. Mark 0 skips the
        // test and compiles straight away.
        if (maker != 0 && !r_.linksNow(p.vertexSource(), p.fragmentSource())) return false;
        try {
            p.build();
            return true;
        } catch (const runtime::Exception& e) {
            reportOnce(&p, e.what());
            failed.emplace_back(&p);
            return false;
        }
    }

    // ---- drawing ----

    void drawCommand(const DisplayGraphics::Command& c, const State& s) {
        Shader* p = c.batch.shader();
        if (!p || c.batch.empty() || !ready(*p)) return;
        setObjectUniforms(*p, s, c.repeat);
        // Set after the object's uniforms, so a command's own value wins when it bears the same
        // name as one of them.
        if (c.kind == DisplayGraphics::FillKind::SHADER)
            for (size_t i = 0; i < c.uniformCount; ++i) applyValue(*p, c.uniforms[i]);
        r_.draw(c.batch);
    }

    // A texture drawn over the rectangle (x0, y0)..(x1, y1) of the state's space.
    void drawTexture(BitmapData* texture, bool smoothing, double x0, double y0, double x1, double y1,
                     const State& s, GraphicsShader* filter = nullptr, BlendMode blend = BlendMode::NORMAL) {
        Shader* p = &DisplayGraphics::fillShader();
        if (filter && ready(*filter)) {
            p = filter;
            // A filter's program sees the picture as it is: no transform of its own applies.
            if (filter->findUniform("hasTransform")) filter->setBool("hasTransform", false);
            if (filter->findUniform("hasColorTransform")) filter->setBool("hasColorTransform", false);
            for (const runtime::Ref<ShaderParameter>& param : filter->parameters()) {
                // The two flags just set are skipped, or the filter's stored values would turn
                // them back on. Attributes are not uniforms, and a parameter without a value has
                // nothing to send.
                if (param->isAttribute || !param->value || param->name == "hasTransform" ||
                    param->name == "hasColorTransform")
                    continue;
                applyValue(*p, *param, *param->value);
            }
            // The filter's main `bitmap` input is left out because the picture being filtered
            // takes its place through the quad's state.
            for (const runtime::Ref<ShaderInput>& in : filter->inputs())
                if (in.get() != filter->bitmap.get() && in->input)
                    applySampler(*p, *in, in->input.get(), in->filter == ShaderInputFilter::LINEAR);
        } else if (!ready(*p)) {
            return;
        }
        // Comes after the filter's parameters, the reverse of drawCommand, so the place and
        // opacity given here replace any stored under the same names.
        setObjectUniforms(*p, s, false);
        quad_.clear();
        quad_.setState(runtime::Ref<BitmapData>(texture), blend,
                       runtime::Ref<Shader>(p), smoothing);
        quad_.addQuad(float(x0), float(y0), float(x1 - x0), float(y1 - y0), 0, 0, 1, 1);
        r_.draw(quad_);
        // The quad outlives the pass in PassStorage, so its reference to the texture is let go
        // once it is drawn.
        quad_.setState(nullptr);
        quad_.clear();
    }

    void drawContent(const DisplaySprite& node, const State& s) {
        // Brought up to date first, as both the graphics and the bitmap below may be read from it.
        // Graphics come first, then the bitmap, then the children on top.
        if (const TextField* t = dynamic_cast<const TextField*>(&node)) const_cast<TextField*>(t)->refreshBitmap();
        if (const DisplayGraphics* g = node.graphicsIfAny())
            for (const DisplayGraphics::Command& c : g->commands()) drawCommand(c, s);
        if (const DisplayBitmap* b = dynamic_cast<const DisplayBitmap*>(&node))
            if (b->bitmapData && !b->bitmapData->disposed())
                drawTexture(b->bitmapData.get(), b->smoothing, 0, 0, b->bitmapData->width(),
                            b->bitmapData->height(), s);
        for (size_t i = 0; i < node.children().size(); ++i) drawNode(*node.children()[i], s);
    }

    // A clipping rectangle that does not line up with the pixels: the content is drawn upright
    // into a layer the size of the rectangle, which is then drawn turned.
    void drawTurnedClip(const DisplaySprite& node, const State& s, const DisplayRect& clip) {
        // Lengths of the transformed unit vectors, that is, target pixels per unit along each
        // side. The layer thus gets the resolution the turned rectangle has on the target, and
        // 0.01 keeps 100.000001 from becoming 101.
        const double kx = std::hypot(s.m.a, s.m.b), ky = std::hypot(s.m.c, s.m.d);
        const int w = int(std::ceil(clip.width * kx - 0.01)), h = int(std::ceil(clip.height * ky - 0.01));
        if (w <= 0 || h <= 0) return;
        BitmapData* layer = pushLayer(w, h);
        if (!layer) return;
        // Divides the rounded size by the clip's, so the content fills the layer exactly: a width
        // of 33.5 at scale 1 gives 34 pixels and a factor of 34 / 33.5. A zero width has already
        // returned above, so there is no division by zero.
        const Affine inner = Affine{w / clip.width, 0, 0, h / clip.height, 0, 0} *
                             Affine::translation(-clip.x, -clip.y);
        drawContent(node, State{inner, s.alpha, s.color});
        popLayer();
        // Opacity and colour are in the layer already, hence 1 and the identity; passing them
        // again would apply them twice.
        drawTexture(layer, true, 0, 0, clip.width, clip.height, State{s.m, 1, Color{}});
        dropLayer(layer);
    }

    // The content, drawn by `draw` in the state it is given, goes into a layer covering `box`
    // (the current target's pixels) and the filters run over it, the last one into the target
    // with the blend mode (the picture itself when there are no filters).
    template <class Draw>
    void filtered(const DisplayFilterList* filters, BlendMode blend, const Box& box, const State& base,
                  double pictureAlpha, Draw draw) {
        if (!box.set) return;
        const IRect area = roundOut(box);
        BitmapData* picture = pushLayer(area.w, area.h);
        if (!picture) return;
        // Shifts the drawing so that the area's corner is the layer's origin, keeping any
        // fraction. A box from x = 10.5 to 40.5 gets an area at 10 that is 31 wide, and its
        // content starts at 0.5 in the layer.
        draw(State{Affine::translation(-area.x, -area.y) * base.m, base.alpha, base.color});
        popLayer();

        const State plain{Affine{}, 1, Color{}};
        // Counted beforehand so that the loop knows the last usable filter even when entries of
        // other kinds follow it.
        size_t remaining = 0;
        if (filters)
            for (const auto& f : *filters)
                if (shaderFilter(f)) ++remaining;
        if (remaining == 0) {
            // The one place where pictureAlpha is used; with filters, the opacity has already gone
            // into the picture.
            drawTexture(picture, false, area.x, area.y, area.x + area.w, area.y + area.h,
                        State{Affine{}, pictureAlpha, Color{}}, nullptr, blend);
            dropLayer(picture);
            return;
        }
        for (const auto& f : *filters) {
            const ShaderFilter* filter = shaderFilter(f);
            if (!filter) continue;
            // The last filter draws into the original target, at the area's place there and with
            // the blend mode. Earlier ones draw at (0, 0) into a layer of the same size with
            // normal blending.
            if (--remaining == 0) {
                drawTexture(picture, false, area.x, area.y, area.x + area.w, area.y + area.h, plain,
                            filter->shader.get(), blend);
                break;
            }
            BitmapData* next = pushLayer(area.w, area.h);
            if (!next) break;
            drawTexture(picture, false, 0, 0, area.w, area.h, plain, filter->shader.get());
            popLayer();
            // Given back before the next round, so a long chain alternates between two bitmaps: A
            // into B, B into A, and so on.
            dropLayer(picture);
            picture = next;
        }
        dropLayer(picture);
    }

    // Where the node's drawing lands in the current target, clipped by its clipping rectangles.
    static void bounds(const DisplaySprite& node, const Affine& parent, Box& out) {
        if (!node.visible) return;
        const Affine m = parent * localTransform(node);
        const std::optional<DisplayRect> clip = node.get_scrollRect();
        const Affine content = clip ? m * Affine::translation(-clip->x, -clip->y) : m;
        Box box;
        if (const DisplayGraphics* g = node.graphicsIfAny())
            for (const DisplayGraphics::Command& c : g->commands())
                if (!c.batch.empty()) box.addRect(content, c.minX, c.minY, c.maxX, c.maxY);
        // Refreshed before its size is read, so that the box fits what drawContent will draw.
        if (const TextField* t = dynamic_cast<const TextField*>(&node)) const_cast<TextField*>(t)->refreshBitmap();
        if (const DisplayBitmap* b = dynamic_cast<const DisplayBitmap*>(&node))
            if (b->bitmapData) box.addRect(content, 0, 0, b->bitmapData->width(), b->bitmapData->height());
        for (const runtime::Ref<DisplaySprite>& child : node.children()) bounds(*child, content, box);
        if (clip) {
            Box window;
            window.addRect(m, 0, 0, clip->width, clip->height);
            // Under a rotation the window is the upright box around the turned rectangle, so the
            // result may be larger than what finally shows.
            box.clipTo(window);
        }
        out.add(box);
    }

    Renderer& r_;
    Rect savedViewport_;
    // Order of declaration matters from here on: acquire writes into own_ while store_ is being
    // set, so own_ has to exist by then, and the references below read store_.
    std::unique_ptr<PassStorage> own_;
    PassStorage* store_;
    bool usedLayers_ = false;
    std::vector<Target>& targets_ = store_->targets;
    std::vector<BitmapData*>& held_ = store_->held;
    DrawBatch& quad_ = store_->quad;
    std::vector<float>& floats_ = store_->floats;
    std::vector<int>& ints_ = store_->ints;
};

}  // namespace

// The origin is the outermost transform, so it is not scaled by anything in the tree. The state is
// put back when `pass` goes out of scope, also after an exception.
void Compositor::render(Renderer& renderer, std::span<const runtime::Ref<runtime::Object>> roots, double originX,
                        double originY, const DisplayFilterList* filters) {
    Pass pass(renderer);
    pass.drawRoots(roots, State{Affine::translation(originX, originY), 1, Color{}}, filters);
}

void Compositor::render(Renderer& renderer, DisplaySprite& root) {
    // The span below points at this local reference, which lives until the call returns.
    const runtime::Ref<runtime::Object> one(&root);
    render(renderer, std::span<const runtime::Ref<runtime::Object>>(&one, 1));
}

// The result is settled before the destructor of `pass` flushes and goes back to the window's
// viewport.
bool Compositor::renderToBitmap(Renderer& renderer, const DisplaySprite& root, BitmapData& target) {
    Pass pass(renderer);
    return pass.drawInto(target, root);
}

// Counts layers in use as well as spare ones.
size_t Compositor::pooledLayers() { return layerPool().size(); }

}  // namespace platform
