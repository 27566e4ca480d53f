#pragma once
// What every widget of the UI toolkit offers: it is a sprite (the implementing class derives
// from LumSprite, or from a sprite subclass), it has a name within its layout, and it says
// whether its events go to the layout engine's event hub.
//
// The size accessors are the object's own (LumObject's virtuals); an implementing class names
// them once more with LUM_UI_SIZE_ACCESSORS so that the one overrider stands for the sprite and
// for these interfaces alike.

#include <optional>
#include <string>

namespace lumen {

struct ILumUIWidget {
    std::optional<std::string> name;
    // Only while true are the widget's events sent to the event hub.
    bool broadcastToLumUI = true;

    virtual double get_width() const = 0;
    virtual double set_width(double value) = 0;
    virtual double get_height() const = 0;
    virtual double set_height(double value) = 0;

    virtual ~ILumUIWidget() = default;
};

}  // namespace lumen

// Inside a widget class: its sprite base's size accessors as the overriders of every interface.
#define LUM_UI_SIZE_ACCESSORS(Base)                                              \
    double get_width() const override { return Base::get_width(); }              \
    double set_width(double value) override { return Base::set_width(value); }   \
    double get_height() const override { return Base::get_height(); }            \
    double set_height(double value) override { return Base::set_height(value); }
