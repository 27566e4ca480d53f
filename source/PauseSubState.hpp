#pragma once
// The pause menu the play screen opens over a running song: a darkened picture with the song's
// name, difficulty and death count, its own looping music, and a list of choices (resume,
// restart, difficulty, leave, and in a chart test the test tools).

#include <cstdint>

#include "runtime/Dynamic.hpp"
#include "source/MusicBeatSubstate.hpp"

class Alphabet;
namespace lumen {
class LumSound;
class LumText;
template <class T>
class LumTypedGroup;
}  // namespace lumen

class PauseSubState : public MusicBeatSubstate {
    RT_CLASS(PauseSubState)
public:
    // Both numbers (the player character's screen position) are ignored.
    PauseSubState(double x = 0, double y = 0);
    ~PauseSubState() override;

    // Set to null by the play screen when it makes a song; the menu never reads it.
    static runtime::Dynamic songName;

    runtime::Ref<lumen::LumTypedGroup<Alphabet>> grpMenuShit;
    // Array of text: always the very list object of menuItemsOG or difficultyChoices.
    runtime::Dynamic menuItems = runtime::Dynamic::array();
    runtime::Dynamic menuItemsOG = runtime::Dynamic::array();
    runtime::Dynamic difficultyChoices = runtime::Dynamic::array();
    int32_t curSelected = 0;
    runtime::Ref<lumen::LumSound> pauseMusic;
    runtime::Ref<lumen::LumText> practiceText;
    runtime::Ref<lumen::LumText> skipTimeText;  // only while the shown list holds "Skip Time"
    runtime::Ref<Alphabet> skipTimeTracker;
    double curTime = 0;  // milliseconds
    double holdTime = 0;
    double cantUnpause = 0.1;

    // Restarts the current song; noTrans plays no fade.
    static void restartSong(bool noTrans = false);

    void regenMenu();
    void changeSelection(int32_t change = 0);
    void deleteSkipTimeText();
    void updateSkipTextStuff();
    void updateSkipTimeText();
    void update(double elapsed) override;
    void destroy() override;

private:
    bool showingDifficulties() const;
    void carryOut(const std::string& choice);
    void changeDifficulty(const std::string& choice);
    void moveSkipTime(double elapsed);
};
