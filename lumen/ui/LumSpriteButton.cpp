/*
 * Builds a button around a sprite label supplied by the caller, or around a picture of a text. For
 * the latter, createTextLabel draws a temporary text, keeps a copy of its pixels and shows that
 * copy in a plain sprite.
 */
#include "lumen/ui/LumSpriteButton.hpp"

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

LumSpriteButton::LumSpriteButton(double x, double y, Ref<LumSprite> label_, LumButtonEvent::Callback onClick)
    : LumTypedButton(x, y, std::move(onClick)) {
    // Shifts the base offsets before set_label uses them: (0, 0) becomes (-1, 4) and the pressed
    // (0, 1) becomes (-1, 5).
    for (const Ref<LumPoint>& p : labelOffsets) p->set(p->x - 1, p->y + 4);
    if (label_) set_label(label_.get());
}

LumSpriteButton* LumSpriteButton::createTextLabel(const std::optional<std::string>& text,
                                                  const std::optional<std::string>& font, int32_t size, int32_t color,
                                                  const std::optional<std::string>& align) {
    if (!text) return this;
    auto t = make<LumText>(0, 0, frameWidth, text);
    t->setFormat(font, size, color, align.value_or(LumTextAlign::CENTER));
    if (status >= 0 && size_t(status) < labelAlphas.size()) t->set_alpha(labelAlphas[size_t(status)]);
    t->drawFrame(true);
    // Pixels and key are copied out first, because both are read through the text's graphic and
    // the text is destroyed just below.
    const Ref<platform::BitmapData> pixels = t->graphic->bitmap->clone();
    const std::optional<std::string> key = t->graphic->key;
    t->destroy();
    // An existing label sprite is kept and only its frames change; if the cache returns no
    // graphic, it keeps the frames it had.
    if (!label) set_label(make<LumSprite>().get());
    const Ref<LumGraphic> g = LumG::bitmap->add(runtime::Dynamic(pixels), false, key);
    if (g) label->set_frames(g->get_imageFrame());
    return this;
}

}  // namespace lumen

RT_REFLECT(lumen::LumSpriteButton, "lumen.ui.LumSpriteButton", lumen::LumTypedButton) {
    using lumen::LumSpriteButton;
    using runtime::arg;
    using runtime::opt;
    b.constructor<double, double, runtime::Ref<lumen::LumSprite>, lumen::LumButtonEvent::Callback>(
         arg("X", 0.0), arg("Y", 0.0), opt("Label"), opt("OnClick"))
        .method("createTextLabel", &LumSpriteButton::createTextLabel, opt("Text"), opt("font"), arg("size", 8),
                arg("color", 0x333333), opt("align"));
}
