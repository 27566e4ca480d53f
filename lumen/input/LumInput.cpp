/*
 * Registers the input cell for scripts: the raw state fields, the calls that change them and the
 * queries that read them.
 */
#include "lumen/input/LumInput.hpp"

#include "runtime/ClassBuilder.hpp"

using lumen::LumInput;
using runtime::opt;

// releaseFromEvent is not registered, so a release from a script takes effect at once; it is not
// held back to let a short press show first.
RT_REFLECT(LumInput, "lumen.input.LumInput", void) {
    b.constructor<int32_t>(opt("ID"))
        .field("ID", &LumInput::ID)
        .field("current", &LumInput::current)
        .field("last", &LumInput::last)
        .property("justReleased", &LumInput::get_justReleased)
        .property("released", &LumInput::get_released)
        .property("pressed", &LumInput::get_pressed)
        .property("justPressed", &LumInput::get_justPressed)
        .method("press", &LumInput::press)
        .method("release", &LumInput::release)
        .method("update", &LumInput::update)
        .method("reset", &LumInput::reset)
        .method("hasState", &LumInput::hasState, runtime::arg("state"))
        .method("get_justReleased", &LumInput::get_justReleased)
        .method("get_released", &LumInput::get_released)
        .method("get_pressed", &LumInput::get_pressed)
        .method("get_justPressed", &LumInput::get_justPressed);
}
