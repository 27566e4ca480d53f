/*
 * Runs the file dialogs the editors share and turns a chosen file into parsed JSON. For a load,
 * browseJsonFile opens the dialog, takeChosenFile collects its result and readJsonFile parses it.
 * The reference and listener ids belong to the caller and are passed in each time, so ending a
 * dialog clears the caller's own variables.
 */
#include "source/editors/EditorFileDialog.hpp"

#include <exception>

#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "runtime/Trace.hpp"

namespace editors {

using runtime::Dynamic;

void browseJsonFile(runtime::Ref<platform::FileReference>& file, FileDialogListeners& ids,
                    const FileDialogHandlers& handlers) {
    newFileDialog(file, ids, {{"select", handlers.done}, {"cancel", handlers.cancel}, {"ioError", handlers.error}});
    file->browse({platform::FileFilter("JSON", "json")});
}

void saveFileAs(runtime::Ref<platform::FileReference>& file, FileDialogListeners& ids, const std::string& text,
                const std::string& proposedName, const FileDialogHandlers& handlers) {
    newFileDialog(file, ids, {{"complete", handlers.done}, {"cancel", handlers.cancel}, {"ioError", handlers.error}},
                  true);
    file->save(text, proposedName);
}

ChosenFile takeChosenFile(runtime::Ref<platform::FileReference>& file, FileDialogListeners& ids) {
    ChosenFile chosen;
    // Path and name are taken out first, since the release below clears the reference.
    if (file) chosen = {file->path(), file->name};
    releaseFileDialog(file, ids);
    return chosen;
}

bool readJsonFile(const std::string& path, Dynamic& out, std::string_view readError, std::string_view parseError) {
    std::string body, error;
    if (!runtime::readWholeFile(path, body, error)) {
        RT_TRACE(Dynamic(std::string(readError) + path + ": " + error));
        return false;
    }
    // Checked before parsing so that an empty file is traced as a read problem, not a parse error.
    if (body.empty()) {
        RT_TRACE(Dynamic(std::string(readError) + path + ": the file is empty"));
        return false;
    }
    try {
        // A parse that throws never reaches the assignment, so the caller's value is unchanged
        // whenever false is returned.
        out = runtime::parseJson(body, path);
    } catch (const std::exception& e) {
        RT_TRACE(Dynamic(std::string(parseError) + e.what()));
        return false;
    }
    return true;
}

std::string traceLoaded(const std::string& name) {
    // Cuts five characters without looking at them: "song.json" gives "song", and a name shorter
    // than five gives an empty string.
    const std::string cut = name.size() >= 5 ? name.substr(0, name.size() - 5) : std::string();
    RT_TRACE(Dynamic("Successfully loaded file: " + cut));
    return cut;
}

void loadCancelled(runtime::Ref<platform::FileReference>& file, FileDialogListeners& ids) {
    releaseFileDialog(file, ids);
    RT_TRACE(Dynamic("Cancelled file loading."));
}

void loadFailed(runtime::Ref<platform::FileReference>& file, FileDialogListeners& ids) {
    releaseFileDialog(file, ids);
    RT_TRACE(Dynamic("Problem loading file"));
}

}  // namespace editors
