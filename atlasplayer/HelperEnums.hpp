#pragma once
// The loop modes and symbol types of atlas instances: plain strings, as the atlas files
// spell them. Values read from a file are stored unchecked; only the players' property
// setters test them.

#include <string_view>

#include "runtime/Dynamic.hpp"

namespace atlasplayer {

struct LoopMode {
    static constexpr std::string_view LOOP = "loop";
    static constexpr std::string_view PLAY_ONCE = "playonce";
    static constexpr std::string_view SINGLE_FRAME = "singleframe";
    static bool isValid(const runtime::Dynamic& value);
};

struct SymbolType {
    static constexpr std::string_view GRAPHIC = "graphic";
    static constexpr std::string_view MOVIE_CLIP = "movieclip";
    static constexpr std::string_view BUTTON = "button";
    static bool isValid(const runtime::Dynamic& value);
};

}  // namespace atlasplayer
