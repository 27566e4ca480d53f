#pragma once
// XML documents (atlas descriptions, UI layouts) parsed by pugixml behind a thin owning wrapper,
// so that only the readers that walk the tree include pugixml.hpp.
//
// Malformed text raises runtime::Exception:
//   "[<name>: ]Invalid XML at position P (line L, column C): <pugixml's description>"
// with positions in UTF-16 units from 0, lines and columns from 1. A text without any element
// (an empty one, say) is not an error: the document simply has no element. A file that cannot
// be read (missing, a folder) raises "<path>: cannot open the file (<reason>)" or
// "<path>: cannot read the file (<reason>)".

#include <memory>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
}

namespace runtime {

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    pugi::xml_document& doc() noexcept { return *doc_; }
    const pugi::xml_document& doc() const noexcept { return *doc_; }
    pugi::xml_document* operator->() noexcept { return doc_.get(); }
    const pugi::xml_document* operator->() const noexcept { return doc_.get(); }

private:
    std::unique_ptr<pugi::xml_document> doc_;
};

// `name` (a file name, say) is put in front of error texts.
XmlDocument parseXml(std::string_view text, const char* name = nullptr);
// Reads and parses a whole file; a missing or unreadable file raises too.
XmlDocument loadXmlFile(const std::string& path);

}  // namespace runtime
