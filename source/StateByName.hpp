#pragma once
// A screen made by its registered class name, so that a caller needs no more of a screen that
// another part of the game provides (an editor, say) than its name; null when no class of that
// name is registered or it is not a state.

#include <initializer_list>

#include "lumen/LumState.hpp"
#include "runtime/Dynamic.hpp"

runtime::Ref<lumen::LumState> makeStateByName(const char* name, std::initializer_list<runtime::Dynamic> args = {});
