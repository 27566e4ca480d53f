#pragma once
// A named save slot: bind it to a slot (and optionally a folder path), read and write the
// fields of its `data` record, flush it to its file. The file work is the store's
// (LumSharedObject); a save only validates names, keeps the store object's data and tracks
// its status. Failures show only in results and `status` (the store traces file problems).

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/util/ILumDestroyable.hpp"
#include "lumen/util/LumSaveStatus.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumSharedObject;

class LumSave : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumSave)
public:
    // The slot's data record, shared with the store object; null while not bound.
    runtime::Dynamic data;
    LumSaveStatus status;
    runtime::Ref<LumSharedObject> _sharedObject;

    LumSave();
    ~LumSave() override;

    // The validated slot name and the path while BOUND, else none.
    std::optional<std::string> get_name() const;
    std::optional<std::string> get_path() const;
    bool get_isBound() const { return status.kind == LumSaveStatus::BOUND; }
    bool isBound() const { return get_isBound(); }

    // Binds to the slot; false (and unbound) for an empty name or a path that leaves the
    // save folder. Names and paths are validated first.
    bool bind(const std::optional<std::string>& name, const std::optional<std::string>& path = std::nullopt);
    // Writes the slot; true when the save is still bound afterwards.
    bool flush(int32_t minFileSize = 0);
    // flush, then destroy; the flush result.
    bool close(int32_t minFileSize = 0);
    // Empties the data and deletes the slot's file.
    bool erase();
    void destroy() override;
    bool isEmpty() const;
    // Copies the source's fields into data (existing ones only with overwrite) and flushes,
    // when the source had any field.
    bool mergeData(const runtime::Dynamic& sourceData, bool overwrite = false, int32_t minFileSize = 0);
    // Merges another slot into this one, erasing the other slot's file when eraseSave is set.
    bool mergeDataFrom(const std::optional<std::string>& name, const std::optional<std::string>& path = std::nullopt,
                       bool eraseSave = true);
    bool checkStatus() const { return get_isBound(); }

    // Every run of the characters  ~%&\;:"',<>?#  and space becomes one "-".
    static std::optional<std::string> validate(const std::optional<std::string>& str);
    static std::optional<std::string> validateAndWarn(const std::optional<std::string>& str,
                                                      const std::string& fieldId);
    static bool hasInvalidChars(const std::string& str);
};

}  // namespace lumen
