#pragma once
// Events a script host could not send because other scripts had spent the frame's time (or the
// load's): each is sent again, in order, before the host's next event, so a script misses none
// of its one-time events. An event the next frame sends anyway is only skipped.

#include <deque>
#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"

namespace tamblelua {

class PutOffEvents {
public:
    // Stands for the script file's own first run, put off before or while it ran.
    static constexpr const char* kLoad = "";
    // Sent every frame (onUpdate and the like): such an event is never kept.
    static bool everyFrame(const std::string& event);

    bool empty() const noexcept { return waiting_.empty(); }
    // Keeps an event that was put off or cut; one sent every frame is dropped.
    void keep(const std::string& event, const std::vector<runtime::Dynamic>& args);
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
            const Event next = waiting_.front();
            if (!send(next.name, next.args)) return false;
            waiting_.pop_front();
        }
        return true;
    }

    // Sends `event` through `send(event, args, later)` once the kept ones are sent, and keeps it
    // when it is put off in its turn (or waits behind kept ones put off again): then the answer
    // is `putOffAnswer`.
    template <class Send>
    runtime::Dynamic sendInTurn(const std::string& event, const std::vector<runtime::Dynamic>& args,
                                const runtime::Dynamic& putOffAnswer, Send&& send) {
        const bool caughtUp = empty() || sendKept([&](const std::string& e, const std::vector<runtime::Dynamic>& a) {
            bool later = false;
            send(e, a, later);
            return !later;
        });
        bool later = !caughtUp;
        runtime::Dynamic result = caughtUp ? send(event, args, later) : putOffAnswer;
        if (later) keep(event, args);
        return result;
    }

private:
    struct Event {
        std::string name;
        std::vector<runtime::Dynamic> args;
    };
    std::deque<Event> waiting_;
    bool sending_ = false;
};

}  // namespace tamblelua
