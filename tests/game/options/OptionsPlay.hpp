#pragma once
// The play screen (lanes, judging, notes) with the options sub-menus opened over it, as a
// player goes from a menu back into a song: a fresh play screen takes the bindings, the note
// colours and the note delay as its set-up takes them.

#include <string>

#include "game/play/judge/JudgeWindow.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"

namespace optstest {

class OptionsPlay : public judgetest::JudgeWindow {
protected:
    // A new play screen in place of the current state.
    void rebuildPlay() {
        kept.clear();
        if (ps) ps->unregisterKeyHandlers();
        lumen::LumTransitionableState::skipNextTransIn = true;
        lumen::LumTransitionableState::skipNextTransOut = true;
        ps = runtime::make<judgetest::HandBuiltPlay>();
        lumen::LumG::switchState(ps.get());
        frame();
        build();
    }
    void tapKey(const char* key) {
        bmtest::pushNamedKeyDown(key);
        frame();
        bmtest::pushNamedKeyUp(key);
        frame();
    }
    // A key held down over `frames` frames, then let go.
    void holdKey(const char* key, int frames) {
        bmtest::pushNamedKeyDown(key);
        for (int i = 0; i < frames; ++i) frame();
        bmtest::pushNamedKeyUp(key);
        frame();
    }
};

}  // namespace optstest
