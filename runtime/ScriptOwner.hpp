#pragma once
// What owns script code: one script file's host. Function values that script code makes keep a
// link to the owner whose code ran when they were made, so that the engine or another script,
// calling one later (a timer's, a tween's, a signal listener, a stored function, a host
// function a script replaced), runs it under that owner's guard: its budget and time account,
// a protected call, and the owner closed when the guard had to stop it.

#include <memory>
#include <string>

#include "runtime/Dynamic.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/ScriptBudget.hpp"

namespace runtime {

class ScriptOwner : public std::enable_shared_from_this<ScriptOwner> {
public:
    ScriptOwner(std::string name, ScriptBudget::Limits limits);
    virtual ~ScriptOwner();
    ScriptOwner(const ScriptOwner&) = delete;
    ScriptOwner& operator=(const ScriptOwner&) = delete;

    const std::string& name() const noexcept { return name_; }
    const ScriptBudget::Limits& limits() const noexcept { return limits_; }
    // Closed by the guard: none of its held functions runs again.
    bool closed() const noexcept { return closed_; }
    // After a stop (work, time, memory, nesting): the owner's code would be stopped again every
    // time it runs. The host closes itself once; later calls do nothing.
    void closeByGuard(const std::string& reason);

    // The owner whose code runs on this thread now, or null.
    static ScriptOwner* running() noexcept { return current; }
    // The mark of the running owner's account, that the objects its code makes carry, so the
    // engine's walks of them count with its calls (0: none runs).
    static uint32_t runningMark() noexcept { return current ? current->account_.mark() : 0; }
    // Makes `owner` the running one while it lives (null: none).
    class Running {
    public:
        explicit Running(ScriptOwner* owner) noexcept
            : outer_(current), holding_(owner ? &owner->memory_ : nullptr) {
            current = owner;
        }
        ~Running() { current = outer_; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        ScriptOwner* outer_;
        MemoryAccount::Holding holding_;  // what its code counts is its own
    };

    // What a function value keeps of the owner running when it was made: not the owner itself,
    // which goes with its host. A link made while no owner ran is empty.
    class Link {
    public:
        Link() = default;
        explicit Link(const std::shared_ptr<ScriptOwner>& owner) : owner_(owner), held_(owner != nullptr) {}
        static Link toRunning();
        bool empty() const noexcept { return !held_; }
        std::shared_ptr<ScriptOwner> lock() const noexcept { return owner_.lock(); }

    private:
        std::weak_ptr<ScriptOwner> owner_;
        bool held_ = false;
    };

    // Whether a held function of `link`'s owner called now runs under the owner's own guard:
    // always, unless it is the running owner's own, called from its own open call.
    static bool guards(const Link& link) noexcept;

    // Traces a failure of the linked owner's code with its name ("<name>: <text>").
    static void traceFailure(const Link& link, const std::string& text, bool stopped = false);

    // One call from the engine or another script's code into a held function of `link`'s
    // owner. Made where no owner ran, it just runs, and errors pass on as they always did; so
    // does the running owner's own function inside its open call, which shares that call.
    // Otherwise it runs under the owner's limits and time account, as the running owner, in a
    // budget segment of its own, and answers null at once for a closed or gone owner: an error
    // of any kind is traced with the owner's name, and a stop of the guard (the budget's, or
    // one `stoppedByGuard()` tells of after the failure) closes the owner, as does a budget's
    // stop the body kept to itself. The caller sees neither: the answer after a failure, or
    // when the frame's time was spent (nobody's fault, nothing traced), is null.
    template <class Body, class Stopped>
    static Dynamic callHeld(const Link& link, Body&& body, Stopped&& stoppedByGuard) {
        if (!guards(link)) return body();
        const std::shared_ptr<ScriptOwner> owner = link.lock();
        if (!owner || owner->closed()) return Dynamic();
        Failure failure;
        {
            const Entry entry(*owner);
            if (ScriptBudget::putOff()) return Dynamic();
            try {
                Dynamic out = body();
                if (afterRun) afterRun();
                // A stop that something inside kept to itself stops the owner all the same.
                if (!ScriptBudget::blames(ScriptBudget::stopped())) return ScriptBudget::putOff() ? Dynamic() : out;
                failure = {ScriptBudget::text(ScriptBudget::stopped()), true};
            } catch (...) {
                if (ScriptBudget::putOff()) return Dynamic();
                failure = describeFailure();
                failure.stopped = failure.stopped || stoppedByGuard();
            }
            if (afterMemoryStop && ScriptBudget::stopped() == ScriptBudget::Stop::Memory)
                failure.text += afterMemoryStop();
        }
        owner->failed(failure);
        return Dynamic();
    }

    // What the owner's code holds in the memory account.
    MemoryAccount::Holder& memory() noexcept { return memory_; }
    const MemoryAccount::Holder& memory() const noexcept { return memory_; }
    // What the owner's calls have spent of their time limit.
    ScriptBudget::Account& account() noexcept { return account_; }

    // Run after each held function's body, inside its guard, as a part of it: the count of
    // what script code keeps past its calls, which may throw its refusal as the body may.
    using AfterRun = void (*)();
    static void setAfterRun(AfterRun run) noexcept { afterRun = run; }
    // Run after a held function was stopped for memory, inside its guard: gives back what script
    // code kept since the last count, and answers what it let go, told after the stop's text.
    using AfterMemoryStop = std::string (*)();
    static void setAfterMemoryStop(AfterMemoryStop run) noexcept { afterMemoryStop = run; }
    // Run when the guard closes an owner: its held functions never run again, so what they keep
    // (an inline function's captured values) can go now.
    using OnClosed = void (*)(const ScriptOwner& owner);
    static void setOnClosed(OnClosed run) noexcept { onClosed = run; }

protected:
    // Shows a failure of the owner's code; a stop is told even where errors are not.
    virtual void report(const std::string& text, bool stopped);
    // The host's own closing after a guard's stop, once.
    virtual void onClosedByGuard(const std::string& reason) { (void)reason; }
    // The account let go of what the owner holds to make room (between frames, no script's
    // code running): the owner is closed by then; the host frees what it keeps for it.
    virtual void onLetGo() {}

private:
    struct Failure {
        std::string text;
        bool stopped = false;
    };
    // The budget of the call and the owner running, held while a held function runs.
    struct Entry {
        explicit Entry(ScriptOwner& owner) : budget(owner.limits(), &owner.account()), running(&owner) {}
        ScriptBudget::Call budget;
        Running running;
    };
    // The exception being handled, as text, and whether it was a stop (read while the call's
    // budget is still open).
    static Failure describeFailure();
    void failed(const Failure& failure);
    static void letGoForRoom(void* owner, const std::string& why);
    void tell(const std::string& text, bool stopped);

    // Stopped for keeping the game slow, between frames: the owner is told and closed as after
    // a stop in its call.
    class OwnAccount final : public ScriptBudget::Account {
    public:
        explicit OwnAccount(ScriptOwner& owner) noexcept : owner_(owner) {}

    private:
        void onSlowStop() noexcept override;
        ScriptOwner& owner_;
    };

    std::string name_;
    ScriptBudget::Limits limits_;
    OwnAccount account_{*this};
    bool closed_ = false;
    MemoryAccount::Holder memory_;
    static constinit thread_local ScriptOwner* current;
    static constinit AfterRun afterRun;
    static constinit AfterMemoryStop afterMemoryStop;
    static constinit OnClosed onClosed;
};

}  // namespace runtime
