// Building GLSL programs, their parameter lists and typed setters, and drawing with a
// custom program. Needs a display.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TestWindow.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Renderer.hpp"
#include "platform/Shader.hpp"

using platform::BitmapData;
using platform::Rect;
using platform::Renderer;
using platform::Shader;
using platform::ShaderError;
using platform::ShaderParamType;
using runtime::Ref;

namespace {

using ShaderTest = bmtest::WindowTest;

// The fragment texts below are paired with this vertex text, so each varying they read, such as
// v_texCoord, has to be written here with the same type or the pair would not link.
const char* const kVertex = Shader::defaultVertexSource();

// Uses one uniform of every kind so none is optimised away.
const char* const kManyUniforms = R"(#version 120
uniform sampler2D bm_Texture;
uniform float u_float;
uniform vec2 u_vec2;
uniform vec3 u_vec3;
uniform vec4 u_vec4;
uniform int u_int;
uniform ivec2 u_ivec2;
uniform bool u_bool;
uniform mat2 u_mat2;
uniform mat3 u_mat3;
uniform mat4 u_mat4;
uniform float u_array[4];
uniform sampler2D u_second;
varying vec2 v_texCoord;
void main() {
    vec4 c = texture2D(bm_Texture, v_texCoord) + texture2D(u_second, v_texCoord);
    c.rg += u_vec2 + (u_mat2 * u_vec2);
    c.rgb += u_vec3 + u_mat3 * u_vec3;
    c += u_vec4 + u_mat4 * u_vec4;
    c.r += u_float + float(u_int + u_ivec2.x + u_ivec2.y) + u_array[0] + u_array[3];
    if (u_bool) c.g += 1.0;
    gl_FragColor = c;
}
)";

// Paints a uniform colour, premultiplied by the texture's alpha.
const char* const kSolid = R"(#version 120
uniform sampler2D bm_Texture;
uniform vec4 u_color;
uniform sampler2D u_mask;
uniform bool u_useMask;
varying vec2 v_texCoord;
void main() {
    float a = texture2D(bm_Texture, v_texCoord).a;
    vec4 c = u_color * a;
    if (u_useMask) c *= texture2D(u_mask, v_texCoord).r;
    gl_FragColor = c;
}
)";

}  // namespace

// Each text is wrong in one stage only, and the other stage is a default source, so the message
// has to name the right stage. The shaders are constructed outside the try blocks, so the error is
// expected from build() and not from the constructor.
TEST_F(ShaderTest, CompileErrorCarriesTheLog) {
    // The unknown identifier is something to search for in the log. Drivers word their errors
    // differently, but the name is expected to turn up in the text.
    Ref<Shader> bad(new Shader(kVertex, "#version 120\nvoid main() { gl_FragColor = undefined_thing; }\n"));
    try {
        bad->build();
        FAIL() << "compiled";
    } catch (const ShaderError& e) {
        EXPECT_NE(std::string(e.what()).find("fragment shader failed to compile"), std::string::npos) << e.what();
        EXPECT_NE(e.log().find("undefined_thing"), std::string::npos) << e.log();
        // what() has to contain the whole of log(), so a caller that prints only the exception's
        // message still sees what the driver said.
        EXPECT_NE(std::string(e.what()).find(e.log()), std::string::npos);
    }
    EXPECT_FALSE(bad->built());

    // Assigning a vec3 to gl_Position, which is a vec4, is a type error. There is no distinctive
    // name to look for here, so the log is only required not to be empty.
    Ref<Shader> badVertex(new Shader("#version 120\nvoid main() { gl_Position = vec3(1.0); }\n",
                                     Shader::defaultFragmentSource()));
    try {
        badVertex->build();
        FAIL() << "compiled";
    } catch (const ShaderError& e) {
        EXPECT_NE(std::string(e.what()).find("vertex shader failed to compile"), std::string::npos) << e.what();
        EXPECT_FALSE(e.log().empty());
    }
}

// Both texts compile on their own, and the mismatch shows only when the stages are joined. That
// separates the link error from the two compile errors.
TEST_F(ShaderTest, LinkErrorCarriesTheLog) {
    // The fragment stage reads a varying the vertex stage never declares.
    Ref<Shader> bad(new Shader(
        "#version 120\nattribute vec2 bm_Position;\nvoid main() { gl_Position = vec4(bm_Position, 0.0, 1.0); }\n",
        "#version 120\nvarying vec4 v_missing;\nvoid main() { gl_FragColor = v_missing; }\n"));
    try {
        bad->build();
        FAIL() << "linked";
    } catch (const ShaderError& e) {
        EXPECT_NE(std::string(e.what()).find("failed to link"), std::string::npos) << e.what();
        EXPECT_NE(e.log().find("v_missing"), std::string::npos) << e.log();
    }
}

// Nothing here calls build(), so asking for the uniforms or attributes has to be enough to get the
// program's lists.
TEST_F(ShaderTest, ListsAttributesAndUniformsWithTypes) {
    Ref<Shader> s(new Shader(kVertex, kManyUniforms));
    // Keying by name makes the comparison independent of the order in which the driver lists the
    // uniforms, which OpenGL leaves open.
    std::map<std::string, std::pair<ShaderParamType, int>> uniforms;
    for (const auto& u : s->uniforms()) uniforms[u.name] = {u.type, u.arraySize};
    // The whole maps are compared, so an extra uniform fails as surely as a missing one. bm_Matrix
    // comes from the vertex text. Plain uniforms have array size 1, while u_array is expected
    // under its bare name with size 4, not as u_array[0], the form OpenGL may report.
    const std::map<std::string, std::pair<ShaderParamType, int>> expected = {
        {"bm_Matrix", {ShaderParamType::Mat4, 1}},   {"bm_Texture", {ShaderParamType::Sampler2D, 1}},
        {"u_float", {ShaderParamType::Float, 1}},    {"u_vec2", {ShaderParamType::Vec2, 1}},
        {"u_vec3", {ShaderParamType::Vec3, 1}},      {"u_vec4", {ShaderParamType::Vec4, 1}},
        {"u_int", {ShaderParamType::Int, 1}},        {"u_ivec2", {ShaderParamType::IVec2, 1}},
        {"u_bool", {ShaderParamType::Bool, 1}},      {"u_mat2", {ShaderParamType::Mat2, 1}},
        {"u_mat3", {ShaderParamType::Mat3, 1}},      {"u_mat4", {ShaderParamType::Mat4, 1}},
        {"u_array", {ShaderParamType::Float, 4}},    {"u_second", {ShaderParamType::Sampler2D, 1}},
    };
    EXPECT_EQ(uniforms, expected);

    EXPECT_EQ(s->findUniform("nope"), nullptr);
    ASSERT_NE(s->findUniform("u_vec3"), nullptr);
    // OpenGL uses location -1 for a name that is not an active uniform, so a listed one must be at
    // 0 or above.
    EXPECT_GE(s->findUniform("u_vec3")->location, 0);

    // The default program uses all four vertex inputs.
    Ref<Shader> standard = Shader::createDefault();
    std::map<std::string, ShaderParamType> attributes;
    for (const auto& a : standard->attributes()) attributes[a.name] = a.type;
    const std::map<std::string, ShaderParamType> expectedAttributes = {
        {"bm_Position", ShaderParamType::Vec2},
        {"bm_TexCoord", ShaderParamType::Vec2},
        {"bm_ColorMultiplier", ShaderParamType::Vec4},
        {"bm_ColorOffset", ShaderParamType::Vec4},
    };
    EXPECT_EQ(attributes, expectedAttributes);
    // An input the program does not use is not listed (here the colour inputs, whose
    // varyings the fragment stage ignores).
    for (const auto& a : s->attributes()) EXPECT_NE(a.name, "bm_ColorOffset");
}

// The setters report a mismatch by throwing, so not throwing is the whole check. The values are
// neither read back nor drawn.
TEST_F(ShaderTest, TypedSettersAcceptTheirTypes) {
    Ref<Shader> s(new Shader(kVertex, kManyUniforms));
    Ref<BitmapData> tex(new BitmapData(1, 1));
    // The array lengths matter, because the setters check the number of values: 4 fits a vec4, a
    // float[4] and a 2x2 matrix, 9 a mat3 and 16 a mat4.
    const float f4[4] = {1, 2, 3, 4}, f3[3] = {1, 2, 3}, f9[9] = {}, f16[16] = {}, f2[2] = {1, 2};
    const int i2[2] = {1, 2};
    EXPECT_NO_THROW(s->setFloat("u_float", 1.5f));
    EXPECT_NO_THROW(s->setFloatArray("u_vec2", f2));
    EXPECT_NO_THROW(s->setFloatArray("u_vec3", f3));
    EXPECT_NO_THROW(s->setFloatArray("u_vec4", f4));
    EXPECT_NO_THROW(s->setFloatArray("u_array", f4));
    EXPECT_NO_THROW(s->setFloatArray("u_array", f2));  // a prefix of the array
    EXPECT_NO_THROW(s->setInt("u_int", 3));
    EXPECT_NO_THROW(s->setIntArray("u_ivec2", i2));
    EXPECT_NO_THROW(s->setBool("u_bool", true));
    EXPECT_NO_THROW(s->setMatrix("u_mat2", f4));
    EXPECT_NO_THROW(s->setMatrix("u_mat3", f9));
    EXPECT_NO_THROW(s->setMatrix("u_mat4", f16));
    EXPECT_NO_THROW(s->setSampler("u_second", tex));
}

// One wrong setter call and the fragments its error message must contain. The fragments are
// searched for separately, so their order in the message does not matter. The call receives a
// shader made from kManyUniforms, so uniform names in new cases should be chosen against that
// text.
struct BadSet {
    const char* what;
    std::function<void(Shader&)> call;
    std::vector<std::string> messageParts;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// BadSet. Without it a failing case would be shown as raw bytes instead of its label.
void PrintTo(const BadSet& b, std::ostream* os) { *os << b.what; }

// The window fixture is already a GoogleTest fixture, so only the parameter interface is added.
// Deriving from TestWithParam as well would bring in a second testing::Test base.
class ShaderSetterErrors : public ShaderTest, public ::testing::WithParamInterface<BadSet> {};

// Each case gets its own shader, so a rejected call cannot affect the next case. An exception that
// is not a runtime::Exception escapes the catch and fails the test too.
TEST_P(ShaderSetterErrors, NameTheUniformAndTheProblem) {
    Ref<Shader> s(new Shader(kVertex, kManyUniforms));
    try {
        GetParam().call(*s);
        FAIL() << GetParam().what << ": no error";
    } catch (const runtime::Exception& e) {
        for (const std::string& part : GetParam().messageParts)
            EXPECT_NE(std::string(e.what()).find(part), std::string::npos)
                << GetParam().what << ": " << e.what();
    }
}

namespace {
// The lengths are picked to miss their targets: two is short of a vec3, three is short of the four
// a mat2 needs, and five is one over a float[4]. Six is the subtle one, since it is exactly two
// vec3 values and is refused only because u_vec3 is not an array. They sit at namespace scope so
// that the lambdas below can use them without a capture.
const float kTwo[2] = {1, 2};
const float kThree[3] = {1, 2, 3};
const float kFive[5] = {1, 2, 3, 4, 5};
const float kSix[6] = {1, 2, 3, 4, 5, 6};
const int kOneInt[1] = {1};
}  // namespace

// The rows show that setters do not convert: an int is refused for a float and a bool for an int.
// An unknown name must also bring up an existing one, here u_float, in the message. In the last
// row the setter does fit the uniform's type, sampler2D, but bm_Texture is where the batch's own
// texture goes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShaderSetterErrors,
    ::testing::Values(
        BadSet{"unknown name", [](Shader& s) { s.setFloat("u_nope", 1); }, {"u_nope", "no active uniform", "u_float"}},
        BadSet{"float to vec3", [](Shader& s) { s.setFloat("u_vec3", 1); }, {"u_vec3", "vec3", "setFloat"}},
        BadSet{"int to float", [](Shader& s) { s.setInt("u_float", 1); }, {"u_float", "float", "setInt"}},
        BadSet{"bool to int", [](Shader& s) { s.setBool("u_int", true); }, {"u_int", "int", "setBool"}},
        BadSet{"float to sampler", [](Shader& s) { s.setFloat("u_second", 0); }, {"u_second", "sampler2D"}},
        BadSet{"matrix to vec4", [](Shader& s) { s.setMatrix("u_vec4", kFive); }, {"u_vec4", "setMatrix"}},
        BadSet{"sampler to float", [](Shader& s) { s.setSampler("u_float", nullptr); }, {"u_float", "float"}},
        BadSet{"two values for vec3", [](Shader& s) { s.setFloatArray("u_vec3", kTwo); }, {"u_vec3", "2 values"}},
        BadSet{"six values for one vec3", [](Shader& s) { s.setFloatArray("u_vec3", kSix); }, {"u_vec3", "6 values"}},
        BadSet{"five values for float[4]", [](Shader& s) { s.setFloatArray("u_array", kFive); }, {"u_array", "float[4]"}},
        BadSet{"three values for mat2", [](Shader& s) { s.setMatrix("u_mat2", kThree); }, {"u_mat2", "mat2"}},
        BadSet{"one int for ivec2", [](Shader& s) { s.setIntArray("u_ivec2", kOneInt); }, {"u_ivec2", "ivec2"}},
        BadSet{"the batch texture", [](Shader& s) { s.setSampler("bm_Texture", nullptr); }, {"bm_Texture"}}));

// The same draw is repeated with only the shader's values changed in between, so each new colour
// shows that a value set after a draw reaches the program at the next one.
TEST_F(ShaderTest, DrawsWithItsParametersAndPicksUpChanges) {
    Ref<Shader> solid(new Shader(kVertex, kSolid));
    // Opaque white gives an alpha of 1, so the solid program's output is u_color unchanged unless
    // the mask is on.
    Ref<BitmapData> tex(new BitmapData(4, 4, true, 0xFFFFFFFF));
    Ref<BitmapData> mask(new BitmapData(4, 4, true, 0xFF808080));
    const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    solid->setFloatArray("u_color", orange);
    solid->setSampler("u_mask", mask);
    solid->setBool("u_useMask", false);
    auto draw = [&](Renderer& r) {
        // The quad covers pixels 10 to 13 both ways. The tests read at 11,11, one pixel inside the
        // edge, so edge coverage plays no part.
        r.batch(tex.get(), platform::BlendMode::NORMAL, solid.get()).addQuad(10, 10, 4, 4, 0, 0, 1, 1);
    };
    // A green of 0.5 is 127.5 out of 255 and may land on 0x7F or 0x80, hence the tolerant
    // comparison.
    EXPECT_TRUE(bmtest::nearColor(drawAndRead(draw, Rect{11, 11, 1, 1})->getPixel32(0, 0), 0xFFFF8000));
    solid->setFloatArray("u_color", blue);
    EXPECT_TRUE(bmtest::nearColor(drawAndRead(draw, Rect{11, 11, 1, 1})->getPixel32(0, 0), 0xFF0000FF));
    solid->setBool("u_useMask", true);  // the second texture darkens to half
    EXPECT_TRUE(bmtest::nearColor(drawAndRead(draw, Rect{11, 11, 1, 1})->getPixel32(0, 0), 0xFF000080));
    // The default shader is not disturbed by the custom one's units and values.
    auto plain = [&](Renderer& r) { r.batch(tex.get()).addQuad(10, 10, 4, 4, 0, 0, 1, 1); };
    EXPECT_EQ(drawAndRead(plain, Rect{11, 11, 1, 1})->getPixel32(0, 0), 0xFFFFFFFFu);
}

// The broken shader can be handed to batch() and filled with a quad without an error. The failure
// comes when the batch is drawn.
TEST_F(ShaderTest, BrokenShaderFailsTheDrawNotTheProcess) {
    Ref<Shader> bad(new Shader(kVertex, "#version 120\nvoid main() { oops }\n"));
    Ref<BitmapData> tex(new BitmapData(2, 2));
    bool threw = false;
    drawAndRead(
        [&](Renderer& r) {
            r.batch(tex.get(), platform::BlendMode::NORMAL, bad.get()).addQuad(0, 0, 2, 2, 0, 0, 1, 1);
            try {
                // Flushing by hand makes the error arrive inside this try. Otherwise the batch
                // would be drawn later, outside the lambda's reach.
                r.flush();
            } catch (const ShaderError&) {
                threw = true;
            }
        },
        Rect{0, 0, 1, 1});
    EXPECT_TRUE(threw);
    // The next frame draws normally.
    auto plain = [&](Renderer& r) { r.batch(tex.get()).addQuad(0, 0, 2, 2, 0, 0, 1, 1); };
    // The bitmap is built without a fill colour, and this result relies on such a bitmap being
    // opaque white.
    EXPECT_EQ(drawAndRead(plain, Rect{0, 0, 1, 1})->getPixel32(0, 0), 0xFFFFFFFFu);
}

TEST_F(ShaderTest, ValuesSurviveANewContext) {
    Ref<Shader> solid(new Shader(kVertex, kSolid));
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    solid->setFloatArray("u_color", green);
    solid->setBool("u_useMask", false);
    // The setters alone have built the program, with no call to build() or any drawing.
    EXPECT_TRUE(solid->built());
    // A new window means a new context: the program is rebuilt and the values sent again.
    TearDown();
    EXPECT_FALSE(solid->built());
    SetUp();
    ASSERT_NE(app, nullptr);  // the new window may not come
    Ref<BitmapData> tex(new BitmapData(2, 2));
    auto draw = [&](Renderer& r) {
        r.batch(tex.get(), platform::BlendMode::NORMAL, solid.get()).addQuad(0, 0, 2, 2, 0, 0, 1, 1);
    };
    // No setter has been called since the old window went, so the green can only come from values
    // kept in the Shader object.
    EXPECT_EQ(drawAndRead(draw, Rect{0, 0, 1, 1})->getPixel32(0, 0), 0xFF00FF00u);
}

// ---- one program for every shader of the same texts ----

TEST_F(ShaderTest, ShadersOfOneTextShareAProgramAndKeepTheirOwnValues) {
    Renderer& r = *Renderer::current();
    // The link counter is compared by difference, so programs linked earlier by this renderer do
    // not matter.
    const uint64_t before = r.programsLinked();
    Ref<BitmapData> tex(new BitmapData(4, 4, true, 0xFFFFFFFF));
    Ref<BitmapData> mask(new BitmapData(4, 4, true, 0xFF808080));
    constexpr int kCount = 24;
    std::vector<Ref<Shader>> shaders;
    std::vector<uint32_t> expected;
    for (int i = 0; i < kCount; ++i) {
        Ref<Shader> s(new Shader(kVertex, kSolid));
        // Neighbouring shaders differ in red, since i % 4 changes at every step, so a colour left
        // over from the previous shader would show. For i = 5 the values are 1/3, 1/2 and 1, which
        // gives 85, 128 and 255 and so 0xFF5580FF.
        const float c[4] = {float(i % 4) / 3.0f, float((i / 4) % 3) / 2.0f, float(i % 2), 1.0f};
        s->setFloatArray("u_color", c);
        uint32_t argb = 0xFF000000u | uint32_t(std::lround(c[0] * 255)) << 16 |
                        uint32_t(std::lround(c[1] * 255)) << 8 | uint32_t(std::lround(c[2] * 255));
        // Every third one masks; the others never set the switch and must not inherit it
        // from the shader drawn just before them.
        if (i % 3 == 0) {
            s->setSampler("u_mask", mask);
            s->setBool("u_useMask", true);
            // The mask's red is 128 of 255, so each channel is scaled by that: i = 3 goes from
            // 0xFFFF00FF to 0xFF800080. Integer division drops the fraction, as with 85 * 128 /
            // 255 = 42 for an exact 42.67, and the tolerance of 2 below absorbs it.
            argb = 0xFF000000u | ((argb >> 16 & 0xFF) * 128 / 255) << 16 |
                   ((argb >> 8 & 0xFF) * 128 / 255) << 8 | (argb & 0xFF) * 128 / 255;
        }
        shaders.push_back(s);
        expected.push_back(argb);
    }
    // All 24 shaders have had values set by now, which needs a built program, yet only one link
    // took place.
    EXPECT_EQ(r.programsLinked() - before, 1u);
    EXPECT_EQ(shaders.front()->glProgram(), shaders.back()->glProgram());

    auto draw = [&](Renderer& rr) {
        // Quads stand 12 pixels apart, so the last starts at 10 + 12 * 23 = 286 and is read at
        // 287. A larger kCount needs a kWidth that still covers the last one.
        for (int i = 0; i < kCount; ++i)
            rr.batch(tex.get(), platform::BlendMode::NORMAL, shaders[size_t(i)].get())
                .addQuad(float(10 + 12 * i), 10, 4, 4, 0, 0, 1, 1);
    };
    // Twice: the second frame starts with the last shader's values in the program.
    for (int frame = 0; frame < 2; ++frame) {
        Ref<BitmapData> shot = drawAndRead(draw, Rect{0, 0, kWidth, 20});
        for (int i = 0; i < kCount; ++i)
            EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(11 + 12 * i, 11), expected[size_t(i)], 2))
                << "frame " << frame << ", shader " << i;
    }
    // Drawing two frames with 24 sets of values must not have linked anything further.
    EXPECT_EQ(Renderer::current()->programsLinked() - before, 1u);
}

TEST_F(ShaderTest, ASharedProgramOutlivesAnyOneOfItsShaders) {
    Renderer& r = *Renderer::current();
    Ref<BitmapData> tex(new BitmapData(4, 4, true, 0xFFFFFFFF));
    // The renderer's batch holds the shader it drew last until the next frame.
    auto plain = [&](Renderer& rr) { rr.batch(tex.get()).addQuad(0, 0, 2, 2, 0, 0, 1, 1); };
    drawAndRead(plain, Rect{0, 0, 1, 1});
    // The baseline is taken after a plain frame, so that what plain drawing needs is already
    // counted and the same kind of frame can bring the count back to it at the end.
    const size_t live = r.livePrograms();
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
    Ref<Shader> first(new Shader(kVertex, kSolid));
    Ref<Shader> second(new Shader(kVertex, kSolid));
    first->setFloatArray("u_color", red);
    second->setFloatArray("u_color", green);
    auto both = [&](Renderer& rr) {
        rr.batch(tex.get(), platform::BlendMode::NORMAL, first.get()).addQuad(10, 10, 4, 4, 0, 0, 1, 1);
        rr.batch(tex.get(), platform::BlendMode::NORMAL, second.get()).addQuad(20, 10, 4, 4, 0, 0, 1, 1);
    };
    drawAndRead(both, Rect{0, 0, 1, 1});
    // Two shaders of the same texts add one live program, not two.
    EXPECT_EQ(r.livePrograms(), live + 1);

    first = nullptr;  // the program current in GL belongs to both; the other keeps drawing
    // The earlier lambda refers to first, which is now null, so drawing the remaining shader needs
    // one of its own.
    auto one = [&](Renderer& rr) {
        rr.batch(tex.get(), platform::BlendMode::NORMAL, second.get()).addQuad(20, 10, 4, 4, 0, 0, 1, 1);
    };
    EXPECT_TRUE(bmtest::nearColor(drawAndRead(one, Rect{21, 11, 1, 1})->getPixel32(0, 0), 0xFF00FF00));
    EXPECT_EQ(r.livePrograms(), live + 1);

    // A shader made later, at the address the first one may have had, sends its own values.
    Ref<Shader> third(new Shader(kVertex, kSolid));
    third->setFloatArray("u_color", red);
    // Green and red come from one program within a single frame, so the values have to be switched
    // between the two quads.
    auto again = [&](Renderer& rr) {
        rr.batch(tex.get(), platform::BlendMode::NORMAL, second.get()).addQuad(20, 10, 4, 4, 0, 0, 1, 1);
        rr.batch(tex.get(), platform::BlendMode::NORMAL, third.get()).addQuad(30, 10, 4, 4, 0, 0, 1, 1);
    };
    Ref<BitmapData> shot = drawAndRead(again, Rect{0, 0, 40, 20});
    EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(21, 11), 0xFF00FF00));
    EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(31, 11), 0xFFFF0000));

    // The last user's going deletes it.
    second = nullptr;
    third = nullptr;
    // The batch still holds the third shader from the last frame, so clearing the two variables is
    // not enough. This plain frame replaces it, and only then can the count drop back.
    drawAndRead(plain, Rect{0, 0, 1, 1});
    EXPECT_EQ(r.livePrograms(), live);
    // Afterwards the same texts link afresh and draw.
    Ref<Shader> fresh(new Shader(kVertex, kSolid));
    fresh->setFloatArray("u_color", green);
    auto last = [&](Renderer& rr) {
        rr.batch(tex.get(), platform::BlendMode::NORMAL, fresh.get()).addQuad(10, 10, 4, 4, 0, 0, 1, 1);
    };
    EXPECT_TRUE(bmtest::nearColor(drawAndRead(last, Rect{11, 11, 1, 1})->getPixel32(0, 0), 0xFF00FF00));
}

// Both shaders are built by their setters before the window goes, so each has to notice the loss
// of the context, and both must then share one newly linked program.
TEST_F(ShaderTest, ASharedProgramDiesWithItsContext) {
    Ref<Shader> a(new Shader(kVertex, kSolid));
    Ref<Shader> b(new Shader(kVertex, kSolid));
    const float blue[4] = {0, 0, 1, 1}, white[4] = {1, 1, 1, 1};
    a->setFloatArray("u_color", blue);
    b->setFloatArray("u_color", white);
    TearDown();
    EXPECT_FALSE(a->built());
    EXPECT_FALSE(b->built());
    SetUp();
    ASSERT_NE(app, nullptr);
    // The renderer is fetched only after SetUp, since the one from before belonged to the window
    // that was torn down.
    Renderer& r = *Renderer::current();
    const uint64_t before = r.programsLinked();
    Ref<BitmapData> tex(new BitmapData(4, 4, true, 0xFFFFFFFF));
    auto draw = [&](Renderer& rr) {
        // The guard is for the second use of this lambda, after a has been set to null. It then
        // draws only the quad of b.
        if (a) rr.batch(tex.get(), platform::BlendMode::NORMAL, a.get()).addQuad(10, 10, 4, 4, 0, 0, 1, 1);
        rr.batch(tex.get(), platform::BlendMode::NORMAL, b.get()).addQuad(20, 10, 4, 4, 0, 0, 1, 1);
    };
    Ref<BitmapData> shot = drawAndRead(draw, Rect{0, 0, 40, 20});
    EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(11, 11), 0xFF0000FF));
    EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(21, 11), 0xFFFFFFFF));
    EXPECT_EQ(r.programsLinked() - before, 1u);

    // A shader of a dead context going touches nothing of the live one.
    TearDown();
    SetUp();
    ASSERT_NE(app, nullptr);
    Renderer& again = *Renderer::current();
    // At this point a and b still stem from the previous context, so the count is that of the new
    // renderer alone. Releasing a must not lower it.
    const size_t live = again.livePrograms();
    a = nullptr;
    EXPECT_EQ(again.livePrograms(), live);
    shot = drawAndRead(draw, Rect{0, 0, 40, 20});
    EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(21, 11), 0xFFFFFFFF));
    // With a gone its quad is not drawn, and the pixel shows the black background.
    EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(11, 11), 0xFF000000));
    // Drawing b has linked its program again in this context, which accounts for the one more.
    EXPECT_EQ(again.livePrograms(), live + 1);
}

// Two separate shaders with equal texts show that a failure is remembered by text and not by
// object.
TEST_F(ShaderTest, TextsThatFailedAreNotCompiledAgain) {
    Renderer& r = *Renderer::current();
    const char* broken = "#version 120\nvoid main() { gl_FragColor = nowhere; }\n";
    Ref<Shader> one(new Shader(kVertex, broken));
    Ref<Shader> two(new Shader(kVertex, broken));
    EXPECT_THROW(one->build(), ShaderError);
    // The count is read after the first failure, so it makes no difference whether a failed
    // attempt is counted.
    const uint64_t tried = r.programsLinked();
    try {
        two->build();
        FAIL() << "built";
    } catch (const ShaderError& e) {
        // The second shader must report the same stage and a full log, although nothing was
        // compiled for it.
        EXPECT_NE(e.log().find("nowhere"), std::string::npos) << e.log();
        EXPECT_NE(std::string(e.what()).find("fragment shader failed to compile"), std::string::npos);
    }
    EXPECT_EQ(r.programsLinked(), tried);
    EXPECT_FALSE(two->built());
    // A different text still gets its own try.
    Ref<Shader> other(new Shader(kVertex, kSolid));
    EXPECT_NO_THROW(other->build());
    EXPECT_EQ(r.programsLinked(), tried + 1);
}
