/*
 * Captures keep bare addresses, and entries() later turns each one into text, file and line
 * through Boost.Stacktrace.
 */
#include "runtime/CallStack.hpp"

#include <boost/stacktrace.hpp>

#include "runtime/Exception.hpp"

namespace runtime {

std::shared_ptr<const CallStack> CallStack::capture(int skip) {
    auto stack = std::make_shared<CallStack>();
    // One more than asked: this function's own frame.
    const boost::stacktrace::stacktrace taken(static_cast<std::size_t>(skip) + 1, 256);
    stack->frames_.reserve(taken.size());
    for (const boost::stacktrace::frame& f : taken) stack->frames_.push_back(f.address());
    return stack;
}

size_t CallStack::captureInto(const void** out, size_t max, int skip) noexcept {
    // One more than asked: this function's own frame.
    const size_t stored = boost::stacktrace::safe_dump_to(static_cast<std::size_t>(skip) + 1, out, max * sizeof(void*));
    // The dump ends with a null address that its returned count includes, so counting stops there:
    // with max 4, at most 3 addresses are reported.
    size_t n = 0;
    while (n < stored && n < max && out[n]) ++n;
    return n;
}

std::shared_ptr<const CallStack> CallStack::fromFrames(const void* const* frames, size_t count) {
    auto stack = std::make_shared<CallStack>();
    // Copied, so the caller's buffer need not outlive this call.
    stack->frames_.assign(frames, frames + count);
    return stack;
}

std::vector<StackEntry> CallStack::entries() const {
    std::vector<StackEntry> out;
    out.reserve(frames_.size());
    // Nothing is cached, so each call resolves every address again.
    for (const void* address : frames_) {
        const boost::stacktrace::frame f(address);
        StackEntry e;
        e.text = boost::stacktrace::to_string(f);
        e.file = f.source_file();
        e.line = static_cast<int>(f.source_line());
        out.push_back(std::move(e));
    }
    return out;
}

std::shared_ptr<const CallStack> stackOf(const std::exception_ptr& error) {
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            if (e.stack()) return e.stack();
        } catch (...) {
        }
    }
    // Reached for a null pointer, an Exception without a stack, or any other error. The 1 drops
    // stackOf's own frame, so the trace starts at its caller.
    return CallStack::capture(1);
}

}  // namespace runtime
