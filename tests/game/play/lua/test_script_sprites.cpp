// Script sprites on a real play screen: made, animated, placed on each camera, layered behind
// or in front of the characters and removed, read back from the window; the name tables of
// cameras and blend modes; and what each host function answers and tells when its object,
// image, animation or camera name is wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/play/setup/SetupFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/graphics/frames/LumFramesCollection.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/BitmapData.hpp"
#include "platform/BlendMode.hpp"
#include "source/Boyfriend.hpp"
#include "source/StrumNote.hpp"
#include "source/GameOverSubstate.hpp"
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
        for (const char* f : {"dance.png", "dance.xml", "strip.png"})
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

// The fixture mod's sprite scene.
std::string scene() {
    std::ifstream in(fs::path(BM_FIXTURES) / "mods/luatest/scripts/sprites.lua", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ScriptSprites, MadeAnimatedPlacedOnCamerasLayeredAndRemovedAsDrawn) {
    PlayState* play = start(scene());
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

// The loaders and the old luaSprite forms, each checked by what it leaves on the sprite, with
// the deprecation line each old form tells.
TEST_F(ScriptSprites, LoadersAndOldFormsChangeTheSpriteAndTellTheyAreOld) {
    PlayState* play = start(R"(
function onCreatePost()
  makeLuaSprite('strip', 'strip', 0, 0)
  makeAnimatedLuaSprite('old', 'dance', 0, 0)
  makeLuaSprite('plain', '', 0, 0)
end
)");
    ASSERT_NE(play, nullptr);
    auto* strip = sprite(play, "strip");
    auto* old = sprite(play, "old");
    auto* plain = sprite(play, "plain");
    ASSERT_TRUE(strip && old && plain);
    EXPECT_DOUBLE_EQ(strip->width, 128);
    EXPECT_EQ(old->frames->frames.size(), 16u);
    EXPECT_EQ(plain->graphic, nullptr);

    run("loadGraphic('strip', 'strip', 32)");
    EXPECT_EQ(strip->frameWidth, 32);
    EXPECT_EQ(strip->frames->frames.size(), 4u);
    run("loadGraphic('strip', 'strip')");
    EXPECT_EQ(strip->frameWidth, 128);
    run("loadGraphic('strip', '')");  // nothing to load: unchanged
    EXPECT_EQ(strip->frameWidth, 128);
    run("loadFrames('strip', 'dance')");
    EXPECT_EQ(strip->frames->frames.size(), 16u);
    // x 100 lies in the fourth square, outside the frame: the whole graphic is read.
    run("loadGraphic('strip', 'strip', 32)");
    EXPECT_EQ(run("return getPixelColor('strip', 100, 5)"), Dynamic(int32_t(0xFFC000FF)));

    const struct Case {
        const char* code;
        const char* line;  // the deprecation line
    } cases[] = {
        {"luaSpriteMakeGraphic('plain', 6, 6, '00FF00')", "luaSpriteMakeGraphic is deprecated! Use makeGraphic instead"},
        {"luaSpriteAddAnimationByPrefix('old', 'left', 'left', 24, true)",
         "luaSpriteAddAnimationByPrefix is deprecated! Use addAnimationByPrefix instead"},
        {"luaSpriteAddAnimationByIndices('old', 'pick', 'sing', '5,1', 24)",
         "luaSpriteAddAnimationByIndices is deprecated! Use addAnimationByIndices instead"},
        {"luaSpritePlayAnimation('old', 'pick', true)", "luaSpritePlayAnimation is deprecated! Use playAnim instead"},
        {"setLuaSpriteCamera('old', 'other')", "setLuaSpriteCamera is deprecated! Use setObjectCamera instead"},
        {"setLuaSpriteScrollFactor('old', 0.5, 0.25)",
         "setLuaSpriteScrollFactor is deprecated! Use setScrollFactor instead"},
        {"scaleLuaSprite('old', 2, 3)", "scaleLuaSprite is deprecated! Use scaleObject instead"},
    };
    for (const Case& c : cases) {
        traces.clear();
        run(c.code);
        EXPECT_TRUE(traced(c.line)) << c.code;
    }
    EXPECT_EQ(run("return getPixelColor('plain', 2, 2)"), Dynamic(int32_t(0xFF00FF00)));
    ASSERT_NE(old->animation->getByName("left"), nullptr);
    EXPECT_TRUE(old->animation->getByName("left")->looped);
    ASSERT_NE(old->animation->get_curAnim(), nullptr);
    EXPECT_EQ(old->animation->get_curAnim()->name, "pick");
    EXPECT_FALSE(old->animation->get_curAnim()->looped);
    EXPECT_EQ(old->animation->get_curAnim()->frames->size(), 2u);
    EXPECT_EQ((*old->get_cameras())[0].get(), play->camOther.get());
    EXPECT_DOUBLE_EQ(old->scrollFactor->x, 0.5);
    EXPECT_DOUBLE_EQ(old->scrollFactor->y, 0.25);
    EXPECT_DOUBLE_EQ(old->width, 32);
    EXPECT_DOUBLE_EQ(old->height, 48);

    // The looping indexed form loops; "0,1,,3" reads the empty piece as 0.
    run("addAnimationByIndicesLoop('old', 'loop', 'left', '0,1,,3', 24)");
    ASSERT_NE(old->animation->getByName("loop"), nullptr);
    EXPECT_TRUE(old->animation->getByName("loop")->looped);
    EXPECT_EQ(old->animation->getByName("loop")->frames->size(), 3u);  // left3 is no frame

    // Old forms find only script sprites: a character's name is no tag.
    EXPECT_EQ(run("return scaleLuaSprite('boyfriend', 2, 2)"), Dynamic(false));
    // A field of the screen is found by the newer forms.
    EXPECT_EQ(run("return playAnim('boyfriend', 'singLEFT', true)"), Dynamic(true));
    EXPECT_EQ(play->boyfriend->animation->get_curAnim()->name, "singLEFT");

    // Sound tags are their own registry.
    play->modchartSounds.smap().items.insert_or_assign("beep", Dynamic(true));
    EXPECT_EQ(run("return luaSoundExists('beep')"), Dynamic(true));
    EXPECT_EQ(run("return luaSpriteExists('beep')"), Dynamic(false));
}

// While the player is dead, sprites placed behind go behind the game-over character.
TEST_F(ScriptSprites, WhileDeadPlacementIsOnTheGameOverScreen) {
    PlayState* play = start(R"(
function onCreatePost()
  makeLuaSprite('behind', '', 0, 0); makeGraphic('behind', 10, 10, 'FFFFFF')
  makeLuaSprite('front', '', 0, 0); makeGraphic('front', 10, 10, 'FFFFFF')
end
)");
    ASSERT_NE(play, nullptr);
    play->persistentUpdate = false;
    play->paused = true;
    play->isDead = true;
    auto over = runtime::make<GameOverSubstate>(100, 50, 400, 300);
    play->openSubState(over.get());
    frame();
    ASSERT_NE(over->boyfriend, nullptr);
    const int32_t bf = over->indexOf(over->boyfriend.get());
    run("addLuaSprite('behind'); addLuaSprite('front', true)");
    EXPECT_EQ(over->indexOf(sprite(play, "behind")), bf);
    EXPECT_EQ(over->indexOf(over->boyfriend.get()), bf + 1);
    EXPECT_EQ(over->indexOf(sprite(play, "front")), int32_t(over->length) - 1);
    EXPECT_EQ(play->indexOf(sprite(play, "front")), -1);
    run("removeLuaSprite('behind')");
    EXPECT_EQ(over->indexOf(over->boyfriend.get()), bf);
}


// A tag made again takes the placed sprite off the screen; texts are found only where texts
// count; a group member's hitbox is refreshed by index.
TEST_F(ScriptSprites, RemadeTagsTextsAndGroupMembers) {
    PlayState* play = start(R"(
function onCreatePost()
  makeLuaSprite('spot', '', 0, 0); makeGraphic('spot', 10, 10, 'FFFFFF'); addLuaSprite('spot', true)
end
)");
    ASSERT_NE(play, nullptr);
    const runtime::Ref<lumen::LumSprite> first(sprite(play, "spot"));
    ASSERT_NE(first, nullptr);
    ASSERT_GE(play->indexOf(first.get()), 0);
    run("makeLuaSprite('spot', '', 5, 5)");
    EXPECT_EQ(play->indexOf(first.get()), -1);
    EXPECT_FALSE(first->exists);
    auto* second = sprite(play, "spot");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.get());
    EXPECT_EQ(play->indexOf(second), -1);  // not drawn until placed

    auto label = runtime::make<lumen::LumText>(0, 0, 0, "label");
    play->modchartTexts.smap().items.insert_or_assign("label", Dynamic(label));
    EXPECT_EQ(run("return playAnim('label', 'idle')"), Dynamic(false));
    EXPECT_EQ(run("return setObjectCamera('label', 'hud')"), Dynamic(true));
    EXPECT_EQ((*label->get_cameras())[0].get(), play->camHUD.get());
    const double wide = label->width;
    run("setGraphicSize('label', " + std::to_string(int(wide * 2)) + ")");
    EXPECT_NEAR(label->width, int(wide * 2), 1);

    ASSERT_GT(play->strumLineNotes->length, 0);
    StrumNote* receptor = play->strumLineNotes->members[0].get();
    ASSERT_NE(receptor, nullptr);
    receptor->scale->set(2, 2);
    run("updateHitboxFromGroup('strumLineNotes', 0)");
    EXPECT_DOUBLE_EQ(receptor->width, 2 * receptor->frameWidth);
}

}  // namespace
