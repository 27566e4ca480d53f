// The frame-rate and memory counter: its frame window, the shown rate, the memory figure and
// the warning colour, driven frame by frame.

#include <gtest/gtest.h>

#include "platform/System.hpp"
#include "platform/TextFormat.hpp"
#include "runtime/Object.hpp"
#include "source/ClientPrefs.hpp"
#include "source/openfl/display/FPS.hpp"

namespace {

int64_t gMemory = 512300000;
int64_t fakeMemory() { return gMemory; }

class FpsCounter : public ::testing::Test {
protected:
    void SetUp() override {
        ClientPrefs::framerate = 60;
        gMemory = 512300000;
        FPS::memoryReader = &fakeMemory;
        counter = runtime::make<FPS>(10, 3, 0xFFFFFF);
    }
    void TearDown() override {
        FPS::memoryReader = &platform::totalMemory;
        ClientPrefs::staticInit();
    }
    uint32_t colour() const { return counter->getTextFormat(0, 1)->color.value_or(0x123456); }
    // n frames at once (0 ms apart) after a first one: the shown rate is n.
    void framesAtOnce(int n) {
        for (int i = 0; i < n; ++i) counter->__enterFrame(0);
    }

    runtime::Ref<FPS> counter;
};

TEST_F(FpsCounter, StartsWithTheBareLabel) {
    EXPECT_EQ(counter->get_text(), "FPS: ");
    EXPECT_EQ(counter->x, 10);
    EXPECT_EQ(counter->y, 3);
    EXPECT_FALSE(counter->selectable);
    EXPECT_TRUE(counter->multiline);
}

TEST_F(FpsCounter, FirstFrameShowsOneInRedWithTheMemory) {
    counter->__enterFrame(16);
    EXPECT_EQ(counter->currentFPS, 1);
    EXPECT_EQ(counter->get_text(), "FPS: 1\nMemory: 512.3 MB\n");
    EXPECT_EQ(colour(), 0xFF0000u);
    EXPECT_EQ(counter->cacheCount, 1);
}

TEST_F(FpsCounter, MemoryFigureToOneDecimal) {
    struct Case {
        int64_t bytes;
        const char* text;
    } cases[] = {{512000000, "512"}, {512349999, "512.3"}, {512350000, "512.4"}, {0, "0"},
                 // Past 2 GB the figure stays right rather than wrapping.
                 {3500000000, "3500"}};
    for (const Case& c : cases) {
        gMemory = c.bytes;
        auto fresh = runtime::make<FPS>(10, 3, 0xFFFFFF);
        fresh->__enterFrame(16);
        EXPECT_EQ(fresh->get_text(), std::string("FPS: 1\nMemory: ") + c.text + " MB\n") << c.bytes;
    }
}

TEST_F(FpsCounter, SteadySixtyShowsSixtyNeverSixtyOne) {
    for (int i = 0; i < 600; ++i) {
        counter->__enterFrame(i % 3 == 0 ? 16 : 17);
        if (i > 120) {
            EXPECT_LE(counter->currentFPS, 60);
            EXPECT_GE(counter->cacheCount, 59);
            EXPECT_LE(counter->cacheCount, 61);
        }
    }
    EXPECT_EQ(counter->currentFPS, 60);
    EXPECT_EQ(counter->get_text().rfind("FPS: 60\n", 0), 0u);
}

TEST_F(FpsCounter, WarningColourAtHalfTheFrameRate) {
    struct Case {
        int32_t framerate;
        int frames;
        uint32_t colour;
    } cases[] = {{60, 30, 0xFF0000}, {60, 31, 0xFFFFFF}, {75, 37, 0xFF0000}, {75, 38, 0xFFFFFF}};
    for (const Case& c : cases) {
        ClientPrefs::framerate = c.framerate;
        counter = runtime::make<FPS>(10, 3, 0xFFFFFF);
        framesAtOnce(c.frames);
        EXPECT_EQ(counter->currentFPS, c.frames);
        EXPECT_EQ(colour(), c.colour) << c.framerate << " fps setting, " << c.frames << " shown";
    }
}

TEST_F(FpsCounter, MemoryOverThreeThousandMegabytesIsRed) {
    gMemory = 3000100000;
    ClientPrefs::framerate = 2;
    framesAtOnce(2);
    EXPECT_EQ(counter->currentFPS, 2);
    EXPECT_EQ(colour(), 0xFF0000u);
}

TEST_F(FpsCounter, OldEntriesLeaveTheWindowAndAnEqualCountKeepsTheText) {
    counter->__enterFrame(0);
    counter->__enterFrame(0);  // a 0 ms step is a second entry at the same time
    EXPECT_EQ(counter->times().size(), 2u);
    counter->__enterFrame(1000);  // exactly 1000 ms old entries stay
    EXPECT_EQ(counter->times().size(), 3u);
    const std::string before = counter->get_text();
    gMemory = 900000000;
    counter->__enterFrame(1);  // both entries at 0 go: a count of 2 again after 3, so rewritten
    EXPECT_EQ(counter->times().size(), 2u);
    const std::string shown = counter->get_text();
    gMemory = 100000000;
    counter->__enterFrame(1000);  // 1000 goes, 2001 comes: count 2 as before, text and colour stay
    EXPECT_EQ(counter->times().size(), 2u);
    EXPECT_EQ(counter->get_text(), shown);
    EXPECT_NE(shown, before);
}

TEST_F(FpsCounter, HiddenCounterKeepsCounting) {
    counter->visible = false;
    framesAtOnce(5);
    EXPECT_EQ(counter->currentFPS, 5);
    EXPECT_EQ(counter->get_text().rfind("FPS: 5\n", 0), 0u);
}

}  // namespace
