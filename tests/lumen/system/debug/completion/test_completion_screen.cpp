// The completion list in a real window: the rows, the highlight and the scroll bar as drawn,
// driven by key presses pushed as window-system events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/system/debug/DebuggerScreen.hpp"
#include "lumen/system/debug/completion/CompletionList.hpp"
#include "platform/BitmapData.hpp"

using namespace lumen;
using namespace lumen::test;
using runtime::Dynamic;

namespace {

// Colours without alpha, since the pixels are masked to their low 24 bits before they are
// compared. The first two are the colours of the shared row images.
constexpr uint32_t kNormal = 0x5F5F5F, kHighlight = 0x6D6D6D, kBar = 0x444444, kHandle = 0x222222;
constexpr int kLeft = 20, kBottom = 130, kRows = 5;
// 130 - 5 * 20 = 30. The list is placed by its bottom edge, so its top follows from the number of
// rows.
constexpr int kTop = kBottom - kRows * 20;

// Holds a list in the window's display container and remembers the chosen texts. The checks read
// pixels of the drawn picture at fixed places of the list.
class CompletionScreen : public DebuggerScreen {
protected:
    void SetUp() override {
        DebuggerScreen::SetUp();
        // Without a game there is no container to add the list to; the null checks in TearDown
        // cover the same case.
        if (!game) return;
        list = runtime::make<CompletionList>(kRows);
        list->completed = Dynamic::function([this](runtime::Args a) {
            chosen.push_back(a[0].toString());
            return Dynamic();
        });
        container->addChild(list.get());
    }
    void TearDown() override {
        // The list leaves the container before the base class takes down the container and the
        // game.
        if (list && container) container->removeChild(list.get());
        list = nullptr;
        DebuggerScreen::TearDown();
    }
    // The frame at the end matters: without it a picture taken next would not have the list in its
    // new state.
    void show(const std::vector<std::string>& texts) {
        std::vector<Dynamic> items(texts.begin(), texts.end());
        list->show(kLeft, Dynamic::array(std::move(items)));
        list->setY(kBottom);
        frame();
    }
    // Takes a key name and hides the base class's mouse press here. The frame lets the pushed
    // event reach the list and draws the result.
    void press(const char* key) {
        bmtest::pushNamedKey(key);
        frame();
    }
    // A row's background where no text is drawn (its right end).
    static uint32_t rowColor(const platform::BitmapData& s, int row) {
        // Column 145 of the 150 pixel row, halfway down its 20 pixels: clear of the short labels
        // used here and still left of the bar.
        return s.getPixel32(kLeft + 145, kTop + row * 20 + 10) & 0xFFFFFF;
    }
    // Pixels of a row's label area that are much lighter than the row: its text.
    static int textPixels(const platform::BitmapData& s, int row) {
        int lit = 0;
        // The row colours have a red of 95 or 109, so a limit of 180 counts glyph pixels and not
        // the row itself, highlighted or not.
        for (int x = kLeft + 4; x < kLeft + 140; ++x)
            for (int y = kTop + row * 20; y < kTop + row * 20 + 20; ++y) lit += red(s.getPixel32(x, y)) > 180 ? 1 : 0;
        return lit;
    }
    // Gives -1 when no row has the highlight colour. A row of some third colour fails too, so a
    // list drawn in the wrong place does not pass as one without a highlight.
    int highlightedRowOnScreen(const platform::BitmapData& s) {
        int found = -1;
        for (int row = 0; row < kRows; ++row) {
            const uint32_t c = rowColor(s, row);
            EXPECT_TRUE(c == kNormal || c == kHighlight) << "row " << row;
            if (c == kHighlight) {
                EXPECT_EQ(found, -1) << "two rows highlighted";
                found = row;
            }
        }
        return found;
    }
    // The handle's rows on the bar, top and bottom (inclusive) in window pixels.
    static std::pair<int, int> handleSpan(const platform::BitmapData& s) {
        // The bar begins at column 150, so 152 lies inside it. Each pixel down that column must be
        // handle or bar, and the result stays {-1, -1} if no handle is found.
        int first = -1, last = -1;
        for (int y = kTop; y < kBottom; ++y)
            if ((s.getPixel32(kLeft + 152, y) & 0xFFFFFF) == kHandle) {
                if (first < 0) first = y;
                last = y;
            } else {
                EXPECT_EQ(s.getPixel32(kLeft + 152, y) & 0xFFFFFF, kBar) << "y " << y;
            }
        return {first, last};
    }

    runtime::Ref<CompletionList> list;
    std::vector<std::string> chosen;
};

TEST_F(CompletionScreen, FilteredRankedAndChosenWithTheKeys) {
    show({"banana", "_name", "name", "Nail"});
    runtime::Ref<platform::BitmapData> s = shot();
    // The empty filter: the order given, first row highlighted, the last row empty.
    EXPECT_EQ(highlightedRowOnScreen(*s), 0);
    for (int row = 0; row < 4; ++row) EXPECT_GT(textPixels(*s, row), 10) << "row " << row;
    EXPECT_EQ(textPixels(*s, 4), 0);
    // Four candidates fit in five rows, so the handle covers the bar from 30 to 129.
    EXPECT_EQ(handleSpan(*s), std::make_pair(kTop, kBottom - 1));  // every candidate shows
    // Around it, the game's background.
    EXPECT_EQ(s->getPixel32(kLeft - 1, kTop + 5) & 0xFFFFFF, kBackground & 0xFFFFFF);
    EXPECT_EQ(s->getPixel32(kLeft + 30, kTop - 1) & 0xFFFFFF, kBackground & 0xFFFFFF);
    EXPECT_EQ(s->getPixel32(kLeft + 30, kBottom) & 0xFFFFFF, kBackground & 0xFFFFFF);
    // The bar begins at 150 and has ended by column 156.
    EXPECT_EQ(s->getPixel32(kLeft + 156, kTop + 5) & 0xFFFFFF, kBackground & 0xFFFFFF);

    list->set_filter(std::string("na"));
    // Checked before a frame is run: filtering and ranking happen in the setter, not in the
    // drawing.
    EXPECT_EQ(list->items.toString(), "[name,_name,Nail,banana]");
    press("Down");
    press("Down");
    s = keepShot("completion_list");
    // Two presses from "name" pass "_name" and stop at "Nail".
    EXPECT_EQ(highlightedRowOnScreen(*s), 2);
    EXPECT_TRUE(list->visible);
    press("Return");
    EXPECT_EQ(chosen, (std::vector<std::string>{"Nail"}));
    EXPECT_FALSE(list->visible);
    s = shot();
    // The place where the first row was shows the game again, so the hidden list is really no
    // longer drawn.
    EXPECT_EQ(s->getPixel32(kLeft + 30, kTop + 5) & 0xFFFFFF, kBackground & 0xFFFFFF);

    // Escape closes without choosing.
    show({"one", "two"});
    press("Down");
    press("Escape");
    EXPECT_FALSE(list->visible);
    // Still the one choice made with Return earlier.
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(CompletionScreen, TheWindowScrollsAndTheHandleFollows) {
    std::vector<std::string> texts;
    for (int i = 1; i <= 10; ++i) texts.push_back("candidate" + std::to_string(i));
    show(texts);
    runtime::Ref<platform::BitmapData> s = shot();
    // Five of ten candidates give a handle of 50 pixels, 30 to 79 in the window.
    EXPECT_EQ(handleSpan(*s), std::make_pair(kTop, kTop + 49));
    for (int i = 0; i < 4; ++i) press("Down");
    s = shot();
    EXPECT_EQ(highlightedRowOnScreen(*s), 4);
    EXPECT_EQ(list->lowerVisibleIndex, 0);
    press("Down");  // candidates 2 to 6 now
    s = keepShot("completion_list_scrolled");
    EXPECT_EQ(highlightedRowOnScreen(*s), 4);
    EXPECT_EQ(list->lowerVisibleIndex, 1);
    // One candidate of ten is above the window, so the handle sits 10 pixels lower with the same
    // length.
    EXPECT_EQ(handleSpan(*s), std::make_pair(kTop + 10, kTop + 59));
    press("Up");
    s = shot();
    // The selection goes from index 5 to 4, still inside the window 1 to 5, so the highlight moves
    // up one row and nothing scrolls.
    EXPECT_EQ(highlightedRowOnScreen(*s), 3);
    press("Return");
    // Index 4 is the fifth candidate, as the names count from 1.
    EXPECT_EQ(chosen, (std::vector<std::string>{"candidate5"}));
}

}  // namespace
