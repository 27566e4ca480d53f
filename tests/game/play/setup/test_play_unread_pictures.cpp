// A mod's note skin that gives no picture (a header claiming 16384 x 16384 pixels): the play
// screen reads it once, traces it once, and the song starts and plays about as soon as with the
// game's own skin.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "game/play/setup/SetupFixture.hpp"

using runtime::Dynamic;

namespace {

class UnreadPictures : public playtest::PlayWindow {
protected:
    PlayState* enterTimed(double& seconds) {
        const Dynamic chart = builtInChart("rizavu");
        chart.rec().set("song", Dynamic("Unread Pictures"));
        chart.rec().set("needsVoices", Dynamic(false));
        const auto start = std::chrono::steady_clock::now();
        PlayState* p = enter(chart);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return p;
    }
};

TEST_F(UnreadPictures, ANoteSkinThatGivesNoPictureIsReadOnceAndTheSongPlays) {
    double ordinary = 0, unread = 0;
    ASSERT_NE(enterTimed(ordinary), nullptr);
    // Only a signature and a header claiming 16384 x 16384 pixels.
    std::string huge = "\x89PNG\r\n\x1A\n";
    huge += std::string("\0\0\0\x0DIHDR\0\0\x40\0\0\0\x40\0\x08\x06\0\0\0", 21);
    huge += "\xA9\xC8\x10\x84";  // the header's CRC
    write("mods/images/NOTE_assets.png", huge);
    traces.clear();
    PlayState* p = enterTimed(unread);
    ASSERT_NE(p, nullptr);
    size_t reads = 0;
    for (const std::string& t : traces)
        reads += t.find("image \"mods/images/NOTE_assets.png\" not loaded") != std::string::npos;
    EXPECT_EQ(reads, 1u);
    // Nor is its atlas asked for again, note after note.
    size_t atlasAsks = 0;
    for (const std::string& t : traces) atlasAsks += t.find("atlas image not found") != std::string::npos;
    EXPECT_EQ(atlasAsks, 0u);
    EXPECT_TRUE(traced("the image is too large (16384x16384)"));
    const double before = Conductor::songPosition;
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_EQ(state<PlayState>(), p);
    EXPECT_GT(Conductor::songPosition, before + 300) << "the song goes on";
    EXPECT_LT(unread, ordinary * 3 + 0.5) << "entered in " << unread << " s, " << ordinary << " s with the game's skin";
}

}  // namespace
