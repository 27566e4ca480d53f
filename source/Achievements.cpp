/*
 * Keeps the achievement table, the map of unlocked tags and a death counter, and exposes them by
 * reflection. staticInit fills the table and empties the rest, and loadAchievements then brings in
 * what the save holds. The table and the map are joined only by the tag: getAchievementIndex finds
 * a tag's row, while isAchievementUnlocked looks only in the map. Both are Dynamic values, so the
 * functions check their kind before use. Unlocking, loading and reflected writes to the counter
 * first ask refused, and a true answer leaves the state as it was.
 */
#include "source/Achievements.hpp"

#include "lumen/LumG.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/util/LumSave.hpp"
#include "platform/Sound.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"
#include "source/Highscore.hpp"
#include "source/Paths.hpp"
#include "source/MenuSound.hpp"

using runtime::Dynamic;

Dynamic Achievements::achievementsStuff;
Dynamic Achievements::achievementsMap;
int32_t Achievements::henchmenDeath = 0;

namespace {

struct Row {
    const char* name;
    const char* description;
    const char* tag;
    bool flag;
};

// Row order gives the index that getAchievementIndex returns, so "ur_bad" is 8. Tags are the keys
// of the saved map, and changing one would cut it off from unlocks already stored.
constexpr Row kTable[] = {
    {"Welcome to Bright Morrow", "Play Bright Morrow!", "bright_morrow_play", true},
    {"She Calls Me Daddy Too", "Beat Week 1 on Hard with no Misses.", "week1_nomiss", false},
    {"No More Tricks", "Beat Week 2 on Hard with no Misses.", "week2_nomiss", false},
    {"Call Me The Hitman", "Beat Week 3 on Hard with no Misses.", "week3_nomiss", false},
    {"Lady Killer", "Beat Week 4 on Hard with no Misses.", "week4_nomiss", false},
    {"Missless Christmas", "Beat Week 5 on Hard with no Misses.", "week5_nomiss", false},
    {"Highscore!!", "Beat Week 6 on Hard with no Misses.", "week6_nomiss", false},
    {"God Effing Damn It!", "Beat Week 7 on Hard with no Misses.", "week7_nomiss", false},
    {"What a Tamble' Disaster!", "Complete a Song with a rating lower than 20%.", "ur_bad", false},
    {"Perfectionist", "Complete a Song with a rating of 100%.", "ur_good", false},
    {"Roadkill Enthusiast", "Watch the Henchmen die over 100 times.", "roadkill_enthusiast", false},
    {"Oversinging Much...?", "Hold down a note for 10 seconds.", "oversinging", false},
    {"Hyperactive", "Finish a Song without going Idle.", "hype", false},
    {"Just the Two of Us", "Finish a Song pressing only two keys.", "two_keys", false},
    {"Toaster Gamer", "Have you tried to run the game on a toaster?", "toastie", false},
    {"Debugger", "Beat the \"Test\" Stage from the Chart Editor.", "debugger", true},
};

// A stored map of unlocks: an entry that is not on/off (an edited save) is dropped with a
// warning, so that one bad entry does not cost the others.
bool takeUnlockMap(Dynamic& d) {
    if (d.kind() != runtime::Kind::StringMap) return false;
    std::erase_if(d.smap().items, [](const auto& entry) {
        if (entry.second.isBool()) return false;
        RT_TRACE(Dynamic("Saved achievement \"" + entry.first + "\" is not on/off (" + entry.second.toString() +
                         "), it is left locked"));
        return true;
    });
    return true;
}

bool refused(const std::string& what, const char* op) {
    return Highscore::refusedToScript("achievement " + what, op);
}

}  // namespace

// The order of the values in a row is a contract: getAchievementIndex reads the tag at position 2,
// and the pop-up reads the name at 0 and the description at 1.
void Achievements::staticInit() {
    achievementsStuff = Dynamic::array();
    for (const Row& r : kTable)
        achievementsStuff.arr().items.push_back(Dynamic::array({Dynamic(std::string(r.name)),
                                                                Dynamic(std::string(r.description)),
                                                                Dynamic(std::string(r.tag)), Dynamic(r.flag)}));
    achievementsMap = Dynamic::stringMap();
    henchmenDeath = 0;
}

void Achievements::unlockAchievement(const std::string& name) {
    if (refused("\"" + name + "\"", "unlockAchievement")) return;
    // A value of another kind is replaced by an empty map, since smap() is only used here on a
    // string map.
    if (achievementsMap.kind() != runtime::Kind::StringMap) achievementsMap = Dynamic::stringMap();
    // The tag is not compared with the table, and unlocking it again stores the same value but
    // still plays the sound.
    achievementsMap.smap().items[name] = Dynamic(true);
    playMenuSound("confirmMenu", 0.7);
}

bool Achievements::isAchievementUnlocked(const std::string& name) {
    if (achievementsMap.kind() != runtime::Kind::StringMap) return false;
    const auto& items = achievementsMap.smap().items;
    auto it = items.find(name);
    // No entry, an entry that is not a bool, and false all count as locked.
    return it != items.end() && it->second.isBool() && it->second.asBool();
}

int32_t Achievements::getAchievementIndex(const std::string& name) {
    if (!achievementsStuff.isArray()) return -1;
    const auto& rows = achievementsStuff.arr().items;
    const size_t count = rows.size();
    for (size_t i = 0; i < count; ++i) {
        // A row that is not an array gives an empty value, which the string check below passes
        // over, so odd rows do not stop the search.
        const Dynamic tag = rows[i].isArray() ? rows[i].arr().get(2) : Dynamic();
        if (tag.isString() && tag.str() == name) return int32_t(i);
    }
    return -1;
}

void Achievements::loadAchievements() {
    if (refused("unlocks", "loadAchievements")) return;
    // Without a save, or with data that is not a record, the map and the counter keep their
    // present values.
    if (!lumen::LumG::save || !lumen::LumG::save->data.isRecord()) return;
    const auto& data = lumen::LumG::save->data.rec();
    // The stored map itself becomes the live one, so later unlocks are in the slot at once.
    if (Dynamic stored = data.get("achievementsMap"); takeUnlockMap(stored)) achievementsMap = stored;
    // The stored count is taken only while the live one is 0, so deaths counted before loading are
    // not overwritten. Calling this again with a non-zero count leaves it alone.
    if (henchmenDeath == 0)
        if (const Dynamic deaths = data.get("henchmenDeath"); deaths.isNumber()) henchmenDeath = deaths.toInt();
}

namespace {
// Hands staticInit to the registrar, so no other function here has to call it.
const runtime::Registrar kStart([] { Achievements::staticInit(); });
}

RT_REFLECT(Achievements, "Achievements", void) {
    using runtime::arg;
    b.staticField("achievementsStuff", &Achievements::achievementsStuff);
    Highscore::addRecordMap(Achievements::staticClass(), "achievementsMap", &Achievements::achievementsMap);
    // The counter gets its own getter and setter, so that a write passes through refused and is
    // converted with toInt before it reaches the int32 field.
    Achievements::staticClass().addStaticField(
        {"henchmenDeath", [](runtime::Object*) { return Dynamic(Achievements::henchmenDeath); },
         [](runtime::Object*, const Dynamic& v) {
             if (!refused("counter \"henchmenDeath\"", "write")) Achievements::henchmenDeath = v.toInt();
         }});
    b.staticMethod("unlockAchievement", &Achievements::unlockAchievement, arg("name"))
        .staticMethod("isAchievementUnlocked", &Achievements::isAchievementUnlocked, arg("name"))
        .staticMethod("getAchievementIndex", &Achievements::getAchievementIndex, arg("name"))
        .staticMethod("loadAchievements", &Achievements::loadAchievements);
}
