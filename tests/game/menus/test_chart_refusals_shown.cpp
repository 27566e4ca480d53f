// A chart the portrait free play cannot play for what its events ask is refused with the
// reason shown on the menu, which still answers; the game's own chart with a hold past its
// last section but within the instrumental plays.

#include <gtest/gtest.h>

#include <string>

#include "game/ShownErrors.hpp"
#include "game/menus/ListMenuFixture.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "source/FreeplayNew.hpp"
#include "source/PlayState.hpp"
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
    FreeplayNew* menu = enterFirstSong();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(traced("[ERROR]"));
    ASSERT_GE(waitFor<PlayState>(300), 0);
    PlayState* play = state<PlayState>();
    settle(5);
    EXPECT_FALSE(play->setUpFailed);
    EXPECT_FALSE(traced("longer than the song"));
}

}  // namespace
