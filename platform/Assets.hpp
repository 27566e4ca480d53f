#pragma once
// The asset registry: named libraries, each described by a manifest (a JSON file listing its
// assets: id, file path, type), and the operations that answer for an asset id.
//
// An id "name:rest" addresses asset "rest" of library "name"; an id without such a prefix
// addresses the library "default". Until a "default" library is loaded, the default library
// is the working folder itself: an id is a file path, typed by its extension. Ids are matched
// exactly (letter case included).
//
// Types: "TEXT", "IMAGE", "SOUND", "MUSIC", "FONT", "BINARY". In exists, an empty type or
// "BINARY" matches any asset, "SOUND" and "MUSIC" match each other, "TEXT" also matches
// "BINARY" assets.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Object.hpp"

namespace platform {

class BitmapData;
class Font;
class Sound;

class Assets {
public:
    Assets() = delete;

    // Library name -> manifest path, consulted by loadLibrary(name).
    static std::map<std::string, std::string> libraryPaths;

    // Loads the library from the manifest libraryPaths names for it (replacing one of the same
    // name). False, with the reason, when it is not listed, the manifest cannot be read, or it
    // is not of the manifest's shape (the reason names the file and the field: "rootPath" a
    // text when present, "assets" a list of objects with texts "id" and "path", "type" a text
    // when present, else taken from the extension).
    static bool loadLibrary(const std::string& name, std::string* error = nullptr);
    static bool loadLibrary(const std::string& name, const std::string& manifestPath, std::string* error = nullptr);
    static bool hasLibrary(const std::string& name);
    static std::vector<std::string> libraryNames();
    static void unloadLibrary(const std::string& name);
    // Unloads every library and clears the caches and libraryPaths.
    static void reset();

    static bool exists(const std::string& id, const std::string& type = "");
    // The asset's type; empty when the id names no asset.
    static std::string kind(const std::string& id);
    // The file behind the asset; empty when the id names no asset.
    static std::string path(const std::string& id);
    // Ids of the library's assets of the type (matched as in exists), sorted.
    static std::vector<std::string> list(const std::string& library, const std::string& type = "");

    static std::optional<std::string> getText(const std::string& id);
    static std::optional<std::vector<uint8_t>> getBytes(const std::string& id);
    // Null (traced, naming the id) when the id names no image or it does not decode. Without
    // useCache the asset is loaded afresh and not kept.
    static runtime::Ref<BitmapData> getBitmapData(const std::string& id, bool useCache = true);
    // Music streams, other sounds are decoded whole. Null (traced) as for bitmaps.
    static runtime::Ref<Sound> getSound(const std::string& id, bool useCache = true);
    // The font, registered with the font registry under the asset's file path; null when the
    // id names no font.
    static Font* getFont(const std::string& id);

    // The registry's cache of loaded bitmaps and sounds.
    static bool hasCachedBitmap(const std::string& id);
    static bool hasCachedSound(const std::string& id);
    static void removeBitmapData(const std::string& id);
    static void removeSound(const std::string& id);
    // Drops every cached entry whose id begins with the prefix (all of them for "").
    static void clearCache(const std::string& prefix = "");

    // The type a file gets from its name: images, sounds (music under a "music" or "songs"
    // folder), fonts, texts, else binary.
    static std::string typeOfFile(const std::string& path);
};

}  // namespace platform
