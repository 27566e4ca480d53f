// Size expressions of layout documents and the placement of widgets from their elements.
//
// Every numeric attribute is an expression: a plain number, a screen percentage, points, or a
// reference to another widget's edge or dimension with at most one operation. -1 marks a
// missing value throughout, so a reference to an unknown widget yields -1.

#include "lumen/addons/ui/LumUI.hpp"

#include <pugixml.hpp>

#include <cctype>
#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/addons/ui/Anchor.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/UText.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/addons/ui/LumUIReflect.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/util/EnumConv.hpp"
#include "lumen/util/LumScriptArgs.hpp"

namespace lumen {

namespace {

using utext::contains;
using utext::replaceAll;
using utext::startsWith;

// Any other target, such as the empty one _getOperation passes, has no direction, and callers must
// allow for that.
bool isHorizontal(const std::string& target) { return target == "w" || target == "width"; }
bool isVertical(const std::string& target) { return target == "h" || target == "height"; }

// The cast matters because isalnum is undefined for negative values, which a plain char can hold
// for non-ASCII bytes.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A word, a dot and a word anywhere in the text: the shape of a widget reference.
bool hasReference(std::string_view s) {
    // The bounds keep both neighbours inside the text. Digits count as word characters, so "3.5"
    // has this shape too; _getDataSize therefore tests for plain numbers first.
    for (size_t i = 1; i + 1 < s.size(); ++i)
        if (s[i] == '.' && isWordChar(s[i - 1]) && isWordChar(s[i + 1])) return true;
    return false;
}

// Whether the first "pt" of the text is its last two characters.
bool endsInPoints(std::string_view s) {
    const size_t at = s.find("pt");
    return at != std::string_view::npos && at + 2 == s.size();
}

double number(std::string_view s) { return utext::parseFloat(s); }

}  // namespace

// ---- reading attributes ----

double LumUI::_loadX(const pugi::xml_node& data, double default_) { return _loadWidth(data, default_, "x"); }

// Like _loadX, this borrows the size loader under another attribute name, so a percentage in y is
// a share of the screen height.
double LumUI::_loadY(const pugi::xml_node& data, double default_) { return _loadHeight(data, default_, "y"); }

double LumUI::_loadWidth(const pugi::xml_node& data, double default_, const std::string& str,
                         const std::string& defaultRound) {
    // The element's own "round" attribute is looked up first; defaultRound applies when it is
    // absent.
    const Rounding round = getRound(data, defaultRound);
    // An absent attribute stands for the default itself.
    const auto attribute = utext::attribute(data, str);
    // The default also goes into _getDataSize, which returns it for text it can't read. Rounding
    // is applied to the result in every case, the default included.
    const double value = attribute ? _getDataSize("w", U::xml_str(data, str, true), default_) : default_;
    return doRound(value, round);
}

double LumUI::_loadHeight(const pugi::xml_node& data, double default_, const std::string& str,
                          const std::string& defaultRound) {
    const Rounding round = getRound(data, defaultRound);
    const auto attribute = utext::attribute(data, str);
    const double value = attribute ? _getDataSize("h", U::xml_str(data, str, true), default_) : default_;
    return doRound(value, round);
}

double LumUI::_loadScale(const pugi::xml_node& data, double default_, const std::string& str) {
    // The word "none" matches no rounding mode in getRound, so fractions such as 0.5 survive
    // unless the element asks for rounding itself.
    return _loadHeight(data, default_, str, "none");
}

double LumUI::_loadScaleX(const pugi::xml_node& data, double default_) {
    return _loadWidth(data, default_, "scale_x", "none");
}

double LumUI::_loadScaleY(const pugi::xml_node& data, double default_) {
    return _loadHeight(data, default_, "scale_y", "none");
}

// ---- evaluating expressions ----

double LumUI::_getDataSize(const std::string& target, const std::string& str, double default_) {
    // The first form that matches wins, so the order of these tests is part of the syntax.
    if (U::isStrNum(str)) return number(str);
    // NaN means the text is no percentage. A factor of 0.25 on a screen 800 wide gives 200 for a
    // width; a target without direction gets the default.
    if (const double f = U::perc_to_float(str); !std::isnan(f)) {
        if (isHorizontal(target)) return f * screenWidth();
        if (isVertical(target)) return f * screenHeight();
        return default_;
    }
    // Measures the gap between two widgets, from the far edge of the first (index 0) to the near
    // edge of the second (index 1). With the first at x 10 and 90 wide and the second at x 300,
    // the width is 300 - 100 = 200. Either end missing gives the default; pieces after the second
    // are ignored.
    if (startsWith(str, "stretch:")) {
        const std::vector<std::string> ends = utext::split(replaceAll(str, "stretch:", ""), ",");
        // A single piece has no far end to measure to.
        if (ends.size() < 2) return default_;
        const double start = _getStretch(0, target, ends[0]);
        const double end = _getStretch(1, target, ends[1]);
        if (start == -1 || end == -1) return default_;
        return end - start;
    }
    // Here an unknown widget gives -1 and not the default, unlike in the stretch form; the same
    // holds for the plain reference below.
    if (startsWith(str, "asset:")) return _getStretch(1, target, replaceAll(str, "asset:", ""));
    // Must come before the points test, since "panel.right+5pt" also ends in "pt" but has to be
    // worked out as a reference with an operation.
    if (hasReference(str)) return _getStretch(1, target, str);
    // Points are scaled by the point size of the target's direction: "12pt" as a height gives 24
    // when _pointY is 2.
    if (endsInPoints(str)) {
        const std::string n = str.substr(0, str.size() - 2);
        if (U::isStrNum(n)) {
            if (isVertical(target)) return number(n) * _pointY;
            if (isHorizontal(target)) return number(n) * _pointX;
        }
        return default_;
    }
    return default_;
}

// Resolves the part left of the operator to a number and then applies the operation. For a panel
// at x 20 and 100 wide, "panel.right+10" gives 120 + 10 = 130. The index chooses the far (0) or
// near (1) edge for a bare widget name.
double LumUI::_getStretch(int32_t index, const std::string& target, const std::string& str) {
    std::string text = str;
    std::string op;
    double operand = 0;
    if (const std::optional<SizeOperation> operation = _getOperation(str)) {
        text = operation->left;
        op = operation->op;
        operand = operation->operand;
        // The operand is scaled here because _getOperation doesn't know the direction; without a
        // horizontal target the vertical point size is used.
        if (operation->points) operand *= isHorizontal(target) ? _pointX : _pointY;
    }
    double value = getAssetProperty(index, target, text);
    // A missing value skips the operation. Otherwise -1 with "+5" would become 4 and pass for a
    // real position.
    if (value != -1 && !op.empty()) value = _doOperation(value, op, operand);
    return value;
}

std::optional<LumUI::SizeOperation> LumUI::_getOperation(const std::string& str) {
    size_t at = std::string::npos;
    // The earliest operator in the text splits it, whichever it is; npos is the largest size_t, so
    // min ignores operators not found. A widget name used in an expression therefore can't contain
    // any of these characters.
    for (const char* op : {"+", "-", "*", "/", "^"}) at = std::min(at, str.find(op));
    // No operator, or one with nothing after it, means the text is a single value.
    if (at == std::string::npos || at + 1 == str.size()) return std::nullopt;
    SizeOperation result{str.substr(0, at), str.substr(at, 1), 0, false};
    const std::string right = str.substr(at + 1);
    if (contains(right, "pt") && endsInPoints(right)) {
        // The operand stays in points: "10pt" gives 10 with the points flag set, and the caller
        // scales it.
        result.operand = number(replaceAll(right, "pt", ""));
        result.points = true;
    } else {
        result.operand = number(right);
    }
    // A right side that is no number is read as a widget's property, as in "a.right-b.width". The
    // empty target gives it no direction, so a bare widget name yields 0 and is turned down by the
    // next test.
    if (std::isnan(result.operand)) result.operand = getAssetProperty(1, "", right);
    // Zero counts only when written exactly as "0". Any other zero means no operation, and
    // _getStretch then looks up the whole text as one value.
    if (result.operand == 0 && right != "0") return std::nullopt;
    return result;
}

double LumUI::_doOperation(double value, const std::string& op, double operand) {
    if (op == "+") return value + operand;
    if (op == "-") return value - operand;
    if (op == "*") return value * operand;
    if (op == "/") return value / operand;
    if (op == "^") return std::pow(value, operand);
    // An operator not listed leaves the value unchanged.
    return value;
}

// Turns a name, or a name and property joined by a dot, into a number. Pieces after a second dot
// are ignored.
double LumUI::getAssetProperty(int32_t index, const std::string& target, const std::string& str) {
    std::string name = str;
    std::string property;
    if (contains(str, ".")) {
        const std::vector<std::string> pieces = utext::split(str, ".");
        name = pieces[0];
        property = pieces[1];
    }
    // Widgets are looked up before the screen words, so a widget named "right" hides the screen's
    // right edge.
    LumObject* widget = _assetObject(name);
    if (!widget) {
        // With no such widget, the name may still be a screen edge or a plain number; target,
        // index and property then play no part. This is how "stretch:left,panel" can start at 0.
        if (name == "bottom" || name == "down") return screenHeight();
        if (name == "right") return screenWidth();
        if (name == "left" || name == "top" || name == "up") return 0;
        if (U::isStrNum(name)) return number(name);
        return -1;
    }
    const double X = widget->x, Y = widget->y, W = widget->get_width(), H = widget->get_height();
    const bool horizontal = isHorizontal(target), vertical = isVertical(target);
    // A bare name stands for an edge along the target's direction. For x 10 and width 90, index 0
    // gives 100 and index 1 gives 10.
    if (property.empty()) {
        if (!horizontal && !vertical) return 0;
        const double near = horizontal ? X : Y;
        const double size = horizontal ? W : H;
        if (index == 0) return near + size;
        if (index == 1) return near;
        return 0;
    }
    // Follows the target's direction, so the same word serves widths and heights.
    if (property == "center") {
        if (horizontal) return X + W / 2;
        if (vertical) return Y + H / 2;
        return 0;
    }
    if (property == "centerx") return horizontal || vertical ? 0 : X + W / 2;
    if (property == "centery") return horizontal || vertical ? 0 : Y + H / 2;
    // From here on the property alone decides and the target is ignored: "panel.right" is a
    // horizontal position even when read for a height.
    if (property == "left" || property == "x") return X;
    if (property == "right") return X + W;
    if (property == "top" || property == "up" || property == "y") return Y;
    if (property == "bottom" || property == "down") return Y + H;
    if (property == "width") return W;
    if (property == "height") return H;
    if (property == "halfwidth") return W / 2;
    if (property == "halfheight") return H / 2;
    // An unknown property of a known widget is 0, not -1, so callers don't take it for missing.
    return 0;
}

// ---- rounding ----

Rounding LumUI::getRound(const pugi::xml_node& node, const std::string& default_) {
    const std::string round = U::xml_str(node, "round", true, default_);
    if (round == "1" || round == "ceil" || round == "ceiling" || round == "up") return Rounding::Ceil;
    if (round == "-1" || round == "down" || round == "floor") return Rounding::Floor;
    if (round == "0" || round == "round" || round == "true") return Rounding::Round;
    // Empty text, "none" and unknown words all mean that the value is kept as it is.
    return Rounding::None;
}

double LumUI::doRound(double value, Rounding round) {
    switch (round) {
        case Rounding::Floor: return floatToInt(std::floor(value));
        case Rounding::Ceil: return floatToInt(std::ceil(value));
        // Halves go up for negative values too: 2.5 becomes 3 and -2.5 becomes -2.
        case Rounding::Round: return floatToInt(std::floor(value + 0.5));
        case Rounding::None: break;
    }
    return value;
}

// ---- point size ----

void LumUI::_loadPointSize(const pugi::xml_node& data) {
    // Sets the factors that "pt" values are multiplied by, so it has to run before the elements
    // that use them are read. Without the element the current factors stay.
    const pugi::xml_node p = data.child("point_size");
    if (!p) return;
    double px = _loadWidth(p, -1, "x");
    double py = _loadHeight(p, -1, "y");
    // The common "value" is read only if neither x nor y gave at least 1. It goes through the
    // height loader, so a percentage in it refers to the screen height for both directions.
    if (px < 1 && py < 1) px = py = _loadHeight(p, -1, "value");
    // Each direction is checked by itself: an element with only x="2" changes _pointX and leaves
    // _pointY alone.
    if (px > 0) _pointX = px;
    if (py > 0) _pointY = py;
}

// ---- placing widgets ----

void LumUI::_loadPosition(const pugi::xml_node& data, LumObject* thing) {
    // Places a widget in steps: anchor, screen centre, centring on another widget, then x and y as
    // an offset. A later step overrides an earlier one on the same axis. Width and height must be
    // final by now, since flush and centring use them. The offset is added to the present
    // position, so without an anchor or centring a second call moves the widget again.
    if (!thing) return;
    const double X = _loadWidth(data, 0, "x");
    const double Y = _loadHeight(data, 0, "y");
    const bool center_x = U::xml_bool(data, "center_x");
    const bool center_y = U::xml_bool(data, "center_y");
    const std::string center_on = U::xml_str(data, "center_on");
    const std::string center_on_x = U::xml_str(data, "center_on_x");
    const std::string center_on_y = U::xml_str(data, "center_on_y");

    std::string ax, ay, xFlush, yFlush;
    double AX = 0, AY = 0;
    if (const pugi::xml_node anchor = data.child("anchor")) {
        ax = U::xml_str(anchor, "x");
        ay = U::xml_str(anchor, "y");
        const Rounding round = getRound(anchor);
        // Rounding follows the anchor's own "round" attribute and happens before the flush shift,
        // so centring a widget 25 wide can still leave half a pixel.
        AX = doRound(_getAnchorPos(thing, "x", ax), round);
        AY = doRound(_getAnchorPos(thing, "y", ay), round);
        xFlush = U::xml_str(anchor, "x-flush", true);
        yFlush = U::xml_str(anchor, "y-flush", true);
    }
    if (!ax.empty() || !ay.empty()) {
        // Flush names the widget's side that touches the anchor: at 800 with "right", a widget 200
        // wide lands at 600. Other words leave its left or top side on the anchor.
        if (xFlush == "center") AX -= thing->get_width() / 2;
        else if (xFlush == "right") AX -= thing->get_width();
        if (yFlush == "bottom" || yFlush == "down") AY -= thing->get_height();
        else if (yFlush == "center") AY -= thing->get_height() / 2;
        // An axis without an anchor word keeps the widget's present position.
        if (!ax.empty()) thing->set_x(AX);
        if (!ay.empty()) thing->set_y(AY);
    }

    if (center_x) thing->set_x((LumG::width - thing->get_width()) / 2);
    if (center_y) thing->set_y((LumG::height - thing->get_height()) / 2);

    auto centerOnX = [thing](const LumObject& other) {
        thing->set_x(other.x + (other.get_width() - thing->get_width()) / 2);
    };
    auto centerOnY = [thing](const LumObject& other) {
        thing->set_y(other.y + (other.get_height() - thing->get_height()) / 2);
    };
    // Once center_on is given, the separate x and y forms are not consulted, even if no widget has
    // that name.
    if (!center_on.empty()) {
        if (LumObject* other = _assetObject(center_on)) {
            centerOnX(*other);
            centerOnY(*other);
        }
    } else {
        if (LumObject* other = _assetObject(center_on_x)) centerOnX(*other);
        if (LumObject* other = _assetObject(center_on_y)) centerOnY(*other);
    }

    // For a widget 200 wide centred on a screen 800 wide, x="10" gives 300 + 10 = 310.
    thing->set_x(thing->x + X);
    thing->set_y(thing->y + Y);
}

double LumUI::_getAnchorPos(LumObject*, const std::string& axis, const std::string& str) {
    const bool onX = axis == "x";
    if (str.empty()) return 0;
    // Dividing by 2.0 keeps the half pixel of an odd screen size; _loadPosition rounds afterwards
    // if asked to.
    if (str == "center") return (onX ? screenWidth() : screenHeight()) / 2.0;
    if (str == "left" || str == "top" || str == "up") return 0;
    // These two words name the same screen edge on either axis.
    if (str == "right") return screenWidth();
    if (str == "bottom" || str == "down") return screenHeight();
    if (const double f = U::perc_to_float(str); !std::isnan(f)) return f * (onX ? screenWidth() : screenHeight());
    // Index 1 picks the near edge. An unknown widget gives -1 here, which the caller uses as a
    // position.
    if (hasReference(str)) return _getStretch(1, onX ? "w" : "h", str);
    // An unknown word still counts as an anchor in _loadPosition and puts the widget at 0.
    return 0;
}

// Keeps the anchor as words, unlike _loadPosition, which turns them into a position at once. The
// offsets come from the element itself, the words from its "anchor" child; without that child the
// result is null.
runtime::Ref<Anchor> LumUI::_loadAnchor(const pugi::xml_node& data) {
    const double xOffset = _loadX(data);
    const double yOffset = _loadY(data);
    const pugi::xml_node anchor = data.child("anchor");
    if (!anchor) return nullptr;
    return runtime::make<Anchor>(xOffset, yOffset, U::xml_str(anchor, "x", true, "right"),
                                 U::xml_str(anchor, "y", true, "top"), U::xml_str(anchor, "x-flush", true, "left"),
                                 U::xml_str(anchor, "y-flush", true, "top"));
}

// Gives the point as fractions of width and height: "nw" is (0, 0), "e" is (1, 0.5) and "se" is
// (1, 1). An unknown word ends up at (0, 0) like "nw".
LumPointRef LumUI::_loadCompass(const pugi::xml_node& data, const std::string& att) {
    const std::string c = U::xml_str(data, att, true, "nw");
    double x = 0, y = 0;
    if (c == "nw" || c == "ul") x = 0, y = 0;
    else if (c == "n" || c == "u") x = 0.5, y = 0;
    else if (c == "ne" || c == "ur") x = 1, y = 0;
    else if (c == "e" || c == "r") x = 1, y = 0.5;
    else if (c == "se" || c == "lr") x = 1, y = 1;
    else if (c == "s") x = 0.5, y = 1;
    else if (c == "sw" || c == "ll") x = 0, y = 1;
    else if (c == "w") x = 0, y = 0.5;
    else if (c == "c" || c == "center" || c == "m" || c == "mid") x = 0.5, y = 0.5;
    return LumPoint::get(x, y);
}

// ---- moving ----

LumObject* LumUI::_assetObject(const std::string& name) const {
    // Attributes left out arrive as empty names, so callers can pass them on without a check of
    // their own.
    if (name.empty()) return nullptr;
    return getAsset(name);
}

// Centres on the screen along the chosen axes and returns the same widget; one wider than the
// screen gets a negative x.
LumObject* LumUI::_center(LumObject* thing, bool X, bool Y) {
    if (!thing) return thing;
    if (X) thing->set_x((LumG::width - thing->get_width()) / 2);
    if (Y) thing->set_y((LumG::height - thing->get_height()) / 2);
    return thing;
}

void LumUI::_delta(LumObject* thing, double X, double Y) {
    if (!thing) return;
    thing->set_x(thing->x + X);
    thing->set_y(thing->y + Y);
}

}  // namespace lumen

// Has to stand before the reflection block, because registering getRound and doRound there uses
// this conversion.
template <>
struct runtime::Conv<lumen::Rounding> : lumen::detail::EnumConv<lumen::Rounding, &lumen::roundingEnum> {};

LUM_UI_REFLECT_PART(positions) {
    using lumen::LumUI;
    using runtime::arg;
    using runtime::Dynamic;
    b.method("_loadX", &LumUI::_loadX, arg("data"), arg("default_", 0.0))
        .method("_loadY", &LumUI::_loadY, arg("data"), arg("default_", 0.0))
        .method("_loadWidth", &LumUI::_loadWidth, arg("data"), arg("default_", 10.0), arg("str", "width"),
                arg("defaultRound", ""))
        .method("_loadHeight", &LumUI::_loadHeight, arg("data"), arg("default_", 10.0), arg("str", "height"),
                arg("defaultRound", ""))
        .method("_loadScale", &LumUI::_loadScale, arg("data"), arg("default_", 1.0), arg("str", "scale"))
        .method("_loadScaleX", &LumUI::_loadScaleX, arg("data"), arg("default_", 1.0))
        .method("_loadScaleY", &LumUI::_loadScaleY, arg("data"), arg("default_", 1.0))
        .method("_getDataSize", &LumUI::_getDataSize, arg("target"), arg("str"), arg("default_", 0.0))
        .method("_getStretch", &LumUI::_getStretch, arg("index"), arg("target"), arg("str"))
        .rawMethod("_getOperation",
                   [](LumUI& ui, runtime::Args a) {
                       // A null argument is read as empty text, which holds no operator and so
                       // gives null.
                       const auto op = ui._getOperation(lumen::scriptArg(a, 0).isNull()
                                                            ? std::string()
                                                            : lumen::scriptArg(a, 0).toString());
                       if (!op) return Dynamic();
                       // Scripts get a list in fixed order: left side, operator, operand, points
                       // flag. With the flag set, the operand is not yet scaled.
                       return Dynamic::array({Dynamic(op->left), Dynamic(op->op), Dynamic(op->operand),
                                              Dynamic(op->points)});
                   })
        .method("_doOperation", &LumUI::_doOperation, arg("value"), arg("op"), arg("operand"))
        .method("getAssetProperty", &LumUI::getAssetProperty, arg("index"), arg("target"), arg("str"))
        .method("getRound", &LumUI::getRound, arg("node"), arg("default_", ""))
        .method("doRound", &LumUI::doRound, arg("value"), arg("round"))
        .method("_loadPointSize", &LumUI::_loadPointSize, arg("data"))
        .method("_loadPosition", &LumUI::_loadPosition, arg("data"), arg("thing"))
        .method("_getAnchorPos", &LumUI::_getAnchorPos, arg("thing"), arg("axis"), arg("str"))
        .method("_loadAnchor", &LumUI::_loadAnchor, arg("data"))
        .method("_loadCompass", &LumUI::_loadCompass, arg("data"), arg("att", "resize_point"))
        .staticMethod("_center", &LumUI::_center, arg("thing"), arg("X", true), arg("Y", true))
        .staticMethod("_delta", &LumUI::_delta, arg("thing"), arg("X", 0.0), arg("Y", 0.0));
}
