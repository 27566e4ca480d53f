#pragma once
// The by-name constructor of a class that takes a debugger window's eight arguments
// unchanged: title, icon, width, height, resizable, bounds, closable, always on top. An
// argument left out takes the window's default. Include in .cpp files only.

#include <string>

#include "lumen/math/LumRect.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

template <class Builder>
void windowConstructor(Builder& b) {
    b.template constructor<std::string, platform::BitmapData*, double, double, bool, LumRect*, bool, bool>(
        runtime::arg("Title", std::string()), runtime::opt("Icon"), runtime::arg("Width", 0.0),
        runtime::arg("Height", 0.0), runtime::arg("Resizable", true), runtime::opt("Bounds"),
        runtime::arg("Closable", false), runtime::arg("AlwaysOnTop", true));
}

}  // namespace lumen
