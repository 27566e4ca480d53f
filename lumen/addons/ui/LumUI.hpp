#pragma once
// The UI layout engine's front door: the font lookups that font definitions use, and the hub
// that hands a widget's event to the innermost state that takes widget events.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Dynamic.hpp"

namespace runtime {
class ClassInfo;
class Object;
}

namespace lumen {

struct IEventGetter;

class LumUI {
public:
    LumUI() = delete;
    static runtime::ClassInfo& staticClass();

    // The asset path of a font name and style, through U.font.
    static std::string font(const std::string& name, const std::optional<std::string>& style = std::nullopt,
                            const std::optional<std::string>& extension = std::nullopt);
    // The size a font is shown at; a translation may replace it.
    static int32_t fontSize(const std::string& nameOrPath, int32_t size);

    // The deepest state of the current state's sub-state chain that takes widget events;
    // null when none does.
    static IEventGetter* getLeafUIState();
    // Hands the event to that state's getEvent at once; nothing happens without one.
    static void event(const std::string& name, runtime::Object* sender, const runtime::Dynamic& data = {},
                      const runtime::Dynamic& params = {});
    // Gives the widget the focus of the innermost state's widgets (true) or ends it (false):
    // while one holds it, every other clickable widget of that state ignores the pointer.
    static void forceFocus(bool focused, runtime::Object* widget);

    // ---- definitions, variables and conditions (LumUIDefinitions.cpp) ----


    // ---- document loading passes (LumUILoad.cpp) ----


    // ---- positions and sizes (LumUIPositions.cpp) ----


    // ---- alignment, size limits and changes (LumUIAlign.cpp) ----


    // ---- texts, fonts and colours (LumUIBuildText.cpp) ----


    // ---- buttons, check boxes and radio groups (LumUIBuildButtons.cpp) ----


    // ---- input texts and numeric steppers (LumUIBuildInputs.cpp) ----


    // ---- drop-down and tab menus (LumUIBuildMenus.cpp) ----


    // ---- nine-slice panels, sprites and scaled images (LumUIBuildSprites.cpp) ----


    // ---- tooltips (LumUIBuildTooltips.cpp) ----


    // ---- regions, boxes, lines and bars (LumUIBuildShapes.cpp) ----


    // ---- modes, visibility, variables and requests (LumUIModes.cpp) ----

};

}  // namespace lumen
