// The text field, input text, numeric stepper and drop-down classes, their fields and their
// class-wide values are reachable by name, under the superclasses scripts expect.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/ClassCases.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace {

using lumen::test::ClassCase;

// Compares the reflection tables with the names scripts use. Each row gives a class, its
// superclass, its instance fields and its class-wide values, and expectClasses checks the rows in
// one call. A derived row lists what that class adds, so the fields of LumInputText are not
// repeated under LumUIInputText. Renaming a registered member means changing its row here, and
// scripts that use the old name break.
TEST(FormWidgetRegistration, ClassesFieldsAndStatics) {
    const ClassCase cases[] = {
        {"lumen.addons.ui.LumInputText", "lumen.text.LumText",
         {"customFilterPattern", "callback", "background", "caretColor", "caretWidth", "params", "hasFocus",
          "caretIndex", "focusGained", "focusLost", "forceCase", "maxLength", "lines", "filterMode",
          "fieldBorderColor", "fieldBorderThickness", "backgroundColor", "backgroundSprite", "_caretTimer", "caret",
          "fieldBorderSprite", "lastScroll"},
         {"NO_FILTER", "ONLY_ALPHA", "ONLY_NUMERIC", "ONLY_ALPHANUMERIC", "CUSTOM_FILTER", "ALL_CASES", "UPPER_CASE",
          "LOWER_CASE", "BACKSPACE_ACTION", "DELETE_ACTION", "ENTER_ACTION", "INPUT_ACTION", "PASTE_ACTION",
          "COPY_ACTION", "CUT_ACTION"}},
        {"lumen.addons.ui.LumUIInputText", "lumen.addons.ui.LumInputText", {"name", "broadcastToLumUI"},
         {"CHANGE_EVENT", "ENTER_EVENT", "DELETE_EVENT", "INPUT_EVENT", "COPY_EVENT", "PASTE_EVENT", "CUT_EVENT"}},
        {"lumen.addons.ui.LumUINumericStepper", "lumen.addons.ui.LumUIGroup",
         {"button_plus", "button_minus", "text_field", "stepSize", "decimals", "min", "max", "value", "stack",
          "isPercent", "params", "skipButtonUpdate"},
         {"STACK_VERTICAL", "STACK_HORIZONTAL", "CLICK_EVENT", "EDIT_EVENT", "CHANGE_EVENT"}},
        {"lumen.addons.ui.LumUIDropDownMenu", "lumen.addons.ui.LumUIGroup",
         {"skipButtonUpdate", "_selectedId", "_selectedLabel", "header", "list", "dropPanel", "params", "dropDirection",
          "callback"},
         {"CLICK_EVENT"}},
        {"lumen.addons.ui.LumUIDropDownHeader", "lumen.addons.ui.LumUIGroup", {"background", "text", "button"}, {}},
    };
    // A fatal assertion inside a helper only leaves the helper, so the wrapper is needed to end
    // this test too.
    ASSERT_NO_FATAL_FAILURE(lumen::test::expectClasses(cases));
    const runtime::EnumInfo* direction = runtime::Type::resolveEnum("lumen.addons.ui.LumUIDropDownMenuDropDirection");
    ASSERT_NE(direction, nullptr);
    // The positions are fixed as well as the names: a new direction put before Up would shift the
    // indices that follow it.
    EXPECT_EQ(direction->indexOf("Automatic"), 0);
    EXPECT_EQ(direction->indexOf("Down"), 1);
    EXPECT_EQ(direction->indexOf("Up"), 2);
    const runtime::ClassInfo* ui = runtime::Type::resolveClass("lumen.addons.ui.LumUI");
    ASSERT_NE(ui, nullptr);
}

// Scripts build the widgets by name with their default arguments. Their buttons file a
// default picture in the graphics cache, so the test gives them a cache of its own.
class FormWidgetsByName : public sprite_test::SpriteTest {};

TEST_F(FormWidgetsByName, CreatedByName) {
    for (const char* name : {"lumen.addons.ui.LumInputText", "lumen.addons.ui.LumUIInputText",
                             "lumen.addons.ui.LumUINumericStepper", "lumen.addons.ui.LumUIDropDownMenu"}) {
        // The empty argument list means that every constructor parameter needs a default that also
        // works through reflection, not just in C++ calls.
        const runtime::Dynamic made = runtime::Type::createInstance(runtime::Type::resolveClass(name), {});
        // This has to stop the test, because the next line asks the new object for its class.
        ASSERT_TRUE(made.isInstance()) << name;
        // The object must report its own class and not a base: a LumUIInputText that answered
        // LumInputText would fail here.
        EXPECT_EQ(runtime::Type::getClassName(runtime::Type::getClass(made)), name);
    }
}

}  // namespace
