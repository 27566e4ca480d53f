#pragma once
// The week editor. Its two pages (the story-menu preview and the free-play list) share the
// week file's dialogs and their outcome through the statics below, so a week opened on one
// page is the week of the other too.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"
#include "source/MusicBeatState.hpp"

class MenuCharacter;
class MenuItem;
namespace lumen {
class LumSprite;
class LumText;
class LumUITabMenu;
class LumUIInputText;
class LumUICheckBox;
template <class T>
class LumTypedGroup;
}  // namespace lumen
namespace platform {
class FileReference;
}

namespace editors {

class WeekEditorState : public MusicBeatState {
    RT_CLASS(WeekEditorState)
public:
    // ---- the story page and its panel (WeekEditorState.cpp) ----
    // With a week, the page edits that very record (the free-play page hands its own over)
    // and keeps the file name; without, a new week named "week1".
    explicit WeekEditorState(const runtime::Dynamic& weekFile = runtime::Dynamic());
    ~WeekEditorState() override;

    runtime::Ref<lumen::LumText> txtWeekTitle;
    runtime::Ref<lumen::LumSprite> bgSprite;
    runtime::Ref<lumen::LumSprite> lock;
    runtime::Ref<lumen::LumText> txtTracklist;
    runtime::Ref<lumen::LumTypedGroup<MenuCharacter>> grpWeekCharacters;
    runtime::Ref<MenuItem> weekThing;
    runtime::Ref<lumen::LumText> missingFileText;
    runtime::Dynamic weekFile;
    runtime::Ref<lumen::LumUITabMenu> UI_box;
    std::vector<runtime::Ref<lumen::LumUIInputText>> blockPressWhileTypingOn;
    runtime::Ref<lumen::LumUIInputText> songsInputText;
    runtime::Ref<lumen::LumUIInputText> backgroundInputText;
    runtime::Ref<lumen::LumUIInputText> displayNameInputText;
    runtime::Ref<lumen::LumUIInputText> weekNameInputText;
    runtime::Ref<lumen::LumUIInputText> weekFileInputText;
    runtime::Ref<lumen::LumUIInputText> opponentInputText;
    runtime::Ref<lumen::LumUIInputText> boyfriendInputText;
    runtime::Ref<lumen::LumUIInputText> girlfriendInputText;
    runtime::Ref<lumen::LumUICheckBox> hideCheckbox;
    runtime::Ref<lumen::LumUIInputText> weekBeforeInputText;
    runtime::Ref<lumen::LumUIInputText> difficultiesInputText;
    runtime::Ref<lumen::LumUICheckBox> lockedCheckbox;
    runtime::Ref<lumen::LumUICheckBox> hiddenUntilUnlockCheckbox;

    void update(double elapsed) override;
    void create() override;
    void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic& params) override;

    void reloadAllShit();
    void reloadBG();
    void reloadWeekThing();
    void recalculateStuffPosition();
    void updateText();
    void addEditorBox();
    void addWeekUI();
    void addOtherUI();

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
    // What keeps a week record from being edited (a key both pages read holding a value of
    // another type); empty when it can be.
    static std::string weekProblem(const runtime::Dynamic& week);
    // The week as its file's text: tab per level, ": " after keys, no trailing line break.
    static std::string weekFileText(const runtime::Dynamic& weekFile);

private:
    static void releaseFile();
};

}  // namespace editors
