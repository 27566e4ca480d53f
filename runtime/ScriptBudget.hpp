#pragma once
// What one call from the game into script code may spend. The outermost call opens the budget;
// everything that runs inside it, however it nests (Lua, inline code, pattern and regular
// expression matching, host functions), shares it: the work counted by the interpreters and
// matchers, the time the call takes and the bytes it makes through the engine. Outside a
// script call the engine's own code pays one thread-local test where it makes values.
//
// Time is each script's own: a call opened for a script's account has what the account has
// left of the limit, and a call of another script nested in it (one script's function called
// from another's code) runs as a segment of its own, with its own work, bytes, stop and
// deadline, while the outer call's clock waits. Inside that, the time all calls hold the game
// still is one account per screen, its load included: the limit and a grace, summed over every
// script and every frame, whatever the count of scripts or calls. Once the screen has spent it,
// a call that runs longer than a short least run is stopped and blamed, and one that would
// begin after the frame turned slow is put off, which is no script's fault.
//
// The clock is read only every so many units, which a library call that counts little but runs
// long would outrun; so a watchdog thread also wakes at the innermost segment's deadline and
// flags it by its number, and the interpreters see the flag at their next counted unit.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace runtime {

class ScriptBudget {
public:
    // Frame: the screen's time was spent, by whichever scripts, and the frame is slow already
    // (or the engine's own call ran its least run); it blames nobody.
    enum class Stop : uint8_t { None, Work, Time, Memory, Frame };

    static constexpr const char* kWorkText = "script ran too long (instruction limit reached)";
    static constexpr const char* kTimeText = "script ran too long (time limit reached)";
    static constexpr const char* kMemoryText = "not enough memory";
    static constexpr const char* kFrameText = "script call put off: the frame's time was spent";
    // A script's start (its parse, first run and create event) that is put off waits for no
    // later frame: the script is not run at all, so a load holds the game still once, however
    // many scripts it starts.
    static constexpr const char* kLoadText = "script not run: the load's time was spent";
    // A script among the costliest of those that kept the game below five frames a second for
    // the limit in all.
    static constexpr const char* kSlowText = "script ran too long (it kept the game below five frames a second)";
    static const char* text(Stop stop) noexcept;
    // A stop the script brought on itself: its owner is closed for it.
    static constexpr bool blames(Stop stop) noexcept { return stop != Stop::None && stop != Stop::Frame; }

    struct Limits {
        int64_t work = 0;     // units (a Lua instruction, an inline step, a matching step); <= 0: none
        double seconds = 0;   // <= 0: none
        size_t bytes = 0;     // made through the engine; 0: none
    };

    // The time one script's calls have spent of the limit. Frames the game draws in good time
    // give it back, and so does the engine's own part of a slow frame; so only a script whose
    // calls keep the game below a few frames a second for the limit in all runs out.
    //
    // Its calls also count toward the screen's slowness: see `kAtSpeed`. Stopped for it, the
    // account refuses every later call, and its holder hears of it at once.
    class Account {
    public:
        Account() noexcept = default;
        virtual ~Account();
        Account(const Account&) = delete;
        Account& operator=(const Account&) = delete;
        // Seconds spent and not given back yet.
        double spent() const noexcept;
        // Stopped among the costliest of the scripts that kept the game slow.
        bool slowStopped() const noexcept { return slowStopped_; }
        // What marks the objects its script makes (see `Objects`); 0 where none can be given.
        uint32_t mark() noexcept;
        // The mark given so far (0: none yet), without giving one.
        uint32_t givenMark() const noexcept { return mark_; }
        // The account whose objects carry `mark`; null once it is gone.
        static Account* marked(uint32_t mark) noexcept;

    protected:
        // Between frames, outside any call, as the account is stopped for slowness.
        virtual void onSlowStop() noexcept {}

    private:
        friend class ScriptBudget;
        int64_t spent_ = 0;     // ns
        int64_t forgiven_ = 0;  // the thread's forgiven time when last read
        uint64_t frame_ = 0;    // the frame its calls last ran in
        int64_t inFrame_ = 0;   // ns its calls ran (on the thread's clock) in that frame
        uint64_t span_ = 0;     // the slow span `slowCost_` belongs to
        int64_t slowCost_ = 0;  // ns its calls took in the span's slow frames
        // What its calls took of the last three slow frames it ran in, and where the next goes:
        // their middle is its cost, which neither a frame slow once nor a call the system set
        // aside for a while makes.
        int64_t recent_[3] = {};
        uint8_t nextRecent_ = 0;
        uint32_t mark_ = 0;     // 0: no objects marked as its yet
        int64_t objectsInFrame_ = 0;  // of `inFrame_`, what the engine's walks of its objects took
        bool ended_ = false;  // a call of it was stopped, so its script is closed
        bool slowStopped_ = false;
        int64_t cost() const noexcept;
    };

    // A frame whose period (from its start to the next one's, on the game thread's clock: what
    // it cost the game, whatever else the machine ran meanwhile) is this long or longer plays below
    // five frames a second; when the scripts' calls took enough of it that it would have played
    // at speed without them, they took it: that time adds up over the screen, and frames at speed
    // give theirs back. Once it reaches the limit, the scripts whose calls cost the recent slow
    // frames most (see `Account::cost`) are stopped, the costliest first, until what they cost
    // brings the last one to `kSpeedAim`, what scripts stopped in their calls took counted as
    // gone; so do further slow frames while it stays there. A script whose cost is under one in
    // `kMostScripts` of the frame's calls, or of the slow span's, is never stopped for it: so
    // many scripts do not run at once, and a frame slow for the engine's own part, or a script
    // slow once, stops no bystander.
    static constexpr double kAtSpeed = 0.2;  // seconds
    static constexpr double kSpeedAim = 0.15;
    static constexpr int kMostScripts = 500;

    // Past the limit, what the calls of one screen may hold the game still before each further
    // call has only its least run: with the least runs of the most scripts that run at once
    // (500) and their stopping, the limit and a second in all.
    static double frameGrace;  // seconds
    static constexpr double kDefaultFrameGrace = 0.25;
    // A frame that takes this long or longer is slow: it gives back only the engine's part, and
    // the time its calls took is the screen's stand-still. Once the screen's time is spent, no
    // call begins past this much of the frame.
    static double slowFrame;  // seconds
    static constexpr double kDefaultSlowFrame = 0.25;
    // Once the screen's time is spent, what a call runs (on the thread's own clock, so time the
    // system gave others does not count) before it is stopped as a runaway: far more than a
    // script's event takes, little enough that the most scripts that run at once (500) running
    // away together cost half a second more.
    static double leastRun;  // seconds
    static constexpr double kDefaultLeastRun = 0.001;

    // Held for one call from the game for `account`'s script (null: a call of no script's). A
    // call nested in an open one of the same account, or of none, shares its budget.
    class Call {
    public:
        explicit Call(const Limits& limits, Account* account = nullptr) noexcept;
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
    };

    // Held by the game loop around one frame (its input included): the calls in it are what a
    // slow frame was slow for, and what they took of a slow frame is the screen's stand-still.
    class Frame {
    public:
        Frame() noexcept : Frame(true) {}
        ~Frame();
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;

        class Loading;

    private:
        // `play`: a frame of the screen's play, whose period is judged for slowness.
        explicit Frame(bool play) noexcept;
    };

    // The engine's own update and drawing of the objects a script made is a cost of that
    // script's to the frame, beside its calls: held by a walk over objects (a group's update or
    // draw), it counts the time from an object of one script's to the next object of another's
    // (or of the game's) with the first one's account, as its calls count. The clocks are read
    // only where the maker changes, so a million objects of one script in a row cost two reads
    // however deeply its groups nest; a walk inside a script's call is that call's time.
    class Objects {
    public:
        Objects() noexcept : entry_(state.objectsOf) {}
        ~Objects() {
            if (state.objectsOf != entry_) [[unlikely]]
                objectsNow(entry_);
        }
        Objects(const Objects&) = delete;
        Objects& operator=(const Objects&) = delete;
        // The walk is at an object whose maker's mark is `mark` (0: the game's).
        void at(uint32_t mark) noexcept {
            if (mark != state.objectsOf && state.depth == 0) [[unlikely]]
                objectsNow(mark);
        }

    private:
        uint32_t entry_;
    };
    // The walks are at a script's object now: a walk inside it tells each member's maker, even
    // where none of its members is a script's.
    static bool atScriptsObjects() noexcept { return state.objectsOf != 0; }

    // Held by the game around its drawing of a frame. The driver's own threads draw what the frame
    // gave them while this thread waits, which its clock does not see: what the wait took (at most
    // what the other threads ran meanwhile, so time the machine gave other work does not count)
    // is the frame's too, and each script's part of it is its part of the drawing's own time
    // here (the walks of its objects: its cameras' trees), counted with what its objects cost.
    class Drawing {
    public:
        Drawing() noexcept;
        ~Drawing();
        Drawing(const Drawing&) = delete;
        Drawing& operator=(const Drawing&) = delete;

    private:
        bool counts_;
        int64_t began_ = 0, ranBegan_ = 0, othersBegan_ = 0;
    };

    // Run between frames for an account stopped for slowness that marked objects: what the
    // script made goes from the screen, since the engine's walks of it keep the game slow.
    using ObjectsGo = void (*)(uint32_t mark);
    static void onObjectsGo(ObjectsGo go) noexcept { objectsGo = go; }
    // The same for a script let go to make room in the memory account: what it made holds
    // memory the account counts for it.
    static void dropObjectsOf(uint32_t mark) noexcept {
        if (mark != 0 && objectsGo) objectsGo(mark);
    }

    // Held by the game around its dispatch of one event to its scripts: what it spends on their
    // behalf between the calls (arguments, lookups, keeping what is put off) stands the game
    // still as the calls do, so many tiny calls spend the screen's time as one long call would.
    class Dispatch {
    public:
        Dispatch() noexcept;
        ~Dispatch();
        Dispatch(const Dispatch&) = delete;
        Dispatch& operator=(const Dispatch&) = delete;

    private:
        bool counts_;  // the outermost, inside a frame
    };

    // Held while the game sends an event it sends every frame (onUpdate and the like) that was
    // put off the last time: it is put off again only past twice the frame's slow mark, so no
    // script's every-frame event is put off for good while others' run; past the screen's time
    // each call still has its least run only.
    class Overdue {
    public:
        explicit Overdue(bool on) noexcept : outer_(state.overdue) { state.overdue = on; }
        ~Overdue() { state.overdue = outer_; }
        Overdue(const Overdue&) = delete;
        Overdue& operator=(const Overdue&) = delete;

    private:
        bool outer_;
    };

    // The calls of the frame under way (the game's dispatches to them included) ran its slow
    // mark on the thread's clock, outside a load and a script call: an event that can wait for a later frame waits,
    // so a flood of short calls holds no frame long, whatever is left of the screen's time.
    static bool frameFull() noexcept;

    // The game made a new screen: its calls start a stand-still account of their own. A load
    // outside any frame is one of its own too.
    static void newScreen() noexcept;

    // Run on the watchdog's thread when the innermost segment outlives its deadline, while that
    // segment is still open: each asks its interpreter to look at the budget at its next step,
    // and must be safe to run beside the script.
    using Interrupt = void (*)();
    static void onInterrupt(Interrupt interrupt);

    static bool open() noexcept { return state.depth > 0; }
    // Script calls open on this thread now, one inside another.
    static int depth() noexcept { return state.depth; }
    // The account of the innermost open segment (null outside a call, or for no script's).
    static Account* account() noexcept { return state.depth > 0 ? state.account : nullptr; }
    // Counts work done; the clock is read every `kClockEvery` units, and the watchdog's flag at
    // every one. Answers why the call must stop (sticky until its segment ends), or None.
    static Stop charge(int64_t units) noexcept {
        if (state.depth == 0) return Stop::None;
        if (state.stop != Stop::None) return state.stop;
        state.workLeft -= units;
        state.untilClock -= units;
        if (state.workLeft < 0 || state.untilClock <= 0 || interrupted()) [[unlikely]]
            return settle();
        return Stop::None;
    }
    // What an engine loop over a script's input pays per item: one call can start a loop as long
    // as its input, which the interpreters count as a single step. Past the budget it raises
    // the budget's error (a runtime::Exception), as a long script would end.
    static void spend(int64_t units) {
        const Stop stop = charge(units);
        if (stop != Stop::None) [[unlikely]]
            raise(stop);
    }
    [[noreturn]] static void raise(Stop stop);
    // The watchdog found the innermost segment past its deadline: one load, for code that
    // counts its own steps and looks at the budget only now and then.
    static bool interrupted() noexcept { return flagged.load(std::memory_order_relaxed) == state.generation; }
    static constexpr int64_t kClockEvery = int64_t(1) << 14;
    // Reads the clock now.
    static Stop checkTime() noexcept;
    static Stop stopped() noexcept { return state.depth > 0 ? state.stop : Stop::None; }
    // The innermost call was put off (or, of no script's, cut) because the screen's time was
    // spent: it is to run again later, if it is worth it, and nobody is to blame.
    static bool putOff() noexcept { return stopped() == Stop::Frame; }
    // Work units left (about INT64_MAX without a work limit or outside a call).
    static int64_t workLeft() noexcept { return state.depth > 0 ? state.workLeft : kUnlimited; }
    // What script calls on this thread made through the engine in all, as `made` counted it:
    // an upper bound of what they can have kept since a given moment.
    static uint64_t madeInAll() noexcept { return madeTotal; }
    // The game thread's clock is a kernel call, read where the rules are judged: at a frame's
    // start, and where a bound on the precise clock can no longer tell a frame's slow mark or a
    // call's least run apart from it. What this thread read of it so far.
    static uint64_t threadClockReads() noexcept { return threadReads; }

    // Counts `bytes` the call makes. The first time past the cap this throws `OutOfMemory`;
    // from then on the call is stopped and the interpreters end it at their next step.
    static void made(size_t bytes) {
        if (metering) [[unlikely]]
            charge_bytes(bytes);
    }
    // Something the running call asked the engine to make was refused for want of memory (it
    // does not fit a bound of the engine's own): the call is stopped as by its own byte cap, and
    // the interpreters end it at their next step. Nothing is thrown; outside a call it does nothing.
    static void stopForMemory() noexcept;
    struct OutOfMemory : std::bad_alloc {
        const char* what() const noexcept override { return kMemoryText; }
    };

private:
    static constexpr int64_t kUnlimited = INT64_MAX;
    static constexpr uint64_t kUnwatched = UINT64_MAX;  // a number the watchdog never flags
    // What one script's run of nested calls has (the calls sharing it, its stop, its limits).
    struct Segment {
        int calls = 0;
        Stop stop = Stop::None;
        bool metering = false;  // the flag of an outer segment while an inner one runs
        int64_t workLeft = kUnlimited;
        int64_t untilClock = kClockEvery;
        int64_t deadline = kUnlimited;     // coarse monotonic clock, ns: see `deadlineOf`
        int64_t ownDeadline = kUnlimited;  // where its account's time runs out
        int64_t leastUntil = kUnlimited;   // its least run, which the screen's spent time cannot cut
        int64_t cpuStart = -1;             // the thread's clock where its least run began (-1: not yet)
        bool cpuBounded = false;           // `cpuStart` is a bound, from no read of its own yet
        int64_t cpuPaused = 0;             // the precise clock when an inner segment began
        size_t bytesLeft = 0;
        uint64_t generation = kUnwatched;  // its number with the watchdog
        Account* account = nullptr;
        int64_t start = 0;
        int64_t inner = 0;  // ns spent in segments nested in it
        // The same on the precise clock: what the calls cost the frame, told apart from what
        // others cost it, is often far under the coarse clock's grain. The frame's period on the
        // thread's clock takes out what the system gave other threads (see `judgePeriod`).
        int64_t ranStart = 0;
        int64_t ranInner = 0;
    };
    // Scripts run on the main thread; a worker's own values are never counted.
    struct State : Segment {
        int depth = 0;                    // calls open, all segments
        int frames = 0;                   // frame scopes held
        int64_t frameBegan = 0;           // when the outermost frame scope began
        int64_t frameRanBegan = 0;        // the same on the thread's clock
        int64_t frameSpent = 0;           // ns the frame's ended outermost calls (or dispatches) took
        int64_t dispatchBegan = 0;        // when the game's open dispatch began (0: none)
        int loading = 0;                  // loads under way
        int64_t capAt = kUnlimited;       // when the screen's time is spent, for the open calls
        int64_t forgiven = 0;             // ns given back to every account so far
        int64_t screenSpent = 0;          // ns the screen's slow frames' calls took
        int64_t screenFrom = 0;           // of `frameSpent`, what an earlier screen's calls took
        bool overdue = false;             // an every-frame event put off the last time is under way
        // The screen's slowness (see `kAtSpeed`).
        uint64_t frameNumber = 0;         // outermost frames begun
        int64_t periodBegan = 0;          // the thread's clock when the frame judged next began (0: none)
        int64_t periodPreciseBegan = 0;   // the same on the precise clock
        int64_t frameFullAt = 0;          // the precise clock before which the frame is not full (-1: full)
        int64_t threadLast = 0;           // the thread's clock at its last read
        int64_t threadLastAt = 0;         // the precise clock then (0: never read)
        int64_t frameCalls = 0;           // of `frameSpent`, what they ran on the precise clock
        int64_t lastCalls = 0;            // the same for the last ended frame
        int64_t dispatchRanBegan = 0;     // the precise clock when the open dispatch began
        int64_t callRanBegan = -1;        // the same for the open outermost call (-1: not counted)
        int64_t slow = 0;                 // ns slow frames' calls took, less what frames at speed gave back
        uint64_t span = 1;                // the run of slow frames `slow` counts (new when it empties)
        int64_t spanCost = 0;             // ns the span's slow frames' calls took in all
        // The same on the precise clock, as the accounts count theirs: a script's part of what
        // all of them ran.
        int64_t frameRan = 0;             // ns the frame's calls of accounts and walks ran
        int64_t lastRan = 0;              // the same for the last ended frame
        int64_t spanRan = 0;              // the span's slow frames' in all
        double limit = 0;                 // seconds: the time limit of the last call that had one
        // The walks of scripts' objects (see `Objects`).
        uint32_t objectsOf = 0;           // the maker whose objects the walks are at (0: the game's)
        int64_t objectsSince = -1;        // the precise clock when they came to them (-1: not counted)
        uint32_t objectsResume = 0;       // the maker a script call at depth 0 broke off the count of
        int64_t frameObjects = 0;         // ns the frame's walks of scripts' objects ran
        int64_t lastObjects = 0;          // the same for the last ended frame
        // The frame's drawing (see `Drawing`).
        int64_t frameWaited = 0;          // ns its drawing waited on the driver's threads
        int64_t lastWaited = 0;           // the same for the last ended frame
    };
    // The segments an inner one interrupts, innermost last.
    static std::vector<Segment>& outerSegments();
    static void watch(uint64_t replaced) noexcept;
    static Stop settle() noexcept;
    static Stop timeStop() noexcept;
    static int64_t deadlineOf(const Segment& segment) noexcept;
    // What the frame's calls and dispatches took so far, the open dispatch's included.
    static int64_t spentInFrame(int64_t now) noexcept;
    // The same on the thread's clock, which the frame's slowness is judged on.
    static int64_t ranInFrame(int64_t preciseNow) noexcept;
    static int64_t spentOf(Account& account) noexcept;
    static void charge_bytes(size_t bytes);
    // An account's call took `ns` of the frame under way.
    // False where it is not counted (outside a frame, in a load, no room to list the account).
    static bool tally(Account& account, int64_t ns) noexcept;
    // At a frame's start: the one before it, from its start to now.
    static void judgePeriod(int64_t now, int64_t precise) noexcept;
    // Stops what took `excess` of the frame judged, whose calls took `spent` (and ran `ran` on
    // the thread's clock).
    static void stopCostliest(int64_t excess, int64_t spent, int64_t ran) noexcept;
    static void forgetFrame() noexcept;
    static std::vector<Account*>& frameAccounts();
    // The walks came to `mark`'s objects: the time since the last change goes to the last maker.
    static void objectsNow(uint32_t mark) noexcept;
    static constinit ObjectsGo objectsGo;
    static constinit thread_local State state;
    static constinit thread_local bool metering;
    static constinit thread_local uint64_t madeTotal;
    static constinit thread_local uint64_t threadReads;
    // The thread's clock read now (`at` on the precise clock), counted and kept.
    static int64_t threadNs(int64_t at) noexcept;
    // Whether the thread's clock reached `target` (to within `kThreadGrain`), read only where the
    // last read and the precise clock since cannot tell.
    static bool threadPast(int64_t target, int64_t at) noexcept;
    // A least run begins at `at` (on the precise clock).
    static void startLeastRun(int64_t at) noexcept;
    static constexpr int64_t kThreadGrain = 100'000;  // ns
    // The number of the segment the watchdog found past its deadline (0: none yet).
    static constinit std::atomic<uint64_t> flagged;
};

// Held while a new state (or a script) loads: the load stands still as a frame does, inside the
// frame that loads it and on its screen's account or, outside the game's frames, as a frame and a
// screen of its own.
class ScriptBudget::Frame::Loading {
public:
    // Not a frame of the screen's play: its period is not judged for slowness.
    Loading() noexcept;
    ~Loading();
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;

private:
    Frame frame_{false};
};

}  // namespace runtime
