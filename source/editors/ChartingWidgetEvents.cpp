// The chart editor's widget event hook: the Section tab's flags, the named steppers and four
// text inputs write their values straight into the chart as the user changes them.

#include <cmath>
#include <string>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Reflect.hpp"
#include "source/Conductor.hpp"
#include "source/editors/ChartRows.hpp"
#include "source/editors/ChartingState.hpp"

namespace editors {

using runtime::Dynamic;

namespace {

// The section record at curSec, or null when the chart has none there.
Dynamic currentSection(const Dynamic& song) {
    Dynamic section = rows::at(rows::field(song, "notes"), ChartingState::curSec);
    // Anything that is not a record or an instance, such as a null entry in the notes list, comes
    // back as a null Dynamic, so callers have one case to test.
    return section.isRecord() || section.isInstance() ? section : Dynamic();
}

// A missing section drops the edit without a word, which lets the event hook pass on
// currentSection's result unchecked.
void setSectionField(const Dynamic& section, const char* name, const Dynamic& value) {
    if (!section.isNull()) runtime::Reflect::setField(section, name, value);
}

}  // namespace

// Picks the branch by event id, then tells widgets apart by label text for check boxes, by name
// for steppers and by pointer for text inputs. A label or stepper name changed in the interface
// must be changed here too, since an unknown one is ignored.
void ChartingState::getEvent(const std::string& id, runtime::Object* sender, const Dynamic& /*data*/,
                             const Dynamic& /*params*/) {
    if (id == lumen::LumUICheckBox::CLICK_EVENT) {
        auto* check = dynamic_cast<lumen::LumUICheckBox*>(sender);
        if (!check || !check->getLabel()) return;
        const std::string& label = check->getLabel()->text;
        const Dynamic section = currentSection(_song);
        const bool checked = check->checked;
        if (label == "Must hit section") {
            setSectionField(section, "mustHitSection", checked);
            updateGrid();
            updateHeads();
        } else if (label == "GF section") {
            setSectionField(section, "gfSection", checked);
            updateGrid();
            updateHeads();
        } else if (label == "Change BPM") {
            setSectionField(section, "changeBPM", checked);
        } else if (label == "Alt Animation") {
            setSectionField(section, "altAnim", checked);
        }
    } else if (id == lumen::LumUINumericStepper::CHANGE_EVENT) {
        auto* stepper = dynamic_cast<lumen::LumUINumericStepper*>(sender);
        if (!stepper || !stepper->name) return;
        const std::string& wname = *stepper->name;
        const double value = stepper->value;
        if (wname == "section_beats") {
            setSectionField(currentSection(_song), "sectionBeats", value);
            reloadGridLayer();
        } else if (wname == "song_speed") {
            runtime::Reflect::setField(_song, "speed", value);
        } else if (wname == "song_bpm") {
            // The song is mapped for tempo changes first and changeBPM runs after it, with the
            // stepper's own value.
            tempBpm = value;
            Conductor::mapBPMChanges(_song);
            Conductor::changeBPM(value);
        } else if (wname == "note_susLength") {
            // The length sits at index 2 of the selected note. A selection with null there is left
            // alone, so the stepper cannot give a length to an entry that has none.
            if (rows::items(curSelectedNote) && !rows::at(curSelectedNote, 2).isNull()) {
                curSelectedNote.arr().set(2, value);
                updateGrid();
            }
        } else if (wname == "section_bpm") {
            setSectionField(currentSection(_song), "bpm", value);
            updateGrid();
        } else if (wname == "inst_volume") {
            // Either the sound front end or its music may be null; the volume change is then
            // dropped. The volume is not stored in the chart.
            if (lumen::LumG::sound && lumen::LumG::sound->music) lumen::LumG::sound->music->set_volume(value);
        } else if (wname == "voices_volume") {
            if (vocals) vocals->set_volume(value);
        }
    } else if (id == lumen::LumUIInputText::CHANGE_EVENT) {
        auto* input = dynamic_cast<lumen::LumUIInputText*>(sender);
        if (!input) return;
        // The splash skin belongs to the song, so it is handled before the test for a selected
        // note, which would otherwise block it.
        if (input == noteSplashesInputText.get()) {
            runtime::Reflect::setField(_song, "splashSkin", input->text);
            return;
        }
        if (!rows::items(curSelectedNote)) return;
        if (input == value1InputText.get() || input == value2InputText.get()) {
            // For an event, index 1 of the selection is a list of entries and curEventSelected
            // picks one. In that entry the first value box writes slot 1 and the second writes
            // slot 2.
            const Dynamic shown = rows::at(rows::at(curSelectedNote, 1), curEventSelected);
            if (!rows::items(shown)) return;
            shown.arr().set(input == value1InputText.get() ? 1 : 2, Dynamic(input->text));
            updateGrid();
        } else if (input == strumTimeInputText.get()) {
            double time = runtime::parseFloatPrefix(input->text);
            // An endless time could not be written to a chart file.
            if (!std::isfinite(time)) time = 0;
            curSelectedNote.arr().set(0, time);
            updateGrid();
        }
    }
}

}  // namespace editors
