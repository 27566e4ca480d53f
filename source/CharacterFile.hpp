#pragma once
// The character file as the editor writes it: the ten keys of a figure's definition in their
// fixed order, printed with a tab per level. What it writes, Character reads back unchanged.

#include <string>

#include "runtime/Dynamic.hpp"

class Character;

namespace characterfile {

// A complete character file that a fresh character starts from (Dad's sheet, five animations).
extern const char* const TEMPLATE;

// The figure's definition as a record in the order the file lists it; "flip_x" is the flip the
// file gave, not the one shown. Missing lists and icon are written as their defaults.
runtime::Dynamic definitionOf(const Character& character);

// The file text of `definition`; raises runtime::Exception when it cannot be printed.
std::string textOf(const runtime::Dynamic& definition);

}  // namespace characterfile
