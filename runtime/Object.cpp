#include "runtime/Object.hpp"

#include "runtime/ClassInfo.hpp"

namespace runtime {

Object::~Object() = default;

const ClassInfo* Object::classInfo() const { return nullptr; }

std::string Object::toString() const {
    const ClassInfo* c = classInfo();
    return c ? c->name() : std::string("Object");
}

}  // namespace runtime
