// A tile block drawn by a real camera into the window and read back (xvfb-run): each cell shows
// its tile or the background, as the seeded generator picked them.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "lumen/GameWindow.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/tile/LumTileblock.hpp"
#include "platform/BitmapData.hpp"
#include "platform/TestWindow.hpp"

using bmtest::nearColor;
using lumen::LumG;
using lumen::LumTileblock;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

const uint32_t kTiles[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
constexpr uint32_t kBackground = 0xFF000000u;

class TileblockOnScreen : public lumen::test::CameraWindow {};

TEST_F(TileblockOnScreen, CellsShowTheirTilesOrStayEmpty) {
    // Four 16 x 16 tiles in a row.
    auto sheet = make<platform::BitmapData>(64, 16, true, 0);
    for (int k = 0; k < 4; ++k) sheet->fillRect(platform::Rect{k * 16, 0, 16, 16}, kTiles[k]);

    const int32_t seed = 4242;
    LumG::random = make<lumen::LumRandom>(seed);
    auto block = make<LumTileblock>(40, 30, 96, 48);  // 6 x 3 cells
    block->loadTiles(Dynamic(sheet), 16, 16, 4);      // as many blanks as frames: half empty

    // The same draws by hand, one per cell and one more per filled cell.
    lumen::LumRandom replay(seed);
    std::vector<int> expected;
    int empty = 0;
    for (int i = 0; i < 18; ++i) {
        if (replay.float_() * 8 > 4) {
            expected.push_back(replay.int_(0, 3));
        } else {
            expected.push_back(-1);
            ++empty;
        }
    }
    ASSERT_GT(empty, 0);
    ASSERT_LT(empty, 18);

    Ref<platform::BitmapData> shot = frame([&] { block->draw(); });
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 6; ++column) {
            const int k = expected[size_t(row * 6 + column)];
            const uint32_t want = k < 0 ? kBackground : kTiles[k];
            const int left = 40 + column * 16, top = 30 + row * 16;
            // Corners and centre of the cell: a whole tile, not a blend of neighbours.
            for (auto [x, y] : {std::pair{left, top}, {left + 15, top}, {left, top + 15}, {left + 15, top + 15},
                                {left + 8, top + 8}})
                EXPECT_TRUE(nearColor(shot->getPixel32(x, y), want, 2)) << "cell " << column << "," << row;
        }
    // Nothing outside the block.
    int outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool inBlock = x >= 40 && x < 136 && y >= 30 && y < 78;
            if (!inBlock && (shot->getPixel32(x, y) & 0xFFFFFF) != 0) ++outside;
        }
    EXPECT_EQ(outside, 0);

    // A tile set by hand shows at once in its cell.
    block->setTile(5, 2, 1);
    shot = frame([&] { block->draw(); });
    EXPECT_TRUE(nearColor(shot->getPixel32(40 + 5 * 16 + 8, 30 + 2 * 16 + 8), kTiles[1], 2));
}

}  // namespace
