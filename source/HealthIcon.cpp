/*
 * Swaps a sprite's picture by icon name and keeps its drawing offset and place in step. The
 * constructor and swapOldIcon both go through changeIcon, which loads and cuts the image, refills
 * iconOffsets and has updateHitbox copy them into offset. On update the icon then follows the
 * tracked sprite, if one is set.
 */
#include "source/HealthIcon.hpp"

#include <cmath>

#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Paths.hpp"

HealthIcon::HealthIcon(const std::string& icon, bool player)
    : LumSprite(0, 0), iconOffsets(runtime::Dynamic::array({runtime::Dynamic(0.0), runtime::Dynamic(0.0)})) {
    isOldIcon = icon == "bf-old";
    isPlayer = player;
    changeIcon(icon);
    scrollFactor.set(0, 0);
}

HealthIcon::~HealthIcon() = default;

void HealthIcon::changeIcon(const std::string& icon) {
    if (char_ == icon || isDestroyed()) return;
    std::string key = "icons/" + icon;
    if (!Paths::fileExists("images/" + key + ".png", "IMAGE")) key = "icons/icon-" + icon;
    if (!Paths::fileExists("images/" + key + ".png", "IMAGE")) key = "icons/icon-face";
    const runtime::Ref<lumen::LumGraphic> file = Paths::image(key);
    const runtime::Dynamic graphic = file ? runtime::Dynamic::instance(file.get()) : runtime::Dynamic();
    loadGraphic(graphic);
    // The first load measures the whole picture; this one cuts it into halves. A 300 by 150 image
    // gives 150 by 150 frames, and centred below becomes 0.
    loadGraphic(graphic, true, int32_t(std::floor(width / 2)), int32_t(std::floor(height)));
    const runtime::Dynamic centred((width - 150) / 2);
    if (!iconOffsets.isArray() && !iconOffsets.isList()) iconOffsets = runtime::Dynamic::array();
    iconOffsets.arr().set(0, centred);
    iconOffsets.arr().set(1, centred);
    updateHitbox();

    animation->add(icon, lumen::LumFrameIndices{0, 1}, 0, false, isPlayer);
    animation->play(icon);
    // The name asked for is kept even when the face picture stood in, so asking for it again does
    // not load again.
    char_ = icon;
    // The length test comes first because size() - 6 would wrap round for a shorter name and
    // compare would throw.
    set_antialiasing(ClientPrefs::globalAntialiasing &&
                     !(icon.size() >= 6 && icon.compare(icon.size() - 6, 6, "-pixel") == 0));
}

void HealthIcon::swapOldIcon() {
    isOldIcon = !isOldIcon;
    changeIcon(isOldIcon ? "bf-old" : "bf");
}

void HealthIcon::update(double elapsed) {
    LumSprite::update(elapsed);
    if (sprTracker) setPosition(sprTracker->x + sprTracker->get_width() + 12, sprTracker->y - 30);
}

void HealthIcon::updateHitbox() {
    LumSprite::updateHitbox();
    // A script may have put something other than a list here; the offset is then 0, 0.
    const bool list = iconOffsets.isArray() || iconOffsets.isList();
    offset.set(list ? iconOffsets.arr().get(0).toFloat() : 0, list ? iconOffsets.arr().get(1).toFloat() : 0);
}

RT_REFLECT(HealthIcon, "HealthIcon", lumen::LumSprite) {
    using H = HealthIcon;
    using runtime::arg;
    b.constructor<std::string, bool>(arg("char", std::string("bf")), arg("isPlayer", false))
        .field("sprTracker", &H::sprTracker)
        .field("isOldIcon", &H::isOldIcon)
        .field("isPlayer", &H::isPlayer)
        .field("char", &H::char_)
        .field("iconOffsets", &H::iconOffsets)
        .method("changeIcon", &H::changeIcon, arg("char"))
        .method("getCharacter", &H::getCharacter)
        .method("swapOldIcon", &H::swapOldIcon)
        .method("update", &H::update, arg("elapsed"))
        .method("updateHitbox", &H::updateHitbox);
}
