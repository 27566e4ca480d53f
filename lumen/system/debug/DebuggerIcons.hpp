#pragma once
// The debugger kit's 23 icons, each a bitmap class of its own named after its picture: a new
// one decodes the embedded PNG named by the class's resourceName at the picture's own size
// (the size arguments are ignored). Nothing is cached: every bitmap owns its pixels. The
// pictures are drawn by tools/content/make_debugger_icons.py and built into the program.

#include <cstdint>
#include <string>

#include "platform/BitmapData.hpp"

namespace lumen {

// Shared by the icon classes: the picture named `resourceName`, or an empty 0 x 0 bitmap when
// the name is not embedded or does not decode.
class DebuggerIcon : public platform::BitmapData {
protected:
    DebuggerIcon(const std::string& resourceName, bool transparent, uint32_t fillColor);

private:
    DebuggerIcon(const runtime::Ref<platform::BitmapData>& image, bool transparent, uint32_t fillColor);
};

#define LUMEN_DEBUGGER_ICON(Name)                                                                \
    class Name : public DebuggerIcon {                                                           \
        RT_CLASS(Name)                                                                           \
    public:                                                                                      \
        explicit Name(int32_t width = 0, int32_t height = 0, bool transparent = true,            \
                      uint32_t fillColor = 0xFFFFFFFF)                                           \
            : DebuggerIcon(resourceName, transparent, fillColor) {                               \
            (void)width;                                                                         \
            (void)height;                                                                        \
        }                                                                                        \
        static std::string resourceName;                                                         \
    };

LUMEN_DEBUGGER_ICON(GraphicArrowLeft)
LUMEN_DEBUGGER_ICON(GraphicArrowRight)
LUMEN_DEBUGGER_ICON(GraphicBitmapLog)
LUMEN_DEBUGGER_ICON(GraphicCloseButton)
LUMEN_DEBUGGER_ICON(GraphicConsole)
LUMEN_DEBUGGER_ICON(GraphicInteractive)
LUMEN_DEBUGGER_ICON(GraphicLog)
LUMEN_DEBUGGER_ICON(GraphicStats)
LUMEN_DEBUGGER_ICON(GraphicWatch)
LUMEN_DEBUGGER_ICON(GraphicDrawDebug)
LUMEN_DEBUGGER_ICON(GraphicLumen)
LUMEN_DEBUGGER_ICON(GraphicWindowHandle)
LUMEN_DEBUGGER_ICON(GraphicCursorCross)
LUMEN_DEBUGGER_ICON(GraphicEraserTool)
LUMEN_DEBUGGER_ICON(GraphicMoverTool)
LUMEN_DEBUGGER_ICON(GraphicTransformCursorDefault)
LUMEN_DEBUGGER_ICON(GraphicTransformCursorRotate)
LUMEN_DEBUGGER_ICON(GraphicTransformCursorScaleX)
LUMEN_DEBUGGER_ICON(GraphicTransformCursorScaleXY)
LUMEN_DEBUGGER_ICON(GraphicTransformCursorScaleY)
LUMEN_DEBUGGER_ICON(GraphicTransformTool)
LUMEN_DEBUGGER_ICON(GraphicMaximizeButton)
LUMEN_DEBUGGER_ICON(GraphicMinimizeButton)

#undef LUMEN_DEBUGGER_ICON

}  // namespace lumen
