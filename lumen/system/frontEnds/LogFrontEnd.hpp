#pragma once
// The engine's message log. There is no log window, so messages are accepted and
// dropped; the one behaviour is taking over the process-wide trace hook on request.

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LogFrontEnd : public runtime::Object {
    RT_CLASS(LogFrontEnd)
public:
    LogFrontEnd();

    // Whether the trace hook is currently processTraceData. Written by code through
    // set_redirectTraces; a plain field write (by name) leaves the hook alone.
    bool redirectTraces = false;
    // The hook in place when the front end was made; put back when redirection ends.
    runtime::Dynamic _standardTraceFunction;

    virtual void add(const runtime::Dynamic& data);
    virtual void warn(const runtime::Dynamic& data);
    virtual void error(const runtime::Dynamic& data);
    virtual void notice(const runtime::Dynamic& data);
    // `style` is a log style record (or null); nothing reads it.
    virtual void advanced(const runtime::Dynamic& data, const runtime::Dynamic& style = {}, bool fireOnce = false);
    virtual void clear();

    bool set_redirectTraces(bool redirect);
    // The trace hook while redirecting: `info` is the call-site record of the trace call.
    void processTraceData(const runtime::Dynamic& data, const runtime::Dynamic& info);

private:
    runtime::Dynamic hook_;  // processTraceData bound to this front end, made once
};

}  // namespace lumen
