// The chart editor's Song tab: what belongs to the whole chart (name, voices flag, tempo,
// speed, characters, stage, note and splash textures) and the buttons that save, reload,
// load the autosave or the events, and clear all events or notes.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumButton.hpp"
#include "lumen/util/LumSave.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Trace.hpp"
#include "source/Conductor.hpp"
#include "source/CoolUtil.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/Prompt.hpp"
#include "source/Song.hpp"
#include "source/editors/ChartRows.hpp"
#include "source/editors/ChartingState.hpp"

namespace fs = std::filesystem;
using lumen::LumG;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace editors {

namespace {

// Shared by the three prompts for reloading the JSON, clearing events and clearing notes.
const char* const kClearWarning = "This action will clear current progress.\n\nProceed?";

using rows::field;

// A missing or null member reads as an empty text, so the input boxes start blank and don't show
// the text form of null.
std::string textField(const Dynamic& record, const char* name) {
    const Dynamic v = field(record, name);
    return v.isNull() ? std::string() : v.toString();
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The length is tested first. For a shorter s, the unsigned subtraction would wrap round to a
    // huge position and compare would throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The folders a content list is gathered from, in lookup order: the mods root, the current
// mod, the base assets, then every global mod.
std::vector<std::string> contentFolders(const std::string& kind) {
    // The order decides where a name lands in the drop-downs, because addJsonNames keeps the first
    // one it meets. Mod names become part of a path only after Paths::isSafeKey accepts them.
    std::vector<std::string> folders{"mods/" + kind + "/"};
    if (Paths::isSafeKey(Paths::currentModDirectory))
        folders.push_back("mods/" + Paths::currentModDirectory + "/" + kind + "/");
    folders.push_back("assets/" + kind + "/");
    for (const std::string& mod : Paths::getGlobalMods())
        if (Paths::isSafeKey(mod)) folders.push_back("mods/" + mod + "/" + kind + "/");
    return folders;
}

// Appends the ".json" files of the folders (names without the extension) that the set lacks.
void addJsonNames(const std::vector<std::string>& folders, bool skipDead, std::set<std::string>& seen,
                  std::vector<std::string>& list) {
    for (const std::string& folder : folders) {
        std::error_code ec;
        // Missing folders are normal, as a mod need not have each kind of content. The error_code
        // forms report a failure without throwing, and a folder that can't be opened gives an
        // empty walk.
        if (!fs::is_directory(folder, ec)) continue;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            std::error_code dirEc;
            const std::string file = entry.path().filename().string();
            if (entry.is_directory(dirEc) || !endsWith(file, ".json")) continue;
            const std::string name = file.substr(0, file.size() - 5);
            // "-dead" files are left out of the character list but not of the stage list. The seen
            // set spans all the folders, so a name found in two of them is listed once.
            if ((skipDead && endsWith(name, "-dead")) || seen.count(name)) continue;
            seen.insert(name);
            list.push_back(name);
        }
    }
}

// The base list's lines (repeats kept), then the character files not named yet.
std::vector<std::string> characterList() {
    std::vector<std::string> list = CoolUtil::coolTextFile(Paths::getPath("data/characterList.txt", "TEXT"));
    // Starting the set from the base lines keeps a character that is both in the text file and on
    // disk from being listed a second time.
    std::set<std::string> seen(list.begin(), list.end());
    addJsonNames(contentFolders("characters"), true, seen, list);
    return list;
}

// The base list's lines (each once), then the stage files not named yet; "stage" when empty.
std::vector<std::string> stageList() {
    std::vector<std::string> list;
    std::set<std::string> seen;
    // insert reports true the first time a line is met, so the order of the file is kept and
    // repeats fall away.
    for (const std::string& line : CoolUtil::coolTextFile(Paths::getPath("data/stageList.txt", "TEXT")))
        if (seen.insert(line).second) list.push_back(line);
    addJsonNames(contentFolders("stages"), false, seen, list);
    // Keeps the stage drop-down from being empty when neither the text file nor the folders name a
    // stage.
    if (list.empty()) list.push_back("stage");
    return list;
}

Ref<lumen::LumButton> button(double x, double y, const char* label, runtime::Callable<void()> onClick) {
    return make<lumen::LumButton>(x, y, std::string(label), std::move(onClick));
}

Ref<lumen::LumText> label(double x, double y, const char* text) {
    return make<lumen::LumText>(x, y, 0, std::string(text));
}

// The entry of the list at the chosen id (an index as decimal text); null when out of range.
const std::string* chosen(const std::vector<std::string>& list, const std::string& id) {
    // The result points into the list passed in, so it is valid only as long as that list is. An
    // id of "3" gives the fourth entry, while a negative index or one past the end gives null, and
    // callers then leave the chart unchanged.
    const int32_t i = runtime::parseIntPrefix(id);
    return i >= 0 && size_t(i) < list.size() ? &list[size_t(i)] : nullptr;
}

}  // namespace

// Builds the tab from the chart's present values. Most widgets take their position from an earlier
// one, so moving one shifts those that follow from it. Callbacks that write to the chart first
// test that _song is a record.
void ChartingState::addSongUI() {
    auto tab = make<lumen::LumUI>(nullptr, UI_box.get());
    tab->name = "Song";

    UI_songTitle = make<lumen::LumUIInputText>(10, 10, 70, textField(_song, "song"), 8);
    blockPressWhileTypingOn.push_back(UI_songTitle);

    auto check_voices = make<lumen::LumUICheckBox>(10, 25, Dynamic(), Dynamic(), "Has voice track", 100);
    check_voices->set_checked(field(_song, "needsVoices").toBool());
    // The callback is stored in the check box itself, so it holds a plain pointer. A Ref captured
    // there would keep the box alive through its own callback.
    lumen::LumUICheckBox* voices = check_voices.get();
    check_voices->callback = [this, voices] {
        if (_song.isRecord()) _song.rec().set("needsVoices", voices->checked);
    };

    auto saveButton = button(110, 8, "Save", [this] { saveLevel(); });
    auto reloadSong = button(saveButton->x + 90, saveButton->y, "Reload Audio", [this] { reloadAudio(); });
    auto reloadSongJson = button(reloadSong->x, saveButton->y + 30, "Reload JSON", [this] { confirmReloadJson(); });
    auto loadAutosaveBtn =
        button(reloadSongJson->x, reloadSongJson->y + 30, "Load Autosave", [this] { loadAutosave(); });
    auto loadEventJson = button(loadAutosaveBtn->x, loadAutosaveBtn->y + 30, "Load Events", [this] { loadEvents(); });
    auto saveEventsBtn = button(110, reloadSongJson->y, "Save Events", [this] { saveEvents(); });
    auto clear_events = button(320, 310, "Clear events", [this] { confirmClearEvents(); });
    auto clear_notes = button(320, clear_events->y + 30, "Clear notes", [this] { confirmClearNotes(); });
    for (lumen::LumButton* red : {clear_events.get(), clear_notes.get()}) {
        red->set_color(int32_t(0xFFFF0000));
        red->label->set_color(int32_t(0xFFFFFFFF));
    }

    // The limits are Song's own constants, so the tempo and speed steppers follow any change made
    // to them there.
    auto stepperBPM = make<lumen::LumUINumericStepper>(10, 70, 1, 1, Song::kMinBPM, Song::kMaxBPM, 3);
    stepperBPM->set_value(Conductor::bpm);
    stepperBPM->name = "song_bpm";
    blockPressWhileTypingOnStepper.push_back(stepperBPM);

    auto stepperSpeed =
        make<lumen::LumUINumericStepper>(10, stepperBPM->y + 35, 0.1, 1, Song::kMinSpeed, Song::kMaxSpeed, 1);
    stepperSpeed->set_value(field(_song, "speed").toFloat());
    stepperSpeed->name = "song_speed";
    blockPressWhileTypingOnStepper.push_back(stepperSpeed);

    // Each list is read once and used both for the menu's labels and for looking up the chosen id.
    // Both sides must use the same order, because the id is an index into it.
    const std::vector<std::string> characters = characterList();
    const std::vector<std::string> stages = stageList();
    const auto characterItems = LumUIDropDownMenuCustom::makeStrIdLabelArray(characters, true);
    // Sets a chart member to the chosen character and shows the icons again.
    const auto pickCharacter = [this, characters](const char* member) {
        // The list is captured by value because the callback runs long after addSongUI has
        // returned. The member name is kept as a bare pointer, which works because the callers
        // pass string literals.
        return [this, characters, member](const std::string& id) {
            if (const std::string* name = chosen(characters, id); name && _song.isRecord()) {
                _song.rec().set(member, *name);
                updateHeads();
            }
        };
    };
    // The drop-down needs an entry to start from; an empty list offers nothing to pick.
    const auto dropDown = [](double x, double y, const std::vector<Ref<lumen::StrNameLabel>>& items,
                             LumUIDropDownMenuCustom::Callback callback, const Dynamic& selected) {
        auto menu = make<LumUIDropDownMenuCustom>(
            x, y,
            items.empty() ? LumUIDropDownMenuCustom::makeStrIdLabelArray({""}, true) : items,
            items.empty() ? LumUIDropDownMenuCustom::Callback() : std::move(callback));
        // With no value in the chart, the menu keeps its initial label.
        if (!selected.isNull()) menu->set_selectedLabel(selected.toString());
        return menu;
    };

    auto player1DropDown = dropDown(10, stepperSpeed->y + 45, characterItems, pickCharacter("player1"),
                                    field(_song, "player1"));
    auto gfVersionDropDown = dropDown(player1DropDown->x, player1DropDown->y + 40, characterItems,
                                      pickCharacter("gfVersion"), field(_song, "gfVersion"));
    auto player2DropDown = dropDown(player1DropDown->x, gfVersionDropDown->y + 40, characterItems,
                                    pickCharacter("player2"), field(_song, "player2"));
    stageDropDown = dropDown(
        player1DropDown->x + 140, player1DropDown->y, LumUIDropDownMenuCustom::makeStrIdLabelArray(stages, true),
        [this, stages](const std::string& id) {
            if (const std::string* name = chosen(stages, id); name && _song.isRecord()) _song.rec().set("stage", *name);
        },
        field(_song, "stage"));
    for (const Ref<LumUIDropDownMenuCustom>& menu : {player1DropDown, gfVersionDropDown, player2DropDown, stageDropDown})
        blockPressWhileScrolling.push_back(menu);

    const Dynamic skin = field(PlayState::SONG, "arrowSkin");
    noteSkinInputText = make<lumen::LumUIInputText>(player2DropDown->x, player2DropDown->y + 50, 150,
                                                    skin.isNull() ? std::string() : skin.toString(), 8);
    blockPressWhileTypingOn.push_back(noteSkinInputText);

    noteSplashesInputText = make<lumen::LumUIInputText>(noteSkinInputText->x, noteSkinInputText->y + 35, 150,
                                                        textField(_song, "splashSkin"), 8);
    blockPressWhileTypingOn.push_back(noteSplashesInputText);

    auto reloadNotesButton =
        button(noteSplashesInputText->x + 5, noteSplashesInputText->y + 20, "Change Notes", [this] {
            // The typed texture name reaches the chart when this button is pressed, not while
            // typing. The redraw then shows the notes with it.
            if (_song.isRecord()) _song.rec().set("arrowSkin", noteSkinInputText->text);
            updateGrid();
        });

    tab->add(UI_songTitle.get());
    tab->add(check_voices.get());
    for (lumen::LumSprite* widget : std::initializer_list<lumen::LumSprite*>{
             clear_events.get(), clear_notes.get(), saveButton.get(), saveEventsBtn.get(), reloadSong.get(),
             reloadSongJson.get(), loadAutosaveBtn.get(), loadEventJson.get(), stepperBPM.get(), stepperSpeed.get(),
             reloadNotesButton.get(), noteSkinInputText.get(), noteSplashesInputText.get()})
        tab->add(widget);

    // The captions are placed 15 above the widget they name, so they must be made after that
    // widget has its position.
    tab->add(label(stepperBPM->x, stepperBPM->y - 15, "Song BPM:").get());
    tab->add(label(stepperBPM->x + 100, stepperBPM->y - 15, "Song Offset:").get());
    tab->add(label(stepperSpeed->x, stepperSpeed->y - 15, "Song Speed:").get());
    tab->add(label(player2DropDown->x, player2DropDown->y - 15, "Opponent:").get());
    tab->add(label(gfVersionDropDown->x, gfVersionDropDown->y - 15, "Girlfriend:").get());
    tab->add(label(player1DropDown->x, player1DropDown->y - 15, "Boyfriend:").get());
    tab->add(label(stageDropDown->x, stageDropDown->y - 15, "Stage:").get());
    tab->add(label(noteSkinInputText->x, noteSkinInputText->y - 15, "Note Texture:").get());
    tab->add(label(noteSplashesInputText->x, noteSplashesInputText->y - 15, "Note Splashes Texture:").get());

    // Last, so that an open list draws over the other widgets.
    tab->add(player2DropDown.get());
    // The three character menus stand above one another and open downwards over the next, so the
    // lowest is added first and the highest last.
    tab->add(gfVersionDropDown.get());
    tab->add(player1DropDown.get());
    tab->add(stageDropDown.get());

    UI_box->addGroup(tab.get());
    if (LumG::camera) LumG::camera->follow(camPos.get());
}

// The name comes from the title box, not from the chart, so a name just typed is used. It is set
// before loadSong, and the waveform is redrawn last because it depends on the audio just loaded.
void ChartingState::reloadAudio() {
    currentSongName = Paths::formatToSongPath(UI_songTitle ? UI_songTitle->text : std::string());
    loadSong();
    updateWaveform();
}

// Replaces the chart with the text kept in the save slot. Parsing and checking both happen on a
// local value, so a missing or broken autosave is traced and the chart in use stays as it is.
void ChartingState::loadAutosave() {
    const Dynamic data = LumG::save ? LumG::save->data : Dynamic();
    const Dynamic text = field(data, "autosave");
    if (!text.isString()) {
        RT_TRACE(Dynamic(std::string("No autosave to load: the save slot holds no \"autosave\" text")));
        return;
    }
    Dynamic chart;
    try {
        chart = Song::parseJSONshit(text.str());
        Song::checkChart(chart);
    } catch (const runtime::Exception& e) {
        RT_TRACE(Dynamic(std::string("The autosave could not be loaded: ") + e.what()));
        return;
    }
    // The chart must be in place before the reset, so that the editor starts again with it.
    PlayState::SONG = chart;
    MusicBeatState::resetState();
}

// Replaces the chart's events with those from the song's separate events file and leaves the notes
// alone. Without such a file, nothing happens.
void ChartingState::loadEvents() {
    const std::string folder = Paths::formatToSongPath(textField(_song, "song"));
    const std::string key = "data/" + folder + "/events.json";
    if (!Paths::fileExists(key, "TEXT")) return;
    // Read and checked before the chart's events go, so a bad file loses nothing.
    Dynamic events;
    // Loading and checking share one try block, so a file that can't be parsed and one whose
    // events have the wrong shape end the same way: a trace, with the old events still in the
    // chart.
    try {
        events = field(Song::loadFromJson("events", folder), "events");
        Song::checkEvents(events, key + ": \"events\"");
    } catch (const runtime::Exception& e) {
        RT_TRACE(Dynamic(std::string("The events could not be loaded: ") + e.what()));
        return;
    }
    clearEvents();
    if (_song.isRecord()) _song.rec().set("events", events);
    // Going to the section already open refreshes the editor, so the loaded events appear without
    // moving the user.
    changeSection(curSec);
}

// The work sits in the callback, so nothing is reloaded until the prompt runs it. The song name is
// also read at that moment and not when the prompt opens.
void ChartingState::confirmReloadJson() {
    openSubState(make<Prompt>(kClearWarning, 0,
                              [this] {
                                  std::string name = textField(_song, "song");
                                  // The cast is needed because std::tolower is undefined for
                                  // negative values, which a plain char can hold for bytes above
                                  // 127.
                                  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
                                  loadJson(name);
                              },
                              nullptr, ignoreWarnings)
                     .get());
}

// ignoreWarnings is handed to each of the three prompts, so one setting covers them all. The
// clearing itself is done by clearEvents, which loadEvents calls directly without asking.
void ChartingState::confirmClearEvents() {
    openSubState(make<Prompt>(kClearWarning, 0, [this] { clearEvents(); }, nullptr, ignoreWarnings).get());
}

void ChartingState::confirmClearNotes() {
    openSubState(make<Prompt>(kClearWarning, 0, [this] { clearSong(); }, nullptr, ignoreWarnings).get());
}

}  // namespace editors
