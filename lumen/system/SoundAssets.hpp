#pragma once
// What the sound classes need of the asset registry (platform::Assets): an id is tried as
// given and under each of `roots`. Ids in a "music" or "songs"
// folder are of the kind MUSIC and stream; every other Ogg file is a SOUND, decoded whole.
// Loaded sounds are cached for the run.

#include <string>
#include <vector>

#include "runtime/Object.hpp"

namespace platform {
class Sound;
}

namespace lumen {

class SoundAssets {
public:
    static constexpr const char* SOUND = "SOUND";
    static constexpr const char* MUSIC = "MUSIC";

    // Folders an id is looked up under after the id itself ("assets/" by default).
    static std::vector<std::string> roots;

    static bool exists(const std::string& id, const std::string& kind);
    // The cached sound of the id; null, with a traced reason naming the file, when it cannot
    // be had. Without useCache a sound is loaded afresh and not kept.
    static runtime::Ref<platform::Sound> getSound(const std::string& id, bool useCache = true);
    // Ids of every sound asset of the kind under the roots, sorted.
    static std::vector<std::string> list(const std::string& kind);
    static void clearCache();

    static std::string resolve(const std::string& id);
    static bool isMusic(const std::string& id);
};

}  // namespace lumen
