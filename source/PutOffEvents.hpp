#pragma once
// Events a script host could not send because other scripts had spent the frame's time (or the
// load's): each is sent again, in order, before the host's next event, so a script misses none
// of its one-time events. An event the next frame sends anyway is only skipped, and so is one
// the script has no function for. What waits is bounded per script and counted in the game's
// memory account until it is sent or the host ends; past either, events are dropped, and the
// script's first drop is traced. An event sent every frame is never kept: put off, it is owed,
// and runs in a later frame ahead of what waits, however full that frame (within twice its slow
// mark), so none of a script's every-frame events is put off for good. A script's first put-off
// is traced too.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/MemoryAccount.hpp"

namespace tamblelua {

class PutOffEvents {
public:
    // Stands for the script file's own first run, put off before or while it ran.
    static constexpr const char* kLoad = "";
    // Far above what waits in ordinary play (the events of the few frames a slow neighbour
    // holds the game): past it, a mod's scripts times its chart's events would wait unbounded.
    static constexpr size_t kMostKept = 4096;
    // Sent every frame (onUpdate and the like): such an event is never kept.
    static bool everyFrame(const std::string& event) { return everyFrameSlot(event) >= 0; }
    // Its place among the every-frame events, or -1 for any other.
    static int everyFrameSlot(const std::string& event);
    static constexpr int kEveryFrameEvents = 4;

    // `script` names the host in the trace line of a drop.
    explicit PutOffEvents(std::string script = {}) : script_(std::move(script)) {}

    bool empty() const noexcept { return waiting_.empty(); }
    size_t size() const noexcept { return waiting_.size(); }
    // What the account holds for the events waiting (and the one being sent).
    int64_t bytes() const noexcept { return held_.bytes(); }
    // Keeps an event that was put off or cut; one sent every frame is dropped, and so is one
    // past the bound or the account.
    void keep(const std::string& event, const std::vector<runtime::Dynamic>& args);
    // The host ended: what waits is dropped and given back.
    void clear() noexcept;
    // The every-frame event of `slot` was put off (owed), or sent (paid).
    void owe(int slot);
    void paid(int slot) noexcept {
        if (slot >= 0) owed_[size_t(slot)] = false;
    }
    bool owes(int slot) const noexcept { return slot >= 0 && owed_[size_t(slot)]; }

    // Sends the kept events in order through `send(event, args)`, which answers false when the
    // event was put off again: it and those after it wait on. True when none waits any more.
    template <class Send>
    bool sendKept(Send&& send) {
        // An event that one being sent sets off waits behind the rest.
        if (sending_) return waiting_.empty();
        sending_ = true;
        struct Done {
            bool& sending;
            ~Done() { sending = false; }
        } const done{sending_};
        while (!waiting_.empty()) {
            // Taken out while it runs: the host may end meanwhile, and events it sets off queue
            // behind. Counted until it is sent.
            Event next = std::move(waiting_.front());
            waiting_.pop_front();
            if (!send(next.name, next.args)) {
                waiting_.push_front(std::move(next));
                return false;
            }
            held_.set(held_.bytes() - next.bytes);
        }
        return true;
    }

    // Put off once in a frame, the host's events are put off for the rest of it: then `event`
    // is kept (when `handles(event)`) or dropped at once, and the answer is true. Many events
    // cost a lookup each, not a call that would be refused.
    template <class Handles>
    bool putOffNow(const std::string& event, const std::vector<runtime::Dynamic>& args, Handles&& handles) {
        if (blockedIn_ == 0 || blockedIn_ != frameNow() || everyFrame(event)) return false;
        // Full and told already: nothing is kept or said.
        if (!(told_ && waiting_.size() >= kMostKept) && handles(event)) keep(event, args);
        return true;
    }

    // Sends `event` through `send(event, args, later)` once the kept ones are sent, and keeps it
    // when it is put off in its turn (`send` sets `later` only for an event the script has a
    // function for) or waits behind kept ones put off again and `handles(event)`: then the
    // answer is `putOffAnswer`.
    template <class Send, class Handles>
    runtime::Dynamic sendInTurn(const std::string& event, const std::vector<runtime::Dynamic>& args,
                                const runtime::Dynamic& putOffAnswer, Send&& send, Handles&& handles) {
        if (putOffNow(event, args, handles)) return putOffAnswer;
        const uint64_t frame = frameNow();
        // Here only an every-frame event comes while the host's events are put off: it goes ahead.
        const bool blocked = blockedIn_ != 0 && blockedIn_ == frame;
        const bool caughtUp =
            empty() || (!blocked && sendKept([&](const std::string& e, const std::vector<runtime::Dynamic>& a) {
                bool later = false;
                send(e, a, later);
                return !later;
            }));
        bool later = false;
        runtime::Dynamic result = caughtUp || everyFrame(event) ? send(event, args, later) : putOffAnswer;
        if (!caughtUp || later) blockedIn_ = frame;
        if (later || (!caughtUp && handles(event))) keep(event, args);
        return result;
    }

private:
    struct Event {
        std::string name;
        std::vector<runtime::Dynamic> args;
        int64_t bytes = 0;  // what the account holds for it
    };
    void dropped(const std::string& why);
    void putOff();
    // The frame under way (0 outside the game's frames).
    static uint64_t frameNow() noexcept;
    std::string script_;
    std::deque<Event> waiting_;
    runtime::MemoryAccount::Share held_{runtime::MemoryAccount::Kind::Events};
    bool sending_ = false;
    bool told_ = false;  // a drop was traced
    bool toldPutOff_ = false;
    bool owed_[kEveryFrameEvents] = {};
    uint64_t blockedIn_ = 0;  // the frame an event of the host was last put off in
};

}  // namespace tamblelua
