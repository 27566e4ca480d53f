#pragma once
// The state of a save slot object, reflected as the enumeration "lumen.util.LumSaveStatus":
// EMPTY (not bound), BOUND(name, path), ERROR(msg) (the last flush failed).

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Dynamic.hpp"

namespace runtime {
class EnumInfo;
}

namespace lumen {

struct LumSaveStatus {
    enum Kind : int32_t { EMPTY = 0, BOUND = 1, ERROR = 2 };

    Kind kind = EMPTY;
    std::string name;                 // BOUND: the slot name after validation
    std::optional<std::string> path;  // BOUND: the path it was bound with, if any
    std::string msg;                  // ERROR

    static LumSaveStatus empty() { return {}; }
    static LumSaveStatus bound(std::string name, std::optional<std::string> path);
    static LumSaveStatus error(std::string msg);

    // "LumSaveStatus." and the constructor name.
    std::string toString() const;

    static const runtime::EnumInfo* enumInfo();
    runtime::Dynamic toDynamic() const;
    // Anything that is not a value of the enumeration reads as EMPTY.
    static LumSaveStatus fromDynamic(const runtime::Dynamic& v);
};

}  // namespace lumen
