/*
 * Keeps a stretched sprite in step with an axis, a length and a thickness. Each setter stores its
 * value and calls refresh, which works out scale and hitbox from all three fields, so the order of
 * the setters does not matter. The Conv specialisation turns loosely typed script values into an
 * axis.
 */
#include "lumen/addons/ui/LumUILine.hpp"

#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"

template <>
struct runtime::Conv<lumen::LineAxis> {
    // Anything but HORIZONTAL (null included) is a vertical line.
    static lumen::LineAxis from(const runtime::Dynamic& d) {
        // Starting at 1 makes a value of some other enum vertical too. A plain number counts as
        // the index: 0 gives HORIZONTAL, 7 gives VERTICAL.
        int index = 1;
        if (d.isEnumValue()) {
            if (d.enumData().type == lumen::lineAxisEnum()) index = d.enumData().index;
        } else if (!d.isNull()) {
            index = d.toInt();
        }
        return index == 0 ? lumen::LineAxis::HORIZONTAL : lumen::LineAxis::VERTICAL;
    }
    static runtime::Dynamic to(lumen::LineAxis v) { return lumen::lineAxisEnum()->value(int(v)); }
};

namespace lumen {

LumUILine::LumUILine(int32_t x, int32_t y, LineAxis axis, double length, double thickness, int32_t color)
    : LumUISprite(x, y) {
    // White lets the tint come out as the plain line colour. The bitmap has to exist before the
    // setters below, which scale it and update its hitbox.
    makeGraphic(2, 2, int32_t(0xFFFFFFFF));
    set_color(color);
    set_axis(axis);
    set_length(length);
    set_thickness(thickness);
}

LineAxis LumUILine::set_axis(LineAxis a) {
    axis = a;
    refresh();
    return a;
}

double LumUILine::set_length(double l) {
    length = l;
    refresh();
    return l;
}

double LumUILine::set_thickness(double t) {
    thickness = t;
    refresh();
    return t;
}

void LumUILine::refresh() {
    // Half, because the bitmap is 2 pixels wide and high: a horizontal line of length 10 and
    // thickness 1 gets the scale 5 x 0.5, which covers 10 x 1 pixels.
    if (axis == LineAxis::HORIZONTAL) {
        scale.setX(length * 0.5);
        scale.setY(thickness * 0.5);
    } else {
        scale.setX(thickness * 0.5);
        scale.setY(length * 0.5);
    }
    updateHitbox();
}

void LumUILine::resize(double w, double h) {
    if (axis == LineAxis::HORIZONTAL) {
        set_length(w);
        set_thickness(h);
    } else {
        set_length(h);
        set_thickness(w);
    }
}

RT_REFLECT(LumUILine, "lumen.addons.ui.LumUILine", lumen::LumUISprite) {
    using runtime::arg;
    using L = LumUILine;
    b.constructor<int32_t, int32_t, LineAxis, double, double, int32_t>(arg("X"), arg("Y"), arg("Axis"), arg("Length"),
                                                                       arg("Thickness"), arg("Color"))
        .field("axis", &L::axis)
        .field("length", &L::length)
        .field("thickness", &L::thickness)
        .property("axis", nullptr, &L::set_axis)
        .property("length", nullptr, &L::set_length)
        .property("thickness", nullptr, &L::set_thickness)
        .method("set_axis", &L::set_axis, arg("a"))
        .method("set_length", &L::set_length, arg("l"))
        .method("set_thickness", &L::set_thickness, arg("t"))
        .method("refresh", &L::refresh)
        .method("resize", &L::resize, arg("w"), arg("h"));
}

}  // namespace lumen
