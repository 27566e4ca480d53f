#include "source/editors/EditorPlayState.hpp"

#include "runtime/ClassBuilder.hpp"
#include "source/LoadingState.hpp"
#include "source/editors/ChartingState.hpp"

namespace editors {

EditorPlayState::EditorPlayState(double start) : startPos(start) {}

EditorPlayState::~EditorPlayState() = default;

// Leaves on its first update, once its fade-in is over, so the two fades don't overlap.
void EditorPlayState::update(double elapsed) {
    MusicBeatState::update(elapsed);
    if (leaving_) return;
    leaving_ = true;
    LoadingState::loadAndSwitchState(runtime::make<ChartingState>().get());
}

}  // namespace editors

RT_REFLECT(editors::EditorPlayState, "editors.EditorPlayState", MusicBeatState) {
    using E = editors::EditorPlayState;
    using runtime::arg;
    b.constructor<double>(arg("startPos", 0.0))
        .field("startPos", &E::startPos)
        .method("update", &E::update, arg("elapsed"));
}
