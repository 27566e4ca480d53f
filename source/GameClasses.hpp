#pragma once
// By-name reach to the game classes that other parts of the game register (the title
// screen, the main object, the achievements table, the play screen). Missing classes
// and statics read as null and take no writes.

#include <string_view>

#include "runtime/Dynamic.hpp"

bool gameClassExists(std::string_view className);
runtime::Dynamic gameStatic(std::string_view className, std::string_view name);
void setGameStatic(std::string_view className, std::string_view name, const runtime::Dynamic& value);
