/*
 * Registers Tracker for scripts as a Watch, built from the shared window arguments.
 */
#include "lumen/system/debug/watch/Tracker.hpp"

#include "lumen/system/debug/watch/WindowArgs.hpp"

using lumen::Tracker;

RT_REFLECT(Tracker, "lumen.system.debug.watch.Tracker", lumen::Watch) { lumen::windowConstructor(b); }
