// The character editor's screen in a real window over the game's assets: what it builds and
// where, the backdrops, the offset list and label, the camera point, the keys that step through
// the animations, nudge offsets and move the camera, and leaving.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/editors/ChartInputFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumButton.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Reflect.hpp"
#include "source/Character.hpp"
#include "source/HealthIcon.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUISpriteButton.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/StateByName.hpp"
#include "source/editors/CharacterEditorState.hpp"
#include "source/editors/MasterEditorMenu.hpp"

using charttest::kShift;
using editors::CharacterEditorState;
using lumen::LumG;
using runtime::Dynamic;

namespace {

namespace fs = std::filesystem;

// Each test opens a fresh editor through openCharEditor, drives it with the inherited key and
// mouse helpers, then reads the editor's own fields. The static helpers turn its animation entries
// and offset list into plain strings, so a failed check prints something readable.
class CharacterEditorScreen : public charttest::ChartInputWindow {
protected:
    // Both transitions are skipped, so one frame is enough to bring the editor up with its keys
    // live. The result is null if another state is current, which is why callers assert it. The
    // pointer is borrowed from game->_state: after a second call, use only the new one.
    CharacterEditorState* openCharEditor(const std::string& name = "bf", bool toPlayState = false) {
        lumen::LumTransitionableState::skipNextTransIn = true;
        lumen::LumTransitionableState::skipNextTransOut = true;
        LumG::switchState(runtime::make<CharacterEditorState>(name, toPlayState).get());
        frame();
        return dynamic_cast<CharacterEditorState*>(game->_state.get());
    }
    // A character file of a mod, found before the shipped ones.
    static void modCharacter(const std::string& name, const std::string& text) {
        fs::create_directories("mods/characters");
        // The unnamed stream closes at the end of this statement, so the whole text is on disk
        // before an editor reads it. Binary mode keeps the newlines as given.
        std::ofstream("mods/characters/" + name + ".json", std::ios::binary) << text;
    }
    // The index follows the order of the character's animation list. For "bf", 0 is idle and 1 is
    // singLEFT. The caller must keep it within the list.
    static Dynamic entry(CharacterEditorState* ed, size_t i) { return ed->char_->animationsArray.arr().items[i]; }
    // Joins the numbers with commas and no spaces: offsets [3,-4] give "3,-4", and an empty list
    // gives an empty string. The separator is added only once something has been written.
    static std::string offsetsOf(const Dynamic& e) {
        const Dynamic list = e.rec().get("offsets");
        std::string out;
        for (const Dynamic& v : list.arr().items) out += (out.empty() ? "" : ",") + v.toString();
        return out;
    }
    // Keeps the order of the group and skips empty slots, so a test can compare the whole list at
    // once.
    static std::vector<std::string> offsetTexts(CharacterEditorState* ed) {
        std::vector<std::string> out;
        for (const auto& t : ed->dumbTexts->members)
            if (t) out.push_back(t->text);
        return out;
    }
    // The whole line must match, numbers included, so a stale offset counts as not listed.
    static bool listed(CharacterEditorState* ed, const std::string& line) {
        for (const std::string& t : offsetTexts(ed))
            if (t == line) return true;
        return false;
    }
};

TEST_F(CharacterEditorScreen, BuildsItsScreenAroundTheCharacter) {
    CharacterEditorState* ed = openCharEditor("bf", false);
    ASSERT_TRUE(ed);

    // Cameras: the editor's camera is the main one; HUD and panels are see-through over it.
    EXPECT_EQ(LumG::camera.get(), ed->camEditor.get());
    // The top byte of the colour is its alpha; zero there lets the cameras below show through. The
    // cast makes the shift unsigned, so no sign bits are dragged in.
    EXPECT_EQ(uint32_t(ed->camHUD->bgColor) >> 24, 0u);
    EXPECT_EQ(uint32_t(ed->camMenu->bgColor) >> 24, 0u);
    // This one is fatal because the next two lines index the list. Its order matters too: later
    // cameras draw over earlier ones, so the panels end up on top of the HUD.
    ASSERT_EQ(LumG::cameras->list->size(), 3u);
    EXPECT_EQ((*LumG::cameras->list)[1].get(), ed->camHUD.get());
    EXPECT_EQ((*LumG::cameras->list)[2].get(), ed->camMenu.get());

    // "bf" stands on the player's side at its file position plus the base.
    EXPECT_TRUE(ed->char_->isPlayer);
    EXPECT_TRUE(ed->char_->debugMode);
    EXPECT_TRUE(ed->ghostChar->debugMode);
    EXPECT_DOUBLE_EQ(ed->char_->x, 400);
    EXPECT_DOUBLE_EQ(ed->char_->y, 350);
    EXPECT_EQ(ed->char_->currentAnimName(), "idle");
    EXPECT_FALSE(ed->ghostChar->visible);
    EXPECT_DOUBLE_EQ(ed->char_->alpha, 1);
    // The tint is set even while the ghost is hidden. The cast compares it as unsigned, since a
    // top byte of FF would make a signed 32-bit value negative.
    EXPECT_EQ(uint32_t(ed->ghostChar->color), 0xFF666688u);
    EXPECT_DOUBLE_EQ(ed->ghostChar->x, ed->char_->x);
    // The ghost must come first in the layer: members draw in order, and the character has to
    // cover it.
    ASSERT_EQ(ed->charLayer->length, 2);
    EXPECT_EQ(ed->charLayer->members[0].get(), ed->ghostChar.get());
    EXPECT_EQ(ed->charLayer->members[1].get(), ed->char_.get());

    // The camera point sits 100 pixels left of and above the middle of a player-side character.
    const auto mid = ed->char_->getMidpoint();
    EXPECT_DOUBLE_EQ(ed->cameraFollowPointer->width, 40);
    // x and y name the top left corner of the pointer, so half of its 40 pixels is added to reach
    // the centre that marks the camera point.
    EXPECT_DOUBLE_EQ(ed->cameraFollowPointer->x + 20, mid->x - 100);
    EXPECT_DOUBLE_EQ(ed->cameraFollowPointer->y + 20, mid->y - 100);
    // One pixel short, on each axis, of 640, 360, the middle of the 1280 by 720 window.
    EXPECT_DOUBLE_EQ(ed->camFollow->x, 639);
    EXPECT_DOUBLE_EQ(ed->camFollow->y, 359);

    // HUD: bar, icon, label, the offsets of every animation and the help lines.
    EXPECT_DOUBLE_EQ(ed->healthBarBG->x, 30);
    EXPECT_DOUBLE_EQ(ed->healthBarBG->y, 645);
    EXPECT_DOUBLE_EQ(ed->leHealthIcon->y, 570);
    EXPECT_EQ(ed->leHealthIcon->getCharacter(), "bf");
    EXPECT_EQ(ed->textAnim->text, "idle");
    EXPECT_EQ(ed->textAnim->get_size(), 32);
    // One line for each animation of "bf", so the last valid index is 9, which the key test relies
    // on when it wraps.
    EXPECT_EQ(ed->dumbTexts->length, 10);
    for (const char* line : {"idle: [0,0]", "singUPmiss: [0,0]", "hey: [0,0]"}) EXPECT_TRUE(listed(ed, line)) << line;

    // Panels and the backdrop button.
    EXPECT_DOUBLE_EQ(ed->UI_box->x, 1005);
    EXPECT_DOUBLE_EQ(ed->UI_box->y, 25);
    EXPECT_DOUBLE_EQ(ed->UI_characterbox->x, 905);
    // The lower panel begins where the upper one ends, so its position follows the upper panel's
    // height instead of a fixed number.
    EXPECT_DOUBLE_EQ(ed->UI_characterbox->y, 25 + ed->UI_box->get_height());
    EXPECT_EQ(ed->UI_characterbox->get_selected_tab_id(), "Character");
    EXPECT_DOUBLE_EQ(ed->changeBGbutton->x, 920);
    EXPECT_EQ(ed->changeBGbutton->get_text(), std::optional<std::string>("Pixel BG"));
    EXPECT_TRUE(LumG::mouse->visible);

    // Draw order: layers, pointer, HUD, the target, 15 help lines, then the panels and button.
    const auto& m = ed->members;
    // Guards the fixed indices below: 8 leading members, 15 help lines at 8 to 22, then three more
    // at 23 to 25 make 26. An object added earlier in the draw order shifts them all.
    ASSERT_GE(ed->length, 26);
    const runtime::Object* first[] = {ed->bgLayer.get(),   ed->charLayer.get(),   ed->cameraFollowPointer.get(),
                                      ed->healthBarBG.get(), ed->leHealthIcon.get(), ed->dumbTexts.get(),
                                      ed->textAnim.get(),  ed->camFollow.get()};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(m[i].get(), first[i]) << i;
    EXPECT_EQ(m[23].get(), ed->UI_characterbox.get());
    EXPECT_EQ(m[24].get(), ed->UI_box.get());
    EXPECT_EQ(m[25].get(), ed->changeBGbutton.get());
    // The second entry holds only tabs and acts as a spacer, yet it takes up a line of its own and
    // counts among the 15.
    const char* help[] = {"E/Q - Camera Zoom In/Out", "\t\t", "R - Reset Camera Zoom"};
    for (size_t i = 0; i < 15; ++i) {
        auto* line = dynamic_cast<lumen::LumText*>(m[8 + i].get());
        ASSERT_TRUE(line) << i;
        EXPECT_DOUBLE_EQ(line->x, 960) << i;
        // Lines are 16 pixels apart: the first is at 449 and the last, with i = 14, at 449 + 224 =
        // 673, still above the window's lower edge at 720.
        EXPECT_DOUBLE_EQ(line->y, 449 + 16.0 * double(i)) << i;
        if (i < 3) { EXPECT_EQ(line->text, help[i]); }
    }
    // The cast needs no check of its own, as the loop has already asserted that member 22 (8 + 14)
    // is a text.
    EXPECT_EQ(dynamic_cast<lumen::LumText*>(m[22].get())->text, "Hold Shift to Move 10x faster");
}

// The editor gets nothing but a name here, so the side must come from it: the two "bf" names face
// as the player, the others as the opponent. The side then decides where the backdrop and the
// camera point go.
TEST_F(CharacterEditorScreen, TheSideOfTheCharacterFollowsItsName) {
    const struct {
        const char* name;
        bool player;
        const char* shown;
    } cases[] = {{"bf", true, "bf"}, {"bf-dead", true, "bf-dead"}, {"dad", false, "dad"}, {"spooky", false, "spooky"}};
    for (const auto& c : cases) {
        CharacterEditorState* ed = openCharEditor(c.name);
        ASSERT_TRUE(ed) << c.name;
        EXPECT_EQ(ed->char_->isPlayer, c.player) << c.name;
        EXPECT_EQ(ed->char_->curCharacter, c.shown) << c.name;
        EXPECT_EQ(ed->daAnim, c.name);
        // The backdrop moves 670 to the left for a player-side character. The first layer is thus
        // at 300 - 600 - 670 = -970 for "bf" and at -300 for "dad".
        const double D = c.player ? 670 : 0;
        ASSERT_EQ(ed->bgLayer->length, 2) << c.name;
        EXPECT_DOUBLE_EQ(ed->bgLayer->members[0]->x, 300 - 600 - D) << c.name;
        EXPECT_DOUBLE_EQ(ed->bgLayer->members[0]->y, -300) << c.name;
        EXPECT_DOUBLE_EQ(ed->bgLayer->members[1]->x, 300 - 650 - D) << c.name;
        EXPECT_DOUBLE_EQ(ed->bgLayer->members[1]->y, 500) << c.name;
        EXPECT_DOUBLE_EQ(ed->bgLayer->members[1]->scrollFactor->x, 0.9) << c.name;
        const auto mid = ed->char_->getMidpoint();
        // The two sides are not mirror images: the point lies 100 to the left of the middle for
        // the player, but 150 to the right for the opponent.
        EXPECT_DOUBLE_EQ(ed->cameraFollowPointer->x + 20, c.player ? mid->x - 100 : mid->x + 150) << c.name;
    }
}

TEST_F(CharacterEditorScreen, TheBackdropButtonSwitchesBetweenStageAndSchool) {
    CharacterEditorState* ed = openCharEditor("bf");
    ASSERT_TRUE(ed);
    // Taken before the first switch, to show at the end that the rebuilt stage has the same scale.
    const double frontWidth = ed->bgLayer->members[1]->width;

    clickWidget(*ed->changeBGbutton);
    EXPECT_TRUE(ed->onPixelBG);
    EXPECT_EQ(ed->changeBGbutton->get_text(), std::optional<std::string>("Regular BG"));
    ASSERT_EQ(ed->bgLayer->length, 4);
    // Player side: 870 to the left and 220 up; the sky moves half as far.
    const struct {
        // Worked out, the x values are -435, -770, -770 and -1150, and the y values -220, -214,
        // -220 and -1020. They are left as sums so that the base, the layer's own place and the
        // side's shift can be told apart.
        double x, y, scrollX, scrollY;
    } want[] = {{300 - 435 - 300, -220, 0.1, 0.1},
                {300 - 200 - 870, 6 - 220, 0.6, 0.9},
                {300 - 200 - 870, -220, 0.95, 0.95},
                {300 - 200 - 870 - 380, -800 - 220, 0.85, 0.85}};
    const double skyWidth = ed->bgLayer->members[0]->width;
    for (size_t i = 0; i < 4; ++i) {
        lumen::LumSprite* s = ed->bgLayer->members[i].get();
        EXPECT_DOUBLE_EQ(s->x, want[i].x) << i;
        EXPECT_DOUBLE_EQ(s->y, want[i].y) << i;
        EXPECT_DOUBLE_EQ(s->scrollFactor->x, want[i].scrollX) << i;
        EXPECT_DOUBLE_EQ(s->scrollFactor->y, want[i].scrollY) << i;
        // Smoothing would blur the enlarged pixel art, so it must be off on every layer.
        EXPECT_FALSE(s->antialiasing) << i;
    }
    EXPECT_DOUBLE_EQ(ed->bgLayer->members[1]->width, skyWidth);
    // Widths are checked against the sky's, not as fixed numbers. The trees are 1.4 times as wide,
    // rounded down: a sky of 1001 would give 1401.4 and so 1401.
    EXPECT_DOUBLE_EQ(ed->bgLayer->members[3]->width, std::floor(skyWidth * 1.4));
    EXPECT_EQ(ed->bgLayer->members[3]->animation->get_name(), std::optional<std::string>("treeLoop"));

    clickWidget(*ed->changeBGbutton);
    EXPECT_FALSE(ed->onPixelBG);
    // Back to exactly two layers: the school's four must be removed, not left underneath.
    ASSERT_EQ(ed->bgLayer->length, 2);
    EXPECT_DOUBLE_EQ(ed->bgLayer->members[1]->x, 300 - 650 - 670);
    EXPECT_DOUBLE_EQ(ed->bgLayer->members[1]->width, frontWidth);
    EXPECT_EQ(ed->changeBGbutton->get_text(), std::optional<std::string>("Pixel BG"));
}

TEST_F(CharacterEditorScreen, KeysStepThroughAnimationsAndNudgeOffsets) {
    CharacterEditorState* ed = openCharEditor("bf");
    ASSERT_TRUE(ed);
    tap("S");
    EXPECT_EQ(ed->curAnim, 1);
    EXPECT_EQ(ed->char_->currentAnimName(), "singLEFT");
    EXPECT_EQ(ed->textAnim->text, "singLEFT");
    // The first press goes from 1 back to 0, the second steps below 0 and must wrap to the end of
    // the list.
    tap("W");
    tap("W");
    EXPECT_EQ(ed->curAnim, 9);  // from the first to the last
    EXPECT_EQ(ed->char_->currentAnimName(), "hey");
    tap("S");
    EXPECT_EQ(ed->curAnim, 0);
    tap("S");
    ASSERT_EQ(ed->curAnim, 1);

    // Each arrow moves the character its way: Left and Up raise the numbers.
    const struct {
        // Each row starts from what the row before left, so their order is fixed. Shift makes a
        // step ten times as large: from "1,9", Shift with Right gives 1 - 10 = -9. T then clears
        // both numbers, and the last row starts again from zero.
        const char* key;
        unsigned held;
        const char* offsets;
        const char* line;
    } steps[] = {
        {"Left", charttest::kNone, "1,0", "singLEFT: [1,0]"},
        {"Up", kShift, "1,10", "singLEFT: [1,10]"},
        {"Down", charttest::kNone, "1,9", "singLEFT: [1,9]"},
        {"Right", kShift, "-9,9", "singLEFT: [-9,9]"},
        {"T", charttest::kNone, "0,0", "singLEFT: [0,0]"},
        {"Right", charttest::kNone, "-1,0", "singLEFT: [-1,0]"},
    };
    for (const auto& s : steps) {
        tapWith(s.key, s.held);
        EXPECT_EQ(offsetsOf(entry(ed, 1)), s.offsets) << s.key;
        EXPECT_TRUE(listed(ed, s.line)) << s.key;
    }
    EXPECT_DOUBLE_EQ(ed->char_->offset->x, -1);
    // The nudges must reach the ghost's offset table as well, even though it is hidden here;
    // otherwise it would stand in the wrong place once shown.
    const Dynamic ghostOffset = ed->ghostChar->animOffsets.smap().items.at("singLEFT");
    EXPECT_DOUBLE_EQ(ghostOffset.arr().get(0).toFloat(), -1);
    EXPECT_EQ(offsetsOf(entry(ed, 0)), "0,0");  // only the current animation moved

    // Space replays the current animation from its start.
    settle(3);
    tap("Space");
    EXPECT_EQ(ed->char_->currentAnimName(), "singLEFT");
    // Frame 1 is accepted too, since the animation may advance once while the key press is
    // handled.
    EXPECT_LE(ed->char_->animation->get_curAnim()->curFrame, 1);
}

TEST_F(CharacterEditorScreen, CameraKeysZoomAndMoveWithinTheirLimits) {
    CharacterEditorState* ed = openCharEditor("bf");
    ASSERT_TRUE(ed);
    lumen::LumCamera* cam = LumG::camera.get();
    // Starting just below the limit, ten held frames would overshoot it, so an exact 3 shows that
    // the zoom is clamped. The lower end is tested the same way from 0.11.
    cam->set_zoom(2.99);
    holdKey("E", 10);
    EXPECT_DOUBLE_EQ(cam->zoom, 3);
    cam->set_zoom(0.11);
    holdKey("Q", 10);
    EXPECT_DOUBLE_EQ(cam->zoom, 0.1);
    tap("R");
    EXPECT_DOUBLE_EQ(cam->zoom, 1);

    const double x0 = ed->camFollow->x, y0 = ed->camFollow->y;
    holdKey("I", 5);
    EXPECT_LT(ed->camFollow->y, y0);
    const double up = y0 - ed->camFollow->y;
    holdKey("K", 5);
    EXPECT_NEAR(ed->camFollow->y, y0, 1e-6);
    holdKey("L", 5, kShift);
    EXPECT_NEAR(ed->camFollow->x - x0, 4 * up, 1e-6);
    holdKey("J", 5, kShift);
    EXPECT_NEAR(ed->camFollow->x, x0, 1e-6);
}

TEST_F(CharacterEditorScreen, LabelAndOffsetListShowWhatTheSheetLacks) {
    // The sheet exists but has no frames for this prefix, so the entry stays in the list and keeps
    // its offsets while nothing can play.
    modCharacter("nomatch", R"({"image":"characters/bf","animations":[)"
                            R"({"anim":"idle","name":"no such prefix","fps":24,"loop":false,"indices":[],"offsets":[3,-4]}]})");
    modCharacter("empty", R"({"image":"characters/bf","animations":[]})");

    CharacterEditorState* ed = openCharEditor("nomatch");
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->textAnim->text, "idle (ERROR!)");
    EXPECT_EQ(offsetTexts(ed), std::vector<std::string>{"idle: [3,-4]"});
    EXPECT_TRUE(ed->textAnim->visible);

    // No animations: no offsets, an empty label and keys that do nothing.
    ed = openCharEditor("empty");
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->textAnim->text, "");
    EXPECT_EQ(offsetTexts(ed), std::vector<std::string>{"ERROR! No animations found."});
    EXPECT_FALSE(ed->textAnim->visible);
    // With an empty list there is no current entry; each key must leave the index at 0 and touch
    // no offsets.
    for (const char* key : {"S", "W", "Left", "T", "Space"}) tap(key);
    EXPECT_EQ(ed->curAnim, 0);
    EXPECT_EQ(offsetTexts(ed), std::vector<std::string>{"ERROR! No animations found."});

    // An index past the end (entries removed) shows nothing, then wraps to the first.
    ed = openCharEditor("bf");
    ASSERT_TRUE(ed);
    // Set directly to stand for a list that has shrunk. The first frame only corrects the index,
    // so the label is checked after a second one.
    ed->curAnim = 40;
    frame();
    EXPECT_EQ(ed->curAnim, 0);
    frame();
    EXPECT_EQ(ed->textAnim->text, "idle");
}

TEST_F(CharacterEditorScreen, ReloadingTheImageKeepsTheAnimationAndOffsets) {
    CharacterEditorState* ed = openCharEditor("bf");
    ASSERT_TRUE(ed);
    tap("S");
    tap("Left");
    // Only the sheet changes; the animation list stays that of "bf", with its names, prefixes and
    // the offset just nudged.
    ed->char_->imageFile = "characters/dad";
    ed->reloadCharacterImage();
    // bf's prefixes are not on the other sheet: nothing plays, the label names the gap.
    EXPECT_EQ(ed->char_->currentAnimName(), "");
    // Frames are present, so the empty name above comes from the missing prefixes and not from a
    // sheet that failed to load.
    EXPECT_TRUE(ed->char_->frames);
    frame();
    EXPECT_EQ(ed->textAnim->text, "singLEFT (ERROR!)");
    // The offset survives although its animation cannot play on this sheet, so swapping the image
    // back loses no work.
    EXPECT_DOUBLE_EQ(ed->char_->offset->x, 1);
    // Compares the objects themselves: the ghost shares the character's frames and must be handed
    // the new ones on every reload.
    EXPECT_EQ(ed->ghostChar->frames.get(), ed->char_->frames.get());
    EXPECT_FALSE(ed->ghostChar->visible);
    EXPECT_DOUBLE_EQ(ed->char_->alpha, 1);

    ed->char_->imageFile = "characters/bf";
    ed->reloadCharacterImage();
    frame();
    EXPECT_EQ(ed->textAnim->text, "singLEFT");
    tap("Space");
    EXPECT_EQ(ed->char_->currentAnimName(), "singLEFT");
    EXPECT_DOUBLE_EQ(ed->char_->offset->x, 1);

    EXPECT_EQ(ed->findAnimationByName("singUP").rec().get("name").toString(), "bf sing up");
    // Names must match in full: "sing" begins several of them, yet finds nothing.
    EXPECT_TRUE(ed->findAnimationByName("sing").isNull());
}

TEST_F(CharacterEditorScreen, EscapeFromTheMenuEditorReturnsToTheMenuWithItsMusic) {
    CharacterEditorState* ed = openCharEditor("bf", false);
    ASSERT_TRUE(ed);
    tap("Escape");
    // The editor was opened with toPlayState false, which is what selects the menu. The wait
    // allows up to 60 frames, and a result below zero means the menu never came.
    EXPECT_GE(waitFor<editors::MasterEditorMenu>(60), 0);
    EXPECT_FALSE(LumG::mouse->visible);
    EXPECT_GE(menutest::soundsAsked("freakyMenu"), 1);
}

TEST_F(CharacterEditorScreen, DrawsTheStageCharacterPointerAndHud) {
    CharacterEditorState* ed = openCharEditor("bf");
    ASSERT_TRUE(ed);
    frame();
    runtime::Ref<platform::BitmapData> shot = keepEditorShot("character_editor_screen");
    // The camera point's cross: white in its middle row, where the camera shows it.
    const double cx = ed->cameraFollowPointer->x + 20, cy = ed->cameraFollowPointer->y + 20;
    // The pointer lives in world coordinates, so it is converted to window pixels before the
    // picture is read.
    const auto [sx, sy] = onScreen(cx, cy);
    EXPECT_EQ(shot->getPixel32(int(sx), int(sy)) & 0xFFFFFF, 0xFFFFFFu);
    // The health-bar frame: black rim, the character's colour inside.
    EXPECT_EQ(shot->getPixel32(400, 646) & 0xFFFFFF, 0x000000u);
    // The bar's frame starts at y 645, so row 646 hits the rim and row 654 the inside. The colour
    // is red 49, green 176, blue 209.
    EXPECT_EQ(shot->getPixel32(400, 654) & 0xFFFFFF, 0x31B0D1u);  // tinted with bf's colour
    // The help lines stand at the right; the offset list at the top left has white letters.
    int lit = 0;
    // Only pure white counts, so the softened edges of the letters are left out and the threshold
    // can stay low.
    for (int y = 20; y < 38; ++y)
        for (int x = 10; x < 120; ++x) lit += (shot->getPixel32(x, y) & 0xFFFFFF) == 0xFFFFFFu;
    EXPECT_GT(lit, 20);
    // The character differs from the same picture without it.
    const auto [bx, by] = onScreen(ed->char_->x, ed->char_->y);
    const auto [ex, ey] = onScreen(ed->char_->x + ed->char_->width, ed->char_->y + ed->char_->height);
    // Hidden only after the first picture was taken; the second then shows the same scene without
    // the character.
    ed->char_->set_visible(false);
    frame();
    runtime::Ref<platform::BitmapData> bare = fullShot();
    int differ = 0;
    // Every sixth pixel in both directions is enough here. The bounds check in the loop matters
    // because the character may reach past the window's edge.
    for (int y = int(by); y < int(ey); y += 6)
        for (int x = int(bx); x < int(ex); x += 6)
            if (x >= 0 && y >= 0 && x < 1280 && y < 720) differ += shot->getPixel32(x, y) != bare->getPixel32(x, y);
    EXPECT_GT(differ, 30);
}

TEST_F(CharacterEditorScreen, TypingInAFieldHoldsTheKeysUntilEnter) {
    CharacterEditorState* ed = openCharEditor("bf");
    ASSERT_TRUE(ed);
    const double zoom = LumG::camera->zoom;
    clickWidget(*ed->imageInputText);
    ASSERT_TRUE(ed->imageInputText->hasFocus);
    // The volume and mute keys are emptied while the field has focus, so that typed characters
    // cannot change the sound.
    EXPECT_TRUE(LumG::sound->volumeUpKeys.empty());
    EXPECT_TRUE(LumG::sound->muteKeys.empty());
    // The order matters. If the keys leaked through, Left would nudge entry 0, S would move on,
    // and T would then clear entry 1, so the nudge on entry 0 would still show. Escape comes last
    // because it would leave the editor.
    for (const char* key : {"Left", "S", "T", "Escape"}) tap(key);
    holdKey("E", 5);
    EXPECT_EQ(game->_state.get(), ed);
    EXPECT_EQ(ed->curAnim, 0);
    EXPECT_EQ(offsetsOf(entry(ed, 0)), "0,0");
    EXPECT_DOUBLE_EQ(LumG::camera->zoom, zoom);

    tap("Return");
    EXPECT_FALSE(ed->imageInputText->hasFocus);
    EXPECT_FALSE(LumG::sound->volumeUpKeys.empty());  // back from the title screen's lists
    // The same key now works, which shows that the focus alone was holding it back.
    tap("Left");
    EXPECT_EQ(offsetsOf(entry(ed, 0)), "1,0");
}

TEST_F(CharacterEditorScreen, TheOpenCharacterListHoldsEscape) {
    CharacterEditorState* ed = openCharEditor("bf", false);
    ASSERT_TRUE(ed);
    clickWidget(*ed->charDropDown->header->button);
    ASSERT_TRUE(ed->charDropDown->dropPanel->visible);
    tap("Escape");
    settle(3);
    // The frames before this give a state switch time to happen, so finding the same editor means
    // that Escape did not start one.
    EXPECT_EQ(game->_state.get(), ed);
    // The open list holds the editor's other keys too, not just Escape.
    tap("S");
    EXPECT_EQ(ed->curAnim, 0);
}

TEST_F(CharacterEditorScreen, TheGhostShowsOnlyWhileAnAnimationIsChosenForIt) {
    CharacterEditorState* ed = openCharEditor("bf");
    ASSERT_TRUE(ed);
    ed->ghostDropDown->set_selectedLabel(std::string("singUP"));
    ed->reloadGhost();
    EXPECT_TRUE(ed->ghostChar->visible);
    // The character turns slightly see-through so that the ghost behind it can be seen.
    EXPECT_DOUBLE_EQ(ed->char_->alpha, 0.85);
    EXPECT_EQ(ed->ghostChar->frames.get(), ed->char_->frames.get());
    // The ghost receives the whole animation list, not just the chosen entry.
    EXPECT_TRUE(ed->ghostChar->animation->getByName("hey"));

    // A nudge of the animation both show moves the ghost with it.
    ed->ghostChar->playAnim("idle", true);
    tap("Left");
    EXPECT_DOUBLE_EQ(ed->ghostChar->offset->x, 1);
    tap("S");
    tap("Left");  // singLEFT now: the ghost, still on idle, keeps its place
    EXPECT_DOUBLE_EQ(ed->ghostChar->offset->x, 1);
    // Nudges change the drawing offset, never the position, so both figures keep the same x.
    EXPECT_DOUBLE_EQ(ed->ghostChar->x, ed->char_->x);

    // A new image resets the ghost's choice: hidden again, the character opaque.
    ed->reloadCharacterImage();
    EXPECT_EQ(ed->ghostDropDown->get_selectedLabel().value_or("?"), "");
    EXPECT_FALSE(ed->ghostChar->visible);
    EXPECT_DOUBLE_EQ(ed->char_->alpha, 1);
}

TEST_F(CharacterEditorScreen, IsMadeByNameWithItsDefaults) {
    const struct {
        // Each case leaves out more or fewer arguments: none gives "spooky" and true, and a name
        // alone still leaves the second one true.
        std::vector<Dynamic> args;
        const char* name;
        bool toPlay;
    } cases[] = {{{}, "spooky", true}, {{Dynamic("bf"), Dynamic(false)}, "bf", false}, {{Dynamic("dad")}, "dad", true}};
    for (const auto& c : cases) {
        // This reference keeps the state alive during the checks. The state is built but never
        // switched to, so only what its constructor sets can be tested.
        runtime::Ref<lumen::LumState> made;
        if (c.args.empty()) made = makeStateByName("editors.CharacterEditorState");
        else if (c.args.size() == 1) made = makeStateByName("editors.CharacterEditorState", {c.args[0]});
        else made = makeStateByName("editors.CharacterEditorState", {c.args[0], c.args[1]});
        auto* ed = dynamic_cast<CharacterEditorState*>(made.get());
        ASSERT_TRUE(ed) << c.name;
        EXPECT_EQ(ed->daAnim, c.name);
        EXPECT_EQ(ed->goToPlayState, c.toPlay) << c.name;
    }
}

}  // namespace
