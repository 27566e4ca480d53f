// The tooltip manager without a state: hover counts against the delays, fresh displays and
// moves, flips at the game edges, hiding, lookups and the registration of plain objects.
// Hover is set on the buttons' hover cells directly, as their own update would.

#include <gtest/gtest.h>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/Anchor.hpp"
#include "lumen/addons/ui/AnchorPoint.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIGroup.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/LumUITooltip.hpp"
#include "lumen/addons/ui/LumUITooltipManager.hpp"
#include "lumen/addons/ui/TooltipRecord.hpp"
#include "lumen/addons/ui/TooltipStyle.hpp"
#include "lumen/input/LumInput.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/text_fixture.hpp"

using lumen::Anchor;
using lumen::LumG;
using lumen::LumObject;
using lumen::LumSprite;
using lumen::LumUIButton;
using lumen::LumUITooltipManager;
using lumen::TooltipRecord;
using runtime::make;
using runtime::Ref;

namespace {

// The values above zero mean the pointer is over the button, zero and below that it is not; the 2
// and -1 stand for the frame of the change.
constexpr int OUT = 0, JUST_OVER = 2, OVER = 1, JUST_OUT = -1;

// Delay, moving, anchor and style are left unset, so a test can see what the manager fills in and
// what it takes from its defaults.
Ref<TooltipRecord> record(const std::string& title = "Title", const std::string& body = "Body") {
    auto r = make<TooltipRecord>();
    r->title = title;
    r->body = body;
    return r;
}

// The game size is a static shared by all tests and the flips depend on it, so it is pinned to 640
// by 480 here and put back afterwards.
class TooltipManager : public text_test::TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        savedW_ = LumG::width;
        savedH_ = LumG::height;
        LumG::width = 640;
        LumG::height = 480;
        manager = make<LumUITooltipManager>();
    }
    // Undone in reverse order: the manager goes first, while the game size and the text fixture it
    // was made under are still in place.
    void TearDown() override {
        manager->destroy();
        manager = nullptr;
        LumG::width = savedW_;
        LumG::height = savedH_;
        TextTest::TearDown();
    }

    Ref<LumUIButton> button(double x = 100, double y = 100) {
        auto b = make<LumUIButton>(x, y, std::string("b"));
        return b;
    }
    // The state stays as set until the next call, so one OVER lasts through several updates.
    static void hover(lumen::LumUITypedButton& b, int state) { b.inputOver->current = state; }

    Ref<LumUITooltipManager> manager;

private:
    int32_t savedW_ = 0, savedH_ = 0;
};

// The defaults match the widget's anchor and style in content but are objects of their own, so a
// change to one does not reach the other. A current of -1 means that no entry is shown.
TEST_F(TooltipManager, StartsFromTheWidgetsOwnAnchorAndStyle) {
    ASSERT_TRUE(manager->tooltip);
    EXPECT_EQ(manager->tooltip->get_width() > 0, true);
    ASSERT_TRUE(manager->defaultAnchor);
    EXPECT_NE(manager->defaultAnchor.get(), manager->tooltip->anchor.get());
    EXPECT_EQ(*manager->defaultAnchor->x->side, *manager->tooltip->anchor->x->side);
    ASSERT_TRUE(manager->defaultStyle);
    EXPECT_NE(manager->defaultStyle.get(), manager->tooltip->style.get());
    EXPECT_EQ(manager->current, -1);
    EXPECT_FALSE(manager->isVisible());
    EXPECT_DOUBLE_EQ(manager->delay, 0.1);
}

// The first add writes into the caller's own record: -1 for the delay, which stands for the
// manager's delay, and false for moving. Adding the same button again swaps the record and sets
// the count to 0, but fills nothing in.
TEST_F(TooltipManager, RegistrationFillsTheRecordsMissingDelayAndMovingInPlace) {
    auto b = button();
    auto r = record();
    manager->add(b.get(), r.get());
    ASSERT_EQ(manager->list.size(), 1u);
    EXPECT_EQ(manager->list[0]->data.get(), r.get());
    EXPECT_EQ(r->delay, -1.0);
    EXPECT_EQ(r->moving, false);
    // obj is set only for a plain object that needs a proxy; a button is its own hover source.
    EXPECT_FALSE(manager->list[0]->obj);

    // Re-adding keeps the entry (and its flags), takes the new record as it is.
    manager->list[0]->sticky = true;
    manager->list[0]->count = 5;
    auto r2 = record("Other");
    manager->add(b.get(), r2.get());
    ASSERT_EQ(manager->list.size(), 1u);
    EXPECT_EQ(manager->list[0]->data.get(), r2.get());
    EXPECT_EQ(manager->list[0]->count, 0);
    EXPECT_TRUE(manager->list[0]->sticky);
    EXPECT_FALSE(r2->delay.has_value());

    // A registration without a record is not made.
    auto c = button();
    manager->add(c.get(), nullptr);
    EXPECT_EQ(manager->findBtn(c.get()), -1);
}

TEST_F(TooltipManager, ShowsOnTheFirstFrameTheHoverTimeExceedsTheDelay) {
    struct Case {
        std::optional<double> ownDelay;
        int framesBeforeShown;  // with 0.05 s frames
    };
    // The manager's 0.1 s needs more than two frames; a shorter own delay wins, a longer one
    // does not.
    const Case cases[] = {{std::nullopt, 3}, {0.5, 3}, {0.05, 2}, {0.0, 1}, {-1.0, 3}};
    for (const Case& c : cases) {
        // A new manager for each case, so no count or shown entry carries over from the case
        // before.
        auto mgr = make<LumUITooltipManager>();
        auto b = button();
        auto r = record();
        r->delay = c.ownDelay;
        mgr->add(b.get(), r.get());
        hover(*b, OVER);
        int frames = 0;
        // The bound of 10 frames turns a tooltip that does not appear into a failed check instead
        // of an endless loop.
        while (!mgr->isVisible() && frames < 10) {
            mgr->update(0.05);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesBeforeShown) << (c.ownDelay ? *c.ownDelay : -99);
        EXPECT_EQ(mgr->current, 0);
        EXPECT_TRUE(mgr->tooltip->visible);
        // The first display marks the record as set up and gives it a style, although the test set
        // none.
        EXPECT_TRUE(r->init);
        EXPECT_TRUE(r->style);
        mgr->destroy();
    }
}

// The comparison is strict: a count of 0.1 is not above 0.1, and the tiny second step is what tips
// it over.
TEST_F(TooltipManager, ExactlyTheDelayIsNotEnough) {
    auto b = button();
    auto r = record();
    manager->add(b.get(), r.get());
    hover(*b, OVER);
    manager->update(0.1);
    EXPECT_FALSE(manager->isVisible());
    manager->update(1e-6);
    EXPECT_TRUE(manager->isVisible());
}

// The count must restart from zero on leaving. After the return it is 0.08, still hidden, then
// 0.16, shown; had the old 0.2 been kept, the first of those updates would already show the
// tooltip.
TEST_F(TooltipManager, LeavingResetsTheCountAndHidesInTheSameFrame) {
    auto b = button();
    auto r = record();
    manager->add(b.get(), r.get());
    hover(*b, JUST_OVER);
    manager->update(0.2);  // just entered: the count does grow (mouseIsOver holds too)
    EXPECT_TRUE(manager->isVisible());
    hover(*b, JUST_OUT);
    manager->update(0.05);
    EXPECT_FALSE(manager->isVisible());
    EXPECT_FALSE(manager->tooltip->visible);
    EXPECT_EQ(manager->list[0]->count, 0);
    hover(*b, OVER);
    manager->update(0.08);
    EXPECT_FALSE(manager->isVisible());
    manager->update(0.08);
    EXPECT_TRUE(manager->isVisible());
}

// There is one tooltip widget for all entries, and the entries are handled in list order. With
// both due, the one added later is shown last and so wins.
TEST_F(TooltipManager, AStickyEntryStaysUpAndTheLaterDueEntryIsWhatShows) {
    auto a = button(50, 50), b = button(300, 50);
    auto ra = record("A"), rb = record("B");
    manager->add(a.get(), ra.get());
    manager->add(b.get(), rb.get());
    manager->stickyTooltipFor(a.get());
    hover(*a, OVER);
    manager->update(0.2);
    EXPECT_EQ(manager->current, 0);
    hover(*a, OUT);
    manager->update(0.2);
    EXPECT_EQ(manager->current, 0);  // sticky: not hidden, count kept
    // The count is neither reset nor grown while the pointer is away: it stays at 0.2, which keeps
    // the sticky entry due.
    EXPECT_DOUBLE_EQ(manager->list[0]->count, 0.2);
    hover(*b, OVER);
    manager->update(0.2);
    EXPECT_EQ(manager->current, 1);
    manager->update(0.01);
    EXPECT_EQ(manager->current, 1);  // both shown in turn; the later one stays
    EXPECT_EQ(manager->tooltip->_titleText->text, "B");
}

// The tooltip shifts by exactly the widget's own movement, +7 and -3. The moving flag is read from
// the shared record during the update, so clearing it later works without a new add.
TEST_F(TooltipManager, AMovingTooltipFollowsItsWidget) {
    auto b = button();
    auto r = record();
    r->moving = true;
    manager->add(b.get(), r.get());
    hover(*b, OVER);
    manager->update(0.2);
    const double tx = manager->tooltip->x, ty = manager->tooltip->y;
    b->set_x(b->x + 7);
    b->set_y(b->y - 3);
    manager->update(0.02);
    EXPECT_DOUBLE_EQ(manager->tooltip->x, tx + 7);
    EXPECT_DOUBLE_EQ(manager->tooltip->y, ty - 3);

    // Without the flag the shown tooltip stays where it was.
    r->moving = false;
    b->set_x(b->x + 7);
    manager->update(0.02);
    EXPECT_DOUBLE_EQ(manager->tooltip->x, tx + 7);
}

// The flip swaps side and flush and negates the offset, so 4 pixels to the right becomes 4 to the
// left. It is written into the record's own anchor, which is why it outlasts this display.
TEST_F(TooltipManager, ATooltipPastTheRightEdgeIsMirroredAndStaysSo) {
    auto b = button(600, 100);
    auto r = record();
    r->anchor = make<Anchor>(4, 0, Anchor::RIGHT, Anchor::TOP, Anchor::LEFT, Anchor::TOP);
    manager->add(b.get(), r.get());
    hover(*b, OVER);
    manager->update(0.2);
    ASSERT_TRUE(manager->isVisible());
    const auto& tip = *manager->tooltip;
    EXPECT_LE(tip.x + tip.get_width(), 640);
    EXPECT_LT(tip.x + tip.get_width(), b->x + 1);  // on the left of the button now
    EXPECT_EQ(*r->anchor->x->side, Anchor::LEFT);
    EXPECT_EQ(*r->anchor->x->flush, Anchor::RIGHT);
    EXPECT_EQ(r->anchor->x->offset, -4);
    // After the flip without a fixed position the arrow follows showTooltipArrow (false).
    EXPECT_FALSE(tip._arrow->visible);

    // The next display with the same anchor object starts mirrored.
    hover(*b, OUT);
    manager->update(0.02);
    b->set_x(400);
    hover(*b, OVER);
    manager->update(0.2);
    EXPECT_EQ(*r->anchor->x->side, Anchor::LEFT);
    EXPECT_LT(manager->tooltip->x, 400);
    EXPECT_TRUE(manager->tooltip->_arrow->visible);  // no flip: the widget's default
}

TEST_F(TooltipManager, CheckAutoFlipEdges) {
    auto& tip = *manager->tooltip;
    auto anchor = make<Anchor>(3, 5, Anchor::RIGHT, Anchor::BOTTOM, Anchor::LEFT, Anchor::TOP);
    const double w = tip.get_width(), h = tip.get_height();
    struct Case {
        double x, y;
        bool flipped;
    };
    // Touching an edge is allowed, passing it is not: with the right end at 640 nothing flips, at
    // 641 it does. The same holds for 480 at the bottom and for 0 at the left and top, where even
    // -0.5 is enough.
    const Case cases[] = {{640 - w, 0, false}, {640 - w + 1, 0, true}, {-1, 10, true},
                          {0, 480 - h, false}, {0, 480 - h + 1, true}, {10, -0.5, true}};
    for (const Case& c : cases) {
        // checkAutoFlip changes the anchor it is given, so each case works on its own clone and
        // starts from right and bottom.
        auto a = anchor->clone();
        tip.setPosition(c.x, c.y);
        EXPECT_EQ(manager->checkAutoFlip(&tip, a.get()), c.flipped) << c.x << "," << c.y;
        EXPECT_EQ(*a->x->side == Anchor::LEFT || *a->y->side == Anchor::TOP, c.flipped);
    }
}

// The box's top left corner goes to the target's bottom left one: x = 20 and y = 300 + 10 = 310.
// The hovered button at 100, 100 only decides when the tooltip shows, not where.
TEST_F(TooltipManager, AFixedPositionPlacesEveryFreshDisplay) {
    auto b = button(100, 100);
    auto target = make<LumSprite>(20, 300);
    target->makeGraphic(40, 10);
    // The record is a temporary, so from here on the entry's reference is what keeps it alive.
    manager->add(b.get(), record().get());
    manager->set_fixedPosition(lumen::TooltipFixedPosition{
        target, make<Anchor>(0, 0, Anchor::LEFT, Anchor::BOTTOM, Anchor::LEFT, Anchor::TOP)});
    hover(*b, OVER);
    manager->update(0.2);
    EXPECT_DOUBLE_EQ(manager->tooltip->x, 20);
    EXPECT_DOUBLE_EQ(manager->tooltip->y, 310);
}

// enableTooltipFor returns whether the widget is registered. A disabled entry does not gather
// hover time, so its count is still 0 after half a second, while showTooltipFor skips the delay
// altogether.
TEST_F(TooltipManager, DisablingHidesAndShowingForcesAFreshDisplay) {
    auto a = button(50, 50), b = button(300, 50);
    manager->add(a.get(), record("A").get());
    manager->add(b.get(), record("B").get());
    EXPECT_TRUE(manager->enableTooltipFor(a.get(), false));
    EXPECT_FALSE(manager->enableTooltipFor(button().get(), false));
    hover(*a, OVER);
    manager->update(0.5);
    EXPECT_FALSE(manager->isVisible());
    EXPECT_EQ(manager->list[0]->count, 0);

    manager->showTooltipFor(b.get());  // not hovered: shown now, hidden by the next update
    EXPECT_EQ(manager->current, 1);
    EXPECT_EQ(manager->tooltip->_titleText->text, "B");
    // Passing false hides the tooltip only if it belongs to the given widget; here b is shown and
    // a is named.
    manager->showTooltipFor(a.get(), false);  // not the shown one: left alone
    EXPECT_EQ(manager->current, 1);
    manager->update(0.01);
    EXPECT_EQ(manager->current, -1);

    // Index 0 counts like any other.
    manager->enableTooltipFor(a.get(), true);
    manager->showTooltipFor(a.get());
    EXPECT_TRUE(manager->isVisible());
    manager->hideCurrent();
    EXPECT_FALSE(manager->isVisible());
    EXPECT_FALSE(manager->tooltip->visible);
}

// A plain object has no hover state, so the entry gets a button with the object's position, size
// and scroll factor. Each update must copy position and visibility again, or the hover area would
// stay behind when the object moves.
TEST_F(TooltipManager, APlainObjectIsDrivenByAProxyThatFollowsIt) {
    auto thing = make<LumSprite>(30, 40);
    thing->makeGraphic(25, 15);
    thing->scrollFactor->set(0, 0.5);
    manager->add(thing.get(), record().get());
    ASSERT_EQ(manager->list.size(), 1u);
    auto& e = *manager->list[0];
    ASSERT_TRUE(e.btn);
    EXPECT_EQ(e.obj.get(), thing.get());
    EXPECT_DOUBLE_EQ(e.btn->x, 30);
    EXPECT_DOUBLE_EQ(e.btn->get_width(), 25);
    EXPECT_DOUBLE_EQ(e.btn->get_height(), 15);
    EXPECT_DOUBLE_EQ(e.btn->scrollFactor->y, 0.5);
    EXPECT_EQ(manager->findThing(thing.get()), 0);
    EXPECT_EQ(manager->findThing(e.btn.get()), 0);  // the proxy is a button of the entry too
    EXPECT_EQ(manager->findBtn(e.btn.get()), 0);

    hover(*e.btn, OVER);
    thing->set_x(60);
    manager->update(0.2);
    EXPECT_DOUBLE_EQ(e.btn->x, 60);
    EXPECT_TRUE(manager->isVisible());
    EXPECT_TRUE(manager->doesCurrentTooltipBelongTo(thing.get()));

    // Hiding the object hides the proxy and with it the tooltip.
    thing->set_visible(false);
    // The proxy's hover state is still OVER here, so it is the lost visibility alone that hides
    // the tooltip.
    manager->update(0.01);
    EXPECT_FALSE(e.btn->visible);
    EXPECT_FALSE(manager->isVisible());
}

// By default a group owns the tooltips of the widgets inside it; with false only the widget itself
// counts. Null owns none, even while a tooltip is shown.
TEST_F(TooltipManager, BelongingLooksIntoGroups) {
    auto group = make<lumen::LumUIGroup>();
    auto inner = button();
    group->add(inner.get());
    auto other = button();
    manager->add(inner.get(), record().get());
    manager->add(other.get(), record().get());
    manager->showTooltipFor(inner.get());
    EXPECT_TRUE(manager->doesCurrentTooltipBelongTo(group.get()));
    EXPECT_FALSE(manager->doesCurrentTooltipBelongTo(group.get(), false));
    EXPECT_TRUE(manager->doesCurrentTooltipBelongTo(inner.get()));
    EXPECT_FALSE(manager->doesCurrentTooltipBelongTo(other.get()));
    EXPECT_FALSE(manager->doesCurrentTooltipBelongTo(nullptr));
}

// Entries are found by their place in the list, so removing one moves the later ones down: c goes
// from index 2 to 1. Removing the shown entry also hides the tooltip and sets current back to -1.
TEST_F(TooltipManager, RemoveAndClear) {
    auto a = button(), b = button(), c = button();
    auto ra = record();
    ra->anchor = make<Anchor>();
    for (auto* x : {a.get(), b.get(), c.get()}) manager->add(x, x == a.get() ? ra.get() : record().get());
    manager->showTooltipFor(a.get());
    manager->remove(a.get());
    EXPECT_EQ(manager->current, -1);
    EXPECT_FALSE(manager->tooltip->visible);
    EXPECT_EQ(manager->list.size(), 2u);
    // The record is shared with the caller, so the caller's anchor is gone too; a record has to be
    // given a new one before it is used again.
    EXPECT_FALSE(ra->anchor);  // the entry let go of the record's parts
    EXPECT_EQ(manager->findBtn(c.get()), 1);
    manager->remove(a.get());  // no longer registered: nothing
    EXPECT_EQ(manager->list.size(), 2u);

    manager->showTooltipFor(c.get());
    manager->clear();
    EXPECT_TRUE(manager->list.empty());
    // current keeps the 1 of the removed entry while the list is empty, so it is not a valid index
    // at this point.
    EXPECT_EQ(manager->current, 1);  // clear does not hide
    EXPECT_TRUE(manager->tooltip->visible);
    manager->update(0.1);  // and an update over no entries is harmless
    manager->hideCurrent();
}

// With one entry, 0 is the only valid index; -1 and 1 do nothing. hide acts only on the entry that
// is shown, so hide(1) leaves entry 0 up.
TEST_F(TooltipManager, ShowAndHideIgnoreOtherIndices) {
    auto a = button();
    manager->add(a.get(), record().get());
    manager->show(-1);
    manager->show(1);
    EXPECT_EQ(manager->current, -1);
    manager->show(0);
    manager->hide(1);
    EXPECT_EQ(manager->current, 0);
    a->set_visible(false);
    manager->hide(0);
    manager->show(0);  // an invisible button shows nothing
    EXPECT_EQ(manager->current, -1);
}

}  // namespace

namespace {

TEST_F(TooltipManager, AfterAFlipTheArrowFacesTheWidgetAgain) {
    // Needed for the second half: after a flip the arrow's visibility follows this setting, and
    // with false there would be no arrow to check.
    manager->set_showTooltipArrow(true);
    // The widget's own anchor: the box left of the widget, its arrow on the box's right edge.
    auto far = button(400, 100), edge = button(20, 300);
    manager->add(far.get(), record().get());
    manager->add(edge.get(), record().get());
    auto& tip = *manager->tooltip;
    manager->showTooltipFor(far.get());
    ASSERT_TRUE(tip._arrow->visible);
    // One pixel of slack, because the arrow may overlap the border of the box.
    EXPECT_GE(tip._arrow->x, tip._bkg->x + tip._bkg->get_width() - 1) << "arrow on the right, toward the widget";

    // Near the left edge the box goes right of the widget: the arrow moves to its left edge.
    manager->showTooltipFor(edge.get());
    EXPECT_GE(tip._bkg->x, edge->x + edge->get_width() - 1);
    ASSERT_TRUE(tip._arrow->visible);
    EXPECT_LE(tip._arrow->x + tip._arrow->get_width(), tip._bkg->x + 1) << "arrow on the left, toward the widget";
}

}  // namespace
