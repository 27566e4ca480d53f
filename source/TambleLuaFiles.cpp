// Script save slots, files and strings. Every path a script names must stay inside the
// game's folders (mods/ and assets/): the guard refuses and traces the rest.
#include <filesystem>
#include <unordered_map>

#include "lumen/util/LumSave.hpp"
#include "lumen/util/LumSharedObject.hpp"
#include "platform/Assets.hpp"
#include "platform/AtomicFile.hpp"
#include "runtime/FileText.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Reflect.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/TambleLua.hpp"
#include "source/TambleLuaBodies.hpp"

using runtime::Args;
using runtime::Dynamic;

namespace tamblelua {
namespace {
namespace fs = std::filesystem;

// Unlike fileAt this accepts a folder too; with the error_code form a failed lookup answers false
// instead of throwing.
bool existsAt(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

lumen::LumSave* slot(const std::string& name) {
    return byTag(&PlayState::modchartSaves, name).as<lumen::LumSave>();
}

// A second call for a name keeps the save already filed there, with whatever was set in it since,
// and only traces a message. The answer is null in every case, so a script can't tell from it
// whether the slot was made.
Dynamic initSaveData(Args a) {
    const std::string name = argText(a, 0);
    if (slot(name)) {
        trace("initSaveData: Save file already initialized: " + name);
        return Dynamic();
    }
    // Without a play screen there is no map to file the save in, so this leaves before a save is
    // made or bound.
    Dynamic* slots = screenMapToChange(&PlayState::modchartSaves);
    if (!slots) return Dynamic();
    const Dynamic folder = arg(a, 1);
    auto save = runtime::make<lumen::LumSave>();
    save->bind(name, folder.isNull() ? std::string("vireoenginemods") : folder.toString());
    slots->smap().items[name] = Dynamic(save);
    return Dynamic();
}

Dynamic flushSaveData(Args a) {
    const std::string name = argText(a, 0);
    if (auto* save = slot(name)) save->flush();
    else trace("flushSaveData: Save file not initialized: " + name, kRed);
    return Dynamic();
}

// The script's default, its third argument, is answered only when the slot is missing. For a field
// the save doesn't have, the answer is whatever Reflect::field gives, not that default.
Dynamic getDataFromSave(Args a) {
    const std::string name = argText(a, 0);
    auto* save = slot(name);
    if (!save) {
        trace("getDataFromSave: Save file not initialized: " + name, kRed);
        return arg(a, 2);
    }
    return save->data.isNull() ? Dynamic() : runtime::Reflect::field(save->data, argText(a, 1));
}

// Changes only the data held by the save; flush is called by flushSaveData alone. The value is
// first put to refusesToStore, with a label naming slot and field, such as "setDataFromSave:
// opts.volume", and a refused one leaves the field as it was.
Dynamic setDataFromSave(Args a) {
    const std::string name = argText(a, 0);
    auto* save = slot(name);
    if (!save) trace("setDataFromSave: Save file not initialized: " + name, kRed);
    else if (!save->data.isNull() &&
             !lumen::LumSharedObject::refusesToStore(arg(a, 2), "setDataFromSave: " + name + "." + argText(a, 1)))
        runtime::Reflect::setField(save->data, argText(a, 1), arg(a, 2));
    return Dynamic();
}

Dynamic checkFileExists(Args a) {
    const std::string path = argText(a, 0);
    // With the second argument true the path is taken as given and may name a folder; the two
    // lookups below count regular files only.
    if (arg(a, 1).toBool()) {
        const auto inside = runtime::insideGameFolders(path);
        return Dynamic(inside && existsAt(*inside));
    }
    const std::string modPath = Paths::modFolders(path);
    // A file found at the mod path settles the answer: if it lies outside the game's folders the
    // result is false, and the asset path isn't tried.
    if (fileAt(modPath)) return Dynamic(runtime::insideGameFolders(modPath).has_value());
    const auto asset = runtime::insideGameFolders(Paths::getPath(path, "TEXT"));
    return Dynamic(asset && fileAt(*asset));
}

Dynamic saveFile(Args a) {
    const std::string path = argText(a, 0);
    // Unless the third argument is true the path is put under mods/, so "data/a.txt" becomes
    // "mods/data/a.txt". The guard gets the joined path, which means any ".." in it is judged from
    // where the file would really land.
    const auto target = runtime::insideGameFolders(arg(a, 2).toBool() ? path : "mods/" + path);
    if (!target) return Dynamic(false);
    // Whole or not at all: a failed write leaves the old file as it was.
    platform::AtomicWriteOptions options;
    options.refuseReadOnly = true;
    std::string error;
    if (!platform::writeFileAtomically(*target, argText(a, 1), error, options)) {
        trace("saveFile: Error trying to save " + path + ": " + error, kRed);
        return Dynamic(false);
    }
    return Dynamic(true);
}

Dynamic deleteFile(Args a) {
    const std::string path = argText(a, 0);
    auto remove = [&path](const std::string& file) {
        std::error_code ec;
        // fs::remove answers false with no error set when nothing was there to remove, so both
        // results are tested; that case is traced as "not removed".
        if (fs::remove(file, ec) && !ec) return Dynamic(true);
        trace("deleteFile: Error trying to delete " + path + ": " + (ec ? ec.message() : "not removed"), kRed);
        return Dynamic(false);
    };
    if (!arg(a, 1).toBool()) {
        const std::string modPath = Paths::modFolders(path);
        if (fileAt(modPath)) {
            const auto inside = runtime::insideGameFolders(modPath);
            // A mod file that exists but is refused by the guard ends the call here, so the asset
            // of the same name is not deleted in its place.
            return inside ? remove(*inside) : Dynamic(false);
        }
    }
    // Reached when the second argument is true or when no mod file has that name.
    const std::string assetPath = Paths::getPath(path, "TEXT");
    if (!platform::Assets::exists(assetPath, "TEXT")) return Dynamic(false);
    const auto inside = runtime::insideGameFolders(assetPath);
    return inside ? remove(*inside) : Dynamic(false);
}

Dynamic getTextFromFile(Args a) {
    const std::string path = argText(a, 0);
    const bool ignoreMods = arg(a, 1).toBool();
    // The reader takes the first of these that exists: each must stay inside.
    std::vector<std::string> candidates = {Paths::getPreloadPath(path)};
    if (!ignoreMods) candidates.insert(candidates.begin(), Paths::modFolders(path));
    for (const std::string& file : candidates) {
        if (!fileAt(file)) continue;
        if (!runtime::insideGameFolders(file)) return Dynamic();
        // Later candidates need no check, as the reader stops at this one.
        break;
    }
    // When no candidate exists the loop has checked nothing, so the key itself is still tested
    // before the reader gets it.
    if (!Paths::isSafeKey(path)) return Dynamic();
    const auto text = Paths::getTextFromFile(path, ignoreMods);
    return text ? Dynamic(*text) : Dynamic();
}

// Gives bare names, those of subfolders included, without going into them; a refused or missing
// folder gives an empty list.
Dynamic directoryFileList(Args a) {
    Dynamic list = Dynamic::array();
    const auto folder = runtime::insideGameFolders(argText(a, 0));
    if (!folder || !existsAt(*folder)) return list;
    std::error_code ec;
    auto& items = list.arr().items;
    // Opening and stepping both report through ec, so an error ends the loop and the names
    // gathered so far are still answered.
    for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
        Dynamic name(it->path().filename().string());
        if (std::find(items.begin(), items.end(), name) == items.end()) items.push_back(name);
    }
    return list;
}

Dynamic stringStartsWith(Args a) {
    const std::string text = argText(a, 0), prefix = argText(a, 1);
    // compare cuts its range to the text's length, so a text shorter than the prefix compares
    // unequal rather than failing; an empty prefix always matches.
    return Dynamic(text.compare(0, prefix.size(), prefix) == 0 && text.size() >= prefix.size());
}

Dynamic stringEndsWith(Args a) {
    const std::string text = argText(a, 0), suffix = argText(a, 1);
    // The size test has to come first: with a suffix longer than the text the unsigned subtraction
    // would wrap to a huge position and compare would throw.
    return Dynamic(text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0);
}

// An empty separator splits between every character.
Dynamic stringSplit(Args a) {
    const std::string text = argText(a, 0), sep = argText(a, 1);
    Dynamic list = Dynamic::array();
    auto& items = list.arr().items;
    if (sep.empty()) {
        // Makes one entry per char, so empty text gives an empty list here, whereas with a
        // separator it gives a list of one empty string.
        for (char c : text) items.push_back(Dynamic(std::string(1, c)));
        return list;
    }
    size_t start = 0;
    // The search resumes past the whole separator: "a, b" cut at ", " finds it at 1, takes "a" and
    // goes on from 3.
    for (size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + sep.size())
        items.push_back(Dynamic(text.substr(start, at - start)));
    items.push_back(Dynamic(text.substr(start)));
    return list;
}

Dynamic stringTrim(Args a) { return Dynamic(trimText(argText(a, 0))); }
}  // namespace

const BodyTable& fileBodies() {
    // Built once, on the first call. The keys are views, not copies, which holds because they
    // point at string literals that live as long as the program.
    static const BodyTable bodies = {
        {"initSaveData", initSaveData},
        {"flushSaveData", flushSaveData},
        {"getDataFromSave", getDataFromSave},
        {"setDataFromSave", setDataFromSave},
        {"checkFileExists", checkFileExists},
        {"saveFile", saveFile},
        {"deleteFile", deleteFile},
        {"getTextFromFile", getTextFromFile},
        {"directoryFileList", directoryFileList},
        {"stringStartsWith", stringStartsWith},
        {"stringEndsWith", stringEndsWith},
        {"stringSplit", stringSplit},
        {"stringTrim", stringTrim},
    };
    return bodies;
}

}  // namespace tamblelua
