#pragma once
// The blocks of bytes stored with the program, found by exact name. The engine's built-in
// images and texts are made in code (DefaultAssetArt) the first time they are asked for, then
// kept for the rest of the run.

#include <cstdint>
#include <functional>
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

    // Adds a resource made by `make` the first time it is asked for; a name already provided
    // keeps its first maker. Returns true, so that a class's own file can register its
    // resource while the program starts.
    using Maker = std::function<std::vector<uint8_t>()>;
    static bool provide(const std::string& name, Maker make);
    // The same for an image painted by `paint` and stored as PNG.
    using Painter = runtime::Ref<platform::BitmapData> (*)();
    static bool provideImage(const std::string& name, Painter paint);
};

}  // namespace lumen
