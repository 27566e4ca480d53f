/*
 * Answers whether one key, or any key at all, is in the list's state by asking the key manager at
 * each call, and registers the class for scripts. Without a manager both queries give false, so
 * NONE reads true.
 */
#include "lumen/input/LumBaseKeyList.hpp"

#include "lumen/input/LumKeyManager.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

// Takes the unsafe query, so the ANY and NONE codes get no special meaning here and are looked up
// like plain key codes.
bool LumBaseKeyList::check(int32_t code) const { return keyManager && keyManager->checkStatusUnsafe(code, status); }

bool LumBaseKeyList::get_ANY() const { return keyManager && keyManager->anyInState(status); }

}  // namespace lumen

using lumen::LumBaseKeyList;
using lumen::LumKeyManager;

RT_REFLECT(LumBaseKeyList, "lumen.input.LumBaseKeyList", void) {
    b.constructor<int32_t, LumKeyManager*>(runtime::opt("status"), runtime::opt("keyManager"))
        .field("status", &LumBaseKeyList::status)
        .field("keyManager", &LumBaseKeyList::keyManager)
        .property("ANY", &LumBaseKeyList::get_ANY)
        .property("NONE", &LumBaseKeyList::get_NONE)
        .method("check", &LumBaseKeyList::check, runtime::arg("keyCode"))
        .method("get_ANY", &LumBaseKeyList::get_ANY)
        .method("get_NONE", &LumBaseKeyList::get_NONE);
}
