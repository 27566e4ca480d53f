#pragma once
// An editor's open file dialog: a new reference in the editor's `_file` with one handler for
// each of its three outcomes; whichever outcome comes first takes all three off again.

#include <functional>
#include <string_view>
#include <utility>

#include "platform/FileReference.hpp"
#include "runtime/Object.hpp"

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
// The caller then opens it with save or browse.
inline void newFileDialog(runtime::Ref<platform::FileReference>& file, FileDialogListeners& ids,
                          const std::pair<std::string_view, std::function<void()>> (&outcomes)[3]) {
    releaseFileDialog(file, ids);
    file = runtime::make<platform::FileReference>();
    for (size_t i = 0; i < 3; ++i) {
        std::function<void()> handler = outcomes[i].second;
        ids[i] = file->addEventListener(outcomes[i].first, [handler](platform::Event&) { handler(); });
    }
}

}  // namespace editors
