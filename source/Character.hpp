#pragma once
// One singing and dancing figure of the stage, built from its character file
// (characters/NAME.json, mod folders first): its sheet (Sparrow, packer text or texture
// atlas), scale, flip, smoothing, health colours and animations with their drawing offsets.
// Its owner makes it sing with playAnim and dance on beats; it returns from singing by itself
// after its sing duration (the player's figure leaves that to its owner, see Boyfriend).
//
// A character file that is missing, unreadable or not a JSON object gives the default
// character's figure (traced, naming both files); curCharacter keeps the name asked for.

#include <cstdint>
#include <string>

#include "lumen/LumSprite.hpp"
#include "runtime/Dynamic.hpp"

class Character : public lumen::LumSprite {
    RT_CLASS(Character)
public:
    // Whose file is used when the requested character's file is missing.
    static std::string DEFAULT_CHARACTER;

    Character(double x = 0, double y = 0, const std::string& character = "bf", bool isPlayer = false);
    ~Character() override;

    // Animation name to its drawing offset [x, y] (a string map).
    runtime::Dynamic animOffsets;
    bool debugMode = false;
    bool isPlayer = false;
    std::string curCharacter;
    // Kept by owners so that a colour tween can be paused with the game; never read here.
    runtime::Dynamic colorTween;
    double holdTimer = 0;
    double heyTimer = 0;
    bool specialAnim = false;
    // Chart note entries ([time, lane, ...]) that drive the shots of "pico-speaker".
    runtime::Dynamic animationNotes;
    bool stunned = false;
    double singDuration = 4.0;
    std::string idleSuffix;
    bool danceIdle = false;
    bool skipDance = false;
    // Null when the file has no such key: the owner keeps its own default then.
    runtime::Dynamic healthIcon;
    runtime::Dynamic animationsArray;
    runtime::Dynamic positionArray;
    runtime::Dynamic cameraPosition;
    bool hasMissAnimations = false;
    std::string imageFile;
    double jsonScale = 1.0;
    bool noAntialiasing = false;
    bool originalFlipX = false;
    runtime::Dynamic healthColorArray;
    bool danced = false;
    int32_t danceEveryNumBeats = 2;
    bool settingCharacterUp = true;

    void playAnim(const std::string& name, bool force = false, bool reversed = false, int32_t frame = 0);
    void dance();
    void recalculateDanceIdle();
    void addOffset(const std::string& name, double x = 0, double y = 0);
    void quickAnimAdd(const std::string& name, const std::string& prefix);
    static int32_t sortAnims(const runtime::Dynamic& first, const runtime::Dynamic& second);
    void loadMappedAnims();
    void update(double elapsed) override;

    // The current animation's name, empty without one (valid until the next animation change).
    const std::string& currentAnimName() const;
    bool currentAnimFinished() const;

    // The character's file as an object: the mods' copy first, then the base one, then the
    // default character's; an empty object when even that cannot be read.
    static runtime::Dynamic readDefinition(const std::string& character);
    // The same, with `from` set to the file it was read from (empty for the empty object).
    static runtime::Dynamic readDefinition(const std::string& character, std::string& from);
    // Where the character's own file is (the mods' copy first, then the base one); empty when
    // it has none and the default character's stands in.
    static std::string definitionFile(const std::string& character);

    // The frames of images/IMAGE: texture atlas, packer text or Sparrow XML, whichever exists.
    void loadSheet(const std::string& image);
    // Registers the animation entries of a character file (nothing for a non-list); with
    // `recordOffsets` also the offset of each entry that has two values.
    void addAnimations(const runtime::Dynamic& entries, bool recordOffsets);

private:
    // `from`: the file the definition was read from, named when it has no sheet.
    void applyDefinition(const runtime::Dynamic& json, const std::string& from);
    void shootOnNotes();

    std::string loopName_;  // keeps its capacity: the follow-up test runs every frame
};
