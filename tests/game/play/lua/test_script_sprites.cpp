// Script sprites on a real play screen: made, animated, placed on each camera, layered behind
// or in front of the characters and removed, read back from the window; the name tables of
// cameras and blend modes; and what each host function answers and tells when its object,
// image, animation or camera name is wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/play/setup/SetupFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "platform/BitmapData.hpp"
#include "platform/BlendMode.hpp"
#include "source/TambleLua.hpp"

namespace fs = std::filesystem;
using runtime::Dynamic;

namespace {

// A script that runs the code it is handed (its answer comes back) and turns the debug
// messages on.
constexpr const char* kRunner =
    "luaDebugMode = true\n"
    "function run(code) return assert(loadstring(code))() end\n";

class ScriptSprites : public playtest::PlayWindow {
protected:
    void beforeGame() override {
        fs::create_directories("mods/images");
        for (const char* f : {"dance.png", "dance.xml"})
            fs::copy_file(fs::path(BM_FIXTURES) / "sprite" / f, fs::path("mods/images") / f);
    }
    PlayState* start(const std::string& script) {
        write("mods/scripts/sprites.lua", std::string(kRunner) + script);
        // The song's stage and singers under another name: the built-in songs' own show plays videos.
        const Dynamic chart = builtInChart("rizavu");
        chart.rec().set("song", Dynamic("Sprite Check"));
        chart.rec().set("needsVoices", Dynamic(false));
        PlayState* play = enter(chart);
        if (!play) return nullptr;
        for (auto& s : play->luaArray)
            if (s->scriptName == "mods/scripts/sprites.lua") host = s.get();
        // Messages show in the debug mode of the host serving the calls: the one made last.
        play->setOnLuas("luaDebugMode", Dynamic(true));
        return play;
    }
    Dynamic run(const std::string& code) { return host->call("run", {Dynamic(code)}); }
    lumen::LumSprite* sprite(PlayState* play, const std::string& tag) {
        auto& items = play->modchartSprites.smap().items;
        auto it = items.find(tag);
        return it == items.end() ? nullptr : it->second.as<lumen::LumSprite>();
    }
    static int red(uint32_t c) { return int((c >> 16) & 0xFF); }
    static bool isGreen(uint32_t c) { return ((c >> 16) & 0xFF) < 40 && ((c >> 8) & 0xFF) > 215 && (c & 0xFF) < 40; }
    int greens(const platform::BitmapData& shot) const {
        int n = 0;
        for (double y = 0; y < 720; y += 8)
            for (double x = 0; x < 1280; x += 8)
                if (isGreen(at(shot, x, y))) ++n;
        return n;
    }
    TambleLua* host = nullptr;
};

constexpr const char* kScene = R"(
function onCreatePost()
  -- a green wall behind the characters, over the stage
  makeLuaSprite('wall.back', '', -3000, -3000)
  makeGraphic('wallback', 8000, 8000, '00FF00')
  setScrollFactor('wallback', 0, 0)
  addLuaSprite('wallback')
  -- the fixture atlas's cells are coloured by number: red = 16 x cell
  makeAnimatedLuaSprite('dancer', 'dance', 0, 0)
  addAnimationByPrefix('dancer', 'left', 'left', 1, true)
  addAnimationByIndices('dancer', 'pick', 'sing', '5,1', 1)
  addOffset('dancer', 'pick', 10, -5)
  setGraphicSize('dancer', 240)
  setObjectCamera('dancer', 'camOther')
  screenCenter('dancer')
  addLuaSprite('dancer', true)
  makeLuaSprite('hudbox', '', 40, 300)
  makeGraphic('hudbox', 160, 160, '0000FF')
  setObjectCamera('hudbox', 'HUD')
  addLuaSprite('hudbox', true)
end
)";

TEST_F(ScriptSprites, MadeAnimatedPlacedOnCamerasLayeredAndRemovedAsDrawn) {
    PlayState* play = start(kScene);
    ASSERT_NE(play, nullptr);
    ASSERT_NE(host, nullptr);
    settle(60);  // past the fade-in
    auto* wall = sprite(play, "wallback");
    auto* dancer = sprite(play, "dancer");
    auto* hudbox = sprite(play, "hudbox");
    ASSERT_TRUE(wall && dancer && hudbox);
    EXPECT_EQ(sprite(play, "wall.back"), nullptr);

    // Behind the characters' groups, in front of the stage; the front ones last.
    const int32_t wallAt = play->indexOf(wall);
    EXPECT_EQ(wallAt + 1, play->indexOf(play->gfGroup.get()));
    EXPECT_LT(wallAt, play->indexOf(play->dadGroup.get()));
    EXPECT_LT(wallAt, play->indexOf(play->boyfriendGroup.get()));
    EXPECT_GT(play->indexOf(dancer), play->indexOf(play->boyfriendGroup.get()));
    EXPECT_EQ(play->indexOf(hudbox), play->indexOf(dancer) + 1);

    // Cameras: the dancer on camOther, the box on camHUD, the wall on the stage camera.
    ASSERT_EQ(dancer->get_cameras()->size(), 1u);
    EXPECT_EQ((*dancer->get_cameras())[0].get(), play->camOther.get());
    EXPECT_EQ((*hudbox->get_cameras())[0].get(), play->camHUD.get());

    auto shot = this->shot();
    // The dancer sits centred, 240 wide, playing its first animation (left0, left1, left2 are
    // cells 13, 14, 12) at one frame a second.
    const auto* left = dancer->animation->get_curAnim();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->name, "left");
    const int leftCells[] = {13, 14, 12};
    const int cell = leftCells[left->curFrame % 3];
    EXPECT_NEAR(red(at(*shot, 640, 360)), 16 * cell, 6);
    EXPECT_NEAR(red(at(*shot, 640 - 110, 360 - 110)), 16 * cell, 6);
    EXPECT_TRUE(isGreen(at(*shot, 60, 560)));
    // The blue box on the HUD.
    EXPECT_EQ(at(*shot, 120, 380) & 0xFFFFFF, 0x0000FFu);
    const int greenBehind = greens(*shot);
    EXPECT_GT(greenBehind, 1000);

    // Playing the indexed animation: sing05 (cell 7) first, then sing1 (cell 6); its offset
    // replaces the centring one, so the sprite now spans about (398..638, 133..373).
    EXPECT_EQ(run("return playAnim('dancer', 'pick', true)"), Dynamic(true));
    EXPECT_DOUBLE_EQ(dancer->offset->x, 10);
    EXPECT_DOUBLE_EQ(dancer->offset->y, -5);
    EXPECT_FALSE(dancer->animation->get_curAnim()->looped);
    shot = this->shot();
    EXPECT_NEAR(red(at(*shot, 500, 250)), 16 * 7, 6);
    for (int i = 0; i < 62; ++i) frame();  // one second at one frame per second
    shot = this->shot();
    EXPECT_NEAR(red(at(*shot, 500, 250)), 16 * 6, 6);

    // Hiding the HUD camera hides the box only.
    run("setProperty('camHUD.visible', false)");
    shot = this->shot();
    EXPECT_NE(at(*shot, 120, 380) & 0xFFFFFF, 0x0000FFu);
    EXPECT_NEAR(red(at(*shot, 500, 250)), 16 * 6, 6);
    run("setProperty('camHUD.visible', true)");

    // Taken off without destroying, the wall comes back in front of the characters: they no
    // longer show through it.
    run("removeLuaSprite('wallback', false); addLuaSprite('wallback', true)");
    EXPECT_EQ(sprite(play, "wallback"), wall);
    EXPECT_GT(play->indexOf(wall), play->indexOf(play->boyfriendGroup.get()));
    shot = this->shot();
    EXPECT_GT(greens(*shot), greenBehind + 50);
    // Placing it again changes nothing.
    const int32_t frontAt = play->indexOf(wall);
    run("addLuaSprite('wallback')");
    EXPECT_EQ(play->indexOf(wall), frontAt);

    // Removed and destroyed: gone from the window, the screen and the tags.
    EXPECT_EQ(run("removeLuaSprite('dancer'); return luaSpriteExists('dancer')"), Dynamic(false));
    EXPECT_EQ(sprite(play, "dancer"), nullptr);
    shot = this->shot();
    EXPECT_TRUE(isGreen(at(*shot, 500, 250)));
}

TEST_F(ScriptSprites, SpritesPlacedBehindStackInPlacementOrder) {
    PlayState* play = start(R"(
function onCreatePost()
  for _, t in ipairs({'first', 'second'}) do
    makeLuaSprite(t, '', 0, 0); makeGraphic(t, 10, 10, 'FFFFFF'); addLuaSprite(t)
  end
end
)");
    ASSERT_NE(play, nullptr);
    const int32_t first = play->indexOf(sprite(play, "first"));
    EXPECT_EQ(play->indexOf(sprite(play, "second")), first + 1);
    EXPECT_EQ(play->indexOf(play->gfGroup.get()), first + 2);
}

TEST_F(ScriptSprites, CameraAndBlendNamesFollowTheirTables) {
    PlayState* play = start("");
    ASSERT_NE(play, nullptr);
    const struct {
        const char* name;
        lumen::LumCamera* camera;
    } cameras[] = {
        {"camFlash", play->camFlash.get()}, {"flashhud", play->camFlash.get()}, {"camhud", play->camHUD.get()},
        {"HUD", play->camHUD.get()},        {" hud", play->camGame.get()},      {"camOther", play->camOther.get()},
        {"other", play->camOther.get()},    {"", play->camGame.get()},          {"camGame", play->camGame.get()},
    };
    for (const auto& c : cameras) EXPECT_EQ(TambleLua::cameraFromString(c.name), c.camera) << '"' << c.name << '"';
    using platform::BlendMode;
    const struct {
        const char* name;
        BlendMode mode;
    } blends[] = {
        {"add", BlendMode::ADD},           {" Multiply ", BlendMode::MULTIPLY}, {"SCREEN", BlendMode::SCREEN},
        {"subtract", BlendMode::SUBTRACT}, {"darken", BlendMode::DARKEN},       {"lighten", BlendMode::LIGHTEN},
        {"difference", BlendMode::DIFFERENCE}, {"invert", BlendMode::INVERT},   {"alpha", BlendMode::ALPHA},
        {"erase", BlendMode::ERASE},       {"layer", BlendMode::LAYER},         {"overlay", BlendMode::OVERLAY},
        {"hardlight", BlendMode::HARDLIGHT}, {"normal", BlendMode::NORMAL},     {"", BlendMode::NORMAL},
        {"shader", BlendMode::NORMAL},     {"glow", BlendMode::NORMAL},
    };
    for (const auto& b : blends) EXPECT_EQ(TambleLua::blendModeFromString(b.name), b.mode) << '"' << b.name << '"';
}

// Each case runs on a screen with the sprite 'box' (an 8 x 8 graphic) and the text-free tags.
TEST_F(ScriptSprites, WrongNamesAnswerTheirFailureValuesAndTellWhatTheySay) {
    PlayState* play = start(R"(
function onCreatePost()
  makeLuaSprite('box', '', 0, 0)
  makeGraphic('box', 8, 8, 'FF0000')
  addAnimation('box', 'still', {0}, 24, false)
  makeLuaSprite('box2', '', 4, 4)
  makeGraphic('box2', 8, 8, 'FF0000')
end
)");
    ASSERT_NE(play, nullptr);
    auto* box = sprite(play, "box");
    ASSERT_NE(box, nullptr);
    const struct Case {
        const char* code;
        const char* answer;   // as text; "0" for no value
        const char* message;  // a trace line the call must leave, or null for none
    } cases[] = {
        {"return playAnim('nosuch', 'still')", "false", nullptr},
        {"return playAnim('box', 'nosuch')", "true", nullptr},  // unknown animation: found, nothing plays
        {"return objectPlayAnimation('nosuch', 'still')", "false", "objectPlayAnimation is deprecated! Use playAnim instead"},
        {"return addAnimationByIndices('nosuch', 'a', 'b', '1')", "false", nullptr},
        {"return addAnimationByIndicesLoop('nosuch', 'a', 'b', '1')", "false", nullptr},
        {"return addOffset('nosuch', 'still', 1, 1)", "false", nullptr},
        {"return setObjectCamera('nosuch', 'hud')", "false", "setObjectCamera: Object nosuch doesn't exist!"},
        {"return setBlendMode('nosuch', 'add')", "false", "setBlendMode: Object nosuch doesn't exist!"},
        {"return screenCenter('nosuch')", "0", "screenCenter: Object nosuch doesn't exist!"},
        {"return setGraphicSize('nosuch', 10)", "0", "setGraphicSize: Couldnt find object: nosuch"},
        {"return scaleObject('nosuch', 2, 2)", "0", "scaleObject: Couldnt find object: nosuch"},
        {"return updateHitbox('nosuch')", "0", "updateHitbox: Couldnt find object: nosuch"},
        {"return setLuaSpriteCamera('nosuch', 'hud')", "false", "Lua sprite with tag: nosuch doesn't exist!"},
        {"return setLuaSpriteScrollFactor('nosuch', 1, 1)", "false", nullptr},
        {"return scaleLuaSprite('nosuch', 1, 1)", "false", nullptr},
        {"return getPixelColor('nosuch', 0, 0)", "0", nullptr},
        {"return objectsOverlap('nosuch', 'box')", "false", nullptr},
        {"return objectsOverlap('box', 'box2')", "true", nullptr},
        {"setProperty('box2.x', 500); return objectsOverlap('box', 'box2')", "false", nullptr},
        {"return luaTextExists('box')", "false", nullptr},
        {"return luaSoundExists('box')", "false", nullptr},
        {"return updateHitboxFromGroup('nosuch', 0)", "0", "updateHitboxFromGroup"},
        {"return updateHitboxFromGroup('strumLineNotes', 99)", "0", "updateHitboxFromGroup"},
        // Unknown image: the sprite is made and registered, without a graphic.
        {"makeLuaSprite('ghost', 'no/such/image', 0, 0); return getPixelColor('ghost', 0, 0)", "0", nullptr},
        {"return luaSpriteExists('ghost')", "true", nullptr},
        // Dots leave the tag.
        {"makeLuaSprite('stage.bg', '', 0, 0); return luaSpriteExists('stagebg')", "true", nullptr},
        {"return luaSpriteExists('stage.bg')", "false", nullptr},
        // Colour texts: six digits are opaque, a full "0x" text keeps its alpha, no number is 0.
        {"makeGraphic('box', 4, 4, 'FFFFFF'); return getPixelColor('box', 1, 1)", "-1", nullptr},
        {"makeGraphic('box', 4, 4, '0x80FF0000'); return getPixelColor('box', 1, 1)", "-2130771968", nullptr},
        {"makeGraphic('box', 4, 4, '0xq'); return getPixelColor('box', 1, 1)", "0", nullptr},
        {"makeGraphic('box', 4, 4, 'ffzebra'); return getPixelColor('box', 1, 1)", "65535", nullptr},
    };
    for (const Case& c : cases) {
        traces.clear();
        const Dynamic answer = run(c.code);
        EXPECT_EQ(answer.isNull() ? std::string("0") : answer.toString(), c.answer) << c.code;
        if (c.message) EXPECT_TRUE(traced(c.message)) << c.code << " should tell " << c.message;
        else EXPECT_FALSE(traced("doesn't exist") || traced("Couldnt find")) << c.code;
    }
    // A camera name outside the table, blanks included, means the stage camera.
    EXPECT_EQ(run("return setObjectCamera('box', ' hud')"), Dynamic(true));
    EXPECT_EQ((*box->get_cameras())[0].get(), play->camGame.get());
    EXPECT_EQ(run("return setBlendMode('box', ' Multiply ')"), Dynamic(true));
    EXPECT_EQ(box->blend, platform::BlendMode::MULTIPLY);
    // Offsets apply only through playAnim.
    run("addAnimation('box', 'still', {0}, 24, false)");
    run("addOffset('box', 'still', 10, -5); objectPlayAnimation('box', 'still', true)");
    EXPECT_DOUBLE_EQ(box->offset->x, 0);
    run("playAnim('box', 'still', true)");
    EXPECT_DOUBLE_EQ(box->offset->x, 10);
    EXPECT_DOUBLE_EQ(box->offset->y, -5);
    // Sizing: 300 wide keeps the aspect; the hitbox follows.
    run("makeGraphic('box', 100, 50, 'FFFFFF'); setGraphicSize('box', 300)");
    EXPECT_DOUBLE_EQ(box->scale->x, 3);
    EXPECT_DOUBLE_EQ(box->scale->y, 3);
    EXPECT_DOUBLE_EQ(box->width, 300);
    run("scaleObject('box', 0.5, 2); screenCenter('box', 'X')");
    EXPECT_DOUBLE_EQ(box->width, 50);
    EXPECT_DOUBLE_EQ(box->height, 100);
    EXPECT_DOUBLE_EQ(box->x, (1280 - 50) / 2.0);
}

}  // namespace
