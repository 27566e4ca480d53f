// Every class, field and class-wide value of the buttons, check boxes, tab menu, widget list
// and radio group is reachable by its name, with the superclass scripts expect, and the
// interfaces answer for the widgets that implement them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/ClassCases.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/text/text_fixture.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace {

using lumen::test::ClassCase;

// The table is the whole specification of the test: a row that is wrong or left out changes what
// is checked, while the body makes a single call. ASSERT_NO_FATAL_FAILURE stops the test if the
// helper reports a fatal failure from inside that call.
TEST(ButtonRegistration, ClassesFieldsAndStatics) {
    // A row reads: class name, superclass name, instance fields, class-wide values. A subclass row
    // does not repeat what its superclass row lists: LumUIButton names its seven own fields and
    // leaves skipButtonUpdate to LumUITypedButton. The names are plain strings, so the compiler
    // cannot catch a misspelling, and unusual ones such as _frame_indeces have to stay letter for
    // letter as they are.
    const ClassCase cases[] = {
        {"lumen.addons.ui.LumUITypedButton", "lumen.ui.LumTypedButton",
         {"name", "resize_ratio", "resize_ratio_axis", "resize_point", "tile", "has_toggle", "toggled",
          "broadcastToLumUI", "inputOver", "up_color", "over_color", "down_color", "up_toggle_color",
          "over_toggle_color", "down_toggle_color", "up_visible", "over_visible", "down_visible", "up_toggle_visible",
          "over_toggle_visible", "down_toggle_visible", "toggle_label", "round_labels", "skipButtonUpdate", "params",
          "autoResizeLabel", "_autoCleanup", "_assetsToCleanup", "_no_graphic", "_src_w", "_src_h", "_frame_indeces",
          "_slice9_arrays", "_slice9_assets", "_centerLabelOffset"},
         {"CLICK_EVENT", "OVER_EVENT", "DOWN_EVENT", "OUT_EVENT"}},
        {"lumen.addons.ui.LumUIButton", "lumen.addons.ui.LumUITypedButton",
         {"_noIconGraphicsBkup", "up_style", "over_style", "down_style", "up_toggle_style", "over_toggle_style",
          "down_toggle_style"},
         {}},
        {"lumen.addons.ui.LumUISpriteButton", "lumen.addons.ui.LumUITypedButton", {}, {}},
        {"lumen.addons.ui.LumUICheckBox", "lumen.addons.ui.LumUIGroup",
         {"box", "mark", "button", "max_width", "checked", "params", "textIsClickable", "checkbox_dirty", "textX",
          "textY", "box_space", "skipButtonUpdate", "callback"},
         {"CLICK_EVENT"}},
        {"lumen.addons.ui.LumUITabMenu", "lumen.addons.ui.LumUIGroup",
         {"skipButtonUpdate", "_back", "_tabs", "_tab_groups", "_stretch_tabs", "_tab_spacing", "_tab_stacking",
          "_tab_offset", "_selected_tab_id", "_selected_tab"},
         {"CLICK_EVENT", "STACK_FRONT", "STACK_BACK"}},
        {"lumen.addons.ui.LumUIList", "lumen.addons.ui.LumUIGroup",
         {"scrollIndex", "stacking", "spacing", "prevButtonOffset", "nextButtonOffset", "prevButton", "nextButton",
          "moreString", "amountPrevious", "amountNext", "_skipRefresh"},
         {"STACK_HORIZONTAL", "STACK_VERTICAL"}},
        {"lumen.addons.ui.LumUIRadioGroup", "lumen.addons.ui.LumUIGroup",
         {"activeStyle", "inactiveStyle", "skipButtonUpdate", "callback", "params", "fixedSize", "_list_active",
          "_list", "_box_asset", "_dot_asset", "_labels", "_ids", "_label_width", "_width", "_height", "_y_space",
          "_selected", "_clickable", "_list_radios"},
         {"CLICK_EVENT"}},
        {"lumen.addons.ui.interfaces.ILumUIClickable", nullptr, {"skipButtonUpdate"}, {}},
        {"lumen.addons.ui.interfaces.ILabeled", nullptr, {}, {}},
        {"lumen.addons.ui.interfaces.IEventGetter", nullptr, {}, {}},
        {"lumen.addons.ui.interfaces.ICursorPointable", nullptr, {}, {}},
        {"lumen.addons.ui.interfaces.ILumUIButton", nullptr, {}, {}},
    };
    // The interfaces' superclasses go unchecked here.
    ASSERT_NO_FATAL_FAILURE(lumen::test::expectClasses(cases, false));
}

// Both by-name tests use this fixture. The second sits in a reopened unnamed namespace, which
// within one source file is the same namespace, so the class is visible there too.
class ButtonByName : public text_test::TextTest {};

TEST_F(ButtonByName, ScriptsBuildAndDriveWidgets) {
    using runtime::Dynamic;
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.addons.ui.LumUICheckBox");
    // Arguments are matched by position: two null values fill the third and fourth places so that
    // "Opt" arrives as the fifth. The vector is a named variable because Args is built from its
    // data pointer and size, so the storage has to last through the call.
    std::vector<Dynamic> args = {Dynamic(3), Dynamic(4), Dynamic(), Dynamic(), Dynamic(std::string("Opt"))};
    Dynamic box = runtime::Type::createInstance(cls, runtime::Args(args.data(), args.size()));
    ASSERT_TRUE(box.isInstance());
    // "text" is not among the fields listed for the check box above, so it is read as a property,
    // not with Reflect::field.
    EXPECT_EQ(runtime::Reflect::getProperty(box, "text").toString(), "Opt");
    // Writing "checked" has to do more than store a flag: the mark's visibility, tested next, must
    // follow it.
    runtime::Reflect::setProperty(box, "checked", Dynamic(true));
    EXPECT_TRUE(box.as<lumen::LumUICheckBox>()->mark->visible);

    // The interfaces reach the widget's own members.
    const runtime::ClassInfo* clickable = runtime::Type::resolveClass("lumen.addons.ui.interfaces.ILumUIClickable");
    Dynamic yes(true);
    // The method is found on the interface but invoked on the check box object. The flag then has
    // to arrive at the inner button, which is where the next check reads it.
    clickable->findMethod("set_skipButtonUpdate")->invoke(box.object(), runtime::Args(&yes, 1));
    EXPECT_TRUE(box.as<lumen::LumUICheckBox>()->button->skipButtonUpdate);
    const runtime::ClassInfo* button = runtime::Type::resolveClass("lumen.addons.ui.interfaces.ILumUIButton");
    Dynamic row = Dynamic::instance(box.as<lumen::LumUICheckBox>()->button.get());
    Dynamic on(true);
    // Set through the interface, read back as a field by name: both routes must end at the same
    // member of the button.
    button->findMethod("set_toggled")->invoke(row.object(), runtime::Args(&on, 1));
    EXPECT_TRUE(runtime::Reflect::field(row, "toggled").toBool());
}

}  // namespace

namespace {

TEST_F(ButtonByName, ARadioGroupCallbackFromAScript) {
    using runtime::Dynamic;
    // Declared ahead of the function and the group because the lambda captures it by reference and
    // runs later, during the simulated click.
    std::string got;
    Dynamic fn = Dynamic::function([&](runtime::Args a) {
        // Three outcomes stay distinguishable: an empty string means the callback did not run, "?"
        // that it ran without arguments, and anything else is its first argument.
        got = a.size() ? a[0].toString() : "?";
        return Dynamic();
    });
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.addons.ui.LumUIRadioGroup");
    // The third argument is the list of ids, the fourth is left null, and the callback comes
    // fifth.
    std::vector<Dynamic> args = {Dynamic(0), Dynamic(0),
                                 Dynamic::array({Dynamic(std::string("a")), Dynamic(std::string("b"))}), Dynamic(), fn};
    Dynamic g = runtime::Type::createInstance(cls, runtime::Args(args.data(), args.size()));
    ASSERT_TRUE(g.isInstance());
    EXPECT_EQ(runtime::Reflect::getProperty(g, "numRadios").toInt(), 2);
    Dynamic radios = runtime::Reflect::callMethod(g, "getRadios", {});
    ASSERT_TRUE(radios.isArray());
    // Calls the second check box's click handler directly, so no window or mouse event is needed.
    // Index 1 belongs to id "b", which must reach both the callback and selectedId.
    runtime::Reflect::callMethod(radios.arr().items[1], "_clickCheck", {});
    EXPECT_EQ(got, "b");
    EXPECT_EQ(runtime::Reflect::getProperty(g, "selectedId").toString(), "b");
}

}  // namespace
