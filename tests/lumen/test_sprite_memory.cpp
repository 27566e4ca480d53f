// A plain animated sprite is compact: the sprite, its points, rectangles, matrix, colour
// transform, controller and first animation share one heap block, and so does its private
// frame, so tens of thousands of sprites stay near the cache. The parts keep their meaning as objects: a held
// `scale` writes through to the sprite and stays valid after the sprite is gone.

#include <gtest/gtest.h>

#include "lumen/LumObject.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "support/AllocationCounter.hpp"
#include "test_sprite_fixture.hpp"

namespace {

using lumen::LumPoint;
using lumen::LumSprite;
using runtime::Ref;
using sprite_test::SpriteTest;

class SpriteMemory : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        sheet_ = cache().create(64, 64, int32_t(0xFF336699), true);
        keep_ = plain();  // the sheet's frames are cut once, by the first sprite
        // The scratch points of loading come from the pool, whatever ran before.
        for (int i = 0; i < 4; ++i) LumPoint::get()->put();
        lumen::LumRect::get()->put();
    }
    void TearDown() override {
        keep_ = nullptr;
        sheet_ = nullptr;
        SpriteTest::TearDown();
    }
    Ref<LumSprite> plain() {
        auto s = runtime::make<LumSprite>(10, 20);
        s->loadGraphic(runtime::Dynamic(sheet_), true, 16, 16);
        s->animation->add("loop", frames_, 30, true);
        s->animation->play(std::string("loop"), true, false, 3);
        return s;
    }
    Ref<lumen::LumGraphic> sheet_;
    Ref<LumSprite> keep_;
    lumen::LumFrameIndices frames_{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
};

TEST_F(SpriteMemory, APlainAnimatedSpriteTakesFewBlocks) {
    Ref<LumSprite> s;
    long blocks = 0, bytes = 0;
    {
        bmtest::AllocationScope scope;
        s = plain();
        blocks = scope.allocations();
        bytes = scope.bytes();
    }
    // The sprite's block (with its controller and first animation), its frame's block, the
    // caller's copy of the frame list, the list's shared holder and the name table's array.
    EXPECT_LE(blocks, 5);
    EXPECT_LE(bytes, 3200);
    // Stepping and drawing state reads the same block: the parts lie right after the sprite.
    const char* begin = reinterpret_cast<const char*>(s.get());
    for (const void* part : {static_cast<const void*>(s->scale.get()), static_cast<const void*>(s->velocity.get()),
                             static_cast<const void*>(s->_matrix.get()), static_cast<const void*>(s->animation.get())}) {
        const char* at = static_cast<const char*>(part);
        EXPECT_GT(at, begin);
        EXPECT_LT(at, begin + 4096);
    }
}

TEST_F(SpriteMemory, AHeldPartWritesThroughAndOutlivesItsSprite) {
    Ref<LumSprite> s = plain();
    Ref<LumPoint> scale = s->scale;
    Ref<LumPoint> velocity = s->velocity;
    scale->set(2, 3);
    EXPECT_EQ(s->scale->x, 2);
    EXPECT_EQ(s->scale->y, 3);
    velocity->set(10, 0);
    s->update(0.5);
    EXPECT_DOUBLE_EQ(s->x, 15);

    // Dropping the sprite ends it (it gives up its graphic) though its points are still held.
    Ref<lumen::LumGraphic> g = cache().create(8, 8, int32_t(0xFFFFFFFF), true);
    s->loadGraphic(runtime::Dynamic(g));
    EXPECT_EQ(g->get_useCount(), 1);
    s = nullptr;
    EXPECT_EQ(g->get_useCount(), 0);
    scale->set(4, 5);
    EXPECT_EQ(scale->x, 4);
    EXPECT_EQ(velocity->x, 10);
    EXPECT_EQ(scale->toString(), "(x: 4 | y: 5)");
}

TEST_F(SpriteMemory, ReplacedAndDestroyedPartsStayUsable) {
    Ref<LumSprite> s = plain();
    Ref<LumPoint> oldScale = s->scale;
    s->scale = LumPoint::get(7, 7);  // a part dropped by its sprite lives on while held
    oldScale->set(1, 2);
    EXPECT_EQ(s->scale->x, 7);

    Ref<LumPoint> origin = s->origin;
    s->destroy();
    EXPECT_TRUE(origin->_inPool);
    s = nullptr;
    // The destroyed sprite's points serve the pool like any other.
    std::vector<Ref<LumPoint>> taken;
    for (int i = 0; i < 40; ++i) taken.push_back(LumPoint::get(i, -i));
    for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i]->x, double(i));
    taken.clear();
    origin = nullptr;
}

TEST_F(SpriteMemory, ObjectsNotMadeWithNewTakeTheirPartsAsBefore) {
    LumSprite local(3, 4);
    EXPECT_EQ(local._block, nullptr);
    local.loadGraphic(runtime::Dynamic(sheet_), true, 16, 16);
    local.scale->set(2, 2);
    local.velocity->set(2, 0);
    local.update(1);
    EXPECT_DOUBLE_EQ(local.x, 5);
    local.destroy();

    auto o = runtime::make<lumen::LumObject>(1, 2, 3, 4);
    EXPECT_NE(o->_block, nullptr);
    o->initVars();  // made again: the block's room is used up, the pool serves
    EXPECT_EQ(o->last->x, 1);
    EXPECT_EQ(o->scrollFactor->x, 1);
    o->destroy();
}

}  // namespace
