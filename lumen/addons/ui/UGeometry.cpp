// Sprite shortcuts, overlap and direction tests, bit strings and bitmap layers, integer
// lists, list copies, the XML indenter, text-case codes, detaching nodes and button labels.

#include <cmath>
#include <sstream>
#include <pugixml.hpp>

#include "lumen/LumSprite.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUISprite.hpp"
#include "lumen/addons/ui/LumUISpriteButton.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/UText.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Errors.hpp"
#include "runtime/Regex.hpp"
#include "runtime/Utf.hpp"
#include "runtime/Xml.hpp"

namespace lumen {

namespace {

struct Box {
    double left, right, top, bottom;
};

Box boxOf(const LumObject& o, double mult) {
    const double w = o.get_width(), h = o.get_height();
    // Half of the added size goes to each side, so the box grows around its centre. A width of 10
    // at x = 0 with mult 2 spans -5 to 15, and a mult below 1 shrinks it.
    const double growX = (w * mult - w) * 0.5, growY = (h * mult - h) * 0.5;
    return Box{o.x - growX, o.x + w + growX, o.y - growY, o.y + h + growY};
}

// Compares twice the distance between centres with the sum of the sizes, which avoids halving.
// Boxes that only touch count as overlapping: 0 to 10 and 10 to 20 give |30 - 10| = 20, which is
// not above 10 + 10.
bool overlap(const Box& a, const Box& b) {
    if (std::fabs((b.left + b.right) - (a.left + a.right)) > (a.right - a.left) + (b.right - b.left)) return false;
    return std::fabs((b.top + b.bottom) - (a.top + a.bottom)) <= (a.bottom - a.top) + (b.bottom - b.top);
}

int sign(double d) { return d > 0 ? 1 : d < 0 ? -1 : 0; }

// A range's ends come from a script's text and lie up to 2^31 apart.
constexpr int64_t kMaxRange = 1 << 20;

// One value per item; a range "a-b" gives every integer from a to b.
template <class OnInt, class OnBad>
void walkIntList(std::string_view where, std::string_view text, OnInt onInt, OnBad onBad) {
    // Items keep their order and duplicates stay. With intStr_to_arr, "1,x,3-5" gives 1, 0, 3, 4,
    // 5.
    for (const std::string& item : utext::split(text, ",")) {
        if (!utext::contains(item, "-")) {
            // Text that is not a number is reported through onBad, so each list can put its own
            // placeholder there and later items keep their positions.
            if (const std::optional<int32_t> v = utext::parseInt(item)) onInt(*v);
            else onBad();
            continue;
        }
        const std::vector<std::string> ends = utext::split(item, "-");
        // An item with more than one dash is skipped without a placeholder.
        if (ends.size() != 2) continue;
        const int32_t start = utext::parseInt(ends[0]).value_or(0);
        // The end is made exclusive by adding 1, in 64 bits because the largest 32-bit value would
        // overflow. "3-6" runs from 3 up to but not including 7.
        const int64_t end = int64_t(utext::parseInt(ends[1]).value_or(0)) + 1;
        if (start < 0) continue;
        // The length is checked before the loop, so a huge range is caught before it fills a list.
        runtime::checkSize(where, end - start, kMaxRange);
        for (int64_t i = start; i < end; ++i) onInt(int32_t(i));
    }
}

}  // namespace

// ---- sprites ----

runtime::Ref<LumSprite> U::fs(const runtime::Dynamic& graphic) { return runtime::make<LumSprite>(0, 0, graphic); }

runtime::Ref<LumUISprite> U::fsx(const runtime::Dynamic& graphic) {
    return runtime::make<LumUISprite>(0, 0, graphic);
}

// ---- overlap and direction ----

bool U::aabb_test(const LumObject& obj1, const LumObject& obj2) { return overlap(boxOf(obj1, 1), boxOf(obj2, 1)); }

// Each object has its own factor, and a factor of 1 leaves its box as in aabb_test.
bool U::aabb_test_mult(const LumObject& obj1, const LumObject& obj2, double mult1, double mult2) {
    return overlap(boxOf(obj1, mult1), boxOf(obj2, mult2));
}

bool U::circle_test(double x1, double y1, double r1, double x2, double y2, double r2) {
    const double dx = x1 - x2, dy = y1 - y2;
    return dx * dx + dy * dy <= r1 * r1 + r2 * r2;
}

bool U::point_circle_test(double px, double py, double cx, double cy, double r) {
    const double dx = px - cx, dy = py - cy;
    // Squares are compared, so no root is needed, and a point on the rim is inside: offsets 3 and
    // 4 with radius 5 give 25 <= 25.
    return dx * dx + dy * dy <= r * r;
}

U::PointRef U::obj_direction(const LumObject& a, const LumObject& b) {
    // The signs describe where a lies as seen from b: -1 in x means a is to the left. Equal
    // coordinates give 0.
    return LumPoint::get(sign(a.x - b.x), sign(a.y - b.y));
}

std::string U::dirStr(int32_t x, int32_t y) {
    // An x out of range gives "NONE", the same as the centre, while a y out of range gives an
    // empty string. Callers have to expect both.
    if (x < -1 || x > 1) return "NONE";
    if (y < -1 || y > 1) return "";
    static const char* const kNames[3][3] = {{"NW", "W", "SW"}, {"N", "NONE", "S"}, {"NE", "E", "SE"}};
    // The first index is x and the second y, each shifted by 1 to start at 0. Since y = -1 is
    // north, (1, -1) reads kNames[2][0], "NE".
    return kNames[x + 1][y + 1];
}

// ---- bit strings and bitmap layers ----

U::PointRef U::bitStringDimensions(std::string_view str) {
    PointRef p = LumPoint::_new(0, 0);
    const StrList rows = utext::split(str, "\n");
    // Without a line break the result stays 0 by 0. Otherwise the height is the row count and the
    // width comes from the first row alone, so "101\n010" gives 3 by 2.
    if (rows.size() > 1) {
        p->set_y(double(rows.size()));
        if (rows[0].size() > 1) p->set_x(double(runtime::utf::length(rows[0])));
    }
    return p;
}

std::vector<int32_t> U::splitBitString(std::string_view str) {
    std::vector<int32_t> out;
    for (const std::string& row : utext::split(str, "\n"))
        for (char32_t c : runtime::utf::CodePoints(row)) out.push_back(c >= '0' && c <= '9' ? int32_t(c - '0') : 0);
    return out;
}

std::vector<int32_t> U::bmpToArrayIntLayer(int32_t color, const platform::BitmapData& bmp) {
    std::vector<int32_t> out;
    // Pixels go in row by row, so the entry for (x, y) sits at y * width + x.
    out.reserve(size_t(bmp.width()) * size_t(bmp.height()));
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x) out.push_back(bmp.getPixel(x, y) == uint32_t(color) ? 1 : 0);
    return out;
}

std::string U::bmpToCSVLayer(int32_t color, const platform::BitmapData& bmp) {
    std::string out;
    for (int y = 0; y < bmp.height(); ++y) {
        for (int x = 0; x < bmp.width(); ++x) {
            // Separators go in front of a cell, so the text ends without one. A 2 by 2 bitmap
            // reads like "1, 0\n0, 1".
            if (x > 0) out.append(", ");
            else if (y > 0) out.push_back('\n');
            out.push_back(bmp.getPixel(x, y) == uint32_t(color) ? '1' : '0');
        }
    }
    return out;
}

// ---- integer lists and copies ----

std::vector<int32_t> U::intStr_to_arr(std::string_view string) {
    std::vector<int32_t> out;
    // An unreadable item becomes 0, which cannot be told from a real 0. intStr_to_arrStr writes
    // "null" for it instead.
    walkIntList("U.intStr_to_arr", string, [&](int32_t v) { out.push_back(v); }, [&] { out.push_back(0); });
    return out;
}

U::StrList U::intStr_to_arrStr(std::string_view string) {
    StrList out;
    walkIntList("U.intStr_to_arrStr", string, [&](int32_t v) { out.push_back(std::to_string(v)); },
                [&] { out.push_back("null"); });
    return out;
}

std::optional<std::vector<std::vector<int32_t>>> U::copy_arr_arr_i(
    const std::optional<std::vector<std::vector<int32_t>>>& src) {
    // Returning by value copies the outer and inner vectors, so the result shares nothing with the
    // source. An absent source stays absent.
    return src;
}

runtime::Dynamic U::copy_shallow_arr(const runtime::Dynamic& src) {
    if (!(src.isArray() || src.isList())) return runtime::Dynamic();
    // The array is new but its entries are the same values, so objects inside are shared with the
    // source.
    return runtime::Dynamic::array(src.arr().items);
}

std::optional<std::vector<int32_t>> U::copy_shallow_arr_i(const std::optional<std::vector<int32_t>>& src) {
    return src;
}

std::optional<U::StrList> U::copy_shallow_arr_str(const std::optional<StrList>& src) { return src; }

// ---- XML and text ----

std::string U::formatXml(const pugi::xml_node& data) {
    if (!data) runtime::throwNullObject();
    std::ostringstream printed;
    data.print(printed, "", pugi::format_raw);
    // One tag per piece; text between tags goes, unless it holds a backtick.
    static runtime::Regex between(">[^`<]*<", "g");
    // The marker goes between each ">" and the next "<", which gives the split below one tag per
    // piece.
    const std::string marked = between.replace(printed.str(), ">___SPLITHERE___<");
    std::string out;
    int depth = 0;
    for (const std::string& piece : utext::split(marked, "___SPLITHERE___")) {
        if (depth > 0) out.append(size_t(depth), '\t');
        if (utext::startsWith(piece, "</")) {
            // The indent was added for the old depth, so a closing tag takes one tab back to line
            // up with its opening tag. For "<a><b/></a>" only "<b/>" keeps a tab.
            if (!out.empty()) out.pop_back();
            // An opening tag deepens the lines after it. Self-closing tags end in "/>" and
            // comments in "->", and neither opens a level.
            --depth;
        } else if (piece.size() >= 2 && piece.back() == '>' && piece[piece.size() - 2] != '/' &&
                   piece[piece.size() - 2] != '-') {
            ++depth;
        }
        out.append(piece).push_back('\n');
    }
    return out;
}

std::string U::strCase(std::string_view str, std::string_view code) {
    // The codes are matched exactly and in lower case; any other code returns the text unchanged.
    if (code == "u") return runtime::utf::toUpper(str);
    if (code == "l") return runtime::utf::toLower(str);
    if (code == "fu") return FU(str);
    if (code == "fu_") return FU_(str);
    return std::string(str);
}

runtime::Ref<UXml> U::unparentXML(const runtime::Ref<UXml>& node) {
    if (!node) runtime::throwNullObject();
    pugi::xml_node n = node->node();
    pugi::xml_node parent = n.parent();
    // A node without a parent is already free and is returned as the same object.
    if (!parent) return node;
    // The tree cannot hand a node over, so the node moves into a tree of its own.
    auto doc = std::make_shared<runtime::XmlDocument>();
    // The copy has to come before the removal, because pugixml destroys a removed node. Callers
    // must go on with the returned node, not the one they passed in.
    pugi::xml_node moved = doc->doc().append_copy(n);
    parent.remove_child(n);
    return runtime::make<UXml>(std::move(doc), moved.internal_object());
}

void U::setButtonLabel(runtime::Object* btn, std::string_view text) {
    // A null button, or an object of another type, is ignored, so callers need not check first.
    if (!btn) return;
    if (auto* button = dynamic_cast<LumUIButton*>(btn)) {
        if (auto* label = dynamic_cast<LumText*>(button->label.get())) label->set_text(std::string(text));
        return;
    }
    auto* spriteButton = dynamic_cast<LumUISpriteButton*>(btn);
    if (!spriteButton) return;
    auto* group = dynamic_cast<LumTypedSpriteGroup*>(spriteButton->label.get());
    // The label here is a group that may hold icons next to the text, so its members are searched
    // and only the first text object is changed.
    if (!group || !group->_sprites) return;
    for (const runtime::Ref<LumSprite>& member : *group->_sprites) {
        if (auto* label = dynamic_cast<LumText*>(member.get())) {
            label->set_text(std::string(text));
            return;
        }
    }
}

}  // namespace lumen
