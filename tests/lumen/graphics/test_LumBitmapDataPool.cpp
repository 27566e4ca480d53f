/*
 * Checks a static pool that keeps released bitmaps for reuse, as a doubly linked list with the
 * newest at the head. put() adds at the head and evicts from the tail when the pool is full, while
 * get() searches from the head and takes the bitmap it finds out of the list. The pool is shared
 * by the whole process, so the fixture empties it and sets the limit to 8 before and after a test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lumen/graphics/BitmapTestUtil.hpp"
#include "lumen/util/LumBitmapDataPool.hpp"
#include "lumen/util/_LumBitmapDataPool/LumBitmapDataPoolNode.hpp"
#include "platform/BitmapData.hpp"

using lumen::LumBitmapDataPool;
using lumen::LumBitmapDataPoolNode;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Works on the pool's public list fields directly, so the tests see its order and links as well as
// what get() returns.
class BitmapPool : public ::testing::Test {
protected:
    void SetUp() override {
        LumBitmapDataPool::clear();
        LumBitmapDataPool::set_maxLength(8);
    }
    void TearDown() override {
        LumBitmapDataPool::clear();
        LumBitmapDataPool::set_maxLength(8);
    }

    static Ref<BitmapData> make(int w, int h, bool transparent = true) {
        // The fill colour marks pixels that the pool has not touched since the bitmap was made.
        return runtime::make<BitmapData>(w, h, transparent, 0xFF336699u);
    }

    // The pooled bitmaps, newest first; checks the links both ways on the way.
    static std::vector<BitmapData*> contents() {
        // Raw pointers are enough for comparing identity; they are valid only while the pool or
        // the test holds the bitmaps.
        std::vector<BitmapData*> list;
        LumBitmapDataPoolNode* prev = nullptr;
        for (LumBitmapDataPoolNode* n = LumBitmapDataPool::_head.get(); n; n = n->next.get()) {
            EXPECT_EQ(n->prev, prev);
            list.push_back(n->bmd.get());
            prev = n;
        }
        // For an empty pool the loop does not run, prev stays null, and the tail must be null as
        // well.
        EXPECT_EQ(LumBitmapDataPool::_tail.get(), prev);
        EXPECT_EQ(int32_t(list.size()), LumBitmapDataPool::length);
        return list;
    }
};

TEST_F(BitmapPool, MostRecentFitIsReused) {
    Ref<BitmapData> a = make(32, 32), b = make(64, 64);
    LumBitmapDataPool::put(a);
    LumBitmapDataPool::put(b);
    // Both bitmaps are large enough and the 32 x 32 one is closer in size, but the search stops at
    // the first fit from the head, the 64 x 64 one. The caller may therefore get a bitmap much
    // larger than asked for.
    EXPECT_EQ(LumBitmapDataPool::get(16, 16).get(), b.get());
    EXPECT_EQ(contents(), std::vector<BitmapData*>{a.get()});
    EXPECT_NE(LumBitmapDataPool::get(40, 40).get(), a.get());  // too small: a new one
    EXPECT_EQ(contents(), std::vector<BitmapData*>{a.get()});
}

TEST_F(BitmapPool, ExactSizeAndTransparencyAreHonoured) {
    Ref<BitmapData> a = make(32, 32), b = make(64, 64);
    LumBitmapDataPool::put(a);
    LumBitmapDataPool::put(b);
    // The last argument asks for the exact size, so larger bitmaps no longer count and a new one
    // is made. The pool keeps its two.
    Ref<BitmapData> fresh = LumBitmapDataPool::get(16, 16, true, std::nullopt, true);
    EXPECT_NE(fresh.get(), a.get());
    EXPECT_NE(fresh.get(), b.get());
    EXPECT_EQ(fresh->width(), 16);
    EXPECT_EQ(fresh->getPixel32(3, 3), 0xFFFFFFFFu);  // new bitmaps without a colour are opaque white
    EXPECT_EQ(contents().size(), 2u);

    Ref<BitmapData> opaque = LumBitmapDataPool::get(10, 10, false);
    EXPECT_FALSE(opaque->transparent());
    EXPECT_EQ(contents().size(), 2u);

    // The match sits at the tail, behind a larger bitmap that is passed over, so this also checks
    // removal at the end of the list.
    EXPECT_EQ(LumBitmapDataPool::get(32, 32, true, std::nullopt, true).get(), a.get());
    EXPECT_EQ(contents(), std::vector<BitmapData*>{b.get()});
}

TEST_F(BitmapPool, FillColourClearsOnlyTheAskedArea) {
    Ref<BitmapData> big = make(64, 64);
    LumBitmapDataPool::put(big);
    // The fill covers 16 x 16 of the 64 x 64 bitmap. Pixel 15, 15 is cleared, while column 16 and
    // row 16 keep their old contents, which a caller that draws the whole bitmap would see.
    Ref<BitmapData> got = LumBitmapDataPool::get(16, 16, true, 0);
    ASSERT_EQ(got.get(), big.get());
    EXPECT_EQ(got->getPixel32(15, 15), 0u);
    EXPECT_EQ(got->getPixel32(16, 15), 0xFF336699u);
    EXPECT_EQ(got->getPixel32(0, 16), 0xFF336699u);
    EXPECT_EQ(LumBitmapDataPool::get(5, 5, true, int32_t(0xFF00FF00))->getPixel32(4, 4), 0xFF00FF00u);  // new one
}

TEST_F(BitmapPool, FullPoolEvictsTheOldest) {
    std::vector<Ref<BitmapData>> put;
    for (int i = 0; i < 9; ++i) {
        // Widths run from 4 to 12. The ninth put exceeds the limit of 8 and disposes the first
        // bitmap.
        put.push_back(make(4 + i, 4));
        LumBitmapDataPool::put(put.back());
    }
    EXPECT_EQ(LumBitmapDataPool::length, 8);
    EXPECT_TRUE(put[0]->disposed());
    EXPECT_FALSE(put[1]->disposed());
    const std::vector<BitmapData*> list = contents();
    EXPECT_EQ(list.front(), put[8].get());
    EXPECT_EQ(list.back(), put[1].get());

    // Lowering the limit trims from the tail at once: six of the eight are disposed and the two
    // newest stay.
    EXPECT_EQ(LumBitmapDataPool::set_maxLength(2), 2);
    EXPECT_EQ(contents(), (std::vector<BitmapData*>{put[8].get(), put[7].get()}));
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(put[size_t(i)]->disposed()) << i;
    EXPECT_FALSE(put[7]->disposed());
    EXPECT_EQ(LumBitmapDataPool::set_maxLength(10), 10);  // raising changes nothing else
    EXPECT_EQ(contents().size(), 2u);
}

// With a limit of 1 the head and the tail are the same node, so an eviction has to update both
// ends.
TEST_F(BitmapPool, MaximumOfOneAndBelow) {
    LumBitmapDataPool::set_maxLength(1);
    Ref<BitmapData> a = make(4, 4), b = make(4, 4);
    LumBitmapDataPool::put(a);
    LumBitmapDataPool::put(b);
    EXPECT_TRUE(a->disposed());
    EXPECT_EQ(contents(), std::vector<BitmapData*>{b.get()});

    LumBitmapDataPool::set_maxLength(0);
    EXPECT_TRUE(b->disposed());
    Ref<BitmapData> c = make(4, 4);
    // With a limit of 0 the bitmap is disposed inside put(), so the caller must not use it
    // afterwards.
    LumBitmapDataPool::put(c);  // nothing may be kept
    EXPECT_TRUE(c->disposed());
    EXPECT_TRUE(contents().empty());
}

TEST_F(BitmapPool, ClearDisposesEverythingAndIsSafeWhenEmpty) {
    LumBitmapDataPool::clear();
    EXPECT_TRUE(contents().empty());
    Ref<BitmapData> a = make(4, 4), b = make(8, 8);
    LumBitmapDataPool::put(a);
    LumBitmapDataPool::put(b);
    LumBitmapDataPool::clear();
    EXPECT_TRUE(a->disposed());
    EXPECT_TRUE(b->disposed());
    EXPECT_EQ(LumBitmapDataPool::length, 0);
    EXPECT_FALSE(LumBitmapDataPool::_head);
    EXPECT_FALSE(LumBitmapDataPool::_tail);
}

// Goes through reflection with two arguments to get, so the others take their defaults and the
// larger 20 x 20 bitmap is accepted for 10 x 10.
TEST_F(BitmapPool, ReachableByName) {
    Dynamic cls = bitmap_test::classValue("lumen.util.LumBitmapDataPool");
    Ref<BitmapData> a = make(20, 20);
    bitmap_test::callStatic("lumen.util.LumBitmapDataPool", "put", {Dynamic(a)});
    EXPECT_EQ(runtime::Reflect::getProperty(cls, "length").toInt(), 1);
    Dynamic got = bitmap_test::callStatic("lumen.util.LumBitmapDataPool", "get", {10, 10});
    EXPECT_EQ(got.as<BitmapData>(), a.get());
    runtime::Reflect::setProperty(cls, "maxLength", 3);
    EXPECT_EQ(LumBitmapDataPool::maxLength, 3);
    EXPECT_NE(runtime::Type::resolveClass("lumen.util._LumBitmapDataPool.LumBitmapDataPoolNode"), nullptr);
}

}  // namespace
