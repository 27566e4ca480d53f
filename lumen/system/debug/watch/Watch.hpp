#pragma once
// The watch window: a debugger window with nothing of its own.

#include "lumen/system/debug/Window.hpp"

namespace lumen {

class Watch : public Window {
    RT_CLASS(Watch)
public:
    using Window::Window;
};

}  // namespace lumen
