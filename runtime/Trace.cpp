/*
 * Passes a value and its call site to one replaceable hook, which at first prints a line to
 * standard output. trace packs the site into a record with toDynamic and the standard hook unpacks
 * it with fromDynamic, so both must use the same field names.
 */
#include "runtime/Trace.hpp"

#include <cstdio>

namespace runtime {

Dynamic PosInfos::toDynamic() const {
    Dynamic r = Dynamic::record({{"fileName", fileName},
                                 {"lineNumber", lineNumber},
                                 {"className", className},
                                 {"methodName", methodName}});
    if (customParams) r.rec().set("customParams", Dynamic::array(*customParams));
    return r;
}

PosInfos PosInfos::fromDynamic(const Dynamic& d) {
    PosInfos p;
    if (!d.isRecord()) return p;
    const RecordData& r = d.rec();
    p.fileName = r.get("fileName").isNull() ? "" : r.get("fileName").toString();
    p.lineNumber = r.get("lineNumber").toInt();
    p.className = r.get("className").isNull() ? "" : r.get("className").toString();
    p.methodName = r.get("methodName").isNull() ? "" : r.get("methodName").toString();
    Dynamic cp = r.get("customParams");
    if (cp.isArray()) p.customParams = cp.arr().items;
    return p;
}

std::string formatTraceLine(const Dynamic& value, const PosInfos& pos) {
    std::string line = pos.fileName + ":" + std::to_string(pos.lineNumber) + ": " + value.toString();
    if (pos.customParams)
        for (const Dynamic& extra : *pos.customParams) line += "," + extra.toString();
    return line;
}

namespace {
int standardKey;

Dynamic makeStandard() {
    return Dynamic(make<Function>(
        [](Args a) -> Dynamic {
            // Missing arguments are allowed: no call site gives an empty one, and no value is
            // traced as null.
            PosInfos pos = PosInfos::fromDynamic(a.size() > 1 ? a[1] : Dynamic());
            std::string line = formatTraceLine(a.empty() ? Dynamic() : a[0], pos);
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fflush(stdout);
            return Dynamic();
        },
        nullptr, &standardKey, "trace"));
}

Dynamic& hookSlot() {
    // Made on first use, so tracing also works while other files' static objects are being set up.
    static Dynamic hook = standardTraceHook();
    return hook;
}
}  // namespace

Dynamic standardTraceHook() {
    static Dynamic standard = makeStandard();
    return standard;
}

Dynamic traceHook() { return hookSlot(); }
void setTraceHook(Dynamic hook) { hookSlot() = std::move(hook); }

void trace(const Dynamic& value, const PosInfos& pos) {
    Dynamic hook = hookSlot();  // a hook may replace itself while it runs
    // A hook that is not a function, such as null, turns tracing off.
    if (!hook.isFunction()) return;
    Dynamic args[2] = {value, pos.toDynamic()};
    hook.fn().call(Args(args, 2));
}

}  // namespace runtime
