/*
 * Resolves the key to a sound through Paths and plays it at the given volume.
 */
#include "source/MenuSound.hpp"

#include "lumen/LumG.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "platform/Sound.hpp"
#include "source/Paths.hpp"

void playMenuSound(const std::string& key, double volume) {
    if (lumen::LumG::sound) lumen::LumG::sound->play(runtime::Dynamic(Paths::sound(key)), volume);
}
