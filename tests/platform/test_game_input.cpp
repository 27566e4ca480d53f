// Virtual controllers plugged and unplugged through SDL reach the game-input object as
// device events, and their controls read back in the controller layout.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/GameInput.hpp"
#include "support/VirtualPad.hpp"

namespace {

using platform::GameInput;
using platform::GameInputDevice;
using platform::GameInputEvent;

// The constructor registers for both event types and the destructor removes the two listeners by
// id. The lambdas capture this, so a listener left behind would write into a dead log, and a
// copied Recorder would not receive events.
struct Recorder {
    std::vector<std::string> log;
    std::vector<platform::ListenerId> ids;
    Recorder() {
        auto& in = GameInput::instance();
        for (const char* type : {GameInput::DEVICE_ADDED, GameInput::DEVICE_REMOVED})
            ids.push_back(in.addEventListener(type, [this](platform::Event& e) {
                auto* g = e.as<GameInputEvent>();
                // A fatal assertion returns from the lambda alone, so a wrong event type skips the
                // log line instead of reading through null.
                ASSERT_NE(g, nullptr);
                log.push_back(e.type + ":" + g->device->name());
            }));
    }
    ~Recorder() {
        for (auto id : ids) GameInput::instance().removeEventListener(id);
    }
};

// Returns the slot of the named device, or -1. An unplugged device leaves a null slot in the
// middle of the range, hence the null check before name().
int indexOf(const std::string& name) {
    auto& in = GameInput::instance();
    for (int i = 0; i < in.numDevices(); ++i)
        if (in.getDeviceAt(i) && in.getDeviceAt(i)->name() == name) return i;
    return -1;
}

TEST(GameInput, PlugAndUnplugAnnounceTheDeviceAndKeepOtherIndexes) {
    Recorder rec;
    auto a = std::make_unique<bmtest::VirtualPad>("Pad A");
    auto b = std::make_unique<bmtest::VirtualPad>("Pad B");
    bmtest::pumpGameInput();
    ASSERT_EQ(rec.log, (std::vector<std::string>{"deviceAdded:Pad A", "deviceAdded:Pad B"}));
    // The slots are looked up by name, since nothing here fixes them at 0 and 1.
    const int ia = indexOf("Pad A"), ib = indexOf("Pad B");
    ASSERT_GE(ia, 0);
    ASSERT_GT(ib, ia);
    GameInputDevice* devA = GameInput::instance().getDeviceAt(ia);
    // Six axes fill controls 0 to 5 and fifteen buttons fill 6 to 20, which makes 21.
    EXPECT_EQ(devA->numControls(), 21);

    // Pad A is detached while its object lives on, whereas Pad B is later destroyed. Both ways
    // must announce a removal.
    a->detach();
    bmtest::pumpGameInput();
    EXPECT_EQ(rec.log.back(), "deviceRemoved:Pad A");
    EXPECT_EQ(GameInput::instance().getDeviceAt(ia), nullptr);
    EXPECT_EQ(indexOf("Pad B"), ib);

    // The next device fills the hole.
    bmtest::VirtualPad c("Pad C");
    bmtest::pumpGameInput();
    EXPECT_EQ(indexOf("Pad C"), ia);
    b.reset();
    bmtest::pumpGameInput();
    EXPECT_EQ(rec.log.back(), "deviceRemoved:Pad B");
}

TEST(GameInput, ControlsReadInTheControllerLayout) {
    bmtest::VirtualPad pad("Layout Pad");
    bmtest::pumpGameInput();
    GameInputDevice* dev = GameInput::instance().getDeviceAt(indexOf("Layout Pad"));
    ASSERT_NE(dev, nullptr);
    pad.setAxis(0, -1.0);
    pad.setAxis(3, 0.5);
    pad.setButton(0, true);   // A
    pad.setButton(14, true);  // d-pad right
    bmtest::pumpGameInput();
    EXPECT_DOUBLE_EQ(dev->getControlAt(0)->value(), -1.0);
    // The axis travels as a 16-bit integer, so 0.5 may come back one step off, about 3e-5. The
    // extreme -1.0 is exact.
    EXPECT_NEAR(dev->getControlAt(3)->value(), 0.5, 1e-4);
    EXPECT_EQ(dev->getControlAt(6)->value(), 1.0);
    EXPECT_EQ(dev->getControlAt(7)->value(), 0.0);
    EXPECT_EQ(dev->getControlAt(20)->value(), 1.0);
    EXPECT_EQ(dev->getControlAt(21), nullptr);
    EXPECT_EQ(dev->controlValue(-1), 0.0);
    pad.setAxis(4, 1.0);
    bmtest::pumpGameInput();
    EXPECT_NEAR(dev->getControlAt(4)->value(), 1.0, 1e-4);

}

}  // namespace
