/*
 * Creates and styles the debugger's text fields and offers the same helpers to scripts. Creation
 * passes through initTextField, so new and existing fields get the same settings. The script
 * versions read their arguments by hand to fill in missing or null ones.
 */
#include "lumen/system/debug/DebuggerUtil.hpp"

#include "lumen/system/LumAssets.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/BitmapData.hpp"
#include "platform/TextField.hpp"
#include "platform/TextFormat.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

runtime::Ref<platform::TextField> DebuggerUtil::createTextField(double x, double y, uint32_t color, int32_t size) {
    runtime::Ref<platform::TextField> tf = runtime::make<platform::TextField>();
    initTextField(tf.get(), x, y, color, size);
    return tf;
}

platform::TextField* DebuggerUtil::initTextField(platform::TextField* tf, double x, double y, uint32_t color,
                                                 int32_t size) {
    if (!tf) runtime::throwNullObject();
    // Done before the format below names the debugger font, since the field is set to draw with
    // embedded fonts.
    LumText::registerEngineFonts();
    tf->x = x;
    tf->y = y;
    tf->multiline = false;
    tf->set_wordWrap(false);
    tf->set_embedFonts(true);
    tf->selectable = false;
    tf->set_defaultTextFormat(platform::TextFormat(LumAssets::FONT_DEBUGGER, double(size), color & 0xFFFFFF));
    // The top byte sets the opacity: 0x80FF0000 gives red at 128 / 255, about 0.5. A colour
    // written without alpha, such as 0xFF0000, gives a fully transparent field.
    tf->set_alpha(double(color >> 24) / 255.0);
    tf->set_autoSize(platform::TextFieldAutoSize::LEFT);
    return tf;
}

}  // namespace lumen

using lumen::DebuggerUtil;
using runtime::arg;

namespace {

// By name a colour may come as a negative integer (0xFFFFFFFF read as 32-bit).
uint32_t colorArg(const runtime::Dynamic& v) { return v.isNull() ? 0xFFFFFFFFu : uint32_t(v.toInt()); }
// A missing or null number counts as 0 and a size as 12, matching the C++ defaults.
double numberArg(runtime::Args a, size_t i) { return i < a.size() && !a[i].isNull() ? a[i].toFloat() : 0; }
int32_t sizeArg(runtime::Args a, size_t i) { return i < a.size() && !a[i].isNull() ? a[i].toInt() : 12; }
runtime::Dynamic at(runtime::Args a, size_t i) { return i < a.size() ? a[i] : runtime::Dynamic(); }

}  // namespace

RT_REFLECT(DebuggerUtil, "lumen.system.debug.DebuggerUtil", void) {
    b.rawStaticMethod("createTextField",
                      [](runtime::Args a) {
                          // The temporary reference lasts to the end of this full expression,
                          // keeping the new field alive while it is wrapped.
                          return runtime::Dynamic::instance(
                              DebuggerUtil::createTextField(numberArg(a, 0), numberArg(a, 1), colorArg(at(a, 2)),
                                                            sizeArg(a, 3))
                                  .get());
                      })
        .rawStaticMethod("initTextField",
                         [](runtime::Args a) {
                             // A null target is not skipped: initTextField throws for it.
                             auto* tf = at(a, 0).as<platform::TextField>();
                             return runtime::Dynamic::instance(DebuggerUtil::initTextField(
                                 tf, numberArg(a, 1), numberArg(a, 2), colorArg(at(a, 3)), sizeArg(a, 4)));
                         })
        .rawStaticMethod("fixSize", [](runtime::Args a) {
            return runtime::Dynamic::instance(at(a, 0).as<platform::BitmapData>());
        });
}
