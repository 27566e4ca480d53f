#pragma once
// A screen's methods stand on what its create() builds, and a closed screen has let go of it.
// Scripts can make a screen with `new` or keep one past its end, so the methods a screen
// class declares refuse, while it is not running, to be called by name.

namespace runtime {
class ClassInfo;
}
namespace lumen {
class LumState;
}

// The game's current state (being created, or running), or a sub-state that was opened
// and is not closed yet.
bool screenRunning(const lumen::LumState& screen);

// Each method `screen` declares itself (not those it inherits) raises "<Class>.<method>: ..."
// when called through the class registry on an instance that is not running; create, and
// destroy (declared or inherited), raise instead while the screen runs.
void refuseUnlessRunning(runtime::ClassInfo& screen);
