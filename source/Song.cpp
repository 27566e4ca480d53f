#include "source/Song.hpp"


#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Utf.hpp"
#include "lumen/addons/ui/UText.hpp"
#include "source/ContentFile.hpp"
#include "source/Paths.hpp"
#include "source/StageData.hpp"
#include "source/TambleLuaBodies.hpp"

using runtime::Dynamic;
using runtime::MemoryAccount;
namespace Reflect = runtime::Reflect;

namespace {

bool isChartSpace(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// Where the chart lies in a file's text: white space off both ends (begin, trimmedEnd), and
// whatever follows the last "}" dropped (end).
struct ChartSpan {
    size_t begin, trimmedEnd, end;
};

ChartSpan chartSpan(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && isChartSpace(text[first])) ++first;
    while (last > first && isChartSpace(text[last - 1])) --last;
    const size_t brace = text.find_last_of('}', last == 0 ? 0 : last - 1);
    const size_t end = brace == std::string::npos || brace < first || last == first ? first : brace + 1;
    return {first, last, end};
}

// A library path form ("shared:assets/shared/...") names the file after its colon.
std::string onDiskPath(const std::string& path) {
    const size_t colon = path.find(':');
    return colon == std::string::npos ? path : path.substr(colon + 1);
}

[[noreturn]] void chartError(const std::string& problem) { throw runtime::Exception(problem); }

// Records by key, script-built objects (a `Song`, a `Section`) by field name.
Dynamic get(const Dynamic& o, const char* name) {
    if (o.isRecord()) return o.rec().get(name);
    return Reflect::field(o, name);
}
void put(const Dynamic& o, const char* name, const Dynamic& v) {
    if (o.isRecord()) o.rec().set(name, v);
    else Reflect::setField(o, name, v);
}
bool isRecordLike(const Dynamic& o) { return o.isRecord() || o.isInstance(); }
bool isList(const Dynamic& o) { return o.isArray() || o.isList(); }

void moveNegativeLanesToEvents(const Dynamic& chart, const Dynamic& events) {
    const Dynamic notes = get(chart, "notes");
    if (!isList(notes)) chartError("\"notes\" is not a list of sections");
    auto& sections = notes.arr().items;
    for (size_t s = 0; s < sections.size(); ++s) {
        const Dynamic& section = sections[s];
        const std::string where = "notes[" + std::to_string(s) + "]";
        if (!isRecordLike(section)) chartError(where + " is not a section");
        const Dynamic list = get(section, "sectionNotes");
        if (!isList(list)) chartError(where + ".sectionNotes is not a list of notes");
        auto& entries = list.arr().items;
        for (size_t i = 0; i < entries.size();) {
            const Dynamic& entry = entries[i];
            const Dynamic lane = isList(entry) ? entry.arr().get(1) : Dynamic();
            if (lane.isNumber() && lane.asFloat() < 0) {
                const auto& e = entry.arr();
                events.arr().items.push_back(Dynamic::array(
                    {e.get(0), Dynamic::array({Dynamic::array({e.get(2), e.get(3), e.get(4)})})}));
                entries.erase(entries.begin() + std::ptrdiff_t(i));
            } else {
                ++i;
            }
        }
    }
}

// A key that, when set, must hold one kind of value.
enum class Kind { Text, Number, Flag };

const char* kindName(Kind k) { return k == Kind::Text ? "a text" : k == Kind::Number ? "a number" : "true or false"; }

void checkKey(const Dynamic& record, const char* key, Kind kind, const std::string& where) {
    const Dynamic v = record.rec().get(key);
    if (v.isNull()) return;
    const bool ok = kind == Kind::Text ? v.isString() : kind == Kind::Number ? v.isNumber() : v.isBool();
    if (!ok) chartError(where + "\"" + key + "\" is not " + kindName(kind));
}

void checkSection(const Dynamic& section, const std::string& where) {
    if (section.isInstance()) return;
    if (!section.isRecord()) chartError(where + " is not a section");
    for (const char* key : {"sectionBeats", "bpm", "lengthInSteps"}) checkKey(section, key, Kind::Number, where + ".");
    for (const char* key : {"mustHitSection", "gfSection", "altAnim", "changeBPM"})
        checkKey(section, key, Kind::Flag, where + ".");
    const Dynamic rows = section.rec().get("sectionNotes");
    if (!isList(rows)) chartError(where + ".sectionNotes is not a list of notes");
    const auto& items = rows.arr().items;
    for (size_t i = 0; i < items.size(); ++i) {
        const Dynamic& row = items[i];
        const bool ok = isList(row) && row.arr().length() >= 2 && row.arr().get(0).isNumber() &&
                        row.arr().get(1).isNumber() && (row.arr().length() < 3 || row.arr().get(2).isNumber() ||
                                                        row.arr().get(2).isNull() || row.arr().get(1).asFloat() < 0);
        if (!ok)
            chartError(where + ".sectionNotes[" + std::to_string(i) + "] is not a note [time, lane, sustain, type]");
    }
}

// A count with its thousands set apart: "1,000,000".
std::string grouped(double n) {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", n);
    std::string text(digits);
    for (size_t i = text.size(); i > 3 && text[i - 4] != '-'; i -= 3) text.insert(i - 3, 1, ',');
    return text;
}

std::string millis(double ms) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", ms);
    return text;
}

// The chart loadFromJson read last, by identity only (never reached through), and its file.
struct LastRead {
    const void* chart = nullptr;
    std::string song, path;
};
LastRead& lastRead() {
    static LastRead last;
    return last;
}

std::string songOf(const Dynamic& chart) {
    const Dynamic song = isRecordLike(chart) ? get(chart, "song") : Dynamic();
    return song.isString() ? song.str() : std::string();
}


// A field of a chart or section, record or reflected object alike; null gives null.
Dynamic fieldOf(const Dynamic& o, const char* name) {
    if (o.isNull()) return Dynamic();
    if (o.isRecord()) return o.rec().get(name);
    return Reflect::getProperty(o, name);
}

// An event's value as the play screen queues it: absent is empty.
std::string eventText(const std::vector<Dynamic>& entry, size_t i) {
    return i < entry.size() && !entry[i].isNull() ? entry[i].toString() : std::string();
}

// The entries of event rows [time, [[name, value 1, value 2], ...]], each handed to `each`;
// rows of another shape are the play screen's to refuse.
template <class F>
void eachEvent(const Dynamic& events, F&& each) {
    if (!isList(events)) return;
    for (const Dynamic& row : events.arr().items) {
        if (!isList(row) || row.arr().length() < 2) continue;
        const Dynamic entries = row.arr().get(1);
        if (!isList(entries)) continue;
        for (const Dynamic& entry : entries.arr().items) each(entry);
    }
}

// The events of these lists and the characters their "Change Character" events load ahead:
// the count first, so that the names are gathered only for a count within the bound.
void checkEventsFit(const std::vector<Dynamic>& lists, const std::string& name, Song::Fit& fit) {
    for (const Dynamic& events : lists) eachEvent(events, [&](const Dynamic&) { fit.events += 1; });
    if (fit.events > Song::maxEvents)
        chartError(name + " holds " + grouped(fit.events) + " events; at most " + grouped(Song::maxEvents) +
                   " are played");
    std::set<std::pair<int32_t, std::string>> characters;
    for (const Dynamic& events : lists)
        eachEvent(events, [&](const Dynamic& entry) {
            if (!isList(entry)) return;
            const auto& e = entry.arr().items;
            if (eventText(e, 0) != "Change Character") return;
            const int32_t slot = Song::characterSlot(eventText(e, 1));
            if (slot >= 0) characters.emplace(slot, eventText(e, 2));
        });
    fit.characters = double(characters.size());
    if (fit.characters > Song::maxCharacters)
        chartError(name + ": its events load " + grouped(fit.characters) + " characters ahead; at most " +
                   grouped(Song::maxCharacters) + " are loaded");
}

// What the parse makes, as readCost counts it: a list's or record's block, and a value's slot
// or half a text's block.
constexpr int64_t kOpenBytes = 64, kMarkBytes = 32;

// The instrumental's length (ms) from its file's header; 0 when the song has none.
double instrumentalLength(const Dynamic& chart) {
    const std::string song = songOf(chart);
    return song.empty() ? 0 : Paths::instLength(song);
}

Song::Fit checkFit(const Dynamic& chart, const std::string& name, const std::function<double()>& songLength,
                   const Dynamic& moreEvents);
}  // namespace

int32_t Song::sectionSteps(double beats) {
    constexpr double kMostSteps = 1 << 20;
    const double steps = std::floor(beats * 4 + 0.5);
    return std::isfinite(steps) ? int32_t(std::clamp(steps, -kMostSteps, kMostSteps)) : 0;
}

double Song::sectionBeats(const Dynamic& chart, int32_t section) {
    const Dynamic notes = fieldOf(chart, "notes");
    const Dynamic beats = isList(notes) ? fieldOf(notes.arr().get(section), "sectionBeats") : Dynamic();
    return beats.isNull() ? 4 : beats.toFloat();
}

double Song::walkSections(const Dynamic& chart, const std::function<void(int32_t, double, double)>& onChange) {
    double curBPM = fieldOf(chart, "bpm").toFloat();
    int32_t totalSteps = 0;
    double totalPos = 0;
    const Dynamic notes = fieldOf(chart, "notes");
    const int32_t count = isList(notes) ? notes.arr().length() : 0;
    for (int32_t i = 0; i < count; ++i) {
        const Dynamic section = notes.arr().get(i);
        const Dynamic sectionBpm = fieldOf(section, "bpm");
        // A tempo change without a tempo keeps the one in force: the steps after it still
        // need a length.
        if (fieldOf(section, "changeBPM").toBool() && sectionBpm.isNumber() && sectionBpm.asFloat() != curBPM) {
            curBPM = sectionBpm.asFloat();
            if (onChange) onChange(totalSteps, totalPos, curBPM);
        }
        const int32_t deltaSteps = sectionSteps(sectionBeats(chart, i));
        totalSteps += deltaSteps;
        totalPos += 60 / curBPM * 1000 / 4 * deltaSteps;
    }
    return totalPos;
}

int64_t Song::readCost(std::string_view text) {
    // A list's or record's block for every opening bracket, a value's slot (twice: lists grow
    // by doubling) for every separator, half a text's block for every quote, and the letters
    // themselves; signs inside texts count too, so a text is counted high, never low.
    static const std::array<uint8_t, 256> marks = [] {
        std::array<uint8_t, 256> m{};
        m['['] = m['{'] = kOpenBytes / kMarkBytes;
        m[','] = m[':'] = m['"'] = 1;
        return m;
    }();
    uint64_t units = 0;
    for (const char c : text) units += marks[uint8_t(c)];
    return int64_t(units) * kMarkBytes + int64_t(text.size());
}

int32_t Song::characterSlot(const std::string& value1) {
    const std::string name = runtime::utf::toLower(tamblelua::trimText(value1));
    if (name == "gf" || name == "girlfriend") return 2;
    if (name == "dad" || name == "opponent") return 1;
    const int32_t n = lumen::utext::parseInt(value1).value_or(0);
    return n >= 0 && n <= 2 ? n : -1;
}

Song::Fit Song::checkNotesFit(const Dynamic& chart, const std::string& name, double songLength,
                              const Dynamic& moreEvents) {
    return checkFit(chart, name, [songLength] { return songLength; }, moreEvents);
}

namespace {

// `songLength` is asked for only when a hold passes the chart's own length.
Song::Fit checkFit(const Dynamic& chart, const std::string& name, const std::function<double()>& songLength,
                   const Dynamic& moreEvents) {
    Song::Fit fit;
    if (!isRecordLike(chart)) return fit;
    checkEventsFit({get(chart, "events"), moreEvents}, name, fit);
    const Dynamic sections = get(chart, "notes");
    if (!isList(sections)) return fit;  // not a chart the builder plays: its own errors say why

    // One walk: the last note's time, the longest hold, and the pieces as the builder makes
    // them (floor(hold / step) + 1 when that floor is above 0).
    const double step = 60 / get(chart, "bpm").toFloat() * 1000 / 4;
    double last = 0, longest = 0, made = 0, heads = 0;
    for (const Dynamic& section : sections.arr().items) {
        const Dynamic rows = isRecordLike(section) ? get(section, "sectionNotes") : Dynamic();
        if (!isList(rows)) continue;
        for (const Dynamic& row : rows.arr().items) {
            if (!isList(row)) continue;
            const auto& e = row.arr().items;
            if (e.size() > 0 && e[0].isNumber()) last = std::max(last, e[0].asFloat());
            if (e.size() < 2) continue;
            made += 1;
            heads += 1;
            if (e.size() < 3) continue;
            const double hold = e[2].isNumber() ? e[2].asFloat() : e[2].toFloat();
            if (std::fabs(hold) > std::fabs(longest)) longest = hold;
            const double pieces = std::floor(hold / step);
            if (pieces > 0) made += pieces + 1;
        }
    }
    // The chart's own length (its sections', or its last note's time), or the song's when
    // longer: each asked for only for a hold that passes what is known so far.
    double length = last;
    if (std::fabs(longest) > length) length = std::max(length, Song::walkSections(chart));
    if (std::fabs(longest) > length) length = std::max(length, songLength());
    if (std::fabs(longest) > length)
        chartError(name + ": a hold of " + millis(longest) + " ms is longer than the song (" + grouped(length) + " ms)");
    if (made > Song::maxNotes)
        chartError(name + " holds " + grouped(made) + (made > heads ? " notes with their hold pieces" : " notes") +
                   "; at most " + grouped(Song::maxNotes) + " are played");
    fit.notes = made;
    return fit;
}

}  // namespace

std::string Song::nameOf(const Dynamic& chart) {
    const LastRead& last = lastRead();
    const std::string song = songOf(chart);
    if (chart.isRecord() && &chart.rec() == last.chart && song == last.song) return last.path;
    return "the chart of \"" + song + "\"";
}

void Song::checkEvents(const Dynamic& events, const std::string& where) {
    if (!isList(events)) chartError(where + " is not a list of event rows");
    const auto& rows = events.arr().items;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Dynamic& row = rows[i];
        bool ok = isList(row) && row.arr().length() >= 2 && row.arr().get(0).isNumber() && isList(row.arr().get(1));
        if (ok)
            for (const Dynamic& entry : row.arr().get(1).arr().items) ok = ok && isList(entry);
        if (!ok)
            chartError(where + "[" + std::to_string(i) + "] is not an event row [time, [[name, value 1, value 2], ...]]");
    }
}

void Song::checkChart(const Dynamic& chart) {
    if (chart.isInstance()) return;
    if (!chart.isRecord()) chartError("the chart is not a record");
    for (const char* key : {"song", "player1", "player2", "player3", "gfVersion", "stage", "arrowSkin", "splashSkin"})
        checkKey(chart, key, Kind::Text, "");
    for (const char* key : {"bpm", "speed"}) checkKey(chart, key, Kind::Number, "");
    for (const char* key : {"needsVoices", "validScore"}) checkKey(chart, key, Kind::Flag, "");
    if (!chart.rec().get("bpm").isNumber()) chartError("\"bpm\" is missing");
    const Dynamic notes = chart.rec().get("notes");
    if (!isList(notes)) chartError("\"notes\" is not a list of sections");
    const auto& sections = notes.arr().items;
    for (size_t s = 0; s < sections.size(); ++s) checkSection(sections[s], "notes[" + std::to_string(s) + "]");
    const Dynamic events = chart.rec().get("events");
    if (!events.isNull()) checkEvents(events);
}

Song::Song(std::string song_, Dynamic notes_, double bpm_) : song(std::move(song_)), notes(std::move(notes_)), bpm(bpm_) {}

std::string Song::cleanChartText(std::string text) {
    const ChartSpan span = chartSpan(text);
    return text.substr(span.begin, span.end - span.begin);
}

Dynamic Song::parseChart(const std::string& chartText, const std::string& name) {
    return chartOf(runtime::parseJson(chartText, name), name);
}

Dynamic Song::parseChartFile(const std::string& fileText, const std::string& name) {
    // Parsed in place, so that error positions are the file's own.
    const ChartSpan span = chartSpan(fileText);
    const std::string_view text(fileText);
    Dynamic root;
    try {
        root = runtime::parseJson(text.substr(0, span.end), name, span.begin);
    } catch (const runtime::Exception&) {
        // The text up to the last "}" of a file cut short ends wherever that "}" happened to
        // be: the whole text says where the file really breaks off, or that it reads but holds
        // no chart (a list, say).
        if (span.end == span.trimmedEnd) throw;
        chartOf(runtime::parseJson(text.substr(0, span.trimmedEnd), name, span.begin), name);
        throw;
    }
    return chartOf(root, name);
}

Dynamic Song::chartOf(const Dynamic& root, const std::string& name) {
    const Dynamic chart = root.isRecord() ? root.rec().get("song") : Dynamic();
    if (!chart.isRecord()) {
        const std::string problem = root.isRecord() && root.rec().has("song")
                                        ? "the root key \"song\" holds no record"
                                        : "no root key \"song\"";
        chartError(name.empty() ? problem : name + ": " + problem);
    }
    chart.rec().set("validScore", true);
    return chart;
}

Dynamic Song::parseJSONshit(const std::string& chartText) { return parseChart(chartText, ""); }

void Song::onLoadJson(const Dynamic& chart) {
    if (!isRecordLike(chart)) runtime::throwNullObject();
    if (get(chart, "gfVersion").isNull()) {
        put(chart, "gfVersion", get(chart, "player3"));
        put(chart, "player3", Dynamic());
    }
    if (get(chart, "events").isNull()) {
        const Dynamic events = Dynamic::array();
        put(chart, "events", events);
        moveNegativeLanesToEvents(chart, events);
    }
}

std::string Song::chartFilePath(const std::string& fileName, const std::string& folderName) {
    const std::string folder = Paths::formatToSongPath(folderName);
    const std::string file = Paths::formatToSongPath(fileName);
    const std::string key = "data/" + folder + "/" + file + ".json";

    // A name that climbs out of the game's folders reads nothing (isSafeKey traces it).
    if (!Paths::isSafeKey(key))
        chartError("file_contents: " + key + ": cannot read the chart (the name leaves the game's folders)");
    const std::string path = Paths::modFolders(key);
    return contentfile::exists(path) ? path : onDiskPath(Paths::getPath(key, "TEXT"));
}

Dynamic Song::loadFromJson(const std::string& fileName, const std::string& folderName) {
    // A chart is what a song plays, a mod's or the game's: held to the account wherever it is
    // read, the menus that are never refused included.
    const MemoryAccount::Refusing content;
    const std::string path = chartFilePath(fileName, folderName);
    std::string text, reason;
    // A chart of the most notes and events played (75,000 each) takes some 10 MB as text.
    constexpr int64_t kChartFileBytes = int64_t(32) << 20;
    if (!runtime::readWholeFile(path, text, reason, kChartFileBytes))
        chartError("file_contents: " + path + ": cannot read the chart (" + reason + ")");

    // A text whose values would not fit is refused before any is made. No letter makes more
    // than kOpenBytes + 1 bytes, so only a text large beside the room left is counted.
    if (int64_t(text.size()) * (kOpenBytes + 1) > MemoryAccount::room()) {
        const int64_t cost = readCost(text);
        if (!MemoryAccount::admits(cost, MemoryAccount::Kind::Events))
            chartError(path + ": the chart is too large to read (about " + MemoryAccount::sizeText(cost) +
                       "; the game holds " + MemoryAccount::sizeText(MemoryAccount::held()) + " of at most " +
                       MemoryAccount::sizeText(MemoryAccount::limit()) + ")");
    }
    const Dynamic chart = parseChartFile(text, path);
    std::string().swap(text);
    if (fileName != "events") StageData::loadDirectory(chart);
    try {
        onLoadJson(chart);
    } catch (const runtime::Exception& e) {
        chartError(path + ": " + e.what());
    }
    Fit fit;
    if (fileName != "events") {
        fit = checkFit(chart, path, [&chart] { return instrumentalLength(chart); }, Dynamic());
        lastRead() = LastRead{&chart.rec(), songOf(chart), path};
    } else {
        checkEventsFit({get(chart, "events")}, path, fit);
    }
    // What the play screen will hold for the notes and events, both together, must fit beside
    // what the game holds now.
    std::string why;
    MemoryAccount::Share notes(MemoryAccount::Kind::Notes);
    if (!notes.resize(int64_t(fit.notes) * noteBytes, &why) ||
        !MemoryAccount::admits(int64_t(fit.events) * eventBytes, MemoryAccount::Kind::Events, &why))
        chartError(path + ": " + why);
    return chart;
}

RT_REFLECT(Song, "Song", void) {
    b.constructor<std::string, Dynamic, double>(runtime::arg("song"), runtime::arg("notes"), runtime::arg("bpm"))
        .field("song", &Song::song)
        .field("notes", &Song::notes)
        .field("events", &Song::events)
        .field("bpm", &Song::bpm)
        .field("needsVoices", &Song::needsVoices)
        .field("arrowSkin", &Song::arrowSkin)
        .field("splashSkin", &Song::splashSkin)
        .field("speed", &Song::speed)
        .field("stage", &Song::stage)
        .field("player1", &Song::player1)
        .field("player2", &Song::player2)
        .field("gfVersion", &Song::gfVersion)
        .rawStaticMethod("loadFromJson",
                         [](runtime::Args a) {
                             // Both names are required: a missing one has no path form.
                             if (a.size() < 2 || !a[0].isString() || !a[1].isString()) runtime::throwNullObject();
                             return Song::loadFromJson(a[0].str(), a[1].str());
                         })
        .staticMethod("parseJSONshit", &Song::parseJSONshit, runtime::arg("chartText"))
        .staticMethod("onLoadJson", &Song::onLoadJson, runtime::arg("chart"));
}
