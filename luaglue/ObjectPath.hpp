#pragma once
// Script paths into program values, through the class registry only: a name with optional
// bracketed indexes ("members[2]"), looked up first in a map of script variables and then
// as a field (through its getter or setter) of the object the step starts from.

#include <string_view>
#include <vector>

#include "runtime/Dynamic.hpp"

namespace luaglue {

class ObjectPath {
public:
    // `variables` is a string map of script variables, or null for none.
    static runtime::Dynamic getVarInArray(const runtime::Dynamic& variables, const runtime::Dynamic& target,
                                          std::string_view path);
    // True for a plain name; for an indexed path, the container that received the element.
    static runtime::Dynamic setVarInArray(const runtime::Dynamic& variables, const runtime::Dynamic& target,
                                          std::string_view path, const runtime::Dynamic& value);
    // Plain field walks along a dotted path: no variables, no brackets.
    static void setGroupStuff(const runtime::Dynamic& target, std::string_view path, const runtime::Dynamic& value);
    static runtime::Dynamic getGroupStuff(const runtime::Dynamic& target, std::string_view path);
    // A dotted path, every segment through getVarInArray; setPath ends in setVarInArray.
    static runtime::Dynamic getPath(const runtime::Dynamic& variables, const runtime::Dynamic& root,
                                    std::string_view path);
    static runtime::Dynamic setPath(const runtime::Dynamic& variables, const runtime::Dynamic& root,
                                    std::string_view path, const runtime::Dynamic& value);
    // The segments of a dotted path ("a.b" -> "a", "b"); views into `path`.
    static std::vector<std::string_view> segments(std::string_view path);
    // The object holding the last segment: every segment but the last through getVarInArray.
    static runtime::Dynamic holderOf(const runtime::Dynamic& variables, const runtime::Dynamic& start,
                                     const std::vector<std::string_view>& segments);
    // An index piece such as "12]": its last character dropped, the rest read as a decimal prefix.
    static int32_t indexOfPiece(std::string_view piece);
    // The name of a Lua type code.
    static const char* typeToString(int type);
};

}  // namespace luaglue
