/*
 * Runs a song from its countdown to its end and the screen after it, pauses included. update()
 * sets the order within a frame: camera, song clock, death check, notes, events, with the scripts
 * called first and last. startCountdown() sets the clock below zero, advanceSongClock() calls
 * startSong() once it reaches zero, and the music's completion leads through finishSong() to
 * endSong(). The shared clock is Conductor::songPosition in milliseconds, and clockStamp_ keeps
 * the platform time at which it was last set. Scripts can hold back the countdown, the pause and
 * the end by answering Function_Stop.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "platform/Sound.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/LumTweenManager.hpp"
#include "lumen/ui/LumBar.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "lumen/util/LumSave.hpp"
#include "lumen/util/LumTimer.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "platform/SoundChannel.hpp"
#include "platform/Timer.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/KeptRoom.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/ScriptEnds.hpp"
#include "runtime/Trace.hpp"
#include "source/AttachedSprite.hpp"
#include "source/BGSprite.hpp"
#include "source/Boyfriend.hpp"
#include "source/Character.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/Controls.hpp"
#include "source/CoolUtil.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/DiscordClient.hpp"
#include "source/FreeplayNew.hpp"
#include "source/HealthIcon.hpp"
#include "source/Highscore.hpp"
#include "source/LoadingState.hpp"
#include "source/LumTweenPlayState.hpp"
#include "source/Note.hpp"
#include "source/NoteLayout.hpp"
#include "source/Paths.hpp"
#include "source/PauseSubState.hpp"
#include "source/PlayState.hpp"
#include "source/StateByName.hpp"
#include "source/Song.hpp"
#include "source/StoryMenuState.hpp"
#include "source/StrumNote.hpp"
#include "source/TambleLua.hpp"
#include "source/WeekData.hpp"
#include "source/utils/EventHandler.hpp"
#include "vlcvideo/VideoHandler.hpp"
#include "vlcvideo/VideoSprite.hpp"

using lumen::LumG;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// The share of a gap that is left after `elapsed` seconds of easing at rate k.
double keepFactor(double elapsed, double k) { return std::clamp(1 - elapsed * k, 0.0, 1.0); }

// Answers that are not numbers count as "go on", so a script that returns nothing stops nothing.
bool isStop(const Dynamic& answer) { return answer.isNumber() && answer.toInt() == TambleLua::Function_Stop; }

// The countdown's pictures (ticks 1 to 3) and sounds (ticks 0 to 3).
constexpr const char* kPictures[] = {"ready", "set", "go"};
// Must match kPictures entry for entry: countdownTick() picks one of the two tables and reads it
// with the same index, tick - 1.
constexpr const char* kPixelPictures[] = {"pixelUI/ready-pixel", "pixelUI/set-pixel", "pixelUI/date-pixel"};
// Base names: introSoundsSuffix is added both when they are cached and when they are played, so
// both places have to build the same name.
constexpr const char* kCountdownSounds[] = {"intro3", "intro2", "intro1", "introGo"};

// Null without a sound front end or without music, so callers test the result. The pointer owns
// nothing; it is fetched again after a call that may replace the music.
lumen::LumSound* currentMusic() { return LumG::sound ? LumG::sound->music.get() : nullptr; }

// A character dances on a countdown tick when its beat divides the ticks left and it is
// neither singing nor stunned.
void tickDance(Character* c, int32_t loopsLeft, int32_t every) {
    // The test on every also keeps the modulo from dividing by zero. With every = 2, a loopsLeft
    // of 4, 2 or 0 passes and 3 or 1 returns.
    if (!c || every <= 0 || loopsLeft % every != 0) return;
    const std::string& anim = c->currentAnimName();
    // A sing animation is left to play out, since dance() would replace it; an empty name means
    // there is no current animation to judge by.
    if (anim.empty() || anim.starts_with("sing") || c->stunned) return;
    c->dance();
}

// Saving the records at a song's end is the game's own work, even when a script asked for the
// end; no error of it keeps the song from ending.
template <class F>
void saveRecords(F&& save) {
    const runtime::EngineFiles own;
    try {
        save();
    } catch (const std::exception& e) {
        RT_TRACE(Dynamic(std::string("The records were not saved: ") + e.what()));
    }
}

}  // namespace

// ---- the frame ----

void PlayState::update(double elapsed) {
    if (!paused) frozen_ = false;  // a pause a script undid by hand leaves nothing frozen to count on
    // Read once per frame, so onUpdatePost at the end goes out in the frames that sent onUpdate,
    // even if the script list changes in between.
    const bool scripts = !luaArray.empty();
    if (scripts) callOnLuas("onUpdate", {Dynamic(elapsed)});

    updateStage(elapsed);

    if (!inCutscene) {
        if (camFollowPos && camFollow) {
            // The share of the remaining distance covered in this frame. At 1/60 s, with speed and
            // rate 1, it is 2.4 / 60 = 0.04; the cap of 1 makes a very long frame land on the
            // target instead of shooting past it.
            const double t = std::clamp(elapsed * 2.4 * cameraSpeed * playbackRate, 0.0, 1.0);
            const double x = camFollowPos->x, y = camFollowPos->y;
            camFollowPos->setPosition(x + t * (camFollow->x - x), y + t * (camFollow->y - y));
        }
        const std::string* anim = boyfriend ? &boyfriend->currentAnimName() : nullptr;
        // Counts how long the idle animation has run without a break while the song plays; any
        // other animation sets the count back to 0. Nothing here clears boyfriendIdled once 0.15 s
        // have set it.
        if (!startingSong && !endingSong && anim && anim->starts_with("idle")) {
            boyfriendIdleTime += elapsed;
            if (boyfriendIdleTime >= 0.15) boyfriendIdled = true;
        } else {
            boyfriendIdleTime = 0;
        }
    }

    MusicBeatState::update(elapsed);
    // Tweens that freeze while the song is paused advance only here.
    if (utils::LumTweenPlayState::globalManager) utils::LumTweenPlayState::globalManager->update(elapsed);
    if (eventHandler) eventHandler->onUpdate(elapsed);

    if (scripts) {
        setOnLuas("curDecStep", Dynamic(curDecStep));
        setOnLuas("curDecBeat", Dynamic(curDecBeat));
    }

    if (botplayTxt && botplayTxt->visible) {
        // botplaySine counts degrees, 180 a second, so one full swing takes two seconds. The alpha
        // is 1 at 0 degrees, 0 at 90 and 1 again at 180; between 180 and 360 the formula gives
        // values above 1.
        botplaySine += 180 * elapsed;
        botplayTxt->set_alpha(1 - std::sin(M_PI * botplaySine / 180));
    }

    readPauseKey();

    updateHealthIcons(elapsed);

    if (LumG::keys && !debugKeysCharacter.empty() && LumG::keys->anyJustPressed(&debugKeysCharacter) && !endingSong &&
        !inCutscene) {
        const std::string opponent = runtime::Reflect::field(SONG, "player2").toString();
        Ref<lumen::LumState> editor =
            makeStateByName("editors.CharacterEditorState", {Dynamic(opponent), Dynamic(true)});
        // Nothing is paused or stopped before the editor is known to exist, so a null result
        // leaves the song running.
        if (editor) {
            persistentUpdate = false;
            paused = true;
            cancelMusicFadeTween();
            MusicBeatState::switchState(editor.get());
        }
    }

    // This may call startSong(), so the steps below can already belong to the song's first frame.
    advanceSongClock();

    if (camZooming) {
        // The share of the extra zoom that survives this frame. With decay and rate 1, a frame of
        // 0.02 s keeps 1 - 0.0625 = 0.9375, so a HUD zoom of 1.08 falls to 1.075. The game camera
        // rests at defaultCamZoom, the HUD at 1.
        const double t = keepFactor(elapsed, 3.125 * camZoomingDecay * playbackRate);
        if (camGame) camGame->set_zoom(defaultCamZoom + t * (camGame->zoom - defaultCamZoom));
        if (camHUD) camHUD->set_zoom(1 + t * (camHUD->zoom - 1));
    }

    Controls* controls = get_controls();
    if (!ClientPrefs::noReset && controls && controls->get_RESET() && canReset && !inCutscene && startedCountdown &&
        !endingSong) {
        // The key only empties the health; the death check right below acts on it in the same
        // frame.
        health = 0;
        RT_TRACE("RESET = True");
    }
    // The result is not used here: the rest of the frame runs whatever the check decided.
    doDeathCheck();

    spawnDueNotes();

    if (generatedMusic && !inCutscene) {
        if (!cpuControlled) {
            keyShit();
        } else if (boyfriend) {
            const std::string& anim = boyfriend->currentAnimName();
            lumen::LumSound* music = currentMusic();
            // A missing music or a pitch of 0 counts as 1, since the pitch divides the hold time
            // below.
            const double pitch = music && music->get_pitch() > 0 ? music->get_pitch() : 1;
            // In auto-play no key release ends a sing animation, so it ends by time. 0.0011 turns
            // milliseconds into seconds with a tenth added: a step of 150 ms and a singDuration of
            // 4 give 0.66 s at pitch 1 and half of that at pitch 2. Miss animations are left
            // alone.
            if (!anim.empty() && boyfriend->holdTimer > Conductor::stepCrochet * (0.0011 / pitch) * boyfriend->singDuration &&
                anim.starts_with("sing") && !anim.ends_with("miss"))
                boyfriend->dance();
        }
        updateNotes(elapsed);
        // Held-note and auto-play hits add health after the cap above.
        if (health > 2) health = 2;
    }

    // Stands outside the block above, so it runs in a cutscene too.
    checkEventNote();

    if (scripts) {
        // Set just before onUpdatePost, so the scripts read this frame's camera position there;
        // without a follow point they read 0.
        setOnLuas("cameraX", Dynamic(camFollowPos ? camFollowPos->x : 0.0));
        setOnLuas("cameraY", Dynamic(camFollowPos ? camFollowPos->y : 0.0));
        setOnLuas("botPlay", Dynamic(cpuControlled));
        callOnLuas("onUpdatePost", {Dynamic(elapsed)});
    }
}

// Shrinks the icons back to scale 1, places them on the health bar and picks their picture. The
// scale comes first because the placing uses it.
void PlayState::updateHealthIcons(double elapsed) {
    // At 60 frames a second and rate 1 a frame keeps 1 - 9 / 60 = 0.85 of the extra size.
    const double t = keepFactor(elapsed, 9 * playbackRate);
    for (HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
        if (!icon || icon->isDestroyed()) continue;
        // Both axes follow the x scale, so a y scale set on its own lasts only until the next
        // frame.
        const double s = 1 + t * (icon->scale.x() - 1);
        icon->scale.set(s, s);
        icon->updateHitbox();
    }
    // Without a bar the value 50 lies between both limits below, so both icons show frame 0.
    const double p = healthBar ? healthBar->get_percent() : 50;
    if (healthBar) {
        // The icons meet where the bar changes colour, counted from its left edge, so falling
        // health moves them right. With a width of 600, 50 percent and scale 1, that point is x +
        // 300; iconP1 stands at x + 274 and iconP2 at x + 300 - 75 - 52 = x + 173.
        const double r = 100 - p;
        if (iconP1 && !iconP1->isDestroyed())
            iconP1->x = healthBar->x + healthBar->width * r * 0.01 + (150 * iconP1->scale.x() - 150) / 2 - 26;
        if (iconP2 && !iconP2->isDestroyed())
            iconP2->x = healthBar->x + healthBar->width * r * 0.01 - (150 * iconP2->scale.x()) / 2 - 52;
    }
    if (health > 2) health = 2;
    auto showFrame = [](HealthIcon* icon, int32_t frame) {
        if (!icon || !icon->animation) return;
        if (lumen::LumAnimation* anim = icon->animation->get_curAnim())
            if (anim->curFrame != frame) anim->set_curFrame(frame);
    };
    // Frame 1 shows for iconP1 below 20 percent and for iconP2 above 80. At exactly 20 or 80 both
    // stay on frame 0.
    showFrame(iconP1.get(), p < 20 ? 1 : 0);
    showFrame(iconP2.get(), p > 80 ? 1 : 0);
}

// Gives -1 when there is no music, it is not playing or it has no channel. A real position is 0 or
// more, so advanceSongClock() can tell "no audio clock" from the start of the track.
double PlayState::playingMusicPosition() const {
    lumen::LumSound* music = currentMusic();
    if (!music || !music->get_playing() || !music->channel()) return -1;
    return music->channel()->position();
}

// Until the countdown starts, the clock is held five beats below zero. During the countdown it
// runs on frame time, and at zero it starts the song. The song time and the label below are
// handled only in later frames, once startingSong is off.
void PlayState::advanceSongClock() {
    if (startedCountdown) {
        // Once the song plays, the instrumental's own playback position is the clock; before
        // that (and with no audible music) the clock runs on the frame time. Once the song has
        // ended the clock only moves on: the music playing by then may be the menu's.
        const double music = startingSong ? -1 : playingMusicPosition();
        if (music >= 0) Conductor::songPosition = endingSong ? std::max(Conductor::songPosition, music) : music;
        else Conductor::songPosition += LumG::elapsed * 1000 * playbackRate;
        // Pairs the position with the platform time it belongs to; songTimeAt() reckons from this
        // pair, so the two have to change together.
        clockStamp_ = platform::getTimer();
    }
    // With beats of 500 ms the waiting clock stands at -2500, the same value startCountdown()
    // sets.
    if (startingSong) {
        if (startedCountdown && Conductor::songPosition >= 0) startSong();
        else if (!startedCountdown) Conductor::songPosition = -Conductor::crochet * 5;
        return;
    }
    // While paused, songTime, the tick stamp and the time label stay as they are.
    if (paused) return;
    const int32_t ticks = LumG::game ? LumG::game->ticks : 0;
    // Whole milliseconds wrap as the game's ints do, whatever a script wrote into the field.
    songTime += int32_t(uint32_t(ticks) - uint32_t(previousFrameTime));
    previousFrameTime = ticks;
    // Between changes of the song position songTime runs on ticks alone; a new position pulls it
    // halfway. With songTime at 1016 and a position of 1000 it becomes 1008, which smooths a
    // playback position that moves in steps.
    if (Conductor::lastSongPos != Conductor::songPosition) {
        songTime = (songTime + Conductor::songPosition) / 2;
        Conductor::lastSongPos = Conductor::songPosition;
    }
    if (updateTime) updateTimeLabel();
}

void PlayState::updateTimeLabel() {
    // The note offset is taken off, and the result held at 0 or more, so the label does not count
    // down to the start.
    const double curTime = std::max(0.0, Conductor::songPosition - ClientPrefs::noteOffset);
    // A length of 0, as in a song without an instrumental, gives 0 instead of a division by zero.
    songPercent = songLength > 0 ? curTime / songLength : 0;
    const bool elapsedShown = ClientPrefs::timeBarType == "Time Elapsed";
    const double shown = elapsedShown ? curTime : songLength - curTime;
    // Part seconds are dropped: 61999 ms shows as 61. The floor of 0 also covers a time left that
    // has turned negative.
    const int32_t seconds = std::max(0, int32_t(std::floor(shown / 1000)));
    // The text is rebuilt only when the whole second changes. songPercent is set before this
    // return, so it moves in each call, also when the label shows the song's name.
    if (!timeTxt || ClientPrefs::timeBarType == "Song Name" || seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    timeTxt->set_text(lumen::LumStringUtil::formatTime(seconds, false));
}

// Turns a platform timer value into a song position, which gives a moment between two frames its
// own time. With position 5000 stamped at 80000, an event at 79990 gives 4990 at rate 1 and 4980
// at rate 2. Before the countdown the clock is held still, so its value is returned as it is.
double PlayState::songTimeAt(int32_t eventTime) const {
    if (!startedCountdown) return Conductor::songPosition;
    return Conductor::songPosition + double(eventTime - clockStamp_) * playbackRate;
}

void PlayState::spawnDueNotes() {
    if (unspawnNotes.empty() || !notes) return;
    double window = spawnTime;
    // Slow notes need longer to cross the screen, so they have to appear earlier: a window of 2000
    // ms at speed 0.5 becomes 4000. Speeds of 1 and above leave it unchanged.
    if (songSpeed < 1) window /= songSpeed;
    runtime::KeptRoom<Ref<Note>, struct SpawnDue> kept;
    std::vector<Ref<Note>>& due = kept.items;
    notelayout::spawnDue(unspawnNotes, *notes, window, due);
    // The rest only announces the new notes to scripts, so without scripts the work is done here.
    if (luaArray.empty()) return;
    // They landed at the front in reverse: the first due stands at n - 1 and each next one just
    // before the one announced last, unless a script moved them meanwhile.
    int32_t at = int32_t(due.size());
    for (const Ref<Note>& note : due) {
        // Three due notes are expected at 2, 1 and 0, which spares a search for each. If a script
        // moved things, indexOf() finds the real place; after a result of -1 the next guess is -2,
        // fails the range test and leads to a search again. The group is tested anew each time
        // because a callback may have removed it.
        const int32_t guess = at - 1;
        if (!notes) at = -1;
        else if (guess >= 0 && size_t(guess) < notes->members.size() && notes->members[size_t(guess)] == note) at = guess;
        else at = notes->indexOf(note.get());
        callOnLuas("onSpawnNote", {Dynamic(at), Dynamic(note->noteData), note->noteType, Dynamic(note->isSustainNote)});
    }
}

// ---- countdown and song start ----

void PlayState::cacheCountdown() {
    // Loads the set that countdownTick() will show, chosen by the same isPixelStage test, so that
    // the ticks need not load it in the middle of the countdown.
    for (const char* image : isPixelStage ? kPixelPictures : kPictures) Paths::image(image);
    for (const char* sound : kCountdownSounds) Paths::sound(sound + introSoundsSuffix);
}

void PlayState::startCountdown() {
    const runtime::GameMakes own;  // the strums and countdown pictures are the screen's, whoever starts it
    // Also once the song runs: a cut-scene started then (a missing video, say) ends here too.
    inCutscene = false;
    // A repeated call tells the scripts but ignores their answer and builds nothing again, so the
    // strums exist once.
    if (startedCountdown) {
        callOnLuas("onStartCountdown", {});
        return;
    }
    // A stop returns before startedCountdown is set, so a later call can still start the
    // countdown. The cutscene flag is already cleared by then.
    if (isStop(callOnLuas("onStartCountdown", {}, false))) return;
    // Decided after the script call, so a script can still set skipCountdown or startOnTime in
    // onStartCountdown.
    if (skipCountdown || startOnTime > 0) skipArrowStartTween = true;
    // Side 0 comes first: in a strumLineNotes that was empty, its arrows take places 0 to 3 and
    // those of side 1 places 4 to 7.
    generateStaticArrows(0);
    generateStaticArrows(1);
    // Adds the column number to the name, as in defaultPlayerStrumX0, and skips empty places
    // without shifting the numbers after them.
    auto publish = [this](const Ref<lumen::LumTypedGroup<StrumNote>>& group, const char* xName, const char* yName) {
        if (!group) return;
        for (size_t i = 0; i < group->members.size(); ++i) {
            StrumNote* strum = group->members[i].get();
            if (!strum) continue;
            setOnLuas(xName + std::to_string(i), Dynamic(strum->x));
            setOnLuas(yName + std::to_string(i), Dynamic(strum->y));
        }
    };
    publish(playerStrums, "defaultPlayerStrumX", "defaultPlayerStrumY");
    publish(opponentStrums, "defaultOpponentStrumX", "defaultOpponentStrumY");

    // Room for every note at once: spawning never grows the group during the song.
    if (notes) notes->members.reserve(notes->members.size() + unspawnNotes.size());
    startedCountdown = true;
    // From here on scriptSetsStartedCountdown() leaves startedCountdown alone.
    countdownBegun_ = true;
    // Five beats for the timer's five ticks: with beats of 500 ms, tick 0 falls at -2000, the last
    // sound (tick 3) at -500 and tick 4 at 0.
    Conductor::songPosition = -Conductor::crochet * 5;
    clockStamp_ = platform::getTimer();
    setOnLuas("startedCountdown", Dynamic(true));
    callOnLuas("onCountdownStarted", {});

    if (startOnTime < 0) startOnTime = 0;
    // Starting inside the song needs no countdown timer. For 10000 the clock is set to 9650, which
    // is past zero, so the next advanceSongClock() calls startSong(), and that moves to 9500.
    // Notes before the starting point are dropped first so that they are not spawned.
    if (startOnTime > 0) {
        clearNotesBefore(startOnTime);
        setSongTime(startOnTime - 350);
        return;
    }
    // A clock of 0 is enough: the next advanceSongClock() sees it and starts the song.
    if (skipCountdown) {
        setSongTime(0);
        return;
    }
    countdownCounter_ = 0;
    startTimer = runtime::make<lumen::LumTimer>();
    // The clock runs playbackRate times as fast, so the interval is divided by it; otherwise ticks
    // and clock would drift apart.
    startTimer->start(Conductor::crochet / 1000 / playbackRate, [this](lumen::LumTimer* t) { countdownTick(t); }, 5);
}

void PlayState::countdownTick(lumen::LumTimer* timer) {
    const int32_t left = timer ? timer->get_loopsLeft() : 0;
    // Rounds to the nearest whole number of beats: 1.5 * 1 gives 2. A product below 0.5 gives 0,
    // which tickDance() turns away.
    if (gf) tickDance(gf.get(), left, int32_t(std::floor(gfSpeed * gf->danceEveryNumBeats + 0.5)));
    tickDance(boyfriend.get(), left, boyfriend ? boyfriend->danceEveryNumBeats : 0);
    tickDance(dad.get(), left, dad ? dad->danceEveryNumBeats : 0);

    const char* const* pictures = isPixelStage ? kPixelPictures : kPictures;
    const bool smooth = isPixelStage ? false : ClientPrefs::globalAntialiasing;

    if (curStage == "mall") {
        if (!ClientPrefs::lowQuality && upperBoppers) upperBoppers->dance(true);
        if (bottomBoppers) bottomBoppers->dance(true);
        if (santa) santa->dance(true);
    }

    const int32_t tick = countdownCounter_;
    // Tick 0 has a sound but no picture, and tick 4 has neither: both tables end before it.
    if (tick >= 1 && tick <= 3) {
        Ref<lumen::LumSprite> picture = runtime::make<lumen::LumSprite>();
        picture->loadGraphic(Dynamic(Paths::image(pictures[tick - 1])));
        if (camHUD) picture->set_cameras(std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{camHUD}));
        picture->scrollFactor.set(0, 0);
        picture->updateHitbox();
        if (isPixelStage) {
            picture->setGraphicSize(int32_t(picture->width * daPixelZoom));
            // Needed a second time: the enlargement changes the size, and screenCenter() has to
            // work with the new one.
            picture->updateHitbox();
        }
        picture->screenCenter();
        picture->set_antialiasing(smooth);
        // Inserted at the place of the notes group, the picture is drawn just beneath the notes.
        const int32_t at = notes ? indexOf(notes.get()) : -1;
        insert(at, picture.get());
        (tick == 1 ? countdownReady : tick == 2 ? countdownSet : countdownGo) = picture;
        lumen::TweenOptions options;
        options.ease = lumen::LumEase::cubeInOut;
        lumen::LumSprite* raw = picture.get();
        options.onComplete = [this, raw](lumen::LumTween*) {
            // Holds the picture until this callback ends, since remove() may drop a reference and
            // destroy() still needs the object.
            Ref<lumen::LumSprite> keep(raw);
            remove(raw);
            raw->destroy();
        };
        lumen::LumTween::tween(Dynamic::instance(raw), Dynamic::record({{"alpha", Dynamic(0)}}),
                               Conductor::crochet / 1000, options);
    }
    if (tick <= 3) LumG::sound->play(Dynamic(Paths::sound(kCountdownSounds[tick] + introSoundsSuffix)), 0.6);

    if (notes)
        for (const Ref<Note>& note : notes->members) {
            if (!note || !note->alive || !note->exists) continue;
            if (ClientPrefs::opponentStrums || note->mustPress) {
                note->copyAlpha = false;
                note->set_alpha(note->multAlpha);
                // The same 0.35 that generateStaticArrows() uses for these arrows: a multAlpha of
                // 0.6 ends at 0.21.
                if (ClientPrefs::middleScroll && !note->mustPress) note->set_alpha(note->alpha * 0.35);
            }
        }

    // Sent after the picture and sound are made, with the number before the increment, so scripts
    // get 0 to 4.
    callOnLuas("onCountdownTick", {Dynamic(tick)});
    ++countdownCounter_;
}

// Builds the four arrows of one side, 0 for the opponent and 1 for the player. Each arrow joins
// its side's group and the shared strumLineNotes.
void PlayState::generateStaticArrows(int32_t player) {
    for (int32_t i = 0; i < 4; ++i) {
        double targetAlpha = 1;
        if (player < 1) {
            if (!ClientPrefs::opponentStrums) targetAlpha = 0;
            else if (ClientPrefs::middleScroll) targetAlpha = 0.35;
        }
        const double x = ClientPrefs::middleScroll ? STRUM_X_MIDDLESCROLL : STRUM_X;
        Ref<StrumNote> strum = runtime::make<StrumNote>(x, strumLine ? strumLine->y : 50.0, i, player);
        strum->downScroll = ClientPrefs::downScroll;
        if (isStoryMode || skipArrowStartTween) {
            strum->set_alpha(targetAlpha);
        } else {
            // Starts 10 pixels higher and slides back down in one second. The delays of 0.5, 0.7,
            // 0.9 and 1.1 s bring the arrows in one after another.
            strum->y -= 10;
            lumen::TweenOptions options;
            options.ease = lumen::LumEase::circOut;
            options.startDelay = 0.5 + 0.2 * i;
            lumen::LumTween::tween(Dynamic::instance(strum.get()), Dynamic::record({{"y", Dynamic(strum->y + 10)}}), 1,
                                   options);
        }
        if (player == 1) {
            if (playerStrums) playerStrums->add(strum.get());
        } else {
            if (ClientPrefs::middleScroll) {
                strum->x += 310;
                // With middle scroll the opponent's arrows split to make room for the player's: on
                // a screen 1280 wide the first two move by 310 and the last two by 310 + 640 + 25
                // = 975.
                if (i > 1) strum->x += LumG::width / 2.0 + 25;
            }
            if (opponentStrums) opponentStrums->add(strum.get());
        }
        if (strumLineNotes) strumLineNotes->add(strum.get());
        strum->postAddedToGroup();
    }
}

void PlayState::startSong() {
    startingSong = false;
    // Starts the tick count afresh, so the time spent in the countdown is not added to songTime.
    previousFrameTime = LumG::game ? LumG::game->ticks : 0;
    lastReportedPlayheadPosition = 0;

    const std::string song = runtime::Reflect::field(SONG, "song").toString();
    Ref<platform::Sound> inst = Paths::returnSound("songs", Paths::formatToSongPath(song) + "/Inst");
    if (inst && inst->length() > 0) {
        LumG::sound->playMusic(Dynamic(inst), 1, false);
    } else if (LumG::sound->music) {
        // No instrumental: the song plays silent on the frame clock, not on the menu's music.
        LumG::sound->music->stop();
        LumG::sound->music = nullptr;
    }
    lumen::LumSound* music = currentMusic();
    if (music) {
        music->set_pitch(playbackRate);
        // This is how a song with an instrumental comes to its end: the end of the track leads to
        // finishSong() and from there to endSong().
        music->onComplete = [this] { finishSong(); };
    }
    if (vocals) vocals->play();
    if (startOnTime > 0) setSongTime(startOnTime - 500);
    // Used up here, after the jump, so it does not apply a second time.
    startOnTime = 0;
    // Both tracks are started first and then held, so a song that begins under a pause has them
    // ready at the right place.
    if (paused) {
        if (music) music->pause();
        if (vocals) vocals->pause();
    }
    // Stays 0 without an instrumental; updateTimeLabel() allows for that.
    songLength = music ? music->get_length() : 0;
    if (curSong == "Rizavu") curPortrait = "rizavuport";
    else if (curSong == "Dade Zaroze") curPortrait = "yourfriendport";
    DiscordClient::changePresence(detailsText, song, iconP2 ? std::optional<std::string>(iconP2->getCharacter()) : std::nullopt,
                                  true, songLength, curPortrait);
    if (eventHandler) eventHandler->onSongStart();
    setOnLuas("songLength", Dynamic(songLength));
    callOnLuas("onSongStart", {});
}

// endSong() sets endingSong before it asks the scripts, so after a script has held the end back,
// this call goes on with the end instead of starting a countdown.
void PlayState::startAndEnd() {
    if (endingSong) endSong();
    else startCountdown();
}

// Moves music, vocals and clock to one time in milliseconds; a negative time counts as 0. Both
// tracks are paused before either is moved, so neither runs ahead while the other is being set.
void PlayState::setSongTime(double time) {
    if (time < 0) time = 0;
    lumen::LumSound* music = currentMusic();
    if (music) music->pause();
    if (vocals) vocals->pause();
    if (music) {
        music->set_time(time);
        music->set_pitch(playbackRate);
        music->play();
    }
    if (vocals) {
        if (Conductor::songPosition <= vocals->get_length()) {
            vocals->set_time(time);
            vocals->set_pitch(playbackRate);
        }
        vocals->play();
    }
    Conductor::songPosition = time;
    songTime = time;
    // Without a new stamp songTimeAt() would add the time since the old one to the new position.
    clockStamp_ = platform::getTimer();
}

void PlayState::resyncVocals() {
    // Once the song is finishing, playing the music on would start the ended track again.
    if (finishTimer || endingSong) return;
    lumen::LumSound* music = currentMusic();
    if (vocals) vocals->pause();
    if (music) {
        music->play();
        music->set_pitch(playbackRate);
        // The music leads: the clock takes its time, and the vocals are then set to the clock.
        Conductor::songPosition = music->get_time();
        clockStamp_ = platform::getTimer();
    }
    if (vocals) {
        // Vocals can be shorter than the instrumental, so past their end no new position is set.
        if (Conductor::songPosition <= vocals->get_length()) {
            vocals->set_time(Conductor::songPosition);
            vocals->set_pitch(playbackRate);
        }
        vocals->play();
    }
}

// ---- song end ----

void PlayState::finishSong(bool ignoreNoteOffset) {
    // Silences both tracks at once, but the song may end later: a positive note offset places the
    // last notes after the music.
    updateTime = false;
    if (lumen::LumSound* music = currentMusic()) music->set_volume(0);
    if (vocals) {
        vocals->set_volume(0);
        vocals->pause();
    }
    if (ClientPrefs::noteOffset <= 0 || ignoreNoteOffset) {
        endSong();
    } else {
        finishTimer = runtime::make<lumen::LumTimer>();
        // The offset is in milliseconds and the timer takes seconds, so 250 waits 0.25 s. While
        // finishTimer is set, resyncVocals() does nothing.
        finishTimer->start(ClientPrefs::noteOffset / 1000.0, [this](lumen::LumTimer*) { endSong(); });
    }
}

// Charges the missed notes, marks the song as ending, asks the scripts, keeps the records and then
// moves to the next song or a menu. A script's stop returns after the flags are set but before
// records and screen change, so a later call can finish the work.
void PlayState::endSong() {
    if (!startingSong) {
        // Only what the player left unplayed costs health: the opponent's notes, hit notes,
        // notes to avoid and held pieces already passed do not.
        const double last = songLength - Conductor::safeZoneOffset;
        auto charge = [&](Note* n) {
            if (!n || !n->mustPress || n->wasGoodHit || n->ignoreNote) return;
            if (n->isSustainNote && n->strumTime < Conductor::songPosition) return;
            if (n->strumTime < last) health -= 0.05 * healthLoss;
        };
        if (notes)
            for (const Ref<Note>& n : notes->members) charge(n.get());
        for (const Ref<Note>& n : unspawnNotes) charge(n.get());
        // A death caused by the charge ends the song here, before any record is kept.
        if (doDeathCheck()) return;
    }

    if (timeBarBG) timeBarBG->visible = false;
    if (timeBar) timeBar->visible = false;
    if (timeTxt) timeTxt->visible = false;
    canPause = false;
    pauseHeldBy_ = {};  // the game's own: no script's end gives it back
    endingSong = true;
    camZooming = false;
    inCutscene = false;
    updateTime = false;
    deathCounter = 0;
    seenCutscene = false;

    const Dynamic answer = callOnLuas("onEndSong", {}, false);
    // transitioning is set once a next screen is chosen, so another call does not count scores or
    // the playlist twice.
    if (isStop(answer) || transitioning) return;

    const bool validScore = runtime::Reflect::field(SONG, "validScore").toBool();
    const std::string song = runtime::Reflect::field(SONG, "song").toString();
    // The records go to the song, difficulty and week started from the menus, never to what
    // a script renamed since; a week counts once its last recorded song ends.
    const bool songRecorded = !recorded.songs.empty();
    // The list still includes the song that is ending, so a size of 1 means it is the last one.
    const bool weekRecorded = recorded.story() && recorded.songs.size() == 1;
    started = Started{};
    // Hands the rest of the week to the next song: from A, B, C it leaves B and C with the same
    // difficulty and week. After the last song, or outside a week, started stays empty.
    if (recorded.story() && recorded.songs.size() > 1)
        started = Started{{recorded.songs.begin() + 1, recorded.songs.end()}, recorded.difficulty, recorded.week};
    if (validScore && songRecorded) {
        // Without any rated note the share can be NaN, which is stored as 0.
        const double percent = std::isnan(ratingPercent) ? 0 : ratingPercent;
        // They reach the file now, not at the next save.
        saveRecords([&] {
            Highscore::keepBestScore(Highscore::keyOf(recorded.songs.front(), recorded.difficulty), songScore, percent);
        });
    }
    set_playbackRate(1);

    // A missing map or entry counts as switched off.
    auto changerOn = [](const char* name) {
        const Dynamic& map = ClientPrefs::gameplaySettings;
        if (!map.isMap()) return false;
        auto& items = map.smap().items;
        auto it = items.find(name);
        return it != items.end() && it->second.toBool();
    };

    // Returns the menu so that the caller can show an error on it; it is null if the state could
    // not be made.
    auto toStoryMenu = [] {
        WeekData::loadTheFirstEnabledMod();
        LumG::sound->playMusic(Dynamic(Paths::music("DadivOzar")));
        cancelMusicFadeTween();
        if (lumen::LumTransitionableState::skipNextTransIn) CustomFadeTransition::nextCamera = nullptr;
        Ref<lumen::LumState> menu = makeStateByName("StoryMenuState");
        if (menu) MusicBeatState::switchState(menu.get());
        return menu;
    };

    if (isStoryMode) {
        // The sums stop at the limits of the integer type instead of wrapping round.
        campaignScore = lumen::addSaturated(campaignScore, songScore);
        campaignMisses = lumen::addSaturated(campaignMisses, songMisses);
        // The finished song leaves the list first, so an empty list means the week is done and
        // otherwise items[0] is the next song.
        if (storyPlaylist.isArray() && !storyPlaylist.arr().items.empty())
            storyPlaylist.arr().items.erase(storyPlaylist.arr().items.begin());
        const bool weekDone = !storyPlaylist.isArray() || storyPlaylist.arr().items.empty();
        if (weekDone) {
            toStoryMenu();
            // Practice and auto-play keep the week from being marked or scored. The mark does not
            // ask for a valid score, the week's score does.
            if (weekRecorded && !changerOn("practice") && !changerOn("botplay")) {
                const runtime::EngineFiles own;  // the week's records, saved as the song's are
                if (!StoryMenuState::weekCompleted.isMap()) StoryMenuState::weekCompleted = Dynamic::stringMap();
                StoryMenuState::weekCompleted.smap().items[recorded.week] = Dynamic(true);
                if (validScore)
                    saveRecords([&] {
                        Highscore::keepBestWeekScore(Highscore::keyOf(recorded.week, recorded.difficulty), campaignScore);
                    });
                if (LumG::save && LumG::save->data.isRecord()) {
                    LumG::save->data.rec().set("weekCompleted", StoryMenuState::weekCompleted);
                    LumG::save->flush();
                }
            }
            changedDifficulty = false;
        } else {
            const std::string difficulty = CoolUtil::getDifficultyFilePath();
            const std::string next = storyPlaylist.arr().items[0].toString();
            RT_TRACE("LOADING NEXT SONG");
            RT_TRACE(Paths::formatToSongPath(next) + difficulty);
            Dynamic nextChart;
            try {
                // Loaded before SONG or the transition flags change, so a failure leaves the
                // running song's data as it was.
                nextChart = Song::loadFromJson(next + difficulty, next);
            } catch (const std::exception& e) {
                // A missing, broken or refused chart ends the week here, as one at its start
                // starts none: back to the menu, which shows why.
                const std::string line = std::string("[ERROR] ") + e.what();
                RT_TRACE(line);
                if (lumen::LumSound* music = currentMusic()) music->stop();
                const Ref<lumen::LumState> menu = toStoryMenu();
                if (OnScreenTrace* shown = OnScreenTrace::of(menu.get())) shown->push(line);
                changedDifficulty = false;
                // This return passes the assignment at the end of the method, so the flag is set
                // here as well.
                transitioning = true;
                return;
            }
            const bool afterEggnog = Paths::formatToSongPath(song) == "eggnog";
            if (afterEggnog) {
                const double zoom = LumG::camera ? LumG::camera->zoom : 1;
                Ref<lumen::LumSprite> blackShit =
                    runtime::make<lumen::LumSprite>(-LumG::width * zoom, -LumG::height * zoom);
                // Three screens wide and high and placed up and left of the view, so the black
                // covers it on all sides when the camera is zoomed out; with scroll factor 0 it
                // does not move with the camera.
                blackShit->makeGraphic(LumG::width * 3, LumG::height * 3, int32_t(0xFF000000));
                blackShit->scrollFactor.set(0, 0);
                add(blackShit.get());
                if (camHUD) camHUD->visible = false;
                LumG::sound->play(Dynamic(Paths::sound("Lights_Shut_off")));
            }
            lumen::LumTransitionableState::skipNextTransIn = true;
            lumen::LumTransitionableState::skipNextTransOut = true;
            prevCamFollow = camFollow;
            prevCamFollowPos = camFollowPos;
            // Has to come before goOn(), which makes the next PlayState.
            SONG = nextChart;
            if (lumen::LumSound* music = currentMusic()) music->stop();
            // Captures nothing, so the timer can run it 1.5 s later without relying on this
            // screen.
            auto goOn = [] {
                cancelMusicFadeTween();
                MusicBeatState::switchState(
                    LoadingState::getNextState(runtime::make<PlayState>().get(), false));
            };
            if (afterEggnog) runtime::make<lumen::LumTimer>()->start(1.5, [goOn](lumen::LumTimer*) { goOn(); });
            else goOn();
        }
    } else {
        RT_TRACE("WENT BACK TO FREEPLAY??");
        WeekData::loadTheFirstEnabledMod();
        cancelMusicFadeTween();
        if (lumen::LumTransitionableState::skipNextTransIn) CustomFadeTransition::nextCamera = nullptr;
        // Starts silent and then rises to 0.7 within 0.6 s.
        LumG::sound->playMusic(Dynamic(Paths::music("DadivOzar")), 0);
        if (lumen::LumSound* music = currentMusic()) music->fadeIn(0.6, 0, 0.7);
        MusicBeatState::switchState(runtime::make<FreeplayNew>().get());
        changedDifficulty = false;
    }
    transitioning = true;
}

// ---- pause, sub-screens and focus ----

void PlayState::freezeForSubState() {
    // Stops what would run on by itself under a sub-screen: tracks, videos, timers and tweens,
    // including those the scripts have registered.
    if (lumen::LumSound* music = currentMusic()) {
        music->pause();
        if (vocals) vocals->pause();
    }
    for (vlcvideo::VideoSprite* video : {midSongVideo.get(), midSongVideo1.get()}) {
        // Only a video that is really playing is paused and noted in pausedmidSongVideo; one that
        // already stood still does not set the flag.
        if (!video || !video->bitmap || !video->bitmap->get_isPlaying()) continue;
        video->bitmap->pause();
        pausedmidSongVideo = true;
    }
    frozen_ = true;
    if (startTimer && !startTimer->finished) startTimer->active = false;
    if (finishTimer && !finishTimer->finished) finishTimer->active = false;
    if (songSpeedTween) songSpeedTween->set_active(false);
    // The cast gives the list one common pointer type, as boyfriend is of a class derived from
    // Character.
    for (Character* c : {static_cast<Character*>(boyfriend.get()), gf.get(), dad.get()})
        if (c)
            if (lumen::LumTween* tween = c->colorTween.as<lumen::LumTween>()) tween->set_active(false);
    for (const Dynamic* map : {&modchartTweens, &modchartTimers}) {
        if (!map->isMap()) continue;
        for (auto& [tag, value] : map->smap().items) {
            // The maps hold values of mixed types; whatever is neither a tween nor a timer is
            // passed over.
            if (lumen::LumTween* tween = value.as<lumen::LumTween>()) tween->set_active(false);
            else if (lumen::LumTimer* timer = value.as<lumen::LumTimer>()) timer->active = false;
        }
    }
}

void PlayState::openSubState(lumen::LumSubState* subState) {
    MusicBeatState::openSubState(subState);  // first: its refusal comes before anything changes
    // Noted only if the base class really took the request. The pair records which sub-screen it
    // was and which script was running, and playerMayPause() compares against both.
    if (subState && _requestedSubState.get() == subState) {
        laidOver_ = subState;
        laidBy_ = runtime::ScriptOwner::Link::toRunning();
    }
    if (paused && subState && _requestedSubState.get() == subState) freezeForSubState();
}

void PlayState::subStateOpening(lumen::LumSubState* opening) {
    // Whichever came first, the request or the pause flag (a script's sub-screen asks before it
    // pauses), a sub-screen that opens on a paused screen has it frozen, once: what the screen
    // started since (the next screen's music under a fade-out) is not stopped again.
    if (paused && !frozen_) freezeForSubState();
    MusicBeatState::subStateOpening(opening);
}

void PlayState::tryUpdate(double elapsed) {
    // Under a sub-screen that holds the screen's update the pause key is read too, once the
    // sub-screen has had the key and kept open (its own way back goes first).
    const lumen::LumSubState* over = !persistentUpdate ? subState.get() : nullptr;
    MusicBeatState::tryUpdate(elapsed);
    // With persistentUpdate set, update() reads the key itself and over is null, so the key is not
    // read twice in one frame. A sub-screen that closed or was replaced during the update fails
    // the comparison.
    if (over && subState.get() == over && !_requestSubStateReset) readPauseKey();
}

void PlayState::readPauseKey() {
    Controls* controls = get_controls();
    if (!controls || !controls->get_PAUSE() || !playerMayPause()) return;
    // The scripts are asked only after the key and playerMayPause() have agreed.
    const Dynamic answer = callOnLuas("onPause", {}, false);
    if (!isStop(answer)) openPauseMenu();
}

// More than a question: it may set canPause back to true when the script that had cleared it no
// longer runs.
bool PlayState::playerMayPause() {
    // A hold of a script that has ended since is given back.
    if (!canPause && !pauseHeldBy_.empty() && !TambleLua::stillRuns(pauseHeldBy_)) {
        canPause = true;
        pauseHeldBy_ = {};
    }
    if (!startedCountdown || !canPause) return false;
    // What is open over the song, or about to open in its place.
    const lumen::LumSubState* over = _requestSubStateReset ? _requestedSubState.get() : subState.get();
    if (!over) return true;
    // The game's own (a game-over screen, a fade out, the pause menu) have their own ways out.
    if (heldSubState() || dynamic_cast<const PauseSubState*>(over)) return false;
    // Over a screen that updates beneath it, any other gives way, as ever. One that holds the
    // screen's update is a hold of the script that laid it there, while that script runs; the
    // game's own keep the keys.
    if (persistentUpdate) return true;
    // Allows the pause only over a sub-screen that a script laid and left behind when it ended. An
    // empty laidBy_ means no script laid it, so the answer is no.
    return over == laidOver_ && !laidBy_.empty() && !TambleLua::stillRuns(laidBy_);
}

void PlayState::scriptSetsCanPause(bool allowed) {
    canPause = allowed;
    // Forbidding remembers the running script, so that playerMayPause() can lift the ban after
    // that script ends; allowing forgets it.
    pauseHeldBy_ = allowed ? runtime::ScriptOwner::Link() : runtime::ScriptOwner::Link::toRunning();
}

void PlayState::scriptSetsStartedCountdown(bool started) {
    // The countdown's own once it has begun: the song's clock and the pause read it.
    if (!countdownBegun_) startedCountdown = started;
}

void PlayState::holdUpdateForPause() {
    // Stored once only: a second call would otherwise save the values set below as if they were
    // the ones from before the pause.
    if (!updateBeforePause_) updateBeforePause_.emplace(persistentUpdate, persistentDraw);
    // The screen stands still but is still drawn, so the song stays visible behind the menu.
    persistentUpdate = false;
    persistentDraw = true;
}

void PlayState::openPauseMenu() {
    // A menu that cannot open (a death's game-over screen is coming) pauses nothing either.
    if (!takesSubState(nullptr)) {
        refuseLeavingHeld("openPauseMenu", nullptr);
        return;
    }
    holdUpdateForPause();
    // Has to be set before openSubState(), which freezes timers, tweens and videos only on a
    // paused screen.
    paused = true;
    if (lumen::LumSound* music = currentMusic()) {
        music->pause();
        if (vocals) vocals->pause();
    }
    const double x = boyfriend ? boyfriend->getScreenPosition()->x : 0;
    const double y = boyfriend ? boyfriend->getScreenPosition()->y : 0;
    openSubState(runtime::make<PauseSubState>(x, y).get());
    DiscordClient::changePresence(detailsPausedText, runtime::Reflect::field(SONG, "song").toString(),
                                  iconP2 ? std::optional<std::string>(iconP2->getCharacter()) : std::nullopt,
                                  std::nullopt, std::nullopt, curPortrait);
}

void PlayState::openChartEditor() {
    // First: refused, the screen being ended keeps its music's fade and the run its markers.
    lumen::LumG::refuseSwitchWhileEnding(&staticClass(), "openChartEditor");
    // The chart editor comes with the editors; until it is there the song goes on as it was
    // (paused with no screen to leave to, it would play on deaf to the keys).
    Ref<lumen::LumState> editor = makeStateByName("editors.ChartingState");
    if (!editor) {
        RT_TRACE(Dynamic("[WARNING] no chart editor in this build; the song goes on"));
        return;
    }
    persistentUpdate = false;
    paused = true;
    cancelMusicFadeTween();
    MusicBeatState::switchState(editor.get());
    // Set after the switch, so if the switch throws, the mark is not left behind.
    chartingMode = true;
    DiscordClient::changePresence("Chart Editor", std::nullopt, std::nullopt, true);
}

void PlayState::onFocus() {
    if (health > 0 && !paused) {
        const std::string song = runtime::Reflect::field(SONG, "song").toString();
        const std::optional<std::string> icon =
            iconP2 ? std::optional<std::string>(iconP2->getCharacter()) : std::nullopt;
        // Once the song runs, the status carries the time left: 120000 long at 30000 with no
        // offset gives 90000 ms. Before that there is nothing to count down, so the plain form is
        // used.
        if (Conductor::songPosition > 0)
            DiscordClient::changePresence(detailsText, song + " (" + storyDifficultyText + ")", icon, true,
                                          songLength - Conductor::songPosition - ClientPrefs::noteOffset, curPortrait);
        else
            DiscordClient::changePresence(detailsText, song, icon);
    }
    MusicBeatState::onFocus();
}

void PlayState::onFocusLost() {
    // A paused song already shows the paused text from openPauseMenu(), and after a death the
    // status is left alone.
    if (health > 0 && !paused)
        DiscordClient::changePresence(detailsPausedText, runtime::Reflect::field(SONG, "song").toString(),
                                      iconP2 ? std::optional<std::string>(iconP2->getCharacter()) : std::nullopt,
                                      std::nullopt, std::nullopt, curPortrait);
    MusicBeatState::onFocusLost();
}
