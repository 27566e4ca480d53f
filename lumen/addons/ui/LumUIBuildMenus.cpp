// Layout builders of the composite widgets: drop-down lists (parts from named definitions)
// and tab menus (tabs from "tab" children, one child layout per "group" child).

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIDropDownHeader.hpp"
#include "lumen/addons/ui/LumUIDropDownMenu.hpp"
#include "lumen/addons/ui/LumUIReflect.hpp"
#include "lumen/addons/ui/LumUIRegion.hpp"
#include "lumen/addons/ui/LumUISprite.hpp"
#include "lumen/addons/ui/LumUISpriteButton.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/StrNameLabel.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumTextBorderStyle.hpp"

namespace lumen {

using runtime::Ref;

// Assembles drop-down menus and tab menus from parts made by the other loaders. Both builders look
// parts up by definition name and tolerate names that lead nowhere. The drop-down combines its
// parts into a header and takes its entries from the element's children. The tab menu merges
// elements with their definitions, builds the background and the buttons, creates the menu, and
// then fills it with child layouts that need the finished menu as an argument.
Ref<LumUIDropDownMenu> LumUI::_loadDropDownMenu(const pugi::xml_node& data) {
    std::string label = U::xml_str(data, "label");
    const std::string context = U::xml_str(data, "context", true, std::string("ui"));
    const std::string code = U::xml_str(data, "code", true, std::string());
    label = getText(label, context, true, code);

    const std::string backDef = U::xml_str(data, "back_def", true);
    const std::string panelDef = U::xml_str(data, "panel_def", true);
    const std::string buttonDef = U::xml_str(data, "button_def", true);
    const std::string labelDef = U::xml_str(data, "label_def", true);

    // A part whose definition does not exist is left to the header's default.
    Ref<LumSprite> back;
    // An empty name skips the lookup altogether. The def handle lives until the loader has
    // returned, so the node it reads stays valid; the other parts below follow the same pattern.
    if (!backDef.empty())
        if (ElementRef def = getDefinition(backDef)) back = _loadSprite(def->node());
    Ref<LumUI9SliceSprite> panel;
    if (!panelDef.empty())
        if (ElementRef def = getDefinition(panelDef)) panel = _load9SliceSprite(def->node());
    Ref<LumUISpriteButton> dropButton;
    if (!buttonDef.empty())
        if (ElementRef def = getDefinition(buttonDef)) {
            Ref<LumUITypedButton> b = _loadButton(def->node(), false, false);
            // A definition that yields another kind of button gives null here, which the header
            // receives just like a missing definition.
            dropButton = Ref<LumUISpriteButton>(dynamic_cast<LumUISpriteButton*>(b.get()));
        }
    Ref<LumUIText> caption;
    if (!labelDef.empty())
        if (ElementRef def = getDefinition(labelDef)) caption = _loadText(def->node());
    // The element's own label replaces the text from the definition. An empty label leaves the
    // definition's text alone.
    if (caption && !label.empty()) caption->set_text(label);

    LumUIDropDownMenu::Items items;
    std::optional<std::vector<Ref<LumUIButton>>> buttons;
    // "data" children take precedence: if there is at least one, "asset" children are ignored.
    // With neither kind, both items and buttons stay unset, which differs from an empty list.
    if (data.child("data")) {
        items.emplace();
        for (pugi::xml_node d : data.children("data"))
            items->push_back(runtime::make<StrNameLabel>(U::xml_str(d, "name", true), U::xml_str(d, "label")));
    } else if (data.child("asset")) {
        buttons.emplace();
        for (pugi::xml_node a : data.children("asset")) {
            const std::string def = U::xml_str(a, "def", true);
            const ElementRef definition = def.empty() ? nullptr : getDefinition(def);
            // Assets without a definition, with an unknown one, or whose button is not a
            // LumUIButton are left out. Three assets of which one names an unknown definition
            // therefore give at most two buttons, and positions in the list need not match those
            // in the layout.
            if (!definition) continue;
            Ref<LumUITypedButton> b = _loadButton(definition->node(), false);
            auto* textButton = dynamic_cast<LumUIButton*>(b.get());
            if (!textButton) continue;
            // The name comes from the asset element rather than the definition, so several entries
            // can share one definition and still be told apart.
            textButton->name = U::xml_name(a);
            buttons->push_back(Ref<LumUIButton>(textButton));
        }
    }

    auto header = runtime::make<LumUIDropDownHeader>(120, back, caption, dropButton);
    return runtime::make<LumUIDropDownMenu>(0, 0, items, nullptr, header, panel, buttons);
}

Ref<LumUITabMenu> LumUI::_loadTabMenu(const pugi::xml_node& data) {
    const std::string backDefName = U::xml_str(data, "back_def");
    ElementRef backDef = getDefinition(backDefName);
    // With no usable definition the element stands in for it, so backDef is never null when it is
    // dereferenced below.
    if (!backDef) backDef = borrowElement(data);
    // backMerged has to stay in scope as long as backInfo is used, because an xml_node is a plain
    // handle that does not own its tree.
    const ElementRef backMerged = consolidateData(backDef->node(), borrowElement(data));
    const pugi::xml_node backInfo = backMerged->node();

    const std::string backType = U::xml_str(data, "back_type", true, std::string("chrome"));
    Ref<LumSprite> back;
    // "chrome", the default, and unknown words take the last branch. The "tab_menu" code passed
    // there makes _load9SliceSprite fall back to the flat chrome image when the element names no
    // source.
    if (backType == "region") back = runtime::make<LumUIRegion>();
    else if (backType == "sprite") back = _loadSprite(backInfo);
    else back = _load9SliceSprite(backInfo, "tab_menu");

    bool stretch = U::xml_bool(data, "stretch_tabs", false);
    std::string toggled = "front", untoggled = "back";
    if (pugi::xml_node stacking = data.child("stacking")) {
        toggled = U::xml_str(stacking, "toggled", true, std::string("front"));
        untoggled = U::xml_str(stacking, "untoggled", true, std::string("back"));
    }
    std::optional<double> spacing;
    // Spacing stays unset unless the attribute has text, so an explicit 0 can be told from no
    // spacing at all.
    if (!U::xml_str(data, "spacing", true).empty()) spacing = _loadWidth(data, 0, "spacing");
    Ref<LumPoint> tabOffset = LumPoint::get(_loadWidth(data, 0, "tab_x"), _loadHeight(data, 0, "tab_y"));

    ElementRef tabDef;
    if (pugi::xml_node firstTab = data.child("tab")) {
        std::string useDef;
        // One definition serves the whole row of tabs: the last non-empty use_def wins. With "a",
        // nothing and "b" on three tabs, "b" is applied to all three.
        for (pugi::xml_node tab : data.children("tab")) {
            const std::string u = U::xml_str(tab, "use_def");
            if (!u.empty()) useDef = u;
        }
        // Without any use_def the first tab acts as the definition for the others. A use_def that
        // names nothing leaves tabDef null, which is checked before its node is read below.
        tabDef = useDef.empty() ? borrowElement(firstTab) : getDefinition(useDef);
    }

    LumUITabMenu::Tabs tabs;
    for (pugi::xml_node tab : data.children("tab")) {
        const std::string name = U::xml_name(tab);
        // Tabs without a name are skipped, so the list can be empty even though the element has
        // "tab" children.
        if (name.empty()) continue;
        // mergedRef keeps the merged tree alive while the button and its tooltip are read from it.
        const ElementRef mergedRef = consolidateData(tab, tabDef);
        const pugi::xml_node merged = mergedRef->node();
        Ref<LumUITypedButton> button = _loadButton(merged, true, true, "tab_menu");
        button->name = name;
        tabs.push_back(button);
        _loadTooltip(button.get(), merged);
    }

    if (!tabs.empty()) {
        const pugi::xml_node tabDefNode = tabDef ? tabDef->node() : pugi::xml_node();
        // When the shared definition does not describe the text, labels get a default look of
        // white with an outline. A "text" child in the definition turns this off for the whole
        // row.
        if (!tabDefNode || !tabDefNode.child("text")) {
            for (const Ref<LumUITypedButton>& tab : tabs) {
                if (!tab->label) continue;
                tab->label->set_color(0xFFFFFF);
                if (auto* text = dynamic_cast<LumUIText*>(tab->label.get()))
                    text->setBorderStyle(LumTextBorderStyle::OUTLINE, 0, 1, 1);
            }
        }
        // Tabs whose definition sets no width are stretched, even if stretch_tabs says false.
        if (!tabDefNode || !tabDefNode.attribute("width")) stretch = true;
    }

    // The order of the last argument matters: the toggled stacking comes first, then the untoggled
    // one. The background may be null, since a nine-slice panel with a zero side is not built.
    auto menu = runtime::make<LumUITabMenu>(back.get(), tabs, runtime::Dynamic(), tabOffset.get(), stretch, spacing,
                                            std::vector<std::string>{toggled, untoggled});

    for (pugi::xml_node group : data.children("group")) {
        const std::string name = U::xml_name(group);
        // The handle keeps the group's tree alive for the child layout, copy or not.
        auto content = runtime::make<LumUI>(_handleOf(group), menu.get(), this, _ptr_tongue, "");
        // Moves the content down by the height of the first tab, so that it starts below the row:
        // with tabs 24 high, a y of 0 becomes 24. Without tabs there is nothing to clear and y
        // stays.
        if (!tabs.empty()) content->set_y(content->y + tabs.front()->get_height());
        content->name = name;
        menu->addGroup(content.get());
    }
    return menu;
}

}  // namespace lumen

LUM_UI_REFLECT_PART(menus) {
    using lumen::LumUI;
    using runtime::arg;
    b.method("_loadDropDownMenu", &LumUI::_loadDropDownMenu, arg("data"))
        .method("_loadTabMenu", &LumUI::_loadTabMenu, arg("data"));
}
