// The options screen and its settings lists in a real window, keys pushed as SDL events: the
// row record's kinds, defaults and value texts; opening, the first frames, bounds, holds,
// choices and the reset key of a list; the hooks of the graphics list; the screen's selection,
// its fade-in, labels it does not know and the menus reached only by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "OptionsArtefacts.hpp"
#include "OptionsWindow.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/text/LumText.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "source/AlphaCharacter.hpp"
#include "source/Alphabet.hpp"
#include "source/Character.hpp"
#include "source/CheckboxThingie.hpp"
#include "source/ClientPrefs.hpp"
#include "source/options/GameplaySettingsSubState.hpp"
#include "source/options/GraphicsSettingsSubState.hpp"
#include "source/options/Option.hpp"
#include "source/options/VisualsUISubState.hpp"

using lumen::LumG;
using options::Option;
using runtime::Dynamic;

namespace optionstest {
namespace {

// ---- the row record ----

TEST(OptionRecord, TypeTextsReadBackAsTheKindTheRowIsEditedAs) {
    ClientPrefs::staticInit();
    struct Case {
        const char* given;
        // " INTEGER " shows that case and outer spaces do not matter, and "str", "int" and "fl"
        // that short forms are accepted. A text matching none of the kinds, the empty one
        // included, ends as "bool".
        const char* kind;
    } cases[] = {{"int", "int"},     {"integer", "int"},   {" INTEGER ", "int"}, {"str", "string"},
                 {"fl", "float"},    {"percent", "percent"}, {"string", "string"}, {"float", "float"},
                 {"bool", "bool"},   {"whatever", "bool"}, {"", "bool"}};
    for (const Case& c : cases) {
        // The setting bound here is an on/off one whatever the kind asked for, and a default is
        // given, so nothing but the type text varies between the cases.
        Option row("Row", Dynamic(""), "lowQuality", Dynamic(c.given), Dynamic(false));
        EXPECT_EQ(row.get_type(), c.kind) << '"' << c.given << '"';
        EXPECT_EQ(row.type, c.kind) << "stored back";
    }
    // Null works for both texts: the missing type reads as "bool" and the missing description as
    // an empty text, so readers of `description` need no null check.
    Option untyped("Row", Dynamic(), "lowQuality", Dynamic());
    EXPECT_EQ(untyped.get_type(), "bool");
    EXPECT_EQ(untyped.description, "");
}

// A row built without a default takes the fallback of its kind; the marker text is never a
// setting's default, so the reset key cannot write it into a number or an on/off setting.
TEST(OptionRecord, ARowWithoutADefaultTakesTheFallbackOfItsKindAndLeavesAValueAlone) {
    ClientPrefs::staticInit();
    // 7 differs from the fallback 0 of the two "ratingOffset" cases below, so a constructor that
    // wrote its fallback into the setting would show up after the loop.
    ClientPrefs::ratingOffset = 7;
    const Dynamic choices = Dynamic::array({Dynamic("Time Left"), Dynamic("Time Elapsed"), Dynamic("Song Name")});
    struct Case {
        const char* type;
        const char* variable;
        // The fallback follows the kind after the type text is normalised: "integer" gets 0 like
        // "int", "Percent" gets 1 like "percent", and "odd" becomes an on/off row with false. A
        // choice row takes the first of its choices, here "Time Left".
        Dynamic fallback;
    } cases[] = {
        {"bool", "lowQuality", Dynamic(false)},  {"int", "ratingOffset", Dynamic(0)},
        {"float", "safeFrames", Dynamic(0)},     {"percent", "hitsoundVolume", Dynamic(1)},
        {"string", "timeBarType", Dynamic("Time Left")}, {"integer", "ratingOffset", Dynamic(0)},
        {"Percent", "hitsoundVolume", Dynamic(1)}, {"odd", "lowQuality", Dynamic(false)},
    };
    for (const Case& c : cases) {
        // The marker is passed outright here, while the `empty` row further down leaves the
        // argument out; both ways have to end in a fallback.
        Option row("Row", Dynamic(""), c.variable, Dynamic(c.type), Dynamic(Option::kNoDefault),
                   std::string(c.type) == "string" ? choices : Dynamic());
        EXPECT_EQ(row.defaultValue, c.fallback) << c.type;
    }
    EXPECT_EQ(ClientPrefs::ratingOffset, 7);  // a value already there is kept
    // With no choices there is no first entry to take, so the fallback of a string row is the
    // empty text.
    Option empty("Row", Dynamic(""), "pauseMusic", Dynamic("string"));
    EXPECT_EQ(empty.defaultValue, Dynamic(""));
}

TEST(OptionRecord, PercentAndChoiceRowsSetThemselvesUpFromTheirValue) {
    ClientPrefs::staticInit();
    // Set after staticInit() and before the row is built, so that the row is constructed over this
    // value and not over the one staticInit() leaves.
    ClientPrefs::hitsoundVolume = 0.7;
    Option percent("Volume", Dynamic(""), "hitsoundVolume", Dynamic("percent"), Dynamic(0));
    EXPECT_EQ(percent.displayFormat, "%v%");
    EXPECT_DOUBLE_EQ(percent.changeValue.toFloat(), 0.01);
    EXPECT_EQ(percent.minValue, Dynamic(0));
    EXPECT_EQ(percent.maxValue, Dynamic(1));
    EXPECT_DOUBLE_EQ(percent.scrollSpeed, 0.5);
    EXPECT_EQ(percent.decimals, 2);
    // formatText() does not scale: the caller multiplies the fraction by 100 first, 0.7 becoming
    // 70. "%v" is then replaced and the bare "%" behind it stays, giving "70%".
    EXPECT_EQ(Option::formatText(percent.displayFormat, Dynamic::floatExact(0.7 * 100), percent.defaultValue), "70%");

    ClientPrefs::timeBarType = "Song Name";
    const Dynamic choices =
        Dynamic::array({Dynamic("Time Left"), Dynamic("Time Elapsed"), Dynamic("Song Name"), Dynamic("Disabled")});
    Option choice("Time Bar:", Dynamic(""), "timeBarType", Dynamic("string"), Dynamic("Time Left"), choices);
    // The index counts from zero, so "Song Name", the third choice, gives 2. A setting that
    // matches none of the choices, as "Nowhere" below, starts at 0 and not at an invalid index.
    EXPECT_EQ(choice.curOption, 2);
    ClientPrefs::timeBarType = "Nowhere";
    Option lost("Time Bar:", Dynamic(""), "timeBarType", Dynamic("string"), Dynamic("Time Left"), choices);
    EXPECT_EQ(lost.curOption, 0);

    // Whole reals show without a point; "%d" stands for the default.
    EXPECT_EQ(Option::formatText("%v", Dynamic::floatExact(10.0), Dynamic()), "10");
    EXPECT_EQ(Option::formatText("%v of %d", Dynamic::floatExact(0.5 * 100), Dynamic(45)), "50 of 45");
    // Without a value text, the text reads null and a write does nothing.
    EXPECT_TRUE(choice.get_text().isNull());
    choice.set_text(Dynamic("x"));
    EXPECT_TRUE(choice.get_text().isNull());
}

// ---- the lists ----

class OptionLists : public OptionsWindow {
protected:
    // Stays null when the window gave no game, which is why the tests check it before using it.
    options::OptionsState* screen = nullptr;
    void SetUp() override {
        OptionsWindow::SetUp();
        if (game) screen = openOptions();
    }
    // The list's row bound to that setting, selected.
    Option* select(options::BaseOptionsMenu* list, const std::string& variable) {
        // Sets the index directly and then calls changeSelection(0), which moves by nothing but
        // brings the list in line with the new index. The returned pointer is owned by the list's
        // array, so it must not be used once the list is gone. An unknown setting fails the test
        // and returns null.
        for (size_t i = 0; i < list->optionsArray.size(); ++i)
            if (list->optionsArray[i]->variable == variable) {
                list->curSelected = int32_t(i);
                list->changeSelection(0);
                return list->optionsArray[i].get();
            }
        ADD_FAILURE() << variable;
        return nullptr;
    }
    std::string text(Option* row) const { return row->get_text().toString(); }
};

// The list is opened through the screen itself, so that the test decides how many frames pass
// before the first key. Return is ignored during the early frames while Down already works; after
// settle(5) the same Return switches the second row, downscroll. From row 1, two presses of Up go
// to 0 and then wrap to 11, the last of 12 rows.
TEST_F(OptionLists, OpeningPlaysTheScrollSoundOnceAndTheFirstFiveFramesOnlyMoveTheSelection) {
    ASSERT_NE(screen, nullptr);
    hush();
    screen->openSelectedSubstate("Gameplay");
    frame();
    auto* list = sub<options::GameplaySettingsSubState>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(asked("scrollMenu"), 1);
    EXPECT_EQ(list->optionsArray.size(), 12u);
    EXPECT_EQ(list->curSelected, 0);
    tap("Return");  // "Controller Mode", too early
    EXPECT_FALSE(ClientPrefs::controllerMode);
    tap("Down");
    EXPECT_EQ(list->curSelected, 1);
    settle(5);
    tap("Return");
    EXPECT_TRUE(ClientPrefs::downScroll);
    tap("Up");
    tap("Up");
    EXPECT_EQ(list->curSelected, 11);  // wrapped to the last row
    EXPECT_EQ(list->descText->text, "Changes how many frames you have for\nhitting a note earlier or late.");
}

TEST_F(OptionLists, NumberRowsStopAtTheirBoundsAndStillRunTheirHook) {
    ASSERT_NE(screen, nullptr);
    // Volume and safe frames start at their upper bounds and the offset at its lower one, so the
    // first press on each has nowhere to go. These are set before the list opens, so its rows are
    // built over them.
    ClientPrefs::hitsoundVolume = 1;
    ClientPrefs::ratingOffset = -30;
    ClientPrefs::safeFrames = 10;
    auto* gameplay = openList<options::GameplaySettingsSubState>(screen, "Gameplay");
    ASSERT_NE(gameplay, nullptr);
    struct Case {
        const char* variable;
        const char* key;
        Dynamic value;
        const char* shown;
    } cases[] = {
        {"hitsoundVolume", "Right", Dynamic(1), "100%"}, {"hitsoundVolume", "Left", Dynamic(0.9), "90%"},
        {"ratingOffset", "Left", Dynamic(-30), "-30ms"}, {"ratingOffset", "Right", Dynamic(-29), "-29ms"},
        {"safeFrames", "Right", Dynamic(10), "10"},      {"safeFrames", "Left", Dynamic(9.9), "9.9"},
        {"sickWindow", "Right", Dynamic(45), "45ms"},    {"badWindow", "Left", Dynamic(134), "134ms"},
    };
    // The order of the cases matters, because each press continues from the value the one before
    // it left: the offset stays at -30 on Left, then Right takes it to -29.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + " " + c.key);
        Option* row = select(gameplay, c.variable);
        ASSERT_NE(row, nullptr);
        // Clears the counts after the selection has moved, so that the sounds asked for below
        // belong to this one key press.
        hush();
        tap(c.key);
        // Fractional steps such as 10 to 9.9 are not exact in binary, hence a tolerance on the
        // value; the shown text is compared exactly.
        EXPECT_NEAR(row->getValue().toFloat(), c.value.toFloat(), 1e-9);
        EXPECT_EQ(text(row), c.shown);
        EXPECT_EQ(asked("scrollMenu"), 1);
        if (std::string(c.variable) == "hitsoundVolume") { EXPECT_EQ(asked("hitsound"), 1); }  // its hook
    }
    // The list has to be closed, with a frame for it to go, before the same screen opens another
    // one.
    tap("Escape");
    frame();

    auto* graphics = openList<options::GraphicsSettingsSubState>(screen, "Graphics");
    ASSERT_NE(graphics, nullptr);
    Option* rate = select(graphics, "framerate");
    ASSERT_NE(rate, nullptr);
    LumG::set_drawFramerate(75);  // the hook puts it back to the setting even at the bound
    LumG::set_updateFramerate(75);
    hush();
    tap("Left");
    EXPECT_EQ(ClientPrefs::framerate, 60);
    EXPECT_EQ(text(rate), "60 FPS");
    EXPECT_EQ(asked("scrollMenu"), 1);
    EXPECT_EQ(LumG::drawFramerate, 60);
    EXPECT_EQ(LumG::updateFramerate, 60);
}

TEST_F(OptionLists, AHeldKeyStepsOnceThenRunsAtTheRowsSpeedButAChoiceChangesOnlyOnce) {
    ASSERT_NE(screen, nullptr);
    // Starting at 15 leaves 120 steps up to the bound of 135, enough room to measure the running
    // speed without reaching the end.
    ClientPrefs::badWindow = 15;
    auto* gameplay = openList<options::GameplaySettingsSubState>(screen, "Gameplay");
    ASSERT_NE(gameplay, nullptr);
    Option* bad = select(gameplay, "badWindow");
    ASSERT_NE(bad, nullptr);
    bmtest::pushNamedKeyDown("Right");
    frame();
    EXPECT_EQ(ClientPrefs::badWindow, 16);
    // With the frame of the press this makes 28 frames, 28 * 17 = 476 ms, so the value still
    // stands at the single step of the press.
    settle(27);  // under half a second on the 17 ms test clock
    EXPECT_EQ(ClientPrefs::badWindow, 16);
    settle(59);  // a second more: 60 a second
    // 59 frames are 1.003 s, about 60 steps, so a value near 76 is expected. The margin of 6 takes
    // up the few milliseconds still missing from the half second and the rounding to whole
    // numbers.
    EXPECT_NEAR(ClientPrefs::badWindow, 16 + 60 * 0.017 * 59, 6);
    EXPECT_EQ(text(bad), std::to_string(ClientPrefs::badWindow) + "ms");
    hush();
    bmtest::pushNamedKeyUp("Right");
    frame();
    EXPECT_EQ(asked("scrollMenu"), 1);  // the end of a long hold
    // The hold time has to return to zero on release, or the next press would start running at
    // once instead of stepping once.
    EXPECT_DOUBLE_EQ(gameplay->holdTime, 0);
    // Held on, it stops at the bound.
    hold("Right", 150);
    // 150 frames are 2.55 s; less the half second of waiting that is room for about 120 steps,
    // while only about 60 were left to the bound.
    EXPECT_EQ(ClientPrefs::badWindow, 135);
    tap("Escape");
    frame();

    auto* visuals = openList<options::VisualsUISubState>(screen, "Visuals and UI");
    ASSERT_NE(visuals, nullptr);
    Option* bar = select(visuals, "timeBarType");
    ASSERT_NE(bar, nullptr);
    // 60 frames are 1.02 s, well past the half second after which a number row would run, yet the
    // choice moves from index 0 to 1 and stays there.
    hold("Right", 60);
    EXPECT_EQ(ClientPrefs::timeBarType, "Time Elapsed");
    EXPECT_EQ(bar->curOption, 1);
    // Around the choices both ways.
    for (const char* expected : {"Song Name", "Disabled", "Time Left"}) {
        // From index 1 the presses give 2, 3 and then 0 again; the single Left afterwards wraps
        // the other way, from 0 to 3.
        tap("Right");
        EXPECT_EQ(text(bar), expected);
    }
    tap("Left");
    EXPECT_EQ(ClientPrefs::timeBarType, "Disabled");
    EXPECT_EQ(bar->curOption, 3);
}

// One press of the key acts on the whole list and not just on the selected row: "sickWindow" is
// selected, but volume, downscroll and safe frames return to their defaults too. Each setting is
// moved off its default before its list opens, so that an unchanged value cannot pass for a reset
// one.
TEST_F(OptionLists, TheResetKeyPutsEveryRowBackAndRunsEveryHook) {
    ASSERT_NE(screen, nullptr);
    ClientPrefs::sickWindow = 20;
    ClientPrefs::hitsoundVolume = 0.5;
    ClientPrefs::downScroll = true;
    ClientPrefs::safeFrames = 3;
    auto* gameplay = openList<options::GameplaySettingsSubState>(screen, "Gameplay");
    ASSERT_NE(gameplay, nullptr);
    Option* sick = select(gameplay, "sickWindow");
    ASSERT_NE(sick, nullptr);
    EXPECT_EQ(text(sick), "20ms");
    hush();
    tap("R");
    EXPECT_EQ(ClientPrefs::sickWindow, 45);
    EXPECT_EQ(text(sick), "45ms");
    // The volume goes to the default its row was given, 0, and not to 1, the fallback a percent
    // row without a default would take.
    EXPECT_DOUBLE_EQ(ClientPrefs::hitsoundVolume, 0);
    EXPECT_FALSE(ClientPrefs::downScroll);
    EXPECT_DOUBLE_EQ(ClientPrefs::safeFrames, 10);
    EXPECT_EQ(asked("cancelMenu"), 1);
    tap("Escape");
    frame();
    EXPECT_EQ(LumG::save->data.rec().get("sickWindow"), Dynamic(45));  // saved as the list closed

    ClientPrefs::framerate = 90;
    ClientPrefs::globalAntialiasing = false;
    ClientPrefs::timeBarType = "Disabled";
    // The engine's rates are moved to 90 along with the setting, so finding them at 60 afterwards
    // shows that the hook ran and not merely that the setting was written.
    LumG::set_updateFramerate(90);
    LumG::set_drawFramerate(90);
    auto* graphics = openList<options::GraphicsSettingsSubState>(screen, "Graphics");
    ASSERT_NE(graphics, nullptr);
    tap("R");
    EXPECT_EQ(ClientPrefs::framerate, 60);
    EXPECT_EQ(LumG::drawFramerate, 60);
    EXPECT_EQ(LumG::updateFramerate, 60);
    EXPECT_TRUE(ClientPrefs::globalAntialiasing);
    EXPECT_TRUE(graphics->descBox->antialiasing);  // the anti-aliasing hook ran
    tap("Escape");
    frame();

    auto* visuals = openList<options::VisualsUISubState>(screen, "Visuals and UI");
    ASSERT_NE(visuals, nullptr);
    Option* bar = select(visuals, "timeBarType");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->curOption, 3);
    tap("R");
    EXPECT_EQ(ClientPrefs::timeBarType, "Time Left");
    // The index must come back together with the value, as Left and Right step from it; left at 3,
    // the next Right would go on from "Disabled".
    EXPECT_EQ(bar->curOption, 0);
    EXPECT_EQ(text(bar), "Time Left");
}

TEST_F(OptionLists, AntiAliasingOffSmoothsNoneOfTheListsOwnSpritesButKeepsTheText) {
    ASSERT_NE(screen, nullptr);
    auto* graphics = openList<options::GraphicsSettingsSubState>(screen, "Graphics");
    ASSERT_NE(graphics, nullptr);
    select(graphics, "globalAntialiasing");
    ASSERT_TRUE(graphics->boyfriend);
    EXPECT_TRUE(graphics->boyfriend->visible);
    // The text's smoothing is remembered instead of assumed, since the test asks that the switch
    // leaves it alone, whatever it was.
    const bool textBefore = graphics->descText->antialiasing;
    tap("Return");
    EXPECT_FALSE(ClientPrefs::globalAntialiasing);
    // The backdrop is the first member of the list. Members are held by a base type, so the cast
    // gives null, and the test stops, if something else is in that place.
    auto* backdrop = dynamic_cast<lumen::LumSprite*>(graphics->members[0].get());
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FALSE(backdrop->antialiasing);
    EXPECT_FALSE(graphics->descBox->antialiasing);
    EXPECT_FALSE(graphics->boyfriend->antialiasing);
    EXPECT_EQ(graphics->descText->antialiasing, textBefore);
    // The preview character shows only beside its row.
    tap("Down");
    EXPECT_FALSE(graphics->boyfriend->visible);
}

// A row's check box stands left of its label and covers none of it, unchecked and checked:
// the columns the box alone draws end before the first column the label alone draws.
TEST_F(OptionLists, ACheckBoxStandsClearOfItsLabel) {
    ASSERT_NE(screen, nullptr);
    auto* graphics = openList<options::GraphicsSettingsSubState>(screen, "Graphics");
    ASSERT_NE(graphics, nullptr);
    select(graphics, "lowQuality");
    settle(30);  // the rows glide to their places
    Alphabet* label = nullptr;
    CheckboxThingie* box = nullptr;
    for (const auto& l : graphics->grpOptions->members)
        if (l && l->text == "Low Quality") label = l.get();
    // The box is recognised by the label it follows, not by its position in the group, because
    // rows without a box would shift the positions.
    for (const auto& b : graphics->checkboxGroup->members)
        if (b && b->sprTracker == label) box = b.get();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(box, nullptr);
    // Columns where the picture differs from `bare` (the one sprite shown in it alone), in the
    // rows of the label's letters (the other rows' letters shimmer from picture to picture).
    auto columns = [&](const platform::BitmapData& shot, const platform::BitmapData& bare, int& first, int& last) {
        // These start values mean that no column differed: `last` stays at -1, which the checks
        // after the two calls catch before the columns are compared.
        first = 1280, last = -1;
        double top = 720, bottom = 0;
        for (const auto& l : label->letters) {
            top = std::min(top, l->y - l->offset->y);
            bottom = std::max(bottom, l->y - l->offset->y + l->height);
        }
        for (int y = std::max(0, int(top)); y < std::min(720, int(bottom)); ++y)
            for (int x = 0; x < 1280; ++x)
                if (!bmtest::nearColor(shot.getPixel32(x, y), bare.getPixel32(x, y), 24)) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
    };
    // Unchecked has to come first: the setting starts off, and the Return in the second pass
    // switches it on.
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "checked" : "unchecked");
        if (checked) {
            tap("Return");
            settle(30);  // past the ticking animation
            ASSERT_TRUE(ClientPrefs::lowQuality);
        }
        const auto both = fullShot();
        optstest::keepPicture(home_, *both, checked ? "low_quality_checked" : "low_quality_unchecked");
        // Hiding the label, then the box, then showing the label again gives the box alone,
        // neither and the label alone. Each single picture thus differs from `bare` by one sprite.
        // Both are visible again at the end, as the second pass needs.
        label->set_visible(false);
        const auto boxOnly = fullShot();
        box->set_visible(false);
        const auto bare = fullShot();
        label->set_visible(true);
        const auto labelOnly = fullShot();
        box->set_visible(true);
        int boxFirst, boxLast, labelFirst, labelLast;
        columns(*boxOnly, *bare, boxFirst, boxLast);
        columns(*labelOnly, *bare, labelFirst, labelLast);
        ASSERT_GE(boxLast, 0);
        ASSERT_GE(labelLast, 0);
        std::printf("%s: box columns %d-%d, label columns %d-%d\n", checked ? "checked" : "unchecked", boxFirst,
                    boxLast, labelFirst, labelLast);
        EXPECT_LT(boxLast, labelFirst) << "the box reaches over the label's first letter";
        EXPECT_LT(labelFirst - boxLast, 60) << "the box stands beside its label";
    }
}

// ---- the screen ----

TEST_F(OptionLists, TheSelectionWrapsAndIsThereAgainOnTheNextVisit) {
    ASSERT_NE(screen, nullptr);
    tap("Up");
    // Up from entry 0 lands on 3, so the list has four entries; the selected one is drawn at full
    // alpha and the others are dimmed to 0.6.
    EXPECT_EQ(options::OptionsState::curSelected, 3);
    EXPECT_EQ(screen->grpOptions->members[3]->text, "Gameplay");
    EXPECT_DOUBLE_EQ(screen->grpOptions->members[3]->alpha, 1);
    EXPECT_DOUBLE_EQ(screen->grpOptions->members[0]->alpha, 0.6);
    tap("Down");
    EXPECT_EQ(options::OptionsState::curSelected, 0);
    tap("Down");
    tap("Escape");
    ASSERT_GE(waitFor<MainMenuState>(120), 0);
    auto* again = openOptions();
    ASSERT_NE(again, nullptr);
    // The index is a static member, so it outlives the first screen and the new one opens on entry
    // 1. The arrows must already stand around that entry, 63 left of its label and 15 past its
    // right edge, without a key being pressed.
    EXPECT_EQ(options::OptionsState::curSelected, 1);
    const Alphabet& graphics = *again->grpOptions->members[1];
    EXPECT_DOUBLE_EQ(again->selectorLeft->x, graphics.x - 63);
    EXPECT_DOUBLE_EQ(again->selectorRight->x, graphics.x + graphics.get_width() + 15);
    EXPECT_DOUBLE_EQ(again->selectorLeft->y, graphics.y);
}

TEST_F(OptionLists, KeysDuringTheFadeInDoNothing) {
    auto* fresh = open<options::OptionsState>();
    ASSERT_NE(fresh, nullptr);
    // While a sub-state is open the screen does not act on keys. This check makes sure the fade-in
    // is really still there, otherwise the presses below would prove nothing.
    ASSERT_NE(fresh->subState, nullptr);  // the fade-in
    tap("Down");
    tap("Return");
    EXPECT_EQ(options::OptionsState::curSelected, 0);
    EXPECT_EQ(sub<options::BaseOptionsMenu>(), nullptr);
}

TEST_F(OptionLists, OnlyExactLabelsOpenAMenuAndTheHiddenOnesAreReachedByName) {
    ASSERT_NE(screen, nullptr);
    // These differ from a real label by case, a trailing space, a missing part or everything; the
    // comparison neither trims nor ignores case, so no menu opens.
    for (const char* label : {"gameplay", "Gameplay ", "Visuals", ""}) {
        screen->openSelectedSubstate(label);
        frame();
        EXPECT_EQ(screen->subState, nullptr) << '"' << label << '"';
    }
    // The note colours menu is no entry of the list, yet its label opens it, when the game
    // has it.
    screen->openSelectedSubstate("Note Colors");
    frame();
    // The menu is looked up by its class name at run time, so the test needs no header for it and
    // holds whether or not the class is registered.
    if (runtime::Type::resolveClass("options.NotesSubState")) {
        ASSERT_NE(screen->subState, nullptr);
        EXPECT_EQ(screen->subState->classInfo()->name(), "options.NotesSubState");
    } else {
        EXPECT_EQ(screen->subState, nullptr);
    }
    if (screen->subState) {
        // Closed with a frame to take effect, so that the next label is opened from the bare
        // screen again.
        screen->closeSubState();
        frame();
    }
    // The calibration screen is a screen of its own that replaces this one, after the fade.
    screen->openSelectedSubstate("Adjust Delay and Combo");
    // Waits at most 120 frames, about two seconds, and stops early once the screen has changed.
    // Without the calibration class all 120 pass and the options screen must still be the same
    // object.
    for (int i = 0; i < 120 && state<options::OptionsState>() == screen; ++i) frame();
    settle(2);
    if (runtime::Type::resolveClass("options.NoteOffsetState")) {
        ASSERT_TRUE(game->_state);
        EXPECT_EQ(game->_state->classInfo()->name(), "options.NoteOffsetState");
    } else {
        EXPECT_EQ(state<options::OptionsState>(), screen);
    }
}

}  // namespace
}  // namespace optionstest
