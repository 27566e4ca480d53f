/*
 * Turns asset keys into paths and loaded assets, looking in the mod folders before the game's own
 * files. Path builders such as getPath and modFolders feed the loaders for pictures, sounds and
 * atlases, which cache pictures and sounds in static maps under the path they were found at and
 * list that path in localTrackedAssets. Files that failed are remembered per state, so they are
 * not read over and over. Cleaning relies on that list: clearStoredMemory empties it, the next
 * requests fill it again, and clearUnusedMemory then drops the pictures nobody asked for. The last
 * part registers the class for scripts.
 */
#include "source/Paths.hpp"
#include "source/TextLists.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumState.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/Assets.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Font.hpp"
#include "platform/Sound.hpp"
#include "platform/System.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/FileText.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Json.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/Trace.hpp"
#include "source/CoolUtil.hpp"

namespace fs = std::filesystem;

// SOUND_EXT has to stay above dumpExclusions, whose initialiser reads it: the statics of one
// source file are set up in the order they are written.
const std::string Paths::SOUND_EXT = "ogg";
const std::string Paths::VIDEO_EXT = "mp4";

// Without a value getPath skips the level and shared libraries and goes straight to "assets/".
std::optional<std::string> Paths::currentLevel;
// Empty means no mod is chosen; modFolders then starts with the global mods.
std::string Paths::currentModDirectory;
std::vector<std::string> Paths::globalMods;
// Asset folders that may lie directly in mods/. getModDirectories leaves these names out, so they
// are not taken for mods.
std::vector<std::string> Paths::ignoreModFolders = {
    "characters", "custom_events", "custom_notetypes", "data",  "songs",   "music",   "sounds",      "shaders",
    "videos",     "images",        "stages",           "weeks", "fonts",   "scripts", "achievements"};

// Keyed by the path the picture was found at, so a mod's picture and the game's own of the same
// key are separate entries.
std::unordered_map<std::string, runtime::Ref<lumen::LumGraphic>> Paths::currentTrackedAssets;
// Keyed by the mod file's path, or by the game's path without its library prefix and without the
// "./" it is opened with.
std::unordered_map<std::string, runtime::Ref<platform::Sound>> Paths::currentTrackedSounds;
// Paths asked for since clearStoredMemory last emptied the list, in order of first request. Change
// it through track(), or call forget() on the index after replacing it.
std::vector<std::string> Paths::localTrackedAssets;
// Compared as whole strings with the cache keys, so an entry needs the same form.
// "shared:assets/shared/music/breakfast.ogg" is cached without "shared:", which is why the prefix
// is missing here too.
std::vector<std::string> Paths::dumpExclusions = {"assets/music/freakyMenu." + SOUND_EXT,
                                                  "assets/shared/music/breakfast." + SOUND_EXT,
                                                  "assets/shared/music/tea-time." + SOUND_EXT};

namespace {

// True for a folder as well as a file; use fileOnDisk before reading. The error_code keeps a
// failed lookup from throwing and turns it into false, and an empty path, which modFolders gives
// for a refused key, is false too.
bool onDisk(const std::string& path) {
    std::error_code ec;
    return !path.empty() && runtime::mayOpen(path) && fs::exists(fs::path(path), ec) && !ec;
}

bool fileOnDisk(const std::string& path) {
    std::error_code ec;
    return !path.empty() && runtime::mayOpen(path) && fs::is_regular_file(fs::path(path), ec) && !ec;
}

std::optional<std::string> readFile(const std::string& path) {
    std::string text, error;
    // A failed read is traced and gives nullopt, so a caller can tell it from a text that is
    // merely empty.
    if (!runtime::readWholeFile(path, text, error)) {
        RT_TRACE(runtime::Dynamic("[WARNING] \"" + path + "\" not read: " + error));
        return std::nullopt;
    }
    return text;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// A mod folder name from a list file or a script: one plain folder below "mods/".
bool isPlainFolderName(const std::string& name) {
    // An empty name passes, so a caller that needs a real folder tests for empty itself, as
    // pushGlobalMods does.
    if (name.empty()) return true;  // no mod
    // Both kinds of slash are refused on any platform, since the name is pasted between "mods/"
    // and the key: ".." would give "mods/../key", which lies outside mods/.
    if (name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
        RT_TRACE(runtime::Dynamic("[WARNING] mod folder \"" + name + "\" refused: it is not a folder inside mods/"));
        return false;
    }
    return true;
}

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for negative values, which a plain char holds for
    // non-ASCII bytes where char is signed.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Everything up to and including the first ":" goes.
std::string withoutLibrary(const std::string& path) {
    // For example "shared:assets/shared/sounds/a.ogg" becomes "assets/shared/sounds/a.ogg"; a path
    // without a colon comes back as it is.
    const size_t colon = path.find(':');
    return colon == std::string::npos ? path : path.substr(colon + 1);
}

// Decides how findSound opens a file: those typed "MUSIC" go through openStream, the others
// through load.
bool isMusicFolderPath(const std::string& path) { return platform::Assets::typeOfFile(path) == "MUSIC"; }

// The keys of localTrackedAssets, so that an asset asked for every frame is listed once. Read
// again when the list changed elsewhere (cleared, or written by a script).
struct TrackedIndex {
    std::unordered_set<std::string> keys;
    size_t listed = 0;  // the list's size when the keys were last taken from it

    void follow(const std::vector<std::string>& list) {
        // Only the sizes are compared, which keeps this cheap enough to run on each request. A
        // list swapped for another of equal length looks unchanged here, so whoever replaces the
        // list calls forget().
        if (listed == list.size()) return;
        keys = std::unordered_set<std::string>(list.begin(), list.end());
        listed = list.size();
    }
    // With the size back at 0 the next follow() reads a non-empty list afresh; for an empty list
    // the empty set is already right.
    void forget() {
        keys.clear();
        listed = 0;
    }
};

TrackedIndex& trackedIndex() {
    static TrackedIndex index;
    return index;
}

void track(const std::string& key) {
    std::vector<std::string>& list = Paths::localTrackedAssets;
    TrackedIndex& index = trackedIndex();
    // The index is brought up to date before the insert, or a key that a script removed from the
    // list would still count as listed.
    index.follow(list);
    // insert reports false for a key already there, so the list gets no second copy.
    if (!index.keys.insert(key).second) return;
    list.push_back(key);
    // Kept in step with the push above; otherwise the next follow() would see a different size and
    // rebuild the whole set.
    ++index.listed;
}

bool tracked(const std::string& key) {
    TrackedIndex& index = trackedIndex();
    index.follow(Paths::localTrackedAssets);
    return index.keys.count(key) > 0;
}

}  // namespace

bool Paths::isSafeKey(const std::string& key) {
    // The refusal is traced here, so callers just return their own empty answer: an empty path,
    // nullopt, false, null or a silent sound.
    const bool safe = runtime::staysBelow(key);
    if (!safe) RT_TRACE(runtime::Dynamic("[WARNING] asset path \"" + key + "\" refused: it leaves the game's folders"));
    return safe;
}

// ---- asset libraries ----

std::string Paths::getPath(const std::string& file, const std::string& type, const std::optional<std::string>& library) {
    // A named library is taken at its word, with no look at whether the file exists. Otherwise the
    // level's library comes first, then "shared", then "assets/". With level "week1" and
    // "images/a.png" the candidates are "week1:assets/week1/images/a.png",
    // "shared:assets/shared/images/a.png" and "assets/images/a.png".
    if (library) return getLibraryPath(file, library);
    if (currentLevel) {
        // For the level "shared" the second lookup below already asks for the same path.
        if (*currentLevel != "shared") {
            const std::string levelPath = getLibraryPathForce(file, *currentLevel);
            if (platform::Assets::exists(levelPath, type)) return levelPath;
        }
        const std::string sharedPath = getLibraryPathForce(file, "shared");
        if (platform::Assets::exists(sharedPath, type)) return sharedPath;
    }
    // The last candidate is returned unchecked, so a path from here does not prove that the file
    // exists.
    return getPreloadPath(file);
}

std::string Paths::getLibraryPath(const std::string& file, const std::optional<std::string>& library) {
    const std::string name = library.value_or("preload");
    // These two names stand for the files straight under "assets/", whose paths carry no library
    // prefix.
    if (name == "preload" || name == "default") return getPreloadPath(file);
    return getLibraryPathForce(file, name);
}

std::string Paths::getLibraryPathForce(const std::string& file, const std::string& library) {
    // The library appears twice, as prefix and as folder: "a.png" in "shared" gives
    // "shared:assets/shared/a.png".
    return library + ":assets/" + library + "/" + file;
}

std::string Paths::getPreloadPath(const std::string& file) { return "assets/" + file; }

// Lower case, so that the comparison with "shared" in getPath works and the name fits into library
// paths.
void Paths::setCurrentLevel(const std::string& name) { currentLevel = lower(name); }

std::string Paths::file(const std::string& file, const std::string& type, const std::optional<std::string>& library) {
    return getPath(file, type, library);
}
// This and the helpers down to lua() build on getPath and so do not look into mod folders;
// modFolders and the mods… helpers do that.
std::string Paths::txt(const std::string& key, const std::optional<std::string>& library) {
    return getPath("data/" + key + ".txt", "TEXT", library);
}
std::string Paths::xml(const std::string& key, const std::optional<std::string>& library) {
    return getPath("data/" + key + ".xml", "TEXT", library);
}
std::string Paths::json(const std::string& key, const std::optional<std::string>& library) {
    return getPath("data/" + key + ".json", "TEXT", library);
}
std::string Paths::shaderFragment(const std::string& key, const std::optional<std::string>& library) {
    return getPath("shaders/" + key + ".frag", "TEXT", library);
}
std::string Paths::shaderVertex(const std::string& key, const std::optional<std::string>& library) {
    return getPath("shaders/" + key + ".vert", "TEXT", library);
}
std::string Paths::lua(const std::string& key, const std::optional<std::string>& library) {
    // The key brings its own folder here, unlike the helpers above, which put "data/" or
    // "shaders/" in front.
    return getPath(key + ".lua", "TEXT", library);
}

std::string Paths::font(const std::string& key) {
    if (!isSafeKey(key)) return {};
    const std::string modPath = modsFont(key);
    const bool inMods = onDisk(modPath);
    // The hook hears whether the font exists in either place; the path below is returned even when
    // it does not.
    if (requestHook) requestHook("font", key, inMods || onDisk("assets/fonts/" + key));
    if (inMods) return modPath;
    return "assets/fonts/" + key;
}

std::string Paths::video(const std::string& key) {
    if (!isSafeKey(key)) return {};
    const std::string modPath = modsVideo(key);
    // modFolders also returns a path when no mod has the file, so its answer is checked before it
    // is used.
    if (onDisk(modPath)) return modPath;
    return "assets/videos/" + key + "." + VIDEO_EXT;
}

std::optional<std::string> Paths::getTextFromFile(const std::string& key, bool ignoreMods) {
    if (!isSafeKey(key)) return std::nullopt;
    // The returns below go through this, so the hook hears of each request that passed the key
    // check, along with its outcome.
    const auto told = [&](std::optional<std::string> text) {
        if (requestHook) requestHook("text", key, text.has_value());
        return text;
    };
    if (!ignoreMods) {
        const std::string modPath = modFolders(key);
        // A mod's file that exists ends the search, even when reading it fails: the result is then
        // nullopt, not the game's own text.
        if (fileOnDisk(modPath)) return told(readFile(modPath));
    }
    // The plain "assets/" file is tried before the level's and the shared one, the reverse of
    // getPath's order.
    const std::string base = getPreloadPath(key);
    if (fileOnDisk(base)) return told(readFile(base));
    if (currentLevel) {
        if (*currentLevel != "shared") {
            const std::string levelPath = getLibraryPathForce(key, *currentLevel);
            if (fileOnDisk(levelPath)) return told(readFile(levelPath));
        }
        const std::string sharedPath = getLibraryPathForce(key, "shared");
        if (fileOnDisk(sharedPath)) return told(readFile(sharedPath));
    }
    // The last try goes through the asset system, with the path getPath picks. A miss is traced
    // here; the reads above trace their own failures.
    std::optional<std::string> text = platform::Assets::getText(getPath(key, "TEXT"));
    if (!text) RT_TRACE(runtime::Dynamic("[WARNING] text \"" + key + "\" not found"));
    return told(std::move(text));
}

bool Paths::fileExists(const std::string& key, const std::string& type, bool ignoreMods,
                       const std::optional<std::string>& library) {
    if (!isSafeKey(key)) return false;
    if (!ignoreMods) {
        // onDisk accepts folders, so a key naming a folder in a mod counts as existing.
        if (isPlainFolderName(currentModDirectory) && onDisk("mods/" + currentModDirectory + "/" + key)) return true;
        // The loaders search the global mods too; a file only they hold exists for them.
        for (const std::string& mod : getGlobalMods())
            if (isPlainFolderName(mod) && !mod.empty() && onDisk("mods/" + mod + "/" + key)) return true;
        // Files lying directly in mods/, outside any single mod, are the last place modFolders
        // points to as well.
        if (onDisk("mods/" + key)) return true;
    }
    return platform::Assets::exists(getPath(key, type, library), type);
}

std::string Paths::formatToSongPath(const std::string& path) {
    std::string out = path;
    // Spaces are all replaced, but the two searches below change one character each, the first
    // they find. "Dr. No & Co." becomes "Dr.-No-&-Co.", then "Dr.-No---Co.", then "Dr-No---Co."
    // and finally "dr-no---co.". Song folders are looked up by this result, so changing a rule
    // here changes which folder is found.
    std::replace(out.begin(), out.end(), ' ', '-');
    const size_t dash = out.find_first_of("~&\\;:<>#");
    if (dash != std::string::npos) out[dash] = '-';
    const size_t gone = out.find_first_of(".,'\"%?!");
    if (gone != std::string::npos) out.erase(gone, 1);
    return lower(out);
}

// ---- mod folders ----

std::string Paths::mods(const std::string& key) { return "mods/" + key; }

std::string Paths::modFolders(const std::string& key) {
    if (!isSafeKey(key)) return {};
    // The chosen mod wins over the global ones, and those are asked in the order of globalMods, so
    // the first that has the file supplies it.
    if (!currentModDirectory.empty() && isPlainFolderName(currentModDirectory)) {
        const std::string path = "mods/" + currentModDirectory + "/" + key;
        if (onDisk(path)) return path;
    }
    for (const std::string& mod : getGlobalMods()) {
        if (!isPlainFolderName(mod)) continue;
        const std::string path = "mods/" + mod + "/" + key;
        if (onDisk(path)) return path;
    }
    // Returned without a look at the disk: callers must check the path before they open it.
    return "mods/" + key;
}

std::string Paths::modsFont(const std::string& key) { return modFolders("fonts/" + key); }
std::string Paths::modsJson(const std::string& key) { return modFolders("data/" + key + ".json"); }
std::string Paths::modsSounds(const std::string& path, const std::string& key) {
    return modFolders(path + "/" + key + "." + SOUND_EXT);
}
std::string Paths::modsImages(const std::string& key) { return modFolders("images/" + key + ".png"); }
// Atlas descriptions lie beside their picture, so this and modsTxt look in "images/", whereas
// Paths::xml and Paths::txt look in "data/".
std::string Paths::modsXml(const std::string& key) { return modFolders("images/" + key + ".xml"); }
std::string Paths::modsTxt(const std::string& key) { return modFolders("images/" + key + ".txt"); }
std::string Paths::modsVideo(const std::string& key) { return modFolders("videos/" + key + "." + VIDEO_EXT); }

// Returned by value, so a loop over the result is not disturbed when globalMods changes meanwhile.
std::vector<std::string> Paths::getGlobalMods() { return globalMods; }

bool Paths::isPlainModFolder(const std::string& name) { return isPlainFolderName(name); }

std::vector<std::string> Paths::pushGlobalMods() {
    // Rebuilt from nothing on each call; a missing modsList.txt leaves no global mods.
    globalMods.clear();
    const runtime::EngineFiles own;  // the mod list is the game's, whoever asks
    const std::string listFile = "modsList.txt";
    if (fileOnDisk(listFile)) {
        for (const std::string& line : CoolUtil::listFromString(readFile(listFile).value_or(""))) {
            const size_t bar = line.find('|');
            if (bar == std::string::npos) continue;
            const size_t bar2 = line.find('|', bar + 1);
            // The field after the first bar has to be exactly "1". For "myMod|1|x" the bars are at
            // 5 and 7, so one character is taken; for "myMod|1" there is no second bar and the
            // rest of the line is taken. "myMod|0" is skipped.
            if (line.substr(bar + 1, bar2 == std::string::npos ? std::string::npos : bar2 - bar - 1) != "1") continue;
            const std::string folder = line.substr(0, bar);
            // The empty name is tested separately because isPlainFolderName lets it through.
            if (folder.empty() || !isPlainFolderName(folder)) continue;
            const std::string pack = "mods/" + folder + "/pack.json";
            if (!fileOnDisk(pack)) continue;
            // The try is inside the loop, so a pack.json that cannot be parsed is traced and costs
            // its own mod the place, not the ones after it.
            try {
                const std::string text = readFile(pack).value_or("");
                if (text.empty()) continue;
                const runtime::Dynamic data = runtime::parseJson(text, pack);
                // The value has to be a boolean and true; a number or a text that would merely
                // convert to true does not make the mod global.
                if (data.isRecord() && data.rec().get("runsGlobally").toBool() &&
                    data.rec().get("runsGlobally").isBool())
                    globalMods.push_back(folder);
            } catch (const std::exception& e) {
                RT_TRACE(runtime::Dynamic(std::string(e.what())));
            }
        }
    }
    return globalMods;
}

std::vector<std::string> Paths::getModDirectories() {
    std::vector<std::string> list;
    std::error_code ec;
    if (!fs::is_directory("mods", ec)) return list;
    // Errors land in ec instead of being thrown: the loop stops there and the folders found so far
    // are returned. The order is the file system's, not alphabetical.
    for (auto it = fs::directory_iterator("mods", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code dirEc;
        // Plain files in mods/ and the asset folders named in ignoreModFolders are not mods.
        if (fs::is_directory(fs::path("mods") / name, dirEc) && !contains(ignoreModFolders, name) &&
            !contains(list, name))
            list.push_back(name);
    }
    return list;
}

// ---- caches ----

Paths::RequestHook Paths::requestHook = nullptr;

namespace {

// Image files that gave no picture or are missing, atlas descriptions that could not be read,
// and a mod's sounds that gave none, kept until the state changes or the caches are cleaned, so
// that every note, row or sprite naming a broken, missing or refused file does not read it again
// (its error is traced once).
struct UnreadImages {
    std::unordered_set<std::string> paths;
    int32_t state = -1;  // the ID of the state they were met in

    // -1 stands for no game or no state yet, so failures met before the first state are kept
    // together too.
    static int32_t currentState() {
        lumen::LumState* s = lumen::LumG::game ? lumen::LumG::get_state() : nullptr;
        return s ? s->ID : -1;
    }
    bool has(const std::string& path) {
        if (paths.empty()) return false;
        // The memo empties itself when it is asked in another state, so no state has to announce
        // its end; a file that failed gets a new chance there.
        if (state != currentState()) {
            paths.clear();
            return false;
        }
        return paths.count(path) > 0;
    }
    void add(const std::string& path) {
        const int32_t now = currentState();
        // Tested here as well, because a path can be added without has() being called first: old
        // paths must not be carried into the new state.
        if (state != now) paths.clear();
        state = now;
        paths.insert(path);
    }
};

UnreadImages& unreadImages() {
    static UnreadImages memo;
    return memo;
}

// Whether the image of `key` is on disk but gave no picture in this state.
bool imageUnread(const std::string& key, const std::optional<std::string>& library) {
    // Both places are asked, since a failure is recorded under the path that was tried, the mod's
    // or the game's.
    return unreadImages().has(Paths::modsImages(key)) ||
           unreadImages().has(Paths::getPath("images/" + key + ".png", "IMAGE", library));
}

// A graphic destroyed while kept (a script's call) is loaded again.
bool trackedAndLive(const std::string& key) {
    auto it = Paths::currentTrackedAssets.find(key);
    // A key can be present with a graphic that was destroyed meanwhile; handing that out would
    // give a sprite a dead picture.
    return it != Paths::currentTrackedAssets.end() && it->second && !it->second->isDestroyed();
}

// The game's own picture at `path`, an image asset of the game's folders.
runtime::Ref<lumen::LumGraphic> ownGraphic(const std::string& path) {
    if (!trackedAndLive(path)) {
        // The game's own picture asked for by its way out (the pause menu, the game-over
        // screen) is read again, whatever a mod's fill made a request refuse before.
        if (unreadImages().has(path) && !runtime::MemoryAccount::neverRefused()) return nullptr;
        // The path also serves as the cache key, so releaseTrackedGraphic can remove the picture
        // from each cache with one string.
        runtime::Ref<lumen::LumGraphic> graphic = lumen::BitmapFrontEnd::current().add(runtime::Dynamic(path), false, path);
        if (!graphic) {
            RT_TRACE(runtime::Dynamic("[WARNING] image \"" + path + "\" not loaded"));
            unreadImages().add(path);
            return nullptr;
        }
        graphic->persist = true;
        Paths::currentTrackedAssets[path] = graphic;
    }
    // Done for a cached picture as well: clearUnusedMemory releases what is not listed, so one
    // loaded on an earlier screen has to be listed again when this one uses it.
    track(path);
    return Paths::currentTrackedAssets[path];
}

}  // namespace

runtime::Ref<lumen::LumGraphic> Paths::returnGraphic(const std::string& key, const std::optional<std::string>& library) {
    // The search is kept apart from the hook so that the hook hears one answer per request,
    // whichever place the picture came from.
    runtime::Ref<lumen::LumGraphic> graphic = findGraphic(key, library);
    if (requestHook) requestHook("image", key, graphic != nullptr);
    return graphic;
}

runtime::Ref<lumen::LumGraphic> Paths::findGraphic(const std::string& key, const std::optional<std::string>& library) {
    if (!isSafeKey(key)) return nullptr;
    // Both paths are worked out first, because whether the mod's picture is used depends on the
    // game having one of the same name.
    const std::string modKey = modsImages(key);
    const std::string path = getPath("images/" + key + ".png", "IMAGE", library);
    // A mod's picture that gave none leaves the game's own of that name in its place.
    if (fileOnDisk(modKey) && !(unreadImages().has(modKey) && platform::Assets::exists(path, "IMAGE"))) {
        if (!trackedAndLive(modKey)) {
            // Reached when the mod's picture failed and the game has none of that name; the
            // condition above sends the other case on to the game's own.
            if (unreadImages().has(modKey)) return nullptr;
            std::string error;
            // A mod's file is the mod's wherever it shows, the game's own menus included.
            const runtime::MemoryAccount::Refusing modsFile;
            runtime::Ref<platform::BitmapData> bitmap = platform::BitmapData::loadPng(modKey, &error);
            runtime::Ref<lumen::LumGraphic> graphic =
                bitmap ? lumen::LumGraphic::fromBitmapData(bitmap, false, modKey, true) : nullptr;
            if (!graphic) {
                // A damaged or refused file: asked for again in this state, it is not read again.
                RT_TRACE(runtime::Dynamic("[WARNING] image \"" + modKey + "\" not loaded: " + error));
                // From the next request on, the condition above sees this entry and goes straight
                // to the game's own picture, if there is one.
                unreadImages().add(modKey);
                return platform::Assets::exists(path, "IMAGE") ? ownGraphic(path) : nullptr;
            }
            graphic->persist = true;
            currentTrackedAssets[modKey] = graphic;
        }
        track(modKey);
        return currentTrackedAssets[modKey];
    }
    // This can still give null, when the asset exists but failed to load in this state.
    if (platform::Assets::exists(path, "IMAGE")) return ownGraphic(path);
    // Missing: told once a screen, however many rows or sprites name it.
    if (!unreadImages().has(path)) {
        RT_TRACE(runtime::Dynamic("oh no its returning null NOOOO"), path);
        unreadImages().add(path);
    }
    return nullptr;
}

runtime::Ref<platform::Sound> Paths::returnSound(const std::string& path, const std::string& key,
                                                 const std::optional<std::string>& library) {
    runtime::Ref<platform::Sound> sound = findSound(path, key, library);
    // A missing sound comes back as a silent one rather than null, so a length of 0 is reported as
    // not found.
    if (requestHook) requestHook("sound", path + "/" + key, sound && sound->length() > 0);
    return sound;
}

runtime::Ref<platform::Sound> Paths::findSound(const std::string& path, const std::string& key,
                                               const std::optional<std::string>& library) {
    // For example path "sounds" and key "click" give "sounds/click.ogg".
    const std::string name = path + "/" + key + "." + SOUND_EXT;
    auto open = [](const std::string& file, std::string& error) {
        return isMusicFolderPath(file) ? platform::Sound::openStream(file, &error) : platform::Sound::load(file, &error);
    };
    auto unloaded = [](const std::string& file, const std::string& error) {
        RT_TRACE(runtime::Dynamic("[WARNING] sound \"" + file + "\" not loaded: " + error));
    };
    auto load = [&](const std::string& file) {
        std::string error;
        runtime::Ref<platform::Sound> sound = open(file, error);
        if (!sound) {
            // Missing or unreadable: a silent sound stands in, cached like the real one would be.
            unloaded(file, error);
            // Callers get an object they can play, so they need no null check for a missing file.
            sound = runtime::make<platform::Sound>();
        }
        return sound;
    };
    // The joined name is checked, so neither the folder part nor the key can lead out. The silent
    // answer to a refused name is not cached.
    if (!isSafeKey(name)) return runtime::make<platform::Sound>();
    const std::string file = modsSounds(path, key);
    // The file is opened from disk by its plain path, and the cache key has to match the form used
    // in dumpExclusions, so the library prefix goes.
    const std::string resolved = withoutLibrary(getPath(name, "SOUND", library));
    // A mod's sound that gave none (damaged, or past the account) leaves the game's own of that
    // name in its place; the mod's is tried again, and told, once a screen.
    if (fileOnDisk(file) && !unreadImages().has(file)) {
        if (!currentTrackedSounds.count(file)) {
            std::string error;
            runtime::Ref<platform::Sound> sound;
            {
                const runtime::MemoryAccount::Refusing modsFile;  // the mod's, as its pictures are
                sound = open(file, error);
            }
            if (!sound) {
                unloaded(file, error);
                // When the game has a sound of this name, the mod's file is noted as failed and
                // the search goes on below. Otherwise silence is cached under the mod's path and
                // stands until it is released.
                if (fileOnDisk(resolved)) unreadImages().add(file);
                else sound = runtime::make<platform::Sound>();
            }
            if (sound) currentTrackedSounds[file] = sound;
        }
        // False right after the first of the two failures above, which lets control fall through
        // to the game's own sound.
        if (currentTrackedSounds.count(file)) {
            track(file);
            return currentTrackedSounds[file];
        }
    }
    // The silence a refusal left for a sound of the game's own is not the way out's answer.
    auto kept = currentTrackedSounds.find(resolved);
    // Loaded when nothing is cached yet, or when the cached entry is silence and the account is
    // now in its state of refusing nothing, in which a second try may succeed.
    if (kept == currentTrackedSounds.end() ||
        (runtime::MemoryAccount::neverRefused() && kept->second && kept->second->length() <= 0))
        currentTrackedSounds[resolved] = load("./" + resolved);
    track(resolved);
    return currentTrackedSounds[resolved];
}

// Gives failed files another try without a change of state.
void Paths::forgetUnreadImages() { unreadImages().paths.clear(); }

void Paths::excludeAsset(const std::string& key) {
    // The key has to be written as the caches hold it, for example "assets/music/a.ogg". Adding
    // one twice changes nothing.
    if (!contains(dumpExclusions, key)) dumpExclusions.push_back(key);
}

namespace {

// A tracked graphic goes from Paths, the asset cache and the engine's cache, and is destroyed.
void releaseTrackedGraphic(const std::string& key) {
    auto it = Paths::currentTrackedAssets.find(key);
    if (it == Paths::currentTrackedAssets.end()) return;
    // This reference keeps the graphic alive while the caches let go of theirs, so that it can
    // still be destroyed below.
    const runtime::Ref<lumen::LumGraphic> graphic = it->second;
    // Removed from the asset cache and the engine's cache before it is destroyed, so neither hands
    // out a dead picture.
    platform::Assets::removeBitmapData(key);
    lumen::BitmapFrontEnd::current()._cache.erase(key);
    if (graphic && !graphic->isDestroyed()) graphic->destroy();
    Paths::currentTrackedAssets.erase(key);
}

void releaseTrackedSound(const std::string& key) {
    // Unlike a graphic, the sound is not destroyed: whoever still holds a reference keeps it.
    platform::Assets::clearCache(key);
    Paths::currentTrackedSounds.erase(key);
}

template <class Map>
std::vector<std::string> keysOf(const Map& map) {
    // A copy of the keys, because the loops below erase from the map they go through, which would
    // invalidate an iterator into it.
    std::vector<std::string> keys;
    keys.reserve(map.size());
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

}  // namespace

void Paths::clearUnusedMemory() {
    // Meant to run after the new screen has asked for its pictures: anything not listed by then is
    // destroyed, even if a sprite still shows it. Sounds are left alone here.
    for (const std::string& key : keysOf(currentTrackedAssets)) {
        if (tracked(key) || contains(dumpExclusions, key)) continue;
        auto it = currentTrackedAssets.find(key);
        if (it == currentTrackedAssets.end() || !it->second) continue;
        releaseTrackedGraphic(key);
    }
    platform::releaseFreeMemory();
}

void Paths::releaseUnused() {
    // Goes by who still uses an asset, not by localTrackedAssets, so a picture asked for on this
    // screen but no longer shown is released too and loaded again at the next request.
    for (const std::string& key : keysOf(currentTrackedAssets)) {
        auto it = currentTrackedAssets.find(key);
        if (it == currentTrackedAssets.end() || contains(dumpExclusions, key)) continue;
        const lumen::LumGraphic* graphic = it->second.get();
        // A null or already destroyed graphic falls through and its entry is removed, whatever its
        // use count says.
        if (graphic && graphic->_useCount > 0 && !graphic->isDestroyed()) continue;
        releaseTrackedGraphic(key);
    }
    for (const std::string& key : keysOf(currentTrackedSounds)) {
        auto it = currentTrackedSounds.find(key);
        if (it == currentTrackedSounds.end() || contains(dumpExclusions, key)) continue;
        // The map itself holds one reference, so a count of 1 means nobody else has the sound and
        // 2 or more that someone does.
        if (it->second && it->second->refCount() > 1) continue;  // still played
        releaseTrackedSound(key);
    }
    forgetUnreadImages();
    platform::Font::releaseUnused();
}

void Paths::clearStoredMemory(bool) {
    lumen::BitmapFrontEnd& cache = lumen::BitmapFrontEnd::current();
    // Clears the engine's cache of pictures that Paths does not hold. Those it does hold stay
    // until clearUnusedMemory or releaseUnused judges them.
    for (const std::string& key : keysOf(cache._cache)) {
        auto it = cache._cache.find(key);
        if (it == cache._cache.end() || !it->second || currentTrackedAssets.count(key)) continue;
        // Holds the graphic past the erase below, which drops the cache's own reference before
        // destroy() is called.
        runtime::Ref<lumen::LumGraphic> graphic = it->second;
        platform::Assets::removeBitmapData(key);
        cache._cache.erase(key);
        graphic->destroy();
    }
    for (const std::string& key : keysOf(currentTrackedSounds)) {
        // A sound asked for since the last call survives this one; if it is not asked for again,
        // the next call releases it.
        if (key.empty() || tracked(key) || contains(dumpExclusions, key)) continue;
        releaseTrackedSound(key);
    }
    // Emptied after the sounds were judged, since tracked() reads this list: done earlier, sounds
    // just used would be released as well.
    localTrackedAssets = {};
    // The index would notice the empty list by its size, unless new keys brought it back to the
    // old length before the next look.
    trackedIndex().forget();
    forgetUnreadImages();
    platform::Assets::clearCache("songs");
}

runtime::Ref<lumen::LumGraphic> Paths::image(const std::string& key, const std::optional<std::string>& library) {
    return returnGraphic(key, library);
}
runtime::Ref<platform::Sound> Paths::sound(const std::string& key, const std::optional<std::string>& library) {
    return returnSound("sounds", key, library);
}
runtime::Ref<platform::Sound> Paths::soundRandom(const std::string& key, int min, int max,
                                                 const std::optional<std::string>& library) {
    // Stands in while the engine has no random generator; made once and kept, so later calls draw
    // on from the same sequence.
    static runtime::Ref<lumen::LumRandom> fallback;
    lumen::LumRandom* random = lumen::LumG::random.get();
    if (!random) {
        if (!fallback) fallback = runtime::make<lumen::LumRandom>();
        random = fallback.get();
    }
    // The drawn number is appended to the key: "miss" with a draw of 2 asks for
    // "sounds/miss2.ogg".
    return sound(key + std::to_string(random->int_(min, max)), library);
}
runtime::Ref<platform::Sound> Paths::music(const std::string& key, const std::optional<std::string>& library) {
    return returnSound("music", key, library);
}
runtime::Ref<platform::Sound> Paths::inst(const std::string& song) {
    // "Dad Battle" leads to "songs/dad-battle/Inst.ogg", in the mods first and then among the
    // game's own files.
    return returnSound("songs", formatToSongPath(song) + "/Inst");
}
double Paths::instLength(const std::string& song) {
    const runtime::Ref<platform::Sound> sound = inst(song);
    return sound ? sound->length() : 0;
}
runtime::Ref<platform::Sound> Paths::voices(const std::string& song) {
    // A song without this file gets a silent sound, not null, so test the length to find out
    // whether there are voices.
    return returnSound("songs", formatToSongPath(song) + "/Voices");
}

namespace {

using AtlasReader = runtime::Ref<lumen::LumAtlasFrames> (*)(const runtime::Dynamic&, const std::optional<std::string>&);

// A description that cannot be read is told once and kept as unread for the screen.
void descriptionUnread(const std::string& file, const std::string& error) {
    RT_TRACE(runtime::Dynamic("[WARNING] atlas description \"" + file + "\" not read: " + error));
    // Shares the memo with pictures and sounds; the entries are full paths with extensions, so
    // they do not clash.
    unreadImages().add(file);
}

// The frames `reader` cuts from the graphic by the description of `file`. One that cannot be
// read is traced and kept as unread for the screen, and `failed` is set; while a song's screen
// is set up its error goes on instead, and the song is refused with it.
runtime::Ref<lumen::LumAtlasFrames> cutAtlas(const runtime::Ref<lumen::LumGraphic>& graphic,
                                             const std::optional<std::string>& description, const std::string& file,
                                             AtlasReader reader, bool& failed) {
    try {
        // A missing graphic is passed on as null, and the reader decides what to do with it.
        return reader(graphic ? runtime::Dynamic::instance(graphic.get()) : runtime::Dynamic(), description);
    } catch (const std::exception& e) {
        // The reader files its frames on the graphic before reading: what it left half read
        // is not handed out later as the atlas.
        if (graphic)
            if (runtime::Ref<lumen::LumAtlasFrames> half = lumen::LumAtlasFrames::findFrame(graphic.get())) half->destroy();
        // Comes after the half-read frames are destroyed, so they are gone on this way out as
        // well.
        if (Paths::SongLoad::held()) throw;
        descriptionUnread(file, e.what());
        // Lets readAtlas tell a reader that threw from one that returned null; only the first
        // makes it try the game's own atlas.
        failed = true;
        return nullptr;
    }
}

// The game's own atlas of `key`, which stands in for a mod's that cannot be read; none when
// the game has no such picture or description.
runtime::Ref<lumen::LumAtlasFrames> ownAtlas(const std::string& key, const std::optional<std::string>& library,
                                             const std::string& ext, AtlasReader reader) {
    // getPath does not search the mods, so picture and description both come from the game and fit
    // each other.
    const std::string image = Paths::getPath("images/" + key + ".png", "IMAGE", library);
    const std::string description = Paths::getPath("images/" + key + ext, "TEXT", library);
    if (unreadImages().has(description) || !platform::Assets::exists(image, "IMAGE") ||
        !platform::Assets::exists(description, "TEXT"))
        return nullptr;
    // ownGraphic rather than returnGraphic, which would look for the mod's picture again.
    const runtime::Ref<lumen::LumGraphic> graphic = ownGraphic(image);
    if (!graphic) return nullptr;
    // Not looked at afterwards: this is the last fallback, and a failure already returns null.
    bool failed = false;
    return cutAtlas(graphic, description, description, reader, failed);
}

runtime::Ref<lumen::LumAtlasFrames> readAtlas(const std::string& key, const std::optional<std::string>& library,
                                              const std::string& ext, AtlasReader reader) {
    // The first request leaves the library out; the named library is asked below when this finds
    // nothing.
    runtime::Ref<lumen::LumGraphic> graphic = Paths::returnGraphic(key);
    const std::string modDescription = Paths::modFolders("images/" + key + ext);
    const bool inMods = fileOnDisk(modDescription);
    if (!graphic) graphic = Paths::returnGraphic(key, library);
    // Its image gave no picture, which was told once: neither is read again for each sprite.
    // A mod's picture that gave none leaves the game's own atlas in its place (the picture
    // found then is the game's own, not to be cut by the mod's description).
    if ((!graphic || unreadImages().has(Paths::modsImages(key))) && imageUnread(key, library))
        return ownAtlas(key, library, ext, reader);
    // Cut already (every note and letter asks again): the description is not read again.
    if (graphic) {
        if (runtime::Ref<lumen::LumAtlasFrames> cut = lumen::LumAtlasFrames::findFrame(graphic.get())) {
            if (Paths::requestHook) {
                // The hook hears of the request even when the atlas is cut already, so its count
                // of requests does not depend on the cache.
                const std::string asset = Paths::getPath("images/" + key + ext, "TEXT", library);
                Paths::requestHook("atlas", key + ext, inMods || platform::Assets::exists(asset, "TEXT"));
            }
            return cut;
        }
    }
    const std::string file = inMods ? modDescription : Paths::getPath("images/" + key + ext, "TEXT", library);
    // A description that could not be read, which was told once, is not read again either.
    if (unreadImages().has(file)) return inMods ? ownAtlas(key, library, ext, reader) : nullptr;
    if (Paths::requestHook) Paths::requestHook("atlas", key + ext, inMods || platform::Assets::exists(file, "TEXT"));
    // For the game's own atlas the reader gets the path of the description; for a mod's this is
    // replaced below by the text itself.
    std::optional<std::string> description = file;
    if (inMods) {
        std::string text, error;
        // A description names frames the reader counts against the account before it cuts
        // any: one of tens of thousands of frames (a few MB) is a mod's to have.
        constexpr int64_t kDescriptionBytes = int64_t(16) << 20;
        // The limit is 16 << 20 = 16,777,216 bytes. A longer file counts as unreadable, and the
        // game's own atlas stands in.
        if (!runtime::readWholeFile(modDescription, text, error, kDescriptionBytes)) {
            descriptionUnread(file, error);
            return ownAtlas(key, library, ext, reader);
        }
        description = std::move(text);
    }
    bool failed = false;
    runtime::Ref<lumen::LumAtlasFrames> frames = cutAtlas(graphic, description, file, reader, failed);
    // The fallback applies to a mod's description alone; when the game's own could not be read,
    // frames is null and is returned as such.
    return failed && inMods ? ownAtlas(key, library, ext, reader) : frames;
}

}  // namespace

runtime::Ref<lumen::LumAtlasFrames> Paths::getSparrowAtlas(const std::string& key, const std::optional<std::string>& library) {
    // The extension and the reader belong together: ".xml" for Sparrow here, ".txt" for the sprite
    // sheet packer below.
    return readAtlas(key, library, ".xml", &lumen::LumAtlasFrames::fromSparrow);
}
runtime::Ref<lumen::LumAtlasFrames> Paths::getPackerAtlas(const std::string& key, const std::optional<std::string>& library) {
    return readAtlas(key, library, ".txt", &lumen::LumAtlasFrames::fromSpriteSheetPacker);
}

// ---- reflection ----

namespace {


template <class Map>
runtime::Dynamic objectMap(const Map& map) {
    runtime::Dynamic out = runtime::Dynamic::stringMap();
    // The map is built anew for each read, but its values are the live objects: a script that adds
    // or removes keys changes its own copy, while destroying a graphic it finds there affects the
    // game.
    for (const auto& [key, value] : map) out.smap().items[key] = runtime::Dynamic::instance(value.get());
    return out;
}

std::string textArg(runtime::Args a, size_t i, const std::string& fallback = "") {
    // A missing argument and an explicit null are treated alike, so mods() called without one
    // gives "mods/".
    return i < a.size() && !a[i].isNull() ? a[i].toString() : fallback;
}

}  // namespace

RT_REFLECT(Paths, "Paths", void) {
    using runtime::arg;
    using runtime::Dynamic;
    using runtime::opt;
    // The strings are the names scripts use, so renaming one breaks them. Defaults are repeated
    // here because a function pointer does not carry those of its declaration. The lists go
    // through textList and fromTextList, and the two asset maps have no setter.
    b.staticField("currentLevel", &Paths::currentLevel)
        .staticField("currentModDirectory", &Paths::currentModDirectory)
        .staticProperty(
            "globalMods", +[] { return textList(Paths::globalMods); },
            +[](Dynamic v) { Paths::globalMods = fromTextList(v); })
        .staticProperty(
            "ignoreModFolders", +[] { return textList(Paths::ignoreModFolders); },
            +[](Dynamic v) { Paths::ignoreModFolders = fromTextList(v); })
        .staticProperty(
            "dumpExclusions", +[] { return textList(Paths::dumpExclusions); },
            +[](Dynamic v) { Paths::dumpExclusions = fromTextList(v); })
        .staticProperty(
            "localTrackedAssets", +[] { return textList(Paths::localTrackedAssets); },
            +[](Dynamic v) {
                Paths::localTrackedAssets = fromTextList(v);
                // Needed because the index compares sizes only: three keys replaced by three
                // others would otherwise leave the old ones counted as listed.
                trackedIndex().forget();
            })
        .staticProperty("currentTrackedAssets", +[] { return objectMap(Paths::currentTrackedAssets); }, nullptr)
        .staticProperty("currentTrackedSounds", +[] { return objectMap(Paths::currentTrackedSounds); }, nullptr)
        .staticMethod("getPath", &Paths::getPath, arg("file"), arg("type", "TEXT"), opt("library"))
        .staticMethod("getLibraryPath", &Paths::getLibraryPath, arg("file"), arg("library", "preload"))
        .staticMethod("getLibraryPathForce", &Paths::getLibraryPathForce, arg("file"), arg("library"))
        .staticMethod("getPreloadPath", &Paths::getPreloadPath, arg("file", ""))
        .staticMethod("setCurrentLevel", &Paths::setCurrentLevel, arg("name"))
        .staticMethod("file", &Paths::file, arg("file"), arg("type", "TEXT"), opt("library"))
        .staticMethod("txt", &Paths::txt, arg("key"), opt("library"))
        .staticMethod("xml", &Paths::xml, arg("key"), opt("library"))
        .staticMethod("json", &Paths::json, arg("key"), opt("library"))
        .staticMethod("shaderFragment", &Paths::shaderFragment, arg("key"), opt("library"))
        .staticMethod("shaderVertex", &Paths::shaderVertex, arg("key"), opt("library"))
        .staticMethod("lua", &Paths::lua, arg("key"), opt("library"))
        .staticMethod("font", &Paths::font, arg("key"))
        .staticMethod("video", &Paths::video, arg("key"))
        .staticMethod("getTextFromFile", &Paths::getTextFromFile, arg("key"), arg("ignoreMods", false))
        .staticMethod("fileExists", &Paths::fileExists, arg("key"), arg("type"), arg("ignoreMods", false),
                      opt("library"))
        .staticMethod("formatToSongPath", &Paths::formatToSongPath, arg("path"))
        .rawStaticMethod("mods", [](runtime::Args a) { return Dynamic(Paths::mods(textArg(a, 0))); })
        .staticMethod("modFolders", &Paths::modFolders, arg("key"))
        .staticMethod("modsFont", &Paths::modsFont, arg("key"))
        .staticMethod("modsJson", &Paths::modsJson, arg("key"))
        .staticMethod("modsSounds", &Paths::modsSounds, arg("path"), arg("key"))
        .staticMethod("modsImages", &Paths::modsImages, arg("key"))
        .staticMethod("modsXml", &Paths::modsXml, arg("key"))
        .staticMethod("modsTxt", &Paths::modsTxt, arg("key"))
        .staticMethod("modsVideo", &Paths::modsVideo, arg("key"))
        .rawStaticMethod("getGlobalMods", [](runtime::Args) { return textList(Paths::getGlobalMods()); })
        .rawStaticMethod("pushGlobalMods", [](runtime::Args) { return textList(Paths::pushGlobalMods()); })
        .rawStaticMethod("getModDirectories", [](runtime::Args) { return textList(Paths::getModDirectories()); })
        .staticMethod("returnGraphic", &Paths::returnGraphic, arg("key"), opt("library"))
        .staticMethod("returnSound", &Paths::returnSound, arg("path"), arg("key"), opt("library"))
        .staticMethod("excludeAsset", &Paths::excludeAsset, arg("key"))
        .staticMethod("clearUnusedMemory", &Paths::clearUnusedMemory)
        .staticMethod("clearStoredMemory", &Paths::clearStoredMemory, arg("cleanUnused", false))
        .staticMethod("image", &Paths::image, arg("key"), opt("library"))
        .staticMethod("sound", &Paths::sound, arg("key"), opt("library"))
        .staticMethod("soundRandom", &Paths::soundRandom, arg("key"), arg("min"), arg("max"), opt("library"))
        .staticMethod("music", &Paths::music, arg("key"), opt("library"))
        .staticMethod("inst", &Paths::inst, arg("song"))
        .staticMethod("voices", &Paths::voices, arg("song"))
        .staticMethod("getSparrowAtlas", &Paths::getSparrowAtlas, arg("key"), opt("library"))
        .staticMethod("getPackerAtlas", &Paths::getPackerAtlas, arg("key"), opt("library"));
}
