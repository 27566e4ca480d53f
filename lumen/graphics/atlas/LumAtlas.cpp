/*
 * Packs many images into one growing bitmap, tracking space with a binary tree of rectangles.
 * addNode picks the route: an empty root takes the first image, tryInsert looks for a free leaf,
 * and expand enlarges the root when none fits. These end in divideNode, which splits a rectangle,
 * draws the image and files its node by key. The graphic and its atlas frames are made on demand,
 * and set_bitmapData and addNodeToAtlasFrames keep them in step with later growth. Nodes and the
 * state listener hold the atlas, so destroy must run to break those cycles.
 */
#include "lumen/graphics/atlas/LumAtlas.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lumen/LumG.hpp"
#include "lumen/LumState.hpp"
#include "lumen/graphics/BitmapDraw.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/atlas/LumNode.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/graphics/frames/LumTileFrames.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/LumAssets.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/util/LumBitmapDataUtil.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/ScriptEnds.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Ref;

// Shared scratch objects: placing an image overwrites this point or the matrix below, so their
// contents mean nothing between calls.
Ref<LumPoint> LumAtlas::point = runtime::make<LumPoint>(0, 0);
Ref<LumMatrix> LumAtlas::matrix = runtime::make<LumMatrix>();
// Stand in for size arguments that are null in the constructor. They are read at that moment, so
// changing them affects atlases made afterwards.
Ref<LumPoint> LumAtlas::defaultMinSize = runtime::make<LumPoint>(128, 128);
Ref<LumPoint> LumAtlas::defaultMaxSize = runtime::make<LumPoint>(1024, 1024);

// The listener holds the atlas, as a garbage-collected closure would: an atlas nobody else
// holds still ends at the next state creation.
struct LumAtlas::ClearHook {
    // Kept with the listener so that destroy removes it from the very signal it was added to,
    // whatever LumG::signals holds by then.
    Ref<SignalFrontEnd::StateSignal> signal;
    SignalFrontEnd::StateSignal::Listener listener;
};

namespace {

// The largest power of two a signed 32-bit integer can hold.
constexpr int32_t kLargestPowerOfTwo = 1 << 30;

// An unfilled node without a key is a free area or a mere container; callers placing an image pass
// both.
Ref<LumNode> makeNode(double x, double y, double w, double h, LumAtlas* atlas, bool filled = false,
                      std::optional<std::string> key = std::nullopt, bool rotated = false) {
    return runtime::make<LumNode>(LumRect::get(x, y, w, h), Ref<LumAtlas>(atlas), filled, std::move(key), rotated);
}

// Multiplied in 64 bits, since 65536 x 65536 already exceeds 32.
int64_t area(const LumNode& n) { return int64_t(n.get_width()) * n.get_height(); }

}  // namespace

// ---- construction ----

LumAtlas::LumAtlas(std::optional<std::string> atlasName, bool pow2, int32_t spacing, bool rotate, LumPoint* minSize,
                   LumPoint* maxSize) {
    // A present map also marks a living atlas: destroy resets it, and addNode then refuses to
    // work.
    nodes.emplace();
    name = std::move(atlasName);
    // There is no root yet, so this stores the flag without rebuilding anything.
    set_powerOfTwo(pow2);
    border = spacing;
    const LumPoint& lo = minSize ? *minSize : *defaultMinSize;
    const LumPoint& hi = maxSize ? *maxSize : *defaultMaxSize;
    set_minWidth(floatToInt(lo.x));
    set_minHeight(floatToInt(lo.y));
    // A maximum not above the minimum gives way to the minimum, separately per axis: minimum 128
    // with maximum 64 yields 128.
    set_maxWidth(hi.x > lo.x ? floatToInt(hi.x) : minWidth_);
    set_maxHeight(hi.y > lo.y ? floatToInt(hi.y) : minHeight_);
    allowRotation = rotate;
    // Comes after the size settings because the root is built from the minimum sizes.
    initRoot();
    // Without the signals no hook is made, and ending the atlas is then left to an explicit
    // destroy.
    if (LumG::signals && LumG::signals->preStateCreate) {
        clearHook_ = std::make_unique<ClearHook>();
        clearHook_->signal = LumG::signals->preStateCreate;
        Ref<LumAtlas> self(this);
        clearHook_->listener = [self](LumState* state) { self->onClear(state); };
        clearHook_->signal->add(clearHook_->listener);
    }
}

// The nodes hold the atlas, so this runs only after destroy has taken the tree apart.
LumAtlas::~LumAtlas() = default;

// Replaces root with one empty node at the origin. It does not take an earlier tree apart, which
// is why clear calls deleteSubtree first.
void LumAtlas::initRoot() {
    const int32_t w = rounded(minWidth_), h = rounded(minHeight_);
    root = makeNode(0, 0, w, h, this);
}

// The smallest power of two not below the truncated number: 5 gives 8, 1000 gives 1024, and 8.7 is
// cut to 8 and stays 8. NaN and anything under 1 give 1.
int32_t LumAtlas::getNextPowerOfTwo(double number) {
    // Bounded before the truncation: a number past the 32-bit range would wrap to any int,
    // and doubling up to one above the largest power overflows.
    if (!(number >= 1)) return 1;
    if (number > kLargestPowerOfTwo) return kLargestPowerOfTwo;
    const int32_t n = int32_t(number);
    // A power of two has a single bit set, so n & (n - 1) is zero: 8 & 7 is 0, while 6 & 5 is 4.
    if ((n & (n - 1)) == 0) return n;
    int32_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

// A maximum below 1 means that axis has no limit here.
bool LumAtlas::fitsLimits(int64_t w, int64_t h) const {
    return (maxWidth_ < 1 || w <= maxWidth_) && (maxHeight_ < 1 || h <= maxHeight_);
}

// ---- sizes ----

int32_t LumAtlas::get_width() const { return root ? root->get_width() : 0; }
int32_t LumAtlas::get_height() const { return root ? root->get_height() : 0; }

// Can enlarge the tree but not shrink it: a value at or below the present width changes nothing,
// nor does one whose rounded size is above maxWidth_.
int32_t LumAtlas::set_width(int32_t value) {
    if (get_width() < value) {
        value = rounded(value);
        if (maxWidth_ >= value && root && root->get_width() < value) expandRoot(value, get_height(), false);
    }
    return value;
}

int32_t LumAtlas::set_height(int32_t value) {
    if (get_height() < value) {
        value = rounded(value);
        if (maxHeight_ >= value && root && root->get_height() < value) expandRoot(get_width(), value, false);
    }
    return value;
}

// A minimum above the maximum is refused, and the return value shows which minimum is in force. An
// accepted one also widens a root that is still narrower.
int32_t LumAtlas::set_minWidth(int32_t value) {
    if (maxWidth_ >= value) {
        minWidth_ = value;
        if (get_width() < value) set_width(value);
    }
    return minWidth_;
}

int32_t LumAtlas::set_minHeight(int32_t value) {
    if (maxHeight_ >= value) {
        minHeight_ = value;
        if (get_height() < value) set_height(value);
    }
    return minHeight_;
}

// Refused when it would fall below the minimum or below the width already in use, since placed
// images cannot be moved together again.
int32_t LumAtlas::set_maxWidth(int32_t value) {
    if (value >= minWidth_ && !(root && value < get_width())) maxWidth_ = value;
    return maxWidth_;
}

int32_t LumAtlas::set_maxHeight(int32_t value) {
    if (value >= minHeight_ && !(root && value < get_height())) maxHeight_ = value;
    return maxHeight_;
}

// Switching off just stores the flag. Switching on may have to enlarge the root: 300 x 200 becomes
// 512 x 256. If that breaks a maximum, the result is false and both flag and tree stay as they
// were.
bool LumAtlas::set_powerOfTwo(bool value) {
    if (value == powerOfTwo_ || !value) return powerOfTwo_ = value;
    if (!root) return powerOfTwo_ = true;
    const int32_t w = get_width(), h = get_height();
    const int32_t nw = getNextPowerOfTwo(w), nh = getNextPowerOfTwo(h);
    if (nw == w && nh == h) return powerOfTwo_ = true;
    if ((maxWidth_ >= 1 && nw > maxWidth_) || (maxHeight_ >= 1 && nh > maxHeight_)) return false;
    Ref<LumNode> old = root;
    root = makeNode(0, 0, nw, nh, this);
    // An old root without a left child holds no images and can be dropped. Otherwise it is hung in
    // as the first grandchild; it keeps its origin, so the positions of placed images stay valid.
    if (old->left) {
        divideNode(root.get(), old->get_width(), old->get_height(),
                   needToDivideHorizontally(*root, old->get_width(), old->get_height()), nullptr, std::nullopt);
        root->left->left = old;
    }
    return powerOfTwo_ = true;
}

Ref<BitmapData> LumAtlas::set_bitmapData(Ref<BitmapData> value) {
    if (value && _graphic) {
        // Compared before set_bitmap, while the graphic still carries its old size.
        const bool resized = value->width() != _graphic->width || value->height() != _graphic->height;
        _graphic->set_bitmap(value);
        // Frames keep texture coordinates relative to the graphic's size: renew them.
        if (resized && _graphic->frameCollections)
            for (auto& [type, list] : *_graphic->frameCollections)
                for (const Ref<LumFramesCollection>& c : list)
                    if (c && c->hasFrames())
                        for (const Ref<LumFrame>& f : c->frames)
                            if (f && f->frame) f->set_frame(f->frame);
    }
    // The atlas's own reference is replaced in each case. Passing null leaves an existing graphic
    // untouched, so clear and destroy drop that separately.
    bitmapData = std::move(value);
    return bitmapData;
}

// Copied to the graphic as well, so that atlas and cached graphic follow the same setting;
// get_graphic does the same for one made later.
bool LumAtlas::set_persist(bool value) {
    if (_graphic) _graphic->persist = value;
    persist = value;
    return value;
}

// ---- placing ----

bool LumAtlas::hasNodeWithName(const std::string& nodeName) const {
    return nodes && nodes->find(nodeName) != nodes->end();
}

// Gives null for an unknown name and, as the map is gone, after destroy too.
LumNode* LumAtlas::getNode(const std::string& nodeName) const {
    if (!nodes) return nullptr;
    auto it = nodes->find(nodeName);
    return it == nodes->end() ? nullptr : it->second.get();
}

// Returns the node for the image, or null when no key or bitmap can be resolved or the limits
// leave no room.
Ref<LumNode> LumAtlas::addNode(const runtime::Dynamic& graphic, std::optional<std::string> key) {
    if (!nodes || !root) runtime::throwNullObject();  // destroyed
    const std::optional<std::string> k = LumAssets::resolveKey(graphic, key);
    if (!k) return nullptr;
    // Looked up before the bitmap is resolved: adding a known key again returns the first node and
    // draws nothing.
    if (LumNode* existing = getNode(*k)) return Ref<LumNode>(existing);
    Ref<BitmapData> bitmap = LumAssets::resolveBitmapData(graphic);
    if (!bitmap) return nullptr;
    // The shape of the root tells the state: no left child means nothing is placed, and no right
    // child means the root can be enlarged by expand directly.
    if (!root->left) return insertFirstNodeInRoot(bitmap, *k);
    if (!root->right) return expand(bitmap, *k);
    if (Ref<LumNode> node = tryInsert(bitmap, *k)) return node;
    // expand refuses a root that has a right child, so the full tree is first put under a new root
    // that has none.
    wrapRoot();
    return expand(bitmap, *k);
}

Ref<LumNode> LumAtlas::insertFirstNodeInRoot(const Ref<BitmapData>& bitmap, const std::string& key) {
    if (!bitmap) runtime::throwNullObject();
    if (root->left) return nullptr;
    // The border is added once per axis, so the spare pixels lie to the right of and below the
    // image.
    const int32_t iw = bitmap->width() + border, ih = bitmap->height() + border;
    int32_t w = rounded(iw), h = rounded(ih);
    // The minimum is rounded along with the image size, as it need not itself be a rounded value.
    w = rounded(std::max(minWidth_, w));
    h = rounded(std::max(minHeight_, h));
    if (!fitsLimits(w, h)) return nullptr;
    // The root is still empty and can be resized in place. With border 1, a 100 x 60 image needs
    // 101 x 61, and a 128 x 128 minimum then keeps the root at 128 x 128.
    root->set_width(w);
    root->set_height(h);
    return divideNode(root.get(), iw, ih, needToDivideHorizontally(*root, iw, ih), bitmap, key);
}

// Looks for room in the existing tree alone and never enlarges it; null tells addNode to do so.
Ref<LumNode> LumAtlas::tryInsert(const Ref<BitmapData>& bitmap, const std::string& key) {
    if (!bitmap) runtime::throwNullObject();
    int32_t iw = bitmap->width() + border, ih = bitmap->height() + border;
    LumNode* node = findNodeToInsert(iw, ih);
    bool turned = false;
    if (allowRotation) {
        LumNode* other = findNodeToInsert(ih, iw);
        // The turned position wins if it is the sole fit or its free area is strictly smaller; on
        // a tie the image stays upright.
        if (other && (!node || area(*other) < area(*node))) {
            node = other;
            turned = true;
            // From here on the sizes are those on the atlas, as divideNode expects for a turned
            // image.
            std::swap(iw, ih);
        }
    }
    if (!node) return nullptr;
    return divideNode(node, iw, ih, needToDivideHorizontally(*node, iw, ih), bitmap, key, turned);
}

// Finds the smallest free node that can take the size, which leaves larger areas for larger
// images. The walk keeps its own stack and skips a child that cannot hold the size, because
// nothing inside it could either.
LumNode* LumAtlas::findNodeToInsert(int32_t w, int32_t h) const {
    LumNode* best = nullptr;
    // In 64 bits: large maxima must not wrap the bound into a small or negative one.
    int64_t bestArea = int64_t(maxHeight_) * maxWidth_ + 1;
    std::vector<LumNode*> stack;
    LumNode* current = root.get();
    while (current) {
        if (current->get_isEmpty() && current->canPlace(w, h)) {
            const int64_t a = area(*current);
            // Strictly smaller, so among equal areas the first one reached is kept.
            if (a < bestArea) {
                best = current;
                bestArea = a;
            }
        }
        LumNode* r = current->right.get();
        LumNode* l = current->left.get();
        const bool rightFits = r && r->canPlace(w, h);
        const bool leftFits = l && l->canPlace(w, h);
        // Both sides are worth searching: the left is walked now, and the right waits on the stack
        // until that walk runs out.
        if (rightFits && leftFits) {
            stack.push_back(r);
            current = l;
        } else if (leftFits) {
            current = l;
        } else if (rightFits) {
            current = r;
        } else if (!stack.empty()) {
            current = stack.back();
            stack.pop_back();
        } else {
            current = nullptr;
        }
    }
    return best;
}

// True when less height than width would be left over. The larger leftover then goes to
// divideNode's second child, which spans the whole node, instead of being cut up. In a 128 x 128
// node, 101 x 61 leaves 27 and 67, so the answer is false.
bool LumAtlas::needToDivideHorizontally(const LumNode& node, int32_t w, int32_t h) const {
    return int64_t(node.get_height()) - h < int64_t(node.get_width()) - w;
}

// Splits a node in two steps. c1 is a strip as wide or as high as the image and c2 is the rest of
// the node; inside c1, g1 is the image's place and g2 what remains. For 101 x 61 in 128 x 128, not
// horizontally: c1 is 128 x 61, c2 is 128 x 67 and g2 is 27 x 61. Leftovers of zero size get no
// node.
Ref<LumNode> LumAtlas::divideNode(LumNode* node, int32_t w, int32_t h, bool horizontally, const Ref<BitmapData>& bitmap,
                                  const std::optional<std::string>& key, bool turned) {
    if (!node) return nullptr;
    const double x = node->get_x(), y = node->get_y(), nw = node->get_width(), nh = node->get_height();
    Ref<LumNode> c1, c2, g2;
    // Without a key g1 is an unfilled placeholder, which expandRoot and set_powerOfTwo replace
    // with the old tree.
    Ref<LumNode> g1 = makeNode(x, y, w, h, this, key.has_value(), key.value_or(std::string()), turned);
    if (horizontally) {
        c1 = makeNode(x, y, w, nh, this);
        if (nw - w > 0) c2 = makeNode(x + w, y, nw - w, nh, this);
        if (nh - h > 0) g2 = makeNode(x, y + h, w, nh - h, this);
    } else {
        c1 = makeNode(x, y, nw, h, this);
        if (nh - h > 0) c2 = makeNode(x, y + h, nw, nh - h, this);
        if (nw - w > 0) g2 = makeNode(x + w, y, nw - w, h, this);
    }
    c1->left = g1;
    c1->right = g2;
    // Earlier children are overwritten, so the node passed in must be a leaf or a freshly made
    // root.
    node->left = c1;
    node->right = c2;

    if (key && bitmap) {
        // The root may have grown since the last image, so the bitmap must reach its size before
        // anything is drawn.
        expandBitmapData();
        if (turned) {
            matrix->identity();
            matrix->rotate(std::numbers::pi * 0.5);
            // A quarter turn about the origin puts the image at negative x, so it is moved back by
            // its height. A 40 x 20 image covers x from -20 to 0 and is shifted right by 20, plus
            // the node's position.
            matrix->translate(bitmap->height() + g1->get_x(), g1->get_y());
            drawBitmap(*bitmapData, *bitmap, *matrix, false);
        } else {
            point->set(g1->get_x(), g1->get_y());
            bitmapData->copyPixels(*bitmap, bitmap->rect(), floatToInt(point->x), floatToInt(point->y), false);
        }
        // Has an effect when atlas frames already exist; nodes placed earlier are picked up by
        // getAtlasFrames.
        addNodeToAtlasFrames(g1.get());
        (*nodes)[*key] = g1;
    }
    return g1;
}

// The new root has the old one's size and no right child, which is the shape expand asks for. No
// pixels move.
void LumAtlas::wrapRoot() {
    Ref<LumNode> old = root;
    root = makeNode(0, 0, old->get_width(), old->get_height(), this);
    root->left = old;
}

// Places the image beside or below the whole present area, whichever gives the smaller atlas. For
// a 128 x 128 root and 101 x 51 needed, the right gives 229 x 128 = 29312 and the bottom 128 x 179
// = 22912, so the bottom is taken if nothing is rounded.
Ref<LumNode> LumAtlas::expand(const Ref<BitmapData>& bitmap, const std::string& key) {
    if (!bitmap) runtime::throwNullObject();
    if (root->right) return nullptr;
    const int32_t iw = bitmap->width() + border, ih = bitmap->height() + border;
    const int32_t W = get_width(), H = get_height();

    struct Size {
        int32_t w, h;
    };
    auto round = [this](Size s) { return Size{rounded(s.w), rounded(s.h)}; };
    Size right = round({W + iw, std::max(H, ih)});
    Size bottom = round({std::max(W, iw), H + ih});
    // Without rotation these repeat the upright sizes, and the canTurned flags below keep them out
    // of use.
    const Size turnedRightSize = round(allowRotation ? Size{W + ih, std::max(H, iw)} : Size{W + iw, std::max(H, ih)});
    const Size turnedBottomSize = round(allowRotation ? Size{std::max(W, ih), H + iw} : Size{std::max(W, iw), H + ih});

    bool canRight = fitsLimits(right.w, right.h);
    bool canBottom = fitsLimits(bottom.w, bottom.h);
    const bool canTurnedRight = allowRotation && fitsLimits(turnedRightSize.w, turnedRightSize.h);
    const bool canTurnedBottom = allowRotation && fitsLimits(turnedBottomSize.w, turnedBottomSize.h);
    // Decided before the tree is touched, so a refusal leaves it as it was on entry.
    if (!canRight && !canBottom && !canTurnedRight && !canTurnedBottom) return nullptr;

    auto sizeArea = [](Size s) { return int64_t(s.w) * s.h; };
    int64_t rightArea = sizeArea(right), bottomArea = sizeArea(bottom);
    bool turnedRight = false, turnedBottom = false;
    // Turning replaces the upright choice if that breaks a limit or would make a larger atlas. The
    // flag is remembered because the image's sides must be swapped below.
    if (canTurnedRight && (!canRight || rightArea > sizeArea(turnedRightSize))) {
        right = turnedRightSize;
        rightArea = sizeArea(right);
        canRight = true;
        turnedRight = true;
    }
    if (canTurnedBottom && (!canBottom || bottomArea > sizeArea(turnedBottomSize))) {
        bottom = turnedBottomSize;
        bottomArea = sizeArea(bottom);
        canBottom = true;
        turnedBottom = true;
    }
    // With one side possible, the other is made to look larger by one, so the comparison below
    // cannot choose it.
    if (canBottom && !canRight) rightArea = bottomArea + 1;
    if (canRight && !canBottom) bottomArea = rightArea + 1;

    Ref<LumNode> leaf;
    if (bottomArea < rightArea) {
        const int32_t jw = turnedBottom ? ih : iw, jh = turnedBottom ? iw : ih;
        // First grows to the exact fit, which makes root->right the new strip below the old area:
        // 128 x 51 in the example above.
        expandRoot(std::max(W, jw), double(H) + jh, false);
        leaf = divideNode(root->right.get(), jw, jh, true, bitmap, key, turnedBottom);
        // Then grows on to the rounded size, if that is larger. Doing this after the placement
        // keeps root->right above as the strip meant for this image.
        expandRoot(bottom.w, bottom.h, false, true);
    } else {
        const int32_t jw = turnedRight ? ih : iw, jh = turnedRight ? iw : ih;
        // The same two steps towards the right. This branch also takes ties between the two areas.
        expandRoot(double(W) + jw, std::max(H, jh), true);
        leaf = divideNode(root->right.get(), jw, jh, true, bitmap, key, turnedRight);
        expandRoot(right.w, right.h, false, true);
    }
    return leaf;
}

// Puts a larger root over the present tree, which stays at the origin. The size must not be below
// the present one on either axis, so callers pass the current value for an axis that does not
// grow. With decide set, the horizontally argument is ignored and worked out from the leftovers.
void LumAtlas::expandRoot(double newWidth, double newHeight, bool horizontally, bool decide) {
    if (get_width() >= newWidth && get_height() >= newHeight) return;
    Ref<LumNode> old = root;
    root = makeNode(0, 0, newWidth, newHeight, this);
    if (decide) horizontally = needToDivideHorizontally(*root, old->get_width(), old->get_height());
    divideNode(root.get(), old->get_width(), old->get_height(), horizontally, nullptr, std::nullopt);
    // divideNode made an empty placeholder of the old root's size; the old tree takes its place.
    root->left->left = old;
}

// Brings the bitmap to the root's size, starting fully transparent. The tree can grow without it,
// through set_width for example, and it catches up here at the next placement.
void LumAtlas::expandBitmapData() {
    const int32_t W = get_width(), H = get_height();
    if (bitmapData && bitmapData->width() == W && bitmapData->height() == H) return;
    Ref<BitmapData> grown = runtime::make<BitmapData>(W, H, true, 0u);
    if (bitmapData) {
        point->set(0, 0);
        // The old pixels go to the same coordinates, and must be copied before the old bitmap is
        // disposed.
        grown->copyPixels(*bitmapData, bitmapData->rect(), 0, 0, false);
        set_bitmapData(LumDestroyUtil::dispose(bitmapData));
    }
    set_bitmapData(grown);
}

void LumAtlas::addNodeToAtlasFrames(LumNode* node) {
    if (!_graphic || !node) return;
    Ref<LumAtlasFrames> frames = _graphic->get_atlasFrames();
    // A key already in framesHash is skipped, so getAtlasFrames can go over the nodes repeatedly
    // without adding frames twice.
    if (!frames || !node->filled || !node->key || frames->framesHash.count(*node->key)) return;
    const double w = node->get_width() - border, h = node->get_height() - border;
    // The frame leaves out the border and gives the upright size separately. A turned 40 x 20
    // image with border 1 has a 21 x 41 node, a 20 x 40 frame and the source size 40 x 20.
    frames->addAtlasFrame(LumRect::get(node->get_x(), node->get_y(), w, h),
                          node->rotated ? LumPoint::get(h, w) : LumPoint::get(w, h), LumPoint::get(0, 0), *node->key,
                          node->rotated ? LumFrameAngle::ANGLE_NEG_90 : LumFrameAngle::ANGLE_0);
}

// ---- output ----

LumGraphic* LumAtlas::get_graphic() {
    // Made on first request and then kept; later growth reaches it through set_bitmapData.
    if (_graphic) return _graphic.get();
    if (!bitmapData) return nullptr;  // nothing placed yet: there is no image to show
    _graphic = BitmapFrontEnd::current().add(runtime::Dynamic(bitmapData), false, name);
    if (_graphic) _graphic->persist = persist;
    return _graphic.get();
}

LumAtlasFrames* LumAtlas::getAtlasFrames() {
    LumGraphic* g = get_graphic();
    if (!g) return nullptr;
    Ref<LumAtlasFrames> frames = g->get_atlasFrames();
    if (!frames) frames = runtime::make<LumAtlasFrames>(Ref<LumGraphic>(g));  // files itself on g
    // Catches up on nodes placed before the frames existed; those placed afterwards are added by
    // divideNode.
    if (nodes)
        for (const auto& [k, node] : *nodes) addNodeToAtlasFrames(node.get());
    return frames.get();
}

Ref<LumTileFrames> LumAtlas::addNodeWithSpacesAndBorders(const runtime::Dynamic& graphic, std::optional<std::string> key,
                                                         LumPoint* tileSize, LumPoint* tileSpacing,
                                                         LumPoint* tileBorder, LumRect* region) {
    if (!tileSize) runtime::throwNullObject();
    std::optional<std::string> k = LumAssets::resolveKey(graphic, key);
    if (!k) return nullptr;
    // The tile layout becomes part of the key, so one image cut in different ways takes a separate
    // node for each layout.
    k = BitmapFrontEnd::current().getKeyWithSpacesAndBorders(*k, tileSize, tileSpacing, tileBorder, region);
    if (LumNode* existing = getNode(*k))
        return existing->getTileFrames(Ref<LumPoint>(tileSize), Ref<LumPoint>(tileSpacing), tileBorder);
    Ref<BitmapData> bitmap = LumAssets::resolveBitmapData(graphic);
    if (!bitmap) return nullptr;
    // The padding is put into the pixels before packing, so the node is sized for the padded
    // image.
    bitmap = LumBitmapDataUtil::addSpacesAndBorders(*bitmap, tileSize, tileSpacing, tileBorder, region);
    Ref<LumNode> node = addNode(runtime::Dynamic(bitmap), *k);
    if (!node) return nullptr;
    if (tileBorder) {
        tileSize->set_x(tileSize->x + 2 * tileBorder->x);
        tileSize->set_y(tileSize->y + 2 * tileBorder->y);
    }
    return node->getTileFrames(Ref<LumPoint>(tileSize), Ref<LumPoint>(tileSpacing), tileBorder);
}

LumAtlas* LumAtlas::addNodes(const std::vector<Ref<BitmapData>>& bitmaps, const std::vector<std::string>& keys) {
    // Bitmaps and keys are paired by index. Lists of different length are refused with null before
    // anything is queued.
    if (bitmaps.size() != keys.size()) return nullptr;
    _tempStorage.emplace();
    for (size_t i = 0; i < bitmaps.size(); ++i) _tempStorage->push_back({bitmaps[i], keys[i]});
    addFromAtlasObjects(*_tempStorage);
    return this;
}

// Takes its list by value: callers pass *_tempStorage, which is reset at the end and must not be
// the vector being walked. Larger images go first, while space is least broken up, and equal ones
// keep their given order. An image that addNode cannot place does not stop the rest.
void LumAtlas::addFromAtlasObjects(std::vector<QueueEntry> objects) {
    std::stable_sort(objects.begin(), objects.end(),
                     [this](const QueueEntry& a, const QueueEntry& b) { return bitmapSorter(a, b) < 0; });
    for (const QueueEntry& e : objects)
        if (e.bmd) addNode(runtime::Dynamic(e.bmd), e.keyStr);
    _tempStorage.reset();
}

// Negative puts a first. With rotation allowed the larger area leads, otherwise the greater width
// and then the greater height. A 50 x 10 image thus precedes 40 x 90 without rotation and follows
// it with rotation.
int32_t LumAtlas::bitmapSorter(const QueueEntry& a, const QueueEntry& b) const {
    if (!a.bmd || !b.bmd) runtime::throwNullObject();
    int64_t order;
    if (allowRotation)
        order = int64_t(b.bmd->height()) * b.bmd->width() - int64_t(a.bmd->height()) * a.bmd->width();
    else if (a.bmd->width() == b.bmd->width())
        order = int64_t(b.bmd->height()) - a.bmd->height();
    else
        order = int64_t(b.bmd->width()) - a.bmd->width();
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Starts an empty queue and drops entries still waiting in an earlier one.
LumAtlas* LumAtlas::createQueue() {
    _tempStorage.emplace();
    return this;
}

LumAtlas* LumAtlas::addToQueue(Ref<BitmapData> bitmap, const std::string& key) {
    // Calling createQueue first is optional.
    if (!_tempStorage) _tempStorage.emplace();
    _tempStorage->push_back({std::move(bitmap), key});
    return this;
}

LumAtlas* LumAtlas::generateFromQueue() {
    // Placing the entries also removes the queue, so a second call does nothing until more are
    // added.
    if (_tempStorage) addFromAtlasObjects(*_tempStorage);
    return this;
}

// Writes the layout in libGDX's text atlas form: a header, then one block per node. A destroyed
// atlas gives the header alone, and a missing name is written as "null".
std::string LumAtlas::getLibGdxData() const {
    std::string text = "\n";
    text += name.value_or("null") + "\n";
    text += "format: RGBA8888\n";
    text += "filter: Linear,Linear\n";
    text += "repeat: none\n";
    if (!nodes) return text;
    for (const auto& [k, node] : *nodes) {
        // Sizes without the border: the region as stored on the image, and the upright size.
        const int32_t w = node->get_width() - border, h = node->get_height() - border;
        // A turned node has its sides swapped back for the upright size: 20 x 40 on the image is
        // listed as 40 x 20.
        const int32_t ow = node->rotated ? h : w, oh = node->rotated ? w : h;
        text += node->key.value_or("null") + "\n";
        text += std::string("  rotate: ") + (node->rotated ? "true" : "false") + "\n";
        text += "  xy: " + std::to_string(node->get_x()) + ", " + std::to_string(node->get_y()) + "\n";
        text += "size: " + std::to_string(w) + ", " + std::to_string(h) + "\n";
        text += "orig: " + std::to_string(ow) + ", " + std::to_string(oh) + "\n";
        text += "  offset: 0, 0\n";
        text += "  index: -1\n";
    }
    return text;
}

// ---- the end ----

void LumAtlas::onClear(LumState*) {
    // Runs before a new state is created. A persistent atlas survives while its graphic is in use,
    // or if it has never made one.
    if (!persist || (_graphic && _graphic->get_useCount() < 1)) destroy();
}

// Empties the atlas but leaves it usable: a fresh root and map are set up and the state listener
// stays. The nodes are destroyed before initRoot drops the old tree, as their references to the
// atlas would otherwise remain.
void LumAtlas::clear() {
    deleteSubtree(root.get());
    initRoot();
    BitmapFrontEnd::current().removeByKey(name);
    set_bitmapData(nullptr);
    nodes.emplace();
    _graphic = nullptr;
}

void LumAtlas::destroy() {
    Ref<LumAtlas> keep(this);  // the listener may hold the last reference
    _tempStorage.reset();
    deleteSubtree(root.get());
    root = nullptr;
    BitmapFrontEnd::current().removeByKey(name);
    set_bitmapData(nullptr);
    // An absent map, unlike the empty one clear leaves, marks the atlas as destroyed.
    nodes.reset();
    _graphic = nullptr;
    if (clearHook_) {
        // Taken out of the member first, so a repeated destroy finds no hook. The listener's
        // reference to the atlas goes with it, and keep holds the object until the function
        // returns.
        std::unique_ptr<ClearHook> hook = std::move(clearHook_);
        hook->signal->remove(hook->listener);
    }
    runtime::markEnded(this);  // its nodes are gone: calls by name are refused
}

void LumAtlas::deleteSubtree(LumNode* node) {
    if (!node) return;
    // Children before their parent, first child before second; a stack, not recursion, so
    // that a deep tree cannot exhaust the call stack.
    struct Visit {
        Ref<LumNode> node;
        bool childrenDone;
    };
    std::vector<Visit> stack{{Ref<LumNode>(node), false}};
    while (!stack.empty()) {
        // Each node comes to the top twice: first to push its children, then, with childrenDone
        // set, to be destroyed.
        Visit& top = stack.back();
        if (top.childrenDone) {
            // Copied before the pop, which ends the entry that top refers to.
            Ref<LumNode> done = top.node;
            stack.pop_back();
            done->destroy();
            continue;
        }
        top.childrenDone = true;
        // Both children are read before any push, because push_back may move the stack's storage
        // and leave top dangling.
        Ref<LumNode> l = top.node->left, r = top.node->right;
        // Right is pushed first so that left is on top and handled first.
        if (r) stack.push_back({r, false});
        if (l) stack.push_back({l, false});
    }
}

}  // namespace lumen

// ---- reflection ----

namespace {

using lumen::LumAtlas;
using lumen::LumNode;
using lumen::LumPoint;
using lumen::LumRect;
using platform::BitmapData;
using runtime::Dynamic;

// Gives scripts a queue entry as a record; entryFromDynamic reads the same two field names back,
// so they must agree.
Dynamic entryToDynamic(const LumAtlas::QueueEntry& e) {
    return Dynamic::record({{"bmd", Dynamic(e.bmd)}, {"keyStr", Dynamic(e.keyStr)}});
}

LumAtlas::QueueEntry entryFromDynamic(const Dynamic& d) {
    LumAtlas::QueueEntry e;
    e.bmd = runtime::Ref<BitmapData>(runtime::Reflect::field(d, "bmd").as<BitmapData>());
    const Dynamic key = runtime::Reflect::field(d, "keyStr");
    // A null key becomes an empty string, as the entry cannot hold an absent one.
    e.keyStr = key.isNull() ? std::string() : key.toString();
    return e;
}

// A missing argument, or one that is neither array nor list, counts as an empty list.
std::vector<Dynamic> items(runtime::Args a, size_t i) {
    if (i < a.size() && (a[i].isArray() || a[i].isList())) return a[i].arr().items;
    return {};
}

}  // namespace

// Registers the atlas for scripts, with the constructor's defaults: no power of two, border 1 and
// no rotation. Methods that take references or C++ vectors have hand-written wrappers to convert
// their arguments.
RT_REFLECT(LumAtlas, "lumen.graphics.atlas.LumAtlas", void) {
    using runtime::arg;
    using runtime::opt;
    b.constructor<std::optional<std::string>, bool, int32_t, bool, LumPoint*, LumPoint*>(
         opt("name"), arg("powerOfTwo", false), arg("border", 1), arg("rotate", false), opt("minSize"),
         opt("maxSize"))
        .staticField("point", &LumAtlas::point)
        .staticField("matrix", &LumAtlas::matrix)
        .staticField("defaultMinSize", &LumAtlas::defaultMinSize)
        .staticField("defaultMaxSize", &LumAtlas::defaultMaxSize)
        .field("root", &LumAtlas::root)
        .field("name", &LumAtlas::name)
        .field("nodes",
               [](LumAtlas& atlas) {
                   if (!atlas.nodes) return Dynamic();
                   // A new map is built on each read, so entries a script adds to it do not reach
                   // the atlas.
                   Dynamic map = Dynamic::stringMap();
                   for (const auto& [k, n] : *atlas.nodes) map.smap().items.emplace(k, Dynamic(n));
                   return map;
               },
               nullptr)
        .field("bitmapData", &LumAtlas::bitmapData)
        .property("bitmapData", nullptr, &LumAtlas::set_bitmapData)
        .property("graphic", &LumAtlas::get_graphic, nullptr)
        .field("persist", &LumAtlas::persist)
        .property("persist", nullptr, &LumAtlas::set_persist)
        .field("border", &LumAtlas::border)
        .property("width", &LumAtlas::get_width, &LumAtlas::set_width)
        .property("height", &LumAtlas::get_height, &LumAtlas::set_height)
        .property("minWidth", &LumAtlas::get_minWidth, &LumAtlas::set_minWidth)
        .property("minHeight", &LumAtlas::get_minHeight, &LumAtlas::set_minHeight)
        .property("maxWidth", &LumAtlas::get_maxWidth, &LumAtlas::set_maxWidth)
        .property("maxHeight", &LumAtlas::get_maxHeight, &LumAtlas::set_maxHeight)
        .field("allowRotation", &LumAtlas::allowRotation)
        .property("powerOfTwo", &LumAtlas::get_powerOfTwo, &LumAtlas::set_powerOfTwo)
        .field("_graphic", &LumAtlas::_graphic)
        .field("_tempStorage",
               [](LumAtlas& atlas) {
                   if (!atlas._tempStorage) return Dynamic();
                   std::vector<Dynamic> list;
                   for (const auto& e : *atlas._tempStorage) list.push_back(entryToDynamic(e));
                   return Dynamic::array(std::move(list));
               },
               [](LumAtlas& atlas, const Dynamic& v) {
                   // Anything but a list, null included, removes the queue; a list replaces it
                   // entirely.
                   if (!v.isArray() && !v.isList()) {
                       atlas._tempStorage.reset();
                       return;
                   }
                   atlas._tempStorage.emplace();
                   for (const Dynamic& d : v.arr().items) atlas._tempStorage->push_back(entryFromDynamic(d));
               })
        .method("addNode", &LumAtlas::addNode, opt("graphic"), opt("key"))
        .method("hasNodeWithName", &LumAtlas::hasNodeWithName, arg("nodeName"))
        .method("getNode", &LumAtlas::getNode, arg("key"))
        .method("initRoot", &LumAtlas::initRoot)
        .method("tryInsert", &LumAtlas::tryInsert, arg("data"), arg("key"))
        .method("findNodeToInsert", &LumAtlas::findNodeToInsert, arg("insertWidth"), arg("insertHeight"))
        .rawMethod("needToDivideHorizontally",
                   [](LumAtlas& atlas, runtime::Args a) {
                       LumNode* node = a.size() > 0 ? a[0].as<LumNode>() : nullptr;
                       // The C++ method takes the node by reference, so null must be stopped here.
                       // Sizes left out count as 0.
                       if (!node) runtime::throwNullObject();
                       return Dynamic(atlas.needToDivideHorizontally(*node, a.size() > 1 ? a[1].toInt() : 0,
                                                                     a.size() > 2 ? a[2].toInt() : 0));
                   })
        .method("divideNode", &LumAtlas::divideNode, opt("node"), arg("insertWidth"), arg("insertHeight"),
                arg("divideHorizontally"), opt("firstGrandChildData"), opt("firstGrandChildKey"),
                arg("firstGrandChildRotated", false))
        .method("insertFirstNodeInRoot", &LumAtlas::insertFirstNodeInRoot, arg("data"), arg("key"))
        .method("expand", &LumAtlas::expand, arg("data"), arg("key"))
        .method("expandRoot", &LumAtlas::expandRoot, arg("newWidth"), arg("newHeight"), arg("divideHorizontally"),
                arg("decideHowToDivide", false))
        .method("wrapRoot", &LumAtlas::wrapRoot)
        .method("expandBitmapData", &LumAtlas::expandBitmapData)
        .staticMethod("getNextPowerOfTwo", &LumAtlas::getNextPowerOfTwo, arg("number"))
        .method("addNodeToAtlasFrames", &LumAtlas::addNodeToAtlasFrames, opt("node"))
        .method("getAtlasFrames", &LumAtlas::getAtlasFrames)
        .method("addNodeWithSpacesAndBorders", &LumAtlas::addNodeWithSpacesAndBorders, opt("graphic"), opt("key"),
                arg("tileSize"), opt("tileSpacing"), opt("tileBorder"), opt("region"))
        .rawMethod("addNodes",
                   [](LumAtlas& atlas, runtime::Args a) {
                       std::vector<runtime::Ref<BitmapData>> bitmaps;
                       for (const Dynamic& d : items(a, 0)) bitmaps.emplace_back(d.as<BitmapData>());
                       std::vector<std::string> keys;
                       // Null keys become empty strings instead of being skipped, which keeps both
                       // lists aligned by index.
                       for (const Dynamic& d : items(a, 1)) keys.push_back(d.isNull() ? std::string() : d.toString());
                       return Dynamic(atlas.addNodes(bitmaps, keys));
                   })
        .rawMethod("addFromAtlasObjects",
                   [](LumAtlas& atlas, runtime::Args a) {
                       std::vector<LumAtlas::QueueEntry> entries;
                       for (const Dynamic& d : items(a, 0)) entries.push_back(entryFromDynamic(d));
                       atlas.addFromAtlasObjects(std::move(entries));
                       return Dynamic();
                   })
        .rawMethod("bitmapSorter",
                   [](LumAtlas& atlas, runtime::Args a) {
                       // Both entries are required, as there is no default to compare with.
                       if (a.size() < 2) runtime::throwNullObject();
                       return Dynamic(atlas.bitmapSorter(entryFromDynamic(a[0]), entryFromDynamic(a[1])));
                   })
        .method("createQueue", &LumAtlas::createQueue)
        .method("addToQueue", &LumAtlas::addToQueue, arg("data"), arg("key"))
        .method("generateFromQueue", &LumAtlas::generateFromQueue)
        .method("getLibGdxData", &LumAtlas::getLibGdxData)
        .method("onClear", &LumAtlas::onClear, opt("_"))
        .method("clear", &LumAtlas::clear)
        .method("destroy", &LumAtlas::destroy)
        .method("deleteSubtree", &LumAtlas::deleteSubtree, opt("node"))
        .method("get_graphic", &LumAtlas::get_graphic)
        .method("set_persist", &LumAtlas::set_persist, arg("value"))
        .method("set_bitmapData", &LumAtlas::set_bitmapData, opt("value"))
        .method("get_width", &LumAtlas::get_width)
        .method("set_width", &LumAtlas::set_width, arg("value"))
        .method("get_height", &LumAtlas::get_height)
        .method("set_height", &LumAtlas::set_height, arg("value"))
        .method("set_minWidth", &LumAtlas::set_minWidth, arg("value"))
        .method("set_minHeight", &LumAtlas::set_minHeight, arg("value"))
        .method("set_maxWidth", &LumAtlas::set_maxWidth, arg("value"))
        .method("set_maxHeight", &LumAtlas::set_maxHeight, arg("value"))
        .method("set_powerOfTwo", &LumAtlas::set_powerOfTwo, arg("value"));
}
