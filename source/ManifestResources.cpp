/*
 * Prepares the game's fonts and asset libraries under one root folder. init has to run before
 * loadLibraries: it records each library's manifest path and collects in preloadLibraryNames those
 * not yet present, which loadLibraries then loads.
 */
#include "source/ManifestResources.hpp"

#include <filesystem>

#include "platform/Assets.hpp"
#include "platform/Font.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Trace.hpp"

std::string ManifestResources::rootPath;
std::vector<std::string> ManifestResources::preloadLibraries;
std::vector<std::string> ManifestResources::preloadLibraryNames;

namespace {

constexpr const char* kLibraries[] = {"videos", "songs", "shared", "default"};

// The game's fonts, then the engine's.
constexpr const char* kFonts[] = {"assets/fonts/akira.ttf",      "assets/fonts/greatertheory.otf",
                                  "assets/fonts/modern.ttf",     "assets/fonts/pixel.otf",
                                  "assets/fonts/ty.ttf",         "assets/fonts/vcr.ttf",
                                  "assets/lumen/fonts/nokiafc22.ttf", "assets/lumen/fonts/monsterrat.ttf"};

}  // namespace

// Can run again: the lists and root are reset first, and a font already registered under its path
// is skipped.
void ManifestResources::init(const runtime::Dynamic& config) {
    preloadLibraries.clear();
    preloadLibraryNames.clear();
    rootPath.clear();
    if (config.isRecord()) {
        const runtime::Dynamic root = config.rec().get("rootPath");
        if (!root.isNull()) rootPath = root.toString();
    }
    // Paths are joined without a separator, so a given root must end in a slash: "game/" gives
    // "game/manifest/songs.json".
    if (rootPath.empty()) rootPath = "./";
    for (const char* font : kFonts) {
        const std::string path = rootPath + font;
        // With an error code the check returns false for an unreadable path instead of throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;  // not every build ships every face
        if (platform::Font::registeredName(path).empty()) platform::Font::registerFont(path);
    }
    for (const char* name : kLibraries)
        platform::Assets::libraryPaths[name] = rootPath + "manifest/" + name + ".json";
    for (const char* name : kLibraries) {
        if (platform::Assets::hasLibrary(name))
            preloadLibraries.push_back(name);
        else
            preloadLibraryNames.push_back(name);
    }
}

// A failure does not stop the rest; the result is true only when every load succeeded, or when
// there was nothing to load. Messages are appended to `errors`, which may be null.
bool ManifestResources::loadLibraries(std::vector<std::string>* errors) {
    bool all = true;
    for (const std::string& name : preloadLibraryNames) {
        std::string error;
        if (platform::Assets::loadLibrary(name, &error)) continue;
        all = false;
        RT_TRACE(runtime::Dynamic("[WARNING] " + error));
        if (errors) errors->push_back(error);
    }
    return all;
}

RT_REFLECT(ManifestResources, "ManifestResources", void) {
    using runtime::opt;
    b.staticField("rootPath", &ManifestResources::rootPath)
        .staticMethod("init", &ManifestResources::init, opt("config"));
}
