// The test play's keys, hits, misses, ratings, pop-ups, splashes and receptor flashes. A
// press is judged at the music's time when its event arrived, through the play screen's
// tier choice over tiers of its own (quarters of the safe zone).

#include <algorithm>
#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/LumInput.hpp"
#include "lumen/input/LumKeyManager.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "platform/KeyboardEvent.hpp"
#include "platform/Sound.hpp"
#include "platform/SoundChannel.hpp"
#include "platform/Stage.hpp"
#include "platform/Timer.hpp"
#include "runtime/Reflect.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/Controls.hpp"
#include "source/Note.hpp"
#include "source/NoteLayout.hpp"
#include "source/NoteSplash.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/PlayerSettings.hpp"
#include "source/Rating.hpp"
#include "source/StrumNote.hpp"
#include "source/editors/EditorPlayState.hpp"

using lumen::LumG;
using runtime::Dynamic;
using runtime::Ref;

namespace editors {

namespace {

using ControlRead = bool (Controls::*)();
// The three tables share one lane order, left, down, up, right. keyShit uses the lane as an index
// here and compares it with noteData, so moving an entry in one table means moving it in the other
// two as well.
constexpr ControlRead kHeld[4] = {&Controls::get_NOTE_LEFT, &Controls::get_NOTE_DOWN, &Controls::get_NOTE_UP,
                                  &Controls::get_NOTE_RIGHT};
constexpr ControlRead kJustPressed[4] = {&Controls::get_NOTE_LEFT_P, &Controls::get_NOTE_DOWN_P,
                                         &Controls::get_NOTE_UP_P, &Controls::get_NOTE_RIGHT_P};
constexpr ControlRead kJustReleased[4] = {&Controls::get_NOTE_LEFT_R, &Controls::get_NOTE_DOWN_R,
                                          &Controls::get_NOTE_UP_R, &Controls::get_NOTE_RIGHT_R};

// Reads as not pressed when there is no first player or no controls. The lane is checked before it
// indexes the table.
bool control(size_t lane, const ControlRead* table) {
    PlayerSettings* p = PlayerSettings::player1.get();
    Controls* c = p ? p->controls.get() : nullptr;
    return c && lane < 4 && (c->*table[lane])();
}

// Elements 0 and 1 shift the rating picture, 2 and 3 the combo digits. A setting that is not a
// list, or is too short, shifts by 0.
double comboOffset(size_t i) {
    const Dynamic& off = ClientPrefs::comboOffset;
    if (!off.isArray() && !off.isList()) return 0;
    const auto& items = off.arr().items;
    return i < items.size() ? items[i].toFloat() : 0;
}

// noteType is a dynamic value, so its kind is tested before it is read as a string.
bool isHurtNote(const Note* note) { return note->noteType.isString() && note->noteType.str() == "Hurt Note"; }

}  // namespace

// ---- keys ----

void EditorPlayState::registerKeyHandlers() {
    platform::Stage* stage = LumG::get_stage();
    // A nonzero pressListener_ means the pair is already registered. A second registration would
    // overwrite both ids, and unregisterKeyHandlers could then no longer remove the first pair.
    if (!stage || pressListener_) return;
    // The listeners hold only a weak handle, so they do not keep the state alive, and an event
    // that arrives after the state is gone does nothing.
    std::weak_ptr<EditorPlayState*> target = weakSelf();
    pressListener_ = stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, [target](platform::Event& e) {
        auto* key = e.as<platform::KeyboardEvent>();
        if (auto live = target.lock(); live && *live && key)
            (*live)->pressAt(key->keyCode, (*live)->musicTimeAt(key->timestamp));  // as it arrived
    });
    releaseListener_ = stage->addEventListener(platform::KeyboardEvent::KEY_UP, [target](platform::Event& e) {
        auto* key = e.as<platform::KeyboardEvent>();
        if (auto live = target.lock(); live && *live && key) (*live)->onKeyRelease(key->keyCode);
    });
}

// The ids go back to 0 even without a stage, which makes a repeated call harmless and lets
// registerKeyHandlers run again.
void EditorPlayState::unregisterKeyHandlers() {
    if (platform::Stage* stage = LumG::get_stage()) {
        if (pressListener_) stage->removeEventListener(pressListener_);
        if (releaseListener_) stage->removeEventListener(releaseListener_);
    }
    pressListener_ = releaseListener_ = 0;
}

double EditorPlayState::musicTimeAt(int eventTime) const {
    lumen::LumSound* music = LumG::sound ? LumG::sound->music.get() : nullptr;
    // During the count-in the instrumental waits paused at its own time, not at the test's
    // start: a press on the first notes is judged against the song clock counting in instead.
    if (!music || !music->get_playing() || !music->channel()) return Conductor::songPosition;
    // The channel's position is where the music is now, so the age of the event is taken off. A
    // key that went down 12 ms ago, with the channel at 5000, is judged at 4988.
    return music->channel()->position() - double(platform::getTimer() - eventTime);
}

int32_t EditorPlayState::getKeyFromEvent(int32_t keyCode) const {
    return notelayout::laneOfKey(keysArray, keyCode);
}

// For presses that carry no event time, such as those keyShit polls in controller mode: the press
// counts as happening now.
void EditorPlayState::onKeyPress(int32_t keyCode) { pressAt(keyCode, musicTimeAt(platform::getTimer())); }

// Judges one press: finds the lane, gathers the notes that can be hit in it, hits or misses, then
// updates the receptor. A key bound to no lane is ignored.
void EditorPlayState::pressAt(int32_t keyCode, double songTime) {
    const int32_t lane = getKeyFromEvent(keyCode);
    if (lane < 0) return;
    // The platform repeats key-downs of a held key; only the first is a press.
    const bool fresh = LumG::keys && LumG::keys->checkStatus(keyCode, lumen::LumInputStatus::JUST_PRESSED);
    // In controller mode the key code only stands for a lane and that key need not be down, so the
    // keyboard's status cannot rule the press out.
    if (!fresh && !ClientPrefs::controllerMode) return;

    if (generatedMusic && notes) {
        // popUpScore rates a hit by Conductor::songPosition, so the clock is moved to the press
        // time for the judging and put back below. A return added in between would leave the song
        // clock at the press time.
        const double saved = Conductor::songPosition;
        Conductor::songPosition = songTime;
        // With ghost tapping, a press that hits nothing is a miss only if some lane has a hittable
        // note. If lane 2 has one and lane 0 is pressed, mayMiss turns true, no candidate is found
        // and noteMiss runs.
        bool mayMiss = !ClientPrefs::ghostTapping;
        hitCandidates_.clear();
        for (size_t i = 0; i < notes->members.size(); ++i) {
            Note* n = notes->members[i].get();
            if (!n || !n->exists || !n->alive) continue;
            if (n->canBeHit && n->mustPress && !n->tooLate && !n->wasGoodHit && !n->isSustainNote) {
                mayMiss = true;
                // Candidates are gathered first and hit afterwards, because goodNoteHit removes
                // tap notes from the group and would shift the members under this loop.
                if (n->noteData == lane) hitCandidates_.push_back(Ref<Note>(n));
            }
        }
        if (!hitCandidates_.empty()) {
            PlayState::hitPressedNotes(hitCandidates_, hitThisPress_, [this](Note* n) { goodNoteHit(n); });
        } else if (mayMiss) {
            noteMiss();
        }
        // Drops the references, so that hit notes are not kept until the next press.
        hitCandidates_.clear();
        Conductor::songPosition = saved;
    }

    StrumNote* receptor =
        playerStrums && size_t(lane) < playerStrums->members.size() ? playerStrums->members[size_t(lane)].get() : nullptr;
    // Comes after the hits, since goodNoteHit may just have put this receptor on "confirm" and
    // "pressed" would replace it.
    if (receptor && receptor->currentAnimation() != "confirm") {
        receptor->playAnim("pressed");
        receptor->resetAnim = 0;
    }
}

int32_t EditorPlayState::sortHitNotes(Note* a, Note* b) { return PlayState::sortHitNotes(a, b); }

// Puts the receptor back to "static" whatever it was showing, which also ends the "confirm" left
// by a hit.
void EditorPlayState::onKeyRelease(int32_t keyCode) {
    const int32_t lane = getKeyFromEvent(keyCode);
    if (lane < 0 || !playerStrums || size_t(lane) >= playerStrums->members.size()) return;
    if (StrumNote* receptor = playerStrums->members[size_t(lane)].get()) {
        receptor->playAnim("static");
        receptor->resetAnim = 0;
    }
}

// Runs once a frame from update, after the notes have moved. Hold pieces are hit here from the
// held state of the controls in both modes, while taps are polled only in controller mode;
// otherwise they come from the stage listeners.
void EditorPlayState::keyShit() {
    bool held[4];
    for (size_t i = 0; i < 4; ++i) held[i] = control(i, kHeld);
    // A polled lane is passed on as its first bound key, which getKeyFromEvent turns back into a
    // lane. A lane without bindings gives -1.
    auto firstKey = [this](size_t lane) {
        return lane < keysArray.size() && !keysArray[lane].empty() ? keysArray[lane][0] : -1;
    };

    if (ClientPrefs::controllerMode)
        for (size_t i = 0; i < 4; ++i)
            if (control(i, kJustPressed)) onKeyPress(firstKey(i));

    if (generatedMusic && notes)
        for (size_t i = 0; i < notes->members.size(); ++i) {
            Note* n = notes->members[i].get();
            if (!n || !n->exists || !n->alive) continue;
            // The range of noteData is tested before it indexes held. Only hold pieces pass, and
            // goodNoteHit leaves those in the group, so the loop skips none.
            if (n->isSustainNote && n->noteData >= 0 && n->noteData < 4 && held[n->noteData] && n->canBeHit &&
                n->mustPress && !n->tooLate && !n->wasGoodHit)
                goodNoteHit(n);
        }

    if (ClientPrefs::controllerMode)
        for (size_t i = 0; i < 4; ++i)
            if (control(i, kJustReleased)) onKeyRelease(firstKey(i));
}

// ---- hits and misses ----

void EditorPlayState::goodNoteHit(Note* note) {
    // A note is hit once at most. This matters for hold pieces, which stay in the group after
    // their hit and are met again on later frames.
    if (!note || note->wasGoodHit) return;
    Ref<Note> keep(note);
    if (isHurtNote(note)) {
        // noteMiss is called for its combo reset, sound and muted vocals. With 3 misses the count
        // goes to 4 here and back to 3 on the next line.
        noteMiss();
        songMisses = lumen::addSaturated(songMisses, -1);  // a hurt note costs the combo, not a miss
        if (!note->isSustainNote && !note->noteSplashDisabled) spawnNoteSplashOnNote(note);
        note->wasGoodHit = true;
        vocals->set_volume(0);
        if (!note->isSustainNote) dropNote(note);
        return;
    }
    if (!note->isSustainNote) {
        // The combo grows before popUpScore, which shows it. The cap of 9999 keeps it within the
        // four digits the pop-up has room for.
        combo = std::min(lumen::addSaturated(combo, 1), 9999);
        popUpScore(note);
        songHits = lumen::addSaturated(songHits, 1);
    }
    const int32_t lane = int32_t(std::abs(note->noteData));
    if (playerStrums)
        for (const Ref<StrumNote>& receptor : playerStrums->members)
            if (receptor && receptor->ID == lane) receptor->playAnim("confirm", true);
    note->wasGoodHit = true;
    vocals->set_volume(1);
    // A tap leaves the group at once. A hold piece stays, so that updateNote can clip it at the
    // receptor, and is dropped there once it has passed.
    if (!note->isSustainNote) dropNote(note);
}

// The miss of a wrong press, also borrowed by hurt notes. Notes that scroll past unhit are counted
// in updateNote instead.
void EditorPlayState::noteMiss() {
    combo = 0;
    songMisses = lumen::addSaturated(songMisses, 1);
    lumen::LumRandom& random = *LumG::random;
    const std::string sound = "missnote" + std::to_string(random.int_(1, 3));
    LumG::sound->play(Dynamic::instance(Paths::sound(sound).get()), random.float_(0.1, 0.2));
    vocals->set_volume(0);
}

// ---- judging and pop-ups ----

const runtime::TypedArray<Ref<Rating>>& EditorPlayState::ratingTiers() {
    static constexpr const char* kNames[4] = {"sick", "good", "bad", "shit"};
    // Paired with kNames by index, from the narrowest window to the widest. A safeZoneOffset of
    // 160 gives windows of 40, 80, 120 and 160.
    static constexpr double kQuarters[4] = {0.25, 0.5, 0.75, 1};
    if (tiers_.empty())
        for (size_t i = 0; i < 4; ++i) {
            tiers_.push_back(runtime::make<Rating>(kNames[i]));
            // Only the first tier, "sick", asks for a splash.
            tiers_[i]->noteSplash = i == 0;
        }
    // The safe zone follows the settings, so the windows are set at each use.
    for (size_t i = 0; i < 4; ++i) tiers_[i]->hitWindow = Dynamic(Conductor::safeZoneOffset * kQuarters[i]);
    return tiers_;
}

void EditorPlayState::popUpScore(Note* note) {
    if (!note) return;
    // During a press songPosition holds the time pressAt set, not the time of the frame.
    const double diff = Conductor::hitDifference(note->strumTime, Conductor::songPosition);
    vocals->set_volume(1);
    Rating* tier = Conductor::judgeNoteIn(ratingTiers(), diff);
    // Without a tier there is no pop-up, but goodNoteHit still counts the hit and the combo.
    if (!tier) return;
    if (tier->noteSplash && !note->noteSplashDisabled) spawnNoteSplashOnNote(note);

    const bool pixel = PlayState::isPixelStage;
    const std::string prefix = pixel ? "pixelUI/" : "";
    const std::string suffix = pixel ? "-pixel" : "";
    lumen::LumRandom& random = *LumG::random;
    // On a pixel stage the key "num3" becomes "pixelUI/num3-pixel", elsewhere it stays "num3". The
    // sprite starts centred, so the later changes to y are relative to the middle of the screen.
    auto picture = [&](const std::string& key) {
        auto sprite = runtime::make<lumen::LumSprite>();
        sprite->loadGraphic(Dynamic::instance(Paths::image(prefix + key + suffix).get()));
        sprite->screenCenter();
        return sprite;
    };
    // The width is scaled and rounded down: 101 at 0.5 gives 50. The hitbox is updated last, once
    // the new size is set.
    auto size = [pixel](lumen::LumSprite& s, double normal, double pixelScale) {
        if (pixel) {
            s.setGraphicSize(int32_t(std::floor(s.width * pixelScale)));
        } else {
            s.setGraphicSize(int32_t(std::floor(s.width * normal)));
            s.set_antialiasing(ClientPrefs::globalAntialiasing);
        }
        s.updateHitbox();
    };
    // A finished pop-up leaves its holder as well, so a long test does not pile up slots.
    auto fade = [](const Ref<lumen::LumSprite>& s, double delay, lumen::LumTypedGroupBase* holder) {
        lumen::TweenOptions options;
        options.startDelay = delay;
        runtime::Ref<lumen::LumTypedGroupBase> from(holder);
        // The callback owns a reference to the sprite and one to its holder, so both last until
        // the fade ends. The sprite leaves the holder before it is destroyed.
        options.onComplete = [s, from](lumen::LumTween*) {
            if (from) from->removeBasic(s.get(), true);
            s->destroy();
        };
        lumen::LumTween::tween(Dynamic::instance(s.get()), Dynamic::record({{"alpha", Dynamic(0)}}), 0.2, options);
    };

    Ref<lumen::LumSprite> rating = picture(tier->image.empty() ? tier->name : tier->image);
    rating->x = COMBO_X - 40;
    rating->y -= 60;
    rating->acceleration().setY(550);
    rating->velocity.setY(-random.int_(140, 175));
    rating->velocity.setX(-random.int_(0, 10));
    rating->visible = !ClientPrefs::hideHud;
    rating->x += comboOffset(0);
    // The vertical offset is subtracted, so a positive setting moves the picture up; the digits
    // below follow the same rule.
    rating->y -= comboOffset(1);
    size(*rating, 0.7, PlayState::daPixelZoom * 0.85);
    comboGroup->add(rating.get());

    int32_t digits[4];
    int32_t count = 0;
    // At least three digits are shown: a combo of 7 gives 0, 0, 7 and one of 1234 gives 1, 2, 3,
    // 4.
    if (combo >= 1000) digits[count++] = (combo / 1000) % 10;
    digits[count++] = (combo / 100) % 10;
    digits[count++] = (combo / 10) % 10;
    digits[count++] = combo % 10;

    for (int32_t i = 0; i < count; ++i) {
        Ref<lumen::LumSprite> num = picture("num" + std::to_string(digits[i]));
        // Digits stand 43 apart from a fixed left edge, at -90, -47 and -4 from COMBO_X, so a
        // fourth one at 39 extends the number to the right.
        num->x = COMBO_X + 43 * i - 90 + comboOffset(2);
        num->y += 80 - comboOffset(3);
        size(*num, 0.5, PlayState::daPixelZoom);
        num->acceleration().setY(random.int_(200, 300));
        num->velocity.setY(-random.int_(140, 160));
        num->velocity.setX(random.float_(-5, 5));
        num->visible = !ClientPrefs::hideHud;
        // Digits go in just before the receptors, so that they are drawn behind them. The place is
        // looked up for each digit because every insert moves it; without strumLineNotes in the
        // list they go to the end.
        int32_t at = int32_t(members.size());
        for (size_t m = 0; m < members.size(); ++m)
            if (members[m].get() == strumLineNotes.get()) {
                at = int32_t(m);
                break;
            }
        insert(at, num.get());
        fade(num, Conductor::crochet * 0.002, this);
    }
    // Both delays follow the tempo: with a crochet of 500 the rating starts to fade after 0.5 and
    // the digits after 1.
    fade(rating, Conductor::crochet * 0.001, comboGroup.get());
}

// ---- splashes and receptor flashes ----

void EditorPlayState::spawnNoteSplashOnNote(Note* note) {
    // The splash appears at the receptor, not where the note was when it was hit. An out-of-range
    // lane or an empty receptor slot gives none.
    if (!ClientPrefs::noteSplashes || !note || !playerStrums) return;
    if (note->noteData < 0 || size_t(note->noteData) >= playerStrums->members.size()) return;
    if (StrumNote* receptor = playerStrums->members[size_t(note->noteData)].get())
        spawnNoteSplash(receptor->x, receptor->y, note->noteData, note);
}

void EditorPlayState::spawnNoteSplash(double x, double y, int32_t lane, Note* note) {
    if (grpNoteSplashes) NoteSplash::spawnInto(*grpNoteSplashes, x, y, lane, note);
}

// The opponent's flash looks in strumLineNotes, the shared row, by plain lane number. It therefore
// relies on the opponent's receptors being the first four there.
void EditorPlayState::StrumPlayAnim(bool isDad, int32_t id, double time) {
    lumen::LumTypedGroup<StrumNote>* group = isDad ? strumLineNotes.get() : playerStrums.get();
    if (!group || id < 0 || size_t(id) >= group->members.size()) return;
    if (StrumNote* receptor = group->members[size_t(id)].get()) {
        receptor->playAnim("confirm", true);
        receptor->resetAnim = time;
    }
}

}  // namespace editors
