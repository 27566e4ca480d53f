// The slider, tooltip, tooltip style and UI mouse are reachable by their dotted names, with
// every field and class-wide value and the superclass scripts expect.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace {

struct ClassCase {
    const char* name;
    const char* super;
    std::vector<const char*> fields;
    std::vector<const char*> statics;
    std::vector<const char*> methods;
};

bool has(const std::vector<std::string>& names, const char* n) {
    return std::find(names.begin(), names.end(), n) != names.end();
}

TEST(WidgetRegistrationMisc, ClassesFieldsStaticsAndMethods) {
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
    for (const ClassCase& c : cases) {
        const runtime::ClassInfo* info = runtime::Type::resolveClass(c.name);
        ASSERT_NE(info, nullptr) << c.name;
        if (c.super) {
            ASSERT_NE(info->superClass(), nullptr) << c.name;
            EXPECT_EQ(info->superClass()->name(), c.super) << c.name;
        } else {
            EXPECT_EQ(info->superClass(), nullptr) << c.name;
        }
        const std::vector<std::string> fields = info->instanceFieldNames();
        for (const char* f : c.fields) EXPECT_TRUE(has(fields, f)) << c.name << "." << f;
        const std::vector<std::string> statics = info->staticFieldNames();
        for (const char* s : c.statics) EXPECT_TRUE(has(statics, s)) << c.name << "." << s;
        for (const char* m : c.methods) EXPECT_NE(info->findMethod(m), nullptr) << c.name << "." << m;
    }
    const runtime::ClassInfo* tooltip = runtime::Type::resolveClass("lumen.addons.ui.LumUITooltip");
    for (const char* m : {"styleFix", "cloneStyle", "fillFontDefNulls", "fillFormatNulls"})
        EXPECT_FALSE(runtime::Reflect::field(runtime::Dynamic::classValue(tooltip), m).isNull()) << m;
}

}  // namespace
