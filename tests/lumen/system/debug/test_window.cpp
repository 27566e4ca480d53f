// The debugger window's layout, bounds, ids and saved visibility, without a display.

#include <gtest/gtest.h>

#include "lumen/LumG.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/debug/DebuggerIcons.hpp"
#include "lumen/system/debug/Window.hpp"
#include "lumen/system/ui/LumSystemButton.hpp"
#include "lumen/util/LumSave.hpp"
#include "platform/TextField.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "support/TempFolder.hpp"

using namespace lumen;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Fixture for windows tested without a stage. Window::windowAmount is static and hands out the
// ids, so it is zeroed before and after each test; otherwise the ids checked below would depend on
// which tests ran earlier.
class WindowLogic : public ::testing::Test {
protected:
    void SetUp() override { Window::windowAmount = 0; }
    void TearDown() override {
        for (auto& w : windows) w->destroy();
        windows.clear();
        Window::windowAmount = 0;
    }
    // The returned reference stays good when later calls grow the vector, because growth moves the
    // Refs and not the windows they point to. Inside the fixture this name hides runtime::make,
    // which is why the tests spell that one out in full.
    Window& make(double w, double h, LumRect* bounds = nullptr, bool closable = true) {
        windows.push_back(runtime::make<Window>("t", nullptr, w, h, true, bounds, closable, true));
        return *windows.back();
    }
    std::vector<Ref<Window>> windows;
};

}  // namespace

TEST_F(WindowLogic, LayoutOfHeaderBodyShadowHandleAndTitle) {
    Window& w = make(0, 0);
    EXPECT_EQ(w._header->scaleX, 1);  // not laid out until resized
    EXPECT_EQ(w._shadow->scaleX, 1);
    // The height given covers the header too: 200 less the header's 15 leaves 185 for the body.
    // The shadow starts right below the window at 200, and the handle stands 10 in from the right
    // and bottom edges.
    w.resize(300, 200);
    EXPECT_EQ(w._header->scaleX, 300);
    EXPECT_EQ(w._header->bitmapData->height(), 15);
    EXPECT_EQ(w._background->y, 15);
    EXPECT_EQ(w._background->scaleX, 300);
    EXPECT_EQ(w._background->scaleY, 185);
    EXPECT_EQ(w._shadow->y, 200);
    EXPECT_EQ(w._shadow->scaleX, 300);
    EXPECT_EQ(w._handle->x, 290);
    EXPECT_EQ(w._handle->y, 190);
    EXPECT_EQ(w._title->x, 2);
    EXPECT_EQ(w._title->y, -1);
    EXPECT_NEAR(w._title->alpha, 0.8, 1e-9);
    // children bottom to top
    ASSERT_EQ(w.numChildren(), 6);
    EXPECT_EQ(w.children()[0].get(), w._shadow.get());
    EXPECT_EQ(w.children()[1].get(), w._background.get());
    EXPECT_EQ(w.children()[2].get(), w._header.get());
    EXPECT_EQ(w.children()[3].get(), w._title.get());
    EXPECT_EQ(w.children()[4].get(), w._handle.get());
    EXPECT_EQ(w.children()[5].get(), w._closeButton.get());

    // With an icon the title moves right of it; with a close button it sits in the header.
    Ref<platform::BitmapData> icon = runtime::make<GraphicInteractive>();
    // Made with a size other than zero, the window is laid out at once, with no call to resize. It
    // does not go through the fixture's make, so it is added to the list by hand for TearDown to
    // destroy.
    Ref<Window> iconic = runtime::make<Window>("Tools", icon.get(), 100, 60, false, nullptr, true);
    windows.push_back(iconic);
    EXPECT_EQ(iconic->_icon->x, 5);
    EXPECT_EQ(iconic->_icon->y, 2);
    EXPECT_EQ(iconic->_title->x, 5 + 11 + 2);
    EXPECT_FALSE(iconic->_handle);
    EXPECT_EQ(iconic->_closeButton->x, 100 - 8 - 3);
    EXPECT_EQ(iconic->_closeButton->y, 3);
}

TEST_F(WindowLogic, SizeIsTruncatedAbsoluteAndClampedToMinAndMax) {
    // The rows in turn: a negative size loses its sign, a fraction is cut rather than rounded
    // (100.9 gives 100), a small size is raised to the minimum of 50 x 30, and a large one is cut
    // to the bounds.
    struct Case {
        double w, h;
        int ew, eh;
    } cases[] = {{-200, -100, 200, 100}, {100.9, 50.9, 100, 50}, {10, 10, 50, 30}, {1000, 1000, 640, 480}};
    Window& w = make(100, 100, runtime::make<LumRect>(0, 0, 640, 480).get());
    EXPECT_EQ(w.maxSize->x, 640);
    EXPECT_EQ(w.maxSize->y, 480);
    for (const Case& c : cases) {
        w.resize(c.w, c.h);
        EXPECT_EQ(w._width, c.ew) << c.w;
        EXPECT_EQ(w._height, c.eh) << c.h;
    }
    // A maximum below the minimum wins.
    w.updateBounds(runtime::make<LumRect>(0, 0, 40, 20).get());
    // The order of the two limits shows here: 10 is raised to the minimum 50 and then cut to the
    // maximum 40. Applied the other way round, the width would end at 50.
    w.resize(10, 10);
    EXPECT_EQ(w._width, 40);
    EXPECT_EQ(w._height, 20);
}

TEST_F(WindowLogic, RepositionKeepsTheWindowInItsBounds) {
    Window& w = make(100, 100, runtime::make<LumRect>(0, 0, 640, 480).get());
    w.reposition(-10, -10);
    EXPECT_EQ(w.x, 0);
    EXPECT_EQ(w.y, 0);
    // The limit for the corner is the bounds less the window's own size: 640 - 100 = 540 and 480 -
    // 100 = 380.
    w.reposition(600, 400);
    EXPECT_EQ(w.x, 540);
    EXPECT_EQ(w.y, 380);
    Window& free = make(100, 100);
    EXPECT_EQ(free.maxSize->x, 1.79e+308);
    free.reposition(-500, 9000);
    EXPECT_EQ(free.x, -500);
    EXPECT_EQ(free.y, 9000);
}

TEST_F(WindowLogic, OnlyWindowsThatCannotCloseTakeIds) {
    Window& a = make(10, 10, nullptr, false);
    Window& closable = make(10, 10, nullptr, true);
    Window& b = make(10, 10, nullptr, false);
    EXPECT_EQ(a._id, 0);
    // A closable window also reads 0 here, the same as the first window with a real id, so _id
    // alone does not tell whether a window took one.
    EXPECT_EQ(closable._id, 0);
    EXPECT_EQ(b._id, 1);
    EXPECT_EQ(Window::windowAmount, 2);
    // Without a bound save the windows show and nothing is stored.
    EXPECT_TRUE(b.visible);
}

// The button shows the opposite of the window: toggled and dimmed to 0.3 while the window is
// hidden, and released again once it is shown.
TEST_F(WindowLogic, ToggleButtonIsToggledWhileHidden) {
    Window& w = make(50, 30);
    Ref<LumSystemButton> button = runtime::make<LumSystemButton>(nullptr, runtime::Callable<void()>(), true);
    w.toggleButton = button;
    w.toggleVisible();
    EXPECT_FALSE(w.visible);
    EXPECT_TRUE(button->toggled);
    EXPECT_NEAR(button->alpha, 0.3, 1e-9);
    w.toggleVisible();
    EXPECT_TRUE(w.visible);
    EXPECT_FALSE(button->toggled);
    button->destroy();
}

TEST_F(WindowLogic, AlwaysOnTopRaisesTheWindowWhenShown) {
    Ref<platform::DisplaySprite> parent = runtime::make<platform::DisplaySprite>();
    Window& w = make(50, 30);
    Window& other = make(50, 30);
    parent->addChild(&w);
    parent->addChild(&other);
    // The window is already visible, so the raise comes from the call itself and not from a change
    // of state. It moves from index 0 to 1 and pushes the other down to 0, where that one stays
    // once its flag is off.
    w.setVisible(true);
    EXPECT_EQ(parent->getChildIndex(&w), 1);
    other._alwaysOnTop = false;
    other.setVisible(true);
    EXPECT_EQ(parent->getChildIndex(&other), 0);
}

TEST_F(WindowLogic, DestroyReleasesItsPiecesAndCloseDestroys) {
    Window& w = make(100, 60, nullptr, true);
    // Held here because close() clears the window's own reference, and the button's handler is
    // still examined afterwards. TearDown destroys this window a second time, so destroy has to
    // put up with being called on a window whose pieces are already null.
    Ref<LumSystemButton> close = w._closeButton;
    w.close();
    EXPECT_FALSE(w.minSize);
    EXPECT_FALSE(w.maxSize);
    EXPECT_FALSE(w._shadow);
    EXPECT_FALSE(w._header);
    EXPECT_FALSE(w._title);
    EXPECT_FALSE(w._handle);
    EXPECT_FALSE(w._closeButton);
    EXPECT_FALSE(w._drag);
    EXPECT_FALSE(close->upHandler);
    EXPECT_EQ(w.numChildren(), 1);  // the destroyed close button stays until the owner removes the window
}

TEST(WindowByName, ScriptsMakeWindowsWithDefaultsAndReachEveryField) {
    Window::windowAmount = 0;
    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.system.debug.Window");
    ASSERT_NE(c, nullptr);
    // Only four of the eight arguments are given, with a null icon; the expectations below pin the
    // defaults of the rest.
    Dynamic w = runtime::Type::createInstance(c, std::vector<Dynamic>{Dynamic("Title"), Dynamic(), Dynamic(120), Dynamic(80)});
    auto* win = w.as<Window>();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->_width, 120);
    EXPECT_TRUE(win->_resizable);
    EXPECT_FALSE(win->_closable);
    EXPECT_TRUE(win->_alwaysOnTop);
    EXPECT_EQ(win->_title->get_text(), "Title");
    EXPECT_EQ(runtime::Reflect::field(w, "_height").toInt(), 80);
    runtime::Reflect::callMethod(w, "resize", std::vector<Dynamic>{Dynamic(200), Dynamic(90)});
    EXPECT_EQ(win->_width, 200);
    EXPECT_EQ(runtime::Reflect::field(Dynamic::classValue(c), "HEADER_HEIGHT").toInt(), 15);
    // Not closable by default, so this window took id 0 and moved the counter to 1.
    EXPECT_EQ(runtime::Reflect::field(Dynamic::classValue(c), "windowAmount").toInt(), 1);
    win->destroy();
    Window::windowAmount = 0;
}
