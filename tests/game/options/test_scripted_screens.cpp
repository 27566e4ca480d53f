// No options entry leads to the note colours menu or the calibration screen: a mod's script
// reaches them by class name. Here a play screen's Lua script opens both through inline code,
// and the delay set on the calibration screen moves the judging of a press by as much.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "OptionsPlay.hpp"
#include "source/TambleLua.hpp"
#include "source/options/NoteOffsetState.hpp"
#include "source/options/NotesSubState.hpp"
#include "source/options/OptionsState.hpp"

using lumen::LumG;

namespace {

constexpr const char* kOpener = R"(
function openColours()
  addHaxeLibrary('NotesSubState', 'options')
  runHaxeCode('game.openSubState(new NotesSubState());')
end
function openCalibration()
  addHaxeLibrary('NoteOffsetState', 'options')
  addHaxeLibrary('MusicBeatState')
  runHaxeCode('MusicBeatState.switchState(new NoteOffsetState());')
end
)";

class ModOpensScreens : public optstest::OptionsPlay {
protected:
    void TearDown() override {
        script = nullptr;
        options::NotesSubState::curSelected = 0;
        options::NotesSubState::typeSelected = 0;
        OptionsPlay::TearDown();
    }
    TambleLua* attach() {
        std::filesystem::create_directories("mods/scripts");
        std::ofstream("mods/scripts/opener.lua") << kOpener;
        script = runtime::make<TambleLua>("mods/scripts/opener.lua");
        ps->luaArray.push_back(script);
        return script.get();
    }
    template <class S>
    S* stateAs() const {
        return dynamic_cast<S*>(game->_state.get());
    }
    template <class S>
    S* waitFor(int frames) {
        for (int i = 0; i < frames && !stateAs<S>(); ++i) frame();
        return stateAs<S>();
    }
    runtime::Ref<TambleLua> script;
};

TEST_F(ModOpensScreens, BothScreensOpenByNameAndTheDelayShiftsTheJudging) {
    ClientPrefs::noteOffset = 0;
    // Without a delay: on time is "sick", 60 ms late only "good".
    Note* onTime = note(1000, 0);
    tapAt("A", 1000);
    EXPECT_EQ(onTime->rating, "sick");
    Note* late = note(1400, 0);
    tapAt("A", 1460);
    EXPECT_EQ(late->rating, "good");

    ASSERT_TRUE(attach()->lua);
    script->call("openColours");
    frame();
    auto* colours = dynamic_cast<options::NotesSubState*>(ps->subState.get());
    ASSERT_NE(colours, nullptr) << "the note colours menu did not open";
    EXPECT_EQ(colours->grpNotes->members.size(), 4u);
    tapKey("Escape");
    EXPECT_EQ(ps->subState, nullptr);

    lumen::LumTransitionableState::skipNextTransIn = true;
    lumen::LumTransitionableState::skipNextTransOut = true;
    script->call("openCalibration");
    auto* calibration = waitFor<options::NoteOffsetState>(30);
    ASSERT_NE(calibration, nullptr) << "the calibration screen did not open";
    ps->unregisterKeyHandlers();
    ps = nullptr;
    script = nullptr;

    tapKey("Return");  // to the delay
    ASSERT_FALSE(calibration->onComboMenu);
    holdKey("Right", 66);  // a press, half a second, then 100 ms a second
    const int32_t delay = ClientPrefs::noteOffset;
    ASSERT_GT(delay, 50);
    ASSERT_LT(delay, 80);
    lumen::LumTransitionableState::skipNextTransIn = true;
    lumen::LumTransitionableState::skipNextTransOut = true;
    tapKey("Escape");
    ASSERT_NE(waitFor<options::OptionsState>(60), nullptr);
    EXPECT_EQ(ClientPrefs::noteOffset, delay);

    rebuildPlay();
    Conductor::changeBPM(150);
    // No music here: the menu music would drive the song clock that the presses set.
    if (LumG::sound->music) LumG::sound->music->stop();
    LumG::sound->music = nullptr;
    // The same presses against the same chart times: each is judged `delay` ms earlier.
    Note* shifted = note(1000, 0);
    EXPECT_DOUBLE_EQ(shifted->strumTime, 1000 + delay);
    tapAt("A", 1000 + delay);
    EXPECT_TRUE(shifted->wasGoodHit);
    EXPECT_EQ(shifted->rating, "sick");
    Note* early = note(1400, 0);
    tapAt("A", 1400);
    EXPECT_TRUE(early->wasGoodHit);
    EXPECT_EQ(early->rating, "good");
    ClientPrefs::noteOffset = 0;
}

}  // namespace
