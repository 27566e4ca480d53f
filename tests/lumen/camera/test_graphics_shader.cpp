// The sprite shader's texts: what the system's shader texts declare becomes parameters, and
// the texts are adapted to the platform's inputs. Compiling them needs a window (see the
// drawing tests).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/graphics/display/ShaderInput.hpp"
#include "lumen/graphics/display/ShaderParameter.hpp"
#include "lumen/graphics/tile/LumGraphicsShader.hpp"
#include "runtime/Exception.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/ScriptBudget.hpp"
#include "support/AccountRoom.hpp"

using lumen::LumGraphicsShader;

namespace {

class CustomShader : public LumGraphicsShader {
public:
    explicit CustomShader(std::string fragment) : LumGraphicsShader(std::move(fragment), std::nullopt) {}
};

TEST(GraphicsShader, TheDefaultDeclaresItsParametersAndTheBitmap) {
    LumGraphicsShader s;
    ASSERT_NE(s.alpha.get(), nullptr);
    EXPECT_TRUE(s.alpha->isAttribute);
    EXPECT_EQ(s.alpha->type, "float");
    ASSERT_NE(s.colorMultiplier.get(), nullptr);
    EXPECT_EQ(s.colorMultiplier->type, "vec4");
    ASSERT_NE(s.hasTransform.get(), nullptr);
    EXPECT_FALSE(s.hasTransform->isAttribute);
    ASSERT_NE(s.hasColorTransform.get(), nullptr);
    ASSERT_NE(s.bitmap.get(), nullptr);
    EXPECT_EQ(s.bitmap->name, "bitmap");
    // The display layer's own inputs are not parameters; a name declared twice is one.
    EXPECT_EQ(s.getParameter("openfl_Alpha"), nullptr);
    EXPECT_EQ(s.parameters().size(), 5u);
    EXPECT_EQ(s.glFragmentSource, LumGraphicsShader::defaultGlFragmentSource());
}

TEST(GraphicsShader, ASubclassWithOnlyAFragmentKeepsTheDefaultVertexText) {
    CustomShader s(R"(
        // uniform float commentedOut;
        uniform float amount, other[2];
        uniform highp vec2 offset;
        uniform sampler2D mask;
        void main(void) { gl_FragColor = lumen_texture2D(bitmap, openfl_TextureCoordv) * amount; }
    )");
    EXPECT_EQ(s.glVertexSource, LumGraphicsShader::defaultGlVertexSource());
    EXPECT_NE(s.getParameter("amount"), nullptr);
    EXPECT_NE(s.getParameter("other"), nullptr);
    ASSERT_NE(s.getParameter("offset"), nullptr);
    EXPECT_EQ(s.getParameter("offset")->type, "vec2");
    EXPECT_EQ(s.getParameter("commentedOut"), nullptr);
    EXPECT_NE(s.getInput("mask"), nullptr);
    // It declares neither switch nor the bitmap: those stay empty.
    EXPECT_EQ(s.hasTransform.get(), nullptr);
    EXPECT_EQ(s.bitmap.get(), nullptr);
}

TEST(GraphicsShader, TheVertexTextReadsThePlatformInputs) {
    const std::string v = LumGraphicsShader::adaptVertexSource(LumGraphicsShader::defaultGlVertexSource());
    EXPECT_EQ(v.rfind("#version 120\n", 0), 0u);
    EXPECT_NE(v.find("uniform float openfl_Alpha;"), std::string::npos);
    EXPECT_NE(v.find("uniform vec4 openfl_ColorMultiplier;"), std::string::npos);
    EXPECT_EQ(v.find("attribute float alpha;"), std::string::npos);
    EXPECT_NE(v.find("alpha = float(bm_ColorMultiplier.w);"), std::string::npos);
    EXPECT_NE(v.find("openfl_Position = vec4(vec4(bm_Position, 0.0, 1.0));"), std::string::npos);
    // Versions and precision statements of the texts make way for the prelude's.
    const std::string w = LumGraphicsShader::adaptFragmentSource("#version 100\nprecision mediump float;\nvoid main(){}");
    EXPECT_EQ(w.find("#version 100"), std::string::npos);
    EXPECT_EQ(w.find("precision mediump"), std::string::npos);
}

}  // namespace

// Shaders made from one text share one kept copy of it; the copy goes with the last shader made
// from it, so a new text every frame keeps nothing once its shaders go; what the texts keep is
// counted in the one account, and a script's text past it is refused, stopping its call.
TEST(GraphicsShader, TextsAreSharedWhileShadersUseThemAndFreedWithTheLast) {
    using runtime::MemoryAccount;
    using runtime::ScriptBudget;
    auto text = [](int n) {
        return "uniform float amount" + std::to_string(n) + ";\n" + std::string(size_t(64) << 10, ' ') +
               "void main(void) { gl_FragColor = lumen_texture2D(bitmap, openfl_TextureCoordv) * amount" +
               std::to_string(n) + "; }";
    };
    const int64_t before = MemoryAccount::held();
    const int64_t shaders = MemoryAccount::held(MemoryAccount::Kind::Shaders);
    {
        CustomShader a(text(1));
        CustomShader b(text(1));
        EXPECT_EQ(&a.glFragmentSource, &b.glFragmentSource) << "one kept copy";
        EXPECT_EQ(&a.fragmentSource(), &b.fragmentSource());
        const int64_t one = MemoryAccount::held(MemoryAccount::Kind::Shaders) - shaders;
        EXPECT_GT(one, int64_t(128) << 10) << "as given and as compiled";
        {
            CustomShader c(text(2));
            EXPECT_GT(MemoryAccount::held(MemoryAccount::Kind::Shaders) - shaders, one + (int64_t(128) << 10));
            EXPECT_NE(c.getParameter("amount2"), nullptr);
        }
        EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Shaders) - shaders, one);
    }
    EXPECT_EQ(MemoryAccount::held(), before);
    {
        // Made again once freed: prepared afresh, not found dangling.
        CustomShader again(text(1));
        EXPECT_NE(again.getParameter("amount1"), nullptr);
        EXPECT_EQ(again.glFragmentSource, text(1));
    }
    {
        const bmtest::AccountRoom room(int64_t(640) << 10);
        std::vector<runtime::Ref<CustomShader>> kept;
        std::string error;
        const ScriptBudget::Call call({0, 0, size_t(1) << 30});
        for (int n = 0; n < 40 && error.empty(); ++n) {
            try {
                kept.push_back(runtime::make<CustomShader>(text(n)));
            } catch (const runtime::Exception& e) {
                error = e.what();
            }
        }
        EXPECT_GE(kept.size(), 2u);
        EXPECT_LT(kept.size(), 8u);
        EXPECT_EQ(error.rfind("not enough memory for shaders (", 0), 0u) << error;
        EXPECT_EQ(ScriptBudget::stopped(), ScriptBudget::Stop::Memory);
        EXPECT_LE(MemoryAccount::held(), MemoryAccount::limit());
    }
    EXPECT_EQ(MemoryAccount::held(), before);
}
