/*
 * Checks the frame collection that holds a single frame over a graphic, whether that frame is the
 * whole image, a region, an empty frame or part of a bordered copy. Tests build a collection
 * through a static factory, ask again with equal or nearly equal arguments, and compare pointers
 * to see whether the filed collection was reused. Others check which pooled arguments are handed
 * back, what destroy releases, and that the same calls work by name.
 */
#include <gtest/gtest.h>

#include "lumen/graphics/BitmapTestUtil.hpp"
#include "lumen/graphics/GraphicsTest.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/graphics/frames/LumImageFrame.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "platform/BitmapData.hpp"

using bitmap_test::marker;
using lumen::LumFrame;
using lumen::LumFrameType;
using lumen::LumGraphic;
using lumen::LumImageFrame;
using lumen::LumPoint;
using lumen::LumRect;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Googletest builds a new fixture for each test, so collections filed on the graphic by one test
// cannot satisfy a lookup in another through this member.
class ImageFrame : public graphics_test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // The size matters: completed and cut regions below are worked out from 100 by 50, so
        // changing it changes their expected values.
        graphic = LumGraphic::fromBitmapData(bitmap_test::pattern(100, 50), false, std::string("sheet"));
    }
    static void expectRect(const LumRect& r, double x, double y, double w, double h) {
        EXPECT_DOUBLE_EQ(r.x, x);
        EXPECT_DOUBLE_EQ(r.y, y);
        EXPECT_DOUBLE_EQ(r.width, w);
        EXPECT_DOUBLE_EQ(r.height, h);
    }
    Ref<LumGraphic> graphic;
};

TEST_F(ImageFrame, WholeImageIsOneSharedCollection) {
    LumImageFrame* image = graphic->get_imageFrame();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(graphic->get_imageFrame(), image);
    EXPECT_EQ(LumImageFrame::fromGraphic(graphic).get(), image);
    // Spelling out the full image, 0, 0, 100, 50, must reach the same object as passing no region;
    // otherwise one image would get two equivalent collections.
    EXPECT_EQ(LumImageFrame::fromGraphic(graphic, LumRect::get(0, 0, 100, 50)).get(), image);
    EXPECT_EQ(LumImageFrame::fromImage(Dynamic(graphic)).get(), image);
    ASSERT_EQ(image->get_numFrames(), 1);
    expectRect(*image->get_frame()->frame, 0, 0, 100, 50);
    EXPECT_EQ(image->type->tag, lumen::LumFrameCollectionType::IMAGE);
}

// A region with zero width and height is extended to the image's far edges: 100 - 10 = 90 wide and
// 50 - 10 = 40 high.
TEST_F(ImageFrame, ZeroSizedRegionIsCompletedButLookedUpAsGiven) {
    Ref<LumImageFrame> first = LumImageFrame::fromGraphic(graphic, LumRect::get(10, 10, 0, 0));
    expectRect(*first->get_frame()->frame, 10, 10, 90, 40);
    Ref<LumImageFrame> second = LumImageFrame::fromGraphic(graphic, LumRect::get(10, 10, 0, 0));
    // The lookup compares the 0 by 0 size as passed, while the first collection was filed as 90 by
    // 40. Nothing matches, so a second collection with an equal region is made.
    EXPECT_NE(second.get(), first.get());
    expectRect(*second->get_frame()->frame, 10, 10, 90, 40);
    // Two collections now carry this region, and the lookup returns the one filed first.
    EXPECT_EQ(LumImageFrame::fromGraphic(graphic, LumRect::get(10, 10, 90, 40)).get(), first.get());
}

TEST_F(ImageFrame, RegionsMatchWithinTheTolerance) {
    Ref<LumImageFrame> filed = LumImageFrame::fromGraphic(graphic, LumRect::get(5, 5, 20, 20));
    struct Case {
        // The failing offset comes last on purpose of order: it files its own region at 5.001,
        // which can no longer affect the two cases expected to match 5.
        double dx;
        bool same;
    } cases[] = {{0.00000005, true}, {-0.00000009, true}, {0.001, false}};
    for (const Case& c : cases)
        EXPECT_EQ(LumImageFrame::fromGraphic(graphic, LumRect::get(5 + c.dx, 5, 20, 20)).get() == filed.get(), c.same)
            << c.dx;
}

TEST_F(ImageFrame, RegionOutsideTheImageIsCut) {
    // The region would reach 120 by 70, so it is cut at 100 by 50, leaving 10 by 10. The source
    // size follows the cut region, not the requested 30 by 30.
    Ref<LumImageFrame> cut = LumImageFrame::fromGraphic(graphic, LumRect::get(90, 40, 30, 30));
    expectRect(*cut->get_frame()->frame, 90, 40, 10, 10);
    EXPECT_DOUBLE_EQ(cut->get_frame()->sourceSize->x, 10);
    // Starting at x = 200, past the right edge, still yields a collection; its frame has zero
    // width, so callers cannot rely on null to detect a miss.
    Ref<LumImageFrame> outside = LumImageFrame::fromGraphic(graphic, LumRect::get(200, 0, 10, 10));
    EXPECT_DOUBLE_EQ(outside->get_frame()->frame->width, 0);
}

TEST_F(ImageFrame, EmptyFramesAreFoundOnlyByExactSize) {
    LumRect size(0, 0, 32, 16);
    Ref<LumImageFrame> empty = LumImageFrame::fromEmptyFrame(graphic, &size);
    ASSERT_TRUE(empty);
    EXPECT_EQ(LumImageFrame::fromEmptyFrame(graphic, &size).get(), empty.get());
    LumFrame* f = empty->get_frame();
    EXPECT_EQ(f->type, LumFrameType::EMPTY);
    // An empty frame covers no pixels; the requested 32 by 16 survives only as its source size,
    // which is what the lookup has to compare.
    expectRect(*f->frame, 0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(f->sourceSize->x, 32);
    EXPECT_DOUBLE_EQ(f->sourceSize->y, 16);
    EXPECT_DOUBLE_EQ(size.width, 32);  // the size stays the caller's

    // The zero rectangle equals the empty frame's own region, yet the region lookup must not
    // return the empty collection. The 32.5 width shows that half a pixel is enough to miss.
    LumRect zero(0, 0, 0, 0), wider(0, 0, 32.5, 16);
    EXPECT_FALSE(LumImageFrame::findFrame(graphic.get(), &zero));
    EXPECT_FALSE(LumImageFrame::findEmptyFrame(graphic.get(), &wider));
    EXPECT_EQ(LumImageFrame::findEmptyFrame(graphic.get(), &size).get(), empty.get());
}

// A null graphic, a null size and an unknown asset key each give a null Ref rather than an
// exception.
TEST_F(ImageFrame, AbsentArgumentsGiveNull) {
    LumRect size(0, 0, 4, 4);
    EXPECT_FALSE(LumImageFrame::fromGraphic(nullptr));
    EXPECT_FALSE(LumImageFrame::fromEmptyFrame(graphic, nullptr));
    EXPECT_FALSE(LumImageFrame::fromEmptyFrame(nullptr, &size));
    EXPECT_FALSE(LumImageFrame::fromRectangle(Dynamic("no/such/image.png")));
    EXPECT_FALSE(LumImageFrame::fromBitmapAddSpacesAndBorders(Dynamic("no/such/image.png"), LumPoint::get(1, 1).get()));
}

TEST_F(ImageFrame, FromFrameKeepsOnlyTheRegion) {
    Ref<lumen::LumAtlasFrames> atlas = runtime::make<lumen::LumAtlasFrames>(graphic);
    // The frame is trimmed: 30 by 20 pixels of a 40 by 30 source, offset by 4, 5. All of these
    // differ, so anything carried over from it would show up in the checks.
    Ref<LumFrame> trimmed = atlas->addAtlasFrame(LumRect::get(20, 10, 30, 20), LumPoint::get(40, 30),
                                                 LumPoint::get(4, 5), std::string("idle0001"));
    Ref<LumImageFrame> single = LumImageFrame::fromFrame(trimmed.get());
    LumFrame* f = single->get_frame();
    // The collection makes its own frame, without the name or offset and with the source size
    // reduced to the region.
    ASSERT_NE(f, trimmed.get());
    expectRect(*f->frame, 20, 10, 30, 20);
    EXPECT_FALSE(f->name.has_value());
    EXPECT_DOUBLE_EQ(f->offset->x, 0);
    EXPECT_DOUBLE_EQ(f->offset->y, 0);
    EXPECT_DOUBLE_EQ(f->sourceSize->x, 30);
    EXPECT_DOUBLE_EQ(f->sourceSize->y, 20);
    // The region was filed on the graphic, so asking again from the same frame finds it.
    EXPECT_EQ(LumImageFrame::fromFrame(trimmed.get()).get(), single.get());
    expectRect(*trimmed->frame, 20, 10, 30, 20);  // the source frame's own region is untouched
}

TEST_F(ImageFrame, AddBorderCutsInAndFilesANewCollectionEachTime) {
    Ref<LumGraphic> small = LumGraphic::fromBitmapData(bitmap_test::pattern(10, 10), false, std::string("small"));
    LumImageFrame* image = small->get_imageFrame();
    Ref<LumPoint> two = LumPoint::get(2, 2);
    // A border of 2 is taken from both sides: the frame starts at 2, 2 and measures 10 - 2 x 2 = 6
    // each way. The graphic itself stays the same.
    Ref<lumen::LumFramesCollection> bordered = image->addBorder(two.get());
    ASSERT_NE(bordered.get(), image);
    EXPECT_DOUBLE_EQ(bordered->border->x, 2);
    EXPECT_DOUBLE_EQ(bordered->border->y, 2);
    ASSERT_EQ(bordered->get_numFrames(), 1);
    expectRect(*bordered->frames[0]->frame, 2, 2, 6, 6);
    EXPECT_EQ(bordered->parent.get(), small.get());
    EXPECT_NE(image->addBorder(two.get()).get(), bordered.get());  // the cut-in region is not looked up
    Ref<LumPoint> none = LumPoint::get(0, 0);
    // A zero border changes nothing, so the collection returns itself instead of a new one.
    EXPECT_EQ(image->addBorder(none.get()).get(), image);

    // The local Ref keeps the point reachable after the call, which is what allows its pool flag
    // to be read.
    Ref<LumPoint> weak = LumPoint::weak(1, 1);
    image->addBorder(weak.get());
    EXPECT_TRUE(weak->_inPool);  // read, then handed back
}

TEST_F(ImageFrame, BorderedCopyIsCachedOnceAndShowsTheSourcePixels) {
    Ref<BitmapData> source = bitmap_test::pattern(10, 10);
    Ref<LumGraphic> g = LumGraphic::fromBitmapData(source, false, std::string("tenByTen"));
    // Counted after the source graphic was made, so the expected growth of one stands for the
    // bordered copy alone.
    const size_t filed = cache()._cache.size();
    // The temporary Ref behind the raw border pointer lives until the end of the full expression,
    // so the pointer is valid for the whole call.
    Ref<LumImageFrame> c = LumImageFrame::fromBitmapAddSpacesAndBorders(Dynamic(g), LumPoint::get(1, 1).get());
    ASSERT_TRUE(c);
    EXPECT_EQ(cache()._cache.size(), filed + 1);
    // Building the key from the source key and border must lead to the very graphic the collection
    // sits on; this is how the second call below can avoid another copy.
    LumGraphic* copy = cache().get(cache().getKeyWithSpacesAndBorders("tenByTen", nullptr, nullptr,
                                                                       LumPoint::get(1, 1).get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(c->parent.get(), copy);
    // One pixel of border on both sides gives 10 + 2 x 1 = 12.
    EXPECT_EQ(copy->width, 12);
    EXPECT_EQ(copy->height, 12);
    EXPECT_DOUBLE_EQ(c->border->x, 1);
    expectRect(*c->get_frame()->frame, 1, 1, 10, 10);
    // Source pixels move by the border: 0, 0 lands on 1, 1 and 9, 9 on 10, 10. Column 0 at row 5
    // repeats the nearest source pixel, column 0 of row 4.
    EXPECT_EQ(copy->bitmap->getPixel32(1, 1), marker(0, 0));
    EXPECT_EQ(copy->bitmap->getPixel32(10, 10), marker(9, 9));
    EXPECT_EQ(copy->bitmap->getPixel32(0, 5), marker(0, 4));  // extruded edge

    Ref<LumImageFrame> again = LumImageFrame::fromBitmapAddSpacesAndBorders(Dynamic(g), LumPoint::get(1, 1).get());
    EXPECT_EQ(cache()._cache.size(), filed + 1);
    EXPECT_EQ(again->parent.get(), copy);
}

TEST_F(ImageFrame, BorderedCopyOfARegionAndOfAFrame) {
    Ref<LumRect> region = LumRect::get(30, 20, 8, 6);
    Ref<LumImageFrame> c =
        LumImageFrame::fromBitmapAddSpacesAndBorders(Dynamic(graphic), LumPoint::get(2, 2).get(), region.get());
    ASSERT_TRUE(c);
    // Only the region is copied: 8 + 2 x 2 = 12 wide and 6 + 2 x 2 = 10 high, with source pixel
    // 30, 20 landing on 2, 2.
    EXPECT_EQ(c->parent->width, 12);
    EXPECT_EQ(c->parent->height, 10);
    EXPECT_EQ(c->parent->bitmap->getPixel32(2, 2), marker(30, 20));

    Ref<LumImageFrame> part = LumImageFrame::fromGraphic(graphic, LumRect::get(40, 10, 5, 5));
    Ref<LumImageFrame> fromFrame =
        LumImageFrame::fromFrameAddSpacesAndBorders(part->get_frame(), LumPoint::get(1, 1).get());
    ASSERT_TRUE(fromFrame);
    // The frame's 5 by 5 region gains one pixel per side, hence 7.
    EXPECT_EQ(fromFrame->parent->width, 7);
    expectRect(*fromFrame->get_frame()->frame, 1, 1, 5, 5);
    EXPECT_EQ(fromFrame->parent->bitmap->getPixel32(1, 1), marker(40, 10));
}

TEST_F(ImageFrame, WeakLookUpArgumentsGoBackToThePool) {
    Ref<LumRect> r = LumRect::weak(0, 0, 100, 50);
    Ref<LumPoint> b = LumPoint::weak(0, 0);
    EXPECT_EQ(LumImageFrame::findFrame(graphic.get(), r.get(), b.get()).get(), graphic->get_imageFrame());
    EXPECT_TRUE(r->_inPool);
    EXPECT_TRUE(b->_inPool);
    // Fresh weak objects are needed, because the first pair has already gone back to the pool.
    Ref<LumRect> r2 = LumRect::weak(0, 0, 100, 50);
    Ref<LumPoint> b2 = LumPoint::weak(0, 0);
    EXPECT_TRUE(graphic->get_imageFrame()->equals(r2.get(), b2.get()));
    EXPECT_TRUE(r2->_inPool && b2->_inPool);
    Ref<LumRect> kept = LumRect::get(0, 0, 100, 50);
    LumImageFrame::findFrame(graphic.get(), kept.get());
    EXPECT_FALSE(kept->_inPool);  // only weak ones are handed back
}

TEST_F(ImageFrame, DestroyDestroysTheOneFrame) {
    Ref<LumImageFrame> c = LumImageFrame::fromGraphic(graphic, LumRect::get(1, 2, 3, 4));
    // This extra Ref keeps the frame object alive, so its cleared region can be inspected after
    // the collection has let go of it.
    Ref<LumFrame> f(c->get_frame());
    c->destroy();
    EXPECT_FALSE(f->frame);
    EXPECT_FALSE(c->parent);
    EXPECT_FALSE(c->border);
}

TEST_F(ImageFrame, ReachableByName) {
    Dynamic made = bitmap_test::callStatic("lumen.graphics.frames.LumImageFrame", "fromGraphic",
                                           {Dynamic(graphic), Dynamic(LumRect::get(0, 0, 10, 10))});
    ASSERT_NE(made.as<LumImageFrame>(), nullptr);
    Dynamic frame = runtime::Reflect::getProperty(made, "frame");
    ASSERT_NE(frame.as<LumFrame>(), nullptr);
    // The call by name goes through the same lookup, so an equal region returns the same object.
    EXPECT_EQ(bitmap_test::callStatic("lumen.graphics.frames.LumImageFrame", "fromGraphic",
                                      {Dynamic(graphic), Dynamic(LumRect::get(0, 0, 10, 10))})
                  .as<LumImageFrame>(),
              made.as<LumImageFrame>());
    Dynamic bordered = bitmap_test::call(made, "addBorder", {Dynamic(LumPoint::get(1, 1))});
    // 10 - 2 x 1 = 8, so the border argument arrived intact through the dynamic call.
    EXPECT_DOUBLE_EQ(bordered.as<LumImageFrame>()->get_frame()->frame->width, 8);
    EXPECT_NE(bitmap_test::callStatic("lumen.graphics.frames.LumImageFrame", "fromEmptyFrame",
                                      {Dynamic(graphic), Dynamic(LumRect::get(0, 0, 3, 3))})
                  .as<LumImageFrame>(),
              nullptr);
}

}  // namespace
