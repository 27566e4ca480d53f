#pragma once
// A widget that can be given a new size; the layout engine resizes widgets through it.

namespace lumen {

struct IResizable {
    virtual double get_width() const = 0;
    virtual double set_width(double value) = 0;
    virtual double get_height() const = 0;
    virtual double set_height(double value) = 0;
    virtual void resize(double w, double h) = 0;

    virtual ~IResizable() = default;
};

}  // namespace lumen
