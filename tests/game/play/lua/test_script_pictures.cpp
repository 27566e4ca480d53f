// A mod script that shows picture after picture, or precaches sound after sound, or makes text
// after text: what they hold together stays bounded, the one that does not fit is refused and
// the script that asked for it is stopped by its guard with "not enough memory", and the song
// goes on.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/play/setup/SetupFixture.hpp"
#include "luaglue/Lua.hpp"
#include "platform/BitmapData.hpp"
#include "platform/System.hpp"
#include "runtime/MemoryAccount.hpp"
#include "source/Conductor.hpp"
#include "source/TambleLua.hpp"
#include "support/PeakResident.hpp"
#include "support/SoundTestSupport.hpp"

using platform::BitmapData;
using runtime::Dynamic;

namespace {

class ScriptPictures : public playtest::PlayWindow {
protected:
    void TearDown() override {
        BitmapData::maxHeldBytes = BitmapData::kDefaultMaxHeldBytes;
        runtime::MemoryAccount::setLimit(0);
        playtest::PlayWindow::TearDown();
    }
    PlayState* enterWith(const std::string& code) {
        write("mods/scripts/pictures.lua", code);
        const Dynamic chart = builtInChart("rizavu");
        chart.rec().set("song", Dynamic("Script Pictures"));
        chart.rec().set("needsVoices", Dynamic(false));
        return enter(chart);
    }
    static TambleLua* script(PlayState* p) {
        for (auto& s : p->luaArray)
            if (s->scriptName == "mods/scripts/pictures.lua") return s.get();
        return nullptr;
    }
};

// 24 different 512 x 512 pictures, a new sprite of the next one each frame, with room for 8 MB
// of pictures more than the song holds: the ninth or so is refused and the script stopped once;
// the pictures it already shows stay, nothing more is taken, and the song plays on.
TEST_F(ScriptPictures, PictureAfterPictureIsStoppedAtWhatPicturesMayHold) {
    std::filesystem::create_directories("mods/images");
    for (int i = 1; i <= 24; ++i)
        runtime::make<BitmapData>(512, 512, true, 0xFF000000u | uint32_t(i))
            ->savePng("mods/images/big" + std::to_string(i) + ".png");
    PlayState* p = enterWith(
        "function onUpdate()\n"
        "  shown = (shown or 0) + 1\n"
        "  if shown <= 24 then makeLuaSprite('p' .. shown, 'big' .. shown, 0, 0) addLuaSprite('p' .. shown) end\n"
        "end\n");
    ASSERT_NE(p, nullptr);
    TambleLua* host = script(p);
    ASSERT_NE(host, nullptr);
    const int64_t room = BitmapData::bytesOf(512, 512) * 8;
    const int64_t start = BitmapData::heldBytes();
    BitmapData::maxHeldBytes = start + room;
    const double before = Conductor::songPosition;
    for (int i = 0; i < 40; ++i) frame();

    EXPECT_EQ(state<PlayState>(), p);
    EXPECT_GT(Conductor::songPosition, before + 300) << "the song goes on";
    EXPECT_TRUE(host->closed);
    int stops = 0, refusals = 0;
    for (const std::string& t : traces) {
        stops += t.find("ERROR (onUpdate): mods/scripts/pictures.lua:3: not enough memory") != std::string::npos;
        refusals += t.find(".png\": 512x512: not enough memory for pictures (1 MB asked") != std::string::npos;
    }
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(refusals, 1) << "the script asks for nothing after its stop";
    // Beside what the song holds, the script's pictures take the room and little more (the text
    // that shows its error).
    const double grown = double(BitmapData::heldBytes() - start) / double(room);
    EXPECT_LT(grown, 1.1);
    EXPECT_GT(grown, 0.8) << "the pictures that fitted are shown";
}

// Items each far under its own limit, one a frame, past the one account (set a few items above
// what the song holds): the first that does not fit is refused with the account's sizes and the
// script stopped once; what fitted stays, nothing more is taken, and the song plays on.
TEST_F(ScriptPictures, ItemAfterItemIsStoppedAtTheOneAccount) {
    using runtime::MemoryAccount;
    std::filesystem::create_directories("mods/images");
    std::filesystem::create_directories("mods/sounds");
    for (int i = 1; i <= 24; ++i) {
        runtime::make<BitmapData>(256, 256, true, 0xFF000000u | uint32_t(i))
            ->savePng("mods/images/big" + std::to_string(i) + ".png");
        ASSERT_TRUE(soundtest::writeTone("mods/sounds/long" + std::to_string(i) + ".ogg", 220 + 10 * i, 1.0, 0.5f,
                                         48000, 2));
    }
    std::filesystem::create_directories("mods/shaders");
    const std::string blank(size_t(64) << 10, ' ');
    for (int i = 1; i <= 60; ++i)
        std::ofstream("mods/shaders/s" + std::to_string(i) + ".frag")
            << "#pragma header\nuniform float amount" << i << ";\n" << blank
            << "void main(void) { gl_FragColor = lumen_texture2D(bitmap, openfl_TextureCoordv) * amount" << i
            << "; }\n";
    const int64_t shader = int64_t(2) * (int64_t(64) << 10);  // as given and as compiled
    const int64_t sound = int64_t(48000) * 2 * 2;
    const int64_t text = int64_t(900 * 9) * 96;
    const struct {
        const char* what;
        const char* update;  // run for the next n while n <= 60
        int64_t room;
        const char* refused;  // what the refusal's trace holds
    } cases[] = {
        {"pictures", "makeLuaSprite('p' .. n, 'big' .. n, 0, 0) addLuaSprite('p' .. n)", BitmapData::bytesOf(256, 256) * 12,
         ".png\": 256x256: not enough memory for pictures (512 KB asked; the game holds "},
        {"sounds", "precacheSound('long' .. n)", sound * 6, ".ogg\" not loaded: not enough memory for sounds ("},
        // Shown, a text holds its layout, picture and texture; set and not shown, its layout.
        {"shown texts", "makeLuaText('rob' .. n, string.rep('Rob text ', 900) .. n, 300, 0, 100) addLuaText('rob' .. n)",
         text * 60, ": not enough memory for "},
        {"texts set", "makeLuaText('rob' .. n, 'x', 600, 0, 100) setTextString('rob' .. n, string.rep('Rob text ', 900) .. n)",
         text * 60, ": not enough memory for "},
        {"shaders", "makeLuaSprite('p' .. n, '', 0, 0) setSpriteShader('p' .. n, 's' .. n)", shader * 10,
         ": Shader s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayState* p = enterWith(std::string("function onUpdate()\n"
                                             "  n = (n or 0) + 1\n"
                                             "  if n <= 60 then ") +
                                 c.update + " end\nend\n");
        ASSERT_NE(p, nullptr);
        TambleLua* host = script(p);
        ASSERT_NE(host, nullptr);
        traces.clear();
        const int64_t start = MemoryAccount::held();
        MemoryAccount::setLimit(start + c.room);
        const double before = Conductor::songPosition;
        for (int i = 0; i < 80; ++i) frame();

        EXPECT_EQ(state<PlayState>(), p);
        EXPECT_GT(Conductor::songPosition, before + 300) << "the song goes on";
        EXPECT_TRUE(host->closed);
        int stops = 0, refusals = 0;
        for (const std::string& t : traces) {
            stops += t.rfind("ERROR (onUpdate): mods/scripts/pictures.lua:", 0) == 0 &&
                     t.find("not enough memory") != std::string::npos;
            refusals += t.find(c.refused) != std::string::npos && t.find("not enough memory for ") != std::string::npos;
        }
        std::string said;
        for (const std::string& t : traces)
            if (t.find("memory") != std::string::npos) said += t + "\n";
        EXPECT_EQ(stops, 1) << said;
        EXPECT_EQ(refusals, 1) << "the script asks for nothing after its stop\n" << said;
        // The engine's own (the text that shows the error) is counted past the account, by little.
        EXPECT_LE(MemoryAccount::held(), MemoryAccount::limit() + (int64_t(1) << 20));
        EXPECT_GT(MemoryAccount::held() - start, c.room / 2) << "what fitted is kept";
        MemoryAccount::setLimit(0);
    }
}

// Large pictures a script shows, one a frame, past a small account: the process grows by what
// the account counts for them (their pixels and their textures) and no more, judged against the
// same song showing small pictures; nothing of a picture is held twice while it is read or drawn.
TEST_F(ScriptPictures, ShownPicturesHoldWhatTheAccountCountsForThem) {
    using runtime::MemoryAccount;
    constexpr int64_t kMB = int64_t(1) << 20;
    std::filesystem::create_directories("mods/images");
    for (int i = 1; i <= 3; ++i) {
        runtime::make<BitmapData>(64, 64, true, 0xFF102030u * uint32_t(i))->savePng("mods/images/small" + std::to_string(i) + ".png");
        runtime::make<BitmapData>(4096, 2048, true, 0xFF102030u * uint32_t(i))->savePng("mods/images/large" + std::to_string(i) + ".png");
    }
    const int64_t picture = BitmapData::bytesOf(4096, 2048);  // as pixels, and again as a texture
    using bmtest::peakResident;
    int64_t quiet = 0;  // what showing small pictures adds to the process's peak
    for (const char* name : {"small", "large"}) {
        SCOPED_TRACE(name);
        PlayState* p = enterWith(std::string("function onUpdate()\n  n = (n or 0) + 1\n"
                                             "  if n > 10 and n <= 13 then makeLuaSprite('p' .. n, '") +
                                 name + "' .. (n - 10), 0, 0) setGraphicSize('p' .. n, 64, 64) addLuaSprite('p' .. n) end\nend\n");
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < 5; ++i) frame();
        platform::releaseFreeMemory();
        const int64_t start = MemoryAccount::held();
        const int64_t resident = platform::totalMemory();
        MemoryAccount::setLimit(start + 5 * picture);  // two large pictures fit, drawn; the third is refused
        if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);  // the peak starts again from what is held now
            std::fclose(f);
        }
        for (int i = 0; i < 20; ++i) frame();
        const int64_t grown = peakResident() - resident;
        const int64_t counted = MemoryAccount::held() - start;
        if (std::string(name) == "small") {
            quiet = grown;
            EXPECT_FALSE(script(p)->closed);
        } else {
            EXPECT_TRUE(script(p)->closed) << "the third is refused";
            EXPECT_GE(counted, 4 * picture) << "two are shown";
            EXPECT_LT(grown, counted + quiet + 8 * kMB)
                << "the process grew by " << grown / kMB << " MB for " << counted / kMB << " MB counted";
        }
        MemoryAccount::setLimit(0);
    }
}

// A new shader text every frame on one sprite: each text is freed with the shader made from it,
// so what the shaders hold stays that of one or two, however many frames run.
TEST_F(ScriptPictures, ANewShaderTextEveryFrameKeepsNothingOnceReplaced) {
    using runtime::MemoryAccount;
    std::filesystem::create_directories("mods/shaders");
    const std::string blank(size_t(64) << 10, ' ');
    for (int i = 1; i <= 40; ++i)
        std::ofstream("mods/shaders/t" + std::to_string(i) + ".frag")
            << "#pragma header\nuniform float amount" << i << ";\n" << blank
            << "void main(void) { gl_FragColor = lumen_texture2D(bitmap, openfl_TextureCoordv) * amount" << i
            << "; }\n";
    PlayState* p = enterWith(
        "function onCreatePost() makeLuaSprite('one', '', 0, 0) end\n"
        "function onUpdate()\n"
        "  n = (n or 0) + 1\n"
        "  if n <= 40 and setSpriteShader('one', 't' .. n) then made = (made or 0) + 1 end\n"
        "end\n");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(script(p), nullptr);
    const int64_t start = MemoryAccount::held(MemoryAccount::Kind::Shaders);
    for (int i = 0; i < 50; ++i) frame();
    TambleLua* host = script(p);
    EXPECT_FALSE(host->closed);
    lua_getglobal(host->lua, "made");
    EXPECT_EQ(lua_tointeger(host->lua, -1), 40) << "every text made a shader";
    lua_pop(host->lua, 1);
    // The screen keeps the files' texts by name (counted, given back when it goes); the shaders
    // made from them hold only the last one or two.
    EXPECT_GE(p->shaderTextsHeld.bytes(), int64_t(40) * int64_t(blank.size()));
    EXPECT_LT(MemoryAccount::held(MemoryAccount::Kind::Shaders) - start - p->shaderTextsHeld.bytes(),
              int64_t(3) * 2 * (int64_t(64) << 10));
}

}  // namespace
