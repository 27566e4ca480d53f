#pragma once
// A gamepad manager of its own over virtual SDL controllers: plug pads, pump the device
// events, step the manager like the engine does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lumen/input/gamepad/LumGamepad.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"
#include "support/VirtualPad.hpp"

namespace gptest {

class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        bmtest::pumpGameInput();
        manager = runtime::make<lumen::LumGamepadManager>();
    }
    void TearDown() override {
        // The manager goes first: the test body's listeners may point into its finished frame.
        manager->destroy();
        manager = nullptr;
        pads.clear();
        bmtest::pumpGameInput();
    }

    bmtest::VirtualPad& plug(const std::string& name) {
        pads.push_back(std::make_unique<bmtest::VirtualPad>(name));
        bmtest::pumpGameInput();
        return *pads.back();
    }
    // The platform's new readings, then one engine step.
    void step() {
        bmtest::pumpGameInput();
        manager->update();
    }
    lumen::LumGamepad* padNamed(const std::string& name) const {
        for (auto& g : manager->_gamepads)
            if (g && g->get_name() == name) return g.get();
        return nullptr;
    }

    runtime::Ref<lumen::LumGamepadManager> manager;
    std::vector<std::unique_ptr<bmtest::VirtualPad>> pads;
};

}  // namespace gptest
