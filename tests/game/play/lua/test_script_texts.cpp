// Script texts on a real play screen: made invisible, drawn once added, restyled (colour,
// size, border, alignment) as the window shows, read back, removed; and every changing and
// reading function on a name that is no text.

#include <gtest/gtest.h>

#include "LuaPlayFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/text/LumTextBorderStyle.hpp"

using runtime::Dynamic;

namespace {

class ScriptTexts : public luaplaytest::LuaPlayWindow {
protected:
    ModchartText* sign() const {
        return tamblelua_text(play, "signboard");
    }
    static ModchartText* tamblelua_text(PlayState* p, const char* tag) {
        auto& items = p->modchartTexts.smap().items;
        auto it = items.find(tag);
        return it == items.end() ? nullptr : it->second.as<ModchartText>();
    }
};

TEST_F(ScriptTexts, ATextIsDrawnOnlyOnceAddedInTheColourSizeBorderAndPlaceTheScriptGives) {
    ASSERT_NE(enterWith("texts.lua"), nullptr);
    ASSERT_NE(host, nullptr);
    settle(60);  // past the fade-in

    EXPECT_EQ(text("make"), "true false");  // the dot is dropped from the tag
    ModchartText* made = sign();
    ASSERT_NE(made, nullptr);
    // Defaults: white, 16, centred, a black outline of 2 on the HUD camera, fixed on screen.
    EXPECT_EQ(made->get_size(), 16);
    EXPECT_EQ(made->get_alignment(), "center");
    EXPECT_EQ(made->borderStyle, lumen::LumTextBorderStyle::OUTLINE);
    EXPECT_EQ(uint32_t(made->borderColor), 0xFF000000u);
    EXPECT_DOUBLE_EQ(made->borderSize, 2);
    EXPECT_EQ(made->color & 0xFFFFFF, 0xFFFFFF);
    EXPECT_EQ(made->get_camera(), play->camHUD.get());
    EXPECT_DOUBLE_EQ(made->scrollFactor->x, 0);
    EXPECT_FALSE(made->wasAdded);

    EXPECT_EQ(text("style"), "true true true true");
    const double y0 = 200, y1 = 200 + made->height;
    auto before = shot();
    EXPECT_EQ(count(*before, 100, y0, 500, y1, 255, 0, 0), 0) << "drawn before it was added";

    call("show");  // twice: placed once
    EXPECT_TRUE(made->wasAdded);
    int members = 0;
    for (auto& m : play->members)
        if (m.get() == made) ++members;
    EXPECT_EQ(members, 1);

    auto drawn = shot();
    drawn->savePng((home_ / "script_text.png").string());
    // Right-aligned in its 400-pixel field: red letters at the right end, none at the left.
    EXPECT_GT(count(*drawn, 400, y0, 500, y1, 255, 0, 0), 10);
    EXPECT_EQ(count(*drawn, 100, y0, 220, y1, 255, 0, 0), 0);
    EXPECT_GT(count(*drawn, 300, y0 - 4, 504, y1 + 4, 0, 0, 255), 3) << "no blue border";
    EXPECT_GT(made->height, 40);  // size 40 lines

    EXPECT_EQ(text("readBack"), "MMMMMMMM|40|400|" + Paths::font("vcr.ttf"));

    // A "0x" colour is read as written; the text field takes its red, green and blue only, so
    // mods that write 0xFF0000 (alpha byte 0) still get red letters.
    EXPECT_EQ(call("seeThrough"), Dynamic(true));
    EXPECT_GT(count(*shot(), 400, y0, 500, y1, 255, 0, 0), 10);
    EXPECT_EQ(made->color & 0xFFFFFF, 0xFF0000);

    EXPECT_EQ(text("restyle"), "WW|40|300|" + Paths::font("other.ttf"));
    EXPECT_TRUE(made->get_italic());
    EXPECT_EQ(made->get_alignment(), "left");  // "justify" falls back to left

    // Not destroyed: taken off the screen, still registered, placed again.
    EXPECT_EQ(text("hide"), "true");
    EXPECT_FALSE(made->wasAdded);
    EXPECT_EQ(play->members.end(), std::find_if(play->members.begin(), play->members.end(),
                                                [&](auto& m) { return m.get() == made; }));
    call("show");
    EXPECT_TRUE(made->wasAdded);
    EXPECT_EQ(text("drop"), "false");
    EXPECT_EQ(sign(), nullptr);
}

TEST_F(ScriptTexts, RemakingATagTakesTheOldTextOffTheScreen) {
    ASSERT_NE(enterWith("texts.lua"), nullptr);
    call("make");
    call("show");
    const runtime::Ref<ModchartText> old(sign());
    call("make");
    ASSERT_NE(sign(), nullptr);
    EXPECT_NE(sign(), old.get());
    EXPECT_FALSE(sign()->wasAdded);
    EXPECT_EQ(play->members.end(), std::find_if(play->members.begin(), play->members.end(),
                                                [&](auto& m) { return m.get() == old.get(); }));
}

TEST_F(ScriptTexts, ThePlayScreensOwnTextsAreReachedByTheirFieldNames) {
    ASSERT_NE(enterWith("texts.lua"), nullptr);
    EXPECT_EQ(call("scoreLine", {Dynamic("Score: scripted")}), Dynamic(true));
    EXPECT_EQ(play->scoreTxt->text, "Score: scripted");
}

struct MissingCase {
    const char* name;
    const char* why;
};

class ScriptTextsMissing : public ScriptTexts, public ::testing::WithParamInterface<MissingCase> {};

// Each function answers its not-found value and tells the name in red in debug mode.
TEST_P(ScriptTextsMissing, EveryFunctionAnswersItsNotFoundValueAndTellsTheName) {
    ASSERT_NE(enterWith("texts.lua"), nullptr);
    traces.clear();
    const std::string name = GetParam().name;
    EXPECT_EQ(text("missing", {Dynamic(name)}),
              "false,false,false,false,false,false,false,false,nil,-1,nil,0") << GetParam().why;
    for (const char* fn : {"setTextString", "setTextSize", "setTextWidth", "setTextBorder", "setTextColor",
                           "setTextFont", "setTextItalic", "setTextAlignment", "getTextString", "getTextSize",
                           "getTextFont", "getTextWidth"})
        EXPECT_TRUE(tracedLine(std::string(fn) + ": Object " + name + " doesn't exist!")) << fn;
    EXPECT_EQ(play->modchartTexts.smap().items.count(name), 0u);
}

INSTANTIATE_TEST_SUITE_P(Names, ScriptTextsMissing,
                         ::testing::Values(MissingCase{"nothing", "no text and no field"},
                                           MissingCase{"healthBar", "a field that is no text"},
                                           MissingCase{"", "the empty name"}),
                         [](const auto& info) { return std::string(*info.param.name ? info.param.name : "empty"); });

}  // namespace

namespace {

// While the player is dead a new text goes on the game-over screen; the changing functions
// still find the play screen's own texts.
TEST_F(ScriptTexts, WhileThePlayerIsDeadATextIsPlacedOnTheGameOverScreen) {
    ASSERT_NE(enterWith("texts.lua"), nullptr);
    settle(5);
    play->health = 0;
    ASSERT_TRUE(play->doDeathCheck());
    settle(2);
    auto* over = dynamic_cast<GameOverSubstate*>(play->subState.get());
    ASSERT_NE(over, nullptr);
    call("make");
    call("show");
    ModchartText* made = sign();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->wasAdded);
    EXPECT_NE(std::find_if(over->members.begin(), over->members.end(), [&](auto& m) { return m.get() == made; }),
              over->members.end());
    EXPECT_EQ(call("scoreLine", {Dynamic("after death")}), Dynamic(true));
    EXPECT_EQ(play->scoreTxt->text, "after death");
}

}  // namespace
