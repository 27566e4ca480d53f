// The interaction window as its tools see it, in a running game fed with SDL events: tool
// buttons and their layout, choosing a tool by its button, the pointer and key records,
// cursors, and the search for the sprites under an area.

#include <gtest/gtest.h>

#include "InteractionScreen.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/input/LumPointer.hpp"
#include "lumen/system/debug/DebuggerIcons.hpp"
#include "lumen/system/debug/LumDebugger.hpp"
#include "lumen/system/debug/interaction/tools/Tool.hpp"
#include "lumen/system/ui/LumSystemButton.hpp"
#include "platform/DisplayGraphics.hpp"
#include "platform/TextField.hpp"
#include "runtime/Reflect.hpp"

using namespace lumen;
using namespace lumen::test;

namespace {

// A tool that counts the host's calls; with a button and a cursor when asked.
class ProbeTool : public Tool {
public:
    explicit ProbeTool(bool withButton = true, std::string name = "Probe") : withButton_(withButton), probeName_(std::move(name)) {}
    Tool* init(Interaction* brain) override {
        Tool::init(brain);
        _name = probeName_;
        if (withButton_) {
            setButton(&GraphicMoverTool::staticClass());
            setCursor(runtime::make<GraphicMoverTool>(0, 0).get());
        }
        return this;
    }
    void update() override { ++updates; }
    void draw() override { ++draws; }
    void activate() override { ++activations; }
    void deactivate() override { ++deactivations; }
    int updates = 0, draws = 0, activations = 0, deactivations = 0;

private:
    bool withButton_;
    std::string probeName_;
};

// Where the n-th tool with a button goes, and the window size after it.
struct Place {
    int x, y, width, height;
};
const Place kPlaces[] = {{10, 20, 50, 35}, {35, 20, 60, 35}, {10, 40, 60, 60}, {35, 40, 60, 60}, {10, 60, 60, 85}};

class InteractionHost : public InteractionScreen {
protected:
    ProbeTool& probe(bool withButton = true, const std::string& name = "Probe") {
        runtime::Ref<ProbeTool> t = runtime::make<ProbeTool>(withButton, name);
        window->addTool(t.get());
        return *t;
    }
};

TEST_F(InteractionHost, ToolButtonsGoTwoToALineAndTheWindowGrows) {
    EXPECT_EQ(window->_title->get_text(), "Tools");
    EXPECT_EQ(window->x, 2);
    EXPECT_EQ(window->y, 100);
    ASSERT_TRUE(window->_icon);
    EXPECT_EQ(window->_icon->bitmapData->width(), 11);
    // Whatever the window starts with, each further tool with a button takes the next place.
    for (int n = window->countToolsWithUIButton() + 1; n <= 5; ++n) {
        ProbeTool& t = probe();
        ASSERT_EQ(window->countToolsWithUIButton(), n);
        EXPECT_EQ(t.button->x, kPlaces[n - 1].x) << n;
        EXPECT_EQ(t.button->y, kPlaces[n - 1].y) << n;
        EXPECT_EQ(t.button->parent(), window.get());
        EXPECT_EQ(window->_width, kPlaces[n - 1].width) << n;
        EXPECT_EQ(window->_height, kPlaces[n - 1].height) << n;
    }
    // A tool without a button changes nothing.
    ProbeTool& quiet = probe(false, "Quiet");
    EXPECT_FALSE(quiet.button);
    EXPECT_EQ(window->_height, 85);
    EXPECT_EQ(window->_tools->back().get(), &quiet);
    EXPECT_EQ(quiet._brain, window.get());
    // getTool answers the first tool of a class, a base class included.
    EXPECT_EQ(window->getTool(&Tool::staticClass()), window->_tools->front().get());
    EXPECT_EQ(window->getTool(&Window::staticClass()), nullptr);
}

TEST_F(InteractionHost, AButtonClickChoosesItsToolAndASecondPutsItAway) {
    ProbeTool& t = probe();
    // Not chosen yet: the button is dimmed, and its tooltip names the tool.
    EXPECT_TRUE(t.button->toggled);
    EXPECT_NEAR(t.button->alpha, 0.3, 1e-9);
    clickButton(t);
    EXPECT_EQ(window->activeTool.get(), &t);
    EXPECT_TRUE(t.isActive());
    EXPECT_EQ(t.activations, 1);
    EXPECT_FALSE(t.button->toggled);
    EXPECT_NEAR(t.button->alpha, 1.0, 1e-9);
    EXPECT_FALSE(LumG::mouse->enabled);  // the game's mouse ignores the buttons while a tool is in use
    EXPECT_TRUE(window->isInUse());
    clickButton(t);
    EXPECT_EQ(window->activeTool.get(), nullptr);
    EXPECT_EQ(t.deactivations, 1);
    EXPECT_TRUE(t.button->toggled);
    EXPECT_TRUE(LumG::mouse->enabled);
    EXPECT_TRUE(LumG::mouse->useSystemCursor);

    // Hidden, the window's tools are not active, and hiding puts the active tool away.
    window->setActiveTool(&t);
    window->toggleVisible();
    EXPECT_FALSE(window->visible);
    EXPECT_EQ(window->activeTool.get(), nullptr);
    EXPECT_FALSE(t.isActive());
    window->toggleVisible();
}

TEST_F(InteractionHost, ToolsRunOnlyWhileTheDebuggerAndTheWindowAreShown) {
    ProbeTool& t = probe(false);
    turn();
    EXPECT_EQ(t.updates, 1);
    EXPECT_GE(t.draws, 1);  // after each drawn frame
    const int turnBefore = window->_turn;
    LumG::debugger->set_visible(false);
    const int draws = t.draws;
    turn();
    EXPECT_EQ(t.updates, 1);
    EXPECT_EQ(t.draws, draws);
    EXPECT_EQ(window->_turn, turnBefore);
    EXPECT_FALSE(window->isActive());
}

TEST_F(InteractionHost, PointerButtonsAreRecordedButPressesOnTheDebuggerAreNot) {
    move(200, 150);
    EXPECT_EQ(window->lumenPointer->x, 200);
    EXPECT_EQ(window->lumenPointer->y, 150);
    press(200, 150);
    EXPECT_TRUE(window->pointerJustPressed);
    EXPECT_TRUE(window->pointerPressed);
    turn();
    EXPECT_FALSE(window->pointerJustPressed);
    EXPECT_TRUE(window->pointerPressed);
    // A press and a release before the next update: only the release is left.
    release(200, 150);
    press(200, 150);
    release(200, 150);
    EXPECT_FALSE(window->pointerJustPressed);
    EXPECT_TRUE(window->pointerJustReleased);
    EXPECT_FALSE(window->pointerPressed);
    turn();

    // A press on something inside the debugger's overlay leaves the three flags alone.
    runtime::Ref<LumDebugger> overlay = runtime::make<LumDebugger>();
    runtime::Ref<platform::DisplaySprite> panel = runtime::make<platform::DisplaySprite>();
    panel->get_graphics()->beginFill(0x336699);
    panel->get_graphics()->drawRect(250, 20, 40, 40);
    overlay->addChild(panel.get());
    container->addChild(overlay.get());
    move(260, 30);
    press(260, 30);
    EXPECT_FALSE(window->pointerJustPressed);
    EXPECT_FALSE(window->pointerPressed);
    release(260, 30);
    EXPECT_TRUE(window->pointerJustReleased);
    container->removeChild(overlay.get());
}

TEST_F(InteractionHost, AKeyCountsAsJustPressedOnTheTurnAfterItsRelease) {
    EXPECT_FALSE(window->keyPressed(46));
    EXPECT_FALSE(window->keyJustPressed(46));  // never released
    bmtest::pushNamedKeyDown("Delete");
    frame();
    EXPECT_TRUE(window->keyPressed(46));
    EXPECT_FALSE(window->keyJustPressed(46));
    bmtest::pushNamedKeyUp("Delete");
    frame();
    const int released = window->_turn;
    EXPECT_FALSE(window->keyPressed(46));
    EXPECT_FALSE(window->keyJustPressed(46));
    turn();
    EXPECT_EQ(window->_turn, released + 1);
    EXPECT_TRUE(window->keyJustPressed(46));
    turn();
    EXPECT_FALSE(window->keyJustPressed(46));
    // Shift and Control by their codes.
    bmtest::pushNamedKeyDown("Left Shift");
    bmtest::pushNamedKeyDown("Left Ctrl");
    frame();
    EXPECT_TRUE(window->keyPressed(16));
    EXPECT_TRUE(window->keyPressed(17));
    bmtest::pushNamedKeyUp("Left Shift");
    bmtest::pushNamedKeyUp("Left Ctrl");
    frame();
    EXPECT_FALSE(window->keyPressed(16));
}

TEST_F(InteractionHost, TheActiveToolsCursorIsCentredOnThePointer) {
    ProbeTool& t = probe();
    ProbeTool& other = probe(true, "Other");
    window->setActiveTool(&t);
    move(200, 150);
    turn();
    // The cursor layer in the container: one hidden picture per tool, the active one shown.
    ASSERT_TRUE(window->_customCursor);
    EXPECT_EQ(window->_customCursor->parent(), container.get());
    EXPECT_FALSE(window->_customCursor->mouseEnabled);
    EXPECT_TRUE(window->_customCursor->visible);
    const platform::DisplaySprite* shown = nullptr;
    for (const auto& c : window->_customCursor->children())
        if (c->visible) shown = c.get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->name, "Probe");
    EXPECT_EQ(window->_customCursor->x, 200 - 5.5);
    EXPECT_EQ(window->_customCursor->y, 150 - 5.5);
    // The tools work where the pointer really is.
    EXPECT_EQ(window->lumenPointer->x, 200);
    EXPECT_EQ(window->lumenPointer->y, 150);
    EXPECT_FALSE(LumG::mouse->visible);
    // Over the debugger's own windows the platform cursor comes back.
    move(int(window->x + 20), int(window->y + 5));
    EXPECT_TRUE(window->_debuggerInteraction);
    turn();
    EXPECT_TRUE(LumG::mouse->useSystemCursor);
    move(200, 150);
    EXPECT_FALSE(window->_debuggerInteraction);
    window->setActiveTool(&other);
    turn();
    for (const auto& c : window->_customCursor->children()) EXPECT_EQ(c->visible, c->name == "Other") << c->name;
}

TEST_F(InteractionHost, ATooltipNamesEachToolButtonWhileThePointerIsOverIt) {
    ProbeTool& t = probe();
    TooltipOverlay* tip = nullptr;
    for (const auto& o : Tooltip::_tooltips)
        if (o->owner.get() == t.button.get()) tip = o.get();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->textField->get_text(), "Probe");
    EXPECT_FALSE(tip->visible);
    const int bx = int(window->x + t.button->x + 4), by = int(window->y + t.button->y + 4);
    move(bx, by);
    EXPECT_TRUE(tip->visible);
    EXPECT_EQ(tip->x, bx + 10);
    EXPECT_EQ(tip->y, by + 10);
    keepShot("interaction_window_tooltip");
    move(bx, by + 40);
    EXPECT_FALSE(tip->visible);
}

TEST_F(InteractionHost, TheSearchFindsSpritesOverlappingTheAreaStrictly) {
    LumSprite& a = sprite(100, 100, 20, 20);
    LumSprite& hidden = sprite(100, 100, 20, 20);
    hidden.visible = false;
    LumSprite& gone = sprite(100, 100, 20, 20);
    gone.exists = false;
    // Sprites inside a group and a sprite group count; an invisible group hides its members.
    runtime::Ref<LumGroup> group = runtime::make<LumGroup>();
    runtime::Ref<LumSprite> inGroup = runtime::make<LumSprite>(110, 110);
    inGroup->makeGraphic(4, 4);
    group->add(inGroup.get());
    LumG::get_state()->add(group.get());
    runtime::Ref<LumSpriteGroup> sprites = runtime::make<LumSpriteGroup>();
    runtime::Ref<LumSprite> inSpriteGroup = runtime::make<LumSprite>(112, 112);
    inSpriteGroup->makeGraphic(4, 4);
    sprites->add(inSpriteGroup.get());
    LumG::get_state()->add(sprites.get());
    runtime::Ref<LumGroup> hiddenGroup = runtime::make<LumGroup>();
    runtime::Ref<LumSprite> inHidden = runtime::make<LumSprite>(110, 110);
    inHidden->makeGraphic(4, 4);
    hiddenGroup->add(inHidden.get());
    hiddenGroup->visible = false;
    LumG::get_state()->add(hiddenGroup.get());

    auto found = [&](double x, double y, double w, double h) {
        std::vector<runtime::Ref<LumObject>> items;
        runtime::Ref<LumRect> area = runtime::make<LumRect>(x, y, w, h);
        window->findItemsWithinState(items, LumG::get_state(), area.get());
        std::vector<LumObject*> out;
        for (auto& i : items) out.push_back(i.get());
        return out;
    };
    // The last member is reported first.
    EXPECT_EQ(found(105, 105, 10, 10), (std::vector<LumObject*>{inSpriteGroup.get(), inGroup.get(), &a}));
    EXPECT_EQ(found(90, 90, 10, 10), std::vector<LumObject*>{});    // touches the corner only
    EXPECT_EQ(found(120, 100, 5, 5), std::vector<LumObject*>{});    // touches the right edge only
    EXPECT_EQ(found(101, 101, 0, 0), std::vector<LumObject*>{&a});  // a point strictly inside
    EXPECT_EQ(found(100, 101, 0, 0), std::vector<LumObject*>{});    // a point on the edge
    LumG::get_state()->remove(group.get());
    LumG::get_state()->remove(sprites.get());
    LumG::get_state()->remove(hiddenGroup.get());
}

TEST_F(InteractionHost, ByNameWithoutAContainerFailsAndDestroyLetsGo) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.system.debug.interaction.Interaction");
    ASSERT_NE(c, nullptr);
    EXPECT_THROW(runtime::Type::createInstance(c, {}), runtime::Exception);
    runtime::Ref<platform::DisplaySprite> cursors = window->_customCursor;
    window->destroy();
    EXPECT_EQ(cursors->parent(), nullptr);
    EXPECT_FALSE(window->_tools);
    EXPECT_FALSE(window->selectedItems);
    EXPECT_FALSE(window->_customCursor);
    move(100, 100);  // the stage no longer calls the window
    press(100, 100);
    EXPECT_FALSE(window->pointerPressed);
    container->removeChild(window.get());
    window = nullptr;
}

}  // namespace
