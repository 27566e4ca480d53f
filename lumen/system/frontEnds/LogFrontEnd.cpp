/*
 * Accepts log messages and drops them, and on request routes the process-wide trace hook into
 * itself. set_redirectTraces swaps the hook between a bound processTraceData and the one the
 * constructor saved. processTraceData gathers the values of one trace call into an array and hands
 * it to advanced, which is virtual, so a subclass can show what this class drops.
 */
#include "lumen/system/frontEnds/LogFrontEnd.hpp"

#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"

namespace lumen {

namespace {
int processTraceKey;  // identity of the bound hook, so two reads of it compare equal
}

LogFrontEnd::LogFrontEnd() : _standardTraceFunction(runtime::traceHook()) {}

void LogFrontEnd::add(const runtime::Dynamic&) {}
void LogFrontEnd::warn(const runtime::Dynamic&) {}
void LogFrontEnd::error(const runtime::Dynamic&) {}
void LogFrontEnd::notice(const runtime::Dynamic&) {}
void LogFrontEnd::advanced(const runtime::Dynamic&, const runtime::Dynamic&, bool) {}
void LogFrontEnd::clear() {}

bool LogFrontEnd::set_redirectTraces(bool redirect) {
    if (redirect) {
        // Made on the first redirect and then reused, so turning redirection on twice installs the
        // same function object.
        if (hook_.isNull())
            hook_ = runtime::Dynamic(runtime::make<runtime::Function>(
                [this](runtime::Args a) {
                    // A trace call may come with fewer than two arguments; a missing one becomes
                    // an empty value, and an empty info simply adds nothing to the message.
                    processTraceData(a.empty() ? runtime::Dynamic() : a[0],
                                     a.size() > 1 ? a[1] : runtime::Dynamic());
                    return runtime::Dynamic();
                },
                this, &processTraceKey, "processTraceData"));
        runtime::setTraceHook(hook_);
    } else {
        // Puts the saved hook back whatever hook is current, even when redirection was not on.
        runtime::setTraceHook(_standardTraceFunction);
    }
    redirectTraces = redirect;
    return redirect;
}

void LogFrontEnd::processTraceData(const runtime::Dynamic& data, const runtime::Dynamic& info) {
    std::vector<runtime::Dynamic> items{data};
    // Further values of the trace call sit in the record's customParams. Data 1 with customParams
    // [2, 3] gives [1, 2, 3]; without a record, or without such an array, it is just [1].
    if (info.isRecord()) {
        runtime::Dynamic extra = info.rec().get("customParams");
        if (extra.isArray())
            items.insert(items.end(), extra.arr().items.begin(), extra.arr().items.end());
    }
    advanced(runtime::Dynamic::array(std::move(items)));
}

}  // namespace lumen

using lumen::LogFrontEnd;
using runtime::arg;
using runtime::opt;

RT_REFLECT(LogFrontEnd, "lumen.system.frontEnds.LogFrontEnd", void) {
    LogFrontEnd::staticClass().setOneOfAKind();  // LumG's own, made once as the game starts
    b.field("redirectTraces", &LogFrontEnd::redirectTraces)
        .property("redirectTraces", nullptr, &LogFrontEnd::set_redirectTraces)
        .field("_standardTraceFunction", &LogFrontEnd::_standardTraceFunction)
        .method("add", &LogFrontEnd::add, opt("data"))
        .method("warn", &LogFrontEnd::warn, opt("data"))
        .method("error", &LogFrontEnd::error, opt("data"))
        .method("notice", &LogFrontEnd::notice, opt("data"))
        .method("advanced", &LogFrontEnd::advanced, opt("data"), opt("style"), arg("fireOnce", false))
        .method("clear", &LogFrontEnd::clear)
        .method("set_redirectTraces", &LogFrontEnd::set_redirectTraces, arg("redirect", false))
        .method("processTraceData", &LogFrontEnd::processTraceData, opt("data"), opt("info"));
}
