/*
 * Sets up the play screen's shared state, lets the scroll speed and playback rate change during a
 * song, and registers the screen's members under the names scripts use. A menu leaves its choice
 * of songs in a static record before a screen exists, and static values such as the chart and the
 * campaign totals outlive the screen object. Both rate setters touch live notes or sounds only
 * once the music has been generated; before that they just store numbers. Values crossing to
 * scripts go through small converters and wrappers that tolerate missing arguments, and number
 * ranges are worked out by rule functions that the registration table applies.
 */
#include "source/PlayState.hpp"

#include <algorithm>
#include <limits>

#include "lumen/LumCamera.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/LumG.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/ui/LumBar.hpp"
#include "lumen/util/LumTimer.hpp"
#include "lumen/addons/transition/TransitionData.hpp"
#include "lumen/addons/ui/interfaces/ListConv.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/addons/display/LumRuntimeShader.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "source/Character.hpp"
#include "source/ControlsReflect.hpp"
#include "source/DialogueBox.hpp"
#include "runtime/Trace.hpp"
#include "source/AttachedSprite.hpp"
#include "source/BGSprite.hpp"
#include "source/BackgroundGirls.hpp"
#include "source/Boyfriend.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/CoolUtil.hpp"
#include "source/DialogueBoxVireo.hpp"
#include "source/HealthIcon.hpp"
#include "source/Note.hpp"
#include "source/NoteSplash.hpp"
#include "source/Rating.hpp"
#include "source/Song.hpp"
#include "source/StrumNote.hpp"
#include "source/TambleLua.hpp"
#include "source/WiggleEffect.hpp"
#include "source/utils/EventHandler.hpp"
#include "source/ScreenGuard.hpp"
#include "vlcvideo/VideoSprite.hpp"

using runtime::Dynamic;

// These are plain variables, not constants: both are registered by name below, so a script can
// write them, and a written value stays for later screens because nothing here sets it back. The
// second lies 320 to the left of this one (42 - 320 = -278), so moving one alone changes that gap.
int32_t PlayState::STRUM_X = 42;
int32_t PlayState::STRUM_X_MIDDLESCROLL = -278;
// Pairs of text and number, in rising order of the number. The last two both hold 1, stored as a
// whole number while the others are fractions, so a reader of the second element has to accept
// both kinds. The list is itself a dynamic value that scripts can reach and replace, so its length
// is not fixed.
Dynamic PlayState::ratingStuff = Dynamic::array({
    Dynamic::array({Dynamic("You Suck!"), Dynamic(0.2)}),
    Dynamic::array({Dynamic("Shit"), Dynamic(0.4)}),
    Dynamic::array({Dynamic("Bad"), Dynamic(0.5)}),
    Dynamic::array({Dynamic("Bruh"), Dynamic(0.6)}),
    Dynamic::array({Dynamic("Meh"), Dynamic(0.69)}),
    Dynamic::array({Dynamic("Nice"), Dynamic(0.7)}),
    Dynamic::array({Dynamic("Good"), Dynamic(0.8)}),
    Dynamic::array({Dynamic("Great"), Dynamic(0.9)}),
    Dynamic::array({Dynamic("Sick!"), Dynamic(int32_t(1))}),
    Dynamic::array({Dynamic("Perfect!!"), Dynamic(int32_t(1))}),
});
// From here down the values belong to the class, not to one screen. The destructor clears only the
// instance pointer, so the rest carry over from one screen to the next until something writes them
// again.
std::string PlayState::curStage;
bool PlayState::isPixelStage = false;
// Null until a chart is put here, so code that reads fields from it needs the chart set first.
Dynamic PlayState::SONG;
bool PlayState::isStoryMode = false;
int32_t PlayState::storyWeek = 0;
// Starts as an empty array and not as null, so it can be measured or walked before a week has been
// chosen.
Dynamic PlayState::storyPlaylist = Dynamic::array();
int32_t PlayState::storyDifficulty = 1;
runtime::Ref<lumen::LumPoint> PlayState::prevCamFollow;
runtime::Ref<lumen::LumObject> PlayState::prevCamFollowPos;
bool PlayState::changedDifficulty = false;
bool PlayState::chartingMode = false;
// Running totals kept outside the screen object, so they can add up over several songs, each with
// its own screen. Whatever begins a new run has to zero them.
int32_t PlayState::campaignScore = 0;
int32_t PlayState::campaignMisses = 0;
bool PlayState::seenCutscene = false;
int32_t PlayState::deathCounter = 0;
double PlayState::daPixelZoom = 6.0;
// A plain pointer that does not keep the screen alive. It is null before the first screen and
// again once the screen it names is destroyed, so code outside a running song must check it.
PlayState* PlayState::instance = nullptr;
runtime::Ref<lumen::LumSprite> PlayState::lastRating;
runtime::Ref<lumen::LumSprite> PlayState::lastCombo;
// Shared between screens like the two references above it; it begins empty, so a loop over it does
// nothing before the first score is shown.
Dynamic PlayState::lastScore = Dynamic::array();
double PlayState::startOnTime = 0;
// Empty until a menu calls one of the two functions below. Each call replaces the whole record, so
// nothing of an earlier choice mixes with the new one.
std::optional<PlayState::Started> PlayState::started;

// Leaves a choice of one song, put in a list of one so that it has the same shape as a week. The
// week name stays empty, which is what tells this record apart from one left by startWeekFromMenu.
void PlayState::startFromMenu(const std::string& song, int32_t difficulty) {
    // The difficulty number becomes CoolUtil's path text at this moment, so a later change to the
    // difficulty list does not alter a record already stored.
    started = Started{{song}, CoolUtil::getDifficultyFilePath(difficulty), {}};
}

// As startFromMenu, but with the songs in the order given and the week's name kept. An empty song
// list is stored as it stands, so the caller has to pass at least one song if one is to be played.
void PlayState::startWeekFromMenu(const std::vector<std::string>& songs, int32_t difficulty, const std::string& week) {
    started = Started{songs, CoolUtil::getDifficultyFilePath(difficulty), week};
}

// Only the wiggle effect is made here, so it exists from the start; both transitions are handed
// straight to the base class.
PlayState::PlayState(lumen::TransitionData* transIn, lumen::TransitionData* transOut)
    : MusicBeatState(transIn, transOut), wiggleShit(runtime::make<WiggleEffect>()) {}

PlayState::~PlayState() {
    // When one play screen replaces another, the new one may already have put itself in instance
    // before the old one is destroyed. The comparison keeps the old screen from wiping out the
    // pointer to its successor.
    if (instance == this) instance = nullptr;
}

// Changes the scroll speed and stretches the notes already made to match. Going from 2 to 3 gives
// a ratio of 1.5 for each note and a kill offset of 350 / 3, about 116.7. It divides by both the
// old and the new speed, so neither may be zero; the range in the table below guards the writes
// made by name, while C++ callers must see to it themselves.
double PlayState::set_songSpeed(double value) {
    // Before generation there are no finished notes to stretch, and songSpeed may not yet hold a
    // speed that notes were built for, so only the numbers at the end change.
    if (generatedMusic) {
        // The ratio needs the old speed, so it must be taken before songSpeed is overwritten;
        // afterwards it would come out as 1 and no note would change.
        const double ratio = value / songSpeed;
        // The group may not exist yet, and its member list can hold empty slots, hence the two
        // null checks.
        if (notes)
            for (const runtime::Ref<Note>& note : notes->members)
                if (note) note->resizeByRatio(ratio);
        // Notes still waiting need the same stretch, or they would appear later with lengths made
        // for the old speed. A note must be in only one of the two lists, as one found in both
        // would be resized twice.
        for (const runtime::Ref<Note>& note : unspawnNotes)
            if (note) note->resizeByRatio(ratio);
    }
    songSpeed = value;
    // Faster notes cover the same distance in less time, so the offset shrinks as the speed grows:
    // 350 at speed 1, 140 at 2.5. killOffsets below repeats this formula for its lower limit, so
    // the 350 has to change in both places.
    noteKillOffset = 350 / value;
    return value;
}

// Applies one rate to everything that has to keep step: the pitch of vocals and music, animation
// speed, the hit window and the scripts' copy. Setting playbackRate directly would change the
// number alone and leave the rest at the old rate.
double PlayState::set_playbackRate(double value) {
    // Sounds are touched only after generation. With a rate set earlier, the code that creates or
    // starts the sounds has to apply the pitch itself. Either sound may be absent, so each is
    // checked on its own.
    if (generatedMusic) {
        if (vocals) vocals->set_pitch(value);
        if (lumen::LumSound* music = lumen::LumG::sound->music.get()) music->set_pitch(value);
    }
    playbackRate = value;
    // One static speed shared by animation controllers everywhere, not just this screen's. The
    // destructor does not restore it, so it holds until it is written again.
    lumen::LumAnimationController::globalSpeed = value;
    RT_TRACE("Anim speed: " + runtime::Dynamic(value).toString());
    // Turns a count of frames at 60 a second into milliseconds, then scales it by the rate. At
    // rate 2 the song passes two milliseconds for each real one, so a window twice as wide in song
    // time gives the player the same real time to hit a note.
    Conductor::safeZoneOffset = ClientPrefs::safeFrames / 60 * 1000 * value;
    // Comes after the fields above are set, so scripts learn of the rate once it is in force.
    setOnLuas("playbackRate", Dynamic(value));
    return value;
}

namespace {

// Builds a fresh record on each call, so a script that changes the record it was given does not
// change the C++ event. The four key names must match those eventFrom reads, or an event sent out
// and back would lose a value.
Dynamic eventRecord(const EventNoteRecord& e) {
    return Dynamic::record({{"strumTime", Dynamic(e.strumTime)},
                            {"event", Dynamic(e.event)},
                            {"value1", Dynamic(e.value1)},
                            {"value2", Dynamic(e.value2)}});
}

// The way back from a script's value to an event. It reads by key, so extra fields are ignored.
EventNoteRecord eventFrom(const Dynamic& d) {
    EventNoteRecord e;
    // A number, text or null carries no fields, so it yields a default event instead of an error.
    if (!d.isObject()) return e;
    auto text = [&](const char* key) {
        // A null field becomes empty text here; turning it straight into text could leave a word
        // for null in the event. Other values are converted, so a number given as value1 arrives
        // as its text.
        const Dynamic v = runtime::Reflect::field(d, key);
        return v.isNull() ? std::string() : v.toString();
    };
    e.strumTime = runtime::Reflect::field(d, "strumTime").toFloat();
    e.event = text("event");
    e.value1 = text("value1");
    e.value2 = text("value2");
    return e;
}

}  // namespace

// These two specialisations let the reflection layer pass events by themselves, so members such as
// eventNotes and eventPushed can be registered below like those with plain types.
EventNoteRecord runtime::Conv<EventNoteRecord>::from(const Dynamic& d) { return eventFrom(d); }
Dynamic runtime::Conv<EventNoteRecord>::to(const EventNoteRecord& e) { return eventRecord(e); }

namespace {

// Gives null when the script passed too few arguments, so callers need a single null test for each
// note instead of also checking the count.
Note* noteArg(runtime::Args a, size_t i) { return i < a.size() ? a[i].as<Note>() : nullptr; }

// The comparators and the video preload are plain functions reached through a screen.
Dynamic sortByShitBody(PlayState&, runtime::Args a) {
    Note* x = noteArg(a, 0);
    Note* y = noteArg(a, 1);
    // With either note missing the answer is 0, meaning equal, so a sort leaves the pair undecided
    // and the comparator is not called with null.
    return Dynamic(x && y ? PlayState::sortByShit(x, y) : 0);
}
Dynamic sortByTimeBody(PlayState&, runtime::Args a) {
    // Events are converted by value, so there is no pointer to test; the argument count is checked
    // instead. An argument that is not an object takes part as a default event.
    if (a.size() < 2) return Dynamic(0);
    return Dynamic(PlayState::sortByTime(eventFrom(a[0]), eventFrom(a[1])));
}
Dynamic sortHitNotesBody(PlayState&, runtime::Args a) {
    Note* x = noteArg(a, 0);
    Note* y = noteArg(a, 1);
    // Follows the same rule as sortByShitBody, but with the order used for hit notes.
    return Dynamic(x && y ? PlayState::sortHitNotes(x, y) : 0);
}
Dynamic preloadvideoBody(PlayState&, runtime::Args a) {
    // A missing name and a null one both become empty text, so the preload gets a real string
    // either way. The result is an empty value, since there is nothing to report to the script.
    PlayState::preloadvideo(a.empty() || a[0].isNull() ? std::string() : a[0].toString());
    return Dynamic();
}

// What a song plays at, written by name: the playback rate the changer offers, and a scroll
// speed that a chart's speed and the multiplying changer, or the constant one, give.
runtime::FieldRule playbackRates() { return runtime::within(lumen::LumG::kMinRate, lumen::LumG::kMaxRate); }
// The lowest speed is the slowest chart times the smallest changer value. The highest is the
// larger of two routes: the fastest chart times the multiplier's limit, or the constant changer's
// own maximum. If, say, charts reached 4, the multiplier 3 and the constant 6, the limit would be
// max(12, 6) = 12.
runtime::FieldRule scrollSpeeds() {
    // The entry is looked up by text and the result is used at once, so renaming it in ClientPrefs
    // means changing this name as well.
    const ClientPrefs::Range& scroll = *ClientPrefs::changerRange("scrollspeed");
    return runtime::within(Song::kMinSpeed * scroll.min,
                           std::max(Song::kMaxSpeed * ClientPrefs::kMultipliedScrollMax, scroll.max));
}
// A note comes half a second before its time at least, so the player sees it coming, and goes
// no sooner after it than at the fastest scroll.
constexpr double kEver = std::numeric_limits<double>::infinity();
// Only the lower end is limited; infinity leaves the upper end open, so a script may bring notes
// in as early as it likes.
runtime::FieldRule spawnTimes() { return runtime::within(500, kEver); }
// Uses the formula of set_songSpeed at the highest permitted speed, which gives the smallest
// offset that setter can produce within the range. If that speed were 10, the limit would be 350 /
// 10 = 35.
runtime::FieldRule killOffsets() { return runtime::within(350 / scrollSpeeds().most, kEver); }

}  // namespace

// Members in the record's declaration order; fields and methods together.
RT_REFLECT(PlayState, "PlayState", MusicBeatState) {
    using P = PlayState;
    using runtime::arg;
    using runtime::opt;
    // The quoted names are what scripts write, so renaming one breaks scripts even though the C++
    // still builds. songSpeed and playbackRate each appear twice, as a field and as a property
    // with its setter; both entries carry the same range and must be changed together.
    // startedCountdown and canPause send writes through their own script setters, luaArray refuses
    // writes, and setSongTime declares that it also changes Conductor's songPosition. The sort
    // functions and preloadvideo are static, so they go in through the raw wrappers above.
    b.constructor<lumen::TransitionData*, lumen::TransitionData*>(opt("TransIn"), opt("TransOut"))
        .staticField("STRUM_X", &P::STRUM_X)
        .staticField("STRUM_X_MIDDLESCROLL", &P::STRUM_X_MIDDLESCROLL)
        .staticField("ratingStuff", &P::ratingStuff)
        .staticField("curStage", &P::curStage)
        .staticField("isPixelStage", &P::isPixelStage)
        .staticField("SONG", &P::SONG)
        .staticField("isStoryMode", &P::isStoryMode)
        .staticField("storyWeek", &P::storyWeek)
        .staticField("storyPlaylist", &P::storyPlaylist)
        .staticField("storyDifficulty", &P::storyDifficulty)
        .staticField("prevCamFollow", &P::prevCamFollow)
        .staticField("prevCamFollowPos", &P::prevCamFollowPos)
        .staticField("changedDifficulty", &P::changedDifficulty)
        .staticField("chartingMode", &P::chartingMode)
        .staticField("campaignScore", &P::campaignScore)
        .staticField("campaignMisses", &P::campaignMisses)
        .staticField("seenCutscene", &P::seenCutscene)
        .staticField("deathCounter", &P::deathCounter)
        .staticField("daPixelZoom", &P::daPixelZoom)
        .staticField("instance", &P::instance)
        .staticField("lastRating", &P::lastRating)
        .staticField("lastCombo", &P::lastCombo)
        .staticField("lastScore", &P::lastScore)
        .staticField("startOnTime", &P::startOnTime)
        .staticMethod("cancelMusicFadeTween", &P::cancelMusicFadeTween)
        .field("isCameraOnForcedPos", &P::isCameraOnForcedPos)
        .field("boyfriendMap", &P::boyfriendMap)
        .field("dadMap", &P::dadMap)
        .field("gfMap", &P::gfMap)
        .field("variables", &P::variables)
        .field("modchartTweens", &P::modchartTweens)
        .field("modchartSprites", &P::modchartSprites)
        .field("modchartTimers", &P::modchartTimers)
        .field("modchartSounds", &P::modchartSounds)
        .field("modchartTexts", &P::modchartTexts)
        .field("modchartSaves", &P::modchartSaves)
        .field("BF_X", &P::BF_X)
        .field("BF_Y", &P::BF_Y)
        .field("DAD_X", &P::DAD_X)
        .field("DAD_Y", &P::DAD_Y)
        .field("GF_X", &P::GF_X)
        .field("GF_Y", &P::GF_Y)
        .field("songSpeedTween", &P::songSpeedTween)
        .field("songSpeed", &P::songSpeed, scrollSpeeds())
        .property("songSpeed", nullptr, &P::set_songSpeed, scrollSpeeds())
        .field("songSpeedType", &P::songSpeedType)
        .field("noteKillOffset", &P::noteKillOffset, killOffsets())
        .field("playbackRate", &P::playbackRate, playbackRates())
        .property("playbackRate", nullptr, &P::set_playbackRate, playbackRates())
        .field("boyfriendGroup", &P::boyfriendGroup)
        .field("dadGroup", &P::dadGroup)
        .field("gfGroup", &P::gfGroup)
        .field("spawnTime", &P::spawnTime, spawnTimes())
        .field("vocals", &P::vocals)
        .field("dad", &P::dad)
        .field("gf", &P::gf)
        .field("boyfriend", &P::boyfriend)
        .field("notes", &P::notes)
        .field("unspawnNotes", &P::unspawnNotes)
        .field("eventNotes", &P::eventNotes)
        .field("strumLine", &P::strumLine)
        .field("camFollow", &P::camFollow)
        .field("camFollowPos", &P::camFollowPos)
        .field("strumLineNotes", &P::strumLineNotes)
        .field("opponentStrums", &P::opponentStrums)
        .field("playerStrums", &P::playerStrums)
        .field("grpNoteSplashes", &P::grpNoteSplashes)
        .field("camZooming", &P::camZooming)
        .field("camZoomingMult", &P::camZoomingMult)
        .field("camZoomingDecay", &P::camZoomingDecay)
        .field("curSong", &P::curSong)
        .field("gfSpeed", &P::gfSpeed)
        .field("health", &P::health)
        .field("combo", &P::combo)
        .field("healthBarBG", &P::healthBarBG)
        .field("healthBar", &P::healthBar)
        .field("songPercent", &P::songPercent)
        .field("timeBarBG", &P::timeBarBG)
        .field("timeBar", &P::timeBar)
        .field("ratingsData", &P::ratingsData)
        .field("sicks", &P::sicks)
        .field("goods", &P::goods)
        .field("bads", &P::bads)
        .field("shits", &P::shits)
        .field("generatedMusic", &P::generatedMusic)
        .field("endingSong", &P::endingSong)
        .field("startingSong", &P::startingSong)
        .field("updateTime", &P::updateTime)
        .field("healthGain", &P::healthGain)
        .field("healthLoss", &P::healthLoss)
        .field("instakillOnMiss", &P::instakillOnMiss)
        .field("cpuControlled", &P::cpuControlled)
        .field("practiceMode", &P::practiceMode)
        .field("botplaySine", &P::botplaySine)
        .field("botplayTxt", &P::botplayTxt)
        .field("iconP1", &P::iconP1)
        .field("iconP2", &P::iconP2)
        .field("camVideo", &P::camVideo)
        .field("camFlash", &P::camFlash)
        .field("camHUD", &P::camHUD)
        .field("camGame", &P::camGame)
        .field("camOther", &P::camOther)
        .field("midSongVideo", &P::midSongVideo)
        .field("midSongVideo1", &P::midSongVideo1)
        .field("cameraSpeed", &P::cameraSpeed)
        .field("dialogue", &P::dialogue)
        .field("dialogueJson", &P::dialogueJson)
        .field("dadbattleBlack", &P::dadbattleBlack)
        .field("dadbattleLight", &P::dadbattleLight)
        .field("dadbattleSmokes", &P::dadbattleSmokes)
        .field("halloweenBG", &P::halloweenBG)
        .field("halloweenWhite", &P::halloweenWhite)
        .field("upperBoppers", &P::upperBoppers)
        .field("bottomBoppers", &P::bottomBoppers)
        .field("santa", &P::santa)
        .field("heyTimer", &P::heyTimer)
        .field("bgGirls", &P::bgGirls)
        .field("wiggleShit", &P::wiggleShit)
        .field("bgGhouls", &P::bgGhouls)
        .field("songScore", &P::songScore)
        .field("songHits", &P::songHits)
        .field("songMisses", &P::songMisses)
        .field("scoreTxt", &P::scoreTxt)
        .field("timeTxt", &P::timeTxt)
        .field("scoreTxtTween", &P::scoreTxtTween)
        .field("defaultCamZoom", &P::defaultCamZoom)
        .field("singAnimations", &P::singAnimations)
        .field("inCutscene", &P::inCutscene)
        .field("skipCountdown", &P::skipCountdown)
        .field("songLength", &P::songLength)
        .field("boyfriendCameraOffset", &P::boyfriendCameraOffset)
        .field("opponentCameraOffset", &P::opponentCameraOffset)
        .field("girlfriendCameraOffset", &P::girlfriendCameraOffset)
        .field("curPortrait", &P::curPortrait)
        .field("storyDifficultyText", &P::storyDifficultyText)
        .field("detailsText", &P::detailsText)
        .field("detailsPausedText", &P::detailsPausedText)
        .field("keysPressed", &P::keysPressed)
        .field("boyfriendIdleTime", &P::boyfriendIdleTime)
        .field("boyfriendIdled", &P::boyfriendIdled)
        .field("luaArray", &P::luaArray, runtime::readOnly)
        .field("luaDebugGroup", &P::luaDebugGroup)
        .field("introSoundsSuffix", &P::introSoundsSuffix)
        .field("debugKeysChart", &P::debugKeysChart)
        .field("debugKeysCharacter", &P::debugKeysCharacter)
        .field("keysArray", &P::keysArray)
        .field("controlArray", &P::controlArray)
        .field("precacheList", &P::precacheList)
        .field("eventHandler", &P::eventHandler)
        .field("yfBg", &P::yfBg)
        .method("create", &P::create)
        .method("playVideo", &P::playVideo, arg("name"))
        .method("playVideo1", &P::playVideo1, arg("name"))
        .field("runtimeShaders", &P::runtimeShaders)
        .method("createRuntimeShader", &P::createRuntimeShader, arg("name"))
        .method("initLuaShader", &P::initLuaShader, arg("name"), arg("glslVersion", 120))
        .method("set_songSpeed", &P::set_songSpeed, arg("value"))
        .method("set_playbackRate", &P::set_playbackRate, arg("value"))
        .method("addTextToDebug", &P::addTextToDebug, arg("text"), arg("color"))
        .method("reloadHealthBarColors", &P::reloadHealthBarColors)
        .method("addCharacterToList", &P::addCharacterToList, arg("newCharacter"), arg("type"))
        .method("startCharacterLua", &P::startCharacterLua, arg("name"))
        .method("getLuaObject", &P::getLuaObject, arg("tag"), arg("text", true))
        .method("startCharacterPos", &P::startCharacterPos, arg("char"), arg("gfCheck", false))
        .method("startVideo", &P::startVideo, arg("name"))
        .method("startAndEnd", &P::startAndEnd)
        .field("dialogueCount", &P::dialogueCount)
        .field("vireoDialogue", &P::vireoDialogue)
        .method("startDialogue", &P::startDialogue, arg("dialogueFile"), arg("song", std::string()))
        .method("schoolIntro", &P::schoolIntro, arg("dialogueBox"))
        .field("startTimer", &P::startTimer)
        .field("finishTimer", &P::finishTimer)
        .field("countdownReady", &P::countdownReady)
        .field("countdownSet", &P::countdownSet)
        .field("countdownGo", &P::countdownGo)
        .method("cacheCountdown", &P::cacheCountdown)
        .method("startCountdown", &P::startCountdown)
        .method("addBehindGF", &P::addBehindGF, arg("obj"))
        .method("addBehindBF", &P::addBehindBF, arg("obj"))
        .method("addBehindDad", &P::addBehindDad, arg("obj"))
        .method("clearNotesBefore", &P::clearNotesBefore, arg("time"))
        .method("updateScore", &P::updateScore, arg("miss", false))
        .method("setSongTime", &P::setSongTime, arg("time"))
        .writes("setSongTime", Conductor::staticClass(), "songPosition")
        .method("startNextDialogue", &P::startNextDialogue)
        .method("skipDialogue", &P::skipDialogue)
        .field("previousFrameTime", &P::previousFrameTime)
        .field("lastReportedPlayheadPosition", &P::lastReportedPlayheadPosition)
        .field("songTime", &P::songTime)
        .method("startSong", &P::startSong)
        .field("debugNum", &P::debugNum)
        .field("noteTypeMap", &P::noteTypeMap)
        .field("eventPushedMap", &P::eventPushedMap)
        .method("generateSong", &P::generateSong, arg("dataPath"))
        .method("eventPushed", &P::eventPushed, arg("event"))
        .method("eventNoteEarlyTrigger", &P::eventNoteEarlyTrigger, arg("event"))
        .rawMethod("sortByShit", sortByShitBody)
        .rawMethod("sortByTime", sortByTimeBody)
        .field("skipArrowStartTween", &P::skipArrowStartTween)
        .method("generateStaticArrows", &P::generateStaticArrows, arg("player"))
        .field("pausedmidSongVideo", &P::pausedmidSongVideo)
        .method("openSubState", &P::openSubState, arg("SubState"))
        .method("closeSubState", &P::closeSubState)
        .method("onFocus", &P::onFocus)
        .method("onFocusLost", &P::onFocusLost)
        .method("resyncVocals", &P::resyncVocals)
        .field("paused", &P::paused)
        .field("canReset", &P::canReset)
        .field<bool>(
            "startedCountdown", [](P& p) { return Dynamic(p.startedCountdown); },
            [](P& p, const Dynamic& v) { p.scriptSetsStartedCountdown(runtime::ConvOf<bool>::from(v)); })
        .field<bool>(
            "canPause", [](P& p) { return Dynamic(p.canPause); },
            [](P& p, const Dynamic& v) { p.scriptSetsCanPause(runtime::ConvOf<bool>::from(v)); })
        .method("update", &P::update, arg("elapsed"))
        .method("openPauseMenu", &P::openPauseMenu)
        .method("openChartEditor", &P::openChartEditor)
        .field("isDead", &P::isDead, runtime::holding(runtime::Kind::Bool))  // a text read as true left the song dead
        .method("doDeathCheck", &P::doDeathCheck, arg("skipHealthCheck", false))
        .method("checkEventNote", &P::checkEventNote)
        .method("getControl", &P::getControl, arg("key"))
        .method("triggerEventNote", &P::triggerEventNote, arg("eventName"), arg("value1"), arg("value2"))
        .method("moveCameraSection", &P::moveCameraSection)
        .field("cameraTwn", &P::cameraTwn)
        .method("moveCamera", &P::moveCamera, arg("isDad"))
        .method("tweenCamIn", &P::tweenCamIn)
        .method("snapCamFollowToPos", &P::snapCamFollowToPos, arg("x"), arg("y"))
        .method("finishSong", &P::finishSong, arg("ignoreNoteOffset", false))
        .field("transitioning", &P::transitioning)
        .method("endSong", &P::endSong)
        .method("KillNotes", &P::KillNotes)
        .field("totalPlayed", &P::totalPlayed)
        .field("totalNotesHit", &P::totalNotesHit)
        .field("showCombo", &P::showCombo)
        .field("showComboNum", &P::showComboNum)
        .field("showRating", &P::showRating)
        .method("cachePopUpScore", &P::cachePopUpScore)
        .method("popUpScore", &P::popUpScore, arg("note"))
        .field("strumsBlocked", &P::strumsBlocked)
        .method("onKeyPress", &P::onKeyPress, arg("event"))
        .rawMethod("sortHitNotes", sortHitNotesBody)
        .method("onKeyRelease", &P::onKeyRelease, arg("event"))
        .method("getKeyFromEvent", &P::getKeyFromEvent, arg("key"))
        .method("keyShit", &P::keyShit)
        .method("parseKeys", &P::parseKeys, arg("suffix", std::string()))
        .method("noteMiss", &P::noteMiss, arg("daNote"))
        .method("noteMissPress", &P::noteMissPress, arg("direction", 1))
        .method("opponentNoteHit", &P::opponentNoteHit, arg("note"))
        .method("goodNoteHit", &P::goodNoteHit, arg("note"))
        .method("spawnNoteSplashOnNote", &P::spawnNoteSplashOnNote, arg("note"))
        .method("spawnNoteSplash", &P::spawnNoteSplash, arg("x"), arg("y"), arg("data"), opt("note"))
        .method("lightningStrikeShit", &P::lightningStrikeShit)
        .method("destroy", &P::destroy)
        .field("lastStepHit", &P::lastStepHit)
        .method("stepHit", &P::stepHit)
        .field("lightningStrikeBeat", &P::lightningStrikeBeat)
        .field("lightningOffset", &P::lightningOffset)
        .field("lastBeatHit", &P::lastBeatHit)
        .method("beatHit", &P::beatHit)
        .method("sectionHit", &P::sectionHit)
        .method("callOnLuas", &P::callOnLuas, arg("event"), arg("args"), arg("ignoreStops", true), opt("exclusions"))
        .method("setOnLuas", &P::setOnLuas, arg("variable"), arg("arg"))
        .method("StrumPlayAnim", &P::StrumPlayAnim, arg("isDad"), arg("id"), arg("time"))
        .field("ratingName", &P::ratingName)
        .field("ratingPercent", &P::ratingPercent)
        .field("ratingFC", &P::ratingFC)
        .method("RecalculateRating", &P::RecalculateRating, arg("badHit", false))
        .field("curLight", &P::curLight)
        .field("curLightEvent", &P::curLightEvent)
        .rawMethod("preloadvideo", preloadvideoBody);
    // Comes after the chain, since it is handed the class as a whole and not a single member.
    refuseUnlessRunning(PlayState::staticClass());
}
