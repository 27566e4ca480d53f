/*
 * Keeps a music clock in static fields and converts between milliseconds, steps and beats, with
 * four steps to a beat. changeBPM sets the current tempo and its lengths, while mapBPMChanges
 * rebuilds the list of tempo changes from a chart; neither does the other's work. A lookup by time
 * or by step picks one entry of that list, or one made from the current tempo, and the conversions
 * work from that entry alone. The judging functions turn a distance from a note into a tier, and
 * the block at the end offers the clock by name, with ranges on several fields.
 */
#include "source/Conductor.hpp"

#include <cmath>
#include <limits>

#include "lumen/LumG.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "source/ClientPrefs.hpp"
#include "source/GameClasses.hpp"
#include "source/Rating.hpp"
#include "source/Song.hpp"

using runtime::Dynamic;
namespace Reflect = runtime::Reflect;

double Conductor::bpm;
double Conductor::crochet;
double Conductor::stepCrochet;
double Conductor::songPosition;
double Conductor::lastSongPos;
double Conductor::offset;
double Conductor::safeZoneOffset;
std::vector<BPMChangeRecord> Conductor::bpmChangeMap;

namespace {

// Zero could not mark a missing number, since it is a real start time. NaN compares false with
// everything, so an entry that starts at NaN is never picked.
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// Reads a field of a chart or section, record or reflected object alike; null gives null.
Dynamic fieldOf(const Dynamic& o, const char* name) {
    if (o.isNull()) return Dynamic();
    if (o.isRecord()) return o.rec().get(name);
    return Reflect::getProperty(o, name);
}

// Missing numbers go out as null and come back through recordFrom as NaN. The step is cut to a
// whole number on the way: 10.5 is handed out as 10, and writing the list back then stores 10.
Dynamic recordValue(const BPMChangeRecord& r) {
    auto num = [](double v) { return std::isnan(v) ? Dynamic() : Dynamic(v); };
    return Dynamic::record({{"stepTime", std::isnan(r.stepTime) ? Dynamic() : Dynamic(int32_t(r.stepTime))},
                            {"songTime", num(r.songTime)},
                            {"bpm", num(r.bpm)},
                            {"stepCrochet", num(r.stepCrochet)}});
}

BPMChangeRecord recordFrom(const Dynamic& d) {
    auto num = [&](const char* name) {
        const Dynamic v = fieldOf(d, name);
        // Text, null or an absent field counts as missing here, not as zero and not as an error.
        return v.isNumber() ? v.asFloat() : kMissing;
    };
    return BPMChangeRecord{num("stepTime"), num("songTime"), num("bpm"), num("stepCrochet")};
}

// Builds new records on each read, so a change to the result reaches the map only when the list is
// assigned back through setMapValue.
Dynamic mapValue() {
    std::vector<Dynamic> items;
    items.reserve(Conductor::bpmChangeMap.size());
    for (const auto& r : Conductor::bpmChangeMap) items.push_back(recordValue(r));
    return Dynamic::array(std::move(items));
}

void setMapValue(const Dynamic& list) {
    // Clearing comes before the type check, so assigning null or something that is no list empties
    // the map.
    Conductor::bpmChangeMap.clear();
    if (!list.isArray() && !list.isList()) return;
    for (const Dynamic& item : list.arr().items) Conductor::bpmChangeMap.push_back(recordFrom(item));
}

// Starts at step 0 and time 0 with the current tempo, so with an empty map getStep is simply time
// / stepCrochet: at 100 beats a minute, 600 ms is step 4.
BPMChangeRecord defaultRecord() { return BPMChangeRecord{0, 0, Conductor::bpm, Conductor::stepCrochet}; }

}  // namespace

void Conductor::staticInit() {
    bpm = 100;
    // The lengths derive from the field above, so the order matters: 60 / 100 * 1000 gives a beat
    // of 600 ms, and a step is a quarter of that, 150 ms.
    crochet = calculateCrochet(bpm);
    stepCrochet = crochet / 4;
    songPosition = 0;
    lastSongPos = 0;
    offset = 0;
    // The saved settings are not read yet when this runs, so it is always the default's.
    safeZoneOffset = ClientPrefs::kDefaultSafeFrames / 60 * 1000;
    bpmChangeMap.clear();
}

// Milliseconds per beat: a tempo of 120 gives 500. A tempo of 0 gives infinity, not an error.
double Conductor::calculateCrochet(double tempo) { return 60 / tempo * 1000; }

// Tempo, beat and step length have to move together, which is why callers come here instead of
// setting bpm. The map stays as it is, so a lookup that finds an entry goes on using that entry's
// tempo.
void Conductor::changeBPM(double newBpm) {
    bpm = newBpm;
    crochet = calculateCrochet(bpm);
    stepCrochet = crochet / 4;
}

void Conductor::mapBPMChanges(const Dynamic& song) {
    bpmChangeMap.clear();
    Song::walkSections(song, [](int32_t steps, double pos, double tempo) {
        // The step length is stored with the entry so that getStep can divide by it directly; a
        // tempo of 150 gives 100 ms.
        bpmChangeMap.push_back(BPMChangeRecord{double(steps), pos, tempo, 60 / tempo * 1000 / 4});
    });
    RT_TRACE(Dynamic("new BPM map BUDDY " + mapValue().toString()));
}

double Conductor::getSectionBeats(const Dynamic& song, int32_t section) { return Song::sectionBeats(song, section); }

namespace {
// The last entry that starts at or before the point; the whole map is walked.
template <double BPMChangeRecord::*Start>
BPMChangeRecord recordAt(double point) {
    // A point before the first entry, or a NaN point, keeps this record and so the current tempo.
    BPMChangeRecord last = defaultRecord();
    const size_t n = Conductor::bpmChangeMap.size();
    // There is no early exit because a list assigned by name may be out of order. The last match
    // by position wins: with starts 0, 4000 and 2000, the point 5000 gets the entry at 2000.
    for (size_t i = 0; i < n; ++i)
        if (Conductor::bpmChangeMap[i].*Start <= point) last = Conductor::bpmChangeMap[i];
    return last;
}
}  // namespace

BPMChangeRecord Conductor::getBPMFromSeconds(double time) { return recordAt<&BPMChangeRecord::songTime>(time); }

BPMChangeRecord Conductor::getBPMFromStep(double step) { return recordAt<&BPMChangeRecord::stepTime>(step); }

double Conductor::getCrotchetAtTime(double time) { return getBPMFromSeconds(time).stepCrochet * 4; }

// Counts on from the entry in force: with one at step 32, 4000 ms and 100 ms a step, the time 4250
// is step 34.5.
double Conductor::getStep(double time) {
    const BPMChangeRecord r = getBPMFromSeconds(time);
    return r.stepTime + (time - r.songTime) / r.stepCrochet;
}

double Conductor::getStepRounded(double time) {
    const BPMChangeRecord r = getBPMFromSeconds(time);
    return r.stepTime + std::floor(time - r.songTime) / r.stepCrochet;
}

double Conductor::getBeat(double time) { return getStep(time) / 4; }

// The floor goes down for negative times too, where a plain cast would go towards zero: a step of
// -1 is beat -1, not 0.
int32_t Conductor::getBeatRounded(double time) { return int32_t(std::floor(getStepRounded(time) / 4)); }

// The result is in milliseconds. With an entry at step 32, 4000 ms and tempo 150, beat 9 is step
// 36, four steps further on: 4 / 2.5 / 4 * 1000 = 400, so 4400.
double Conductor::beatToSeconds(double beat) {
    const double step = beat * 4;
    const BPMChangeRecord r = getBPMFromStep(step);
    return r.songTime + (step - r.stepTime) / (r.bpm / 60) / 4 * 1000;
}

double Conductor::hitDifference(double strumTime, double songTime) {
    // The offset goes in before the absolute value, so it shifts early and late hits in opposite
    // directions: with an offset of 5 and a note at 1000, a hit at 1020 is 15 away and one at 980
    // is 25.
    return std::abs(strumTime - songTime + ClientPrefs::ratingOffset);
}

Dynamic Conductor::judgeNote(const Dynamic& note, double diff) {
    const Dynamic screen = gameStatic("PlayState", "instance");
    if (screen.isNull()) return Dynamic();
    return judgeNoteIn(Reflect::getProperty(screen, "ratingsData"), diff);
}

Dynamic Conductor::judgeNoteIn(const Dynamic& ratings, double diff) {
    if (!ratings.isArray() && !ratings.isList()) return Dynamic();
    const auto& tiers = ratings.arr().items;
    if (tiers.empty()) return Dynamic();
    // The first window that fits wins, so tiers must run from narrow to wide. The last tier is
    // left out of the loop and catches the rest, its own window unread: with windows 45 and 90
    // before it, 60 picks the second tier and 200 the last.
    for (size_t i = 0; i + 1 < tiers.size(); ++i) {
        const Dynamic window = fieldOf(tiers[i], "hitWindow");
        if (window.isNumber() && diff <= window.asFloat()) return tiers[i];
    }
    return tiers.back();
}

// Gives null for an empty list, and also when the last entry is null and no earlier window fits.
// The pointer is borrowed from the list.
Rating* Conductor::judgeNoteIn(const runtime::TypedArray<runtime::Ref<Rating>>& tiers, double diff) {
    if (tiers.empty()) return nullptr;
    for (size_t i = 0; i + 1 < tiers.size(); ++i) {
        Rating* tier = tiers[i].get();  // the list holds it
        if (!tier) continue;
        const Dynamic& window = tier->hitWindow;
        if (window.isNumber() && diff <= window.asFloat()) return tier;
    }
    return tiers.back().get();
}

namespace {
const runtime::Registrar kStart([] { Conductor::staticInit(); });

Dynamic recordArg(const BPMChangeRecord& r) { return recordValue(r); }
}  // namespace

RT_REFLECT(Conductor, "Conductor", void) {
    // The song's clock takes, by name, only what a song the game plays gives it: a chart's
    // tempo, the beat and step it makes, a position from the countdown's start on, and the
    // hit window of the safe-frames setting at a playback rate of the changer.
    using lumen::LumG;
    // A slow tempo makes a long beat, so the smallest tempo gives the upper bound and the largest
    // the lower one.
    const double longestBeat = Conductor::calculateCrochet(Song::kMinBPM);
    const double shortestBeat = Conductor::calculateCrochet(Song::kMaxBPM);
    // The name has to be that of a setting with a range, as the result is dereferenced at once.
    const ClientPrefs::Range& frames = *ClientPrefs::rangeOf("safeFrames");
    // Frames are counted at 60 a second, so 6 frames are 100 ms before the rate is applied.
    const double narrowest = frames.min / 60 * 1000 * LumG::kMinRate, widest = frames.max / 60 * 1000 * LumG::kMaxRate;
    b.staticField("bpm", &Conductor::bpm, runtime::within(Song::kMinBPM, Song::kMaxBPM))
        .staticField("crochet", &Conductor::crochet, runtime::within(shortestBeat, longestBeat))
        .staticField("stepCrochet", &Conductor::stepCrochet, runtime::within(shortestBeat / 4, longestBeat / 4))
        .staticField("songPosition", &Conductor::songPosition,
                     runtime::within(-5 * longestBeat, std::numeric_limits<double>::infinity()))
        .staticField("lastSongPos", &Conductor::lastSongPos)
        .staticField("offset", &Conductor::offset)
        .staticField("safeZoneOffset", &Conductor::safeZoneOffset, runtime::within(narrowest, widest))
        .staticProperty("bpmChangeMap", &mapValue, &setMapValue)
        .staticMethod("calculateCrochet", &Conductor::calculateCrochet, runtime::arg("bpm"))
        .staticMethod("changeBPM", &Conductor::changeBPM, runtime::arg("newBpm"))
        .writes("changeBPM", Conductor::staticClass(), "bpm")
        .staticMethod("mapBPMChanges", &Conductor::mapBPMChanges, runtime::arg("song"))
        .staticMethod("getSectionBeats", &Conductor::getSectionBeats, runtime::arg("song"), runtime::arg("section"))
        .rawStaticMethod("getBPMFromSeconds",
                         [](runtime::Args a) {
                             // A call without an argument looks up time 0.
                             return recordArg(Conductor::getBPMFromSeconds(a.empty() ? 0 : a[0].toFloat()));
                         })
        .rawStaticMethod("getBPMFromStep",
                         [](runtime::Args a) {
                             return recordArg(Conductor::getBPMFromStep(a.empty() ? 0 : a[0].toFloat()));
                         })
        .staticMethod("getCrotchetAtTime", &Conductor::getCrotchetAtTime, runtime::arg("time"))
        .staticMethod("getStep", &Conductor::getStep, runtime::arg("time"))
        .staticMethod("getStepRounded", &Conductor::getStepRounded, runtime::arg("time"))
        .staticMethod("getBeat", &Conductor::getBeat, runtime::arg("time"))
        .staticMethod("getBeatRounded", &Conductor::getBeatRounded, runtime::arg("time"))
        .staticMethod("beatToSeconds", &Conductor::beatToSeconds, runtime::arg("beat"))
        .staticMethod("judgeNote", &Conductor::judgeNote, runtime::arg("note"), runtime::arg("diff", 0));
}
