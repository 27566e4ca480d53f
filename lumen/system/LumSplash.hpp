#pragma once
// The engine's splash state. The logo, the jingle and the fade come with the splash screen
// itself; so far it goes on to nextState at its first update, as it does when its
// animation has ended.

#include "lumen/LumState.hpp"

namespace runtime {
class ClassInfo;
}

namespace lumen {

class LumSplash : public LumState {
    RT_CLASS(LumSplash)
public:
    // The state class shown after the splash; set by the game object.
    static const runtime::ClassInfo* nextState;

    void update(double elapsed) override;

private:
    void onComplete();
    bool done_ = false;
};

}  // namespace lumen
