#include "source/PlayState.hpp"

// Set-up, HUD and characters: not built yet.

void PlayState::create() { instance = this; MusicBeatState::create(); }
void PlayState::addCharacterToList(const std::string& /*newCharacter*/, int32_t /*type*/) {}
void PlayState::addBehindGF(lumen::LumObject* /*obj*/) {}
void PlayState::addBehindBF(lumen::LumObject* /*obj*/) {}
void PlayState::addBehindDad(lumen::LumObject* /*obj*/) {}
void PlayState::startCharacterPos(Character* /*character*/, bool /*gfCheck*/) {}
void PlayState::startCharacterLua(const std::string& /*name*/) {}
void PlayState::reloadHealthBarColors() {}
