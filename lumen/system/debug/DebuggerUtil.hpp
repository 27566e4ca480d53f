#pragma once
// Makes every debugger text field alike: the debugger font, one line, not selectable, sized
// to its text from the left. The colour's alpha becomes the field's opacity. fixSize is the
// hook every icon passes through before it is shown.

#include <cmath>
#include <cstdint>

#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
class TextField;
}  // namespace platform

namespace lumen {

class DebuggerUtil : public runtime::Object {
    RT_CLASS(DebuggerUtil)
public:
    DebuggerUtil() = delete;

    static runtime::Ref<platform::TextField> createTextField(double x = 0, double y = 0, uint32_t color = 0xFFFFFFFF,
                                                             int32_t size = 12);
    static platform::TextField* initTextField(platform::TextField* tf, double x = 0, double y = 0,
                                              uint32_t color = 0xFFFFFFFF, int32_t size = 12);
    static platform::BitmapData* fixSize(platform::BitmapData* bitmapData) { return bitmapData; }
};

// A size given in pixels as the debugger's windows and tooltips keep it: whole, never negative,
// 0 for NaN.
inline int32_t debuggerPixelSize(double v) { return v != v ? 0 : int32_t(std::trunc(std::fabs(v))); }

}  // namespace lumen
