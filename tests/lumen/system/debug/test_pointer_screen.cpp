// The pointer tool in a running game under a real pointer: chosen by its button, a dragged
// area is outlined while it is dragged and selects the sprites under it on release, which
// the window outlines in red; Control toggles, a click on empty ground clears.

#include <gtest/gtest.h>

#include "InteractionScreen.hpp"
#include "lumen/system/debug/interaction/tools/Pointer.hpp"
#include "platform/TextField.hpp"

using namespace lumen;
using namespace lumen::test;

namespace {

class PointerScreen : public InteractionScreen {
protected:
    Pointer& choosePointer() {
        Pointer* p = window->getTool<Pointer>();
        EXPECT_NE(p, nullptr);
        clickButton(*p);
        turn();
        EXPECT_EQ(window->activeTool.get(), p);
        return *p;
    }
    // Press at (x0, y0), drag to (x1, y1), release there, the owner updating on every frame.
    void drag(int x0, int y0, int x1, int y1) {
        move(x0, y0);
        press(x0, y0);
        turn();
        move(x1, y1);
        turn();
        release(x1, y1);
        turn();
    }
    // A click the owner's updates see: one update after the press, one after the release.
    void clickInGame(int x, int y) { drag(x, y, x, y); }
    std::vector<LumObject*> selected() const {
        std::vector<LumObject*> out;
        for (const auto& m : window->selectedItems->members)
            if (m) out.push_back(m.get());
        return out;
    }
};

TEST_F(PointerScreen, ItsButtonAndTooltip) {
    Pointer* p = window->getTool<Pointer>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(window->_tools->front().get(), p);
    EXPECT_EQ(p->getName(), "Pointer");
    ASSERT_TRUE(p->button);
    EXPECT_EQ(p->button->x, 10);
    EXPECT_EQ(p->button->y, 20);
    ASSERT_TRUE(p->cursor);
    EXPECT_EQ(p->cursor->width(), 11);
    bool named = false;
    for (const auto& o : Tooltip::_tooltips) named = named || (o->owner.get() == p->button.get() && o->textField->get_text() == "Pointer");
    EXPECT_TRUE(named);
}

TEST_F(PointerScreen, ADraggedAreaIsOutlinedAndSelectsTheSpritesUnderIt) {
    LumSprite& a = sprite(60, 60, 30, 30);
    LumSprite& b = sprite(120, 90, 40, 30);
    LumSprite& away = sprite(250, 40, 30, 30);
    Pointer& p = choosePointer();
    move(40, 40);
    press(40, 40);
    turn();
    EXPECT_TRUE(p._selectionHappening);
    move(200, 150);
    turn();
    // While dragging: the area's outline, nothing selected yet.
    runtime::Ref<platform::BitmapData> s = keepShot("interaction_pointer_dragging");
    EXPECT_TRUE(redNear(*s, 40, 100));
    EXPECT_TRUE(redNear(*s, 200, 100));
    EXPECT_TRUE(redNear(*s, 120, 40));
    EXPECT_TRUE(redNear(*s, 120, 150));
    EXPECT_FALSE(redNear(*s, 120, 100));
    EXPECT_TRUE(selected().empty());
    release(200, 150);
    turn();
    EXPECT_FALSE(p._selectionHappening);
    EXPECT_EQ(selected(), (std::vector<LumObject*>{&b, &a}));  // the last member is found first
    // After: each selected sprite outlined in red, the area's outline gone.
    s = keepShot("interaction_window_selection");
    EXPECT_TRUE(redNear(*s, 60, 75));
    EXPECT_TRUE(redNear(*s, 90, 75));
    EXPECT_TRUE(redNear(*s, 140, 90));
    EXPECT_TRUE(redNear(*s, 160, 105));
    EXPECT_FALSE(redNear(*s, 40, 100));
    EXPECT_FALSE(redNear(*s, 250, 55));
    EXPECT_FALSE(redNear(*s, 280, 55));
    (void)away;
}

TEST_F(PointerScreen, DraggingEitherWayGivesOneAreaAndAClickSelectsWhatIsUnderIt) {
    Pointer* p = window->getTool<Pointer>();
    ASSERT_NE(p, nullptr);
    struct Case {
        double x0, y0, x1, y1;
    };
    for (const Case& c : {Case{10, 20, 50, 80}, Case{50, 80, 10, 20}, Case{10, 80, 50, 20}}) {
        p->_selectionStartPoint->set(c.x0, c.y0);
        p->_selectionEndPoint->set(c.x1, c.y1);
        p->calculateSelectionArea();
        EXPECT_EQ(p->_selectionArea->x, 10);
        EXPECT_EQ(p->_selectionArea->y, 20);
        EXPECT_EQ(p->_selectionArea->width, 40);
        EXPECT_EQ(p->_selectionArea->height, 60);
    }
    LumSprite& a = sprite(60, 60, 30, 30);
    choosePointer();
    clickInGame(70, 70);
    EXPECT_EQ(selected(), std::vector<LumObject*>{&a});
    clickInGame(10, 200);  // empty ground
    EXPECT_TRUE(selected().empty());
}

TEST_F(PointerScreen, ControlTogglesFoundSpritesAndKeepsTheSelectionOnEmptyGround) {
    LumSprite& a = sprite(60, 60, 30, 30);
    LumSprite& b = sprite(120, 90, 40, 30);
    choosePointer();
    drag(50, 50, 100, 100);
    EXPECT_EQ(selected(), std::vector<LumObject*>{&a});
    bmtest::pushNamedKeyDown("Left Ctrl");
    frame();
    drag(50, 50, 170, 130);  // a again and b: a goes, b comes
    EXPECT_EQ(selected(), std::vector<LumObject*>{&b});
    clickInGame(10, 200);
    EXPECT_EQ(selected(), std::vector<LumObject*>{&b});
    bmtest::pushNamedKeyUp("Left Ctrl");
    frame();
    // Without Control the found sprites replace the selection.
    drag(50, 50, 100, 100);
    EXPECT_EQ(selected(), std::vector<LumObject*>{&a});
}

TEST_F(PointerScreen, ACancelledSelectionLeavesTheSelectionAsItWas) {
    LumSprite& a = sprite(60, 60, 30, 30);
    Pointer& p = choosePointer();
    drag(50, 50, 100, 100);
    move(200, 200);
    press(200, 200);
    turn();
    p.cancelSelection();
    EXPECT_TRUE(p._selectionCancelled);
    EXPECT_FALSE(p._selectionHappening);
    release(200, 200);
    turn();
    EXPECT_EQ(selected(), std::vector<LumObject*>{&a});
}

TEST_F(PointerScreen, InTileRenderingItSelectsButNothingIsDrawn) {
    LumSprite& a = sprite(60, 60, 30, 30);
    choosePointer();
    LumG::renderBlit = false;
    EXPECT_EQ(window->getDebugGraphics(), nullptr);
    drag(50, 50, 100, 100);
    EXPECT_EQ(selected(), std::vector<LumObject*>{&a});
    runtime::Ref<platform::BitmapData> s = shot();
    LumG::renderBlit = true;
    EXPECT_FALSE(redNear(*s, 60, 75));
}

}  // namespace
