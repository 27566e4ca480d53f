#pragma once
// A horizontal or vertical line widget: a 2 x 2 white bitmap, tinted with the line's colour
// and scaled to length x thickness (or thickness x length). Any axis other than HORIZONTAL
// lays out as vertical.

#include <cstdint>

#include "lumen/addons/ui/LumUISprite.hpp"
#include "lumen/addons/ui/UIEnums.hpp"

namespace lumen {

class LumUILine : public LumUISprite {
    RT_CLASS(LumUILine)
public:
    LumUILine(int32_t x, int32_t y, LineAxis axis, double length, double thickness, int32_t color);

    LineAxis axis = LineAxis::HORIZONTAL;  // written through set_axis
    double length = 10;                    // written through set_length
    double thickness = 1;                  // written through set_thickness

    LineAxis set_axis(LineAxis a);
    double set_length(double l);
    double set_thickness(double t);
    void refresh();
    // Length and thickness along and across the axis; no image, ratio or resize point.
    void resize(double w, double h) override;
};

}  // namespace lumen
