#pragma once
// The type-writer text's default typing sound: a sound that decodes, when made, the Ogg
// Vorbis resource stored with the program under `resourceName`.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Sound.hpp"

namespace lumen {

class TypeSound : public platform::Sound {
    RT_CLASS(TypeSound)
public:
    static std::string resourceName;

    TypeSound();

    // The resource's bytes, as they are stored with the program.
    static std::vector<uint8_t> oggBytes();
};

}  // namespace lumen
