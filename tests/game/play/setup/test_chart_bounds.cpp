// Charts whose notes would not fit: a hold longer than the song, more notes than are played,
// holds whose pieces together pass the count. Each is refused before a note is made, with the
// file and the bound in the error; the play screen goes back to the menu and the next song plays.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/play/setup/SetupFixture.hpp"
#include "runtime/Exception.hpp"
#include "source/ColorSwap.hpp"
#include "source/FreeplayNew.hpp"
#include "source/Note.hpp"
#include "support/AllocationCounter.hpp"

using runtime::Dynamic;

namespace {

// `sections` sections of 4 beats at 150 beats a minute (1600 ms each), `perSection` notes
// spread over each; those of the first `held` sections (all when negative) held for `hold` ms.
std::string chartText(int sections, int perSection, double hold, int held = -1, const std::string& song = "Bounded") {
    std::string t = R"({"song":{"song":")" + song +
                    R"(","bpm":150,"speed":1,"player1":"bf","player2":"dad","stage":"rizavu","needsVoices":false,"notes":[)";
    for (int s = 0; s < sections; ++s) {
        t += s ? ",{" : "{";
        t += R"("sectionBeats":4,"mustHitSection":true,"sectionNotes":[)";
        for (int n = 0; n < perSection; ++n) {
            char row[96];
            std::snprintf(row, sizeof row, "%s[%.3f,%d,%g]", n ? "," : "", s * 1600.0 + n * 1600.0 / perSection, n % 8,
                          held < 0 || s < held ? hold : 0.0);
            t += row;
        }
        t += "]}";
    }
    return t + "]}}";
}

struct BoundCase {
    const char* name;
    int sections, perSection;
    double hold;
    int held;
    const char* why;
};

const BoundCase kCases[] = {
    {"AHoldOfABillionMs", 1, 1, 1e9, -1, ": a hold of 1e+09 ms is longer than the song (1,600 ms)"},
    {"HoldsOfTenMillionMs", 1, 2, 1e7, -1, ": a hold of 1e+07 ms is longer than the song"},
    {"MoreNotesThanArePlayed", 751, 100, 0, -1, " holds 75,100 notes; at most 75,000 are played"},
    // 100 sections (160 s), 50 of their notes held 150 s: 1,501 pieces each.
    {"HoldPiecesPastTheCount", 100, 1, 150000, 50, " holds 75,150 notes with their hold pieces; at most 75,000 are played"},
};

class ChartBounds : public playtest::PlayWindow, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(ChartBounds, TheReaderRefusesNamingTheFileAndTheBound) {
    const BoundCase& c = GetParam();
    write("mods/data/bounded/bounded.json", chartText(c.sections, c.perSection, c.hold, c.held));
    try {
        Song::loadFromJson("bounded", "bounded");
        ADD_FAILURE() << "read: " << c.name;
    } catch (const runtime::Exception& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("mods/data/bounded/bounded.json"), std::string::npos) << what;
        EXPECT_NE(what.find(c.why), std::string::npos) << what;
    }
}

TEST_P(ChartBounds, ThePlayScreenRefusesBeforeMakingANoteAndTheNextSongPlays) {
    const BoundCase& c = GetParam();
    // Parsed without the reader's count, as a script may hand the screen a chart.
    const Dynamic chart = Song::parseJSONshit(chartText(c.sections, c.perSection, c.hold, c.held));
    PlayState* play = enter(chart, 1);
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->setUpFailed);
    EXPECT_TRUE(traced("The song could not be started: the chart of \"Bounded\"")) << c.name;
    EXPECT_EQ(play->unspawnNotes.size(), 0u);
    EXPECT_GE(waitFor<FreeplayNew>(200), 0);
    settle(2);

    PlayState* next = enter(builtInChart("rizavu"));
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->setUpFailed);
    EXPECT_GT(next->unspawnNotes.size(), 1000u);
}

INSTANTIATE_TEST_SUITE_P(Charts, ChartBounds, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ChartBoundsMemory : public playtest::PlayWindow {
protected:
    // What the play screen's set-up keeps of a chart, entered from the menu.
    long keptBy(const Dynamic& chart, bool refused) {
        lumen::LumG::switchState(runtime::make<FreeplayNew>().get());
        settle(3);
        bmtest::AllocationScope scope;
        PlayState* play = enter(chart, 1);
        EXPECT_TRUE(play && play->setUpFailed == refused);
        return scope.liveBytes();
    }
};

// What a refused chart keeps from its set-up is a share of what an ordinary song's keeps.
TEST_F(ChartBoundsMemory, ARefusedChartKeepsLessThanAnOrdinarySong) {
    const long ordinary = keptBy(Song::parseJSONshit(chartText(40, 20, 300, -1, "Ordinary")), false);
    const long refused = keptBy(Song::parseJSONshit(chartText(10, 1, 1e9)), true);
    EXPECT_LT(double(refused), 0.5 * double(ordinary)) << "refused " << refused << " bytes, ordinary " << ordinary;
}

// The bound on the notes is what they may take in memory: what the play screen keeps for each
// further note, times the bound, stays within a few hundred MB.
TEST_F(ChartBoundsMemory, TheMostNotesPlayedFitInAFewHundredMegabytes) {
    auto perNote = [&](double hold) {
        keptBy(Song::parseJSONshit(chartText(10, 20, hold, -1, "Warm")), false);  // the skin's first load
        auto notes = [&](int sections, long& kept) {
            kept = keptBy(Song::parseJSONshit(chartText(sections, 20, hold, -1, "Ordinary")), false);
            return double(PlayState::instance->unspawnNotes.size());
        };
        long few = 0, many = 0;
        const double n0 = notes(10, few), n1 = notes(110, many);
        return double(many - few) / (n1 - n0);
    };
    for (const double hold : {0.0, 300.0}) {  // heads alone; each head with a trail of four pieces
        const double bytes = perNote(hold);
        EXPECT_LT(bytes * Song::maxNotes, 400e6) << bytes << " bytes a note, holds of " << hold << " ms";
    }
}

// A note's colour swap keeps no copy of its shader's texts: one is shared by every note.
TEST_F(ChartBoundsMemory, NotesShareTheirShadersTexts) {
    const auto a = runtime::make<Note>(0, 1), b = runtime::make<Note>(100, 2);
    ASSERT_TRUE(a->colorSwap && b->colorSwap);
    const ColorSwapShader &sa = *a->colorSwap->shader, &sb = *b->colorSwap->shader;
    EXPECT_EQ(&sa.glFragmentSource, &sb.glFragmentSource);
    EXPECT_EQ(&sa.glVertexSource, &sb.glVertexSource);
    const platform::Shader &pa = sa, &pb = sb;  // what the platform compiles
    EXPECT_EQ(&pa.fragmentSource(), &pb.fragmentSource());
    EXPECT_EQ(&pa.vertexSource(), &pb.vertexSource());
    EXPECT_EQ(sa.glFragmentSource, ColorSwapShader::fragmentSource());
    // A note and its parts hold each other until it is destroyed, as the play screen does.
    a->destroy();
    b->destroy();
}

}  // namespace

