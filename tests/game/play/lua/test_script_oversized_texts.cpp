// Texts a script makes too large to draw, on a real play screen: a size or width past what a
// bitmap may hold is refused where the script stores it, by every way it can, the text keeping
// what it had; a text that grows too large by its lines is left out of the frame and told once.
// Either way the song goes on.

#include <gtest/gtest.h>

#include "LuaPlayFixture.hpp"
#include "lumen/text/LumText.hpp"

using runtime::Dynamic;

namespace {

class OversizedTexts : public luaplaytest::LuaPlayWindow {
protected:
    ModchartText* made() const {
        auto& items = play->modchartTexts.smap().items;
        auto it = items.find("t");
        return it == items.end() ? nullptr : it->second.as<ModchartText>();
    }
    // The text's magenta letters, centred in its 400-pixel field at (100, 400).
    int lettersIn(const platform::BitmapData& shot) const { return count(shot, 220, 400, 380, 450, 255, 0, 255); }
    // The song's clock moves on and the screen stays: the game went on.
    void expectTheSongGoesOn() {
        const double before = Conductor::songPosition;
        settle(20);
        EXPECT_EQ(state<PlayState>(), play);
        EXPECT_GT(Conductor::songPosition, before);
    }
};

struct StoreCase {
    const char* fn;
    const char* traced;  // what the script's error names
};

class OversizedTextStores : public OversizedTexts, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(OversizedTextStores, AreRefusedInTheScriptsCallAndTheTextKeepsItsOldSize) {
    ASSERT_NE(enterWith("oversized.lua"), nullptr);
    settle(5);
    call("make");
    settle(2);
    ModchartText* shown = made();
    ASSERT_NE(shown, nullptr);
    const double height = shown->get_height();
    traces.clear();
    call(GetParam().fn);
    EXPECT_TRUE(tracedLine(GetParam().traced)) << GetParam().fn;
    EXPECT_TRUE(tracedLine("too large to draw")) << GetParam().fn;
    EXPECT_EQ(text("readBack"), "40|400|Text");
    expectTheSongGoesOn();
    EXPECT_EQ(shown->get_height(), height);
    EXPECT_FALSE(tracedLine("Invalid BitmapData size"));  // nothing was left to fail at drawing
    const auto drawn = shot();
    drawn->savePng((home_ / (std::string("oversized_") + GetParam().fn + ".png")).string());
    EXPECT_GT(lettersIn(*drawn), 10) << "the text is no longer drawn";
}

INSTANTIATE_TEST_SUITE_P(Ways, OversizedTextStores,
                         ::testing::Values(StoreCase{"bySize", "ModchartText.size: 20000"},
                                           StoreCase{"byProperty", "ModchartText.size: 1000000000"},
                                           StoreCase{"byWidth", "ModchartText.fieldWidth: 1000000000"},
                                           StoreCase{"byInline", "ModchartText.fieldWidth: 1000000000"}),
                         [](const auto& info) { return std::string(info.param.fn); });

TEST_F(OversizedTexts, ATextTooTallForItsLinesIsLeftOutOfTheFrameUntilItFitsAgain) {
    ASSERT_NE(enterWith("oversized.lua"), nullptr);
    settle(5);
    call("make");
    settle(2);
    traces.clear();
    call("byLines");
    expectTheSongGoesOn();
    int told = 0;
    for (const std::string& t : traces) told += t.find("ModchartText.draw: Invalid BitmapData size") != std::string::npos;
    EXPECT_EQ(told, 1);  // once, not every frame
    EXPECT_EQ(lettersIn(*shot()), 0);

    call("shorten");
    settle(2);
    ModchartText* shown = made();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->_regen);  // drawn again
    EXPECT_LT(shown->get_height(), 100);
    const auto back = shot();
    back->savePng((home_ / "oversized_back.png").string());
    EXPECT_GT(lettersIn(*back), 10);
}

}  // namespace
