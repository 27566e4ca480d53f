#pragma once
// The keyboard's state lists: one read-only property per key name (SPACE, F1, ...).

#include "lumen/input/LumBaseKeyList.hpp"
#include "lumen/input/keyboard/LumKey.hpp"

namespace lumen {

class LumKeyList : public LumBaseKeyList {
    RT_CLASS(LumKeyList)
public:
    using LumBaseKeyList::LumBaseKeyList;

#define LUM_KEY_GETTER(name) \
    bool get_##name() const { return check(LumKey::name); }
    LUM_KEY_NAMES(LUM_KEY_GETTER)
#undef LUM_KEY_GETTER
};

}  // namespace lumen
