// The chart editor's files: the chart and its events through the save dialog, the autosave in
// the main save slot, reloading the chart from disk, and the chart-wide clearing of events and notes.

#include <algorithm>
#include <cctype>

#include "lumen/LumG.hpp"
#include "lumen/util/LumSave.hpp"
#include "platform/FileReference.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Utf.hpp"
#include "source/CoolUtil.hpp"
#include "source/MusicBeatState.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/Song.hpp"
#include "source/editors/EditorFileDialog.hpp"
#include "source/editors/ChartRows.hpp"
#include "source/editors/ChartingState.hpp"
#include "source/OnScreenTrace.hpp"

using lumen::LumG;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;

namespace editors {

namespace {

// The backward search stops at the first non-space character, so a text of nothing but white space
// yields an empty range and an empty string instead of two crossed iterators.
std::string trimmed(const std::string& text) {
    // The parameter is unsigned because std::isspace is undefined for negative values, which the
    // bytes of non-ASCII UTF-8 text are where char is signed.
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), space);
    const auto last = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(first), space).base();
    return std::string(first, last);
}

// The chart's events in time order before they are written.
void sortEvents(const Dynamic& chart) {
    // The pointer reaches into the chart's own list, so the sort reorders the chart being edited
    // and not a copy. A chart without an event list is left alone.
    std::vector<Dynamic>* list = rows::items(rows::field(chart, "events"));
    if (!list || list->size() < 2) return;
    auto& rows = *list;
    // A stable sort keeps events that share a time in the order they already had in the list.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Dynamic& a, const Dynamic& b) { return ChartingState::sortByTime(a, b) < 0; });
}

}  // namespace

// The whole chart goes into the slot as one JSON string. The text is built before the slot is
// touched, so a chart that can't be written leaves the previous autosave in place. Unlike
// saveLevel, this doesn't sort the events first.
void ChartingState::autosaveSong() {
    lumen::LumSave* save = LumG::save.get();
    if (!save || !save->data.isRecord()) {
        RT_TRACE(Dynamic("The chart was not autosaved: the main save slot is not open"));
        return;
    }
    std::string text;
    try {
        text = runtime::stringifyJson(Dynamic::record({{"song", savedChart()}}));
    } catch (const runtime::Exception& e) {
        RT_TRACE(Dynamic(std::string("The chart was not autosaved: ") + e.what()));
        return;
    }
    save->data.rec().set("autosave", Dynamic(text));
    save->flush();
}

void ChartingState::clearEvents() {
    Reflect::setField(_song, "events", Dynamic::array());
    updateGrid();
}

// Only the note lists are replaced. The sections themselves stay, with their lengths, tempo
// changes and flags, and so do the chart's events.
void ChartingState::clearSong() {
    const Dynamic notes = rows::field(_song, "notes");
    const int64_t count = rows::length(notes);
    for (int64_t i = 0; i < count; ++i) {
        const Dynamic section = rows::at(notes, i);
        if (section.isRecord() || section.isInstance()) Reflect::setField(section, "sectionNotes", Dynamic::array());
    }
    updateGrid();
}

// The file name is the lower-case song name, with the difficulty added unless it is the default
// one. For example, song "Abc" with a non-default difficulty "Hard" asks for "abc-Hard", while the
// default asks for "abc".
void ChartingState::loadJson(const std::string& song) {
    const std::string lower = runtime::utf::toLower(song);
    const int32_t index = PlayState::storyDifficulty;
    // An index outside the difficulty list counts as unknown and falls back to the plain song
    // name, so the list is never read out of bounds.
    const bool known = index >= 0 && size_t(index) < CoolUtil::difficulties.size();
    const std::string difficulty = known ? CoolUtil::difficulties[size_t(index)] : std::string();
    const std::string file = !known || difficulty == CoolUtil::defaultDifficulty ? lower : lower + "-" + difficulty;
    Dynamic chart;
    try {
        chart = Song::loadFromJson(file, lower);
        // The inner handler puts the chart's path in front of a failed check's message. Errors
        // from loading skip it and go straight to the outer handler.
        try {
            Song::checkChart(chart);
        } catch (const runtime::Exception& e) {
            throw runtime::Exception(Song::chartFilePath(file, lower) + ": " + e.what());
        }
    } catch (const runtime::Exception& e) {
        // The error names the file; the chart being edited stays as it is.
        OnScreenTrace::trace(std::string("The chart was not reloaded: ") + e.what());
        return;
    }
    // This is reached only when loading and checking both passed, and the chart is in place before
    // the reset is asked for.
    PlayState::SONG = chart;
    MusicBeatState::resetState();
}

void ChartingState::saveLevel() {
    // savedChart returns the chart itself or a copy that shares its event list, so sorting here
    // also orders what is written below.
    sortEvents(_song);
    std::string text;
    try {
        text = runtime::stringifyJson(Dynamic::record({{"song", savedChart()}}), "\t");
    } catch (const runtime::Exception& e) {
        RT_TRACE(Dynamic(std::string("The chart was not saved: ") + e.what()));
        return;
    }
    // A chart without a name passes an empty string on, not the text of a null value.
    const Dynamic name = rows::field(_song, "song");
    offerFile(text, Paths::formatToSongPath(name.isNull() ? std::string() : name.toString()) + ".json");
}

void ChartingState::saveEvents() {
    sortEvents(_song);
    std::string text;
    try {
        const Dynamic events = rows::field(_song, "events");
        text = runtime::stringifyJson(Dynamic::record({{"song", Dynamic::record({{"events", events}})}}), "\t");
    } catch (const runtime::Exception& e) {
        RT_TRACE(Dynamic(std::string("The events were not saved: ") + e.what()));
        return;
    }
    offerFile(text, "events.json");
}

// Both save commands end here. The file reference and its listeners are members because the
// dialog's outcome arrives later, through the handlers below.
void ChartingState::offerFile(const std::string& text, const std::string& proposedName) {
    if (text.empty()) return;
    saveFileAs(_file, fileListeners_, trimmed(text), proposedName, saveHandlers(runtime::Ref<ChartingState>(this)));
}

void ChartingState::releaseFile() { releaseFileDialog(_file, fileListeners_); }

// Completion, cancelling and failure all end the same way, by releasing the dialog that offerFile
// opened.
void ChartingState::onSaveComplete(const Dynamic&) { releaseFile(); }
void ChartingState::onSaveCancel(const Dynamic&) { releaseFile(); }
void ChartingState::onSaveError(const Dynamic&) { releaseFile(); }

}  // namespace editors
