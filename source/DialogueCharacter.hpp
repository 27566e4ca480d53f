#pragma once
// A talking portrait of the portrait dialogue box, built from its portrait file
// (images/dialogue/NAME.json, mod folders first, then the base folder, then the base "bf"):
// per expression a talking animation (the expression's name) and a resting one (name +
// "-IDLE"), each with its own drawing offset.
//
// A portrait file that is missing, unreadable or not a JSON object falls back to the default
// portrait; when that fails too the portrait has no frames and no expressions (traced).

#include <string>

#include "lumen/LumSprite.hpp"
#include "runtime/Dynamic.hpp"

class DialogueCharacter : public lumen::LumSprite {
    RT_CLASS(DialogueCharacter)
public:
    static std::string IDLE_SUFFIX;
    static std::string DEFAULT_CHARACTER;
    static double DEFAULT_SCALE;

    DialogueCharacter(double x = 0, double y = 0, const std::optional<std::string>& character = std::nullopt);
    ~DialogueCharacter() override;

    runtime::Dynamic jsonFile;            // the parsed portrait file (a record), null until loaded
    runtime::Dynamic dialogueAnimations;  // string map: expression name -> its animation record
    double startingPos = 0;
    bool isGhost = false;
    std::string curCharacter = "bf";
    int32_t skiptimer = 0;
    int32_t skipping = 0;

    void reloadCharacterJson(const std::string& character);
    void reloadAnimations();
    void playAnim(const std::optional<std::string>& animName = std::nullopt, bool playIdle = false);
    bool animationIsLoop() const;

    // The file's `dialogue_pos`, "" when absent or not a text.
    std::string dialoguePos() const;
    // The file's `scale` (1 when absent or not a number) and `position` entry i (0 when missing).
    double fileScale() const;
    double filePosition(int i) const;
    // The current animation's name, "" without one.
    std::string currentAnimName() const;
    bool currentAnimFinished() const;

    // Resized as the dialogue box shows it: frame width x DEFAULT_SCALE x the file's scale,
    // cut to whole pixels, height in proportion; a size below one pixel keeps the picture as
    // it is. The hit box follows.
    void sizeAsInBox();
    // Where the dialogue box rests a portrait `width` wide on `side` ("center", "right", any
    // other value the left), before the file's position is added.
    static double sideX(const std::string& side, double width);
};
