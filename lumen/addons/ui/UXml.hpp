#pragma once
// One element of a parsed XML tree, shared: the handle keeps the whole document alive, so an
// element taken from a loaded layout stays valid for as long as anyone holds it. The element
// view of the layout engine and the plain element are the same node.

#include <memory>

#include "runtime/Object.hpp"

namespace pugi {
class xml_node;
struct xml_node_struct;
}  // namespace pugi
namespace runtime {
class XmlDocument;
}

namespace lumen {

class UXml : public runtime::Object {
    RT_CLASS(UXml)
public:
    UXml(std::shared_ptr<runtime::XmlDocument> document, pugi::xml_node_struct* node) noexcept;
    ~UXml() override;

    // The element; valid while this handle (or another one of the same document) lives.
    pugi::xml_node node() const noexcept;
    const std::shared_ptr<runtime::XmlDocument>& document() const noexcept { return document_; }

    // A handle on the first element of a document, or null when it has none.
    static runtime::Ref<UXml> firstElementOf(std::shared_ptr<runtime::XmlDocument> document);

private:
    std::shared_ptr<runtime::XmlDocument> document_;
    pugi::xml_node_struct* node_;
};

}  // namespace lumen
