/*
 * Gives a packing-tree node its integer view of its rectangle, its teardown and the way from a
 * placed bitmap to its frames. Reads of position and size put up with a missing rectangle, while
 * the size setters and canPlace raise a null-object error. Both frame getters share one helper,
 * which files the atlas's bitmap first and then looks up the frame under the node's key. The
 * reflection block at the end offers the same members to scripts.
 */
#include "lumen/graphics/atlas/LumNode.hpp"

#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/atlas/LumAtlas.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/graphics/frames/LumImageFrame.hpp"
#include "lumen/graphics/frames/LumTileFrames.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using runtime::Ref;

// A key that is not given becomes the empty string, so an absent key marks a node after destroy
// and atlasFrameOf can test for it.
LumNode::LumNode(Ref<LumRect> area, Ref<LumAtlas> owner, bool isFilled, std::optional<std::string> nodeKey,
                 bool isRotated)
    : rect(std::move(area)),
      key(nodeKey ? std::move(nodeKey) : std::string()),
      filled(isFilled),
      atlas(std::move(owner)),
      rotated(isRotated) {}

LumNode::~LumNode() = default;

int32_t LumNode::get_x() const { return rect ? floatToInt(rect->x) : 0; }
int32_t LumNode::get_y() const { return rect ? floatToInt(rect->y) : 0; }
int32_t LumNode::get_width() const { return rect ? floatToInt(rect->width) : 0; }
int32_t LumNode::get_height() const { return rect ? floatToInt(rect->height) : 0; }

// Writes into the rectangle object itself, so any other holder of the same rectangle sees the new
// width.
int32_t LumNode::set_width(int32_t value) {
    if (!rect) runtime::throwNullObject();
    rect->width = value;
    return value;
}

int32_t LumNode::set_height(int32_t value) {
    if (!rect) runtime::throwNullObject();
    rect->height = value;
    return value;
}

// An exact fit counts: a 32x32 rectangle takes a 32x32 bitmap. Neither filled nor the children are
// looked at, so a caller that needs a free node must also ask get_isEmpty.
bool LumNode::canPlace(int32_t width, int32_t height) const {
    if (!rect) runtime::throwNullObject();
    return rect->width >= width && rect->height >= height;
}

// Calling it again does no harm. filled and rotated keep their values, and the getters then answer
// 0 while the setters and canPlace throw.
void LumNode::destroy() {
    key.reset();
    left = nullptr;
    right = nullptr;
    rect = nullptr;  // not handed back to the pool
    atlas = nullptr;
}

namespace {

// The atlas frame under the node's key, after making sure the atlas's graphic is filed.
LumFrame* atlasFrameOf(LumNode& node) {
    // A destroyed node has neither atlas nor key, so both frame getters return null for it.
    if (!node.atlas || !node.key) return nullptr;
    LumAtlas& atlas = *node.atlas;
    if (atlas.bitmapData) BitmapFrontEnd::current().add(runtime::Dynamic(atlas.bitmapData), false, atlas.name);
    LumAtlasFrames* frames = atlas.getAtlasFrames();
    return frames ? frames->getByName(*node.key) : nullptr;
}

}  // namespace

Ref<LumImageFrame> LumNode::getImageFrame() {
    LumFrame* frame = atlasFrameOf(*this);
    return frame ? LumImageFrame::fromFrame(frame) : nullptr;
}

Ref<LumTileFrames> LumNode::getTileFrames(Ref<LumPoint> tileSize, Ref<LumPoint> tileSpacing, LumPoint* border) {
    LumFrame* frame = atlasFrameOf(*this);
    if (!frame) return nullptr;
    Ref<LumTileFrames> tiles = LumTileFrames::fromFrame(Ref<LumFrame>(frame), std::move(tileSize), std::move(tileSpacing));
    // addBorder is declared with a wider collection type, so the cast relies on tile frames giving
    // tile frames back. The bordered collection replaces the plain one as the result.
    if (border) tiles = Ref<LumTileFrames>(static_cast<LumTileFrames*>(tiles->addBorder(border).get()));
    return tiles;
}

}  // namespace lumen

using lumen::LumNode;

RT_REFLECT(LumNode, "lumen.graphics.atlas.LumNode", void) {
    using runtime::arg;
    using runtime::opt;
    // The script default for the key is the empty string and the C++ default is nullopt; the
    // constructor turns both into the same empty key.
    b.constructor<runtime::Ref<lumen::LumRect>, runtime::Ref<lumen::LumAtlas>, bool, std::optional<std::string>,
                  bool>(arg("rect"), arg("atlas"), arg("filled", false), arg("key", ""), arg("rotated", false))
        .field("left", &LumNode::left)
        .field("right", &LumNode::right)
        .field("rect", &LumNode::rect)
        .field("key", &LumNode::key)
        .field("filled", &LumNode::filled)
        .field("atlas", &LumNode::atlas)
        .field("rotated", &LumNode::rotated)
        .property("isEmpty", &LumNode::get_isEmpty, nullptr)
        .property("x", &LumNode::get_x, nullptr)
        .property("y", &LumNode::get_y, nullptr)
        .property("width", &LumNode::get_width, &LumNode::set_width)
        .property("height", &LumNode::get_height, &LumNode::set_height)
        .method("canPlace", &LumNode::canPlace, arg("width"), arg("height"))
        .method("destroy", &LumNode::destroy)
        .method("getImageFrame", &LumNode::getImageFrame)
        .method("getTileFrames", &LumNode::getTileFrames, arg("tileSize"), opt("tileSpacing"), opt("border"))
        .method("get_isEmpty", &LumNode::get_isEmpty)
        .method("get_x", &LumNode::get_x)
        .method("get_y", &LumNode::get_y)
        .method("get_width", &LumNode::get_width)
        .method("get_height", &LumNode::get_height)
        .method("set_width", &LumNode::set_width, arg("value"))
        .method("set_height", &LumNode::set_height, arg("value"));
}
