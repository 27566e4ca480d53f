// Runtime shaders: their texts, typed uniforms and warnings; the shader host functions from a
// mod script with their error cases; and the drawn pixels of a sprite wearing one (xvfb-run).

#include <gtest/gtest.h>

#include <lua.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "HostFixture.hpp"
#include "game/CameraWindow.hpp"
#include "luaglue/Convert.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/display/LumRuntimeShader.hpp"
#include "lumen/graphics/display/ShaderFilter.hpp"
#include "lumen/graphics/display/ShaderInput.hpp"
#include "lumen/graphics/display/ShaderParameter.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Paths.hpp"
#include "source/TambleLua.hpp"

using lumen::LumRuntimeShader;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// A relative path, so it is looked up from the working directory. ShaderPixels moves into the
// fixtures directory in SetUp before any script is opened.
const std::string kScript = "mods/luatest/scripts/shaders.lua";

// Null gets a text of its own, so an expected null and a returned null compare equal as strings
// and a failed check prints something readable. Arrays are compared through this text as well.
std::string shown(const Dynamic& v) { return v.isNull() ? "<null>" : v.toString(); }

// Collects traced lines for as long as the object lives. The hook is process-wide and captures
// this object's address, so a log must stay where it was built. The destructor installs the
// standard hook, not whichever was set before, so the lifetimes of two logs should not overlap.
struct TraceLog {
    std::vector<std::string> lines;
    TraceLog() {
        runtime::setTraceHook(Dynamic::function([this](runtime::Args a) {
            // Only the first trace argument is kept, already turned into text, so the checks
            // compare plain strings.
            lines.push_back(a[0].toString());
            return Dynamic();
        }));
    }
    ~TraceLog() { runtime::setTraceHook(runtime::standardTraceHook()); }
    // The whole line must match. Use hasPrefix for messages whose tail varies, such as a compile
    // error that carries the driver's log.
    bool has(const std::string& line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
    // Searching backwards from position 0 can only match at the very start, so rfind here means
    // "begins with" and a prefix found further inside a line does not count.
    bool hasPrefix(const std::string& prefix) const {
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

// Expects at least one character that is not white space: for a blank text find_first_not_of gives
// npos, and substr then throws std::out_of_range.
std::string trimmedStart(const std::string& s) { return s.substr(s.find_first_not_of(" \t\r\n")); }

}  // namespace

// Follows the shader texts from the defaults to a caller's own text, then calls the splicing
// functions directly. The sources are checked after construction alone, with no window or compile
// step.
TEST(RuntimeShader, DefaultTextsAreSplicedWithVersionAndPrecision) {
    TraceLog log;
    // With no arguments the shader takes the default fragment and vertex texts and version 120.
    Ref<LumRuntimeShader> plain = runtime::make<LumRuntimeShader>();
    EXPECT_TRUE(log.has("Loading default fragment source..."));
    EXPECT_EQ(plain->toString(), "LumRuntimeShader");
    EXPECT_EQ(plain->_glslVersion, 120);
    for (const std::string* text : {&plain->glFragmentSource, &plain->glVertexSource}) {
        EXPECT_EQ(trimmedStart(*text).rfind("#version 120\n", 0), 0u);
        EXPECT_NE(text->find("#ifdef GL_ES"), std::string::npos);
        EXPECT_EQ(text->find("#pragma"), std::string::npos);
    }
    EXPECT_NE(plain->glFragmentSource.find("vec4 lumen_texture2D(sampler2D bitmap, vec2 coord)"), std::string::npos);
    EXPECT_NE(plain->glVertexSource.find("gl_Position = openfl_Matrix * openfl_Position;"), std::string::npos);

    log.lines.clear();
    // The arguments are the fragment text, the vertex text and the version. Passing nullopt for
    // the second keeps the default vertex text while the other two are chosen.
    Ref<LumRuntimeShader> v330 = runtime::make<LumRuntimeShader>(
        std::string("#pragma header\nvoid main(void) { gl_FragColor = lumen_texture2D(bitmap, openfl_TextureCoordv); }"),
        std::nullopt, 330);
    EXPECT_TRUE(log.has("Loading fragment source from argument..."));
    EXPECT_EQ(trimmedStart(v330->glFragmentSource).rfind("#version 330\n", 0), 0u);

    // Plain replacement of every mark, comments included; a text without marks is kept.
    EXPECT_EQ(LumRuntimeShader::processFragmentSource("a // #pragma body\n#pragma body"),
              "a // " + LumRuntimeShader::BASE_FRAGMENT_BODY() + "\n" + LumRuntimeShader::BASE_FRAGMENT_BODY());
    // Without a mark there is nothing to replace, so the text comes back unchanged, with no header
    // added in front.
    EXPECT_EQ(LumRuntimeShader::processVertexSource("void main(void) {}"), "void main(void) {}");

    // The hint is read when the header is built, so changing it on a finished shader shows in the
    // next call: FAST gives lowp and FULL gives highp.
    plain->precisionHint = lumen::ShaderPrecision::FAST;
    EXPECT_NE(plain->buildPrecisionHeaders().find("precision lowp float;"), std::string::npos);
    plain->precisionHint = lumen::ShaderPrecision::FULL;
    EXPECT_NE(plain->buildPrecisionHeaders().find("precision highp float;"), std::string::npos);
}

// Each uniform keeps the kind it was declared with, and an accessor of another kind must neither
// read nor change it. Values are first written and read back through the right accessors, then the
// same names are tried through the wrong ones.
TEST(RuntimeShader, TypedAccessorsTakeOnlyTheirKind) {
    Ref<LumRuntimeShader> s = runtime::make<LumRuntimeShader>(std::string(R"(#pragma header
uniform float amount;
uniform vec3 tint[2];
uniform int pick;
uniform ivec2 cells;
uniform bool flip;
uniform bvec2 flags;
uniform sampler2D overlay;
uniform float gl_Reserved;
uniform float after;
void main(void) { gl_FragColor = lumen_texture2D(bitmap, openfl_TextureCoordv); }
)"));
    // Hooked after the shader is made, so the loading messages are not among the recorded lines.
    TraceLog log;
    // Never set: scalar getters warn, list getters stay quiet.
    EXPECT_TRUE(s->getFloat("amount").isNull());
    EXPECT_TRUE(log.has("[WARN] Shader float property amount not found."));
    log.lines.clear();
    // The uniform exists and has the right kind but holds no value yet. The list getter returns
    // null without a warning, unlike the scalar getter above.
    EXPECT_TRUE(s->getBoolArray("flags").isNull());
    EXPECT_TRUE(log.lines.empty());

    s->setFloat("amount", 2.5);
    EXPECT_EQ(s->getFloat("amount"), Dynamic(2.5));
    // Three numbers are given although vec3[2] has room for six, and the same three come back: the
    // list is not padded to the declared size. The integers 1 and 0 are accepted in a float list.
    s->setFloatArray("tint", Dynamic::array({Dynamic(1), Dynamic(0.5), Dynamic(0)}));
    EXPECT_EQ(shown(s->getFloatArray("tint")), shown(Dynamic::array({Dynamic(1.0), Dynamic(0.5), Dynamic(0.0)})));
    s->setInt("pick", 3);
    EXPECT_EQ(s->getInt("pick"), Dynamic(3));
    s->setIntArray("cells", Dynamic::array({Dynamic(4), Dynamic(5)}));
    EXPECT_EQ(shown(s->getIntArray("cells")), "[4,5]");
    s->setBool("flip", true);
    EXPECT_EQ(s->getBool("flip"), Dynamic(true));
    s->setBoolArray("flags", Dynamic::array({Dynamic(false), Dynamic(true)}));
    EXPECT_EQ(shown(s->getBoolArray("flags")), "[false,true]");
    auto bitmap = runtime::make<platform::BitmapData>(2, 2, true, 0xFF0000FF);
    s->setSampler2D("overlay", bitmap.get());
    ASSERT_NE(s->getInput("overlay"), nullptr);
    // Comparing the pointers shows that the shader refers to this very bitmap and not to a copy.
    EXPECT_EQ(s->getInput("overlay")->input.get(), bitmap.get());
    // A reserved name is skipped and the scan goes on.
    EXPECT_EQ(s->getParameter("gl_Reserved"), nullptr);
    EXPECT_NE(s->getParameter("after"), nullptr);

    // Names of another kind, or of nothing: the kind's warning, nothing changed.
    const struct {
        // A getter entry checks its own null result inside the call. The setters give nothing back
        // to check, so their effect is judged after the loop from the stored values.
        std::function<void()> call;
        // Compared as a whole line, so the prefix matters: the sampler setter writes [WARNING]
        // where the other entries expect [WARN].
        const char* warning;
    } wrong[] = {
        {[&] { EXPECT_TRUE(s->getBool("amount").isNull()); }, "[WARN] Shader bool property amount not found."},
        {[&] { s->setInt("flip", 9); }, "[WARN] Shader int property flip not found."},
        {[&] { s->setFloat("pick", 1); }, "[WARN] Shader float property pick not found."},
        {[&] { EXPECT_TRUE(s->getIntArray("tint").isNull()); }, "[WARN] Shader int[] property tint not found."},
        {[&] { s->setBoolArray("cells", Dynamic::array()); }, "[WARN] Shader bool[] property cells not found."},
        {[&] { s->setFloatArray("nothing", Dynamic::array()); }, "[WARN] Shader float[] property nothing not found."},
        {[&] { s->setSampler2D("amount", bitmap.get()); }, "[WARNING] Shader sampler2D property amount not found."},
    };
    for (const auto& c : wrong) {
        // Cleared for each entry, so that a warning left by an earlier call cannot satisfy this
        // one.
        log.lines.clear();
        c.call();
        EXPECT_TRUE(log.has(c.warning)) << c.warning;
    }
    // The refused calls tried to write 9 to flip, 1 to pick and a bitmap to amount. All three
    // still hold what the matching setters stored.
    EXPECT_EQ(s->getBool("flip"), Dynamic(true));
    EXPECT_EQ(s->getInt("pick"), Dynamic(3));
    EXPECT_EQ(s->getFloat("amount"), Dynamic(2.5));
}

// Made by class name, as inline script code makes it: the same three arguments in order.
TEST(RuntimeShader, MadeByClassName) {
    // The lookup gives null for a name that is not registered, so it is checked before an instance
    // is made from it.
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.addons.display.LumRuntimeShader");
    ASSERT_NE(cls, nullptr);
    // The empty Dynamic in the middle takes the place of the vertex text, so that 330 still
    // arrives as the third argument, the version.
    const std::vector<Dynamic> args = {Dynamic("#pragma header\nuniform float level;\nvoid main(void) { gl_FragColor = "
                                               "lumen_texture2D(bitmap, openfl_TextureCoordv) * level; }"),
                                       Dynamic(), Dynamic(330)};
    Dynamic made = runtime::Type::createInstance(cls, args);
    auto* shader = made.as<LumRuntimeShader>();
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->_glslVersion, 330);
    EXPECT_NE(shader->getParameter("level"), nullptr);
    // The setter is fetched by its name and called with Dynamic arguments, the way a script
    // reaches it. The value is then read through the typed getter, which shows that both routes
    // meet in the same stored uniform.
    runtime::Reflect::callMethod(made, runtime::Reflect::field(made, "setFloat"), std::vector<Dynamic>{Dynamic("level"), Dynamic(0.25)});
    EXPECT_EQ(shader->getFloat("level"), Dynamic(0.25));
}

// Declarations are read as GLSL reads them: precision words, any spacing, never in comments.
TEST(RuntimeShader, UniformsAreFoundAsTheCompilerSeesThem) {
    Ref<LumRuntimeShader> s = runtime::make<LumRuntimeShader>(std::string(R"(#pragma header
uniform highp float sharp;
uniform  float  spaced;
// uniform float commented;
/* uniform int blocked; */
void main(void) { gl_FragColor = lumen_texture2D(bitmap, openfl_TextureCoordv); }
)"));
    EXPECT_NE(s->getParameter("sharp"), nullptr);
    // In "uniform highp float sharp", taking the second word after uniform as the name would
    // register a uniform called "float". The precision word has to be skipped first.
    EXPECT_EQ(s->getParameter("float"), nullptr);
    EXPECT_NE(s->getParameter("spaced"), nullptr);
    EXPECT_EQ(s->getParameter("commented"), nullptr);
    EXPECT_EQ(s->getParameter("blocked"), nullptr);
    // Being found is not enough: the uniform must also be stored as a float, or this setter would
    // refuse it because of its kind.
    s->setFloat("sharp", 0.5);
    EXPECT_EQ(s->getFloat("sharp"), Dynamic(0.5));
}

// The host functions from a script, on the stand-in screen, without a window. Their image is
// "swatch": the drawn test loads "overlay" itself, after the engine reset that frees cached bitmaps.
struct ShaderHost : HostFixture {
    // One sprite reached under two script names, "other" and "holder.inner", the second through
    // the record built in SetUp. A shader put on by one name is therefore seen through the other.
    Ref<lumen::LumSprite> other = runtime::make<lumen::LumSprite>(0, 0);
    void SetUp() override {
        HostFixture::SetUp();
        Paths::currentModDirectory = "luatest";
        // A static setting shared by all tests. It is set here and again in TearDown because
        // ErrorCases switches it off part way.
        ClientPrefs::shaders = true;
        screen->other = other;
        screen->holder = Dynamic::record({{"inner", Dynamic(other)}});
    }
    void TearDown() override {
        Paths::currentModDirectory = "";
        ClientPrefs::shaders = true;
        HostFixture::TearDown();
    }
    // Calls a global Lua function by name and returns its single result. A Lua error becomes a
    // text starting "<error", which differs from the expected values, so the comparison fails and
    // shows the message.
    static Dynamic call(TambleLua& host, const std::string& name, const std::vector<Dynamic>& args) {
        lua_State* L = host.lua;
        // The function must be on the stack before its arguments, and the arguments are pushed in
        // order. lua_pcall removes them all and leaves one value, the result or the error, which
        // each path pops to keep the stack level.
        lua_getglobal(L, name.c_str());
        for (const Dynamic& a : args) luaglue::Convert::toLua(L, a);
        // Exactly one result is asked for, so a function that returns nothing leaves nil, which
        // the tests read as null.
        if (lua_pcall(L, int(args.size()), 1, 0) != 0) {
            // Copied into a std::string before the pop, because Lua's pointer is only good while
            // the value stays on the stack.
            const std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
            return Dynamic("<error " + error + ">");
        }
        Dynamic v = luaglue::Convert::fromLua(L, -1);
        lua_pop(L, 1);
        return v;
    }
    // Static and public, so that ShaderPixels can read script globals as well without deriving
    // from this fixture.
    static Dynamic global(TambleLua& host, const std::string& name) {
        lua_getglobal(host.lua, name.c_str());
        Dynamic v = luaglue::Convert::fromLua(host.lua, -1);
        lua_pop(host.lua, 1);
        return v;
    }
};

// The script does its work in onCreate and leaves the outcomes in globals, which are read back
// here. Some of them are also compared with the shader object itself, to show that the script and
// the C++ side see the same state.
TEST_F(ShaderHost, ScriptSetsEveryKindOfUniformAndReadsItBack) {
    TambleLua host(kScript);
    ASSERT_NE(host.lua, nullptr);
    host.set("luaDebugMode", Dynamic(true));
    host.call("onCreate");
    EXPECT_EQ(global(host, "loaded"), Dynamic(true));
    EXPECT_EQ(global(host, "again"), Dynamic(true));
    EXPECT_EQ(global(host, "put"), Dynamic(true));
    LumRuntimeShader* shader = TambleLua::getShader("hero");
    ASSERT_NE(shader, nullptr);
    // The same object, not an equal one: what the script sets through the name "hero" lands on the
    // shader the sprite wears.
    EXPECT_EQ(hero->shader(), shader);
    EXPECT_EQ(global(host, "amount"), Dynamic(1.0));
    EXPECT_EQ(global(host, "pick"), Dynamic(1));
    // Six numbers for two vec3 colours: tint[0] is 1,0,0 (red) and tint[1] is 0,1,0 (green). With
    // pick at 1 the second is chosen, which is the green that the drawn test expects.
    EXPECT_EQ(shown(global(host, "tint")), "[1,0,0,0,1,0]");
    EXPECT_EQ(shown(global(host, "steps")), "[3,4]");
    EXPECT_EQ(global(host, "flip"), Dynamic(false));
    EXPECT_EQ(shown(global(host, "flags")), "[true,false]");
    // Integer uniforms are stored as doubles inside the parameter, and the optional tells a value
    // that was set from one that was not.
    EXPECT_EQ(shader->getParameter("steps")->value, (std::optional<std::vector<double>>(std::vector<double>{3, 4})));

    // The sampler takes the image; a missing image changes nothing.
    call(host, "setShaderSampler2D", {Dynamic("hero"), Dynamic("overlay"), Dynamic("no-such-image")});
    EXPECT_EQ(shader->getInput("overlay")->input, nullptr);
    call(host, "setShaderSampler2D", {Dynamic("hero"), Dynamic("overlay"), Dynamic("swatch")});
    ASSERT_NE(shader->getInput("overlay")->input, nullptr);
    EXPECT_EQ(shader->getInput("overlay")->input->getPixel32(0, 0), 0xFF0000FFu);

    // Each sprite gets a shader object of its own.
    EXPECT_EQ(shown(call(host, "setSpriteShader", {Dynamic("holder.inner"), Dynamic("tint")})), "true");
    ASSERT_NE(TambleLua::getShader("holder.inner"), nullptr);
    EXPECT_NE(TambleLua::getShader("holder.inner"), shader);
    // The shader on hero already has amount set to 1, yet this one reads null: two sprites wearing
    // the same texts do not share uniform values.
    EXPECT_TRUE(call(host, "getShaderFloat", {Dynamic("holder.inner"), Dynamic("amount")}).isNull());

    // A vertex file alone: the default fragment text.
    traced.clear();
    EXPECT_EQ(call(host, "setSpriteShader", {Dynamic("other"), Dynamic("onlyvert")}), Dynamic(true));
    EXPECT_TRUE(tracedStartsWith("Loading default fragment source..."));
    ASSERT_NE(TambleLua::getShader("other"), nullptr);
    // Found although no fragment file was read, so the vertex text is searched for uniforms too.
    EXPECT_NE(TambleLua::getShader("other")->getParameter("lift"), nullptr);
    // The screen caches texts under the shader's name as an array whose first item is the fragment
    // text. Null there records that there was no fragment file.
    const auto& cached = screen->runtimeShaders.smap().items.at("onlyvert").arr().items;
    EXPECT_TRUE(cached[0].isNull());

    EXPECT_EQ(call(host, "takeOff", {}), Dynamic(true));
    EXPECT_EQ(hero->shader(), nullptr);
}

// Runs a table of calls that must fail softly, then checks that nothing was changed by them. The
// repeated load and the switched-off setting come afterwards, because they alter state that the
// table relies on.
TEST_F(ShaderHost, ErrorCases) {
    TambleLua host(kScript);
    ASSERT_NE(host.lua, nullptr);
    host.set("luaDebugMode", Dynamic(true));
    ASSERT_EQ(call(host, "setSpriteShader", {Dynamic("hero"), Dynamic("tint")}), Dynamic(true));
    // A shader that is not a runtime shader, so that the accessors meet a sprite whose shader has
    // no named uniforms for them to use.
    auto plainShader = runtime::make<lumen::LumGraphicsShader>();
    other->setShader(plainShader.get());
    const Dynamic nil;
    const struct {
        const char* fn;
        std::vector<Dynamic> args;
        // Compared through its shown text, so a null result and a Lua error cannot be confused:
        // one reads "<null>", the other starts with "<error".
        Dynamic result;
        const char* trace;  // a line that starts so, or none
    } cases[] = {
        {"setSpriteShader", {Dynamic("hero"), Dynamic("nothing")}, Dynamic(false), "setSpriteShader: Shader nothing is missing!"},
        {"initLuaShader", {Dynamic("nothing")}, Dynamic(false), "Missing shader nothing .frag AND .vert files!"},
        {"initLuaShader", {Dynamic("../scripts/x")}, Dynamic(false), nullptr},
        {"setSpriteShader", {Dynamic("nobody"), Dynamic("tint")}, Dynamic(false), nullptr},
        {"removeSpriteShader", {Dynamic("nobody")}, Dynamic(false), nullptr},
        {"getShaderFloat", {Dynamic("nobody"), Dynamic("amount")}, nil, nullptr},
        {"getShaderFloat", {Dynamic("other"), Dynamic("amount")}, nil, nullptr},  // not a runtime shader
        {"getShaderFloat", {Dynamic("hero"), Dynamic("missing")}, nil, "[WARN] Shader float property missing not found."},
        {"getShaderInt", {Dynamic("hero"), Dynamic("amount")}, nil, "[WARN] Shader int property amount not found."},
        {"getShaderBool", {Dynamic("hero"), Dynamic("flip")}, nil, "[WARN] Shader bool property flip not found."},
        {"getShaderFloatArray", {Dynamic("hero"), Dynamic("tint")}, nil, nullptr},  // never set: quiet
        {"setShaderInt", {Dynamic("hero"), Dynamic("amount"), Dynamic(3)}, nil, "[WARN] Shader int property amount not found."},
        {"setShaderBoolArray", {Dynamic("hero"), Dynamic("tint"), Dynamic::array({Dynamic(true)})}, nil,
         "[WARN] Shader bool[] property tint not found."},
        {"setShaderSampler2D", {Dynamic("hero"), Dynamic("amount"), Dynamic("swatch")}, nil,
         "[WARNING] Shader sampler2D property amount not found."},
        {"setShaderFloat", {Dynamic("nobody"), Dynamic("amount"), Dynamic(1)}, nil, nullptr},
    };
    for (const auto& c : cases) {
        traced.clear();
        EXPECT_EQ(shown(call(host, c.fn, c.args)), shown(c.result)) << c.fn;
        // A null trace means that the traces are not checked for this case. It does not assert
        // that nothing was traced.
        if (c.trace) {
            EXPECT_TRUE(tracedStartsWith(c.trace)) << c.fn << ": " << c.trace;
        }
    }
    EXPECT_EQ(other->shader(), plainShader.get());
    // Still unset: the int and sampler setters refused amount because of its kind, and the one
    // float write was aimed at "nobody".
    EXPECT_EQ(TambleLua::getShader("hero")->getFloat("amount"), Dynamic());

    // A second load reads no file and says so in debug mode.
    ASSERT_EQ(call(host, "initLuaShader", {Dynamic("tint")}), Dynamic(true));
    // Cleared between the two loads, so the line checked below must come from the second one.
    traced.clear();
    EXPECT_EQ(call(host, "initLuaShader", {Dynamic("tint")}), Dynamic(true));
    EXPECT_TRUE(tracedStartsWith("Shader tint was already initialized!"));

    // Shaders off: no loading or attaching, removal still works.
    ClientPrefs::shaders = false;
    // This shader has a vertex file that loads in the test above, so the false comes from the
    // setting and not from a file that could not be found.
    EXPECT_EQ(call(host, "initLuaShader", {Dynamic("onlyvert")}), Dynamic(false));
    // The texts of "tint" are already cached by now, but the setting still stops them from being
    // attached, and the sprite keeps the shader it had.
    EXPECT_EQ(call(host, "setSpriteShader", {Dynamic("other"), Dynamic("tint")}), Dynamic(false));
    EXPECT_EQ(other->shader(), plainShader.get());
    // The setting guards loading and attaching only. A shader that is already on a sprite goes on
    // taking values.
    call(host, "setShaderFloat", {Dynamic("hero"), Dynamic("amount"), Dynamic(0.5)});
    EXPECT_EQ(TambleLua::getShader("hero")->getFloat("amount"), Dynamic(0.5));
    EXPECT_EQ(call(host, "removeSpriteShader", {Dynamic("hero")}), Dynamic(true));
    EXPECT_EQ(hero->shader(), nullptr);
    // Removal is not limited to runtime shaders: the plain one goes too.
    EXPECT_EQ(call(host, "removeSpriteShader", {Dynamic("other")}), Dynamic(true));
    EXPECT_EQ(other->shader(), nullptr);
}

// Drawn: the mod script's uniforms change what the sprite shows.
class ShaderPixels : public CameraWindow {
protected:
    // Declared first, so it is hooked before the other members are built and unhooked after they
    // are destroyed.
    TraceLog log;
    Ref<lumen::LumSprite> hero = runtime::make<lumen::LumSprite>(20, 20);
    Ref<lumen::LumSprite> other = runtime::make<lumen::LumSprite>(80, 20);
    Ref<StandInScreen> screen;
    // Taken when the fixture is constructed, before SetUp changes the directory, so TearDown has
    // the right place to return to even when SetUp stops early.
    std::filesystem::path previous = std::filesystem::current_path();
    void SetUp() override {
        CameraWindow::SetUp();
        // The base may skip the test in its own SetUp. That only ends the base's function, so this
        // one has to return as well; screen then stays null.
        if (IsSkipped()) return;
        std::filesystem::current_path(BM_FIXTURES);
        Paths::currentModDirectory = "luatest";
        ClientPrefs::shaders = true;
        // The colour is alpha, red, green, blue: opaque mid grey. As an unsigned constant it is
        // above the int32_t range, hence the cast.
        hero->makeGraphic(20, 20, int32_t(0xFF808080));
        other->makeGraphic(20, 20, int32_t(0xFF808080));
        screen = runtime::make<StandInScreen>();
        screen->hero = hero;
        screen->other = other;
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        Paths::currentModDirectory = "";
        // TearDown runs for skipped tests too, and in those the screen was never made.
        if (screen) screen->destroy();
        screen = nullptr;
        CameraWindow::TearDown();
    }
    // Draws both sprites in one frame and samples each at its middle: hero covers x and y from 20
    // to 39, so 30,30 is inside it, and other starts at x 80, so 90,30 is inside that one. The
    // second colour is left in otherPixel.
    uint32_t heroPixel() {
        auto shot = frame([&] {
            hero->draw();
            other->draw();
        });
        otherPixel = shot->getPixel32(90, 30);
        return shot->getPixel32(30, 30);
    }
    // Holds the colour from the latest heroPixel call, so call that after a change and before
    // reading this.
    uint32_t otherPixel = 0;
};

TEST_F(ShaderPixels, UniformsFromTheScriptChangeTheDrawnSprite) {
    // The plain grey is checked before the script runs, so the later colours can be put down to
    // the shader. The tolerance of 2 allows for rounding while drawing.
    EXPECT_TRUE(bmtest::nearColor(heroPixel(), 0xFF808080, 2));
    TambleLua host(kScript);
    ASSERT_NE(host.lua, nullptr);
    host.call("onCreate");
    ASSERT_EQ(Dynamic(true), ShaderHost::global(host, "put"));
    EXPECT_TRUE(bmtest::nearColor(heroPixel(), 0xFF00FF00, 2));  // mixed fully toward tint[1]
    // The broken text is refused with the driver's log; that sprite draws without it.
    EXPECT_EQ(ShaderHost::global(host, "brokenPut"), Dynamic(false));
    // Only the start is compared, since the rest is the driver's own text and differs between
    // machines.
    EXPECT_TRUE(log.hasPrefix("setSpriteShader: Shader broken failed to compile: "));
    EXPECT_EQ(other->shader(), nullptr);
    // Sampled in the frame drawn for the green check, which came after onCreate had tried the
    // broken shader.
    EXPECT_TRUE(bmtest::nearColor(otherPixel, 0xFF808080, 2));

    host.call("flipIt");
    // Every colour channel of the green is reversed, so 00FF00 becomes FF00FF, while alpha stays
    // at FF.
    EXPECT_TRUE(bmtest::nearColor(heroPixel(), 0xFFFF00FF, 2));
    host.call("showOverlay");
    EXPECT_TRUE(bmtest::nearColor(heroPixel(), 0xFF0000FF, 2));
    host.call("takeOff");
    // With the shader off the sprite is grey again, so its own pixels were not altered by the
    // earlier drawing.
    EXPECT_TRUE(bmtest::nearColor(heroPixel(), 0xFF808080, 2));
}

// A shader the script loaded, as a camera filter (what inline code on the play screen builds
// from the same cached texts): the whole camera picture goes through it.
TEST_F(ShaderPixels, LoadedShaderAsACameraFilter) {
    TambleLua host(kScript);
    ASSERT_NE(host.lua, nullptr);
    host.call("onCreate");
    // onCreate must have run first, because it is what puts the "tint" entry into the screen's
    // cache.
    const auto& texts = screen->runtimeShaders.smap().items.at("tint").arr().items;
    // A new shader built from the cached fragment text and the default vertex text. It shares no
    // values with the one on hero, so each uniform it needs is set below.
    auto shader = runtime::make<LumRuntimeShader>(texts[0].toString(), std::nullopt);
    shader->setFloat("amount", 1);
    // Index 0 chooses the first three numbers of tint, 1,0,0. With amount at 1 the mix goes all
    // the way, so the expected colour is FFFF0000.
    shader->setInt("pick", 0);
    shader->setFloatArray("tint", Dynamic::array({Dynamic(1), Dynamic(0), Dynamic(0), Dynamic(0), Dynamic(1), Dynamic(0)}));
    shader->setBool("flip", false);
    shader->setBool("useOverlay", false);
    camera->setFilters(std::make_shared<platform::DisplayFilterList>(
        platform::DisplayFilterList{runtime::make<lumen::ShaderFilter>(shader)}));
    camera->update(0);
    auto shot = frame([&] { other->draw(); });
    // The point 5,5 lies outside both sprites, so red there shows that the filter covers the whole
    // camera and not only what was drawn.
    EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(5, 5), 0xFFFF0000, 2));    // the background
    EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(90, 30), 0xFFFF0000, 2));  // the sprite
    // The filter holds this same shader object, so the new value takes effect in the next frame
    // without setting the filters again. An amount of 0 leaves the picture as drawn.
    shader->setFloat("amount", 0);
    shot = frame([&] { other->draw(); });
    EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(90, 30), 0xFF808080, 2));
}
