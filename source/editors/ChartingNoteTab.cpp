// The chart editor's Note tab: the selected note's hold length, time and type, and the list of
// note types (the built-in ones, then the scripts found in the mod folders).

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"  // the drop-down's default panel argument
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/text/LumText.hpp"
#include "runtime/Dynamic.hpp"
#include "source/Conductor.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "source/Paths.hpp"
#include "source/editors/ChartRows.hpp"
#include "source/editors/ChartingState.hpp"

namespace editors {

using runtime::Dynamic;
namespace fs = std::filesystem;

// The shared folder comes first, then the current mod, then the global mods. The order matters
// because addNoteUI keeps the first of several equal names. A mod that is both current and global
// is listed twice, which that same check absorbs.
std::vector<std::string> ChartingState::customFolders(const std::string& sub) {
    std::vector<std::string> folders{Paths::mods(sub)};
    // With no current mod its folder is "mods/" itself, already first. A name that would
    // leave "mods/" is refused, as every other mod-folder look-up refuses it.
    const std::string& current = Paths::currentModDirectory;
    if (!current.empty() && Paths::isPlainModFolder(current)) folders.push_back(Paths::mods(current + "/" + sub));
    for (const std::string& mod : Paths::getGlobalMods())
        if (!mod.empty() && Paths::isPlainModFolder(mod)) folders.push_back(Paths::mods(mod + "/" + sub));
    return folders;
}

// Gives bare file names from this one folder, without going into subfolders. A folder that doesn't
// exist gives an empty list.
std::vector<std::string> ChartingState::filesEndingIn(const std::string& folder, const std::string& ext) {
    std::vector<std::string> names;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return names;
    // The error-code forms keep a folder that can't be read from throwing; the walk just ends with
    // the names found so far.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The entry has an error code of its own, so one that can't be examined doesn't end the
        // walk through the folder.
        std::error_code dirEc;
        if (it->is_directory(dirEc)) continue;
        // The length is compared first, because the subtraction after it would wrap around for a
        // name shorter than the ending. The match is case-sensitive.
        if (name.size() < ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0) continue;
        names.push_back(name);
    }
    // One order whatever the file system: the one a Windows folder lists in.
    std::sort(names.begin(), names.end());
    return names;
}

// A missing value of a chart file's triple shows as an empty field, not as "null".
static std::string shownValue(const Dynamic& v) { return v.isNull() ? std::string() : v.toString(); }

// With nothing selected the first test fails, so a missing third entry counts as an event only on
// a real row.
bool ChartingState::eventRowSelected() const {
    return rows::items(curSelectedNote) && rows::at(curSelectedNote, 2).isNull();
}

// Besides building the tab, this fills noteTypeMap and noteTypeIntMap, which the grid uses to
// number its labels and to turn old numeric types into names.
void ChartingState::addNoteUI() {
    auto tab_group_note = runtime::make<lumen::LumUI>(nullptr, UI_box.get());
    tab_group_note->name = "Note";

    // The step size and upper limit are fixed from the tempo at the time the tab is built. At 120
    // beats a minute a step is 125 ms, so the stepper moves by 62.5 and ends at 8000.
    stepperSusLength = runtime::make<lumen::LumUINumericStepper>(10, 25, Conductor::stepCrochet / 2, 0, 0,
                                                                 Conductor::stepCrochet * 64);
    stepperSusLength->set_value(0);
    stepperSusLength->name = "note_susLength";
    blockPressWhileTypingOnStepper.push_back(stepperSusLength);

    strumTimeInputText = runtime::make<lumen::LumUIInputText>(10, 65, 180, std::string("0"));
    tab_group_note->add(strumTimeInputText.get());
    blockPressWhileTypingOn.push_back(strumTimeInputText);

    std::vector<std::string> displayNameList;
    int32_t key = 0;
    // The key counts up with the list, so a type's number is also its place in displayNameList,
    // and the two maps stay exact inverses as long as no name is listed twice.
    auto listType = [&](const std::string& name) {
        displayNameList.push_back(name);
        noteTypeMap[name] = key;
        noteTypeIntMap[key] = name;
        ++key;
    };
    // The built-in types come first, so their numbers don't depend on which scripts are installed.
    // Charts that store a type as a number rely on that.
    for (const std::string& name : noteTypeList) listType(name);
    for (const std::string& folder : customFolders("custom_notetypes/")) {
        for (const std::string& file : filesEndingIn(folder, ".lua")) {
            // Four characters are the length of ".lua", which filesEndingIn has made sure is
            // there.
            const std::string name = file.substr(0, file.size() - 4);
            if (noteTypeMap.find(name) == noteTypeMap.end()) listType(name);
        }
    }
    // The numbers are added only after the maps were filled, so those hold plain names. The first
    // entry stays without a number, and the third, "x", shows as "2. x".
    for (size_t i = 1; i < displayNameList.size(); ++i)
        displayNameList[i] = std::to_string(i) + ". " + displayNameList[i];

    noteTypeDropDown = runtime::make<LumUIDropDownMenuCustom>(
        10, 105, LumUIDropDownMenuCustom::makeStrIdLabelArray(displayNameList, true),
        [this](const std::string& id) { onNoteTypeChosen(id); });
    blockPressWhileScrolling.push_back(noteTypeDropDown);

    tab_group_note->add(runtime::make<lumen::LumText>(10, 10, 0, std::string("Sustain length:")).get());
    tab_group_note->add(runtime::make<lumen::LumText>(10, 50, 0, std::string("Strum time (in miliseconds):")).get());
    tab_group_note->add(runtime::make<lumen::LumText>(10, 90, 0, std::string("Note type:")).get());
    tab_group_note->add(stepperSusLength.get());
    tab_group_note->add(noteTypeDropDown.get());
    UI_box->addGroup(tab_group_note.get());
}

void ChartingState::onNoteTypeChosen(const std::string& id) {
    // The chosen type is remembered even when no note is selected; the row is changed only if the
    // test below passes.
    currentType = runtime::parseIntPrefix(id);
    // Only a note takes the type; an event row keeps its data.
    const Dynamic lane = rows::at(curSelectedNote, 1);
    // An event row has a list in this place and an empty selection has null, so the number test
    // rules out both.
    if (lane.isNumber() && lane.asFloat() >= 0) {
        const auto found = noteTypeIntMap.find(currentType);
        // An unknown id writes null, and the redraw that follows removes such an entry from the
        // row.
        curSelectedNote.arr().set(3, found != noteTypeIntMap.end() ? Dynamic(found->second) : Dynamic());
        updateGrid();
    }
}

void ChartingState::updateNoteUI() {
    if (!rows::items(curSelectedNote)) return;
    const runtime::ArrayData& row = curSelectedNote.arr();
    if (!row.get(2).isNull()) {
        stepperSusLength->set_value(row.get(2).toFloat());
        const Dynamic type = row.get(3);
        if (!type.isNull()) {
            const std::string name = type.toString();
            const auto found = noteTypeMap.find(name);
            // A type the list doesn't know counts as 0, which shows an empty label but leaves the
            // note's own type untouched.
            currentType = found != noteTypeMap.end() ? found->second : 0;
            // The text must have the same form addNoteUI gave the entries, number, dot and name,
            // for the drop-down to find it.
            noteTypeDropDown->set_selectedLabel(currentType <= 0 ? std::string()
                                                                 : std::to_string(currentType) + ". " + name);
        }
    } else {
        // An event row can hold several events at one time; curEventSelected picks the one whose
        // name and values are shown.
        const Dynamic shown = rows::at(row.get(1), curEventSelected);
        // A row without triples (only a chart file makes one) has nothing to show.
        if (rows::items(shown)) {
            const runtime::ArrayData& triple = shown.arr();
            eventDropDown->set_selectedLabel(triple.get(0).toString());
            // The id is read back from the drop-down, so the label has to be set first. Entry 0
            // and ids outside eventStuff leave the description as it was.
            const int32_t k = runtime::parseIntPrefix(eventDropDown->get_selectedId().value_or(""));
            if (k > 0 && k < int32_t(eventStuff.size())) descText->set_text(eventStuff[size_t(k)][1]);
            value1InputText->set_text(shownValue(triple.get(1)));
            value2InputText->set_text(shownValue(triple.get(2)));
        }
    }
    // The time comes first in both kinds of row, so this serves notes and events alike.
    strumTimeInputText->set_text(row.get(0).toString());
}

}  // namespace editors
