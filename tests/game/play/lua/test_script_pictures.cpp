// A mod script that shows picture after picture: what pictures hold together stays bounded, the
// load that does not fit is refused and the script that asked for it is stopped by its guard
// with "not enough memory", and the song goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/play/setup/SetupFixture.hpp"
#include "luaglue/Lua.hpp"
#include "platform/BitmapData.hpp"
#include "source/Conductor.hpp"
#include "source/TambleLua.hpp"

using platform::BitmapData;
using runtime::Dynamic;

namespace {

class ScriptPictures : public playtest::PlayWindow {
protected:
    void TearDown() override {
        BitmapData::maxHeldBytes = BitmapData::kDefaultMaxHeldBytes;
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

}  // namespace
