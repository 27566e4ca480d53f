#pragma once
// An editor's open file dialog: a new reference in the editor's `_file` with one handler for
// each of its three outcomes; whichever outcome comes first takes all three off again.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/FileReference.hpp"
#include "platform/IOErrorEvent.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"
#include "source/OnScreenTrace.hpp"

namespace editors {

using FileDialogListeners = platform::ListenerId[3];

// Takes the listeners off the dialog in `file` (one still open no longer reports) and clears it.
inline void releaseFileDialog(runtime::Ref<platform::FileReference>& file, FileDialogListeners& ids) {
    if (file)
        for (platform::ListenerId& id : ids) {
            if (id) file->removeEventListener(id);
            id = 0;
        }
    file = nullptr;
}

// Releases the dialog in `file`, then makes a new reference there with a handler for each
// outcome event (for a save "complete", "cancel", "ioError"; for a load "select" first).
// With `showFailure` the reason of an "ioError" (already traced) is shown on the screen in
// front before its handler runs. The caller then opens it with save or browse.
inline void newFileDialog(runtime::Ref<platform::FileReference>& file, FileDialogListeners& ids,
                          const std::pair<std::string_view, std::function<void()>> (&outcomes)[3],
                          bool showFailure = false) {
    releaseFileDialog(file, ids);
    file = runtime::make<platform::FileReference>();
    for (size_t i = 0; i < 3; ++i) {
        std::function<void()> handler = outcomes[i].second;
        ids[i] = file->addEventListener(outcomes[i].first, [handler, showFailure](platform::Event& e) {
            if (showFailure)
                if (auto* failed = e.as<platform::IOErrorEvent>()) OnScreenTrace::show(failed->text);
            handler();
        });
    }
}

// What an editor does on each outcome of a dialog: the file chosen (or written), the dialog
// cancelled, the dialog failed.
struct FileDialogHandlers {
    std::function<void()> done, cancel, error;
};

// An editor's onLoadComplete, onLoadCancel and onLoadError. The handlers hold the editor:
// a dialog may end after the editor was left.
template <class Editor>
FileDialogHandlers loadHandlers(const runtime::Ref<Editor>& self) {
    return {[self] { self->onLoadComplete(runtime::Dynamic()); }, [self] { self->onLoadCancel(runtime::Dynamic()); },
            [self] { self->onLoadError(runtime::Dynamic()); }};
}

// An editor's onSaveComplete, onSaveCancel and onSaveError, holding the editor likewise.
template <class Editor>
FileDialogHandlers saveHandlers(const runtime::Ref<Editor>& self) {
    return {[self] { self->onSaveComplete(runtime::Dynamic()); }, [self] { self->onSaveCancel(runtime::Dynamic()); },
            [self] { self->onSaveError(runtime::Dynamic()); }};
}

// Opens a new dialog in `file` choosing one JSON file.
void browseJsonFile(runtime::Ref<platform::FileReference>& file, FileDialogListeners& ids,
                    const FileDialogHandlers& handlers);

// Opens a new dialog in `file` asking where to write `text`, proposing `proposedName`; a
// failed save is shown on the screen in front as well as traced.
void saveFileAs(runtime::Ref<platform::FileReference>& file, FileDialogListeners& ids, const std::string& text,
                const std::string& proposedName, const FileDialogHandlers& handlers);

// The file a load dialog chose (empty path: none); the dialog is released.
struct ChosenFile {
    std::string path, name;
};
ChosenFile takeChosenFile(runtime::Ref<platform::FileReference>& file, FileDialogListeners& ids);

// Reads the file at `path` whole and parses it into `out`. A file that cannot be read, or is
// empty, is traced as `readError` + path + ": " + reason, one that is not JSON as
// `parseError` + reason; each gives false.
bool readJsonFile(const std::string& path, runtime::Dynamic& out, std::string_view readError,
                  std::string_view parseError);

// Traces that the file `name` was loaded and gives its name without ".json".
std::string traceLoaded(const std::string& name);

// Release the dialog and trace that the load was cancelled, or failed.
void loadCancelled(runtime::Ref<platform::FileReference>& file, FileDialogListeners& ids);
void loadFailed(runtime::Ref<platform::FileReference>& file, FileDialogListeners& ids);

}  // namespace editors
