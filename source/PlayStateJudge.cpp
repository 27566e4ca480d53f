#include "source/PlayState.hpp"

// Keys, hits, rating, misses: not built yet.

void PlayState::onKeyPress(int32_t /*keyCode*/) {}
void PlayState::onKeyRelease(int32_t /*keyCode*/) {}
int32_t PlayState::getKeyFromEvent(int32_t /*keyCode*/) const { return 0; }
void PlayState::keyShit() {}
std::vector<bool> PlayState::parseKeys(const std::string& /*suffix*/) { return {}; }
bool PlayState::getControl(const std::string& /*key*/) { return false; }
void PlayState::goodNoteHit(Note* /*note*/) {}
void PlayState::StrumPlayAnim(bool /*isDad*/, int32_t /*id*/, double /*time*/) {}
void PlayState::KillNotes() {}
int32_t PlayState::sortHitNotes(Note* /*a*/, Note* /*b*/) { return 0; }
void PlayState::RecalculateRating(bool /*badHit*/) {}
void PlayState::cachePopUpScore() {}
void PlayState::popUpScore(Note* /*note*/) {}
bool PlayState::doDeathCheck(bool /*skipHealthCheck*/) { return false; }
void PlayState::noteMiss(Note* /*daNote*/) {}
void PlayState::noteMissPress(int32_t /*direction*/) {}
void PlayState::opponentNoteHit(Note* /*note*/) {}
void PlayState::spawnNoteSplashOnNote(Note* /*note*/) {}
void PlayState::spawnNoteSplash(double /*x*/, double /*y*/, int32_t /*data*/, Note* /*note*/) {}
void PlayState::updateScore(bool /*miss*/) {}
