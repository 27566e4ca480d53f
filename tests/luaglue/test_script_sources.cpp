// The texts a mod hands the engine as code. A script's (Lua or inline) or a shader's text
// longer than it may be is refused by every way a mod loads one, with a message naming it and
// the limit, and the script that asked goes on. A Lua parse, which nothing interrupts, ends at
// the script's time limit with the time error, and the script is stopped; what inline code's
// parse makes and a shader's text count against the script's bytes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "ScriptModFixture.hpp"
#include "support/AccountRoom.hpp"
#include "lumen/addons/display/LumRuntimeShader.hpp"
#include "runtime/Exception.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/SourceLimits.hpp"
#include "source/ClientPrefs.hpp"

using runtime::Dynamic;

namespace {

// `line(i)` for i = 0, 1, ... until the text is `bytes` long or more.
template <class Line>
std::string grown(std::string text, size_t bytes, Line line) {
    for (int i = 0; text.size() < bytes; ++i) text += line(i);
    return text;
}

std::string numbered(const char* format, int i) {
    char out[96];
    std::snprintf(out, sizeof out, format, i, i);
    return out;
}

// What a long generated script looks like: many small functions in a table.
std::string ordinaryScript(size_t bytes) {
    return grown("local t = {}\n", bytes, [](int i) { return numbered("t[%d] = function(a) return a + %d end\n", i); });
}

// An if with tens of thousands of elseif: the parser's work on it grows with the square of
// their number.
std::string elseifChain(size_t bytes) {
    return grown("local x = 0\nif x == -1 then y = 0\n", bytes,
                 [](int i) { return numbered("elseif x == %d then y = %d\n", i); }) +
           "end\n";
}

const std::string kRefusal = "the script's text is longer than 2097152 bytes, the most it may have";

struct ScriptSources : ScriptModFixture {
    void TearDown() override {
        luaglue::Lua::timeLimit = luaglue::Lua::kDefaultTimeLimit;
        ClientPrefs::shaders = true;
        ScriptModFixture::TearDown();
    }
    static double seconds(std::chrono::steady_clock::time_point since) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    }
};

}  // namespace

TEST_F(ScriptSources, ATextPastTheLimitIsRefusedByEveryRoute) {
    ASSERT_EQ(runtime::kMaxScriptText, size_t(2) << 20);
    write("mods/luatest/scripts/big.lua", ordinaryScript(runtime::kMaxScriptText + 1));
    write("mods/luatest/scripts/fits.lua", ordinaryScript(runtime::kMaxScriptText - 100));

    const auto big = host("big.lua");
    EXPECT_EQ(big->lua, nullptr);
    EXPECT_TRUE(tracedWith("Error on lua script! mods/luatest/scripts/big.lua: " + kRefusal));
    const auto fits = host("fits.lua");
    EXPECT_NE(fits->lua, nullptr);

    const auto script = host("sandbox.lua");
    ASSERT_NE(script->lua, nullptr);
    const std::string file = "mods/luatest/scripts/big.lua";
    const struct {
        const char* route;
        std::string code;
        std::string answer;  // what `try` answers starts with this
    } cases[] = {
        {"loadfile", "return loadfile('" + file + "')", "ok nil " + file + ": " + kRefusal},
        {"dofile", "return dofile('" + file + "')", "error " + file + ": " + kRefusal},
        {"require", "package.path = 'mods/luatest/scripts/?.lua' return require('big')",
         "error error loading module 'big' from file '" + file + "':\n\t" + file + ": " + kRefusal},
        {"loadstring", "return loadstring(string.rep('x=1 ', 600000))",
         "ok nil [string \"x=1 x=1 x=1 x=1 x=1 x=1 x=1 x=1 x=1 x=1 x=1 x=1 x=1 x=1 x=1 ...\"]: " + kRefusal},
        {"load with a name", "return load(string.rep('x=1 ', 600000), '=long')", "ok nil long: " + kRefusal},
        {"load of pieces",
         "local n = 0 return load(function() n = n + 1 if n <= 600 then return string.rep('x=1 ', 1000) end end, "
         "'=pieces')",
         "ok nil pieces: " + kRefusal},
    };
    for (const auto& c : cases) {
        traced.clear();
        const std::string answer = script->call("try", {Dynamic(c.code)}).toString();
        EXPECT_EQ(answer.substr(0, c.answer.size()), c.answer) << c.route;
        EXPECT_TRUE(tracedWith("[WARNING] script chunk refused: ")) << c.route;
        EXPECT_FALSE(script->closed) << c.route;
    }
    // The script goes on, and texts within the limit load as before.
    EXPECT_EQ(script->call("try", {Dynamic("return loadfile('mods/luatest/scripts/fits.lua') ~= nil")}).toString(),
              "ok true nil");
    EXPECT_EQ(script->call("try", {Dynamic("return 1 + 1")}).toString(), "ok 2 nil");
}

TEST_F(ScriptSources, AParsePastTheTimeLimitEndsWithTheTimeError) {
    const size_t size = runtime::kMaxScriptText - 4096;
    write("mods/luatest/scripts/plain.lua", ordinaryScript(size));
    write("mods/luatest/scripts/chain.lua", elseifChain(size));

    // An ordinary text of the same length, under the default limit: what it takes on this
    // machine now (a loaded one, a sanitizer build) sets the limit, well clear of it.
    auto t0 = std::chrono::steady_clock::now();
    const auto plain = host("plain.lua");
    const double plainTook = seconds(t0);
    EXPECT_NE(plain->lua, nullptr);
    const double kLimit = std::max(0.5, 4 * plainTook);
    const double kSlack = 1.0 + plainTook;
    luaglue::Lua::timeLimit = kLimit;

    t0 = std::chrono::steady_clock::now();
    const auto chain = host("chain.lua");
    const double chainTook = seconds(t0);
    EXPECT_EQ(chain->lua, nullptr);
    EXPECT_TRUE(tracedWith("Error on lua script! mods/luatest/scripts/chain.lua: script ran too long (time limit reached)"));
    EXPECT_LT(chainTook, kLimit + kSlack) << "an ordinary text of the same length took " << plainTook << " s";

    // Through a running script: the parse ends the same way and its script is stopped for it.
    const auto script = host("sandbox.lua");
    ASSERT_NE(script->lua, nullptr);
    traced.clear();
    t0 = std::chrono::steady_clock::now();
    script->call("try", {Dynamic("return loadfile('mods/luatest/scripts/chain.lua')")});
    EXPECT_LT(seconds(t0), kLimit + kSlack);
    EXPECT_TRUE(script->closed);
    EXPECT_TRUE(tracedWith("script ran too long (time limit reached)"));

    // A script started by another: its own parse ends at its own limit, and the asking script
    // goes on.
    const auto asking = host("sandbox.lua");
    ASSERT_NE(asking->lua, nullptr);
    traced.clear();
    t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(asking->call("try", {Dynamic("addLuaScript('mods/luatest/scripts/chain.lua') return 'on'")}).toString(),
              "ok on nil");
    EXPECT_LT(seconds(t0), kLimit + kSlack);
    EXPECT_TRUE(tracedWith("Error on lua script! mods/luatest/scripts/chain.lua: script ran too long (time limit reached)"));
    EXPECT_FALSE(asking->closed);

    // Another script loads as before.
    const auto after = host("plain.lua");
    EXPECT_NE(after->lua, nullptr);
}

TEST_F(ScriptSources, InlineCodePastTheLimitOrTheScriptsBytesEndsWithItsError) {
    TambleLua::memoryLimit = size_t(48) << 20;
    const auto script = host("sandbox.lua");
    ASSERT_NE(script->lua, nullptr);
    script->set("luaDebugMode", Dynamic(true));
    EXPECT_EQ(script->call("try", {Dynamic("return runHaxeCode(string.rep('a = 1; ', 300000))")}).toString(),
              "ok nil nil");
    EXPECT_TRUE(tracedWith("the code is longer than 2097152 bytes, the most it may have"));
    EXPECT_FALSE(script->closed);
    EXPECT_EQ(script->call("try", {Dynamic("return runHaxeCode('return 1 + 2;')")}).toString(), "ok 3 nil");

    // Within the length, a tree larger than the script's bytes: the script is stopped for it.
    traced.clear();
    script->call("try", {Dynamic("return runHaxeCode(string.rep('a = b + 1; ', 180000))")});
    EXPECT_TRUE(tracedWith(runtime::ScriptBudget::kMemoryText));
    EXPECT_TRUE(script->closed);
}

TEST_F(ScriptSources, AShaderTextPastTheLimitIsRefused) {
    ASSERT_EQ(runtime::kMaxShaderText, size_t(256) << 10);
    const std::string main = "void main(void) { gl_FragColor = lumen_texture2D(bitmap, openfl_TextureCoordv); }\n";
    const std::string tooLong = "#pragma header\n" + std::string(runtime::kMaxShaderText, ' ') + main;
    std::string marks;
    while (marks.size() + 32 < runtime::kMaxShaderText) marks += "#pragma header\n";
    const std::string fits = "#pragma header\n" + std::string(runtime::kMaxShaderText - 200, ' ') + main;
    const std::string refusal = "the shader's text is longer than 262144 bytes, the most it may have";
    const std::string filledIn = "the shader's text with its marks filled in is longer than 327680 bytes";
    const auto failure = [](const std::optional<std::string>& fragment, const std::optional<std::string>& vertex) {
        try {
            runtime::make<lumen::LumRuntimeShader>(fragment, vertex);
        } catch (const runtime::Exception& e) {
            return e.value().toString();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(failure(tooLong, std::nullopt), refusal);
    EXPECT_EQ(failure(std::nullopt, tooLong), refusal);
    EXPECT_EQ(failure(marks, std::nullopt).substr(0, filledIn.size()), filledIn);
    // Texts within the limit are made, whatever runs they hold: blanks, a long line after a
    // version line, a declaration's names with no end.
    const size_t run = runtime::kMaxShaderText - 400;
    for (const std::string& text : {fits, "#pragma header\n#version 120 " + std::string(run, 'x') + "\n" + main,
                                    "#pragma header\nuniform float " + std::string(run, 'a') + "\n" + main,
                                    "#pragma header\nprecision" + std::string(run, '\n') + main}) {
        EXPECT_EQ(failure(text, std::nullopt), "");
        EXPECT_EQ(failure(std::nullopt, text), "");
    }
    {
        // A script's shader text is its bytes.
        const runtime::ScriptBudget::Call call({0, 0, runtime::kMaxShaderText});
        EXPECT_EQ(failure(fits, std::nullopt), runtime::ScriptBudget::kMemoryText);
    }

    // From a mod's files, through the host functions.
    ClientPrefs::shaders = true;
    write("mods/luatest/shaders/long.frag", tooLong);
    write("mods/luatest/shaders/marks.frag", marks);
    write("mods/luatest/shaders/fits.frag", fits);
    const auto script = host("sandbox.lua");
    ASSERT_NE(script->lua, nullptr);
    script->set("luaDebugMode", Dynamic(true));
    const struct {
        const char* code;
        const char* answer;
        std::string trace;
    } cases[] = {
        {"return initLuaShader('long')", "ok false nil", "mods/luatest/shaders/long.frag: " + refusal},
        {"return setSpriteShader('hero', 'long')", "ok false nil", "mods/luatest/shaders/long.frag: " + refusal},
        {"return setSpriteShader('hero', 'marks')", "ok false nil", "setSpriteShader: Shader marks refused: " + filledIn},
        {"return setSpriteShader('hero', 'fits')", "ok true nil", "Loading fragment source from argument..."},
    };
    for (const auto& c : cases) {
        traced.clear();
        EXPECT_EQ(script->call("try", {Dynamic(std::string(c.code))}).toString(), c.answer) << c.code;
        EXPECT_TRUE(tracedWith(c.trace)) << c.code;
        EXPECT_FALSE(script->closed) << c.code;
    }
    EXPECT_NE(hero->shader(), nullptr);
}

TEST_F(ScriptSources, ShaderFilesAModShipsCountInTheOneAccount) {
    using runtime::MemoryAccount;
    ClientPrefs::shaders = true;
    const std::string text = "#pragma header\n" + std::string(size_t(100) << 10, ' ') +
                             "void main(void) { gl_FragColor = lumen_texture2D(bitmap, openfl_TextureCoordv); }\n";
    constexpr int kFiles = 40;
    for (int i = 0; i < kFiles; ++i) write("mods/luatest/shaders/many" + std::to_string(i) + ".frag", text);
    const auto script = host("sandbox.lua");
    ASSERT_NE(script->lua, nullptr);
    script->set("luaDebugMode", Dynamic(true));
    const int64_t before = MemoryAccount::held(MemoryAccount::Kind::Shaders);
    int loaded = 0;
    {
        const bmtest::AccountRoom room(int64_t(2) << 20);
        for (int i = 0; i < kFiles && !script->closed; ++i)
            if (script->call("try", {Dynamic("return initLuaShader('many" + std::to_string(i) + "')")}).toString() ==
                "ok true nil")
                ++loaded;
    }
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, kFiles);
    EXPECT_TRUE(tracedWith("not enough memory for shaders")) << "no refusal traced";
    // The script that asked is stopped; what it loaded stays counted while the screen keeps it.
    EXPECT_TRUE(script->closed);
    EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Shaders) - before, int64_t(loaded) * int64_t(text.size()));
}
