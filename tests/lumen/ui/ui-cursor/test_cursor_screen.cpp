// A UI state that asks for a widget cursor, over a layout document with cursor lists: arrow
// keys move the cursor down a column and across to the other list, and ENTER clicks the
// pointed widget as the mouse would; the state hears the cursor's reports and the widgets'
// own events.

#include <gtest/gtest.h>

#include "lumen/GameWindow.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUICursor.hpp"
#include "lumen/addons/ui/LumUIState.hpp"
#include "platform/KeyboardEvent.hpp"
#include "platform/Stage.hpp"
#include "runtime/ClassBuilder.hpp"

namespace uicursor_test {

class CursorScreen : public lumen::LumUIState {
    RT_CLASS(CursorScreen)
public:
    std::vector<std::pair<std::string, runtime::Object*>> heard;
    CursorScreen() {
        _xml_id = "raw:" + std::string(BM_FIXTURES) + "/layouts/ui-cursor/cursor_screen";
        _makeCursor = true;
    }
    void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic&,
                  const runtime::Dynamic&) override {
        heard.push_back({id, sender});
    }
};

}  // namespace uicursor_test

RT_REFLECT(uicursor_test::CursorScreen, "tests.uicursor.CursorScreen", lumen::LumUIState) {}

namespace {

using uicursor_test::CursorScreen;

constexpr int32_t ENTER = 13, LEFT = 37, DOWN = 40, RIGHT = 39;

class CursorScreenWindow : public lumen::test::WidgetGameWindow {
protected:
    CursorScreenWindow() : WidgetGameWindow(0xFF000000, &CursorScreen::staticClass()) {}
    CursorScreen& screen() { return *dynamic_cast<CursorScreen*>(game->_state.get()); }
    lumen::LumUICursor& cursor() { return *dynamic_cast<lumen::LumUICursor*>(screen().cursor.get()); }
    lumen::LumSprite* widget(const char* name) { return screen()._ui->getAsset(name); }
    void key(const char* type, int32_t code) {
        platform::KeyboardEvent e(type, true, false, 0, code);
        lumen::LumG::get_stage()->dispatchEvent(e);
    }
    void tap(int32_t code) {
        key(platform::KeyboardEvent::KEY_DOWN, code);
        frame();
        key(platform::KeyboardEvent::KEY_UP, code);
        frame();
    }
    // The ids heard since the last call, with the senders' names.
    std::string heard() {
        std::string s;
        for (auto& [id, sender] : screen().heard) {
            s += (s.empty() ? "" : " ") + id;
            if (auto* w = dynamic_cast<lumen::ILumUIWidget*>(sender); w && w->name) s += ":" + *w->name;
        }
        screen().heard.clear();
        return s;
    }
};

TEST_F(CursorScreenWindow, ArrowKeysWalkTheListsAndEnterClicks) {
    frame();
    ASSERT_TRUE(screen().cursor);
    ASSERT_TRUE(widget("left_top") && widget("right_bottom"));
    lumen::LumUICursor& c = cursor();
    c.setDefaultKeys(lumen::LumUICursor::KEYS_ARROWS);
    ASSERT_EQ(c._lists.size(), 2u);
    EXPECT_EQ(c._lists[1].widgets->size(), 2u) << "the region is left out";
    EXPECT_EQ(c._lists[1].x, 190);
    // The left list comes first (records read left to right), at its first widget.
    EXPECT_EQ(c.getCurrentWidget(), widget("left_top"));
    EXPECT_TRUE(c.visible);
    heard();

    tap(DOWN);
    EXPECT_EQ(c.getCurrentWidget(), widget("left_bottom"));
    EXPECT_EQ(heard(), "cursor_jump:left_bottom");
    tap(RIGHT);
    EXPECT_EQ(c.listIndex, 1);
    EXPECT_EQ(c.getCurrentWidget(), widget("right_top"));
    tap(DOWN);
    ASSERT_EQ(c.getCurrentWidget(), widget("right_bottom"));
    // The cursor points at the check box's box.
    auto* check = dynamic_cast<lumen::LumUICheckBox*>(widget("right_bottom"));
    ASSERT_TRUE(check);
    EXPECT_DOUBLE_EQ(c.x + c.get_width(), check->box->x - 2);
    heard();

    const bool before = check->checked;
    key(platform::KeyboardEvent::KEY_DOWN, ENTER);
    frame();
    frame();
    key(platform::KeyboardEvent::KEY_UP, ENTER);
    frame();
    frame();
    EXPECT_NE(check->checked, before) << "the faked click reached the check box";
    const std::string h = heard();
    EXPECT_NE(h.find("cursor_down:right_bottom"), std::string::npos) << h;
    EXPECT_NE(h.find("cursor_click:right_bottom"), std::string::npos) << h;
    EXPECT_NE(h.find("click_check_box:right_bottom"), std::string::npos) << h;

    tap(LEFT);
    tap(LEFT);
    EXPECT_EQ(c.listIndex, 0);
    EXPECT_EQ(c.getCurrentWidget(), widget("left_bottom")) << "left into the previous list lands on its end";
}

}  // namespace
