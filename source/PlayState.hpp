#pragma once
// The play screen: one object plays one song from its chart to its end. The statics carry a
// run from screen to screen (the chart, story progress, the rating table); every instance
// field starts from its initial value below, and `create` fills the rest.
//
// The operations are split over files by area: PlayState.cpp (record, setters, reflection),
// PlayStateCreate.cpp (set-up, HUD, characters), PlayStateChart.cpp (chart to notes),
// PlayStateFlow.cpp (frame update, countdown, song start and end, pause), PlayStateNotes.cpp
// (note pass), PlayStateJudge.cpp (keys, hits, rating, misses), PlayStateEvents.cpp (chart
// events, camera, beat hooks), PlayStateStages.cpp (built-in stages), PlayStateScripts.cpp
// (script hooks), PlayStateCutscenes.cpp (intros, dialogue, videos), PlayStateTeardown.cpp.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/ScriptOwner.hpp"
#include "runtime/TypedArray.hpp"
#include "source/MusicBeatState.hpp"

namespace lumen {
class LumBar;
class LumCamera;
class LumObject;
class LumPoint;
class LumSound;
class LumSprite;
class LumTypedSpriteGroup;
class LumText;
class LumTimer;
class LumTween;
class LumRuntimeShader;
template <class T>
class LumTypedGroup;
}  // namespace lumen
namespace vlcvideo {
class VideoSprite;
}
namespace utils {
class EventHandler;
}
class AttachedSprite;
class BGSprite;
class BackgroundGirls;
class Boyfriend;
class Character;
class DebugLuaText;
class DialogueBox;
class DialogueBoxVireo;
class HealthIcon;
class Note;
class NoteSplash;
class Rating;
class StrumNote;
class TambleLua;
class WiggleEffect;

// One queued chart event; `strumTime` is already shifted by the delay setting and by its
// early-trigger value.
struct EventNoteRecord {
    double strumTime = 0;
    std::string event;
    std::string value1;
    std::string value2;
};
// By name a queued event is a record of the four fields; the queue takes records (or objects
// with those fields), nothing else.
template <>
struct runtime::Conv<EventNoteRecord> {
    static EventNoteRecord from(const runtime::Dynamic& d);
    static runtime::Dynamic to(const EventNoteRecord& e);
    static constexpr const char* kName = "EventNoteRecord";
    static bool holds(const runtime::Dynamic& d) { return d.isRecord() || d.isInstance(); }
};

class PlayState : public MusicBeatState {
    RT_CLASS(PlayState)
public:
    // ---- statics (PlayState.cpp) ----
    static int32_t STRUM_X;               // 42: x origin of the receptor rows
    static int32_t STRUM_X_MIDDLESCROLL;  // -278: the same in middle scroll
    // Rows of [name, accuracy threshold], lowest first (scripts may replace them).
    static runtime::Dynamic ratingStuff;
    static std::string curStage;
    static bool isPixelStage;
    // The chart to play next (null until a menu, the editor or a script loads one).
    static runtime::Dynamic SONG;
    static bool isStoryMode;
    // Registry position of the week being played (WeekData::weeksList).
    static int32_t storyWeek;
    static runtime::Dynamic storyPlaylist;  // Array<String>: songs of the week still to play
    // Index of the chosen difficulty in CoolUtil::difficulties.
    static int32_t storyDifficulty;
    static runtime::Ref<lumen::LumPoint> prevCamFollow;
    static runtime::Ref<lumen::LumObject> prevCamFollowPos;
    static bool changedDifficulty;
    static bool chartingMode;
    static int32_t campaignScore;
    static int32_t campaignMisses;
    static bool seenCutscene;
    static int32_t deathCounter;
    static double daPixelZoom;  // 6.0: the scale of pixel-art graphics
    // The running screen; set by create. Cleared when that screen is freed, so it never
    // points at a freed screen.
    static PlayState* instance;
    static runtime::Ref<lumen::LumSprite> lastRating;
    static runtime::Ref<lumen::LumSprite> lastCombo;
    static runtime::Dynamic lastScore;  // Array of LumSprite
    static double startOnTime;

    // The song, difficulty and week the player started from a menu. Kept where no script
    // reaches by name: a song's end saves the records of these, whatever a script renamed.
    struct Started {
        std::vector<std::string> songs;  // the one to play first; in story mode the rest of the week after it
        std::string difficulty;          // the difficulty's file suffix, as when it was chosen
        std::string week;                // the week's registry name; empty in free play
        bool story() const { return !week.empty(); }
    };
    // Set as a menu, the chart editor or the pause menu's difficulty change starts a song, and
    // moved on by a story song's end; no songs once a song's end left for a menu. Before any
    // is set, a play screen takes what the statics hold as it loads.
    static std::optional<Started> started;
    static void startFromMenu(const std::string& song, int32_t difficulty);
    static void startWeekFromMenu(const std::vector<std::string>& songs, int32_t difficulty, const std::string& week);

    explicit PlayState(lumen::TransitionData* transIn = nullptr, lumen::TransitionData* transOut = nullptr);
    ~PlayState() override;

    // ---- characters ----
    runtime::Dynamic boyfriendMap = runtime::Dynamic::stringMap();  // name -> Boyfriend
    runtime::Dynamic dadMap = runtime::Dynamic::stringMap();        // name -> Character
    runtime::Dynamic gfMap = runtime::Dynamic::stringMap();         // name -> Character
    double BF_X = 770, BF_Y = 100;
    double DAD_X = 100, DAD_Y = 100;
    double GF_X = 400, GF_Y = 130;
    runtime::Ref<lumen::LumTypedSpriteGroup> boyfriendGroup, dadGroup, gfGroup;
    runtime::Ref<Character> dad, gf;
    runtime::Ref<Boyfriend> boyfriend;
    int32_t gfSpeed = 1;
    runtime::TypedArray<std::string> singAnimations{"singLEFT", "singDOWN", "singUP", "singRIGHT"};
    runtime::Dynamic boyfriendCameraOffset, opponentCameraOffset, girlfriendCameraOffset;  // [x, y] or null
    double boyfriendIdleTime = 0;
    bool boyfriendIdled = false;

    // ---- notes, lanes and receptors ----
    runtime::Ref<lumen::LumTypedGroup<Note>> notes;
    runtime::TypedArray<runtime::Ref<Note>> unspawnNotes;  // time order; the frame update takes from the front
    runtime::TypedArray<EventNoteRecord> eventNotes;  // ascending strumTime; consumed from the front
    // What the chart's notes and events take, counted to the memory account from generateSong
    // until the screen lets them go.
    runtime::MemoryAccount::Share notesHeld{runtime::MemoryAccount::Kind::Notes};
    runtime::MemoryAccount::Share eventsHeld{runtime::MemoryAccount::Kind::Events};
    // The texts of the shaders scripts named by file, kept for the screen: a mod ships as many
    // shader files as it likes.
    runtime::MemoryAccount::Share shaderTextsHeld{runtime::MemoryAccount::Kind::Shaders};
    runtime::Dynamic noteTypeMap = runtime::Dynamic::stringMap();     // name -> true
    runtime::Dynamic eventPushedMap = runtime::Dynamic::stringMap();  // name -> true
    double spawnTime = 2000;
    double noteKillOffset = 350;
    double songSpeed = 1;  // property: write through set_songSpeed
    std::string songSpeedType = "multiplicative";
    runtime::Ref<lumen::LumTween> songSpeedTween;
    runtime::Ref<lumen::LumSprite> strumLine;
    runtime::Ref<lumen::LumTypedGroup<StrumNote>> strumLineNotes;
    runtime::Ref<lumen::LumTypedGroup<StrumNote>> opponentStrums, playerStrums;
    runtime::Ref<lumen::LumTypedGroup<NoteSplash>> grpNoteSplashes;
    bool skipArrowStartTween = false;
    runtime::TypedArray<runtime::TypedArray<int32_t>> keysArray;  // key codes bound to lanes 0 to 3
    runtime::TypedArray<std::string> controlArray;
    runtime::TypedArray<bool> keysPressed;
    runtime::TypedArray<bool> strumsBlocked;

    // ---- score, combo and rating ----
    runtime::TypedArray<runtime::Ref<Rating>> ratingsData;
    int32_t sicks = 0, goods = 0, bads = 0, shits = 0;
    int32_t combo = 0;
    int32_t songScore = 0, songHits = 0, songMisses = 0;
    int32_t totalPlayed = 0;
    double totalNotesHit = 0;
    std::string ratingName = "?";
    double ratingPercent = 0;
    runtime::Dynamic ratingFC;  // String; null before the first judgement
    bool showCombo = false;
    bool showComboNum = true;
    bool showRating = true;
    runtime::Ref<lumen::LumText> scoreTxt;
    runtime::Ref<lumen::LumTween> scoreTxtTween;

    // ---- health and gameplay changers ----
    double health = 1;
    double healthGain = 1;
    double healthLoss = 1;
    bool instakillOnMiss = false;
    bool cpuControlled = false;
    bool practiceMode = false;
    runtime::Ref<AttachedSprite> healthBarBG;
    runtime::Ref<lumen::LumBar> healthBar;
    runtime::Ref<HealthIcon> iconP1, iconP2;

    // ---- song flow and timing ----
    std::string curSong;
    runtime::Ref<lumen::LumSound> vocals;
    bool generatedMusic = false;
    bool startingSong = false;
    bool endingSong = false;
    bool startedCountdown = false;
    bool skipCountdown = false;
    bool inCutscene = false;
    bool updateTime = true;
    double songLength = 0;
    double songPercent = 0;
    double songTime = 0;
    int32_t previousFrameTime = 0;
    int32_t lastReportedPlayheadPosition = 0;
    runtime::Ref<lumen::LumTimer> startTimer;
    runtime::Ref<lumen::LumTimer> finishTimer;
    runtime::Ref<lumen::LumSprite> countdownReady, countdownSet, countdownGo;
    std::string introSoundsSuffix;
    bool paused = false;
    bool canPause = true;
    bool canReset = true;
    bool isDead = false;
    bool transitioning = false;
    int32_t lastStepHit = -1, lastBeatHit = -1;
    int32_t debugNum = 0;
    double playbackRate = 1;  // property: write through set_playbackRate

    // ---- cameras ----
    runtime::Ref<lumen::LumCamera> camGame, camHUD, camOther, camVideo, camFlash;
    runtime::Ref<lumen::LumPoint> camFollow;
    runtime::Ref<lumen::LumObject> camFollowPos;
    bool isCameraOnForcedPos = false;
    bool camZooming = false;
    double camZoomingMult = 1;
    double camZoomingDecay = 1;
    double defaultCamZoom = 1.05;
    double cameraSpeed = 1;
    runtime::Ref<lumen::LumTween> cameraTwn;

    // ---- song interface ----
    runtime::Ref<AttachedSprite> timeBarBG;
    runtime::Ref<lumen::LumBar> timeBar;
    runtime::Ref<lumen::LumText> timeTxt;
    runtime::Ref<lumen::LumText> botplayTxt;
    double botplaySine = 0;

    // ---- scripts and what they create ----
    std::vector<runtime::Ref<TambleLua>> luaArray;
    // Script files the guard closed during this song: none of them starts again before it ends.
    std::vector<std::string> guardClosedScripts;
    runtime::Ref<lumen::LumTypedGroup<DebugLuaText>> luaDebugGroup;
    runtime::Dynamic variables = runtime::Dynamic::stringMap();
    runtime::Dynamic modchartTweens = runtime::Dynamic::stringMap();
    runtime::Dynamic modchartSprites = runtime::Dynamic::stringMap();
    runtime::Dynamic modchartTimers = runtime::Dynamic::stringMap();
    runtime::Dynamic modchartSounds = runtime::Dynamic::stringMap();
    runtime::Dynamic modchartTexts = runtime::Dynamic::stringMap();
    runtime::Dynamic modchartSaves = runtime::Dynamic::stringMap();
    runtime::Dynamic runtimeShaders = runtime::Dynamic::stringMap();  // name -> [fragment, vertex]
    runtime::Dynamic precacheList = runtime::Dynamic::stringMap();    // key -> "image"/"sound"/"music"
    runtime::Ref<utils::EventHandler> eventHandler;

    // ---- dialogue, cut-scenes and videos ----
    runtime::TypedArray<std::string> dialogue{"blah blah blah", "coolswag"};
    runtime::Dynamic dialogueJson;
    int32_t dialogueCount = 0;
    runtime::Ref<DialogueBoxVireo> vireoDialogue;
    std::string curPortrait;
    runtime::Ref<vlcvideo::VideoSprite> midSongVideo, midSongVideo1;
    bool pausedmidSongVideo = false;

    // ---- presence texts and debug keys ----
    std::string storyDifficultyText;
    std::string detailsText;
    std::string detailsPausedText;
    std::vector<int32_t> debugKeysChart;
    std::vector<int32_t> debugKeysCharacter;

    // ---- built-in stages ----
    runtime::Ref<BGSprite> dadbattleBlack, dadbattleLight;
    runtime::Ref<lumen::LumTypedSpriteGroup> dadbattleSmokes;
    runtime::Ref<BGSprite> halloweenBG, halloweenWhite;
    int32_t lightningStrikeBeat = 0;
    int32_t lightningOffset = 8;
    runtime::Ref<BGSprite> upperBoppers, bottomBoppers, santa;
    double heyTimer = 0;
    runtime::Ref<BackgroundGirls> bgGirls;
    runtime::Ref<BGSprite> bgGhouls;
    runtime::Ref<WiggleEffect> wiggleShit;
    int32_t curLight = -1, curLightEvent = -1;
    runtime::Ref<lumen::LumSprite> yfBg;

    // ---- record and properties (PlayState.cpp) ----
    double set_songSpeed(double value);
    double set_playbackRate(double value);

    // ---- set-up, HUD and characters (PlayStateCreate.cpp) ----
    void create() override;
    void addCharacterToList(const std::string& newCharacter, int32_t type);
    void addBehindGF(lumen::LumObject* obj);
    void addBehindBF(lumen::LumObject* obj);
    void addBehindDad(lumen::LumObject* obj);
    void startCharacterPos(Character* character, bool gfCheck = false);
    void startCharacterLua(const std::string& name);
    void reloadHealthBarColors();
    // A set-up that met an unplayable chart or stage (the screen is on its way back to the menu).
    bool setUpFailed = false;
    // What this screen's end saves records for: `started` as the song loaded (recordStart).
    Started recorded;
    void recordStart();

private:
    void setUp();
    void abandonSetUp(const std::string& why);
    void buildHudTop();
    void buildHudBottom();
    void startStoryIntro(const std::string& song, DialogueBox* doof);
    std::vector<std::string> scriptFolders(const std::string& sub);
    void startScriptsIn(const std::vector<std::string>& folders);
    void startScriptFile(const std::string& key);
    runtime::Ref<DialogueBox> introDialogueBox;  // the old-style box the school intro opens

public:

    // ---- chart to notes (PlayStateChart.cpp) ----
    void generateSong(const std::string& dataPath);
    void clearNotesBefore(double time);
    static int32_t sortByShit(Note* a, Note* b);
    static int32_t sortByTime(const EventNoteRecord& a, const EventNoteRecord& b);

private:
    void queueChartEvents(const runtime::Dynamic& events);
    // The notes not yet shown, let go whole (a note and its sustain pieces hold each other).
    void dropUnspawnNotes();

public:

    // ---- frame update, countdown, song start and end, pause (PlayStateFlow.cpp) ----
    void update(double elapsed) override;
    void cacheCountdown();
    void startCountdown();
    void generateStaticArrows(int32_t player);
    void startSong();
    void startAndEnd();
    void setSongTime(double time);
    void resyncVocals();
    void finishSong(bool ignoreNoteOffset = false);
    void endSong();
    void openSubState(lumen::LumSubState* subState) override;
    void subStateOpening(lumen::LumSubState* opening) override;
    // The pause key is read here too while a sub-screen holds the screen's own update.
    void tryUpdate(double elapsed) override;
    void openPauseMenu();
    // Stops the screen's update under the sub-screen a pause opens (persistent draw on); the
    // close of that sub-screen gives both flags back as they were.
    void holdUpdateForPause();
    // Script writes of the pause's fields: canPause false is held by the writing script, and
    // once the countdown has begun startedCountdown stays the game's.
    void scriptSetsCanPause(bool allowed);
    void scriptSetsStartedCountdown(bool started);
    void openChartEditor();
    void onFocus() override;
    void onFocusLost() override;
    // The song position at a moment of the platform timer (a key event's arrival): the clock
    // as the last frame set it, moved on at the playback rate by the time since.
    double songTimeAt(int32_t eventTime) const;
    // One of the five countdown ticks; the timer's remaining loops pick the dancers.
    void countdownTick(lumen::LumTimer* timer);

private:
    void readPauseKey();
    // The player's pause: whether the pause key may open the pause menu now. A script's holds
    // (canPause false, its own pausing sub-screen) count while that script runs.
    bool playerMayPause();
    void advanceSongClock();
    void updateTimeLabel();
    void updateHealthIcons(double elapsed);
    void spawnDueNotes();
    void freezeForSubState();
    double playingMusicPosition() const;
    bool frozen_ = false;  // what freezeForSubState stops stays stopped until the close resumes it
    bool countdownBegun_ = false;
    runtime::ScriptOwner::Link pauseHeldBy_;  // the script whose canPause = false stands
    const lumen::LumSubState* laidOver_ = nullptr;  // the sub-state asked for last (its identity only)
    runtime::ScriptOwner::Link laidBy_;                  // the script that asked for it, if any
    std::optional<std::pair<bool, bool>> updateBeforePause_;  // persistentUpdate, persistentDraw
    int32_t countdownCounter_ = 0;
    int32_t clockStamp_ = 0;    // platform timer when the song clock was last set
    int32_t shownSeconds_ = -1;  // the time label's value, so it is rewritten only on change

public:

    // ---- note pass (PlayStateNotes.cpp) ----
    void updateNotes(double elapsed);

private:
    // The pass over one live note; beat is the chart's base beat length in ms.
    void updateNote(Note& note, double beat, double bpm);

public:

    // ---- keys, hits, rating, misses (PlayStateJudge.cpp) ----
    void onKeyPress(int32_t keyCode);
    void onKeyRelease(int32_t keyCode);
    int32_t getKeyFromEvent(int32_t keyCode) const;
    void keyShit();
    std::vector<bool> parseKeys(const std::string& suffix = "");
    bool getControl(const std::string& key);
    void goodNoteHit(Note* note);
    void StrumPlayAnim(bool isDad, int32_t id, double time);
    void KillNotes();
    static int32_t sortHitNotes(Note* a, Note* b);
    // One press over its lane's hittable notes: sorted by sortHitNotes, the first is hit and
    // then each next one as long as it lies less than 1 ms from every note this press hit
    // (stacked copies); `hitTimes` is the caller's reused scratch list.
    static void hitPressedNotes(std::vector<runtime::Ref<Note>>& candidates, std::vector<double>& hitTimes,
                                const std::function<void(Note*)>& hit);
    void RecalculateRating(bool badHit = false);
    void cachePopUpScore();
    void popUpScore(Note* note);
    bool doDeathCheck(bool skipHealthCheck = false);
    void noteMiss(Note* daNote);
    void noteMissPress(int32_t direction = 1);
    void opponentNoteHit(Note* note);
    void spawnNoteSplashOnNote(Note* note);
    void spawnNoteSplash(double x, double y, int32_t data, Note* note = nullptr);
    void updateScore(bool miss = false);
    // The stage's key listeners (keyboard play, controller mode off); the set-up registers
    // them and the teardown removes them.
    void registerKeyHandlers();
    void unregisterKeyHandlers();
    // A press judged at the given song time (the moment the key arrived).
    void pressAt(int32_t keyCode, double songTime);

private:
    bool laneBlocked(int32_t lane) const;
    bool laneControl(size_t lane, int32_t which);  // which: 0 held, 1 just pressed, 2 just released
    int32_t noteIndex(const Note* note) const;
    void dropNote(Note* note);
    void raiseCounter(Rating& tier);
    void insertBeforeStrums(lumen::LumSprite* object);
    void showPopUps(const Rating& tier);
    // Callbacks that may outlive the screen (stage listeners, pop-up fades) reach it through this.
    std::weak_ptr<PlayState*> weakSelf();
    std::shared_ptr<PlayState*> self_;
    uint64_t pressListener_ = 0, releaseListener_ = 0;
    std::vector<runtime::Ref<Note>> hitCandidates_;  // reused by every press
    std::vector<double> hitThisPress_;
    runtime::Dynamic songNameSeen_;
    bool songIsTutorial_ = false;

public:

    // ---- chart events, camera, beat hooks (PlayStateEvents.cpp) ----
    void eventPushed(const EventNoteRecord& event);
    double eventNoteEarlyTrigger(const EventNoteRecord& event);
    void checkEventNote();
    // An absent (null) value reaches onEvent as nil and the built-in actions as empty text.
    void triggerEventNote(const std::string& eventName, const runtime::Dynamic& value1, const runtime::Dynamic& value2);
    void moveCameraSection();
    void moveCamera(bool isDad);
    void tweenCamIn();
    void snapCamFollowToPos(double x, double y);
    void stepHit() override;
    void beatHit() override;
    void sectionHit() override;
    // The swap of a "Change Character" event: slot 0 player, 1 opponent, 2 girlfriend.
    void changeCharacter(int32_t slot, const std::string& name);
    // Resyncs the music and vocals when either has drifted from the song clock.
    void keepSongInStep();

    // ---- built-in stages (PlayStateStages.cpp) ----
    void lightningStrikeShit();
    // The built-in stages' props, built by create once the stage is known.
    void createStageProps();
    // The built-in stages' per-frame reactions, from the frame update.
    void updateStage(double elapsed);
    // The built-in stages' reactions to a new beat, from beatHit.
    void stageBeat();

    // ---- script hooks (PlayStateScripts.cpp) ----
    runtime::Dynamic callOnLuas(const std::string& event, const std::vector<runtime::Dynamic>& args,
                                bool ignoreStops = true, const std::vector<std::string>& exclusions = {});
    void setOnLuas(const std::string& variable, const runtime::Dynamic& arg);
    runtime::Dynamic getLuaObject(const std::string& tag, bool text = true);
    bool initLuaShader(const std::string& name, int32_t glslVersion = 120);
    runtime::Ref<lumen::LumRuntimeShader> createRuntimeShader(const std::string& name);
    void addTextToDebug(const std::string& text, uint32_t color);

    // ---- intros, dialogue and videos (PlayStateCutscenes.cpp) ----
    void startVideo(const std::string& name);
    void startDialogue(const runtime::Dynamic& dialogueFile, const std::string& song = "");
    void startNextDialogue();
    void skipDialogue();
    void schoolIntro(DialogueBox* dialogueBox);
    void playVideo(const std::string& name);
    void playVideo1(const std::string& name);
    static void preloadvideo(const std::string& name);

    // ---- sub-state return and teardown (PlayStateTeardown.cpp) ----
    void closeSubState() override;
    void destroy() override;
    static void cancelMusicFadeTween();

private:
    void releaseHeld();
    // The preloaded videos' lists, by the screen that was showing: its videos end with it
    // instead of playing on, each with its decoder, after the song has been left.
    struct Preload {
        PlayState* screen;
        std::weak_ptr<std::vector<runtime::Ref<vlcvideo::VideoSprite>>> list;
    };
    static std::vector<Preload> preloads_;
    void endPreloads();
};
