/*
 * Keeps a sprite's animations in a table by name, builds them from frame numbers, names or
 * prefixes, and moves the sprite between their frames. Building turns the request into positions
 * in the sprite's frame list and stores a LumAnimation under the name. play makes an entry
 * current, update passes time to it, and set_frameIndex puts a frame on the sprite before it fires
 * the callback. Callbacks can change the controller in the middle of a call, so several methods
 * hold a reference to the animation they work on. The script bindings at the end convert arguments
 * and call the same methods.
 */
#include "lumen/animation/LumAnimationController.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumPrerotatedAnimation.hpp"
#include "lumen/graphics/frames/AtlasNumbers.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/frames/LumFramesCollection.hpp"
#include "lumen/math/LumRandom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Utf.hpp"

namespace lumen {

using runtime::Ref;

// ---- the table ----

LumAnimationTable::~LumAnimationTable() {
    // The entries go before the block, since they live in it. An inline table has no block to
    // free.
    clear();
    if (!isInline()) std::allocator<Entry>().deallocate(many_, capacity_);
}

// A linear walk that compares the text of the names. A miss gives end(), which has to be tested
// before the result is used.
LumAnimationTable::Entry* LumAnimationTable::find(std::string_view name) noexcept {
    Entry* e = begin();
    while (e != end() && *e->first != name) ++e;
    return e;
}

// The walk writes nothing, so the cast merely lets both overloads share it.
const LumAnimationTable::Entry* LumAnimationTable::find(std::string_view name) const noexcept {
    return const_cast<LumAnimationTable*>(this)->find(name);
}

// A missing name is added with a null animation, so a lookup that must not add goes through find
// instead. The reference points into the entry storage: a later insertion that grows the table, or
// an erase, can leave it pointing at another entry or at freed memory.
Ref<LumAnimation>& LumAnimationTable::operator[](std::string_view name) {
    if (Entry* e = find(name); e != end()) return e->second;
    if (size_ == capacity_) grow();
    // begin() is read again here because grow may just have moved the entries to another block.
    Entry* e = new (begin() + size_) Entry(LumFrameName::shared(name), nullptr);
    // Counted once the entry is built, so a throw while making the name leaves the table as it
    // was.
    ++size_;
    return e->second;
}

// Moves the later entries down by one, which keeps their order, then destroys the moved-from last
// slot. With three entries and at on the first, the second and third move to the first two places,
// size_ becomes 2 and the third slot is destroyed. at must point to an entry, not to end().
void LumAnimationTable::erase(Entry* at) {
    std::move(at + 1, end(), at);
    --size_;
    std::destroy_at(begin() + size_);
}

void LumAnimationTable::clear() {
    // Entries go last to first, each out of the table before its animation goes.
    while (size_ > 0) {
        Entry gone = std::move(begin()[size_ - 1]);
        // Lowered before gone dies at the end of this turn, so code run by that release finds a
        // table that no longer counts the slot.
        --size_;
        std::destroy_at(begin() + size_);
    }
}

// Doubles the room: the one inline entry becomes a block of 2, then 4, then 8.
void LumAnimationTable::grow() {
    const uint32_t capacity = capacity_ * 2;
    // Allocated before anything is touched, so a failed allocation leaves the table intact.
    Entry* next = std::allocator<Entry>().allocate(capacity);
    std::uninitialized_move(begin(), end(), next);
    // begin(), end() and isInline() still speak of the old storage here. The old entries are
    // destroyed and their block freed before many_ and capacity_ are written, or the wrong memory
    // would be released.
    std::destroy(begin(), end());
    if (!isInline()) std::allocator<Entry>().deallocate(many_, capacity_);
    many_ = next;
    capacity_ = capacity;
}

// Takes over the other table's storage and leaves that table empty and inline. This table must
// itself be empty and inline on entry, since anything it held would be neither destroyed nor
// freed.
void LumAnimationTable::takeFrom(LumAnimationTable& other) noexcept {
    if (other.isInline()) {
        // An inline table holds no entry or one, so a size of 1 is the one case with something to
        // move.
        if (other.size_ == 1) {
            new (&one_) Entry(std::move(other.one_));
            std::destroy_at(&other.one_);
        }
    } else {
        many_ = other.many_;
        capacity_ = other.capacity_;
        // Marks the other table as inline again, so its destructor does not free the block that
        // now belongs here.
        other.capacity_ = 1;
    }
    size_ = other.size_;
    other.size_ = 0;
}

// Three takes through an empty table. Each take leaves its source empty and inline, which is the
// state the next take needs in its target, so the order of the three cannot change.
void LumAnimationTable::swap(LumAnimationTable& other) {
    if (&other == this) return;
    LumAnimationTable held;
    held.takeFrom(other);
    other.takeFrom(*this);
    takeFrom(held);
}

// ---- the controller ----

LumControllerRare* newControllerRare() { return new LumControllerRare; }

// Static, so one value serves all controllers. The script binding below ties it to the range from
// kMinRate to kMaxRate.
double LumAnimationController::globalSpeed = 1.0;

LumAnimationController::LumAnimationController(LumSprite* sprite) {
    // The sprite's own controller lies inside it; it is a part of it only once the sprite's
    // field is made, so this asks where it is instead.
    const auto* at = reinterpret_cast<const char*>(this);
    // Tests whether sprite <= this < sprite + 1 in addresses. std::less and std::less_equal give a
    // total order even for pointers into unrelated objects, which the built-in operators do not
    // promise.
    const bool inside = sprite && std::less_equal<const char*>()(reinterpret_cast<const char*>(sprite), at) &&
                        std::less<const char*>()(at, reinterpret_cast<const char*>(sprite + 1));
    // Records just the place, as the sprite is found later through partOwner(). The other branch
    // uses the assignment below, which stores a pointer in the rare block for a sprite elsewhere
    // and nothing for null.
    if (inside) _spriteAt = SpriteAt::owner;
    else _sprite = sprite;
}

LumAnimationController::~LumAnimationController() {
    // Animations kept elsewhere lose their link rather than keep a dangling one.
    while (LumControllerLink* link = _links) {
        // Taken off the list before drop is called, so the loop does not depend on what drop does
        // to the link's fields.
        _links = link->next_;
        link->drop();
    }
    delete _rare;
}

// The block is made on first use and belongs to this controller until its destructor. Code that
// merely wants to look tests _rare first, so that a question does not cost an allocation.
LumAnimationController::Rare& LumAnimationController::rare() {
    if (!_rare) _rare = newControllerRare();
    return *_rare;
}

LumSprite* LumAnimationController::spriteIfAny() const noexcept {
    switch (_spriteAt) {
    case SpriteAt::owner:
        // The cast rests on how the owner state is given: to a controller that lies inside the
        // sprite, or whose partOwner() is that very sprite.
        return static_cast<LumSprite*>(const_cast<runtime::Object*>(partOwner()));
    case SpriteAt::rare:
        // No null test is needed, because this state is set right after rare() has made the block,
        // and the block lives as long as the controller.
        return _rare->sprite;
    default:
        return nullptr;
    }
}

// For work that cannot go on without a sprite: it throws the null object error. Methods that have
// an answer without one, such as get_frames with 0, use spriteIfAny.
LumSprite& LumAnimationController::sprite() const {
    LumSprite* s = spriteIfAny();
    if (!s) runtime::throwNullObject();
    return *s;
}

// Chooses one of three states: none for null, owner for the sprite this controller is a part of,
// and rare for a sprite elsewhere, whose pointer needs the rare block.
LumControllerSprite& LumControllerSprite::operator=(LumSprite* sprite) {
    LumAnimationController& c = controller();
    // Cleared first whatever comes next, so a change from the rare state to none or owner leaves
    // no stale pointer in the block.
    if (c._rare) c._rare->sprite = nullptr;
    if (!sprite) {
        c._spriteAt = LumAnimationController::SpriteAt::none;
    } else if (c.partOwner() == sprite) {
        c._spriteAt = LumAnimationController::SpriteAt::owner;
    } else {
        c.rare().sprite = sprite;
        c._spriteAt = LumAnimationController::SpriteAt::rare;
    }
    return *this;
}

// ---- properties ----

LumAnimation* LumAnimationController::set_curAnim(LumAnimation* anim) {
    Ref<LumAnimation> next(anim);
    // Setting the animation that is already current neither stops nor restarts it.
    if (next != _curAnim) {
        if (Ref<LumAnimation> old = _curAnim) old->stop();
        if (next) next->play();
    }
    _curAnim = next;
    return anim;
}

std::optional<std::string> LumAnimationController::get_name() const {
    return _curAnim ? _curAnim->name : std::nullopt;
}

// Setting the name is playing it: null stops and drops the current animation, and an unknown name
// leaves it running. The value comes back unchanged in either case, so it does not tell whether
// the name was found.
std::optional<std::string> LumAnimationController::set_name(const std::optional<std::string>& value) {
    play(value);
    return value;
}

bool LumAnimationController::get_paused() const { return _curAnim ? _curAnim->paused : false; }

// With no current animation nothing is remembered: the value is returned, but get_paused goes on
// answering false.
bool LumAnimationController::set_paused(bool value) {
    if (_curAnim) {
        if (value) _curAnim->pause();
        else _curAnim->paused = false;
    }
    return value;
}

// Without a current animation the controller counts as finished, though not as paused.
bool LumAnimationController::get_finished() const { return _curAnim ? _curAnim->finished : true; }

bool LumAnimationController::set_finished(bool value) {
    // Only true has an effect, as false cannot restart an animation. The temporary reference keeps
    // the animation alive through finish(), whose end report may reach a callback that drops it.
    if (value && _curAnim) Ref<LumAnimation>(_curAnim)->finish();
    return value;
}

int32_t LumAnimationController::set_frameIndex(int32_t index) {
    LumSprite* const s = spriteIfAny();
    if (s && s->frames && s->numFrames > 0) {
        // With 4 frames, 9 becomes 1 and 4 becomes 0, while -5 becomes -1. A remainder that stays
        // negative is not in the list, so the sprite is given a null frame and frameIndex records
        // the negative number.
        if (index < 0 || index >= s->numFrames) index %= s->numFrames;  // keeps the sign: -1 stays -1
        const auto& list = s->frames->frames;
        const bool inList = index >= 0 && size_t(index) < list.size();
        s->set_frame(inList ? list[size_t(index)].get() : nullptr);
        frameIndex = index;
        // Fired last, so the callback already sees the new frame on the sprite and the new
        // frameIndex.
        fireCallback();
    }
    // Read after the callback, which may have set yet another index. Without a sprite or frames it
    // is the old value, since nothing was changed.
    return frameIndex;
}

std::optional<std::string> LumAnimationController::get_frameName() const {
    if (const LumSprite* s = spriteIfAny(); s && s->frame) return s->frame->name;
    return std::nullopt;
}

std::optional<std::string> LumAnimationController::set_frameName(const std::optional<std::string>& name) {
    const LumSprite* s = spriteIfAny();
    if (!name || !s || !s->frames) return name;
    const auto& hash = s->frames->framesHash;
    auto it = hash.find(*name);
    // An unknown name returns before the current animation is touched, so that animation goes on
    // playing.
    if (it == hash.end()) return name;
    // The animation has to be dropped, not just stopped, so that later updates no longer reach it
    // and the chosen frame stays.
    if (_curAnim) {
        _curAnim->stop();
        _curAnim = nullptr;
    }
    if (Ref<LumFrame> found = it->second) set_frameIndex(getFrameIndex(found.get()));
    return name;
}

int32_t LumAnimationController::get_frames() const {
    const LumSprite* s = spriteIfAny();
    return s ? s->numFrames : 0;
}

// ---- playing ----

void LumAnimationController::update(double elapsed) {
    // The local reference keeps the animation alive while its update runs callbacks that may
    // remove it or make another one current.
    if (Ref<LumAnimation> current = _curAnim) {
        current->update(scaledTime(elapsed));
    } else if (Ref<LumPrerotatedAnimation> held = prerotated()) {
        // Baked rotation follows the sprite's angle only while no animation is current. This path
        // needs a sprite and throws without one.
        held->set_angle(sprite().angle);
    }
}

void LumAnimationController::play(const std::optional<std::string>& animName, bool force, bool reversed,
                                  int32_t frame) {
    // A null name is a request to stop: the current animation is stopped and dropped, and no other
    // takes its place.
    if (!animName) {
        if (Ref<LumAnimation> old = _curAnim) old->stop();
        _curAnim = nullptr;
        return;
    }
    auto it = _animations.find(*animName);
    // An unknown name is ignored before anything has changed, so the old animation keeps playing.
    if (it == _animations.end()) return;
    // Held by a reference of its own, since play below can run a callback that removes the entry
    // or moves the table's storage, which would leave the iterator stale.
    Ref<LumAnimation> next = it->second;

    bool oldFlipX = false, oldFlipY = false;
    // Only a change to another name stops the old animation. Playing the same name again leaves
    // the decision to the animation's own play and its force argument.
    if (_curAnim && _curAnim->name != animName) {
        oldFlipX = _curAnim->flipX;
        oldFlipY = _curAnim->flipY;
        Ref<LumAnimation>(_curAnim)->stop();
    }
    // Made current before it plays, because an animation puts its frame on the sprite only while
    // it is the controller's current one.
    _curAnim = next;
    next->play(force, reversed, frame);
    // The animation's flips take part in drawing, so going from flipX true to false marks the
    // sprite dirty even if both animations show the same frame. When the name did not change, or
    // nothing was current, the comparison is against no flips at all.
    if (LumSprite* s = spriteIfAny(); s && (oldFlipX != next->flipX || oldFlipY != next->flipY)) s->dirty = true;
}

void LumAnimationController::pause() {
    if (_curAnim) _curAnim->pause();
}
void LumAnimationController::resume() {
    if (_curAnim) _curAnim->resume();
}
void LumAnimationController::stop() {
    if (_curAnim) _curAnim->stop();
}
void LumAnimationController::reset() {
    // The copy of the reference outlives the call, in which a frame change may run a callback that
    // clears _curAnim. finish and reverse hold theirs for the same reason.
    if (Ref<LumAnimation> current = _curAnim) current->reset();
}
void LumAnimationController::finish() {
    if (Ref<LumAnimation> current = _curAnim) current->finish();
}
void LumAnimationController::reverse() {
    if (Ref<LumAnimation> current = _curAnim) current->reverse();
}

void LumAnimationController::randomFrame() {
    if (_curAnim) _curAnim->stop();
    _curAnim = nullptr;
    // The current animation is already gone at this point, so a throw here or from sprite() leaves
    // the controller without one.
    if (!LumG::random) runtime::throwNullObject();
    // The range ends at numFrames - 1, the last position: 8 frames give 0 to 7. When the sprite
    // has no frames, set_frameIndex ignores the number.
    set_frameIndex(LumG::random->int_(0, sprite().numFrames - 1));
}

// The pointer carries no reference. It is good for as long as the table or another holder keeps
// the animation, so a caller that may set off callbacks should take a Ref.
LumAnimation* LumAnimationController::getByName(const std::string& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second.get();
}

int32_t LumAnimationController::getFrameIndex(const LumFrame* frame) const {
    const LumSprite* s = spriteIfAny();
    if (!s || !s->frames) return -1;
    return s->frames->getFrameIndex(frame);
}

void LumAnimationController::remove(const std::string& name) {
    auto it = _animations.find(name);
    if (it == _animations.end()) return;
    // Taken out of the entry first, so the shifting in erase does not release the animation before
    // destroy has run.
    Ref<LumAnimation> removed = std::move(it->second);
    _animations.erase(it);
    // A destroyed animation has no frames left to play.
    if (_curAnim == removed) _curAnim = nullptr;
    // Comes last, when neither the table nor _curAnim leads to the animation any more. removed is
    // what keeps it alive for the call.
    removed->destroy();
}

void LumAnimationController::clearAnimations() {
    AnimationMap old;
    // The table is emptied before the first destroy, so code reached from there finds no
    // half-destroyed animation by name and cannot disturb the loop by changing the table.
    old.swap(_animations);
    for (auto& [key, anim] : old)
        if (anim) anim->destroy();
    // This also lets go of a current animation that was never in the table, which set_curAnim
    // allows and which the loop above does not destroy.
    _curAnim = nullptr;
}

void LumAnimationController::clearPrerotated() {
    // No rare block means no prerotated animation, and calling rare() here would make the block
    // for nothing.
    if (!_rare) return;
    // Moved out of the field first, so the controller no longer leads to the object while it is
    // being destroyed.
    if (Ref<LumPrerotatedAnimation> old = std::move(_rare->prerotated)) old->destroy();
    _rare->prerotated = nullptr;
}

void LumAnimationController::destroyAnimations() {
    clearAnimations();
    clearPrerotated();
}

void LumAnimationController::destroy() {
    destroyAnimations();
    callback = nullptr;
    _sprite = nullptr;
    // Released after _sprite has been cleared: this may be the last reference to the sprite, and
    // the controller must not still point to it when it dies.
    if (_rare) _rare->spriteHold = nullptr;
}

void LumAnimationController::createPrerotated(LumAnimationController* controller) {
    // Null means this controller. The owner becomes the animation's parent and its sprite supplies
    // the baked angle, but the result is kept in this controller and turned to this controller's
    // sprite.
    LumAnimationController* owner = controller ? controller : this;
    const Ref<LumAnimationController> keep(owner == this ? nullptr : owner);  // this one may be still being made
    destroyAnimations();
    const Ref<LumPrerotatedAnimation> made =
        runtime::make<LumPrerotatedAnimation>(owner, owner->sprite().bakedRotationAngle());
    rare().prerotated = made;
    made->set_angle(sprite().angle);
}

// The three values are the animation's name, the position in its list and the index in the
// sprite's frames. If "walk" stands at position 2 and shows frame 7, the call is ("walk", 2, 7).
// With no animation both numbers are frameIndex, so frame 7 gives (none, 7, 7).
void LumAnimationController::fireCallback() {
    if (!callback) return;
    const FrameCallback call = callback;  // the callback may replace itself
    if (_curAnim) {
        // Copies: the callback may destroy the animation, name and all.
        const std::optional<std::string> name = _curAnim->name;
        call(name, _curAnim->curFrame, frameIndex);
    } else {
        call(std::nullopt, frameIndex, frameIndex);
    }
}

void LumAnimationController::fireFinishCallback(const std::optional<std::string>& name) {
    if (!finishCallback) return;
    // Copied for the same reason as in fireCallback: the function may replace itself while it
    // runs.
    const FinishCallback call = finishCallback;
    // value_or makes a new string, so the callback's text does not depend on the animation that
    // the name came from. A missing name arrives as an empty string.
    call(name.value_or(std::string()));
}

// ---- building ----

namespace {

// The number between prefix and postfix in a frame's name; none when the name has not both.
std::optional<int32_t> frameNumber(const LumFrame* frame, const std::string& prefix, const std::string& postfix,
                                   int64_t prefixLength, int64_t postfixLength) {
    if (!frame || !frame->name) return std::nullopt;
    const std::string& name = *frame->name;
    if (name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    // The size test has to come first: the subtraction is unsigned and would wrap around for a
    // name shorter than the postfix.
    if (name.size() < postfix.size() || name.compare(name.size() - postfix.size(), postfix.size(), postfix) != 0)
        return std::nullopt;
    const int64_t nameLength = int64_t(runtime::utf::length(name));
    // The tests above compare bytes, while this cut counts in the units of utf::length, so both
    // lengths passed in must come from there. For "walk0003.png" with "walk" and ".png" the
    // lengths are 12, 4 and 4, and the cut from 4 to 8 leaves "0003" for readInt.
    const std::string between = runtime::utf::substring(name, prefixLength, nameLength - postfixLength);
    return atlas::readInt(between);
}

// The rule handed to numbersOf for giving a frame its number. It measures prefix and postfix
// itself, so the lengths always match the texts.
std::optional<int32_t> numberOfName(const LumFrame& frame, const std::string& prefix, const std::string& postfix) {
    return frameNumber(&frame, prefix, postfix, int64_t(runtime::utf::length(prefix)),
                       int64_t(runtime::utf::length(postfix)));
}

// Two overloads let store take either kind of list. A null reference counts as having no indices.
bool hasIndices(const LumFrameIndicesRef& frames) { return frames && !frames->empty(); }
bool hasIndices(const LumFrameIndices& frames) { return !frames.empty(); }

// With nothing to add the slot is not touched, so an animation that reads a kept run goes on
// reading it rather than making its own copy.
void appendTo(LumFrameListSlot& list, const LumFrameIndices& indices) {
    for (int32_t index : indices) list.push_back(index);
}

}  // namespace

// The common end of the add methods apart from addByPrefix. A list reference is shared with the
// new animation, while a plain vector becomes a list of the animation's own. With no indices
// nothing is stored, and an animation already under that name stays.
template <class List>
void LumAnimationController::store(const std::string& name, List&& frames, double frameRate, bool looped,
                                   bool flipX, bool flipY) {
    if (!hasIndices(frames)) return;
    // The right side of an assignment is evaluated first, so the animation exists before the entry
    // is looked up or added, and a throw while making it leaves no null entry. An animation
    // replaced this way is not stopped here and stays current if it was.
    _animations[name] =
        runtime::make<LumAnimation>(this, LumFrameName::shared(name), frames, frameRate, looped, flipX, flipY);
}

void LumAnimationController::add(const std::string& name, LumFrameIndicesRef frames, double frameRate,
                                 bool looped, bool flipX, bool flipY) {
    if (!frames) runtime::throwNullObject();
    const int32_t numFrames = sprite().numFrames;
    // The caller's list is shared when all its indices fit. Otherwise a copy is trimmed, so the
    // caller's own list does not change: with 4 frames, {0, 1, 2} is shared, while {0, 5} is
    // copied and stored as {0}.
    if (std::all_of(frames->begin(), frames->end(), [numFrames](int32_t i) { return i < numFrames; }))
        store(name, frames, frameRate, looped, flipX, flipY);
    else
        add(name, frames->toIndices(), frameRate, looped, flipX, flipY);
}

void LumAnimationController::add(const std::string& name, LumFrameIndices frames, double frameRate, bool looped,
                                 bool flipX, bool flipY) {
    const int32_t numFrames = sprite().numFrames;
    // frames is a parameter by value, so erasing touches only this copy. Only the upper end is
    // tested, and negative indices stay in the list.
    std::erase_if(frames, [numFrames](int32_t i) { return i >= numFrames; });
    store(name, frames, frameRate, looped, flipX, flipY);
}

void LumAnimationController::addByNames(const std::string& name, const std::vector<std::string>& frameNames,
                                        int32_t frameRate, bool looped, bool flipX, bool flipY) {
    if (!sprite().frames) return;
    LumFrameIndices list;
    byNamesHelper(list, frameNames);
    store(name, list, frameRate, looped, flipX, flipY);
}

void LumAnimationController::addByStringIndices(const std::string& name, const std::string& prefix,
                                                const std::vector<std::string>& indices,
                                                const std::string& postfix, int32_t frameRate, bool looped,
                                                bool flipX, bool flipY) {
    if (!sprite().frames) return;
    LumFrameIndices list;
    byStringIndicesHelper(list, prefix, indices, postfix);
    store(name, list, frameRate, looped, flipX, flipY);
}

// The indices are numbers read out of the frame names, not positions in the collection and not
// text. A 3 therefore matches a frame written with leading zeros, which addByStringIndices would
// need spelled out in full.
void LumAnimationController::addByIndices(const std::string& name, const std::string& prefix,
                                          const std::vector<int32_t>& indices, const std::string& postfix,
                                          int32_t frameRate, bool looped, bool flipX, bool flipY) {
    if (!sprite().frames) return;
    LumFrameIndices list;
    byIndicesHelper(list, prefix, indices, postfix);
    store(name, list, frameRate, looped, flipX, flipY);
}

void LumAnimationController::addByPrefix(const std::string& name, const std::string& prefix, int32_t frameRate,
                                         bool looped, bool flipX, bool flipY) {
    const LumFramesCollection* collection = sprite().frames.get();
    if (!collection) return;
    // Every sprite of a large atlas asks for the same few prefixes (each note, each letter):
    // the run is found and sorted once and read by all of their animations.
    Ref<LumFrameRun> run = collection->keptRun(prefix);
    if (!run) {
        std::vector<Ref<LumFrame>> found;
        findByPrefix(found, prefix);
        // Leaves before a run is kept, so a prefix that matches nothing is searched again at the
        // next call.
        if (found.empty()) return;
        LumFrameIndices list;
        byPrefixHelper(list, found, prefix);
        found.clear();
        // Runs kept for animations that are gone may be what fills the account.
        using runtime::MemoryAccount;
        // Compared in bytes as a signed number: 100 indices take 400 bytes, so with less room than
        // that the unused runs are dropped before the new one is made.
        if (int64_t(list.size() * sizeof(int32_t)) > MemoryAccount::room())
            collection->dropUnusedRuns();
        run = runtime::make<LumFrameRun>(std::move(list));
        collection->keepRun(prefix, run);
    }
    // Covers a run taken from the collection as well as a fresh one: like store, this keeps no
    // animation without indices.
    if (run->positions().empty()) return;
    // Made with an empty list and then pointed at the run, so the positions are read in place
    // instead of being copied. That is why this does not go through store, which turns an empty
    // list away.
    Ref<LumAnimation> made = runtime::make<LumAnimation>(this, LumFrameName::shared(name), LumFrameIndices(), frameRate,
                                                         looped, flipX, flipY);
    made->frames.read(run.get());
    _animations[name] = std::move(made);
}

void LumAnimationController::append(const std::string& name, const LumFrameIndices& frames) {
    LumAnimation* anim = getByName(name);
    // A null slot marks a destroyed animation. An animation whose list is merely empty passes this
    // test and can still be added to.
    if (!anim || !anim->frames) return;
    const int32_t numFrames = sprite().numFrames;
    for (int32_t index : frames)
        if (index < numFrames) anim->frames.push_back(index);
}

void LumAnimationController::appendByNames(const std::string& name, const std::vector<std::string>& frameNames) {
    LumAnimation* anim = getByName(name);
    // sprite() is asked last, so an unknown animation name returns quietly even when there is no
    // sprite, where sprite() would throw.
    if (!anim || !anim->frames || !sprite().frames) return;
    LumFrameIndices found;
    byNamesHelper(found, frameNames);
    appendTo(anim->frames, found);
}

void LumAnimationController::appendByStringIndices(const std::string& name, const std::string& prefix,
                                                   const std::vector<std::string>& indices,
                                                   const std::string& postfix) {
    LumAnimation* anim = getByName(name);
    if (!anim || !anim->frames || !sprite().frames) return;
    LumFrameIndices found;
    byStringIndicesHelper(found, prefix, indices, postfix);
    appendTo(anim->frames, found);
}

void LumAnimationController::appendByIndices(const std::string& name, const std::string& prefix,
                                             const std::vector<int32_t>& indices, const std::string& postfix) {
    LumAnimation* anim = getByName(name);
    if (!anim || !anim->frames || !sprite().frames) return;
    LumFrameIndices found;
    byIndicesHelper(found, prefix, indices, postfix);
    appendTo(anim->frames, found);
}

// Searches and sorts afresh instead of taking the collection's kept run, then adds to this
// animation's list. Other animations that read the kept run are not affected.
void LumAnimationController::appendByPrefix(const std::string& name, const std::string& prefix) {
    LumAnimation* anim = getByName(name);
    if (!anim || !anim->frames || !sprite().frames) return;
    std::vector<Ref<LumFrame>> found;
    findByPrefix(found, prefix);
    LumFrameIndices indices;
    if (!found.empty()) byPrefixHelper(indices, found, prefix);
    appendTo(anim->frames, indices);
}

void LumAnimationController::byNamesHelper(LumFrameIndices& addTo, const std::vector<std::string>& frameNames) const {
    // Expects the sprite to have frames, which addByNames and appendByNames test before they call.
    // Names that are not found are skipped, so the result can be shorter than the request; order
    // and repeats are kept.
    const LumFramesCollection& collection = *sprite().frames;
    for (const std::string& frameName : frameNames) {
        auto it = collection.framesHash.find(frameName);
        if (it != collection.framesHash.end()) addTo.push_back(getFrameIndex(it->second.get()));
    }
}

void LumAnimationController::byStringIndicesHelper(LumFrameIndices& addTo, const std::string& prefix,
                                                   const std::vector<std::string>& indices,
                                                   const std::string& postfix) const {
    const LumFramesCollection& collection = *sprite().frames;
    std::string frameName;
    for (const std::string& index : indices) {
        // The index is joined in as text, so it must be written just as in the frame's name:
        // "walk", "0003" and ".png" look up "walk0003.png", whereas an index of "3" would look up
        // "walk3.png". The string is reused to save an allocation for each name.
        frameName.assign(prefix).append(index).append(postfix);
        auto it = collection.framesHash.find(frameName);
        if (it != collection.framesHash.end()) addTo.push_back(getFrameIndex(it->second.get()));
    }
}

void LumAnimationController::byIndicesHelper(LumFrameIndices& addTo, const std::string& prefix,
                                             const std::vector<int32_t>& indices, const std::string& postfix) const {
    const LumSprite& s = sprite();
    if (!s.frames) return;
    // One table of the frames named by the prefix for all the numbers asked, kept for the next
    // animation of the same prefix: the first frame of each number.
    const Ref<LumFrameNumbers> numbers = s.frames->numbersOf(prefix, postfix, &numberOfName);
    for (int32_t index : indices) {
        const int32_t found = numbers->firstOf(index);
        // -1 means no frame has that number. Order and repeats in the request carry over: asking
        // for 3, 1, 3 adds three positions when both frames exist.
        if (found != -1 && found < s.numFrames) addTo.push_back(found);
    }
}

void LumAnimationController::byPrefixHelper(LumFrameIndices& addTo, std::vector<Ref<LumFrame>>& animFrames,
                                            const std::string& prefix) const {
    if (animFrames.empty()) return;
    // One side of the choice is a temporary, so the result is a new string that the reference
    // keeps alive. Being a copy, it stays valid for postfix below while the sort reorders the
    // frames.
    const std::string& firstName = animFrames[0] && animFrames[0]->name ? *animFrames[0]->name : std::string();
    // A name written like a file name ("walk0003.png") keeps its extension out of the number.
    const size_t dot = prefix.size() <= firstName.size() ? firstName.find('.', prefix.size()) : std::string::npos;
    // For "walk0003.png" and prefix "walk" the search starts at byte 4, finds the dot at 8 and
    // leaves ".png". Dots within the prefix do not count, and the extension of the first frame
    // stands for the whole list.
    const std::string_view postfix =
        dot == std::string::npos ? std::string_view() : std::string_view(firstName).substr(dot);
    // sort is given lengths measured by utf::length, not bytes. It reorders the caller's vector
    // itself, and the positions are then added in that order.
    LumFrame::sort(animFrames, int32_t(runtime::utf::length(prefix)), int32_t(runtime::utf::length(postfix)));
    for (const Ref<LumFrame>& frame : animFrames) addTo.push_back(getFrameIndex(frame.get()));
}

void LumAnimationController::findByPrefix(std::vector<Ref<LumFrame>>& animFrames, const std::string& prefix) const {
    sprite().frames->framesByPrefix(prefix, animFrames);
}

int32_t LumAnimationController::findSpriteFrame(const std::string& prefix, int32_t index,
                                                const std::string& postfix) const {
    const LumSprite& s = sprite();
    if (!s.frames) return -1;
    const int32_t found = s.frames->numbersOf(prefix, postfix, &numberOfName)->firstOf(index);
    // One comparison covers both failures: a position past the sprite's frames becomes -1, and the
    // -1 for an unknown number is below numFrames and passes through.
    return found < s.numFrames ? found : -1;
}

LumAnimationController* LumAnimationController::copyFrom(LumAnimationController* controller) {
    // Refused before destroyAnimations, so a null argument costs this controller nothing.
    if (!controller) runtime::throwNullObject();
    // Keeps the source alive through the calls below, which can run callbacks.
    Ref<LumAnimationController> other(controller);
    destroyAnimations();
    // Walk a snapshot: add() writes this controller's table.
    std::vector<Ref<LumAnimation>> anims;
    anims.reserve(other->_animations.size());
    for (const auto& [key, anim] : other->_animations)
        if (anim) anims.push_back(anim);
    for (const Ref<LumAnimation>& anim : anims) {
        if (!anim->frames) continue;  // destroyed
        // The slot converts to a list reference, so the new animation shares one list with the
        // source and later growth shows in both. If an index does not fit this sprite, add stores
        // a trimmed copy instead.
        add(anim->name.value_or(std::string()), anim->frames, anim->frameRate, anim->looped, anim->flipX,
            anim->flipY);
    }
    // Made anew from this controller's own sprite rather than shared with the source.
    if (other->prerotated()) createPrerotated();
    if (std::optional<std::string> name = other->get_name()) set_name(name);
    // Has to follow set_name, because playing moves the sprite to a frame of the animation. This
    // puts the source's frame back without writing the animation's curFrame, which stays where
    // play left it.
    set_frameIndex(other->frameIndex);
    return this;
}

}  // namespace lumen

// ---- reflection ----

namespace {

using lumen::LumAnimation;
using lumen::LumAnimationController;
using lumen::LumFrame;
using lumen::LumFrameIndices;
using lumen::LumSprite;
using runtime::Args;
using runtime::Dynamic;
using runtime::Ref;

// A missing argument reads as the same null value as one passed as null, so the helpers below need
// not tell them apart. The value is static so that the returned reference stays good.
const Dynamic& at(Args a, size_t i) {
    static const Dynamic none;
    return i < a.size() ? a[i] : none;
}

std::string textArg(Args a, size_t i) { return runtime::Conv<std::string>::from(at(a, i)); }

// The fallback stands in for a missing or null argument; a value that is present is converted,
// even when it is 0.
int32_t intArg(Args a, size_t i, int32_t fallback) { return at(a, i).isNull() ? fallback : at(a, i).toInt(); }

double floatArg(Args a, size_t i, double fallback) { return at(a, i).isNull() ? fallback : at(a, i).toFloat(); }

bool flagArg(Args a, size_t i, bool fallback) { return at(a, i).isNull() ? fallback : at(a, i).toBool(); }

// Throws for anything but an array or list. The result is the script's own array and not a copy,
// so what is pushed onto it shows up in the script.
runtime::ArrayData& arrayArg(Args a, size_t i) {
    const Dynamic& v = at(a, i);
    if (!(v.isArray() || v.isList())) runtime::throwNullObject();
    return v.arr();
}

std::vector<std::string> textsArg(Args a, size_t i) {
    std::vector<std::string> out;
    for (const Dynamic& d : arrayArg(a, i).items) out.push_back(runtime::Conv<std::string>::from(d));
    return out;
}

std::vector<int32_t> intsArg(Args a, size_t i) {
    std::vector<int32_t> out;
    for (const Dynamic& d : arrayArg(a, i).items) out.push_back(d.toInt());
    return out;
}

std::vector<Ref<LumFrame>> framesArg(Args a, size_t i) {
    std::vector<Ref<LumFrame>> out;
    // An element that is not a frame still takes a place, as a null reference, so positions keep
    // matching the script's array. The byPrefixHelper binding relies on that when it writes the
    // sorted frames back.
    for (const Dynamic& d : arrayArg(a, i).items) out.emplace_back(d.as<LumFrame>());
    return out;
}

// Helpers that fill a script array push onto that very array.
void pushAll(Args a, size_t i, const LumFrameIndices& values) {
    runtime::ArrayData& target = arrayArg(a, i);
    for (int32_t v : values) target.items.emplace_back(v);
}

LumAnimationController::FrameCallback frameCallbackFromDynamic(const Dynamic& fn) {
    // Anything that is not a function clears the callback instead of raising an error.
    if (!fn.isFunction()) return nullptr;
    return LumAnimationController::FrameCallback(
        [fn](const std::optional<std::string>& name, int32_t frameNumber, int32_t frameIndex) {
            const Dynamic args[] = {name ? Dynamic(*name) : Dynamic(), Dynamic(frameNumber), Dynamic(frameIndex)};
            runtime::callFunction(fn, Args(args, 3));
        });
}

// Each read wraps the callback in a new script function, so the result is not the function object
// that was set.
Dynamic frameCallbackToDynamic(const LumAnimationController::FrameCallback& callback) {
    if (!callback) return Dynamic();
    return Dynamic::function([callback](Args a) {
        std::optional<std::string> name;
        if (!at(a, 0).isNull()) name = at(a, 0).toString();
        callback(name, at(a, 1).toInt(), at(a, 2).toInt());
        return Dynamic();
    });
}

Dynamic finishCallbackToDynamic(const LumAnimationController::FinishCallback& callback) {
    if (!callback) return Dynamic();
    // A callback that came from a script is handed back as it was. Only an engine callback needs
    // the wrapper below.
    if (Dynamic script = callback.scriptFunction(); !script.isNull()) return script;
    return Dynamic::function([callback](Args a) {
        callback(textArg(a, 0));
        return Dynamic();
    });
}

// Builds a new map over the same animation objects. Adding or removing keys in it does not reach
// the table until the map is written back to the field.
Dynamic animationsToDynamic(const LumAnimationController& c) {
    Dynamic map = Dynamic::stringMap();
    for (const auto& [key, anim] : c._animations) map.smap().items[*key] = Dynamic(anim);
    return map;
}

void animationsFromDynamic(LumAnimationController& c, const Dynamic& v) {
    // The table is cleared whatever the value is, so anything but a string map leaves it empty.
    // The animations are released and not destroyed, since the script may still hold them, and
    // _curAnim is left alone.
    c._animations.clear();
    if (v.kind() != runtime::Kind::StringMap) return;
    for (const auto& [key, value] : v.smap().items)
        if (LumAnimation* anim = value.as<LumAnimation>()) c._animations[key] = Ref<LumAnimation>(anim);
}

}  // namespace

// Publishes the controller to scripts. Methods whose arguments convert directly are bound with
// names and defaults, while the rawMethod handlers pick theirs by position through the helpers
// above, mainly because they take arrays. A handler with no result returns null.
RT_REFLECT(LumAnimationController, "lumen.animation.LumAnimationController", void) {
    using namespace lumen;
    using runtime::arg;
    using runtime::opt;
    using C = LumAnimationController;

    b.staticField("globalSpeed", &C::globalSpeed, runtime::within(lumen::LumG::kMinRate, lumen::LumG::kMaxRate))
        .field("frameIndex", &C::frameIndex)
        .field<C::FrameCallback>("callback", [](C& c) { return frameCallbackToDynamic(c.callback); },
                                 [](C& c, const Dynamic& v) { c.callback = frameCallbackFromDynamic(v); }, runtime::mayBeNull)
        .field<C::FinishCallback>("finishCallback", [](C& c) { return finishCallbackToDynamic(c.finishCallback); },
                                  [](C& c, const Dynamic& v) { c.finishCallback = C::FinishCallback::fromDynamic(v); },
                                  runtime::mayBeNull)
        .field("_sprite", [](C& c) { return Dynamic(c._sprite.get()); },
               [](C& c, const Dynamic& v) {
                   // A sprite given by name is kept alive by the controller.
                   Ref<LumSprite> held(v.as<LumSprite>());
                   // Pointed at the new sprite before the old hold is replaced on the next line,
                   // so the controller does not refer to a sprite whose last reference has just
                   // gone.
                   c._sprite = held.get();
                   // Writing null releases an earlier hold, but does not make a rare block just to
                   // store nothing.
                   if (held || c._rare) c.rare().spriteHold = std::move(held);
               })
        .field("_curAnim", &C::_curAnim)
        .field("_animations", [](C& c) { return animationsToDynamic(c); },
               [](C& c, const Dynamic& v) { animationsFromDynamic(c, v); })
        .field("_prerotated", [](C& c) { return Dynamic(c.prerotated()); },
               [](C& c, const Dynamic& v) {
                   Ref<lumen::LumPrerotatedAnimation> next(v.as<lumen::LumPrerotatedAnimation>());
                   // A prerotated animation replaced here is released without its destroy being
                   // called, unlike in clearPrerotated.
                   if (next || c._rare) c.rare().prerotated = std::move(next);
               })
        .field("followGlobalSpeed", &C::followGlobalSpeed)
        .property("curAnim", &C::get_curAnim, &C::set_curAnim, runtime::mayBeNull)
        .property("name", &C::get_name, &C::set_name)
        .property("paused", &C::get_paused, &C::set_paused)
        .property("finished", &C::get_finished, &C::set_finished)
        .property("frameIndex", nullptr, &C::set_frameIndex)
        .property("frameName", &C::get_frameName, &C::set_frameName)
        .property("frames", &C::get_frames, nullptr)
        .method("update", &C::update, arg("elapsed"))
        .method("play", &C::play, opt("animName"), arg("force", false), arg("reversed", false), arg("frame", 0))
        .method("pause", &C::pause)
        .method("resume", &C::resume)
        .method("stop", &C::stop)
        .method("reset", &C::reset)
        .method("finish", &C::finish)
        .method("reverse", &C::reverse)
        .method("randomFrame", &C::randomFrame)
        .method("getByName", &C::getByName, arg("name"))
        .method("getFrameIndex", &C::getFrameIndex, opt("frame"))
        .method("remove", &C::remove, arg("name"))
        .method("clearAnimations", &C::clearAnimations)
        .method("clearPrerotated", &C::clearPrerotated)
        .method("destroyAnimations", &C::destroyAnimations)
        .method("destroy", &C::destroy)
        .method("createPrerotated", &C::createPrerotated, opt("animation"))
        .method("fireCallback", &C::fireCallback)
        .method("fireFinishCallback", &C::fireFinishCallback, opt("name"))
        .method("copyFrom", &C::copyFrom, arg("controller"))
        .method("findSpriteFrame", &C::findSpriteFrame, arg("prefix"), arg("index"), arg("postfix"))
        .method("set_frameIndex", &C::set_frameIndex, arg("frame"))
        .method("set_curAnim", &C::set_curAnim, opt("anim"))
        .method("get_curAnim", &C::get_curAnim)
        .method("set_name", &C::set_name, opt("value"))
        .method("get_name", &C::get_name)
        .method("set_frameName", &C::set_frameName, opt("value"))
        .method("get_frameName", &C::get_frameName)
        .method("get_frames", &C::get_frames)
        .rawMethod("add",
                   [](C& c, Args a) {
                       // Tested on its own first, so a missing list throws before the other
                       // arguments are converted.
                       if (at(a, 1).isNull()) runtime::throwNullObject();
                       // The script's array becomes a new list, so later changes to that array do
                       // not reach the animation. Left out, the rest means 30 frames a second,
                       // looped and without flips.
                       c.add(textArg(a, 0), lumen::frameIndicesFromDynamic(at(a, 1)), floatArg(a, 2, 30),
                             flagArg(a, 3, true), flagArg(a, 4, false), flagArg(a, 5, false));
                       return Dynamic();
                   })
        .rawMethod("addByNames",
                   [](C& c, Args a) {
                       c.addByNames(textArg(a, 0), textsArg(a, 1), intArg(a, 2, 30), flagArg(a, 3, true),
                                    flagArg(a, 4, false), flagArg(a, 5, false));
                       return Dynamic();
                   })
        .rawMethod("addByStringIndices",
                   [](C& c, Args a) {
                       c.addByStringIndices(textArg(a, 0), textArg(a, 1), textsArg(a, 2), textArg(a, 3),
                                            intArg(a, 4, 30), flagArg(a, 5, true), flagArg(a, 6, false),
                                            flagArg(a, 7, false));
                       return Dynamic();
                   })
        .rawMethod("addByIndices",
                   [](C& c, Args a) {
                       c.addByIndices(textArg(a, 0), textArg(a, 1), intsArg(a, 2), textArg(a, 3), intArg(a, 4, 30),
                                      flagArg(a, 5, true), flagArg(a, 6, false), flagArg(a, 7, false));
                       return Dynamic();
                   })
        .rawMethod("addByPrefix",
                   [](C& c, Args a) {
                       c.addByPrefix(textArg(a, 0), textArg(a, 1), intArg(a, 2, 30), flagArg(a, 3, true),
                                     flagArg(a, 4, false), flagArg(a, 5, false));
                       return Dynamic();
                   })
        .rawMethod("append",
                   [](C& c, Args a) {
                       c.append(textArg(a, 0), intsArg(a, 1));
                       return Dynamic();
                   })
        .rawMethod("appendByNames",
                   [](C& c, Args a) {
                       c.appendByNames(textArg(a, 0), textsArg(a, 1));
                       return Dynamic();
                   })
        .rawMethod("appendByStringIndices",
                   [](C& c, Args a) {
                       c.appendByStringIndices(textArg(a, 0), textArg(a, 1), textsArg(a, 2), textArg(a, 3));
                       return Dynamic();
                   })
        .rawMethod("appendByIndices",
                   [](C& c, Args a) {
                       c.appendByIndices(textArg(a, 0), textArg(a, 1), intsArg(a, 2), textArg(a, 3));
                       return Dynamic();
                   })
        .rawMethod("appendByPrefix",
                   [](C& c, Args a) {
                       c.appendByPrefix(textArg(a, 0), textArg(a, 1));
                       return Dynamic();
                   })
        .rawMethod("byNamesHelper",
                   [](C& c, Args a) {
                       LumFrameIndices found;
                       // The script's target array is argument 0, so the inputs start at 1. The
                       // result is collected locally and pushed once the helper is done, so a
                       // throw on the way leaves the array as it was.
                       c.byNamesHelper(found, textsArg(a, 1));
                       pushAll(a, 0, found);
                       return Dynamic();
                   })
        .rawMethod("byStringIndicesHelper",
                   [](C& c, Args a) {
                       LumFrameIndices found;
                       c.byStringIndicesHelper(found, textArg(a, 1), textsArg(a, 2), textArg(a, 3));
                       pushAll(a, 0, found);
                       return Dynamic();
                   })
        .rawMethod("byIndicesHelper",
                   [](C& c, Args a) {
                       LumFrameIndices found;
                       c.byIndicesHelper(found, textArg(a, 1), intsArg(a, 2), textArg(a, 3));
                       pushAll(a, 0, found);
                       return Dynamic();
                   })
        .rawMethod("byPrefixHelper",
                   [](C& c, Args a) {
                       std::vector<Ref<LumFrame>> animFrames = framesArg(a, 1);
                       LumFrameIndices found;
                       c.byPrefixHelper(found, animFrames, textArg(a, 2));
                       // The frames list is sorted in place, as it is for engine callers.
                       runtime::ArrayData& list = arrayArg(a, 1);
                       // The array is fetched anew after the helper has run, and both sizes bound
                       // the loop, so a length that no longer matches cannot lead past the end of
                       // either.
                       for (size_t i = 0; i < animFrames.size() && i < list.items.size(); ++i)
                           list.items[i] = Dynamic(animFrames[i]);
                       pushAll(a, 0, found);
                       return Dynamic();
                   })
        .rawMethod("findByPrefix", [](C& c, Args a) {
            std::vector<Ref<LumFrame>> found;
            c.findByPrefix(found, textArg(a, 1));
            // The frames are added after whatever the array already holds, in the order the search
            // gave them; sorting them is left to byPrefixHelper.
            runtime::ArrayData& target = arrayArg(a, 0);
            for (const Ref<LumFrame>& f : found) target.items.emplace_back(f);
            return Dynamic();
        });

    // Made by name: the controller keeps the sprite it was made for alive.
    C::staticClass().setConstructor([](Args a) {
        Ref<LumSprite> sprite(at(a, 0).as<LumSprite>());
        Ref<C> controller = runtime::make<C>(sprite.get());
        // A controller made here lies outside the sprite, so its constructor has already made the
        // rare block for a given sprite. Without a sprite this line is skipped and none is made.
        if (sprite) controller->rare().spriteHold = sprite;
        return Ref<runtime::Object>(controller);
    });
}
