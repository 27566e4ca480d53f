// The chart editor's question box over a screen: OK goes ahead and closes, CANCEL closes and
// does nothing else, the accept-at-once flag goes ahead without showing anything; its rounded
// panel on screen; over the chart editor, its OK click does not reach the grid beneath.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/editors/ChartInputFixture.hpp"
#include "game/menus/MenuFixture.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumButton.hpp"
#include "platform/BitmapData.hpp"
#include "source/MusicBeatState.hpp"
#include "source/Prompt.hpp"
#include "platform/TestWindow.hpp"

namespace {

using lumen::LumG;
namespace fs = std::filesystem;

class PromptWindow : public menutest::MenuWindow {
protected:
    void SetUp() override {
        MenuWindow::SetUp();
        if (!game) return;
        screen = open<MusicBeatState>();
        settle(50);  // the fade-in over
    }
    // Opens the prompt over the screen and lets it set itself up. The test holds it: a prompt
    // that goes ahead at once closes, and its screen lets go of it.
    runtime::Ref<Prompt> ask(bool goAnyway, Prompt::Action cancel = nullptr) {
        auto prompt = runtime::make<Prompt>("This action will clear current progress.\n\nProceed?", 0,
                                            [this] { ++accepted; }, std::move(cancel), goAnyway);
        screen->openSubState(prompt.get());
        frame();
        frame();
        return prompt;
    }
    bool isOpen() const { return screen->subState != nullptr; }

    MusicBeatState* screen = nullptr;
    int accepted = 0;
};

TEST_F(PromptWindow, OkGoesAheadOnceAndCloses) {
    runtime::Ref<Prompt> prompt = ask(false);
    ASSERT_TRUE(isOpen());
    EXPECT_EQ(accepted, 0);
    ASSERT_TRUE(prompt->buttonAccept && prompt->buttonNo);
    EXPECT_EQ(prompt->buttonAccept->get_text().value_or(""), "OK");
    EXPECT_EQ(prompt->buttonNo->get_text().value_or(""), "CANCEL");
    // Centred on the game: the panel with its 2-pixel black border, the buttons 30 above its foot.
    EXPECT_DOUBLE_EQ(prompt->panel->x, 490);
    EXPECT_DOUBLE_EQ(prompt->panel->y, 285);
    EXPECT_DOUBLE_EQ(prompt->panelbg->x, 488);
    EXPECT_DOUBLE_EQ(prompt->panelbg->y, 283);
    EXPECT_DOUBLE_EQ(prompt->buttonAccept->y, 405);
    EXPECT_DOUBLE_EQ(prompt->buttonNo->y, 405);
    EXPECT_LT(prompt->buttonAccept->x, prompt->buttonNo->x);

    clickWidget(*prompt->buttonAccept);
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(isOpen());
    settle(3);
    EXPECT_EQ(accepted, 1);
}

TEST_F(PromptWindow, CancelClosesWithoutGoingAhead) {
    struct Case {
        const char* what;
        bool withCancelAction;
    } cases[] = {{"no cancel action", false}, {"a cancel action", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int refused = 0;
        runtime::Ref<Prompt> prompt = ask(false, c.withCancelAction ? Prompt::Action([&refused] { ++refused; }) : nullptr);
        ASSERT_TRUE(isOpen());
        clickWidget(*prompt->buttonNo);
        EXPECT_EQ(accepted, 0);
        EXPECT_EQ(refused, c.withCancelAction ? 1 : 0);
        EXPECT_FALSE(isOpen());
    }
}

TEST_F(PromptWindow, AcceptAtOnceShowsNothing) {
    runtime::Ref<Prompt> prompt = ask(true);
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(prompt->panel);
    EXPECT_FALSE(isOpen());
    settle(3);
    EXPECT_EQ(accepted, 1);
}

TEST_F(PromptWindow, LabelsGivenReplaceOkAndCancel) {
    auto prompt = runtime::make<Prompt>("?", 0, nullptr, nullptr, false, std::string("Yes"), std::string("No"));
    EXPECT_EQ(prompt->buttonAccept->get_text().value_or(""), "Yes");
    EXPECT_EQ(prompt->buttonNo->get_text().value_or(""), "No");
}

TEST_F(PromptWindow, RoundedPanelOnScreen) {
    runtime::Ref<Prompt> prompt = ask(false);
    ASSERT_TRUE(prompt->panel);
    const platform::BitmapData& panel = *prompt->panel->get_pixels();
    const uint32_t grey = 0xFF999999u;
    // Each corner: the outermost pixel and the one in from it cut away, the rounding's first
    // row reaching in from the edge.
    struct Corner {
        int x, y;
        uint32_t expected;
    } pixels[] = {{0, 0, 0}, {1, 1, 0}, {8, 1, grey}, {299, 0, 0}, {291, 1, grey}, {0, 149, 0},
                  {1, 148, 0}, {8, 148, grey}, {299, 149, 0}, {150, 75, grey}, {10, 0, grey}, {0, 10, grey}};
    for (const Corner& c : pixels) EXPECT_EQ(panel.getPixel32(c.x, c.y), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(prompt->panelbg->get_pixels()->getPixel32(152, 0), 0xFF000000u);

    const fs::path folder = home_ / "artefacts" / "editors";
    fs::create_directories(folder);
    auto shot = fullShot();
    shot->savePng((folder / "chart_prompt.png").string());
    const auto rgb = [&](int x, int y) { return shot->getPixel32(x, y) & 0xFFFFFFu; };
    EXPECT_EQ(rgb(640, 300), 0x999999u);  // the panel
    EXPECT_EQ(rgb(640, 284), 0x000000u);  // the black border above it
    EXPECT_NE(rgb(490, 285), 0x999999u);  // its cut corner
    // The text, dark on the grey, somewhere in the panel's upper half.
    int text = 0;
    for (int y = 290; y < 370; ++y)
        for (int x = 500; x < 780; ++x) text += rgb(x, y) != 0x999999u;
    EXPECT_GT(text, 50);
}

// ---- over the chart editor ----

using charttest::ChartingState;
using runtime::Dynamic;

class PromptOverGrid : public charttest::ChartInputWindow {
protected:
    int notesInChart() const {
        int n = 0;
        const Dynamic sections = chartField("notes");
        for (int i = 0; i < sections.arr().length(); ++i) n += sectionNotes(i).arr().length();
        return n;
    }
};

TEST_F(PromptOverGrid, OkOverTheGridPlacesNoNote) {
    ChartingState* ed = openEditor(charttest::smallChart());
    ASSERT_NE(ed, nullptr);
    showTab("Song");
    const int notes = notesInChart();
    // Across the button, with the press and release one frame apart or arriving together.
    const struct {
        double across;
        bool together;
    } tries[] = {{0.1, false}, {0.5, false}, {0.9, false}, {0.1, true}, {0.5, true}, {0.9, true}};
    for (const auto& t : tries) {
        SCOPED_TRACE(testing::Message() << t.across << (t.together ? " together" : " apart"));
        clickWidget(*button("Song", "Clear events"));
        auto* prompt = dynamic_cast<Prompt*>(ed->subState.get());
        ASSERT_NE(prompt, nullptr);
        const lumen::LumButton& ok = *prompt->buttonAccept;
        const double x = ok.x + ok.get_width() * t.across, y = ok.y + ok.get_height() / 2;
        ASSERT_TRUE(ed->gridBG);
        const auto [gridX, gridY] = onScreen(ed->gridBG->x, ed->gridBG->y);
        ASSERT_TRUE(x > gridX && x < gridX + ed->gridBG->width && y > gridY) << "the button stands over the grid";
        const auto [wx, wy] = window(x, y);
        bmtest::pushMotion(wx, wy);
        frame();
        bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, wx, wy);
        if (!t.together) frame();
        bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_LEFT, wx, wy);
        settle(4);
        EXPECT_EQ(ed->subState, nullptr) << "OK closes the prompt";
        EXPECT_EQ(notesInChart(), notes) << "the click went through to the grid";
    }
    // The grid itself still takes a click there once the prompt is gone.
    clickAt(ed->gridBG->x + 1 - LumG::camera->scroll->x + ChartingState::GRID_SIZE * 2, 415);
    settle(2);
    EXPECT_EQ(notesInChart(), notes + 1);
}

}  // namespace
