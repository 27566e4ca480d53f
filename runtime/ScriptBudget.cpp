#include "runtime/ScriptBudget.hpp"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/Exception.hpp"
#include "runtime/Object.hpp"

namespace runtime {

namespace {
int64_t ns(const timespec& t) noexcept { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

int64_t readNs(clockid_t clock) noexcept {
    timespec t{};
    clock_gettime(clock, &t);
    return ns(t);
}

// The coarse clock is read in a few nanoseconds; its few milliseconds of grain are nothing
// against a bound of seconds.
int64_t nowNs() noexcept { return readNs(CLOCK_MONOTONIC_COARSE); }

// The coarse clock's grain: what a time it measures may be short of the precise one's.
int64_t coarseGrain() noexcept {
    static const int64_t grain = [] {
        timespec t{};
        return clock_getres(CLOCK_MONOTONIC_COARSE, &t) == 0 ? ns(t) : int64_t(10'000'000);
    }();
    return grain;
}

// The clock the coarse one follows a few ms behind: the watchdog's, so that it never waits on a
// deadline the coarse clock has not reached yet though its own time has.
int64_t preciseNs() noexcept { return readNs(CLOCK_MONOTONIC); }

constexpr int64_t kNever = INT64_MAX;

// One thread, started with the first call that has a time limit, sleeping until the deadline of
// the segment it watches. It watches one segment at a time: a call that begins while another
// thread's is watched relies on the counted clock reads alone.
struct Watchdog {
    std::mutex lock;
    std::condition_variable wake;
    bool running = false;
    uint64_t numbered = 0;      // segments numbered so far
    uint64_t watched = 0;       // the segment watched now (0: none)
    int64_t deadline = kNever;  // its deadline
    int64_t asleepUntil = kNever;
    std::vector<ScriptBudget::Interrupt> interrupts;

    void run(std::atomic<uint64_t>& flagged) {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            if (watched == 0) {
                asleepUntil = kNever;
                wake.wait(held);
                continue;
            }
            if (preciseNs() < deadline) {
                asleepUntil = deadline;
                // Steady time is the precise monotonic clock.
                wake.wait_until(held, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline)));
                continue;
            }
            // Under the lock: the segment cannot end while its interpreters are asked to stop.
            flagged.store(watched, std::memory_order_relaxed);
            for (ScriptBudget::Interrupt interrupt : interrupts) interrupt();
            watched = 0;
        }
    }
};

// Never freed: the thread may still wait on it while the process exits.
Watchdog* const watchdog = new Watchdog;
// Held across a fork, so the child never copies it (nor a lock an interrupt takes) held by the
// watchdog; the child has no watchdog thread until its first call starts one. The numbering
// goes on, so no call of the child's takes the number of one flagged before.
const int forkHandled = pthread_atfork([] { watchdog->lock.lock(); }, [] { watchdog->lock.unlock(); },
                                       [] {
                                           // The parent's thread may have waited on it.
                                           new (&watchdog->wake) std::condition_variable;
                                           watchdog->running = false;
                                           watchdog->watched = 0;
                                           watchdog->asleepUntil = kNever;
                                           watchdog->lock.unlock();
                                       });

void startWatchdog(std::atomic<uint64_t>& flagged) {
    Watchdog* w = watchdog;
    std::thread([w, &flagged] { w->run(flagged); }).detach();
    w->running = true;
}

int64_t nanos(double seconds) noexcept { return int64_t(std::min(std::max(seconds, 0.0), 1e9) * 1e9); }
}  // namespace

constinit thread_local ScriptBudget::State ScriptBudget::state{};
constinit thread_local bool ScriptBudget::metering = false;
constinit thread_local uint64_t ScriptBudget::madeTotal = 0;
constinit thread_local uint64_t ScriptBudget::threadReads = 0;
constinit std::atomic<uint64_t> ScriptBudget::flagged{0};
constinit ScriptBudget::ObjectsGo ScriptBudget::objectsGo = nullptr;
double ScriptBudget::frameGrace = ScriptBudget::kDefaultFrameGrace;
double ScriptBudget::slowFrame = ScriptBudget::kDefaultSlowFrame;
double ScriptBudget::leastRun = ScriptBudget::kDefaultLeastRun;

const char* ScriptBudget::text(Stop stop) noexcept {
    switch (stop) {
        case Stop::Work: return kWorkText;
        case Stop::Time: return kTimeText;
        case Stop::Memory: return kMemoryText;
        case Stop::Frame: return kFrameText;
        case Stop::None: break;
    }
    return "";
}

// What this thread ran, not waited: a call the system set aside meanwhile ran no longer for it.
// A kernel call, a thousand times the precise clock's price: read only where a rule is judged,
// and kept with the precise clock's time of the read, which bounds it until the next.
int64_t ScriptBudget::threadNs(int64_t at) noexcept {
    ++threadReads;
    state.threadLast = readNs(CLOCK_THREAD_CPUTIME_ID);
    state.threadLastAt = at;
    return state.threadLast;
}

void ScriptBudget::startLeastRun(int64_t at) noexcept {
    // Most calls end long before their least run does: the clock is not read for them. Where it
    // began is what the last read and the precise clock since bound (the least run may come out
    // longer, never shorter), until the first look at it reads the clock.
    state.cpuStart = state.threadLastAt > 0 ? state.threadLast + (at - state.threadLastAt) : kUnlimited / 2;
    state.cpuBounded = true;
}

bool ScriptBudget::threadPast(int64_t target, int64_t at) noexcept {
    // The thread runs no faster than the precise clock: from the last read, the bound tells
    // "not yet" without a read, and a read that finds it short is good until the bound meets it;
    // the clock never goes back, so one past it answers for good.
    if (state.threadLastAt > 0) {
        if (state.threadLast + kThreadGrain >= target) return true;
        if (state.threadLast + (at - state.threadLastAt) < target) return false;
    }
    // Within the grain the rules need, reached.
    return threadNs(at) + kThreadGrain >= target;
}

void ScriptBudget::onInterrupt(Interrupt interrupt) {
    (void)forkHandled;
    const std::lock_guard<std::mutex> held(watchdog->lock);
    watchdog->interrupts.push_back(interrupt);
}

namespace {
// The accounts whose scripts made objects, by the mark the objects carry. Never freed: an
// account a static holds may end at exit. Marks go round (an object keeps a few bits for it):
// an object that outlives its script's account is nobody's until its mark is given again, far
// more scripts later than a screen starts.
std::unordered_map<uint32_t, ScriptBudget::Account*>& markedAccounts() {
    static auto& marked = *new std::unordered_map<uint32_t, ScriptBudget::Account*>;
    return marked;
}
uint32_t lastMarks = 0;
// The last one looked up: the walks ask for the same maker again and again.
uint32_t foundMark = 0;
ScriptBudget::Account* found = nullptr;
}  // namespace

uint32_t ScriptBudget::Account::mark() noexcept {
    if (mark_ != 0) return mark_;
    const uint32_t next = lastMarks % Object::kScriptMarks + 1;
    try {
        markedAccounts()[next] = this;
    } catch (...) {
        return 0;  // no room to list it: its objects are the game's to pay for
    }
    if (foundMark == next) found = this;
    lastMarks = mark_ = next;
    return mark_;
}

ScriptBudget::Account* ScriptBudget::Account::marked(uint32_t mark) noexcept {
    if (mark == 0) return nullptr;
    if (mark != foundMark) {
        const auto& marked = markedAccounts();
        const auto it = marked.find(mark);
        foundMark = mark;
        found = it == marked.end() ? nullptr : it->second;
    }
    return found;
}

ScriptBudget::Account::~Account() {
    if (mark_ != 0) {
        auto& marked = markedAccounts();
        if (const auto it = marked.find(mark_); it != marked.end() && it->second == this) marked.erase(it);
        if (found == this) found = nullptr;
    }
    // Listed among the frame's accounts: it leaves the list.
    if (frame_ == 0) return;
    std::vector<Account*>& listed = frameAccounts();
    listed.erase(std::remove(listed.begin(), listed.end(), this), listed.end());
}

int64_t ScriptBudget::Account::cost() const noexcept {
    const int64_t a = recent_[0], b = recent_[1], c = recent_[2];
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

double ScriptBudget::Account::spent() const noexcept {
    return double(std::max<int64_t>(0, spent_ - (state.forgiven - forgiven_))) / 1e9;
}

int64_t ScriptBudget::spentOf(Account& account) noexcept {
    account.spent_ = std::max<int64_t>(0, account.spent_ - (state.forgiven - account.forgiven_));
    account.forgiven_ = state.forgiven;
    return account.spent_;
}

int64_t ScriptBudget::spentInFrame(int64_t now) noexcept {
    return state.frameSpent + (state.dispatchBegan > 0 ? std::max<int64_t>(0, now - state.dispatchBegan) : 0);
}

int64_t ScriptBudget::ranInFrame(int64_t preciseNow) noexcept {
    return state.frameCalls + (state.dispatchBegan > 0 ? std::max<int64_t>(0, preciseNow - state.dispatchRanBegan) : 0);
}

ScriptBudget::Dispatch::Dispatch() noexcept : counts_(state.depth == 0 && state.frames > 0 && state.dispatchBegan == 0) {
    if (!counts_) return;
    state.dispatchBegan = nowNs();
    state.dispatchRanBegan = preciseNs();
}

ScriptBudget::Dispatch::~Dispatch() {
    if (!counts_) return;
    state.frameSpent = spentInFrame(nowNs());
    state.frameCalls = ranInFrame(preciseNs());
    state.dispatchBegan = 0;
}

ScriptBudget::Frame::Frame(bool play) noexcept {
    if (state.frames++ > 0) return;
    const int64_t now = nowNs();
    // The period is the game thread's: what the frame cost the game, not what the system gave
    // other work meanwhile.
    const int64_t precise = preciseNs();
    const int64_t ranNow = threadNs(precise);
    if (play && state.depth == 0) judgePeriod(ranNow, precise);
    forgetFrame();
    ++state.frameNumber;
    state.periodBegan = play ? ranNow : 0;
    state.periodPreciseBegan = precise;
    state.frameRanBegan = ranNow;
    state.frameFullAt = 0;
    state.frameSpent = 0;
    state.frameCalls = 0;
    state.frameObjects = 0;
    state.frameWaited = 0;
    state.frameRan = 0;
    state.frameBegan = now;
}

ScriptBudget::Frame::~Frame() {
    if (--state.frames > 0) return;
    state.lastCalls = state.frameCalls;
    state.lastObjects = state.frameObjects;
    state.lastWaited = state.frameWaited;
    state.lastRan = state.frameRan;
    // A frame drawn in good time gives all of it back; a slow one what the scripts did not take,
    // and what they took the screen stood still.
    const int64_t took = nowNs() - state.frameBegan;
    if (took < nanos(slowFrame)) {
        state.forgiven += took;
    } else {
        state.forgiven += std::max<int64_t>(0, took - state.frameSpent);
        state.screenSpent += state.frameSpent - state.screenFrom;
    }
    state.frameSpent = 0;
    state.frameCalls = 0;
    state.screenFrom = 0;
}

ScriptBudget::Frame::Loading::Loading() noexcept {
    if (state.frames == 1) newScreen();
    ++state.loading;
}

ScriptBudget::Frame::Loading::~Loading() { --state.loading; }

bool ScriptBudget::frameFull() noexcept {
    if (state.frames == 0 || state.loading > 0 || state.depth > 0) return false;
    if (state.frameFullAt < 0) return true;  // full already: it stays full until the frame ends
    const int64_t mark = nanos(slowFrame);
    const int64_t precise = preciseNs();
    // What the calls took on the precise clock is the most they ran on the thread's, which the
    // frame is judged on: until then nothing is read.
    const int64_t calls = ranInFrame(precise);
    if (calls < mark || precise < state.frameFullAt) return false;
    // Their part of what the thread ran: the system sets the thread aside in calls and between
    // them alike.
    const int64_t elapsed = precise - state.periodPreciseBegan;
    const int64_t ran = threadNs(precise) - state.frameRanBegan;
    const int64_t theirs = elapsed > 0 && ran < elapsed ? int64_t(double(calls) * double(ran) / double(elapsed)) : calls;
    if (theirs + kThreadGrain >= mark) {
        state.frameFullAt = -1;
        return true;
    }
    // Their share grows no faster than the precise clock: not full before this much more of it.
    state.frameFullAt = precise + mark - theirs;
    return false;
}

void ScriptBudget::newScreen() noexcept {
    // Its slowness starts afresh, and the frame that loads it is not judged.
    state.periodBegan = 0;
    state.slow = 0;
    state.spanCost = 0;
    state.spanRan = 0;
    ++state.span;
    state.screenSpent = 0;
    state.screenFrom = state.frames > 0 ? spentInFrame(nowNs()) : 0;
}

// Never freed: an account a static holds may end at exit, after the thread's own values.
std::vector<ScriptBudget::Account*>& ScriptBudget::frameAccounts() {
    static std::vector<Account*>& listed = *new std::vector<Account*>;
    return listed;
}

bool ScriptBudget::tally(Account& account, int64_t spent) noexcept {
    // A load's calls are held to the load's time; a worker's are nobody's frame.
    if (state.frames == 0 || state.loading > 0) return false;
    if (account.frame_ != state.frameNumber) {
        try {
            frameAccounts().push_back(&account);
        } catch (...) {
            return false;  // no room to list it: this frame's calls of it go uncounted
        }
        account.frame_ = state.frameNumber;
        account.inFrame_ = 0;
        account.objectsInFrame_ = 0;
    }
    account.inFrame_ += spent;
    state.frameRan += spent;
    return true;
}

void ScriptBudget::objectsNow(uint32_t mark) noexcept {
    const uint32_t was = state.objectsOf;
    state.objectsOf = mark;
    // Inside the game's frames only, as the calls are: a load's walks are the load's. The
    // precise clock, as the calls', which the frame's period on the thread's clock scales.
    const bool counts = state.frames > 0 && state.loading == 0;
    const int64_t now = counts ? preciseNs() : -1;
    if (was != 0 && state.objectsSince >= 0 && now >= 0) {
        const int64_t ran = std::max<int64_t>(0, now - state.objectsSince);
        if (Account* account = Account::marked(was); account && tally(*account, ran)) {
            account->objectsInFrame_ += ran;
            state.frameObjects += ran;
        }
    }
    state.objectsSince = mark != 0 ? now : -1;
}

void ScriptBudget::forgetFrame() noexcept { frameAccounts().clear(); }

namespace {
// What the other threads of the process ran, the driver's among them, given this thread's clock.
int64_t othersNs(int64_t thread) noexcept { return readNs(CLOCK_PROCESS_CPUTIME_ID) - thread; }
// The accounts' walks of objects as the drawing began; kept, so a frame allocates nothing.
std::vector<std::pair<ScriptBudget::Account*, int64_t>>& drawingFrom() {
    static thread_local std::vector<std::pair<ScriptBudget::Account*, int64_t>> from;
    return from;
}
}  // namespace

ScriptBudget::Drawing::Drawing() noexcept : counts_(state.frames > 0 && state.loading == 0 && state.depth == 0) {
    if (!counts_) return;
    // No script's call or dispatch in the frame, and no script's objects to draw: the drawing
    // is the game's alone, and its clocks (kernel calls) are not read.
    if (state.frameCalls == 0 && frameAccounts().empty() && markedAccounts().empty()) {
        counts_ = false;
        return;
    }
    auto& from = drawingFrom();
    from.clear();
    try {
        for (Account* account : frameAccounts())
            if (account->frame_ == state.frameNumber) from.emplace_back(account, account->objectsInFrame_);
    } catch (...) {
        counts_ = false;  // no room for the list: this frame's drawing is the game's
        return;
    }
    began_ = preciseNs();
    ranBegan_ = threadNs(began_);
    othersBegan_ = othersNs(ranBegan_);
}

ScriptBudget::Drawing::~Drawing() {
    if (!counts_ || state.frames == 0) return;
    const int64_t ended = preciseNs();
    const int64_t thread = threadNs(ended);
    const int64_t ran = thread - ranBegan_;
    const int64_t waited = std::max<int64_t>(0, std::min(ended - began_ - ran, othersNs(thread) - othersBegan_));
    state.frameWaited += waited;
    // The walks are timed on the precise clock: each account's part is of the drawing's own
    // time on it, what was not the wait.
    const int64_t drew = ended - began_ - waited;
    if (waited == 0 || drew <= 0) return;
    const auto& from = drawingFrom();
    // Accounts listed before the drawing are found in the same order; later ones had nothing.
    size_t next = 0;
    // Each is listed in this frame already: the tally lists none anew.
    const std::vector<Account*>& listed = frameAccounts();
    for (size_t i = 0; i < listed.size(); ++i) {
        Account* account = listed[i];
        int64_t before = 0;
        if (next < from.size() && from[next].first == account) before = from[next++].second;
        const int64_t part = account->objectsInFrame_ - before;
        if (part <= 0) continue;
        const int64_t share = int64_t(double(waited) * double(std::min(part, drew)) / double(drew));
        if (tally(*account, share)) {
            account->objectsInFrame_ += share;
            state.frameObjects += share;
        }
    }
}

void ScriptBudget::judgePeriod(int64_t now, int64_t precise) noexcept {
    if (state.periodBegan <= 0 || state.limit <= 0) return;
    // What its drawing waited on the driver is part of it.
    const int64_t period = now - state.periodBegan + state.lastWaited;
    // The calls and walks were timed on the precise clock; what the system gave other work in
    // the period it gave in them as often as between them, so each is that part of the period's
    // own run on the thread's clock.
    const int64_t elapsed = precise - state.periodPreciseBegan;
    if (elapsed > 0 && period < elapsed) {
        const double part = double(period) / double(elapsed);
        const auto scaled = [part](int64_t& ns) { ns = int64_t(double(ns) * part); };
        scaled(state.lastCalls);
        scaled(state.lastObjects);
        scaled(state.lastRan);
        for (Account* account : frameAccounts()) {
            scaled(account->inFrame_);
            scaled(account->objectsInFrame_);
        }
    }
    // The scripts' calls, and the engine's walks of their objects.
    const int64_t spent = std::min(state.lastCalls + state.lastObjects, period);
    const int64_t atSpeed = nanos(kAtSpeed);
    if (period < atSpeed) {
        state.slow = std::max<int64_t>(0, state.slow - period);
        if (state.slow == 0 && state.spanCost > 0) {
            ++state.span;
            state.spanCost = 0;
            state.spanRan = 0;
        }
        return;
    }
    // The engine's own part keeps it slow: stopping scripts would not bring it to speed.
    if (period - spent >= atSpeed) return;
    state.slow += spent;
    state.spanCost += spent;
    state.spanRan += state.lastRan;
    for (Account* account : frameAccounts()) {
        if (account->span_ != state.span) {
            account->span_ = state.span;
            account->slowCost_ = 0;
        }
        account->slowCost_ += account->inFrame_;
        account->recent_[account->nextRecent_] = account->inFrame_;
        account->nextRecent_ = uint8_t((account->nextRecent_ + 1) % 3);
    }
    if (state.slow >= nanos(state.limit)) stopCostliest(period - nanos(kSpeedAim), spent, state.lastRan);
}

void ScriptBudget::stopCostliest(int64_t excess, int64_t spent, int64_t ran) noexcept {
    std::vector<Account*>& listed = frameAccounts();
    // What stopped ones took of the frame goes with them; of one whose call was stopped, its
    // calls' part (its objects stay on the screen until it is stopped for slowness).
    int64_t saved = 0;
    for (const Account* account : listed)
        if (account->slowStopped_) saved += account->inFrame_;
        else if (account->ended_) saved += account->inFrame_ - account->objectsInFrame_;
    // The frame's list, about to be forgotten: the costliest first.
    std::sort(listed.begin(), listed.end(), [](const Account* a, const Account* b) {
        const int64_t x = a->cost(), y = b->cost();
        return x != y ? x > y : a->slowCost_ > b->slowCost_;
    });
    // What they ran, on the thread's clock, is that part of what the frame's calls took.
    const auto enough = [&] {
        return ran > 0 ? double(saved) * double(spent) >= double(excess) * double(ran) : saved >= excess;
    };
    std::vector<Account*> chosen;
    for (Account* account : listed) {
        if (enough() || account->cost() * kMostScripts < ran) break;
        if (account->slowStopped_ || account->slowCost_ * kMostScripts < state.spanRan) continue;
        // Closed already, it costs only what its objects do.
        if (account->ended_ && account->objectsInFrame_ * kMostScripts < ran) continue;
        try {
            chosen.push_back(account);
        } catch (...) {
            break;
        }
        account->slowStopped_ = true;
        saved += account->ended_ ? account->objectsInFrame_ : account->cost();
    }
    // Told one by one: a holder's closing may end other accounts, which leave the list.
    for (size_t i = 0; i < listed.size(); ++i) {
        Account* account = listed[i];
        if (std::find(chosen.begin(), chosen.end(), account) == chosen.end()) continue;
        chosen.erase(std::find(chosen.begin(), chosen.end(), account));
        // Read first: the holder's closing may end the account itself.
        const uint32_t mark = account->mark_;
        account->onSlowStop();
        if (mark != 0 && objectsGo) objectsGo(mark);
        i = size_t(-1);  // the list may have changed under the call: from its start again
    }
}

// Has the watchdog watch the innermost segment in place of `replaced` (ours, or none). Not
// allowed to fail: without the watchdog the counted clock reads still hold the limit.
void ScriptBudget::watch(uint64_t replaced) noexcept {
    state.generation = kUnwatched;
    try {
        Watchdog& w = *watchdog;
        const std::lock_guard<std::mutex> held(w.lock);
        if (w.watched != 0 && w.watched != replaced) return;  // another thread's
        w.watched = 0;
        if (state.deadline == kUnlimited) return;
        if (!w.running) startWatchdog(flagged);
        state.generation = w.watched = ++w.numbered;
        w.deadline = state.deadline;
        if (w.deadline < w.asleepUntil) w.wake.notify_one();
    } catch (...) {
    }
}

namespace {
void unwatch(uint64_t generation) {
    Watchdog& w = *watchdog;
    const std::lock_guard<std::mutex> held(w.lock);
    // The watchdog sleeps on until the old deadline and then finds nothing to flag.
    if (w.watched == generation) w.watched = 0;
}
}  // namespace

std::vector<ScriptBudget::Segment>& ScriptBudget::outerSegments() {
    static thread_local std::vector<Segment> outer;
    return outer;
}

ScriptBudget::Call::Call(const Limits& limits, Account* account) noexcept {
    // A walk of objects that calls script code: the call's time is the call's account's.
    if (state.depth == 0 && state.objectsOf != 0) {
        state.objectsResume = state.objectsOf;
        objectsNow(0);
    }
    if (state.depth > 0 && (account == nullptr || account == state.account)) {
        ++state.depth;
        ++state.calls;
        return;
    }
    const int64_t now = nowNs();
    const bool outermost = state.depth == 0;
    uint64_t replaced = kUnwatched;
    const int64_t precise = preciseNs();
    if (!outermost) {
        // The outer segment waits: its clock stops until this one ends.
        state.metering = metering;
        state.cpuPaused = precise;
        replaced = state.generation;
        try {
            outerSegments().push_back(state);
        } catch (...) {
            // No room to keep it: the call shares the outer segment after all.
            ++state.depth;
            ++state.calls;
            return;
        }
    }
    ++state.depth;
    static_cast<Segment&>(state) = Segment{};
    state.calls = 1;
    state.account = account;
    state.start = now;
    state.ranStart = precise;
    // What the frame's calls ran, for its slowness: a dispatch under way counts them with it.
    if (outermost) state.callRanBegan = state.frames > 0 && state.dispatchBegan == 0 ? precise : -1;
    state.workLeft = limits.work > 0 ? limits.work : kUnlimited;
    state.bytesLeft = limits.bytes;
    metering = limits.bytes > 0;
    if (limits.seconds > 0) {
        const int64_t span = nanos(limits.seconds);
        state.limit = limits.seconds;
        if (outermost && state.frames > 0) {
            // What the screen stood still, or this frame if more (a frame that began on another screen).
            const int64_t frame = spentInFrame(now);
            const int64_t used = std::max(frame, state.screenSpent + frame - state.screenFrom);
            state.capAt = now + span + nanos(frameGrace) - used;
        } else if (outermost) {
            state.capAt = kUnlimited;
        }
        state.ownDeadline = now + span - (account ? spentOf(*account) : 0);
        state.leastUntil = now + nanos(leastRun);
        state.deadline = deadlineOf(state);
        // The screen's time is spent (to within what the clock can tell, and a least run) and the
        // frame slow already: the call waits for a frame in time. A frame of play is slow on the
        // game thread's clock, as its slowness is judged; a load stands the game still as long as
        // it takes.
        const int64_t mark = nanos(slowFrame) * (state.overdue ? 2 : 1);
        if (now + coarseGrain() + nanos(leastRun) >= state.capAt &&
            (state.periodBegan > 0 ? threadPast(state.frameRanBegan + mark, precise) : now >= state.frameBegan + mark))
            state.stop = Stop::Frame;
        else if (state.leastUntil > state.capAt)
            startLeastRun(precise);
    } else if (outermost) {
        state.capAt = kUnlimited;
    }
    // Stopped for keeping the game slow: none of its calls runs again.
    if (account && account->slowStopped_) state.stop = Stop::Time;
    watch(replaced);
}

ScriptBudget::Call::~Call() {
    --state.depth;
    if (--state.calls > 0) return;
    const int64_t now = nowNs();
    const int64_t took = now - state.start;
    const int64_t ranNow = preciseNs();
    const int64_t ran = state.account ? ranNow - state.ranStart : 0;
    if (state.account) {
        state.account->spent_ += std::max<int64_t>(0, took - state.inner);
        tally(*state.account, std::max<int64_t>(0, ran - state.ranInner));
        if (blames(state.stop)) state.account->ended_ = true;
    }
    const uint64_t ended = state.generation;
    std::vector<Segment>& outer = outerSegments();
    if (state.depth == 0 || outer.empty()) {
        if (ended != kUnwatched) unwatch(ended);
        // Inside the game's dispatch the dispatch counts, the calls with it.
        if (state.frames > 0 && state.dispatchBegan == 0) state.frameSpent += took;
        if (state.depth == 0 && state.callRanBegan >= 0) {
            if (state.frames > 0 && state.dispatchBegan == 0) state.frameCalls += std::max<int64_t>(0, ranNow - state.callRanBegan);
            state.callRanBegan = -1;
        }
        static_cast<Segment&>(state) = Segment{};
        state.capAt = kUnlimited;
        metering = false;
        if (state.depth == 0 && state.objectsResume != 0) {
            const uint32_t resume = state.objectsResume;
            state.objectsResume = 0;
            objectsNow(resume);
        }
        return;
    }
    static_cast<Segment&>(state) = outer.back();
    outer.pop_back();
    metering = state.metering;
    // Its clock did not run while the inner segment did.
    state.inner += took;
    state.ranInner += ran;
    if (state.ownDeadline != kUnlimited) state.ownDeadline += took;
    if (state.leastUntil != kUnlimited) state.leastUntil += took;
    if (state.cpuStart >= 0) state.cpuStart += ranNow - state.cpuPaused;
    state.deadline = deadlineOf(state);
    watch(ended);
}

void ScriptBudget::raise(Stop stop) { throw Exception(text(stop)); }

// The sooner of the script's own limit and the screen's time, which cuts no call before its
// least run.
int64_t ScriptBudget::deadlineOf(const Segment& segment) noexcept {
    return std::min(segment.ownDeadline, std::max(state.capAt, segment.leastUntil));
}

// Past the deadline: the script's own limit, or the screen's time spent and the call past its
// least run, which blames the script that ran so long but not the engine's own call. A call the
// thread ran less than its least run goes on until it has (None).
ScriptBudget::Stop ScriptBudget::timeStop() noexcept {
    if (state.ownDeadline <= std::max(state.capAt, state.leastUntil)) return Stop::Time;
    // The screen's time ran out while the call ran: its least run starts now, on the thread's
    // clock, since the coarse clock's grain alone is longer than a least run.
    const int64_t precise = preciseNs();
    const int64_t thread = threadNs(precise);
    if (state.cpuStart < 0) state.cpuStart = thread;
    // Where it began is known now: no later than the thread's clock.
    if (state.cpuBounded) state.cpuStart = std::min(state.cpuStart, thread);
    state.cpuBounded = false;
    const int64_t ran = thread - state.cpuStart;
    if (ran < nanos(leastRun)) {
        state.leastUntil = precise + nanos(leastRun) - ran;
        state.deadline = deadlineOf(state);
        watch(state.generation);
        return Stop::None;
    }
    return state.account ? Stop::Time : Stop::Frame;
}

ScriptBudget::Stop ScriptBudget::settle() noexcept {
    if (state.workLeft < 0) return state.stop = Stop::Work;
    if (interrupted()) return state.stop = timeStop();  // None: the least run goes on
    if (state.untilClock <= 0) {
        state.untilClock = kClockEvery;
        return checkTime();
    }
    return Stop::None;
}

ScriptBudget::Stop ScriptBudget::checkTime() noexcept {
    if (state.depth == 0) return Stop::None;
    if (state.stop == Stop::None && (interrupted() || (state.deadline != kUnlimited && nowNs() > state.deadline)))
        state.stop = timeStop();
    return state.stop;
}

void ScriptBudget::stopForMemory() noexcept {
    if (state.depth == 0) return;
    metering = false;
    if (state.stop == Stop::None) state.stop = Stop::Memory;
}

void ScriptBudget::charge_bytes(size_t bytes) {
    if (bytes <= state.bytesLeft) {
        state.bytesLeft -= bytes;
        madeTotal += bytes;
        return;
    }
    // Thrown once: what unwinds and reports the error must not fail in its turn. A value made
    // while something else unwinds is not refused; the interpreters stop at their next step.
    metering = false;
    if (state.stop == Stop::None) state.stop = Stop::Memory;
    if (std::uncaught_exceptions() == 0) throw OutOfMemory();
}

}  // namespace runtime
