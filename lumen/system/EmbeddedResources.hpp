#pragma once
// The blocks of bytes stored with the program, found by exact name. The engine's built-in
// images and texts are made in code (DefaultAssetArt) the first time they are asked for, then
// kept for the rest of the run.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}

namespace lumen {

class EmbeddedResources {
public:
    EmbeddedResources() = delete;

    // Null when no resource has that name.
    static const std::vector<uint8_t>* get(const std::string& name);
    // The PNG resource of that name decoded; null when there is none.
    static runtime::Ref<platform::BitmapData> bitmap(const std::string& name);
};

}  // namespace lumen
