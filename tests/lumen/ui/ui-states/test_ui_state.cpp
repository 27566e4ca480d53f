// The screen host: its root group and the one "finish_load" it gets from it, text lookup,
// layout variables buffered before the group exists, the layout it reads by id, the rebuild
// after a resize, and who hears widget events while overlays are open.

#include <gtest/gtest.h>

#include "UIStateHarness.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/addons/transition/TransitionData.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUICursor.hpp"
#include "lumen/addons/ui/LumUITooltipManager.hpp"
#include "lumen/addons/ui/interfaces/IFireTongue.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumUI;
using lumen::LumUIState;
using runtime::Dynamic;
using ui_states_test::Overlay;
using ui_states_test::Screen;

// The body adds no members, so a by-name lookup on a Screen, such as "_ui" or "setUIVariable"
// below, is answered by what its base class LumUIState registers.
RT_REFLECT(ui_states_test::Screen, "test.uistates.Screen", lumen::LumUIState) {}
RT_REFLECT(ui_states_test::Overlay, "test.uistates.Overlay", lumen::LumUISubState) {}

namespace {

using ui_states_test::UIStateHarness;

// A provider that tags what it is asked.
class Tongue : public runtime::Object, public lumen::IFireTongue {
public:
    // The answer spells out all three arguments: get("A", "b", false) gives "[A|b|raw]". One
    // string comparison then shows that the provider was asked, and with which context and safe
    // flag.
    std::string get(const std::string& flag, const std::string& context, bool safe) override {
        return "[" + flag + "|" + context + "|" + (safe ? "safe" : "raw") + "]";
    }
    std::string getFont(const std::string& font) override { return font; }
    int32_t getFontSize(const std::string&, int32_t size) override { return size; }
    std::string get_locale() const override { return "en-US"; }
};

class UIState : public UIStateHarness {
protected:
    // static_tongue belongs to the class, so it outlives the test that set it. Left in place, it
    // would be picked up by the screens that later tests create.
    void TearDown() override {
        LumUIState::static_tongue = nullptr;
        UIStateHarness::TearDown();
    }
};

TEST_F(UIState, AScreenWithoutLayoutHearsFinishLoadOnceBeforeItsTransitionIn) {
    // The default transition has to be in place before begin() creates the screen. It is cleared
    // straight afterwards so that no later state picks up the fade.
    lumen::LumTransitionableState::defaultTransIn =
        runtime::make<lumen::TransitionData>("fade", int32_t(0xFF000000), 0.5);
    Screen& screen = begin();
    lumen::LumTransitionableState::defaultTransIn = nullptr;
    ASSERT_EQ(screen.received.size(), 1u);
    // The record holds what was true when the event arrived: tooltips already made, transition not
    // yet requested. The subState check further down reads the present instead, when the fade is
    // already open; together they prove the order.
    const ui_states_test::Received& r = screen.received[0];
    EXPECT_EQ(r.id, "finish_load");
    EXPECT_EQ(r.sender, screen._ui.get());
    EXPECT_TRUE(r.data.isNull());
    EXPECT_TRUE(r.params.isNull());
    EXPECT_TRUE(r.tooltipsMade);
    EXPECT_FALSE(r.transitionRequested) << "the transition in comes after the layout";
    EXPECT_NE(screen.subState, nullptr) << "the fade in is open by now";
    ASSERT_NE(screen._ui, nullptr);
    EXPECT_TRUE(screen.slotCount() >= 1 && screen.slotAt(0) == screen._ui.get())
        << "the root group is the first member";
    ASSERT_NE(screen.tooltips, nullptr);
    EXPECT_EQ(screen.tooltips->state, &screen);
    // Three more frames give a repeated "finish_load" the chance to show up; the list must still
    // hold a single entry.
    frames(3);
    EXPECT_EQ(ids(screen.received), std::vector<std::string>{"finish_load"});
}

TEST_F(UIState, TextLookupFallsBackToTheFunctionThenToTheFlag) {
    Screen& screen = begin();
    // With neither a provider nor a fallback, the flag itself comes back, so a missing text stays
    // visible as its key.
    EXPECT_EQ(screen.getText("$POPUP_OK"), "$POPUP_OK");
    screen.getTextFallback = [](const std::string& flag, const std::string& context, bool safe) {
        return Dynamic(flag + "/" + context + (safe ? "/s" : "/u"));
    };
    // Called with the flag alone, getText fills in context "ui" and safe true, hence "/ui/s". The
    // next call passes both and gets "/menu/u".
    EXPECT_EQ(screen.getText("$POPUP_OK"), "$POPUP_OK/ui/s");
    EXPECT_EQ(screen.getText("X", "menu", false), "X/menu/u");
    Tongue tongue;
    // The fallback function is still set here, so an answer in the Tongue's format proves that the
    // provider is asked before it.
    screen._tongue = &tongue;
    EXPECT_EQ(screen.getText("X"), "[X|ui|safe]") << "a provider comes first";
    // The Tongue is a local of this test, so the screen must let go of the pointer before the
    // object leaves scope.
    screen._tongue = nullptr;
}

TEST_F(UIState, AClassWideTongueIsTakenAtCreate) {
    auto tongue = runtime::make<Tongue>();
    // Set before begin(), because the screen reads the class-wide tongue while it is being created
    // and hands the same one to its root group.
    LumUIState::static_tongue = tongue.get();
    Screen& screen = begin();
    EXPECT_EQ(screen._tongue, tongue.get());
    EXPECT_EQ(screen._ui->_ptr_tongue, tongue.get());
    EXPECT_EQ(screen.getText("A", "b", false), "[A|b|raw]");
}

TEST_F(UIState, VariablesSetBeforeCreateReachTheRootGroup) {
    auto screen = runtime::make<Screen>();
    screen->setUIVariable("lang", "fr");
    // Setting the same name again replaces the buffered value: "fr" goes in first, "de" is what
    // the group receives.
    screen->setUIVariable("lang", "de");
    // No root group exists before create, so the variables wait in _ui_vars. Create moves them
    // into the group's _variable_index and empties the optional, which is how the later checks
    // tell the two stages apart.
    ASSERT_TRUE(screen->_ui_vars.has_value());
    start(&Screen::staticClass());
    lumen::LumG::switchState(screen.get());
    frame(kFrameMs);
    frame(kFrameMs);
    ASSERT_EQ(current<Screen>(), screen.get());
    ASSERT_TRUE(screen->_ui->_variable_index.has_value());
    EXPECT_EQ(screen->_ui->_variable_index->at("lang"), "de");
    EXPECT_FALSE(screen->_ui_vars.has_value()) << "the buffer is dropped once handed over";
    screen->setUIVariable("mode", "x");
    EXPECT_EQ(screen->_ui->_variable_index->at("mode"), "x");
    EXPECT_FALSE(screen->_ui_vars.has_value()) << "later variables go straight to the group";
}

TEST_F(UIState, ALayoutIdThatNamesNothingGivesAnEmptyGroupAndNoFinishLoad) {
    auto screen = runtime::make<Screen>();
    // The id must be set before the switch, since create reads it. An id that finds nothing
    // differs from an empty id: the screen gets its group in both cases, but "finish_load" arrives
    // for the empty one and not here.
    screen->_xml_id = "no/such/layout";
    start(&Screen::staticClass());
    lumen::LumG::switchState(screen.get());
    frames(2);
    ASSERT_EQ(current<Screen>(), screen.get());
    ASSERT_NE(screen->_ui, nullptr);
    EXPECT_TRUE(screen->received.empty());
    // An index that was not made and one without entries both count as an empty group.
    EXPECT_TRUE(!screen->_ui->_asset_index || screen->_ui->_asset_index->empty());
}

TEST_F(UIState, ALayoutIdIsReadFromTheAssetRootWhenNotUnderTheLayoutFolder) {
    auto screen = runtime::make<Screen>();
    screen->_xml_id = "lumen/lumen-ui/xml/default_popup";
    start(&Screen::staticClass());
    lumen::LumG::switchState(screen.get());
    frames(2);
    ASSERT_EQ(current<Screen>(), screen.get());
    EXPECT_EQ(ids(screen->received), std::vector<std::string>{"finish_load"});
    ASSERT_NE(screen->_ui->_data, nullptr);
    // The mode "2btn" comes from the layout document, so finding it shows that the file was really
    // read and not merely that a group was made.
    EXPECT_EQ(screen->_ui->getMode("2btn") != nullptr, true) << "the built-in pop-up layout was loaded";
}

TEST_F(UIState, AResizeRebuildsTheRootGroupInTheNextUpdateOnlyWhenAsked) {
    Screen& screen = begin();
    screen.getTextFallback = [](const std::string& f, const std::string&, bool) { return Dynamic(f); };
    // The fallback is put on the group as well as on the screen, so that its absence after the
    // rebuild shows a new group that was not given the screen's function.
    screen._ui->getTextFallback = screen.getTextFallback;
    // This reference keeps the old group alive past the rebuild, so it can be compared with the
    // new one and its emptied member list can still be read.
    runtime::Ref<LumUI> first = screen._ui;

    screen.onResize(800, 600);
    frame(kFrameMs);
    EXPECT_EQ(screen._ui, first) << "off by default";
    EXPECT_FALSE(screen._reload);

    screen.reload_ui_on_resize = true;
    screen.onResize(800, 600);
    // Each resize sets the countdown to 1 again. Were it added up, two resizes would leave 2 and
    // the rebuild would miss the next update.
    screen.onResize(640, 480);
    EXPECT_TRUE(screen._reload);
    EXPECT_EQ(screen._reload_countdown, 1) << "a second resize re-arms, it does not add";
    screen.received.clear();
    frame(kFrameMs);
    ASSERT_NE(screen._ui, first);
    EXPECT_FALSE(screen._reload);
    EXPECT_EQ(screen._reload_countdown, 0);
    EXPECT_FALSE(screen._ui->getTextFallback) << "the rebuilt group gets no fallback";
    EXPECT_TRUE(first->_sprites == nullptr || first->_sprites->empty()) << "the old group was destroyed";
    // Unlike the first creation, which reports "finish_load" even without a layout id, a screen's
    // rebuild without one stays silent.
    EXPECT_TRUE(screen.received.empty()) << "no layout id: the rebuild loads nothing";
    frame(kFrameMs);
    EXPECT_NE(screen._ui, nullptr);
}

TEST_F(UIState, WidgetEventsGoToTheInnermostOpenHostOnly) {
    Screen& screen = begin();
    screen.received.clear();
    auto widget = runtime::make<lumen::LumSprite>();
    // The widget was added to no group. The event still arrives, because the receiver is found
    // from the open states and not from the widget's parents.
    LumUI::event("click_button", widget.get(), Dynamic(), Dynamic::array({Dynamic(3)}));
    ASSERT_EQ(ids(screen.received), std::vector<std::string>{"click_button"});
    EXPECT_EQ(screen.received[0].sender, widget.get());

    // A plain overlay hides the screen from its own widgets.
    auto plain = runtime::make<lumen::LumSubState>();
    // The plain sub-state is innermost but is no UI host. The search does not fall back to the
    // screen beneath it, so the event is dropped and the request gives null.
    open(plain.get());
    ASSERT_EQ(screen.subState.get(), plain.get());
    screen.received.clear();
    LumUI::event("click_button", widget.get());
    EXPECT_TRUE(screen.received.empty());
    EXPECT_TRUE(LumUI::request("ui_get:x", widget.get()).isNull());
    // close() is followed by a frame so that the sub-state is gone before the next one is opened.
    plain->close();
    frame(kFrameMs);

    // A UI overlay hears the screen's widgets too.
    auto overlay = runtime::make<Overlay>();
    open(overlay.get());
    ASSERT_EQ(screen.subState.get(), overlay.get());
    // Opening the overlay has already sent it a "finish_load"; clearing the list leaves just the
    // click to compare.
    overlay->received.clear();
    screen.received.clear();
    LumUI::event("click_button", widget.get());
    EXPECT_TRUE(screen.received.empty());
    EXPECT_EQ(ids(overlay->received), std::vector<std::string>{"click_button"});
}

TEST_F(UIState, RequestsReturnTheInnermostHostsAnswer) {
    Screen& screen = begin();
    screen.answer = Dynamic(42);
    EXPECT_EQ(LumUI::request("ui_get:x", nullptr).toInt(), 42);
}

TEST_F(UIState, TheHostIsReachableByName) {
    Screen& screen = begin();
    const Dynamic s = Dynamic::instance(&screen);
    EXPECT_TRUE(runtime::Reflect::field(s, "_ui").isInstance());
    EXPECT_EQ(runtime::Reflect::field(s, "_xml_id").toString(), "");
    // Args takes a pointer and a count. The temporary vector lives until the end of the full
    // expression, which is long enough for the call.
    runtime::Reflect::callMethod(s, "setUIVariable", runtime::Args(std::vector<Dynamic>{Dynamic("k"), Dynamic("v")}.data(), 2));
    EXPECT_EQ(screen._ui->_variable_index->at("k"), "v");
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.addons.ui.LumUIState");
    ASSERT_NE(cls, nullptr);
    // A static is read through the class value and not through an instance. It is null because the
    // fixture's TearDown resets it after each test.
    EXPECT_TRUE(runtime::Reflect::field(Dynamic::classValue(cls), "static_tongue").isNull());
    // One argument is enough by name too: the other two take their defaults, and without provider
    // or fallback the flag returns unchanged.
    EXPECT_EQ(runtime::Reflect::callMethod(s, "getText", runtime::Args(std::vector<Dynamic>{Dynamic("$F")}.data(), 1)).toString(),
              "$F");
}

}  // namespace

namespace {

using ui_states_test::UIStateHarness;

class UIStateCursor : public UIStateHarness {
protected:
    Screen& withCursor() {
        auto screen = runtime::make<Screen>();
        // Both options must be set before the switch, because the cursor is made while the screen
        // is created.
        screen->_makeCursor = true;
        screen->hideCursorOnSubstate = true;
        start(&Screen::staticClass());
        lumen::LumG::switchState(screen.get());
        frames(2);
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and so cannot be
        // used in a function that returns a reference.
        EXPECT_EQ(current<Screen>(), screen.get());
        return *screen;
    }
};

TEST_F(UIStateCursor, TheCursorHidesWhileASubStateIsOpenAndComesBack) {
    Screen& screen = withCursor();
    ASSERT_NE(screen.cursor, nullptr);
    EXPECT_EQ(screen.slotAt(1), screen.cursor.get()) << "the cursor joins after the root group";
    screen.cursor->set_visible(true);  // an empty screen gives it no widget to show at
    auto overlay = runtime::make<Overlay>();
    open(overlay.get());
    EXPECT_FALSE(screen.cursor->visible);
    // _cursorHidden remembers that opening the overlay hid a visible cursor. Closing shows the
    // cursor again on that ground and resets the flag.
    EXPECT_TRUE(screen._cursorHidden);
    overlay->close();
    frame(kFrameMs);
    EXPECT_TRUE(screen.cursor->visible);
    EXPECT_FALSE(screen._cursorHidden);

    // One hidden by the screen itself stays hidden.
    screen.cursor->set_visible(false);
    auto again = runtime::make<Overlay>();
    open(again.get());
    again->close();
    frame(kFrameMs);
    EXPECT_FALSE(screen.cursor->visible);
}

TEST_F(UIStateCursor, CursorEventsReachTheScreenAsWidgetEvents) {
    Screen& screen = withCursor();
    screen.received.clear();
    auto target = runtime::make<lumen::LumSprite>();
    // The event name is passed on as the widget event id and the target as the sender; no data
    // goes with it.
    screen.onCursorEvent("cursor_click", target.get());
    ASSERT_EQ(ids(screen.received), std::vector<std::string>{"cursor_click"});
    EXPECT_EQ(screen.received[0].sender, target.get());
    EXPECT_TRUE(screen.received[0].data.isNull());
}

}  // namespace
