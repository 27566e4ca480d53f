#pragma once
// Registration by name of the members of one area of the layout class, in that area's own
// .cpp (class builder inside: include only in .cpp files):
//
//   LUM_UI_REFLECT_PART(positions) {
//       b.method("_loadWidth", &LumUI::_loadWidth, ...);
//   }
//
// Every part adds to the one class "lumen.addons.ui.LumUI".

#include <pugixml.hpp>

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "runtime/ClassBuilder.hpp"

// Scripts hand elements over as UXml handles; anything else reads as no element.
template <>
struct runtime::Conv<pugi::xml_node> {
    static pugi::xml_node from(const runtime::Dynamic& d) {
        auto* handle = d.as<lumen::UXml>();
        return handle ? handle->node() : pugi::xml_node();
    }
};

#define LUM_UI_REFLECT_PART(Id)                                                                          \
    static void lum_ui_reflect_##Id(::runtime::ClassBuilder<::lumen::LumUI, ::lumen::LumUIGroup>& b);    \
    static const ::runtime::Registrar lum_ui_reflect_##Id##_reg([] {                                     \
        ::runtime::ClassBuilder<::lumen::LumUI, ::lumen::LumUIGroup> b(::lumen::LumUI::staticClass(),     \
                                                                        "lumen.addons.ui.LumUI");        \
        lum_ui_reflect_##Id(b);                                                                          \
    });                                                                                                  \
    static void lum_ui_reflect_##Id([[maybe_unused]] ::runtime::ClassBuilder<::lumen::LumUI, ::lumen::LumUIGroup>& b)
