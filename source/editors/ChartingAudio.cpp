// The chart editor's audio: the song's voices and instrumental, and what happens when the
// instrumental reaches its end.

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "platform/Sound.hpp"
#include "source/Conductor.hpp"
#include "source/Paths.hpp"
#include "source/editors/ChartingState.hpp"

using lumen::LumG;
using runtime::Dynamic;
using runtime::Ref;

namespace editors {

void ChartingState::loadSong() {
    if (LumG::sound->music) LumG::sound->music->stop();
    // The old voices would play on beside the new ones, out of reach.
    if (vocals) {
        vocals->stop();
        LumG::sound->get_list()->remove(vocals.get(), true);
    }
    const Ref<platform::Sound> voices =
        Paths::returnSound("songs", Paths::formatToSongPath(currentSongName) + "/Voices");
    vocals = runtime::make<lumen::LumSound>();
    // A missing file comes back as an empty sound, which holds nothing to play.
    if (voices && voices->length() > 0) {
        vocals->loadEmbedded(Dynamic(voices));
        LumG::sound->get_list()->add(vocals.get());
    }
    generateSong();
    lumen::LumSound* music = LumG::sound->music.get();
    music->pause();
    Conductor::songPosition = sectionStartTime();
    music->set_time(Conductor::songPosition);
}

void ChartingState::generateSong() {
    LumG::sound->playMusic(
        Dynamic(Paths::returnSound("songs", Paths::formatToSongPath(currentSongName) + "/Inst")), 0.6);
    lumen::LumSound* music = LumG::sound->music.get();
    if (instVolume) music->set_volume(instVolume->value);
    if (check_mute_inst && check_mute_inst->checked) music->set_volume(0);
    // The music outlives the editor: the handler holds it, and does nothing once it was left.
    Ref<ChartingState> self(this);
    music->onComplete = [self] {
        if (LumG::get_state() == self.get()) self->onMusicComplete();
    };
}

void ChartingState::onMusicComplete() {
    lumen::LumSound* music = LumG::sound->music.get();
    if (music) music->pause();
    Conductor::songPosition = 0;
    if (vocals) {
        vocals->pause();
        vocals->set_time(0);
    }
    changeSection();
    curSec = 0;
    updateGrid();
    updateSectionUI();
    vocals->play();
}

}  // namespace editors
