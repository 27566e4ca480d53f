/*
 * Finds a judgement tier's hit window and adds to its play screen counter, both by names built
 * from the tier's own name.
 */
#include "source/Rating.hpp"

#include "lumen/math/LumMath.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "source/GameClasses.hpp"

using runtime::Dynamic;

// With "sick" the counter field is "sicks" and the setting read is "sickWindow".
Rating::Rating(const std::string& name_) : name(name_), image(name_), counter(name_ + "s") {
    const Dynamic window = gameStatic("ClientPrefs", name + "Window");
    // A missing setting must become 0, because a null window would pass the tier over.
    hitWindow = window.isNull() ? Dynamic(0) : window;
}

void Rating::increase(int32_t amount) {
    increaseOn(gameStatic("PlayState", "instance"), amount);
}

void Rating::increaseOn(const Dynamic& screen, int32_t amount) {
    if (screen.isNull()) return;
    const Dynamic now = runtime::Reflect::getProperty(screen, counter);
    // The saturating add holds a full counter at the int32 limit instead of wrapping.
    runtime::Reflect::setProperty(screen, counter, Dynamic(lumen::addSaturated(now.toInt(), amount)));
}

RT_REFLECT(Rating, "Rating", void) {
    b.constructor<std::string>(runtime::arg("name"))
        .field("name", &Rating::name)
        .field("image", &Rating::image)
        .field("counter", &Rating::counter)
        .field("hitWindow", &Rating::hitWindow)
        .field("ratingMod", &Rating::ratingMod)
        .field("score", &Rating::score)
        .field("noteSplash", &Rating::noteSplash)
        .method("increase", &Rating::increase, runtime::arg("amount", 1));
}
