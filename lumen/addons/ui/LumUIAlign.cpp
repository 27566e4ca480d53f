// Instructions that act on widgets once they exist: spreading a list of them along an axis,
// changing one widget's text, label, size or parameters, and the size limits of an element.
// Each run reads the widgets as they stand, so the loader's second pass and modes recompute.

#include "lumen/addons/ui/LumUI.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

#include "lumen/LumObject.hpp"
#include "lumen/addons/ui/LumUIReflect.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/MaxMinSize.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/UText.hpp"
#include "lumen/addons/ui/interfaces/IHasParams.hpp"
#include "lumen/addons/ui/interfaces/ILabeled.hpp"
#include "lumen/addons/ui/interfaces/IResizable.hpp"
#include "lumen/addons/ui/interfaces/ListConv.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "runtime/Exception.hpp"

namespace lumen {

namespace {

// pugixml hands back an empty node for a missing child, so the conversion to bool tests presence
// alone, and an element without content still counts.
bool hasChild(const pugi::xml_node& data, const char* name) { return bool(data.child(name)); }

}  // namespace

// ---- aligning ----

void LumUI::_alignThing(const pugi::xml_node& data) {
    if (!hasChild(data, "objects")) throw runtime::Exception("LumUI._alignThing(): <objects> node not found!");
    const std::string axis = U::xml_str(data, "axis", true);
    if (axis != "horizontal" && axis != "vertical")
        throw runtime::Exception("LumUI._alignThing(): axis must be \"horizontal\" or \"vertical\"!");
    const bool horizontal = axis == "horizontal";
    const std::string target = horizontal ? "w" : "h";
    // These belong to the align node itself and go to each listed widget after the spreading, so a
    // row can also be given a common place on the other axis.
    const bool repositions = hasChild(data, "anchor") || utext::attribute(data, "x") || utext::attribute(data, "y");

    // Each <objects> list is spread on its own over the same bounds, so two lists give two rows
    // and not one long one. The bounds are measured again per list and so see widgets where the
    // list before left them.
    for (pugi::xml_node objects = data.child("objects"); objects; objects = objects.next_sibling("objects")) {
        const std::vector<std::string> names = utext::split(U::xml_str(objects, "value", true), ",");
        const double spacing = _getDataSize(target, U::xml_str(data, "spacing", true), -1);
        const bool resize = U::xml_bool(data, "resize", false);
        const bool grow = U::xml_bool(data, "grow", true);
        const bool shrink = U::xml_bool(data, "shrink", true);

        // The point carries a span, not a position: x is the start and y the end along the axis,
        // even for a vertical one. The value -1 stands for an edge that was not given.
        LumPointRef bounds = LumPoint::get(-1, -1);
        if (const pugi::xml_node b = data.child("bounds")) {
            bounds->set_x(_getDataSize(target, U::xml_str(b, horizontal ? "left" : "top"), -1));
            bounds->set_y(_getDataSize(target, U::xml_str(b, horizontal ? "right" : "bottom"), -1));
        }
        // A missing, empty or reversed span, or an edge that measures exactly -1, skips the
        // spreading, but the positioning below still runs.
        if (bounds->x != -1 && bounds->y != -1 && bounds->x < bounds->y)
            _doAlign(names, axis, spacing, resize, bounds.get(), grow, shrink);
        bounds->put();

        if (repositions)
            for (const std::string& name : names)
                if (LumObject* widget = _assetObject(name)) _loadPosition(data, widget);
    }
}

// Places the widgets one after another from bounds->x in the order of the names. With resize the
// spacing is kept and a common size computed; without it the sizes are kept and the spacing passed
// in is replaced.
void LumUI::_doAlign(const std::vector<std::string>& names, const std::string& axis, double spacing, bool resize,
                     LumPoint* bounds, bool allowGrow, bool allowShrink) {
    if (!bounds || names.empty()) return;
    const bool horizontal = axis == "horizontal";
    const double range = bounds->y - bounds->x;
    const double n = double(names.size());
    auto dimension = [horizontal](const LumObject& w) { return horizontal ? w.get_width() : w.get_height(); };

    double total = 0;
    for (const std::string& name : names)
        if (LumObject* widget = _assetObject(name)) total += dimension(*widget);

    double size = 0;
    // With resize, n sizes and n - 1 gaps fill the range: for 0 to 390, spacing 10 and two names,
    // (390 - 10) / 2 = 190, placed at 0 and 200. Without it, 0 to 300 and widths 50, 100 and 50
    // leave 100 for two gaps of 50, so the widgets start at 0, 100 and 250.
    if (resize) size = (range - spacing * (n - 1)) / n;
    else spacing = (range - total) / (n - 1);
    size = floatToInt(size);
    spacing = floatToInt(spacing);

    double pos = bounds->x;
    for (const std::string& name : names) {
        LumObject* widget = _assetObject(name);
        if (!widget) continue;
        if (resize) {
            // A widget that cannot be resized, or is refused below, keeps its own size but still
            // takes a slot of the computed one, so the widgets after it stay evenly stepped.
            if (auto* r = dynamic_cast<IResizable*>(widget)) {
                // Growing and shrinking are judged along the axis being resized.
                const double current = dimension(*widget);
                // The flags are judged per widget, so one run may grow some and leave others
                // alone. A widget already at the size passes whatever the flags say.
                const bool allowed = size > current ? allowGrow : (size < current ? allowShrink : true);
                if (allowed) {
                    if (horizontal) r->resize(size, r->get_height());
                    else r->resize(r->get_width(), size);
                }
            }
        } else {
            // Here size is only the step to the next position and changes from widget to widget.
            size = dimension(*widget);
        }
        if (horizontal) widget->set_x(pos);
        else widget->set_y(pos);
        pos += size + spacing;
    }
}

// ---- size limits ----

runtime::Ref<MaxMinSize> LumUI::calcMaxMinSize(const pugi::xml_node& data, std::optional<double> width,
                                               std::optional<double> height) {
    constexpr double inf = MaxMinSize::NO_LIMIT;
    // Each child is rounded by its own rule. The default passed in is the value that does not
    // limit: 0 for a lower bound, NO_LIMIT for an upper one.
    auto measure = [this](const pugi::xml_node& child, double default_) {
        const Rounding round = getRound(child);
        return std::pair(doRound(_getDataSize("w", U::xml_str(child, "width"), default_), round),
                         doRound(_getDataSize("h", U::xml_str(child, "height"), default_), round));
    };

    double min_w = 0, min_h = 0, max_w = inf, max_h = inf;
    // Only the first kind found is read, in the order exact, min, max. A repeated exact_size
    // replaces the one before, while repeated minimums keep the largest and repeated maximums the
    // smallest.
    if (hasChild(data, "exact_size")) {
        for (pugi::xml_node c = data.child("exact_size"); c; c = c.next_sibling("exact_size")) {
            const auto [w, h] = measure(c, 0);
            min_w = max_w = w;
            min_h = max_h = h;
        }
    } else if (hasChild(data, "min_size")) {
        for (pugi::xml_node c = data.child("min_size"); c; c = c.next_sibling("min_size")) {
            const auto [w, h] = measure(c, 0);
            min_w = std::max(min_w, w);
            min_h = std::max(min_h, h);
        }
    } else if (hasChild(data, "max_size")) {
        for (pugi::xml_node c = data.child("max_size"); c; c = c.next_sibling("max_size")) {
            const auto [w, h] = measure(c, inf);
            max_w = std::min(max_w, w);
            max_h = std::min(max_h, h);
        }
    } else {
        // Null means no limits at all, whatever width and height were passed, and _resizeThing
        // then leaves its widget alone.
        return nullptr;
    }
    // A given width narrows the range from both sides: a min_size of 100 with width 150 ends with
    // 150 as both minimum and maximum.
    if (width) {
        min_w = std::max(min_w, *width);
        max_w = std::min(max_w, *width);
    }
    if (height) {
        min_h = std::max(min_h, *height);
        max_h = std::min(max_h, *height);
    }
    // An upper limit of zero or less counts as none. An exact_size measured as 50 by 0 therefore
    // fixes the width at 50 and leaves the height free.
    if (max_w <= 0) max_w = inf;
    if (max_h <= 0) max_h = inf;
    return runtime::make<MaxMinSize>(min_w, min_h, max_w, max_h);
}

void LumUI::_resizeThing(IResizable* thing, const MaxMinSize* limits) {
    if (!thing || !limits) return;
    double w = thing->get_width(), h = thing->get_height();
    const double oldW = w, oldH = h;
    if (w < limits->min_width) w = limits->min_width;
    else if (w > limits->max_width) w = limits->max_width;
    if (h < limits->min_height) h = limits->min_height;
    else if (h > limits->max_height) h = limits->max_height;
    // A size already within the limits causes no resize call, which for a nine-slice sprite would
    // mean a repaint.
    if (w != oldW || h != oldH) thing->resize(w, h);
}

// Packs two values into a point: x is the ratio and y the axis, 0 for x and 1 for y.
// resize_ratio_x wins over resize_ratio_y, and both win over plain resize_ratio, which takes the
// caller's axis and falls back to -1.
LumPointRef LumUI::getResizeRatio(const pugi::xml_node& data, int32_t defaultAxis) {
    const std::string x = U::xml_str(data, "resize_ratio_x", true);
    if (!x.empty()) return LumPoint::_new(utext::parseFloat(x), 0);
    const std::string y = U::xml_str(data, "resize_ratio_y", true);
    if (!y.empty()) return LumPoint::_new(utext::parseFloat(y), 1);
    return LumPoint::_new(U::xml_f(data, "resize_ratio", -1), defaultAxis);
}

// ---- changes ----

void LumUI::_changeThing(const pugi::xml_node& data) {
    LumObject* widget = _assetObject(U::xml_name(data));
    if (!widget) return;
    const std::string context = U::xml_str(data, "context", true, "ui");
    const std::string code = U::xml_str(data, "code", true);
    // -1 marks a dimension the node does not ask for. Both are gathered in the loop so that the
    // widget is resized once, not once per attribute.
    double W = -1, H = -1;
    for (const pugi::xml_attribute& att : data.attributes()) {
        const std::string_view name = att.name();
        if (name == "text") {
            if (auto* text = dynamic_cast<LumUIText*>(widget)) text->set_text(getText(att.value(), context, true, code));
        } else if (name == "label") {
            if (auto* labeled = dynamic_cast<ILabeled*>(widget))
                if (LumUIText* label = labeled->getLabel()) label->set_text(getText(att.value(), context, true, code));
        } else if (name == "width") {
            W = _loadWidth(data);
        } else if (name == "height") {
            H = _loadHeight(data);
        }
    }
    // The current size is read only now, after text and label are set, so a dimension that was not
    // named stays as the new text left it. With just a width of back.width*0.25 and a back 400
    // wide, W is 100 and H the present height.
    if (auto* r = dynamic_cast<IResizable*>(widget); r && (W != -1 || H != -1)) {
        if (W == -1) W = r->get_width();
        if (H == -1) H = r->get_height();
        r->resize(W, H);
    }
    _changeParams(data, widget);
}

void LumUI::_changeParamsThing(const pugi::xml_node& data) {
    if (LumObject* widget = _assetObject(U::xml_name(data))) _changeParams(data, widget);
}

void LumUI::_changeParams(const pugi::xml_node& data, LumObject* widget) {
    // Without a <param> child the widget's present parameters stay, so a change of text or size
    // alone does not disturb them.
    if (!hasChild(data, "param")) return;
    if (auto* p = dynamic_cast<IHasParams*>(widget)) p->set_params(getParams(data));
}

}  // namespace lumen

LUM_UI_REFLECT_PART(align) {
    using lumen::LumUI;
    using runtime::arg;
    using runtime::opt;
    b.method("_alignThing", &LumUI::_alignThing, arg("data"))
        .method("_doAlign", &LumUI::_doAlign, arg("objects"), arg("axis"), arg("spacing"), arg("resize"),
                arg("bounds"), arg("allowGrow", true), arg("allowShrink", true))
        .method("calcMaxMinSize", &LumUI::calcMaxMinSize, arg("data"), opt("width"), opt("height"))
        .rawMethod("_resizeThing",
                   [](LumUI& ui, runtime::Args a) {
                       // A script passes a plain object, so the interface pointer has to come from
                       // a dynamic_cast. An object that cannot be resized gives null, which
                       // _resizeThing ignores.
                       ui._resizeThing(dynamic_cast<lumen::IResizable*>(lumen::scriptArg(a, 0).object()),
                                       lumen::scriptArg(a, 1).as<lumen::MaxMinSize>());
                       return runtime::Dynamic();
                   })
        .method("getResizeRatio", &LumUI::getResizeRatio, arg("data"), arg("defaultAxis", 1))
        .method("_changeThing", &LumUI::_changeThing, arg("data"))
        .method("_changeParamsThing", &LumUI::_changeParamsThing, arg("data"));
}
