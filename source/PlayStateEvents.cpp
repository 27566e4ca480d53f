#include "source/PlayState.hpp"

// Chart events, camera, beat hooks: not built yet.

void PlayState::eventPushed(const EventNoteRecord& /*event*/) {}
double PlayState::eventNoteEarlyTrigger(const EventNoteRecord& /*event*/) { return 0; }
void PlayState::checkEventNote() {}
void PlayState::triggerEventNote(const std::string& /*eventName*/, const std::string& /*value1*/, const std::string& /*value2*/) {}
void PlayState::moveCameraSection() {}
void PlayState::moveCamera(bool /*isDad*/) {}
void PlayState::tweenCamIn() {}
void PlayState::snapCamFollowToPos(double /*x*/, double /*y*/) {}
void PlayState::stepHit() { MusicBeatState::stepHit(); }
void PlayState::beatHit() { MusicBeatState::beatHit(); }
void PlayState::sectionHit() { MusicBeatState::sectionHit(); }
