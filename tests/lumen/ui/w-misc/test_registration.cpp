// The slider, tooltip, tooltip style and UI mouse are reachable by their dotted names, with
// every field and class-wide value and the superclass scripts expect.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/ClassCases.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace {

using lumen::test::ClassCase;

// Checks the script-facing registration of the widgets from a table: each row goes through the
// shared class checker, and a separate loop then looks up the tooltip's static helpers on the
// class value itself. A member renamed or left out of the registration shows up here, not first in
// a layout or script that asks for it by name.
TEST(WidgetRegistrationMisc, ClassesFieldsStaticsAndMethods) {
    // A row holds the dotted name, the superclass name (null for the style, which has none),
    // fields, class-wide values and methods. A row lists what its class adds, so the UI slider
    // names two fields and leaves the rest to the slider's row.
    const ClassCase cases[] = {
        {"lumen.addons.ui.LumSlider",
         "lumen.group.LumTypedSpriteGroup",
         {"body", "handle", "minLabel", "maxLabel", "nameLabel", "valueLabel", "value", "minValue", "maxValue",
          "decimals", "clickSound", "hoverSound", "hoverAlpha", "callback", "setVariable", "varString", "_bounds",
          "_width", "_height", "_thickness", "_color", "_handleColor", "_object", "_lastPos", "_justClicked",
          "_justHovered"},
         {},
         {"createSlider", "update", "updateValue", "get_expectedPos", "get_relativePos", "setTexts", "set_varString",
          "set_x", "set_y", "updateBounds", "destroy"}},
        {"lumen.addons.ui.LumUISlider", "lumen.addons.ui.LumSlider", {"name", "broadcastToLumUI"}, {"CHANGE_EVENT"}, {}},
        {"lumen.addons.ui.LumUITooltip",
         "lumen.addons.ui.LumUIGroup",
         {"style", "anchor", "title", "body", "_bkg", "_titleText", "_bodyText", "_arrow", "_arrowBkg", "_anchorArrow"},
         {},
         {"show", "hide", "refresh", "refreshBkg", "getStyleKey", "makeArrowBkg", "getArrowAnchor", "get_height",
          "set_style"}},
        {"lumen.addons.ui.TooltipStyle",
         nullptr,
         {"titleFormat", "bodyFormat", "titleBorder", "bodyBorder", "titleOffset", "bodyOffset", "titleWidth",
          "bodyWidth", "background", "borderSize", "borderColor", "arrow", "autoSizeVertical", "autoSizeHorizontal",
          "leftPadding", "rightPadding", "topPadding", "bottomPadding"},
         {},
         {}},
        {"lumen.addons.ui.LumUIMouse", "lumen.input.mouse.LumMouse", {"updateGlobalScreenPosition"}, {}, {"update"}},
    };
    // A fatal failure inside a helper ends only that helper, so this wrapper is what stops the
    // test here.
    ASSERT_NO_FATAL_FAILURE(lumen::test::expectClasses(cases));
    const runtime::ClassInfo* tooltip = runtime::Type::resolveClass("lumen.addons.ui.LumUITooltip");
    for (const char* m : {"styleFix", "cloneStyle", "fillFontDefNulls", "fillFormatNulls"})
        EXPECT_FALSE(runtime::Reflect::field(runtime::Dynamic::classValue(tooltip), m).isNull()) << m;
}

}  // namespace
