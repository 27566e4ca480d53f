/*
 * Turns the edit actions of a text field into named widget events. The base class's handling of an
 * action runs first in onChange, then the action is matched to one or two events, which go to the
 * LumUI event hub with the current text and the widget's params. The reflection block at the end
 * opens the same constructor, event names and resize to scripts.
 */
#include "lumen/addons/ui/LumUIInputText.hpp"

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

const std::string LumUIInputText::CHANGE_EVENT = "change_input_text";
const std::string LumUIInputText::ENTER_EVENT = "enter_input_text";
const std::string LumUIInputText::DELETE_EVENT = "delete_input_text";
const std::string LumUIInputText::INPUT_EVENT = "input_input_text";
const std::string LumUIInputText::COPY_EVENT = "copy_input_text";
const std::string LumUIInputText::PASTE_EVENT = "paste_input_text";
const std::string LumUIInputText::CUT_EVENT = "cut_input_text";

LumUIInputText::LumUIInputText(double x, double y, int32_t width, std::optional<std::string> text, int32_t size,
                               int32_t textColor, int32_t backgroundColor, bool embeddedFont)
    : LumInputText(x, y, width, std::move(text), size, textColor, backgroundColor, embeddedFont) {
    // Sending is on from the start; with the flag off, the base handling in onChange still runs
    // and only the events stop.
    broadcastToLumUI = true;
}

LumUIInputText::~LumUIInputText() = default;

void LumUIInputText::resize(double w, double h) {
    set_width(w);
    set_height(h);
    // Comes last so that it sees both new sizes.
    calcFrame();
}

void LumUIInputText::send(const std::string& event) { LumUI::event(event, this, runtime::Dynamic(text), params); }

void LumUIInputText::onChange(const std::string& action) {
    LumInputText::onChange(action);
    if (!broadcastToLumUI) return;
    if (action == ENTER_ACTION) {
        send(ENTER_EVENT);
        return;
    }
    if (action == COPY_ACTION) {
        send(COPY_EVENT);
        return;
    }
    // Backspace and delete share one event. An edit that alters the text sends two events in a
    // fixed order: PASTE_ACTION gives "paste_input_text", then "change_input_text". Enter and copy
    // have returned above, so they send no CHANGE_EVENT.
    const std::string* first = action == BACKSPACE_ACTION || action == DELETE_ACTION ? &DELETE_EVENT
                               : action == INPUT_ACTION                              ? &INPUT_EVENT
                               : action == PASTE_ACTION                              ? &PASTE_EVENT
                               : action == CUT_ACTION                                ? &CUT_EVENT
                                                                                     : nullptr;
    // An action outside the table sends nothing at all.
    if (!first) return;
    send(*first);
    send(CHANGE_EVENT);
}

}  // namespace lumen

RT_REFLECT(lumen::LumUIInputText, "lumen.addons.ui.LumUIInputText", lumen::LumInputText) {
    using namespace lumen;
    using T = LumUIInputText;
    using runtime::arg;
    using runtime::opt;
    // These defaults repeat those of the constructor in the header; change both together.
    b.constructor<double, double, int32_t, std::optional<std::string>, int32_t, int32_t, int32_t, bool>(
         arg("X", 0.0), arg("Y", 0.0), arg("Width", 150), opt("Text"), arg("size", 8),
         arg("TextColor", int32_t(0xFF000000)), arg("BackgroundColor", int32_t(0xFFFFFFFF)),
         arg("EmbeddedFont", true))
        .staticField("CHANGE_EVENT", &T::CHANGE_EVENT)
        .staticField("ENTER_EVENT", &T::ENTER_EVENT)
        .staticField("DELETE_EVENT", &T::DELETE_EVENT)
        .staticField("INPUT_EVENT", &T::INPUT_EVENT)
        .staticField("COPY_EVENT", &T::COPY_EVENT)
        .staticField("PASTE_EVENT", &T::PASTE_EVENT)
        .staticField("CUT_EVENT", &T::CUT_EVENT);
    reflect::widgetName<T>(b);
    reflect::widgetBroadcast<T>(b);
    b.method("resize", &T::resize, arg("w"), arg("h"));
}
