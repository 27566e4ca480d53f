/*
 * Registers the class by its full name with an empty body.
 */
#include "lumen/system/macros/LumMacroUtil.hpp"

#include "runtime/ClassBuilder.hpp"

using lumen::LumMacroUtil;

RT_REFLECT(LumMacroUtil, "lumen.system.macros.LumMacroUtil", void) {}
