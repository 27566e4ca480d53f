// Lane receptors: skins from the chart, placement per lane and side, the three states with
// their tints, the timed return to "static", reloads that keep the state.

#include <gtest/gtest.h>

#include "NoteFixture.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/Reflect.hpp"
#include "source/ColorSwap.hpp"
#include "source/StrumNote.hpp"

using runtime::Dynamic;
using runtime::Ref;

namespace {

// Receptor positions depend on the screen width, so it is pinned to 1280 for the expected numbers
// and put back afterwards.
class StrumNoteTest : public NoteFixture {
protected:
    void SetUp() override {
        NoteFixture::SetUp();
        savedWidth_ = lumen::LumG::width;
        lumen::LumG::width = 1280;
    }
    void TearDown() override {
        lumen::LumG::width = savedWidth_;
        NoteFixture::TearDown();
    }
    // Construction alone leaves no animation playing. postAddedToGroup() stands for the step the
    // creator takes after adding the receptor, and leaves it in "static".
    Ref<StrumNote> receptor(int lane, int side = 1, double x = 42) {
        auto s = runtime::make<StrumNote>(x, 50, lane, side);
        s->postAddedToGroup();
        return s;
    }
    int32_t savedWidth_ = 0;
};

}  // namespace

TEST_F(StrumNoteTest, SkinFromTheChart) {
    notetest::writeSparrow(root / "assets" / "images", "ab", {{"arrowLEFT0000", 50, 50}});
    // This sheet exists, yet the skin "a" below still falls back to the default: a name of one
    // character is refused for its length, not for a missing file.
    notetest::writeSparrow(root / "assets" / "images", "a", {{"arrowLEFT0000", 60, 60}});
    const struct {
        Dynamic skin;
        const char* used;
    } cases[] = {{Dynamic(), "NOTE_assets"}, {Dynamic(""), "NOTE_assets"}, {Dynamic("a"), "NOTE_assets"},
                 {Dynamic("ab"), "ab"}};
    for (const auto& c : cases) {
        // Has to be set before the receptor is made, because the constructor reads the skin from
        // the chart.
        PlayState::SONG.rec().set("arrowSkin", c.skin);
        auto s = runtime::make<StrumNote>(0, 0, 0, 0);
        EXPECT_EQ(s->texture, Dynamic(c.used)) << c.used;
        EXPECT_TRUE(s->currentAnimation().empty());  // the creator plays the first state
        EXPECT_EQ(s->scrollFactor->x, 0);
        EXPECT_EQ(s->shader(), s->colorSwap->shader.get());
    }
}

TEST_F(StrumNoteTest, PlacedAtItsLaneAndSide) {
    // With x 42, lane 0 on side 0 lands at 92. This one is 864 further right: half the screen,
    // 640, for side 1, and two lanes of 112.
    EXPECT_EQ(receptor(2, 1)->x, 956);
    EXPECT_EQ(receptor(0, 0)->x, 92);
    auto r = receptor(3, 0);
    EXPECT_EQ(r->ID, 3);
    EXPECT_EQ(r->currentAnimation(), "static");
    EXPECT_EQ(r->width, 70);
}

TEST_F(StrumNoteTest, StatesAndTints) {
    // Only lane 2 has a tint, so reading another lane's row would show as 0. Hue is divided by 360
    // and the other two by 100: 90, 50 and -20 become 0.25, 0.5 and -0.2.
    ClientPrefs::arrowHSV = runtime::parseJson("[[0,0,0],[0,0,0],[90,50,-20],[0,0,0]]");
    auto r = receptor(2);
    r->playAnim("pressed");
    EXPECT_EQ(r->currentAnimation(), "pressed");
    EXPECT_EQ(r->colorSwap->hue, 0.25);
    EXPECT_EQ(r->colorSwap->saturation, 0.5);
    EXPECT_EQ(r->colorSwap->brightness, -0.2);
    EXPECT_EQ(r->frameWidth, 90);
    r->playAnim("static");
    EXPECT_EQ(r->colorSwap->hue, 0);
    EXPECT_EQ(r->colorSwap->saturation, 0);
    EXPECT_EQ(r->colorSwap->brightness, 0);
    r->playAnim("confirm", true);
    EXPECT_EQ(r->frameWidth, 120);
    EXPECT_EQ(r->origin->x, 60);  // centred on the larger frame
    EXPECT_EQ(r->colorSwap->hue, 0.25);
    // A lane without a row keeps the tint it has.
    auto outside = runtime::make<StrumNote>(0, 0, 7, 0);
    // There are four rows, so lane 7 finds none and the hue set by hand must survive. The frames
    // wrap round instead: 7 modulo 4 is 3.
    outside->colorSwap->set_hue(0.9);
    outside->playAnim("pressed");
    EXPECT_EQ(outside->colorSwap->hue, 0.9);
    EXPECT_EQ(outside->currentAnimation(), "pressed");  // lane 7 plays lane 3's frames
}

TEST_F(StrumNoteTest, TimedConfirmReturnsToStatic) {
    auto r = receptor(1);
    r->playAnim("confirm", true);
    // 0.25 and 0.125 are exact in binary, so two updates bring the timer to exactly 0 and the
    // equality checks hold.
    r->resetAnim = 0.25;
    r->update(0.125);
    EXPECT_EQ(r->resetAnim, 0.125);
    EXPECT_EQ(r->currentAnimation(), "confirm");
    r->update(0.125);
    EXPECT_EQ(r->resetAnim, 0);
    EXPECT_EQ(r->currentAnimation(), "static");
    // Without a timer a confirm stays.
    r->playAnim("confirm", true);
    for (int i = 0; i < 10; ++i) r->update(0.1);
    EXPECT_EQ(r->currentAnimation(), "confirm");
}

TEST_F(StrumNoteTest, ANewSkinKeepsTheState) {
    notetest::writeSparrow(root / "assets" / "images", "big",
                           {{"arrowDOWN0000", 200, 200}, {"down confirm0000", 240, 240}});
    auto r = receptor(1);
    r->playAnim("confirm", true);
    // Kept to compare identity: setting the skin already in use must not reload the frames, while
    // a new name must replace them.
    const auto* frames = r->frames.get();
    r->set_texture(Dynamic("NOTE_assets"));
    EXPECT_EQ(r->frames.get(), frames);
    runtime::Reflect::setProperty(Dynamic(r), "texture", Dynamic("big"));
    EXPECT_NE(r->frames.get(), frames);
    EXPECT_EQ(r->currentAnimation(), "confirm");
    // 240 is the confirm frame of the new sheet; its static frame is 200 wide. So the state was
    // played again from the new frames.
    EXPECT_EQ(r->frameWidth, 240);
    // A skin found nowhere: nothing raised, playing only resets the tint.
    EXPECT_NO_THROW(r->set_texture(Dynamic("missing")));
    EXPECT_NO_THROW(r->playAnim("pressed"));
    EXPECT_NO_THROW(r->update(0.1));
}

TEST_F(StrumNoteTest, PixelStageGrid) {
    PlayState::isPixelStage = true;
    auto r = receptor(2);
    EXPECT_EQ(r->width, 102);
    EXPECT_FALSE(r->antialiasing);
    EXPECT_EQ(r->animation->get_curAnim()->frames->at(0), 2);
    r->playAnim("confirm", true);
    // The sheet is a grid of four columns, and a lane's frames sit in its own column: for lane 2,
    // 2 + 3 × 4 = 14 and 2 + 4 × 4 = 18.
    EXPECT_EQ(*r->animation->get_curAnim()->frames, (lumen::LumFrameIndices{14, 18}));
    r->origin->set(1, 1);
    r->update(0.01);
    EXPECT_EQ(r->origin->x, 1);  // not re-centred on pixel stages
}
