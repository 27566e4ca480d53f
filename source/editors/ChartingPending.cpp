// Stand-ins for the chart editor's operations whose own files have not landed yet, so that the
// class links meanwhile. Each goes when its file arrives.

#include "source/editors/ChartingState.hpp"

using runtime::Dynamic;

namespace editors {

void ChartingState::update(double elapsed) { MusicBeatState::update(elapsed); }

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
