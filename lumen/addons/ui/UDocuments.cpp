// Layout and JSON documents by id, XML files, loose fields, point grids, path separators,
// list clearing and the short texts of key names.

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <system_error>

#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/UText.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/graphics/GraphicAssets.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Errors.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Utf.hpp"
#include "runtime/Xml.hpp"

namespace lumen {

namespace {

runtime::Ref<UXml> parseFirstElement(std::string_view text, const std::string& name) {
    // pugixml nodes are only handles into their document, so the document is passed on in a shared
    // pointer along with its first element.
    auto doc = std::make_shared<runtime::XmlDocument>(runtime::parseXml(text, name.c_str()));
    return UXml::firstElementOf(std::move(doc));
}

std::string printRaw(const pugi::xml_node& node) {
    // An empty node handle throws here, so writeXml and copyXml fail before they produce any
    // output.
    if (!node) runtime::throwNullObject();
    std::ostringstream out;
    // Raw format with an empty indent adds no line breaks or tabs, so a reparse does not meet
    // whitespace that was not in the tree.
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// Long key text -> short text; the reverse converter reads the same rows backwards.
struct KeyRow {
    // Both columns are upper case, because both converters raise their input before comparing.
    const char* key;
    const char* shortText;
};
// The first matching row wins in either direction, so a new row needs a key and a short text that
// no other row uses. "ENTER" gives "EN", and "EN" gives "ENTER" back.
constexpr KeyRow kKeyRows[] = {
    {"ESCAPE", "EC"},    {"MINUS", "-"},      {"PLUS", "+"},       {"EQUALS", "="},       {"DELETE", "DE"},
    {"BACKSPACE", "BK"}, {"LBRACKET", "["},   {"RBRACKET", "]"},   {"BACKSLASH", "\\"},   {"SEMICOLON", ";"},
    {"QUOTE", "\""},     {"ENTER", "EN"},     {"SHIFT", "SH"},     {"COMMA", ","},        {"PERIOD", "."},
    {"SLASH", "/"},      {"CONTROL", "CT"},   {"ALT", "AT"},       {"SPACE", "SP"},       {"UP", "UP"},
    {"DOWN", "DN"},      {"LEFT", "LT"},      {"RIGHT", "RT"},     {"ZERO", "0"},         {"ONE", "1"},
    {"TWO", "2"},        {"THREE", "3"},      {"FOUR", "4"},       {"FIVE", "5"},         {"SIX", "6"},
    {"SEVEN", "7"},      {"EIGHT", "8"},      {"NINE", "9"},       {"TEN", "10"},         {"ACCENT", "`"},
    {"TAB", "TB"},       {"CAPSLOCK", "CP"},  {"PAUSEBREAK", "PB"}, {"HOME", "HM"},       {"INSERT", "IN"},
    {"PAGEUP", "PU"},    {"PAGEDOWN", "PD"},  {"END", "ED"},       {"NUMLOCK", "NM"},     {"SCROLLLOCK", "SC"},
    {"NUM0", "N0"},      {"NUM1", "N1"},      {"NUM2", "N2"},      {"NUM3", "N3"},        {"NUM4", "N4"},
    {"NUM5", "N5"},      {"NUM6", "N6"},      {"NUM7", "N7"},      {"NUM8", "N8"},        {"NUM9", "N9"},
    {"NUMDIV", "N/"},    {"NUMMULT", "N*"},   {"NUMPLUS", "N+"},   {"NUMMINUS", "N-"},    {"NUMDEC", "N."},
};

}  // namespace

// ---- documents ----

runtime::Ref<UXml> U::xml(std::string_view id, std::string_view extension, bool, std::string_view dir) {
    // The raw mark drops the folder but not the extension: "raw:mods/menu" with "xml" opens
    // "mods/menu.xml".
    if (utext::startsWith(id, "raw:") || utext::startsWith(id, "RAW:")) {
        id = id.substr(4);
        dir = "";
    }
    // No slash is put between folder and id, so the folder has to bring its own.
    const std::string path = std::string(dir) + std::string(id) + "." + std::string(extension);
    // A document that does not exist gives null, so callers can treat it as optional.
    if (!GraphicAssets::exists(path)) return nullptr;
    const std::optional<std::string> text = GraphicAssets::getText(path);
    if (!text) return nullptr;
    return parseFirstElement(*text, path);
}

runtime::Ref<UXml> U::getXML(std::string_view id, std::string_view folder) {
    // An empty folder must not reach the join below, which would put a stray slash in front of the
    // id.
    if (folder.empty()) return xml(id);
    return xml(std::string(folder) + "/" + std::string(id));
}

runtime::Dynamic U::json(std::string_view id, std::string_view extension, std::string_view dir) {
    const std::string path = std::string(dir) + std::string(id) + "." + std::string(extension);
    const std::optional<std::string> text = GraphicAssets::getText(path);
    // A missing file and an empty one both give a null value. Only text with something in it
    // reaches the parser.
    if (!text || text->empty()) return runtime::Dynamic();
    return runtime::parseJson(*text, path);
}

runtime::Ref<UXml> U::readXml(const std::string& path) {
    std::error_code ec;
    // This looks on the disk, not among the assets. With the error code passed in, a path that
    // cannot be examined counts as absent and does not throw.
    if (!std::filesystem::exists(path, ec)) return nullptr;
    return parseFirstElement(runtime::readWholeFile(path), path);
}

runtime::Ref<UXml> U::readAccess(const std::string& path) { return readXml(path); }

void U::writeXml(const pugi::xml_node& data, const std::string& path, bool wrapData, bool addHeader) {
    std::string text;
    if (addHeader) text.append("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n");
    if (wrapData) text.append("<data>\n");
    // The whole text is built before the disk is touched, so a null node throws while the old file
    // is still intact.
    text.append(printRaw(data));
    if (wrapData) text.append("</data>");

    // The folder check has to come before the removal, or a path outside the game's folders could
    // lose its file before being refused.
    if (!runtime::mayOpen(path))
        throw runtime::Exception(path + ": cannot open the file for writing (it leaves the game's folders)");
    std::error_code ec;
    // A file that is not there yet is fine; only an existing file that cannot be removed stops the
    // write.
    if (std::filesystem::exists(path, ec) && !std::filesystem::remove(path, ec))
        throw runtime::Exception(path + ": cannot delete the file (" + ec.message() + ")");
    // Binary mode keeps the line breaks as the single "\n" written above.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw runtime::Exception(path + ": cannot open the file for writing");
    out.write(text.data(), std::streamsize(text.size()));
    out.close();
    // Closing flushes the buffer, so a full disk may show up only now. Testing the stream before
    // the close could miss it.
    if (!out) throw runtime::Exception(path + ": cannot write the file");
}

// Printing and parsing again gives a tree with its own document, so changes to the copy never
// reach the original.
runtime::Ref<UXml> U::copyXml(const pugi::xml_node& data) { return parseFirstElement(printRaw(data), "copy"); }

runtime::Ref<UXml> U::copyAccess(const pugi::xml_node& data) { return copyXml(data); }

runtime::Dynamic U::field(const runtime::Dynamic& object, std::string_view field_name, const runtime::Dynamic& default_) {
    // A null object gives null, not the default. The default stands in only when the object exists
    // and the field is absent or holds null.
    if (object.isNull()) return runtime::Dynamic();
    if (!runtime::Reflect::hasField(object, field_name)) return default_;
    runtime::Dynamic value = runtime::Reflect::field(object, field_name);
    return value.isNull() ? default_ : value;
}

namespace {
// Far above any grid of tiles a layout names.
constexpr int64_t kMaxLocations = 1 << 20;
}  // namespace

std::vector<U::PointRef> U::getLocList(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    // Each side may span 2^32 values, so the count is formed in 64 bits (saturated) first.
    const int64_t columns = int64_t(bx) - ax + 1, rows = int64_t(by) - ay + 1;
    // The guard keeps the division away from zero and lets reversed corners through, for which the
    // loops simply produce an empty list.
    if (columns > 0 && rows > 0)
        runtime::checkSize("U.getLocList", columns > INT64_MAX / rows ? INT64_MAX : columns * rows, kMaxLocations);
    std::vector<PointRef> out;
    // Both corners are included and the points run row by row: (0,0) to (2,1) gives 3 × 2 = 6
    // points, with the three of y = 0 first.
    for (int32_t y = ay; y <= by; ++y)
        for (int32_t x = ax; x <= bx; ++x) out.push_back(LumPoint::get(x, y));
    return out;
}

// ---- separators ----

std::string U::slash() { return "\\"; }

std::string U::endline() { return "\r\n"; }

std::string U::fixSlash(std::string_view str) {
    const std::string sep = slash();
    // The separator that slash() does not return is the one replaced, so "a/b" becomes "a\b" and a
    // path that is already converted stays as it is.
    return utext::replaceAll(str, sep == "\\" ? "/" : "\\", sep);
}

// ---- lists ----

void U::clearArraySoft(runtime::Dynamic& list) {
    // Entries are only dropped, not destroyed, so they live on wherever else they are held. Values
    // that are not lists are ignored.
    if (!(list.isArray() || list.isList())) return;
    auto& items = list.arr().items;
    while (!items.empty()) items.pop_back();
}

void U::clearArray(runtime::Dynamic& list) {
    // Unlike clearArraySoft, this destroys each entry, so it suits only lists whose entries nobody
    // else still needs.
    if (!(list.isArray() || list.isList())) return;
    auto& items = list.arr().items;
    // From the back, index by index: destroying an entry may change the list under us.
    for (size_t i = items.size(); i-- > 0;) {
        // The index is tested again before each use, because the destroy call may already have
        // shortened the list.
        if (i < items.size()) destroyThing(runtime::Dynamic(items[i]));
        if (i < items.size()) items.erase(items.begin() + std::ptrdiff_t(i));
    }
    // Entries added while others were being destroyed are dropped here without being destroyed.
    items.clear();
}

void U::destroyThing(const runtime::Dynamic& thing) {
    if (thing.isArray() || thing.isList()) {
        runtime::Dynamic list = thing;
        // Nested lists come back through clearArray, so a list of lists is taken apart to its
        // leaves.
        clearArray(list);
        return;
    }
    destroyThing(thing.object());
}

void U::destroyThing(runtime::Object* thing) {
    // This extra reference keeps the object's memory alive until the call ends, even if its own
    // cleanup releases the last other one.
    runtime::Ref<runtime::Object> keep(thing);
    LumDestroyUtil::destroyAny(thing);
}

// ---- key names ----

std::string U::getShortTextFromLumKeyText(std::string_view str) {
    const std::string upper = runtime::utf::toUpper(str);
    // "ESC" is a second spelling of "ESCAPE" and is kept out of the table, so "EC" converts back
    // to "ESCAPE" alone.
    if (upper == "ESC") return "EC";
    if (upper == "NULL") return " ";
    for (const KeyRow& row : kKeyRows)
        if (upper == row.key) return row.shortText;
    // Keys without a row, such as letters, are their own short text in upper case.
    return upper;
}

std::string U::getLumKeyTextFromShortText(std::string_view str) {
    const std::string upper = runtime::utf::toUpper(str);
    // Empty text gives the same single space that the other converter gives for "NULL".
    if (upper.empty()) return " ";
    for (const KeyRow& row : kKeyRows)
        if (upper == row.shortText) return row.key;
    return upper;
}

}  // namespace lumen
