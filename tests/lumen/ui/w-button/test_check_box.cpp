// Check boxes in a running game, clicked with pushed mouse events: state, mark, callback and
// events, silent changes from code, params, label placement, colour and the mark on screen.

#include <gtest/gtest.h>

#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/text/LumTextBorderStyle.hpp"
#include "lumen/text/text_fixture.hpp"
#include "lumen/ui/w-button/WidgetWindow.hpp"
#include "platform/BitmapData.hpp"
#include "platform/TextField.hpp"
#include "runtime/Reflect.hpp"
#include "lumen/math/LumPoint.hpp"

using lumen::LumUICheckBox;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Each test gets one check box labelled "Loop" at (10, 20) in a live window and drives it by
// pushed clicks or by calls. The callback counter and the recorded events are checked separately,
// because some changes reach one and not the other.
class CheckBoxWindow : public wbutton::WidgetWindow {
protected:
    void SetUp() override {
        WidgetWindow::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this return the
        // box would still be built and added.
        if (IsSkipped()) return;
        box = make<LumUICheckBox>(10, 20, Dynamic(), Dynamic(), std::string("Loop"), 100, Dynamic(),
                                  [this] { ++callbacks; });
        add(box.get());
        frame();
    }
    void TearDown() override {
        // The fixture lets go of its reference before the base teardown runs, so the box is not
        // held past it.
        box = nullptr;
        WidgetWindow::TearDown();
    }
    // Somewhere on the row, right of the box over the label.
    void clickRow() { click(40, 28); }

    Ref<LumUICheckBox> box;
    int callbacks = 0;
};

TEST_F(CheckBoxWindow, ANewCheckBox) {
    EXPECT_EQ(box->box->x, 10);
    EXPECT_EQ(box->box->y, 20);
    EXPECT_EQ(box->mark->x, 10);
    EXPECT_EQ(box->button->x, 10);
    EXPECT_EQ(box->button->y, 20);
    EXPECT_EQ(box->box->get_width(), 16);
    EXPECT_FALSE(box->checked);
    EXPECT_FALSE(box->mark->visible);
    // 16 for the box, a gap of 2 and the label width of 100 passed in SetUp give 118.
    EXPECT_EQ(box->max_width, 118);
    EXPECT_EQ(box->button->get_width(), 118);
    lumen::LumUIText* label = box->getLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->color & 0xFFFFFF, 0xFFFFFF);
    EXPECT_EQ(label->get_size(), 8);
    EXPECT_EQ(label->get_alignment(), "left");
    EXPECT_EQ(label->borderStyle, lumen::LumTextBorderStyle::OUTLINE);
    // The offset is the box width plus the gap, negated: -(16 + 2).
    EXPECT_EQ(label->offset->x, -18);
    EXPECT_EQ(box->get_text(), "Loop");
}

TEST_F(CheckBoxWindow, AClickOnTheRowFlipsAndReports) {
    clickRow();
    EXPECT_TRUE(box->checked);
    EXPECT_TRUE(box->mark->visible);
    EXPECT_EQ(callbacks, 1);
    // The size is asserted before the indexing below, so a missing event ends the test instead of
    // reading past the vector.
    std::vector<wbutton::SentEvent> sent = take();
    // over and down from the row, then the check box's event, then the row's click.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2].name, "click_check_box");
    EXPECT_EQ(sent[2].sender, box.get());
    EXPECT_TRUE(sent[2].data.toBool());
    ASSERT_TRUE(sent[2].params.isArray());
    // The check box puts its record at the end of the params, hence back() and not a fixed index.
    const Dynamic last = sent[2].params.arr().items.back();
    EXPECT_EQ(runtime::Reflect::field(last, "name").toString(), "checked");
    // On this first click the record still holds false while the event's data is already true, so
    // the new state has to be read from data.
    EXPECT_FALSE(runtime::Reflect::field(last, "value").toBool());
    EXPECT_EQ(sent[3].name, "click_button");
    EXPECT_EQ(sent[3].sender, box->button.get());

    // Leaving the row first makes the next click start with a fresh over event. That keeps the
    // check box's event at index 2, and takeNames() drops what the move itself sent.
    moveTo(300, 200);
    takeNames();
    clickRow();
    EXPECT_FALSE(box->checked);
    EXPECT_FALSE(box->mark->visible);
    EXPECT_EQ(take()[2].data.toBool(), false);
}

TEST_F(CheckBoxWindow, CodeChangesAndRefusedClicks) {
    box->set_checked(true);
    EXPECT_TRUE(box->mark->visible);
    // A frame runs before the checks so that a report made during an update would be noticed too.
    frame();
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(takeNames(), "");

    box->set_visible(false);
    EXPECT_TRUE(box->mark->visible);  // the members keep their own flags
    clickRow();
    EXPECT_TRUE(box->checked);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(takeNames().find("click_check_box"), std::string::npos);
    box->set_visible(true);
    moveTo(300, 200);

    // Turning the broadcast off removes click_check_box alone: the state still flips, the callback
    // still runs and the inner button still sends its three events.
    box->broadcastToLumUI = false;
    takeNames();
    clickRow();
    EXPECT_FALSE(box->checked);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(takeNames(), "over_button down_button click_button");
    box->broadcastToLumUI = true;
    moveTo(300, 200);

    // The flag is handed on to the inner button, which then ignores the mouse: no event is sent
    // and the box keeps its state.
    box->set_skipButtonUpdate(true);
    EXPECT_TRUE(box->button->skipButtonUpdate);
    takeNames();
    clickRow();
    EXPECT_FALSE(box->checked);
    EXPECT_EQ(takeNames(), "");
}

TEST_F(CheckBoxWindow, ParamsGetTheCheckedRecord) {
    auto count = [](const Dynamic& list) { return list.arr().items.size(); };
    // A null list is replaced by a new one holding just the checked record.
    EXPECT_EQ(count(box->set_params(Dynamic())), 1u);
    Dynamic mine = Dynamic::array({Dynamic(std::string("id"))});
    // The record is appended to the caller's own array, and a second call does not look for an
    // earlier one: 1 item becomes 2, then 3.
    box->set_params(mine);
    EXPECT_EQ(count(mine), 2u);
    box->set_params(mine);
    EXPECT_EQ(count(mine), 3u);
    EXPECT_EQ(box->params.arr().items.front().toString(), "id");
}

TEST_F(CheckBoxWindow, LabelPlacementTextAndColour) {
    box->set_textX(5);
    // The extra distance adds to the default offset: -(16 + 2 + 5) = -23.
    EXPECT_EQ(box->getLabel()->offset->x, -23);
    box->set_textY(3);
    EXPECT_EQ(box->button->y, 23);

    box->set_text("A much longer label");
    EXPECT_EQ(box->getLabel()->text, "A much longer label");
    frame();
    const double textWidth = box->getLabel()->textField->get_textWidth();
    // This guards the next check, which would otherwise also hold for an unmeasured text of width
    // 0.
    EXPECT_GT(textWidth, 40);
    // The clickable width now follows the measured text and no longer the 100 given at
    // construction.
    EXPECT_EQ(box->button->get_width(), 16 + 2 + textWidth);

    box->set_color(0xFF0000);
    EXPECT_EQ(box->getLabel()->color & 0xFFFFFF, 0xFF0000);
    EXPECT_EQ(box->box->color & 0xFFFFFF, 0xFF0000);
    EXPECT_EQ(box->mark->color & 0xFFFFFF, 0xFF0000);
    moveTo(40, 28);  // a state change puts the label back to white
    EXPECT_EQ(box->getLabel()->color & 0xFFFFFF, 0xFFFFFF);
}

TEST_F(CheckBoxWindow, TheMarkAndLabelShowOnScreen) {
    // Counts pure black and pure white pixels in a 12 x 12 square, x 12..23 and y 22..33. That is
    // the 16 x 16 box at (10, 20) less a 2 pixel rim, so the box's border stays out of the count.
    auto darkInBox = [this] {
        const Ref<platform::BitmapData> px = screen();
        int dark = 0, white = 0;
        for (int y = 22; y < 34; ++y)
            for (int x = 12; x < 24; ++x) {
                const uint32_t c = px->getPixel32(x, y) & 0xFFFFFF;
                if (c == 0) ++dark;
                if (c == 0xFFFFFF) ++white;
            }
        return std::make_pair(dark, white);
    };
    const auto before = darkInBox();
    // The square has 144 pixels, so more than half must be white.
    EXPECT_GT(before.second, 80);  // the white inside of the box
    clickRow();
    // The pointer leaves the row so that both pictures are taken without a hover.
    moveTo(300, 200);
    const auto after = darkInBox();
    EXPECT_GT(after.first, before.first + 10);  // the tick
    // The label stands right of the box: light text (thin glyphs blend with their outline).
    const Ref<platform::BitmapData> px = screen();
    // The scan starts at x 28, which is 10 + 16 + 2, just past the box and the gap, so white
    // pixels of the box cannot be counted as text.
    int text = 0;
    for (int y = 20; y < 36; ++y)
        for (int x = 28; x < 80; ++x)
            if (text_test::near(px->getPixel32(x, y), 0xFFFFFF, 0x60)) ++text;
    EXPECT_GT(text, 5);
}

}  // namespace
