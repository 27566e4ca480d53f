// The animated check box on screen: built straight into its resting pose, one move per change
// of value, a reversal mid-move, and following its label's place and alpha.

#include <gtest/gtest.h>

#include <string>

#include "SubScreenWindow.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "source/CheckboxThingie.hpp"

namespace {

std::string anim(CheckboxThingie& box) { return box.animation->get_name().value_or(""); }

class CheckBox : public chgtest::SubScreenWindow {
protected:
    CheckboxThingie* make(double x, double y, bool checked) {
        auto box = runtime::make<CheckboxThingie>(x, y, checked);
        menu->add(box.get());
        return box.get();
    }
};

TEST_F(CheckBox, StartsAtRestInItsValuesPose) {
    struct Case {
        bool checked;
        const char* pose;
        double ox, oy;
    } cases[] = {{true, "checked", 3, 12}, {false, "unchecked", 0, 2}};
    for (const Case& c : cases) {
        CheckboxThingie* box = make(100, 100, c.checked);
        EXPECT_EQ(anim(*box), c.pose);
        EXPECT_EQ(box->daValue, c.checked);
        EXPECT_DOUBLE_EQ(box->offset->x, c.ox);
        EXPECT_DOUBLE_EQ(box->offset->y, c.oy);
        EXPECT_GT(box->width, 0);
    }
}

TEST_F(CheckBox, MovesOncePerChangeAndReversesMidMove) {
    CheckboxThingie* box = make(300, 200, false);
    frame();
    box->set_daValue(true);
    EXPECT_EQ(anim(*box), "checking");
    settle(4);  // past the first frame of 24 a second
    const int32_t reached = box->animation->get_curAnim()->curFrame;
    EXPECT_GT(reached, 0);
    box->set_daValue(true);  // the same value: the move is not restarted
    EXPECT_EQ(anim(*box), "checking");
    EXPECT_EQ(box->animation->get_curAnim()->curFrame, reached);

    box->set_daValue(false);  // mid-move: back at once, from the first frame
    EXPECT_EQ(anim(*box), "unchecking");
    EXPECT_EQ(box->animation->get_curAnim()->curFrame, 0);
    EXPECT_DOUBLE_EQ(box->offset->x, 25);
    EXPECT_DOUBLE_EQ(box->offset->y, 28);
    settle(60);
    EXPECT_EQ(anim(*box), "unchecked");

    // Drawn: the box shows something other than the white behind it.
    auto shot = this->shot();
    int marked = 0;
    for (double y = box->y; y < box->y + box->height; y += 4)
        for (double x = box->x; x < box->x + box->width; x += 4)
            if (chgtest::channel(at(*shot, x, y), 8) < 200) ++marked;
    EXPECT_GT(marked, 5);
}

TEST_F(CheckBox, FollowsItsTrackerAndCopiesItsAlphaWhenAsked) {
    auto label = runtime::make<lumen::LumSprite>(400, 300);
    label->makeGraphic(10, 10, int32_t(0xFF000000));
    menu->add(label.get());
    label->set_alpha(0.4);

    CheckboxThingie* still = make(50, 60, false);
    CheckboxThingie* follower = make(50, 60, false);
    follower->sprTracker = label;
    follower->offsetX = -32;
    follower->offsetY = -120;
    CheckboxThingie* ownAlpha = make(50, 60, false);
    ownAlpha->sprTracker = label;
    ownAlpha->copyAlpha = false;
    frame();
    EXPECT_DOUBLE_EQ(still->x, 50);
    EXPECT_DOUBLE_EQ(still->y, 60);
    EXPECT_DOUBLE_EQ(follower->x, 400 - 130 - 32);
    EXPECT_DOUBLE_EQ(follower->y, 300 + 30 - 120);
    EXPECT_DOUBLE_EQ(follower->alpha, 0.4);
    EXPECT_DOUBLE_EQ(ownAlpha->alpha, 1);
}

}  // namespace
