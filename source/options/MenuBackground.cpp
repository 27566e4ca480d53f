/*
 * Builds a new sprite on each call, so a screen can change its backdrop without touching
 * another's.
 */
#include "source/options/MenuBackground.hpp"

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "runtime/Dynamic.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Paths.hpp"

namespace options {

runtime::Ref<lumen::LumSprite> menuBackground() {
    auto bg = runtime::make<lumen::LumSprite>();
    if (runtime::Ref<lumen::LumGraphic> picture = Paths::image("menuDesat")) bg->loadGraphic(runtime::Dynamic(picture));
    else bg->makeGraphic(lumen::LumG::width, lumen::LumG::height, int32_t(0xFFFFFFFF));  // plain, still tinted
    bg->set_color(int32_t(0xFFEA71FD));
    // Centring depends on the sprite's size, so it waits until the picture or plain fill has set
    // the hitbox.
    bg->updateHitbox();
    bg->screenCenter();
    bg->set_antialiasing(ClientPrefs::globalAntialiasing);
    return bg;
}

}  // namespace options
