/*
 * Keeps three string-keyed maps of records in memory and mirrors each change into the save. Writes
 * pass a script check and then go through store, which updates the map, hands it to the save and
 * flushes. The saving calls first compare with the stored score, while the set and reset calls
 * overwrite it. Reads go through entry, which fills in a zero for an unplayed key. staticInit has
 * to come before any other use, as the helpers expect string maps, and load after it, since
 * staticInit empties them.
 */
#include "source/Highscore.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/util/LumSave.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Trace.hpp"
#include "source/CoolUtil.hpp"
#include "source/Paths.hpp"

using lumen::LumG;
using runtime::Dynamic;

Dynamic Highscore::songScores;
Dynamic Highscore::weekScores;
Dynamic Highscore::songRating;

namespace {

// Null means no entry, which callers tell apart from a stored 0. The pointer leads into the map
// itself, so use it before changing that map.
const Dynamic* find(const Dynamic& map, const std::string& key) {
    auto& items = map.smap().items;
    auto it = items.find(key);
    return it == items.end() ? nullptr : &it->second;
}

// Stores the entry, puts the map into the main slot under its name and flushes the slot.
void store(Dynamic& map, const char* saveKey, const std::string& key, Dynamic value) {
    map.smap().items[key] = std::move(value);
    // Without a save the new value still counts in memory; it is just not written anywhere.
    if (!LumG::save) return;
    if (LumG::save->data.isRecord()) LumG::save->data.rec().set(saveKey, map);
    LumG::save->flush();
}

bool refusedForKey(const char* op, const std::string& key) {
    return Highscore::refusedToScript("score \"" + key + "\"", op);
}

// An unplayed entry reads as `zero`, stored then by the game's own reads only.
Dynamic entry(Dynamic& map, const char* saveKey, const std::string& key, Dynamic zero) {
    if (const Dynamic* v = find(map, key)) return *v;
    // A script's read of an unknown key gets the zero but leaves map and save untouched, so
    // reading cannot become a way to write.
    if (!runtime::ScriptRun::active()) store(map, saveKey, key, zero);
    return zero;
}

// A map as reflection reads it: a copy, so that writes into what a script read stay its own.
Dynamic copyOf(const Dynamic& map) {
    if (map.kind() != runtime::Kind::StringMap) return map;
    Dynamic copy = Dynamic::stringMap();
    copy.smap().items = map.smap().items;
    return copy;
}

void adopt(Dynamic& map, const char* saveKey) {
    if (!LumG::save || !LumG::save->data.isRecord()) return;
    const Dynamic stored = LumG::save->data.rec().get(saveKey);
    // Anything but a string-keyed map leaves the scores as they are.
    if (stored.kind() == runtime::Kind::StringMap) map = stored;
}

}  // namespace

// Script code reads the player's records but never changes them.
bool Highscore::refusedToScript(const std::string& what, const char* op) {
    if (!runtime::ScriptRun::active()) return false;
    RT_TRACE(Dynamic("[WARNING] " + what + " refused to a script (" + op + "): the player's records are the game's own"));
    return true;
}

void Highscore::staticInit() {
    songScores = Dynamic::stringMap();
    weekScores = Dynamic::stringMap();
    songRating = Dynamic::stringMap();
}

std::string Highscore::formatSong(const std::string& song, int32_t diff) {
    return keyOf(song, CoolUtil::getDifficultyFilePath(diff));
}
std::string Highscore::keyOf(const std::string& song, const std::string& difficultySuffix) {
    return Paths::formatToSongPath(song) + difficultySuffix;
}

void Highscore::setScore(const std::string& key, int32_t score) {
    if (!refusedForKey("setScore", key)) store(songScores, "songScores", key, score);
}
void Highscore::setWeekScore(const std::string& key, int32_t score) {
    if (!refusedForKey("setWeekScore", key)) store(weekScores, "weekScores", key, score);
}
// A rating is a share of the notes hit: whatever a script made of the play screen's, the save
// keeps one from 0 to 1.
void Highscore::setRating(const std::string& key, double rating) {
    // NaN is tested apart because its comparisons are all false, so clamp would hand it back
    // unchanged. A rating of 1.2 is kept as 1, and NaN as 0.
    const double kept = std::isnan(rating) ? 0 : std::clamp(rating, 0.0, 1.0);
    if (!refusedForKey("setRating", key)) store(songRating, "songRating", key, Dynamic::floatExact(kept));
}

void Highscore::saveScore(const std::string& song, int32_t score, int32_t diff, double rating) {
    const std::string key = formatSong(song, diff);
    if (!refusedForKey("saveScore", key)) keepBestScore(key, score, rating);
}

void Highscore::saveWeekScore(const std::string& week, int32_t score, int32_t diff) {
    const std::string key = formatSong(week, diff);
    if (!refusedForKey("saveWeekScore", key)) keepBestWeekScore(key, score);
}

// Only a strictly higher score replaces the old one. With 5000 stored, another 5000 returns early
// and its rating is dropped too, so the rating stays that of the score it came with. With no entry
// yet, any score is stored, even 0 or a negative one.
void Highscore::keepBestScore(const std::string& key, int32_t score, double rating) {
    if (refusedForKey("saveScore", key)) return;
    const Dynamic* old = find(songScores, key);
    if (old && !(old->toFloat() < score)) return;
    setScore(key, score);
    // The default of -1 skips this, and a rating stored earlier under the key then stays.
    if (rating >= 0) setRating(key, rating);
}

void Highscore::keepBestWeekScore(const std::string& key, int32_t score) {
    if (refusedForKey("saveWeekScore", key)) return;
    const Dynamic* old = find(weekScores, key);
    if (old && !(old->toFloat() < score)) return;
    setWeekScore(key, score);
}

// Not a pure read: outside script code the first call for an unplayed song stores a 0 and flushes
// the save.
int32_t Highscore::getScore(const std::string& song, int32_t diff) {
    return entry(songScores, "songScores", formatSong(song, diff), Dynamic(0)).toInt();
}

double Highscore::getRating(const std::string& song, int32_t diff) {
    return entry(songRating, "songRating", formatSong(song, diff), Dynamic::floatExact(0)).toFloat();
}

int32_t Highscore::getWeekScore(const std::string& week, int32_t diff) {
    return entry(weekScores, "weekScores", formatSong(week, diff), Dynamic(0)).toInt();
}

// Writes zeros through the setters instead of erasing the entry, which passes by the best-score
// comparison. Afterwards any score above 0 counts as a new best.
void Highscore::resetSong(const std::string& song, int32_t diff) {
    const std::string key = formatSong(song, diff);
    if (refusedForKey("resetSong", key)) return;
    setScore(key, 0);
    setRating(key, 0);
}

void Highscore::resetWeek(const std::string& week, int32_t diff) {
    const std::string key = formatSong(week, diff);
    if (!refusedForKey("resetWeek", key)) setWeekScore(key, 0);
}

// Rounds down, not to nearest: 12.3456 with 2 decimals becomes 1234.56, then 1234, then 12.34.
// Negative values move away from zero, so -1.5 with 0 decimals gives -2. The value times the
// multiplier has to fit an int32_t, as the cast goes through one.
double Highscore::floorDecimal(double value, int32_t decimals) {
    if (decimals < 1) return double(int32_t(std::floor(value)));
    double multiplier = 1.0;
    for (int32_t i = 0; i < decimals; ++i) multiplier *= 10.0;
    return int32_t(std::floor(value * multiplier)) / multiplier;
}

void Highscore::load() {
    // Loading replaces the maps in memory, so it counts as a change to the records and is refused
    // to scripts as well.
    if (refusedToScript("scores", "load")) return;
    adopt(weekScores, "weekScores");
    adopt(songScores, "songScores");
    adopt(songRating, "songRating");
}

namespace {
const runtime::Registrar kEmpty([] { Highscore::staticInit(); });
}

RT_REFLECT(Highscore, "Highscore", void) {
    using runtime::arg;
    b.staticMethod("formatSong", &Highscore::formatSong, arg("song"), arg("diff"))
        .staticMethod("getScore", &Highscore::getScore, arg("song"), arg("diff"))
        .staticMethod("getRating", &Highscore::getRating, arg("song"), arg("diff"))
        .staticMethod("getWeekScore", &Highscore::getWeekScore, arg("week"), arg("diff"))
        .staticMethod("saveScore", &Highscore::saveScore, arg("song"), arg("score", 0), arg("diff", 0),
                      arg("rating", -1))
        .staticMethod("saveWeekScore", &Highscore::saveWeekScore, arg("week"), arg("score", 0), arg("diff", 0))
        .staticMethod("resetSong", &Highscore::resetSong, arg("song"), arg("diff", 0))
        .staticMethod("resetWeek", &Highscore::resetWeek, arg("week"), arg("diff", 0))
        .staticMethod("setScore", &Highscore::setScore, arg("song"), arg("score"))
        .staticMethod("setWeekScore", &Highscore::setWeekScore, arg("week"), arg("score"))
        .staticMethod("setRating", &Highscore::setRating, arg("song"), arg("rating"))
        .staticMethod("floorDecimal", &Highscore::floorDecimal, arg("value"), arg("decimals"))
        .staticMethod("load", &Highscore::load);
    // The maps are not bound as plain static fields, since that would give scripts the live map
    // instead of a copy.
    for (auto [name, map] : {std::pair{"songScores", &Highscore::songScores}, std::pair{"weekScores", &Highscore::weekScores},
                             std::pair{"songRating", &Highscore::songRating}})
        Highscore::addRecordMap(Highscore::staticClass(), name, map);
}

// Both lambdas keep the bare map pointer and follow it at each access, so they see a map that load
// has replaced. The map must therefore outlive the class entry, as the static members do.
void Highscore::addRecordMap(runtime::ClassInfo& cls, const char* name, Dynamic* map) {
    cls.addStaticField({name, [map](runtime::Object*) { return copyOf(*map); },
                        [name = std::string(name), map](runtime::Object*, const Dynamic& v) {
                            if (!refusedToScript("record map \"" + name + "\"", "write")) *map = v;
                        }});
}
