// The week editor's two pages in a real window over the game's assets: the story page's
// preview and panel, the free-play page's list, colours, clipboard and icon, the pages handing
// one week to each other, and weeks opened and saved through the dialog hook, down to a new
// week saved into a mod folder that the story menu and free play then list.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game/editors/ChartInputFixture.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/BitmapData.hpp"
#include "platform/FileReference.hpp"
#include "platform/System.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"
#include "source/Alphabet.hpp"
#include "source/FreeplayState.hpp"
#include "source/HealthIcon.hpp"
#include "source/MenuCharacter.hpp"
#include "source/MenuItem.hpp"
#include "source/StateByName.hpp"
#include "source/StoryMenuState.hpp"
#include "source/WeekData.hpp"
#include "source/editors/MasterEditorMenu.hpp"
#include "source/editors/WeekEditorFreeplayState.hpp"
#include "source/editors/WeekEditorState.hpp"

using editors::WeekEditorFreeplayState;
using editors::WeekEditorState;
using lumen::LumG;
using platform::FileDialogAnswer;
using platform::FileDialogRequest;
using platform::FileReference;
using runtime::Dynamic;

namespace {

namespace fs = std::filesystem;

// Missing parent folders are made first, since an ofstream does not create them. Binary mode keeps
// the bytes as given, with no newline translation, and the temporary stream closes at the end of
// the statement, so the file is complete before a test opens it through the dialog.
void put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}
// Turning a value into text lets a test compare a whole nested list in one expectation and shows
// the full difference when it fails.
std::string json(const Dynamic& v) { return runtime::stringifyJson(v); }
// The returned Dynamic still refers to the week's own array or record, so writing through it
// changes the week. PanelInputsWriteTheWeekAndThePreview relies on this when it puts "pico" into a
// song entry.
Dynamic key(const Dynamic& week, const char* name) { return runtime::Reflect::field(week, name); }
// Shift 16 gives red, 8 green and 0 blue of a packed colour: 0x9271FD yields 146, 113 and 253, the
// colour a new song starts with.
int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }
// The value must be an array and the index must lie inside it. Nested calls walk down a week:
// item(item(songs, 1), 2) is the colour of the second song.
Dynamic item(const Dynamic& list, size_t i) { return list.arr().items[i]; }
// Pixels of the track list's pink inside its box.
int pinkPixels(platform::BitmapData& shot, const lumen::LumText& list) {
    int pink = 0;
    // Both loops step by 2, so about a quarter of the box is looked at, and the limits in the
    // tests count samples rather than pixels.
    for (int y = int(list.y); y < int(list.y + list.get_height()); y += 2)
        for (int x = int(list.x); x < int(list.x + list.get_width()); x += 2) {
            // A sample counts when red is above 180, green below 140 and blue from 61 to 159.
            // White fails on green, black on red and a pure red on blue, so neither the title nor
            // the bar can add to the count.
            const uint32_t p = shot.getPixel32(x, y);
            pink += channel(p, 16) > 180 && channel(p, 8) < 140 && channel(p, 0) < 160 && channel(p, 0) > 60;
        }
    return pink;
}
// Compares identity, not content: two weeks with equal keys in separate records are different
// here. Checking isRecord first keeps rec() from being called on a null value, which simply gives
// false.
bool same(const Dynamic& a, const Dynamic& b) { return a.isRecord() && b.isRecord() && &a.rec() == &b.rec(); }

// Fixture that drives both editor pages with clicks, keys and scripted file dialogs. The pages
// share static state in WeekEditorState, and the fixture resets it around each test. Page pointers
// from openPage and nextPage are good while that page is shown, so a test fetches a new one after
// each switch.
class WeekEditor : public charttest::ChartInputWindow {
protected:
    // The statics outlive pages and tests, so they are put back on both sides of a test: here in
    // case something else left values behind, and in TearDown so nothing is carried on.
    void SetUp() override {
        ChartInputWindow::SetUp();
        resetWeekStatics();
    }
    void TearDown() override {
        // The provider's lambda captures this fixture, so it has to be taken out before the
        // fixture is destroyed, or a later dialog would call into a dead object.
        FileReference::setAnswerProvider(nullptr);
        ChartInputWindow::TearDown();
        resetWeekStatics();
    }
    // The file name lives here and not in the week record, loadedWeek carries an opened week to
    // the page that reopens, and _file is what dialogEnds polls. A leftover in any of them would
    // change how the next page starts or make the wait misleading.
    static void resetWeekStatics() {
        WeekEditorState::weekFileName = "week1";
        WeekEditorState::loadedWeek = Dynamic();
        WeekEditorState::loadError = false;
        WeekEditorState::_file = nullptr;
    }
    // A page entered straight and without fades, past its first update.
    template <class Page>
    Page* openPage(const Dynamic& week = Dynamic()) {
        lumen::LumTransitionableState::skipNextTransIn = true;
        lumen::LumTransitionableState::skipNextTransOut = true;
        // A null week makes the page start from a new one, and a given week is the record the page
        // then edits. The frame that follows is needed before state can be asked for the new page.
        LumG::switchState(runtime::make<Page>(week).get());
        frame();
        return state<Page>();
    }
    // Frames until the shown page is a new one of that kind, past its fade-in.
    template <class Page>
    Page* nextPage(const lumen::LumState* old) {
        // The page is checked before each frame, for at most 240 frames, and a null result means
        // it never came. The old pointer is compared by address and not dereferenced, so it may
        // belong to a page that is already gone. An open subState means the fade still covers the
        // page and would get in the way of clicks.
        for (int i = 0; i < 240; ++i) {
            if (auto* p = state<Page>(); p && p != old && !p->subState) return p;
            frame();
        }
        return nullptr;
    }
    // An empty path stands for a cancelled dialog. The answer stays in force until the next call,
    // so a test that loads and then saves must call this again in between. The path is captured by
    // value because the lambda outlives this call.
    void answerWith(const fs::path& path) {
        FileReference::setAnswerProvider([this, path](const FileDialogRequest& r) {
            proposed = r.defaultFileName;
            return path.empty() ? FileDialogAnswer::cancelled() : FileDialogAnswer::chosen(path.string());
        });
    }
    // Waits for the page to let go of its file reference, one frame per pass with a 2 ms sleep so
    // that real time passes too, and gives up after 300 passes. It also returns true when no
    // dialog was open, so callers check the outcome as well.
    bool dialogEnds() {
        for (int i = 0; i < 300 && WeekEditorState::_file; ++i) {
            frame();
            if (WeekEditorState::_file) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !WeekEditorState::_file;
    }
    // The text as a user leaves it: the input filled from code but for its last character,
    // which is typed at the end.
    void typeInto(lumen::LumUIInputText& in, const std::string& text) {
        // The text needs at least one character, because the last substr throws std::out_of_range
        // on an empty string; tests clear a field by typing a space that the page trims away. For
        // "gf" the code sets "g" and types "f". End moves the caret behind the set text, wherever
        // the click put it, and Return drops the focus so later keys reach the page.
        clickWidget(in);
        in.set_text(text.substr(0, text.size() - 1));
        tap("End");
        bmtest::pushText(text.substr(text.size() - 1));
        frame();
        tap("Return");
    }
    // One of the page's own buttons by its label.
    // One of the page's buttons by its label: at the bottom, or in the free-play panel.
    lumen::LumButton* pageButton(const std::string& label) const {
        // The page's direct members are searched first, then the sprites of the "Freeplay" tab,
        // which exists on the free-play page alone. The first button with exactly this label wins,
        // and null means there is none.
        for (const auto& m : game->_state->members)
            if (auto* b = dynamic_cast<lumen::LumButton*>(m.get()); b && b->get_text() == label) return b;
        if (auto* page = state<WeekEditorFreeplayState>())
            for (const auto& s : *page->UI_box->getTabGroup(std::string("Freeplay"))->_sprites)
                if (auto* b = dynamic_cast<lumen::LumButton*>(s.get()); b && b->get_text() == label) return b;
        return nullptr;
    }
    void pressButton(const std::string& label) {
        lumen::LumButton* b = pageButton(label);
        // A fatal assertion leaves this helper and not the calling test, so the test goes on after
        // a missing button, already marked as failed.
        ASSERT_TRUE(b) << label;
        clickWidget(*b);
    }
    // Red, green, blue, in the same order as bgChannels, so both can be compared with one list.
    static std::vector<int> stepperValues(const WeekEditorFreeplayState& page) {
        return {int(page.bgColorStepperR->value), int(page.bgColorStepperG->value), int(page.bgColorStepperB->value)};
    }
    static std::vector<int> bgChannels(const WeekEditorFreeplayState& page) {
        // The cast to unsigned comes before the shifts, and the alpha byte is left out of the
        // result.
        const uint32_t c = uint32_t(page.bg->color);
        return {channel(c, 16), channel(c, 8), channel(c, 0)};
    }
    // The file name the last dialog request suggested. It keeps its value until the next request,
    // whether that is a load or a save.
    std::string proposed;
};

// ---- the story page ----

TEST_F(WeekEditor, TheStoryPageShowsTheNewWeek) {
    WeekEditorState::weekFileName = "week7";  // left over from an earlier edit
    WeekEditorState* ed = openPage<WeekEditorState>();
    ASSERT_TRUE(ed);
    EXPECT_EQ(WeekEditorState::weekFileName, "week1");
    EXPECT_EQ(ed->txtTracklist->text, "RUZIZOD\nFRESH\nRAD IVEDAD\n");
    EXPECT_EQ(ed->txtWeekTitle->text, "YOUR NEW WEEK");
    // The title is right-aligned: its right edge stays 10 pixels from the window's, so x depends
    // on the text's width. The same check is repeated after the title changes.
    EXPECT_NEAR(ed->txtWeekTitle->x + ed->txtWeekTitle->get_width(), LumG::width - 10, 1e-6);
    EXPECT_EQ(ed->songsInputText->text, "Ruzizod, Fresh, Rad Ivedad");
    const struct {
        lumen::LumUIInputText* in;
        const char* shown;
    } inputs[] = {{ed->opponentInputText.get(), "dad"},       {ed->boyfriendInputText.get(), "bf"},
                  {ed->girlfriendInputText.get(), "gf"},      {ed->backgroundInputText.get(), "stage"},
                  {ed->displayNameInputText.get(), "Your New Week"}, {ed->weekNameInputText.get(), "Custom Week"},
                  {ed->weekFileInputText.get(), "week1"},     {ed->weekBeforeInputText.get(), "tutorial"},
                  {ed->difficultiesInputText.get(), ""}};
    for (const auto& i : inputs) EXPECT_EQ(i.in->text, i.shown);
    // Ten inputs must block the keys: the nine in the table above and the songs input.
    EXPECT_EQ(ed->blockPressWhileTypingOn.size(), 10u);
    EXPECT_FALSE(ed->hideCheckbox->checked);
    EXPECT_FALSE(ed->lockedCheckbox->checked);
    EXPECT_FALSE(ed->lock->visible);
    // The box is dimmed to 0.4 while the week is unlocked, because hiding until unlock has no
    // meaning then. It turns opaque once the locked box is checked.
    EXPECT_DOUBLE_EQ(ed->hiddenUntilUnlockCheckbox->alpha, 0.4);
    EXPECT_TRUE(ed->bgSprite->visible);
    EXPECT_TRUE(ed->weekThing->visible);
    EXPECT_FALSE(ed->missingFileText->visible);
    EXPECT_NEAR(ed->weekThing->x, (LumG::width - ed->weekThing->width) / 2, 1e-6);
    // The lock's place is derived from the title image, 10 pixels past its right edge, so a wider
    // image pushes it along.
    EXPECT_NEAR(ed->lock->x, ed->weekThing->x + ed->weekThing->width + 10, 1e-6);
    const char* shownCharacters[] = {"dad", "bf", "gf"};
    for (size_t i = 0; i < 3; ++i) {
        MenuCharacter* ch = ed->grpWeekCharacters->members[i].get();
        EXPECT_EQ(ch->character, Dynamic(shownCharacters[i]));
        EXPECT_TRUE(ch->visible);
        EXPECT_DOUBLE_EQ(ch->y, 70);
    }
    EXPECT_DOUBLE_EQ(ed->UI_box->x, 1030);
    EXPECT_DOUBLE_EQ(ed->UI_box->y, LumG::height - ed->UI_box->get_height());
    EXPECT_EQ(ed->UI_box->get_selected_tab_id(), "Week");

    frame();
    runtime::Ref<platform::BitmapData> shot = keepEditorShot("week_editor_story");
    // The mask drops the alpha byte, so the colour alone is compared.
    EXPECT_EQ(shot->getPixel32(5, 20) & 0xFFFFFF, 0x000000u);  // the black bar
    // The title line is white over the bar; the track list is pink under the band.
    int white = 0;
    for (int x = int(ed->txtWeekTitle->x); x < LumG::width - 10; ++x)
        white += channel(shot->getPixel32(x, 28), 16) > 120 && channel(shot->getPixel32(x, 28), 0) > 120;
    // The count runs along the single pixel row 28, so a handful of bright pixels is enough to
    // prove that letters were drawn there.
    EXPECT_GT(white, 10);
    EXPECT_GT(pinkPixels(*shot, *ed->txtTracklist), 20);
    // The panel's back stands at the lower right.
    EXPECT_NE(shot->getPixel32(1270, 700) & 0xFFFFFF, 0x000000u);
}

// Each input writes its key at once (trimmed) and redraws where the key shows.
TEST_F(WeekEditor, PanelInputsWriteTheWeekAndThePreview) {
    WeekEditorState* ed = openPage<WeekEditorState>();
    ASSERT_TRUE(ed);
    typeInto(*ed->songsInputText, "Ruzizod, Fresh");
    // A name without an entry gets the icon "dad" and the colour 146,113,253. Shortening the list
    // to two names drops the third entry.
    EXPECT_EQ(json(key(ed->weekFile, "songs")), R"([["Ruzizod","dad",[146,113,253]],["Fresh","dad",[146,113,253]]])");
    EXPECT_EQ(ed->txtTracklist->text, "RUZIZOD\nFRESH\n");
    // A further comma appends a new entry, and the name typed after it becomes its name.
    key(ed->weekFile, "songs").arr().items[1].arr().items[1] = Dynamic("pico");
    // The "pico" icon on the second entry is a marker: it survives if entries are renamed in place
    // and would fall back to "dad" if the list were rebuilt. The text splits into three parts, the
    // last one empty, which gives the third entry its empty name.
    typeInto(*ed->songsInputText, "Ruzizod, Fresh,");
    EXPECT_EQ(json(key(ed->weekFile, "songs")),
              R"([["Ruzizod","dad",[146,113,253]],["Fresh","pico",[146,113,253]],["","dad",[146,113,253]]])");
    typeInto(*ed->songsInputText, "Ruzizod, Fresh, Rizavu");
    EXPECT_EQ(json(item(key(ed->weekFile, "songs"), 2)), R"(["Rizavu","dad",[146,113,253]])");
    EXPECT_EQ(json(item(key(ed->weekFile, "songs"), 1)), R"(["Fresh","pico",[146,113,253]])");

    const struct {
        lumen::LumUIInputText* in;
        const char* typed;
        const char* key;
        const char* value;
    } edits[] = {
        {ed->displayNameInputText.get(), "  dark night ", "storyName", "dark night"},
        {ed->weekNameInputText.get(), "Week Two", "weekName", "Week Two"},
        {ed->backgroundInputText.get(), " ", "weekBackground", ""},
        {ed->weekBeforeInputText.get(), "week1 ", "weekBefore", "week1"},
        {ed->difficultiesInputText.get(), "Easy,Hard", "difficulties", "Easy,Hard"},
    };
    for (const auto& e : edits) {
        // An input can be clicked only while its tab is shown. The two inputs of the "Other" tab
        // come last in the table, so the loop has no need to switch back, and the "Week" tab is
        // shown again after it.
        if (std::string(e.key) == "weekBefore" || std::string(e.key) == "difficulties") ed->UI_box->showTabId("Other");
        typeInto(*e.in, e.typed);
        // The record keeps the trimmed text with its case, "dark night", while the title above the
        // preview is drawn in capitals. A lone space trims to an empty string.
        EXPECT_EQ(key(ed->weekFile, e.key), Dynamic(e.value)) << e.key;
    }
    EXPECT_EQ(ed->txtWeekTitle->text, "DARK NIGHT");
    EXPECT_NEAR(ed->txtWeekTitle->x + ed->txtWeekTitle->get_width(), LumG::width - 10, 1e-6);
    EXPECT_FALSE(ed->bgSprite->visible);  // no background: the band alone
    ed->UI_box->showTabId("Week");
    frame();

    // Changing the boyfriend alone sets all three from the three inputs.
    ed->opponentInputText->set_text("spooky");
    typeInto(*ed->boyfriendInputText, " pico ");
    EXPECT_EQ(json(key(ed->weekFile, "weekCharacters")), R"(["spooky","pico","gf"])");
    typeInto(*ed->girlfriendInputText, " ");
    EXPECT_EQ(json(key(ed->weekFile, "weekCharacters")), R"(["spooky","pico",""])");
    // An empty name hides the character but leaves its place in the group, so the indices 0 to 2
    // stay opponent, boyfriend and girlfriend.
    EXPECT_FALSE(ed->grpWeekCharacters->members[2]->visible);

    // Clearing the songs leaves one entry with an empty name.
    ed->songsInputText->set_text(" ");
    ed->getEvent(lumen::LumUIInputText::CHANGE_EVENT, ed->songsInputText.get(), Dynamic(), Dynamic());
    EXPECT_EQ(json(key(ed->weekFile, "songs")), R"([["","dad",[146,113,253]]])");
}

TEST_F(WeekEditor, TheTitleImageFollowsTheTrimmedFileName) {
    WeekEditorState* ed = openPage<WeekEditorState>();
    ASSERT_TRUE(ed);
    typeInto(*ed->weekFileInputText, " nothing ");
    // Trimming matters because the name becomes part of the image path: with the spaces kept, "
    // nothing " and "  week1 " would both miss their files.
    EXPECT_EQ(WeekEditorState::weekFileName, "nothing");
    EXPECT_FALSE(ed->weekThing->visible);
    EXPECT_TRUE(ed->missingFileText->visible);
    EXPECT_EQ(ed->missingFileText->text, "MISSING FILE: images/storymenu/nothing.png");
    frame();
    // The message is lined up with the title image during the page's update, 36 pixels below its
    // top, so a frame has to run before its position can be checked.
    EXPECT_DOUBLE_EQ(ed->missingFileText->y, ed->weekThing->y + 36);
    typeInto(*ed->weekFileInputText, "  week1 ");
    EXPECT_EQ(WeekEditorState::weekFileName, "week1");
    EXPECT_TRUE(ed->weekThing->visible);
    EXPECT_FALSE(ed->missingFileText->visible);
}

TEST_F(WeekEditor, TheCheckBoxesSetTheFlagsAndTheLock) {
    WeekEditorState* ed = openPage<WeekEditorState>();
    ASSERT_TRUE(ed);
    clickBox(*ed->hideCheckbox);
    EXPECT_TRUE(key(ed->weekFile, "hideStoryMode").asBool());
    // The locked and hidden-until-unlocked boxes sit on the other tab, and a frame is run after
    // the switch before they are clicked.
    ed->UI_box->showTabId("Other");
    frame();
    clickBox(*ed->lockedCheckbox);
    // The box and the key are opposites: checking "locked" stores startUnlocked as false, and
    // unchecking it stores true.
    EXPECT_FALSE(key(ed->weekFile, "startUnlocked").asBool());
    EXPECT_TRUE(ed->lock->visible);
    EXPECT_DOUBLE_EQ(ed->hiddenUntilUnlockCheckbox->alpha, 1);
    clickBox(*ed->hiddenUntilUnlockCheckbox);
    EXPECT_TRUE(key(ed->weekFile, "hiddenUntilUnlocked").asBool());
    clickBox(*ed->lockedCheckbox);
    EXPECT_TRUE(key(ed->weekFile, "startUnlocked").asBool());
    EXPECT_FALSE(ed->lock->visible);
    EXPECT_DOUBLE_EQ(ed->hiddenUntilUnlockCheckbox->alpha, 0.4);
    // Unlocking the week dims the box without clearing its flag, so the choice is still there if
    // the week is locked again.
    EXPECT_TRUE(key(ed->weekFile, "hiddenUntilUnlocked").asBool());
    // The dimmed box still reacts.
    clickBox(*ed->hiddenUntilUnlockCheckbox);
    EXPECT_FALSE(key(ed->weekFile, "hiddenUntilUnlocked").asBool());
}

// While an input has focus ESC stays and the volume keys are off; ENTER ends the typing.
TEST_F(WeekEditor, TypingBlocksTheKeysOnBothPages) {
    WeekEditorState* ed = openPage<WeekEditorState>();
    ASSERT_TRUE(ed);
    clickWidget(*ed->displayNameInputText);
    ASSERT_TRUE(ed->displayNameInputText->hasFocus);
    tap("Escape");
    EXPECT_EQ(game->_state.get(), ed);
    EXPECT_TRUE(LumG::sound->volumeUpKeys.empty());
    tap("Return");
    EXPECT_FALSE(ed->displayNameInputText->hasFocus);
    // The volume keys come back in the page's update after the focus is gone, not at the moment
    // Return is pressed, so one more frame is run.
    frame();
    EXPECT_FALSE(LumG::sound->volumeUpKeys.empty());

    // From here on the story page has been replaced, so ed must not be used any more.
    WeekEditorFreeplayState* page = openPage<WeekEditorFreeplayState>();
    ASSERT_TRUE(page);
    clickWidget(*page->iconInputText);
    ASSERT_TRUE(page->iconInputText->hasFocus);
    for (const char* k : {"Escape", "Down", "Up"}) tap(k);
    EXPECT_EQ(game->_state.get(), page);
    EXPECT_EQ(page->curSelected, 0);
    EXPECT_TRUE(LumG::sound->muteKeys.empty());
    tap("Return");
    EXPECT_FALSE(page->iconInputText->hasFocus);
    // With the focus gone the same key leaves the page, which shows that the earlier presses were
    // held back by the typing and not ignored in general.
    tap("Escape");
    EXPECT_GE(waitFor<editors::MasterEditorMenu>(60), 0);
}

TEST_F(WeekEditor, EscapeOnTheStoryPageLeavesForTheEditorsMenu) {
    WeekEditorState* ed = openPage<WeekEditorState>();
    ASSERT_TRUE(ed);
    tap("Escape");
    EXPECT_GE(waitFor<editors::MasterEditorMenu>(60), 0);
    // The chain checks for music and for its platform sound before asking for the path, so a
    // silent menu fails the expectation instead of crashing the test.
    EXPECT_TRUE(LumG::sound->music && LumG::sound->music->platformSound() &&
                LumG::sound->music->platformSound()->path().find("freakyMenu") != std::string::npos);
}

TEST_F(WeekEditor, BothPagesAreMadeByTheirNames) {
    for (const char* name : {"editors.WeekEditorState", "editors.WeekEditorFreeplayState"})
        EXPECT_TRUE(makeStateByName(name)) << name;
    auto* menu = open<editors::MasterEditorMenu>();
    ASSERT_TRUE(menu);
    settle(50);
    // Goes down the menu by label, so the entry may move without breaking the test. The loop stops
    // after eight steps, and the assertion below tells a missing entry from a found one.
    for (int i = 0; i < 8 && menu->options[size_t(menu->curSelected)] != "Week Editor"; ++i) tap("Down");
    ASSERT_EQ(menu->options[size_t(menu->curSelected)], "Week Editor");
    tap("Return");
    EXPECT_GE(waitFor<WeekEditorState>(120), 0);
}

// ---- the free-play page ----

TEST_F(WeekEditor, TheFreeplayPageShowsTheSongsInTheirColours) {
    WeekEditorFreeplayState* page = openPage<WeekEditorFreeplayState>();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->grpSongs->members.size(), 3u);
    ASSERT_EQ(page->iconArray.size(), 3u);
    const char* names[] = {"Ruzizod", "Fresh", "Rad Ivedad"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(page->grpSongs->members[i]->text, names[i]);
        EXPECT_EQ(page->iconArray[i]->getCharacter(), "dad");
        // The chosen song is opaque and the others are at 0.6. A page opens with the first one
        // chosen.
        EXPECT_DOUBLE_EQ(page->iconArray[i]->alpha, i == 0 ? 1 : 0.6);
    }
    EXPECT_EQ(stepperValues(*page), (std::vector<int>{146, 113, 253}));
    EXPECT_EQ(bgChannels(*page), (std::vector<int>{146, 113, 253}));
    EXPECT_EQ(page->iconInputText->text, "dad");
    EXPECT_DOUBLE_EQ(page->UI_box->x, 930);
    // The panel ends 60 pixels above the window's bottom.
    EXPECT_DOUBLE_EQ(page->UI_box->y, LumG::height - page->UI_box->get_height() - 60);

    frame();
    runtime::Ref<platform::BitmapData> shot = keepEditorShot("week_editor_freeplay");
    // The tinted background between the list and the panel is violet: blue over red over green.
    const uint32_t p = shot->getPixel32(700, 100);
    // The order follows from the song's colour 146,113,253. Comparing channels with each other
    // instead of with exact values leaves room for the shading of the background image.
    EXPECT_GT(channel(p, 0), channel(p, 16));
    EXPECT_GT(channel(p, 16), channel(p, 8));
    // The bottom strip darkens it; the first line is drawn at its slot.
    const uint32_t strip = shot->getPixel32(20, 712);
    EXPECT_LT(channel(strip, 0), channel(p, 0));
    int drawn = 0;
    Alphabet* first = page->grpSongs->members[0].get();
    // Samples every fourth pixel of the line's box and counts those that differ from the
    // background sample p. More than 20 means that letters were really drawn, not just placed.
    for (double y = first->y; y < first->y + first->get_height(); y += 4)
        for (double x = first->x; x < first->x + first->get_width(); x += 4)
            drawn += (shot->getPixel32(int(x), int(y)) & 0xFFFFFF) != (p & 0xFFFFFF);
    EXPECT_GT(drawn, 20);
}

TEST_F(WeekEditor, TheStepperAndTheListChangeOnlyTheChosenSong) {
    WeekEditorFreeplayState* page = openPage<WeekEditorFreeplayState>();
    ASSERT_TRUE(page);
    tap("Down");
    EXPECT_EQ(page->curSelected, 1);
    // A click moves the value by 20 and the stepper stops at 255: five clicks take 146 to 246, and
    // the sixth would reach 266 but is held at 255.
    for (int i = 0; i < 6; ++i) clickWidget(*page->bgColorStepperR->button_plus);
    EXPECT_EQ(json(item(item(key(page->weekFile, "songs"), 1), 2)), "[255,113,253]");
    EXPECT_EQ(json(item(item(key(page->weekFile, "songs"), 0), 2)), "[146,113,253]");
    EXPECT_EQ(bgChannels(*page), (std::vector<int>{255, 113, 253}));
    tap("Up");
    // Moving the selection loads the other song's colour into the steppers. It must not be written
    // back to the song just left, which is why the neighbour still has 146.
    EXPECT_EQ(stepperValues(*page)[0], 146);
    tap("Up");  // from the first to the last
    EXPECT_EQ(page->curSelected, 2);
    tap("Down");
    EXPECT_EQ(page->curSelected, 0);
    // targetY is the distance from the chosen line, so the chosen one has 0.
    EXPECT_EQ(page->grpSongs->members[0]->targetY, 0);
    EXPECT_DOUBLE_EQ(page->grpSongs->members[1]->alpha, 0.6);
}

TEST_F(WeekEditor, ColoursAreCopiedAndPastedThroughTheClipboard) {
    WeekEditorFreeplayState* page = openPage<WeekEditorFreeplayState>();
    ASSERT_TRUE(page);
    // Other text is put on the clipboard first, so that a value left from elsewhere cannot pass
    // for a successful copy.
    ASSERT_TRUE(platform::setClipboardText("nothing yet"));
    pressButton("Copy Color");
    EXPECT_EQ(platform::getClipboardText(), "146,113,253");

    // The cases run in order on one page, and a text with fewer than three numbers leaves the
    // colour of the case before: "1,2", "a,b,c" and the empty text all still expect 255,5,16.
    // Parts that are no number are skipped, so " 1,x,2,3 " gives 1,2,3. Values above 255 are cut
    // to it, hexadecimal is read, and a minus sign is dropped, so -5 becomes 5.
    const struct {
        const char* text;
        std::vector<int> rgb;  // what the chosen song then has
    } cases[] = {
        {"10, 20 ,30", {10, 20, 30}},  {"300,-5,0x10", {255, 5, 16}}, {"1,2", {255, 5, 16}},
        {"a,b,c", {255, 5, 16}},       {"", {255, 5, 16}},            {" 1,x,2,3 ", {1, 2, 3}},
        {"0X1f,+7,-0x2", {31, 7, 2}},
    };
    for (const auto& c : cases) {
        platform::setClipboardText(c.text);
        page->pasteColor(platform::getClipboardText());
        // The colour is kept in three places, the steppers, the background and the song entry, and
        // a paste has to bring all of them to the same value.
        EXPECT_EQ(stepperValues(*page), c.rgb) << c.text;
        EXPECT_EQ(bgChannels(*page), c.rgb) << c.text;
        const Dynamic colour = item(item(key(page->weekFile, "songs"), 0), 2);
        EXPECT_EQ(json(colour), "[" + std::to_string(c.rgb[0]) + "," + std::to_string(c.rgb[1]) + "," +
                                    std::to_string(c.rgb[2]) + "]")
            << c.text;
    }
}

TEST_F(WeekEditor, TheTypedIconChangesTheChosenSongsIconAtOnce) {
    WeekEditorFreeplayState* page = openPage<WeekEditorFreeplayState>();
    ASSERT_TRUE(page);
    tap("Down");
    clickWidget(*page->iconInputText);
    page->iconInputText->set_text("");
    tap("End");
    bmtest::pushText("g");
    frame();
    // The icon reports the typed name even where it draws the fallback, so half-typed names can be
    // followed letter by letter.
    EXPECT_EQ(page->iconArray[1]->getCharacter(), "g");  // no such icon: the fallback
    bmtest::pushText("f");
    frame();
    tap("Return");
    EXPECT_EQ(page->iconArray[1]->getCharacter(), "gf");
    // The whole list is compared, which shows that the neighbours kept their icons and that the
    // colour of the edited entry was left alone.
    EXPECT_EQ(json(key(page->weekFile, "songs")), R"([["Ruzizod","dad",[146,113,253]],["Fresh","gf",[146,113,253]],)"
                                                 R"(["Rad Ivedad","dad",[146,113,253]]])");
    tap("Up");
    EXPECT_EQ(page->iconInputText->text, "dad");
}

// Both pages edit one record: a change on either is on the other, and a save from either
// writes it.
TEST_F(WeekEditor, ThePagesHandOneWeekToEachOther) {
    WeekEditorState* story = openPage<WeekEditorState>();
    ASSERT_TRUE(story);
    // This holds the same record as the page and not a copy, so edits made later on either page
    // can be read through it after the pages themselves are gone.
    const Dynamic week = story->weekFile;
    typeInto(*story->displayNameInputText, "Shared");
    typeInto(*story->weekFileInputText, "week9");
    pressButton("Freeplay");
    WeekEditorFreeplayState* page = nextPage<WeekEditorFreeplayState>(story);
    ASSERT_TRUE(page);
    EXPECT_TRUE(same(page->weekFile, week));
    settle(30);
    // The check box has no field of its own on the page, so it is looked up as the first check box
    // in the panel. A second one placed before it would be found instead.
    auto* hide = dynamic_cast<lumen::LumUICheckBox*>(
        [&]() -> lumen::LumObject* {
            for (const auto& s : *page->UI_box->getTabGroup(std::string("Freeplay"))->_sprites)
                if (auto* b = dynamic_cast<lumen::LumUICheckBox*>(s.get())) return b;
            return nullptr;
        }());
    ASSERT_TRUE(hide);
    EXPECT_FALSE(hide->checked);
    clickBox(*hide);
    EXPECT_TRUE(key(week, "hideFreeplay").asBool());

    pressButton("Story Mode");
    story = nextPage<WeekEditorState>(page);
    ASSERT_TRUE(story);
    settle(30);
    EXPECT_TRUE(same(story->weekFile, week));
    // The file name is not part of the record that is handed over. It survives because the story
    // page resets it to "week1" only when it opens without a week.
    EXPECT_EQ(WeekEditorState::weekFileName, "week9");
    EXPECT_EQ(story->displayNameInputText->text, "Shared");

    // The answer must be in place before the button is pressed, since the save asks for its path
    // through it.
    const fs::path out = fs::current_path() / "out.json";
    answerWith(out);
    pressButton("Save Week");
    ASSERT_TRUE(dialogEnds());
    EXPECT_EQ(proposed, "week9.json");
    const Dynamic saved = runtime::parseJson(runtime::readWholeFile(out.string()), "out.json");
    EXPECT_TRUE(key(saved, "hideFreeplay").asBool());
    EXPECT_EQ(key(saved, "storyName"), Dynamic("Shared"));
}

// A week with no songs and fewer than three characters opens on both pages: empty texts,
// hidden places, and a free-play panel that edits nothing.
TEST_F(WeekEditor, AWeekWithoutSongsOrCharactersStillOpens) {
    // The missing keys matter as much as the empty list: startUnlocked is left out to show how the
    // page reads a week that does not state it.
    const Dynamic week = runtime::parseJson(
        R"({"songs":[],"weekCharacters":["bf"],"weekName":"Empty","storyName":"Empty"})", "empty");
    WeekEditorState* story = openPage<WeekEditorState>(week);
    ASSERT_TRUE(story);
    EXPECT_EQ(story->txtTracklist->text, "");
    EXPECT_EQ(story->songsInputText->text, "");
    // The group has three places whatever the week holds, so the places without a name have to be
    // hidden rather than missing.
    EXPECT_TRUE(story->grpWeekCharacters->members[0]->visible);
    EXPECT_FALSE(story->grpWeekCharacters->members[1]->visible);
    EXPECT_FALSE(story->grpWeekCharacters->members[2]->visible);
    EXPECT_TRUE(story->lockedCheckbox->checked) << "no startUnlocked: locked";

    WeekEditorFreeplayState* page = openPage<WeekEditorFreeplayState>(week);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->grpSongs->members.empty());
    // With no songs there is no entry to index, so the keys, the stepper and the paste must all
    // pass without reading or adding one.
    for (const char* k : {"Down", "Up"}) tap(k);
    clickWidget(*page->bgColorStepperR->button_minus);
    platform::setClipboardText("1,2,3");
    page->pasteColor(platform::getClipboardText());
    EXPECT_EQ(json(key(week, "songs")), "[]");
    // The paste still tints the background although no song takes the colour, and the week's list
    // stays empty.
    EXPECT_EQ(bgChannels(*page), (std::vector<int>{1, 2, 3}));
}

// ---- opening weeks ----

TEST_F(WeekEditor, AnOpenedWeekReplacesTheEditedOneOnEitherPage) {
    const fs::path dir = fs::current_path();
    put(dir / "week3.json", R"({"songs":[["Rizavu","gf",[1,2,3]],["Dade Zaroze","bf",[4,5,6]]],)"
                            R"("weekCharacters":["gf","bf",""],"weekBackground":"","storyName":"third",)"
                            R"("weekName":"Three","startUnlocked":false,"difficulties":"Hard"})");
    WeekEditorFreeplayState* page = openPage<WeekEditorFreeplayState>();
    ASSERT_TRUE(page);
    // The second song is chosen before loading, so the later check for index 0 shows that the page
    // really started afresh.
    tap("Down");
    answerWith(dir / "week3.json");
    pressButton("Load Week");
    ASSERT_TRUE(dialogEnds());
    // The page reopens at once, without a fade.
    frame();
    // The old page has been replaced by now. Its pointer serves for the comparison of addresses
    // below and must not be read through.
    auto* again = state<WeekEditorFreeplayState>();
    ASSERT_TRUE(again);
    EXPECT_NE(again, page);
    EXPECT_FALSE(again->subState);
    // The opened week has been taken over by the new page and the static cleared. Left set, it
    // could be taken for a newly loaded week later on.
    EXPECT_TRUE(WeekEditorState::loadedWeek.isNull());
    EXPECT_EQ(again->curSelected, 0);
    EXPECT_EQ(again->grpSongs->members.size(), 2u);
    EXPECT_EQ(stepperValues(*again), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(again->iconInputText->text, "gf");

    pressButton("Story Mode");
    WeekEditorState* story = nextPage<WeekEditorState>(again);
    ASSERT_TRUE(story);
    settle(30);
    // The name comes from the chosen file without its extension: "week3.json" becomes "week3".
    EXPECT_EQ(story->weekFileInputText->text, "week3");
    EXPECT_EQ(story->songsInputText->text, "Rizavu, Dade Zaroze");
    EXPECT_EQ(story->txtWeekTitle->text, "THIRD");
    EXPECT_TRUE(story->lockedCheckbox->checked);
    EXPECT_TRUE(story->lock->visible);
    EXPECT_FALSE(story->bgSprite->visible);
    EXPECT_FALSE(story->grpWeekCharacters->members[2]->visible);
}

// Files that are broken or hold keys of the wrong type are traced and refused: the page keeps
// its week, its file name and what it shows.
TEST_F(WeekEditor, MalformedWeekFilesAreTracedAndTheWeekIsKept) {
    WeekEditorState* ed = openPage<WeekEditorState>();
    ASSERT_TRUE(ed);
    // Two things are kept for the comparison: the record itself, to notice a replaced week, and
    // its text, to notice one that was partly overwritten before the refusal.
    const Dynamic before = ed->weekFile;
    const std::string text = json(before);
    const fs::path dir = fs::current_path();
    // The first body is cut off and fails in the parser. The others are valid JSON with one value
    // of the wrong type, so each reaches a different check, and the last column is the part of the
    // trace that names it.
    const struct {
        const char* file;
        const char* body;
        const char* trace;
    } cases[] = {
        {"broken.json", R"({"weekCharacters":["dad","bf","gf"],"weekName":)", "week file"},
        {"songs.json", R"({"weekCharacters":["dad","bf","gf"],"weekName":"x","songs":"Rizavu"})", "\"songs\""},
        {"entry.json", R"({"weekCharacters":["dad","bf","gf"],"weekName":"x","songs":["Rizavu"]})", "song entry"},
        {"colour.json", R"({"weekCharacters":["a","b","c"],"weekName":"x","songs":[["R","dad",["red",0,0]]]})",
         "song colour"},
        {"chars.json", R"({"weekCharacters":"dad","weekName":"x"})", "\"weekCharacters\""},
        {"flag.json", R"({"weekCharacters":["dad","bf","gf"],"weekName":"x","startUnlocked":"yes"})",
         "\"startUnlocked\""},
        {"title.json", R"({"weekCharacters":["dad","bf","gf"],"weekName":"x","storyName":7})", "\"storyName\""},
    };
    for (const auto& c : cases) {
        // Traces pile up, so without this an error line from the case before would satisfy the
        // checks of the next one.
        traces.clear();
        put(dir / c.file, c.body);
        answerWith(dir / c.file);
        ed->loadWeek();
        ASSERT_TRUE(dialogEnds()) << c.file;
        frame();
        EXPECT_TRUE(bmtest::anyLineHas(traces, "[ERROR] week file")) << c.file;
        EXPECT_TRUE(bmtest::anyLineHas(traces, c.trace)) << c.file;
        EXPECT_FALSE(bmtest::anyLineHas(traces, "Successfully loaded")) << c.file;
        EXPECT_TRUE(WeekEditorState::loadError) << c.file;
        EXPECT_TRUE(same(ed->weekFile, before)) << c.file;
        EXPECT_EQ(json(ed->weekFile), text) << c.file;
        EXPECT_EQ(WeekEditorState::weekFileName, "week1") << c.file;
        EXPECT_EQ(ed->txtTracklist->text, "RUZIZOD\nFRESH\nRAD IVEDAD\n") << c.file;
    }
}

// Every week the game ships, opened on the story page and saved from the free-play page
// without an edit, reads back as the same week.
TEST_F(WeekEditor, ShippedWeeksSurviveAnUneditedRoundTrip) {
    WeekEditorState* ed = openPage<WeekEditorState>();
    ASSERT_TRUE(ed);
    int seen = 0;
    for (const auto& e : fs::directory_iterator(fs::path(BM_SOURCE_DIR) / "assets" / "weeks")) {
        if (e.path().extension() != ".json") continue;
        ++seen;
        SCOPED_TRACE(e.path().filename().string());
        answerWith(e.path());
        ed->loadWeek();
        ASSERT_TRUE(dialogEnds());
        frame();
        // A refused file would leave the previous week on the page, and the round trip would then
        // compare the wrong week, so the test stops here.
        ASSERT_FALSE(WeekEditorState::loadError);
        pressButton("Freeplay");
        WeekEditorFreeplayState* page = nextPage<WeekEditorFreeplayState>(ed);
        ASSERT_TRUE(page);
        const fs::path out = fs::current_path() / ("saved_" + e.path().filename().string());
        // The answer must change before the save: the one still set is the path of the shipped
        // file that was just loaded, and the save would go over it.
        answerWith(out);
        pressButton("Save Week");
        ASSERT_TRUE(dialogEnds());
        EXPECT_EQ(proposed, e.path().filename().string());
        const std::string original = runtime::readWholeFile(e.path().string());
        const std::string saved = runtime::readWholeFile(out.string());
        // Both files are parsed and written out again before comparing, so spacing does not
        // matter, while a key that was added, lost or changed does.
        EXPECT_EQ(json(runtime::parseJson(saved, "saved")), json(runtime::parseJson(original, "original")));
        // The second comparison goes through the reader the game uses, so the two files must also
        // mean the same week once it has read them.
        auto a = runtime::make<WeekData>(WeekData::getWeekFile(e.path().string()), "a");
        auto b = runtime::make<WeekData>(WeekData::getWeekFile(out.string()), "b");
        EXPECT_EQ(json(a->songs), json(b->songs));
        EXPECT_EQ(json(a->weekCharacters), json(b->weekCharacters));
        EXPECT_EQ(a->startUnlocked, b->startUnlocked);
        EXPECT_EQ(a->hideFreeplay, b->hideFreeplay);
        // The free-play page has replaced the story page, so ed is stale at this point and needs a
        // fresh page before the next file is loaded.
        ed = openPage<WeekEditorState>();
        ASSERT_TRUE(ed);
    }
    // Guards against a wrong or empty folder, where the loop would check nothing and the test
    // would still pass.
    EXPECT_GT(seen, 0);
}

// ---- a new week made, saved into a mod folder, and listed by the menus ----

TEST_F(WeekEditor, ANewWeekSavedIntoAModIsListedByTheMenus) {
    const fs::path mod = fs::current_path() / "mods" / "sunrise";
    fs::create_directories(mod / "weeks");
    fs::create_directories(mod / "images" / "storymenu");
    // The copy is named after the file name typed later, "dawn", because the title image is looked
    // up by it. The mod must also be the current one before the page opens, or the image would not
    // be found there.
    fs::copy_file(fs::path(BM_SOURCE_DIR) / "assets/images/storymenu/week1.png", mod / "images/storymenu/dawn.png");
    Paths::currentModDirectory = "sunrise";

    WeekEditorState* ed = openPage<WeekEditorState>();
    ASSERT_TRUE(ed);
    typeInto(*ed->songsInputText, "Rizavu, Dade Zaroze");
    typeInto(*ed->opponentInputText, "gf");
    typeInto(*ed->boyfriendInputText, "bf");
    typeInto(*ed->girlfriendInputText, "dad");
    typeInto(*ed->backgroundInputText, "stage");
    typeInto(*ed->displayNameInputText, "Dawn Patrol");
    typeInto(*ed->weekNameInputText, "Dawn");
    typeInto(*ed->weekFileInputText, "dawn");
    EXPECT_TRUE(ed->weekThing->visible) << "the mod's own title image";
    ed->UI_box->showTabId("Other");
    frame();
    typeInto(*ed->weekBeforeInputText, " ");
    ed->UI_box->showTabId("Week");
    frame();

    pressButton("Freeplay");
    WeekEditorFreeplayState* page = nextPage<WeekEditorFreeplayState>(ed);
    ASSERT_TRUE(page);
    settle(30);
    // The first song's colour by the steppers, the second's by a pasted text.
    for (int i = 0; i < 8; ++i) clickWidget(*page->bgColorStepperG->button_minus);
    // Clicks move a value by 20 and stop at the ends: eight down take blue from 253 to 93 and hold
    // green, from 113, at 0, while six up hold red, from 146, at 255.
    for (int i = 0; i < 8; ++i) clickWidget(*page->bgColorStepperB->button_minus);
    for (int i = 0; i < 6; ++i) clickWidget(*page->bgColorStepperR->button_plus);
    EXPECT_EQ(stepperValues(*page), (std::vector<int>{255, 0, 93}));
    tap("Down");
    // The spaces and the hexadecimal part are on purpose: the text reads as 16, 200 and 90.
    ASSERT_TRUE(platform::setClipboardText(" 0x10, 200 ,90 "));
    pressButton("Paste Color");
    EXPECT_EQ(stepperValues(*page), (std::vector<int>{16, 200, 90}));

    answerWith(mod / "weeks" / "dawn.json");
    pressButton("Save Week");
    ASSERT_TRUE(dialogEnds());
    EXPECT_EQ(proposed, "dawn.json");
    const Dynamic saved = WeekData::getWeekFile((mod / "weeks/dawn.json").string());
    // The icons stay "dad" because the free-play page was used for the colours alone. The
    // characters typed on the story page belong to the week, not to its songs.
    EXPECT_EQ(json(key(saved, "songs")), R"([["Rizavu","dad",[255,0,93]],["Dade Zaroze","dad",[16,200,90]]])");

    // The story menu lists the week with its title, tracks and characters.
    StoryMenuState::curWeek = 0;
    auto* story = open<StoryMenuState>();
    ASSERT_TRUE(story);
    // The place of the new week depends on the other weeks in the list, so it is searched by file
    // name, and -1 stays if it is not listed.
    int at = -1;
    for (size_t i = 0; i < story->loadedWeeks.size(); ++i)
        if (story->loadedWeeks[i]->fileName == "dawn") at = int(i);
    ASSERT_GE(at, 0);
    // changeWeek takes a distance and not an index, so the current week is subtracted.
    story->changeWeek(at - StoryMenuState::curWeek);
    settle(60);  // past the fade-in
    EXPECT_EQ(story->txtWeekTitle->text, "DAWN PATROL");
    EXPECT_EQ(story->txtTracklist->text, "RIZAVU\nDADE ZAROZE\n");
    EXPECT_EQ(story->grpWeekCharacters->members[0]->character, Dynamic("gf"));
    EXPECT_EQ(story->grpWeekCharacters->members[2]->character, Dynamic("dad"));
    runtime::Ref<platform::BitmapData> menuShot = keep("week_editor_story_menu", true);
    EXPECT_GT(pinkPixels(*menuShot, *story->txtTracklist), 20);
    EXPECT_EQ(menuShot->getPixel32(5, 20) & 0xFFFFFF, 0x000000u);

    // Free play lists its songs in their colours.
    auto* free = open<FreeplayState>();
    ASSERT_TRUE(free);
    // Songs are picked by their mod folder, since their places depend on the weeks listed before
    // them. The order found is the order in the week, Rizavu first.
    std::vector<int> found;
    for (size_t i = 0; i < free->songs.size(); ++i)
        if (free->songs[i]->folder == "sunrise") found.push_back(int(i));
    ASSERT_EQ(found.size(), 2u);
    // The steppers' 255,0,93 is FF005D, and the pasted 16,200,90 is 10C85A. The mask drops the
    // alpha byte.
    EXPECT_EQ(uint32_t(free->songs[size_t(found[0])]->color) & 0xFFFFFF, 0xFF005Du);
    EXPECT_EQ(uint32_t(free->songs[size_t(found[1])]->color) & 0xFFFFFF, 0x10C85Au);
    const struct {
        int index;
        bool redOverGreen;
    } shown[] = {{found[0], true}, {found[1], false}};
    for (const auto& s : shown) {
        // Like changeWeek this takes a distance, measured from the static selection, which the
        // pass before has already moved.
        free->changeSelection(s.index - FreeplayState::curSelected, false);
        settle(90);  // past the colour's fade
        runtime::Ref<platform::BitmapData> shot =
            keep(s.redOverGreen ? "week_editor_freeplay_red" : "week_editor_freeplay_green", true);
        const uint32_t p = shot->getPixel32(1200, 300);
        // For 255,0,93 red is over green and green under blue; for 16,200,90 both are the other
        // way round. One flag therefore decides both expectations, without relying on exact values
        // under the background's shading.
        EXPECT_EQ(channel(p, 16) > channel(p, 8), s.redOverGreen) << std::hex << p;
        EXPECT_EQ(channel(p, 8) > channel(p, 0), !s.redOverGreen) << std::hex << p;
    }
}

}  // namespace
