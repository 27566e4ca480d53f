/*
 * Gives the button a text label, which is created only when there is text to show. The constructor
 * and set_text both go through initLabel, which hands the new text to set_label of the base class.
 * The other methods reach it again through textLabel, which yields null for a label of another
 * kind.
 */
#include "lumen/ui/LumButton.hpp"

#include "lumen/LumG.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumImageFrame.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/text/LumTextAlign.hpp"
#include "lumen/ui/ActionReflect.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using runtime::make;
using runtime::Ref;

LumButton::LumButton(double x, double y, std::optional<std::string> text, LumButtonEvent::Callback onClick)
    : LumTypedButton(x, y, std::move(onClick)) {
    // This must run before initLabel, which places the text by labelOffsets[0]: the base offsets
    // (0, 0), (0, 0), (0, 1) become (0, 3), (0, 3), (0, 4).
    for (const Ref<LumPoint>& p : labelOffsets) p->set(p->x, p->y + 3);
    initLabel(text);
}

LumText* LumButton::textLabel() const { return dynamic_cast<LumText*>(label.get()); }

void LumButton::initLabel(const std::optional<std::string>& text) {
    if (!text) return;
    auto t = make<LumText>(x + labelOffsets[0]->x, y + labelOffsets[0]->y, 80, text);
    set_label(t.get());
    t->setFormat(std::nullopt, 8, 0x333333, LumTextAlign::CENTER);
    // set_label only positions the label, so the alpha for the current status is applied here.
    if (status >= 0 && size_t(status) < labelAlphas.size()) t->set_alpha(labelAlphas[size_t(status)]);
    t->drawFrame(true);
}

std::optional<std::string> LumButton::get_text() const {
    if (LumText* t = textLabel()) return t->text;
    return std::nullopt;
}

// Null empties an existing text label but creates none where there is none. A label that is not a
// text is replaced by a new one. The return value is the argument, so null comes back as null
// although the label now holds "".
std::optional<std::string> LumButton::set_text(const std::optional<std::string>& value) {
    if (LumText* t = textLabel()) t->set_text(value.value_or(""));
    else if (value) initLabel(value);
    return value;
}

void LumButton::resetHelpers() {
    LumSprite::resetHelpers();
    if (LumText* t = textLabel()) {
        const int32_t w = int32_t(width);
        t->frameWidth = w;
        t->set_fieldWidth(w);
        t->set_size(t->get_size());
    }
}

}  // namespace lumen

RT_REFLECT(lumen::LumButton, "lumen.ui.LumButton", lumen::LumTypedButton) {
    using lumen::LumButton;
    using runtime::arg;
    using runtime::opt;
    b.constructor<double, double, std::optional<std::string>, lumen::LumButtonEvent::Callback>(
         arg("X", 0.0), arg("Y", 0.0), opt("Text"), opt("OnClick"))
        .staticField("NORMAL", &LumButton::NORMAL)
        .staticField("HIGHLIGHT", &LumButton::HIGHLIGHT)
        .staticField("PRESSED", &LumButton::PRESSED)
        .property("text", &LumButton::get_text, &LumButton::set_text)
        .method("get_text", &LumButton::get_text)
        .method("set_text", &LumButton::set_text, opt("Text"))
        .method("initLabel", &LumButton::initLabel, opt("Text"))
        .method("resetHelpers", &LumButton::resetHelpers);
}

