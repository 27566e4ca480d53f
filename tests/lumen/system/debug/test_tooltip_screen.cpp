// The debugger's tooltips under a real pointer: shown beside the pointer while it is over
// their element, kept on the stage, gone when the pointer leaves.

#include <gtest/gtest.h>

#include "DebuggerScreen.hpp"
#include "lumen/system/debug/DebuggerIcons.hpp"
#include "lumen/system/debug/TooltipOverlay.hpp"
#include "lumen/system/ui/LumSystemButton.hpp"
#include "platform/TextField.hpp"

using namespace lumen;
using namespace lumen::test;

namespace {

class TooltipScreen : public DebuggerScreen {
protected:
    LumSystemButton& buttonAt(double x, double y) {
        runtime::Ref<platform::BitmapData> icon = runtime::make<GraphicMoverTool>();
        runtime::Ref<LumSystemButton> b = runtime::make<LumSystemButton>(icon.get());
        b->x = x;
        b->y = y;
        container->addChild(b.get());
        buttons.push_back(b);
        return *b;
    }
    void TearDown() override {
        for (auto& b : buttons) b->destroy();
        buttons.clear();
        DebuggerScreen::TearDown();
    }
    std::vector<runtime::Ref<LumSystemButton>> buttons;
};

TEST_F(TooltipScreen, ShownBesideThePointerWhileOverItsElement) {
    Tooltip::init(container.get());
    LumSystemButton& b = buttonAt(60, 60);
    TooltipOverlay* tip = Tooltip::add(&b, "Pointer (click)");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->parent(), container.get());
    EXPECT_FALSE(tip->visible);
    frame();

    move(65, 64);
    EXPECT_TRUE(tip->visible);
    EXPECT_EQ(tip->x, 75);
    EXPECT_EQ(tip->y, 74);
    runtime::Ref<platform::BitmapData> s = keepShot("debugger_tooltip");
    // The box, its text and the black strip under it.
    EXPECT_EQ(s->getPixel32(75 + 1, 74 + 1) & 0xFFFFFF, 0x3A3A3Au);
    EXPECT_EQ(s->getPixel32(75 + 1, 74 + tip->_height) & 0xFFFFFF, 0u);
    EXPECT_EQ(s->getPixel32(75 + tip->_width + 1, 74 + 2) & 0xFFFFFF, 0x204060u);
    int lit = 0;
    for (int x = 75; x < 75 + tip->_width; ++x)
        for (int y = 74; y < 74 + tip->_height; ++y) lit += red(s->getPixel32(x, y)) > 150 ? 1 : 0;
    EXPECT_GT(lit, 20);

    // Moving over the element does not move it; leaving hides it.
    move(68, 66);
    EXPECT_EQ(tip->x, 75);
    move(150, 150);
    EXPECT_FALSE(tip->visible);
    EXPECT_EQ(shot()->getPixel32(76, 75) & 0xFFFFFF, 0x204060u);
}

TEST_F(TooltipScreen, KeptOnTheStageNearItsEdges) {
    Tooltip::init(container.get());
    LumSystemButton& b = buttonAt(305, 225);
    TooltipOverlay* tip = Tooltip::add(&b, "Transform");
    frame();
    move(310, 230);
    ASSERT_TRUE(tip->visible);
    const double w = tip->get_width(), h = tip->get_height();
    EXPECT_EQ(w, tip->_width + 2);  // the text field stands 2 in
    EXPECT_EQ(h, tip->_height + 2);  // the shadow strip counts
    EXPECT_DOUBLE_EQ(tip->x + w, 320);
    EXPECT_DOUBLE_EQ(tip->y + h, 240);
    keepShot("debugger_tooltip_edge");
}

TEST_F(TooltipScreen, TwoTooltipsOfOneElementBothShowTheLastOnTop) {
    Tooltip::init(container.get());
    LumSystemButton& b = buttonAt(60, 60);
    TooltipOverlay* first = Tooltip::add(&b, "first");
    TooltipOverlay* second = Tooltip::add(&b, "second");
    frame();
    move(65, 64);
    EXPECT_TRUE(first->visible);
    EXPECT_TRUE(second->visible);
    EXPECT_GT(container->getChildIndex(second), container->getChildIndex(first));
    EXPECT_TRUE(Tooltip::remove(&b));
    EXPECT_FALSE(first->textField);  // the earlier one went
    EXPECT_TRUE(second->textField);
    EXPECT_TRUE(Tooltip::remove(&b));
    EXPECT_FALSE(Tooltip::remove(&b));
    move(150, 150);
    move(65, 64);  // destroyed overlays no longer listen
    EXPECT_TRUE(Tooltip::_tooltips.empty());
}

}  // namespace
