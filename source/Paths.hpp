#pragma once
// Asset keys to paths and loaded objects. Static only. Three halves:
// - paths over the asset libraries (base folder "assets/", the current level's library,
//   "shared"), the text and data kinds, song-path normalisation;
// - the mod folders under "mods/" (current mod, global mods, "mods/" itself), and the two
//   files that steer them, "modsList.txt" and each mod's "pack.json";
// - the image and sound caches with their two clean-ups.
//
// A key that would leave the game's folders (an absolute path, or a ".." part) is refused
// wherever a file is looked for or read: it is traced as a warning and treated as missing
// (modFolders, font and video then answer with an empty path).

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Object.hpp"

namespace platform {
class Sound;
}
namespace runtime {
class ClassInfo;
}
namespace lumen {
class LumAtlasFrames;
class LumGraphic;
}  // namespace lumen

class Paths {
public:
    Paths() = delete;
    static runtime::ClassInfo& staticClass();

    static const std::string SOUND_EXT;  // "ogg"
    static const std::string VIDEO_EXT;  // "mp4"

    // ---- asset libraries ----
    // Lower-cased library name of the level being played; unset until the loading step sets it.
    static std::optional<std::string> currentLevel;

    // The level library, then "shared", when either has the asset; else the base form.
    // A given library gives that library's form untested.
    static std::string getPath(const std::string& file, const std::string& type = "TEXT",
                               const std::optional<std::string>& library = std::nullopt);
    static std::string getLibraryPath(const std::string& file, const std::optional<std::string>& library = "preload");
    static std::string getLibraryPathForce(const std::string& file, const std::string& library);
    static std::string getPreloadPath(const std::string& file = "");
    static void setCurrentLevel(const std::string& name);

    static std::string file(const std::string& file, const std::string& type = "TEXT",
                            const std::optional<std::string>& library = std::nullopt);
    static std::string txt(const std::string& key, const std::optional<std::string>& library = std::nullopt);
    static std::string xml(const std::string& key, const std::optional<std::string>& library = std::nullopt);
    static std::string json(const std::string& key, const std::optional<std::string>& library = std::nullopt);
    static std::string shaderFragment(const std::string& key, const std::optional<std::string>& library = std::nullopt);
    static std::string shaderVertex(const std::string& key, const std::optional<std::string>& library = std::nullopt);
    static std::string lua(const std::string& key, const std::optional<std::string>& library = std::nullopt);
    // Mod folders first (when the file is there), else the base folder, untested; empty for
    // a refused key (these paths are opened as files by the font and video players).
    static std::string font(const std::string& key);
    static std::string video(const std::string& key);

    // Mods, base folder, level and shared library folders on disk, then the registry.
    static std::optional<std::string> getTextFromFile(const std::string& key, bool ignoreMods = false);
    // Current mod, "mods/" itself, then the registry (global mods are not asked).
    static bool fileExists(const std::string& key, const std::string& type, bool ignoreMods = false,
                           const std::optional<std::string>& library = std::nullopt);
    // Spaces to "-", the first of ~&\;:<>#  to "-", the first of .,'"%?! removed, lower case.
    static std::string formatToSongPath(const std::string& path);

    // ---- mod folders ----
    static std::string currentModDirectory;
    static std::vector<std::string> globalMods;
    static std::vector<std::string> ignoreModFolders;

    static std::string mods(const std::string& key = "");
    // The first existing of: current mod, each global mod; else "mods/" + key untested.
    static std::string modFolders(const std::string& key);
    static std::string modsFont(const std::string& key);
    static std::string modsJson(const std::string& key);
    static std::string modsSounds(const std::string& path, const std::string& key);
    static std::string modsImages(const std::string& key);
    static std::string modsXml(const std::string& key);
    static std::string modsTxt(const std::string& key);
    static std::string modsVideo(const std::string& key);
    static std::vector<std::string> getGlobalMods();
    // Whether a mod folder name (current or global) is one plain folder inside "mods/"; a
    // refused one is traced.
    static bool isPlainModFolder(const std::string& name);
    // Rebuilt from "modsList.txt" (enabled lines) and each mod's pack.json (runsGlobally).
    static std::vector<std::string> pushGlobalMods();
    static std::vector<std::string> getModDirectories();

    // ---- caches ----
    static std::unordered_map<std::string, runtime::Ref<lumen::LumGraphic>> currentTrackedAssets;
    static std::unordered_map<std::string, runtime::Ref<platform::Sound>> currentTrackedSounds;
    static std::vector<std::string> localTrackedAssets;
    static std::vector<std::string> dumpExclusions;

    // Null when the image is found nowhere (traced once a screen). A mod's image that gives no
    // picture (damaged, or past the memory account) leaves the game's own of that name.
    static runtime::Ref<lumen::LumGraphic> returnGraphic(const std::string& key,
                                                         const std::optional<std::string>& library = std::nullopt);
    // Never null: a sound found nowhere is an empty sound (traced), cached like any other. A
    // mod's sound that gives none leaves the game's own of that name, where the game has one.
    static runtime::Ref<platform::Sound> returnSound(const std::string& path, const std::string& key,
                                                     const std::optional<std::string>& library = std::nullopt);
    static void excludeAsset(const std::string& key);
    // An image file (or a mod's atlas description) that gave nothing is not read again until
    // the state changes or clearStoredMemory runs; this forgets them at once.
    static void forgetUnreadImages();
    static void clearUnusedMemory();
    static void clearStoredMemory(bool cleanUnused = false);
    // What an ending screen had Paths keep: every tracked graphic no object uses and every
    // sound nothing else holds, the excluded ones (menu and pause music) kept. What it held is
    // given back to the memory account before the next screen is made.
    static void releaseUnused();

    static runtime::Ref<lumen::LumGraphic> image(const std::string& key,
                                                 const std::optional<std::string>& library = std::nullopt);
    static runtime::Ref<platform::Sound> sound(const std::string& key,
                                               const std::optional<std::string>& library = std::nullopt);
    static runtime::Ref<platform::Sound> soundRandom(const std::string& key, int min, int max,
                                                     const std::optional<std::string>& library = std::nullopt);
    static runtime::Ref<platform::Sound> music(const std::string& key,
                                               const std::optional<std::string>& library = std::nullopt);
    static runtime::Ref<platform::Sound> inst(const std::string& song);
    // The instrumental's length (ms) from its file's header; 0 when the song has none.
    static double instLength(const std::string& song);
    static runtime::Ref<platform::Sound> voices(const std::string& song);
    static runtime::Ref<lumen::LumAtlasFrames> getSparrowAtlas(const std::string& key,
                                                               const std::optional<std::string>& library = std::nullopt);
    static runtime::Ref<lumen::LumAtlasFrames> getPackerAtlas(const std::string& key,
                                                              const std::optional<std::string>& library = std::nullopt);
    // A mod's atlas (its picture or its description) that cannot be read is traced once a
    // screen, and the game's own atlas of that name stands in (none when the game has none).
    // While a song's screen is set up, held by the screen, a description that cannot be read
    // refuses the song instead: its error goes on to the caller.
    class SongLoad {
    public:
        SongLoad() noexcept { ++depth_; }
        ~SongLoad() { --depth_; }
        SongLoad(const SongLoad&) = delete;
        SongLoad& operator=(const SongLoad&) = delete;
        static bool held() noexcept { return depth_ > 0; }

    private:
        static inline int depth_ = 0;
    };

    // False (with a traced warning naming it) for a key that is absolute or climbs out with "..".
    static bool isSafeKey(const std::string& key);

    // When set, told of every image, sound, atlas description, font and text asked for here
    // ("image", "sound", "atlas", "font", "text"), with the key and whether it was found.
    using RequestHook = void (*)(const std::string& kind, const std::string& key, bool found);
    static RequestHook requestHook;

private:
    static runtime::Ref<lumen::LumGraphic> findGraphic(const std::string& key, const std::optional<std::string>& library);
    static runtime::Ref<platform::Sound> findSound(const std::string& path, const std::string& key,
                                                   const std::optional<std::string>& library);
};
