#pragma once
// The song clock: the tempo with its beat and step lengths, the song position that whoever
// plays the music writes, and the tempo changes of the loaded chart. Times are milliseconds.
// It never advances by itself.

#include <cstdint>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"
#include "runtime/TypedArray.hpp"

// One tempo change. A time or step written as missing (NaN) never matches a lookup.
struct BPMChangeRecord {
    double stepTime = 0;
    double songTime = 0;
    double bpm = 0;
    double stepCrochet = 0;
};

class Rating;

class Conductor : public runtime::Object {
    RT_CLASS(Conductor)
public:
    static double bpm;
    static double crochet;
    static double stepCrochet;
    static double songPosition;
    static double lastSongPos;
    static double offset;
    static double safeZoneOffset;
    static std::vector<BPMChangeRecord> bpmChangeMap;

    // Back to the start-up values (the tests' fresh start).
    static void staticInit();

    static double calculateCrochet(double bpm);
    static void changeBPM(double newBpm);
    // The chart: a record (or object) with `bpm` and a `notes` list of sections
    // (`changeBPM`, `bpm`, `sectionBeats`).
    static void mapBPMChanges(const runtime::Dynamic& song);
    static double getSectionBeats(const runtime::Dynamic& song, int32_t section);
    static BPMChangeRecord getBPMFromSeconds(double time);
    static BPMChangeRecord getBPMFromStep(double step);
    static double getCrotchetAtTime(double time);
    static double getStep(double time);
    static double getStepRounded(double time);
    static double getBeat(double time);
    static int32_t getBeatRounded(double time);
    static double beatToSeconds(double beat);
    // How far from its note a hit at `songTime` lies, in ms, with the player's rating offset:
    // what every screen that judges a hit picks its tier from.
    static double hitDifference(double strumTime, double songTime);
    // The running play screen's tier for a hit that far from its note; null without one.
    static runtime::Dynamic judgeNote(const runtime::Dynamic& note, double diff = 0);
    // The same choice over a given tier list (objects with a `hitWindow`, which may be null).
    static runtime::Dynamic judgeNoteIn(const runtime::Dynamic& ratings, double diff = 0);
    // The same choice over the play screen's own tiers, with nothing made per hit.
    static Rating* judgeNoteIn(const runtime::TypedArray<runtime::Ref<Rating>>& tiers, double diff);
};
