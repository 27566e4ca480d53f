#include "lumen/input/LumSwipe.hpp"

#include "runtime/ClassBuilder.hpp"

using lumen::LumSwipe;

RT_REFLECT(LumSwipe, "lumen.input.LumSwipe", void) {}
