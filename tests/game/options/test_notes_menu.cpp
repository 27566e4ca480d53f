// The note colours menu over a menu in a real window, keys pushed as SDL events: rows and
// columns wrap, accept starts editing one value, a tap moves it by one and a held key runs
// it on after half a second up to its limit, reset clears a row or a value, and the preview
// note of the row shows the change at once. Over the play screen, a changed lane colour is
// the colour of that lane's notes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OptionsArtefacts.hpp"
#include "OptionsPlay.hpp"
#include "support/ScreenText.hpp"
#include "game/chg/SubScreenWindow.hpp"
#include "lumen/LumSprite.hpp"
#include "source/AlphaCharacter.hpp"
#include "source/Alphabet.hpp"
#include "source/ColorSwap.hpp"
#include "source/options/NotesSubState.hpp"

using options::NotesSubState;
using runtime::Dynamic;

namespace {

int hsv(int row, int column) { return ClientPrefs::arrowHSV.arr().get(row).arr().get(column).toInt(); }

// Mean colour of a box of the picture, in game pixels.
struct Mean {
    double r = 0, g = 0, b = 0;
};
template <class Pick>
Mean meanOver(const platform::BitmapData& shot, Pick&& at, double x0, double y0, double w, double h) {
    Mean m;
    int n = 0;
    for (double y = y0; y < y0 + h; y += 2)
        for (double x = x0; x < x0 + w; x += 2) {
            const uint32_t c = at(shot, x, y);
            m.r += (c >> 16) & 0xFF;
            m.g += (c >> 8) & 0xFF;
            m.b += c & 0xFF;
            ++n;
        }
    if (n) m.r /= n, m.g /= n, m.b /= n;
    return m;
}

class NotesMenu : public chgtest::SubScreenWindow {
protected:
    void SetUp() override {
        NotesSubState::curSelected = 0;
        NotesSubState::typeSelected = 0;
        SubScreenWindow::SetUp();
    }
    void TearDown() override {
        NotesSubState::curSelected = 0;
        NotesSubState::typeSelected = 0;
        SubScreenWindow::TearDown();
    }
    NotesSubState* openMenu() {
        hush();
        screen = open(runtime::make<NotesSubState>());
        settle(5);  // past the frames in which accept is ignored
        return screen;
    }
    std::string shown(int row, int column) const { return screen->grpNumbers->members[size_t(row * 3 + column)]->text; }
    NotesSubState* screen = nullptr;
};

TEST_F(NotesMenu, RowsAndColumnsWrapAndTheSelectionOutlivesTheMenu) {
    hush();
    screen = open(runtime::make<NotesSubState>());
    EXPECT_EQ(playing("scrollMenu"), 1);
    ASSERT_EQ(screen->grpNotes->members.size(), 4u);
    ASSERT_EQ(screen->grpNumbers->members.size(), 12u);
    ASSERT_EQ(screen->shaderArray.size(), 4u);
    // Accept within the first frames does nothing.
    tap("Return");
    EXPECT_FALSE(screen->changingNote);
    settle(4);

    tap("Up");
    EXPECT_EQ(NotesSubState::curSelected, 3);
    // The selected note is whole and bright, the band and the header follow it.
    const auto& note = *screen->grpNotes->members[3];
    EXPECT_DOUBLE_EQ(note.alpha, 1);
    EXPECT_DOUBLE_EQ(note.scale->x, 1);
    EXPECT_DOUBLE_EQ(screen->grpNotes->members[0]->alpha, 0.6);
    EXPECT_DOUBLE_EQ(screen->grpNotes->members[0]->scale->x, 0.75);
    EXPECT_DOUBLE_EQ(screen->blackBG->y, note.y - 20);
    EXPECT_DOUBLE_EQ(screen->hsbText->y, note.y - 70);
    tap("Down");
    EXPECT_EQ(NotesSubState::curSelected, 0);
    tap("Left");
    EXPECT_EQ(NotesSubState::typeSelected, 2);
    tap("Right");
    EXPECT_EQ(NotesSubState::typeSelected, 0);
    tap("Right");
    tap("Down");
    EXPECT_DOUBLE_EQ(screen->grpNumbers->members[1 * 3 + 1]->alpha, 1);
    EXPECT_DOUBLE_EQ(screen->grpNumbers->members[0]->alpha, 0.6);

    tap("Escape");
    EXPECT_FALSE(isOpen());
    openMenu();
    EXPECT_EQ(NotesSubState::curSelected, 1);
    EXPECT_EQ(NotesSubState::typeSelected, 1);
}

TEST_F(NotesMenu, EditingTapsHoldsClampsAndResets) {
    openMenu();
    tap("Return");
    ASSERT_TRUE(screen->changingNote);
    // Every other value and note is hidden while one is edited.
    EXPECT_DOUBLE_EQ(screen->grpNumbers->members[0]->alpha, 1);
    EXPECT_DOUBLE_EQ(screen->grpNumbers->members[1]->alpha, 0);
    EXPECT_DOUBLE_EQ(screen->grpNotes->members[1]->alpha, 0);

    tap("Right");
    EXPECT_EQ(hsv(0, 0), 1);
    EXPECT_EQ(shown(0, 0), "1");
    tap("Left");
    tap("Left");
    EXPECT_EQ(hsv(0, 0), -1);
    EXPECT_EQ(shown(0, 0), "-1");
    EXPECT_DOUBLE_EQ(screen->shaderArray[0]->hue, -1 / 360.0);

    // Held: one at once, then 90 a second after half a second, never past 180.
    bmtest::pushNamedKeyDown("Right");
    for (int i = 0; i < 40; ++i) frame();  // 0.68 s
    const int early = hsv(0, 0);
    EXPECT_GT(early, 5);
    EXPECT_LT(early, 25);
    for (int i = 0; i < 200; ++i) frame();
    EXPECT_EQ(hsv(0, 0), 180);
    EXPECT_EQ(shown(0, 0), "180");
    EXPECT_DOUBLE_EQ(screen->shaderArray[0]->hue, 0.5);
    hush();
    bmtest::pushNamedKeyUp("Right");
    frame();
    EXPECT_EQ(playing("scrollMenu"), 1);
    EXPECT_DOUBLE_EQ(screen->holdTime, 0);

    // Reset while editing clears only the edited value.
    ClientPrefs::arrowHSV.arr().items[0].arr().items[1] = Dynamic(40);
    tap("R");
    EXPECT_EQ(hsv(0, 0), 0);
    EXPECT_EQ(hsv(0, 1), 40);
    // Accept leaves editing with both sounds; the others are dimmed again, not hidden.
    hush();
    tap("Return");
    EXPECT_FALSE(screen->changingNote);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(playing("cancelMenu"), 1);
    EXPECT_DOUBLE_EQ(screen->grpNumbers->members[1]->alpha, 0.6);
    // Reset while browsing clears the whole row.
    ClientPrefs::arrowHSV.arr().items[0].arr().items[2] = Dynamic(-30);
    tap("R");
    for (int c = 0; c < 3; ++c) EXPECT_EQ(hsv(0, c), 0) << c;
    EXPECT_EQ(shown(0, 1), "0");
}

// A key held over exactly so many engine steps of 1/60 s: the step that takes the hold to half
// a second already moves the value on, so each count is one step of the run more than if the
// run started a frame later (90, -50 and 178).
TEST_F(NotesMenu, TheHeldRunStartsOnTheStepThatReachesHalfASecond) {
    openMenu();
    tap("Return");
    ASSERT_TRUE(screen->changingNote);
    auto step = [&] {
        game->_accumulator = 0;  // one engine step this frame, never two
        frame();
        ASSERT_DOUBLE_EQ(lumen::LumG::elapsed, 1 / 60.0);
    };
    struct Case {
        int column;
        const char* key;
        int steps, stored;
    } cases[] = {{0, "Right", 90, 91}, {1, "Left", 90, -51}, {0, "Right", 149, 180}};
    for (const Case& c : cases) {
        NotesSubState::typeSelected = c.column;
        screen->resetValue(0, c.column);
        bmtest::pushNamedKeyDown(c.key);
        for (int i = 0; i < c.steps; ++i) step();
        EXPECT_EQ(hsv(0, c.column), c.stored) << c.key << " held " << c.steps << " steps";
        EXPECT_EQ(shown(0, c.column), std::to_string(c.stored));
        bmtest::pushNamedKeyUp(c.key);
        step();
        EXPECT_DOUBLE_EQ(screen->holdTime, 0);
        EXPECT_EQ(hsv(0, c.column), c.stored);
    }
}

TEST_F(NotesMenu, ValuesRoundHalfUpAndStayInsideTheirLimits) {
    openMenu();
    struct Case {
        int column;
        double start, change;
        int stored;
    } cases[] = {
        {0, 0, -0.5, 0}, {0, 0, 0.5, 1}, {0, 0, -1.5, -1}, {0, 170, 30, 180}, {0, -170, -30, -180},
        {1, 90, 20, 100}, {2, -90, -40, -100}, {1, 100, 0.4, 100},
    };
    for (const Case& c : cases) {
        NotesSubState::typeSelected = c.column;
        screen->curValue = c.start;
        screen->updateValue(c.change);
        EXPECT_EQ(hsv(0, c.column), c.stored) << c.start << " + " << c.change;
        EXPECT_EQ(shown(0, c.column), std::to_string(c.stored));
    }
    // The clamp tests the rounded value: 100.4 stays as it is.
    EXPECT_DOUBLE_EQ(screen->curValue, 100.4);
}

TEST_F(NotesMenu, ThePreviewNoteShowsTheNewColourAtOnce) {
    openMenu();
    const auto& note = *screen->grpNotes->members[0];
    const double cx = note.x + note.width * 0.35, cy = note.y + note.height * 0.35;
    const double w = note.width * 0.3, h = note.height * 0.3;
    auto pick = [](const platform::BitmapData& s, double x, double y) { return s.getPixel32(int(x), int(y)); };
    const auto before = fullShot();
    ASSERT_TRUE(before);
    optstest::keepPicture(home_, *before, "note_colours_menu");
    // The tinted background, the dark band behind the selected row and the row's values.
    const uint32_t bg = before->getPixel32(1200, int(screen->blackBG->y + 10));
    EXPECT_GT(chgtest::channel(bg, 16), chgtest::channel(bg, 8));  // pink-violet: red and blue over green
    EXPECT_GT(chgtest::channel(bg, 0), chgtest::channel(bg, 8));
    const uint32_t band = before->getPixel32(1000, int(screen->blackBG->y + 10));
    EXPECT_LT(chgtest::channel(band, 16), chgtest::channel(bg, 16) - 30);
    const Mean purple = meanOver(*before, pick, cx, cy, w, h);
    EXPECT_GT(purple.b, purple.g + 30);  // the left lane's note is purple

    tap("Return");
    bmtest::pushNamedKeyDown("Right");
    for (int i = 0; i < 90; ++i) frame();  // about +90 degrees
    bmtest::pushNamedKeyUp("Right");
    frame();
    ASSERT_GT(hsv(0, 0), 60);
    ASSERT_LT(hsv(0, 0), 150);
    const auto after = fullShot();
    ASSERT_TRUE(after);
    optstest::keepPicture(home_, *after, "note_colours_menu_editing");
    const Mean shifted = meanOver(*after, pick, cx, cy, w, h);
    // Purple turned a quarter round goes yellow: blue now the weakest channel.
    EXPECT_LT(shifted.b, shifted.r - 30);
    EXPECT_LT(shifted.b, shifted.g - 30);
}

// The column heading stands at its place, right of the values, and ends inside the screen:
// its last letter is whole, and the screen's right edge shows none of its dark ink.
TEST_F(NotesMenu, TheHeadingEndsInsideTheScreen) {
    openMenu();
    const Alphabet& heading = *screen->hsbText;
    ASSERT_EQ(heading.text, "Hue    Saturation  Brightness");
    ASSERT_FALSE(heading.letters.empty());
    const auto shot = fullShot();
    ASSERT_TRUE(shot);
    optstest::keepPicture(home_, *shot, "note_colours_heading");
    // Where a letter is drawn: its box moved back by its drawing offset.
    const AlphaCharacter& last = *heading.letters.back();
    const double left = last.x - last.offset->x, right = left + last.width;
    EXPECT_LE(right, 1270) << "the last letter's right edge";
    const int top = int(last.y - last.offset->y), bottom = int(top + last.height);
    auto darkIn = [&](int x0, int x1) {
        int n = 0;
        for (int y = std::max(0, top); y < std::min(720, bottom); ++y)
            for (int x = x0; x < x1; ++x) n += !bmtest::isLit(shot->getPixel32(x, y), 3 * 40);
        return n;
    };
    EXPECT_GT(darkIn(int(left), int(right)), 20) << "the last letter is drawn";
    EXPECT_EQ(darkIn(1276, 1280), 0) << "no letter reaches the right edge";
}

// A lane's colour changed in the menu over the play screen colours that lane's notes.
class NoteColoursInPlay : public optstest::OptionsPlay {};

TEST_F(NoteColoursInPlay, AChangedLaneColourIsTheColourOfThatLanesNotes) {
    NotesSubState::curSelected = 0;
    NotesSubState::typeSelected = 0;
    auto pick = [](const platform::BitmapData& s, double x, double y) { return s.getPixel32(int(x), int(y)); };
    auto noteColour = [&](int lane, const char* keep = nullptr) {
        Note* n = note(Conductor::songPosition + 5000, lane);
        n->set_noteType(Dynamic(""));  // as the chart's notes are made: the lane's colour
        n->copyX = n->copyY = false;   // stays where it is put
        n->set_x(200 + 200 * lane);
        n->set_y(300);
        const auto s = fullShot();
        EXPECT_TRUE(s);
        if (s && keep) optstest::keepPicture(home_, *s, keep);
        const Mean m = s ? meanOver(*s, pick, n->x + n->width * 0.35, n->y + n->height * 0.35, n->width * 0.3,
                                    n->height * 0.3)
                         : Mean{};
        n->kill();
        return m;
    };
    const Mean before = noteColour(0);
    const Mean blueBefore = noteColour(1);
    EXPECT_GT(before.b, before.g + 30);

    auto menu = runtime::make<NotesSubState>();
    ps->openSubState(menu.get());
    settle(6);
    tapKey("Return");
    holdKey("Right", 90);
    tapKey("Escape");  // out of editing
    tapKey("Escape");  // out of the menu
    ASSERT_EQ(ps->subState, nullptr);
    ASSERT_GT(hsv(0, 0), 60);

    const Mean after = noteColour(0, "note_colours_in_play");
    EXPECT_LT(after.b, after.r - 30);
    EXPECT_LT(after.b, after.g - 30);
    // The other lanes keep their colour.
    const Mean blueAfter = noteColour(1);
    EXPECT_NEAR(blueAfter.b, blueBefore.b, 8);
    EXPECT_NEAR(blueAfter.r, blueBefore.r, 8);
    NotesSubState::curSelected = 0;
}

}  // namespace
