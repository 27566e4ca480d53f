#include "lumen/input/LumBaseKeyList.hpp"

#include "lumen/input/LumKeyManager.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

bool LumBaseKeyList::check(int32_t code) const { return keyManager && keyManager->checkStatusUnsafe(code, status); }

bool LumBaseKeyList::get_ANY() const { return keyManager && keyManager->anyInState(status); }

}  // namespace lumen
