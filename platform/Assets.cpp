/*
 * Keeps an in-memory registry of loaded libraries, each mapping ids to a file path and a type, and
 * answers asset requests from it. loadLibrary fills a library from its JSON manifest. Queries and
 * getters then pass through lookup, which splits the id and finds the entry, or tries the working
 * folder while no "default" library is loaded. Bitmaps and sounds also have caches keyed by the id
 * as the caller wrote it, and these are consulted before the registry. No lock guards this shared
 * state, so calls must not overlap between threads.
 */
#include "platform/Assets.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "platform/BitmapData.hpp"
#include "platform/Font.hpp"
#include "platform/Sound.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "runtime/Trace.hpp"

namespace platform {

namespace fs = std::filesystem;

std::map<std::string, std::string> Assets::libraryPaths;

namespace {

// One asset. The path is already joined to the manifest's root, so it is opened as it stands. The
// type is kept as the manifest gives it: an unknown one loads, but then matches only itself,
// "BINARY" or an empty request.
struct Entry {
    std::string path;
    std::string type;
};

struct Library {
    std::unordered_map<std::string, Entry> entries;
};

// A function-local static is built on first call, so the registry works even when used during the
// start-up of other static objects. The two caches below do the same.
std::map<std::string, Library>& libraries() {
    static std::map<std::string, Library> l;
    return l;
}
std::unordered_map<std::string, runtime::Ref<BitmapData>>& bitmapCache() {
    static std::unordered_map<std::string, runtime::Ref<BitmapData>> c;
    return c;
}
std::unordered_map<std::string, runtime::Ref<Sound>>& soundCache() {
    static std::unordered_map<std::string, runtime::Ref<Sound>> c;
    return c;
}

// Ignores letter case in `s` only: `tail` must be passed in lower case, since just the characters
// of `s` are lowered. "A.PNG" ends with ".png", but nothing ends with ".PNG".
bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), s.rbegin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

// Texts that cannot be file names (atlas XML handed in as a description, say).
bool plausiblePath(const std::string& id) {
    if (id.empty() || id.size() > 4096) return false;
    return std::none_of(id.begin(), id.end(), [](char c) { return c == '\0' || c == '\n' || c == '\r'; });
}

// The cheap text check comes first, so long or multi-line texts never reach the file system. With
// the error_code form, a path that cannot be examined gives false instead of throwing.
bool isFile(const std::string& path) {
    std::error_code ec;
    return plausiblePath(path) && runtime::mayOpen(path) && fs::is_regular_file(fs::path(path), ec) && !ec;
}

// Library name and the id within it. A prefix counts only when it holds no slash, so that a
// plain path with a colon further on stays a path.
std::pair<std::string, std::string> split(const std::string& id) {
    const size_t colon = id.find(':');
    // With no slash, find gives npos, which is greater than any colon position. So "songs:a/b.ogg"
    // gives {"songs", "a/b.ogg"}, while "a/b:c.ogg" and ":c.ogg" stay whole in "default".
    if (colon != std::string::npos && id.find('/') > colon && colon > 0) return {id.substr(0, colon), id.substr(colon + 1)};
    return {"default", id};
}

// The asset behind an id, or nothing.
std::optional<Entry> lookup(const std::string& id) {
    // Once a "default" library is loaded, its manifest alone decides: a file in the working folder
    // that it does not list is no longer found.
    auto [name, rest] = split(id);
    auto lib = libraries().find(name);
    if (lib == libraries().end()) {
        // The working folder stands for an unloaded default library.
        if (name != "default" || !isFile(rest)) return std::nullopt;
        return Entry{rest, Assets::typeOfFile(rest)};
    }
    auto it = lib->second.entries.find(rest);
    if (it == lib->second.entries.end()) return std::nullopt;
    return it->second;
}

// The match is not symmetric: asking for "TEXT" accepts a "BINARY" asset because a file of unknown
// extension may still hold text, but asking for "IMAGE" accepts nothing but "IMAGE".
bool typeMatches(const std::string& assetType, const std::string& wanted) {
    if (wanted.empty() || wanted == "BINARY" || wanted == assetType) return true;
    const bool soundish = assetType == "SOUND" || assetType == "MUSIC";
    if ((wanted == "SOUND" || wanted == "MUSIC") && soundish) return true;
    return wanted == "TEXT" && assetType == "BINARY";
}

void warn(const std::string& message) { RT_TRACE(runtime::Dynamic("[WARNING] " + message)); }

}  // namespace

std::string Assets::typeOfFile(const std::string& path) {
    if (endsWith(path, ".png") || endsWith(path, ".jpg") || endsWith(path, ".jpeg")) return "IMAGE";
    if (endsWith(path, ".ogg") || endsWith(path, ".wav") || endsWith(path, ".mp3")) {
        // The added slash lets a leading folder match too: "music/a.ogg" becomes "/music/a.ogg"
        // and is "MUSIC", while "mymusic/a.ogg" stays "SOUND". Folder names are compared with
        // letter case, unlike extensions.
        const std::string slashed = "/" + path;
        const bool music = slashed.find("/music/") != std::string::npos || slashed.find("/songs/") != std::string::npos;
        return music ? "MUSIC" : "SOUND";
    }
    if (endsWith(path, ".ttf") || endsWith(path, ".otf")) return "FONT";
    for (const char* ext : {".txt", ".xml", ".json", ".frag", ".vert", ".lua", ".hx", ".csv", ".md"})
        if (endsWith(path, ext)) return "TEXT";
    return "BINARY";
}

bool Assets::loadLibrary(const std::string& name, std::string* error) {
    auto it = libraryPaths.find(name);
    if (it == libraryPaths.end()) {
        if (error) *error = "There is no asset library with an ID of \"" + name + "\"";
        return false;
    }
    return loadLibrary(name, it->second, error);
}

bool Assets::loadLibrary(const std::string& name, const std::string& manifestPath, std::string* error) {
    std::string text, why;
    if (!runtime::readWholeFile(manifestPath, text, why)) {
        if (error) *error = "Cannot read asset manifest \"" + manifestPath + "\": " + why;
        return false;
    }
    // Filled apart from the registry and moved in only after the whole manifest passes, so a
    // failed load leaves an earlier library of the same name as it was.
    Library lib;
    try {
        const runtime::Dynamic manifest = runtime::parseJson(text, manifestPath);
        // A manifest of the wrong shape is as broken as one that does not parse: read past, it
        // would file every asset under a wrong path or none at all.
        const auto wrong = [&](const std::string& field, const char* problem) {
            // Always throws, to the catch below, so the code after each check can rely on the
            // field having the right shape.
            throw runtime::Exception(manifestPath + ": " + field + " " + problem);
        };
        if (!manifest.isRecord()) wrong("the manifest", "is not an object");
        // Asset paths are relative to rootPath, itself relative to the manifest's folder.
        const runtime::Dynamic rootField = manifest.rec().get("rootPath");
        if (!rootField.isNull() && !rootField.isString()) wrong("\"rootPath\"", "is not a text");
        fs::path root = fs::path(manifestPath).parent_path() / (rootField.isString() ? rootField.str() : "");
        const runtime::Dynamic list = manifest.rec().get("assets");
        if (list.isNull()) wrong("\"assets\"", "is missing");
        if (!list.isArray()) wrong("\"assets\"", "is not a list");
        for (size_t i = 0; i < list.arr().items.size(); ++i) {
            const runtime::Dynamic& item = list.arr().items[i];
            const std::string at = "assets[" + std::to_string(i) + "]";
            if (!item.isRecord()) wrong(at, "is not an object");
            const runtime::Dynamic id = item.rec().get("id"), path = item.rec().get("path"), type = item.rec().get("type");
            // Null is tested before the type so that an absent field is reported as missing, not
            // as a wrong type.
            for (const auto& [name, value] : {std::pair<const char*, const runtime::Dynamic&>{"id", id}, {"path", path}}) {
                if (value.isNull()) wrong(at + "." + name, "is missing");
                if (!value.isString()) wrong(at + "." + name, "is not a text");
            }
            if (!type.isNull() && !type.isString()) wrong(at + ".type", "is not a text");  // absent: from the extension
            // A repeated id keeps its last entry. With manifest "manifest/default.json", rootPath
            // ".." and path "images/a.png", the joined "manifest/../images/a.png" normalises to
            // "images/a.png". A missing type is judged from the path as written in the manifest,
            // so a "music" folder within rootPath does not count.
            lib.entries[id.str()] = Entry{(root / path.str()).lexically_normal().generic_string(),
                                          type.isString() ? type.str() : typeOfFile(path.str())};
        }
    } catch (const std::exception& e) {
        if (error) *error = "Cannot parse asset manifest for library \"" + name + "\": " + e.what();
        return false;
    }
    libraries()[name] = std::move(lib);
    return true;
}

bool Assets::hasLibrary(const std::string& name) { return libraries().count(name) != 0; }

// Names come in sorted order, from the map. The working folder standing in for "default" is not
// listed, and hasLibrary denies it too.
std::vector<std::string> Assets::libraryNames() {
    std::vector<std::string> names;
    for (const auto& [name, lib] : libraries()) names.push_back(name);
    return names;
}

void Assets::unloadLibrary(const std::string& name) {
    libraries().erase(name);
    // Ids of the default library usually carry no prefix to select them by, so unloading it
    // empties both caches. Entries of other libraries go as well and are loaded again when next
    // asked for.
    clearCache(name == "default" ? "" : name + ":");
}

void Assets::reset() {
    libraries().clear();
    libraryPaths.clear();
    clearCache();
}

// For a loaded library this consults the manifest's entries, not the disk, so true does not
// promise that the file is there.
bool Assets::exists(const std::string& id, const std::string& type) {
    const auto entry = lookup(id);
    return entry && typeMatches(entry->type, type);
}

std::string Assets::kind(const std::string& id) {
    const auto entry = lookup(id);
    return entry ? entry->type : std::string();
}

std::string Assets::path(const std::string& id) {
    const auto entry = lookup(id);
    return entry ? entry->path : std::string();
}

// Ids come back without their library's name: to fetch one from a library other than "default",
// put "name:" before it. An unloaded library gives an empty list, even "default".
std::vector<std::string> Assets::list(const std::string& library, const std::string& type) {
    std::vector<std::string> ids;
    auto lib = libraries().find(library);
    if (lib == libraries().end()) return ids;
    for (const auto& [id, entry] : lib->second.entries)
        if (typeMatches(entry.type, type)) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Accepts an asset of any type, which getBytes relies on. An unknown id gives nothing silently;
// only a failed read is traced.
std::optional<std::string> Assets::getText(const std::string& id) {
    const auto entry = lookup(id);
    if (!entry) return std::nullopt;
    std::string text, why;
    if (!runtime::readWholeFile(entry->path, text, why)) {
        warn("asset \"" + id + "\" not read: " + why);
        return std::nullopt;
    }
    return text;
}

std::optional<std::vector<uint8_t>> Assets::getBytes(const std::string& id) {
    auto text = getText(id);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

// A hit returns before the id is looked up. Failures are not cached, so each new request tries the
// file and warns again. "a.png" and "default:a.png" name one asset but fill two cache entries.
runtime::Ref<BitmapData> Assets::getBitmapData(const std::string& id, bool useCache) {
    if (useCache) {
        auto cached = bitmapCache().find(id);
        if (cached != bitmapCache().end()) return cached->second;
    }
    const auto entry = lookup(id);
    if (!entry || entry->type != "IMAGE") {
        warn("image \"" + id + "\" not found");
        return nullptr;
    }
    std::string error;
    runtime::Ref<BitmapData> bitmap = BitmapData::loadPng(entry->path, &error);
    if (!bitmap) {
        warn("image \"" + id + "\" not loaded: " + error);
        return nullptr;
    }
    if (useCache) bitmapCache().emplace(id, bitmap);
    return bitmap;
}

runtime::Ref<Sound> Assets::getSound(const std::string& id, bool useCache) {
    if (useCache) {
        auto cached = soundCache().find(id);
        if (cached != soundCache().end()) return cached->second;
    }
    const auto entry = lookup(id);
    if (!entry || (entry->type != "SOUND" && entry->type != "MUSIC")) {
        warn("sound \"" + id + "\" not found");
        return nullptr;
    }
    std::string error;
    // The stored type picks the loader, so a manifest's "type" can make a file stream whatever its
    // folder.
    runtime::Ref<Sound> sound =
        entry->type == "MUSIC" ? Sound::openStream(entry->path, &error) : Sound::load(entry->path, &error);
    if (!sound) {
        warn(error);
        return nullptr;
    }
    if (useCache) soundCache().emplace(id, sound);
    return sound;
}

// The asset's type is not consulted: whether the file registers as a font decides. Refusals are
// kept by file path for the life of the process, so several ids for one file share the answer.
Font* Assets::getFont(const std::string& id) {
    // Files that are no fonts are remembered, so asking again neither reloads nor warns again.
    static std::unordered_map<std::string, bool> refused;
    const auto entry = lookup(id);
    if (!entry || refused.count(entry->path)) return nullptr;
    // Registered under the file path: a family name shared by several files (regular and
    // bold faces, say) must keep meaning what it meant before.
    if (Font::registeredName(entry->path).empty() && Font::registerFont(entry->path, entry->path).empty()) {
        refused[entry->path] = true;
        return nullptr;
    }
    return Font::find(entry->path);
}

bool Assets::hasCachedBitmap(const std::string& id) { return bitmapCache().count(id) != 0; }
bool Assets::hasCachedSound(const std::string& id) { return soundCache().count(id) != 0; }
void Assets::removeBitmapData(const std::string& id) { bitmapCache().erase(id); }
void Assets::removeSound(const std::string& id) { soundCache().erase(id); }

// An id shorter than the prefix never matches, and an empty prefix matches every id. "songs:"
// drops "songs:a.ogg" but keeps "songs/a.ogg".
void Assets::clearCache(const std::string& prefix) {
    auto drop = [&prefix](auto& cache) {
        // The loop has no step of its own because erase already returns the next entry; advancing
        // an erased iterator would be invalid.
        for (auto it = cache.begin(); it != cache.end();)
            it = it->first.compare(0, prefix.size(), prefix) == 0 ? cache.erase(it) : std::next(it);
    };
    drop(bitmapCache());
    drop(soundCache());
}

}  // namespace platform
