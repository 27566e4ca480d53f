// The character editor's panels in a real window over the game's assets: the widgets writing
// into the figure, the animation list, the character list, the template, refusing character
// files that do not read as one, and saving through the dialog (answered by the dialog hook).

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "game/editors/ChartInputFixture.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/group/LumGroup.hpp"
#include "platform/BitmapData.hpp"
#include "platform/FileReference.hpp"
#include "platform/PresenceClient.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "source/Character.hpp"
#include "source/CharacterFile.hpp"
#include "source/CoolUtil.hpp"
#include "source/DiscordClient.hpp"
#include "source/HealthIcon.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/editors/CharacterEditorState.hpp"

using editors::CharacterEditorState;
using lumen::LumG;
using platform::FileDialogAnswer;
using platform::FileDialogRequest;
using platform::FileReference;
using runtime::Dynamic;

namespace {

namespace fs = std::filesystem;

// Overwrites an existing file, which lets a test turn a good character file bad while the editor
// is open.
void put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Equal as a reader sees them: records by key whatever the order, numbers by value.
bool sameValue(const Dynamic& a, const Dynamic& b, std::string& where) {
    // The path in where grows from the inside out. The differing leaf writes ": 3 vs 4", then each
    // level on the way back inserts its own step in front, giving for example
    // ".animations[0].offsets[1]: 3 vs 4".
    if (a.isNumber() && b.isNumber()) {
        if (a.toFloat() == b.toFloat()) return true;
    } else if ((a.isArray() || a.isList()) && (b.isArray() || b.isList())) {
        // Lists of different length skip the element walk and are reported whole, with no index.
        if (a.arr().length() == b.arr().length()) {
            for (int32_t i = 0; i < a.arr().length(); ++i)
                if (!sameValue(a.arr().get(i), b.arr().get(i), where)) return where.insert(0, "[" + std::to_string(i) + "]"), false;
            return true;
        }
    } else if (a.isRecord() && b.isRecord()) {
        // With equal field counts, finding each key of a in b is enough; b needs no walk of its
        // own.
        if (a.rec().fields.size() == b.rec().fields.size()) {
            for (const auto& [key, value] : a.rec().fields)
                if (!b.rec().has(key) || !sameValue(value, b.rec().get(key), where))
                    return where.insert(0, "." + key), false;
            return true;
        }
    } else if (a.isString() && b.isString()) {
        if (a.toString() == b.toString()) return true;
    } else if (a.isBool() && b.isBool()) {
        if (a.asBool() == b.asBool()) return true;
    }
    where = ": " + a.toString() + " vs " + b.toString();
    // Values of different kinds end up here too, so the number 1 and the text "1" are not equal.
    return false;
}

// Drives the editor in three ways: real clicks and keys, callbacks called with a row's id, and
// change events handed over directly. Dialog answers come from a callback that also counts the
// requests.
class CharacterPanels : public charttest::ChartInputWindow {
protected:
    void fillFolder() override {
        ChartInputWindow::fillFolder();
        fs::create_directories("mods/characters");
    }
    void TearDown() override {
        // The callback writes into dialogs and proposed, so it must not outlive this fixture.
        FileReference::setAnswerProvider(nullptr);
        ChartInputWindow::TearDown();
    }
    CharacterEditorState* openCharacterEditor(const std::string& name = "bf") {
        lumen::LumTransitionableState::skipNextTransIn = true;
        lumen::LumTransitionableState::skipNextTransOut = true;
        // The false argument is the one that clears goToPlayState, as when the editor is entered
        // from a menu.
        LumG::switchState(runtime::make<CharacterEditorState>(name, false).get());
        frame();
        return dynamic_cast<CharacterEditorState*>(game->_state.get());
    }
    // The dialog answers with `path`, or fails, or (empty path) is cancelled.
    void answerWith(const fs::path& path, bool fail = false) {
        // A failure wins over the path. The failed save passes a real path as well, so the test
        // can check that no file appeared there.
        FileReference::setAnswerProvider([this, path, fail](const FileDialogRequest& r) {
            ++dialogs;
            proposed = r.defaultFileName;
            if (fail) return FileDialogAnswer::failed("disk full");
            return path.empty() ? FileDialogAnswer::cancelled() : FileDialogAnswer::chosen(path.string());
        });
    }
    // Gives up after 300 frames, at least 0.6 s with the 2 ms pauses. True is also the answer when
    // no dialog was open at all, so a caller that cares checks _file first.
    bool dialogEnds(CharacterEditorState* ed) {
        for (int i = 0; i < 300 && ed->_file; ++i) {
            frame();
            if (ed->_file) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !ed->_file;
    }
    // Chooses `name` in the character list as a click on its row would.
    void choose(CharacterEditorState* ed, const std::string& name) {
        for (size_t i = 0; i < ed->characterList.size(); ++i)
            if (ed->characterList[i] == name) {
                // The callback takes the row's index as text, so characterList and the drop-down's
                // rows must stay in the same order. With the list bf, zz-mod, bf-dead, dad, gf,
                // choosing "dad" sends "3".
                ed->charDropDown->callback(std::to_string(i));
                frame();
                return;
            }
        // This failure does not stop the test, which goes on with the character shown before.
        ADD_FAILURE() << name << " is not listed";
    }
    // The editor has two tab boxes, UI_box and UI_characterbox, so the caller names the box as
    // well as the page. Null when the page or the label is not found.
    lumen::LumButton* pageButton(CharacterEditorState* ed, lumen::LumUITabMenu* menu, const char* page,
                                 const char* text) {
        lumen::LumUIGroup* g = menu->getTabGroup(std::string(page));
        if (!g || !g->_sprites) return nullptr;
        for (const auto& s : *g->_sprites)
            if (auto* b = dynamic_cast<lumen::LumButton*>(s.get()); b && b->get_text() == std::string(text)) return b;
        (void)ed;
        return nullptr;
    }
    // Looks the box up by its label in the Settings page at each call.
    lumen::LumUICheckBox* playableBox(CharacterEditorState* ed) {
        lumen::LumUIGroup* g = ed->UI_box->getTabGroup(std::string("Settings"));
        for (const auto& s : *g->_sprites)
            if (auto* b = dynamic_cast<lumen::LumUICheckBox*>(s.get()); b && b->get_text() == "Playable Character")
                return b;
        return nullptr;
    }
    void press(lumen::LumButton* b) {
        // ASSERT leaves only press, so with a null button the test is marked failed but its next
        // lines still run.
        ASSERT_TRUE(b);
        clickWidget(*b);
    }
    // Sets the number, then hands the editor the change event itself with the stepper as sender,
    // because the handler tells the fields apart by their sender.
    void change(CharacterEditorState* ed, lumen::LumUINumericStepper& s, double value) {
        s.set_value(value);
        ed->getEvent(lumen::LumUINumericStepper::CHANGE_EVENT, &s, Dynamic(), Dynamic());
    }
    // Names come in the order of the animation list, and tests rely on it: an added or updated
    // animation is expected at the back.
    static std::vector<std::string> animNames(const Character& c) {
        std::vector<std::string> out;
        for (const Dynamic& e : c.animationsArray.arr().items) out.push_back(e.rec().get("anim").toString());
        return out;
    }
    // The first entry of that name, or null when there is none, which callers detect with
    // isRecord().
    static Dynamic entryNamed(const Character& c, const std::string& anim) {
        for (const Dynamic& e : c.animationsArray.arr().items)
            if (e.rec().get("anim").toString() == anim) return e;
        return Dynamic();
    }

    // Counts each request the callback answers, failed and cancelled ones included.
    int dialogs = 0;
    std::string proposed;
};

TEST_F(CharacterPanels, EveryShippedCharacterSavedUneditedReadsBackEqual) {
    CharacterEditorState* ed = openCharacterEditor();
    ASSERT_TRUE(ed);
    // The names are read from the source tree, so a character added to the assets is covered
    // without a change here.
    std::vector<std::string> shipped;
    for (const auto& e : fs::directory_iterator(fs::path(BM_SOURCE_DIR) / "assets" / "characters"))
        if (e.path().extension() == ".json") shipped.push_back(e.path().stem().string());
    // With no names the loop below would pass without checking a thing.
    ASSERT_FALSE(shipped.empty());
    for (const std::string& name : shipped) {
        SCOPED_TRACE(name);
        choose(ed, name);
        // choose reports a missing name without stopping, so this stops the test before it saves
        // the wrong character.
        ASSERT_EQ(ed->daAnim, name);
        const fs::path out = fs::path(folder_) / ("saved-" + name + ".json");
        answerWith(out);
        ed->saveCharacter();
        ASSERT_TRUE(dialogEnds(ed));
        EXPECT_EQ(proposed, name + ".json");
        const std::string text = runtime::readWholeFile(out.string());
        ASSERT_FALSE(text.empty());
        // The saved text ends with its last brace, without a line break after it.
        EXPECT_NE(text.back(), '\n');
        const Dynamic saved = runtime::parseJson(text, out.string());
        ASSERT_TRUE(saved.isRecord());
        // sameValue ignores the order of keys, so the order in the file is checked on its own. The
        // count of 10 comes first and keeps the index below in range.
        const char* order[] = {"animations", "no_antialiasing", "image", "position", "healthicon",
                               "flip_x", "healthbar_colors", "camera_position", "sing_duration", "scale"};
        ASSERT_EQ(saved.rec().fields.size(), 10u);
        for (size_t i = 0; i < 10; ++i) EXPECT_EQ(saved.rec().fields[i].first, order[i]);
        std::string where;
        // Compared with the definition as the game reads it, so spacing and key order in the
        // shipped file do not matter.
        EXPECT_TRUE(sameValue(Character::readDefinition(name), saved, where)) << where;
    }
}

TEST_F(CharacterPanels, AFileThatDoesNotReadAsACharacterIsRefusedAndTheFigureKept) {
    // The reason is a piece of the expected trace. Where the text is no JSON or no record at all
    // it is the file's name; the other rows name the field, and for animations also the index of
    // the entry.
    const struct {
        const char* name;
        const char* text;
        const char* reason;
    } cases[] = {
        {"broken", "{\"image\": \"characters/dad\", ", "broken.json"},
        {"listfile", "[1, 2, 3]", "listfile.json"},
        {"imagenumber", "{\"image\": 5}", "\"image\" is not a string"},
        {"positiontext", "{\"position\": \"left\"}", "\"position\" is not a list of numbers"},
        {"colourtext", "{\"healthbar_colors\": [1, \"two\", 3]}", "\"healthbar_colors\" is not a list of numbers"},
        {"scaletext", "{\"scale\": \"big\"}", "\"scale\" is not a number"},
        {"flipnumber", "{\"flip_x\": 2}", "\"flip_x\" is not true or false"},
        {"animsrecord", "{\"animations\": {}}", "\"animations\" is not a list"},
        {"animname", "{\"animations\": [{\"anim\": 3, \"name\": \"x\"}]}", "animation 0: \"anim\" is not a string"},
        {"animoffsets", "{\"animations\": [{\"anim\": \"idle\", \"offsets\": \"0,0\"}]}",
         "animation 0: \"offsets\" is not a list of numbers"},
    };
    // The files are written before the editor opens, so that its character list has a row for each
    // of them.
    for (const auto& c : cases) put(fs::path("mods/characters") / (std::string(c.name) + ".json"), c.text);
    // A copy of a shipped character under a new name, to show that the refusals come from the
    // contents and not from the folder.
    put("mods/characters/fine.json", runtime::readWholeFile("assets/characters/dad.json"));
    CharacterEditorState* ed = openCharacterEditor();
    ASSERT_TRUE(ed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The address is kept so that the check shows the same figure in place, not an equal one
        // loaded again.
        Character* before = ed->char_.get();
        // Emptied for each row, so a message found below belongs to this choice and not to an
        // earlier one.
        traces.clear();
        choose(ed, c.name);
        EXPECT_EQ(ed->char_.get(), before);
        EXPECT_EQ(ed->daAnim, "bf");
        EXPECT_EQ(ed->char_->curCharacter, "bf");
        // The drop-down must go back to the name of the figure that is still on screen.
        EXPECT_EQ(ed->charDropDown->get_selectedLabel(), std::optional<std::string>("bf"));
        EXPECT_TRUE(traced(std::string("[ERROR] character \"") + c.name + "\" not loaded")) << c.reason;
        EXPECT_TRUE(traced(c.reason));
        // Loading a name that does not start with "bf" unchecks this box, as "fine" does below. A
        // refused one has to leave it alone.
        EXPECT_TRUE(playableBox(ed)->checked);
    }
    // A sound file loads, on the opponent's side.
    choose(ed, "fine");
    EXPECT_EQ(ed->daAnim, "fine");
    EXPECT_EQ(ed->char_->curCharacter, "fine");
    EXPECT_FALSE(ed->char_->isPlayer);
    EXPECT_FALSE(playableBox(ed)->checked);
    // The name comes from the file's name, the picture from its contents, so "fine" still shows
    // dad's image.
    EXPECT_EQ(ed->char_->imageFile, "characters/dad");

    // "Reload Char" of a file that went bad since keeps the figure too.
    put("mods/characters/fine.json", "{\"sing_duration\": true}");
    Character* before = ed->char_.get();
    traces.clear();
    // The same check through the other way in: true is no number, so the reload is refused.
    press(pageButton(ed, ed->UI_box.get(), "Settings", "Reload Char"));
    EXPECT_EQ(ed->char_.get(), before);
    EXPECT_TRUE(traced("\"sing_duration\" is not a number"));
}

TEST_F(CharacterPanels, AFailedOrCancelledSaveChangesNothingAndASecondSaveWorks) {
    CharacterEditorState* ed = openCharacterEditor();
    ASSERT_TRUE(ed);
    const fs::path out = fs::path(folder_) / "bf-saved.json";
    // The figure's whole definition as text, so a change in any saved field shows up in one
    // comparison.
    const std::string before = characterfile::textOf(characterfile::definitionOf(*ed->char_));
    for (bool fail : {true, false}) {
        SCOPED_TRACE(fail ? "failed" : "cancelled");
        // The first round fails with a real path, the second cancels with an empty one.
        answerWith(fail ? out : fs::path(), fail);
        traces.clear();
        ed->saveCharacter();
        // The answer is not handled inside saveCharacter itself. Without this check dialogEnds
        // would return true at once even if no dialog had opened.
        ASSERT_TRUE(ed->_file);
        ASSERT_TRUE(dialogEnds(ed));
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(characterfile::textOf(characterfile::definitionOf(*ed->char_)), before);
        EXPECT_EQ(game->_state.get(), ed);
    }
    EXPECT_EQ(dialogs, 2);
    // Every edit is in the figure at once, so the next save writes it.
    clickWidget(*ed->positionCameraXStepper->button_plus);
    answerWith(out);
    // This save goes through the panel's button, where the rounds above called the method
    // directly.
    press(pageButton(ed, ed->UI_characterbox.get(), "Character", "Save Character"));
    ASSERT_TRUE(dialogEnds(ed));
    EXPECT_EQ(dialogs, 3);
    // The proposal comes from the character's name, not from the chosen path, which ends in
    // bf-saved.json.
    EXPECT_EQ(proposed, "bf.json");
    const Dynamic saved = runtime::parseJson(runtime::readWholeFile(out.string()), "saved");
    // Camera x after the one press on the plus button, read back from the file and not from the
    // figure.
    EXPECT_EQ(saved.rec().get("camera_position").arr().get(0).toFloat(), 10);
}

TEST_F(CharacterPanels, FieldsAndSteppersWriteIntoTheFigure) {
    CharacterEditorState* ed = openCharacterEditor();
    ASSERT_TRUE(ed);
    Character& c = *ed->char_;
    ASSERT_EQ(ed->imageInputText->text, "characters/bf");
    ASSERT_EQ(ed->healthIconInputText->text, "bf");

    // Typing into the image field changes the key, not the picture.
    const auto framesBefore = c.frames.get();
    // The click gives the field the keyboard, and the text then lands at the end of
    // "characters/bf".
    clickWidget(*ed->imageInputText);
    bmtest::pushText("x");
    frame();
    EXPECT_EQ(c.imageFile, "characters/bfx");
    // Same frames object as before the typing, so no picture was loaded for the half-typed key.
    EXPECT_EQ(c.frames.get(), framesBefore);
    tap("Backspace");
    tap("Return");
    EXPECT_EQ(c.imageFile, "characters/bf");

    // An icon name without a file stores the name and shows the fallback icon.
    clickWidget(*ed->healthIconInputText);
    bmtest::pushText("q");
    frame();
    tap("Return");
    // Stored as typed although no such icon exists; the fallback is only what gets drawn.
    EXPECT_EQ(c.healthIcon.toString(), "bfq");
    EXPECT_EQ(ed->leHealthIcon->getCharacter(), "bfq");

    // Each row sets a stepper and names the list and slot in the figure where the value must land.
    // Colours are stored as whole numbers rounded to the nearest: 127.5 gives 128, 127.4 gives 127
    // and 0.49 gives 0. Positions are stored as they are, negative ones too.
    const struct {
        const char* what;
        lumen::LumUINumericStepper* stepper;
        double value;
        const Dynamic* list;
        int index;
        double stored;
    } cases[] = {
        {"x", ed->positionXStepper.get(), 30, &c.positionArray, 0, 30},
        {"y", ed->positionYStepper.get(), -40, &c.positionArray, 1, -40},
        {"camera x", ed->positionCameraXStepper.get(), 50, &c.cameraPosition, 0, 50},
        {"camera y", ed->positionCameraYStepper.get(), -60, &c.cameraPosition, 1, -60},
        {"red up", ed->healthColorStepperR.get(), 127.5, &c.healthColorArray, 0, 128},
        {"red down", ed->healthColorStepperR.get(), 127.4, &c.healthColorArray, 0, 127},
        {"green", ed->healthColorStepperG.get(), 0.49, &c.healthColorArray, 1, 0},
        {"blue", ed->healthColorStepperB.get(), 255, &c.healthColorArray, 2, 255},
    };
    // The rows work on the same figure one after the other, so the later red value, 127, is the
    // one that remains.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        change(ed, *k.stepper, k.value);
        EXPECT_EQ(k.list->arr().get(k.index).toFloat(), k.stored);
    }
    // The stored 30 is not the place on screen: x also gets the editor's OFFSET_X of 300 and a
    // further 100. The y value is used unshifted.
    EXPECT_DOUBLE_EQ(c.x, 30 + 300 + 100);
    EXPECT_DOUBLE_EQ(c.y, -40);
    // Red 127, green 0 and blue 255 from the rows above, as 0x7F, 0x00 and 0xFF. The mask leaves
    // out the top byte.
    EXPECT_EQ(uint32_t(ed->healthBarBG->color) & 0xFFFFFFu, 0x7F00FFu);
    change(ed, *ed->singDurationStepper, 6.1);
    EXPECT_DOUBLE_EQ(c.singDuration, 6.1);

    // A stepper the handler does not know changes nothing.
    const std::string before = characterfile::textOf(characterfile::definitionOf(c));
    // These two widgets belong to the animation form, whose values reach the figure when
    // Add/Update is pressed.
    change(ed, *ed->animationNameFramerate, 60);
    ed->getEvent("change_input_text", ed->animationInputText.get(), Dynamic(), Dynamic());
    EXPECT_EQ(characterfile::textOf(characterfile::definitionOf(c)), before);

    // The scale reloads the picture, resizes it and replays the current animation.
    c.playAnim("singUP", true);
    // Lets singUP run on before the scale changes, since the check for frame 0 below is about the
    // replay.
    settle(3);
    // The frame's own width, before any scaling: a frame 200 wide must give a figure 400 wide at
    // scale 2. The check allows one pixel for rounding.
    const double naturalWidth = c.frameWidth;
    change(ed, *ed->scaleStepper, 2);
    EXPECT_DOUBLE_EQ(c.jsonScale, 2);
    EXPECT_NEAR(c.width, int(naturalWidth * 2), 1);
    EXPECT_EQ(c.currentAnimName(), "singUP");
    EXPECT_EQ(c.animation->get_curAnim()->curFrame, 0);
    EXPECT_FALSE(ed->ghostChar->visible);
}

TEST_F(CharacterPanels, ThePresenceNamesTheCharacterAndItsIcon) {
    CharacterEditorState* ed = openCharacterEditor();
    ASSERT_TRUE(ed);
    // The client is a static pointer and the replacement lives on this test's stack, so the old
    // one has to be put back before the test returns.
    platform::PresenceClient* saved = DiscordClient::client;
    // The folder does not exist, so no presence program is reached; lastPresence still tells what
    // was set.
    platform::PresenceClient client{"/nonexistent-folder"};
    DiscordClient::client = &client;
    // The icon event comes while bf is still shown, then dad is chosen. Only the last presence is
    // read, so it must be dad's.
    ed->getEvent("change_input_text", ed->healthIconInputText.get(), Dynamic(), Dynamic());
    choose(ed, "dad");
    // Put back before the checks, because the ASSERT below can leave the test early.
    DiscordClient::client = saved;
    const auto last = client.lastPresence();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->details.value_or(""), "Character Editor");
    EXPECT_EQ(last->state.value_or(""), "Character: dad");
    EXPECT_EQ(last->smallImageKey.value_or(""), "dad");
}

TEST_F(CharacterPanels, IconColourFlipAndSideBoxes) {
    CharacterEditorState* ed = openCharacterEditor();
    ASSERT_TRUE(ed);
    Character& c = *ed->char_;
    // Worked out from the icon on screen before the press, so it can be compared with what the
    // button stores.
    const uint32_t dominant = CoolUtil::dominantColor(*ed->leHealthIcon);
    press(pageButton(ed, ed->UI_characterbox.get(), "Character", "Get Icon Color"));
    // The colour is split into red, green and blue in that order: 0x31B0D1 would be stored as 49,
    // 176, 209.
    EXPECT_EQ(c.healthColorArray.arr().get(0).toInt(), int((dominant >> 16) & 0xFF));
    EXPECT_EQ(c.healthColorArray.arr().get(1).toInt(), int((dominant >> 8) & 0xFF));
    EXPECT_EQ(c.healthColorArray.arr().get(2).toInt(), int(dominant & 0xFF));
    EXPECT_EQ(uint32_t(ed->healthBarBG->color) & 0xFFFFFFu, dominant & 0xFFFFFFu);

    // bf is on the player's side: the shown flip is the opposite of the file's.
    ASSERT_TRUE(c.isPlayer);
    const bool fileFlip = c.originalFlipX;
    // The first click turns the file's flip over and the second brings it back, so both directions
    // are covered.
    for (int click = 1; click <= 2; ++click) {
        clickBox(*ed->flipXCheckBox);
        frame();
        const bool flipped = click % 2 == 1;
        EXPECT_EQ(c.originalFlipX, flipped ? !fileFlip : fileFlip) << click;
        EXPECT_EQ(c.flipX, !c.originalFlipX) << click;
        // The ghost must follow each flip, or the two figures would no longer lie over each other.
        EXPECT_EQ(ed->ghostChar->flipX, c.flipX) << click;
    }

    // The side box swaps sides without reloading; twice gives the first state back.
    lumen::LumUICheckBox* side = playableBox(ed);
    ASSERT_TRUE(side && side->checked);
    // Taken before the swap, to check that the camera pointer moves with the side and returns to
    // exactly this place.
    const double pointerX = ed->cameraFollowPointer->x;
    const bool shownFlip = c.flipX;
    clickBox(*side);
    frame();
    EXPECT_FALSE(side->checked);
    EXPECT_FALSE(c.isPlayer);
    EXPECT_EQ(c.flipX, !shownFlip);
    EXPECT_EQ(ed->ghostChar->flipX, c.flipX);
    EXPECT_NE(ed->cameraFollowPointer->x, pointerX);
    // Still the same object, so the swap was done in place and unsaved edits are kept.
    EXPECT_EQ(ed->char_.get(), &c);
    clickBox(*side);
    frame();
    EXPECT_TRUE(c.isPlayer);
    EXPECT_EQ(c.flipX, shownFlip);
    EXPECT_DOUBLE_EQ(ed->cameraFollowPointer->x, pointerX);

    // "Reload Char" loads the same file again on the side the box shows.
    clickBox(*side);
    frame();
    press(pageButton(ed, ed->UI_box.get(), "Settings", "Reload Char"));
    // From here the test goes through ed->char_, because c names the figure that the reload has
    // replaced.
    ASSERT_NE(ed->char_.get(), &c);
    EXPECT_EQ(ed->char_->curCharacter, "bf");
    EXPECT_FALSE(ed->char_->isPlayer);
    // Back to the player's side, so the second reload shows that the box decides and not the side
    // loaded last.
    clickBox(*side);
    frame();
    press(pageButton(ed, ed->UI_box.get(), "Settings", "Reload Char"));
    EXPECT_TRUE(ed->char_->isPlayer);
}

TEST_F(CharacterPanels, NoAntialiasingFollowsTheSetting) {
    CharacterEditorState* ed = openCharacterEditor();
    ASSERT_TRUE(ed);
    Character& c = *ed->char_;
    // With smoothing off in the settings, unchecking "No Antialiasing" leaves it off.
    ClientPrefs::globalAntialiasing = false;
    clickBox(*ed->noAntialiasingCheckBox);
    frame();
    EXPECT_TRUE(c.noAntialiasing);
    EXPECT_FALSE(c.antialiasing);
    clickBox(*ed->noAntialiasingCheckBox);
    frame();
    EXPECT_FALSE(c.noAntialiasing);
    EXPECT_FALSE(c.antialiasing);
    EXPECT_FALSE(ed->ghostChar->antialiasing);
    // The setting is static and outlives this test. The checks above are all EXPECT on purpose of
    // reaching this line: a failed one does not stop the test.
    ClientPrefs::globalAntialiasing = true;
}

TEST_F(CharacterPanels, AddingUpdatingAndRemovingAnimations) {
    CharacterEditorState* ed = openCharacterEditor();
    ASSERT_TRUE(ed);
    Character& c = *ed->char_;
    // The page has to be on show before its buttons can be pressed with the mouse.
    ed->UI_characterbox->showTabId(std::string("Animations"));
    frame();
    lumen::LumButton* add = pageButton(ed, ed->UI_characterbox.get(), "Animations", "Add/Update");
    lumen::LumButton* remove = pageButton(ed, ed->UI_characterbox.get(), "Animations", "Remove");
    ASSERT_TRUE(add && remove);

    // The text is split at commas and blanks around a number are ignored. Negative and unreadable
    // parts are dropped, so "1,-2,a,4" gives 1 and 4, and hexadecimal is read, so "0x2" is 2. A
    // lone number without a comma, "5", gives no indices at all. The order is kept as typed.
    const struct {
        const char* indices;
        std::vector<int> expected;
    } indexCases[] = {
        {"0,1,2", {0, 1, 2}}, {" 3 , 4 ,", {3, 4}}, {"5", {}}, {"1,-2,a,4", {1, 4}}, {"", {}}, {"0x2,1", {2, 1}},
    };
    for (const auto& k : indexCases) {
        SCOPED_TRACE(k.indices);
        // The name is the same in each round, so the first press adds the entry and the later ones
        // update it.
        ed->animationInputText->set_text("test");
        ed->animationNameInputText->set_text("bf idle");
        ed->animationIndicesInputText->set_text(k.indices);
        ed->animationNameFramerate->set_value(23.5);
        press(add);
        const Dynamic e = entryNamed(c, "test");
        ASSERT_TRUE(e.isRecord());
        std::vector<int> got;
        for (const Dynamic& i : e.rec().get("indices").arr().items) got.push_back(i.toInt());
        EXPECT_EQ(got, k.expected);
        // The frame rate is stored whole: 23.5 is rounded up to 24.
        EXPECT_EQ(e.rec().get("fps").toInt(), 24);
        EXPECT_EQ(animNames(c).back(), "test");
    }
    const Dynamic made = entryNamed(c, "test");
    std::vector<std::string> keys;
    for (const auto& [k, v] : made.rec().fields) keys.push_back(k);
    // The fields are compared in the order they are held, not just as a set of names.
    EXPECT_EQ(keys, (std::vector<std::string>{"offsets", "indices", "fps", "anim", "loop", "name"}));
    EXPECT_TRUE(c.animOffsets.smap().items.count("test"));
    EXPECT_TRUE(traced("Added/Updated animation: test"));

    // Updating the shown first animation keeps its offsets, moves it last and replays it.
    const std::string first = animNames(c).front();
    // Taken before the update, which puts a new entry in the place of the old one.
    const Dynamic offsets = entryNamed(c, first).rec().get("offsets");
    // Row 0 is the first animation. Choosing it fills the form, so the press below updates that
    // entry under its own name.
    ed->animationDropDown->callback("0");
    EXPECT_EQ(ed->animationInputText->text, first);
    // One visible change, to tell an entry that was really rewritten from one that was only moved.
    ed->animationLoopCheckBox->set_checked(true);
    press(add);
    EXPECT_EQ(animNames(c).back(), first);
    EXPECT_TRUE(entryNamed(c, first).rec().get("loop").asBool());
    std::string where;
    EXPECT_TRUE(sameValue(entryNamed(c, first).rec().get("offsets"), offsets, where)) << where;
    // One row for each animation here, and one more in the ghost's list, whose row 0 is the empty
    // one.
    EXPECT_EQ(ed->animationDropDown->list->size(), c.animationsArray.arr().items.size());
    EXPECT_EQ(ed->ghostDropDown->list->size(), c.animationsArray.arr().items.size() + 1);

    // The ghost shows a chosen animation; its empty row hides it again.
    ed->ghostDropDown->callback("1");
    EXPECT_TRUE(ed->ghostChar->visible);
    EXPECT_DOUBLE_EQ(c.alpha, 0.85);
    // Because of the empty row the ghost's ids are shifted by one: id 1 is the animation at index
    // 0.
    EXPECT_EQ(ed->ghostChar->currentAnimName(), animNames(c)[0]);
    ed->ghostDropDown->callback("0");
    EXPECT_FALSE(ed->ghostChar->visible);
    EXPECT_DOUBLE_EQ(c.alpha, 1);
    // An id past the last row leaves the ghost hidden.
    ed->ghostDropDown->callback("99");
    EXPECT_FALSE(ed->ghostChar->visible);

    // An entry whose prefix has no frames is still kept; when it was the one on screen, the
    // first entry with frames is shown instead.
    ed->animationInputText->set_text("broken");
    ed->animationNameInputText->set_text("no such frames");
    ed->animationIndicesInputText->set_text("");
    press(add);
    // The first press only added the entry. Pointing curAnim at the last row makes it the one
    // shown, so the second press updates the animation on screen.
    ed->curAnim = int32_t(animNames(c).size()) - 1;
    press(add);
    EXPECT_EQ(animNames(c).back(), "broken");
    // The entry was moved to the back but cannot be shown, so the editor falls back to index 0.
    EXPECT_EQ(ed->curAnim, 0);
    EXPECT_EQ(c.currentAnimName(), animNames(c).front());
    // Remove goes by the name in the form, which is still "broken".
    press(remove);
    EXPECT_FALSE(entryNamed(c, "broken").isRecord());

    // Removing the shown animation plays the first one left; curAnim stays.
    c.playAnim("test", true);
    // The figure is playing "test" by now, set directly and without going through curAnim.
    frame();
    ASSERT_EQ(c.currentAnimName(), "test");
    const int32_t cur = ed->curAnim;
    ed->animationInputText->set_text("test");
    press(remove);
    EXPECT_FALSE(entryNamed(c, "test").isRecord());
    // A removal has to reach three places: the list that is saved, the animation controller and
    // the offsets. A leftover in one of them would bring the name back or keep it playable.
    EXPECT_FALSE(c.animation->getByName("test"));
    EXPECT_FALSE(c.animOffsets.smap().items.count("test"));
    EXPECT_EQ(c.currentAnimName(), animNames(c).front());
    EXPECT_EQ(ed->curAnim, cur);
    EXPECT_TRUE(traced("Removed animation: test"));
    // An unknown name removes nothing.
    const size_t count = c.animationsArray.arr().items.size();
    ed->animationInputText->set_text("nothing");
    press(remove);
    EXPECT_EQ(c.animationsArray.arr().items.size(), count);

    // Removing them all leaves the one "NO ANIMATIONS" row and the ghost's empty row.
    for (const std::string& name : animNames(c)) {
        // The loop walks a copy of the names, so removing entries does not disturb it.
        ed->animationInputText->set_text(name);
        press(remove);
    }
    EXPECT_TRUE(c.animationsArray.arr().items.empty());
    EXPECT_EQ(ed->animationDropDown->get_selectedLabel(), std::optional<std::string>("NO ANIMATIONS"));
    EXPECT_EQ(ed->ghostDropDown->list->size(), 1u);
    ed->animationDropDown->callback("0");  // names no entry: nothing changes
}

TEST_F(CharacterPanels, TheCharacterListAndTheTemplate) {
    // Also among the shipped characters, so this name is found twice and must be listed once.
    put("mods/characters/bf.json", runtime::readWholeFile("assets/characters/bf.json"));
    put("mods/characters/zz-mod.json", runtime::readWholeFile("assets/characters/dad.json"));
    // Neither this file nor the folder below, although its name ends in .json, may appear in the
    // list.
    put("mods/characters/readme.txt", "not a character");
    fs::create_directories("mods/characters/old.json");
    CharacterEditorState* ed = openCharacterEditor();
    ASSERT_TRUE(ed);
    // The names from mods/ come first and the shipped ones follow, without the bf that is already
    // there.
    const std::vector<std::string> expected{"bf", "zz-mod", "bf-dead", "dad", "gf"};
    EXPECT_EQ(ed->characterList, expected);
    EXPECT_EQ(ed->charDropDown->list->size(), expected.size());
    EXPECT_EQ(ed->charDropDown->get_selectedLabel(), std::optional<std::string>("bf"));

    // Choosing a name that starts with "bf" checks the side box first.
    choose(ed, "dad");
    EXPECT_FALSE(playableBox(ed)->checked);
    EXPECT_FALSE(ed->char_->isPlayer);
    choose(ed, "bf-dead");
    EXPECT_TRUE(playableBox(ed)->checked);
    EXPECT_TRUE(ed->char_->isPlayer);
    // An id that names no row changes nothing.
    Character* shown = ed->char_.get();
    // The list has five rows, so 42 lies beyond its end.
    ed->charDropDown->callback("42");
    EXPECT_EQ(ed->char_.get(), shown);

    press(pageButton(ed, ed->UI_box.get(), "Settings", "Load Template"));
    Character& c = *ed->char_;
    // The template is filled into the figure on screen. No new one is made, and the character
    // keeps its name.
    EXPECT_EQ(&c, shown);
    EXPECT_EQ(ed->daAnim, "bf-dead");
    EXPECT_EQ(c.curCharacter, "bf-dead");
    EXPECT_EQ(c.imageFile, "characters/DIVAZ_UVOVEVI");
    EXPECT_EQ(ed->imageInputText->text, "characters/DIVAZ_UVOVEVI");
    EXPECT_EQ(animNames(c), (std::vector<std::string>{"idle", "singLEFT", "singDOWN", "singUP", "singRIGHT"}));
    // Both data pointers are equal, so figure and ghost share one animation list; a change through
    // one is seen by the other.
    EXPECT_EQ(c.animationsArray.arr().items.data(), ed->ghostChar->animationsArray.arr().items.data());
    // The same 300 + 100 as in the stepper test, with a position of 0 from the template.
    EXPECT_DOUBLE_EQ(c.x, 400);
    EXPECT_DOUBLE_EQ(c.y, 0);
    EXPECT_DOUBLE_EQ(c.singDuration, 6.1);
    EXPECT_EQ(c.healthIcon.toString(), "face");
    EXPECT_DOUBLE_EQ(ed->healthColorStepperR->value, 161);
    // 161 is 0xA1, here in all three channels, so the bar is grey.
    EXPECT_EQ(uint32_t(ed->healthBarBG->color) & 0xFFFFFFu, 0xA1A1A1u);
}

TEST_F(CharacterPanels, ScreenshotsOfEachTab) {
    using charttest::channel;
    CharacterEditorState* ed = openCharacterEditor();
    ASSERT_TRUE(ed);
    // A plain green that the health bar's pixel can be recognised by further down.
    change(ed, *ed->healthColorStepperR, 0);
    change(ed, *ed->healthColorStepperG, 200);
    change(ed, *ed->healthColorStepperB, 0);
    settle(2);
    // The three channels added up, from 0 for black to 765 for white.
    const auto brightness = [](uint32_t c) { return channel(c, 16) + channel(c, 8) + channel(c, 0); };

    // Settings, with the character list open over the character panel.
    clickWidget(*ed->charDropDown->header);
    // Makes sure that the click really opened the list before the picture is taken.
    ASSERT_TRUE(ed->charDropDown->dropPanel->visible);
    runtime::Ref<platform::BitmapData> settings = keepEditorShot("character_editor_settings");
    ASSERT_TRUE(settings);
    // The pixel positions below belong to the present layout at the game's own size. Moving a
    // panel means choosing them anew.
    const uint32_t red = settings->getPixel32(1149, 96);  // "Load Template"
    EXPECT_GT(channel(red, 16), 180);
    EXPECT_LT(channel(red, 8), 60);
    const uint32_t bar = settings->getPixel32(300, 655);  // the health bar in the chosen colour
    // Loose limits around the 0, 200, 0 set above, so small differences in drawing do not fail the
    // test.
    EXPECT_LT(channel(bar, 16), 40);
    EXPECT_GT(channel(bar, 8), 150);
    EXPECT_LT(channel(bar, 0), 40);
    EXPECT_EQ(settings->getPixel32(1110, 155) & 0xFFFFFFu, 0xFFFFFFu);  // the list over the tab row
    // Closed again, because the open list would cover part of the character panel in the next
    // pictures.
    clickWidget(*ed->charDropDown->header);
    ASSERT_FALSE(ed->charDropDown->dropPanel->visible);

    ed->UI_characterbox->showTabId(std::string("Character"));
    // The new page has to be drawn before the picture is taken.
    settle(2);
    runtime::Ref<platform::BitmapData> character = keepEditorShot("character_editor_character");
    ed->UI_characterbox->showTabId(std::string("Animations"));
    settle(2);
    runtime::Ref<platform::BitmapData> animations = keepEditorShot("character_editor_animations");
    ASSERT_TRUE(character && animations);
    // The image field's right end on one page, the indices field on the other.
    EXPECT_EQ(character->getPixel32(1110, 198) & 0xFFFFFFu, 0xFFFFFFu);
    // The + 1 turns "darker than" into "not brighter than", so equal pixels pass.
    EXPECT_LT(brightness(animations->getPixel32(1000, 198)), brightness(character->getPixel32(1000, 198)) + 1);
    EXPECT_EQ(animations->getPixel32(1000, 328) & 0xFFFFFFu, 0xFFFFFFu);
    // Less than 600 of 765, so clearly not the white of a text field.
    EXPECT_LT(brightness(character->getPixel32(1000, 328)), 3 * 200);
    // The chosen tab's button is the lighter one.
    EXPECT_GT(brightness(animations->getPixel32(950, 152)), brightness(character->getPixel32(950, 152)));
    // The same comparison the other way round at the other tab's button, so a picture that is
    // lighter all over cannot pass both.
    EXPECT_GT(brightness(character->getPixel32(1120, 152)), brightness(animations->getPixel32(1120, 152)));
}

}  // namespace
