#include "source/options/OptionsState.hpp"

#include "lumen/LumG.hpp"
#include "platform/Sound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Controls.hpp"
#include "source/MainMenuState.hpp"
#include "source/Paths.hpp"

namespace options {

OptionsState::OptionsState(lumen::TransitionData* transIn, lumen::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {}

OptionsState::~OptionsState() = default;

void OptionsState::update(double elapsed) {
    Controls* c = get_controls();
    if (!leaving && c && c->get_BACK()) {
        leaving = true;
        if (lumen::LumG::sound) lumen::LumG::sound->play(runtime::Dynamic(Paths::sound("cancelMenu")));
        ClientPrefs::saveSettings();
        MusicBeatState::switchState(runtime::make<MainMenuState>().get());
    }
    MusicBeatState::update(elapsed);
}

}  // namespace options

RT_REFLECT(options::OptionsState, "options.OptionsState", MusicBeatState) {
    b.constructor<>().method("update", &options::OptionsState::update, runtime::arg("elapsed"));
}
