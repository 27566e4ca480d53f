// The chart editor's Charting tab: the editor's own working options (metronome, waveform,
// volumes and mutes, hit sounds, vortex mode, wheel snapping, warnings, autoscroll, rate).
// Nine of its boxes are kept in the main save slot; the slot is not flushed here.

#include <string>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUISlider.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/util/LumSave.hpp"
#include "source/editors/ChartRows.hpp"
#include "source/editors/ChartingState.hpp"

using lumen::LumG;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace editors {

namespace {

// Builds the Charting tab's widgets and ties them to the save slot, the sounds and the editor's
// own fields. A kept box starts from storedFlag(), and its callback writes the new state back with
// storeFlag(). Both go through slotData(), which yields null when no usable slot is bound, so the
// tab still works then but remembers nothing. Widgets are made first, partly placed relative to
// one another, and then added to the tab, which joins the editor's tab menu at the end.
Dynamic slotData() { return LumG::save && LumG::save->data.isRecord() ? LumG::save->data : Dynamic(); }

// The stored flag; an absent one is stored as false first.
bool storedFlag(const char* key) {
    // After this the key exists in a bound slot; a value already stored is left as it is. Setting
    // through this value reaches the slot because the record is shared, not copied.
    const Dynamic data = slotData();
    if (!data.isNull() && data.rec().get(key).isNull()) data.rec().set(key, false);
    return rows::savedFlag(key);
}

void storeFlag(const char* key, bool value) {
    // Without a bound slot the new value is dropped silently.
    const Dynamic data = slotData();
    if (!data.isNull()) data.rec().set(key, value);
}

// The two empty values stand where the box's own graphics could be given. The label width is 100
// unless the caller passes another.
Ref<lumen::LumUICheckBox> box(double x, double y, const char* label, int32_t labelWidth = 100) {
    return make<lumen::LumUICheckBox>(x, y, Dynamic(), Dynamic(), std::string(label), labelWidth);
}

}  // namespace

void ChartingState::addChartingUI() {
    auto tab = make<lumen::LumUI>(nullptr, UI_box.get());
    tab->name = "Charting";

    waveformUseInstrumental = box(10, 90, "Waveform for Instrumental");
    waveformUseInstrumental->set_checked(storedFlag("chart_waveformInst"));
    // The two waveform boxes exclude each other: ticking one unticks the other on screen and in
    // the slot. Both flags are stored before updateWaveform() so that it finds them settled.
    // Unticking this box leaves both off. The callback uses waveformUseVoices, which is created
    // just below, so it must not run before that.
    waveformUseInstrumental->callback = [this] {
        waveformUseVoices->set_checked(false);
        storeFlag("chart_waveformVoices", false);
        storeFlag("chart_waveformInst", waveformUseInstrumental->checked);
        updateWaveform();
    };

    // Placed from its neighbour, at x = 10 + 120 = 130 on the same row, so moving the first box
    // moves this one too.
    waveformUseVoices = box(waveformUseInstrumental->x + 120, waveformUseInstrumental->y, "Waveform for Voices");
    waveformUseVoices->set_checked(storedFlag("chart_waveformVoices"));
    waveformUseVoices->callback = [this] {
        waveformUseInstrumental->set_checked(false);
        storeFlag("chart_waveformInst", false);
        storeFlag("chart_waveformVoices", waveformUseVoices->checked);
        updateWaveform();
    };

    check_mute_inst = box(10, 310, "Mute Instrumental (in editor)");
    check_mute_inst->set_checked(false);
    check_mute_inst->callback = [this] {
        // The music is looked up at the click rather than captured, because loading a song can
        // replace it or there may be none.
        if (lumen::LumSound* m = rows::music()) m->set_volume(check_mute_inst->checked ? 0 : 1);
    };

    mouseScrollingQuant = box(10, 200, "Mouse Scrolling Quantization");
    mouseScrollingQuant->set_checked(storedFlag("mouseScrollingQuant"));
    mouseScrollingQuant->callback = [this] {
        storeFlag("mouseScrollingQuant", mouseScrollingQuant->checked);
        // The working field is read back from the slot, not from the box, so without a bound slot
        // it stays false even when the box is ticked. The vortex and warnings boxes work the same
        // way.
        mouseQuant = storedFlag("mouseScrollingQuant");
    };

    check_vortex = box(10, 160, "Vortex Editor (BETA)");
    check_vortex->set_checked(storedFlag("chart_vortex"));
    check_vortex->callback = [this] {
        storeFlag("chart_vortex", check_vortex->checked);
        // The field must be updated before the grid layer is rebuilt, or the rebuild would still
        // see the old mode.
        vortex = storedFlag("chart_vortex");
        reloadGridLayer();
    };

    check_warnings = box(10, 120, "Ignore Progress Warnings");
    check_warnings->set_checked(storedFlag("ignoreWarnings"));
    check_warnings->callback = [this] {
        storeFlag("ignoreWarnings", check_warnings->checked);
        ignoreWarnings = storedFlag("ignoreWarnings");
    };

    auto check_mute_vocals = box(check_mute_inst->x + 120, check_mute_inst->y, "Mute Vocals (in editor)");
    check_mute_vocals->set_checked(false);
    // A plain pointer is captured because the callback is stored in this same box; a counted
    // reference would make the box keep itself alive.
    lumen::LumUICheckBox* muteVocals = check_mute_vocals.get();
    check_mute_vocals->callback = [this, muteVocals] {
        if (vocals) vocals->set_volume(muteVocals->checked ? 0 : 1);
    };

    // One row under the mute boxes: y = 310 + 30 = 340.
    playSoundBf = box(check_mute_inst->x, check_mute_vocals->y + 30, "Play Sound (Boyfriend notes)");
    playSoundBf->set_checked(storedFlag("chart_playSoundBf"));
    playSoundBf->callback = [this] { storeFlag("chart_playSoundBf", playSoundBf->checked); };

    playSoundDad = box(check_mute_inst->x + 120, playSoundBf->y, "Play Sound (Opponent notes)");
    playSoundDad->set_checked(storedFlag("chart_playSoundDad"));
    playSoundDad->callback = [this] { storeFlag("chart_playSoundDad", playSoundDad->checked); };

    metronome = box(10, 15, "Metronome Enabled");
    metronome->set_checked(storedFlag("chart_metronome"));
    metronome->callback = [this] { storeFlag("chart_metronome", metronome->checked); };

    // A chart value that is no record gives a starting tempo of 0.
    const double songBpm = _song.isRecord() ? _song.rec().get("bpm").toFloat() : 0;
    metronomeStepper = make<lumen::LumUINumericStepper>(15, 55, 5, songBpm, 1, 1500, 1);
    metronomeOffsetStepper =
        make<lumen::LumUINumericStepper>(metronomeStepper->x + 100, metronomeStepper->y, 25, 0, 0, 1000, 1);
    // The four steppers of this tab join the shared list, so typing in them can be told apart from
    // editor shortcuts.
    blockPressWhileTypingOnStepper.push_back(metronomeStepper);
    blockPressWhileTypingOnStepper.push_back(metronomeOffsetStepper);

    disableAutoScrolling = box(metronome->x + 120, metronome->y, "Disable Autoscroll (Not Recommended)", 120);
    disableAutoScrolling->set_checked(storedFlag("chart_noAutoScroll"));
    disableAutoScrolling->callback = [this] { storeFlag("chart_noAutoScroll", disableAutoScrolling->checked); };

    lumen::LumSound* inst = rows::music();
    instVolume = make<lumen::LumUINumericStepper>(metronomeStepper->x, 270, 0.1, 1, 0, 1, 1);
    // Shows the volume the music really has at this moment, or full volume while there is none.
    // The voices stepper does the same with the vocals.
    instVolume->set_value(inst ? inst->get_volume() : 1);
    // The steppers have no callbacks here; the name is what tells this one from the others.
    instVolume->name = "inst_volume";
    blockPressWhileTypingOnStepper.push_back(instVolume);

    voicesVolume = make<lumen::LumUINumericStepper>(instVolume->x + 100, instVolume->y, 0.1, 1, 0, 1, 1);
    voicesVolume->set_value(vocals ? vocals->get_volume() : 1);
    voicesVolume->name = "voices_volume";
    blockPressWhileTypingOnStepper.push_back(voicesVolume);

    // The slider reaches the field through its name as text, so renaming playbackSpeed means
    // changing this string too; the compiler will not notice.
    sliderRate = make<lumen::LumUISlider>(Dynamic::instance(this), "playbackSpeed", 120, 120, 0.5, 3, 150, 15, 5,
                                          int32_t(0xFFFFFFFF), int32_t(0xFF000000));
    if (sliderRate->nameLabel) sliderRate->nameLabel->set_text("Playback Rate");
    tab->add(sliderRate.get());

    // Puts a caption 15 pixels above its stepper: the one at y = 55 gets its text at y = 40. It
    // reads the stepper's position, so the stepper must already exist.
    const auto label = [&](const lumen::LumUINumericStepper& under, const char* text) {
        tab->add(make<lumen::LumText>(under.x, under.y - 15, 0, std::string(text)).get());
    };
    label(*metronomeStepper, "BPM:");
    label(*metronomeOffsetStepper, "Offset (ms):");
    label(*instVolume, "Inst Volume");
    label(*voicesVolume, "Voices Volume");

    // The slider and the captions were added above; a new widget must be listed here or it will
    // not appear. The local mute box for the vocals is also handed to the tab here.
    for (lumen::LumSprite* widget :
         std::initializer_list<lumen::LumSprite*>{metronome.get(), disableAutoScrolling.get(), metronomeStepper.get(),
                                                  metronomeOffsetStepper.get(), waveformUseInstrumental.get(),
                                                  waveformUseVoices.get(), instVolume.get(), voicesVolume.get(),
                                                  check_mute_inst.get(), check_mute_vocals.get(), check_vortex.get(),
                                                  mouseScrollingQuant.get(), check_warnings.get(), playSoundBf.get(),
                                                  playSoundDad.get()})
        tab->add(widget);

    UI_box->addGroup(tab.get());
}

}  // namespace editors
