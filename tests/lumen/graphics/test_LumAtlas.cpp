/*
 * Checks the atlas packer by placing bitmaps of known sizes and comparing node rectangles, copied
 * pixels, frames and exported text with numbers worked out by hand. A bitmap becomes a leaf in a
 * binary tree of rectangles and its pixels go into one shared bitmap; once the frames have been
 * asked for, later bitmaps are registered there too. The fixture gives a test its own signal front
 * end and destroys the atlases before the former one returns. Many expected sizes are the bitmap
 * size plus the border, which is 1 unless a test says otherwise, inside a root that starts at 128
 * x 128.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/graphics/BitmapTestUtil.hpp"
#include "lumen/graphics/GraphicsTest.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/atlas/LumAtlas.hpp"
#include "lumen/graphics/atlas/LumNode.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/graphics/frames/LumImageFrame.hpp"
#include "lumen/graphics/frames/LumTileFrames.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "platform/BitmapData.hpp"

using bitmap_test::marker;
using bitmap_test::pattern;
using lumen::LumAtlas;
using lumen::LumAtlasFrames;
using lumen::LumFrame;
using lumen::LumFrameAngle;
using lumen::LumGraphic;
using lumen::LumNode;
using lumen::LumPoint;
using lumen::LumRect;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Value copy of a node's rectangle. The defaulted comparison lets one EXPECT_EQ check four
// numbers, and lets whole vectors of leaves be compared in order.
struct Box {
    int x, y, w, h;
    friend bool operator==(const Box&, const Box&) = default;
};

// GoogleTest finds this operator through argument-dependent lookup, so a failed comparison prints
// the four numbers and not the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << ")";
}

Box boxOf(const LumNode& n) { return {n.get_x(), n.get_y(), n.get_width(), n.get_height()}; }

// Every leaf of the tree, depth first, left before right.
void leaves(const LumNode* n, std::vector<const LumNode*>& out) {
    // A node can have a left child and no right one, as a wrapped root does, so null is accepted
    // here and the calls below need no test of their own.
    if (!n) return;
    if (!n->left && !n->right) out.push_back(n);
    leaves(n->left.get(), out);
    leaves(n->right.get(), out);
}

// Keeps the depth-first order of leaves(), so a test that compares the whole list also fixes the
// order in which the tree was divided.
std::vector<Box> freeLeaves(const LumAtlas& a) {
    std::vector<const LumNode*> all;
    leaves(a.root.get(), all);
    std::vector<Box> result;
    for (const LumNode* n : all)
        if (!n->filled) result.push_back(boxOf(*n));
    return result;
}

// Fixture that owns the atlases of a test through made. Atlases should be created with atlas() or
// be added to made by hand, or TearDown will not destroy them.
class Atlas : public graphics_test::GraphicsTest {
protected:
    // The new front end has to be in place before the first atlas is made, because atlases listen
    // to its preStateCreate signal from the time they exist.
    void SetUp() override {
        GraphicsTest::SetUp();
        savedSignals_ = lumen::LumG::signals;
        lumen::LumG::signals = runtime::make<lumen::SignalFrontEnd>();
    }
    void TearDown() override {
        // A null root marks an atlas that the test, or a dispatched signal, has destroyed already;
        // it is skipped so that destroy() does not run twice.
        for (const Ref<LumAtlas>& a : made)
            if (a->root) a->destroy();
        made.clear();
        // Restored only after the loop above, so that the atlases take their handlers off the same
        // front end they were added to.
        lumen::LumG::signals = savedSignals_;
        GraphicsTest::TearDown();
    }

    // Builds an atlas and records it for TearDown. Without minSize and maxSize a null point is
    // passed, and the atlas falls back to 128 and 1024, as the first test confirms.
    Ref<LumAtlas> atlas(const char* name, bool pow2 = false, int32_t border = 1, bool rotate = false,
                        std::optional<std::pair<double, double>> minSize = std::nullopt,
                        std::optional<std::pair<double, double>> maxSize = std::nullopt) {
        // The two local references keep the points alive while the constructor works with the raw
        // pointers.
        Ref<LumPoint> lo = minSize ? LumPoint::get(minSize->first, minSize->second) : nullptr;
        Ref<LumPoint> hi = maxSize ? LumPoint::get(maxSize->first, maxSize->second) : nullptr;
        Ref<LumAtlas> a = runtime::make<LumAtlas>(std::string(name), pow2, border, rotate, lo.get(), hi.get());
        made.push_back(a);
        return a;
    }

    // Adds a test pattern in which the pixel at (x, y) equals marker(x, y), so a later read shows
    // which source pixel landed where. The result is null when the atlas refuses the bitmap.
    static Ref<LumNode> add(LumAtlas& a, int w, int h, const std::string& key) {
        return a.addNode(Dynamic(pattern(w, h)), key);
    }

    std::vector<Ref<LumAtlas>> made;

private:
    Ref<lumen::SignalFrontEnd> savedSignals_;
};

// ---- packing ----

TEST_F(Atlas, FirstBitmapSizesTheRootAndDividesIt) {
    // A 30 x 20 bitmap with border 1 needs 31 x 21. In the 128 x 128 root that leaves 97 to the
    // right and 107 below; the larger leftover is below, so the root is cut into a top band of
    // height 21 and a rest of 107. The band is then cut at x = 31, which gives the leaf for the
    // bitmap and a free one 97 wide.
    Ref<LumAtlas> a = atlas("first");
    EXPECT_EQ(a->get_minWidth(), 128);
    EXPECT_EQ(a->get_maxWidth(), 1024);
    EXPECT_EQ(a->get_width(), 128);
    EXPECT_FALSE(a->bitmapData);
    Ref<BitmapData> bmp = pattern(30, 20);
    Ref<LumNode> n = a->addNode(Dynamic(bmp), std::string("a"));
    ASSERT_TRUE(n);
    EXPECT_EQ(boxOf(*n), (Box{0, 0, 31, 21}));
    EXPECT_TRUE(n->filled);
    EXPECT_EQ(*n->key, "a");
    ASSERT_TRUE(a->root->left && a->root->right);
    EXPECT_EQ(boxOf(*a->root->left), (Box{0, 0, 128, 21}));
    EXPECT_EQ(boxOf(*a->root->right), (Box{0, 21, 128, 107}));
    EXPECT_EQ(a->root->left->left.get(), n.get());
    EXPECT_EQ(boxOf(*a->root->left->right), (Box{31, 0, 97, 21}));
    ASSERT_TRUE(a->bitmapData);
    EXPECT_EQ(a->bitmapData->width(), 128);
    EXPECT_EQ(a->bitmapData->height(), 128);
    // The last pixel of the pattern, at 29, 19, shows that the copy reaches the far corner, while
    // column 30 belongs to the border.
    EXPECT_EQ(a->bitmapData->getPixel32(29, 19), marker(29, 19));
    EXPECT_EQ(a->bitmapData->getPixel32(30, 0), 0u);  // the border stays clear
    EXPECT_EQ(a->getNode("a"), n.get());
    EXPECT_TRUE(a->hasNodeWithName("a"));
}

TEST_F(Atlas, LaterBitmapsFillTheSmallestFreeLeafThenTheAreaGrows) {
    Ref<LumAtlas> a = atlas("grow");
    add(*a, 30, 20, "a");
    // The insert is 101 x 101 and the free rest is 128 x 107, so 27 remain to the right and 6
    // below. This time the right side is larger and the cut comes at x = 101 first, leaving the 27
    // x 107 column and the 101 x 6 strip under the bitmap.
    Ref<LumNode> big = add(*a, 100, 100, "b");
    EXPECT_EQ(boxOf(*big), (Box{0, 21, 101, 101}));
    EXPECT_EQ(freeLeaves(*a), (std::vector<Box>{{31, 0, 97, 21}, {0, 122, 101, 6}, {101, 21, 27, 107}}));
    // Held so that the old bitmap can still be asked whether it was disposed after the atlas has
    // swapped it for a larger one.
    Ref<BitmapData> before = a->bitmapData;

    // No free leaf takes 51 x 51: they are 21 high, 6 high and 27 wide. Growing to the right gives
    // 179 x 128 and growing down 128 x 179, which is the same area, and the result shows that the
    // right side wins.
    Ref<LumNode> c = add(*a, 50, 50, "c");
    ASSERT_TRUE(c);
    EXPECT_EQ(boxOf(*c), (Box{128, 0, 51, 51}));
    EXPECT_EQ(a->get_width(), 179);
    EXPECT_EQ(a->get_height(), 128);
    EXPECT_EQ(a->bitmapData->width(), 179);
    EXPECT_NE(a->bitmapData.get(), before.get());  // replaced, the old pixels copied over
    EXPECT_TRUE(before->disposed());
    EXPECT_EQ(a->bitmapData->getPixel32(0, 21), marker(0, 0));
    EXPECT_EQ(a->bitmapData->getPixel32(128, 0), marker(0, 0));
    const std::vector<Box> free = freeLeaves(*a);
    // What remains under the new leaf in the added column: 128 - 51 = 77 high. The list is
    // searched, so its position among the other leaves is left open.
    EXPECT_NE(std::find(free.begin(), free.end(), Box{128, 51, 51, 77}), free.end());

    // A small bitmap goes into the smallest free leaf that holds it, without growth.
    Ref<LumNode> d = add(*a, 4, 4, "d");
    // The free areas are 2037, 606, 2889 and 3927, and the 101 x 6 strip with 606 still holds a 5
    // x 5 insert.
    EXPECT_EQ(boxOf(*d), (Box{0, 122, 5, 5}));
    EXPECT_EQ(a->get_width(), 179);
}

// The bitmap and the root may differ in size here. The insert of 61 x 41 goes beside the 64 x 32
// root, so the bitmap becomes 64 + 61 = 125 wide and 41 high, and the root is then rounded up to
// 128 x 64. Code that needs the drawn size must ask bitmapData and not the atlas.
TEST_F(Atlas, PowerOfTwoRootCatchesUpAfterThePlacement) {
    Ref<LumAtlas> a = atlas("pow2", true, 1, false, std::pair{16.0, 16.0}, std::pair{256.0, 256.0});
    add(*a, 60, 20, "a");
    EXPECT_EQ(a->get_width(), 64);
    EXPECT_EQ(a->get_height(), 32);
    Ref<LumNode> b = add(*a, 60, 40, "b");
    EXPECT_EQ(boxOf(*b), (Box{64, 0, 61, 41}));
    EXPECT_EQ(a->bitmapData->width(), 125);
    EXPECT_EQ(a->bitmapData->height(), 41);
    EXPECT_EQ(a->get_width(), 128);
    EXPECT_EQ(a->get_height(), 64);
}

TEST_F(Atlas, TurnedPlacementDrawsAQuarterTurnAndFramesItUpright) {
    Ref<LumAtlas> a = atlas("turn", false, 1, true, std::pair{64.0, 64.0});
    // With the border this is exactly 64 x 32, the upper half of the root, so the one free leaf is
    // the lower half, also 64 x 32.
    add(*a, 63, 31, "wide");
    ASSERT_TRUE(a->getAtlasFrames());  // frames are registered from now on
    // Upright the insert is 21 x 61, too high for the free 32. Turned it is 61 x 21 and fits at 0,
    // 32.
    Ref<BitmapData> tall = pattern(20, 60);
    Ref<LumNode> n = a->addNode(Dynamic(tall), std::string("tall"));
    ASSERT_TRUE(n);
    EXPECT_TRUE(n->rotated);
    EXPECT_EQ(boxOf(*n), (Box{0, 32, 61, 21}));
    // The matrix is static and shared between atlases, so it has to be read before another
    // placement overwrites it.
    const lumen::LumMatrix& m = *LumAtlas::matrix;
    EXPECT_NEAR(m.tx, 60, 1e-9);
    EXPECT_NEAR(m.ty, 32, 1e-9);
    // The turn sends the source pixel (u, v) to (59 - v, 32 + u). The shift is 60 and the pixel 59
    // because a pixel covers a unit square: row v spans v to v + 1 and ends up between 59 - v and
    // 60 - v. For example (7, 33) lands on (26, 39).
    for (auto [u, v] : {std::pair{0, 0}, {19, 0}, {0, 59}, {7, 33}})
        EXPECT_EQ(a->bitmapData->getPixel32(59 - v, 32 + u), marker(u, v)) << u << "," << v;

    LumFrame* f = a->getAtlasFrames()->getByName("tall");
    ASSERT_NE(f, nullptr);
    EXPECT_DOUBLE_EQ(f->frame->x, 0);
    EXPECT_DOUBLE_EQ(f->frame->y, 32);
    // The frame describes the region as stored, 60 x 20 without the border, while sourceSize keeps
    // the upright 20 x 60. The angle connects the two.
    EXPECT_DOUBLE_EQ(f->frame->width, 60);
    EXPECT_DOUBLE_EQ(f->frame->height, 20);
    EXPECT_DOUBLE_EQ(f->sourceSize->x, 20);
    EXPECT_DOUBLE_EQ(f->sourceSize->y, 60);
    EXPECT_EQ(f->angle, LumFrameAngle::ANGLE_NEG_90);
    // Painting undoes the turn, so the markers are back at their source positions; the four
    // corners would expose a mirrored result or one shifted by a pixel.
    Ref<BitmapData> upright = f->paint();
    ASSERT_EQ(upright->width(), 20);
    ASSERT_EQ(upright->height(), 60);
    for (auto [u, v] : {std::pair{0, 0}, {19, 0}, {0, 59}, {19, 59}, {7, 33}})
        EXPECT_EQ(upright->getPixel32(u, v), marker(u, v)) << u << "," << v;
}

// With border 0 the inserts equal the bitmap sizes. The first half shows that a turn is used when
// it is the only way to fit; the second shows that it is not used when it gains nothing.
TEST_F(Atlas, EqualAreasKeepTheUprightLeaf) {
    Ref<LumAtlas> a = atlas("equal", false, 0, true, std::pair{20.0, 20.0});
    add(*a, 20, 10, "top");  // leaves a 20 x 10 strip below
    Ref<LumNode> n = add(*a, 10, 20, "x");  // does not fit upright: turned into the strip
    EXPECT_TRUE(n->rotated);
    Ref<LumAtlas> b = atlas("equal2", false, 0, true, std::pair{20.0, 20.0});
    add(*b, 10, 10, "corner");
    // The 10 x 10 corner leaves a free 10 x 10 and a free 20 x 10. The smaller one suits the
    // square in both directions, and the tie goes to the upright placement.
    Ref<LumNode> square = add(*b, 10, 10, "square");  // both ways the same leaf
    EXPECT_FALSE(square->rotated);
}

// Pins the tie rule for cutting a leaf. With equal leftovers the upper band takes the full width,
// just as when the lower leftover is larger; changing the comparison would move later placements.
TEST_F(Atlas, EqualLeftoversDivideVertically) {
    Ref<LumAtlas> a = atlas("vertical", false, 1, false, std::pair{20.0, 20.0});
    add(*a, 9, 9, "a");  // insert 10 x 10 in 20 x 20: leftovers 10 and 10
    EXPECT_EQ(boxOf(*a->root->left), (Box{0, 0, 20, 10}));
    EXPECT_EQ(boxOf(*a->root->right), (Box{0, 10, 20, 10}));
}

// With no border the second bitmap starts directly at x = 30, and the frame is as wide as the
// leaf, since there is nothing to take off.
TEST_F(Atlas, ZeroBorderFramesCoverTheWholeLeaf) {
    Ref<LumAtlas> a = atlas("tight", false, 0);
    add(*a, 30, 20, "a");
    Ref<LumNode> b = add(*a, 30, 20, "b");
    EXPECT_EQ(boxOf(*b), (Box{30, 0, 30, 20}));
    LumFrame* f = a->getAtlasFrames()->getByName("b");
    ASSERT_NE(f, nullptr);
    EXPECT_DOUBLE_EQ(f->frame->width, 30);
    EXPECT_DOUBLE_EQ(f->frame->x, 30);
}

// A maximum of 0 is read back as 0 and does not stop the first bitmap, whose insert of 51 sets the
// width. The last check compares areas, so it does not depend on the side on which the atlas
// grows.
TEST_F(Atlas, NoLimitNeverReusesFreeLeaves) {
    Ref<LumAtlas> a = atlas("unbounded", false, 1, false, std::pair{0.0, 0.0}, std::pair{0.0, 0.0});
    EXPECT_EQ(a->get_maxWidth(), 0);
    add(*a, 50, 50, "a");
    const int w = a->get_width(), h = a->get_height();
    EXPECT_EQ(w, 51);
    Ref<LumNode> tiny = add(*a, 2, 2, "tiny");
    ASSERT_TRUE(tiny);
    EXPECT_GT(a->get_width() * a->get_height(), w * h);  // grew although free space was left
}

// In 32 bits 65536 x 65536 + 1 would wrap to 1, and no leaf would be smaller than that bound. The
// unchanged 128 x 128 size proves that the second bitmap went into the free leaf at x = 31 and did
// not make the atlas grow.
TEST_F(Atlas, LargeMaximaStillReuseFreeLeaves) {
    // 65536 x 65536 + 1 does not fit 32 bits: the search bound is kept in 64.
    Ref<LumAtlas> a = atlas("huge", false, 1, false, std::nullopt, std::pair{65536.0, 65536.0});
    EXPECT_EQ(a->get_maxWidth(), 65536);
    add(*a, 30, 20, "a");
    Ref<LumNode> small = add(*a, 10, 10, "b");
    ASSERT_TRUE(small);
    EXPECT_EQ(boxOf(*small), (Box{31, 0, 11, 11}));
    EXPECT_EQ(a->get_width(), 128);
    EXPECT_EQ(a->get_height(), 128);
}

TEST_F(Atlas, PresentKeyReturnsTheFirstNodeAndDrawsNothing) {
    Ref<LumAtlas> a = atlas("dup");
    Ref<LumNode> first = add(*a, 10, 10, "k");
    const uint32_t before = a->bitmapData->getPixel32(5, 5);
    // The second bitmap is larger and of one colour, so drawing it over the first would change the
    // pixel at 5, 5. The key alone decides; the new bitmap is not compared with the old one.
    Ref<LumNode> again = a->addNode(Dynamic(bitmap_test::solid(40, 40, 0xFFFF0000)), std::string("k"));
    EXPECT_EQ(again.get(), first.get());
    EXPECT_EQ(a->bitmapData->getPixel32(5, 5), before);
    EXPECT_EQ(a->nodes->size(), 1u);
}

// A refused source must leave no trace. The maximum is 200, so a width of 300 cannot be placed,
// and the root stays undivided so that the next bitmap still starts at 0, 0.
TEST_F(Atlas, UnresolvableSourcesAndTooLargeFirstBitmaps) {
    Ref<LumAtlas> a = atlas("refuse", false, 1, false, std::nullopt, std::pair{200.0, 200.0});
    EXPECT_FALSE(a->addNode(Dynamic(pattern(4, 4))));          // a bitmap has no key of its own
    EXPECT_FALSE(a->addNode(Dynamic(3), std::string("num")));   // not an image
    EXPECT_FALSE(a->addNode(Dynamic("no/such.png")));           // key, but no bitmap
    EXPECT_FALSE(add(*a, 300, 10, "wide"));
    EXPECT_FALSE(a->root->left);  // still fresh
    EXPECT_TRUE(add(*a, 10, 10, "ok"));
    EXPECT_EQ(boxOf(*a->getNode("ok")), (Box{0, 0, 11, 11}));
    // An embedded bitmap class is a source with its class name as key.
    Ref<LumNode> logo = a->addNode(Dynamic::classValue(runtime::Type::resolveClass("lumen.system.GraphicLogo")));
    ASSERT_TRUE(logo);
    EXPECT_EQ(*logo->key, "lumen.system.GraphicLogo");
}

TEST_F(Atlas, FullAtlasRefusesEvenBitmapsThatWouldFit) {
    // Minimum and maximum are both 64, so there is no room to grow. After the first two bitmaps
    // the only free leaf is 32 x 32 at 32, 32.
    Ref<LumAtlas> a = atlas("full", false, 0, false, std::pair{64.0, 64.0}, std::pair{64.0, 64.0});
    add(*a, 64, 32, "top");
    add(*a, 32, 32, "left");
    EXPECT_FALSE(add(*a, 40, 40, "big"));  // no leaf, no growth: the root is wrapped
    // The root had a right child after the first cut. Its absence shows that a new node was put
    // above it, with the old root as the left child.
    EXPECT_FALSE(a->root->right);
    EXPECT_FALSE(add(*a, 8, 8, "small"));  // a free 32 x 32 leaf is left, but it is not searched
    EXPECT_EQ(a->nodes->size(), 2u);
}

// The setters answer in two ways. Those for the minimum and maximum return the value in force, so
// a refused call gives back the old one; set_width returns the width asked for even when nothing
// changed, so the caller has to read get_width() to learn the result.
TEST_F(Atlas, SizeSettersGrowOrRefuse) {
    Ref<LumAtlas> a = atlas("sizes");
    add(*a, 10, 10, "a");
    EXPECT_EQ(a->set_minWidth(2000), 128);  // above the maximum: refused
    EXPECT_EQ(a->get_minWidth(), 128);
    EXPECT_EQ(a->set_maxWidth(100), 1024);   // below the minimum and the width
    EXPECT_EQ(a->set_width(300), 300);
    EXPECT_EQ(a->get_width(), 300);
    EXPECT_FALSE(a->root->right);  // the new strip sits beside the old root, inside the first child
    EXPECT_EQ(a->set_width(2000), 2000);  // asked value returned, growth refused
    EXPECT_EQ(a->get_width(), 300);
    EXPECT_EQ(a->set_height(200), 200);
    EXPECT_EQ(a->get_height(), 200);
    ASSERT_TRUE(a->root->right);
    // The extra height lies below the old 128 rows and runs over the full new width: 200 - 128 =
    // 72.
    EXPECT_EQ(boxOf(*a->root->right), (Box{0, 128, 300, 72}));
    EXPECT_EQ(a->set_maxHeight(150), 1024);  // below the current height
    // Raising the minimum above the current height of 200 makes the atlas grow at once.
    EXPECT_EQ(a->set_minHeight(250), 250);
    EXPECT_EQ(a->get_height(), 250);

    Ref<LumAtlas> p = atlas("sizes2", true);
    EXPECT_EQ(p->set_width(200), 256);  // rounded
    EXPECT_EQ(p->get_width(), 256);
}

// Rounding 100 up to 128 puts the old root into a larger one instead of repacking it, so nodes
// placed earlier keep their positions.
TEST_F(Atlas, SwitchingPowerOfTwoOnRoundsTheRoot) {
    Ref<LumAtlas> a = atlas("switch", false, 1, false, std::pair{100.0, 100.0});
    add(*a, 10, 10, "a");
    EXPECT_TRUE(a->set_powerOfTwo(true));
    EXPECT_EQ(a->get_width(), 128);
    EXPECT_EQ(a->get_height(), 128);
    EXPECT_EQ(boxOf(*a->root->left), (Box{0, 0, 128, 100}));  // vertical: leftovers 28 and 28
    EXPECT_EQ(boxOf(*a->root->left->left), (Box{0, 0, 100, 100}));
    EXPECT_TRUE(a->root->left->left->left);  // the old root, with its tree

    // Rounding would need 128, above the maximum of 120, so the switch is refused as a whole: the
    // flag stays off and the size stays 100.
    Ref<LumAtlas> b = atlas("switch2", false, 1, false, std::pair{100.0, 100.0}, std::pair{120.0, 120.0});
    add(*b, 10, 10, "a");
    EXPECT_FALSE(b->set_powerOfTwo(true));
    EXPECT_FALSE(b->get_powerOfTwo());
    EXPECT_EQ(b->get_width(), 100);
    EXPECT_FALSE(b->set_powerOfTwo(false));
}

TEST_F(Atlas, NextPowerOfTwo) {
    // Values below 1 give 1, and large ones stop at 1 << 30, the highest power of two in a signed
    // 32-bit integer. The cases past that range catch a cast done before the range check:
    // -4294967294 would wrap to 2 and give 2, and -2147483649 would wrap to 2147483647.
    const std::pair<double, int32_t> cases[] = {{0, 1},      {-5, 1},      {1, 1},      {100, 128},
                                                {128, 128},  {129, 256},   {1023.9, 1024}, {3e9, 1 << 30},
                                                // past the 32-bit range, where truncation wraps
                                                {-2147483649.0, 1}, {-4294967294.0, 1}, {-1e300, 1},
                                                {1e300, 1 << 30}, {-INFINITY, 1}, {INFINITY, 1 << 30}, {NAN, 1}};
    for (auto [in, out] : cases) EXPECT_EQ(LumAtlas::getNextPowerOfTwo(in), out) << in;
}

// With the border the first bitmap fills the 32 x 32 root, so the second forces growth. The frame
// pointer f is fetched before that and read again afterwards: frames are updated in place, and the
// same 31 pixels go from 31/32 to 31/64 of the width.
TEST_F(Atlas, GrowingAtlasRenewsTheTextureCoordinatesOfItsFrames) {
    Ref<LumAtlas> a = atlas("uv", false, 1, false, std::pair{32.0, 32.0});
    add(*a, 31, 31, "a");
    LumFrame* f = a->getAtlasFrames()->getByName("a");
    ASSERT_NE(f, nullptr);
    EXPECT_DOUBLE_EQ(f->uv->width, 31.0 / 32);  // holds the right edge
    add(*a, 31, 31, "b");  // grows to 64 x 32
    EXPECT_EQ(a->get_graphic()->width, 64);
    EXPECT_DOUBLE_EQ(f->uv->width, 31.0 / 64);
}

// ---- output ----

TEST_F(Atlas, GraphicAndFramesAreMadeOnFirstUse) {
    Ref<LumAtlas> a = atlas("out");
    EXPECT_EQ(a->get_graphic(), nullptr);  // nothing placed yet
    EXPECT_EQ(a->getAtlasFrames(), nullptr);
    add(*a, 30, 20, "a");
    add(*a, 10, 10, "b");
    // Set before the graphic exists, so the flag has to be handed over when the graphic is made;
    // the call with false further down checks that an existing graphic follows too.
    a->set_persist(true);
    LumGraphic* g = a->get_graphic();
    ASSERT_NE(g, nullptr);
    // The graphic is cached under the atlas name, which is why two atlases with the same name
    // would compete for one entry.
    EXPECT_EQ(cache().get("out"), g);
    EXPECT_TRUE(g->persist);
    EXPECT_EQ(g->bitmap.get(), a->bitmapData.get());
    LumAtlasFrames* frames = a->getAtlasFrames();
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames, g->get_atlasFrames().get());
    EXPECT_EQ(a->getAtlasFrames(), frames);
    ASSERT_EQ(frames->get_numFrames(), 2);
    LumFrame* fa = frames->getByName("a");
    EXPECT_DOUBLE_EQ(fa->frame->width, 30);  // without the border
    EXPECT_DOUBLE_EQ(fa->frame->height, 20);
    add(*a, 5, 5, "c");  // registered at once now
    EXPECT_NE(frames->getByName("c"), nullptr);
    a->set_persist(false);
    EXPECT_FALSE(g->persist);
}

// A node gets its frames by way of the atlas graphic, which is created on demand: nothing here
// asks for it before getImageFrame() does.
TEST_F(Atlas, NodeFramesGoThroughTheAtlasGraphic) {
    Ref<LumAtlas> a = atlas("nodes");
    Ref<LumNode> n = add(*a, 30, 20, "a");
    Ref<lumen::LumImageFrame> image = n->getImageFrame();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->parent.get(), a->get_graphic());
    EXPECT_DOUBLE_EQ(image->get_frame()->frame->width, 30);
    EXPECT_EQ(n->getImageFrame().get(), image.get());
    Ref<lumen::LumTileFrames> tiles = n->getTileFrames(LumPoint::get(10, 10));
    ASSERT_TRUE(tiles);
    // The tiles are counted over the 30 x 20 bitmap and not the 31 x 21 leaf, so 10 x 10 tiles
    // give 3 columns and 2 rows.
    EXPECT_EQ(tiles->numCols, 3);
    EXPECT_EQ(tiles->numRows, 2);
    // A tile border of 1 is taken off both sides, leaving 10 - 2 = 8.
    Ref<lumen::LumTileFrames> cut = n->getTileFrames(LumPoint::get(10, 10), nullptr, LumPoint::get(1, 1).get());
    EXPECT_DOUBLE_EQ(cut->tileSize->x, 8);
    // This node names the atlas as its own but was never placed through addNode, so it gets no
    // frames.
    Ref<LumNode> stranger = runtime::make<LumNode>(LumRect::get(0, 0, 1, 1), a, false, std::string("none"));
    EXPECT_FALSE(stranger->getImageFrame());
    EXPECT_FALSE(stranger->getTileFrames(LumPoint::get(1, 1)));
}

TEST_F(Atlas, SheetWithSpacesAndBordersIsOneNodeOfBorderedTiles) {
    Ref<LumAtlas> a = atlas("sheet");
    Ref<BitmapData> strip = pattern(32, 16);
    // Kept in a variable because the call changes it: 16 plus a border of 2 on both sides becomes
    // 20. A caller that passes the same point again passes the grown size.
    Ref<LumPoint> tile = LumPoint::get(16, 16);
    Ref<lumen::LumTileFrames> t = a->addNodeWithSpacesAndBorders(Dynamic(strip), std::string("strip"), tile.get(),
                                                                 LumPoint::get(2, 0).get(), LumPoint::get(2, 2).get());
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(tile->x, 20);  // the caller's tile size grew by twice the border
    EXPECT_DOUBLE_EQ(tile->y, 20);
    ASSERT_EQ(t->get_numFrames(), 2);
    EXPECT_DOUBLE_EQ(t->tileSize->x, 16);
    const LumRect& second = *t->frames[1]->frame;
    EXPECT_DOUBLE_EQ(second.width, 16);
    // The tile's frame starts inside its border. Its first pixel is source column 16, where the
    // second tile begins, and the pixel to its left repeats that one.
    EXPECT_EQ(a->bitmapData->getPixel32(int(second.x), int(second.y)), marker(16, 0));
    EXPECT_EQ(a->bitmapData->getPixel32(int(second.x) - 1, int(second.y)), marker(16, 0));  // extruded
    ASSERT_EQ(a->nodes->size(), 1u);
    // The key is made from the tile size as first passed, 16 and not 20, so a later call with 16
    // finds the node.
    EXPECT_EQ(a->nodes->begin()->first, cache().getKeyWithSpacesAndBorders("strip", LumPoint::get(16, 16).get(),
                                                                            LumPoint::get(2, 0).get(),
                                                                            LumPoint::get(2, 2).get()));

    // Asked again: the node is found, and the tile size is used exactly as passed.
    Ref<lumen::LumTileFrames> again = a->addNodeWithSpacesAndBorders(
        Dynamic(strip), std::string("strip"), LumPoint::get(16, 16).get(), LumPoint::get(2, 0).get(),
        LumPoint::get(2, 2).get());
    ASSERT_TRUE(again);
    // Nothing is added to the tile size on this path, while the border is still taken off: 16 - 4
    // = 12. Callers that want 16 again have to pass 20, but then the key is a different one.
    EXPECT_DOUBLE_EQ(again->tileSize->x, 12);
    EXPECT_EQ(a->nodes->size(), 1u);
    // A bare bitmap has no key of its own, so without a name the sheet is refused.
    EXPECT_FALSE(a->addNodeWithSpacesAndBorders(Dynamic(strip), std::nullopt, LumPoint::get(8, 8).get(), nullptr));
}

// The text is compared byte for byte, including the uneven indentation. An atlas without nodes
// still gives the header, whose first line after the break is its name.
TEST_F(Atlas, LibGdxTextLayout) {
    Ref<LumAtlas> empty = atlas("empty");
    EXPECT_EQ(empty->getLibGdxData(), "\nempty\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n");

    const std::string header = "\ntext\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    Ref<LumAtlas> a = atlas("text");
    add(*a, 30, 20, "a");
    EXPECT_EQ(a->getLibGdxData(),
              header + "a\n  rotate: false\n  xy: 0, 0\nsize: 30, 20\norig: 30, 20\n  offset: 0, 0\n  index: -1\n");

    Ref<LumAtlas> r = atlas("text", false, 1, true, std::pair{64.0, 64.0});
    add(*r, 63, 31, "wide");
    add(*r, 20, 60, "tall");
    const std::string text = r->getLibGdxData();
    // For a turned region size is the stored 60 x 20 and orig the upright 20 x 60. Searching for
    // the parts leaves the order of the regions open.
    EXPECT_NE(text.find("tall\n  rotate: true\n  xy: 0, 32\nsize: 60, 20\norig: 20, 60\n"), std::string::npos);
    EXPECT_NE(text.find("wide\n  rotate: false\n  xy: 0, 0\nsize: 63, 31\norig: 63, 31\n"), std::string::npos);
}

TEST_F(Atlas, LibGdxTextReadsBackToTheSameFrames) {
    Ref<LumAtlas> a = atlas("roundTrip", false, 1, true, std::pair{64.0, 64.0});
    add(*a, 63, 31, "wide");
    add(*a, 20, 60, "tall");
    // After the first two only strips at most 3 wide or 11 high are free, so this 31 x 21 insert
    // makes the atlas grow, and the text is read back for a root that is no longer 64 x 64.
    add(*a, 30, 20, "third");
    add(*a, 7, 5, "fourth");
    LumAtlasFrames* own = a->getAtlasFrames();
    ASSERT_NE(own, nullptr);
    // Read onto another graphic of the same pixels: the atlas's own graphic has its frames already.
    Ref<LumGraphic> copy = LumGraphic::fromBitmapData(a->bitmapData->clone(), false, std::string("copy"));
    Ref<LumAtlasFrames> read = LumAtlasFrames::fromLibGdx(Dynamic(copy), a->getLibGdxData());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->get_numFrames(), own->get_numFrames());
    // Frames are matched by name, so the reader may return them in another order.
    for (const Ref<LumFrame>& mine : own->frames) {
        SCOPED_TRACE(*mine->name);
        LumFrame* back = read->getByName(*mine->name);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->frame->equals(LumRect::weak(mine->frame->x, mine->frame->y, mine->frame->width,
                                                      mine->frame->height)));
        EXPECT_DOUBLE_EQ(back->sourceSize->x, mine->sourceSize->x);
        EXPECT_DOUBLE_EQ(back->sourceSize->y, mine->sourceSize->y);
        // Turned regions: the reader's convention (a +90 turn, the offset from the stored
        // height) is not the builder's, so only their region and size are compared.
        if (mine->angle == LumFrameAngle::ANGLE_0) {
            EXPECT_EQ(back->angle, LumFrameAngle::ANGLE_0);
            EXPECT_DOUBLE_EQ(back->offset->x, 0);
            EXPECT_DOUBLE_EQ(back->offset->y, 0);
        }
    }
}

// The sorter returns a negative number when its first argument is to be placed first. Without
// rotation the width decides and then the height; with rotation the sides can be swapped, so the
// area decides.
TEST_F(Atlas, BatchesArePlacedLargestFirst) {
    Ref<LumAtlas> a = atlas("batch");
    using E = LumAtlas::QueueEntry;
    const E tall{pattern(10, 50), "t"}, shortOne{pattern(10, 20), "s"}, wide{pattern(30, 5), "w"};
    EXPECT_LT(a->bitmapSorter(tall, shortOne), 0);
    EXPECT_GT(a->bitmapSorter(shortOne, tall), 0);
    EXPECT_LT(a->bitmapSorter(wide, tall), 0);  // wider first
    a->allowRotation = true;
    EXPECT_GT(a->bitmapSorter(wide, tall), 0);  // by area: 150 after 500
    a->allowRotation = false;

    // Two bitmaps with one key: the lists must be of equal length, or null is returned before
    // anything is placed.
    EXPECT_EQ(a->addNodes({pattern(2, 2), pattern(3, 3)}, {"one"}), nullptr);
    EXPECT_TRUE(a->nodes->empty());
    // The bitmaps are passed out of order, and the lookup of "w" checks that a key moves with its
    // bitmap during sorting.
    EXPECT_EQ(a->addNodes({shortOne.bmd, wide.bmd, tall.bmd}, {"s", "w", "t"}), a.get());
    EXPECT_EQ(a->nodes->size(), 3u);
    EXPECT_EQ(boxOf(*a->getNode("w")), (Box{0, 0, 31, 6}));  // the widest went in first
    EXPECT_FALSE(a->_tempStorage);
}

// Queued bitmaps wait in _tempStorage and are placed only by generateFromQueue(), which then drops
// the queue. The wide one is added second but lands at 0, 0, because the batch is sorted first.
TEST_F(Atlas, QueueChainsAndAnAbsentQueueDoesNothing) {
    Ref<LumAtlas> a = atlas("queue");
    EXPECT_EQ(a->generateFromQueue(), a.get());
    EXPECT_TRUE(a->nodes->empty());
    EXPECT_EQ(a->createQueue()->addToQueue(pattern(5, 5), "small")->addToQueue(pattern(40, 8), "wide"), a.get());
    EXPECT_EQ(a->_tempStorage->size(), 2u);
    EXPECT_TRUE(a->nodes->empty());
    a->generateFromQueue();
    EXPECT_FALSE(a->_tempStorage);
    EXPECT_EQ(boxOf(*a->getNode("wide")), (Box{0, 0, 41, 9}));
    EXPECT_TRUE(a->getNode("small"));
    a->addToQueue(pattern(3, 3), "late");  // a queue is made when missing
    EXPECT_EQ(a->_tempStorage->size(), 1u);
}

// Four atlases cover the cases: not persistent, persistent without a graphic, persistent with a
// graphic in use, and persistent with an unused one. The first and the last are destroyed by the
// signal.
TEST_F(Atlas, StateCreationEndsAtlasesByTheirPersistence) {
    Ref<LumAtlas> plain = atlas("plain");
    add(*plain, 4, 4, "a");
    Ref<LumAtlas> keptNoGraphic = atlas("keptNoGraphic");
    keptNoGraphic->set_persist(true);
    add(*keptNoGraphic, 4, 4, "a");
    Ref<LumAtlas> keptUsed = atlas("keptUsed");
    keptUsed->set_persist(true);
    add(*keptUsed, 4, 4, "a");
    // Asking for the graphic creates it, and the use count of 1 is all that sets this atlas apart
    // from keptUnused.
    keptUsed->get_graphic()->set_useCount(1);
    Ref<LumAtlas> keptUnused = atlas("keptUnused");
    keptUnused->set_persist(true);
    add(*keptUnused, 4, 4, "a");
    ASSERT_TRUE(keptUnused->get_graphic());

    lumen::LumG::signals->preStateCreate->dispatch(nullptr);
    EXPECT_FALSE(plain->root);
    EXPECT_FALSE(plain->nodes);
    EXPECT_EQ(cache().get("plain"), nullptr);
    EXPECT_TRUE(keptNoGraphic->root);
    EXPECT_TRUE(keptUsed->root);
    EXPECT_FALSE(keptUnused->root);

    // Destroyed atlases no longer listen.
    const size_t listening = lumen::LumG::signals->preStateCreate->handlers.size();
    keptUsed->destroy();
    EXPECT_EQ(lumen::LumG::signals->preStateCreate->handlers.size(), listening - 1);
}

TEST_F(Atlas, ClearStartsAfreshAndDestroyEndsTheAtlas) {
    Ref<LumAtlas> a = atlas("again", false, 1, false, std::pair{64.0, 64.0});
    add(*a, 30, 20, "a");
    add(*a, 40, 40, "b");
    // held so that its address cannot be reused by the new collection
    Ref<LumAtlasFrames> before(a->getAtlasFrames());
    ASSERT_NE(cache().get("again"), nullptr);
    a->createQueue();
    a->clear();
    EXPECT_EQ(cache().get("again"), nullptr);
    EXPECT_FALSE(a->bitmapData);
    EXPECT_TRUE(a->nodes->empty());
    EXPECT_TRUE(a->_tempStorage);  // the queue stays
    // The root returns to the minimum size, so the next bitmap starts at 0, 0 again.
    EXPECT_EQ(a->get_width(), 64);
    Ref<LumNode> first = add(*a, 10, 10, "c");
    EXPECT_EQ(boxOf(*first), (Box{0, 0, 11, 11}));
    LumAtlasFrames* after = a->getAtlasFrames();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before.get());
    EXPECT_EQ(after->get_numFrames(), 1);

    // An outside reference keeps the node object alive but not its contents: destroy() removes its
    // rectangle and its link to the atlas, so holders must not use it afterwards.
    Ref<LumNode> kept = first;
    a->destroy();
    EXPECT_FALSE(a->root);
    EXPECT_FALSE(a->nodes);
    EXPECT_FALSE(a->_tempStorage);
    EXPECT_EQ(cache().get("again"), nullptr);
    EXPECT_FALSE(kept->rect);  // every node taken apart
    EXPECT_FALSE(kept->atlas);
    EXPECT_THROW(a->addNode(Dynamic(pattern(2, 2)), std::string("late")), runtime::Exception);
}

// Runs the same operations through the runtime's reflection, where arguments and results pass as
// Dynamic. Only the name is given to the constructor, so the width of 31 also shows that the
// default border of 1 is filled in.
TEST_F(Atlas, ReachableByName) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.graphics.atlas.LumAtlas");
    ASSERT_NE(cls, nullptr);
    const Dynamic name[] = {Dynamic("byName")};
    Dynamic a = runtime::Type::createInstance(cls, name);
    ASSERT_NE(a.as<LumAtlas>(), nullptr);
    // This atlas was not made by atlas(), so it is added by hand for TearDown to destroy.
    made.emplace_back(a.as<LumAtlas>());
    Dynamic node = bitmap_test::call(a, "addNode", {Dynamic(pattern(30, 20)), Dynamic("n")});
    ASSERT_NE(node.as<LumNode>(), nullptr);
    EXPECT_EQ(runtime::Reflect::getProperty(node, "width").toInt(), 31);
    EXPECT_EQ(runtime::Reflect::getProperty(a, "width").toInt(), 128);
    EXPECT_EQ(runtime::Reflect::setProperty(a, "minWidth", 5000).toInt(), 128);
    EXPECT_NE(bitmap_test::call(a, "getLibGdxData", {}).toString().find("size: 30, 20"), std::string::npos);
    Dynamic queued = bitmap_test::call(a, "addToQueue", {Dynamic(pattern(4, 4)), Dynamic("q")});
    EXPECT_EQ(runtime::Reflect::field(a, "_tempStorage").arr().items.size(), 1u);
    bitmap_test::call(queued, "generateFromQueue", {});
    EXPECT_TRUE(bitmap_test::call(a, "hasNodeWithName", {Dynamic("q")}).toBool());
    EXPECT_NE(runtime::Reflect::getProperty(a, "graphic").as<LumGraphic>(), nullptr);
    EXPECT_NE(runtime::Type::resolveClass("lumen.graphics.atlas.LumNode"), nullptr);
    EXPECT_EQ(bitmap_test::callStatic("lumen.graphics.atlas.LumAtlas", "getNextPowerOfTwo", {100}).toInt(), 128);
    // The value has to arrive as a floating-point number; cut to 32 bits on the way, it would wrap
    // to a large positive one.
    EXPECT_EQ(bitmap_test::callStatic("lumen.graphics.atlas.LumAtlas", "getNextPowerOfTwo", {-2147483649.0}).toInt(), 1);
}

}  // namespace
