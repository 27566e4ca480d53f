// Tooltips that layout elements carry: a "tooltip" child (with the layout's tooltip default
// and a named definition merged in) becomes a TooltipRecord registered for the widget with
// the innermost UI state's tooltip manager.

#include <pugixml.hpp>
#include <string>

#include "lumen/addons/ui/Anchor.hpp"
#include "lumen/addons/ui/BorderDef.hpp"
#include "lumen/addons/ui/FontDef.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIReflect.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUITooltipManager.hpp"
#include "lumen/addons/ui/TooltipRecord.hpp"
#include "lumen/addons/ui/TooltipStyle.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/interfaces/ILumUIState.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "platform/TextFormat.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

using runtime::Ref;

namespace {

// The tooltip manager of the innermost UI state: its field "tooltips", by name, so that any
// state class that takes widget events (scripted ones too) can carry one.
LumUITooltipManager* leafTooltips() {
    auto* state = dynamic_cast<runtime::Object*>(LumUI::getLeafUIState());
    if (!state) return nullptr;
    return runtime::Reflect::field(runtime::Dynamic::instance(state), "tooltips").as<LumUITooltipManager>();
}

}  // namespace

void LumUI::_loadTooltip(LumSprite* widget, const pugi::xml_node& data) {
    const pugi::xml_node tt = data.child("tooltip");
    if (!tt || !widget) return;
    Ref<TooltipRecord> record = _loadTooltipData(tt);
    LumUITooltipManager* manager = leafTooltips();
    if (!manager) return;
    // A check box's tooltip follows its box button, the part that takes the pointer.
    if (auto* checkBox = dynamic_cast<LumUICheckBox*>(widget)) manager->add(checkBox->button.get(), record.get());
    else manager->add(widget, record.get());
}

Ref<TooltipRecord> LumUI::_loadTooltipData(const pugi::xml_node& element) {
    auto record = runtime::make<TooltipRecord>();
    record->title = std::string();
    record->body = std::string();
    auto style = runtime::make<TooltipStyle>();
    style->titleWidth = style->bodyWidth = -1;
    style->leftPadding = style->rightPadding = style->topPadding = style->bottomPadding = -1;
    style->borderSize = -1;
    record->style = style;

    // Holds the merged copies alive while they are read.
    ElementRef merged;
    pugi::xml_node data = element;
    if (ElementRef def = getDefinition("default:tooltip")) {
        merged = consolidateData(data, def, true);
        data = merged ? merged->node() : pugi::xml_node();
    }
    if (data.attribute("use_def"))
        if (ElementRef def = getDefinition(U::xml_str(data, "use_def", true))) {
            merged = consolidateData(data, def, true);
            data = merged ? merged->node() : pugi::xml_node();
        }
    // No element and no default: nothing to read.
    if (!data) return record;

    if (data.attribute("text")) _loadTooltipText(data, "text", record.get());
    if (pugi::xml_node title = data.child("title")) _loadTooltipText(title, "text", record.get());
    if (pugi::xml_node body = data.child("body")) _loadTooltipText(body, "text", record.get());
    record->anchor = _loadAnchor(data);
    _loadTooltipStyle(data, record.get());
    return record;
}

void LumUI::_loadTooltipText(const pugi::xml_node& element, const std::string& att, TooltipRecord* record) {
    if (!element || !record || !record->style) return;
    const std::string name = element.name();
    const std::string text = _loadString(element, att);
    Ref<LumPoint> offset = LumPoint::_new(_loadWidth(element, 0, "x"), _loadHeight(element, 0, "y"));
    // Text and offset come from the element as written; the rest may come from a definition.
    ElementRef merged;
    pugi::xml_node data = element;
    if (data.attribute("use_def"))
        if (ElementRef def = getDefinition(U::xml_str(data, "use_def", true))) {
            merged = consolidateData(data, def, false);
            if (merged) data = merged->node();
        }
    Ref<BorderDef> border = _loadBorder(data);
    Ref<FontDef> format = _loadFontDef(data);
    // The title and body colour is the element's own, black by default, whatever the font said.
    const LumColor color = U::xml_color(data, "color", true, LumColor(int32_t(0xFF000000))).value();
    if (format && format->format) format->format->color = uint32_t(color.value);
    const int32_t width = floatToInt(_loadWidth(data, -1, "width"));
    TooltipStyle& style = *record->style;
    if (name == "body") {
        if (!text.empty()) record->body = text;
        style.bodyOffset = offset;
        style.bodyFormat = format;
        style.bodyWidth = width;
        style.bodyBorder = border;
    } else if (name == "title" || name == "tooltip") {
        if (!text.empty()) record->title = text;
        style.titleOffset = offset;
        style.titleFormat = format;
        style.titleWidth = width;
        style.titleBorder = border;
    }
}

void LumUI::_loadTooltipStyle(const pugi::xml_node& data, TooltipRecord* record) {
    if (!data || !record || !record->style) return;
    TooltipStyle& style = *record->style;
    auto color = [&](const char* att) -> std::optional<int32_t> {
        const std::optional<LumColor> c = U::xml_color(data, att);
        if (!c) return std::nullopt;
        return c->value;
    };
    style.background = color("background");
    style.borderSize = U::xml_i(data, "border", -1);
    style.borderColor = color("border_color");
    if (!data.attribute("arrow")) style.arrow = runtime::Dynamic();
    else if (U::xml_str(data, "arrow").empty()) style.arrow = runtime::Dynamic(std::string());
    else style.arrow = runtime::Dynamic(U::gfx(U::xml_str(data, "arrow")));
    style.autoSizeHorizontal = U::xml_bool(data, "auto_size_horizontal", true);
    style.autoSizeVertical = U::xml_bool(data, "auto_size_vertical", true);
    const int32_t all = floatToInt(_loadHeight(data, -1, "pad_all"));
    if (all == -1) {
        style.leftPadding = floatToInt(_loadWidth(data, 0, "pad_left"));
        style.rightPadding = floatToInt(_loadWidth(data, 0, "pad_right"));
        style.topPadding = floatToInt(_loadHeight(data, 0, "pad_top"));
        style.bottomPadding = floatToInt(_loadHeight(data, 0, "pad_bottom"));
    } else {
        style.leftPadding = style.rightPadding = style.topPadding = style.bottomPadding = all;
    }
}

}  // namespace lumen

LUM_UI_REFLECT_PART(tooltips) {
    using lumen::LumUI;
    using runtime::arg;
    b.method("_loadTooltip", &LumUI::_loadTooltip, arg("thing"), arg("data"))
        .method("_loadTooltipData", &LumUI::_loadTooltipData, arg("tooltipNode"))
        .method("_loadTooltipText", &LumUI::_loadTooltipText, arg("node"), arg("fieldName"), arg("tt"))
        .method("_loadTooltipStyle", &LumUI::_loadTooltipStyle, arg("node"), arg("tt"));
}
