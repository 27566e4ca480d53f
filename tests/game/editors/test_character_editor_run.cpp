// The character editor driven as a content maker drives it, in a real window: opened from the
// editors menu, an animation added from the sheet, its offsets nudged with the keys, the camera
// point and the health colour set, the file saved through the dialog hook into a mod's
// characters/ folder; the file reads back equal and the play screen shows what was made. And
// the two ways in and out: the editors menu and the play screen's character-editor key.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "game/editors/ChartInputFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/ui/LumBar.hpp"
#include "lumen/ui/LumButton.hpp"
#include "platform/BitmapData.hpp"
#include "platform/FileReference.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "source/Character.hpp"
#include "source/CharacterFile.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Boyfriend.hpp"
#include "source/PlayState.hpp"
#include "source/Paths.hpp"
#include "source/PlayerSettings.hpp"
#include "source/Song.hpp"
#include "source/editors/CharacterEditorState.hpp"
#include "source/editors/MasterEditorMenu.hpp"

using charttest::kNone;
using charttest::kShift;
using editors::CharacterEditorState;
using lumen::LumG;
using platform::FileDialogAnswer;
using platform::FileDialogRequest;
using platform::FileReference;
using runtime::Dynamic;

namespace {

namespace fs = std::filesystem;

class CharacterEditorRun : public charttest::ChartInputWindow {
protected:
    void SetUp() override {
        ChartInputWindow::SetUp();
        if (!game) return;
        PlayerSettings::init();
        ClientPrefs::reloadControls();
    }
    void TearDown() override {
        FileReference::setAnswerProvider(nullptr);
        ChartInputWindow::TearDown();
    }
    CharacterEditorState* charEditor() const { return dynamic_cast<CharacterEditorState*>(game->_state.get()); }
    void answerWith(const fs::path& path) {
        FileReference::setAnswerProvider([this, path](const FileDialogRequest& r) {
            proposed = r.defaultFileName;
            return FileDialogAnswer::chosen(path.string());
        });
    }
    bool dialogEnds(CharacterEditorState* ed) {
        for (int i = 0; i < 300 && ed->_file; ++i) {
            frame();
            if (ed->_file) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !ed->_file;
    }
    void clickTab(lumen::LumUITabMenu& menu, const char* name) {
        for (const auto& tab : menu._tabs)
            if (tab && tab->name == std::optional<std::string>(name)) clickWidget(*tab);
        ASSERT_EQ(menu.get_selected_tab_id(), name);
    }
    lumen::LumButton* tabButton(CharacterEditorState* ed, const char* tab, const char* text) {
        lumen::LumUIGroup* g = ed->UI_characterbox->getTabGroup(std::string(tab));
        if (!g || !g->_sprites) return nullptr;
        for (const auto& s : *g->_sprites)
            if (auto* b = dynamic_cast<lumen::LumButton*>(s.get()); b && b->get_text() == std::optional<std::string>(text))
                return b;
        return nullptr;
    }
    void typeInto(lumen::LumUIInputText& field, const std::string& text) {
        clickWidget(field);
        ASSERT_TRUE(field.hasFocus);
        for (size_t i = 0; i < field.text.size() + 2; ++i) tap("Backspace");
        bmtest::pushText(text);
        frame();
        tap("Return");
        ASSERT_FALSE(field.hasFocus);
    }
    // The first row, from the top, at which column x of `shot` differs from `bare`.
    static int topRow(const platform::BitmapData& shot, const platform::BitmapData& bare, int x, int from, int to) {
        for (int y = from; y < to; ++y)
            if (shot.getPixel32(x, y) != bare.getPixel32(x, y)) return y;
        return -1;
    }
    // A song without notes or show on the plain stage: "bf" against "dad", nothing covering them.
    static Dynamic plainChart() {
        return Song::parseJSONshit(R"({"song":{"song":"Plain","needsVoices":false,"bpm":100,"speed":1,)"
                                   R"("player1":"bf","player2":"dad","gfVersion":"gf","stage":"stage",)"
                                   R"("notes":[{"sectionNotes":[],"sectionBeats":4,"mustHitSection":true}],)"
                                   R"("events":[]}})");
    }
    std::string proposed;
};

TEST_F(CharacterEditorRun, MakesACharacterThatThePlayScreenShows) {
    // In from the editors menu.
    auto* menu = open<editors::MasterEditorMenu>();
    ASSERT_TRUE(menu);
    settle(50);
    while (menu->options[size_t(menu->curSelected)] != "Character Editor") tap("Down");
    tap("Return");
    ASSERT_GE(waitFor<CharacterEditorState>(120), 0);
    CharacterEditorState* ed = charEditor();
    ASSERT_EQ(ed->daAnim, "bf");
    EXPECT_FALSE(ed->goToPlayState);
    settle(60);  // past the fade-in, which holds the editor's widgets and keys
    ASSERT_FALSE(ed->subState);
    runtime::Ref<platform::BitmapData> first = keepEditorShot("character_editor_character_tab");
    // The character tab's image field (white past its short text) over the grey panel.
    const auto& image = *ed->imageInputText;
    EXPECT_EQ(first->getPixel32(int(image.x + 180), int(image.y + 7)) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(first->getPixel32(int(image.x + 180), int(image.y - 4)) & 0xFFFFFF, 0xFFFFFFu);

    // A new animation from the sheet by prefix, shown from the list's end with W.
    clickTab(*ed->UI_characterbox, "Animations");
    typeInto(*ed->animationInputText, "happy");
    typeInto(*ed->animationNameInputText, "bf hey");
    clickWidget(*tabButton(ed, "Animations", "Add/Update"));
    const Dynamic added = ed->findAnimationByName("happy");
    ASSERT_TRUE(added.isRecord());
    EXPECT_EQ(added.rec().get("name").toString(), "bf hey");
    ASSERT_TRUE(ed->char_->animation->getByName("happy"));
    EXPECT_GT(ed->char_->animation->getByName("happy")->get_numFrames(), 0);
    tap("W");
    ASSERT_EQ(ed->textAnim->text, "happy");
    EXPECT_EQ(ed->char_->currentAnimName(), "happy");
    runtime::Ref<platform::BitmapData> animShot = keepEditorShot("character_editor_animations_tab");
    // The animations tab's empty indices field shows white where the character tab had none.
    const auto& indices = *ed->animationIndicesInputText;
    EXPECT_EQ(animShot->getPixel32(int(indices.x + 100), int(indices.y + 7)) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(first->getPixel32(int(indices.x + 100), int(indices.y + 7)) & 0xFFFFFF, 0xFFFFFFu);

    // Its offsets, nudged: two steps left and three big steps up.
    tapWith("Left", kNone);
    tapWith("Left", kNone);
    for (int i = 0; i < 3; ++i) tapWith("Up", kShift);
    EXPECT_EQ(ed->findAnimationByName("happy").rec().get("offsets").arr().get(0).toInt(), 2);
    EXPECT_EQ(ed->findAnimationByName("happy").rec().get("offsets").arr().get(1).toInt(), 30);
    EXPECT_DOUBLE_EQ(ed->char_->offset->y, 30);

    // The camera point ten pixels further and a redder health colour, by the steppers' buttons.
    clickTab(*ed->UI_characterbox, "Character");
    const double pointerX = ed->cameraFollowPointer->x;
    clickWidget(*ed->positionCameraXStepper->button_plus);
    EXPECT_EQ(ed->char_->cameraPosition.arr().get(0).toInt(), 10);
    EXPECT_DOUBLE_EQ(ed->cameraFollowPointer->x, pointerX - 10);  // the player's side: to the left
    clickWidget(*ed->healthColorStepperR->button_plus);
    clickWidget(*ed->healthColorStepperG->button_minus);
    EXPECT_EQ(ed->char_->healthColorArray.arr().get(0).toInt(), 69);
    EXPECT_EQ(ed->char_->healthColorArray.arr().get(1).toInt(), 156);
    frame();
    runtime::Ref<platform::BitmapData> shot = keepEditorShot("character_editor_edited");
    EXPECT_EQ(shot->getPixel32(400, 654) & 0xFFFFFF, 0x459CD1u);  // the bar shows the new colour

    // Saved through the dialog into the mod's characters/ folder under the proposed name.
    fs::create_directories("mods/characters");
    const fs::path saved = fs::current_path() / "mods" / "characters" / "bf.json";
    answerWith(saved);
    clickWidget(*tabButton(ed, "Character", "Save Character"));
    ASSERT_TRUE(dialogEnds(ed));
    EXPECT_EQ(proposed, "bf.json");
    const std::string text = runtime::readWholeFile(saved.string());
    EXPECT_EQ(text, characterfile::textOf(characterfile::definitionOf(*ed->char_)));

    // Loads back equal: read as the game reads it and written again, the same text.
    {
        auto back = runtime::make<Character>(0, 0, "bf", true);
        EXPECT_EQ(characterfile::textOf(characterfile::definitionOf(*back)), text);
        EXPECT_EQ(back->animOffsets.smap().items.at("happy").arr().get(1).toInt(), 30);
    }

    // Escape from an editor the menu opened leads back to the menu.
    tap("Escape");
    ASSERT_GE(waitFor<editors::MasterEditorMenu>(60), 0);

    // The play screen with that character: the new offset and the health colour on screen.
    settle(60);  // the menu's fade-in ends
    PlayState::SONG = plainChart();
    Paths::setCurrentLevel("shared");
    lumen::LumTransitionableState::skipNextTransIn = true;
    lumen::LumTransitionableState::skipNextTransOut = true;
    LumG::switchState(runtime::make<PlayState>().get());
    settle(10);
    auto* play = dynamic_cast<PlayState*>(game->_state.get());
    ASSERT_TRUE(play);
    ASSERT_TRUE(play->boyfriend);
    EXPECT_EQ(play->boyfriend->healthColorArray.arr().get(0).toInt(), 69);

    // The camera stands still and the figure holds its pose for the pictures.
    play->camGame->target = nullptr;
    play->camZooming = false;
    play->boyfriend->debugMode = true;
    play->boyfriend->playAnim("happy", true);
    play->boyfriend->animation->pause();
    frame();
    runtime::Ref<platform::BitmapData> posed = keepEditorShot("character_editor_play_screen");
    play->boyfriend->offset->set(0, 0);
    frame();
    runtime::Ref<platform::BitmapData> unshifted = fullShot();
    play->boyfriend->set_visible(false);
    frame();
    runtime::Ref<platform::BitmapData> bare = fullShot();

    // The figure stands 30 world pixels higher with the offset (scaled by the camera's zoom).
    const double zoom = play->camGame->zoom;
    std::vector<int> rises;
    for (int x = 0; x < 1280; x += 3) {
        const int a = topRow(*posed, *bare, x, 0, 720), b = topRow(*unshifted, *bare, x, 0, 720);
        if (a >= 0 && b >= 0) rises.push_back(b - a);
    }
    ASSERT_GE(rises.size(), 10u);
    std::nth_element(rises.begin(), rises.begin() + std::ptrdiff_t(rises.size() / 2), rises.end());
    EXPECT_NEAR(rises[rises.size() / 2], 30 * zoom, 3);

    // The player's side of the health bar has the new colour, on the rows its frame leaves open.
    const lumen::LumBar& bar = *play->healthBar;
    int coloured = 0;
    for (int y = int(bar.y); y < int(bar.y + bar.height); ++y) {
        int row = 0;
        for (double x = bar.x; x < bar.x + bar.width; x += 2)
            row += (posed->getPixel32(int(x), y) & 0xFFFFFF) == 0x459CD1u;
        coloured = std::max(coloured, row);
    }
    EXPECT_GT(coloured, 20);
}

TEST_F(CharacterEditorRun, ThePlayScreensKeyOpensItOnTheOpponentAndEscapeReturns) {
    PlayState::SONG = plainChart();
    lumen::LumTransitionableState::skipNextTransIn = true;
    lumen::LumTransitionableState::skipNextTransOut = true;
    LumG::switchState(runtime::make<PlayState>().get());
    settle(3);
    auto* play = dynamic_cast<PlayState*>(game->_state.get());
    ASSERT_TRUE(play);
    ASSERT_FALSE(play->debugKeysCharacter.empty());
    tap("8");
    ASSERT_GE(waitFor<CharacterEditorState>(120), 0);
    CharacterEditorState* ed = charEditor();
    EXPECT_EQ(ed->daAnim, "dad");
    EXPECT_TRUE(ed->goToPlayState);
    EXPECT_FALSE(ed->char_->isPlayer);
    settle(60);  // past the fade-in, which holds the editor's keys
    tap("Escape");
    EXPECT_GE(waitFor<PlayState>(120), 0);
}

}  // namespace

