/*
 * Pairs an element's raw node pointer with shared ownership of its document, so the pointer stays
 * usable while the handle lives.
 */
#include "lumen/addons/ui/UXml.hpp"

#include <pugixml.hpp>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Xml.hpp"

namespace lumen {

UXml::UXml(std::shared_ptr<runtime::XmlDocument> document, pugi::xml_node_struct* node) noexcept
    : document_(std::move(document)), node_(node) {}

UXml::~UXml() = default;

pugi::xml_node UXml::node() const noexcept { return pugi::xml_node(node_); }

runtime::Ref<UXml> UXml::firstElementOf(std::shared_ptr<runtime::XmlDocument> document) {
    if (!document) return nullptr;
    // Passes over comments, declarations and other nodes that are no elements. Moving document
    // away inside the loop is fine because the function returns in that same step.
    for (pugi::xml_node n = document->doc().first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element) return runtime::make<UXml>(std::move(document), n.internal_object());
    return nullptr;
}

RT_REFLECT(lumen::UXml, "lumen.addons.ui.UXml", void) {}

}  // namespace lumen
