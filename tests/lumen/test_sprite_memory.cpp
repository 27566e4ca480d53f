// What one plain animated sprite keeps on the heap: a sprite that loaded an animated strip,
// plays one animation and was updated and drawn once. Counted with the allocation hook on a
// warm cache (the graphic and its frames are shared, not the sprite's) and with the point and
// rectangle pools emptied first, so that every part the sprite holds is counted as a block.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "support/AllocationCounter.hpp"
#include "test_sprite_fixture.hpp"

namespace {

using lumen::LumCamera;
using lumen::LumSprite;
using runtime::Ref;

// The most blocks a plain animated sprite may keep: the sprite (with its points, animation
// controller and the controller's table inside it) and the animation with its frame list inside
// it; it shows the shared frames themselves, with no copy of its own. Lower it as parts move
// into their owners.
constexpr long kSpriteBlocks = 2;
// And the most bytes those blocks may take, as the allocator counts them: 50,000 sprites must
// stay within what the caches can stream.
constexpr long kSpriteBytes = 512;

// Counts what reaches it and draws nothing.
class CountingCamera : public sprite_test::ViewCamera {
public:
    int draws = 0;
    void drawPixels(lumen::LumFrame*, platform::BitmapData*, const lumen::LumMatrix&, platform::ColorTransform*,
                    std::optional<platform::BlendMode>, bool, lumen::LumGraphicsShader*) override {
        ++draws;
    }
};

// Takes every available object out of a pool (keeping the pool's own slots) and gives them
// back at the end.
template <class T>
class DrainedPool {
public:
    explicit DrainedPool(lumen::LumPool<T>& pool) : pool_(pool) {
        pool_.preAllocate(16);  // slots for what the work puts back, so the pool does not grow
        while (pool_.get_length() > 0) held_.push_back(pool_.get());
    }
    ~DrainedPool() {
        for (const Ref<T>& o : held_) pool_.put(o.get());
    }

private:
    lumen::LumPool<T>& pool_;
    std::vector<Ref<T>> held_;
};

class SpriteMemory : public sprite_test::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        savedCamera_ = lumen::LumG::camera;
        savedDefaults_ = LumCamera::_defaultCameras;
        camera = runtime::make<CountingCamera>();
        lumen::LumG::camera = camera;
        LumCamera::set_defaultCameras(std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{camera}));
    }
    void TearDown() override {
        LumCamera::set_defaultCameras(savedDefaults_);
        lumen::LumG::camera = savedCamera_;
        SpriteTest::TearDown();
    }

    Ref<LumSprite> animatedSprite() {
        auto s = runtime::make<LumSprite>(10, 20);
        s->loadGraphic(runtime::Dynamic(sprite_test::fixture("strip.png")), true, 32, 32);
        s->animation->add("spin", lumen::LumFrameIndices{0, 1, 2, 3}, 12, true);
        s->animation->play(std::string("spin"));
        s->update(0.1);
        s->draw();
        return s;
    }

    Ref<CountingCamera> camera;

private:
    Ref<LumCamera> savedCamera_;
    lumen::LumCameraListRef savedDefaults_;
};

TEST_F(SpriteMemory, APlainAnimatedSpriteKeepsFewBlocks) {
    Ref<LumSprite> first = animatedSprite();  // fills the cache
    ASSERT_EQ(camera->draws, 1);
    DrainedPool<lumen::LumPoint> points(*lumen::LumPoint::pool());
    DrainedPool<lumen::LumRect> rects(*lumen::LumRect::_pool());

    Ref<LumSprite> second;
    long blocks = 0, bytes = 0;
    {
        bmtest::AllocationScope scope;
        second = animatedSprite();
        blocks = scope.liveBlocks();
        bytes = scope.liveBytes();
    }
    ASSERT_EQ(camera->draws, 2);
    EXPECT_EQ(second->animation->frameIndex, 1);
    std::printf("a plain animated sprite keeps %ld heap blocks, %ld bytes (the sprite object itself %zu)\n", blocks,
                bytes, sizeof(LumSprite));
    EXPECT_LE(blocks, kSpriteBlocks);
    EXPECT_LE(bytes, kSpriteBytes);
    // Updating and drawing read and write the points' plain values: no point object is made.
    for (const lumen::LumPointSlot* p : {&second->scrollFactor, &second->velocity, &second->last, &second->origin,
                                         &second->offset, &second->scale})
        EXPECT_FALSE(p->hasObject());
    EXPECT_EQ(second->extrasIfMade(), nullptr);  // nor the block of the fields it leaves at their defaults
    EXPECT_EQ(second->rare(), nullptr);  // nor the sprite's block of what few sprites set
    EXPECT_FALSE(second->colorTransform.hasObject());  // nor a colour transform: drawing used its colour and alpha
    // Animating and drawing read the shared frame: no frame copy is made.
    EXPECT_TRUE(second->_frame.viewing());
    EXPECT_EQ(second->_frame.shown(), second->frame.get());

    // Every block it kept goes when it goes.
    {
        bmtest::AllocationScope scope;
        second = nullptr;
        EXPECT_EQ(scope.liveBlocks(), -blocks);
    }
}

// Every sprite holds an animation controller inside it, and its animation is a block of its
// own: their sizes are the sprite's, as a frame's is for each sprite that needs its own copy.
// The root of every game object is in each of them too. Raise a bound only for a good reason.
TEST(SpritePartSizes, FrameControllerAndAnimationStaySmall) {
    std::printf("frame %zu, animation controller %zu, animation %zu, object root %zu bytes\n", sizeof(lumen::LumFrame),
                sizeof(lumen::LumAnimationController), sizeof(lumen::LumAnimation), sizeof(lumen::LumBasic));
    EXPECT_LE(sizeof(lumen::LumBasic), 40u);
    std::printf("game object with a box %zu bytes\n", sizeof(lumen::LumObject));
    EXPECT_LE(sizeof(lumen::LumObject), 152u);
    EXPECT_LE(sizeof(lumen::LumFrame), 352u);
    EXPECT_LE(sizeof(lumen::LumAnimationController), 72u);
    EXPECT_LE(sizeof(lumen::LumAnimation), 96u);
}

}  // namespace
