#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/ui/UText.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/misc/NumTween.hpp"
#include "lumen/util/LumSort.hpp"
#include "lumen/util/LumTimer.hpp"
#include "platform/BlendMode.hpp"
#include "runtime/Exception.hpp"
#include "runtime/KeptRoom.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/ScriptEnds.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Utf.hpp"
#include "source/BGSprite.hpp"
#include "source/BackgroundGirls.hpp"
#include "source/Boyfriend.hpp"
#include "source/Character.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/HealthIcon.hpp"
#include "source/Note.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/Song.hpp"
#include "source/TambleLua.hpp"
#include "source/TambleLuaBodies.hpp"
#include "source/utils/EventHandler.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace {

// The standard parses the chart values are read with: no number is told apart from 0.
std::optional<int32_t> intValue(const std::string& text) { return lumen::utext::parseInt(text); }
double floatValue(const std::string& text) { return lumen::utext::parseFloat(text); }
double floatOr(const std::string& text, double fallback) {
    const double v = floatValue(text);
    return std::isnan(v) ? fallback : v;
}

std::string targetName(const std::string& text) { return runtime::utf::toLower(tamblelua::trimText(text)); }

// Element i of an [x, y] list from a file; a missing list or element counts as 0.
double pairAt(const Dynamic& list, int32_t i) {
    if (!(list.isArray() || list.isList())) return 0;
    const Dynamic v = list.arr().get(i);
    return v.isNumber() ? v.toFloat() : 0;
}

// The smokes the spotlight events of one chart add: two an event, the rest of a long chart's
// events adding none (every smoke is drawn while the light is on).
constexpr int32_t kMostSmokes = 64;

Dynamic chartField(const char* name) {
    const Dynamic& song = PlayState::SONG;
    if (song.isNull()) return Dynamic();
    return song.isRecord() ? song.rec().get(name) : runtime::Reflect::getProperty(song, name);
}

// The chart's section at the index, null when the chart has none there.
Dynamic sectionAt(int32_t index) {
    const Dynamic notes = chartField("notes");
    if (index < 0 || !(notes.isArray() || notes.isList()) || index >= notes.arr().length()) return Dynamic();
    return notes.arr().get(index);
}

Dynamic sectionField(const Dynamic& section, const char* name) {
    return section.isRecord() ? section.rec().get(name) : runtime::Reflect::getProperty(section, name);
}

bool isTutorial() {
    const Dynamic song = chartField("song");
    return !song.isNull() && Paths::formatToSongPath(song.toString()) == "tutorial";
}

// A zoom tween of the camera into `slot`, which the tween clears when it ends.
void zoomTween(lumen::LumCamera* cam, double to, runtime::Ref<lumen::LumTween>& slot) {
    runtime::Ref<lumen::LumCamera> held(cam);
    lumen::TweenOptions options;
    options.ease = lumen::LumEase::elasticInOut;
    runtime::Ref<lumen::LumTween>* where = &slot;
    options.onComplete = [where](lumen::LumTween*) { *where = nullptr; };
    slot = runtime::Ref<lumen::LumTween>(lumen::LumTween::num(cam->zoom, to, Conductor::stepCrochet * 4 / 1000, options,
                                                              [held](double v) { held->set_zoom(v); }));
}

}  // namespace

// ---- queued chart events ----

void PlayState::eventPushed(const EventNoteRecord& event) {
    if (event.event == "Change Character") {
        const int32_t slot = Song::characterSlot(event.value1);
        if (slot >= 0) addCharacterToList(event.value2, slot);
    } else if (event.event == "Dadbattle Spotlight") {
        // One black and one light serve every spotlight of the chart: a later event's copies
        // would only ever stay hidden. Each event adds its two smokes, up to a bound.
        if (!dadbattleBlack) {
            dadbattleBlack = runtime::make<BGSprite>(std::nullopt, -800, -400, 0, 0);
            dadbattleBlack->makeGraphic(int32_t(LumG::width * 2), int32_t(LumG::height * 2), int32_t(0xFF000000));
            dadbattleBlack->set_alpha(0.25);
            dadbattleBlack->set_visible(false);
            add(dadbattleBlack.get());
        }
        if (!dadbattleLight) {
            dadbattleLight = runtime::make<BGSprite>(std::string("spotlight"), 400, -400);
            dadbattleLight->set_alpha(0.375);
            dadbattleLight->set_blend(platform::BlendMode::ADD);
            dadbattleLight->set_visible(false);
        }

        // Only the stage "stage" makes the smoke group; elsewhere the event brings its own.
        if (!dadbattleSmokes) dadbattleSmokes = runtime::make<lumen::LumTypedSpriteGroup>();
        dadbattleSmokes->set_alpha(0.7);
        dadbattleSmokes->set_blend(platform::BlendMode::ADD);
        dadbattleSmokes->set_visible(false);
        if (!holds(dadbattleLight.get())) add(dadbattleLight.get());
        if (!holds(dadbattleSmokes.get())) add(dadbattleSmokes.get());

        lumen::LumRandom& rnd = *LumG::random;
        for (int32_t side = 0; side < 2 && dadbattleSmokes->get_length() < kMostSmokes; ++side) {
            const double x = side == 0 ? -1350 : 1750;
            auto smoke = runtime::make<BGSprite>(std::string("smoke"), x, 660 + rnd.float_(-20, 20), 1.2, 1.05);
            smoke->setGraphicSize(int32_t(smoke->width * rnd.float_(1.1, 1.22)));
            smoke->updateHitbox();
            smoke->velocity.setX(side == 0 ? rnd.float_(15, 22) : rnd.float_(-22, -15));
            smoke->set_active(true);
            if (side == 1) smoke->set_flipX(true);
            dadbattleSmokes->add(smoke.get());
        }
    }
    // The names are let go once create has started the events' scripts; later events have none to start.
    if (eventPushedMap.kind() != runtime::Kind::StringMap) return;
    auto& pushed = eventPushedMap.smap().items;
    if (pushed.find(event.event) == pushed.end()) pushed[event.event] = Dynamic(true);
}

double PlayState::eventNoteEarlyTrigger(const EventNoteRecord& event) {
    const Dynamic answer = callOnLuas("eventEarlyTrigger", {Dynamic(event.event)});
    if (answer.isNumber() && answer.toFloat() != 0) return answer.toFloat();
    if (event.event == "Kill Henchmen") return 280;
    return 0;
}

void PlayState::checkEventNote() {
    // The events due are taken out of the queue together, then run in turn: many due at once
    // cost their count, not their count times the queue's length. Those their scripts queue
    // meanwhile run after them; a queue an event emptied or replaced takes the rest along.
    while (!eventNotes.empty()) {
        std::vector<Dynamic>& queue = eventNotes.items();
        size_t due = 0;
        // The time alone: reading the whole record each frame would copy its texts.
        while (due < queue.size() &&
               Conductor::songPosition >= runtime::Reflect::field(queue[due], "strumTime").toFloat())
            ++due;
        if (due == 0) return;
        runtime::KeptRoom<Dynamic, struct DueEvents> kept;
        std::vector<Dynamic>& now = kept.items;
        now.assign(std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.begin() + std::ptrdiff_t(due)));
        queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(due));
        const bool more = !queue.empty();
        for (const Dynamic& record : now) {
            const EventNoteRecord event = runtime::Conv<EventNoteRecord>::from(record);
            triggerEventNote(event.event, event.value1, event.value2);
            if (eventNotes.isNull() || &eventNotes.items() != &queue || (more && queue.empty())) return;
        }
    }
}

// ---- what the events do ----

namespace {

// Who a "Play Animation" or "Alt Idle Animation" value names; the opponent by default.
Character* eventTarget(PlayState& ps, const std::string& text) {
    const std::string name = targetName(text);
    if (name == "bf" || name == "boyfriend") return ps.boyfriend.get();
    if (name == "gf" || name == "girlfriend") return ps.gf.get();
    const std::optional<int32_t> n = intValue(text);
    if (n == 1) return ps.boyfriend.get();
    if (n == 2) return ps.gf.get();
    return ps.dad.get();
}

// Whether a write of the speed by name would take it; the refusal traced when not.
bool speedFits(PlayState& ps, double speed) {
    try {
        ps.classInfo()->checkWrite("songSpeed", Dynamic(speed));
        return true;
    } catch (const runtime::Exception& e) {
        RT_TRACE(Dynamic("Change Scroll Speed: " + e.value().toString()));
        return false;
    }
}

void cheer(Character* c, const char* anim, double time) {
    c->playAnim(anim, true);
    c->specialAnim = true;
    c->heyTimer = time;
}

void shakeFrom(lumen::LumCamera* cam, const std::string& value) {
    if (!cam) return;
    const std::vector<std::string> parts = tamblelua::splitText(value, ',');
    const double duration = parts.size() > 0 ? floatOr(tamblelua::trimText(parts[0]), 0) : 0;
    const double intensity = parts.size() > 1 ? floatOr(tamblelua::trimText(parts[1]), 0) : 0;
    if (duration > 0 && intensity != 0) cam->shake(intensity, duration);
}

// The cached character of that name, or null.
template <class C>
C* cached(const Dynamic& map, const std::string& name) {
    const auto& items = map.smap().items;
    auto it = items.find(name);
    return it == items.end() ? nullptr : it->second.as<C>();
}

}  // namespace

void PlayState::triggerEventNote(const std::string& eventName, const Dynamic& given1, const Dynamic& given2) {
    // What the event makes (a character, a tween the screen keeps) is the screen's own, also
    // when a script fired it.
    const runtime::GameMakes own;
    // The built-in actions read an absent value as empty text; onEvent gets it as it came.
    const std::string value1 = given1.isNull() ? std::string() : given1.toString();
    const std::string value2 = given2.isNull() ? std::string() : given2.toString();
    if (eventName == "Dadbattle Spotlight") {
        // Only a chart that holds the event has the pieces; a script firing it elsewhere gets nothing.
        if (dadbattleBlack && dadbattleLight && dadbattleSmokes) {
            const std::optional<int32_t> v = intValue(value1);
            if (v && *v >= 1 && *v <= 3) {
                if (*v == 1) {
                    dadbattleBlack->set_visible(true);
                    dadbattleLight->set_visible(true);
                    dadbattleSmokes->set_visible(true);
                    defaultCamZoom += 0.12;
                }
                Character* who = *v > 2 ? static_cast<Character*>(boyfriend.get()) : dad.get();
                dadbattleLight->set_alpha(0);
                runtime::Ref<BGSprite> light = dadbattleLight;
                runtime::make<lumen::LumTimer>()->start(0.12, [light](lumen::LumTimer*) { light->set_alpha(0.375); });
                if (who) {
                    const runtime::Ref<lumen::LumPoint> mid = who->getGraphicMidpoint();
                    dadbattleLight->setPosition(mid->x - dadbattleLight->width / 2,
                                                who->y + who->height - dadbattleLight->height + 50);
                    mid->put();
                }
            } else {
                dadbattleBlack->set_visible(false);
                dadbattleLight->set_visible(false);
                defaultCamZoom -= 0.12;
                runtime::Ref<lumen::LumTypedSpriteGroup> smokes = dadbattleSmokes;
                lumen::TweenOptions options;
                options.onComplete = [smokes](lumen::LumTween*) { smokes->set_visible(false); };
                lumen::LumTween::num(smokes->alpha, 0, 1, options, [smokes](double a) { smokes->set_alpha(a); });
            }
        }
    } else if (eventName == "Hey!") {
        const std::string who = targetName(value1);
        int32_t side = 2;  // both
        if (who == "bf" || who == "boyfriend" || who == "0") side = 0;
        else if (who == "gf" || who == "girlfriend" || who == "1") side = 1;
        double time = floatValue(value2);
        if (std::isnan(time) || time <= 0) time = 0.6;
        if (side != 0) {
            if (dad && dad->curCharacter.rfind("gf", 0) == 0) cheer(dad.get(), "cheer", time);
            else if (gf) cheer(gf.get(), "cheer", time);
            if (curStage == "mall" && bottomBoppers) {
                bottomBoppers->animation->play(std::string("hey"), true);
                heyTimer = time;
            }
        }
        if (side != 1 && boyfriend) cheer(boyfriend.get(), "hey", time);
    } else if (eventName == "Set GF Speed") {
        const std::optional<int32_t> v = intValue(value1);
        gfSpeed = v && *v >= 1 ? *v : 1;
    } else if (eventName == "Add Camera Zoom") {
        if (ClientPrefs::camZooms && camGame && camGame->zoom < 1.35) {
            camGame->set_zoom(camGame->zoom + floatOr(value1, 0.015));
            if (camHUD) camHUD->set_zoom(camHUD->zoom + floatOr(value2, 0.03));
        }
    } else if (eventName == "Play Animation") {
        if (Character* c = eventTarget(*this, value2)) {
            c->playAnim(value1, true);
            c->specialAnim = true;
        }
    } else if (eventName == "Camera Follow Pos") {
        if (camFollow) {
            const double x = floatValue(value1), y = floatValue(value2);
            isCameraOnForcedPos = false;
            if (!std::isnan(x) || !std::isnan(y)) {
                camFollow->set(std::isnan(x) ? 0 : x, std::isnan(y) ? 0 : y);
                isCameraOnForcedPos = true;
            }
        }
    } else if (eventName == "Alt Idle Animation") {
        if (Character* c = eventTarget(*this, value1)) {
            c->idleSuffix = value2;
            c->recalculateDanceIdle();
        }
    } else if (eventName == "Screen Shake") {
        shakeFrom(camGame.get(), value1);
        shakeFrom(camHUD.get(), value2);
    } else if (eventName == "Change Character") {
        changeCharacter(Song::characterSlot(value1), value2);
        reloadHealthBarColors();
    } else if (eventName == "BG Freaks Expression") {
        if (bgGirls) bgGirls->swapDanceType();
    } else if (eventName == "Change Scroll Speed") {
        if (songSpeedType == "constant") return;
        const double mult = floatOr(value1, 1);
        const double duration = floatOr(value2, 0);
        const Dynamic chartSpeed = chartField("speed");
        const double target = (chartSpeed.isNumber() ? chartSpeed.toFloat() : 1) *
                              ClientPrefs::getGameplaySetting("scrollspeed", Dynamic(1)).toFloat() * mult;
        if (!speedFits(*this, target)) {
            // A speed no song plays at (the event's values are a chart's or a script's): kept.
        } else if (duration <= 0) {
            set_songSpeed(target);
        } else {
            lumen::TweenOptions options;
            options.onComplete = [this](lumen::LumTween*) { songSpeedTween = nullptr; };
            songSpeedTween = runtime::Ref<lumen::LumTween>(lumen::LumTween::num(
                songSpeed, target, duration / playbackRate, options, [this](double v) { set_songSpeed(v); }));
        }
    } else if (eventName == "Set Property") {
        const std::vector<std::string> pieces = tamblelua::splitText(value1, '.');
        try {
            if (pieces.size() > 1) {
                const Dynamic owner = TambleLua::getPropertyLoopThingWhatever(pieces, true, true);
                TambleLua::setVarInArray(owner, pieces.back(), Dynamic(value2));
            } else {
                TambleLua::setVarInArray(Dynamic::instance(this), value1, Dynamic(value2));
            }
        } catch (const runtime::Exception& e) {
            // A misspelt member must not end the song: the line says which.
            RT_TRACE(Dynamic(std::string("Set Property \"") + value1 + "\": " + e.what()));
        }
    }
    callOnLuas("onEvent", {Dynamic(eventName), given1, given2});
}

void PlayState::changeCharacter(int32_t slot, const std::string& name) {
    if (slot == 0) {
        if (boyfriend && boyfriend->curCharacter != name) {
            if (!cached<Boyfriend>(boyfriendMap, name)) addCharacterToList(name, 0);
            if (Boyfriend* next = cached<Boyfriend>(boyfriendMap, name)) {
                const double alpha = boyfriend->alpha;
                boyfriend->set_alpha(0.00001);
                boyfriend = runtime::Ref<Boyfriend>(next);
                boyfriend->set_alpha(alpha);
                if (iconP1) iconP1->changeIcon(boyfriend->healthIcon.toString());
            }
        }
        if (boyfriend) setOnLuas("boyfriendName", Dynamic(boyfriend->curCharacter));
    } else if (slot == 1) {
        if (dad && dad->curCharacter != name) {
            if (!cached<Character>(dadMap, name)) addCharacterToList(name, 1);
            if (Character* next = cached<Character>(dadMap, name)) {
                const bool wasGf = dad->curCharacter.rfind("gf", 0) == 0;
                const double alpha = dad->alpha;
                dad->set_alpha(0.00001);
                dad = runtime::Ref<Character>(next);
                if (dad->curCharacter.rfind("gf", 0) == 0) {
                    if (gf) gf->set_visible(false);
                } else if (wasGf && gf) {
                    gf->set_visible(true);
                }
                dad->set_alpha(alpha);
                if (iconP2) iconP2->changeIcon(dad->healthIcon.toString());
            }
        }
        if (dad) setOnLuas("dadName", Dynamic(dad->curCharacter));
    } else if (slot == 2) {
        if (!gf) return;
        if (gf->curCharacter != name) {
            if (!cached<Character>(gfMap, name)) addCharacterToList(name, 2);
            if (Character* next = cached<Character>(gfMap, name)) {
                const double alpha = gf->alpha;
                gf->set_alpha(0.00001);
                gf = runtime::Ref<Character>(next);
                gf->set_alpha(alpha);
            }
        }
        setOnLuas("gfName", Dynamic(gf->curCharacter));
    }
}

// ---- camera targeting ----

void PlayState::moveCameraSection() {
    const Dynamic section = sectionAt(curSection);
    if (section.isNull() || !camFollow) return;
    if (gf && sectionField(section, "gfSection").toBool()) {
        const runtime::Ref<lumen::LumPoint> mid = gf->getMidpoint();
        camFollow->set(mid->x + pairAt(gf->cameraPosition, 0) + pairAt(girlfriendCameraOffset, 0),
                       mid->y + pairAt(gf->cameraPosition, 1) + pairAt(girlfriendCameraOffset, 1));
        mid->put();
        tweenCamIn();
        callOnLuas("onMoveCamera", {Dynamic("gf")});
        return;
    }
    if (sectionField(section, "mustHitSection").toBool()) {
        moveCamera(false);
        callOnLuas("onMoveCamera", {Dynamic("boyfriend")});
    } else {
        moveCamera(true);
        callOnLuas("onMoveCamera", {Dynamic("dad")});
    }
}

void PlayState::moveCamera(bool isDad) {
    if (!camFollow) return;
    if (isDad) {
        if (!dad) return;
        const runtime::Ref<lumen::LumPoint> mid = dad->getMidpoint();
        camFollow->set(mid->x + 150 + pairAt(dad->cameraPosition, 0) + pairAt(opponentCameraOffset, 0),
                       mid->y - 100 + pairAt(dad->cameraPosition, 1) + pairAt(opponentCameraOffset, 1));
        mid->put();
        tweenCamIn();
        return;
    }
    if (!boyfriend) return;
    const runtime::Ref<lumen::LumPoint> mid = boyfriend->getMidpoint();
    camFollow->set(mid->x - 100 - pairAt(boyfriend->cameraPosition, 0) + pairAt(boyfriendCameraOffset, 0),
                   mid->y - 100 + pairAt(boyfriend->cameraPosition, 1) + pairAt(boyfriendCameraOffset, 1));
    mid->put();
    if (camGame && !cameraTwn && camGame->zoom != 1 && isTutorial()) zoomTween(camGame.get(), 1, cameraTwn);
}

void PlayState::tweenCamIn() {
    if (camGame && !cameraTwn && camGame->zoom != 1.3 && isTutorial()) zoomTween(camGame.get(), 1.3, cameraTwn);
}

void PlayState::snapCamFollowToPos(double x, double y) {
    if (camFollow) camFollow->set(x, y);
    if (camFollowPos) camFollowPos->setPosition(x, y);
}

// ---- beat clock hooks ----

void PlayState::stepHit() {
    MusicBeatState::stepHit();
    // Before the chart's sounds exist there is no song to keep in step: a resync then would
    // restart whatever music is playing.
    if (generatedMusic) keepSongInStep();

    if (curStep == lastStepHit) return;
    if (eventHandler) eventHandler->onStep(curStep);
    lastStepHit = curStep;
    setOnLuas("curStep", Dynamic(curStep));
    callOnLuas("onStepHit", {});
}

void PlayState::keepSongInStep() {
    // Paused in this very frame (a script opened an overlay from its update): a resync would
    // start the stopped song again under the overlay.
    if (paused) return;
    const double expected = Conductor::songPosition - Conductor::offset;
    const double limit = 20 * playbackRate;
    // Music with no sound loaded (a missing instrumental) keeps no time: the clock runs on the
    // frames then.
    const lumen::LumSound* music = LumG::sound ? LumG::sound->music.get() : nullptr;
    const bool musicOff = music && music->platformSound() && std::abs(music->get_time() - expected) > limit;
    const bool vocalsOff = vocals && chartField("needsVoices").toBool() && std::abs(vocals->get_time() - expected) > limit;
    if (musicOff || vocalsOff) resyncVocals();
}

void PlayState::sectionHit() {
    MusicBeatState::sectionHit();
    const Dynamic section = sectionAt(curSection);
    if (!section.isNull()) {
        if (generatedMusic && !endingSong && !isCameraOnForcedPos) moveCameraSection();
        if (eventHandler) eventHandler->onSection();
        if (sectionField(section, "changeBPM").toBool()) {
            // A tempo change without a usable tempo keeps the running one: a zero or missing
            // tempo would make every later step endless.
            const Dynamic bpm = sectionField(section, "bpm");
            if (bpm.isNumber() && bpm.toFloat() > 0) {
                Conductor::changeBPM(bpm.toFloat());
                setOnLuas("curBpm", Dynamic(Conductor::bpm));
                setOnLuas("crochet", Dynamic(Conductor::crochet));
                setOnLuas("stepCrochet", Dynamic(Conductor::stepCrochet));
            }
        }
        setOnLuas("mustHitSection", sectionField(section, "mustHitSection"));
        setOnLuas("altAnim", sectionField(section, "altAnim"));
        setOnLuas("gfSection", sectionField(section, "gfSection"));
    }
    setOnLuas("curSection", Dynamic(curSection));
    callOnLuas("onSectionHit", {});
}

namespace {

// Whether a figure returns to its dance on this beat: on its interval, not while singing
// or stunned. An interval below 1 (only a script can set one) dances on every beat.
bool dancesOn(const Character* c, int32_t beat, int32_t interval) {
    if (!c || c->stunned) return false;
    const lumen::LumAnimation* anim = c->animation ? c->animation->get_curAnim() : nullptr;
    if (!anim) return false;
    if (interval < 1) interval = 1;
    return beat % interval == 0 && c->currentAnimName().rfind("sing", 0) != 0;
}

}  // namespace

void PlayState::beatHit() {
    MusicBeatState::beatHit();
    if (lastBeatHit >= curBeat) return;
    if (eventHandler) eventHandler->onBeat(curBeat);

    if (generatedMusic && notes) {
        // Notes keep nearly their order between beats, so an insertion sort does this in
        // about one pass and without a scratch list.
        const int32_t order = ClientPrefs::downScroll ? lumen::LumSort::ASCENDING : lumen::LumSort::DESCENDING;
        auto& members = notes->members;
        for (size_t i = 1; i < members.size(); ++i) {
            if (!members[i]) continue;  // an empty slot stays where it is
            runtime::Ref<Note> held = std::move(members[i]);
            size_t j = i;
            while (j > 0 && members[j - 1] && lumen::LumSort::byY(order, held.get(), members[j - 1].get()) < 0) {
                members[j] = std::move(members[j - 1]);
                --j;
            }
            members[j] = std::move(held);
        }
    }

    for (HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
        if (!icon || icon->isDestroyed()) continue;
        icon->scale.set(1.2, 1.2);
        icon->updateHitbox();
    }

    if (gf && dancesOn(gf.get(), curBeat, int32_t(std::lround(gfSpeed * double(gf->danceEveryNumBeats)))))
        gf->dance();
    if (boyfriend && dancesOn(boyfriend.get(), curBeat, boyfriend->danceEveryNumBeats)) boyfriend->dance();
    if (dad && dancesOn(dad.get(), curBeat, dad->danceEveryNumBeats)) dad->dance();

    stageBeat();

    lastBeatHit = curBeat;
    setOnLuas("curBeat", Dynamic(curBeat));
    callOnLuas("onBeatHit", {});
}
