#pragma once
// Best song scores, best week totals and the rating kept with each best song score, keyed
// by song (or week) and difficulty. The maps are the main save slot's own once loaded; every
// change is written back and flushed at once. They are the player's: script code reads them
// (the maps by name as copies) but its writes are refused with a traced warning.

#include <cstdint>
#include <string>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

class Highscore : public runtime::Object {
    RT_CLASS(Highscore)
public:
    static runtime::Dynamic songScores;  // string map: key to int
    static runtime::Dynamic weekScores;  // string map: key to int
    static runtime::Dynamic songRating;  // string map: key to float

    // The three maps empty again (what class initialisation does).
    static void staticInit();
    // A map of the player's records as a static field of `cls` by name: read as a copy, so that
    // writes into what a script read stay its own, and written only by the game's own code.
    static void addRecordMap(runtime::ClassInfo& cls, const char* name, runtime::Dynamic* map);
    // True, traced as a warning naming `what` and `op`, when script code asks to change the
    // player's records (the game's own code does, a song's end included: runtime::EngineFiles).
    static bool refusedToScript(const std::string& what, const char* op);

    // The song name in path form plus the difficulty's file suffix.
    static std::string formatSong(const std::string& song, int32_t diff);
    static std::string keyOf(const std::string& song, const std::string& difficultySuffix);
    static int32_t getScore(const std::string& song, int32_t diff);
    static double getRating(const std::string& song, int32_t diff);
    static int32_t getWeekScore(const std::string& week, int32_t diff);
    // Keeps the score only when it beats the stored one; a rating below 0 is not stored, one
    // above 1 is stored as 1.
    static void saveScore(const std::string& song, int32_t score = 0, int32_t diff = 0, double rating = -1);
    static void saveWeekScore(const std::string& week, int32_t score = 0, int32_t diff = 0);
    // The same under a key of keyOf's.
    static void keepBestScore(const std::string& key, int32_t score, double rating = -1);
    static void keepBestWeekScore(const std::string& key, int32_t score);
    static void resetSong(const std::string& song, int32_t diff = 0);
    static void resetWeek(const std::string& week, int32_t diff = 0);
    static void setScore(const std::string& key, int32_t score);
    static void setWeekScore(const std::string& key, int32_t score);
    static void setRating(const std::string& key, double rating);
    static double floorDecimal(double value, int32_t decimals);
    static void load();
};
