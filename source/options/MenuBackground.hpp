#pragma once
// The tinted backdrop the settings screens share.

#include "runtime/Object.hpp"

namespace lumen {
class LumSprite;
}  // namespace lumen

namespace options {

// The desaturated menu picture (a plain white screen when it is missing) tinted pink,
// centred on the screen; the caller adds it.
runtime::Ref<lumen::LumSprite> menuBackground();

}  // namespace options
