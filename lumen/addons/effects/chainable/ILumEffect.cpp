/*
 * Registers the effect interface for scripts, which call its virtual methods by name; `active` and
 * `offset` get no setter, so through this interface they can only be read.
 */
#include "lumen/addons/effects/chainable/ILumEffect.hpp"

#include "lumen/math/LumPoint.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

RT_REFLECT(lumen::ILumEffect, "lumen.addons.effects.chainable.ILumEffect", void) {
    using lumen::ILumEffect;
    using runtime::arg;
    b.method("destroy", &ILumEffect::destroy)
        .method("update", &ILumEffect::update, arg("elapsed"))
        .method("apply", &ILumEffect::apply, arg("bitmap"))
        .property("active", &ILumEffect::get_active)
        .property("offset", &ILumEffect::get_offset);
}
