/*
 * Parses XML text or a whole file with pugixml into an owning document, and turns a parse failure
 * into an Exception that gives the index, line and column of the failing byte.
 */
#include "runtime/Xml.hpp"

#include <pugixml.hpp>


#include "runtime/Exception.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Utf.hpp"

namespace runtime {

// These members are defined here because unique_ptr needs the complete pugi type to delete it.
// After a move the source holds null and must not be read until it is assigned again.
XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

namespace {

[[noreturn]] void raiseAt(std::string_view text, size_t byte, const char* problem, const char* name) {
    utf::TextPosition at = utf::positionOfByte(text, byte);
    std::string msg;
    if (name && *name) msg.append(name).append(": ");
    msg += "Invalid XML at position " + std::to_string(at.index) + " (line " + std::to_string(at.line) +
           ", column " + std::to_string(at.column) + "): " + problem;
    throw Exception(msg);
}

}  // namespace

XmlDocument parseXml(std::string_view text, const char* name) {
    XmlDocument d;
    // load_buffer copies the text, so the document may outlive it.
    pugi::xml_parse_result r = d.doc().load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    // A text without elements is a valid, empty document for our readers.
    if (r.status != pugi::status_ok && r.status != pugi::status_no_document_element)
        raiseAt(text, r.offset < 0 ? 0 : size_t(r.offset), r.description(), name);
    return d;
}

XmlDocument loadXmlFile(const std::string& path) {
    return parseXml(readWholeFile(path), path.c_str());
}

}  // namespace runtime
