// The draw stack: which draws share an item, the spare lists, and what the items hold.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "CameraFixture.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/display/DisplayGraphics.hpp"
#include "lumen/graphics/display/ShaderInput.hpp"
#include "lumen/graphics/display/ShaderParameter.hpp"
#include "lumen/graphics/tile/LumDrawQuadsItem.hpp"
#include "lumen/graphics/tile/LumDrawTrianglesItem.hpp"
#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumCamera;
using lumen::LumDrawBaseItem;
using lumen::LumDrawItemType;
using lumen::LumDrawQuadsItem;
using lumen::LumDrawTrianglesItem;
using lumen::LumGraphicsShader;
using lumen::LumMatrix;
using lumen::LumRect;
using lumen::test::Art;
using lumen::test::solidArt;
using platform::BlendMode;
using platform::ColorTransform;
using runtime::Ref;

namespace {

// Gives each test a fresh camera, two 4 by 4 pictures in different colours and a matrix that
// places a frame at (5, 6). The spare lists and the draw call counter are static, so they outlast
// a test and its camera.
class DrawItems : public lumen::test::CameraTest {
public:
    void SetUp() override {
        CameraTest::SetUp();
        // The counter is shared by the whole process. Without this, the draw calls of earlier
        // tests would be added to the counts compared below.
        LumDrawBaseItem::drawCalls = 0;
        camera = runtime::make<LumCamera>();
        a = solidArt(4, 4, 0xFFFF0000);
        b = solidArt(4, 4, 0xFF00FF00);
    }
    void TearDown() override {
        // Ended as the camera front end ends the cameras it removes.
        if (camera) camera->destroy();
        camera = nullptr;
        CameraTest::TearDown();
    }

    // Follows the one chain that links quad and triangle items together in draw order, so its
    // length is the number of batches started since the stack was last cleared.
    size_t chainLength() const {
        size_t n = 0;
        for (LumDrawBaseItem* i = camera->_headOfDrawStack.get(); i; i = i->next.get()) ++n;
        return n;
    }

    // The defaults describe a plain draw: no transform, no blend, no smoothing and no shader. A
    // batching case can then change one argument and leave the rest of the key equal.
    void quad(const Art& art, ColorTransform* t = nullptr, std::optional<BlendMode> blend = std::nullopt,
              bool smooth = false, LumGraphicsShader* shader = nullptr) {
        camera->drawPixels(art.frame, nullptr, matrix, t, blend, smooth, shader);
    }
    // Uses a small triangle from (10, 10) to (20, 20), inside the camera's view, so it is not
    // culled and its item does render.
    void triangle(const Art& art) {
        const double v[] = {10, 10, 20, 10, 10, 20};
        const int32_t i[] = {0, 1, 2};
        const double uv[] = {0, 0, 1, 0, 0, 1};
        camera->drawTriangles(art.graphic.get(), v, i, uv);
    }

    Ref<LumCamera> camera;
    Art a, b;
    LumMatrix matrix{1, 0, 0, 1, 5, 6};
};

// A sequence of draws and the number of items it should leave. The same number is expected of the
// chain and of the draw calls made by rendering.
struct BatchCase {
    const char* what;
    std::function<void(DrawItems&)> draws;
    size_t items;
};

class BatchKeys : public DrawItems, public ::testing::WithParamInterface<BatchCase> {};

// The chain is counted before rendering and the draw calls after it. The two agree here because no
// item in these cases is empty; an item whose triangles were all culled would be in the chain
// without making a draw call.
TEST_P(BatchKeys, OnlyTheLastItemWithAnEqualKeyIsExtended) {
    GetParam().draws(*this);
    EXPECT_EQ(chainLength(), GetParam().items);
    camera->render();
    EXPECT_EQ(LumDrawBaseItem::drawCalls, int32_t(GetParam().items));
}

// One multiplier goes to red, green and blue while alpha stays 1, and the offsets reach only red
// and alpha. So transform(1) is neutral, and transform(1, 0, 10) differs from neutral in the alpha
// offset alone.
Ref<ColorTransform> transform(double rm, double ro = 0, double ao = 0) {
    return runtime::make<ColorTransform>(rm, rm, rm, 1, ro, 0, 0, ao);
}

INSTANTIATE_TEST_SUITE_P(
    Camera, BatchKeys,
    ::testing::Values(
        BatchCase{"same_key", [](DrawItems& t) { t.quad(t.a), t.quad(t.a); }, 1},
        BatchCase{"graphics_alternate", [](DrawItems& t) { t.quad(t.a), t.quad(t.b), t.quad(t.a); }, 3},
        BatchCase{"blend_changes", [](DrawItems& t) { t.quad(t.a), t.quad(t.a, nullptr, BlendMode::ADD); }, 2},
        BatchCase{"no_blend_is_not_normal",
                  [](DrawItems& t) { t.quad(t.a), t.quad(t.a, nullptr, BlendMode::NORMAL); }, 2},
        BatchCase{"smoothing_changes", [](DrawItems& t) { t.quad(t.a), t.quad(t.a, nullptr, std::nullopt, true); }, 2},
        BatchCase{"shader_changes",
                  [](DrawItems& t) {
                      auto s = runtime::make<LumGraphicsShader>();
                      // The other arguments equal those of the first quad, so the shader alone
                      // splits the batch.
                      t.quad(t.a), t.quad(t.a, nullptr, std::nullopt, false, s.get());
                  },
                  2},
        BatchCase{"multipliers_change",
                  [](DrawItems& t) {
                      auto c = transform(0.5);
                      t.quad(t.a), t.quad(t.a, c.get());
                  },
                  2},
        BatchCase{"offsets_change",
                  [](DrawItems& t) {
                      // The multipliers are all 1, so the alpha offset of 10 is what splits the
                      // batch. An alpha offset is part of the key although an alpha multiplier is
                      // not.
                      auto c = transform(1, 0, 10);
                      t.quad(t.a), t.quad(t.a, c.get());
                  },
                  2},
        BatchCase{"neutral_transform_batches",
                  [](DrawItems& t) {
                      auto c = transform(1);
                      c->alphaMultiplier = 0.5;  // alpha travels per vertex
                      t.quad(t.a), t.quad(t.a, c.get());
                  },
                  1},
        BatchCase{"triangles_split_quads", [](DrawItems& t) { t.quad(t.a), t.triangle(t.a), t.quad(t.a); }, 3},
        BatchCase{"triangles_share_despite_blend",
                  [](DrawItems& t) {
                      const double v[] = {10, 10, 20, 10, 10, 20};
                      const int32_t i[] = {0, 1, 2};
                      const double uv[] = {0, 0, 1, 0, 0, 1};
                      // These two draws differ only in blend mode, ADD against MULTIPLY, and still
                      // share one item, whereas quads with different blends do not.
                      t.camera->drawTriangles(t.a.graphic.get(), v, i, uv, nullptr, nullptr, BlendMode::ADD);
                      t.camera->drawTriangles(t.a.graphic.get(), v, i, uv, nullptr, nullptr, BlendMode::MULTIPLY);
                  },
                  1},
        BatchCase{"nothing_drawn", [](DrawItems&) {}, 0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(DrawItems, AThousandQuadsOfOneKeyAreOneItem) {
    for (int i = 0; i < 1000; ++i) {
        // The position changes with each quad and is not part of the key. It wraps at 300, so the
        // last quad, number 999, has tx 99.
        matrix.tx = i % 300;
        quad(a);
    }
    ASSERT_EQ(chainLength(), 1u);
    EXPECT_EQ(camera->_headTiles->numQuads(), 1000);
    EXPECT_EQ(camera->_drawnQuads.size(), 1000u);
    EXPECT_EQ(camera->_drawnQuads[999].tx, 999 % 300);
    // The record of a drawn quad leads back to its graphic through the frame's parent.
    EXPECT_EQ(camera->_drawnQuads[0].frame->parent.get(), a.graphic.get());
    camera->render();
    EXPECT_EQ(LumDrawBaseItem::drawCalls, 1);
    // One platform command for the whole item.
    ASSERT_EQ(camera->canvas->graphics().commands().size(), 1u);
    // Four corners for each of the 1000 quads.
    EXPECT_EQ(camera->canvas->graphics().commands()[0].batch.vertexCount(), 4000u);
}

TEST_F(DrawItems, ClearingReturnsEveryItemToTheSpareListsReset) {
    // Three draws with three different keys: quads of one picture, triangles of it, then quads of
    // the other. Clearing therefore has two quad items and one triangle item to give back.
    quad(a);
    triangle(a);
    quad(b);
    // This reference keeps the item alive through the clear, so the address looked for below
    // cannot have been reused by a different item.
    Ref<LumDrawQuadsItem> firstQuads(static_cast<LumDrawQuadsItem*>(camera->_headOfDrawStack.get()));
    camera->clearDrawStack();
    EXPECT_EQ(camera->_headOfDrawStack.get(), nullptr);
    EXPECT_EQ(camera->_currentDrawItem.get(), nullptr);
    EXPECT_EQ(camera->_headTiles.get(), nullptr);
    EXPECT_EQ(camera->_headTriangles.get(), nullptr);
    size_t spareQuads = 0;
    bool found = false;
    // The spare list has its own link, separate from the draw order link. It is static and may
    // already hold items from earlier tests, so the count below is a minimum and the reset is
    // checked on every item in it.
    for (LumDrawQuadsItem* q = LumCamera::_storageTilesHead.get(); q; q = q->nextQuads()) {
        ++spareQuads;
        found |= q == firstQuads.get();
        EXPECT_TRUE(q->rects.empty());
        EXPECT_EQ(q->graphics.get(), nullptr);
        // A spare item that kept its old link would pull items of a past frame into the chain it
        // is next used in.
        EXPECT_EQ(q->next.get(), nullptr);
    }
    EXPECT_TRUE(found);
    EXPECT_GE(spareQuads, 2u);
    ASSERT_NE(LumCamera::_storageTrianglesHead.get(), nullptr);
    EXPECT_TRUE(LumCamera::_storageTrianglesHead->vertices.empty());
    camera->clearDrawStack();  // a second clear changes nothing
    EXPECT_EQ(camera->_headTiles.get(), nullptr);

    // The spare items serve the next frame, and other cameras, without new ones.
    auto other = runtime::make<LumCamera>();
    // Read before the draw, because drawing takes the head off the spare list. The new camera's
    // first item must be this very object.
    const LumDrawQuadsItem* spare = LumCamera::_storageTilesHead.get();
    other->drawPixels(a.frame, nullptr, matrix);
    EXPECT_EQ(other->_headTiles.get(), spare);
}

// The numbers of a value list as the C++ view or the reflected field gives them.
template <class V>
std::vector<double> numbers(const V& v) {
    std::vector<double> out;
    for (size_t i = 0; i < v.size(); ++i) out.push_back(v[i]);
    return out;
}
// The same for a field read by name. A value that is no array gives an empty list, so a null field
// and an empty one look alike here; where the difference matters, the test asks isNull.
std::vector<double> numbers(const runtime::Dynamic& v) {
    std::vector<double> out;
    if (v.isArray())
        for (const runtime::Dynamic& x : v.arr().items) out.push_back(x.toFloat());
    return out;
}
// Writes the run out the given number of times: {0.5, 0.5, 0.5, 1} repeated 8 times is 32 values,
// the multipliers of two quads' eight corners.
std::vector<double> repeated(std::initializer_list<double> run, size_t times) {
    std::vector<double> out;
    for (size_t i = 0; i < times; ++i) out.insert(out.end(), run);
    return out;
}

TEST_F(DrawItems, QuadItemsHoldColourValuesPerVertexOnlyWhenColoured) {
    // Red, green and blue are halved, red gains 10 and alpha 20; with the alpha multiplier of 0.75
    // set next, every kind of colour value differs from neutral.
    auto t = transform(0.5, 10, 20);
    t->alphaMultiplier = 0.75;
    quad(a, t.get());
    quad(a, t.get());
    quad(a);  // no transform: a plain item of its own
    // The head is the first item made, the coloured one. The third quad started another item
    // behind it, so it does not appear in the counts below.
    LumDrawQuadsItem& coloured = *static_cast<LumDrawQuadsItem*>(camera->_headOfDrawStack.get());
    EXPECT_TRUE(coloured.colored);
    EXPECT_TRUE(coloured.hasColorOffsets);
    // Four values a quad for the rectangle, six for the matrix; per vertex an alpha, red,
    // green and blue multipliers and 1, and four offsets.
    EXPECT_EQ(coloured.rects.size(), 8u);
    EXPECT_EQ(coloured.transforms.size(), 12u);
    EXPECT_EQ(coloured.alphas, repeated({0.75}, 8));
    ASSERT_TRUE(coloured.colorMultipliers && coloured.colorOffsets);
    // The fourth value stays 1 although the transform's alpha is 0.75: the alpha multiplier is
    // kept in the alphas list alone.
    EXPECT_EQ(*coloured.colorMultipliers, repeated({0.5, 0.5, 0.5, 1}, 8));
    EXPECT_EQ(*coloured.colorOffsets, repeated({10, 0, 0, 20}, 8));

    // A quad without a transform in a coloured item gets neutral values at each corner; one
    // with a transform in a plain item keeps only its alpha.
    coloured.addQuad(a.frame, matrix, nullptr);
    EXPECT_EQ(coloured.rects.size(), 12u);
    EXPECT_EQ(coloured.transforms.size(), 18u);
    EXPECT_EQ(coloured.alphas.size(), 12u);
    // Three quads have 12 corners, each with four values. The lists must grow in step, since a
    // corner's values are found by its position in them.
    EXPECT_EQ(coloured.colorMultipliers->size(), 48u);
    EXPECT_EQ(coloured.colorOffsets->size(), 48u);
    const std::vector<double> alphas = numbers(coloured.alphas), multipliers = numbers(*coloured.colorMultipliers),
                              offsets = numbers(*coloured.colorOffsets);
    // The first two quads fill 8 alphas and 8 times 4, or 32, values in each colour list. What
    // follows belongs to the quad just added, so only that part is compared with neutral values.
    EXPECT_EQ(std::vector<double>(alphas.begin() + 8, alphas.end()), repeated({1}, 4));
    EXPECT_EQ(std::vector<double>(multipliers.begin() + 32, multipliers.end()), repeated({1, 1, 1, 1}, 4));
    EXPECT_EQ(std::vector<double>(offsets.begin() + 32, offsets.end()), repeated({0, 0, 0, 0}, 4));

    // Read by name, the item shows the same lists.
    const runtime::Dynamic item = runtime::Dynamic::instance(&coloured);
    EXPECT_EQ(numbers(runtime::Reflect::field(item, "rects")), numbers(coloured.rects));
    EXPECT_EQ(numbers(runtime::Reflect::field(item, "transforms")), numbers(coloured.transforms));
    EXPECT_EQ(numbers(runtime::Reflect::field(item, "alphas")), alphas);
    EXPECT_EQ(numbers(runtime::Reflect::field(item, "colorMultipliers")), multipliers);
    EXPECT_EQ(numbers(runtime::Reflect::field(item, "colorOffsets")), offsets);

    // Made directly instead of through the camera, so neither colour flag is set even though the
    // quad comes with a tinted transform.
    auto plain = runtime::make<LumDrawQuadsItem>();
    t->alphaMultiplier = 0.25;
    plain->addQuad(a.frame, matrix, t.get());
    EXPECT_EQ(plain->rects.size(), 4u);
    EXPECT_EQ(plain->transforms.size(), 6u);
    EXPECT_EQ(plain->alphas, (std::vector<double>{0.25, 0.25, 0.25, 0.25}));
    EXPECT_EQ(numbers(runtime::Reflect::field(runtime::Dynamic::instance(plain.get()), "alphas")), repeated({0.25}, 4));
    EXPECT_FALSE(plain->colorMultipliers);
    EXPECT_TRUE(runtime::Reflect::field(runtime::Dynamic::instance(plain.get()), "colorMultipliers").isNull());
    // Quad items report no vertices and no triangles even when they hold a quad, so these counts
    // cannot tell whether such an item is empty.
    EXPECT_EQ(plain->get_numVertices(), 0);
    EXPECT_EQ(plain->get_numTriangles(), 0);

    // Reset empties the containers but keeps the batch fields.
    coloured.reset();
    EXPECT_TRUE(coloured.rects.empty());
    EXPECT_TRUE(coloured.alphas.empty());
    EXPECT_TRUE(coloured.colorMultipliers->empty());
    EXPECT_EQ(numbers(runtime::Reflect::field(item, "colorOffsets")), std::vector<double>{});
    // The flag outlives the reset, so code that reuses an item has to set it for the new batch.
    EXPECT_TRUE(coloured.colored);
}

// What an item hands the canvas: the vertices and bounds the canvas makes from the values its
// quads were added with, also when what the item wrote them with changed before it rendered.
struct HandOverCase {
    const char* what;
    std::function<void(DrawItems&)> draws;
};

class QuadHandOver : public DrawItems, public ::testing::WithParamInterface<HandOverCase> {};

template <class V>
std::vector<double> gathered(const V& values) {
    // Copies element by element through size and indexing, so it asks nothing else of the item's
    // list types.
    std::vector<double> out;
    for (size_t i = 0; i < values.size(); ++i) out.push_back(values[i]);
    return out;
}
// The first corner's `keep` values of each quad's `width`, as the canvas takes them (one alpha,
// three multipliers, four offsets a quad): the item hands out the same values at every corner.
template <class V>
std::vector<double> perQuad(const V& values, size_t width, size_t keep) {
    // With a width of 16 and 3 to keep, it takes values 0 to 2, then 16 to 18, and so on. Sixteen
    // is four corners of four values; the fourth multiplier, a constant 1, is dropped.
    std::vector<double> out;
    for (size_t q = 0; q * width < values.size(); ++q)
        for (size_t i = 0; i < keep; ++i) out.push_back(values[q * width + i]);
    return out;
}

// Each item is drawn a second time, straight into a separate graphics object from the lists the
// item shows, and the two commands are compared. Items and commands are walked together, so there
// must be one command for each item, in chain order.
TEST_P(QuadHandOver, TheCanvasGetsTheVerticesOfTheQuadsValues) {
    GetParam().draws(*this);
    camera->render();
    const auto commands = camera->canvas->graphics().commands();
    size_t k = 0;
    for (LumDrawBaseItem* i = camera->_headOfDrawStack.get(); i; i = i->next.get(), ++k) {
        // Stops the test before it reads past the end when an item made no command.
        ASSERT_LT(k, commands.size());
        const LumDrawQuadsItem& item = *static_cast<LumDrawQuadsItem*>(i);
        const auto& got = commands[k];

        platform::DisplayGraphics expected;
        auto fill = runtime::make<LumGraphicsShader>();
        // The texture comes from the command under test, not from the graphic, whose bitmap may
        // have been replaced or dropped by now.
        fill->bitmap->input = got.batch.texture();
        expected.beginShaderFill(fill.get());
        const std::vector<double> rects = gathered(item.rects), transforms = gathered(item.transforms),
                                  alphas = perQuad(item.alphas, 4, 1);
        std::vector<double> multipliers, offsets;
        platform::DisplayGraphics::QuadColors colors;
        colors.alphas = alphas;
        // A plain item is rebuilt from alphas only. Either flag is enough for the colour lists to
        // be passed, and multipliers and offsets then go together.
        if ((item.colored || item.hasColorOffsets) && item.colorMultipliers) {
            multipliers = perQuad(*item.colorMultipliers, 16, 3);
            offsets = perQuad(*item.colorOffsets, 16, 4);
            colors.multipliers = multipliers;
            colors.offsets = offsets;
        }
        expected.drawQuads(rects, transforms, colors);
        const auto& want = expected.commands()[0];

        // The counts must match first, because the comparison of bytes below reads the expected
        // number of vertices from both batches.
        ASSERT_EQ(got.batch.vertexCount(), want.batch.vertexCount()) << k;
        EXPECT_EQ(got.batch.lean(), want.batch.lean()) << k;
        // Compared byte for byte, so even a difference in the last bit of a coordinate fails;
        // there is no tolerance.
        EXPECT_EQ(std::memcmp(got.batch.vertices(), want.batch.vertices(),
                              want.batch.vertexCount() * sizeof(platform::BatchVertex)),
                  0)
            << "item " << k;
        EXPECT_EQ(std::vector<double>({got.minX, got.minY, got.maxX, got.maxY}),
                  std::vector<double>({want.minX, want.minY, want.maxX, want.maxY}))
            << k;
    }
    // The loop ends with the items, so this catches commands left over beyond them.
    EXPECT_EQ(k, commands.size());
}

INSTANTIATE_TEST_SUITE_P(
    Camera, QuadHandOver,
    ::testing::Values(
        HandOverCase{"plain_with_alphas",
                     [](DrawItems& t) {
                         auto half = transform(1);
                         // An alpha alone does not split the batch, so all three quads share one
                         // item with alphas 1, 0.5 and 1.
                         half->alphaMultiplier = 0.5;
                         t.quad(t.a), t.quad(t.a, half.get());
                         // A turned quad tests the bounds: its leftmost point is the bottom left
                         // corner, 20.25 - 0.8 * 4 = 17.05, and its rightmost the top right one,
                         // 20.25 + 0.5 * 4 = 22.25. Bounds taken from two opposite corners would
                         // be wrong.
                         t.matrix = LumMatrix(0.5, 0.8, -0.8, 0.5, 20.25, -3);
                         t.quad(t.a);
                     }},
        HandOverCase{"tinted_neighbours",
                     [](DrawItems& t) {
                         // Different tints still share an item, as the key asks whether there are
                         // multipliers and not what they are. The first two quads have equal
                         // values and the third differs, so values must be taken for each quad.
                         auto dim = transform(0.5), dimmer = transform(0.25);
                         t.quad(t.a, dim.get()), t.quad(t.a, dim.get()), t.quad(t.a, dimmer.get());
                     }},
        HandOverCase{"offsets_part_way",
                     [](DrawItems& t) {
                         auto offset = transform(1, 10, 20);
                         // The batch is started by hand so that quads without a transform can
                         // stand on both sides of one with offsets. Drawn through drawPixels, they
                         // would get items of their own.
                         LumDrawQuadsItem* item = t.camera->startQuadBatch(t.a.graphic.get(), false, true);
                         item->addQuad(t.a.frame, t.matrix, nullptr);
                         item->addQuad(t.a.frame, t.matrix, offset.get());
                         item->addQuad(t.a.frame, t.matrix, nullptr);
                     }},
        HandOverCase{"two_graphics", [](DrawItems& t) { t.quad(t.a), t.quad(t.b), t.quad(t.b); }},
        HandOverCase{"bitmap_replaced_by_a_larger_one",
                     [](DrawItems& t) {
                         t.quad(t.a);
                         // The quad is added with a 4 by 4 bitmap and rendered with an 8 by 16
                         // one. Vertices worked out early from the old size could differ from
                         // those made with the texture the draw really holds.
                         t.a.graphic->set_bitmap(runtime::make<platform::BitmapData>(8, 16, true, 0xFF0000FF));
                     }},
        HandOverCase{"bitmap_dropped",
                     [](DrawItems& t) {
                         t.quad(t.a);
                         // The bitmap is gone before rendering, yet the item must still produce
                         // its one command, since the test expects as many commands as items.
                         t.a.graphic->bitmap = nullptr;
                     }},
        HandOverCase{"rendered_again",
                     [](DrawItems& t) {
                         t.quad(t.a), t.quad(t.a);
                         t.camera->render();
                         // Only the canvas is emptied, not the draw stack, so the test's own
                         // render draws the same item again. Without this there would be two
                         // commands for one item.
                         t.camera->canvas->graphics().clear();
                     }},
        HandOverCase{"added_to_after_rendering",
                     [](DrawItems& t) {
                         t.quad(t.a);
                         t.camera->render();
                         t.camera->canvas->graphics().clear();
                         t.matrix.tx = 30;
                         // Rendering does not close the item, so this quad, with the same key,
                         // joins one that has already been drawn. Anything the item prepared in
                         // its first render has to take in the second quad at x 30.
                         t.quad(t.a);
                     }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(DrawItems, AnEmptyQuadItemRendersNothing) {
    auto item = runtime::make<LumDrawQuadsItem>();
    // The item has a graphic, so it is the lack of quads that makes render do nothing.
    item->graphics = a.graphic;
    LumDrawBaseItem::drawCalls = 0;
    item->render(camera.get());
    EXPECT_EQ(LumDrawBaseItem::drawCalls, 0);
    EXPECT_TRUE(camera->canvas->graphics().empty());
    for (auto mode : {BlendMode::ADD, BlendMode::MULTIPLY, BlendMode::SCREEN})
        EXPECT_EQ(LumDrawBaseItem::blendToInt(mode), 0);
    EXPECT_EQ(lumen::toString(LumDrawItemType::TRIANGLES), "LumDrawItemType.TRIANGLES");
}

TEST_F(DrawItems, ParameterValuesAreMadeWhenMissing) {
    // A parameter starts without a value list, so the first call has to make it. Booleans are
    // stored as 1 or 0, and the second call replaces the single entry instead of adding another.
    lumen::ShaderParameter p("flag", "bool", 0, false);
    LumDrawQuadsItem::setParameterValue(&p, true);
    ASSERT_TRUE(p.value);
    EXPECT_EQ(*p.value, std::vector<double>{1});
    LumDrawQuadsItem::setParameterValue(&p, false);
    EXPECT_EQ(*p.value, std::vector<double>{0});
    LumDrawQuadsItem::setParameterValue(nullptr, true);  // a shader without the switch
}

TEST_F(DrawItems, ARenderedQuadItemSetsTheShaderSwitchesAndBlend) {
    auto t = transform(0.5);
    quad(a, t.get(), BlendMode::ADD, true);
    camera->render();
    // The quad was drawn without a shader of its own, so the one belonging to the graphic is used,
    // and rendering leaves its settings in it.
    LumGraphicsShader& s = *a.graphic->shader;
    ASSERT_TRUE(s.hasTransform && s.hasTransform->value);
    EXPECT_EQ((*s.hasTransform->value)[0], 1);
    EXPECT_EQ((*s.hasColorTransform->value)[0], 1);
    EXPECT_EQ(s.bitmap->input.get(), a.bitmap.get());
    // The smoothing flag given with the quad arrives twice: as the linear filter of the shader's
    // bitmap input here and as the flag of the batch below.
    EXPECT_EQ(s.bitmap->filter, lumen::ShaderInputFilter::LINEAR);
    const auto& cmd = camera->canvas->graphics().commands().back();
    EXPECT_EQ(cmd.batch.blend(), BlendMode::ADD);
    EXPECT_EQ(cmd.batch.texture(), a.bitmap.get());
    EXPECT_TRUE(cmd.batch.smoothing());
    // The values of the moment are copied into the draw.
    ASSERT_GE(cmd.uniformCount, 2u);
}

// ---- triangles ----

TEST_F(DrawItems, TriangleMeshesAreCulledAgainstTheCameraBox) {
    auto item = runtime::make<LumDrawTrianglesItem>();
    auto box = LumRect::get(0, 0, 100, 100);
    const int32_t tri[] = {0, 1, 2};
    const double uv[] = {0, 0, 1, 0, 0, 1};
    // Culling goes by the mesh's bounding box, and a shared edge is no overlap: x from -10 to 0
    // against a box starting at 0 is culled. The corner mesh is kept because its bounds reach (5,
    // 5), although the triangle itself only touches the box at (0, 0).
    const struct {
        const char* what;
        std::vector<double> vertices;
        bool kept;
    } meshes[] = {
        {"left_of_the_box", {-30, 10, -20, 10, -20, 20}, false},
        {"touching_the_left_edge", {-10, 10, 0, 10, 0, 20}, false},
        {"inside", {10, 10, 20, 10, 10, 20}, true},
        {"overlapping_the_corner", {-5, -5, 5, -5, -5, 5}, true},
    };
    for (const auto& m : meshes) {
        // Sizes are taken before each mesh because the item keeps growing. A culled mesh must
        // leave both lists as they were; a kept one adds six coordinates and three indices.
        const size_t before = item->vertices.size(), indices = item->indices.size();
        item->addTriangles(m.vertices, tri, uv, nullptr, nullptr, box.get());
        EXPECT_EQ(item->vertices.size(), m.kept ? before + 6 : before) << m.what;
        EXPECT_EQ(item->indices.size(), m.kept ? indices + 3 : indices) << m.what;
        // The position counts coordinates, not vertices, so it equals the list's size after kept
        // and culled meshes alike.
        EXPECT_EQ(size_t(item->verticesPosition), item->vertices.size()) << m.what;
    }
    // The second kept mesh's indices are raised by the first one's vertex count.
    EXPECT_EQ(item->indices, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(item->get_numTriangles(), 2);

    // One vertex: kept only strictly inside.
    const double one[] = {50, 50};
    const double oneUv[] = {0, 0};
    // A mesh without indices is accepted. Its bounds have no width or height, so an ordinary
    // overlap test would not do for it.
    item->addTriangles(one, {}, oneUv, nullptr, nullptr, box.get());
    EXPECT_EQ(item->vertices.size(), 14u);
    // Two kept triangles gave 12 coordinates and the single point adds 2: 14 coordinates, or 7
    // vertices.
    EXPECT_EQ(item->get_numVertices(), 7);
    // x is 100, exactly on the right edge of the box, so the point counts as outside.
    const double edge[] = {100, 50};
    item->addTriangles(edge, {}, oneUv, nullptr, nullptr, box.get());
    EXPECT_EQ(item->vertices.size(), 14u);
}

TEST_F(DrawItems, MeshesAreMovedByAWeakPositionThatGoesBack) {
    auto item = runtime::make<LumDrawTrianglesItem>();
    auto at = lumen::LumPoint::weak(100, 200);
    // Measured after the point was taken, so the rise by one at the end is that point going back
    // to the pool. The caller must not use a weak point after passing it in.
    const int32_t before = lumen::LumPoint::poolSize();
    const double v[] = {1, 2, 3, 4, 5, 6};
    const double uv[] = {0, 0, 1, 0, 0, 1};
    const int32_t tri[] = {0, 1, 2};
    // Large enough to hold the mesh after the move, where it runs from (101, 202) to (105, 206),
    // so nothing is culled.
    auto box = LumRect::get(0, 0, 1000, 1000);
    item->addTriangles(v, tri, uv, nullptr, at.get(), box.get());
    EXPECT_EQ(item->vertices[0], 101);
    EXPECT_EQ(item->vertices[1], 202);
    EXPECT_EQ(lumen::LumPoint::poolSize(), before + 1);
}

TEST_F(DrawItems, ColouredTriangleItemsKeepOneColourPerVertex) {
    auto item = runtime::make<LumDrawTrianglesItem>();
    const double v[] = {1, 1, 5, 1, 1, 5};
    const double uv[] = {0, 0, 1, 0, 0, 1};
    const int32_t tri[] = {0, 1, 2};
    const std::vector<int32_t> colors = {1, 2, 3};
    item->addTriangles(v, tri, uv, &colors);
    // Colours passed to an item that is not coloured are dropped, though its vertices are still
    // added.
    EXPECT_TRUE(item->colors.empty());  // not a coloured item
    item->colored = true;
    item->addTriangles(v, tri, uv, &colors);
    // Only the second mesh's colours are here: the first mesh's vertices have no entries, because
    // the flag was set after they were added.
    EXPECT_EQ(item->colors, colors);
    EXPECT_EQ(item->colorsPosition, 3);

    // A multiplier becomes a byte by scaling with 255, rounding and clamping: 0.5 gives 127.5 and
    // so 128, 1.2 is cut to 255 and -1 to 0.
    const struct {
        double multiplier;
        uint32_t channel;
    } cases[] = {{0.5, 128}, {1.2, 255}, {-1, 0}, {1, 255}};
    for (const auto& k : cases) {
        // Only the colours are emptied between rounds, so that entry 0 is the new quad's first
        // corner. The other lists go on growing and are not looked at here.
        item->colors.clear();
        auto t = runtime::make<ColorTransform>(k.multiplier, 1, 1, 1);
        item->addQuad(a.frame, matrix, t.get());
        ASSERT_EQ(item->colors.size(), 4u);
        // Red sits in bits 16 to 23 and alpha in the top eight. The cast to unsigned keeps the
        // shift from dragging in the sign bit, which is set whenever alpha is 128 or more.
        EXPECT_EQ((uint32_t(item->colors[0]) >> 16) & 0xFF, k.channel) << k.multiplier;
        EXPECT_EQ(uint32_t(item->colors[3]) >> 24, 0xFFu);
    }
    item->colors.clear();
    item->addQuad(a.frame, matrix, nullptr);
    // Without a transform each channel is full, which is opaque white and leaves the picture's own
    // colours unchanged.
    EXPECT_EQ(uint32_t(item->colors[0]), 0xFFFFFFFFu);
}

TEST_F(DrawItems, AFrameAsTwoTriangles) {
    auto item = runtime::make<LumDrawTrianglesItem>();
    // Doubles the 4 by 4 frame and moves it, so its right edge lands at 4 * 2 + 10 = 18 and its
    // bottom at 4 * 2 + 20 = 28.
    LumMatrix m(2, 0, 0, 2, 10, 20);
    item->addQuad(a.frame, m, nullptr);
    EXPECT_EQ(item->vertices, (std::vector<double>{10, 20, 18, 20, 18, 28, 10, 28}));
    // The corners run from top left to top right, bottom right and bottom left. The two triangles
    // share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(item->indices, (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(item->uvtData, (std::vector<double>{0, 0, 1, 0, 1, 1, 0, 1}));
    item->addQuad(a.frame, m, nullptr);
    // The second frame's indices start at 4, the number of vertices already held; without that
    // shift it would draw the first frame again.
    EXPECT_EQ(item->indices[6], 4);
    EXPECT_EQ(item->verticesPosition, 16);
    EXPECT_EQ(item->indicesPosition, 12);
}

TEST_F(DrawItems, BadMeshesAreRefusedWithAClearError) {
    auto item = runtime::make<LumDrawTrianglesItem>();
    const double v[] = {1, 1, 5, 1, 1, 5};
    const double uv[] = {0, 0, 1, 0, 0, 1};
    // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
    const int32_t outside[] = {0, 1, 3};
    // Two indices do not make a whole triangle.
    const int32_t two[] = {0, 1};
    EXPECT_THROW(item->addTriangles(v, outside, uv), runtime::Exception);
    EXPECT_THROW(item->addTriangles(v, two, uv), runtime::Exception);
    const int32_t tri[] = {0, 1, 2};
    // Four texture values cover two vertices, one short of the three in the mesh.
    EXPECT_THROW(item->addTriangles(v, tri, std::span<const double>(uv, 4)), runtime::Exception);
    // The checks come before anything is added, so three refused meshes leave the item empty and
    // fit for further use.
    EXPECT_TRUE(item->vertices.empty());
    try {
        item->addTriangles(v, outside, uv);
    } catch (const runtime::Exception& e) {
        // The message names the offending index, so the caller can find it in a large mesh.
        EXPECT_NE(std::string(e.what()).find("index 3"), std::string::npos) << e.what();
    }
}

TEST_F(DrawItems, InflateBoundsWidensOnEachSide) {
    auto r = LumRect::get(10, 10, 0, 0);
    // Takes in the point (5, 20): the left edge moves to 5 while the right stays at 10, giving
    // width 5, and the bottom moves from 10 to 20, giving height 10.
    LumDrawTrianglesItem::inflateBounds(r.get(), 5, 20);
    EXPECT_EQ(r->x, 5);
    EXPECT_EQ(r->width, 5);
    EXPECT_EQ(r->height, 10);
    // Moving the right edge to 30 gives 30 - 5 = 25. Raising the top to 0 must also lengthen the
    // height to 20, or the bottom edge would move up with it.
    LumDrawTrianglesItem::inflateBounds(r.get(), 30, 0);
    EXPECT_EQ(r->width, 25);
    EXPECT_EQ(r->y, 0);
    EXPECT_EQ(r->height, 20);
}

TEST_F(DrawItems, CulledTrianglesMayStartAnItemThatRendersNothing) {
    const double v[] = {-30, 10, -20, 10, -20, 20};
    const int32_t i[] = {0, 1, 2};
    const double uv[] = {0, 0, 1, 0, 0, 1};
    camera->drawTriangles(a.graphic.get(), v, i, uv);
    // The item is started before the mesh is culled, so the chain may hold an item without
    // vertices, and rendering has to pass over it.
    EXPECT_EQ(chainLength(), 1u);
    camera->render();
    EXPECT_EQ(LumDrawBaseItem::drawCalls, 0);
}

TEST_F(DrawItems, CopyPixelsPlacesTheFrameAtThePointPlusItsOffset) {
    a.frame->offset->set(3, 4);
    camera->copyPixels(a.frame, nullptr, nullptr, *lumen::LumPoint::get(100, 200));
    ASSERT_EQ(camera->_drawnQuads.size(), 1u);
    // 100 + 3 and 200 + 4: the frame's own offset is added to the point.
    EXPECT_EQ(camera->_drawnQuads[0].tx, 103);
    EXPECT_EQ(camera->_drawnQuads[0].ty, 204);
    EXPECT_THROW(camera->drawPixels(nullptr, nullptr, matrix), runtime::Exception);
}

}  // namespace

namespace {

// Blit rendering paints at once into the camera's buffer, in buffer pixels.
TEST_F(DrawItems, BlitCamerasPaintIntoTheirBuffer) {
    // Switched on before the camera below is made. The test uses that camera and not the
    // fixture's, which was made while blitting was still off.
    useBlitting();
    auto c = runtime::make<LumCamera>(0, 0, 40, 30);
    // At zoom 2 the 40 by 30 camera shows 20 by 15, and the rest is split evenly: (40 - 20) / 2 =
    // 10 and (30 - 15) / 2 = 7.5.
    c->set_zoom(2);  // the view starts (10, 7.5) into the surface
    c->checkResize();
    LumMatrix m(1, 0, 0, 1, 12, 10);
    c->drawPixels(a.frame, a.bitmap.get(), m);
    // The frame lands at (12 - 10, 10 - 7.5), or (2, 2.5), and is 4 pixels wide, so (3, 3) is
    // inside it and (1, 1) is not.
    EXPECT_EQ(c->buffer->getPixel32(3, 3), 0xFFFF0000u);
    EXPECT_EQ(c->buffer->getPixel32(1, 1), 0u);
    EXPECT_EQ(c->_headOfDrawStack.get(), nullptr);  // no items on this path

    // copyPixels moves by the view offsets, truncated: (30 - 10, 20 - 7).
    c->copyPixels(b.frame, b.bitmap.get(), nullptr, *lumen::LumPoint::get(30, 20));
    // This is the frame's top left pixel. The two checks after it look one pixel to the left and
    // one above, which pins the place exactly.
    EXPECT_EQ(c->buffer->getPixel32(20, 13), 0xFF00FF00u);
    EXPECT_EQ(c->buffer->getPixel32(19, 13), 0u);
    EXPECT_EQ(c->buffer->getPixel32(20, 12), 0u);

    // Triangles are culled by the camera's box, then painted.
    const double outside[] = {-30, -30, -20, -30, -30, -20};
    const double inside[] = {20, 20, 28, 20, 20, 28};
    const int32_t tri[] = {0, 1, 2};
    const double uv[] = {0, 0, 1, 0, 0, 1};
    // Wipes what the earlier draws painted, so that a single coloured pixel in the scan below
    // could only come from the mesh that should be culled.
    c->buffer->fillRect(c->buffer->rect(), 0);
    c->drawTriangles(a.graphic.get(), outside, tri, uv);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(c->buffer->getPixel32(x, y), 0u);
    c->drawTriangles(a.graphic.get(), inside, tri, uv);
    EXPECT_EQ(c->buffer->getPixel32(11, 13), 0xFFFF0000u);  // (21, 21) less the view offsets
    EXPECT_EQ(c->buffer->getPixel32(17, 19), 0u);           // beyond the diagonal
    // The shared vertex list holds the six coordinates of the last mesh alone, so it is refilled
    // for each draw and does not build up.
    EXPECT_TRUE(LumCamera::drawVertices.size() == 6u);
}

}  // namespace
