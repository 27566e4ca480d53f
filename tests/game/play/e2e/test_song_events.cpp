// Chart events a modder adds to a built-in song (mods/data/<song>/events.json) act during the
// auto-played song on the real play screen, each on the first frame whose song time reaches it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/play/e2e/SongRun.hpp"
#include "lumen/math/LumPoint.hpp"

using namespace e2etest;

namespace {

struct Frame {
    double position, speed;
    int32_t gfSpeed;
    bool forced;
};

class SongEvents : public SongRun {};

TEST_F(SongEvents, AddedEventsActAtTheirTimesDuringAutoPlay) {
    const std::filesystem::path file = std::filesystem::path(folder_) / "mods/data/rizavu/events.json";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << R"({"song": {"song": "rizavu", "bpm": 172, "speed": 2.4, "needsVoices": true, "notes": [],
        "events": [[6000, [["Change Scroll Speed", "1.5", "0"]]],
                   [12000, [["Set GF Speed", "2", ""]]],
                   [18000, [["Camera Follow Pos", "100", "200"], ["Change Scroll Speed", "1", "0"]]]]}})";

    PlayState* ps = enterSong("rizavu", 8, true);
    ASSERT_NE(ps, nullptr);
    ASSERT_EQ(ps->eventNotes.size(), 4u);
    std::vector<Frame> frames;
    ASSERT_TRUE(runUntil([&] { return Conductor::songPosition > 20000; }, 15000, [&] {
        if (!ps->startingSong)
            frames.push_back({Conductor::songPosition, ps->songSpeed, ps->gfSpeed, ps->isCameraOnForcedPos});
    }));
    // The first frame showing each change, and the song time it came at.
    auto firstWhere = [&](auto pred) -> const Frame* {
        for (const Frame& f : frames)
            if (pred(f)) return &f;
        return nullptr;
    };
    struct Case {
        const char* what;
        double at;
        std::function<bool(const Frame&)> changed;
    };
    const std::vector<Case> cases = {
        {"scroll speed up", 6000, [](const Frame& f) { return std::abs(f.speed - 3.6) < 1e-9; }},
        {"girlfriend's speed", 12000, [](const Frame& f) { return f.gfSpeed == 2; }},
        {"camera held", 18000, [](const Frame& f) { return f.forced; }},
        {"scroll speed back", 18000, [](const Frame& f) { return f.position > 7000 && std::abs(f.speed - 2.4) < 1e-9; }},
    };
    for (const Case& c : cases) {
        const Frame* f = firstWhere(c.changed);
        ASSERT_NE(f, nullptr) << c.what;
        EXPECT_GE(f->position, c.at) << c.what << ": too early";
        // The very frame that reached the event's time shows it.
        const Frame* reached = firstWhere([&](const Frame& g) { return g.position >= c.at; });
        EXPECT_EQ(f, reached) << c.what << ": a frame late, at " << f->position;
    }
    EXPECT_EQ(ps->camFollow->x, 100);
    EXPECT_EQ(ps->camFollow->y, 200);
    EXPECT_TRUE(ps->eventNotes.empty());
    EXPECT_EQ(ps->songMisses, 0);
    expectEveryRequestFound();
}

}  // namespace
