#pragma once
// The real game object stepping the global tween manager: each frame runs exactly one engine
// step whose length is set through the time scale, so tweens see chosen elapsed times.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lumen/EngineHarness.hpp"
#include "lumen/LumState.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/LumTweenManager.hpp"
#include "runtime/Exception.hpp"

namespace lumen::test {

class TweenTest : public EngineHarness {
protected:
    static constexpr double kStep = 0.25;

    void SetUp() override {
        EngineHarness::SetUp();
        start(&LumState::staticClass(), 4, 4);
        global = LumTween::globalManager.get();
        ASSERT_NE(global, nullptr);
    }

    void advance(double seconds) {
        LumG::timeScale = seconds / kStep;
        frame(250);
        ASSERT_DOUBLE_EQ(LumG::elapsed, seconds);
    }

    // A callback that logs "<name>" each time it runs.
    TweenCallback logging(std::string name) {
        return TweenCallback([this, name](LumTween*) { log.push_back(name); });
    }

    // The text of the error `f` raises.
    static std::string errorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const runtime::Exception& e) {
            return e.what();
        }
        return "(no error)";
    }

    static std::vector<LumTween*> listOf(const LumTweenManager& m) {
        std::vector<LumTween*> out;
        for (const auto& t : m._tweens) out.push_back(t.get());
        return out;
    }

    LumTweenManager* global = nullptr;
    std::vector<std::string> log;
};

}  // namespace lumen::test
