// The overlay host: the pointer shown, the resize setting of the screen under it, the rebuild
// five updates after a resize, "finish_load" from a rebuild without a layout, pinning its
// widgets to a scroll factor, the order it lets its parts go in, and unreadable layouts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>

#include "UIStateHarness.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUITooltipManager.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/Trace.hpp"
#include "support/TempFolder.hpp"

using lumen::LumUI;
using runtime::Dynamic;
using ui_states_test::Overlay;
using ui_states_test::Screen;

namespace {

using ui_states_test::UIStateHarness;

// Adds nothing to the harness but a suite name of its own for the overlay tests.
class UISubState : public UIStateHarness {};

TEST_F(UISubState, OpeningShowsThePointerAndReportsFinishLoadToItself) {
    Screen& screen = begin();
    ASSERT_NE(lumen::LumG::mouse, nullptr);
    // Hidden first, so that a visible pointer afterwards can be put down to the overlay's opening.
    lumen::LumG::mouse->set_visible(false);
    // 0x80000000 does not fit a positive int32_t; the cast keeps the bits and gives a negative
    // number. The check on _bgColor needs the same cast to compare equal.
    auto overlay = runtime::make<Overlay>(int32_t(0x80000000));
    open(overlay.get());
    EXPECT_TRUE(lumen::LumG::mouse->visible);
    ASSERT_NE(overlay->_ui, nullptr);
    ASSERT_NE(overlay->tooltips, nullptr);
    // An overlay's tooltip manager is tied to it through subState and leaves state null; for a
    // screen, state is the one that is set.
    EXPECT_EQ(overlay->tooltips->state, nullptr);
    EXPECT_EQ(overlay->tooltips->subState, overlay.get());
    ASSERT_EQ(ids(overlay->received), std::vector<std::string>{"finish_load"});
    EXPECT_EQ(overlay->received[0].sender, overlay->_ui.get());
    EXPECT_EQ(overlay->_bgColor, int32_t(0x80000000));
    EXPECT_EQ(ids(screen.received), std::vector<std::string>{"finish_load"}) << "the screen's own, from before";
}

TEST_F(UISubState, TheResizeSettingComesFromAUIScreenUnderIt) {
    Screen& screen = begin();
    // Set before the overlay opens, as the overlay takes the value over at that point.
    screen.reload_ui_on_resize = true;
    auto overlay = runtime::make<Overlay>();
    open(overlay.get());
    EXPECT_TRUE(overlay->reload_ui_on_resize);
    overlay->close();
    frame(kFrameMs);

    // Under a screen that is no UI host, the overlay keeps its own setting.
    auto plain = runtime::make<lumen::LumSubState>();
    open(plain.get());
    auto inner = runtime::make<Overlay>();
    // The chain is now screen, plain sub-state, inner overlay. The screen's setting is still true,
    // so the false below shows that the overlay asks its direct parent and looks no further down.
    plain->openSubState(inner.get());
    frame(kFrameMs);
    ASSERT_EQ(plain->subState.get(), inner.get());
    EXPECT_FALSE(inner->reload_ui_on_resize);
}

TEST_F(UISubState, AResizeRebuildsInTheFifthUpdateAndAlwaysReportsFinishLoad) {
    Screen& screen = begin();
    // The overlay takes this setting over when it opens; without it the resize would not arm the
    // countdown.
    screen.reload_ui_on_resize = true;
    screen.persistentUpdate = false;
    auto overlay = runtime::make<Overlay>();
    overlay->_xml_id = "no/such/layout";
    open(overlay.get());
    EXPECT_TRUE(overlay->received.empty()) << "no layout found: the group is not asked to load";
    runtime::Ref<LumUI> first = overlay->_ui;
    overlay->onResize(800, 600);
    // An overlay waits five updates where a screen waits one. Four frames take the countdown from
    // 5 to 1 with the old group in place, and the fifth rebuilds.
    EXPECT_EQ(overlay->_reload_countdown, 5);
    for (int i = 0; i < 4; ++i) {
        frame(kFrameMs);
        EXPECT_EQ(overlay->_ui, first) << "update " << i + 1;
    }
    frame(kFrameMs);
    EXPECT_NE(overlay->_ui, first) << "rebuilt in the fifth update";
    EXPECT_FALSE(overlay->_reload);
    // Opening with this id reported nothing, so the one entry comes from the rebuild, which asks
    // the new group to load whether or not a layout was found.
    EXPECT_EQ(ids(overlay->received), std::vector<std::string>{"finish_load"})
        << "the rebuild loads even without a layout";
}

TEST_F(UISubState, ForceScrollFactorPinsEveryPresentWidgetAndTheGroup) {
    begin();
    auto overlay = runtime::make<Overlay>();
    open(overlay.get());
    auto a = runtime::make<lumen::LumSprite>();
    auto b = runtime::make<lumen::LumSprite>();
    overlay->_ui->add(a.get());
    // Pushed straight into the list between a and b, so that b being pinned proves the walk steps
    // over an empty slot and carries on.
    overlay->_ui->_sprites->push_back(nullptr);  // an empty slot
    overlay->_ui->add(b.get());
    overlay->forceScrollFactor(0, 0);
    EXPECT_EQ(a->scrollFactor->x, 0);
    EXPECT_EQ(a->scrollFactor->y, 0);
    EXPECT_EQ(b->scrollFactor->x, 0);
    // The group has a scroll factor of its own, which is pinned along with those of its members.
    EXPECT_EQ(overlay->_ui->scrollFactor->x, 0);
    EXPECT_EQ(overlay->_ui->scrollFactor->y, 0);
}

TEST_F(UISubState, ClosingLetsTheTooltipsAndRootGroupGo) {
    Screen& screen = begin();
    auto overlay = runtime::make<Overlay>();
    open(overlay.get());
    // With this reference the group outlives the overlay's hold on it, so the null _ui below means
    // the overlay let go of its own reference.
    runtime::Ref<LumUI> ui = overlay->_ui;
    overlay->close();
    frame(kFrameMs);
    EXPECT_EQ(screen.subState, nullptr);
    // The test's own reference keeps the overlay object readable after it has been destroyed as a
    // game object.
    EXPECT_TRUE(overlay->destroyed);
    EXPECT_EQ(overlay->_ui, nullptr);
    EXPECT_EQ(overlay->tooltips, nullptr);
}

}  // namespace

// ---- unreadable layouts ----

namespace {

// Hosts whose layout file is not well-formed XML, in a working folder of the test's own.
class BrokenLayout : public ui_states_test::UIStateHarness {
protected:
    void SetUp() override {
        UIStateHarness::SetUp();
        // The working folder is a process-wide setting, so the old one is kept for TearDown to put
        // back.
        old_ = std::filesystem::current_path();
        dir_ = bmtest::makeTempFolder("bm_ui_states");
        ASSERT_FALSE(dir_.empty());
        std::filesystem::current_path(dir_);
        std::filesystem::create_directories("assets/xml");
        // The sprite element is closed by a text tag, which makes the XML malformed. The temporary
        // stream is closed at the end of the statement, so the file is complete before a host
        // reads it by the id "broken".
        std::ofstream("assets/xml/broken.xml") << "<data>\n  <sprite id=\"a\"></text>\n</data>";
        savedHook_ = runtime::traceHook();
        // The hook captures the fixture and stores the first argument of each trace. It must be
        // taken out before the fixture is destroyed, hence the restore at the start of TearDown.
        runtime::setTraceHook(Dynamic::function([this](std::span<const Dynamic> a) {
            if (!a.empty()) traced.push_back(a[0].toString());
            return Dynamic();
        }));
    }
    void TearDown() override {
        runtime::setTraceHook(savedHook_);
        // Leave the folder before deleting it, since some platforms refuse to remove a current
        // directory.
        std::filesystem::current_path(old_);
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // TearDown.
        std::filesystem::remove_all(dir_, ec);
        UIStateHarness::TearDown();
    }
    bool tracedAbout(const std::string& what) {
        for (const std::string& t : traced)
            if (t.find(what) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> traced;

private:
    std::filesystem::path old_;
    std::string dir_;
    Dynamic savedHook_;
};

TEST_F(BrokenLayout, AScreenAndItsRebuildGoOnWithAnEmptyGroup) {
    auto screen = runtime::make<Screen>();
    screen->_xml_id = "broken";
    screen->reload_ui_on_resize = true;
    start(&Screen::staticClass());
    lumen::LumG::switchState(screen.get());
    frames(2);
    ASSERT_EQ(current<Screen>(), screen.get());
    EXPECT_TRUE(screen->received.empty());
    EXPECT_TRUE(tracedAbout("broken")) << "the unreadable layout is named";
    // Cleared so that the second search for "broken" can be met just by a trace from the rebuild,
    // which reads the document again.
    traced.clear();
    runtime::Ref<LumUI> first = screen->_ui;
    screen->onResize(640, 480);
    // One frame is enough here, because a screen's countdown starts at 1.
    frame(kFrameMs);
    EXPECT_NE(screen->_ui, first) << "rebuilt, not stopped by the bad document";
    EXPECT_TRUE(tracedAbout("broken"));
}

TEST_F(BrokenLayout, AnOverlayOpensEmptyAndItsRebuildStillReportsFinishLoad) {
    begin();
    auto overlay = runtime::make<Overlay>();
    overlay->_xml_id = "broken";
    open(overlay.get());
    ASSERT_EQ(current<Screen>()->subState.get(), overlay.get());
    EXPECT_TRUE(overlay->received.empty());
    EXPECT_TRUE(tracedAbout("broken"));
    // Called directly, the rebuild skips the resize countdown and has reported by the time it
    // returns, so no frame is needed.
    overlay->reloadUI();
    EXPECT_EQ(ids(overlay->received), std::vector<std::string>{"finish_load"});
}

}  // namespace
