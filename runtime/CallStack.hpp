#pragma once
// A call stack taken at one moment (frame addresses only, so taking one is cheap), resolved
// to function names, source files and lines only when asked.

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace runtime {

struct StackEntry {
    std::string text;  // the frame as the resolver writes it (function, file, address)
    std::string file;  // empty when the frame has no source position
    int line = 0;
    bool hasPosition() const noexcept { return !file.empty() && line > 0; }
};

class CallStack {
public:
    // The caller's stack, innermost frame first; `skip` drops that many frames above the caller.
    static std::shared_ptr<const CallStack> capture(int skip = 0);

    // The caller's frame addresses into `out` (at most `max`), `skip` frames above the caller
    // dropped, without allocating or locking, so a signal handler may take them; how many.
    static size_t captureInto(const void** out, size_t max, int skip = 0) noexcept;
    static std::shared_ptr<const CallStack> fromFrames(const void* const* frames, size_t count);

    size_t size() const noexcept { return frames_.size(); }
    std::vector<StackEntry> entries() const;

private:
    std::vector<const void*> frames_;
};

// The stack an error was thrown with: a runtime::Exception carries the one taken where it was
// made; for any other error the stack of the caller stands in.
std::shared_ptr<const CallStack> stackOf(const std::exception_ptr& error);

}  // namespace runtime
