// The pop-up over a screen: its built-in layout, the quick set-up of title, body and buttons,
// the parameters it adds to events, and the answer a button click gives the screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIStateHarness.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIAssets.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIPopup.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumUI;
using lumen::LumUIPopup;
using runtime::Dynamic;
using ui_states_test::Screen;

namespace {

using Popup = ui_states_test::BridgedPopup;

// Opens the bridged pop-up over the logging screen and reads its widgets back, so a test can
// compare plain text and flags.
class PopupTest : public ui_states_test::UIStateHarness {
protected:
    // Without labels quickSetup is not called at all, whereas an empty list still calls it with
    // title and body. The call has to come before open, because the set-up is applied when the
    // pop-up first opens.
    Popup& openPopup(std::optional<std::vector<std::string>> labels = std::nullopt) {
        begin();
        popup = runtime::make<Popup>();
        if (labels) popup->quickSetup("T", "B", *labels);
        open(popup.get());
        EXPECT_EQ(current<Screen>()->subState.get(), popup.get());
        return *popup;
    }
    // Gives null for a missing asset as well as for one that is not a button, so callers that
    // dereference it rely on the button being there.
    lumen::LumUIButton* button(int i) {
        return dynamic_cast<lumen::LumUIButton*>(popup->_ui->getAsset("btn" + std::to_string(i)));
    }
    // Marker texts stand in for a missing button or label, so a comparison fails with a readable
    // value and does not crash.
    std::string label(int i) {
        lumen::LumUIButton* b = button(i);
        if (!b) return "<none>";
        auto* text = dynamic_cast<lumen::LumText*>(b->label.get());
        return text ? text->text : "<no label>";
    }
    // A missing button and a hidden one both count as not shown.
    bool shown(int i) { return button(i) && button(i)->visible; }
    std::string text(const char* name) {
        auto* t = dynamic_cast<lumen::LumUIText*>(popup->_ui->getAsset(name));
        return t ? t->text : "<none>";
    }
    // Keeps a reference in the fixture, so the pop-up can still be examined after the screen has
    // closed it.
    runtime::Ref<Popup> popup;
};

TEST_F(PopupTest, WithoutQuickSetUpTheBuiltInLayoutShowsOneOkButton) {
    Popup& p = openPopup();
    EXPECT_EQ(p._xml_id, std::optional<std::string>(lumen::LumUIAssets::XML_DEFAULT_POPUP_ID));
    EXPECT_EQ(p._ui->get_currMode(), "1btn");
    EXPECT_EQ(text("title"), "Alert!");
    // Checks only how the text begins, so the rest of the filler may change.
    EXPECT_EQ(text("body").rfind("Lorem ipsum dolor sit amet", 0), 0u);
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
    EXPECT_FALSE(shown(2));
    EXPECT_EQ(label(0), "Ok");
    EXPECT_EQ(p.scrollFactor->x, 0);
    EXPECT_EQ(p.scrollFactor->y, 0);
}

// The number of labels picks the mode, and marks in angle brackets become localised words. Both
// happen on opening, so the results are read from the built widgets.
TEST_F(PopupTest, QuickSetUpChoosesTheModeAndLabelsTheButtons) {
    struct Case {
        std::vector<std::string> labels;
        const char* mode;
        std::vector<std::string> expect;  // labels of btn0..btn2 (hidden ones as the layout localised them)
        std::vector<bool> visible;
    };
    // Four labels do not select a mode of their own and end in "1btn", though the first three are
    // still written to the buttons. Marks are matched with their exact case, so "<YES>" stays as
    // it is, and an empty list leaves the layout's own "Ok".
    const Case cases[] = {
        {{"<yes>", "<no>", "<cancel>"}, "3btn", {"Yes", "No", "Cancel"}, {true, true, true}},
        {{"Go on", "<cancel>"}, "2btn", {"Go on", "Cancel", "Cancel"}, {true, true, false}},
        {{"Sure"}, "1btn", {"Sure", "No", "Cancel"}, {true, false, false}},
        {{"a", "b", "c", "d"}, "1btn", {"a", "b", "c"}, {true, false, false}},
        {{}, "1btn", {"Ok", "No", "Cancel"}, {true, false, false}},
        {{"<YES>"}, "1btn", {"<YES>", "No", "Cancel"}, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode + std::string(" with ") + std::to_string(c.labels.size()) + " labels");
        // Restarts the engine for each case. The framework calls SetUp before the body and
        // TearDown after it, so this pair in between keeps the calls balanced.
        TearDown();
        SetUp();
        Popup& p = openPopup(c.labels);
        EXPECT_EQ(p._ui->get_currMode(), c.mode);
        for (int i = 0; i < 3; ++i) {
            // Hidden buttons are compared too, because their labels are set whether or not the
            // mode shows them.
            EXPECT_EQ(label(i), c.expect[i]) << "btn" << i;
            EXPECT_EQ(shown(i), c.visible[i]) << "btn" << i;
        }
        EXPECT_EQ(text("title"), "T");
        EXPECT_EQ(text("body"), "B");
        EXPECT_FALSE(p._quickSetupParams.has_value()) << "consumed";
    }
}

// The set-up is read only at the first opening. A pop-up opened again keeps its old title and
// labels, so different content needs a new pop-up.
TEST_F(PopupTest, AQuickSetUpAfterTheFirstOpeningChangesNothing) {
    Popup& p = openPopup(std::vector<std::string>{"One"});
    // Without this the screen would destroy the pop-up on closing, and there would be nothing left
    // to open again.
    current<Screen>()->destroySubStates = false;  // kept for opening again
    p.close();
    // Closing is only requested by close; this frame carries it out, so the pop-up is free to be
    // opened again.
    frame(kFrameMs);
    p.quickSetup("X", "Y", {"<yes>", "<no>"});
    open(&p);
    EXPECT_EQ(label(0), "One");
    EXPECT_EQ(text("title"), "T");
    EXPECT_TRUE(p._quickSetupParams.has_value()) << "kept, never applied";
}

// Events pass through the pop-up, which appends its own params to those the sender gave. Input
// events stop there, and a click is turned into one click_popup event for the screen.
TEST_F(PopupTest, ThePopupsParamsFollowThoseOfEveryEvent) {
    Popup& p = openPopup();
    p.params = Dynamic::array({Dynamic(7)});
    Screen& screen = *current<Screen>();
    // Throws away what the screen logged while opening, so the comparisons below see only the
    // events sent here.
    screen.received.clear();
    auto plain = runtime::make<lumen::LumSprite>();
    LumUI::event("change_input_text", plain.get(), Dynamic(), Dynamic::array({Dynamic(0)}));
    LumUI::event("change_input_text", plain.get(), Dynamic(), Dynamic());
    // A button click arrives with the button's own params first and answers the screen.
    LumUI::event("click_button", button(0), Dynamic(), button(0)->params);
    ASSERT_EQ(ids(screen.received), std::vector<std::string>{"click_popup"});
    const ui_states_test::Received& answer = screen.received[0];
    // The screen sees the pop-up as the sender and learns which button was pressed from the data.
    EXPECT_EQ(answer.sender, &p);
    EXPECT_EQ(answer.data.toInt(), 0);
    ASSERT_TRUE(answer.params.isArray());
    // The button's 0 comes first and the pop-up's 7 second, so the number that identifies the
    // button stays at index 0. The size is asserted before the items are indexed.
    ASSERT_EQ(answer.params.arr().items.size(), 2u);
    EXPECT_EQ(answer.params.arr().items[0].toInt(), 0);
    EXPECT_EQ(answer.params.arr().items[1].toInt(), 7);
    // A click that came without params answers with the pop-up's alone.
    screen.received.clear();
    // No frame has run since the first click, so the pop-up is still open and can answer a second
    // time.
    LumUI::event("click_button", button(0), Dynamic(), Dynamic());
    ASSERT_EQ(ids(screen.received), std::vector<std::string>{"click_popup"});
    EXPECT_EQ(screen.received[0].params.toString(), Dynamic::array({Dynamic(7)}).toString());
    // Four events were sent, and the range leaves out the last one, the second click. The pop-up
    // logs an event before handling it, so the input events appear here although the screen never
    // got them.
    std::vector<std::string> sent(p.heard.end() - 4, p.heard.end() - 1);
    EXPECT_EQ(sent, (std::vector<std::string>{"change_input_text", "change_input_text", "click_button"}));
}

// The number in the answer comes from the params of each button in the layout, so all three are
// clicked in turn.
TEST_F(PopupTest, EachButtonAnswersWithItsNumberAndThePopupCloses) {
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TearDown();
        SetUp();
        openPopup(std::vector<std::string>{"<yes>", "<no>", "<cancel>"});
        Screen& screen = *current<Screen>();
        screen.received.clear();
        LumUI::event("click_button", button(i), Dynamic(), button(i)->params);
        ASSERT_EQ(ids(screen.received), std::vector<std::string>{"click_popup"});
        EXPECT_EQ(screen.received[0].data.toInt(), i);
        // The answer arrives during the click itself, while the closing waits for the next frame.
        frame(kFrameMs);
        EXPECT_EQ(screen.subState, nullptr) << "closed after answering";
    }
}

// An answer needs a button as the sender and a first parameter that is a number or a known mark.
// Failing either, the pop-up neither tells the screen nor closes.
TEST_F(PopupTest, ClicksThatDoNotAnswerLeaveItOpen) {
    Popup& p = openPopup();
    Screen& screen = *current<Screen>();
    screen.received.clear();
    auto plain = runtime::make<lumen::LumSprite>();
    LumUI::event("click_button", plain.get(), Dynamic(), Dynamic::array({Dynamic(1)}));  // no button
    LumUI::event("click_button", button(0), Dynamic(), Dynamic());                         // no params
    LumUI::event("click_button", button(0), Dynamic(), Dynamic::array({Dynamic("other")}));
    // Lets a closing that was wrongly requested take effect before the sub-state is checked.
    frame(kFrameMs);
    EXPECT_TRUE(screen.received.empty());
    EXPECT_EQ(screen.subState.get(), &p);
    // Text marks answer too.
    LumUI::event("click_button", button(0), Dynamic(), Dynamic::array({Dynamic("cancel")}));
    ASSERT_EQ(ids(screen.received), std::vector<std::string>{"click_popup"});
    // The mark "cancel" answers with 1, the same number that btn1 gives.
    EXPECT_EQ(screen.received[0].data.toInt(), 1);
}

// The fallback texts serve when no translation is at hand. The class must also be usable by name
// alone: created, read, written and called.
TEST_F(PopupTest, FallbackTextsAndTheClassByName) {
    EXPECT_EQ(LumUIPopup::myGetTextFallback("$POPUP_YES", "x", false), "Yes");
    EXPECT_EQ(LumUIPopup::myGetTextFallback("$POPUP_NO", "", true), "No");
    EXPECT_EQ(LumUIPopup::myGetTextFallback("$POPUP_OK", "", true), "Ok");
    EXPECT_EQ(LumUIPopup::myGetTextFallback("$POPUP_CANCEL", "", true), "Cancel");
    EXPECT_EQ(LumUIPopup::myGetTextFallback("$POPUP_TITLE_DEFAULT", "", true), "Alert!");
    // Flags are matched with their exact case, and one that is not known comes back unchanged.
    EXPECT_EQ(LumUIPopup::myGetTextFallback("$popup_yes", "", true), "$popup_yes");
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.addons.ui.LumUIPopup");
    ASSERT_NE(cls, nullptr);
    Dynamic p = runtime::Type::createInstance(cls, {});
    ASSERT_TRUE(p.isInstance());
    EXPECT_EQ(runtime::Reflect::field(Dynamic::classValue(cls), "CLICK_EVENT").toString(), "click_popup");
    // Written by name on a pop-up that was never opened, the width has to land in the stored field
    // without a layout being there.
    runtime::Reflect::setProperty(p, "width", Dynamic(40.0));
    EXPECT_EQ(p.as<LumUIPopup>()->_width, 40.0);
    Dynamic xy[] = {Dynamic(3.0), Dynamic(4.0)};
    runtime::Reflect::callMethod(p, "reset", runtime::Args(xy, 2));
    EXPECT_EQ(p.as<LumUIPopup>()->y, 4.0);
    EXPECT_TRUE(runtime::Reflect::field(p, "broadcastToLumUI").toBool());
}

}  // namespace
