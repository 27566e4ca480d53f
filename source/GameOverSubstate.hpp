#pragma once
// The game-over screen the play screen opens over itself when the player's health runs out:
// a fixed death scene on two cameras of its own that fades in from black, with the game-over
// music. A right click or the accept key retries the song; the left button or the back key
// leaves to the free-play menu.

#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "source/MusicBeatSubstate.hpp"

class Boyfriend;
namespace lumen {
class LumCamera;
class LumObject;
class LumPoint;
class LumSprite;
}  // namespace lumen
namespace utils {
class ModShaders;
}

class GameOverSubstate : public MusicBeatSubstate {
    RT_CLASS(GameOverSubstate)
public:
    // x, y: where the dead character stands before its position offset; the camera
    // position has no effect.
    GameOverSubstate(double x = 0, double y = 0, double camX = 0, double camY = 0);
    ~GameOverSubstate() override;

    // The open screen (set by create, cleared when it is freed); scripts address it by name
    // while the player is dead.
    static GameOverSubstate* instance;
    static std::string characterName;
    // Set by the play screen and by scripts; this screen plays its own fixed names.
    static std::string deathSoundName;
    static std::string loopSoundName;
    static std::string endSoundName;

    static void resetVariables();

    runtime::Ref<lumen::LumCamera> camGame;
    runtime::Ref<lumen::LumCamera> camHUD;
    runtime::Ref<Boyfriend> boyfriend;
    runtime::Ref<lumen::LumPoint> camFollow;
    runtime::Ref<lumen::LumObject> camFollowPos;
    bool updateCamera = false;
    bool playingDeathSound = false;
    std::string stageSuffix;
    runtime::Ref<lumen::LumSprite> back;
    runtime::Ref<lumen::LumSprite> mick;
    runtime::Ref<lumen::LumSprite> hudImage;
    runtime::Ref<lumen::LumSprite> vignette;
    runtime::Ref<lumen::LumSprite> blackHUD;
    runtime::Ref<utils::ModShaders> shaders;
    bool isFollowingAlready = false;
    bool isEnding = false;

    void create() override;
    void update(double elapsed) override;
    // Its retry and exit are the player's ways out; a dead play screen is never resumed.
    bool heldForPlayer() const override { return true; }
    void beatHit() override;
    // The retry; once only.
    void endBullshit();

private:
    void leaveToMenu();
    void sendToScripts(const char* event);
    bool leaving_ = false;
    std::vector<runtime::Dynamic> elapsedArg_{runtime::Dynamic(0.0)};
};
