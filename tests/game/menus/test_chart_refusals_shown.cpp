// A chart the portrait free play cannot play for what its events ask is refused with the
// reason shown on the menu, which still answers; the game's own chart with a hold past its
// last section but within the instrumental plays.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/ShownErrors.hpp"
#include "game/menus/ListMenuFixture.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "source/FreeplayNew.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "platform/SoundDevice.hpp"
#include "source/Note.hpp"
#include "source/PlayState.hpp"
#include "support/ChildProcess.hpp"
#include "support/CutRizavu.hpp"

namespace {

using runtime::Dynamic;

class ChartRefusalsShown : public shownerrors::ShownErrorsWindow<listmenu::ListMenuWindow> {
protected:
    // The game's own chart, changed by `change`, as the mod's copy.
    template <class F>
    void modRizavu(F&& change) {
        const Dynamic root = runtime::parseJson(runtime::readWholeFile("assets/data/rizavu/rizavu.json"));
        change(root.rec().get("song"));
        put("mods/data/rizavu/rizavu.json", runtime::stringifyJson(root));
    }
    FreeplayNew* enterFirstSong() {
        FreeplayNew* menu = open<FreeplayNew>();
        if (!menu) return nullptr;
        settle(50);
        tap("Return");
        for (int i = 0; i < 70 && menu->isEntering; ++i) frame();  // the one-second flicker
        return menu;
    }
    // The first song entered from free play starts with no error and no refusal of its holds;
    // its play screen, or null.
    PlayState* entersAndPlays() {
        FreeplayNew* menu = enterFirstSong();
        EXPECT_NE(menu, nullptr);
        if (!menu) return nullptr;
        EXPECT_FALSE(traced("[ERROR]"));
        EXPECT_GE(waitFor<PlayState>(300), 0);
        PlayState* play = state<PlayState>();
        if (!play) return nullptr;
        settle(5);
        EXPECT_FALSE(play->setUpFailed);
        EXPECT_FALSE(traced("longer than the song"));
        return play;
    }
};

TEST_F(ChartRefusalsShown, EventsPastTheBoundAreShownWhenTheMenuComesBack) {
    modRizavu([](const Dynamic& chart) {
        auto& rows = chart.rec().get("events").arr().items;
        rows.clear();
        for (int k = 0; k < 100000; ++k)
            rows.push_back(Dynamic::array(
                {Dynamic(1e6 + k), Dynamic::array({Dynamic::array({Dynamic("Rob"), Dynamic(""), Dynamic("")})})}));
    });
    FreeplayNew* menu = enterFirstSong();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->isEntering) << "the menu did not come back";
    ASSERT_EQ(state<FreeplayNew>(), menu);
    expectShownThenGone(menu->onScreenTrace, "holds 100,000 events; at most 75,000 are played",
                        "portrait_free_play_too_many_events");
    tap("Right");
    EXPECT_EQ(menu->curFocusedIdx, 1) << "the menu still answers";
}

TEST_F(ChartRefusalsShown, AHoldPastTheLastSectionWithinTheInstrumentalPlays) {
    put("mods/data/rizavu/rizavu.json", bmtest::cutRizavu("Rizavu"));
    ASSERT_NE(entersAndPlays(), nullptr);
}

// With no sound device at all the instrumental's length still comes from its file, and the same
// chart plays. OpenAL picks its driver once a process, so the game starts again for it, with a
// driver that does not exist.
constexpr const char* kNoDeviceChild = "BM_REFUSALS_NO_DEVICE_CHILD";

TEST_F(ChartRefusalsShown, WithNoSoundDeviceAHoldWithinTheInstrumentalPlays) {
    const bmtest::ChildResult child =
        bmtest::runTestInChild("ChartRefusalsShown.PlayedWithNoSoundDevice", "ALSOFT_DRIVERS",
                               {"ALSOFT_DRIVERS=bm-no-device", std::string(kNoDeviceChild) + "=1"},
                               folder_ + "/no_device.log");
    ASSERT_EQ(child.status, 0) << child.output;
    ASSERT_NE(child.output.find("[  PASSED  ] 1 test."), std::string::npos) << child.output;  // ran, not skipped
}

TEST_F(ChartRefusalsShown, PlayedWithNoSoundDevice) {
    if (!std::getenv(kNoDeviceChild)) GTEST_SKIP() << "runs only as the start WithNoSoundDevice... makes";
    put("mods/data/rizavu/rizavu.json", bmtest::cutRizavu("Rizavu"));
    lumen::LumG::sound->play(Dynamic(Paths::sound("scrollMenu")));  // the device is looked for
    EXPECT_FALSE(platform::SoundDevice::available());
    EXPECT_TRUE(traced("no audio device could be opened; the game runs silent"));
    PlayState* play = entersAndPlays();
    ASSERT_NE(play, nullptr);
    bool held = false;
    for (const auto& n : play->unspawnNotes) held = held || (n && n->sustainLength == 20000);
    EXPECT_TRUE(held) << "the hold is played";
}

}  // namespace
