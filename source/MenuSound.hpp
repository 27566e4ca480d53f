#pragma once
// A menu's short effect sound by its key (scrollMenu, cancelMenu, ...), through the sound
// front end; nothing when the game has no sound front end.

#include <string>

void playMenuSound(const std::string& key, double volume = 1.0);
