#pragma once
// Catches every trace line while it is on, and gives the trace hook back when it goes: the
// one way fixtures read what the code under test reported.

#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/Trace.hpp"

namespace bmtest {

// One trace call as a line: the message, then each custom parameter after a ",".
inline std::string traceLine(runtime::Args a) {
    std::string line = a.empty() ? std::string() : a[0].toString();
    if (a.size() > 1 && a[1].isRecord()) {
        const runtime::Dynamic params = a[1].rec().get("customParams");
        if (params.isArray())
            for (const runtime::Dynamic& p : params.arr().items) line += "," + p.toString();
    }
    return line;
}

// True when some line holds the text.
inline bool anyLineHas(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& t : lines)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

class TraceCapture {
public:
    // Message: the first argument only; WithParams: as traceLine gives it.
    enum class Lines { Message, WithParams };

    explicit TraceCapture(std::vector<std::string>& into, Lines kind = Lines::WithParams)
        : previous_(runtime::traceHook()) {
        runtime::setTraceHook(runtime::Dynamic::function([&into, kind](runtime::Args a) {
            into.push_back(kind == Lines::WithParams ? traceLine(a) : a.empty() ? std::string() : a[0].toString());
            return runtime::Dynamic();
        }));
    }
    ~TraceCapture() { runtime::setTraceHook(previous_); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

private:
    runtime::Dynamic previous_;
};

}  // namespace bmtest
