/*
 * Registers Watch for scripts as a Window, built from the shared window arguments.
 */
#include "lumen/system/debug/watch/Watch.hpp"

#include "lumen/system/debug/watch/WindowArgs.hpp"

using lumen::Watch;

RT_REFLECT(Watch, "lumen.system.debug.watch.Watch", lumen::Window) { lumen::windowConstructor(b); }
