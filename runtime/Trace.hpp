#pragma once
// The process-wide, replaceable trace hook every diagnostic line goes through.

#include <optional>
#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"

namespace runtime {

// The call-site record of one trace call.
struct PosInfos {
    std::string fileName;
    int lineNumber = 0;
    std::string className;
    std::string methodName;
    std::optional<std::vector<Dynamic>> customParams;  // values after the first; absent when none

    Dynamic toDynamic() const;
    static PosInfos fromDynamic(const Dynamic& record);
};

// The hook is a function value taking (value, call-site record as a record).
Dynamic traceHook();
void setTraceHook(Dynamic hook);
// The hook that writes to the standard output; restored by setTraceHook(standardTraceHook()).
Dynamic standardTraceHook();

// "file:line: message" then ",param" for each custom parameter.
std::string formatTraceLine(const Dynamic& value, const PosInfos& pos);

void trace(const Dynamic& value, const PosInfos& pos);

}  // namespace runtime

// trace(value, extra...) with the call site filled in.
#define RT_TRACE(value, ...) \
    ::runtime::traceAt(__FILE__, __LINE__, __func__, (value), ##__VA_ARGS__)

namespace runtime {
template <class... Extra>
void traceAt(const char* file, int line, const char* func, const Dynamic& value, const Extra&... extra) {
    PosInfos pos;
    pos.fileName = file;
    pos.lineNumber = line;
    pos.methodName = func;
    if constexpr (sizeof...(Extra) > 0) pos.customParams = std::vector<Dynamic>{Dynamic(extra)...};
    trace(value, pos);
}
}  // namespace runtime
