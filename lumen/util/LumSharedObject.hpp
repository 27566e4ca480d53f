#pragma once
// The store under the save slots: one store object per save file for the whole run. A slot's
// file is read at most once per run, written when the slot is flushed, deleted when it is
// cleared, and every store object handed out is flushed again when the application exits.
//
// Files live in the save folder: the user's data folder (%APPDATA% on Windows, $XDG_DATA_HOME
// or ~/.local/share elsewhere; $BRIGHTMORROW_SAVE_DIR when set), then the slot's path, then
// the slot name plus ".sol". A file holds the slot's data object as one serialized text
// (runtime/Serializer.hpp).
//
// Save data is the player's progress, so the store never loses a file: writes go to a
// temporary file that is renamed over the old one, and a file that does not read is kept
// (copied to "<file>.bad" before anything replaces or removes it). Problems are traced.
//
// A slot the game's own code opens is the game's: scripts are strangers' code, so while
// script code runs (runtime::ScriptRun) such a slot cannot be opened, written or cleared, and
// its data reaches script code only as a copy. Each refusal is traced as a warning; the
// game's code outside scripts, the application's exit hook included, keeps full access.
//
// A value the file cannot hold (a function, a value that holds itself, one nested too deep, an
// instance of a class that is no saved data: see runtime::notSavedData) never costs the rest of
// the slot: it is left out of the file with a warning naming it, and script code that stores
// one into a slot's data by name is refused. A file whose values cannot all be read back (one
// an older build wrote) loses only those, each traced; the rest of the slot is read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Object.hpp"

namespace lumen {

// A name or path that cannot name a slot. LumSave::bind tells it from other errors.
class LumSharedObjectError : public runtime::Exception {
public:
    using runtime::Exception::Exception;
};

enum class LumSharedObjectFlushStatus : int32_t { FLUSHED = 0, PENDING = 1 };

class LumSharedObject : public runtime::Object {
    RT_CLASS(LumSharedObject)
public:
    using FlushStatus = LumSharedObjectFlushStatus;

    runtime::Dynamic data;  // the slot's data object: a record of named fields
    std::string localPath;  // the path it was opened with, or the default local path
    std::string name;       // the slot name

    // Writes `data` unless it has no fields. PENDING when the file could not be written (the
    // older file stays as it was). Never raises: values that cannot be serialized are left
    // out with a traced warning, and a slot of nothing but such values is not written.
    FlushStatus flush(int32_t minDiskSpace = 0);
    // Empties `data` and deletes the file.
    void clear();
    // Where this slot's file lives (fixed when the slot was opened).
    const std::string& filePath() const noexcept { return filePath_; }
    // True, with the traced warning naming `what`, when script code runs and this is the game's slot.
    bool refusesScript(const char* what) const;
    // Script code runs and this is the game's slot (nothing traced).
    bool keptFromScript() const;
    // A value as a slot's file would hold it, read back: a copy that shares nothing with it.
    static runtime::Dynamic copyOf(const runtime::Dynamic& value);
    // Why a slot's file could not hold `value` whole (empty when it can): the first part a
    // flush would leave out, named, and why. Asked where script code stores into a slot's data,
    // which refuses such a value then instead of losing it at the flush.
    static std::string whyNotStorable(const runtime::Dynamic& value);
    // The same, traced as a warning of `where` when there is a reason; true when it was.
    static bool refusesToStore(const runtime::Dynamic& value, const std::string& where);

    // ---- the store ----

    // The store object of a slot. Raises LumSharedObjectError for an empty or null name, a
    // path with a parent-folder segment, control characters in either, or the game's slot
    // asked for by script code.
    static runtime::Ref<LumSharedObject> getLocal(const std::optional<std::string>& name,
                                                  const std::optional<std::string>& localPath = std::nullopt);
    // The text of the slot's file, at the current location, else at the older one; none for
    // the game's slot asked for by script code. This and the existence checks raise for a
    // local path getLocal refuses.
    static std::optional<std::string> getData(const std::string& name, const std::string& localPath);
    static std::string getPath(const std::string& localPath, const std::string& name);
    // The older location, only read: storage folder, "/", local path, "/", name, ".sol".
    static std::string getLegacyPath(const std::string& localPath, const std::string& name);
    // The build's company name made valid, or the engine's name when there is none.
    static std::string getDefaultLocalPath();
    static bool exists(const std::string& name, const std::string& localPath);
    static bool newExists(const std::string& name, const std::string& localPath);
    static bool legacyExists(const std::string& name, const std::string& localPath);
    // Makes the store and adds onExit, as the game's own work, to the running application's
    // exit hooks.
    static void init();
    // Flushes every store object opened during the run. Called by script code, the game's
    // slots refuse as their flush does; the exit hook writes them all.
    static void onExit(int32_t exitCode = 0);

    // ---- what the store takes from the platform ----

    // The application's meta data: "company" and "file" of the build configuration.
    static void setApplicationMeta(std::string company, std::string file);
    static const std::string& metaCompany();
    static const std::string& metaFile();
    // The application's per-user storage folder: the data folder, then company and file;
    // it ends with a separator. The save folder of a slot replaces its last two folders.
    static std::string storageDirectory();

    // The path rules, over any storage folder.
    static std::string getPathIn(std::string_view storageDirectory, const std::string& localPath,
                                 const std::string& name);
    static std::string normalize(std::string_view path);

private:
    // Script code runs and `file` or `legacy` (normalized) is a file of the game's slot.
    static bool keptFromScripts(const std::string& file, const std::string& legacy);

    std::string filePath_;
    std::string legacyPath_;  // normalized, to be compared
    bool gameSlot_ = false;   // opened by the game's own code, outside script code
    // The file at filePath_ did not read: keep it before anything replaces or removes it.
    bool keepUnreadable_ = false;
};

}  // namespace lumen
