#include "lumen/system/ui/LumSoundTray.hpp"

#include "runtime/ClassBuilder.hpp"

using lumen::LumSoundTray;
using runtime::arg;

RT_REFLECT(LumSoundTray, "lumen.system.ui.LumSoundTray", void) {
    b.field("active", &LumSoundTray::active)
        .method("update", &LumSoundTray::update, arg("elapsedMS"))
        .method("screenCenter", &LumSoundTray::screenCenter);
}
