#include "runtime/ScriptOwner.hpp"

#include <exception>
#include <new>

#include "runtime/Exception.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/Trace.hpp"

namespace runtime {

constinit thread_local ScriptOwner* ScriptOwner::current = nullptr;
constinit ScriptOwner::AfterRun ScriptOwner::afterRun = nullptr;
constinit ScriptOwner::AfterMemoryStop ScriptOwner::afterMemoryStop = nullptr;
constinit ScriptOwner::OnClosed ScriptOwner::onClosed = nullptr;

ScriptOwner::ScriptOwner(std::string name, ScriptBudget::Limits limits)
    : name_(std::move(name)), limits_(limits) {
    memory_.onLetGo(&ScriptOwner::letGoForRoom, this);
}

void ScriptOwner::letGoForRoom(void* context, const std::string& why) {
    ScriptOwner& owner = *static_cast<ScriptOwner*>(context);
    const std::shared_ptr<ScriptOwner> keep = owner.weak_from_this().lock();
    // Stopped as by its own memory stop; one closed before still holds what it kept.
    const uint32_t mark = owner.account_.givenMark();
    try {
        owner.failed({why, true});
        owner.onLetGo();
    } catch (...) {
        owner.closed_ = true;  // closed all the same, its calls refused
    }
    // What it made on the screen (sprites, texts, their pictures and videos) goes with it.
    ScriptBudget::dropObjectsOf(mark);
}

ScriptOwner::~ScriptOwner() {
    if (current == this) current = nullptr;
}

void ScriptOwner::closeByGuard(const std::string& reason) {
    if (closed_) return;
    closed_ = true;
    // Held for the host's closing: it may drop the last host that holds this owner.
    const std::shared_ptr<ScriptOwner> keep = weak_from_this().lock();
    if (onClosed) onClosed(*this);
    onClosedByGuard(reason);
}

ScriptOwner::Link ScriptOwner::Link::toRunning() {
    Link link;
    if (current) {
        link.owner_ = current->weak_from_this();
        link.held_ = true;
    }
    return link;
}

bool ScriptOwner::guards(const Link& link) noexcept {
    if (link.empty()) return false;
    return !(ScriptBudget::open() && current && link.lock().get() == current);
}

void ScriptOwner::report(const std::string& text, bool) { RT_TRACE(Dynamic(text)); }

void ScriptOwner::traceFailure(const Link& link, const std::string& text, bool stopped) {
    if (const std::shared_ptr<ScriptOwner> owner = link.lock()) owner->tell(text, stopped);
    else RT_TRACE(Dynamic(text));
}

void ScriptOwner::tell(const std::string& text, bool stopped) { report(name_ + ": " + text, stopped); }

ScriptOwner::Failure ScriptOwner::describeFailure() {
    Failure out;
    try {
        throw;
    } catch (const Exception& e) {
        out.text = e.value().toString();
    } catch (const MemoryAccount::Refused& e) {
        out.text = e.what();  // the account's words
        out.stopped = true;
    } catch (const std::bad_alloc& e) {
        // The budget's cap, or the process's own: either way the script hoards.
        out.text = ScriptBudget::kMemoryText;
        out.stopped = true;
    } catch (const std::exception& e) {
        out.text = e.what();
    } catch (...) {
        out.text = "unknown error";
    }
    out.stopped = out.stopped || ScriptBudget::blames(ScriptBudget::stopped());
    return out;
}

void ScriptOwner::failed(const Failure& failure) {
    // Closed by the guard while the call ran: its stop was told then.
    if (closed_) return;
    tell(failure.text, failure.stopped);
    if (failure.stopped) closeByGuard(failure.text);
}

void ScriptOwner::OwnAccount::onSlowStop() noexcept {
    try {
        // Closed before for a stop in its call, it is told again: what it made is what goes now.
        if (owner_.closed_) owner_.tell(ScriptBudget::kSlowText, true);
        else owner_.failed({ScriptBudget::kSlowText, true});
    } catch (...) {
        // Nothing told: it is closed all the same, and its calls refused by its account.
        owner_.closed_ = true;
    }
}

}  // namespace runtime
