#pragma once
// A 1280 x 720 game without a window whose frames are variable steps of a fixed length, so
// that effect time is counted exactly, and a transitionable state that logs its life. Each
// test starts with the transition class-wide values cleared.

#include <gtest/gtest.h>

#include <string>

#include "../../EngineHarness.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/addons/transition/Transition.hpp"
#include "lumen/addons/transition/TransitionData.hpp"
#include "lumen/addons/transition/TransitionStatus.hpp"

namespace lumen::test {

class Scene : public LumTransitionableState {
    RT_CLASS(Scene)
public:
    explicit Scene(TransitionData* in = nullptr, TransitionData* out = nullptr, std::string n = "scene")
        : LumTransitionableState(in, out), name(std::move(n)) {}
    std::string name;
    void create() override {
        logEvent(name + ".create");
        LumTransitionableState::create();
    }
    void destroy() override {
        logEvent(name + ".destroy");
        LumTransitionableState::destroy();
    }
};

inline void clearTransitionDefaults() {
    LumTransitionableState::defaultTransIn = nullptr;
    LumTransitionableState::defaultTransOut = nullptr;
    LumTransitionableState::skipNextTransIn = false;
    LumTransitionableState::skipNextTransOut = false;
}

class TransitionHarness : public EngineHarness {
protected:
    static constexpr int kFrameMs = 125;  // every step's elapsed is 0.125 s, exact in binary

    void SetUp() override {
        EngineHarness::SetUp();
        clearTransitionDefaults();
    }
    void TearDown() override {
        clearTransitionDefaults();
        EngineHarness::TearDown();
    }

    // The game started on a plain scene, its first frame run.
    Scene& begin() {
        start(&Scene::staticClass());
        frame(kFrameMs);
        LumG::fixedTimestep = false;
        LumG::maxElapsed = 1;
        return *current<Scene>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame(kFrameMs);
    }
    // The open transition sub-state of the current state, or null.
    Transition* openTransition() const {
        LumState* s = current();
        return s ? dynamic_cast<Transition*>(s->subState.get()) : nullptr;
    }
};

}  // namespace lumen::test
