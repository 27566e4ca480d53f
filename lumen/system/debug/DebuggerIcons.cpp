/*
 * Implements the shared loading of the debugger's icon classes and registers each class for
 * scripts. An icon's dotted script path is turned into a resource name during static
 * initialisation. Constructing the icon passes that name to DebuggerIcon, which decodes the
 * picture, takes its size and copies its pixels.
 */
#include "lumen/system/debug/DebuggerIcons.hpp"

#include <algorithm>
#include <cstring>

#include "lumen/system/EmbeddedResources.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Ref;

// Delegates so that the picture is decoded once and its size is already known when the base bitmap
// is built. The temporary reference lives until the delegated constructor has finished copying.
DebuggerIcon::DebuggerIcon(const std::string& resourceName, bool transparent, uint32_t fillColor)
    : DebuggerIcon(EmbeddedResources::bitmap(resourceName), transparent, fillColor) {}

// A null image gives a 0 x 0 bitmap and skips the copy. Otherwise the copy replaces the whole
// fill, so fillColor does not show in a decoded icon. It counts on four bytes per pixel and rows
// without padding on both sides: a 16 x 16 picture copies 1024 bytes.
DebuggerIcon::DebuggerIcon(const Ref<BitmapData>& image, bool transparent, uint32_t fillColor)
    : BitmapData(image ? image->width() : 0, image ? image->height() : 0, transparent, fillColor) {
    // The decoded pixels as they are, alpha included, whatever the transparency flag says.
    if (image && image->width() > 0)
        std::memcpy(pixelsForWrite(), image->data(), size_t(image->width()) * size_t(image->height()) * 4);
}

namespace {

// Takes the path by value because it is edited in place.
// "lumen.system.debug._Window.GraphicWindowHandle" becomes
// "__ASSET__:bitmap_lumen_system_debug__Window_GraphicWindowHandle"; the double underscore comes
// from the dot followed by the package's own underscore.
std::string resourceNameOf(std::string path) {
    std::replace(path.begin(), path.end(), '.', '_');
    return "__ASSET__:bitmap_" + path;
}

}  // namespace

}  // namespace lumen

// Reuses the macro name that the header undefines after declaring the classes. It expands at
// global scope, hence the lumen:: prefixes, which also reach resourceNameOf in the unnamed
// namespace.
#define LUMEN_DEBUGGER_ICON(Name, Path)                                                             \
    std::string lumen::Name::resourceName = lumen::resourceNameOf(Path);                            \
    RT_REFLECT(lumen::Name, Path, void) {                                                           \
        using runtime::arg;                                                                         \
        b.constructor<int32_t, int32_t, bool, uint32_t>(arg("width", 0), arg("height", 0),          \
                                                        arg("transparent", true),                   \
                                                        arg("fillColor", int32_t(-1)))              \
            .staticField("resourceName", &lumen::Name::resourceName);                               \
    }

// Each class declared in the header needs its line here, or its resourceName has no definition and
// linking fails. The path is both the script name and the source of the resource name, so changing
// it also changes which picture is looked up.
LUMEN_DEBUGGER_ICON(GraphicArrowLeft, "lumen.system.debug.GraphicArrowLeft")
LUMEN_DEBUGGER_ICON(GraphicArrowRight, "lumen.system.debug.GraphicArrowRight")
LUMEN_DEBUGGER_ICON(GraphicBitmapLog, "lumen.system.debug.GraphicBitmapLog")
LUMEN_DEBUGGER_ICON(GraphicCloseButton, "lumen.system.debug.GraphicCloseButton")
LUMEN_DEBUGGER_ICON(GraphicConsole, "lumen.system.debug.GraphicConsole")
LUMEN_DEBUGGER_ICON(GraphicInteractive, "lumen.system.debug.GraphicInteractive")
LUMEN_DEBUGGER_ICON(GraphicLog, "lumen.system.debug.GraphicLog")
LUMEN_DEBUGGER_ICON(GraphicStats, "lumen.system.debug.GraphicStats")
LUMEN_DEBUGGER_ICON(GraphicWatch, "lumen.system.debug.GraphicWatch")
LUMEN_DEBUGGER_ICON(GraphicDrawDebug, "lumen.system.debug._LumDebugger.GraphicDrawDebug")
LUMEN_DEBUGGER_ICON(GraphicLumen, "lumen.system.debug._LumDebugger.GraphicLumen")
LUMEN_DEBUGGER_ICON(GraphicWindowHandle, "lumen.system.debug._Window.GraphicWindowHandle")
LUMEN_DEBUGGER_ICON(GraphicCursorCross, "lumen.system.debug.interaction.tools.GraphicCursorCross")
LUMEN_DEBUGGER_ICON(GraphicEraserTool, "lumen.system.debug.interaction.tools._Eraser.GraphicEraserTool")
LUMEN_DEBUGGER_ICON(GraphicMoverTool, "lumen.system.debug.interaction.tools._Mover.GraphicMoverTool")
LUMEN_DEBUGGER_ICON(GraphicTransformCursorDefault,
                    "lumen.system.debug.interaction.tools._Transform.GraphicTransformCursorDefault")
LUMEN_DEBUGGER_ICON(GraphicTransformCursorRotate,
                    "lumen.system.debug.interaction.tools._Transform.GraphicTransformCursorRotate")
LUMEN_DEBUGGER_ICON(GraphicTransformCursorScaleX,
                    "lumen.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleX")
LUMEN_DEBUGGER_ICON(GraphicTransformCursorScaleXY,
                    "lumen.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleXY")
LUMEN_DEBUGGER_ICON(GraphicTransformCursorScaleY,
                    "lumen.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleY")
LUMEN_DEBUGGER_ICON(GraphicTransformTool, "lumen.system.debug.interaction.tools._Transform.GraphicTransformTool")
LUMEN_DEBUGGER_ICON(GraphicMaximizeButton, "lumen.system.debug.stats._Stats.GraphicMaximizeButton")
LUMEN_DEBUGGER_ICON(GraphicMinimizeButton, "lumen.system.debug.stats._Stats.GraphicMinimizeButton")
