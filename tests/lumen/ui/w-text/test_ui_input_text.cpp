// The input text widget in a window: each edit a person makes reaches the state as the widget
// events of its action, with the text after the edit and the widget's parameters.

#include <gtest/gtest.h>

#include <string>

#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/ui/w-button/WidgetWindow.hpp"
#include "support/ClipboardLock.hpp"
#include "platform/System.hpp"

using lumen::LumUIInputText;

namespace {

class UIInputTextWindow : public wbutton::WidgetWindow {
protected:
    bmtest::ClipboardLock clipboardLock_;  // before the window opens, held to the end

    void SetUp() override {
        WidgetWindow::SetUp();
        if (IsSkipped()) return;
        field = runtime::make<LumUIInputText>(20, 20, 100, std::string("ab"));
        field->callback = [this](const std::string&, const std::string& action) { actions += action + " "; };
        add(field.get());
        frame();
        click(25, 25);
        takeNames();
    }
    void TearDown() override {
        field = nullptr;
        WidgetWindow::TearDown();
    }
    runtime::Ref<LumUIInputText> field;
    std::string actions;
};

TEST_F(UIInputTextWindow, EachActionSendsItsEvents) {
    struct Step {
        const char* key;  // a key name, or text when it starts with '='
        uint16_t mod;
        const char* events;
    } steps[] = {
        {"=c", 0, "input_input_text change_input_text"},
        {"Backspace", 0, "delete_input_text change_input_text"},
        {"Left", 0, ""},
        {"Delete", 0, "delete_input_text change_input_text"},
        {"Return", 0, "enter_input_text"},
        {"C", bmtest::sdl::MOD_CTRL, "copy_input_text"},
        {"V", bmtest::sdl::MOD_CTRL,
         "input_input_text change_input_text paste_input_text change_input_text"},
        {"X", bmtest::sdl::MOD_CTRL, "input_input_text change_input_text cut_input_text change_input_text"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        if (s.key[0] == '=') bmtest::pushText(s.key + 1);
        else bmtest::pushNamedKey(s.key, s.mod);
        frame();
        EXPECT_EQ(takeNames(), s.events);
    }
    EXPECT_EQ(actions, "input backspace delete enter copy input paste input cut ");
}

TEST_F(UIInputTextWindow, EventsCarryTheTextAfterTheEditAndTheParams) {
    field->set_params(runtime::Dynamic::array({runtime::Dynamic("song")}));
    platform::setClipboardText("XY");
    bmtest::pushNamedKey("V", bmtest::sdl::MOD_CTRL);
    frame();
    const auto events = take();
    ASSERT_EQ(events.size(), 4u);
    for (const auto& e : events) {
        EXPECT_EQ(e.sender, field.get());
        EXPECT_EQ(e.data.toString(), "abXY");
        EXPECT_EQ(e.params.toString(), "[song,{ name : value, value : ab }]");
    }
    field->broadcastToLumUI = false;
    bmtest::pushText("z");
    frame();
    EXPECT_EQ(takeNames(), "");
    EXPECT_EQ(field->text, "abXYz");
    EXPECT_EQ(actions, "input paste input ");
    // Code changing the text sends nothing either.
    field->broadcastToLumUI = true;
    field->set_text("new");
    field->set_maxLength(2);
    frame();
    EXPECT_EQ(takeNames(), "");
}

}  // namespace
