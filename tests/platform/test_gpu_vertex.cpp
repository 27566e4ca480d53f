// The packed vertex's half floats: rounding to nearest even, subnormals, overflow, NaN; and
// batches that hold their quads in the GPU's form.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "platform/BitmapData.hpp"
#include "platform/DrawBatch.hpp"
#include "platform/GpuVertex.hpp"
#include "platform/Shader.hpp"
#include "support/AllocationCounter.hpp"

using platform::BatchVertex;
using platform::DrawBatch;
using platform::fromHalf;
using platform::toHalf;
using platform::toHalves;

TEST(GpuVertex, HalfFloatsOfKnownValues) {
    struct Case {
        float value;
        uint16_t bits;
    };
    const Case cases[] = {
        {1.0f, 0x3C00},          {0.5f, 0x3800},         {-2.0f, 0xC000},        {0.0f, 0x0000},
        {-0.0f, 0x8000},         {255.0f, 0x5BF8},       {-255.0f, 0xDBF8},      {0.1f, 0x2E66},
        {1.0f / 3, 0x3555},      {65504.0f, 0x7BFF},     {65520.0f, 0x7C00},     {1e6f, 0x7C00},
        {6.1035156e-05f, 0x0400}, {5.9604645e-08f, 0x0001}, {2.9802322e-08f, 0x0000}, {1e-9f, 0x0000},
        {1.0009765625f, 0x3C01}, {1.00048828125f, 0x3C00},  // a tie rounds to even
        {1.00146484375f, 0x3C02},                            // a tie rounds up to even
        {std::numeric_limits<float>::infinity(), 0x7C00},   {-std::numeric_limits<float>::infinity(), 0xFC00},
    };
    for (const Case& c : cases) EXPECT_EQ(toHalf(c.value), c.bits) << c.value;
    const uint16_t nan = toHalf(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nan & 0x7C00, 0x7C00);
    EXPECT_NE(nan & 0x03FF, 0);
}

#ifdef __FLT16_MAX__
// Against the compiler's own conversion, over every exponent range.
TEST(GpuVertex, HalfFloatsMatchTheCompilersConversion) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<uint32_t> bits;
    std::uniform_int_distribution<int> exponent(-27, 16);
    std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
    for (int i = 0; i < 200000; ++i) {
        float f;
        if (i % 2) {  // any float at all
            const uint32_t b = bits(rng);
            std::memcpy(&f, &b, sizeof f);
        } else {  // the half range, subnormals included
            f = std::ldexp(mantissa(rng), exponent(rng)) * (bits(rng) & 1 ? -1.0f : 1.0f);
        }
        if (std::isnan(f)) continue;
        const _Float16 h = static_cast<_Float16>(f);
        uint16_t expected;
        std::memcpy(&expected, &h, sizeof expected);
        ASSERT_EQ(toHalf(f), expected) << f;
    }
}
#endif

// Eight at a time: the same bits as one at a time, or nothing written (and false) for a NaN.
TEST(GpuVertex, EightHalvesAtOnceMatchOneAtATime) {
    const float inf = std::numeric_limits<float>::infinity();
    const float groups[][8] = {
        {1.0f, 0.5f, -2.0f, 0.0f, -0.0f, 255.0f, -255.0f, 0.1f},
        {65504.0f, 65520.0f, 1e6f, -inf, inf, 6.1035156e-05f, 5.9604645e-08f, 2.9802322e-08f},
        {1.0009765625f, 1.00048828125f, 1.00146484375f, 1e-9f, 1.0f / 3, 128 / 255.0f, 3e-5f, -7e-8f},
    };
    for (const auto& values : groups) {
        uint16_t out[8];
        if (!toHalves(values, out)) continue;  // no such instruction here: toHalf serves
        for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], toHalf(values[i])) << values[i];
    }
    std::mt19937 rng(5);
    std::uniform_int_distribution<uint32_t> bits;
    for (int g = 0; g < 20000; ++g) {
        float values[8];
        for (float& f : values) {
            do {
                const uint32_t b = bits(rng) >> (g % 2 ? 0 : 3);  // every other group: small magnitudes
                std::memcpy(&f, &b, sizeof f);
            } while (std::isnan(f));
        }
        uint16_t out[8];
        if (!toHalves(values, out)) break;
        for (int i = 0; i < 8; ++i) ASSERT_EQ(out[i], toHalf(values[i])) << values[i];
    }
    float withNaN[8] = {1, 1, 1, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0};
    uint16_t untouched[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(toHalves(withNaN, untouched));
    for (uint16_t h : untouched) EXPECT_EQ(h, 7);
}

// Widening is exact: every half comes back through toHalf as itself.
TEST(GpuVertex, EveryHalfWidensAndNarrowsBackToItself) {
    for (uint32_t h = 0; h <= 0xFFFF; ++h) {
        const float f = fromHalf(uint16_t(h));
        if ((h & 0x7C00) == 0x7C00 && (h & 0x03FF) != 0) {
            ASSERT_TRUE(std::isnan(f)) << h;
            continue;
        }
        ASSERT_EQ(toHalf(f), h) << h << " widened to " << f;
    }
    EXPECT_EQ(fromHalf(0x3C00), 1.0f);
    EXPECT_EQ(fromHalf(0x0001), 5.9604645e-08f);
    EXPECT_EQ(fromHalf(0xFC00), -std::numeric_limits<float>::infinity());
}

namespace {

// A quad at x with one colour as half floats.
void addHalfQuad(DrawBatch& b, float x, const float (&colour)[8]) {
    uint16_t halves[8];
    for (int k = 0; k < 8; ++k) halves[k] = toHalf(colour[k]);
    const float xs[4] = {x, x + 1, x + 1, x}, ys[4] = {0, 0, 1, 1}, us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    b.addQuad(halves, xs, ys, us, vs);
}

// The vertex's colour as the GPU reads it, from what the batch gives back.
std::vector<uint16_t> halvesOf(const BatchVertex& v) {
    return {toHalf(v.mr), toHalf(v.mg), toHalf(v.mb), toHalf(v.ma), toHalf(v.orr), toHalf(v.og), toHalf(v.ob), toHalf(v.oa)};
}

}  // namespace

// Quads written in the GPU's form stay lean until one has an offset; earlier quads keep their
// colours through the widening, and geometry added the other way takes them all along, the
// half floats unchanged.
TEST(GpuVertex, PackedBatchesWidenAndUnpackWithoutChangingAValue) {
    const float tint[8] = {0.5f, 0.3f, 1, 0.7f, 0, 0, 0, 0};
    const float offset[8] = {1, 1, 1, 1, 0.2f, -0.1f, 0.5f, 0};
    const float negativeZero[8] = {1, 1, 1, 1, 0, -0.0f, 0, 0};
    struct Case {
        const char* what;
        std::vector<const float (*)[8]> quads;
        bool lean;
    };
    const Case cases[] = {
        {"lean only", {&tint, &tint}, true},
        {"offset after lean", {&tint, &offset, &tint}, false},
        {"a negative zero offset", {&tint, &negativeZero}, false},
    };
    for (const Case& c : cases) {
        for (int tail = 0; tail < 3; ++tail) {  // nothing more, a BatchVertex quad, triangles
            DrawBatch b(0);
            for (size_t q = 0; q < c.quads.size(); ++q) addHalfQuad(b, float(q), *c.quads[q]);
            EXPECT_EQ(b.lean(), c.lean) << c.what;
            if (tail == 0) {
                EXPECT_NE(b.packed(), nullptr) << c.what;
            }
            if (tail == 1) b.addQuad(9, 0, 1, 1, 0, 0, 1, 1);
            const BatchVertex triangle[3] = {{9, 0}, {10, 0}, {9, 1}};
            if (tail == 2) b.addTriangles(triangle);
            if (tail > 0) {
                EXPECT_EQ(b.packed(), nullptr) << c.what;
            }
            EXPECT_EQ(b.lean(), c.lean) << c.what << " " << tail;
            const size_t extra = tail == 0 ? 0 : tail == 1 ? 4 : 3;
            ASSERT_EQ(b.vertexCount(), c.quads.size() * 4 + extra) << c.what;
            const BatchVertex* v = b.vertices();
            for (size_t q = 0; q < c.quads.size(); ++q)
                for (int k = 0; k < 4; ++k) {
                    const BatchVertex& corner = v[q * 4 + size_t(k)];
                    std::vector<uint16_t> expected;
                    for (float f : *c.quads[q]) expected.push_back(toHalf(f));
                    EXPECT_EQ(halvesOf(corner), expected) << c.what << " quad " << q;
                    EXPECT_EQ(corner.x, float(q) + (k == 1 || k == 2 ? 1 : 0)) << c.what;
                    EXPECT_EQ(corner.v, k >= 2 ? 1.0f : 0.0f) << c.what;
                }
            const uint32_t* idx = b.indices();
            ASSERT_EQ(b.indexCount(), c.quads.size() * 6 + (tail == 0 ? 0 : tail == 1 ? 6 : 3)) << c.what;
            EXPECT_EQ(idx[6], 4u);
            EXPECT_EQ(idx[b.indexCount() - 1], uint32_t(b.vertexCount() - 1)) << c.what << " " << tail;
        }
    }
    // A cleared batch starts lean again.
    DrawBatch b(0);
    addHalfQuad(b, 0, offset);
    b.clear();
    addHalfQuad(b, 0, tint);
    EXPECT_TRUE(b.lean());
    EXPECT_EQ(b.vertexCount(), 4u);
}

namespace {

std::vector<BatchVertex> verticesOf(const DrawBatch& b) {
    const BatchVertex* v = b.vertices();
    return std::vector<BatchVertex>(v, v + b.vertexCount());
}

bool sameVertices(const std::vector<BatchVertex>& a, const std::vector<BatchVertex>& b) {
    // Empty vectors may hold no storage at all, and memcmp takes no null pointer.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(BatchVertex)) == 0);
}

}  // namespace

// A batch that takes another's quads gets them as they were, whatever form either holds, and
// the giver is left empty.
TEST(GpuVertex, TakenQuadsArriveUnchanged) {
    const float tint[8] = {0.5f, 0.3f, 1, 0.7f, 0, 0, 0, 0};
    const float offset[8] = {1, 1, 1, 1, 0.2f, -0.1f, 0.5f, 0};
    const BatchVertex triangle[3] = {{9, 0}, {10, 0}, {9, 1}};
    struct Case {
        const char* what;
        void (*give)(DrawBatch&, const float (&)[8], const float (&)[8], const BatchVertex (&)[3]);
        bool takerHasAQuad;
    };
    const Case cases[] = {
        {"lean", [](DrawBatch& b, const auto& t, const auto&, const auto&) { addHalfQuad(b, 0, t), addHalfQuad(b, 1, t); },
         false},
        {"with offsets",
         [](DrawBatch& b, const auto& t, const auto& o, const auto&) { addHalfQuad(b, 0, t), addHalfQuad(b, 1, o); },
         false},
        {"onto a quad", [](DrawBatch& b, const auto& t, const auto&, const auto&) { addHalfQuad(b, 0, t); }, true},
        {"floats", [](DrawBatch& b, const auto&, const auto&, const auto&) { b.addQuad(3, 0, 1, 1, 0, 0, 1, 1); },
         false},
        {"triangles",
         [](DrawBatch& b, const auto& t, const auto&, const auto& tri) { addHalfQuad(b, 0, t), b.addTriangles(tri); },
         false},
        {"nothing", [](DrawBatch&, const auto&, const auto&, const auto&) {}, false},
    };
    for (const Case& c : cases) {
        DrawBatch giver(0), taker(0);
        c.give(giver, tint, offset, triangle);
        if (c.takerHasAQuad) addHalfQuad(taker, 5, offset);
        std::vector<BatchVertex> expected = verticesOf(taker);
        for (const BatchVertex& v : verticesOf(giver)) expected.push_back(v);
        const size_t indices = taker.indexCount() + giver.indexCount();
        const bool lean = taker.lean() && giver.lean();
        taker.takeQuads(giver);
        EXPECT_TRUE(sameVertices(verticesOf(taker), expected)) << c.what;
        EXPECT_EQ(taker.indexCount(), indices) << c.what;
        EXPECT_EQ(taker.lean(), lean) << c.what;
        EXPECT_EQ(giver.vertexCount(), 0u) << c.what;
        EXPECT_TRUE(giver.empty()) << c.what;
    }
}

// A writer and a taker that trade quads frame after frame allocate nothing once both have had
// the room: the storage goes back and forth instead of being made again.
TEST(GpuVertex, BatchesTradingQuadsSettleWithoutAllocating) {
    const float tint[8] = {0.5f, 0.3f, 1, 0.7f, 0, 0, 0, 0};
    DrawBatch writer(0), taker(0);
    long allocations = 0;
    for (int frame = 0; frame < 8; ++frame) {
        bmtest::AllocationScope scope;
        taker.clear();
        for (int q = 0; q < 500; ++q) addHalfQuad(writer, float(q), tint);
        taker.takeQuads(writer);
        ASSERT_EQ(taker.vertexCount(), 2000u);
        if (frame >= 2) allocations += scope.allocations();
    }
    EXPECT_EQ(allocations, 0);
}
