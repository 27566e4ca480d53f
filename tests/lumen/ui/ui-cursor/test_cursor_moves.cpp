// The widget cursor without a running game: how it collects and orders widgets, moves,
// wraps, skips hidden widgets, jumps, stands beside the widget it points at, and which
// chords its key sets hold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/Anchor.hpp"
#include "lumen/addons/ui/AnchorPoint.hpp"
#include "lumen/addons/ui/GamepadAutoConnectPreference.hpp"
#include "lumen/addons/ui/LumMultiGamepad.hpp"
#include "lumen/addons/ui/LumMultiGamepadAnalogStick.hpp"
#include "lumen/addons/ui/LumMultiKey.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUICursor.hpp"
#include "lumen/addons/ui/LumUIGroup.hpp"
#include "lumen/addons/ui/LumUIRegion.hpp"
#include "lumen/text/text_fixture.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Reflect.hpp"

using lumen::Anchor;
using lumen::LumG;
using lumen::LumSprite;
using lumen::LumUIButton;
using lumen::LumUICursor;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// The widget is kept only to compare addresses; the test's own references have to keep it alive.
struct Sent {
    std::string id;
    LumSprite* widget;
};

// Moves are made by calling _doInput() with a horizontal and a vertical step, so no key events or
// frames are needed. What the cursor reports through its callback is collected in sent and read
// back with last().
class CursorMoves : public text_test::TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        // The game size is shared by the whole program, so it is saved here and restored in
        // TearDown(). The tests at the right edge count on a width of 640.
        savedW_ = LumG::width;
        savedH_ = LumG::height;
        LumG::width = 640;
        LumG::height = 480;
    }
    void TearDown() override {
        // The cursor's callback points into this fixture, so the cursor is destroyed first, while
        // the fixture is still whole.
        if (cursor) cursor->destroy();
        cursor = nullptr;
        LumG::width = savedW_;
        LumG::height = savedH_;
        TextTest::TearDown();
    }

    // A 10 x 10 finger, so the tests need no image asset.
    Ref<LumUICursor> makeCursor(int32_t keys = LumUICursor::KEYS_TAB) {
        auto finger = make<platform::BitmapData>(10, 10, true, 0xFFFFFFFFu);
        cursor = make<LumUICursor>(
            LumUICursor::Callback([this](const std::string& id, LumSprite* w) { sent.push_back({id, w}); }),
            LumUICursor::INPUT_KEYS, keys, Dynamic::instance(finger.get()));
        return cursor;
    }
    Ref<LumUIButton> button(double x, double y) {
        auto b = make<LumUIButton>(x, y, std::string("b"));
        return b;
    }
    // With the defaults, row(3) gives buttons at x 100, 200 and 300, all at y 100. The references
    // must be kept by the caller for as long as their addresses are compared.
    std::vector<Ref<LumUIButton>> row(int n, double y = 100, double x0 = 100, double step = 100) {
        std::vector<Ref<LumUIButton>> out;
        for (int i = 0; i < n; ++i) out.push_back(button(x0 + step * i, y));
        return out;
    }
    template <class V>
    void addAll(const V& widgets) {
        // Widgets go in one at a time, and the cursor keeps its list in order after each of them.
        for (const auto& w : widgets) cursor->addWidget(w.get());
    }
    // The last event, then none.
    Sent last() {
        EXPECT_FALSE(sent.empty());
        // An empty record gives a null widget after the failure has been noted, so the test can go
        // on. All earlier events are dropped too, so a count taken after this call starts from
        // zero.
        Sent s = sent.empty() ? Sent{"", nullptr} : sent.back();
        sent.clear();
        return s;
    }

    Ref<LumUICursor> cursor;
    std::vector<Sent> sent;

private:
    int32_t savedW_ = 0, savedH_ = 0;
};

// With no widget the location is -1, which stands for none, and the cursor is hidden. A move must
// not turn that -1 into an index.
TEST_F(CursorMoves, AnEmptyCursorFindsNothingAndHides) {
    makeCursor();
    cursor->findVisibleLocation(0);
    EXPECT_EQ(cursor->location, -1);
    EXPECT_FALSE(cursor->visible);
    EXPECT_EQ(cursor->getCurrentWidget(), nullptr);
    // A horizontal move on an empty list still reports, with no widget.
    cursor->_doInput(1, 0);
    EXPECT_EQ(last().widget, nullptr);
    EXPECT_EQ(cursor->location, -1);
}

TEST_F(CursorMoves, RightFromTheLastWrapsOrStays) {
    makeCursor();
    auto bs = row(3);
    addAll(bs);
    cursor->findVisibleLocation(0);
    EXPECT_EQ(cursor->getCurrentWidget(), bs[0].get());
    EXPECT_TRUE(cursor->visible);
    cursor->_doInput(1, 0);
    cursor->_doInput(1, 0);
    // Only the second of the two moves is looked at; the event of the first is dropped with it.
    EXPECT_EQ(last().widget, bs[2].get());
    cursor->_doInput(1, 0);
    Sent s = last();
    EXPECT_EQ(s.id, "cursor_jump");
    EXPECT_EQ(s.widget, bs[0].get());
    cursor->_doInput(-1, 0);
    EXPECT_EQ(last().widget, bs[2].get());
    cursor->wrap = false;
    cursor->_doInput(1, 0);
    // Without wrapping, a blocked horizontal move still reports, and it names the widget the
    // cursor stayed on.
    EXPECT_EQ(last().widget, bs[2].get());
    EXPECT_EQ(cursor->location, 2);
}

// A vertical move first picks the row and then the widget in it with the nearest x. Going down
// past the last row wraps to the top row, and going up past the first wraps to the bottom row.
TEST_F(CursorMoves, VerticalMovesGoToTheNearestRowAndWrapToTheFarthest) {
    makeCursor();
    // Three rows: top 0..2 at y 50, middle one button at y 150, bottom two at y 300.
    auto top = row(3, 50, 100, 100);
    auto mid = row(1, 150, 260);
    auto bottom = row(2, 300, 100, 250);
    addAll(top);
    addAll(mid);
    addAll(bottom);
    ASSERT_TRUE(cursor->jumpTo(top[2].get()));  // x 300
    cursor->_doInput(0, 1);
    // From x 300 the only widget in the next row is the one at x 260. The rows at y 150 and y 300
    // both lie below, and the nearer one wins.
    EXPECT_EQ(last().widget, mid[0].get());
    cursor->_doInput(0, 1);
    EXPECT_EQ(last().widget, bottom[1].get());  // x 350 is nearer to 260 than x 100
    cursor->wrap = false;
    cursor->_doInput(0, 1);
    // A blocked vertical move reports no widget at all, unlike a horizontal one, while the cursor
    // itself keeps its place.
    EXPECT_EQ(last().widget, nullptr);
    EXPECT_EQ(cursor->getCurrentWidget(), bottom[1].get());
    cursor->wrap = true;
    cursor->_doInput(0, 1);
    EXPECT_EQ(last().widget, top[2].get());  // the top row, nearest to x 350
    cursor->_doInput(0, -1);
    // Seen from x 300, the bottom row offers x 350, 50 away, and x 100, 200 away.
    EXPECT_EQ(last().widget, bottom[1].get());  // up past the top: the bottom row
}

TEST_F(CursorMoves, LeftFromNoneWrapsByTheListLength) {
    makeCursor();
    auto bs = row(5, 100, 10, 60);
    addAll(bs);
    cursor->set_location(-1);
    cursor->_doInput(-1, 0);
    // From -1 a step left gives -2, and adding the list length of 5 gives 3. The cursor therefore
    // lands on the last widget but one, not on the last.
    EXPECT_EQ(cursor->location, 3);
    EXPECT_EQ(last().widget, bs[3].get());
}

TEST_F(CursorMoves, HiddenWidgetsAreSkippedAndAllHiddenStops) {
    makeCursor();
    auto bs = row(3);
    addAll(bs);
    cursor->findVisibleLocation(0);
    bs[1]->set_visible(false);
    cursor->_doInput(1, 0);
    // Index 1 is hidden, so the move carries on in the same direction to index 2.
    EXPECT_EQ(cursor->getCurrentWidget(), bs[2].get());
    EXPECT_EQ(sent.size(), 1u);  // one report, from the innermost move
    EXPECT_EQ(last().widget, bs[2].get());

    for (auto& b : bs) b->set_visible(false);
    cursor->_doInput(1, 0);
    // With all widgets hidden the move has to stop searching by itself, still with a single
    // report. The count starts at zero because last() has just emptied the list.
    EXPECT_EQ(sent.size(), 1u);
    cursor->findVisibleLocation(0);
    EXPECT_EQ(cursor->location, -1);
    EXPECT_FALSE(cursor->visible);
}

TEST_F(CursorMoves, HiddenWidgetsSortLastAndRowsReadTopToBottom) {
    makeCursor();
    // The order of these declarations matters, as the sort by ID below goes by the order in which
    // the widgets were made. By position alone d would come first, at y 5; being hidden puts it
    // last.
    auto a = button(300, 10), b = button(100, 10), c = button(50, 200), d = button(10, 5);
    d->set_visible(false);
    for (auto* w : {a.get(), b.get(), c.get(), d.get()}) cursor->addWidget(w);
    ASSERT_EQ(cursor->_widgets->size(), 4u);
    EXPECT_EQ((*cursor->_widgets)[0].get(), b.get());
    EXPECT_EQ((*cursor->_widgets)[1].get(), a.get());
    EXPECT_EQ((*cursor->_widgets)[2].get(), c.get());
    EXPECT_EQ((*cursor->_widgets)[3].get(), d.get());
    // This sort ignores position: a was made before b and so moves ahead of it, although b stands
    // further left.
    cursor->sortWidgets(lumen::SortMethod::ID);
    EXPECT_EQ((*cursor->_widgets)[0].get(), a.get());  // made first
    EXPECT_EQ((*cursor->_widgets)[3].get(), d.get());
    EXPECT_TRUE(cursor->removeWidget(a.get()));
    // The second removal finds nothing and says so, without touching the rest of the list.
    EXPECT_FALSE(cursor->removeWidget(a.get()));
    EXPECT_EQ(cursor->_widgets->size(), 3u);
}

// The cursor does not keep the group itself but looks inside it, and into groups within it, for
// widgets it can point at. The region is refused both as a member of the group and when added
// directly, which leaves the two buttons.
TEST_F(CursorMoves, GroupsAreEnteredAndOtherWidgetsLeftOut) {
    makeCursor();
    auto group = make<lumen::LumUIGroup>();
    auto inner = make<lumen::LumUIGroup>();
    auto b1 = button(10, 10), b2 = button(10, 50);
    auto region = make<lumen::LumUIRegion>(0, 0, 20, 20);
    inner->add(b2.get());
    group->add(b1.get());
    group->add(inner.get());
    group->add(region.get());
    cursor->addWidget(group.get());
    cursor->addWidget(region.get());
    ASSERT_EQ(cursor->_widgets->size(), 2u);
    EXPECT_EQ((*cursor->_widgets)[1].get(), b2.get());
}

// The lists cover x 10 and 70 on the left and x 300 and 360 on the right. Horizontal moves run
// through one list and then into the next, as if all of them formed one long row.
TEST_F(CursorMoves, ListsSideBySideAreOneRowOfLists) {
    makeCursor();
    auto left = row(2, 100, 10, 60);
    auto right = row(2, 100, 300, 60);
    LumUICursor::WidgetList l(left.begin(), left.end()), r(right.begin(), right.end());
    // The right list goes in first on purpose, so that the order found later can only come from
    // sorting.
    cursor->addWidgetList(r);
    ASSERT_EQ(cursor->_lists.size(), 1u);  // the empty starting record was taken
    EXPECT_EQ(cursor->_lists[0].x, 300);
    cursor->addWidgetList(l);
    ASSERT_EQ(cursor->_lists.size(), 2u);
    EXPECT_EQ(cursor->_lists[0].x, 10);  // sorted by position
    cursor->addWidgetList(l);            // equal to a record: nothing
    EXPECT_EQ(cursor->_lists.size(), 2u);

    // Until a placement, the list current before the first call is still the current one.
    cursor->set_listIndex(0);
    // Choosing a list does not place the cursor, so the location is still -1 until one is set.
    EXPECT_EQ(cursor->location, -1);
    cursor->set_location(0);
    EXPECT_EQ(cursor->getCurrentWidget(), left[0].get());
    // The first step goes to the second widget of the left list and the second step crosses to the
    // first widget of the right list.
    cursor->_doInput(1, 0);
    cursor->_doInput(1, 0);
    EXPECT_EQ(cursor->listIndex, 1);
    EXPECT_EQ(last().widget, right[0].get());
    // Going back enters the neighbouring list at its end, so the cursor returns to the widget it
    // came from.
    cursor->_doInput(-1, 0);
    EXPECT_EQ(cursor->listIndex, 0);
    EXPECT_EQ(last().widget, left[1].get());
    cursor->_doInput(-1, 0);
    cursor->_doInput(-1, 0);  // left past the first list wraps to the last one's end
    EXPECT_EQ(cursor->listIndex, 1);
    EXPECT_EQ(last().widget, right[1].get());
}

TEST_F(CursorMoves, JumpsFindWidgetsByIdentityAndByPoint) {
    makeCursor();
    auto bs = row(3);
    addAll(bs);
    EXPECT_TRUE(cursor->jumpTo(bs[1].get()));
    EXPECT_EQ(cursor->location, 1);
    // A widget that is not in the list leaves the location as it was. The temporary button lives
    // until the end of the statement, so its address is valid during the call.
    EXPECT_FALSE(cursor->jumpTo(button(0, 0).get()));
    EXPECT_EQ(cursor->location, 1);
    const double w = bs[2]->get_width(), h = bs[2]->get_height();
    // The third button starts at (300, 100), so this point is its bottom right corner.
    EXPECT_TRUE(cursor->jumpToXY(300 + w, 100 + h));  // edges count
    EXPECT_EQ(cursor->location, 2);
    EXPECT_FALSE(cursor->jumpToXY(5, 5));
    EXPECT_EQ(cursor->location, 2);
    // The point used next lies inside the first button, so only its being hidden can make the jump
    // fail.
    bs[0]->set_visible(false);
    EXPECT_FALSE(cursor->jumpToXY(101, 101));  // hidden widgets are not under the point
}

// The finger's right edge stands 2 pixels left of its target, here at 198, and the two are centred
// on the same height. For a check box the target is the box alone, so the label does not move the
// finger.
TEST_F(CursorMoves, TheCursorStandsLeftOfTheWidgetOrOfACheckBoxsBox) {
    makeCursor();
    auto b = button(200, 100);
    auto check = make<lumen::LumUICheckBox>(200, 300, Dynamic(), Dynamic(), std::string("label"));
    cursor->addWidget(b.get());
    cursor->addWidget(check.get());
    cursor->findVisibleLocation(0);
    EXPECT_DOUBLE_EQ(cursor->x + cursor->get_width(), 200 - 2);
    EXPECT_DOUBLE_EQ(cursor->y + cursor->get_height() * 0.5, 100 + b->get_height() * 0.5);
    EXPECT_FALSE(cursor->flipX);
    cursor->_doInput(1, 0);
    ASSERT_EQ(cursor->getCurrentWidget(), check.get());
    const LumSprite& box = *check->box;
    EXPECT_DOUBLE_EQ(cursor->x + cursor->get_width(), box.x - 2);
    EXPECT_DOUBLE_EQ(cursor->y + cursor->get_height() * 0.5, box.y + box.get_height() * 0.5);
}

// To the left of a button at x 4, a 10-pixel finger with its 2-pixel gap would begin at 4 - 2 - 10
// = -8, off the screen. It goes to the other side and is mirrored so that it still points at the
// button.
TEST_F(CursorMoves, AtTheLeftEdgeTheCursorGoesRightAndMirrors) {
    makeCursor();
    auto edge = button(4, 100), normal = button(300, 100);
    addAll(std::vector<Ref<LumUIButton>>{edge, normal});
    cursor->findVisibleLocation(0);
    ASSERT_EQ(cursor->getCurrentWidget(), edge.get());
    EXPECT_DOUBLE_EQ(cursor->x, 4 + edge->get_width() + 2);
    EXPECT_TRUE(cursor->flipX);
    EXPECT_EQ(*cursor->anchor->x->side, Anchor::LEFT);  // the cursor's own anchor is untouched
    // The next widget has room on its left, so the side and the mirroring must go back to normal.
    // That works because the switch of sides is decided anew for each placement.
    cursor->_doInput(1, 0);
    EXPECT_FALSE(cursor->flipX);
    EXPECT_DOUBLE_EQ(cursor->x + cursor->get_width(), 298);
}

// The anchor puts the finger to the right of the button, with its right edge at 555 + width + 2 +
// 10. That passes 640 for a button wider than 73 pixels, and the finger then goes to the left with
// the same gap, ending at 553.
TEST_F(CursorMoves, PastTheRightEdgeAnAnchorOnTheRightFlipsToTheLeft) {
    makeCursor();
    cursor->anchor = make<Anchor>(2, 0, Anchor::RIGHT, Anchor::CENTER, Anchor::LEFT, Anchor::CENTER);
    auto b = button(640 - 85, 100);
    cursor->addWidget(b.get());
    cursor->findVisibleLocation(0);
    EXPECT_LE(cursor->x + cursor->get_width(), 640);
    EXPECT_DOUBLE_EQ(cursor->x + cursor->get_width(), b->x - 2);
    EXPECT_TRUE(cursor->flipX);
}

TEST_F(CursorMoves, IndexSettersClamp) {
    makeCursor();
    auto bs = row(3);
    addAll(bs);
    // A location past the end is cut to the last index, but a negative one is kept as it is and
    // hides the cursor.
    EXPECT_EQ(cursor->set_location(7), 2);
    EXPECT_EQ(cursor->set_location(-4), -4);
    EXPECT_FALSE(cursor->visible);
    // There is only one list, so index 5 becomes 0. Choosing the list also brings the cursor back
    // from its negative location to the first widget and shows it again.
    EXPECT_EQ(cursor->set_listIndex(5), 0);
    EXPECT_EQ(cursor->location, 0);
    EXPECT_TRUE(cursor->visible);
    cursor->findVisibleLocation(-3, false);  // below the list: nothing to search
    EXPECT_FALSE(cursor->visible);
    cursor->findVisibleLocation(2, false, false);
    EXPECT_EQ(cursor->location, 2);
}

TEST_F(CursorMoves, ALayoutGivesItsPointableMembersOrItsCursorLists) {
    makeCursor();
    auto ui = make<lumen::LumUI>();
    auto a = button(10, 10), b = button(200, 10), c = button(10, 100);
    auto region = make<lumen::LumUIRegion>(0, 0, 30, 30);
    // The casts give all the entries one type, without which the compiler could not work out the
    // type of the braced list.
    for (LumSprite* w : {static_cast<LumSprite*>(a.get()), static_cast<LumSprite*>(b.get()),
                         static_cast<LumSprite*>(c.get()), static_cast<LumSprite*>(region.get())})
        ui->add(w);
    cursor->addWidgetsFromUI(ui.get());
    ASSERT_EQ(cursor->_lists.size(), 1u);
    EXPECT_EQ(cursor->_widgets->size(), 3u);  // the region is no cursor target

    // With cursor lists: one record per list, the first one current at index 0.
    makeCursor();
    ui->cursorLists.emplace();
    ui->cursorLists->push_back({Ref<LumSprite>(b.get())});
    // This list is given second and with its lower widget first. It still becomes record 0 and
    // starts with a, as a at (10, 10) lies further left than b at (200, 10).
    ui->cursorLists->push_back({Ref<LumSprite>(c.get()), Ref<LumSprite>(a.get())});
    cursor->addWidgetsFromUI(ui.get());
    ASSERT_EQ(cursor->_lists.size(), 2u);
    EXPECT_EQ(cursor->listIndex, 0);
    EXPECT_EQ(cursor->location, 0);
    EXPECT_EQ(cursor->getCurrentWidget(), a.get()) << "the records are ordered by their top-left widget";
    EXPECT_TRUE(cursor->visible);
    ui->destroy();
}

// The built-in finger is used here, as no image is passed. Below a height of 400 a picture
// narrower than 20 pixels is chosen, and 399 and 400 test both sides of that limit.
TEST_F(CursorMoves, TheFingerFitsTheGameHeight) {
    for (int32_t h : {399, 400}) {
        LumG::height = h;
        auto c = make<LumUICursor>();
        ASSERT_TRUE(c->graphic) << h;
        EXPECT_EQ(c->get_width() < 20, h < 400) << c->get_width();
        // This cursor is local and not the one TearDown() looks after, so it is destroyed here.
        c->destroy();
    }
}

// Each chord becomes a short text: the kind and number of its input, then + and the first key that
// must be held, or ! and the first key that must not be. So key9+16 is key 9 together with key 16.
// A missing list and an empty one both give no texts, so a test that needs to tell them apart must
// look at the list itself.
std::vector<std::string> describe(const LumUICursor::Chords& chords) {
    std::vector<std::string> out;
    if (!chords) return out;
    for (const auto& c : *chords) {
        std::string s;
        // Sticks are tested before plain pads, so that a stick which is also a pad gets the longer
        // text with its axis and sign.
        if (auto* st = dynamic_cast<lumen::LumMultiGamepadAnalogStick*>(c.get()))
            s = "stick" + std::to_string(st->input) + (st->sInput->axis == lumen::XY::X ? "x" : "y") +
                (*st->sInput->positive ? "+" : "-");
        else if (dynamic_cast<lumen::LumMultiGamepad*>(c.get())) s = "pad" + std::to_string(c->input);
        else s = "key" + std::to_string(c->input);
        if (c->combos) s += "+" + std::to_string(c->combos->at(0));
        if (c->forbiddens) s += "!" + std::to_string(c->forbiddens->at(0));
        out.push_back(s);
    }
    return out;
}

// The keys argument is a set of bits, and each bit adds its chords to the direction lists. Both
// sets chosen first use key 13 to click, but it is listed once.
TEST_F(CursorMoves, KeySetsBuildTheirListsWithoutDuplicates) {
    using V = std::vector<std::string>;
    makeCursor(LumUICursor::KEYS_TAB | LumUICursor::KEYS_ARROWS);
    EXPECT_EQ(describe(cursor->keysClick), V({"key13"}));
    // Key 9 serves both directions: alone it moves right, and with key 16 it moves left. The right
    // chord has to forbid key 16, or both would match the same press.
    EXPECT_EQ(describe(cursor->keysRight), V({"key9!16", "key39"}));
    EXPECT_EQ(describe(cursor->keysLeft), V({"key9+16", "key37"}));
    EXPECT_EQ(describe(cursor->keysUp), V({"key38"}));
    EXPECT_EQ(cursor->_defaultCode, LumUICursor::KEYS_TAB | LumUICursor::KEYS_ARROWS);

    cursor->setDefaultKeys(LumUICursor::GAMEPAD_DPAD | LumUICursor::GAMEPAD_LEFT_STICK);
    // Setting new defaults replaces the lists instead of adding to them, so key 13 is gone.
    EXPECT_EQ(describe(cursor->keysClick), V({"pad0"}));
    EXPECT_EQ(describe(cursor->keysLeft), V({"pad13", "stick19x-"}));
    EXPECT_EQ(describe(cursor->keysDown), V({"pad12", "stick19y+"}));
    EXPECT_FALSE((*cursor->keysLeft)[0]->combos);  // absent, not empty

    cursor->setDefaultKeys(LumUICursor::KEYS_WASD | LumUICursor::KEYS_NUMPAD | LumUICursor::GAMEPAD_SHOULDER_BUTTONS |
                           LumUICursor::GAMEPAD_RIGHT_STICK);
    EXPECT_EQ(describe(cursor->keysRight), V({"key68", "key102", "pad5", "stick20x+"}));
    // Two keyboard sets and two pad sets still give only one click input for each kind of device.
    EXPECT_EQ(describe(cursor->keysClick), V({"key13", "pad0"}));

    cursor->setDefaultKeys(0);
    for (auto* list : {&cursor->keysUp, &cursor->keysDown, &cursor->keysLeft, &cursor->keysRight, &cursor->keysClick})
        EXPECT_TRUE(*list && (*list)->empty());
    EXPECT_FALSE(cursor->_clickKeysJustPressed());
    EXPECT_FALSE(cursor->_clickKeysPressed());
}

TEST(GamepadPreference, NamesAndScriptValues) {
    using P = lumen::GamepadAutoConnectPreference;
    // A value made without arguments is FirstActive. The text holds only the enum and the
    // constructor name, so the number given to gamepadID() does not appear in it.
    EXPECT_EQ(P{}.toString(), "GamepadAutoConnectPreference.FirstActive");
    EXPECT_EQ(P::gamepadID(3).toString(), "GamepadAutoConnectPreference.GamepadID");
    const runtime::EnumInfo* e = runtime::Type::resolveEnum("lumen.addons.ui.GamepadAutoConnectPreference");
    ASSERT_EQ(e, P::enumInfo());
    const std::vector<Dynamic> args{Dynamic(3)};
    Dynamic byName = runtime::Type::createEnum(e, "GamepadID", args);
    // A value built by name from script data has to equal the one made in C++, including its
    // parameter.
    EXPECT_EQ(P::fromDynamic(byName), P::gamepadID(3));
    EXPECT_EQ(P::fromDynamic(runtime::Type::createEnum(e, "Never")).kind, P::Never);
    // The way out and back through a dynamic value must keep the id as well as the kind.
    EXPECT_EQ(P::fromDynamic(P::gamepadID(7).toDynamic()).id, 7);
}

}  // namespace
