#pragma once
// Which classes saved text (runtime/Serializer.hpp, runtime/Unserializer.hpp) may hold
// instances of: the one rule its writer and its reader share, kept by the class registry.

#include <string>

namespace runtime {

class ClassInfo;

// Declares the class's instances plain data that saved text may hold, where the class registers
// (in its RT_REFLECT body): each stored field is written as it is and read back through its
// setter. A subclass is not, unless it is declared too.
void declareSavedData(const ClassInfo& c);

// Why saved text may not hold an instance of `c`; empty when it may. Only a class declared as
// saved data may, and only while each of its stored fields has a setter that reads the field
// back: the game's live objects (screens, sprites, groups, texts, sounds) are no data, and
// neither is a class the engine makes one of.
std::string notSavedData(const ClassInfo* c);

}  // namespace runtime
