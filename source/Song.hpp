#pragma once
// Chart files: finding, cleaning, parsing and bringing older layouts up to date. A chart is
// the parsed JSON record under the root key "song" (every key kept, read and written by
// name); `Song` is the same shape as a class, which only scripts build.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

class Song : public runtime::Object {
    RT_CLASS(Song)
public:
    std::string song;
    runtime::Dynamic notes;
    runtime::Dynamic events;
    double bpm = 0;
    bool needsVoices = true;
    runtime::Dynamic arrowSkin;
    runtime::Dynamic splashSkin;
    double speed = 1;
    runtime::Dynamic stage;
    std::string player1 = "bf";
    std::string player2 = "dad";
    std::string gfVersion = "gf";

    Song(std::string song, runtime::Dynamic notes, double bpm);

    // The tempos and scroll speeds a chart offers, as the chart editor sets them.
    static constexpr double kMinBPM = 1, kMaxBPM = 400;
    static constexpr double kMinSpeed = 0.1, kMaxSpeed = 10;

    // data/FOLDER/NAME.json, both in path form; mod folders first. Raises with the file's
    // path in front of the problem when the file is missing, not JSON or not a chart.
    static runtime::Dynamic loadFromJson(const std::string& fileName, const std::string& folderName);
    // The file loadFromJson reads for these names (the mod copy when there is one); raises for
    // a name that leaves the game's folders.
    static std::string chartFilePath(const std::string& fileName, const std::string& folderName);
    // The record under "song", with `validScore` set true.
    static runtime::Dynamic parseJSONshit(const std::string& chartText);
    // Older layouts in place: `player3` becomes `gfVersion`, negative-lane notes become `events`.
    static void onLoadJson(const runtime::Dynamic& chart);

    // The text as the reader parses it: white space off both ends, and cut after the last "}".
    static std::string cleanChartText(std::string text);
    // parseJSONshit with `name` (the file) in front of every error.
    static runtime::Dynamic parseChart(const std::string& chartText, const std::string& name);
    // A chart file's whole text, cleaned and parsed as parseChart does, with errors placed by
    // line and column of the file; a file cut short is reported where it ends.
    static runtime::Dynamic parseChartFile(const std::string& fileText, const std::string& name);

    // The chart editor works on a chart only when it has this shape: the keys it reads hold
    // their kinds (texts, numbers, flags, or nothing), "notes" is a list of sections whose
    // "sectionNotes" are rows [time, lane, ...] with numbers first, and "events" (when set) is
    // a list of event rows. Raises naming the first key that is wrong; a script-built `Song`
    // passes (its fields are typed).
    static void checkChart(const runtime::Dynamic& chart);
    // Event rows [time, [[name, value 1, value 2], ...]]; `where` names the list in errors.
    static void checkEvents(const runtime::Dynamic& events, const std::string& where = "\"events\"");

    // The most notes, hold pieces included, one chart makes: far above any song's (a few
    // thousand), and what the notes of a play screen may take in memory (some 5 kB a note,
    // under 400 MB in all).
    static constexpr double maxNotes = 75000;
    // The most events one song queues, each entry of an event row one, the song's events file
    // included: far above any song's (a few hundred).
    static constexpr double maxEvents = 75000;
    // The most characters a song's "Change Character" events load ahead: each is kept and
    // drawn every frame to the song's end, so this bounds what a frame costs. A song swaps
    // between a handful.
    static constexpr double maxCharacters = 50;
    // What a note (a head or a hold piece) and a queued event take while a play screen holds
    // them, their rows in the chart included: counted to the memory account.
    static constexpr int64_t noteBytes = 5120;
    static constexpr int64_t eventBytes = 1024;

    // What a chart asks the play screen to make, counted from its rows.
    struct Fit {
        double notes = 0;       // heads and hold pieces
        double events = 0;      // queued events
        double characters = 0;  // characters its events load ahead
    };
    // Raises, `name` first, when the chart would not fit: a hold longer than the song
    // (`songLength` ms, or the chart's own length when that is longer or the song's is not
    // known), more than maxNotes notes, more than maxEvents events or events loading more than
    // maxCharacters characters (`moreEvents`, the song's events file, counts with the chart's
    // own). Counted from the rows before anything is made.
    static Fit checkNotesFit(const runtime::Dynamic& chart, const std::string& name, double songLength = 0,
                             const runtime::Dynamic& moreEvents = runtime::Dynamic());
    // What reading a chart's text makes at most (bytes), from its brackets and separators
    // alone: the reader refuses a text whose values would not fit before making any.
    static int64_t readCost(std::string_view text);
    // The character slot a "Change Character" event's first value names: 0 the player, 1 the
    // opponent, 2 the girlfriend, -1 none. Loading ahead, counting and swapping read it alike.
    static int32_t characterSlot(const std::string& value1);
    // The chart's sections one after another at their tempos: `onChange(step, time, bpm)` at
    // each change of tempo; gives the time (ms) at which the last section ends.
    static double walkSections(const runtime::Dynamic& chart,
                               const std::function<void(int32_t, double, double)>& onChange = {});
    // A section's length in steps, halves rounded up; a number past any real section is held
    // to a size whose sums stay in range.
    static int32_t sectionSteps(double beats);
    // A section's length in beats: its `sectionBeats`, 4 when it has none.
    static double sectionBeats(const runtime::Dynamic& chart, int32_t section);
    // The file loadFromJson last read this chart from; for any other chart, its song's name.
    static std::string nameOf(const runtime::Dynamic& chart);

private:
    static runtime::Dynamic chartOf(const runtime::Dynamic& root, const std::string& name);
};
