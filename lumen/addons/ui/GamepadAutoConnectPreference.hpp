#pragma once
// Which gamepad the widget cursor takes by itself: none, the first pad with an active
// input, the pad used last, or the active pad with a given id. Registered by name as an
// enumeration whose GamepadID value carries the id.

#include <cstdint>
#include <string>

namespace runtime {
class Dynamic;
class EnumInfo;
}

namespace lumen {

struct GamepadAutoConnectPreference {
    enum Kind : int32_t { Never, FirstActive, LastActive, GamepadID };

    Kind kind = FirstActive;
    int32_t id = 0;  // the GamepadID value's id

    static GamepadAutoConnectPreference gamepadID(int32_t id) { return {GamepadID, id}; }

    bool operator==(const GamepadAutoConnectPreference& o) const {
        return kind == o.kind && (kind != GamepadID || id == o.id);
    }
    // "GamepadAutoConnectPreference." and the value's name.
    std::string toString() const;

    static const runtime::EnumInfo* enumInfo();
    runtime::Dynamic toDynamic() const;
    // Another enumeration's value, or anything else, gives FirstActive.
    static GamepadAutoConnectPreference fromDynamic(const runtime::Dynamic& value);
};

}  // namespace lumen
