/*
 * Builds the states of a save and converts them to and from the script enumeration. The Kind
 * values double as constructor indexes in both directions, so their order must match the order of
 * registration. Script values pass through fromDynamic, which accepts incomplete ones by filling
 * in defaults instead of raising errors.
 */
#include "lumen/util/LumSaveStatus.hpp"

#include "runtime/ClassInfo.hpp"

namespace lumen {

LumSaveStatus LumSaveStatus::bound(std::string name, std::optional<std::string> path) {
    LumSaveStatus s;
    s.kind = BOUND;
    s.name = std::move(name);
    s.path = std::move(path);
    return s;
}

LumSaveStatus LumSaveStatus::error(std::string msg) {
    LumSaveStatus s;
    s.kind = ERROR;
    s.msg = std::move(msg);
    return s;
}

std::string LumSaveStatus::toString() const {
    switch (kind) {
        case BOUND: return "LumSaveStatus.BOUND";
        case ERROR: return "LumSaveStatus.ERROR";
        default: return "LumSaveStatus.EMPTY";
    }
}

const runtime::EnumInfo* LumSaveStatus::enumInfo() {
    // Defined once, on the first call, so the pointer stays the same and fromDynamic can compare
    // types by address.
    static const runtime::EnumInfo* e =
        runtime::registry::defineEnum("lumen.util.LumSaveStatus", {{"EMPTY", 0}, {"BOUND", 2}, {"ERROR", 1}},
                                      runtime::EnumText::Qualified);
    return e;
}

runtime::Dynamic LumSaveStatus::toDynamic() const {
    const runtime::EnumInfo* e = enumInfo();
    switch (kind) {
        // The path argument is always passed, as null when there is none, so that it reads back as
        // no path.
        case BOUND: return e->create(BOUND, {runtime::Dynamic(name), path ? runtime::Dynamic(*path) : runtime::Dynamic()});
        case ERROR: return e->create(ERROR, {runtime::Dynamic(msg)});
        default: return e->value(EMPTY);
    }
}

LumSaveStatus LumSaveStatus::fromDynamic(const runtime::Dynamic& v) {
    if (!v.isEnumValue() || v.enumData().type != enumInfo()) return empty();
    const auto& args = v.enumData().args;
    // A missing or null argument reads as empty text: BOUND with only "slot" gives that name and
    // no path.
    auto text = [&](size_t i) { return i < args.size() && !args[i].isNull() ? args[i].toString() : std::string(); };
    switch (v.enumData().index) {
        case BOUND:
            return bound(text(0), args.size() > 1 && !args[1].isNull() ? std::optional(args[1].toString())
                                                                      : std::nullopt);
        case ERROR: return error(text(0));
        default: return empty();
    }
}

namespace {
// Calling enumInfo() during static initialisation defines the enumeration before any status has
// been converted.
[[maybe_unused]] const bool registered = (LumSaveStatus::enumInfo(), true);
}  // namespace

}  // namespace lumen
