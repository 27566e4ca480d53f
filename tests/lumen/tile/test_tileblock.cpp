// Tile blocks: random tiles from a sheet stamped into a bitmap of their own, and the camera
// walls built from them.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/graphics/frames/LumFramesCollection.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/tile/LumTileblock.hpp"
#include "lumen/util/LumCollision.hpp"
#include "lumen/util/LumDirectionFlags.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Reflect.hpp"
#include "../test_sprite_fixture.hpp"

using lumen::LumCollision;
using lumen::LumG;
using lumen::LumTileblock;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// A sheet of `count` 16 x 16 tiles in a row, tile k filled with colour kColors[k].
const uint32_t kColors[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};

// Starts out fully transparent and paints tile k at x = k * tile, so sheet(2) is 32 x 16 with red
// at x 0 to 15 and green at x 16 to 31. `count` must not exceed the four entries of kColors.
Ref<platform::BitmapData> sheet(int count, int tile = 16) {
    auto b = runtime::make<platform::BitmapData>(count * tile, tile, true, 0);
    for (int k = 0; k < count; ++k) b->fillRect(platform::Rect{k * tile, 0, tile, tile}, kColors[k]);
    return b;
}

// Reads a block back as a list of tile numbers, so the tests can compare whole layouts with a
// replayed random sequence instead of single pixels.
class Tileblock : public sprite_test::SpriteTest {
protected:
    // The colour index of each cell (-1 empty), checking that every cell is one flat tile.
    std::vector<int> cells(const LumTileblock& block, int tile = 16) {
        // Reads the block's own bitmap, not a rendered frame, so no camera is needed. Its sides
        // must be whole multiples of `tile`, or the inner loops would run past the edge.
        const platform::BitmapData& b = *block.graphic->bitmap;
        std::vector<int> out;
        for (int y = 0; y < b.height(); y += tile)
            for (int x = 0; x < b.width(); x += tile) {
                // The top-left pixel speaks for the whole cell; the loops below hold the other
                // pixels to the same colour, so a tile stamped off the grid fails here.
                const uint32_t c = b.getPixel32(x, y);
                for (int py = y; py < y + tile; ++py)
                    for (int px = x; px < x + tile; ++px) EXPECT_EQ(b.getPixel32(px, py), c) << px << "," << py;
                int index = -1;
                for (int k = 0; k < 4; ++k)
                    if (kColors[k] == c) index = k;
                // Colour 0 is an empty cell and rightly stays -1. Any other colour outside kColors
                // would also give -1, so this check keeps it from passing as empty.
                if (c != 0) {
                    EXPECT_GE(index, 0) << x << "," << y;
                }
                // Cells come out row by row, left to right. The seeded test relies on this order,
                // since it compares the list index by index with its own draws.
                out.push_back(index);
            }
        return out;
    }
};

}  // namespace

TEST_F(Tileblock, StartsAsAnInvisibleImmovableRectangleOfItsOwn) {
    auto a = runtime::make<LumTileblock>(5, 7, 30, 20);
    auto b = runtime::make<LumTileblock>(0, 0, 30, 20);
    EXPECT_EQ(a->x, 5);
    EXPECT_EQ(a->y, 7);
    EXPECT_EQ(a->width, 30);
    EXPECT_EQ(a->height, 20);
    EXPECT_FALSE(a->active);
    EXPECT_TRUE(a->immovable);
    EXPECT_FALSE(a->moves);
    ASSERT_TRUE(a->graphic && b->graphic);
    EXPECT_NE(a->graphic.get(), b->graphic.get());  // never shared
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) ASSERT_EQ(a->graphic->bitmap->getPixel32(x, y), 0u);
    EXPECT_EQ(a->tileSprite, nullptr);
    a->setTile(0, 0, 0);  // nothing loaded: nothing to stamp
    EXPECT_EQ(a->graphic->bitmap->getPixel32(0, 0), 0u);
}

TEST_F(Tileblock, GrowsToWholeTilesOrKeepsItsBitmap) {
    // 100 / 16 is 6.25 and 50 / 16 is 3.125, so the block needs 7 columns and 4 rows: 112 x 64
    // pixels and 28 cells.
    auto grown = runtime::make<LumTileblock>(0, 0, 100, 50);
    platform::BitmapData* before = grown->graphic->bitmap.get();
    EXPECT_EQ(grown->loadTiles(Dynamic(sheet(2)), 16, 16), grown.get());
    EXPECT_EQ(grown->graphic->bitmap->width(), 112);
    EXPECT_EQ(grown->graphic->bitmap->height(), 64);
    EXPECT_EQ(grown->width, 112);
    EXPECT_NE(grown->graphic->bitmap.get(), before);
    EXPECT_EQ(cells(*grown).size(), 7u * 4u);

    // 64 x 32 is already 4 x 2 whole tiles, so the same bitmap must be used again.
    auto kept = runtime::make<LumTileblock>(0, 0, 64, 32);
    // This colour is not in kColors, so any cell where it survived the reload would fail inside
    // cells().
    kept->graphic->bitmap->fillRect(platform::Rect{0, 0, 64, 32}, 0xFF123456u);  // cleared before filling
    platform::BitmapData* keptBitmap = kept->graphic->bitmap.get();
    // Reset so that a true value below can only come from loadTiles.
    kept->dirty = false;
    kept->loadTiles(Dynamic(sheet(2)), 16, 16, 2);
    EXPECT_EQ(kept->graphic->bitmap.get(), keptBitmap);
    EXPECT_TRUE(kept->dirty);
    const std::vector<int> got = cells(*kept);
    EXPECT_EQ(got.size(), 8u);
}

TEST_F(Tileblock, CellsFollowTheSeededGenerator) {
    // No empties: every cell gets a tile, each of the four frames shows up on a big block.
    auto full = runtime::make<LumTileblock>(0, 0, 160, 160);
    full->loadTiles(Dynamic(sheet(4)), 16, 16, 0);
    const std::vector<int> all = cells(*full);
    std::set<int> seen(all.begin(), all.end());
    // Equality of the sets also proves that no cell was empty, as a single -1 would add a fifth
    // member.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));

    // The same draws by hand: one per cell, one more per filled cell.
    for (int empties : {4, 1}) {
        // The block draws from this shared generator, so it has to be replaced before loadTiles
        // runs, with the same seed as the replay below.
        LumG::random = runtime::make<lumen::LumRandom>(777);
        auto block = runtime::make<LumTileblock>(0, 0, 128, 64);
        block->loadTiles(Dynamic(sheet(4)), 16, 16, empties);
        const std::vector<int> got = cells(*block);

        lumen::LumRandom r(777);
        std::vector<int> expected;
        int filled = 0;
        for (int i = 0; i < 32; ++i) {
            // With 4 frames and 4 empties a draw must exceed 4 / 8, so about half the cells fill;
            // with 1 empty it must exceed 1 / 5, so about four in five do.
            if (r.float_() * (4 + empties) > empties) {
                // The frame is drawn only for a filled cell. One draw more or less would shift
                // each later cell, so the order of calls matters as much as their results.
                expected.push_back(r.int_(0, 3));
                ++filled;
            } else {
                expected.push_back(-1);
            }
        }
        EXPECT_EQ(got, expected) << empties;
        // With both bounds the sequence is known to take each branch at least once; an all-empty
        // or all-filled block would prove little.
        EXPECT_GT(filled, 0);
        EXPECT_LT(filled, 32);
    }
}

TEST_F(Tileblock, TileSizesDefaultToTheSheetsSmallerSide) {
    struct Case {
        int w, h, frames;
    };
    // A 64 x 32 sheet gives 32-pixel tiles, two across; 32 x 64 gives two down; 48 x 48 is a
    // single tile.
    for (Case c : {Case{64, 32, 2}, Case{32, 64, 2}, Case{48, 48, 1}}) {
        auto block = runtime::make<LumTileblock>(0, 0, 64, 64);
        block->loadTiles(Dynamic(runtime::make<platform::BitmapData>(c.w, c.h, true, 0xFFFFFFFFu)));
        ASSERT_TRUE(block->tileSprite);
        EXPECT_EQ(block->tileSprite->numFrames, c.frames) << c.w << "x" << c.h;
        EXPECT_EQ(block->tileSprite->frameWidth, std::min(c.w, c.h));
        EXPECT_EQ(block->tileSprite->frameHeight, std::min(c.w, c.h));
    }
    // No sheet, or one the cache cannot give: the block is left as it was.
    auto block = runtime::make<LumTileblock>(0, 0, 20, 20);
    EXPECT_EQ(block->loadTiles(Dynamic()), block.get());
    EXPECT_EQ(block->loadTiles(Dynamic("no/such/tiles.png")), block.get());
    EXPECT_EQ(block->loadFrames(nullptr), block.get());
    EXPECT_EQ(block->tileSprite, nullptr);
    EXPECT_EQ(block->graphic->bitmap->width(), 20);

    // A collection without frames has no tile size to lay out by: the picture stays.
    block->graphic->bitmap->setPixel32(3, 3, 0xFF00FF00u);
    auto empty = runtime::make<lumen::LumFramesCollection>(block->graphic);
    EXPECT_EQ(block->loadFrames(empty.get(), 2), block.get());
    EXPECT_EQ(block->graphic->bitmap->width(), 20);
    EXPECT_EQ(block->graphic->bitmap->getPixel32(3, 3), 0xFF00FF00u);

    // Nor does a frame far past any int, as an atlas file may give.
    auto huge = runtime::make<lumen::LumFramesCollection>(block->graphic);
    // The source rectangle is an ordinary 16 x 16; only the width of 1e20 in the first point is
    // out of range, being far above the roughly 2.1e9 that a 32-bit int can hold.
    huge->addAtlasFrame(lumen::LumRect::get(0, 0, 16, 16), lumen::LumPoint::get(1e20, 16), lumen::LumPoint::get(0, 0));
    EXPECT_EQ(block->loadFrames(huge.get()), block.get());
    EXPECT_EQ(block->graphic->bitmap->width(), 20);
    EXPECT_EQ(block->graphic->bitmap->getPixel32(3, 3), 0xFF00FF00u);
}

TEST_F(Tileblock, SetTileStampsOneFrameAndReloadingReplacesThePicture) {
    auto block = runtime::make<LumTileblock>(0, 0, 64, 32);
    // Each cell fills with a chance of about 4 in 1,000,004, so for the eight cells together it is
    // about 1 in 31,000. The blank neighbours checked below depend on it.
    block->loadTiles(Dynamic(sheet(4)), 16, 16, 1000000);  // nearly surely empty
    Ref<lumen::LumSprite> brush = block->tileSprite;
    for (int k = 0; k < 4; ++k) {
        block->dirty = false;
        // Cell (2, 1) covers x 32 to 47 and y 16 to 31, so the two pixels read next are its
        // opposite corners.
        block->setTile(2, 1, k == 3 ? 4 : k);  // 4 wraps round to frame 0
        EXPECT_EQ(block->graphic->bitmap->getPixel32(32, 16), kColors[k == 3 ? 0 : k]);
        EXPECT_EQ(block->graphic->bitmap->getPixel32(47, 31), kColors[k == 3 ? 0 : k]);
        EXPECT_TRUE(block->dirty);
    }
    // The pixels just left and right of the cell show that the stamp did not spill over.
    EXPECT_EQ(block->graphic->bitmap->getPixel32(31, 16), 0u);
    EXPECT_EQ(block->graphic->bitmap->getPixel32(48, 16), 0u);
    block->setTile(0, 0, -1);  // no frame of that index: nothing stamped
    EXPECT_EQ(block->graphic->bitmap->getPixel32(0, 0), 0u);

    // One frame and no empties leave a single possible result, so cells that were blank must now
    // be filled too.
    block->loadTiles(Dynamic(sheet(1)), 16, 16, 0);
    EXPECT_EQ(block->tileSprite, brush);  // reused
    for (int c : cells(*block)) EXPECT_EQ(c, 0);

    block->destroy();
    EXPECT_EQ(block->tileSprite, nullptr);
}

TEST_F(Tileblock, ReachableByName) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.tile.LumTileblock");
    ASSERT_NE(cls, nullptr);
    // The constructor arguments in order: x, y, width, height.
    const Dynamic args[] = {Dynamic(3), Dynamic(4), Dynamic(32), Dynamic(16)};
    Dynamic made = runtime::Type::createInstance(cls, args);
    auto* block = made.as<LumTileblock>();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->width, 32);
    const Dynamic load[] = {Dynamic(sheet(2)), Dynamic(16), Dynamic(16)};
    // The call by name has to hand back the same object, as the direct call does, so that calls
    // can be chained.
    EXPECT_EQ(runtime::Reflect::callMethod(made, "loadTiles", load).as<LumTileblock>(), block);
    // The fourth argument is left out here, and the first cell must still be filled.
    EXPECT_NE(block->graphic->bitmap->getPixel32(0, 0), 0u);
}

namespace {

// Whole-pixel position and size of one wall, with equality so that four walls can be compared as a
// vector.
struct Wall {
    int x, y, w, h;
    bool operator==(const Wall&) const = default;
};

// Camera position, view size, wall thickness and side, then the expected walls and the world
// bounds expected when they are adjusted.
struct WallCase {
    double cx, cy;
    int cw, ch, t;
    bool outside;
    Wall left, right, top, bottom;
    double bx, by, bw, bh;
};

// The tests change the global world bounds, so this fixture puts them back for whatever runs next.
class CameraWall : public sprite_test::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        saved_ = runtime::make<lumen::LumRect>();
        // Copies the values: the tests alter the same LumRect in place, so keeping a reference to
        // it would save nothing.
        saved_->copyFrom(LumG::worldBounds);
    }
    void TearDown() override {
        LumG::worldBounds->copyFrom(saved_);
        SpriteTest::TearDown();
    }

private:
    Ref<lumen::LumRect> saved_;
};

}  // namespace

TEST_F(CameraWall, FourWallsInsideOrOutsideTheView) {
    // Worked from the first case: the left wall is at 100 - 10 = 90, starts at 50 + 10 = 60 and is
    // 480 - 20 = 460 high, while the top one is 640 + 20 = 660 wide. In the third, flooring goes
    // downwards for negatives too: -20.25 + 4 = -16.25 becomes -17.
    const WallCase cases[] = {
        {100, 50, 640, 480, 10, true, {90, 60, 10, 460}, {740, 60, 10, 460}, {90, 40, 660, 10}, {90, 530, 660, 10},
         90, 40, 660, 500},
        {100, 50, 640, 480, 10, false, {100, 60, 10, 460}, {730, 60, 10, 460}, {100, 50, 640, 10},
         {100, 520, 640, 10}, 100, 50, 640, 480},
        // A view off whole pixels: the walls' corners are floored, the world bounds are not.
        {10.5, -20.25, 320, 240, 4, true, {6, -17, 4, 232}, {330, -17, 4, 232}, {6, -25, 328, 4},
         {6, 219, 328, 4}, 6.5, -24.25, 328, 248},
        {10.5, -20.25, 320, 240, 4, false, {10, -17, 4, 232}, {326, -17, 4, 232}, {10, -21, 320, 4},
         {10, 215, 320, 4}, 10.5, -20.25, 320, 240},
    };
    for (const WallCase& c : cases) {
        auto camera = runtime::make<lumen::LumCamera>(0, 0, c.cw, c.ch, 1);
        camera->x = c.cx;
        camera->y = c.cy;
        for (bool adjust : {false, true}) {
            // Set afresh on each pass to values no case expects, so both a missing adjustment and
            // an unwanted one show up.
            LumG::worldBounds->set(-1, -2, 3, 4);
            auto group = LumCollision::createCameraWall(camera.get(), c.outside, c.t, adjust);
            ASSERT_EQ(group->members.size(), 4u);
            std::vector<Wall> walls;
            for (const auto& m : group->members) {
                auto* block = dynamic_cast<LumTileblock*>(m.get());
                ASSERT_NE(block, nullptr);
                EXPECT_FALSE(block->active);
                EXPECT_TRUE(block->immovable);
                EXPECT_FALSE(block->moves);
                walls.push_back(Wall{int(block->x), int(block->y), int(block->width), int(block->height)});
            }
            // The order of the members is part of the check: left, right, top, bottom.
            EXPECT_EQ(walls, (std::vector<Wall>{c.left, c.right, c.top, c.bottom})) << c.cx << " " << c.outside;
            const lumen::LumRect& b = *LumG::worldBounds;
            if (adjust) {
                EXPECT_EQ(b.x, c.bx);
                EXPECT_EQ(b.y, c.by);
                EXPECT_EQ(b.width, c.bw);
                EXPECT_EQ(b.height, c.bh);
            } else {
                EXPECT_EQ(b.x, -1);
                EXPECT_EQ(b.height, 4);
            }
        }
    }
}

TEST_F(CameraWall, OutsideWallsLeaveTheCornerStripsBesideTheViewOpen) {
    auto camera = runtime::make<lumen::LumCamera>(0, 0, 640, 480, 1);
    camera->x = 100;
    camera->y = 50;
    auto group = LumCollision::createCameraWall(camera.get(), true, 10);
    // The left wall spans y 60 to 520 and the top one y 40 to 50. The probe covers y 52 to 56, in
    // the gap between them; at y 70 it meets the left wall, and at y 522 it is in the lower gap,
    // above the bottom wall at 530.
    auto probe = runtime::make<lumen::LumObject>(92, 52, 4, 4);  // beside the view's top-left corner
    EXPECT_FALSE(probe->overlaps(group.get()));
    probe->setPosition(92, 70);
    EXPECT_TRUE(probe->overlaps(group.get()));
    probe->setPosition(92, 522);
    EXPECT_FALSE(probe->overlaps(group.get()));

    // By name, with the optional flags left out.
    const Dynamic cls = Dynamic::classValue(runtime::Type::resolveClass("lumen.util.LumCollision"));
    // The empty Dynamic holds the place of the `outside` flag so that the thickness can follow it;
    // the last flag is absent altogether.
    const Dynamic args[] = {Dynamic::instance(camera.get()), Dynamic(), Dynamic(10)};
    Dynamic made = runtime::Reflect::callMethod(cls, "createCameraWall", args);
    auto* byName = made.as<lumen::LumGroup>();
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->members.size(), 4u);
}

TEST_F(CameraWall, EachWallStopsAnObjectMovingIntoIt) {
    // Walls inside a 320 x 240 view at the origin: left and right 10 wide, top and bottom 10 high.
    auto camera = runtime::make<lumen::LumCamera>(0, 0, 320, 240, 1);
    // Adjusting also sets the world bounds to the 320 x 240 view; TearDown restores them.
    auto walls = LumCollision::createCameraWall(camera.get(), false, 10, true);
    struct Case {
        const char* wall;
        double x, y, vx, vy;
        double endX, endY;
        int32_t touching;
    };
    // The left case goes from x 20 to 14 to 8, which is 2 pixels into the wall, and is pushed back
    // to 10. The right case reaches 302, where its right edge at 312 is past the wall at 310, and
    // returns to 300.
    const Case cases[] = {
        {"left", 20, 100, -300, 0, 10, 100, lumen::LumDirectionFlags::LEFT},
        {"right", 290, 100, 300, 0, 300, 100, lumen::LumDirectionFlags::RIGHT},
        {"top", 100, 20, 0, -300, 100, 10, lumen::LumDirectionFlags::UP},
        {"bottom", 100, 210, 0, 300, 100, 220, lumen::LumDirectionFlags::DOWN},
    };
    for (const Case& c : cases) {
        auto mover = runtime::make<lumen::LumObject>(c.x, c.y, 10, 10);
        mover->velocity->set(c.vx, c.vy);
        bool hit = false;
        for (int i = 0; i < 5; ++i) {
            // A step of 6 pixels is less than the 10-pixel walls, so the mover cannot jump across
            // one between two checks.
            mover->update(0.02);  // 6 pixels a step
            if (LumG::collide(mover.get(), walls.get())) {
                // Remembered across steps, because the approach takes more than one and later
                // steps need not report a collision.
                hit = true;
                EXPECT_EQ(int32_t(mover->touching), c.touching) << c.wall;
            }
        }
        EXPECT_TRUE(hit) << c.wall;
        EXPECT_DOUBLE_EQ(mover->x, c.endX) << c.wall;
        EXPECT_DOUBLE_EQ(mover->y, c.endY) << c.wall;
    }
    // The walls never give way.
    std::vector<Wall> after;
    for (const auto& m : walls->members) {
        auto* block = dynamic_cast<LumTileblock*>(m.get());
        after.push_back(Wall{int(block->x), int(block->y), int(block->width), int(block->height)});
    }
    EXPECT_EQ(after, (std::vector<Wall>{{0, 10, 10, 220}, {310, 10, 10, 220}, {0, 0, 320, 10}, {0, 230, 320, 10}}));
}
