#pragma once
// Prepares the asset registry before the window opens: the folder the manifests are read
// from, the built-in fonts, and which of the four libraries the preloader loads.

#include <string>
#include <vector>

namespace runtime {
class ClassInfo;
class Dynamic;
}  // namespace runtime

class ManifestResources {
public:
    ManifestResources() = delete;
    static runtime::ClassInfo& staticClass();

    static std::string rootPath;
    // Libraries the registry already holds, and the names of those still to load, in the
    // order "videos", "songs", "shared", "default".
    static std::vector<std::string> preloadLibraries;
    static std::vector<std::string> preloadLibraryNames;

    // config: a record whose "rootPath" field (when set) replaces "./".
    static void init(const runtime::Dynamic& config);
    // Loads every library of preloadLibraryNames from its manifest; the reason of each
    // failure goes into errors. True when all loaded.
    static bool loadLibraries(std::vector<std::string>* errors = nullptr);
};
