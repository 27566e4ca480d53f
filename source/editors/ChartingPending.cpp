// Stand-ins for the chart editor's operations whose own files have not landed yet, so that the
// class links meanwhile. Each goes when its file arrives.

#include "lumen/addons/ui/LumUIButton.hpp"
#include "source/Note.hpp"
#include "source/editors/ChartData.hpp"
#include "source/editors/ChartingState.hpp"

using runtime::Dynamic;

namespace editors {

void ChartingState::update(double elapsed) { MusicBeatState::update(elapsed); }
void ChartingState::addNote(const Dynamic&, const Dynamic&, const Dynamic&) {}
void ChartingState::deleteNote(Note*) {}
void ChartingState::doANoteThing(double, int32_t, int32_t) {}
void ChartingState::changeNoteSustain(double) {}
void ChartingState::redo() {}
void ChartingState::undo() {}
void ChartingState::selectNote(Note*) {}
void ChartingState::updateHeads() {}
void ChartingState::strumLineUpdateY() {}
void ChartingState::updateZoom() {}
void ChartingState::loadHealthIconFromCharacter(const std::string&) {}
void ChartingState::setAllLabelsOffset(lumen::LumUIButton*, double, double) {}

void ChartingState::addSongUI() {}
void ChartingState::addSectionUI() {}
void ChartingState::addChartingUI() {}
void ChartingState::updateSectionUI() {}

void ChartingState::addNoteUI() {}
void ChartingState::addEventsUI() {}
void ChartingState::changeEventSelected(int32_t) {}
std::string ChartingState::getEventName(const Dynamic& names) {
    std::string joined;
    if (const auto* list = chartdata::items(names))
        for (size_t i = 0; i < list->size(); ++i) {
            if (i > 0) joined += ", ";
            joined += chartdata::at((*list)[i], 0).toString();
        }
    return joined;
}
void ChartingState::updateNoteUI() {}
void ChartingState::getEvent(const std::string&, runtime::Object*, const Dynamic&, const Dynamic&) {}

void ChartingState::loadSong() {}
void ChartingState::generateSong() {}
void ChartingState::autosaveSong() {}
void ChartingState::clearEvents() {}
void ChartingState::clearSong() {}
void ChartingState::updateWaveform() {}
Dynamic ChartingState::waveformData(const Dynamic&, const Dynamic&, double, double, double, const Dynamic&,
                                    const Dynamic&) {
    return Dynamic();
}
void ChartingState::loadJson(const std::string&) {}
void ChartingState::saveLevel() {}
void ChartingState::saveEvents() {}
void ChartingState::onSaveComplete(const Dynamic&) {}
void ChartingState::onSaveCancel(const Dynamic&) {}
void ChartingState::onSaveError(const Dynamic&) {}

}  // namespace editors
