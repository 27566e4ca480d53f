// The dialogue-portrait editor in a real window over the dialogue fixtures (one-colour sheets
// for the portraits and the speech bubble): its screen and panels, the keys of both modes,
// the widgets writing into the record, loading and saving through the file dialogs (answered
// by the dialog hook), and a portrait made here shown by the play screen's dialogue box.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game/dlg/DlgFixture.hpp"
#include "game/menus/MenuFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/graphics/frames/LumFramesCollection.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIGroup.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumButton.hpp"
#include "platform/FileReference.hpp"
#include "platform/System.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"
#include "source/DialogueBoxVireo.hpp"
#include "source/DialogueCharacter.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/TypedAlphabet.hpp"
#include "source/editors/DialogueCharacterEditorState.hpp"
#include "source/editors/MasterEditorMenu.hpp"
#include "support/ClipboardLock.hpp"

using dlgtest::channel;
using editors::DialogueCharacterEditorState;
using lumen::LumG;
using platform::FileDialogAnswer;
using platform::FileDialogRequest;
using platform::FileReference;
using runtime::Dynamic;

namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the file is complete before the next
// line reads it. An existing file is replaced, and binary mode keeps the line ends as given.
void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
Dynamic member(const Dynamic& v, const char* key) { return runtime::Reflect::field(v, key); }
// Indented with tabs, which is why the expected strings below spell lists out as
// "[\n\t10,\n\t1\n]", one element to a line.
std::string json(const Dynamic& v) { return runtime::stringifyJson(v, "\t"); }
// Two channels decide and green is not looked at, so yellow passes as red: points probed with this
// have to lie clear of the bubble. The scene's grey (0x80, 128 in each channel) fails both tests,
// since neither red nor blue gets over 200.
bool isRed(uint32_t p) { return channel(p, 16) > 200 && channel(p, 0) < 140; }
bool isBlue(uint32_t p) { return channel(p, 0) > 200 && channel(p, 16) < 140; }

// Drives the editor as a user would: the helpers push key, text and mouse input, then run frames
// so that the editor's own update takes it in. An ASSERT inside a helper leaves only that helper,
// so the test itself runs on after such a failure.
class PortraitEditor : public dlgtest::DlgWindow {
protected:
    // The provider installed by answerWith holds a pointer to this fixture and is kept in
    // FileReference, outside it. It has to go before the fixture does, or a later dialog would
    // write into a dead object.
    void TearDown() override {
        FileReference::setAnswerProvider(nullptr);
        DlgWindow::TearDown();
    }
    // The two skip flags are set before the switch so that the editor takes keys at once instead
    // of sitting in a fade. The frame carries the switch out. The result is null if another state
    // is running, and the pointer is good only while the game still holds that state.
    DialogueCharacterEditorState* openEditor() {
        lumen::LumTransitionableState::skipNextTransIn = true;
        lumen::LumTransitionableState::skipNextTransOut = true;
        LumG::switchState(runtime::make<DialogueCharacterEditorState>().get());
        frame();
        return dynamic_cast<DialogueCharacterEditorState*>(game->_state.get());
    }
    void shifted(const char* key) {
        // Shift gets a frame of its own, so it already counts as held when the key goes down; it
        // is let go only after the whole tap.
        bmtest::pushNamedKeyDown("Left Shift");
        frame();
        tap(key);
        bmtest::pushNamedKeyUp("Left Shift");
        frame();
    }
    // Held for `frames` frames; the distance a held key moves things over them.
    double holdKey(const char* key, int frames, bool shift = false) {
        // Returns the summed frame time while the key was down, not a distance: callers multiply
        // it by a speed, as in 300 * slow. That keeps the expected positions right whatever the
        // frame rate. The last frame, run after the release, is left out of the sum.
        if (shift) bmtest::pushNamedKeyDown("Left Shift");
        bmtest::pushNamedKeyDown(key);
        double moved = 0;
        for (int i = 0; i < frames; ++i) {
            frame();
            moved += LumG::elapsed;
        }
        bmtest::pushNamedKeyUp(key);
        if (shift) bmtest::pushNamedKeyUp("Left Shift");
        frame();
        return moved;
    }
    void clickBox(const lumen::LumUICheckBox& b) { clickWidget(*b.box); }
    // The field's text replaced by `text`, as typed, and the field left with Enter.
    void typeInto(lumen::LumUIInputText& field, const std::string& text) {
        // The field has to be on the page shown, since it gets its focus from a real click.
        clickWidget(field);
        ASSERT_TRUE(field.hasFocus);
        tap("End");
        // The length is read once, before the first Backspace shortens the text. End put the caret
        // behind the last character, so that many presses empty the field.
        for (size_t n = field.text.size(); n > 0; --n) tap("Backspace");
        bmtest::pushText(text);
        frame();
        tap("Return");
        // Compares the raw text, so the field must not trim or filter: "  calm " has to stay
        // padded here, and the trimming is left to the button that reads it.
        ASSERT_EQ(field.text, text);
    }
    // Buttons have no member of their own in the editor, so they are looked up by their label.
    // Null means that the tab or the label does not exist; a found button still belongs to its
    // group.
    lumen::LumButton* button(DialogueCharacterEditorState* ed, const char* tab, const std::string& label) {
        lumen::LumUIGroup* g = ed->UI_mainbox->getTabGroup(std::string(tab));
        // Both branches give a temporary vector, which the range-for keeps alive. A missing tab
        // therefore means no rounds at all instead of a null dereference.
        for (const auto& s : g && g->_sprites ? *g->_sprites : std::vector<runtime::Ref<lumen::LumSprite>>{})
            if (auto* b = dynamic_cast<lumen::LumButton*>(s.get()); b && b->get_text() == label) return b;
        return nullptr;
    }
    void press(DialogueCharacterEditorState* ed, const char* tab, const char* label) {
        lumen::LumButton* b = button(ed, tab, label);
        ASSERT_TRUE(b) << label;
        clickWidget(*b);
    }
    void showTab(DialogueCharacterEditorState* ed, const char* tab) {
        ed->UI_mainbox->showTabId(std::string(tab));
        frame();
    }
    // An empty path stands for the user pressing Cancel. The path is captured by value because the
    // dialog asks after this function has returned. The answer stays in force for later dialogs
    // until it is replaced or TearDown clears it.
    void answerWith(const fs::path& path) {
        FileReference::setAnswerProvider([this, path](const FileDialogRequest& r) {
            proposed = r.defaultFileName;
            return path.empty() ? FileDialogAnswer::cancelled() : FileDialogAnswer::chosen(path.string());
        });
    }
    // The editor keeps _file set while a dialog is pending and clears it when the answer has been
    // dealt with. Up to 300 frames are run with a short sleep between them, so the wait has an end
    // even if no answer comes. If no dialog is pending the result is true at once, so callers
    // check the effect of a load themselves.
    bool dialogEnds(DialogueCharacterEditorState* ed) {
        for (int i = 0; i < 300 && ed->_file; ++i) {
            frame();
            if (ed->_file) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !ed->_file;
    }
    void load(DialogueCharacterEditorState* ed, const fs::path& path) {
        // The answer has to be in place before the dialog opens, since it may be asked for
        // straight away.
        answerWith(path);
        ed->loadCharacter();
        ASSERT_TRUE(dialogEnds(ed)) << path;
    }
    void save(DialogueCharacterEditorState* ed, const fs::path& path) {
        answerWith(path);
        ed->saveCharacter();
        ASSERT_TRUE(dialogEnds(ed)) << path;
    }
    static std::string anim(const DialogueCharacter& c) { return c.currentAnimName(); }
    // Runs at most 200 frames for the sample line. The extra frame at the end lets the editor see
    // the finished text and put the portrait into its "-IDLE" animation.
    void typedOut(DialogueCharacterEditorState* ed) {
        for (int i = 0; i < 200 && !ed->daText->finishedText; ++i) frame();
        ASSERT_TRUE(ed->daText->finishedText);
        frame();
    }
    // Saves the picture for a person to look at and returns the same pixels for the checks. The
    // name comes without its extension.
    runtime::Ref<platform::BitmapData> keepShot(const char* name) {
        const fs::path folder = home_ / "artefacts" / "editors";
        fs::create_directories(folder);
        runtime::Ref<platform::BitmapData> s = fullShot();
        s->savePng((folder / (std::string(name) + ".png")).string());
        return s;
    }
    // The name suggested by the latest dialog. It is not cleared between dialogs, so read it right
    // after the save it belongs to.
    std::string proposed;
};

TEST_F(PortraitEditor, NamesAndHelpTexts) {
    const struct {
        const char* image;
        const char* name;
    } names[] = {{"Bf Sad_talk", "bfsad.json"}, {"  senpai  ", "senpai.json"}, {"_x", ".json"}, {"a_b_c", "a.json"}};
    // The name is cut at the first underscore, then loses its spaces and capitals: "Bf Sad_talk"
    // becomes "Bf Sad", then "bfsad". "_x" has nothing before the underscore, which leaves the
    // bare extension.
    for (const auto& c : names) EXPECT_EQ(DialogueCharacterEditorState::proposedFileName(c.image), c.name) << c.image;
    // The lengths pin both help texts without repeating them; rewording one means changing its
    // number here.
    EXPECT_EQ(DialogueCharacterEditorState::TIP_TEXT_MAIN.size(), 136u);
    EXPECT_EQ(DialogueCharacterEditorState::TIP_TEXT_OFFSET.size(), 251u);

    // The checks above use static members and run without a window. From here on an editor object
    // is made, which needs the game.
    if (!game) GTEST_SKIP() << "no window";
    // The system clipboard is shared with other processes, so the lock is held to the end of the
    // test, over each pair of setting and pasting.
    bmtest::ClipboardLock lock;
    auto ed = runtime::make<DialogueCharacterEditorState>();
    const struct {
        const char* prefix;
        const char* clipboard;
        const char* result;
    } pastes[] = {{"Ctrl+V", "ab\nc", "Ctrl+abc"}, {"x", "yz", "xyz"}, {"", "", ""}};
    // Appending drops the V that the paste shortcut left at the end of the prefix and takes line
    // breaks out of the clipboard: "Ctrl+V" with "ab\nc" gives "Ctrl+" and "abc". A prefix without
    // that V is kept whole, and two empty strings give an empty one.
    for (const auto& c : pastes) {
        platform::setClipboardText(c.clipboard);
        EXPECT_EQ(ed->ClipboardAdd(c.prefix), c.result) << c.prefix;
    }
}

TEST_F(PortraitEditor, StartsInCharacterModeWithTheDefaultPortrait) {
    DialogueCharacterEditorState* ed = openEditor();
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->lastTab, "Character");
    EXPECT_EQ(ed->UI_mainbox->get_selected_tab_id(), "Character");
    EXPECT_TRUE(ed->rightCheckbox->checked);
    EXPECT_FALSE(ed->leftCheckbox->checked || ed->centerCheckbox->checked);
    EXPECT_EQ(ed->animationArray, (std::vector<std::string>{"talk", "calm", "shout"}));
    EXPECT_EQ(ed->curSelectedAnim, "talk");
    // The counter shown starts at 1 while curAnim starts at 0.
    EXPECT_EQ(ed->animText->text, "Animation: talk (1 / 3) - Press W or S to scroll");
    // The offset texts are filled already in this mode but stay hidden until the Animations tab is
    // shown.
    EXPECT_EQ(ed->offsetLoopText->text, "Loop: [5,6]");
    EXPECT_EQ(ed->offsetIdleText->text, "Idle: [1,2]");
    EXPECT_FALSE(ed->offsetLoopText->visible || ed->offsetIdleText->visible);
    EXPECT_EQ(ed->tipText->text, DialogueCharacterEditorState::TIP_TEXT_MAIN);
    EXPECT_EQ(ed->ghostLoop->alpha, 0);
    EXPECT_EQ(ed->ghostIdle->alpha, 0);
    // One record behind the preview and both ghosts.
    EXPECT_TRUE(&ed->ghostLoop->jsonFile.rec() == &ed->character->jsonFile.rec());
    // Compares addresses, not contents. Equal copies would pass a comparison by value, yet an
    // offset edited in one of them would not show in the others.
    EXPECT_TRUE(&ed->ghostIdle->jsonFile.rec() == &ed->character->jsonFile.rec());
    // The right side: 1280 - 140 - 100, the bubble unflipped in its normal shape.
    EXPECT_DOUBLE_EQ(ed->character->width, 140);
    EXPECT_DOUBLE_EQ(ed->character->x, 1040);
    EXPECT_DOUBLE_EQ(ed->character->y, 60);
    EXPECT_FALSE(ed->box->flipX);
    EXPECT_EQ(ed->box->animation->get_name().value_or(""), "normal");
    EXPECT_DOUBLE_EQ(ed->UI_typebox->x, 900);
    // Both panels are placed by their lower edge, 50 pixels above the bottom of the window, so the
    // check holds for any panel height.
    EXPECT_DOUBLE_EQ(ed->UI_typebox->y + ed->UI_typebox->get_height(), 720 - 50);
    EXPECT_DOUBLE_EQ(ed->UI_mainbox->x, 1020);
    EXPECT_DOUBLE_EQ(ed->UI_mainbox->y + ed->UI_mainbox->get_height(), 720 - 50);
    EXPECT_TRUE(LumG::mouse->visible);
    // The scene on the grey camera, the texts and panels on the clear one above it.
    EXPECT_EQ(ed->camGame->bgColor, int32_t(0xFF808080));
    EXPECT_EQ(uint32_t(ed->camHUD->bgColor) >> 24, 0u);
    EXPECT_EQ(ed->character->get_camera(), ed->camGame.get());
    EXPECT_EQ(ed->box->get_camera(), ed->camGame.get());
    // The casts bring three widget types to one base pointer, which the braced list needs to have
    // a single element type.
    for (const lumen::LumSprite* s : {static_cast<lumen::LumSprite*>(ed->tipText.get()),
                                      static_cast<lumen::LumSprite*>(ed->leftCheckbox.get()),
                                      static_cast<lumen::LumSprite*>(ed->imageInputText.get())})
        EXPECT_EQ(s->get_camera(), ed->camHUD.get());

    // Must come before the picture: while the line is being typed the portrait plays its loop
    // animation with offset (5, 6), and the points below are worked out for the idle offset (1,
    // 2).
    typedOut(ed);  // the sample line typed out: the portrait rests
    EXPECT_EQ(anim(*ed->character), "talk-IDLE");
    auto shot = keepShot("portrait_editor");
    // The mask drops alpha, so only the colour is compared.
    EXPECT_EQ(shot->getPixel32(600, 300) & 0xFFFFFF, 0x808080u);       // the scene's grey
    // The portrait, scaled about its middle (30 pixels in from its 200-pixel frame), idle offset (1, 2).
    EXPECT_TRUE(isBlue(shot->getPixel32(1040 - 1 + 30 + 2, 60 - 2 + 30 + 2)));
    // The portrait's left edge is at 1040 - 1 + 30 = 1069. The two probes sit on either side of
    // it, at 1071 (blue) and 1067 (not blue), both at height 90.
    EXPECT_FALSE(isBlue(shot->getPixel32(1040 - 1 + 30 - 2, 60 - 2 + 30 + 2)));
    EXPECT_EQ(shot->getPixel32(150, 400) & 0xFFFFFF, 0xFFFF00u);  // the bubble
    EXPECT_NE(shot->getPixel32(1100, 440) & 0xFFFFFF, 0x808080u);       // the main panel
}

TEST_F(PortraitEditor, CharacterModeKeys) {
    DialogueCharacterEditorState* ed = openEditor();
    ASSERT_TRUE(ed);
    // Scrolling wraps at both ends: W goes from 0 back to 2, the last of three, and S from 2 on to
    // 0.
    tap("w");
    EXPECT_EQ(ed->curAnim, 2);
    EXPECT_EQ(ed->animText->text, "Animation: shout (3 / 3) - Press W or S to scroll");
    EXPECT_EQ(anim(*ed->character), "shout");
    tap("s");
    EXPECT_EQ(ed->animText->text, "Animation: talk (1 / 3) - Press W or S to scroll");

    // J and L move the scene, SHIFT four times as fast; the bubble and the ghosts follow.
    const double slow = holdKey("j", 10);
    // J adds 300 pixels a second and L with Shift takes off 1200. The tolerance is for the
    // rounding that adds up when many small steps are summed in a different order.
    EXPECT_NEAR(ed->mainGroup->x, 300 * slow, 1e-6);
    const double fast = holdKey("l", 10, true);
    EXPECT_NEAR(ed->mainGroup->x, 300 * slow - 1200 * fast, 1e-6);
    EXPECT_NEAR(ed->hudGroup->x, ed->mainGroup->x, 1e-9);
    EXPECT_DOUBLE_EQ(ed->ghostLoop->x, ed->character->x);
    holdKey("i", 5);
    EXPECT_GT(ed->mainGroup->y, 0);

    // The zoom starts at its upper limit, so E has nothing left to raise. 200 frames of Q run it
    // down to the lower limit, which is hit exactly because the value is clamped.
    holdKey("e", 20);
    EXPECT_DOUBLE_EQ(ed->camGame->zoom, 1);
    holdKey("q", 200);
    EXPECT_DOUBLE_EQ(ed->camGame->zoom, 0.1);

    // The bubble's group is hidden first so that R can be seen to bring it back, along with the
    // zoom and the scene's position that the keys above have changed.
    tap("h");
    EXPECT_FALSE(ed->hudGroup->visible);
    tap("r");
    EXPECT_DOUBLE_EQ(ed->camGame->zoom, 1);
    EXPECT_DOUBLE_EQ(ed->mainGroup->x, 0);
    EXPECT_DOUBLE_EQ(ed->mainGroup->y, 0);
    EXPECT_TRUE(ed->hudGroup->visible);
    EXPECT_DOUBLE_EQ(ed->character->x, 1040);

    // The line has to be finished first; otherwise finishedText would be false with or without
    // Space. The restart also puts the portrait back from its idle to its loop animation.
    typedOut(ed);
    tap("space");
    EXPECT_FALSE(ed->daText->finishedText);
    EXPECT_EQ(anim(*ed->character), "talk");
}

TEST_F(PortraitEditor, TypingBlocksTheKeysUntilEnterAndEscapeLeaves) {
    DialogueCharacterEditorState* ed = openEditor();
    ASSERT_TRUE(ed);
    clickWidget(*ed->imageInputText);
    ASSERT_TRUE(ed->imageInputText->hasFocus);
    // Typed behind the text already there, so the record's image grows from "bfSheet" to
    // "bfSheetX0" with each character, without Enter.
    bmtest::pushText("X0");
    frame();
    EXPECT_EQ(member(ed->record(), "image").toString(), "bfSheetX0");
    // The mute keys are taken away while a field has the focus, so that typing cannot silence the
    // game. They come back once the focus is gone, which takes one more frame after Enter.
    EXPECT_TRUE(LumG::sound->muteKeys.empty());
    for (const char* key : {"w", "q", "r", "Escape"}) tap(key);
    EXPECT_EQ(ed->curAnim, 0);
    EXPECT_DOUBLE_EQ(ed->camGame->zoom, 1);
    EXPECT_EQ(game->_state.get(), ed);
    // The picture changes only when the portrait is rebuilt.
    EXPECT_EQ(ed->character->dialogueAnimations.smap().items.size(), 3u);

    tap("Return");
    EXPECT_FALSE(ed->imageInputText->hasFocus);
    frame();
    EXPECT_FALSE(LumG::sound->muteKeys.empty());
    // Pushed as a bare key down instead of a tap, so that exactly one frame runs before the state
    // is looked at.
    bmtest::pushNamedKeyDown("Escape");
    frame();  // the editor is still running in the frame it asks for the menu
    ASSERT_EQ(game->_state.get(), ed);
    EXPECT_TRUE(ed->transitioning);
    bmtest::pushNamedKeyUp("Escape");
    // The way out is not skipped, so the menu arrives some frames later. The loop asks the game
    // for its state and leaves ed alone, since the editor may be gone after the switch.
    for (int i = 0; i < 120 && !dynamic_cast<editors::MasterEditorMenu*>(game->_state.get()); ++i) frame();
    EXPECT_TRUE(dynamic_cast<editors::MasterEditorMenu*>(game->_state.get()));
}

TEST_F(PortraitEditor, AnimationsModeEditsOffsetsWithTheGhosts) {
    DialogueCharacterEditorState* ed = openEditor();
    ASSERT_TRUE(ed);
    // In this mode W, A, S and D edit the loop offset and the arrows the idle offset, so W no
    // longer scrolls through the expressions.
    showTab(ed, "Animations");
    EXPECT_EQ(ed->lastTab, "Animations");
    // The scene is hidden through alpha, apart from the visible flag that H turns off in the other
    // mode.
    EXPECT_EQ(ed->mainGroup->alpha, 0);
    EXPECT_EQ(ed->hudGroup->alpha, 0);
    EXPECT_DOUBLE_EQ(ed->ghostLoop->alpha, 0.6);
    EXPECT_DOUBLE_EQ(ed->ghostIdle->alpha, 0.6);
    EXPECT_EQ(ed->tipText->text, DialogueCharacterEditorState::TIP_TEXT_OFFSET);
    EXPECT_TRUE(ed->offsetLoopText->visible && ed->offsetIdleText->visible);
    EXPECT_FALSE(ed->animText->visible);

    // Picking "shout" fills the fields and shows its offsets.
    ed->animationDropDown->onClickItem(2);
    frame();
    EXPECT_EQ(ed->curSelectedAnim, "shout");
    EXPECT_EQ(ed->animationInputText->text, "shout");
    EXPECT_EQ(ed->loopInputText->text, "BF talk");
    EXPECT_EQ(ed->idleInputText->text, "BF idle");
    EXPECT_EQ(ed->offsetLoopText->text, "Loop: [0,0]");
    EXPECT_EQ(anim(*ed->ghostLoop), "shout");
    EXPECT_EQ(anim(*ed->ghostIdle), "shout-IDLE");

    // A raises x and W raises y, by 1 or by 10 with Shift: [0,0] becomes [10,1]. A larger offset
    // draws the ghost further left and up, the way the keys point.
    shifted("a");
    tap("w");
    EXPECT_EQ(ed->offsetLoopText->text, "Loop: [10,1]");
    EXPECT_DOUBLE_EQ(ed->ghostLoop->offset->x, 10);
    EXPECT_DOUBLE_EQ(ed->ghostLoop->offset->y, 1);
    // Right and Down lower the idle offset by 1 each. The loop offset set above is not touched by
    // them.
    tap("Right");
    tap("Down");
    EXPECT_EQ(ed->offsetIdleText->text, "Idle: [-1,-1]");  // the missing element made whole
    EXPECT_DOUBLE_EQ(ed->ghostIdle->offset->x, -1);
    // The edits went into the record itself, at the place of the picked expression, not just into
    // the ghosts and texts.
    const Dynamic shout = ed->record().rec().get("animations").arr().get(2);
    EXPECT_EQ(json(member(shout, "loop_offsets")), "[\n\t10,\n\t1\n]");
    // Checks the stored type, which the printed text alone need not reveal: the offsets stay
    // integers through the key steps.
    EXPECT_TRUE(member(shout, "loop_offsets").arr().get(0).isInt());

    // H: only blue at full alpha, only red at full alpha, both at 0.6.
    const struct {
        bool loopShown, idleShown;
        double loopAlpha, idleAlpha;
    } ghosts[] = {{false, true, 0.6, 1}, {true, false, 1, 0.6}, {true, true, 0.6, 0.6}};
    // Three presses go once round the cycle and end where it began, with both ghosts shown. The
    // hidden ghost keeps alpha 0.6; only the one left alone is raised to 1.
    for (const auto& g : ghosts) {
        tap("h");
        EXPECT_EQ(ed->ghostLoop->visible, g.loopShown) << ed->currentGhosts;
        EXPECT_EQ(ed->ghostIdle->visible, g.idleShown) << ed->currentGhosts;
        EXPECT_DOUBLE_EQ(ed->ghostLoop->alpha, g.loopAlpha) << ed->currentGhosts;
        EXPECT_DOUBLE_EQ(ed->ghostIdle->alpha, g.idleAlpha) << ed->currentGhosts;
    }
    // A fourth press leaves the cycle in a state other than the first. Without it the reset
    // checked on coming back to the tab could not be told from a setting that was never changed.
    tap("h");
    showTab(ed, "Character");
    EXPECT_EQ(ed->ghostLoop->alpha, 0);
    EXPECT_EQ(ed->mainGroup->alpha, 1);
    EXPECT_EQ(ed->tipText->text, DialogueCharacterEditorState::TIP_TEXT_MAIN);
    // "shout" was picked for the ghosts, but the preview goes on with its own choice, kept apart
    // in curAnim.
    EXPECT_EQ(anim(*ed->character), "talk");
    showTab(ed, "Animations");
    EXPECT_TRUE(ed->ghostLoop->visible && ed->ghostIdle->visible);
    EXPECT_DOUBLE_EQ(ed->ghostLoop->alpha, 0.6);
    EXPECT_EQ(ed->currentGhosts, 0);
}

TEST_F(PortraitEditor, PanelWidgetsWriteIntoTheRecord) {
    DialogueCharacterEditorState* ed = openEditor();
    ASSERT_TRUE(ed);
    // The sides: each box alone, the portrait and the bubble following.
    const struct {
        lumen::LumUICheckBox* box;
        const char* side;
        double x;
        bool flip;
        const char* shape;
    } sides[] = {{ed->leftCheckbox.get(), "left", -60, true, "normal"},
                 {ed->centerCheckbox.get(), "center", 640 - 70, false, "center"},
                 {ed->rightCheckbox.get(), "right", 1040, false, "normal"},
                 {ed->rightCheckbox.get(), "right", 1040, false, "normal"}};
    // The right box is clicked twice in a row: the second click must leave it checked, where a
    // plain toggle would leave the portrait with no side. The centre position is half the window
    // less half the portrait, 640 - 70 = 570.
    for (const auto& s : sides) {
        clickBox(*s.box);
        EXPECT_EQ(member(ed->record(), "dialogue_pos").toString(), s.side);
        EXPECT_TRUE(s.box->checked) << s.side;
        EXPECT_EQ(int(ed->leftCheckbox->checked) + int(ed->centerCheckbox->checked) + int(ed->rightCheckbox->checked), 1);
        EXPECT_DOUBLE_EQ(ed->character->x, s.x) << s.side;
        EXPECT_EQ(ed->box->flipX, s.flip) << s.side;
        EXPECT_EQ(ed->box->animation->get_name().value_or(""), s.shape) << s.side;
    }

    // The scale stepper rebuilds the preview and both ghosts; the ghosts take its place next frame.
    clickWidget(*ed->scaleStepper->button_plus);
    // One step is 0.05. The width is the frame's 200 pixels times 0.7 times the record's scale:
    // 200 * 0.7 * 1.05 = 147.
    EXPECT_NEAR(member(ed->record(), "scale").toFloat(), 1.05, 1e-9);
    for (DialogueCharacter* c : {ed->character.get(), ed->ghostLoop.get(), ed->ghostIdle.get()})
        EXPECT_DOUBLE_EQ(c->width, 147);
    // The right side is measured from the portrait's right edge, so 7 pixels more width move x
    // from 1040 to 1033.
    EXPECT_DOUBLE_EQ(ed->character->x, 1280 - 147 - 100);
    EXPECT_DOUBLE_EQ(ed->ghostIdle->x, ed->character->x);
    clickWidget(*ed->xStepper->button_plus);
    // One press of the position stepper is 10 pixels, which is added to the side's own place: 1033
    // + 10 = 1043.
    EXPECT_EQ(json(member(ed->record(), "position")), "[\n\t10,\n\t0\n]");
    EXPECT_DOUBLE_EQ(ed->character->x, 1280 - 147 - 100 + 10);

    // No Antialiasing: the preview at once, not the ghosts.
    const bool ghostSmooth = ed->ghostLoop->antialiasing;
    lumen::LumUIGroup* page = ed->UI_mainbox->getTabGroup(std::string("Character"));
    lumen::LumUICheckBox* noAA = nullptr;
    // The loop does not stop at the first match, so noAA ends up as the last check box on the
    // page. Another one added behind it would be clicked in its place.
    for (const auto& s : *page->_sprites)
        if (auto* b = dynamic_cast<lumen::LumUICheckBox*>(s.get())) noAA = b;
    ASSERT_TRUE(noAA);
    clickBox(*noAA);
    EXPECT_TRUE(member(ed->record(), "no_antialiasing").asBool());
    EXPECT_FALSE(ed->character->antialiasing);
    EXPECT_EQ(ed->ghostLoop->antialiasing, ghostSmooth);

    // Add/Update: a padded existing name changes only its prefixes; a new one is appended.
    showTab(ed, "Animations");
    typeInto(*ed->animationInputText, "  calm ");
    typeInto(*ed->loopInputText, "DAD talk");
    typeInto(*ed->idleInputText, "DAD idle");
    press(ed, "Animations", "Add/Update");
    // Index 1 is where "calm" already stood, so the trimmed name has found it. Its offsets [9,9]
    // survive, because updating replaces the two prefixes and leaves the rest of the entry alone.
    const Dynamic calm = ed->record().rec().get("animations").arr().get(1);
    EXPECT_EQ(member(calm, "loop_name").toString(), "DAD talk");
    EXPECT_EQ(json(member(calm, "loop_offsets")), "[\n\t9,\n\t9\n]");
    EXPECT_EQ(ed->animationArray.size(), 3u);
    // Picking "calm" fills the fields. Typing another name over it then creates an entry with
    // those prefixes, but with offsets of [0,0] instead of the [9,9] of "calm".
    ed->animationDropDown->onClickItem(1);
    frame();
    typeInto(*ed->animationInputText, "shock");
    press(ed, "Animations", "Add/Update");
    EXPECT_EQ(ed->animationArray, (std::vector<std::string>{"talk", "calm", "shout", "shock"}));
    // The list is rebuilt with the new entry, yet the drop-down keeps the label that was selected
    // before.
    EXPECT_EQ(ed->animationDropDown->get_selectedLabel().value_or(""), "calm");
    EXPECT_EQ(json(member(ed->record().rec().get("animations").arr().get(3), "idle_offsets")), "[\n\t0,\n\t0\n]");

    // Remove: the shown label's expression goes, the ghosts show the first one left.
    typeInto(*ed->animationInputText, "calm");
    press(ed, "Animations", "Remove");
    EXPECT_EQ(ed->animationArray, (std::vector<std::string>{"talk", "shout", "shock"}));
    EXPECT_EQ(anim(*ed->ghostLoop), "talk");
    // After a removal curSelectedAnim still holds the old name, so it may name an expression the
    // record no longer has. The emptied fields are what turns the next Remove into a press without
    // a match.
    EXPECT_EQ(ed->curSelectedAnim, "calm");
    EXPECT_EQ(ed->animationInputText->text, "");
    EXPECT_EQ(ed->loopInputText->text, "");
    press(ed, "Animations", "Remove");  // no such name: nothing
    EXPECT_EQ(ed->animationArray.size(), 3u);

    // A new image shows only after Reload Image.
    showTab(ed, "Character");
    // Kept to tell by address whether the picture was swapped; typing alone writes the record and
    // must leave this pointer in place.
    const lumen::LumFramesCollection* bfFrames = ed->character->frames.get();
    typeInto(*ed->imageInputText, "dadSheet");
    EXPECT_EQ(member(ed->record(), "image").toString(), "dadSheet");
    EXPECT_EQ(ed->character->frames.get(), bfFrames);
    press(ed, "Character", "Reload Image");
    // Comparing pointers works because looking up the same sheet again gives the same frames
    // object. The cast brings it to the base type the sprite holds.
    EXPECT_EQ(ed->character->frames.get(), static_cast<lumen::LumFramesCollection*>(Paths::getSparrowAtlas("dialogue/dadSheet").get()));
    EXPECT_NE(ed->character->frames.get(), bfFrames);
}

TEST_F(PortraitEditor, DuplicateNamesAreEditedWhereThePortraitShowsThem) {
    DialogueCharacterEditorState* ed = openEditor();
    ASSERT_TRUE(ed);
    put("twins.json", R"({"image":"bfSheet","dialogue_pos":"left","scale":1,"position":[0,0],"animations":[)"
                      R"({"anim":"talk","loop_name":"BF talk","loop_offsets":[1,1],"idle_name":"BF idle","idle_offsets":[0,0]},)"
                      R"(null,)"
                      R"({"anim":"talk","loop_name":"BF talk","loop_offsets":[2,2],"idle_name":"BF idle","idle_offsets":[0,0]}]})");
    load(ed, "twins.json");
    showTab(ed, "Animations");
    ed->animationDropDown->onClickItem(1);
    // The null entry has no line in the drop-down, so item 1 there is index 2 in the record. Code
    // that goes from one to the other has to allow for that shift.
    frame();
    EXPECT_EQ(ed->offsetLoopText->text, "Loop: [2,2]");  // the later one is the one shown
    tap("a");
    // A reference into the live record, not a copy: the checks after Add/Update and Remove read
    // through it, so these have to change the array in place.
    const auto& list = ed->record().rec().get("animations").arr();
    EXPECT_EQ(json(member(list.get(2), "loop_offsets")), "[\n\t3,\n\t2\n]");
    EXPECT_EQ(json(member(list.get(0), "loop_offsets")), "[\n\t1,\n\t1\n]");
    // Add/Update and Remove act on that same one.
    typeInto(*ed->loopInputText, "BF idle");
    press(ed, "Animations", "Add/Update");
    EXPECT_EQ(member(list.get(2), "loop_name").toString(), "BF idle");
    EXPECT_EQ(member(list.get(0), "loop_name").toString(), "BF talk");
    typeInto(*ed->animationInputText, "talk");
    press(ed, "Animations", "Remove");
    // Just the later twin is gone. The earlier one and the null entry keep their places, and the
    // null still does not show in the expression list.
    ASSERT_EQ(list.length(), 2);
    EXPECT_EQ(json(member(list.get(0), "loop_offsets")), "[\n\t1,\n\t1\n]");
    EXPECT_TRUE(list.get(1).isNull());
    EXPECT_EQ(ed->animationArray, (std::vector<std::string>{"talk"}));
}

TEST_F(PortraitEditor, LoadsAndSavesThroughTheDialogs) {
    DialogueCharacterEditorState* ed = openEditor();
    ASSERT_TRUE(ed);
    // The files are written under plain names, which resolve against this folder. The full paths
    // are needed below because the messages quote them.
    const fs::path dir = fs::current_path();
    save(ed, dir / "saved.json");
    EXPECT_EQ(proposed, "bfsheet.json");
    // The file must match the editor's own text for the record byte for byte, not merely parse to
    // the same values.
    EXPECT_EQ(runtime::readWholeFile((dir / "saved.json").string()), DialogueCharacterEditorState::portraitFileText(ed->record()));

    // Refused files keep the record: without a side silently, broken ones with a trace.
    put("noside.json", R"({"image":"dadSheet","animations":[]})");
    put("nullside.json", R"({"image":"dadSheet","dialogue_pos":null})");
    // The text is ten characters long, so a parser that still wants a value fails at position 10,
    // just past the end.
    put("broken.json", "{\"image\": ");
    put("list.json", "[1, 2]");
    put("wrongscale.json", R"({"image":"dadSheet","dialogue_pos":"left","scale":"big"})");
    put("wronganims.json", R"({"image":"dadSheet","dialogue_pos":"left","animations":[{"anim":"a","loop_offsets":"x"}]})");
    put("empty.json", "");
    const struct {
        const char* file;
        bool traced;
        const char* reason;  // after the file's path, when traced
    } refused[] = {{"noside.json", false, ""},
                   {"nullside.json", false, ""},
                   {"broken.json", true, "Invalid JSON at position 10"},
                   {"list.json", true, "not a JSON object"},
                   {"wrongscale.json", true, "\"scale\" is not a number"},
                   {"wronganims.json", true, "an expression's \"loop_offsets\" is not a list of numbers"},
                   {"empty.json", true, "the file is empty"}};
    // A printed snapshot, taken once: comparing every refused file with it also shows that no
    // earlier one left anything behind.
    const std::string before = json(ed->record());
    for (const auto& r : refused) {
        // Cleared for each file, or a message about the one before could satisfy the check.
        traces.clear();
        load(ed, dir / r.file);
        EXPECT_EQ(json(ed->record()), before) << r.file;
        EXPECT_EQ(ed->imageInputText->text, "bfSheet") << r.file;
        // A file without a side, or with null for it, is turned down without a word; the other
        // refusals name the file and the reason.
        EXPECT_EQ(traced("[ERROR] dialogue portrait"), r.traced) << r.file;
        if (r.traced) EXPECT_TRUE(traced((dir / r.file).string() + ": " + r.reason)) << r.file;
        EXPECT_FALSE(traced("Successfully loaded")) << r.file;
    }
    EXPECT_EQ(ed->animationArray.size(), 3u);

    // An accepted file replaces the record whole, unknown members and all.
    put("senpai.json", R"({"image":"dadSheet","dialogue_pos":"center","scale":20,"position":[3000,-4],)"
                       R"("animations":[{"anim":"a","loop_name":"DAD talk","loop_offsets":[0,0],"idle_name":"DAD idle",)"
                       R"("idle_offsets":[0,0]}],"extra":{"kept":[1,2]}})");
    traces.clear();
    // Set by hand so that the later check proves something: it must be the load that starts the
    // sample line again.
    ed->daText->finishedText = true;
    load(ed, dir / "senpai.json");
    EXPECT_TRUE(traced("Successfully loaded file: senpai"));
    EXPECT_EQ(ed->imageInputText->text, "dadSheet");
    // The steppers show values cut to their own limits, 20 to 10 and 3000 to 2000, but that must
    // not be written back: the record goes on holding 20.
    EXPECT_DOUBLE_EQ(ed->scaleStepper->value, 10);
    EXPECT_DOUBLE_EQ(ed->xStepper->value, 2000);
    EXPECT_DOUBLE_EQ(ed->yStepper->value, -4);
    EXPECT_EQ(member(ed->record(), "scale").toFloat(), 20);
    EXPECT_TRUE(ed->centerCheckbox->checked);
    EXPECT_EQ(ed->animationArray, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(ed->daText->finishedText);
    // Replacing the record must not split it: the preview and the ghost have to move to the same
    // new object.
    EXPECT_TRUE(&ed->ghostLoop->jsonFile.rec() == &ed->character->jsonFile.rec());

    // One loop-offset press, then saved: whole numbers, each on a line of its own.
    showTab(ed, "Animations");
    tap("a");
    save(ed, dir / "again.json");
    EXPECT_EQ(proposed, "dadsheet.json");
    const std::string again = runtime::readWholeFile((dir / "again.json").string());
    // Four tabs, one for each level: the record, the animations list, the entry and its offsets.
    // The 1 comes from pressing A once on an offset of 0.
    EXPECT_NE(again.find("\"loop_offsets\": [\n\t\t\t\t1,\n\t\t\t\t0\n\t\t\t]"), std::string::npos) << again;
    EXPECT_NE(again.find("\"extra\": {"), std::string::npos);
    // Parsed and printed on its own, so the text does not depend on how deep the member sat in the
    // file. It shows that members the editor does not know are written out again.
    EXPECT_EQ(json(member(runtime::parseJson(again, "again"), "extra")), "{\n\t\"kept\": [\n\t\t1,\n\t\t2\n\t]\n}");

    // Cancelled dialogs say so and change nothing.
    traces.clear();
    // The empty path makes the provider answer with a cancel.
    load(ed, fs::path());
    EXPECT_TRUE(traced("Cancelled file loading."));
    EXPECT_EQ(ed->imageInputText->text, "dadSheet");
    save(ed, fs::path());
    EXPECT_FALSE(ed->_file);
}

TEST_F(PortraitEditor, ARecordWithoutExpressionsStaysUsable) {
    DialogueCharacterEditorState* ed = openEditor();
    ASSERT_TRUE(ed);
    put("empty.json", R"({"image":"nothere","dialogue_pos":"right"})");
    load(ed, "empty.json");
    // An empty record gives a list with one empty name, not an empty list, so the drop-down still
    // has an entry to show.
    EXPECT_EQ(ed->animationArray, (std::vector<std::string>{""}));
    EXPECT_EQ(ed->animText->text, "");
    // With no expression to scroll to or play, these taps pass by doing nothing and not crashing;
    // curAnim is checked to be still 0 further down.
    for (const char* key : {"w", "s", "space"}) tap(key);
    showTab(ed, "Animations");
    ed->animationDropDown->onClickItem(0);  // the empty entry: nothing
    for (const char* key : {"a", "Left", "h"}) tap(key);
    showTab(ed, "Character");
    EXPECT_EQ(ed->curAnim, 0);
    // The first expression added works as any other.
    showTab(ed, "Animations");
    typeInto(*ed->animationInputText, "x");
    press(ed, "Animations", "Add/Update");
    // The real name takes the place of the empty entry instead of joining it. The record had no
    // "animations" at all, so adding the first one also has to create the list.
    EXPECT_EQ(ed->animationArray, (std::vector<std::string>{"x"}));
    save(ed, "out.json");
    EXPECT_EQ(member(member(runtime::parseJson(runtime::readWholeFile("out.json"), "out"), "animations").arr().get(0), "anim").toString(), "x");
}

// A file without a picture is taken and named; the preview keeps the picture it had, and no
// sheet is looked for under an empty name.
TEST_F(PortraitEditor, AFileWithoutAnImageIsNamedAndThePictureStays) {
    DialogueCharacterEditorState* ed = openEditor();
    ASSERT_TRUE(ed);
    // Held as an address, so that the last check shows the very same sheet object still in use and
    // not one loaded anew.
    const lumen::LumFramesCollection* before = ed->character->frames.get();
    ASSERT_TRUE(before);
    const fs::path file = fs::current_path() / "nopicture.json";
    put("nopicture.json", R"({"dialogue_pos":"left","animations":[]})");
    traces.clear();
    load(ed, file);
    EXPECT_TRUE(traced("Successfully loaded file: nopicture"));
    EXPECT_TRUE(traced("[WARNING] dialogue portrait " + file.string() + " has no \"image\"; the picture stays"));
    EXPECT_FALSE(traced("atlas image not found"));
    EXPECT_EQ(ed->character->frames.get(), before);
}

// Every portrait file, opened and saved without an edit, reads back as it was.
TEST_F(PortraitEditor, PortraitFilesComeBackUnchanged) {
    DialogueCharacterEditorState* ed = openEditor();
    ASSERT_TRUE(ed);
    std::vector<fs::path> files;
    // Looks in the source tree's folder and in the one under the current directory; either may be
    // absent.
    for (const fs::path& folder : {fs::path(BM_SOURCE_DIR) / "assets/images/dialogue", fs::path("assets/images/dialogue")})
        if (fs::is_directory(folder))
            for (const auto& e : fs::directory_iterator(folder))
                if (e.path().extension() == ".json") files.push_back(e.path());
    ASSERT_FALSE(files.empty());
    int taken = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        Dynamic original;
        try {
            original = runtime::parseJson(runtime::readWholeFile(file.string()), file.string());
        } catch (const std::exception&) {
            continue;  // not a portrait file the editor takes
        }
        // Leaves out what the editor itself would refuse. Loading such a file would keep the
        // previous record, and the copy would then be compared with the wrong original.
        if (!DialogueCharacterEditorState::recordProblem(original).empty() || member(original, "dialogue_pos").isNull())
            continue;
        load(ed, file);
        save(ed, "copy.json");
        // Both sides are parsed and printed the same way, so the spacing of the original file does
        // not matter, only its content.
        EXPECT_EQ(json(runtime::parseJson(runtime::readWholeFile("copy.json"), "copy")), json(original));
        ++taken;
    }
    // Keeps the test from passing when nearly everything was skipped and hardly anything compared.
    EXPECT_GE(taken, 3);
}

// A portrait built here from a sheet, saved into the mod folder, then shown by the dialogue box.
TEST_F(PortraitEditor, AMadePortraitShowsInTheDialogueBox) {
    DialogueCharacterEditorState* ed = openEditor();
    ASSERT_TRUE(ed);
    typeInto(*ed->imageInputText, "dadSheet");
    clickBox(*ed->leftCheckbox);  // a side change rebuilds the portrait with the new sheet
    showTab(ed, "Animations");
    // Remove empties the name field, so each name has to be typed afresh.
    for (const char* old : {"talk", "calm", "shout"}) {
        typeInto(*ed->animationInputText, old);
        press(ed, "Animations", "Remove");
    }
    const struct {
        const char* name;
        const char* loop;
        const char* idle;
    } made[] = {{"talk", "DAD talk", "DAD idle"}, {"calm", "DAD idle", "DAD idle"}};
    for (const auto& m : made) {
        typeInto(*ed->animationInputText, m.name);
        typeInto(*ed->loopInputText, m.loop);
        typeInto(*ed->idleInputText, m.idle);
        press(ed, "Animations", "Add/Update");
    }
    // The picks below go by index, so the order is made certain first.
    ASSERT_EQ(ed->animationArray, (std::vector<std::string>{"talk", "calm"}));
    ed->animationDropDown->onClickItem(0);
    frame();
    // The offsets are set one expression at a time: the idle x and loop y go to "talk", while the
    // two presses of Up after the next pick go to "calm".
    shifted("Left");  // idle offset x 10: drawn 10 pixels further left
    tap("w");         // loop offset y 1
    ed->animationDropDown->onClickItem(1);
    frame();
    tap("Up");
    tap("Up");
    EXPECT_EQ(ed->offsetIdleText->text, "Idle: [0,2]");

    // The preview: the red portrait on the left, resting with its offsets once typed out.
    showTab(ed, "Character");
    typedOut(ed);
    EXPECT_EQ(anim(*ed->character), "talk-IDLE");
    {
        // Drawn from -60 - 10 + 30 to 140 pixels right of that.
        auto shot = keepShot("portrait_editor_made");
        EXPECT_TRUE(isRed(shot->getPixel32(5, 120)));
        EXPECT_TRUE(isRed(shot->getPixel32(95, 120)));
        // The red runs from -40 to 100, so 95 is inside and 105 outside. Without the idle offset
        // it would end at 110 and this point would be red: it is the one that proves the offset is
        // drawn.
        EXPECT_EQ(shot->getPixel32(105, 120) & 0xFFFFFF, 0x808080u);
    }

    // Made first, since the save writes only the file. The dialogue line below asks for the
    // portrait as "dad", the name chosen here, while the dialog proposed one made from the image.
    fs::create_directories("mods/images/dialogue");
    save(ed, "mods/images/dialogue/dad.json");
    EXPECT_EQ(proposed, "dadsheet.json");

    // An empty state takes the editor's place, so that nothing of the editor is left in the
    // picture.
    LumG::switchState(runtime::make<lumen::LumState>().get());
    frame();
    auto box = runtime::make<DialogueBoxVireo>(runtime::parseJson(
        R"({"dialogue":[{"portrait":"dad","expression":"talk","text":"hi","boxState":"normal","speed":0.05}]})", "line"));
    LumG::get_state()->add(box.get());
    // Enough frames for the box to come in and for "hi" to be typed out; the portrait is expected
    // to be in its idle animation by then.
    settle(90);
    ASSERT_EQ(box->arrayCharacters.size(), 1u);
    DialogueCharacter* dad = box->arrayCharacters[0].get();
    // Both expressions made in the editor were read back from the file, not just the one the line
    // uses.
    EXPECT_EQ(dad->dialogueAnimations.smap().items.size(), 2u);
    EXPECT_EQ(anim(*dad), "talk-IDLE");
    EXPECT_DOUBLE_EQ(dad->x, -60);
    EXPECT_DOUBLE_EQ(dad->offset->x, 10);
    EXPECT_TRUE(box->box->flipX);  // the left side mirrors the bubble
    auto shot = keepShot("portrait_in_dialogue_box");
    EXPECT_TRUE(isRed(shot->getPixel32(5, 120))) << std::hex << shot->getPixel32(5, 120);
    EXPECT_TRUE(isRed(shot->getPixel32(95, 120))) << std::hex << shot->getPixel32(95, 120);
    EXPECT_FALSE(isRed(shot->getPixel32(105, 120)));  // the idle offset moved it 10 to the left
}

}  // namespace

namespace {

// The editor over the game's own assets starts from the shipped default portrait.
class ShippedPortraitEditor : public menutest::ControlledMenuWindow {};

TEST_F(ShippedPortraitEditor, StartsFromTheShippedDefaultPortrait) {
    // As in openEditor: without these flags the fades would still lie over the picture taken
    // below.
    lumen::LumTransitionableState::skipNextTransIn = true;
    lumen::LumTransitionableState::skipNextTransOut = true;
    auto* ed = open<DialogueCharacterEditorState>();
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->animationArray, (std::vector<std::string>{"talk", "shout"}));
    EXPECT_TRUE(ed->rightCheckbox->checked);
    // The same 0.7 as with the fixture's sheets, here on a 500-pixel frame: 350 wide, which puts x
    // at 830.
    EXPECT_DOUBLE_EQ(ed->character->width, 350);
    EXPECT_DOUBLE_EQ(ed->character->x, 1280 - 350 - 100);
    frame();
    const fs::path folder = home_ / "artefacts" / "editors";
    fs::create_directories(folder);
    runtime::Ref<platform::BitmapData> shot = fullShot();
    shot->savePng((folder / "portrait_editor_shipped.png").string());
    // The face (drawn 0.7 times its 500-pixel frame) and the bubble.
    const uint32_t face = shot->getPixel32(1040, 250);  // the left cheek
    // The face is real artwork, not one flat colour, so its channels are checked within ranges.
    EXPECT_GT(channel(face, 16), 230) << std::hex << face;
    EXPECT_NEAR(channel(face, 8), 222, 20) << std::hex << face;
    EXPECT_NEAR(channel(face, 0), 190, 20) << std::hex << face;
    EXPECT_EQ(shot->getPixel32(600, 540) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(shot->getPixel32(850, 540) & 0xFFFFFF, 0xFFFFFFu);  // the whole bubble, 1080 pixels wide
    // Grey here shows that the scene is free to the left of the portrait and above the bubble, so
    // the white points further down do belong to the bubble.
    EXPECT_EQ(shot->getPixel32(600, 250) & 0xFFFFFF, 0x808080u);
}

}  // namespace
