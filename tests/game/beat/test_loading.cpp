// The loading step: the level folder named by the last chart's stage becomes current, the
// music stops when asked, and the loading screen loads what it lists and moves on (a missing
// library is traced, not fatal).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/LetterFixture.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumState.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "platform/Assets.hpp"
#include "platform/Sound.hpp"
#include "runtime/Dynamic.hpp"
#include "source/LoadingState.hpp"
#include "source/MultiCallback.hpp"
#include "source/Paths.hpp"
#include "source/StageData.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace {

class Loading : public alphabet_test::LetterTest {
protected:
    void TearDown() override {
        StageData::forceNextDirectory = Dynamic();
        LetterTest::TearDown();
    }
};

TEST_F(Loading, NextStateTakesTheStageFolderOnceAndHandsTheTargetBack) {
    const struct {
        bool chartRead;  // a chart was read since the last call, leaving its stage's folder
        Dynamic forced;
        const char* level;
        const char* trace;
    } cases[] = {
        {false, Dynamic(), "shared", "Setting asset folder to shared"},
        {true, Dynamic("week2"), "week2", "Setting asset folder to week2"},
        {false, Dynamic(), "shared", "Setting asset folder to shared"},  // taken by the call before
        {true, Dynamic(""), "shared", "Setting asset folder to shared"},  // a stage without a file
        {true, Dynamic("Week2"), "week2", "Setting asset folder to Week2"},
    };
    for (const auto& c : cases) {
        if (c.chartRead) StageData::forceNextDirectory = c.forced;
        traces.clear();
        auto target = runtime::make<lumen::LumState>();
        EXPECT_EQ(LoadingState::getNextState(target.get()), target.get());
        ASSERT_TRUE(Paths::currentLevel.has_value());
        EXPECT_EQ(*Paths::currentLevel, c.level);
        EXPECT_TRUE(traced(c.trace)) << c.trace;
        EXPECT_TRUE(StageData::forceNextDirectory.isNull());
    }
}

TEST_F(Loading, NextStateStopsTheMusicOnlyWhenAsked) {
    auto target = runtime::make<lumen::LumState>();
    EXPECT_EQ(LoadingState::getNextState(target.get(), true), target.get());  // no music: nothing to stop
    LumG::sound->playMusic(Dynamic(Paths::sound("dialogue")), 1, true);
    ASSERT_TRUE(LumG::sound->music);
    ASSERT_TRUE(LumG::sound->music->get_playing());
    LoadingState::getNextState(target.get(), false);
    EXPECT_TRUE(LumG::sound->music->get_playing());
    LoadingState::getNextState(target.get(), true);
    EXPECT_FALSE(LumG::sound->music->get_playing());
}

TEST_F(Loading, CounterFiresItsCallbackOnceWhenAllHaveFired) {
    int done = 0;
    auto counter = runtime::make<MultiCallback>([&done] { ++done; });
    auto a = counter->add(std::string("a"));
    auto b = counter->add(std::string("b"));
    auto c = counter->add(std::string("a"));
    EXPECT_EQ(counter->getUnfired(), (std::vector<std::string>{"0:a", "1:b", "2:a"}));
    c();
    a();
    EXPECT_EQ(counter->getFired(), (std::vector<std::string>{"2:a", "0:a"}));
    EXPECT_EQ(counter->numRemaining, 1);
    EXPECT_EQ(done, 0);
    b();
    EXPECT_EQ(done, 1);
    a();
    b();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(counter->length, 3);

    // Traced only with a log id; a missing id is "untitled".
    traces.clear();
    auto logged = runtime::make<MultiCallback>([] {}, std::string("load"));
    for (int i = 0; i < 4; ++i) logged->add(std::string("x"));
    auto untitled = logged->add(std::nullopt);
    EXPECT_EQ(logged->getUnfired().back(), "4:untitled");
    untitled();
    untitled();
    EXPECT_TRUE(traced("load: fired 4:untitled, 4 remaining"));
    EXPECT_TRUE(traced("load: already fired 4:untitled"));
    counter->add(std::string("quiet"))();
    EXPECT_EQ(done, 2);  // handed out again after the callback ran: it runs again
}

TEST_F(Loading, LoadingScreenLoadsItsLibrariesAndMovesOn) {
    // A level library listed but not loaded, and one whose manifest is missing.
    std::filesystem::create_directories("assets/week2/images");
    std::ofstream("assets/week2/images/x.txt") << "x";
    std::filesystem::create_directories("manifest");
    std::ofstream("manifest/week2.json")
        << R"({"rootPath":"../","assets":[{"id":"assets/week2/images/x.txt","path":"assets/week2/images/x.txt"}]})";
    platform::Assets::libraryPaths["week2"] = "manifest/week2.json";
    platform::Assets::libraryPaths["week3"] = "manifest/none.json";

    const struct {
        const char* directory;
        const char* warning;
        bool week2Loaded;
    } cases[] = {
        {"week2", "Missing library: shared", true},
        {"week3", "library \"week3\"", false},
        {"shared", "Missing library: shared", false},
    };
    for (const auto& c : cases) {
        platform::Assets::unloadLibrary("week2");
        traces.clear();
        auto target = runtime::make<lumen::LumState>();
        LumG::switchState(runtime::make<LoadingState>(target.get(), false, std::string(c.directory)).get());
        engineStep();
        auto* screen = current<LoadingState>();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->callbacks);
        EXPECT_TRUE(traced(c.warning)) << c.directory;
        EXPECT_EQ(platform::Assets::hasLibrary("week2"), c.week2Loaded);
        // Only the intro's minimum time is left.
        EXPECT_EQ(screen->callbacks->getUnfired(), (std::vector<std::string>{"0:introComplete"}));
        int frames = 0;
        while (current<lumen::LumState>() != target.get() && frames < 300) {
            engineStep();
            ++frames;
        }
        EXPECT_EQ(current<lumen::LumState>(), target.get()) << c.directory;
        // 1.5 s of intro, then the 0.6 s fade-out.
        EXPECT_GT(frames * 17, 2000);
        EXPECT_LT(frames * 17, 2400);
    }
}

}  // namespace
