#pragma once
// The week editor. Its two pages (the story-menu preview and the free-play list) share the
// week file's dialogs and their outcome through the statics below, so a week opened on one
// page is the week of the other too.

#include <cstdint>
#include <string>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"
#include "source/MusicBeatState.hpp"

namespace platform {
class FileReference;
}

namespace editors {

class WeekEditorState : public MusicBeatState {
public:
    // ---- week file load and save (WeekEditorFiles.cpp) ----
    // The dialog in progress; each outcome handler lets go of it.
    static runtime::Ref<platform::FileReference> _file;
    // An accepted week waiting for the shown page's update to take it over.
    static runtime::Dynamic loadedWeek;
    static bool loadError;
    // The week's file name without ".json"; the save dialog proposes it.
    static std::string weekFileName;

    static void loadWeek();
    static void onLoadComplete(const runtime::Dynamic& event);
    static void onLoadCancel(const runtime::Dynamic& event);
    static void onLoadError(const runtime::Dynamic& event);
    static void saveWeek(const runtime::Dynamic& weekFile);
    static void onSaveComplete(const runtime::Dynamic& event);
    static void onSaveCancel(const runtime::Dynamic& event);
    static void onSaveError(const runtime::Dynamic& event);

    // A parsed object is taken as a week only when it names its characters and its week name.
    static bool isWeekRecord(const runtime::Dynamic& parsed);
    // The week as its file's text: tab per level, ": " after keys, no trailing line break.
    static std::string weekFileText(const runtime::Dynamic& weekFile);

private:
    static void releaseFile();
};

}  // namespace editors
