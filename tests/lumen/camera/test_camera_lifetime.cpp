// What a camera lets go of when its frame's drawing is cleared, when it is destroyed and when
// the cameras are reset: nothing it drew with stays held, so no cycle outlives the camera.

#include <gtest/gtest.h>

#include "CameraFixture.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/tile/LumDrawQuadsItem.hpp"
#include "lumen/graphics/tile/LumDrawTrianglesItem.hpp"
#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"

using lumen::LumCamera;
using lumen::LumG;
using lumen::LumGraphicsShader;
using runtime::Ref;

namespace {

class CameraLifetime : public lumen::test::CameraTest {
protected:
    // Queues quads of `art` through `shader` and one triangle, as a frame's drawing does.
    static void drawWith(LumCamera& camera, const lumen::test::Art& art, LumGraphicsShader* shader) {
        lumen::LumMatrix m;
        for (int i = 0; i < 3; ++i) {
            m.setTo(1, 0, 0, 1, i * 5, 0);
            camera.drawPixels(art.frame, nullptr, m, nullptr, std::nullopt, false, shader);
        }
        const double v[] = {0, 0, 4, 0, 0, 4};
        const int32_t idx[] = {0, 1, 2};
        const double uv[] = {0, 0, 1, 0, 0, 1};
        camera.drawTriangles(art.graphic.get(), v, idx, uv);
    }
};

struct EndCase {
    const char* what;
    void (*end)(Ref<LumCamera>& camera);
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.what; }

class CameraEnds : public CameraLifetime, public ::testing::WithParamInterface<EndCase> {};

TEST_P(CameraEnds, LetsGoOfGraphicsAndShaders) {
    lumen::test::Art art = lumen::test::solidArt(4, 4, 0xFF00FF00);
    auto shader = runtime::make<LumGraphicsShader>();
    const int32_t graphicRefs = art.graphic->refCount(), shaderRefs = shader->refCount();
    auto camera = runtime::make<LumCamera>(0, 0, 64, 64);
    LumG::cameras->reset(camera.get());
    drawWith(*camera, art, shader.get());
    ASSERT_GT(art.graphic->refCount(), graphicRefs);
    ASSERT_GT(shader->refCount(), shaderRefs);

    GetParam().end(camera);
    EXPECT_EQ(art.graphic->refCount(), graphicRefs) << GetParam().what;
    EXPECT_EQ(shader->refCount(), shaderRefs) << GetParam().what;  // spare items keep no shader
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CameraEnds,
    ::testing::Values(EndCase{"frame's drawing cleared", [](Ref<LumCamera>& c) { c->clearDrawStack(); }},
                      EndCase{"destroyed", [](Ref<LumCamera>& c) { c->destroy(); }},
                      EndCase{"cameras reset", [](Ref<LumCamera>&) { LumG::cameras->reset(); }}));

// A destroyed camera, dropped by its last owner, is gone: nothing it made holds it.
TEST_F(CameraLifetime, ADestroyedCameraDiesWithItsLastReference) {
    lumen::test::Art art = lumen::test::solidArt(4, 4, 0xFFFF0000);
    auto camera = runtime::make<LumCamera>(0, 0, 64, 64);
    LumG::cameras->reset(camera.get());
    auto sprite = runtime::make<lumen::LumSprite>();
    camera->follow(sprite.get());
    drawWith(*camera, art, nullptr);
    LumG::cameras->reset();
    EXPECT_EQ(camera->refCount(), 1);
    EXPECT_EQ(sprite->refCount(), 1);
}

}  // namespace
