#include "lumen/input/keyboard/LumKeyList.hpp"

#include <string_view>

#include "lumen/input/LumKeyManager.hpp"
#include "runtime/ClassBuilder.hpp"

using lumen::LumBaseKeyList;
using lumen::LumKeyList;
using lumen::LumKeyManager;

RT_REFLECT(LumKeyList, "lumen.input.keyboard.LumKeyList", LumBaseKeyList) {
    b.constructor<int32_t, LumKeyManager*>(runtime::opt("status"), runtime::opt("keyManager"));
    // The key properties, NUMPADZERO after NUMPADNINE as the list has always named them.
#define LUM_KEY_PROPERTY(name) \
    if (std::string_view(#name) != "NUMPADZERO") b.property(#name, &LumKeyList::get_##name);
    LUM_KEY_NAMES(LUM_KEY_PROPERTY)
#undef LUM_KEY_PROPERTY
    b.property("NUMPADZERO", &LumKeyList::get_NUMPADZERO);
#define LUM_KEY_METHOD(name) b.method("get_" #name, &LumKeyList::get_##name);
    LUM_KEY_NAMES(LUM_KEY_METHOD)
#undef LUM_KEY_METHOD
}
