/*
 * Ties a save object to one slot of the shared store. bind validates the names, fetches the slot's
 * store object and shares its data record, so fields set here are what the store later writes. The
 * status decides what works: flush, erase and mergeDataFrom need it BOUND, and a failed flush
 * turns it to ERROR, which closes them until the slot is bound again. Calls that would change or
 * release a save first ask the store object whether running script code must be refused.
 */
#include "lumen/util/LumSave.hpp"

#include "lumen/util/LumSharedObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

namespace lumen {

namespace {

// "/" is not in the list, so it passes through validation and the store turns it into folders; "\"
// is, so it becomes "-".
bool isInvalidChar(char c) {
    switch (c) {
        case ' ': case '~': case '%': case '&': case '\\': case ';': case ':': case '"': case '\'':
        case ',': case '<': case '>': case '?': case '#':
            return true;
        default:
            return false;
    }
}

// A save bound to the game's slot refuses script code (traced by the store object).
bool refusesScript(const LumSave& s, const char* what) {
    // A save without a store object refuses nothing, which lets scripts bind and use saves of
    // their own.
    return s._sharedObject && s._sharedObject->refusesScript(what);
}

// What a script reads as the data of a save bound to the game's slot: a copy.
runtime::Dynamic dataForScript(const LumSave& s) {
    // Changes a script makes to the copy do not reach the game's record; outside a script run the
    // record itself is returned.
    return s._sharedObject && s._sharedObject->keptFromScript() ? LumSharedObject::copyOf(s.data) : s.data;
}

}  // namespace

LumSave::LumSave() = default;
LumSave::~LumSave() = default;

std::optional<std::string> LumSave::get_name() const {
    // The kind alone decides, so after a failed flush there is no name here although the store
    // object is still held.
    if (status.kind != LumSaveStatus::BOUND) return std::nullopt;
    return status.name;
}

std::optional<std::string> LumSave::get_path() const {
    if (status.kind != LumSaveStatus::BOUND) return std::nullopt;
    return status.path;
}

bool LumSave::bind(const std::optional<std::string>& name, const std::optional<std::string>& path) {
    // This has to come before destroy(), which would refuse as well but returns nothing, and the
    // code below would then rebind the game's save.
    if (refusesScript(*this, "bind")) return false;
    // The old slot is let go before the new one is tried, so a failed bind leaves the save unbound
    // rather than on its former slot.
    destroy();
    std::optional<std::string> validName = validateAndWarn(name, "name");
    std::optional<std::string> validPath = path ? validateAndWarn(path, "path") : std::nullopt;
    try {
        // A slot that is already open yields the same store object, so two saves bound to it share
        // one record, including fields not yet flushed.
        _sharedObject = LumSharedObject::getLocal(validName, validPath);
    } catch (const LumSharedObjectError&) {
        destroy();
        return false;
    } catch (const std::exception& e) {
        // Whoever binds goes on with an unbound save; the store keeps any file it could not read.
        RT_TRACE(runtime::Dynamic("Save slot " + validName.value_or("null") + " could not be opened: " + e.what()));
        destroy();
        return false;
    }
    // getLocal throws on a missing or empty name, so validName holds a value once this line is
    // reached.
    status = LumSaveStatus::bound(*validName, validPath);
    data = _sharedObject->data;
    return true;
}

bool LumSave::flush(int32_t minFileSize) {
    if (!checkStatus()) return false;
    // Refused before the store answers, so the game's save stays bound.
    if (refusesScript(*this, "write")) return false;
    try {
        // The store also answers FLUSHED when the record has no fields, without touching the file,
        // so true does not prove that a file was written. It ignores the size it is given.
        if (_sharedObject->flush(minFileSize) != LumSharedObjectFlushStatus::FLUSHED)
            status = LumSaveStatus::error("LumSave is requesting extra storage space.");
    } catch (const LumSharedObjectError&) {
        status = LumSaveStatus::error("There was an problem flushing the save data.");
    } catch (const std::exception& e) {
        // No error of a flush reaches the caller: the game goes on.
        RT_TRACE(runtime::Dynamic("Save slot " + status.name + " was not flushed: " + e.what()));
        // Set after the trace, which still needs the slot name that an error status does not
        // carry.
        status = LumSaveStatus::error("There was an problem flushing the save data.");
    }
    return isBound();
}

bool LumSave::close(int32_t minFileSize) {
    // The result is taken first because destroy() resets the status. The slot is released even
    // when the flush failed, except for a refused script, whose destroy() is refused too.
    bool saved = flush(minFileSize);
    destroy();
    return saved;
}

bool LumSave::erase() {
    if (!checkStatus()) return false;
    if (refusesScript(*this, "erase")) return false;
    // The save stays bound. The store's new record is empty, and flushing an empty record writes
    // nothing, so no file comes back until a field is set.
    _sharedObject->clear();
    data = _sharedObject->data;  // later writes go to the store's new data object
    return true;
}

void LumSave::destroy() {
    if (refusesScript(*this, "unbind")) return;
    // Nothing is flushed here. The store keeps its own reference to the object, so unflushed
    // fields in the shared record are found by a later bind and written by the flush at exit.
    _sharedObject = nullptr;
    status = LumSaveStatus::empty();
    data = runtime::Dynamic();
}

// An unbound save counts as empty too.
bool LumSave::isEmpty() const { return data.isNull() || runtime::Reflect::fields(data).empty(); }

bool LumSave::mergeData(const runtime::Dynamic& sourceData, bool overwrite, int32_t minFileSize) {
    if (refusesScript(*this, "write")) return false;
    bool hadData = false;
    for (const std::string& field : runtime::Reflect::fields(sourceData)) {
        hadData = true;
        if (data.isNull()) continue;  // unbound: nothing to copy into, and flush refuses
        // With data {a: 5} and a source {a: 1, b: 2}, the result is {a: 5, b: 2}, or {a: 1, b: 2}
        // with overwrite.
        if (!overwrite && runtime::Reflect::hasField(data, field)) continue;
        runtime::Reflect::setField(data, field, runtime::Reflect::field(sourceData, field));
    }
    // A source without fields gives true even on an unbound save, as there was nothing to write.
    // After a failed flush data is still set, so fields are copied in although this returns false.
    return hadData ? flush(minFileSize) : true;
}

bool LumSave::mergeDataFrom(const std::optional<std::string>& name, const std::optional<std::string>& path,
                            bool eraseSave) {
    if (!checkStatus()) return false;
    // Refused before the other slot is read or erased: nothing of it is lost for a refused merge.
    if (refusesScript(*this, "write")) return false;
    // A temporary save reads the other slot, so the same name validation and script refusal apply
    // to it.
    auto other = runtime::make<LumSave>();
    if (!other->bind(name, path)) {
        other->destroy();
        return false;
    }
    // Without overwrite, this save's own fields win over those of the other slot.
    bool result = mergeData(other->data, false, 0);
    if (eraseSave) other->erase();
    other->destroy();
    return result;
}

std::optional<std::string> LumSave::validate(const std::optional<std::string>& str) {
    if (!str) return std::nullopt;
    std::string out;
    out.reserve(str->size());
    // Tracks a run so that it yields a single dash: "a: b?c" becomes "a-b-c", where ":" and the
    // space share one. A string of invalid characters alone becomes "-", while an empty one stays
    // empty and is refused by getLocal.
    bool inRun = false;
    for (char c : *str) {
        if (isInvalidChar(c)) {
            if (!inRun) out += '-';
            inRun = true;
        } else {
            out += c;
            inRun = false;
        }
    }
    return out;
}

std::optional<std::string> LumSave::validateAndWarn(const std::optional<std::string>& str,
                                                    const std::string& /*fieldId*/) {
    return validate(str);
}

// True exactly when validate() would change the string, since "-" is not itself an invalid
// character.
bool LumSave::hasInvalidChars(const std::string& str) {
    for (char c : str)
        if (isInvalidChar(c)) return true;
    return false;
}

}  // namespace lumen

using lumen::LumSave;
using lumen::LumSaveStatus;
using runtime::Dynamic;
using runtime::arg;
using runtime::opt;
using StoreRef = runtime::Ref<lumen::LumSharedObject>;

// Reached by name only from script code: a save bound to the game's slot hands out copies of
// its data and keeps its status and store object to itself.
RT_REFLECT(LumSave, "lumen.util.LumSave", void) {
    b.field(
         "data", [](LumSave& s) { return lumen::dataForScript(s); },
         [](LumSave& s, const Dynamic& v) {
             // Both tests trace their refusal and raise nothing, so the script goes on and the old
             // data stays. One nested value that cannot be stored refuses the whole assignment,
             // whereas a flush leaves out just that value.
             if (!lumen::refusesScript(s, "write") && !lumen::LumSharedObject::refusesToStore(v, "LumSave.data"))
                 s.data = v;
         })
        .field(
            "status", [](LumSave& s) { return s.status.toDynamic(); },
            [](LumSave& s, const Dynamic& v) {
                // Writing the status could unbind the save as surely as destroy() does, so it
                // meets the same refusal.
                if (!lumen::refusesScript(s, "unbind")) s.status = LumSaveStatus::fromDynamic(v);
            })
        .field(
            "_sharedObject", [](LumSave& s) { return runtime::ConvOf<StoreRef>::to(s._sharedObject); },
            [](LumSave& s, const Dynamic& v) {
                if (!lumen::refusesScript(s, "unbind")) s._sharedObject = runtime::ConvOf<StoreRef>::from(v);
            })
        .property("name", &LumSave::get_name)
        .property("path", &LumSave::get_path)
        .property("isBound", &LumSave::get_isBound)
        .method("bind", &LumSave::bind, arg("name"), opt("path"))
        .method("flush", &LumSave::flush, arg("minFileSize", 0))
        .method("close", &LumSave::close, arg("minFileSize", 0))
        .method("erase", &LumSave::erase)
        .method("destroy", &LumSave::destroy)
        .method("isEmpty", &LumSave::isEmpty)
        .method("mergeData", &LumSave::mergeData, arg("sourceData"), arg("overwrite", false), arg("minFileSize", 0))
        .method("mergeDataFrom", &LumSave::mergeDataFrom, arg("name"), opt("path"), arg("eraseSave", true))
        .method("checkStatus", &LumSave::checkStatus)
        .method("get_name", &LumSave::get_name)
        .method("get_path", &LumSave::get_path)
        .method("get_isBound", &LumSave::get_isBound)
        .staticMethod("validate", &LumSave::validate, arg("str"))
        .staticMethod("validateAndWarn", &LumSave::validateAndWarn, arg("str"), arg("fieldId"))
        .staticMethod("hasInvalidChars", &LumSave::hasInvalidChars, arg("str"));
}
