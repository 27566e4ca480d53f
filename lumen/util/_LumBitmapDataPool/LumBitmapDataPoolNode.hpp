#pragma once
// One entry of the bitmap pool's list. The list owns its nodes through `next` (and the pool's
// head); `prev` is a plain back link.

#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}

namespace lumen {

class LumBitmapDataPoolNode : public runtime::Object {
    RT_CLASS(LumBitmapDataPoolNode)
public:
    LumBitmapDataPoolNode(runtime::Ref<platform::BitmapData> bmd, LumBitmapDataPoolNode* prev,
                          runtime::Ref<LumBitmapDataPoolNode> next);
    ~LumBitmapDataPoolNode() override;

    runtime::Ref<platform::BitmapData> bmd;
    LumBitmapDataPoolNode* prev = nullptr;
    runtime::Ref<LumBitmapDataPoolNode> next;
};

}  // namespace lumen
