#include "source/PlayState.hpp"

// Intros, dialogue and videos: not built yet.

void PlayState::startVideo(const std::string& /*name*/) {}
void PlayState::startDialogue(const runtime::Dynamic& /*dialogueFile*/, const std::string& /*song*/) {}
void PlayState::startNextDialogue() {}
void PlayState::skipDialogue() {}
void PlayState::schoolIntro(DialogueBox* /*dialogueBox*/) {}
void PlayState::playVideo(const std::string& /*name*/) {}
void PlayState::playVideo1(const std::string& /*name*/) {}
void PlayState::preloadvideo(const std::string& /*name*/) {}
