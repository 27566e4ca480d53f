/*
 * Finds Ogg sounds by id and keeps the loaded ones in a map. resolve turns an id into the name the
 * registry knows, getSound loads that name and caches the result, and exists and list sort ids
 * into music and other sounds by folder. A loader installed during static initialisation lets
 * LumAssets reach the same lookup.
 */
#include "lumen/system/SoundAssets.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "lumen/system/LumAssets.hpp"
#include "platform/Assets.hpp"
#include "platform/Sound.hpp"
#include "runtime/Trace.hpp"

namespace lumen {

namespace fs = std::filesystem;

std::vector<std::string> SoundAssets::roots = {"assets/"};

namespace {

// A local static, so the map is ready even when another static initialiser asks for it first.
std::unordered_map<std::string, runtime::Ref<platform::Sound>>& cache() {
    static std::unordered_map<std::string, runtime::Ref<platform::Sound>> c;
    return c;
}

bool plausible(const std::string& id) {
    if (id.empty() || id.size() > 4096) return false;
    return std::none_of(id.begin(), id.end(), [](char c) { return c == '\0' || c == '\n' || c == '\r'; });
}

bool isSoundFile(const std::string& id) {
    return id.size() > 4 && (id.compare(id.size() - 4, 4, ".ogg") == 0 || id.compare(id.size() - 4, 4, ".OGG") == 0);
}

bool known(const std::string& id) { return platform::Assets::exists(id, SoundAssets::SOUND); }

runtime::Ref<runtime::Object> loadForEngine(const std::string& id) {
    // Checked first so that an unknown id gives null without the warning getSound traces.
    if (!SoundAssets::exists(id, SoundAssets::SOUND) && !SoundAssets::exists(id, SoundAssets::MUSIC)) return nullptr;
    return SoundAssets::getSound(id);
}

// The engine's asset helper reaches sounds through this loader.
const bool installed = [] {
    LumAssets::soundLoader = &loadForEngine;
    return true;
}();

}  // namespace

// The id as given wins over the roots, which are tried in order; an empty result means not found.
std::string SoundAssets::resolve(const std::string& id) {
    if (!plausible(id)) return {};
    if (known(id)) return id;
    for (const std::string& root : roots)
        if (known(root + id)) return root + id;
    return {};
}

bool SoundAssets::isMusic(const std::string& id) {
    // The added slash lets a leading folder match: "music/a.ogg" is music, "mymusic/a.ogg" is not.
    const std::string slashed = "/" + id;
    return slashed.find("/music/") != std::string::npos || slashed.find("/songs/") != std::string::npos;
}

bool SoundAssets::exists(const std::string& id, const std::string& kind) {
    if (!isSoundFile(id) || (kind == MUSIC) != isMusic(id)) return false;
    // A cached sound was found once; no need to look at the disk again.
    return cache().count(id) || !resolve(id).empty();
}

runtime::Ref<platform::Sound> SoundAssets::getSound(const std::string& id, bool useCache) {
    auto it = cache().find(id);
    if (it != cache().end()) return it->second;
    const std::string resolved = resolve(id);
    if (resolved.empty()) {
        RT_TRACE(runtime::Dynamic("[WARNING] sound \"" + id + "\" not found"));
        return nullptr;
    }
    // The registry streams music and decodes the rest whole; it traces why a load failed.
    runtime::Ref<platform::Sound> sound = platform::Assets::getSound(resolved, false);
    if (!sound) return nullptr;
    // Stored under the id asked for, not the resolved name. A failed load is not stored, so the
    // next call tries again.
    if (useCache) cache().emplace(id, sound);
    return sound;
}

std::vector<std::string> SoundAssets::list(const std::string& kind) {
    std::vector<std::string> ids;
    if (platform::Assets::hasLibrary("default")) {
        // The default library's manifest knows every asset: ids below a root, the root cut off.
        for (const std::string& asset : platform::Assets::list("default"))
            for (const std::string& root : roots)
                if (asset.compare(0, root.size(), root) == 0 && exists(asset.substr(root.size()), kind))
                    ids.push_back(asset.substr(root.size()));
    }
    for (const std::string& root : roots) {
        // With a default library the manifest is the only source and the folders are not walked.
        if (platform::Assets::hasLibrary("default")) break;
        std::error_code ec;
        if (!fs::is_directory(root, ec)) continue;
        for (auto i = fs::recursive_directory_iterator(root, ec); !ec && i != fs::recursive_directory_iterator();
             i.increment(ec)) {
            if (!i->is_regular_file(ec)) continue;
            // generic_string gives forward slashes on every platform, which isMusic relies on.
            const std::string id = fs::relative(i->path(), root, ec).generic_string();
            if (!ec && exists(id, kind)) ids.push_back(id);
        }
    }
    // unique drops only neighbours, so an id found under two roots needs the sort first.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void SoundAssets::clearCache() { cache().clear(); }

}  // namespace lumen
