#include "lumen/util/LumSharedObject.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <vector>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include "lumen/system/LumVersion.hpp"
#include "lumen/util/LumSave.hpp"
#include "platform/Application.hpp"
#include "platform/AtomicFile.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/FileText.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Serializer.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Unserializer.hpp"

namespace fs = std::filesystem;

namespace lumen {

namespace {

struct Store {
    bool made = false;
    std::vector<runtime::Ref<LumSharedObject>> order;  // exit flushes in opening order
    std::unordered_map<std::string, size_t> byFile;
    const platform::Application* hookedApp = nullptr;
    std::string company;
    std::string file;
};

Store& store() {
    static Store s;
    return s;
}

// Class names of older builds' platform layers map onto "openfl."; enumerations by full name.
class StoreResolver final : public runtime::Unserializer::Resolver {
public:
    const runtime::ClassInfo* resolveClass(std::string_view name) const override {
        std::string n(name);
        for (const char* prefix : {"neash.", "native.", "flash.", "openfl._v2.", "openfl._legacy."}) {
            std::string_view p(prefix);
            if (n.compare(0, p.size(), p) != 0) continue;
            std::string out;
            for (size_t i = 0; i < n.size();) {
                if (n.compare(i, p.size(), p) == 0) {
                    out += "openfl.";
                    i += p.size();
                } else {
                    out += n[i++];
                }
            }
            n = std::move(out);
        }
        return runtime::Type::resolveClass(n);
    }
    const runtime::EnumInfo* resolveEnum(std::string_view name) const override {
        return runtime::Type::resolveEnum(name);
    }
};

const StoreResolver& storeResolver() {
    static const StoreResolver resolver;
    return resolver;
}

void trace(const std::string& message) { RT_TRACE(runtime::Dynamic(message)); }

bool hasControlChar(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20) return true;
    return false;
}

// A segment the file system reads as the parent folder: "..", and on Windows any run of two
// or more dots with trailing dots and spaces (which it strips).
bool isParentSegment(std::string_view seg) {
    size_t dots = 0;
    for (char c : seg) {
        if (c == '.') ++dots;
        else if (c != ' ') return false;
    }
    return dots >= 2 && seg.substr(0, 2) == "..";
}

bool hasParentSegment(std::string_view path) {
    size_t start = 0;
    while (true) {
        size_t end = path.find_first_of("/\\", start);
        if (isParentSegment(path.substr(start, end == std::string_view::npos ? end : end - start))) return true;
        if (end == std::string_view::npos) return false;
        start = end + 1;
    }
}

// What getLocal refuses in a local path, refused wherever a local path names a file.
void checkLocalPath(const std::string& path) {
    if (hasControlChar(path)) throw LumSharedObjectError("Error: Invalid localPath:\"" + path + "\".");
    if (hasParentSegment(path)) throw LumSharedObjectError("../ not allowed in localPath");
}

// The refusal of the game's slot to script code, traced as a warning; its text.
std::string refuseToScript(const std::string& localPath, const std::string& name, const char* what) {
    const std::string text = "save slot \"" + (localPath.empty() ? LumSharedObject::getDefaultLocalPath() : localPath) +
                             "/" + name + "\" refused to a script (" + what + "): it is the game's own";
    trace("[WARNING] " + text);
    return text;
}

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// A "/" in a slot name makes folders whose names start with "#", so no part of a name is
// ever a parent-folder segment. "\" counts as "/" too: Windows reads it as a separator.
std::string slotFileName(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    replaceAll(name, "//", "/");
    replaceAll(name, "//", "/");
    if (!name.empty() && name.front() == '/') name.erase(0, 1);
    if (!name.empty() && name.back() == '/') name.pop_back();
    if (name.find('/') == std::string::npos) return name;
    std::string out;
    size_t start = 0;
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', start)) {
        out += '#';
        out.append(name, start, slash - start);
        out += '/';
        start = slash + 1;
    }
    out.append(name, start, std::string::npos);
    return out;
}

std::string userDataFolder() {
    if (const char* d = std::getenv("BRIGHTMORROW_SAVE_DIR"); d && *d) return d;
#ifdef _WIN32
    if (const char* a = std::getenv("APPDATA"); a && *a) return a;
    return ".";
#else
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) home = h;
    else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
#ifdef __APPLE__
    return home.empty() ? std::string(".") : home + "/Library/Application Support";
#else
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') return x;
    return home.empty() ? std::string(".") : home + "/.local/share";
#endif
#endif
}

// A storage-folder level: never empty, never a separator or a parent segment, so the slot
// folder (which replaces the last two levels) stays inside the data folder.
std::string folderLevel(std::string s) {
    std::replace(s.begin(), s.end(), '/', '-');
    std::replace(s.begin(), s.end(), '\\', '-');
    if (s.empty() || s == "." || s == "..") return kEngineName;
    return s;
}

struct FileText {
    std::string text;
    bool current = false;  // at the current location, not the older one
    bool failed = false;   // it exists but could not be read
};

std::optional<FileText> readSlotFile(const std::string& name, const std::string& localPath) {
    const std::string paths[2] = {LumSharedObject::getPath(localPath, name),
                                  LumSharedObject::getLegacyPath(localPath, name)};
    // The save folder is the game's own, and slot names cannot climb out of it.
    const runtime::EngineFiles own;
    for (int i = 0; i < 2; ++i) {
        std::error_code ec;
        if (!fs::exists(paths[i], ec)) continue;
        FileText f;
        f.current = i == 0;
        std::string error;
        if (!runtime::readWholeFile(paths[i], f.text, error, runtime::kAnyFileBytes)) {
            trace("Save file " + paths[i] + " could not be read (" + error +
                  "); the slot starts empty and the file is kept.");
            f.failed = true;
        }
        return f;
    }
    return std::nullopt;
}

// What a flush left out of the file, or a read out of the data, each named; a long list is cut
// short.
template <class LeftOut>
void traceLeftOut(const std::string& file, const std::vector<LeftOut>& leftOut, const char* done = "written") {
    constexpr size_t kNamed = 20;
    for (size_t i = 0; i < leftOut.size() && i < kNamed; ++i)
        trace("[WARNING] Save file " + file + ": " + (leftOut[i].path.empty() ? "the value" : leftOut[i].path) +
              " left out (" + leftOut[i].reason + "); the rest is " + done + ".");
    if (leftOut.size() > kNamed)
        trace("[WARNING] Save file " + file + ": " + std::to_string(leftOut.size() - kNamed) +
              " more values left out.");
}

// A flush killed between making its temporary file and renaming it leaves that file behind,
// beside the slot file or beside its ".bad" backup.
void sweepTemporaries(const std::string& path) {
    platform::sweepAbandonedTemporaries(path);
    platform::sweepAbandonedTemporaries(path + ".bad");
}

// An unreadable old file (`backUpOld`) is kept as ".bad" once the new text is safely written.
bool writeSlotFile(const std::string& path, const std::string& text, bool backUpOld, std::string& error) {
    const runtime::EngineFiles own;
    platform::AtomicWriteOptions options;
    options.makeFolders = true;
    if (backUpOld) {
        options.beforeReplace = [&path](std::string& why) {
            std::error_code ec;
            if (!fs::exists(path, ec)) return true;
            // Written the same way, so that a link planted at the backup's name is replaced, not followed.
            std::string old, reason;
            if (!runtime::readWholeFile(path, old, reason, runtime::kAnyFileBytes) ||
                !platform::writeFileAtomically(path + ".bad", old, reason)) {
                why = "cannot keep the unreadable file as " + path + ".bad: " + reason;
                return false;
            }
            return true;
        };
    }
    return platform::writeFileAtomically(path, text, error, options);
}

}  // namespace

// ---- instance ----

bool LumSharedObject::keptFromScript() const { return gameSlot_ && runtime::ScriptRun::active(); }

bool LumSharedObject::refusesScript(const char* what) const {
    if (!keptFromScript()) return false;
    refuseToScript(localPath, name, what);
    return true;
}

runtime::Dynamic LumSharedObject::copyOf(const runtime::Dynamic& value) {
    try {
        runtime::Serializer s;
        s.useCache = true;  // shared parts stay shared in the copy
        s.leaveOutBadValues = true;
        s.serialize(value);
        return runtime::Unserializer::run(s.toString(), &storeResolver());
    } catch (const std::exception&) {
        return runtime::Dynamic::record();
    }
}

std::string LumSharedObject::whyNotStorable(const runtime::Dynamic& value) {
    try {
        runtime::Serializer s;
        s.leaveOutBadValues = true;
        s.serialize(value);
        if (s.leftOut().empty()) return {};
        const auto& first = s.leftOut().front();
        return first.path + ": " + first.reason;
    } catch (const std::exception& e) {
        return e.what();
    }
}

bool LumSharedObject::refusesToStore(const runtime::Dynamic& value, const std::string& where) {
    const std::string why = whyNotStorable(value);
    if (why.empty()) return false;
    trace("[WARNING] " + where + ": refused, a save cannot hold the value (" + why + ")");
    return true;
}

bool LumSharedObject::keptFromScripts(const std::string& file, const std::string& legacy) {
    if (!runtime::ScriptRun::active()) return false;
    for (const auto& so : store().order) {
        if (!so->gameSlot_) continue;
        // Either location of the game's slot: the older one is read when the current is missing.
        for (const std::string* own : {&so->filePath_, &so->legacyPath_})
            if (*own == file || *own == legacy) return true;
    }
    return false;
}

LumSharedObject::FlushStatus LumSharedObject::flush(int32_t /*minDiskSpace*/) {
    if (refusesScript("write")) return FlushStatus::PENDING;
    if (!data.isRecord() || data.rec().fields.empty()) return FlushStatus::FLUSHED;
    // Nothing of a flush raises out of it: the game goes on, and the older file stays.
    try {
        runtime::Serializer s;
        s.leaveOutBadValues = true;
        s.serialize(data);
        traceLeftOut(filePath_, s.leftOut());
        // Every field was left out: like data without fields, the file stays as it was.
        if (s.toString() == "og") return FlushStatus::FLUSHED;
        sweepTemporaries(filePath_);
        std::string error;
        if (!writeSlotFile(filePath_, s.toString(), keepUnreadable_, error)) {
            trace("Save file " + filePath_ + " was not written (" + error + "); the previous file is kept.");
            return FlushStatus::PENDING;
        }
    } catch (const std::exception& e) {
        trace("Save file " + filePath_ + " was not written (" + e.what() + "); the previous file is kept.");
        return FlushStatus::PENDING;
    }
    keepUnreadable_ = false;
    return FlushStatus::FLUSHED;
}

void LumSharedObject::clear() {
    if (refusesScript("clear")) return;
    data = runtime::Dynamic::record();
    std::error_code ec;
    if (keepUnreadable_) {
        // Erasing must not destroy the only copy of a file nobody could read.
        if (fs::exists(filePath_, ec)) fs::rename(filePath_, filePath_ + ".bad", ec);
        if (!ec) keepUnreadable_ = false;
        return;
    }
    fs::remove(filePath_, ec);
}

// ---- the store ----

void LumSharedObject::init() {
    Store& s = store();
    s.made = true;
    // Hooked when the application exists; a store first used before it is hooked later.
    const platform::Application* app = platform::Application::current();
    if (app && app != s.hookedApp) {
        // The game's own exit, even when a script's call ended the application.
        platform::Application::current()->onExit([](int code) {
            const runtime::EngineFiles own;
            LumSharedObject::onExit(code);
        });
        s.hookedApp = app;
    }
}

void LumSharedObject::onExit(int32_t /*exitCode*/) {
    std::vector<runtime::Ref<LumSharedObject>> all = store().order;
    for (const auto& so : all) {
        // One slot that cannot be written must not cost the others theirs.
        try {
            so->flush();
        } catch (const std::exception& e) {
            trace("Save file " + so->filePath_ + " was not written at exit: " + e.what());
        }
    }
}

runtime::Ref<LumSharedObject> LumSharedObject::getLocal(const std::optional<std::string>& name,
                                                        const std::optional<std::string>& localPath) {
    if (!name || name->empty() || hasControlChar(*name))
        throw LumSharedObjectError("Error: Invalid name:\"" + name.value_or("null") + "\".");
    std::string path = localPath.value_or("");
    init();
    checkLocalPath(path);

    // One store object per file: two spellings of one slot share their data.
    Store& s = store();
    std::string file = getPath(path, *name);
    std::string legacy = normalize(getLegacyPath(path, *name));
    if (keptFromScripts(file, legacy)) throw LumSharedObjectError(refuseToScript(path, *name, "open"));
    const bool byGame = !runtime::ScriptRun::active();
    if (auto it = s.byFile.find(file); it != s.byFile.end()) {
        runtime::Ref<LumSharedObject>& so = s.order[it->second];
        if (byGame) so->gameSlot_ = true;  // the game claims a slot a script opened first
        return so;
    }

    sweepTemporaries(file);
    std::optional<FileText> text = readSlotFile(*name, path);
    if (path.empty()) path = getDefaultLocalPath();
    auto so = runtime::make<LumSharedObject>();
    so->data = runtime::Dynamic::record();
    so->localPath = path;
    so->name = *name;
    so->filePath_ = std::move(file);
    so->legacyPath_ = std::move(legacy);
    so->gameSlot_ = byGame;
    if (text && !text->failed) {
        try {
            if (text->text.empty()) throw runtime::Exception("the file is empty");
            runtime::Unserializer reader(std::move(text->text));
            reader.setResolver(&storeResolver());
            reader.leaveOutBadValues = true;  // a value that cannot be read costs only itself
            runtime::Dynamic value = reader.unserialize();
            traceLeftOut(so->filePath_, reader.leftOut(), "read");
            if (!value.isRecord())
                throw runtime::Exception(std::string("it holds ") + runtime::kindName(value.kind()) +
                                         ", not a data object");
            so->data = std::move(value);
        } catch (const std::exception& e) {
            trace("Save file " + (text->current ? so->filePath_ : getLegacyPath(path, *name)) + " is damaged (" +
                  e.what() + "); the slot starts empty and the file is kept.");
            text->failed = true;
        }
    }
    so->keepUnreadable_ = text && text->current && text->failed;
    s.byFile.emplace(so->filePath_, s.order.size());
    s.order.push_back(so);
    return so;
}

std::optional<std::string> LumSharedObject::getData(const std::string& name, const std::string& localPath) {
    checkLocalPath(localPath);
    if (keptFromScripts(getPath(localPath, name), normalize(getLegacyPath(localPath, name)))) {
        refuseToScript(localPath, name, "read");
        return std::nullopt;
    }
    std::optional<FileText> f = readSlotFile(name, localPath);
    if (!f || f->failed) return std::nullopt;
    return std::move(f->text);
}

std::string LumSharedObject::getPath(const std::string& localPath, const std::string& name) {
    return getPathIn(storageDirectory(), localPath, name);
}

std::string LumSharedObject::getPathIn(std::string_view storageDirectory, const std::string& localPath,
                                       const std::string& name) {
    const std::string& local = localPath.empty() ? getDefaultLocalPath() : localPath;
    std::string folder = normalize(std::string(storageDirectory) + "/../../../" + local) + "/";
    return folder + slotFileName(name) + ".sol";
}

std::string LumSharedObject::getLegacyPath(const std::string& localPath, const std::string& name) {
    return storageDirectory() + "/" + localPath + "/" + slotFileName(name) + ".sol";
}

std::string LumSharedObject::getDefaultLocalPath() {
    const std::string& company = store().company;
    if (company.empty()) return kEngineName;
    return LumSave::validate(company).value_or(kEngineName);
}

bool LumSharedObject::exists(const std::string& name, const std::string& localPath) {
    return newExists(name, localPath) || legacyExists(name, localPath);
}

bool LumSharedObject::newExists(const std::string& name, const std::string& localPath) {
    checkLocalPath(localPath);
    std::error_code ec;
    return fs::exists(getPath(localPath, name), ec);
}

bool LumSharedObject::legacyExists(const std::string& name, const std::string& localPath) {
    checkLocalPath(localPath);
    std::error_code ec;
    return fs::exists(getLegacyPath(localPath, name), ec);
}

std::string LumSharedObject::normalize(std::string_view in) {
    std::string p(in);
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p == "/") return p;
    bool absolute = !p.empty() && p.front() == '/';
    std::vector<std::string> list;
    size_t start = 0;
    while (true) {
        size_t slash = p.find('/', start);
        std::string seg = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (seg == "..") {
            if (list.empty() || list.back() == "..") list.push_back(seg);
            else list.pop_back();
        } else if (seg.empty()) {
            if (!list.empty() || absolute) list.push_back(seg);
        } else if (seg != ".") {
            list.push_back(std::move(seg));
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string joined;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) joined += '/';
        joined += list[i];
    }
    // Runs of "/" become one, a trailing "/" goes, and a "/" right after ":" stays ("C:/").
    std::string out;
    bool held = false;
    char prev = 0;
    for (char c : joined) {
        if (c == '/' && prev != ':') {
            held = true;
        } else {
            if (held && c != '/') out += '/';
            held = false;
            out += c;
        }
        prev = c;
    }
    return out;
}

// ---- platform ----

void LumSharedObject::setApplicationMeta(std::string company, std::string file) {
    store().company = std::move(company);
    store().file = std::move(file);
}

const std::string& LumSharedObject::metaCompany() { return store().company; }
const std::string& LumSharedObject::metaFile() { return store().file; }

std::string LumSharedObject::storageDirectory() {
#ifdef _WIN32
    const char sep = '\\';
#else
    const char sep = '/';
#endif
    std::string root = userDataFolder();
    while (root.size() > 1 && (root.back() == '/' || root.back() == '\\')) root.pop_back();
    return root + sep + folderLevel(store().company) + sep + folderLevel(store().file) + sep;
}

}  // namespace lumen

using lumen::LumSharedObject;
using runtime::arg;

RT_REFLECT(LumSharedObject, "lumen.util.LumSharedObject", void) {
    // Reached by name only from script code: the game's slot hands out copies of its data.
    b.field(
         "data", [](LumSharedObject& so) { return so.keptFromScript() ? LumSharedObject::copyOf(so.data) : so.data; },
         [](LumSharedObject& so, const runtime::Dynamic& v) {
             if (!so.refusesScript("write") && !LumSharedObject::refusesToStore(v, "LumSharedObject.data"))
                 so.data = v;
         })
        .field("__localPath", &LumSharedObject::localPath)
        .field("__name", &LumSharedObject::name)
        .method("flush", &LumSharedObject::flush, arg("minDiskSpace", 0))
        .method("clear", &LumSharedObject::clear)
        .staticMethod("getLocal", &LumSharedObject::getLocal, arg("name"), runtime::opt("localPath"))
        .staticMethod("getData", &LumSharedObject::getData, arg("name"), runtime::opt("localPath"))
        .staticMethod("getPath", &LumSharedObject::getPath, arg("localPath"), arg("name"))
        .staticMethod("getLegacyPath", &LumSharedObject::getLegacyPath, arg("localPath"), arg("name"))
        .staticMethod("getDefaultLocalPath", &LumSharedObject::getDefaultLocalPath)
        .staticMethod("exists", &LumSharedObject::exists, arg("name"), runtime::opt("localPath"))
        .staticMethod("newExists", &LumSharedObject::newExists, arg("name"), runtime::opt("localPath"))
        .staticMethod("legacyExists", &LumSharedObject::legacyExists, arg("name"), runtime::opt("localPath"))
        .staticMethod("init", &LumSharedObject::init)
        .staticMethod("onExit", &LumSharedObject::onExit, arg("exitCode", 0));
}
