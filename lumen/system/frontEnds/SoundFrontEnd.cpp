#include "lumen/system/frontEnds/SoundFrontEnd.hpp"

#include "runtime/ClassBuilder.hpp"

using lumen::SoundFrontEnd;
using runtime::arg;

RT_REFLECT(SoundFrontEnd, "lumen.system.frontEnds.SoundFrontEnd", void) {
    b.method("update", &SoundFrontEnd::update, arg("elapsed"))
        .method("destroy", &SoundFrontEnd::destroy, arg("forceDestroy", false))
        .method("onFocusLost", &SoundFrontEnd::onFocusLost)
        .method("onFocus", &SoundFrontEnd::onFocus);
}
