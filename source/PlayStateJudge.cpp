/*
 * Turns key presses and held keys into note hits and misses, and carries each result on to combo,
 * health, score, rating, animations, pop-ups and script callbacks. Key events arrive through two
 * stage listeners and are matched to live notes by lane, while sustain pieces are hit by polling
 * the held controls. The hit and miss methods share the counters, so those must be raised before
 * the rating is worked out from them. Notes leave the group through one helper that also destroys
 * them, so callers keep their own reference and tell scripts a note's index before it goes.
 */
#include "source/PlayState.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/LumInput.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/misc/VarTween.hpp"
#include "lumen/util/LumTimer.hpp"
#include "platform/KeyboardEvent.hpp"
#include "platform/Sound.hpp"
#include "platform/Stage.hpp"
#include "platform/Timer.hpp"
#include "runtime/Reflect.hpp"
#include "source/Boyfriend.hpp"
#include "source/Character.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/Controls.hpp"
#include "source/DiscordClient.hpp"
#include "source/GameOverSubstate.hpp"
#include "source/HealthIcon.hpp"
#include "source/Note.hpp"
#include "source/NoteLayout.hpp"
#include "source/NoteSplash.hpp"
#include "source/Paths.hpp"
#include "source/PlayerSettings.hpp"
#include "source/Rating.hpp"
#include "source/StrumNote.hpp"
#include "source/TambleLua.hpp"

using lumen::addSaturated;
using runtime::Dynamic;

namespace {

// The note controls by lane, read typed so the per-frame input step reads no names.
using ControlRead = bool (Controls::*)();
// The index is the lane, and it must stay the same in the three getter tables below. A lane uses
// its typed getter only while controlArray still holds this name at that index.
constexpr const char* kLaneControls[4] = {"NOTE_LEFT", "NOTE_DOWN", "NOTE_UP", "NOTE_RIGHT"};
constexpr ControlRead kHeld[4] = {&Controls::get_NOTE_LEFT, &Controls::get_NOTE_DOWN, &Controls::get_NOTE_UP,
                                  &Controls::get_NOTE_RIGHT};
constexpr ControlRead kJustPressed[4] = {&Controls::get_NOTE_LEFT_P, &Controls::get_NOTE_DOWN_P,
                                         &Controls::get_NOTE_UP_P, &Controls::get_NOTE_RIGHT_P};
constexpr ControlRead kJustReleased[4] = {&Controls::get_NOTE_LEFT_R, &Controls::get_NOTE_DOWN_R,
                                          &Controls::get_NOTE_UP_R, &Controls::get_NOTE_RIGHT_R};

// Gives null when there is no first player or it has no controls, so callers test the result
// before reading from it.
Controls* playerControls() {
    PlayerSettings* p = PlayerSettings::player1.get();
    return p ? p->controls.get() : nullptr;
}

// The type is tested first, so a callback that returned nothing, a string or a boolean does not
// count as a stop.
bool isStop(const Dynamic& result) { return result.isNumber() && result.asFloat() == TambleLua::Function_Stop; }

// The size test comes first because the unsigned subtraction would wrap for a string shorter than
// the tail.
bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool startsWith(const std::string& s, std::string_view head) { return s.compare(0, head.size(), head) == 0; }

// An animation counts as present when animOffsets has an entry for it. A null character gives
// false, which is why callers can pass gf or dad unchecked and use the pointer once this returns
// true.
bool hasAnimation(const Character* c, const char* name) {
    return c && c->animOffsets.isMap() && c->animOffsets.smap().items.count(std::string_view(name)) > 0;
}

// noteType is dynamic; a value that is not a string matches no type.
bool noteTypeIs(const Note* note, std::string_view type) {
    return note->noteType.isString() && note->noteType.str() == type;
}

// Drops the sign but sets no upper limit, so the result has to be compared with an array's size
// before it is used as an index.
int32_t laneOf(const Note* note) { return int32_t(std::abs(note->noteData)); }

// A missing list or a short one reads as 0. Slots 0 and 1 shift the rating and combo pictures,
// slots 2 and 3 the digits.
double comboOffset(int32_t i) {
    const Dynamic& off = ClientPrefs::comboOffset;
    if (!off.isArray() && !off.isList()) return 0;
    const auto& items = off.arr().items;
    return size_t(i) < items.size() ? items[size_t(i)].toFloat() : 0;
}


}  // namespace

// ---- keys ----

void PlayState::registerKeyHandlers() {
    platform::Stage* stage = lumen::LumG::get_stage();
    // pressListener_ doubles as the mark that the handlers are in place, so a second call does not
    // judge each press twice.
    if (!stage || pressListener_) return;
    // The listeners hold a weak handle instead of this. Once the screen's shared cell is gone,
    // lock() fails and a late event is ignored.
    std::weak_ptr<PlayState*> target = weakSelf();
    pressListener_ = stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, [target](platform::Event& e) {
        auto* key = e.as<platform::KeyboardEvent>();
        if (auto live = target.lock(); live && *live && key) {
            PlayState& screen = **live;
            screen.pressAt(key->keyCode, screen.songTimeAt(key->timestamp));  // judged as it arrived
        }
    });
    releaseListener_ = stage->addEventListener(platform::KeyboardEvent::KEY_UP, [target](platform::Event& e) {
        auto* key = e.as<platform::KeyboardEvent>();
        if (auto live = target.lock(); live && *live && key) (*live)->onKeyRelease(key->keyCode);
    });
}

void PlayState::unregisterKeyHandlers() {
    if (platform::Stage* stage = lumen::LumG::get_stage()) {
        if (pressListener_) stage->removeEventListener(pressListener_);
        if (releaseListener_) stage->removeEventListener(releaseListener_);
    }
    // Zero means not registered, so registerKeyHandlers can add the listeners again afterwards.
    pressListener_ = releaseListener_ = 0;
}

// The shared cell holds just the address of this screen and does not own the screen. Callbacks
// lock it and also test the pointer inside before they use it.
std::weak_ptr<PlayState*> PlayState::weakSelf() {
    if (!self_) self_ = std::make_shared<PlayState*>(this);
    return self_;
}

// A lane outside the list, negative ones included, counts as not blocked, so callers need no range
// check of their own.
bool PlayState::laneBlocked(int32_t lane) const {
    return lane >= 0 && size_t(lane) < strumsBlocked.size() && strumsBlocked[size_t(lane)];
}

// Both key handlers take a negative result to mean that the key belongs to no lane.
int32_t PlayState::getKeyFromEvent(int32_t keyCode) const {
    return notelayout::laneOfKey(keysArray, keyCode);
}

// Without the event's arrival time (made-up presses, other listeners): the song time now.
void PlayState::onKeyPress(int32_t keyCode) { pressAt(keyCode, songTimeAt(platform::getTimer())); }

// Judges one press as if the song stood at songTime. While boyfriend is stunned or the song is
// ending no note is judged, yet the receptor still reacts and scripts still get onKeyPress.
void PlayState::pressAt(int32_t keyCode, double songTime) {
    const int32_t key = getKeyFromEvent(keyCode);
    if (cpuControlled || !startedCountdown || paused || key < 0) return;
    // The platform repeats key-downs of a held key; only the first is a press.
    const bool fresh =
        lumen::LumG::keys && lumen::LumG::keys->checkStatus(keyCode, lumen::LumInputStatus::JUST_PRESSED);
    // In controller mode keyShit makes up presses from the polled controls, so the keyboard may
    // not show the key as just pressed; the test is waived for that case.
    if (!fresh && !ClientPrefs::controllerMode) return;

    if (!(boyfriend && boyfriend->stunned) && generatedMusic && !endingSong) {
        // popUpScore measures the hit against Conductor::songPosition, so the press time stands in
        // for it during judging. For a press that arrived at 1010 ms and is handled in a frame at
        // 1016 ms, the note is judged from 1010. The saved value must be put back before leaving,
        // or the rest of the frame would run on the press time.
        const double savedPosition = Conductor::songPosition;
        Conductor::songPosition = songTime;

        // Hits remove notes from the group, so the matches are first gathered with references of
        // their own and only struck after the walk.
        hitCandidates_.clear();
        if (notes)
            for (size_t i = 0; i < notes->members.size(); ++i) {
                Note* n = notes->members[i].get();
                if (!n || !n->exists || !n->alive) continue;
                // Sustain pieces are left out because keyShit hits them from the held keys,
                // without a new press.
                if (!laneBlocked(n->noteData) && n->canBeHit && n->mustPress && !n->tooLate && !n->wasGoodHit &&
                    !n->isSustainNote && !n->blockHit && n->noteData == key)
                    hitCandidates_.push_back(runtime::Ref<Note>(n));
            }
        if (hitCandidates_.empty()) {
            // Scripts hear of a ghost tap under either setting; it costs a miss only when ghost
            // tapping is off.
            if (!luaArray.empty()) callOnLuas("onGhostTap", {Dynamic(key)});
            if (!ClientPrefs::ghostTapping) noteMissPress(key);
        } else {
            hitPressedNotes(hitCandidates_, hitThisPress_, [this](Note* n) { goodNoteHit(n); });
        }
        // Lets go of the references now, so that dropped notes are not kept in memory until the
        // next press.
        hitCandidates_.clear();
        if (size_t(key) < keysPressed.size()) keysPressed.set(size_t(key), true);
        Conductor::songPosition = savedPosition;
    }

    StrumNote* receptor = playerStrums && size_t(key) < playerStrums->members.size()
                              ? playerStrums->members[size_t(key)].get()
                              : nullptr;
    // A hit judged just above has put the receptor in "confirm", and playing "pressed" here would
    // cut that glow short.
    if (!laneBlocked(key) && receptor && receptor->currentAnimation() != "confirm") {
        receptor->playAnim("pressed");
        receptor->resetAnim = 0;
    }
    if (!luaArray.empty()) callOnLuas("onKeyPress", {Dynamic(key)});
}

// Nothing is judged on release: the receptor goes back to "static" and scripts are told. Sustain
// pieces stop being hit because keyShit no longer finds the control held.
void PlayState::onKeyRelease(int32_t keyCode) {
    const int32_t key = getKeyFromEvent(keyCode);
    if (cpuControlled || !startedCountdown || paused || key < 0) return;
    StrumNote* receptor = playerStrums && size_t(key) < playerStrums->members.size()
                              ? playerStrums->members[size_t(key)].get()
                              : nullptr;
    if (receptor) {
        receptor->playAnim("static");
        receptor->resetAnim = 0;
    }
    if (!luaArray.empty()) callOnLuas("onKeyRelease", {Dynamic(key)});
}

// Reads each lane's control by name with the suffix added, so "NOTE_LEFT" with "_P" reads
// NOTE_LEFT_P. The result has four entries in any case, and a lane without a control name stays
// false.
std::vector<bool> PlayState::parseKeys(const std::string& suffix) {
    std::vector<bool> out(4, false);
    Controls* controls = playerControls();
    if (!controls) return out;
    const Dynamic target = Dynamic::instance(controls);
    for (size_t i = 0; i < 4 && i < controlArray.size(); ++i)
        out[i] = runtime::Reflect::getProperty(target, controlArray[i] + suffix).toBool();
    return out;
}

// The key is a property name on the controls, looked up at run time; without controls the answer
// is false.
bool PlayState::getControl(const std::string& key) {
    Controls* controls = playerControls();
    if (!controls) return false;
    return runtime::Reflect::getProperty(Dynamic::instance(controls), key).toBool();
}

// The lane's control in one state: typed for the usual names, by name for any a script set.
bool PlayState::laneControl(size_t lane, int32_t which) {
    Controls* controls = playerControls();
    if (!controls || lane >= controlArray.size()) return false;
    // The name must match at its own lane. If a script puts "NOTE_UP" in lane 0, the typed table
    // is passed over and the property is read by name.
    if (lane < 4 && controlArray[lane] == kLaneControls[lane]) {
        // which is 0 for held and 1 for just pressed; other values mean just released.
        const ControlRead* table = which == 0 ? kHeld : which == 1 ? kJustPressed : kJustReleased;
        return (controls->*table[lane])();
    }
    const char* suffix = which == 0 ? "" : which == 1 ? "_P" : "_R";
    return runtime::Reflect::getProperty(Dynamic::instance(controls), controlArray[lane] + suffix).toBool();
}

// Works in a fixed order: read the held lanes, make up controller presses, hit held sustain
// pieces, let boyfriend go idle, then make up releases.
void PlayState::keyShit() {
    bool hold[4] = {false, false, false, false};
    bool anyHeld = false;
    for (size_t i = 0; i < 4; ++i) {
        hold[i] = laneControl(i, 0);
        anyHeld = anyHeld || hold[i];
    }

    // onKeyPress and onKeyRelease take key codes and map them back to a lane, so the lane's first
    // bound key stands for it. A lane with no keys gives -1.
    auto firstKey = [this](size_t lane) {
        return lane < keysArray.size() && !keysArray[lane].empty() ? keysArray[lane][0] : -1;
    };

    if (ClientPrefs::controllerMode) {
        bool pressed[4];
        bool any = false;
        // The assignment stands to the left of || so that it runs for all four lanes; the other
        // way round, entries after the first pressed lane would stay unset.
        for (size_t i = 0; i < 4; ++i) any = (pressed[i] = laneControl(i, 1)) || any;
        if (any)
            for (size_t i = 0; i < 4; ++i)
                if (pressed[i] && !laneBlocked(int32_t(i))) onKeyPress(firstKey(i));
    }

    if (startedCountdown && !(boyfriend && boyfriend->stunned) && generatedMusic) {
        if (notes)
            for (size_t i = 0; i < notes->members.size(); ++i) {
                // The list is walked by index and its size read again on each pass, because
                // goodNoteHit can shorten it when a note that causes a miss takes its stacked
                // copies along.
                Note* n = notes->members[i].get();
                if (!n || !n->exists || !n->alive) continue;
                const int32_t lane = n->noteData;
                // The lane range is tested before hold[lane] is read. wasGoodHit matters here
                // because a hit sustain piece stays in the group and would otherwise be struck
                // again in the next frame.
                if (!laneBlocked(lane) && n->isSustainNote && lane >= 0 && lane < 4 && hold[lane] && n->canBeHit &&
                    n->mustPress && !n->tooLate && !n->wasGoodHit && !n->blockHit)
                    goodNoteHit(n);
            }

        // Boyfriend may go idle when no lane is held, or at the end of the song even if one is.
        if (boyfriend && !(anyHeld && !endingSong)) {
            const std::string& anim = boyfriend->currentAnimName();
            lumen::LumSound* music = lumen::LumG::sound ? lumen::LumG::sound->music.get() : nullptr;
            const double pitch = music ? music->get_pitch() : 1;
            // The limit is in seconds while stepCrochet is in milliseconds. With a stepCrochet of
            // 100, a singDuration of 4 and pitch 1 it is 100 * 0.0011 * 4 = 0.44 s; at pitch 2 it
            // halves to 0.22 s. Miss animations are not cut off here.
            if (!anim.empty() &&
                boyfriend->holdTimer > Conductor::stepCrochet * (0.0011 / pitch) * boyfriend->singDuration &&
                startsWith(anim, "sing") && !endsWith(anim, "miss"))
                boyfriend->dance();
        }
    }

    bool anyBlocked = false;
    for (bool b : strumsBlocked) anyBlocked = anyBlocked || b;
    if (ClientPrefs::controllerMode || anyBlocked) {
        bool released[4];
        bool any = false;
        for (size_t i = 0; i < 4; ++i) any = (released[i] = laneControl(i, 2)) || any;
        // This runs only in a frame where some lane's control was let go. Blocked lanes are then
        // released along with it, which puts their receptors back to "static".
        if (any)
            for (size_t i = 0; i < 4; ++i)
                if (released[i] || laneBlocked(int32_t(i))) onKeyRelease(firstKey(i));
    }
}

// Strikes the best candidate and those stacked on it, using hitTimes as scratch space. With times
// 1000, 1000.4 and 1100, the first two are hit and 1100 ends the run, left for a press of its own.
void PlayState::hitPressedNotes(std::vector<runtime::Ref<Note>>& candidates, std::vector<double>& hitTimes,
                                const std::function<void(Note*)>& hit) {
    // The stable sort keeps notes of equal rank in the order they were gathered, so the outcome
    // does not vary between runs.
    std::stable_sort(candidates.begin(), candidates.end(), [](const runtime::Ref<Note>& a, const runtime::Ref<Note>& b) {
        return sortHitNotes(a.get(), b.get()) < 0;
    });
    // Stacked copies (less than 1 ms apart) fall to one press; the first further note ends it.
    hitTimes.clear();
    for (const runtime::Ref<Note>& candidate : candidates) {
        // The candidate is compared with each time already hit, not just the last, so a chain of
        // close notes cannot creep on: after 1000 and 1000.8, a note at 1001.5 is refused because
        // of the first.
        for (double t : hitTimes)
            if (std::abs(candidate->strumTime - t) >= 1) return;
        hitTimes.push_back(candidate->strumTime);
        hit(candidate.get());
    }
}

// Priority outranks time. A low-priority note at 900 sorts behind an ordinary one at 1000, so the
// ordinary one is struck and the other, 100 ms away, is not.
int32_t PlayState::sortHitNotes(Note* a, Note* b) {
    if (a->lowPriority && !b->lowPriority) return 1;
    if (b->lowPriority && !a->lowPriority) return -1;
    return a->strumTime < b->strumTime ? -1 : a->strumTime > b->strumTime ? 1 : 0;
}

// ---- hits ----

int32_t PlayState::noteIndex(const Note* note) const {
    // holds() keeps the group's index, so the notes judged at its end are found without a walk.
    return notes && notes->holds(note) ? notes->indexOf(note) : -1;
}

// The note is killed and taken out of the group before it is destroyed, so the group does not hold
// a destroyed note. The member list gets shorter, so a loop by index must stay on the same slot
// after a drop.
void PlayState::dropNote(Note* note) {
    runtime::Ref<Note> keep(note);  // the group's reference may be the last one
    note->active = false;
    note->visible = false;
    note->kill();
    if (notes) notes->remove(note, true);
    note->destroy();
}

void PlayState::goodNoteHit(Note* note) {
    // wasGoodHit makes a second call on the same note do nothing.
    if (!note || note->wasGoodHit) return;
    // The note is still used after calls that may let go of the group's reference.
    runtime::Ref<Note> keep(note);
    // Autoplay passes by notes that are to be ignored or that punish a hit.
    if (cpuControlled && (note->ignoreNote || note->hitCausesMiss)) return;

    if (ClientPrefs::hitsoundVolume > 0 && !note->hitsoundDisabled && lumen::LumG::sound)
        lumen::LumG::sound->play(Dynamic::instance(Paths::sound("hitsound").get()), ClientPrefs::hitsoundVolume);

    // Hitting such a note counts as a miss: no combo, no rating and no goodNoteHit callback.
    // "hurt" is played after noteMiss because noteMiss may start a miss animation, which would
    // replace it.
    if (note->hitCausesMiss) {
        noteMiss(note);
        if (!note->noteSplashDisabled && !note->isSustainNote) spawnNoteSplashOnNote(note);
        if (!note->noMissAnimation && noteTypeIs(note, "Hurt Note") && hasAnimation(boyfriend.get(), "hurt")) {
            boyfriend->playAnim("hurt", true);
            boyfriend->specialAnim = true;
        }
        note->wasGoodHit = true;
        if (!note->isSustainNote) dropNote(note);
        return;
    }

    if (!note->isSustainNote) {
        // The combo goes up before popUpScore because the pop-up draws its digits from it. The
        // limit of 9999 matches the four digit slots there.
        combo = std::min(addSaturated(combo, 1), 9999);
        popUpScore(note);
    }
    // Sustain pieces restore health too, although they add nothing to combo or score.
    health += note->hitHealth * healthGain;

    if (!note->noAnimation) {
        const int32_t lane = laneOf(note);
        if (size_t(lane) < singAnimations.size()) {
            const std::string anim = singAnimations[size_t(lane)] + note->animSuffix;
            if (note->gfNote) {
                if (gf) {
                    gf->playAnim(anim, true);
                    gf->holdTimer = 0;
                }
            } else if (boyfriend) {
                boyfriend->playAnim(anim, true);
                // keyShit compares this timer with its limit before it sends boyfriend back to
                // idle, so each hit starts the wait afresh.
                boyfriend->holdTimer = 0;
            }
        }
        // Comes after the sing animation so that the greeting is the one that stays.
        if (noteTypeIs(note, "Hey!")) {
            if (hasAnimation(boyfriend.get(), "hey")) {
                boyfriend->playAnim("hey", true);
                boyfriend->specialAnim = true;
                boyfriend->heyTimer = 0.6;
            }
            if (hasAnimation(gf.get(), "cheer")) {
                gf->playAnim("cheer", true);
                gf->specialAnim = true;
                gf->heyTimer = 0.6;
            }
        }
    }

    const int32_t lane = laneOf(note);
    // Under autoplay no key release follows, so the glow is given a time, longer for sustain
    // pieces other than the end one. A player's receptor stays in "confirm" until onKeyRelease
    // resets it.
    if (cpuControlled) {
        const bool longGlow = note->isSustainNote && !endsWith(note->currentAnimation(), "end");
        StrumPlayAnim(false, lane, longGlow ? 0.3 : 0.15);
    } else if (playerStrums && size_t(lane) < playerStrums->members.size()) {
        if (StrumNote* receptor = playerStrums->members[size_t(lane)].get()) receptor->playAnim("confirm", true);
    }
    note->wasGoodHit = true;
    if (vocals) vocals->set_volume(1);

    // Scripts get the note's index in the group, so this has to run before dropNote; afterwards
    // the index would be -1.
    if (!luaArray.empty())
        callOnLuas("goodNoteHit", {Dynamic(noteIndex(note)), Dynamic(int32_t(std::lround(std::abs(note->noteData)))),
                                   note->noteType, Dynamic(note->isSustainNote)});

    // Sustain pieces stay in the group after a hit, marked by wasGoodHit.
    if (!note->isSustainNote) dropNote(note);
}

// An id outside the group is ignored, so callers may pass a lane they have not checked. time goes
// to resetAnim and sets how long the glow lasts.
void PlayState::StrumPlayAnim(bool isDad, int32_t id, double time) {
    lumen::LumTypedGroup<StrumNote>* group = isDad ? strumLineNotes.get() : playerStrums.get();
    if (!group || id < 0 || size_t(id) >= group->members.size()) return;
    if (StrumNote* receptor = group->members[size_t(id)].get()) {
        receptor->playAnim("confirm", true);
        receptor->resetAnim = time;
    }
}

void PlayState::KillNotes() {
    if (notes) {
        // All at once, the first first: taken one by one from the front, each would move all
        // the rest.
        const std::vector<runtime::Ref<Note>> gone = notes->members;
        for (const runtime::Ref<Note>& note : gone)
            if (note) {
                note->active = false;
                note->visible = false;
                note->kill();
            }
        // The group is emptied before the notes are destroyed, so it does not hold destroyed ones;
        // the copied list keeps them alive until then.
        notes->clear();
        for (const runtime::Ref<Note>& note : gone)
            if (note) note->destroy();
    }
    // These notes have not entered the group, so they need no kill or removal.
    for (const runtime::Ref<Note>& note : unspawnNotes)
        if (note) note->destroy();
    unspawnNotes.clear();
    eventNotes.clear();
}

// ---- rating, score and death ----

void PlayState::RecalculateRating(bool badHit) {
    // Set before the callback, so that a script's own rating code reads the current totals.
    setOnLuas("score", Dynamic(songScore));
    setOnLuas("misses", Dynamic(songMisses));
    setOnLuas("hits", Dynamic(songHits));

    const Dynamic result = luaArray.empty() ? Dynamic(TambleLua::Function_Continue)
                                            : callOnLuas("onRecalculateRating", {}, false);
    // If a script stops the callback, the name, percentage and FC value stay as they are, but the
    // score text and the script variables below are still refreshed.
    if (!isStop(result)) {
        // Also keeps the division below from dividing by zero.
        if (totalPlayed < 1) {
            ratingName = "?";
        } else {
            // For example, 4.5 points over 5 judged notes give 0.9. The result is held between 0
            // and 1.
            ratingPercent = std::min(1.0, std::max(0.0, totalNotesHit / totalPlayed));
            const Dynamic& table = ratingStuff;
            if ((table.isArray() || table.isList()) && !table.arr().items.empty()) {
                const auto& rows = table.arr().items;
                // A row that is not a list, or is empty, yields the name "null" instead of a
                // failed read.
                auto nameOf = [](const Dynamic& row) {
                    return (row.isArray() || row.isList()) && !row.arr().items.empty() ? row.arr().items[0].toString()
                                                                                       : std::string("null");
                };
                // Each row is a name and an upper bound, which is exclusive. With rows (B, 0.8),
                // (A, 1), (S, 1), a rating of 0.85 passes B and takes A, 0.8 exactly also takes A,
                // and only a full 1 takes the last row. The loop relies on the bounds rising.
                if (ratingPercent >= 1) {
                    ratingName = nameOf(rows.back());
                } else {
                    for (size_t i = 0; i + 1 < rows.size(); ++i) {
                        const Dynamic& row = rows[i];
                        if ((row.isArray() || row.isList()) && row.arr().items.size() > 1 &&
                            ratingPercent < row.arr().items[1].toFloat()) {
                            ratingName = nameOf(row);
                            break;
                        }
                    }
                }
            }
        }
        // Later tests override earlier ones. 20 sicks and 3 goods give GFC, one miss added turns
        // that into SDCB, and ten misses into Clear.
        const char* fc = "";
        if (sicks > 0) fc = "SFC";
        if (goods > 0) fc = "GFC";
        if (bads > 0 || shits > 0) fc = "FC";
        if (songMisses > 0 && songMisses < 10) fc = "SDCB";
        else if (songMisses >= 10) fc = "Clear";
        ratingFC = Dynamic(fc);
    }
    updateScore(badHit);
    setOnLuas("rating", Dynamic(ratingPercent));
    setOnLuas("ratingName", Dynamic(ratingName));
    setOnLuas("ratingFC", ratingFC);
}

// Requests the pictures ahead of the first hit. The names must be built the same way as in
// showPopUps, for example "pixelUI/num7-pixel", or the loading falls in the middle of play.
void PlayState::cachePopUpScore() {
    const std::string prefix = isPixelStage ? "pixelUI/" : "";
    const std::string suffix = isPixelStage ? "-pixel" : "";
    for (const char* name : {"sick", "good", "bad", "shit", "combo"}) Paths::image(prefix + name + suffix);
    for (int digit = 0; digit < 10; ++digit) Paths::image(prefix + "num" + std::to_string(digit) + suffix);
}

bool PlayState::doDeathCheck(bool skipHealthCheck) {
    // Zero health kills, and so does a miss under instakillOnMiss when the caller passes true.
    // Practice mode rules out both, and isDead keeps the sequence below from running twice.
    if (!(((skipHealthCheck && instakillOnMiss) || health <= 0) && !practiceMode && !isDead)) return false;
    // A script that returns stop cancels the death before any state has changed.
    if (!luaArray.empty() && isStop(callOnLuas("onGameOver", {}, false))) return false;

    if (boyfriend) boyfriend->stunned = true;
    ++deathCounter;
    paused = true;
    if (vocals) vocals->stop();
    if (lumen::LumG::sound && lumen::LumG::sound->music) lumen::LumG::sound->music->stop();
    persistentUpdate = false;
    persistentDraw = false;
    // Tweens and timers that scripts created are set running again even though the game is now
    // paused; entries of another type are skipped.
    if (modchartTweens.isMap())
        for (auto& [tag, tween] : modchartTweens.smap().items)
            if (auto* t = tween.as<lumen::LumTween>()) t->set_active(true);
    if (modchartTimers.isMap())
        for (auto& [tag, timer] : modchartTimers.smap().items)
            if (auto* t = timer.as<lumen::LumTimer>()) t->active = true;

    double x = 0, y = 0;
    if (boyfriend) {
        runtime::Ref<lumen::LumPoint> at = boyfriend->getScreenPosition();
        const Dynamic& pos = boyfriend->positionArray;
        const auto offsetAt = [&](size_t i) {
            return (pos.isArray() || pos.isList()) && i < pos.arr().items.size() ? pos.arr().items[i].toFloat() : 0.0;
        };
        // Takes the character's own offset out of the position: a screen x of 780 with an offset
        // of 10 passes 770 on.
        x = at->x - offsetAt(0);
        y = at->y - offsetAt(1);
        // The point is borrowed and has to be handed back once both coordinates are read.
        at->put();
    }
    const double camX = camFollowPos ? camFollowPos->x : 0;
    const double camY = camFollowPos ? camFollowPos->y : 0;
    openSubState(runtime::make<GameOverSubstate>(x, y, camX, camY).get());

    const Dynamic songName = SONG.isNull() ? Dynamic() : runtime::Reflect::field(SONG, "song");
    DiscordClient::changePresence("Game Over - " + detailsText, songName.toString(),
                                  iconP2 ? std::optional<std::string>(iconP2->getCharacter()) : std::nullopt,
                                  std::nullopt, std::nullopt, curPortrait);
    isDead = true;
    return true;
}

// ---- judging and pop-ups ----

void PlayState::popUpScore(Note* note) {
    if (!note) return;
    const double diff = Conductor::hitDifference(note->strumTime, Conductor::songPosition);
    if (vocals) vocals->set_volume(1);

    // The difference is in song time, so it is divided by the rate to judge real time: 90 ms of
    // song at rate 2 is 45 ms for the player.
    Rating* tier = Conductor::judgeNoteIn(ratingsData, diff / playbackRate);
    if (!tier) return;

    // This is the upper part of the fraction in RecalculateRating, so it must be added before that
    // call.
    totalNotesHit += tier->ratingMod;
    note->ratingMod = tier->ratingMod;
    if (!note->ratingDisabled) raiseCounter(*tier);
    note->rating = tier->name;
    if (tier->noteSplash && !note->noteSplashDisabled) spawnNoteSplashOnNote(note);

    // Under practice or autoplay the pop-ups still show, but score and hit totals stand still. A
    // note with ratingDisabled still earns score, yet does not count as a hit or as played.
    if (!practiceMode && !cpuControlled) {
        songScore = addSaturated(songScore, tier->score);
        if (!note->ratingDisabled) {
            songHits = addSaturated(songHits, 1);
            totalPlayed = addSaturated(totalPlayed, 1);
            RecalculateRating(false);
        }
    }
    showPopUps(*tier);
}

// The four usual counters are raised directly; a tier with another counter name raises it on this
// screen through increaseOn.
void PlayState::raiseCounter(Rating& tier) {
    if (tier.counter == "sicks") sicks = addSaturated(sicks, 1);
    else if (tier.counter == "goods") goods = addSaturated(goods, 1);
    else if (tier.counter == "bads") bads = addSaturated(bads, 1);
    else if (tier.counter == "shits") shits = addSaturated(shits, 1);
    else tier.increaseOn(Dynamic::instance(this));
}

// Puts the object just ahead of the strum line in the member order, or at the end if the strum
// line is not a member.
void PlayState::insertBeforeStrums(lumen::LumSprite* object) {
    int32_t at = int32_t(members.size());
    for (size_t i = 0; i < members.size(); ++i)
        if (strumLineNotes && members[i].get() == strumLineNotes.get()) {
            at = int32_t(i);
            break;
        }
    insert(at, object);
}

void PlayState::showPopUps(const Rating& tier) {
    const std::string prefix = isPixelStage ? "pixelUI/" : "";
    const std::string suffix = isPixelStage ? "-pixel" : "";
    const double anchor = lumen::LumG::width * 0.35;
    // Speeds are multiplied by r, accelerations by r squared, and times divided by r, so a pop-up
    // follows the same path at any rate. At rate 2 speed doubles, acceleration is fourfold and the
    // 0.2 s fade takes 0.1 s.
    const double r = playbackRate;
    lumen::LumRandom& random = *lumen::LumG::random;
    const lumen::LumCameraListRef hud =
        std::make_shared<lumen::LumCameraList>(camHUD ? lumen::LumCameraList{camHUD} : lumen::LumCameraList{});
    const bool stacking = ClientPrefs::comboStacking;

    auto picture = [&](const std::string& key) {
        auto sprite = runtime::make<lumen::LumSprite>();
        sprite->loadGraphic(Dynamic::instance(Paths::image(prefix + key + suffix).get()));
        if (camHUD) sprite->set_cameras(hud);
        // Centring comes first; the callers then replace x and shift y from the centred value.
        sprite->screenCenter();
        return sprite;
    };
    auto size = [&](lumen::LumSprite& s, double normal, double pixel) {
        if (isPixelStage) {
            s.setGraphicSize(int32_t(s.width * pixel));
        } else {
            s.setGraphicSize(int32_t(s.width * normal));
            s.set_antialiasing(ClientPrefs::globalAntialiasing);
        }
        // The hitbox has to follow the new graphic size.
        s.updateHitbox();
    };
    auto fade = [&](lumen::LumSprite& s, double delay, lumen::TweenCallback done) {
        lumen::TweenOptions options;
        options.startDelay = delay;
        options.onComplete = std::move(done);
        lumen::LumTween::tween(Dynamic::instance(&s), Dynamic::record({{"alpha", Dynamic(0)}}), 0.2 / r, options);
    };
    // A finished pop-up leaves the screen's member list as well, so long songs do not pile up slots.
    auto discard = [screen = weakSelf()](lumen::LumSprite* s) {
        // Removal from the screen may let go of the last other reference, and destroy() still
        // needs the sprite. If the screen has gone, the sprite is only destroyed.
        runtime::Ref<lumen::LumSprite> keep(s);
        if (auto live = screen.lock(); live && *live) (*live)->remove(s, true);
        s->destroy();
    };

    runtime::Ref<lumen::LumSprite> rating = picture(tier.image);
    rating->x = anchor - 40;
    rating->y -= 60;
    rating->acceleration().setY(550 * r * r);
    rating->velocity.setY(rating->velocity.y() - random.int_(140, 175) * r);
    rating->velocity.setX(rating->velocity.x() - random.int_(0, 10) * r);
    rating->visible = !ClientPrefs::hideHud && showRating;
    rating->x += comboOffset(0);
    rating->y -= comboOffset(1);

    runtime::Ref<lumen::LumSprite> comboSpr = picture("combo");
    comboSpr->x = anchor;
    comboSpr->acceleration().setY(random.int_(200, 300) * r * r);
    comboSpr->velocity.setY(comboSpr->velocity.y() - random.int_(140, 160) * r);
    comboSpr->visible = !ClientPrefs::hideHud && showCombo;
    comboSpr->x += comboOffset(0);
    comboSpr->y -= comboOffset(1);
    comboSpr->y += 60;
    comboSpr->velocity.setX(comboSpr->velocity.x() + random.int_(1, 10) * r);

    insertBeforeStrums(rating.get());
    // Without stacking, the previous picture is killed at once; its own fade callback still takes
    // it out of the member list later.
    if (!stacking) {
        if (lastRating) lastRating->kill();
        lastRating = rating;
    }
    size(*rating, 0.7, daPixelZoom * 0.85);
    size(*comboSpr, 0.7, daPixelZoom * 0.85);

    // At least three digits are shown: a combo of 7 gives 0 0 7, and 1234 gives 1 2 3 4.
    int32_t digits[4];
    int32_t count = 0;
    if (combo >= 1000) digits[count++] = (combo / 1000) % 10;
    digits[count++] = (combo / 100) % 10;
    digits[count++] = (combo / 10) % 10;
    digits[count++] = combo % 10;

    if (showCombo) insertBeforeStrums(comboSpr.get());
    if (!stacking) {
        if (lastCombo) lastCombo->kill();
        lastCombo = comboSpr;
    }
    // Runs with stacking on as well, which clears digits left from before the setting was switched
    // on.
    if (lastScore.isArray() || lastScore.isList()) {
        for (const Dynamic& d : lastScore.arr().items)
            if (auto* s = d.as<lumen::LumSprite>()) s->kill();
        lastScore.arr().items.clear();
    }

    double largestX = 0;
    // crochet is in milliseconds, so the factor 0.002 makes a delay of two beats in seconds: 500
    // gives 1 s at rate 1.
    const double digitDelay = Conductor::crochet * 0.002 / r;
    for (int32_t i = 0; i < count; ++i) {
        runtime::Ref<lumen::LumSprite> num = picture("num" + std::to_string(digits[i]));
        // With a screen width of 1280 and no offsets, anchor is 448 and three digits stand at 358,
        // 401 and 444. The combo picture then goes to 444 + 50 = 494.
        num->x = anchor + 43 * i - 90 + comboOffset(2);
        num->y += 80 - comboOffset(3);
        if (!stacking && (lastScore.isArray() || lastScore.isList()))
            lastScore.arr().items.push_back(Dynamic::instance(num.get()));
        size(*num, 0.5, daPixelZoom);
        num->acceleration().setY(random.int_(200, 300) * r * r);
        num->velocity.setY(num->velocity.y() - random.int_(140, 160) * r);
        num->velocity.setX(random.float_(-5, 5) * r);
        num->visible = !ClientPrefs::hideHud;
        if (showComboNum) insertBeforeStrums(num.get());
        // The callback's copy of num keeps the sprite alive until the fade ends, even when it was
        // not added to the screen.
        fade(*num, digitDelay, [discard, num](lumen::LumTween*) { discard(num.get()); });
        largestX = std::max(largestX, num->x);
    }
    comboSpr->x = largestX + 50;

    // No callback is needed here: the combo picture's fade starts a beat later and discards both
    // sprites when it ends.
    fade(*rating, Conductor::crochet * 0.001 / r, nullptr);
    fade(*comboSpr, digitDelay, [discard, comboSpr, rating](lumen::LumTween*) {
        discard(comboSpr.get());
        discard(rating.get());
    });
}

void PlayState::updateScore(bool miss) {
    if (scoreTxt) {
        scoreTxt->set_text("Score: " + std::to_string(songScore) + " / Misses: " + std::to_string(songMisses));
        if (ClientPrefs::scoreZoom && !miss && !cpuControlled) {
            // An earlier zoom still running would pull on the same scale, so it is cancelled
            // first.
            if (scoreTxtTween) scoreTxtTween->cancel();
            scoreTxt->scale.set(1.075, 1.075);
            lumen::TweenOptions options;
            options.onComplete = [screen = weakSelf()](lumen::LumTween*) {
                // Forgets the finished tween, so the next score change does not cancel one that is
                // already over.
                if (auto live = screen.lock(); live && *live) (*live)->scoreTxtTween = nullptr;
            };
            scoreTxtTween = lumen::LumTween::tween(Dynamic::instance(scoreTxt.get()),
                                                   Dynamic::record({{"scale.x", Dynamic(1)}, {"scale.y", Dynamic(1)}}),
                                                   0.2, options);
        }
    }
    if (!luaArray.empty()) callOnLuas("onUpdateScore", {Dynamic(miss)});
}

// ---- misses, opponent hits and splashes ----

void PlayState::noteMiss(Note* daNote) {
    if (!daNote) return;
    runtime::Ref<Note> keep(daNote);
    // Copies stacked within 1 ms in the same lane go with the missed note, so the stack costs one
    // miss. Sustain pieces and ordinary notes do not take each other along.
    if (daNote->mustPress && notes)
        for (size_t i = 0; i < notes->members.size();) {
            Note* n = notes->members[i].get();
            if (n && n != daNote && n->exists && n->alive && n->noteData == daNote->noteData &&
                n->isSustainNote == daNote->isSustainNote && std::abs(daNote->strumTime - n->strumTime) < 1) {
                dropNote(n);
                continue;  // the slot now holds the next member
            }
            ++i;
        }

    combo = 0;
    health -= daNote->missHealth * healthLoss;
    if (instakillOnMiss) {
        if (vocals) vocals->set_volume(0);
        doDeathCheck(true);
    }
    songMisses = addSaturated(songMisses, 1);
    if (vocals) vocals->set_volume(0);
    if (!practiceMode) songScore = addSaturated(songScore, -10);
    // The note counts as played without adding to totalNotesHit, which lowers the rating: 9 points
    // over 10 notes become 9 over 11, about 0.82.
    totalPlayed = addSaturated(totalPlayed, 1);
    RecalculateRating(true);

    Character* singer = daNote->gfNote ? gf.get() : static_cast<Character*>(boyfriend.get());
    const int32_t lane = laneOf(daNote);
    if (singer && !daNote->noMissAnimation && singer->hasMissAnimations && size_t(lane) < singAnimations.size())
        singer->playAnim(singAnimations[size_t(lane)] + "miss" + daNote->animSuffix, true);

    // The missed note itself is not removed here; that is left to the caller, and its index is
    // still valid for the script if it is in the group.
    if (!luaArray.empty())
        callOnLuas("noteMiss", {Dynamic(noteIndex(daNote)), Dynamic(daNote->noteData), daNote->noteType,
                                Dynamic(daNote->isSustainNote)});
}

void PlayState::noteMissPress(int32_t direction) {
    // Repeats the test in pressAt, so a call from elsewhere costs nothing either while ghost
    // tapping is on.
    if (ClientPrefs::ghostTapping) return;
    if (!(boyfriend && boyfriend->stunned)) {
        health -= 0.05 * healthLoss;
        if (instakillOnMiss) {
            if (vocals) vocals->set_volume(0);
            doDeathCheck(true);
        }
        // Has to read the combo before the next line clears it.
        if (combo > 5 && hasAnimation(gf.get(), "sad")) gf->playAnim("sad");
        combo = 0;
        if (!practiceMode) songScore = addSaturated(songScore, -10);
        if (!endingSong) songMisses = addSaturated(songMisses, 1);
        totalPlayed = addSaturated(totalPlayed, 1);
        RecalculateRating(true);

        if (lumen::LumG::sound)
            lumen::LumG::sound->play(
                Dynamic::instance(Paths::sound("missnote" + std::to_string(lumen::LumG::random->int_(1, 3))).get()),
                lumen::LumG::random->float_(0.1, 0.2));
        const int32_t lane = std::abs(direction);
        if (boyfriend && boyfriend->hasMissAnimations && size_t(lane) < singAnimations.size())
            boyfriend->playAnim(singAnimations[size_t(lane)] + "miss", true);
        if (vocals) vocals->set_volume(0);
    }
    if (!luaArray.empty()) callOnLuas("noteMissPress", {Dynamic(direction)});
}

void PlayState::opponentNoteHit(Note* note) {
    if (!note) return;
    runtime::Ref<Note> keep(note);
    const Dynamic songName = SONG.isNull() ? Dynamic() : runtime::Reflect::field(SONG, "song");
    // The name is formatted and compared with "tutorial" only when the song name changes, not on
    // each opponent hit.
    if (!(songName == songNameSeen_)) {
        songNameSeen_ = songName;
        songIsTutorial_ = Paths::formatToSongPath(songName.toString()) == "tutorial";
    }
    if (!songIsTutorial_) camZooming = true;

    const int32_t lane = laneOf(note);
    if (noteTypeIs(note, "Hey!") && hasAnimation(dad.get(), "hey")) {
        dad->playAnim("hey", true);
        dad->specialAnim = true;
        dad->heyTimer = 0.6;
    } else if (!note->noAnimation) {
        // A section's altAnim flag replaces the note's own suffix with "-alt", unless the section
        // is marked gfSection. A curSection outside the list leaves the note's suffix in use.
        bool alt = false;
        const Dynamic sections = SONG.isNull() ? Dynamic() : runtime::Reflect::field(SONG, "notes");
        if ((sections.isArray() || sections.isList()) && curSection >= 0 &&
            size_t(curSection) < sections.arr().items.size()) {
            const Dynamic& section = sections.arr().items[size_t(curSection)];
            alt = runtime::Reflect::field(section, "altAnim").toBool() &&
                  !runtime::Reflect::field(section, "gfSection").toBool();
        }
        Character* singer = note->gfNote ? gf.get() : dad.get();
        if (singer && size_t(lane) < singAnimations.size()) {
            singer->playAnim(singAnimations[size_t(lane)] + (alt ? std::string("-alt") : note->animSuffix), true);
            singer->holdTimer = 0;
        }
    }
    if (vocals && !SONG.isNull() && runtime::Reflect::field(SONG, "needsVoices").toBool()) vocals->set_volume(1);

    const bool longGlow = note->isSustainNote && !endsWith(note->currentAnimation(), "end");
    StrumPlayAnim(true, lane, longGlow ? 0.3 : 0.15);
    note->hitByOpponent = true;

    // As with the player's hits, the index is read before the note is dropped.
    if (!luaArray.empty())
        callOnLuas("opponentNoteHit",
                   {Dynamic(noteIndex(note)), Dynamic(lane), note->noteType, Dynamic(note->isSustainNote)});
    if (!note->isSustainNote) dropNote(note);
}

void PlayState::spawnNoteSplashOnNote(Note* note) {
    if (!ClientPrefs::noteSplashes || !note || !playerStrums) return;
    // The lane is used here with its sign, so negative values are refused before the cast.
    if (note->noteData < 0 || size_t(note->noteData) >= playerStrums->members.size()) return;
    // The splash appears at the receptor's position, not at the note's, which may be a little
    // early or late.
    if (StrumNote* receptor = playerStrums->members[size_t(note->noteData)].get())
        spawnNoteSplash(receptor->x, receptor->y, note->noteData, note);
}

void PlayState::spawnNoteSplash(double x, double y, int32_t data, Note* note) {
    if (grpNoteSplashes) NoteSplash::spawnInto(*grpNoteSplashes, x, y, data, note);
}
