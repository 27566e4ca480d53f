#include "lumen/animation/LumAnimation.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "lumen/LumG.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/util/LumBitFieldReflect.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/MemoryAccount.hpp"

namespace lumen {

namespace {

int32_t randomPosition(int32_t last) {
    if (!LumG::random) runtime::throwNullObject();
    return LumG::random->int_(0, last);
}

}  // namespace

LumAnimation::LumAnimation(LumAnimationController* parent, const LumFrameName& name, LumFrameIndicesRef frames,
                           double frameRate, bool looped, bool flipX, bool flipY)
    : LumAnimation(parent, name, LumFrameIndices(), frameRate, looped, flipX, flipY) {
    this->frames = frames;
}

LumAnimation::LumAnimation(LumAnimationController* parent, const LumFrameName& name,
                           const LumFrameIndices& frames, double frameRate, bool looped, bool flipX, bool flipY)
    : LumBaseAnimation(parent, name) {
    set_frameRate(frameRate);
    this->frames.assign(frames.data(), frames.size());
    this->looped = looped;
    this->flipX = flipX;
    this->flipY = flipY;
}

LumAnimation::~LumAnimation() = default;

void LumAnimation::play(bool force, bool reversed, int32_t frame) {
    if (!force && !finished && reversed == this->reversed) {
        paused = false;
        return;
    }
    paused = false;
    this->reversed = reversed;
    _frameTimer = 0;
    finished = !counts();

    const int32_t last = get_numFrames() - 1;
    int32_t start;
    if (frame < 0) {
        start = randomPosition(last);
    } else {
        const int32_t f = std::min(frame, last);
        start = reversed ? last - f : f;
    }
    // A zero-rate animation is finished already, so this reports its end; it is reported
    // once per play, not a second time here.
    set_curFrame(start);
}

void LumAnimation::restart() { play(true, reversed, 0); }

void LumAnimation::stop() {
    finished = true;
    paused = true;
}

void LumAnimation::reset() {
    stop();
    set_curFrame(reversed ? get_numFrames() - 1 : 0);
}

void LumAnimation::finish() {
    stop();
    set_curFrame(reversed ? 0 : get_numFrames() - 1);
}

void LumAnimation::reverse() {
    reversed = !reversed;
    if (finished) play(false, reversed, 0);
}

namespace {

// Steps an update shows one by one, each with its frame callback; those before them are counted
// past at once. Ordinary rates step a frame or two per game frame.
constexpr double kShownSteps = 64;
// Past this many steps a double no longer tells one count from the next; more are no different.
constexpr double kMostSteps = 0x1p62;

struct Steps {
    double count;
    double left;  // the time kept: above 0, never above one delay
};

// The whole delays a gathered time passes, worked out at once: fmod is exact, so the time left
// is below a delay however small the delay is beside the time (subtracting a delay of 1e-300
// from a second changes nothing). A time of exactly n delays steps n - 1 times and keeps a
// whole delay, as a step needs more than its delay.
Steps stepsIn(double timer, double delay) {
    // Mostly one step, where the difference is exact (the time is at most twice the delay) and
    // a crowd of animated sprites works out no remainder each.
    if (timer <= delay * 2) return {1, timer - delay};
    double left = std::fmod(timer, delay);
    double count = std::nearbyint((timer - left) / delay);
    if (left == 0) {
        count -= 1;
        left = delay;
    }
    return {std::min(count, kMostSteps), left};
}

}  // namespace

void LumAnimation::update(double elapsed) {
    if (idle()) return;
    _frameTimer += elapsed;
    // An infinite or undefined time would stall the animation for good.
    if (!std::isfinite(_frameTimer)) _frameTimer = 0;
    if (!(_frameTimer > delay)) return;  // no step, so no callback either
    const Steps steps = stepsIn(_frameTimer, delay);
    _frameTimer = steps.left;
    double shown = steps.count;
    if (shown > kShownSteps) {
        // Where the frames make no plain run and loop (a position or loop point set outside
        // them), the steps beyond those shown are dropped.
        skipSteps(shown - kShownSteps);
        shown = kShownSteps;
    }
    runtime::Ref<LumAnimation> keep(this);  // a callback may drop the last reference
    const uint64_t timer = std::bit_cast<uint64_t>(_frameTimer), each = std::bit_cast<uint64_t>(delay);
    for (double i = 0; i < shown && !finished && frames; ++i) {  // a callback may destroy it mid-way
        step();
        // A callback that played it again or gave it another rate has taken over.
        if (std::bit_cast<uint64_t>(_frameTimer) != timer || std::bit_cast<uint64_t>(delay) != each) break;
    }
}

void LumAnimation::step() {
    const int64_t n = get_numFrames(), at = curFrame;
    if (reversed) {
        set_curFrame(int32_t(looped && at == loopPoint ? n - 1 : at - 1));
    } else {
        set_curFrame(int32_t(looped && at == n - 1 ? loopPoint : at + 1));
    }
}

// What `count` steps make of curFrame, put there with nothing shown or called (the steps shown
// after them show where they end): a run to the end of the frames, then, looping, the cycle
// from the loop point, every turn of which ends where it began. A one-shot animation stops on
// its end, for a step shown to finish it.
void LumAnimation::skipSteps(double count) {
    const int64_t last = int64_t(get_numFrames()) - 1, at = curFrame, loop = loopPoint;
    if (at < 0 || at > last) return;
    if (!looped) {
        const double moved = std::min(count, double(reversed ? at : last - at));
        curFrame = int32_t(reversed ? at - int64_t(moved) : at + int64_t(moved));
        return;
    }
    if (loop < 0 || loop > last) return;
    // Reversed, a position below the loop point runs off the frames rather than round.
    const int64_t run = reversed ? at - loop : last - at;
    if (run < 0) return;
    if (count <= double(run)) {
        curFrame = int32_t(reversed ? at - int64_t(count) : at + int64_t(count));
        return;
    }
    const int64_t into = int64_t(std::fmod(count - double(run) - 1, double(last + 1 - loop)));
    curFrame = int32_t(reversed ? last - into : loop + into);
}

int32_t LumAnimation::set_curFrame(int32_t frame) {
    const int64_t last = int64_t(get_numFrames()) - 1;
    const int64_t t = reversed ? last - frame : int64_t(frame);
    if (t < 0) {
        curFrame = randomPosition(int32_t(last));
    } else if (!looped && t > last) {
        finished = true;
        curFrame = reversed ? 0 : int32_t(last);
    } else {
        curFrame = frame;
    }
    const bool inList = curFrame >= 0 && size_t(curFrame) < frames.size();
    set_curIndex(inList ? frames[size_t(curFrame)] : 0);
    reportEndIfFinished();
    return frame;
}

void LumAnimation::reportEndIfFinished() {
    if (!finished || !parent || !parent->finishCallback) return;
    const runtime::Ref<LumAnimationController> keep = parent.hold();
    const LumAnimationController::FinishCallback call = parent->finishCallback;
    // A copy: the callback may destroy this animation, name and all.
    const std::string ended = name.value_or(std::string());
    call(ended);
}

double LumAnimation::set_frameRate(double rate) {
    delay = 0;
    frameRate = rate;
    if (rate > 0) delay = 1.0 / rate;
    return rate;
}

runtime::Ref<LumBaseAnimation> LumAnimation::clone(LumAnimationController* newParent) {
    return runtime::make<LumAnimation>(newParent, name, frames, frameRate, bool(looped), bool(flipX),
                                       bool(flipY));
}

void LumAnimation::destroy() {
    frames = nullptr;
    name.reset();
    LumBaseAnimation::destroy();
}

}  // namespace lumen

namespace lumen {

namespace {

// An animation's own list of indices counts as frames while it is held: appended to every
// frame, one grows without end. Where a refusal is answered, a list the account cannot hold is
// refused before it is made.
int32_t* newIndices(size_t count) {
    using runtime::MemoryAccount;
    const int64_t bytes = int64_t(count * sizeof(int32_t));
    std::string refused;
    if (MemoryAccount::answersRefusal() && !MemoryAccount::admits(bytes, MemoryAccount::Kind::Frames, &refused))
        throw MemoryAccount::Refused("a list of " + std::to_string(count) + " frames: " + refused);
    auto* made = new int32_t[count];
    MemoryAccount::add(bytes, MemoryAccount::Kind::Frames);
    return made;
}

void freeIndices(int32_t* indices, size_t count) noexcept {
    delete[] indices;
    runtime::MemoryAccount::give(int64_t(count * sizeof(int32_t)), runtime::MemoryAccount::Kind::Frames);
}

}  // namespace

LumFrameList::~LumFrameList() {
    if (!isInline()) freeIndices(heap_.data, heap_.capacity);
}

int32_t LumFrameList::at(size_t i) const {
    if (i >= size_) throw std::out_of_range("frame list index");
    return data()[i];
}

void LumFrameList::reserve(size_t count) {
    if (count <= capacity()) return;
    const size_t capacity = std::max(count, size_t(this->capacity()) * 2);
    auto* next = newIndices(capacity);
    std::copy(begin(), end(), next);
    if (!isInline()) freeIndices(heap_.data, heap_.capacity);
    heap_ = Heap{next, uint32_t(capacity)};
    onHeap_ = true;
}

void LumFrameList::push_back(int32_t index) {
    reserve(size_t(size_) + 1);
    data()[size_++] = index;
}

void LumFrameList::assign(const int32_t* from, size_t count) {
    reserve(count);
    std::copy(from, from + count, data());
    size_ = uint32_t(count);
}

void LumFrameListSlot::clear() noexcept {
    if (state_ == kArray) freeIndices(array_.data, array_.capacity);
    if (state_ == kShared) shared_->Object::release();
    if (state_ == kRun) run_->Object::release();
    state_ = kNull;
}

void LumFrameListSlot::read(const LumFrameRun* run) {
    if (!run) {
        clear();
        return;
    }
    run->Object::retain();  // before the old one goes
    clear();
    run_ = run;
    state_ = kRun;
}

void LumFrameListSlot::reserve(size_t count) {
    if (state_ <= kInline && count <= kInline) return;
    if (state_ == kArray && count <= array_.capacity) return;
    if (count > UINT32_MAX) throw std::length_error("frame list size");
    const uint32_t size = uint32_t(this->size());
    const size_t capacity = std::max(count, size_t(state_ == kArray ? array_.capacity : kInline) * 2);
    auto* next = newIndices(capacity);
    std::copy(begin(), end(), next);
    if (state_ == kArray) freeIndices(array_.data, array_.capacity);
    if (state_ == kRun) run_->Object::release();
    array_ = Array{next, size, uint32_t(capacity)};
    state_ = kArray;
}

void LumFrameListSlot::push_back(int32_t index) {
    if (state_ == kShared) return shared_->push_back(index);
    if (state_ == kNull) return;
    const size_t size = this->size();
    reserve(size + 1);
    if (state_ == kArray) {
        array_.data[array_.size++] = index;
    } else {
        small_[size] = index;
        state_ = uint8_t(size + 1);
    }
}

void LumFrameListSlot::assign(const int32_t* from, size_t count) {
    // Empty storage of its own first, so that growing it copies nothing stale.
    if (state_ == kArray) {
        array_.size = 0;
    } else {
        clear();
        state_ = 0;
    }
    reserve(count);
    if (state_ == kArray) {
        std::copy(from, from + count, array_.data);
        array_.size = uint32_t(count);
    } else {
        std::copy(from, from + count, small_);
        state_ = uint8_t(count);
    }
}

LumFrameList* LumFrameListSlot::get() const {
    if (state_ == kNull) return nullptr;
    if (state_ != kShared) {
        auto* made = runtime::make<LumFrameList>().detach();  // the slot's count
        made->assign(begin(), size());
        if (state_ == kArray) freeIndices(array_.data, array_.capacity);
        if (state_ == kRun) run_->Object::release();
        shared_ = made;
        state_ = kShared;
    }
    return shared_;
}

LumFrameListSlot& LumFrameListSlot::operator=(LumFrameList* list) {
    if (!list) return *this = nullptr;
    if (state_ == kShared && shared_ == list) return *this;
    list->Object::retain();  // before the old one goes
    clear();
    shared_ = list;
    state_ = kShared;
    return *this;
}

LumFrameIndicesRef frameIndicesFromDynamic(const runtime::Dynamic& v) {
    if (!(v.isArray() || v.isList())) return nullptr;
    auto list = runtime::make<LumFrameList>();
    for (const runtime::Dynamic& d : v.arr().items) list->push_back(d.toInt());
    return list;
}

runtime::Dynamic frameIndicesToDynamic(const LumFrameListSlot& list) {
    if (!list) return runtime::Dynamic();
    std::vector<runtime::Dynamic> items;
    items.reserve(list.size());
    for (int32_t i : list) items.emplace_back(i);
    return runtime::Dynamic::array(std::move(items));
}

}  // namespace lumen

using lumen::LumAnimation;

RT_REFLECT(LumAnimation, "lumen.animation.LumAnimation", lumen::LumBaseAnimation) {
    using namespace lumen;
    using runtime::arg;
    using runtime::Args;
    using runtime::Dynamic;
    using runtime::opt;
    b.field("frameRate", &LumAnimation::frameRate)
        .field("curFrame", &LumAnimation::curFrame)
        .field("delay", &LumAnimation::delay)
        .LUM_BIT_FIELD(LumAnimation, finished)
        .LUM_BIT_FIELD(LumAnimation, paused)
        .LUM_BIT_FIELD(LumAnimation, looped)
        .field("loopPoint", &LumAnimation::loopPoint)
        .LUM_BIT_FIELD(LumAnimation, reversed)
        .LUM_BIT_FIELD(LumAnimation, flipX)
        .LUM_BIT_FIELD(LumAnimation, flipY)
        .field("frames", [](LumAnimation& a) { return frameIndicesToDynamic(a.frames); },
               [](LumAnimation& a, const Dynamic& v) {
                   // A new list of the animation's own, shared with nobody.
                   const LumFrameIndicesRef list = frameIndicesFromDynamic(v);
                   if (list) a.frames.assign(list->data(), list->size());
                   else a.frames = nullptr;
               })
        .field("_frameTimer", &LumAnimation::_frameTimer)
        .property("frameRate", nullptr, &LumAnimation::set_frameRate)
        .property("curFrame", nullptr, &LumAnimation::set_curFrame)
        .property("numFrames", &LumAnimation::get_numFrames, nullptr)
        .method("play", &LumAnimation::play, arg("Force", false), arg("Reversed", false), arg("Frame", 0))
        .method("restart", &LumAnimation::restart)
        .method("stop", &LumAnimation::stop)
        .method("reset", &LumAnimation::reset)
        .method("finish", &LumAnimation::finish)
        .method("pause", &LumAnimation::pause)
        .method("resume", &LumAnimation::resume)
        .method("reverse", &LumAnimation::reverse)
        .method("update", &LumAnimation::update, arg("elapsed"))
        .method("set_curFrame", &LumAnimation::set_curFrame, arg("Frame"))
        .method("set_frameRate", &LumAnimation::set_frameRate, arg("value"))
        .method("get_numFrames", &LumAnimation::get_numFrames)
        .method("clone", &LumAnimation::clone, opt("newParent"))
        .method("destroy", &LumAnimation::destroy);
    // parent, name, frames, frameRate = 0, looped = true, flipX = false, flipY = false
    LumAnimation::staticClass().setConstructor([](Args a) {
        auto at = [&a](size_t i) { return i < a.size() ? a[i] : Dynamic(); };
        auto flag = [&at](size_t i, bool fallback) { return at(i).isNull() ? fallback : at(i).toBool(); };
        const LumFrameName name = at(1).isNull() ? LumFrameName() : LumFrameName::shared(at(1).toString());
        return runtime::Ref<runtime::Object>(runtime::make<LumAnimation>(at(0).as<LumAnimationController>(), name,
                                                              frameIndicesFromDynamic(at(2)), at(3).toFloat(),
                                                              flag(4, true), flag(5, false), flag(6, false)));
    });
}

