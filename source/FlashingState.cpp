/*
 * Shows a full-screen warning and waits for one answer. Accepting turns the flashing setting off,
 * saves it and blinks the text, while going back only fades the text out. Either way the title
 * screen is opened from the effect's completion callback, and the static leftState keeps further
 * key presses from starting a second exit.
 */
#include "source/FlashingState.hpp"

#include "lumen/LumG.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "platform/Sound.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/effects/LumFlicker.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/misc/VarTween.hpp"
#include "lumen/util/LumTimer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Controls.hpp"
#include "source/Paths.hpp"
#include "source/TitleState.hpp"
#include "source/MenuSound.hpp"

using lumen::LumG;
using runtime::Dynamic;

bool FlashingState::leftState = false;
const char* const FlashingState::kWarning =
    "Hey, watch out!\n\n\t\t\tThis Mod contains some flashing lights!\n\n\t\t\tPress ENTER to disable them now or go "
    "to Options Menu.\n\n\t\t\tPress ESCAPE to ignore this message.\n\n\t\t\tYou've been warned!";

FlashingState::FlashingState(lumen::TransitionData* transIn, lumen::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {}

FlashingState::~FlashingState() = default;

void FlashingState::create() {
    MusicBeatState::create();
    auto bg = runtime::make<lumen::LumSprite>();
    bg->makeGraphic(LumG::width, LumG::height, int32_t(0xFF000000));
    add(bg.get());

    warnText = runtime::make<lumen::LumText>(0, 0, LumG::width, std::string(kWarning), 32);
    warnText->setFormat(std::string("VCR OSD Mono"), 32, int32_t(0xFFFFFFFF), std::string("center"));
    // Only the vertical place is set here; the text is as wide as the screen, so its centre
    // alignment does the rest.
    warnText->screenCenter(lumen::LumAxes::Y);
    add(warnText.get());
}

void FlashingState::update(double elapsed) {
    Controls* c = get_controls();
    // From the frame after the answer the keys are ignored, otherwise each press during the effect
    // would start another one with its own state switch.
    if (!leftState && c) {
        // Read first so that BACK wins when both keys arrive in one frame, and the setting is left
        // alone.
        const bool back = c->get_BACK();
        if (back || c->get_ACCEPT()) {
            leftState = true;
            // Set now, ahead of the switchState call that comes later from a callback.
            lumen::LumTransitionableState::skipNextTransIn = true;
            lumen::LumTransitionableState::skipNextTransOut = true;
            if (!back) {
                ClientPrefs::flashing = false;
                ClientPrefs::saveSettings();
                playMenuSound("confirmMenu", 1);
                // One second of blinking and then the half-second timer: the title screen comes
                // about 1.5 seconds after the key.
                lumen::LumFlicker::flicker(warnText.get(), 1, 0.1, false, true, [](lumen::LumFlicker*) {
                    runtime::make<lumen::LumTimer>()->start(0.5, [](lumen::LumTimer*) {
                        MusicBeatState::switchState(runtime::make<TitleState>().get());
                    });
                });
            } else {
                playMenuSound("cancelMenu", 1);
                lumen::TweenOptions options;
                options.onComplete = [](lumen::LumTween*) {
                    MusicBeatState::switchState(runtime::make<TitleState>().get());
                };
                // Fades the text to nothing in one second; the switch waits for onComplete.
                lumen::LumTween::tween(Dynamic::instance(warnText.get()), Dynamic::record({{"alpha", Dynamic(0)}}), 1,
                                       options);
            }
        }
    }
    MusicBeatState::update(elapsed);
}

RT_REFLECT(FlashingState, "FlashingState", MusicBeatState) {
    using F = FlashingState;
    b.constructor<>()
        .staticField("leftState", &F::leftState)
        .field("warnText", &F::warnText)
        .method("create", &F::create)
        .method("update", &F::update, runtime::arg("elapsed"));
}
