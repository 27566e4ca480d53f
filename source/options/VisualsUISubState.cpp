/*
 * Builds a settings menu whose rows are tied to preferences by setting name, then lays the list
 * out once they have been added. A change to the frame-rate row calls back into this class, which
 * copies the preference to the on-screen counter. The pause-music handler acts on the live music
 * and raises changedMusic; destroy reads that flag to decide whether the menu track has to be
 * started again.
 */
#include "source/options/VisualsUISubState.hpp"

#include "lumen/LumG.hpp"
#include "lumen/system/LumSound.hpp"
#include "platform/Sound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Main.hpp"
#include "source/Paths.hpp"
#include "source/openfl/display/FPS.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace options {

VisualsUISubState::VisualsUISubState() : BaseOptionsMenu(Deferred{}) {
    changedMusic = false;
    title = Dynamic("Visuals and UI");
    rpcTitle = Dynamic("Visuals & UI Settings Menu");

    // Hands the row back so that the caller can still attach a change handler after it has joined
    // the list.
    auto flag = [this](const char* name, const char* help, const char* setting, bool fallback) {
        auto row = runtime::make<Option>(name, Dynamic(help), setting, Dynamic("bool"), Dynamic(fallback));
        addOption(row.get());
        return row;
    };
    flag("Note Splashes", "If unchecked, hitting \"Sick!\" notes won't show particles.", "noteSplashes", true);
    flag("Hide HUD", "If checked, hides most HUD elements.", "hideHud", false);
    Dynamic timeBarTypes = Dynamic::array();
    // The choices come from the preference's own range, so menu and preference cannot drift apart.
    // The array ends at a null pointer, and the setting named here must have a range.
    for (const char* const* c = ClientPrefs::rangeOf("timeBarType")->choices; *c; ++c)
        timeBarTypes.arr().items.emplace_back(std::string(*c));
    addOption(runtime::make<Option>("Time Bar:", Dynamic("What should the Time Bar display?"), "timeBarType",
                                    Dynamic("string"), Dynamic("Time Left"), timeBarTypes)
                  .get());
    flag("Flashing Lights", "Uncheck this if you're sensitive to flashing lights!", "flashing", true);
    flag("Camera Zooms", "If unchecked, the camera won't zoom in on a beat hit.", "camZooms", true);
    flag("Score Text Zoom on Hit", "If unchecked, disables the Score text zooming\neverytime you hit a note.",
         "scoreZoom", true);
    auto counter = flag("FPS Counter", "If unchecked, hides FPS Counter.", "showFPS", true);
    counter->onChange = hook(&VisualsUISubState::onChangeFPSCounter);
    flag("Combo Stacking",
         "If unchecked, Ratings and Combo won't stack, saving on System Memory and making them easier to read",
         "comboStacking", true);

    build();
}

VisualsUISubState::~VisualsUISubState() = default;

void VisualsUISubState::onChangeFPSCounter() {
    // Copies the preference, so it must already hold the new value when this hook runs.
    if (Main::fpsVar) Main::fpsVar->visible = ClientPrefs::showFPS;
}

void VisualsUISubState::onChangePauseMusic() {
    if (ClientPrefs::pauseMusic == "None") {
        // Turns the current track down to 0 instead of starting another one.
        if (LumG::sound && LumG::sound->music) LumG::sound->music->set_volume(0);
    } else if (LumG::sound) {
        LumG::sound->playMusic(Dynamic(Paths::music(Paths::formatToSongPath(ClientPrefs::pauseMusic))), 1, true);
    }
    // Raised for "None" too, because the menu music has been silenced then and needs restarting on
    // the way out.
    changedMusic = true;
}

void VisualsUISubState::destroy() {
    if (changedMusic && LumG::sound) LumG::sound->playMusic(Dynamic(Paths::music("freakyMenu")), 1, true);
    // Cleared so that a second destroy does not restart the track.
    changedMusic = false;
    BaseOptionsMenu::destroy();
}

}  // namespace options

RT_REFLECT(options::VisualsUISubState, "options.VisualsUISubState", options::BaseOptionsMenu) {
    using C = options::VisualsUISubState;
    b.constructor<>()
        .field("changedMusic", &C::changedMusic)
        .method("onChangeFPSCounter", &C::onChangeFPSCounter)
        .method("onChangePauseMusic", &C::onChangePauseMusic);
}
