#pragma once
// The short text shown for a bound key in the key-binding menu.

#include <cstdint>
#include <string>

#include "runtime/Object.hpp"

class InputFormatter : public runtime::Object {
    RT_CLASS(InputFormatter)
public:
    static std::string getKeyName(int32_t key);
};
