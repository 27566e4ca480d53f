#pragma once
// One of the story menu's three characters, loaded from its menu-character file
// (images/menucharacters/NAME.json) and Sparrow atlas; the editors use it as a preview.

#include <string>

#include "lumen/LumSprite.hpp"
#include "runtime/Dynamic.hpp"

class MenuCharacter : public lumen::LumSprite {
    RT_CLASS(MenuCharacter)
public:
    // The file used when the asked-for one exists nowhere.
    static std::string DEFAULT_CHARACTER;

    explicit MenuCharacter(double x = 0, const std::string& character = "bf");
    ~MenuCharacter() override;

    runtime::Dynamic character;  // null until the first load; "" hides the sprite
    bool hasConfirmAnimation = false;

    void changeCharacter(const std::string& name = "bf");

    // The editor's new record: the six keys, showing the opponent's idle.
    static runtime::Dynamic createCharacterFile();
    // The file's text as the editor saves it: a tab per level, ": " after keys.
    static std::string characterFileText(const runtime::Dynamic& record);
};
