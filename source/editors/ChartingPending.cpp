// Stand-ins for the chart editor's operations whose own files have not landed yet, so that the
// class links meanwhile. Each goes when its file arrives.

#include "source/editors/ChartingState.hpp"

using runtime::Dynamic;

namespace editors {

void ChartingState::update(double elapsed) { MusicBeatState::update(elapsed); }

}  // namespace editors
