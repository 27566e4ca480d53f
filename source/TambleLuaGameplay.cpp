// What scripts may change of the running song: its counters, health and rating labels, the
// three character slots, the bars' colours, the song's flow (load, end, restart, leave), the
// cameras, chart events and cut-scenes. Every body acts on the play screen itself, also while
// the game-over screen is open over it, and does nothing without one.
#include <filesystem>
#include <optional>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/ui/LumBar.hpp"
#include "lumen/util/LumAxes.hpp"
#include "platform/Sound.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Utf.hpp"
#include "source/Boyfriend.hpp"
#include "source/Character.hpp"
#include "source/Conductor.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/DialogueBoxVireo.hpp"
#include "source/DiscordClient.hpp"
#include "source/FreeplayNew.hpp"
#include "source/Highscore.hpp"
#include "source/LoadingState.hpp"
#include "source/MusicBeatState.hpp"
#include "source/Paths.hpp"
#include "source/PauseSubState.hpp"
#include "source/PlayState.hpp"
#include "source/Song.hpp"
#include "source/TambleLua.hpp"
#include "source/TambleLuaBodies.hpp"
#include "source/WeekData.hpp"

using lumen::LumG;
using runtime::Args;
using runtime::Dynamic;

namespace tamblelua {
namespace {

// Opaque: the top byte of these colours is alpha. It marks the success line of startDialogue,
// where kRed marks the failures.
constexpr uint32_t kGreen = 0xFF008000;

// Read anew at the start of each body and never kept between calls, since it is null while no play
// screen exists. Callers test the result before they use it.
PlayState* screen() { return PlayState::instance; }

std::string lower(const std::string& text) { return runtime::utf::toLower(text); }

// An argument that is nil or left out counts as 0 and is never converted. So addScore() adds
// nothing, while setScore() puts the score back to 0.
int32_t intArg(Args a, size_t i) { return arg(a, i).isNull() ? 0 : arg(a, i).toInt(); }
double numArg(Args a, size_t i) { return arg(a, i).isNull() ? 0.0 : arg(a, i).toFloat(); }
bool flagArg(Args a, size_t i) { return !arg(a, i).isNull() && arg(a, i).toBool(); }

// ---- counters ----

using Counter = int32_t PlayState::*;

// The sum is held at the ends of the counter's range, never wrapped past them.
template <Counter C>
Dynamic addCounter(Args a) {
    // The counter is a template argument, so one body serves songScore, songMisses and songHits.
    // With songScore at 2147483600, addScore(100) leaves 2147483647. The rating is recalculated
    // after the write so that it sees the new value; any new way of changing a counter has to keep
    // that order.
    if (PlayState* p = screen()) {
        p->*C = lumen::addSaturated(p->*C, intArg(a, 0));
        p->RecalculateRating();
    }
    return Dynamic();
}

template <Counter C>
Dynamic setCounter(Args a) {
    if (PlayState* p = screen()) {
        p->*C = intArg(a, 0);
        p->RecalculateRating();
    }
    return Dynamic();
}

// Answers 0 without a play screen, which a script cannot tell from a real count of 0.
template <Counter C>
Dynamic getCounter(Args) {
    return Dynamic(screen() ? screen()->*C : 0);
}

// ---- health and rating labels (stored as given: the next judgement recomputes them) ----

Dynamic setHealth(Args a) {
    // No range is applied here or in addHealth: the number goes into health as it came. A negative
    // argument to addHealth lowers it.
    if (PlayState* p = screen()) p->health = numArg(a, 0);
    return Dynamic();
}

Dynamic addHealth(Args a) {
    if (PlayState* p = screen()) p->health += numArg(a, 0);
    return Dynamic();
}

Dynamic getHealth(Args) { return Dynamic(screen() ? screen()->health : 0.0); }

Dynamic setRatingPercent(Args a) {
    if (PlayState* p = screen()) p->ratingPercent = numArg(a, 0);
    return Dynamic();
}

Dynamic setRatingName(Args a) {
    if (PlayState* p = screen()) p->ratingName = argText(a, 0);
    return Dynamic();
}

Dynamic setRatingFC(Args a) {
    // Nil is kept as a null value here and not turned into text, unlike ratingName, which goes
    // through argText in every case.
    if (PlayState* p = screen()) p->ratingFC = arg(a, 0).isNull() ? Dynamic() : Dynamic(argText(a, 0));
    return Dynamic();
}

// ---- character slots ----

// Position words: "dad" and "opponent" are the opponent's slot.
lumen::LumTypedSpriteGroup* slotGroup(const std::string& word) {
    PlayState* p = screen();
    if (!p) return nullptr;
    // Compared in lower case, so "Dad", "DAD" and "dad" find the same slot.
    const std::string w = lower(word);
    if (w == "dad" || w == "opponent") return p->dadGroup.get();
    if (w == "gf" || w == "girlfriend") return p->gfGroup.get();
    // Any other word, a misspelt or empty one too, lands on the player's slot instead of failing.
    return p->boyfriendGroup.get();
}

// Animation words: only "dad" is the opponent; "opponent" falls to the player with any other
// word. Scripts written for these calls rely on it, so it stays. Null for an absent girlfriend.
Character* slotCharacter(const std::string& word) {
    PlayState* p = screen();
    if (!p) return nullptr;
    const std::string w = lower(word);
    if (w == "dad") return p->dad.get();
    if (w == "gf" || w == "girlfriend") return p->gf.get();
    return p->boyfriend.get();
}

// X picks the axis at compile time, so one body serves both getCharacterX and getCharacterY. The
// position read is that of the slot's group and not of the character standing in it.
template <bool X>
Dynamic getCharacterAxis(Args a) {
    const lumen::LumTypedSpriteGroup* g = slotGroup(argText(a, 0));
    return Dynamic(g ? (X ? g->x : g->y) : 0.0);
}

template <bool X>
Dynamic setCharacterAxis(Args a) {
    if (lumen::LumTypedSpriteGroup* g = slotGroup(argText(a, 0))) {
        // Written through the group's setters, not its x and y fields, so that whatever the group
        // does on a move is done for scripts too.
        if (X) g->set_x(numArg(a, 1));
        else g->set_y(numArg(a, 1));
    }
    return Dynamic();
}

Dynamic characterDance(Args a) {
    if (Character* c = slotCharacter(argText(a, 0))) c->dance();
    return Dynamic();
}

Dynamic characterPlayAnim(Args a) {
    // Traced before the character is looked up, so the notice appears even when nothing can be
    // played.
    trace("characterPlayAnim is deprecated! Use playAnim instead", 0xFFFFFFFF, true);
    Character* c = slotCharacter(argText(a, 0));
    const std::string anim = argText(a, 1);
    // The name must have an entry in animOffsets, otherwise the call is ignored and playAnim is
    // not reached. The isMap test has to come first, as smap() is read only on a value known to be
    // a map.
    if (c && c->animOffsets.isMap() && c->animOffsets.smap().items.count(anim))
        c->playAnim(anim, flagArg(a, 2), false, 0);
    return Dynamic();
}

Dynamic addCharacterToList(Args a) {
    PlayState* p = screen();
    if (!p) return Dynamic();
    const std::string w = lower(argText(a, 1));
    // Slot numbers handed to the play screen: 1 for the opponent, 2 for the girlfriend, 0 for the
    // player. "GF" gives 2 and "dad" gives 1, but "opponent" gives 0, as in slotCharacter.
    const int32_t slot = w == "dad" ? 1 : (w == "gf" || w == "girlfriend") ? 2 : 0;
    // With no girlfriend on the screen, nothing is added to her slot.
    if (slot == 2 && !p->gf) return Dynamic();
    p->addCharacterToList(argText(a, 0), slot);
    return Dynamic();
}

// ---- colours ----

Dynamic getColorFromHex(Args a) { return Dynamic(colorFromText(argText(a, 0))); }

void paintBar(lumen::LumBar* bar, const std::string& emptyText, const std::string& fillText) {
    if (!bar) return;
    // The empty part's colour goes first, then the filled part's. updateBar follows, so it works
    // on the rebuilt parts.
    bar->createFilledBar(colorFromText(emptyText), colorFromText(fillText));
    bar->updateBar();
}

// The health bar takes the first colour as its empty part, the time bar as its filled part.
Dynamic setHealthBarColors(Args a) {
    if (PlayState* p = screen()) paintBar(p->healthBar.get(), argText(a, 0), argText(a, 1));
    return Dynamic();
}

// For setTimeBarColors("00FF00", "000000") the arguments are swapped on the way to paintBar:
// "000000" becomes the empty part and "00FF00" the filled one.
Dynamic setTimeBarColors(Args a) {
    if (PlayState* p = screen()) paintBar(p->timeBar.get(), argText(a, 1), argText(a, 0));
    return Dynamic();
}

// ---- song flow ----

void muteSong(PlayState* p) {
    // Music and vocals are tested separately because either may be absent. With the volume at 0 as
    // well as the pause, a sound that something resumes stays silent until its volume is set
    // again.
    if (LumG::sound && LumG::sound->music) {
        LumG::sound->music->pause();
        LumG::sound->music->set_volume(0);
    }
    if (p->vocals) {
        p->vocals->pause();
        p->vocals->set_volume(0);
    }
}

Dynamic loadSong(Args a) {
    PlayState* p = screen();
    if (!p) return Dynamic();
    std::string name = argText(a, 0);
    // An empty or omitted name means the song now loaded, so loadSong("", 2) reloads it at
    // difficulty 2.
    if (name.empty() && PlayState::SONG.isRecord()) name = PlayState::SONG.rec().get("song").toString();
    // Both an omitted difficulty and an explicit -1 mean the present storyDifficulty.
    int32_t difficulty = arg(a, 1).isNull() ? -1 : arg(a, 1).toInt();
    if (difficulty == -1) difficulty = PlayState::storyDifficulty;
    // SONG and storyDifficulty are static and outlive this screen, so they are set before the new
    // PlayState is made. The difficulty is stored after the load: if loadFromJson throws, both
    // keep their old values and the running song goes on.
    PlayState::SONG = Song::loadFromJson(Highscore::formatSong(name, difficulty), name);
    PlayState::storyDifficulty = difficulty;
    p->persistentUpdate = false;
    MusicBeatState::switchState(LoadingState::getNextState(runtime::make<PlayState>().get()));
    // p is a plain pointer still used after the switch was asked for, here and in exitSong. Both
    // rely on switchState leaving the present screen alive until the body returns.
    muteSong(p);
    return Dynamic();
}

// A value as text; an absent one stays absent.
Dynamic eventValue(const Dynamic& v) { return v.isNull() ? v : Dynamic(v.toString()); }

// Without a play screen these answer their failure value, false.
Dynamic triggerEvent(Args a) {
    PlayState* p = screen();
    if (!p) return Dynamic(false);
    // Event values travel as text, but an omitted one arrives as null and not as empty text, so
    // the event can tell the two apart.
    p->triggerEventNote(argText(a, 0), eventValue(arg(a, 1)), eventValue(arg(a, 2)));
    return Dynamic(true);
}

Dynamic startCountdown(Args) {
    PlayState* p = screen();
    if (!p) return Dynamic(false);
    // The true that follows says only that a play screen was there and was asked; nothing
    // startCountdown itself reports is passed on. The same holds for endSong, restartSong and
    // triggerEvent.
    p->startCountdown();
    return Dynamic(true);
}

Dynamic endSong(Args) {
    PlayState* p = screen();
    if (!p) return Dynamic(false);
    p->KillNotes();
    p->endSong();
    return Dynamic(true);
}

Dynamic restartSong(Args a) {
    PlayState* p = screen();
    if (!p) return Dynamic(false);
    p->persistentUpdate = false;
    PauseSubState::restartSong(flagArg(a, 0));
    return Dynamic(true);
}

Dynamic exitSong(Args a) {
    PlayState* p = screen();
    if (!p) return Dynamic(false);
    using lumen::LumTransitionableState;
    // The flags are only ever raised here. With false or no argument they keep whatever value they
    // already had.
    if (flagArg(a, 0)) {
        LumTransitionableState::skipNextTransIn = true;
        LumTransitionableState::skipNextTransOut = true;
    }
    PlayState::cancelMusicFadeTween();
    // The flag is tested and not the argument, so a skip that was asked for earlier also leaves
    // the transition without a camera.
    CustomFadeTransition::nextCamera = LumTransitionableState::skipNextTransIn ? nullptr : p->camOther;
    MusicBeatState::switchState(runtime::make<FreeplayNew>().get());
    if (LumG::sound) LumG::sound->playMusic(Dynamic(Paths::music("freakyMenu")), 1, true);
    // Static flags that would otherwise carry over into the next song played.
    PlayState::changedDifficulty = false;
    PlayState::chartingMode = false;
    p->transitioning = true;
    WeekData::loadTheFirstEnabledMod();
    return Dynamic(true);
}

// Needs no play screen: the position is a static of Conductor, so it is answered at any time.
Dynamic getSongPosition(Args) { return Dynamic(Conductor::songPosition); }

// ---- cameras ----

Dynamic cameraSetTarget(Args a) {
    // An exact match, without lower-casing: "Dad" and "opponent" both give false. The answer is
    // returned even when there is no play screen whose camera could move.
    const bool isDad = argText(a, 0) == "dad";
    if (PlayState* p = screen()) p->moveCamera(isDad);
    return Dynamic(isDad);
}

Dynamic cameraShake(Args a) {
    // A null camera makes the call do nothing. The true passed on is fixed here, while cameraFlash
    // and cameraFade take their last flag from the script's fourth argument, false when omitted.
    if (lumen::LumCamera* cam = TambleLua::cameraFromString(argText(a, 0)))
        cam->shake(numArg(a, 1), numArg(a, 2), nullptr, true, lumen::LumAxes::XY);
    return Dynamic();
}

Dynamic cameraFlash(Args a) {
    if (lumen::LumCamera* cam = TambleLua::cameraFromString(argText(a, 0)))
        cam->flash(colorFromText(argText(a, 1)), numArg(a, 2), nullptr, flagArg(a, 3));
    return Dynamic();
}

Dynamic cameraFade(Args a) {
    if (lumen::LumCamera* cam = TambleLua::cameraFromString(argText(a, 0)))
        cam->fade(colorFromText(argText(a, 1)), numArg(a, 2), false, nullptr, flagArg(a, 3));
    return Dynamic();
}

// ---- cut-scenes and presence ----

bool fileAt(const std::string& path) {
    // With an error_code, exists answers false on a failing lookup instead of throwing into the
    // script call.
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

Dynamic startDialogue(Args a) {
    PlayState* p = screen();
    if (!p) return Dynamic(false);
    const std::string song = PlayState::SONG.isRecord() ? PlayState::SONG.rec().get("song").toString() : std::string();
    // With a song path of "my-song" and the argument "intro", the key is
    // "data/my-song/intro.json". It is looked up through modFolders first, and through getPath
    // only if no file is there.
    const std::string key = "data/" + Paths::formatToSongPath(song) + "/" + argText(a, 0) + ".json";
    std::string path = Paths::modFolders(key);
    if (!fileAt(path)) path = Paths::getPath(key, "TEXT");
    trace("startDialogue: Trying to load dialogue: " + path);
    // The file name comes from the script: a path out of the game's folders counts as missing.
    if (fileAt(path) && runtime::insideGameFolders(path)) {
        // Stays null when the parse throws, so broken JSON and sound JSON without dialogue lines
        // both end at the hasLines test with one message.
        Dynamic parsed;
        try {
            parsed = DialogueBoxVireo::parseDialogue(path);
        } catch (const runtime::Exception&) {
            // Text that is no JSON is a badly formatted file, not a script error.
        }
        if (DialogueBoxVireo::hasLines(parsed)) {
            p->startDialogue(parsed, argText(a, 1));
            trace("startDialogue: Successfully loaded dialogue", kGreen);
            return Dynamic(true);
        }
        trace("startDialogue: Your dialogue file is badly formatted!", kRed);
        // Unlike the not-found case below, this return neither starts the countdown nor ends the
        // song; the script goes on from the false answer.
        return Dynamic(false);
    }
    trace("startDialogue: Dialogue file not found", kRed);
    // With no dialogue to wait for, the song's flow is moved on here: to its end if it was ending,
    // otherwise to the countdown. The answer is still false, so a script should not start the
    // countdown a second time.
    if (p->endingSong) p->endSong();
    else p->startCountdown();
    return Dynamic(false);
}

Dynamic startVideo(Args a) {
    const std::string name = argText(a, 0);
    // The screen is tested first, so without one the disk is not touched. A failure leaves the
    // countdown alone, unlike a dialogue that is not found.
    if (PlayState* p = screen(); p && fileAt(Paths::video(name))) {
        p->startVideo(name);
        return Dynamic(true);
    }
    trace("startVideo: Video file not found: " + name, kRed);
    return Dynamic(false);
}



}  // namespace

const BodyTable& gameplayBodies() {
    // Built once, at the first call, and kept for the life of the program, so the reference stays
    // valid. The keys are the names scripts call, and renaming one breaks those scripts. Only
    // changePresence has its body outside this file.
    static const BodyTable bodies = {
        {"addScore", addCounter<&PlayState::songScore>},
        {"addMisses", addCounter<&PlayState::songMisses>},
        {"addHits", addCounter<&PlayState::songHits>},
        {"setScore", setCounter<&PlayState::songScore>},
        {"setMisses", setCounter<&PlayState::songMisses>},
        {"setHits", setCounter<&PlayState::songHits>},
        {"getScore", getCounter<&PlayState::songScore>},
        {"getMisses", getCounter<&PlayState::songMisses>},
        {"getHits", getCounter<&PlayState::songHits>},
        {"setHealth", setHealth},
        {"addHealth", addHealth},
        {"getHealth", getHealth},
        {"setRatingPercent", setRatingPercent},
        {"setRatingName", setRatingName},
        {"setRatingFC", setRatingFC},
        {"getCharacterX", getCharacterAxis<true>},
        {"getCharacterY", getCharacterAxis<false>},
        {"setCharacterX", setCharacterAxis<true>},
        {"setCharacterY", setCharacterAxis<false>},
        {"characterDance", characterDance},
        {"characterPlayAnim", characterPlayAnim},
        {"addCharacterToList", addCharacterToList},
        {"getColorFromHex", getColorFromHex},
        {"setHealthBarColors", setHealthBarColors},
        {"setTimeBarColors", setTimeBarColors},
        {"loadSong", loadSong},
        {"triggerEvent", triggerEvent},
        {"startCountdown", startCountdown},
        {"endSong", endSong},
        {"restartSong", restartSong},
        {"exitSong", exitSong},
        {"getSongPosition", getSongPosition},
        {"cameraSetTarget", cameraSetTarget},
        {"cameraShake", cameraShake},
        {"cameraFlash", cameraFlash},
        {"cameraFade", cameraFade},
        {"startDialogue", startDialogue},
        {"startVideo", startVideo},
        {"changePresence", &DiscordClient::luaChangePresence},
    };
    return bodies;
}

}  // namespace tamblelua
