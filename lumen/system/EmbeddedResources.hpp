#pragma once
// The blocks of bytes stored with the program, found by exact name. The engine's built-in
// images and texts are made in code (DefaultAssetArt) the first time they are asked for, then
// kept for the rest of the run.

#include <cstdint>
#include <string>
#include <vector>

namespace lumen {

class EmbeddedResources {
public:
    EmbeddedResources() = delete;

    // Null when no resource has that name.
    static const std::vector<uint8_t>* get(const std::string& name);
};

}  // namespace lumen
