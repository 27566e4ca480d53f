// The week editor's file dialogs: a week file is opened into the shared `loadedWeek` for the
// shown page to take over, and the edited week is written through the save dialog.

#include <exception>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/FileReference.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "runtime/Trace.hpp"
#include "source/editors/EditorFileDialog.hpp"
#include "source/editors/WeekEditorState.hpp"

using runtime::Dynamic;

namespace editors {

runtime::Ref<platform::FileReference> WeekEditorState::_file;
Dynamic WeekEditorState::loadedWeek;
bool WeekEditorState::loadError = false;
std::string WeekEditorState::weekFileName = "week1";

namespace {

// The listeners of the dialog in `_file`, so that its outcome handler can remove them.
FileDialogListeners fileListeners = {0, 0, 0};

}  // namespace

void WeekEditorState::releaseFile() { releaseFileDialog(_file, fileListeners); }

// What keeps an opened week from being edited: a key both pages read holding a value of
// another type. Song names and icons of other types are shown by their text form instead.
std::string WeekEditorState::weekProblem(const Dynamic& week) {
    if (!week.isRecord()) return "not a JSON object";
    const auto& rec = week.rec();
    for (const char* key : {"weekBackground", "weekBefore", "storyName", "weekName", "difficulties"}) {
        const Dynamic v = rec.get(key);
        if (!v.isNull() && !v.isString()) return std::string("\"") + key + "\" is not a text";
    }
    for (const char* key : {"startUnlocked", "hiddenUntilUnlocked", "hideStoryMode", "hideFreeplay"}) {
        const Dynamic v = rec.get(key);
        if (!v.isNull() && !v.isBool()) return std::string("\"") + key + "\" is not true or false";
    }
    if (!rec.get("weekCharacters").isArray()) return "\"weekCharacters\" is not a list";
    const Dynamic songs = rec.get("songs");
    if (songs.isNull()) return {};
    if (!songs.isArray()) return "\"songs\" is not a list";
    for (const Dynamic& entry : songs.arr().items) {
        if (!entry.isArray()) return "a song entry is not a list";
        if (entry.arr().items.size() < 3) continue;
        const Dynamic& colour = entry.arr().items[2];
        if (colour.isNull()) continue;
        if (!colour.isArray()) return "a song colour is not a list";
        for (const Dynamic& c : colour.arr().items)
            if (!c.isNumber()) return "a song colour holds something that is not a number";
    }
    return {};
}

bool WeekEditorState::isWeekRecord(const Dynamic& parsed) {
    if (!parsed.isRecord()) return false;
    return !parsed.rec().get("weekCharacters").isNull() && !parsed.rec().get("weekName").isNull();
}

std::string WeekEditorState::weekFileText(const Dynamic& weekFile) {
    return runtime::stringifyJson(weekFile, "\t");
}

void WeekEditorState::loadWeek() {
    // A dialog still open from an earlier click no longer reports here.
    browseJsonFile(_file, fileListeners,
                   {[] { onLoadComplete(Dynamic()); }, [] { onLoadCancel(Dynamic()); }, [] { onLoadError(Dynamic()); }});
}

void WeekEditorState::onLoadComplete(const Dynamic&) {
    const auto [path, name] = takeChosenFile(_file, fileListeners);
    // The file comes from outside: a text that is not JSON is refused like any other.
    Dynamic parsed;
    if (!path.empty() && readJsonFile(path, parsed, "[ERROR] week file ", "[ERROR] week file ")) {
        const std::string problem = isWeekRecord(parsed) ? weekProblem(parsed) : std::string();
        if (!problem.empty()) RT_TRACE(Dynamic("[ERROR] week file " + path + ": " + problem));
        if (isWeekRecord(parsed) && problem.empty()) {
            loadedWeek = parsed;
            weekFileName = traceLoaded(name);
            loadError = false;
            return;
        }
    }
    loadedWeek = Dynamic();
    loadError = true;
}

void WeekEditorState::onLoadCancel(const Dynamic&) { loadCancelled(_file, fileListeners); }
void WeekEditorState::onLoadError(const Dynamic&) { loadFailed(_file, fileListeners); }

void WeekEditorState::saveWeek(const Dynamic& weekFile) {
    std::string text;
    try {
        text = weekFileText(weekFile);
    } catch (const std::exception& e) {
        RT_TRACE(Dynamic(std::string("The week was not saved: ") + e.what()));
        return;
    }
    if (text.empty()) return;
    saveFileAs(_file, fileListeners, text, weekFileName + ".json",
               {[] { onSaveComplete(Dynamic()); }, [] { onSaveCancel(Dynamic()); }, [] { onSaveError(Dynamic()); }});
}

void WeekEditorState::onSaveComplete(const Dynamic&) { releaseFile(); }
void WeekEditorState::onSaveCancel(const Dynamic&) { releaseFile(); }
void WeekEditorState::onSaveError(const Dynamic&) { releaseFile(); }

}  // namespace editors
