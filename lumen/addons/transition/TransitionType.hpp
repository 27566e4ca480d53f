#pragma once
// The effect a transition's settings ask for, compared as text. Scripts read the words
// through "lumen.addons.transition.TransitionType".

namespace lumen {

struct TransitionType {
    TransitionType() = delete;
    static constexpr const char* NONE = "none";
    static constexpr const char* TILES = "tiles";
    static constexpr const char* FADE = "fade";
};

}  // namespace lumen
