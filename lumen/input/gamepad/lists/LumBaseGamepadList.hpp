#pragma once
// A gamepad bound to one input state: tests logical and raw ids in that state, and ANY,
// ALL and NONE over the gamepad's cells.

#include <cstdint>

#include "runtime/Object.hpp"

namespace lumen {

class LumGamepad;

class LumBaseGamepadList : public runtime::Object {
    RT_CLASS(LumBaseGamepadList)
public:
    LumBaseGamepadList(int32_t status, LumGamepad* gamepad) : status(status), gamepad(gamepad) {}

    int32_t status = 0;
    LumGamepad* gamepad = nullptr;  // the owner

    bool check(int32_t id) const;
    bool checkRaw(int32_t rawID) const;
    bool get_ANY() const;
    bool get_ALL() const;
    bool get_NONE() const;
};

// One property per logical id, each a check of that id.
class LumGamepadButtonList : public LumBaseGamepadList {
    RT_CLASS(LumGamepadButtonList)
public:
    using LumBaseGamepadList::LumBaseGamepadList;
};

}  // namespace lumen
