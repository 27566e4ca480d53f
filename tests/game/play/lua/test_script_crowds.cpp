// Many scripts beside a chart of many notes or events, as a mod ships them: the song loads and
// plays without a long frame more than the same scripts with an ordinary chart in the same run,
// since an event a script has no function for costs it a lookup and what is due at once is
// taken together; what the frame's spent time puts off waits bounded per script, counted in
// the memory account and given back once the screen is left, and a drop is told once a script.
// The slowness rule reads the game thread's clock (a kernel call) a few times a frame, however
// many events, scripts or objects the frame has.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/play/setup/SetupFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumState.hpp"
#include "luaglue/Lua.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/ScriptBudget.hpp"
#include "source/Note.hpp"
#include "source/PutOffEvents.hpp"
#include "source/TambleLua.hpp"
#include "support/ChildSweep.hpp"
#include "support/ThreadClock.hpp"

using runtime::Dynamic;
using runtime::MemoryAccount;

namespace {

constexpr int kScripts = 450;
// The sanitized build runs three times slower: the same shape, a quarter of the count.
const int kMany = bmtest::sanitized() ? 74000 / 4 : 74000;
constexpr int kOrdinary = 900;
// Beside the ordinary chart's longest frame and load, what the many notes or events may add.
const double kRoom = bmtest::sanitized() ? 3.0 : 1.0;
// The thread's clock read by the slowness rule, a frame: its edges and the few reads that tell
// where a frame's slow mark or a call's least run is reached. A sanitized build's frames are
// slow, so more of its calls are looked at past their least run's start (once a call at most).
const double kReadsAFrame = bmtest::sanitized() ? 160 : 40;

const char* const kNothing = "-- a script that does nothing";
const char* const kCounts = "function onEvent(name, a, b) seen = (seen or 0) + 1 end";

struct Crowd {
    const char* name;
    const char* script;       // each global script's code, or null
    const char* eventScript;  // each event script's code (its event's name is Rob<k>), or null
    bool notes;               // the chart's rows are notes, else events
};

const Crowd kCrowds[] = {
    {"NotesBesideScriptsThatDoNothing", kNothing, nullptr, true},
    {"EventsBesideScriptsThatDoNothing", kNothing, nullptr, false},
    {"EventsForScriptsWithOnEvent", kCounts, nullptr, false},
    {"EventsForEventScripts", nullptr, kCounts, false},
};

// `count` notes due from 3 s 0.01 ms apart, or `count` events at 3 s in rows of 100 (named
// Rob, or Rob<k> for each of `names` event scripts in turn).
std::string chartText(bool notes, int count, int names) {
    std::string t =
        R"({"song":{"song":"Crowd","bpm":150,"speed":1,"player1":"bf","player2":"dad","stage":"rizavu",)"
        R"("needsVoices":false,"notes":[{"sectionBeats":4,"mustHitSection":true,"sectionNotes":[)";
    for (int n = 0; notes && n < count; ++n) {
        char note[48];
        std::snprintf(note, sizeof note, "%s[%.2f,%d,0]", n ? "," : "", 3000 + n * 0.01, n % 8);
        t += note;
    }
    t += R"(]}],"events":[)";
    for (int k = 0; !notes && k < count; k += 100) {
        t += k ? ",[3000,[" : "[3000,[";
        for (int e = k; e < std::min(count, k + 100); ++e) {
            t += e > k ? ",[\"Rob" : "[\"Rob";
            if (names > 0) t += std::to_string(e % names);
            t += R"(","x","y"])";
        }
        t += "]]";
    }
    return t + "]}}";
}

class ScriptCrowds : public playtest::PlayWindow, public ::testing::WithParamInterface<Crowd> {
protected:
    void TearDown() override {
        PlayState::startOnTime = 0;
        playtest::PlayWindow::TearDown();
    }

    struct Run {
        double load = 0, longest = 0;
        size_t mostWaiting = 0;     // events one script had waiting at once
        int64_t mostWaitingBytes = 0;
        int64_t eventsHeldBefore = 0, eventsHeldAfter = 0;  // the account's events, outside the screen
        bool allSent = true;        // nothing waits once the song has moved on
        double leastSeen = 0;       // of the scripts that count their events
        double readsAFrame = 0;     // of the game thread's clock, by the slowness rule
    };

    // What the game's thread ran, which a loaded machine running other tests does not stretch.
    static double threadSeconds() { return bmtest::threadSeconds(); }
    // Each frame moves the song 100 ms on, as a slow machine's frames do; its time is the game
    // thread's.
    double timedFrame() {
        now += 83;
        ++frames_;
        const double t0 = threadSeconds();
        frame();
        return threadSeconds() - t0;
    }
    int frames_ = 0;

    // The chart of `count` rows with the scripts written so far (`scripts` of them).
    Run play(const Crowd& c, int count, size_t scripts) {
        Run r;
        lumen::LumG::switchState(runtime::make<lumen::LumState>().get());
        frame();
        r.eventsHeldBefore = MemoryAccount::held(MemoryAccount::Kind::Events);
        PlayState::startOnTime = 2500;
        PlayState::SONG = Song::parseJSONshit(chartText(c.notes, count, c.eventScript ? kScripts : 0));
        lumen::LumG::switchState(runtime::make<PlayState>().get());
        frames_ = 0;
        const uint64_t reads = runtime::ScriptBudget::threadClockReads();
        r.load = timedFrame();
        PlayState* p = state<PlayState>();
        if (!p) {
            ADD_FAILURE() << c.name << ": no play screen";
            return r;
        }
        EXPECT_FALSE(p->setUpFailed) << c.name;
        EXPECT_EQ(p->luaArray.size(), scripts) << c.name;
        // The notes all stand on one spot: the software renderer would spend the same on them
        // with or without scripts, and the test's time on drawing.
        p->camHUD->set_visible(false);
        p->practiceMode = true;  // 37,000 misses end no song
        auto watch = [&] {
            size_t waiting = 0;
            for (const auto& h : p->luaArray) {
                if (!h) continue;
                r.mostWaiting = std::max(r.mostWaiting, h->putOffEvents().size());
                r.mostWaitingBytes = std::max(r.mostWaitingBytes, h->putOffEvents().bytes());
                waiting += h->putOffEvents().size();
            }
            return waiting;
        };
        for (int i = 0; i < 40 && state<PlayState>() == p && Conductor::songPosition < 4500; ++i) {
            r.longest = std::max(r.longest, timedFrame());
            watch();
        }
        // What waits is sent in the frames after.
        for (int i = 0; i < 40 && state<PlayState>() == p && watch() > 0; ++i) r.longest = std::max(r.longest, timedFrame());
        r.readsAFrame = double(runtime::ScriptBudget::threadClockReads() - reads) / frames_;
        EXPECT_EQ(state<PlayState>(), p) << c.name;
        if (state<PlayState>() != p) return r;
        r.allSent = watch() == 0;
        r.leastSeen = 1e18;
        for (const auto& h : p->luaArray) {
            if (!h || !h->lua) continue;
            lua_getglobal(h->lua, "seen");
            r.leastSeen = std::min(r.leastSeen, double(lua_tonumber(h->lua, -1)));
            lua_pop(h->lua, 1);
        }
        lumen::LumG::switchState(runtime::make<lumen::LumState>().get());
        frame();
        frame();
        r.eventsHeldAfter = MemoryAccount::held(MemoryAccount::Kind::Events);
        PlayState::startOnTime = 0;
        return r;
    }
};

TEST_P(ScriptCrowds, PlayWithoutALongFrameAndPutOffEventsWaitBounded) {
    const Crowd& c = GetParam();
    for (int k = 0; k < kScripts; ++k) {
        if (c.script) write("mods/scripts/s" + std::to_string(k) + ".lua", c.script);
        if (c.eventScript) write("mods/custom_events/Rob" + std::to_string(k) + ".lua", c.eventScript);
    }
    const bool counts = c.script != kNothing;
    const Run ordinary = play(c, kOrdinary, kScripts);
    traces.clear();
    const Run many = play(c, kMany, kScripts);
    const std::vector<std::string> told = traces;
    // What the game itself spends on the many rows, without the mod's scripts.
    std::filesystem::remove_all("mods/scripts");
    std::filesystem::remove_all("mods/custom_events");
    const Run bare = play(c, kMany, 0);

    // The scripts with the many rows cost no more than the scripts and the rows apart; what the
    // scripts' calls may hold a frame besides is its slow mark, past which their events wait.
    const double theirs = counts ? runtime::ScriptBudget::slowFrame : 0;
    EXPECT_LT(many.load, ordinary.load + bare.load + kRoom)
        << c.name << ": the load, beside " << ordinary.load << " s with the ordinary chart and " << bare.load
        << " s without the scripts";
    EXPECT_LT(many.longest, ordinary.longest + bare.longest + theirs + kRoom)
        << c.name << ": the longest frame, beside " << ordinary.longest << " s with the ordinary chart and "
        << bare.longest << " s without the scripts";

    for (const Run* r : {&ordinary, &many, &bare})
        EXPECT_LE(r->readsAFrame, kReadsAFrame) << c.name << ": reads of the thread's clock a frame";
    std::printf("%s: load %.3f s, longest frame %.3f s, thread clock reads a frame %.1f (ordinary chart %.3f, %.3f, %.1f; "
                "without the scripts %.3f, %.3f, %.1f)\n",
                c.name, many.load, many.longest, many.readsAFrame, ordinary.load, ordinary.longest, ordinary.readsAFrame,
                bare.load, bare.longest, bare.readsAFrame);
    EXPECT_LE(many.mostWaiting, tamblelua::PutOffEvents::kMostKept) << c.name;
    EXPECT_TRUE(ordinary.allSent && many.allSent) << c.name;
    if (counts) {
        EXPECT_EQ(ordinary.leastSeen, kOrdinary) << c.name << ": every event reaches every script";
        EXPECT_GE(many.leastSeen, std::min<double>(kMany, tamblelua::PutOffEvents::kMostKept)) << c.name;
    }
    // A script that dropped events says so once.
    std::map<std::string, int> drops;
    for (const std::string& t : told)
        if (const size_t at = t.find(": events put off are dropped"); at != std::string::npos) ++drops[t.substr(0, at)];
    for (const auto& [script, lines] : drops) EXPECT_EQ(lines, 1) << c.name << ": " << script;
    if (counts) {
        EXPECT_GT(many.mostWaiting, 0u) << c.name << ": the screen's time was spent and events waited";
        EXPECT_FALSE(drops.empty()) << c.name;
    } else {
        EXPECT_TRUE(drops.empty()) << c.name << ": nothing is put off for a script with no function";
    }
    // What waited was counted, and all of it is given back with the screen.
    if (many.mostWaiting > 0) EXPECT_GT(many.mostWaitingBytes, 0) << c.name;
    EXPECT_EQ(ordinary.eventsHeldAfter, ordinary.eventsHeldBefore) << c.name;
    EXPECT_EQ(many.eventsHeldAfter, many.eventsHeldBefore) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Mods, ScriptCrowds, ::testing::ValuesIn(kCrowds),
                         [](const auto& info) { return std::string(info.param.name); });

// Notes due together are told in time order, each with the index in the live notes of the very
// note spawned, as a script addresses it there.
class SpawnedNotes : public playtest::PlayWindow {};

TEST_F(SpawnedNotes, EachIsToldWithItsOwnPlaceAmongTheLiveNotes) {
    write("mods/scripts/spawns.lua",
          "told, wrong, backwards, last = 0, 0, 0, -1\n"
          "function onSpawnNote(id, lane, kind, held)\n"
          "  told = told + 1\n"
          "  if getPropertyFromGroup('notes', id, 'noteData') ~= lane then wrong = wrong + 1 end\n"
          "  local t = getPropertyFromGroup('notes', id, 'strumTime')\n"
          "  if t < last then backwards = backwards + 1 end\n"
          "  last = t\n"
          "end");
    constexpr int kNotes = 2000;
    PlayState::startOnTime = 2500;
    PlayState::SONG = Song::parseJSONshit(chartText(true, kNotes, 0));
    lumen::LumG::switchState(runtime::make<PlayState>().get());
    for (int i = 0; i < 5; ++i) frame();
    PlayState* p = state<PlayState>();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->luaArray.size(), 1u);
    p->practiceMode = true;
    for (int i = 0; i < 40 && !p->unspawnNotes.empty(); ++i) frame();
    PlayState::startOnTime = 0;
    EXPECT_TRUE(p->unspawnNotes.empty());
    TambleLua* h = p->luaArray.front().get();
    auto number = [h](const char* name) {
        lua_getglobal(h->lua, name);
        const double v = lua_tonumber(h->lua, -1);
        lua_pop(h->lua, 1);
        return v;
    };
    EXPECT_EQ(number("told"), kNotes);
    EXPECT_EQ(number("wrong"), 0) << "a lane told is not the lane of the note at the index told";
    EXPECT_EQ(number("backwards"), 0) << "notes told out of time order";
}

}  // namespace
