// Hit splashes: the sheet from the chart or the note, placement, random variant and speed,
// the kill when the animation ends and the revival from the pool; each lane drawn tinted
// under a real window (needs a display: xvfb-run).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "NoteFixture.hpp"
#include "CameraWindow.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "source/ColorSwap.hpp"
#include "source/NoteSplash.hpp"

using runtime::Dynamic;
using runtime::Ref;

namespace {

class NoteSplashTest : public NoteFixture {};

std::string playing(const NoteSplash& s) {
    const lumen::LumAnimation* a = s.animation->get_curAnim();
    return a && a->name ? *a->name : std::string();
}

}  // namespace

TEST_F(NoteSplashTest, SheetFromTheChartAndLoadedOnlyOnChange) {
    notetest::writeSparrow(root / "assets" / "images", "x", notetest::splashFrames());
    const struct {
        Dynamic skin;
        const char* used;
    } cases[] = {{Dynamic(), "noteSplashes"}, {Dynamic(""), "noteSplashes"}, {Dynamic("x"), "x"}};
    for (const auto& c : cases) {
        PlayState::SONG.rec().set("splashSkin", c.skin);
        auto s = runtime::make<NoteSplash>();
        EXPECT_EQ(s->textureLoaded, Dynamic(c.used));
        EXPECT_EQ(s->shader(), s->colorSwap->shader.get());
    }
    PlayState::SONG.rec().set("splashSkin", Dynamic());
    auto s = runtime::make<NoteSplash>(100, 100, 0);
    const auto* frames = s->frames.get();
    s->setupNoteSplash(500, 300, 2);
    EXPECT_EQ(s->frames.get(), frames);
    EXPECT_NEAR(s->x, 393.6, 1e-9);
    EXPECT_EQ(s->y, 188);
    EXPECT_EQ(s->offset->x, 10);
    EXPECT_EQ(s->offset->y, 10);
    EXPECT_EQ(s->alpha, 0.6);
    s->setupNoteSplash(500, 300, 1, Dynamic("x"), 0.5, 0.25, -0.5);
    EXPECT_NE(s->frames.get(), frames);
    EXPECT_EQ(s->textureLoaded, Dynamic("x"));
    EXPECT_EQ(s->colorSwap->hue, 0.5);
    EXPECT_EQ(s->colorSwap->saturation, 0.25);
    EXPECT_EQ(s->colorSwap->brightness, -0.5);
    for (const char* name : {"note0-1", "note1-1", "note2-1", "note3-1", "note0-2", "note1-2", "note2-2", "note3-2"})
        EXPECT_NE(s->animation->getByName(name), nullptr) << name;
}

TEST_F(NoteSplashTest, BothVariantsAtRatesFrom22To26) {
    auto s = runtime::make<NoteSplash>();
    std::set<std::string> names;
    std::set<double> rates;
    for (int i = 0; i < 200; ++i) {
        s->setupNoteSplash(0, 0, 3);
        names.insert(playing(*s));
        rates.insert(s->animation->get_curAnim()->frameRate);
    }
    EXPECT_EQ(names, (std::set<std::string>{"note3-1", "note3-2"}));
    EXPECT_EQ(rates, (std::set<double>{22, 23, 24, 25, 26}));
    s->setupNoteSplash(0, 0, 4);  // no such lane: the animation stays
    EXPECT_EQ(playing(*s).substr(0, 6), "note3-");
}

// Killed in the update after the one in which its animation finished, then revived from the
// group for the next hit instead of a new splash being made.
TEST_F(NoteSplashTest, PooledAndRecycled) {
    auto group = runtime::make<lumen::LumTypedGroup<NoteSplash>>();
    auto first = runtime::make<NoteSplash>(100, 100, 0);
    group->add(first);
    first->set_alpha(0);
    int updates = 0;
    while (!first->animation->get_curAnim()->finished && updates < 100) {
        first->update(1.0 / 60);
        ++updates;
    }
    ASSERT_LT(updates, 100);
    EXPECT_TRUE(first->alive);  // finished this update: killed in the next
    first->update(1.0 / 60);
    EXPECT_FALSE(first->alive);
    EXPECT_FALSE(first->exists);

    Ref<NoteSplash> next = group->recycle(lumen::LumClass::of<NoteSplash>());
    EXPECT_EQ(next.get(), first.get());
    next->setupNoteSplash(300, 300, 1);
    EXPECT_TRUE(next->exists);
    EXPECT_EQ(next->alpha, 0.6);
    EXPECT_EQ(playing(*next).substr(0, 6), "note1-");
    EXPECT_EQ(next->animation->get_curAnim()->curFrame, 0);
    Ref<NoteSplash> another = group->recycle(lumen::LumClass::of<NoteSplash>());
    EXPECT_NE(another.get(), first.get());
    EXPECT_EQ(group->length, 2);

    // A sheet found nowhere: nothing plays and the splash is never freed.
    auto lost = runtime::make<NoteSplash>();
    lost->setupNoteSplash(0, 0, 0, Dynamic("missing"));
    for (int i = 0; i < 30; ++i) lost->update(0.1);
    EXPECT_TRUE(lost->exists);
}

namespace {

constexpr uint32_t kBack = CameraWindow::kBack;

// Straight colour `c` at alpha `a` over the background.
uint32_t over(uint32_t c, double a) {
    uint32_t out = 0xFF000000;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double v = ((c >> shift) & 0xFF) * a + ((kBack >> shift) & 0xFF) * (1 - a);
        out |= uint32_t(std::lround(v)) << shift;
    }
    return out;
}

// The default sheets in a game folder of the test's own.
class NoteSplashPixels : public CameraWindow {
protected:
    void SetUp() override {
        CameraWindow::SetUp();
        if (IsSkipped()) return;
        home_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() / ("bm-splash-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        notetest::writeDefaultSheets(dir_);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            Paths::currentTrackedAssets.clear();
            std::filesystem::current_path(home_);
            std::filesystem::remove_all(dir_);
        }
        CameraWindow::TearDown();
    }
    Ref<platform::BitmapData> frameOf(lumen::LumTypedGroup<NoteSplash>& group) {
        return frame([&] { group.draw(); });
    }
    std::filesystem::path home_, dir_;
};

}  // namespace

// One splash per lane from the pool, tinted like its note: red sheet turned red, green, blue
// and black, at the splash's alpha of 0.6; the killed one is drawn no more.
TEST_F(NoteSplashPixels, EachLaneDrawnTintedFromThePool) {
    auto group = runtime::make<lumen::LumTypedGroup<NoteSplash>>();
    const struct {
        double hue, brt;
        uint32_t drawn;
    } lanes[] = {{0, 0, over(0xFFFF0000, 0.6)},
                 {1.0 / 3, 0, over(0xFF00FF00, 0.6)},
                 {2.0 / 3, 0, over(0xFF0000FF, 0.6)},
                 {0, -1, over(0xFF000000, 0.6)}};
    std::vector<Ref<NoteSplash>> shown;
    for (int lane = 0; lane < 4; ++lane) {
        Ref<NoteSplash> s = group->recycle(lumen::LumClass::of<NoteSplash>());
        // Receptor positions 70 apart; the splash's frame lands at (x - 116.4, y - 122).
        s->setupNoteSplash(140 + 70 * lane, 150, lane, Dynamic(), lanes[lane].hue, 0, lanes[lane].brt);
        s->pixelPerfectPosition = false;
        group->add(s);
        shown.push_back(s);
    }
    Ref<platform::BitmapData> shot = frameOf(*group);
    for (int lane = 0; lane < 4; ++lane) {
        const int cx = int(140 + 70 * lane - 116.4 + 30), cy = 150 - 122 + 30;
        EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(cx, cy), lanes[lane].drawn, 2)) << "lane " << lane;
    }
    EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(300, 200), kBack));

    shown[1]->kill();
    shot = frameOf(*group);
    EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(int(140 + 70 - 116.4 + 30), 58), kBack));
    EXPECT_TRUE(bmtest::nearColor(shot->getPixel32(int(140 - 116.4 + 30), 58), lanes[0].drawn, 2));
    Ref<NoteSplash> again = group->recycle(lumen::LumClass::of<NoteSplash>());
    EXPECT_EQ(again.get(), shown[1].get());
}
