/*
 * Centres an arbitrary sprite, or a whole group of them, on a button. Setting colours and the
 * label is done once in the constructor, and resize repeats the centring because the button's size
 * has changed.
 */
#include "lumen/addons/ui/LumUISpriteButton.hpp"

#include "lumen/group/LumSpriteGroup.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

LumUISpriteButton::LumUISpriteButton(double x, double y, LumSprite* labelSprite, LumButtonEvent::Callback onClick)
    : LumUITypedButton(x, y, std::move(onClick)) {
    up_color = over_color = down_color = 0xFFFFFFFFu;
    up_toggle_color = over_toggle_color = down_toggle_color = 0xFFFFFFFFu;
    if (labelSprite) set_label(labelSprite);
}

LumUISpriteButton::~LumUISpriteButton() = default;

void LumUISpriteButton::autoCenterLabel() {
    if (!label) return;
    if (auto* group = dynamic_cast<LumTypedSpriteGroup*>(label.get())) {
        if (group->_sprites) {
            for (const runtime::Ref<LumSprite>& m : *group->_sprites)
                if (m) {
                    // First pass: each member's centre goes to 0,0, so the group is measured below
                    // with its members overlaid and not spread out by earlier positions.
                    m->set_x(-m->get_width() * 0.5);
                    m->set_y(-m->get_height() * 0.5);
                }
            const double W = group->get_width(), H = group->get_height();
            for (const runtime::Ref<LumSprite>& m : *group->_sprites)
                if (m) {
                    // Second pass: with W = 100, a member 100 wide lands at x = 0 and one 40 wide
                    // at x = 30, so their centres coincide.
                    m->set_x((W - m->get_width()) * 0.5);
                    m->set_y((H - m->get_height()) * 0.5);
                }
        }
    }
    // Runs for plain sprites and groups alike, and for groups only after their members have been
    // arranged.
    LumUITypedButton::autoCenterLabel();
}

void LumUISpriteButton::resize(double w, double h) {
    LumUITypedButton::resize(w, h);
    autoCenterLabel();
}

}  // namespace lumen

#include "lumen/ui/ActionReflect.hpp"

RT_REFLECT(lumen::LumUISpriteButton, "lumen.addons.ui.LumUISpriteButton", lumen::LumUITypedButton) {
    using runtime::arg;
    using runtime::opt;
    b.constructor<double, double, lumen::LumSprite*, lumen::LumButtonEvent::Callback>(
        arg("X", 0.0), arg("Y", 0.0), opt("Label"), opt("OnClick"));
}
