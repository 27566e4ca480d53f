#pragma once
// The chart editor's test play: the chart held by PlayState::SONG played from a start time
// (the start of the editor's section), with no stage, characters, health or song scripts:
// receptors, notes, rating pop-ups, splashes and four lines of text. The opponent's notes hit
// themselves, the player's keys are judged as in a song, and ESC or the end of the
// instrumental goes back to a new chart editor on the same chart. It never writes the chart.
//
// Set-up and notes in EditorPlayState.cpp, the frame loop in EditorPlayStateFlow.cpp, keys
// and judging in EditorPlayStateJudge.cpp.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/TypedArray.hpp"
#include "source/MusicBeatState.hpp"

namespace lumen {
class LumSound;
class LumSprite;
class LumText;
template <class T>
class LumTypedGroup;
}  // namespace lumen
class Note;
class NoteSplash;
class Rating;
class StrumNote;

namespace editors {

class EditorLua;

class EditorPlayState : public MusicBeatState {
    RT_CLASS(EditorPlayState)
public:
    // The screen created last; the note-type scripts' host functions reach it here. Cleared
    // when that screen is freed, so a host function left in the registry finds no screen.
    static EditorPlayState* instance;

    explicit EditorPlayState(double startPos = 0);
    ~EditorPlayState() override;

    runtime::Ref<lumen::LumSprite> strumLine;
    runtime::Ref<lumen::LumTypedGroup<lumen::LumSprite>> comboGroup;
    runtime::Ref<lumen::LumTypedGroup<StrumNote>> strumLineNotes;
    runtime::Ref<lumen::LumTypedGroup<StrumNote>> opponentStrums;
    runtime::Ref<lumen::LumTypedGroup<StrumNote>> playerStrums;
    runtime::Ref<lumen::LumTypedGroup<NoteSplash>> grpNoteSplashes;
    runtime::Ref<lumen::LumTypedGroup<Note>> notes;
    runtime::TypedArray<runtime::Ref<Note>> unspawnNotes;  // time order; the frame takes from the front
    bool generatedMusic = false;
    runtime::Ref<lumen::LumSound> vocals;
    double startOffset = 0;  // the count-in, ms
    double startPos = 0;     // song time the test starts at, ms
    runtime::Ref<lumen::LumText> scoreTxt;
    runtime::Ref<lumen::LumText> stepTxt;
    runtime::Ref<lumen::LumText> beatTxt;
    runtime::Ref<lumen::LumText> sectionTxt;
    double timerToStart = 0;  // count-in left, ms
    runtime::Dynamic noteTypeMap = runtime::Dynamic::stringMap();  // only during create
    runtime::TypedArray<runtime::TypedArray<int32_t>> keysArray;
    int32_t songHits = 0;
    int32_t songMisses = 0;
    bool startingSong = true;
    double noteKillOffset = 350;
    double spawnTime = 2000;
    int32_t combo = 0;
    double COMBO_X = 400;
    double COMBO_Y = 340;

    void create() override;
    void generateSong(const std::string& dataPath);
    void generateStaticArrows(int32_t player);
    void sayGo();
    void startSong();
    static int32_t sortByShit(Note* a, Note* b);

    // ---- frame loop (EditorPlayStateFlow.cpp) ----
    void update(double elapsed) override;
    // The chart's scroll speed, which the test play runs its notes at.
    double songSpeed() const;
    void beatHit() override;
    void stepHit() override;
    void resyncVocals();
    void onFocus() override;
    void onFocusLost() override;
    void endSong();
    void destroy() override;

    // ---- keys and judging (EditorPlayStateJudge.cpp) ----
    // A key-down of that code; `songTime` is the music's time when the event arrived.
    void onKeyPress(int32_t keyCode);
    void pressAt(int32_t keyCode, double songTime);
    void onKeyRelease(int32_t keyCode);
    int32_t getKeyFromEvent(int32_t keyCode) const;
    void keyShit();
    void goodNoteHit(Note* note);
    void noteMiss();
    void popUpScore(Note* note);
    static int32_t sortHitNotes(Note* a, Note* b);
    void spawnNoteSplashOnNote(Note* note);
    void spawnNoteSplash(double x, double y, int32_t lane, Note* note);
    void StrumPlayAnim(bool isDad, int32_t id, double time);

    // The rating tiers of the test play: quarters of the safe zone, "sick" to "shit".
    const runtime::TypedArray<runtime::Ref<Rating>>& ratingTiers();
    // The music's time at a platform-timer moment, reading its playing channel when it has one.
    double musicTimeAt(int eventTime) const;
    // The note-type script hosts not stopped yet.
    const std::vector<runtime::Ref<EditorLua>>& noteTypeScripts() const { return scripts_; }

private:
    void addText(runtime::Ref<lumen::LumText>& field, double y, const std::string& text);
    void startNoteTypeScripts();
    void registerKeyHandlers();
    void unregisterKeyHandlers();
    void dropNote(Note* note);
    void updateNote(Note& note, double beat, double bpm);
    std::weak_ptr<EditorPlayState*> weakSelf();

    std::shared_ptr<EditorPlayState*> self_;
    uint64_t pressListener_ = 0, releaseListener_ = 0;
    bool leaving_ = false;
    runtime::TypedArray<runtime::Ref<Rating>> tiers_;
    std::vector<runtime::Ref<EditorLua>> scripts_;
    std::vector<runtime::Ref<Note>> hitCandidates_;
    std::vector<double> hitThisPress_;
};

}  // namespace editors
