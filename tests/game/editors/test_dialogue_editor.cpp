// The dialogue editor driven by keys, clicks and typing in a real window: the preview of the
// current line (bubble, portrait, typed text), adding, removing and scrolling lines, stepping
// expressions, the panel's fields writing into the line, the keys held while a field is typed
// in, and leaving for the editors menu.

#include "game/editors/DialogueEditorFixture.hpp"

#include "lumen/input/keyboard/LumKey.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "source/AlphaCharacter.hpp"
#include "platform/PresenceClient.hpp"
#include "source/DialogueBoxVireo.hpp"
#include "source/DiscordClient.hpp"
#include "source/editors/MasterEditorMenu.hpp"

using namespace dlgedit;

namespace {

class DialogueEditor : public DialogueEditorWindow {
protected:
    static int shownLetters(const TypedAlphabet& t) {
        int n = 0;
        for (const auto& l : t.letters)
            if (l && l->visible) ++n;
        return n;
    }
    static std::string line(const DialogueEditorState* ed, int i, const char* name) {
        return key(lineAt(ed, i), name).toString();
    }
};

TEST_F(DialogueEditor, OpensOnOneDefaultLineDrawnAsTheDialogueBoxShowsIt) {
    DialogueEditorState* ed = openDialogueEditor();
    ASSERT_TRUE(ed);
    ASSERT_EQ(lineCount(ed), 1);
    const Dynamic first = lineAt(ed, 0);
    EXPECT_EQ(key(first, "portrait"), Dynamic("bf"));
    EXPECT_EQ(key(first, "expression"), Dynamic("talk"));
    EXPECT_EQ(key(first, "text"), Dynamic("coolswag"));
    EXPECT_EQ(key(first, "boxState"), Dynamic("normal"));
    EXPECT_DOUBLE_EQ(key(first, "speed").toFloat(), 0.05);
    EXPECT_EQ(key(first, "sound"), Dynamic(""));
    EXPECT_EQ(ed->selectedText->text, "Line: (1 / 1) - Press A or D to scroll");
    EXPECT_EQ(ed->animText->text, "Animation: talk (1 / 3) - Press W or S to scroll");
    EXPECT_EQ(ed->characterInputText->text, "bf");
    EXPECT_EQ(ed->lineInputText->text, "coolswag");
    EXPECT_DOUBLE_EQ(ed->speedStepper->value, 0.05);
    EXPECT_TRUE(ed->persistentUpdate);
    EXPECT_EQ(LumG::camera->bgColor, int32_t(0xFF808080));
    EXPECT_DOUBLE_EQ(ed->UI_box->x, 1020);
    EXPECT_DOUBLE_EQ(ed->UI_box->y, 10);

    // bf stands at the right (400 wide frames at 0.7) and talks at 24 frames a second.
    EXPECT_DOUBLE_EQ(ed->character->width, 280);
    EXPECT_DOUBLE_EQ(ed->character->x, 1280 - 280 - 100);
    EXPECT_DOUBLE_EQ(ed->character->y, 60);
    EXPECT_EQ(anim(*ed->character), "talk");
    EXPECT_DOUBLE_EQ(ed->character->animation->get_curAnim()->frameRate, 24);
    EXPECT_EQ(anim(*ed->box), "normal");
    EXPECT_FALSE(ed->box->flipX);
    EXPECT_DOUBLE_EQ(ed->box->width, 360);

    // The words type out letter by letter; then bf rests in his idle pose.
    EXPECT_LT(shownLetters(*ed->daText), 8);
    for (int i = 0; i < 120 && !ed->daText->finishedText; ++i) frame();
    ASSERT_TRUE(ed->daText->finishedText);
    EXPECT_EQ(shownLetters(*ed->daText), 8);
    for (int i = 0; i < 60 && anim(*ed->character) == "talk"; ++i) frame();
    EXPECT_EQ(anim(*ed->character), "talk-IDLE");

    runtime::Ref<platform::BitmapData> shot = keepEditorShot("dialogue_editor");
    EXPECT_EQ(shot->getPixel32(600, 680) & 0xFFFFFF, 0x808080u) << "the grey background";
    EXPECT_EQ(shot->getPixel32(1000, 300) & 0xFFFFFF, kBf & 0xFFFFFF) << "bf at the right";
    EXPECT_EQ(shot->getPixel32(100, 530) & 0xFFFFFF, kBubble & 0xFFFFFF) << "the bubble";
    EXPECT_NE(shot->getPixel32(1100, 150) & 0xFFFFFF, kBf & 0xFFFFFF) << "the tab box over bf";
    // Letters of the typed text over the bubble: some pixels are neither bubble nor grey.
    int letters = 0;
    for (int x = 175; x < 400; x += 2) {
        const uint32_t c = shot->getPixel32(x, 518) & 0xFFFFFF;
        letters += c != (kBubble & 0xFFFFFF) && c != 0x808080u;
    }
    EXPECT_GT(letters, 10);
}

TEST_F(DialogueEditor, LineKeysAddRemoveAndWrap) {
    DialogueEditorState* ed = openDialogueEditor();
    ASSERT_TRUE(ed);
    // O on the only line leaves one new default line.
    lineAt(ed, 0).rec().set("text", Dynamic("changed"));
    tap("O");
    ASSERT_EQ(lineCount(ed), 1);
    EXPECT_EQ(line(ed, 0, "text"), "coolswag");
    EXPECT_EQ(ed->selectedText->text, "Line: (1 / 1) - Press A or D to scroll");

    // P on the last line appends one and selects it.
    tap("P");
    tap("P");
    ASSERT_EQ(lineCount(ed), 3);
    EXPECT_EQ(ed->curSelected, 2);
    lineAt(ed, 0).rec().set("text", Dynamic("one"));
    lineAt(ed, 2).rec().set("text", Dynamic("three"));
    const struct {
        const char* key;
        int selected;
        const char* text;
    } steps[] = {{"D", 0, "one"}, {"A", 2, "three"}, {"A", 1, "coolswag"}, {"D", 2, "three"}};
    for (const auto& s : steps) {
        tap(s.key);
        EXPECT_EQ(ed->curSelected, s.selected) << s.key;
        EXPECT_EQ(ed->lineInputText->text, s.text) << s.key;
    }
    EXPECT_EQ(ed->selectedText->text, "Line: (3 / 3) - Press A or D to scroll");
    // O on the last of several lines selects the first.
    tap("O");
    EXPECT_EQ(lineCount(ed), 2);
    EXPECT_EQ(ed->curSelected, 0);
    EXPECT_EQ(ed->lineInputText->text, "one");
    // P in the middle inserts right after the current line.
    tap("P");
    EXPECT_EQ(ed->curSelected, 1);
    EXPECT_EQ(line(ed, 2, "text"), "coolswag");
    EXPECT_EQ(lineCount(ed), 3);
}

TEST_F(DialogueEditor, ExpressionKeysStepWithWrapAndStoreTheExpression) {
    DialogueEditorState* ed = openDialogueEditor();
    ASSERT_TRUE(ed);
    const struct {
        const char* key;
        int index;
        const char* name;
    } steps[] = {{"S", 1, "calm"}, {"S", 2, "shout"}, {"S", 0, "talk"}, {"W", 2, "shout"}};
    for (const auto& s : steps) {
        tap(s.key);
        EXPECT_EQ(ed->curAnim, s.index) << s.key;
        EXPECT_EQ(line(ed, 0, "expression"), s.name) << s.key;
        EXPECT_EQ(ed->animText->text, std::string("Animation: ") + s.name + " (" + std::to_string(s.index + 1) +
                                          " / 3) - Press W or S to scroll");
    }
    // "calm" has one pose for both: it always shows its idle animation.
    tap("W");
    EXPECT_EQ(anim(*ed->character), "calm-IDLE");

    // A line shown again starts on its stored expression.
    tap("P");
    EXPECT_EQ(ed->curAnim, 0);
    tap("A");
    EXPECT_EQ(ed->curAnim, 1);

    // A portrait file without expressions: the error line, and W and S do nothing.
    retype(*ed->characterInputText, "bare");
    tap("Return");
    EXPECT_EQ(line(ed, 0, "portrait"), "bare");
    EXPECT_EQ(ed->animText->text, "ERROR! NO ANIMATIONS FOUND");
    tap("S");
    EXPECT_EQ(ed->animText->text, "ERROR! NO ANIMATIONS FOUND");
    EXPECT_EQ(line(ed, 0, "expression"), "calm");
}

// A line's portrait whose file has no picture: the file is named and the preview shows none.
TEST_F(DialogueEditor, APortraitFileWithoutAnImageIsNamed) {
    DialogueEditorState* ed = openDialogueEditor();
    ASSERT_TRUE(ed);
    fs::create_directories("mods/images/dialogue");
    std::ofstream("mods/images/dialogue/nopicture.json") << R"({"dialogue_pos": "left", "animations": []})";
    traces.clear();
    retype(*ed->characterInputText, "nopicture");
    tap("Return");
    EXPECT_EQ(line(ed, 0, "portrait"), "nopicture");
    EXPECT_TRUE(traced("Dialogue portrait file mods/images/dialogue/nopicture.json has no \"image\"; the portrait has no picture"));
    EXPECT_FALSE(traced("atlas image not found"));
    EXPECT_EQ(ed->character->frames.get(), nullptr);
}

TEST_F(DialogueEditor, PanelWidgetsWriteTheLineAndMoveThePreview) {
    DialogueEditorState* ed = openDialogueEditor();
    ASSERT_TRUE(ed);
    // After the third expression of bf, typing the name of a portrait with one expression
    // shows its first; the line's expression stays.
    tap("W");
    ASSERT_EQ(ed->curAnim, 2);
    retype(*ed->characterInputText, "dad");
    tap("Return");
    EXPECT_FALSE(ed->characterInputText->hasFocus);
    EXPECT_EQ(line(ed, 0, "portrait"), "dad");
    EXPECT_EQ(line(ed, 0, "expression"), "shout");
    EXPECT_EQ(ed->curAnim, 0);
    EXPECT_EQ(ed->animText->text, "Animation: talk (1 / 1) - Press W or S to scroll");
    // dad stands left (position +10, +20) and flips the bubble.
    EXPECT_DOUBLE_EQ(ed->character->x, -60 + 10);
    EXPECT_DOUBLE_EQ(ed->character->y, 60 + 20);
    EXPECT_TRUE(ed->box->flipX);
    EXPECT_EQ(anim(*ed->box), "normal");

    // gf stands centred and gives the bubble its middle shape; angry turns it to the angry one.
    retype(*ed->characterInputText, "gf");
    tap("Return");
    EXPECT_DOUBLE_EQ(ed->character->x, 640 - ed->character->width / 2);
    EXPECT_FALSE(ed->box->flipX);
    EXPECT_EQ(anim(*ed->box), "center");
    clickBox(*ed->angryCheckbox);
    EXPECT_EQ(line(ed, 0, "boxState"), "angry");
    EXPECT_EQ(anim(*ed->box), "center-angry");
    clickBox(*ed->angryCheckbox);
    EXPECT_EQ(line(ed, 0, "boxState"), "normal");
    EXPECT_EQ(anim(*ed->box), "center");

    // The stepper stores its value as written: 0.055, then 0 (whole text at once, the
    // portrait's expression not restarted).
    clickWidget(*ed->speedStepper->button_plus);
    EXPECT_EQ(runtime::stringifyJson(key(lineAt(ed, 0), "speed")), "0.055");
    ASSERT_TRUE(ed->character->animation->get_curAnim());
    EXPECT_NEAR(ed->character->animation->get_curAnim()->frameRate, 24 - 0.005 / 5 * 480, 1e-9);
    for (int i = 0; i < 12; ++i) clickWidget(*ed->speedStepper->button_minus);
    EXPECT_DOUBLE_EQ(ed->speedStepper->value, 0);
    EXPECT_EQ(runtime::stringifyJson(key(lineAt(ed, 0), "speed")), "0");
    tap("Space");
    const std::string before = anim(*ed->character);
    const int frameBefore = ed->character->animation->get_curAnim()->curFrame;
    EXPECT_TRUE(ed->daText->finishedText || shownLetters(*ed->daText) == 0);
    frame();
    EXPECT_TRUE(ed->daText->finishedText);
    EXPECT_EQ(anim(*ed->character), before);
    EXPECT_GE(ed->character->animation->get_curAnim()->curFrame, frameBefore);

    // A name without a portrait file shows the default portrait; the line keeps the name.
    retype(*ed->characterInputText, "nobody");
    tap("Return");
    EXPECT_EQ(line(ed, 0, "portrait"), "nobody");
    EXPECT_EQ(runtime::Reflect::field(ed->character->jsonFile, "image"), Dynamic("bf-portrait")) << "the game's own";

    // The sound field: the line's sound as typed.
    clickWidget(*ed->soundInputText);
    bmtest::pushText("pop");
    frame();
    tap("Return");
    EXPECT_FALSE(ed->soundInputText->hasFocus);
    EXPECT_EQ(line(ed, 0, "sound"), "pop");
    EXPECT_EQ(ed->daText->sound, "pop");
}

TEST_F(DialogueEditor, TheTextFieldShowsAtOnceAndEnterWritesABreak) {
    DialogueEditorState* ed = openDialogueEditor();
    ASSERT_TRUE(ed);
    platform::PresenceClient presence{"/nonexistent-folder"};
    struct Reporting {
        platform::PresenceClient* saved = DiscordClient::client;
        explicit Reporting(platform::PresenceClient& to) { DiscordClient::client = &to; }
        ~Reporting() { DiscordClient::client = saved; }
    } reporting{presence};
    const auto presenceState = [&] { return presence.lastPresence().value_or(platform::PresenceRecord{}).state; };
    retype(*ed->lineInputText, "hi");
    EXPECT_EQ(line(ed, 0, "text"), "hi");
    EXPECT_TRUE(ed->daText->finishedText) << "typing shows the whole text at once";
    ASSERT_TRUE(presence.lastPresence());
    EXPECT_EQ(presence.lastPresence()->details, std::optional<std::string>("Dialogue Editor"));
    EXPECT_EQ(presenceState(), std::optional<std::string>("hi   "));

    // Enter appends backslash and n, keeps the focus; the next change takes them in.
    tap("Return");
    EXPECT_TRUE(ed->lineInputText->hasFocus);
    EXPECT_EQ(ed->lineInputText->text, "hi\\n");
    bmtest::pushText("yo");
    frame();
    EXPECT_EQ(line(ed, 0, "text"), "hi\\nyo");
    EXPECT_EQ(ed->daText->rows, 2) << "two rows";
    EXPECT_DOUBLE_EQ(ed->daText->y, 432);
    tap("Return");
    bmtest::pushText("z");
    frame();
    tap("Return");
    bmtest::pushText("w");
    frame();
    EXPECT_GT(ed->daText->rows, 2);
    EXPECT_DOUBLE_EQ(ed->daText->y, 432 - 24);

    // Space types it again letter by letter once the field is left.
    clickAt(600, 650);
    ASSERT_FALSE(ed->lineInputText->hasFocus);
    tap("Space");
    EXPECT_FALSE(ed->daText->finishedText);

    retype(*ed->lineInputText, "");
    EXPECT_EQ(line(ed, 0, "text"), "");
    EXPECT_EQ(presenceState(), std::optional<std::string>("(Empty)"));
}

TEST_F(DialogueEditor, WhileAFieldIsTypedInTheKeysAndVolumeKeysAreOff) {
    DialogueEditorState* ed = openDialogueEditor();
    ASSERT_TRUE(ed);
    for (auto* field : {ed->characterInputText.get(), ed->soundInputText.get(), ed->lineInputText.get()}) {
        SCOPED_TRACE(field->text);
        clickWidget(*field);
        ASSERT_TRUE(field->hasFocus);
        for (const char* k : {"P", "O", "D", "A", "S", "W", "Space", "Escape"}) tap(k);
        frame();
        EXPECT_TRUE(LumG::sound->volumeUpKeys.empty());
        EXPECT_TRUE(LumG::sound->muteKeys.empty());
        EXPECT_EQ(lineCount(ed), 1);
        EXPECT_EQ(ed->curSelected, 0);
        EXPECT_EQ(ed->curAnim, 0);
        EXPECT_EQ(game->_state.get(), ed);
        clickAt(600, 650);
        ASSERT_FALSE(field->hasFocus);
        frame();
        EXPECT_FALSE(LumG::sound->volumeUpKeys.empty()) << "the volume keys come back";
    }
}

TEST_F(DialogueEditor, EscapeLeavesForTheEditorsMenuWithItsMusic) {
    runtime::Ref<DialogueEditorState> ed(openDialogueEditor());
    ASSERT_TRUE(ed);
    lumen::LumTransitionableState::skipNextTransIn = false;  // the fade out runs
    tap("Escape");
    EXPECT_TRUE(ed->transitioning);
    ASSERT_TRUE(LumG::sound->music);
    EXPECT_DOUBLE_EQ(LumG::sound->music->get_volume(), 1);
    EXPECT_TRUE(LumG::sound->music->get_playing());
    // From now on nothing acts.
    tap("P");
    tap("S");
    EXPECT_EQ(game->_state.get(), ed.get()) << "still fading out";
    EXPECT_EQ(lineCount(ed.get()), 1);
    EXPECT_EQ(ed->curAnim, 0);
    EXPECT_GE(waitFor<editors::MasterEditorMenu>(120), 0);
}

TEST_F(DialogueEditor, ThePortraitsFrameRateFollowsTheInterval) {
    const struct {
        double speed, rate;
    } cases[] = {{0.05, 24}, {0, 28.8}, {0.175, 12}, {0.5, 12}, {0.1, 19.2}, {-1, 48}};
    for (const auto& c : cases) EXPECT_NEAR(DialogueBoxVireo::portraitFrameRate(c.speed), c.rate, 1e-9) << c.speed;
}

TEST_F(DialogueEditor, TheEditorsMenuOpensIt) {
    auto* menu = open<editors::MasterEditorMenu>();
    ASSERT_TRUE(menu);
    settle(50);
    tap("Down");
    tap("Down");
    ASSERT_EQ(menu->options[size_t(menu->curSelected)], "Dialogue Editor");
    LumG::sound->playMusic(Dynamic(Paths::music("freakyMenu")), 1, true);
    tap("Return");
    EXPECT_DOUBLE_EQ(LumG::sound->music->get_volume(), 0);
    EXPECT_GE(waitFor<DialogueEditorState>(200), 0);
}

// The game's own portrait "bf" and speech bubble, with no mod folder art.
class ShippedDialogueArt : public DialogueEditorWindow {
protected:
    bool withModArt() const override { return false; }
};

TEST_F(ShippedDialogueArt, TheDefaultPortraitAndBubbleShow) {
    DialogueEditorState* ed = openDialogueEditor();
    ASSERT_TRUE(ed);
    EXPECT_EQ(runtime::Reflect::field(ed->character->jsonFile, "image"), Dynamic("bf-portrait"));
    EXPECT_EQ(ed->animText->text, "Animation: talk (1 / 2) - Press W or S to scroll");
    EXPECT_EQ(anim(*ed->character), "talk");
    tap("S");
    EXPECT_EQ(anim(*ed->character), "shout");
    for (const char* bubble : {"normal", "angry", "center", "center-angry"}) {
        const lumen::LumAnimation* a = ed->box->animation->getByName(bubble);
        ASSERT_TRUE(a) << bubble;
        EXPECT_GT(a->get_numFrames(), 0) << bubble;
    }
    settle(30);
    runtime::Ref<platform::BitmapData> shot = keepEditorShot("dialogue_editor_shipped_art");
    // The bubble's white inside, bf's blue shirt at the right below the tab box.
    EXPECT_EQ(shot->getPixel32(300, 470) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(shot->getPixel32(600, 680) & 0xFFFFFF, 0x808080u);
    int shirt = 0;
    for (int x = 900; x < 1240; x += 4) shirt += (shot->getPixel32(x, 390) & 0xFFFFFF) == 0x31B0D1u;
    EXPECT_GT(shirt, 10);
}

}  // namespace
