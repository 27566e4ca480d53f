#pragma once
// Host-function bodies kept in files of their own, by family; the host registers them with
// its own.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/Dynamic.hpp"

class TambleLua;

namespace tamblelua {

using Body = runtime::Dynamic (*)(runtime::Args);
using BodyTable = std::unordered_map<std::string_view, Body>;

// Adds every family's bodies to the table.
void addFamilyBodies(BodyTable& into);

// Each family's own table.
const BodyTable& fileBodies();
const BodyTable& inputBodies();
const BodyTable& soundBodies();

// The host that serves host-function calls (the one created last), or none.
TambleLua* servingHost();
// A script message through the serving host (shown only in its debug mode).
void trace(const std::string& text, uint32_t color = 0xFFFFFFFF, bool deprecated = false);

// Argument i as text (nil gives ""), and as it came.
std::string argText(runtime::Args a, size_t i);
runtime::Dynamic arg(runtime::Args a, size_t i);

// The pieces between the separators, empty ones kept; the text without white space
// (blank, tab, line feed, vertical tab, form feed, carriage return) at either end.
std::vector<std::string> splitText(const std::string& text, char sep);
std::string trimText(const std::string& text);

constexpr uint32_t kRed = 0xFFFF0000;

}  // namespace tamblelua
