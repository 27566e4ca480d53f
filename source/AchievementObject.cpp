/*
 * Builds the pop-up for one achievement and runs its life as a chain of tweens. The constructor
 * looks up the texts by tag, lays out box, icon and texts, and starts the fade-in; its completion
 * calls fadeOut, whose completion calls finish, which calls onFinish. alphaTween holds the tween
 * in progress, so that destroy can cancel it at either stage.
 */
#include "source/AchievementObject.hpp"

#include <memory>

#include "lumen/LumCamera.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/misc/VarTween.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/Achievements.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Paths.hpp"

using runtime::Dynamic;

namespace {

constexpr double kFade = 0.5;
// Used as the start delay of the fade-out, so the whole run lasts 0.5 + 2.5 + 0.5 = 3.5.
constexpr double kShown = 2.5;

// Position 0 is the name and 1 the description. A negative index, a row that is not an array or a
// value that is not a string gives "".
std::string rowText(int32_t index, int position) {
    if (index < 0 || !Achievements::achievementsStuff.isArray()) return {};
    const Dynamic row = Achievements::achievementsStuff.arr().get(index);
    const Dynamic v = row.isArray() ? row.arr().get(position) : Dynamic();
    return v.isString() ? v.str() : std::string();
}

runtime::Ref<lumen::LumText> popupText(double x, double y, const std::string& text) {
    auto t = runtime::make<lumen::LumText>(x, y, 280, text, 16);
    t->setFormat(Paths::font("vcr.ttf"), 16, int32_t(0xFFFFFFFF), std::string("left"));
    return t;
}

}  // namespace

AchievementObject::AchievementObject(const std::string& name, lumen::LumCamera* camera)
    : LumTypedSpriteGroup(0, 0, 0) {
    ClientPrefs::saveSettings();
    // A tag outside the table shows the box and icon with empty texts.
    const int32_t index = Achievements::getAchievementIndex(name);

    auto background = runtime::make<lumen::LumSprite>(60, 50);
    background->makeGraphic(420, 120, int32_t(0xFF000000));

    auto icon = runtime::make<lumen::LumSprite>(background->x + 10, background->y + 10);
    if (runtime::Ref<lumen::LumGraphic> picture = Paths::image("achievements/" + name))
        icon->loadGraphic(Dynamic(picture));
    // The resize has to come before the texts are made, because their x is taken from the icon's
    // width.
    icon->setGraphicSize(int32_t(icon->width * 2 / 3));
    icon->updateHitbox();
    icon->set_antialiasing(ClientPrefs::globalAntialiasing);

    auto nameText = popupText(icon->x + icon->width + 20, icon->y + 16, rowText(index, 0));
    auto description = popupText(nameText->x, nameText->y + 32, rowText(index, 1));

    // A given camera becomes the only one in the list; null falls back to the default cameras. The
    // members share this one list.
    const lumen::LumCameraListRef cameras =
        camera ? std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{runtime::Ref<lumen::LumCamera>(camera)})
               : lumen::LumCamera::get_defaultCameras();
    for (lumen::LumSprite* member : {background.get(), static_cast<lumen::LumSprite*>(nameText.get()),
                                     static_cast<lumen::LumSprite*>(description.get()), icon.get()}) {
        add(member);
        member->scrollFactor.set(0, 0);
        member->set_cameras(cameras);
    }
    scrollFactor.set(0, 0);
    // The fade-in runs from the current alpha to 1, so it must be 0 before the tween is made.
    set_alpha(0);

    lumen::TweenOptions in;
    in.onComplete = [this](lumen::LumTween*) { fadeOut(); };
    alphaTween = runtime::Ref<lumen::LumTween>(lumen::LumTween::tween(Dynamic::instance(this), Dynamic::record({{"alpha", Dynamic(1.0)}}), kFade, in));
}

void AchievementObject::fadeOut() {
    lumen::TweenOptions out;
    out.startDelay = kShown;
    out.onComplete = [this](lumen::LumTween*) { finish(); };
    alphaTween = runtime::Ref<lumen::LumTween>(lumen::LumTween::tween(Dynamic::instance(this), Dynamic::record({{"alpha", Dynamic(0.0)}}), kFade, out));
}

void AchievementObject::finish() {
    // Cleared before the callback, so an owner that destroys the pop-up from onFinish finds no
    // finished tween to cancel.
    alphaTween = nullptr;
    // The pop-up stays where its owner put it; onFinish is the owner's moment to take it out.
    if (onFinish.isFunction()) runtime::callFunction(onFinish, {});
}

void AchievementObject::destroy() {
    // The tween callbacks hold a bare this, so a tween still under way is cancelled before the
    // group is torn down.
    if (alphaTween) {
        alphaTween->cancel();
        alphaTween = nullptr;
    }
    LumTypedSpriteGroup::destroy();
}

RT_REFLECT(AchievementObject, "AchievementObject", lumen::LumTypedSpriteGroup) {
    using runtime::arg;
    using runtime::opt;
    b.constructor<std::string, lumen::LumCamera*>(arg("name"), arg("camera", static_cast<lumen::LumCamera*>(nullptr)))
        .field("onFinish", &AchievementObject::onFinish)
        .field("alphaTween", &AchievementObject::alphaTween);
}
