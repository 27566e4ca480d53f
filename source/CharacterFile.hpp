#pragma once
// The character file as the editor writes it: the ten keys of a figure's definition in their
// fixed order, printed with a tab per level. What it writes, Character reads back unchanged.

#include <cstdint>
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

// Entry i of a list of numbers (a position, a colour); 0 when it is missing or no number.
double numberAt(const runtime::Dynamic& list, int64_t i);

// What makes `definition` no character file (not an object, or a known key holding a value of
// the wrong kind); empty when it is one. Absent keys are fine: the reader has defaults.
std::string problemOf(const runtime::Dynamic& definition);

// The same for the file the character `name` is read from; a name without a file of its own
// is fine (the default character's stands in). The answer names the file.
std::string fileProblem(const std::string& name);

}  // namespace characterfile
