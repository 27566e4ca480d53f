// The interaction window's mover, eraser and transform tools on a running game, driven by
// SDL pointer and key events: the selection follows a drag, Delete kills it (Shift also
// unlinks it from the state's groups), and the transform markers rotate and scale a sprite.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "InteractionScreen.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/LumState.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/system/debug/TooltipOverlay.hpp"
#include "lumen/system/debug/interaction/Interaction.hpp"
#include "lumen/system/debug/interaction/tools/Eraser.hpp"
#include "lumen/system/debug/interaction/tools/Mover.hpp"
#include "lumen/system/debug/interaction/tools/Pointer.hpp"
#include "lumen/system/debug/interaction/tools/Transform.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/frontEnds/DebuggerFrontEnd.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/system/ui/LumSystemButton.hpp"
#include "platform/TextField.hpp"
#include "runtime/Reflect.hpp"

using namespace lumen;
using namespace lumen::test;
using runtime::Ref;
using runtime::make;
using bmtest::nearColor;

namespace {

constexpr uint32_t kSpriteColor = 0xFF40C040;

class ToolsScreen : public InteractionScreen {
protected:
    void SetUp() override {
        InteractionScreen::SetUp();
        if (!game) return;
        LumG::camera->bgColor = int32_t(kBackground);
        turn();
    }

    // A sprite in `into` (the current state when none).
    LumSprite* sprite(double x, double y, int w = 20, int h = 20, LumTypedGroupBase* into = nullptr) {
        if (!into) return &InteractionScreen::sprite(x, y, w, h, kSpriteColor);
        auto s = make<LumSprite>(x, y);
        s->makeGraphic(w, h, int32_t(kSpriteColor));
        into->addBasic(s.get());
        sprites.push_back(s);
        return s.get();
    }
    void select(std::initializer_list<LumObject*> items) {
        window->clearSelection();
        for (LumObject* o : items) window->selectedItems->add(o);
    }
    template <class T>
    T* tool() {
        return window->getTool<T>();
    }
    void choose(Tool* t) { window->setActiveTool(t); }
    // Each pointer or key event, then the owner's update of the window that sees it.
    void at(int x, int y) {
        move(x, y);
        turn();
    }
    void down(int x, int y) {
        press(x, y);
        turn();
    }
    void up(int x, int y) {
        release(x, y);
        turn();
    }
    void drag(int x0, int y0, int x1, int y1, int steps = 4) {
        at(x0, y0);
        down(x0, y0);
        for (int i = 1; i <= steps; ++i) at(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        up(x1, y1);
    }
    void keyDown(const char* name) {
        bmtest::pushNamedKeyDown(name);
        frame();
        turn();
    }
    void keyUp(const char* name) {
        bmtest::pushNamedKeyUp(name);
        frame();
        turn();
    }
    // A press and release; the window sees the release in the turn after.
    void key(const char* name) {
        bmtest::pushNamedKey(name);
        frame();
        turn();
    }
};

bool isMember(LumTypedGroupBase* group, LumBasic* o) { return group->indexOf(o) >= 0; }

// ---- mover ----

TEST_F(ToolsScreen, MoverDragsTheSelectionByThePointersMovement) {
    LumSprite* a = sprite(100, 100);
    LumSprite* b = sprite(200, 60);
    LumSprite* other = sprite(40, 40);
    select({a, b});
    choose(tool<Mover>());

    at(110, 110);
    down(110, 110);
    // The press only starts the drag.
    EXPECT_DOUBLE_EQ(a->x, 100);
    EXPECT_TRUE(tool<Mover>()->_dragging);
    at(120, 105);
    at(135, 125);
    up(135, 125);
    EXPECT_FALSE(tool<Mover>()->_dragging);
    EXPECT_DOUBLE_EQ(a->x, 125);
    EXPECT_DOUBLE_EQ(a->y, 115);
    EXPECT_DOUBLE_EQ(b->x, 225);
    EXPECT_DOUBLE_EQ(b->y, 75);
    EXPECT_DOUBLE_EQ(other->x, 40);
    EXPECT_DOUBLE_EQ(other->y, 40);

    // Moving the pointer without the button moves nothing.
    at(20, 200);
    at(30, 210);
    EXPECT_DOUBLE_EQ(a->x, 125);

    // What the player sees: the sprite stands at its new place, not the old one.
    Ref<platform::BitmapData> s = keepShot("interaction_mover_after_drag");
    EXPECT_TRUE(nearColor(s->getPixel32(133, 123), kSpriteColor, 2));
    EXPECT_TRUE(nearColor(s->getPixel32(105, 105), kBackground, 2));
}

TEST_F(ToolsScreen, MoverWithAnEmptySelectionMovesNothing) {
    LumSprite* a = sprite(100, 100);
    choose(tool<Mover>());
    drag(110, 110, 150, 150);
    EXPECT_DOUBLE_EQ(a->x, 100);
    EXPECT_DOUBLE_EQ(a->y, 100);
}

TEST_F(ToolsScreen, ShiftDragUnderThePointerMovesAndKeepsTheSelection) {
    LumSprite* a = sprite(100, 100);
    LumSprite* b = sprite(160, 100);
    choose(tool<Pointer>());
    // Select a alone with a click on it.
    at(110, 110);
    down(110, 110);
    up(110, 110);
    ASSERT_EQ(window->selectedItems->length, 1);
    ASSERT_EQ(window->selectedItems->members[0].get(), a);

    // A Shift-drag starting on empty ground moves a and leaves the selection as it was.
    keyDown("Left Shift");
    drag(60, 180, 90, 160);
    keyUp("Left Shift");
    EXPECT_DOUBLE_EQ(a->x, 130);
    EXPECT_DOUBLE_EQ(a->y, 80);
    EXPECT_DOUBLE_EQ(b->x, 160);
    ASSERT_EQ(window->selectedItems->length, 1);
    EXPECT_EQ(window->selectedItems->members[0].get(), a);

    // Without Shift the same drag is an area selection again and moves nothing.
    drag(150, 90, 190, 130);
    EXPECT_DOUBLE_EQ(a->x, 130);
    EXPECT_DOUBLE_EQ(b->x, 160);
    ASSERT_EQ(window->selectedItems->length, 1);
    EXPECT_EQ(window->selectedItems->members[0].get(), b);
}

TEST_F(ToolsScreen, MoverTooltipNamesItsShortcut) {
    Mover* m = tool<Mover>();
    ASSERT_TRUE(m->button);
    EXPECT_EQ(m->getName(), "Mover");
    bool found = false;
    for (const Ref<TooltipOverlay>& t : Tooltip::_tooltips)
        if (t->owner.get() == m->button.get()) found = t->textField->get_text() == "Mover (Shift)";
    EXPECT_TRUE(found);
}

// ---- eraser ----

TEST_F(ToolsScreen, DeleteKillsTheSelectionUnderAnyTool) {
    struct Case {
        const char* name;
        const runtime::ClassInfo* tool;  // none: no tool active
    };
    for (Case c : {Case{"none", nullptr}, Case{"pointer", &Pointer::staticClass()}, Case{"mover", &Mover::staticClass()},
                   Case{"transform", &Transform::staticClass()}}) {
        SCOPED_TRACE(c.name);
        LumSprite* a = sprite(100, 100);
        LumSprite* b = sprite(150, 100);
        LumSprite* kept = sprite(200, 100);
        choose(c.tool ? window->getTool(c.tool) : nullptr);
        select({a, b});
        key("Delete");
        // The key acts in the turn after the one of its release.
        turn();
        EXPECT_FALSE(a->exists);
        EXPECT_FALSE(a->alive);
        EXPECT_FALSE(b->exists);
        EXPECT_TRUE(kept->exists);
        EXPECT_EQ(window->selectedItems->length, 0);
        // Without Shift they stay in the state, and can come back.
        EXPECT_TRUE(isMember(LumG::get_state(), a));
        a->revive();
        EXPECT_TRUE(a->exists);
        Ref<platform::BitmapData> s = shot();
        EXPECT_TRUE(nearColor(s->getPixel32(110, 110), kSpriteColor, 2));
        EXPECT_TRUE(nearColor(s->getPixel32(160, 110), kBackground, 2));
        choose(nullptr);
        LumG::get_state()->clear();
    }
}

TEST_F(ToolsScreen, ShiftDeleteUnlinksFromEveryGroupOfTheState) {
    LumState* state = LumG::get_state();
    auto inner = make<LumGroup>();
    auto deeper = make<LumGroup>();
    state->add(inner.get());
    inner->add(deeper.get());
    LumSprite* a = sprite(100, 100);
    inner->add(a);
    deeper->add(a);
    LumSprite* b = sprite(150, 100, 20, 20, deeper.get());
    auto spriteGroup = make<LumSpriteGroup>();
    state->add(spriteGroup.get());
    auto c = make<LumSprite>(200, 100);
    c->makeGraphic(20, 20, int32_t(kSpriteColor));
    spriteGroup->add(c);
    LumSprite* untouched = sprite(40, 40, 20, 20, inner.get());

    select({a, b, c.get()});
    keyDown("Left Shift");
    key("Delete");
    turn();
    keyUp("Left Shift");

    for (LumSprite* s : {a, b, c.get()}) EXPECT_FALSE(s->exists);
    EXPECT_EQ(window->selectedItems->length, 0);
    EXPECT_FALSE(isMember(state, a));
    EXPECT_FALSE(isMember(inner.get(), a));
    EXPECT_FALSE(isMember(deeper.get(), a));
    EXPECT_FALSE(isMember(deeper.get(), b));
    // The slots stay, emptied; a sprite group is not searched.
    EXPECT_EQ(deeper->length, 2);
    EXPECT_TRUE(isMember(spriteGroup->group.get(), c.get()));
    EXPECT_TRUE(untouched->exists);
    EXPECT_TRUE(isMember(inner.get(), untouched));
    // Groups themselves stay.
    EXPECT_TRUE(inner->exists);
    EXPECT_TRUE(isMember(state, inner.get()));
}

TEST_F(ToolsScreen, DeleteWithAnEmptySelectionChangesNothing) {
    LumSprite* a = sprite(100, 100);
    key("Delete");
    turn();
    EXPECT_TRUE(a->exists);
}

TEST_F(ToolsScreen, GroupsInTheSelectionAreNeitherKilledNorRemoved) {
    auto inner = make<LumGroup>();
    LumG::get_state()->add(inner.get());
    Eraser* eraser = tool<Eraser>();
    auto selection = make<LumGroup>();
    selection->add(inner.get());
    eraser->findAndDelete(selection.get(), true);
    EXPECT_TRUE(inner->exists);
    EXPECT_TRUE(isMember(LumG::get_state(), inner.get()));
}

TEST_F(ToolsScreen, MakingTheEraserActiveErasesAndLeavesNoTool) {
    LumSprite* a = sprite(100, 100);
    select({a});
    choose(tool<Transform>());
    choose(tool<Eraser>());
    EXPECT_FALSE(a->exists);
    EXPECT_EQ(window->activeTool.get(), nullptr);
    EXPECT_EQ(window->selectedItems->length, 0);
    EXPECT_TRUE(LumG::mouse->enabled);
}

// ---- transform ----

class TransformScreen : public ToolsScreen {
protected:
    void SetUp() override {
        ToolsScreen::SetUp();
        if (!game) return;
        target = sprite(100, 80, 40, 20);
        select({target});
        t = tool<Transform>();
        at(300, 220);
        choose(t);
        turn();
    }
    Transform* t = nullptr;
    LumSprite* target = nullptr;
};

TEST_F(TransformScreen, TargetsTheFirstOnScreenSpriteAndDrawsItsMarkers) {
    EXPECT_EQ(t->_target.get(), target);
    EXPECT_FALSE(window->shouldDrawItemsSelection);
    // Markers on the padded hitbox's corners.
    EXPECT_DOUBLE_EQ(t->_markers[0]->x, 95);
    EXPECT_DOUBLE_EQ(t->_markers[0]->y, 75);
    EXPECT_DOUBLE_EQ(t->_markers[2]->x, 145);
    EXPECT_DOUBLE_EQ(t->_markers[2]->y, 105);
    Ref<platform::BitmapData> s = keepShot("interaction_transform_markers");
    // A thin line falls between pixels: some pixel next to the point is tinted magenta.
    auto magenta = [&](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const uint32_t c = s->getPixel32(x + dx, y + dy);
                if (red(c) > 100 && blue(c) > 130 && green(c) < 60) return true;
            }
        return false;
    };
    EXPECT_TRUE(magenta(95, 75));    // the rotation marker, a dot
    EXPECT_TRUE(magenta(145, 75));   // the scale markers, squares
    EXPECT_TRUE(magenta(145, 105));
    EXPECT_TRUE(magenta(95, 105));
    EXPECT_TRUE(magenta(120, 75));   // the outline between them
    EXPECT_TRUE(magenta(95, 90));
    EXPECT_TRUE(nearColor(s->getPixel32(120, 90), kSpriteColor, 2));
    // No red selection outline while the tool is in use.
    EXPECT_TRUE(nearColor(s->getPixel32(100, 80), kSpriteColor, 2));

    choose(nullptr);
    EXPECT_TRUE(window->shouldDrawItemsSelection);
}

TEST_F(TransformScreen, SkipsASelectionWhoseFirstOnScreenMemberIsNoSprite) {
    choose(nullptr);
    auto plain = make<LumObject>(10, 10, 10, 10);
    LumG::get_state()->add(plain.get());
    select({plain.get(), target});
    choose(t);
    EXPECT_EQ(t->_target.get(), nullptr);
    EXPECT_FALSE(window->shouldDrawItemsSelection);

    choose(nullptr);
    window->clearSelection();
    window->shouldDrawItemsSelection = true;
    choose(t);
    EXPECT_EQ(t->_target.get(), nullptr);
    EXPECT_TRUE(window->shouldDrawItemsSelection);
}

TEST_F(TransformScreen, DraggingTheRotationMarkerTurnsTheSprite) {
    // The origin is at the sprite's centre (120, 90); marker 0 at (95, 75).
    at(95, 75);
    EXPECT_EQ(t->cursorInUse, Transform::CURSOR_ROTATE);
    down(95, 75);
    EXPECT_TRUE(t->_actionHappening);
    // A quarter turn about the centre: (95, 75) - centre = (-25, -15) -> (15, -25).
    at(130, 70);
    at(135, 65);
    const double expected = std::atan2(-25.0, 15.0) * 180 / M_PI - std::atan2(-15.0, -25.0) * 180 / M_PI;
    EXPECT_NEAR(target->angle, expected, 1e-9);
    ASSERT_TRUE(t->_tooltip->visible);
    EXPECT_EQ(t->_tooltip->textField->get_text(),
              "deg: " + t->formatFloat(target->angle) + "\nrad: " + t->formatFloat(target->angle * M_PI / 180));
    EXPECT_DOUBLE_EQ(t->_tooltip->x, 100);
    EXPECT_DOUBLE_EQ(t->_tooltip->y, 80);
    Ref<platform::BitmapData> s = keepShot("interaction_transform_rotate");
    // The turned sprite stands up above where it lay; the tooltip box covers its lower part.
    EXPECT_TRUE(nearColor(s->getPixel32(120, 73), kSpriteColor, 2));
    EXPECT_TRUE(nearColor(s->getPixel32(102, 82), 0xFF3A3A3A, 2));
    up(135, 65);
    EXPECT_FALSE(t->_actionHappening);
    EXPECT_FALSE(t->_tooltip->visible);
}

TEST_F(TransformScreen, GrabbingTheRotationMarkerOfATurnedSpriteKeepsItsAngle) {
    target->set_angle(30);
    turn();
    const int mx = int(std::lround(t->_markers[0]->x)), my = int(std::lround(t->_markers[0]->y));
    at(mx, my);
    ASSERT_EQ(t->cursorInUse, Transform::CURSOR_ROTATE);
    down(mx, my);
    ASSERT_TRUE(t->_actionHappening);
    at(mx, my);
    // The grab itself leaves the angle where it was (within the pointer's rounding).
    EXPECT_NEAR(target->angle, 30, 3);
    up(mx, my);
}

TEST_F(TransformScreen, DraggingTheScaleMarkersScalesAlongTheScreenAxes) {
    struct Case {
        const char* name;
        int marker, dx, dy;
        double scaleX, scaleY;
        const char* text;
    };
    const Case cases[] = {
        {"x, to the left", 1, -25, 7, -1.5, 1, "w: 60\nh: 20"},
        {"corner", 2, 20, -10, 3, 0, "w: 120\nh: 0"},
        {"y", 3, 12, 15, 1, 2.5, "w: 40\nh: 50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target->scale->set(1, 1);
        target->updateHitbox();
        target->setPosition(100, 80);
        turn();
        const int mx = int(t->_markers[size_t(c.marker)]->x), my = int(t->_markers[size_t(c.marker)]->y);
        at(mx, my);
        down(mx, my);
        at(mx + c.dx / 2, my + c.dy / 2);
        at(mx + c.dx, my + c.dy);
        EXPECT_DOUBLE_EQ(target->scale->x, c.scaleX);
        EXPECT_DOUBLE_EQ(target->scale->y, c.scaleY);
        EXPECT_EQ(t->_tooltip->textField->get_text(), c.text);
        EXPECT_DOUBLE_EQ(target->origin->x, 20);
        EXPECT_DOUBLE_EQ(target->origin->y, 10);
        if (c.marker == 3) {
            Ref<platform::BitmapData> s = keepShot("interaction_transform_scale");
            // 50 high now, down to y 130 (the tooltip covers its top).
            EXPECT_TRUE(nearColor(s->getPixel32(120, 126), kSpriteColor, 2));
        }
        up(mx + c.dx, my + c.dy);
        EXPECT_FALSE(t->_actionHappening);
    }
}

TEST_F(TransformScreen, ATurnedSpriteStillScalesWithHorizontalMotion) {
    target->set_angle(90);
    turn();
    const int mx = int(std::lround(t->_markers[1]->x)), my = int(std::lround(t->_markers[1]->y));
    at(mx, my);
    ASSERT_EQ(t->cursorInUse, Transform::CURSOR_SCALE_X);
    down(mx, my);
    at(mx + 10, my);
    EXPECT_DOUBLE_EQ(target->scale->x, 2);
    EXPECT_DOUBLE_EQ(target->scale->y, 1);
    up(mx + 10, my);
}

TEST_F(TransformScreen, HoverPicksTheCursorOfTheMarkerInReach) {
    // Exactly 5 pixels from marker 1 (145, 75) is over it; 6 is not.
    at(150, 75);
    EXPECT_EQ(t->cursorInUse, Transform::CURSOR_SCALE_X);
    at(151, 75);
    EXPECT_EQ(t->cursorInUse, "");
    at(145, 105);
    EXPECT_EQ(t->cursorInUse, Transform::CURSOR_SCALE_XY);
    at(95, 102);
    EXPECT_EQ(t->cursorInUse, Transform::CURSOR_SCALE_Y);
}

TEST_F(TransformScreen, AStateSwitchDropsTheTargetButNotTheDragUnderWay) {
    at(145, 75);
    down(145, 75);
    at(155, 75);
    ASSERT_TRUE(t->_actionHappening);
    LumG::signals->preStateSwitch->dispatch();
    EXPECT_EQ(t->_target.get(), nullptr);
    EXPECT_TRUE(t->_actionHappening);
    EXPECT_TRUE(t->_tooltip->visible);
    // Nothing updates without a target, not even the release.
    up(170, 75);
    EXPECT_TRUE(t->_actionHappening);
    EXPECT_DOUBLE_EQ(target->scale->x, 2);
    // An activation finds the target again; the drag follows the pointer until a release.
    choose(nullptr);
    choose(t);
    at(175, 75);
    EXPECT_DOUBLE_EQ(target->scale->x, 4);
    up(175, 75);
    EXPECT_FALSE(t->_actionHappening);
    EXPECT_FALSE(t->_tooltip->visible);
}

TEST_F(TransformScreen, TwoMarkersInReach) {
    // A sprite without size: its markers stand 10 pixels apart.
    choose(nullptr);
    LumSprite* dot = sprite(200, 150, 1, 1);
    dot->scale->set(0, 0);
    dot->updateHitbox();
    select({dot});
    choose(t);
    turn();
    ASSERT_EQ(t->_target.get(), dot);
    ASSERT_DOUBLE_EQ(t->_markers[0]->x, 195);
    ASSERT_DOUBLE_EQ(t->_markers[1]->x, 205);
    // Halfway, 5 pixels from both: hovering shows the later marker's cursor, a press starts
    // the earlier marker's action and keeps its cursor.
    at(200, 145);
    EXPECT_EQ(t->cursorInUse, Transform::CURSOR_SCALE_X);
    down(200, 145);
    EXPECT_EQ(t->_actionMarker, Transform::MARKER_ROTATE);
    EXPECT_EQ(t->cursorInUse, Transform::CURSOR_ROTATE);
    at(210, 160);
    EXPECT_EQ(t->cursorInUse, Transform::CURSOR_ROTATE);
    up(210, 160);
}

TEST_F(TransformScreen, AScrolledCameraChangesNeitherTheMarkersOnScreenNorTheGrab) {
    LumG::camera->scroll->set(30, 20);
    target->setPosition(130, 100);
    turn();
    EXPECT_DOUBLE_EQ(t->_markers[0]->x, 95);
    EXPECT_DOUBLE_EQ(t->_markers[0]->y, 75);
    // A grab of the rotation marker leaves the sprite unturned, then follows the pointer.
    at(95, 75);
    down(95, 75);
    at(95, 75);
    EXPECT_NEAR(target->angle, 0, 1e-9);
    at(135, 65);
    EXPECT_NEAR(target->angle, 90, 1e-9);
    up(135, 65);
}

TEST_F(TransformScreen, WithoutBlittingItWorksButDrawsNothing) {
    LumG::renderBlit = false;
    at(145, 75);
    down(145, 75);
    at(155, 75);
    EXPECT_DOUBLE_EQ(target->scale->x, 2);
    EXPECT_TRUE(t->_tooltip->visible);
    up(155, 75);
    LumG::renderBlit = true;
}

TEST(TransformTool, NamesAndNumbers) {
    auto t = make<Transform>();
    struct Name {
        int32_t id;
        std::string name;
    };
    for (const Name& n : {Name{0, "transformRotate"}, Name{1, "transformScaleX"}, Name{2, "transformScaleXY"},
                          Name{3, "transformScaleY"}, Name{4, ""}, Name{-1, ""}})
        EXPECT_EQ(t->getCursorNameByMarker(n.id), n.name) << n.id;
    struct Number {
        double value;
        const char* text;
    };
    for (const Number& n : {Number{90, "90"}, Number{M_PI / 2, "1.571"}, Number{75.5, "75.5"},
                            Number{12.3456, "12.346"}, Number{3.0, "3"}, Number{-1.5, "-1.5"}})
        EXPECT_EQ(t->formatFloat(n.value), n.text) << n.value;
}

TEST(TransformTool, ReachableByName) {
    const runtime::ClassInfo* info = runtime::Type::resolveClass("lumen.system.debug.interaction.tools.Transform");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(runtime::Reflect::field(runtime::Dynamic::classValue(info), "CURSOR_SCALE_XY").toString(), "transformScaleXY");
    for (const char* name : {"lumen.system.debug.interaction.tools.Mover", "lumen.system.debug.interaction.tools.Eraser"})
        EXPECT_NE(runtime::Type::resolveClass(name), nullptr) << name;
}

TEST(InteractionTools, WithoutAHostTheyThrowANullReference) {
    auto thrown = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const runtime::Exception& e) {
            return std::string(e.what());
        }
        return std::string("nothing");
    };
    auto mover = make<Mover>();
    auto eraser = make<Eraser>();
    auto transform = make<Transform>();
    EXPECT_EQ(thrown([&] { mover->update(); }), "Null Object Reference");
    EXPECT_EQ(thrown([&] { mover->init(nullptr); }), "Null Object Reference");
    EXPECT_EQ(thrown([&] { eraser->update(); }), "Null Object Reference");
    EXPECT_EQ(thrown([&] { eraser->activate(); }), "Null Object Reference");
    EXPECT_EQ(thrown([&] { transform->activate(); }), "Null Object Reference");
    // Without a target or markers the transform tool's per-frame work does nothing.
    EXPECT_EQ(thrown([&] { transform->update(); }), "nothing");
    EXPECT_EQ(thrown([&] { transform->updateMarkersPosition(); }), "nothing");
    EXPECT_EQ(thrown([&] { transform->updateAction(); }), "nothing");
}

}  // namespace
