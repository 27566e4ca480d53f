// What a chart's events ask the game to hold and make: the events counted against their bound,
// the characters they load ahead, the spotlight's pieces made once, the read refused before a
// value is made when the text would not fit, notes and events held in the memory account
// while the play screen has them, and a hold judged against the instrumental's length.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "game/play/setup/SetupFixture.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "runtime/Exception.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "runtime/MemoryAccount.hpp"
#include "source/BGSprite.hpp"
#include "source/Character.hpp"
#include "source/FreeplayNew.hpp"
#include "source/Note.hpp"
#include "support/AllocationCounter.hpp"
#include "support/CutRizavu.hpp"

using runtime::Dynamic;
using runtime::MemoryAccount;

namespace {

// A song of `sections` sections of 4 beats at 150 a minute, 8 notes each, with `events` event
// rows, the k-th made by `row(k)`.
template <class Row>
std::string chartText(int sections, int events, Row row, const std::string& song = "Evented") {
    std::string t =
        R"({"song":{"song":")" + song +
        R"(","bpm":150,"speed":1,"player1":"bf","player2":"dad","stage":"rizavu","needsVoices":false,"notes":[)";
    for (int s = 0; s < sections; ++s) {
        t += s ? ",{" : "{";
        t += R"("sectionBeats":4,"mustHitSection":true,"sectionNotes":[)";
        for (int n = 0; n < 8; ++n) {
            char note[64];
            std::snprintf(note, sizeof note, "%s[%.1f,%d,0]", n ? "," : "", s * 1600.0 + n * 200.0, n);
            t += note;
        }
        t += "]}";
    }
    t += R"(],"events":[)";
    for (int k = 0; k < events; ++k) {
        if (k) t += ',';
        t += row(k);
    }
    return t + "]}}";
}

std::string rob(int k) { return "[" + std::to_string(1000000 + k) + R"(,[["Rob","",""]]])"; }
std::string namedCharacter(int k) {
    return "[" + std::to_string(k) + R"(,[["Change Character","dad","rob)" + std::to_string(k) + R"("]]])";
}
std::string sameCharacter(int k) { return "[" + std::to_string(k) + R"(,[["Change Character","dad","bf"]]])"; }
std::string spotlight(int k) {
    return "[" + std::to_string(k) + R"(,[["Dadbattle Spotlight",")" + std::to_string(k % 2) + R"(",""]]])";
}

using RowMaker = std::string (*)(int);

struct EventCase {
    const char* name;
    RowMaker row;
    int events;
    const char* why;  // null: the chart reads and its song plays
};

const EventCase kReadCases[] = {
    {"EventsFarPastTheBound", rob, 400000, " holds 400,000 events; at most 75,000 are played"},
    {"EventsJustPastTheBound", rob, 75001, " holds 75,001 events; at most 75,000 are played"},
    {"EventsJustUnderTheBound", rob, 75000, nullptr},
    {"ACharacterForEachEvent", namedCharacter, 3000, ": its events load 3,000 characters ahead; at most 50 are loaded"},
    {"CharactersJustPastTheBound", namedCharacter, 51, ": its events load 51 characters ahead; at most 50 are loaded"},
    {"CharactersAtTheBound", namedCharacter, 50, nullptr},
    {"OneCharacterNamedManyTimes", sameCharacter, 30000, nullptr},
    {"SpotlightsPastTheBound", spotlight, 200000, " holds 200,000 events; at most 75,000 are played"},
    {"SpotlightsUnderTheBound", spotlight, 50000, nullptr},
};

class ChartEventBounds : public playtest::PlayWindow, public ::testing::WithParamInterface<EventCase> {
protected:
    void TearDown() override {
        MemoryAccount::setLimit(0);
        playtest::PlayWindow::TearDown();
    }
    // The reader's best time (ms) of three on the file written there, and the error it raised.
    double readMs(const std::string& song, std::string* error = nullptr) {
        double best = 1e300;
        for (int i = 0; i < 3; ++i) {
            const auto start = std::chrono::steady_clock::now();
            try {
                Song::loadFromJson(song, song);
            } catch (const runtime::Exception& e) {
                if (error) *error = e.what();
            }
            best = std::min(
                best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    }
};

TEST_P(ChartEventBounds, TheReaderRefusesPastTheBoundsInTimeLinearInTheRows) {
    const EventCase& c = GetParam();
    write("mods/data/evented/evented.json", chartText(8, c.events, c.row));
    // The same reader on a chart of many ordinary events, in this run: large enough that its
    // values do not all come from the reader's store of freed blocks.
    write("mods/data/ordinary/ordinary.json", chartText(8, 20000, sameCharacter, "Ordinary"));
    const double ordinary = readMs("ordinary");

    bmtest::AllocationScope scope;
    std::string error;
    const double ms = readMs("evented", &error);
    // The values' small blocks kept for reuse (a few MB) aside, nothing stays.
    EXPECT_LT(scope.liveBytes(), 8 << 20) << c.name << ": the refused or dropped chart keeps nothing";
    if (c.why) {
        EXPECT_NE(error.find("mods/data/evented/evented.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    } else {
        EXPECT_EQ(error, "") << c.name;
    }
    // Linear: each row costs what an ordinary chart's does, give or take.
    EXPECT_LT(ms / ordinary, 3.0 * c.events / 20000 + 3)
        << c.name << ": " << ms << " ms, ordinary " << ordinary << " ms";
    EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Events), 0);
}

INSTANTIATE_TEST_SUITE_P(Charts, ChartEventBounds, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

const EventCase kPlayCases[] = {
    {"EventsFarPastTheBound", rob, 100000, " holds 100,000 events; at most 75,000 are played"},
    {"ACharacterForEachEvent", namedCharacter, 3000, ": its events load 3,000 characters ahead; at most 50 are loaded"},
    {"OneCharacterNamedManyTimes", sameCharacter, 30000, nullptr},
    {"SpotlightsPastTheBound", spotlight, 200000, " holds 200,000 events; at most 75,000 are played"},
    {"SpotlightsUnderTheBound", spotlight, 50000, nullptr},
};

class ChartEventPlay : public playtest::PlayWindow, public ::testing::WithParamInterface<EventCase> {
protected:
    void TearDown() override {
        MemoryAccount::setLimit(0);
        playtest::PlayWindow::TearDown();
    }
    // The frames from the switch until the screen is up, as a load's length.
    PlayState* enterTimed(const Dynamic& chart, double& ms) {
        lumen::LumG::switchState(runtime::make<FreeplayNew>().get());
        settle(3);
        const auto start = std::chrono::steady_clock::now();
        PlayState* play = enter(chart, 1);
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return play;
    }
    // What the screen updates and draws each frame, nested groups included.
    static int drawn(lumen::LumTypedGroupBase& group) {
        int n = 0;
        for (size_t i = 0; i < group.slotCount(); ++i) {
            lumen::LumBasic* m = group.slotAt(i);
            if (!m) continue;
            ++n;
            if (auto* inner = dynamic_cast<lumen::LumTypedGroupBase*>(m))
                n += drawn(*inner);
            else if (auto* sprites = dynamic_cast<lumen::LumTypedSpriteGroup*>(m))
                n += drawn(*sprites->group);
        }
        return n;
    }
};

// Handed to the screen without the reader's count, as a script may: refused before an event is
// queued, or played with what the events make bounded; the next song plays and the memory the
// account counted for the song comes back.
TEST_P(ChartEventPlay, TheScreenRefusesOrPlaysWithBoundedObjectsAndTheNextSongPlays) {
    const EventCase& c = GetParam();
    double ordinaryMs = 0, ms = 0;
    PlayState* ordinary = enterTimed(Song::parseJSONshit(chartText(8, 2, spotlight, "Ordinary")), ordinaryMs);
    ASSERT_TRUE(ordinary && !ordinary->setUpFailed);
    settle(2);
    const int ordinaryObjects = drawn(*ordinary);
    ASSERT_GT(MemoryAccount::held(MemoryAccount::Kind::Notes), 0);

    PlayState* play = enterTimed(Song::parseJSONshit(chartText(8, c.events, c.row)), ms);
    ASSERT_NE(play, nullptr);
    if (c.why) {
        EXPECT_TRUE(play->setUpFailed);
        EXPECT_TRUE(traced(std::string("The song could not be started: the chart of \"Evented\"") + c.why)) << c.name;
        EXPECT_EQ(play->eventNotes.size(), 0u);
        EXPECT_EQ(play->dadMap.smap().items.size(), 0u);
        EXPECT_GE(waitFor<FreeplayNew>(200), 0);
    } else {
        ASSERT_FALSE(play->setUpFailed) << c.name;
        settle(2);
        // What the frame walks stays what an ordinary song's does, give or take the smokes.
        EXPECT_LE(drawn(*play), ordinaryObjects + 64) << c.name;
        EXPECT_LE(play->dadMap.smap().items.size(), 1u);
        if (play->dadbattleSmokes) EXPECT_EQ(play->dadbattleSmokes->get_length(), 64);
        EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Events), int64_t(c.events) * Song::eventBytes);
        // Loading grows with the events, no faster.
        EXPECT_LT(ms / ordinaryMs, 3.0 + c.events / 10000.0) << c.name << ": " << ms << " ms, ordinary " << ordinaryMs;
    }
    lumen::LumG::switchState(runtime::make<FreeplayNew>().get());
    settle(3);
    EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Notes), 0) << c.name;
    EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Events), 0) << c.name;

    PlayState* next = enter(builtInChart("rizavu"));
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->setUpFailed);
    EXPECT_GT(next->unspawnNotes.size(), 1000u);
}

INSTANTIATE_TEST_SUITE_P(Charts, ChartEventPlay, ::testing::ValuesIn(kPlayCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ChartMemory : public ChartEventPlay {};

// Past the memory account the reader and the screen refuse with the sizes, and nothing is kept.
TEST_F(ChartMemory, PastTheAccountTheReadAndTheScreenRefuseReadably) {
    const std::string text = chartText(8, 50000, rob);
    write("mods/data/evented/evented.json", text);
    // Room for the parse, none for the events the screen would hold.
    MemoryAccount::setLimit(MemoryAccount::held() + Song::readCost(text) + (1 << 20));
    try {
        Song::loadFromJson("evented", "evented");
        ADD_FAILURE() << "read";
    } catch (const runtime::Exception& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "mods/data/evented/evented.json: not enough memory for events (49 MB asked; the game holds"),
                  std::string::npos)
            << e.what();
    }
    // No room for the parse: refused before a value is made.
    MemoryAccount::setLimit(MemoryAccount::held() + Song::readCost(text) / 2);
    bmtest::AllocationScope scope;
    try {
        Song::loadFromJson("evented", "evented");
        ADD_FAILURE() << "read";
    } catch (const runtime::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("mods/data/evented/evented.json: the chart is too large to read (about"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_LT(scope.allocations(), 1000) << "refused before parsing";
    MemoryAccount::setLimit(0);

    // The screen: the notes' share past the account, with room for the screen's own parts
    // (its frames are refused too while it is made).
    const Dynamic chart = Song::parseJSONshit(chartText(1000, 10, rob));
    MemoryAccount::setLimit(MemoryAccount::held() + (int64_t(16) << 20));
    PlayState* play = enter(chart, 1);
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->setUpFailed);
    EXPECT_TRUE(
        traced("The song could not be started: the chart of \"Evented\": not enough memory for notes ("));
    EXPECT_EQ(play->unspawnNotes.size(), 0u);
    EXPECT_GE(waitFor<FreeplayNew>(200), 0);
    settle(3);
    EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Notes), 0);
    MemoryAccount::setLimit(0);
    PlayState* next = enter(builtInChart("rizavu"));
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->setUpFailed);
}

// A script loading characters ahead one by one meets the same bound: the rest are traced and
// not made, and a swap to one of them leaves the character as it was.
TEST_F(ChartMemory, AScriptLoadsNoMoreCharactersAheadThanAChartMay) {
    PlayState* play = enter(Song::parseJSONshit(chartText(8, 0, rob)));
    ASSERT_TRUE(play && !play->setUpFailed);
    const int most = int(Song::maxCharacters);
    for (int k = 0; k < most + 10; ++k) play->addCharacterToList("rob" + std::to_string(k), k % 3);
    EXPECT_EQ(
        play->boyfriendMap.smap().items.size() + play->dadMap.smap().items.size() + play->gfMap.smap().items.size(),
        size_t(most));
    EXPECT_TRUE(
        traced("character \"rob" + std::to_string(most) + "\" not loaded: at most 50 characters are loaded ahead"));
    Character* dad = play->dad.get();
    play->triggerEventNote("Change Character", "dad", "rob" + std::to_string(most + 5));
    EXPECT_EQ(play->dad.get(), dad);
    settle(2);
}

// What the account is told a note and an event take covers what the screen and the chart's
// rows keep for them.
TEST_F(ChartMemory, TheSharesCoverWhatANoteAndAnEventKeep) {
    auto kept = [&](int sections, int events, long& rows) {
        lumen::LumG::switchState(runtime::make<FreeplayNew>().get());
        settle(3);
        bmtest::AllocationScope scope;
        const Dynamic chart = Song::parseJSONshit(chartText(sections, events, rob));
        rows = scope.liveBytes();
        PlayState* play = enter(chart, 1);
        EXPECT_TRUE(play && !play->setUpFailed);
        return scope.liveBytes();
    };
    long rows0 = 0, rows1 = 0;
    kept(10, 100, rows0);  // the skin's first load
    const long few = kept(10, 100, rows0), manyEvents = kept(10, 20100, rows1);
    EXPECT_LE(double(manyEvents - few) / 20000, double(Song::eventBytes)) << "an event";
    const long manyNotes = kept(110, 100, rows1);
    EXPECT_LE(double(manyNotes - few) / 800, double(Song::noteBytes)) << "a note";
}

using bmtest::cutRizavu;

class HoldPastTheSections : public playtest::PlayWindow {};

TEST_F(HoldPastTheSections, AHoldWithinTheInstrumentalReadsAndPlays) {
    write("mods/data/rizavu/rizavu.json", cutRizavu("Rizavu"));
    Dynamic chart;
    ASSERT_NO_THROW(chart = builtInChart("rizavu"));
    PlayState* play = enter(chart);
    ASSERT_NE(play, nullptr);
    ASSERT_FALSE(play->setUpFailed);
    bool held = false;
    for (const auto& n : play->unspawnNotes) held = held || n->sustainLength == 20000;
    EXPECT_TRUE(held);
    EXPECT_GT(play->unspawnNotes.size(), 100u) << "the hold's pieces";
}

TEST_F(HoldPastTheSections, WithoutAnInstrumentalTheSectionsAreTheSong) {
    write("mods/data/quiet/quiet.json", cutRizavu("Quiet"));
    try {
        builtInChart("quiet");
        ADD_FAILURE() << "read";
    } catch (const runtime::Exception& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "mods/data/quiet/quiet.json: a hold of 20000 ms is longer than the song (5,581 ms)"),
                  std::string::npos)
            << e.what();
    }
}

// What the reader counts before parsing is never below what the parse keeps, and not far
// above it for the shapes charts have.
TEST(ChartReadCost, TheEstimateCoversWhatTheParseKeeps) {
    const std::string longValue(2000, 'x');
    struct Shape {
        const char* name;
        std::string text;
        double most;  // the estimate at most this many times what is kept
    };
    std::string empties = "[", records = "[", strings = "[";
    for (int i = 0; i < 400000; ++i) {
        empties += i ? ",[]" : "[]";
        records += i ? ",{\"a\":1}" : "{\"a\":1}";
        strings += (i ? ",\"" : "\"") + std::string(i % 40, 'y') + "\"";
    }
    const Shape shapes[] = {
        {"event rows", chartText(10, 50000, rob), 3},
        {"characters", chartText(10, 75000, namedCharacter), 3},
        {"notes", chartText(20000, 10, sameCharacter), 3},
        {"long values",
         chartText(10, 500,
                   [&](int k) { return "[" + std::to_string(k) + R"(,[["Set Property","a",")" + longValue + "\"]]]"; }),
         3},
        {"empty lists", empties + "]", 8},
        {"records", records + "]", 8},
        {"texts", strings + "]", 8},
    };
    for (const Shape& s : shapes) {
        bmtest::AllocationScope scope;
        const Dynamic parsed = runtime::parseJson(s.text);
        const double kept = double(scope.liveBytes());
        const double estimate = double(Song::readCost(s.text));
        EXPECT_GE(estimate, kept) << s.name << ": " << kept / s.text.size() << " bytes kept a letter";
        EXPECT_LE(estimate, s.most * kept) << s.name << ": " << estimate / kept << " times what is kept";
    }
}

}  // namespace
