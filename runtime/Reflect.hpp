#pragma once
// By-name access to values: what scripts, tweens and editors go through.
// Field reads and writes touch storage only; property reads and writes run the
// get_/set_ accessors, falling back to the field when there is none.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Dynamic.hpp"

namespace runtime {

class ClassInfo;
class EnumInfo;

namespace Reflect {
// Plain read: a stored field, a method bound to its object, a record's field; else null.
// An enumeration, and each of its values, answer its constructors by name (the shared value,
// or a function that builds one); a value also answers "tag" (its constructor's name) and "index".
Dynamic field(const Dynamic& o, std::string_view name);
// Property read: the getter where there is one, else as field().
Dynamic getProperty(const Dynamic& o, std::string_view name);
// Plain write: a stored field or a record's field (added when absent);
// anything else raises "Invalid field:" + name.
void setField(const Dynamic& o, std::string_view name, const Dynamic& value);
// Property write: the setter where there is one, else as setField(). Returns what the assignment yields.
Dynamic setProperty(const Dynamic& o, std::string_view name, const Dynamic& value);
bool hasField(const Dynamic& o, std::string_view name);
bool deleteField(const Dynamic& o, std::string_view name);  // records only
std::vector<std::string> fields(const Dynamic& o);
// Calls `f` (a function value, or the name of a method of `o`) with the arguments.
Dynamic callMethod(const Dynamic& o, const Dynamic& f, Args args);
Dynamic callMethod(const Dynamic& o, std::string_view method, Args args);
inline Dynamic callMethod(const Dynamic& o, const char* method, Args args) {
    return callMethod(o, std::string_view(method), args);
}
// Reads a dotted path such as "camera.scroll.x" with property semantics.
Dynamic getPath(const Dynamic& o, std::string_view path);
Dynamic setPath(const Dynamic& o, std::string_view path, const Dynamic& value);
}  // namespace Reflect

namespace Type {
const ClassInfo* resolveClass(std::string_view name);
const EnumInfo* resolveEnum(std::string_view name);
// A registered class (as a class value) or enumeration (as the enumeration) by its dotted
// name; null when neither has it.
Dynamic resolveType(std::string_view name);
// The value of `e` that `v` stands for: `v` itself when it is one of e's values, else the
// argument-less constructor named by a text, or numbered by any other value (null as 0);
// null when there is no such constructor.
Dynamic toEnumValue(const EnumInfo* e, const Dynamic& v);
// A null class gives null.
Dynamic createInstance(const ClassInfo* c, Args args);
Dynamic createEmptyInstance(const ClassInfo* c);
const ClassInfo* getClass(const Dynamic& v);
std::string getClassName(const ClassInfo* c);
const ClassInfo* getSuperClass(const ClassInfo* c);
std::vector<std::string> getInstanceFields(const ClassInfo* c);
std::vector<std::string> getClassFields(const ClassInfo* c);
Dynamic createEnum(const EnumInfo* e, std::string_view ctor, Args args = {});
Dynamic createEnumIndex(const EnumInfo* e, int index, Args args = {});
int enumIndex(const Dynamic& v);
std::string enumConstructor(const Dynamic& v);
std::vector<Dynamic> enumParameters(const Dynamic& v);
}  // namespace Type

}  // namespace runtime
