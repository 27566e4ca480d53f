#pragma once
// The keys of one key manager that are in one input state; every answer is read from the
// manager's cells at the moment of the call.

#include <cstdint>

#include "runtime/Object.hpp"

namespace lumen {

class LumKeyManager;

class LumBaseKeyList : public runtime::Object {
    RT_CLASS(LumBaseKeyList)
public:
    LumBaseKeyList(int32_t status = 0, LumKeyManager* keyManager = nullptr) : status(status), keyManager(keyManager) {}

    int32_t status = 0;
    // Not owned: the manager owns its lists.
    LumKeyManager* keyManager = nullptr;

    // Whether the key's cell is in the list's state; the code must have a cell.
    bool check(int32_t code) const;
    bool get_ANY() const;
    bool get_NONE() const { return !get_ANY(); }
};

}  // namespace lumen
