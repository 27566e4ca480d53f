/*
 * Defines a list node that holds a bitmap and links to both neighbours, and opens its three fields
 * to scripts.
 */
#include "lumen/util/_LumBitmapDataPool/LumBitmapDataPoolNode.hpp"

#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

// Sets only this node's links. The neighbours' own prev and next stay as they were, so whoever
// inserts the node must update them too.
LumBitmapDataPoolNode::LumBitmapDataPoolNode(runtime::Ref<platform::BitmapData> bitmap, LumBitmapDataPoolNode* before,
                                             runtime::Ref<LumBitmapDataPoolNode> after)
    : bmd(std::move(bitmap)), prev(before), next(std::move(after)) {}

LumBitmapDataPoolNode::~LumBitmapDataPoolNode() = default;

}  // namespace lumen

using lumen::LumBitmapDataPoolNode;

RT_REFLECT(LumBitmapDataPoolNode, "lumen.util._LumBitmapDataPool.LumBitmapDataPoolNode", void) {
    using runtime::opt;
    b.constructor<runtime::Ref<platform::BitmapData>, LumBitmapDataPoolNode*, runtime::Ref<LumBitmapDataPoolNode>>(
         opt("bmd"), opt("prev"), opt("next"))
        .field("bmd", &LumBitmapDataPoolNode::bmd)
        .field("prev", &LumBitmapDataPoolNode::prev)
        .field("next", &LumBitmapDataPoolNode::next);
}
