// The tooltip manager of a real UI state: the pointer rests on a button, or on a plain
// sprite through its proxy, and the state's one tooltip appears on screen beside it, is
// announced to the state, and goes away with the pointer; its default style comes from the
// owner's layout.

#include <gtest/gtest.h>

#include "lumen/GameWindow.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIState.hpp"
#include "lumen/addons/ui/LumUISubState.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/LumUITooltip.hpp"
#include "lumen/addons/ui/LumUITooltipManager.hpp"
#include "lumen/addons/ui/TooltipRecord.hpp"
#include "lumen/addons/ui/TooltipStyle.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Xml.hpp"

namespace uicursor_test {

// A screen with one real button and one plain sprite, so both ways of registering run under real
// pointer input. It counts the announcements and remembers which tooltip came with the last one.
class TipScreen : public lumen::LumUIState {
    RT_CLASS(TipScreen)
public:
    runtime::Ref<lumen::LumUIButton> button;
    runtime::Ref<lumen::LumSprite> plain;
    int shown = 0;
    lumen::LumUITooltip* last = nullptr;

    void create() override {
        // The base call must come first: _ui and tooltips are used right below.
        LumUIState::create();
        _ui->do_safe_input_delay = false;
        button = runtime::make<lumen::LumUIButton>(150, 40, std::string("tip"));
        _ui->add(button.get());
        plain = runtime::make<lumen::LumSprite>(150, 150);
        plain->makeGraphic(60, 30, int32_t(0xFF2040FF));
        _ui->add(plain.get());
        // The order fixes the list indices the tests use: the button is entry 0, the sprite entry
        // 1. Each target gets a record of its own because the manager writes into it.
        for (lumen::LumObject* o : {static_cast<lumen::LumObject*>(button.get()), static_cast<lumen::LumObject*>(plain.get())}) {
            auto r = runtime::make<lumen::TooltipRecord>();
            r->title = "Hello";
            r->body = "World";
            tooltips->add(o, r.get());
        }
    }
    void onShowTooltip(lumen::LumUITooltip* t) override {
        ++shown;
        last = t;
    }
};

// The same counter for a sub-state, to show that an owner of this kind is told as well.
class TipOverlay : public lumen::LumUISubState {
    RT_CLASS(TipOverlay)
public:
    int shown = 0;
    void onShowTooltip(lumen::LumUITooltip*) override { ++shown; }
};

}  // namespace uicursor_test

RT_REFLECT(uicursor_test::TipOverlay, "tests.uicursor.TipOverlay", lumen::LumUISubState) {}
RT_REFLECT(uicursor_test::TipScreen, "tests.uicursor.TipScreen", lumen::LumUIState) {}

namespace {

using uicursor_test::TipScreen;

class TooltipWindow : public lumen::test::WidgetGameWindow {
protected:
    TooltipWindow() : WidgetGameWindow(0xFF000000, &TipScreen::staticClass()) {}
    // Expects the game's current state to be a TipScreen; the tests run one frame before they ask
    // for it.
    TipScreen& screen() { return *dynamic_cast<TipScreen*>(game->_state.get()); }
    // The motion is handled before this returns, and the frame it takes already counts toward the
    // hover time.
    void moveTo(int x, int y) {
        bmtest::pushMotion(x, y);
        frame();
    }
    // Compares by identity. The tooltip is a member of the state only while it is shown, so this
    // tells whether it is really on screen.
    bool isMember(lumen::LumBasic* b) {
        for (const auto& m : screen().members)
            if (m.get() == b) return true;
        return false;
    }
};

TEST_F(TooltipWindow, RestingOnAButtonShowsTheTooltipBesideIt) {
    frame();
    TipScreen& s = screen();
    ASSERT_TRUE(s.tooltips);
    lumen::LumUITooltip& tip = *s.tooltips->tooltip;
    // Starts away from the button, so that the next move is a real entry.
    moveTo(5, 5);
    // This move is a frame too: the first check comes after five frames over the button, the
    // second after nine, and the delay has to run out in between.
    moveTo(int(s.button->x) + 10, int(s.button->y) + 5);
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(s.shown, 0) << "not before the delay";
    for (int i = 0; i < 4; ++i) frame();
    // One announcement for the display, however many frames the tooltip then stays up.
    EXPECT_EQ(s.shown, 1);
    EXPECT_EQ(s.last, &tip);
    EXPECT_TRUE(s.tooltips->isVisible());
    EXPECT_TRUE(isMember(&tip));
    // Left of the button, by the widget's own anchor; its box is inside the game.
    EXPECT_LE(tip._bkg->x + tip._bkg->get_width(), s.button->x);
    EXPECT_GE(tip._bkg->x, 0);
    EXPECT_EQ(tip._titleText->text, "Hello");

    // Most of the box shows the style's background.
    auto backgroundShare = [&](const platform::BitmapData& b) {
        const uint32_t bg = uint32_t(tip.style->background.value_or(0)) & 0xFFFFFF;
        int hits = 0, all = 0;
        for (int y = int(tip._bkg->y); y < int(tip._bkg->y + tip._bkg->get_height()); ++y)
            for (int x = int(tip._bkg->x); x < int(tip._bkg->x + tip._bkg->get_width()); ++x, ++all)
                if ((b.getPixel32(x, y) & 0xFFFFFF) == bg) ++hits;
        return all ? double(hits) / all : 0.0;
    };
    EXPECT_GT(backgroundShare(*this->shot()), 0.5);

    moveTo(5, 200);
    EXPECT_FALSE(s.tooltips->isVisible());
    EXPECT_FALSE(isMember(&tip));
    // The hidden box keeps its position, so the same area is measured again and must not have a
    // single background pixel left.
    EXPECT_EQ(backgroundShare(*this->shot()), 0.0);
}

// The proxy has to be a member of the state, since that is how it gets updated and sees the real
// pointer. The pointer rests on the sprite's middle, 30 and 15 into its 60 by 30.
TEST_F(TooltipWindow, APlainSpriteGetsAProxyInTheState) {
    frame();
    TipScreen& s = screen();
    ASSERT_EQ(s.tooltips->list.size(), 2u);
    lumen::LumUITypedButton* proxy = s.tooltips->list[1]->btn.get();
    ASSERT_TRUE(proxy);
    EXPECT_TRUE(isMember(proxy));
    moveTo(5, 5);
    moveTo(int(s.plain->x) + 30, int(s.plain->y) + 15);
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_EQ(s.tooltips->current, 1);
    EXPECT_TRUE(s.tooltips->doesCurrentTooltipBelongTo(s.plain.get()));
    // The pointer does not move, so the tooltip goes only because its object is hidden.
    s.plain->set_visible(false);
    frame();
    EXPECT_FALSE(s.tooltips->isVisible());
}

}  // namespace

namespace {

// No window here: the owners are built by hand and create() is not run, so a test that needs a _ui
// sets it itself.
class TooltipDefaults : public sprite_test::SpriteTest {
protected:
    static lumen::LumUI::ElementRef doc(const std::string& text) {
        return lumen::UXml::firstElementOf(std::make_shared<runtime::XmlDocument>(runtime::parseXml(text)));
    }
};

TEST_F(TooltipDefaults, InitTakesTheLayoutsTooltipDefaultStyle) {
    auto screen = runtime::make<TipScreen>();
    screen->_ui = runtime::make<lumen::LumUI>(nullptr, screen.get());
    auto manager = runtime::make<lumen::LumUITooltipManager>(screen.get(), nullptr);
    manager->init();  // no document yet: nothing changes
    // Holding a reference keeps the old style alive, so the later comparison of addresses cannot
    // be fooled by a new style at the same place.
    const auto before = manager->defaultStyle;
    EXPECT_TRUE(before);

    screen->_ui->load(doc(R"(<data><default name="tooltip" background="0xFF102030" pad_all="3"/></data>)"));
    manager->init();
    ASSERT_TRUE(manager->defaultStyle);
    EXPECT_NE(manager->defaultStyle.get(), before.get());
    EXPECT_EQ(manager->defaultStyle->background, int32_t(0xFF102030));
    EXPECT_EQ(manager->defaultStyle->leftPadding, 3);
    // After init the widget and the manager share one style object, unlike at the start, where the
    // default is separate.
    EXPECT_EQ(manager->tooltip->style.get(), manager->defaultStyle.get());

    // A sub-state owner is asked the same way.
    auto sub = runtime::make<lumen::LumUISubState>();
    // Both owners use the same _ui, so it is destroyed once, at the end, after both managers.
    sub->_ui = screen->_ui;
    auto subManager = runtime::make<lumen::LumUITooltipManager>(nullptr, sub.get());
    EXPECT_EQ(subManager->subState, sub.get());
    subManager->init();
    EXPECT_EQ(subManager->defaultStyle->background, int32_t(0xFF102030));
    manager->destroy();
    subManager->destroy();
    screen->_ui->destroy();
}

// showTooltipFor needs neither hover nor delay, so no update runs here: the overlay is told and
// takes the tooltip in during the call, and hideCurrent takes it out again at once.
TEST_F(TooltipDefaults, ASubStateOwnerHoldsTheTooltipWhileItIsShown) {
    auto overlay = runtime::make<uicursor_test::TipOverlay>();
    auto manager = runtime::make<lumen::LumUITooltipManager>(nullptr, overlay.get());
    auto b = runtime::make<lumen::LumUIButton>(200, 50, std::string("b"));
    auto r = runtime::make<lumen::TooltipRecord>();
    manager->add(b.get(), r.get());
    auto holds = [&](lumen::LumBasic* x) {
        for (const auto& m : overlay->members)
            if (m.get() == x) return true;
        return false;
    };
    manager->showTooltipFor(b.get());
    EXPECT_EQ(overlay->shown, 1);
    EXPECT_TRUE(holds(manager->tooltip.get()));
    manager->hideCurrent();
    EXPECT_FALSE(holds(manager->tooltip.get()));
    manager->destroy();
}

}  // namespace
