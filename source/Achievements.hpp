#pragma once
// The game's fixed table of achievements, the map of those unlocked so far (keyed by tag)
// and one counter kept beside it; the settings save writes the map and the counter into the
// main save slot. The unlocks and the counter are the player's records: script code reads
// them (the map as a copy), and its calls and writes that would change them are refused
// with a traced warning, as for the scores.

#include <cstdint>
#include <string>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

class Achievements : public runtime::Object {
    RT_CLASS(Achievements)
public:
    // Rows of [name, description, tag, flag].
    static runtime::Dynamic achievementsStuff;
    // String map: tag to bool.
    static runtime::Dynamic achievementsMap;
    static int32_t henchmenDeath;

    // The table, an empty map and a zero counter (what class initialisation does).
    static void staticInit();

    static void unlockAchievement(const std::string& name);
    static bool isAchievementUnlocked(const std::string& name);
    static int32_t getAchievementIndex(const std::string& name);
    static void loadAchievements();
};
