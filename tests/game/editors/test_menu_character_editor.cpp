// The menu-character editor in a real window over the game's assets: the three preview slots,
// the type boxes, the offset keys, the confirm animation, and loading and saving through the
// file dialogs (answered by the dialog hook).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game/editors/ChartInputFixture.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/FileReference.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"
#include "source/MenuCharacter.hpp"
#include "source/editors/MasterEditorMenu.hpp"
#include "source/editors/MenuCharacterEditorState.hpp"
#include "platform/BitmapData.hpp"

using editors::MenuCharacterEditorState;
using platform::FileDialogAnswer;
using platform::FileDialogRequest;
using platform::FileReference;
using charttest::kShift;
using lumen::LumG;
using runtime::Dynamic;

namespace {

namespace fs = std::filesystem;

void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
std::string readFile(const fs::path& path) { return runtime::readWholeFile(path.string()); }

class MenuCharacterEditor : public charttest::ChartInputWindow {
protected:
    void TearDown() override {
        FileReference::setAnswerProvider(nullptr);
        ChartInputWindow::TearDown();
    }
    MenuCharacterEditorState* openMenuEditor() {
        lumen::LumTransitionableState::skipNextTransIn = true;
        lumen::LumTransitionableState::skipNextTransOut = true;
        LumG::switchState(runtime::make<MenuCharacterEditorState>().get());
        frame();
        return dynamic_cast<MenuCharacterEditorState*>(game->_state.get());
    }
    MenuCharacter* slot(MenuCharacterEditorState* ed, int i) { return ed->grpWeekCharacters->members[size_t(i)].get(); }
    std::string current(MenuCharacter* ch) { return ch->animation->get_name().value_or(""); }
    void answerWith(const fs::path& path) {
        FileReference::setAnswerProvider([this, path](const FileDialogRequest& r) {
            proposed = r.defaultFileName;
            return path.empty() ? FileDialogAnswer::cancelled() : FileDialogAnswer::chosen(path.string());
        });
    }
    bool dialogEnds(MenuCharacterEditorState* ed) {
        for (int i = 0; i < 300 && ed->_file; ++i) {
            frame();
            if (ed->_file) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !ed->_file;
    }
    std::string proposed;
};

TEST_F(MenuCharacterEditor, SlotsTypesOffsetsAndConfirm) {
    MenuCharacterEditorState* ed = openMenuEditor();
    ASSERT_TRUE(ed);
    EXPECT_TRUE(ed->opponentCheckbox->checked);
    EXPECT_FALSE(ed->boyfriendCheckbox->checked);
    EXPECT_DOUBLE_EQ(slot(ed, 0)->alpha, 1);
    EXPECT_EQ(current(slot(ed, 0)), "idle");
    for (int i : {1, 2}) EXPECT_DOUBLE_EQ(slot(ed, i)->alpha, 0.2) << i;
    EXPECT_DOUBLE_EQ(slot(ed, 0)->x, 170);
    EXPECT_DOUBLE_EQ(slot(ed, 2)->x, 810);
    EXPECT_EQ(ed->txtOffsets->text, "[0,0]");

    tapWith("Left", kShift);
    EXPECT_EQ(ed->txtOffsets->text, "[10,0]");
    EXPECT_DOUBLE_EQ(slot(ed, 0)->offset->x, 10);
    tap("Up");
    frame();
    EXPECT_EQ(ed->txtOffsets->text, "[10,1]");

    // SPACE does nothing for the opponent.
    tap("Space");
    frame();
    EXPECT_EQ(current(slot(ed, 0)), "idle");

    clickBox(*ed->boyfriendCheckbox);
    EXPECT_EQ(ed->curTypeSelected, 1);
    EXPECT_FALSE(ed->opponentCheckbox->checked);
    EXPECT_TRUE(ed->boyfriendCheckbox->checked);
    EXPECT_DOUBLE_EQ(slot(ed, 0)->alpha, 0.2);
    EXPECT_DOUBLE_EQ(slot(ed, 1)->alpha, 1);
    EXPECT_DOUBLE_EQ(slot(ed, 1)->offset->x, 10);  // the record follows the type

    // Clicking the checked box again keeps it checked.
    clickBox(*ed->boyfriendCheckbox);
    EXPECT_TRUE(ed->boyfriendCheckbox->checked);

    // The Menu_Dad record's confirm prefix plays once and the slot goes back to idle.
    tap("Space");
    frame();
    EXPECT_EQ(current(slot(ed, 1)), "confirm");
    for (int i = 0; i < 200 && current(slot(ed, 1)) == "confirm"; ++i) frame();
    EXPECT_EQ(current(slot(ed, 1)), "idle");
}

TEST_F(MenuCharacterEditor, TypingBlocksTheKeysUntilEnterAndEscapeLeaves) {
    MenuCharacterEditorState* ed = openMenuEditor();
    ASSERT_TRUE(ed);
    clickWidget(*ed->idleInputText);
    ASSERT_TRUE(ed->idleInputText->hasFocus);
    bmtest::pushText("X");
    frame();
    EXPECT_EQ(runtime::Reflect::field(ed->characterFile, "idle_anim").toString(), "M Dad IdleX");
    for (const char* key : {"Left", "Escape"}) tap(key);
    EXPECT_EQ(ed->txtOffsets->text, "[0,0]");
    EXPECT_EQ(game->_state.get(), ed);
    // The preview keeps the old prefix until it is reloaded.
    EXPECT_TRUE(slot(ed, 0)->animation->getByName("idle"));

    tap("Return");
    EXPECT_FALSE(ed->idleInputText->hasFocus);
    tap("Left");
    EXPECT_EQ(ed->txtOffsets->text, "[1,0]");
    tap("Escape");
    EXPECT_GE(waitFor<editors::MasterEditorMenu>(60), 0);
}

TEST_F(MenuCharacterEditor, DrawsTheStripWithTheEditedCharacterOverIt) {
    MenuCharacterEditorState* ed = openMenuEditor();
    ASSERT_TRUE(ed);
    frame();
    runtime::Ref<platform::BitmapData> shot = keepEditorShot("menu_character_editor");
    EXPECT_EQ(shot->getPixel32(5, 60) & 0xFFFFFF, 0xF9CF51u);  // the strip
    EXPECT_EQ(shot->getPixel32(5, 40) & 0xFFFFFF, 0x000000u);  // above it
    // Pixels of the edited (full alpha) opponent differ from the strip inside its box.
    // The picture is at the game's own size.
    MenuCharacter* dad = slot(ed, 0);
    int drawn = 0;
    for (double y = dad->y; y < dad->y + dad->height; y += 8)
        for (double x = dad->x; x < dad->x + dad->width; x += 8)
            drawn += (shot->getPixel32(int(x), int(y)) & 0xFFFFFF) != 0xF9CF51u;
    EXPECT_GT(drawn, 20);
}

TEST_F(MenuCharacterEditor, PanelWidgetsReachTheRecordAndThePreview) {
    MenuCharacterEditorState* ed = openMenuEditor();
    ASSERT_TRUE(ed);
    clickBox(*ed->girlfriendCheckbox);
    MenuCharacter* gf = slot(ed, 2);
    ASSERT_DOUBLE_EQ(gf->alpha, 1);

    clickBox(*ed->flipXCheckbox);
    EXPECT_TRUE(gf->flipX);
    EXPECT_TRUE(runtime::Reflect::field(ed->characterFile, "flipX").asBool());
    tap("Space");  // not the boyfriend slot: nothing
    EXPECT_EQ(current(gf), "idle");

    // The stepper's plus reloads the preview at the new scale, within 0.1 to 30.
    const double natural = gf->width;
    clickWidget(*ed->scaleStepper->button_plus);
    EXPECT_NEAR(runtime::Reflect::field(ed->characterFile, "scale").toFloat(), 1.05, 1e-9);
    EXPECT_NEAR(gf->scale->x, 1.05, 1e-9);
    EXPECT_NEAR(gf->width, natural * 1.05, 1);
    for (int i = 0; i < 25; ++i) clickWidget(*ed->scaleStepper->button_minus);
    EXPECT_NEAR(ed->scaleStepper->value, 0.1, 1e-9);

    // A typed prefix shows only after Reload Char; an unknown one leaves no idle animation.
    clickWidget(*ed->idleInputText);
    bmtest::pushText("zz");
    frame();
    tap("Return");
    EXPECT_TRUE(gf->animation->getByName("idle"));
    ed->reloadSelectedCharacter();
    EXPECT_FALSE(gf->animation->getByName("idle"));

    // Switching type keeps the record's mirroring and shows it in the new slot.
    clickBox(*ed->opponentCheckbox);
    EXPECT_TRUE(slot(ed, 0)->flipX);
    EXPECT_FALSE(slot(ed, 2)->flipX);
}

TEST_F(MenuCharacterEditor, TheEditorsMenuOpensIt) {
    auto* menu = open<editors::MasterEditorMenu>();
    ASSERT_TRUE(menu);
    settle(50);  // past the menu's fade-in
    tap("Down");
    ASSERT_EQ(menu->options[size_t(menu->curSelected)], "Menu Character Editor");
    tap("Return");
    EXPECT_GE(waitFor<MenuCharacterEditorState>(120), 0);
}

TEST_F(MenuCharacterEditor, ProposedNamesComeFromTheImageText) {
    const struct {
        const char* image;
        const char* name;
    } cases[] = {{"Menu_Dad", "dad.json"}, {"  Menu_Boy Friend  ", "boyfriend.json"}, {"gf", "gf.json"},
                 {"menu_", ".json"}};
    for (const auto& c : cases) EXPECT_EQ(MenuCharacterEditorState::proposedFileName(c.image), c.name) << c.image;
}

// A file without a picture is taken and named, and no sheet is looked for under an empty name.
TEST_F(MenuCharacterEditor, AFileWithoutAnImageIsNamed) {
    MenuCharacterEditorState* ed = openMenuEditor();
    ASSERT_TRUE(ed);
    const fs::path file = fs::current_path() / "nopicture.json";
    put(file, R"({"idle_anim":"M BF Idle","confirm_anim":"M bf HEY"})");
    traces.clear();
    answerWith(file);
    ed->loadCharacter();
    ASSERT_TRUE(dialogEnds(ed));
    EXPECT_TRUE(bmtest::anyLineHas(traces, "Successfully loaded file: nopicture"));
    EXPECT_TRUE(bmtest::anyLineHas(traces, "[WARNING] menu character " + file.string() +
                                               " has no \"image\"; the character has no picture"));
    EXPECT_FALSE(bmtest::anyLineHas(traces, "atlas image not found"));
    EXPECT_EQ(ed->imageInputText->text, "");
}

TEST_F(MenuCharacterEditor, LoadsAndSavesThroughTheDialogs) {
    MenuCharacterEditorState* ed = openMenuEditor();
    ASSERT_TRUE(ed);
    const fs::path dir = fs::current_path();

    // Saving the new record writes the file's own text under the proposed name.
    answerWith(dir / "saved.json");
    ed->saveCharacter();
    ASSERT_TRUE(dialogEnds(ed));
    EXPECT_EQ(proposed, "dad.json");
    EXPECT_EQ(readFile(dir / "saved.json"), MenuCharacter::characterFileText(MenuCharacter::createCharacterFile()));

    // Refused files keep the record: one without confirm_anim silently, broken ones with a trace.
    put(dir / "noconfirm.json", R"({"image":"Menu_BF","idle_anim":"M BF Idle"})");
    put(dir / "broken.json", "{\"image\": ");
    put(dir / "wrong.json", R"({"image":"Menu_BF","idle_anim":"M BF Idle","confirm_anim":"x","position":"far"})");
    put(dir / "empty.json", "");
    const struct {
        const char* file;
        bool traced;
        const char* reason;  // after the file's path, when traced
    } refused[] = {{"noconfirm.json", false, ""},
                   {"broken.json", true, "Invalid JSON at position 10"},
                   {"wrong.json", true, "\"position\" is not a list"},
                   {"empty.json", true, "the file is empty"}};
    for (const auto& r : refused) {
        traces.clear();
        answerWith(dir / r.file);
        ed->loadCharacter();
        ASSERT_TRUE(dialogEnds(ed)) << r.file;
        EXPECT_EQ(runtime::Reflect::field(ed->characterFile, "image").toString(), "Menu_Dad") << r.file;
        EXPECT_EQ(bmtest::anyLineHas(traces, "menu character"), r.traced) << r.file;
        if (r.traced) EXPECT_TRUE(bmtest::anyLineHas(traces, (dir / r.file).string() + ": " + r.reason)) << r.file;
        EXPECT_FALSE(bmtest::anyLineHas(traces, "Successfully loaded")) << r.file;
    }

    // An accepted file replaces the record, extra key and all, and fills the panel.
    put(dir / "boy.json", R"({"image":"Menu_BF","scale":50,"position":[4,-3],"idle_anim":"M BF Idle",)"
                      R"("confirm_anim":"M bf HEY","flipX":true,"extra":"kept"})");
    traces.clear();
    answerWith(dir / "boy.json");
    ed->loadCharacter();
    ASSERT_TRUE(dialogEnds(ed));
    EXPECT_TRUE(bmtest::anyLineHas(traces, "Successfully loaded file: boy"));
    EXPECT_EQ(ed->imageInputText->text, "Menu_BF");
    EXPECT_EQ(ed->idleInputText->text, "M BF Idle");
    EXPECT_EQ(ed->confirmInputText->text, "M bf HEY");
    EXPECT_DOUBLE_EQ(ed->scaleStepper->value, 30);
    EXPECT_DOUBLE_EQ(slot(ed, 0)->scale->x, 50);
    EXPECT_TRUE(slot(ed, 0)->flipX);
    EXPECT_FALSE(ed->flipXCheckbox->checked);
    EXPECT_DOUBLE_EQ(slot(ed, 0)->offset->x, 4);
    EXPECT_EQ(ed->txtOffsets->text, "[4,-3]");

    answerWith(dir / "again.json");
    ed->saveCharacter();
    ASSERT_TRUE(dialogEnds(ed));
    EXPECT_EQ(proposed, "bf.json");
    const Dynamic again = runtime::parseJson(readFile(dir / "again.json"), "again");
    EXPECT_EQ(runtime::Reflect::field(again, "extra").toString(), "kept");

    // A cancelled open dialog keeps the record and says so.
    traces.clear();
    answerWith(fs::path());
    ed->loadCharacter();
    ASSERT_TRUE(dialogEnds(ed));
    EXPECT_TRUE(bmtest::anyLineHas(traces, "Cancelled file loading."));
    EXPECT_EQ(ed->imageInputText->text, "Menu_BF");
}

}  // namespace
