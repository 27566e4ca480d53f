// The typed button without a window: label placement and rounding, the toggle label's
// setter, style copies, and access by name.

#include <gtest/gtest.h>

#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/text_fixture.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumUIText;
using lumen::LumUITypedButton;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// No events are pushed here: the tests call the button's methods and read the result straight
// away.
class TypedButton : public text_test::TextTest {};

TEST_F(TypedButton, LabelPositionsAreRoundedFromTheCentreOffset) {
    // Halves round upwards, also below zero: 10 + 2.5 = 12.5 becomes 13, and -3 + 2.5 = -0.5
    // becomes 0, not -1. Without rounding, 10.2 + 2.5 stays 12.7.
    struct Case {
        double x;
        bool round;
        double expected;
    } cases[] = {{10, true, 13}, {10.2, true, 13}, {10.2, false, 12.7}, {-3, true, 0}};
    for (const Case& c : cases) {
        auto b = make<LumUITypedButton>();
        auto t = make<LumUIText>(0, 0, 80, std::string("x"));
        b->set_label(t.get());
        b->round_labels = c.round;
        b->setCenterLabelOffset(2.5, 0);
        // Moving the button places the label at once, before an update. Label, rounding flag and
        // offset are set first so that this move uses them.
        b->set_x(c.x);
        EXPECT_NEAR(t->x, c.expected, 1e-9) << c.x;
        b->scrollFactor->set(0.5, 0.25);
        b->update(0);
        EXPECT_NEAR(t->x, c.expected, 1e-9) << c.x;
        // Taken by value each update: the label holds nothing of the button.
        EXPECT_EQ(t->scrollFactor->x, 0.5);
        EXPECT_EQ(t->scrollFactor->y, 0.25);
        EXPECT_EQ(b->refCount(), 1);
    }
}

TEST_F(TypedButton, ToggleLabelNeedsALabel) {
    auto b = make<LumUITypedButton>();
    auto t = make<LumUIText>(0, 0, 80, std::string("x"));
    // The order of calls matters: a button without a normal label refuses a toggle label,
    // answering null and storing nothing.
    EXPECT_EQ(b->set_toggle_label(t.get()), nullptr);
    EXPECT_EQ(b->toggle_label, nullptr);
}

TEST_F(TypedButton, NewButtonDefaults) {
    auto b = make<LumUITypedButton>();
    EXPECT_EQ(b->statusAnimations.size(), 6u);
    EXPECT_EQ(b->statusAnimations[4], "highlight_toggled");
    EXPECT_EQ(b->labelAlphas, (std::vector<double>{1.0, 1.0, 1.0}));
    EXPECT_EQ(b->resize_ratio, -1);
    EXPECT_TRUE(b->broadcastToLumUI);
    // Being out is a state, and a new button starts in it. "Just moused out" marks the change into
    // that state, which has not happened yet.
    EXPECT_TRUE(b->get_mouseIsOut());
    EXPECT_FALSE(b->get_justMousedOut());
}

TEST_F(TypedButton, CenteringAndCopyingTheStyle) {
    auto a = make<LumUITypedButton>();
    a->loadGraphicSlice9(std::nullopt, 100, 30);
    auto t = make<LumUIText>(0, 0, 60, std::string("x"));
    a->set_label(t.get());
    // Centres the 60 wide label on the 100 wide button: (100 - 60) / 2 = 20. Graphic and label
    // both have to be there beforehand, since their sizes enter the result.
    a->autoCenterLabel();
    const Ref<lumen::LumPoint> c = a->getCenterLabelOffset();
    EXPECT_EQ(c->x, 20);
    EXPECT_NEAR(c->y, (30 - t->get_height()) * 0.5, 1e-9);
    // Hands the point back to its pool, so its coordinates are read before this and not
    // afterwards.
    c->put();

    a->down_color = 0xFF00FFu;
    a->over_visible = false;
    a->labelOffsets[2]->set(3, 4);
    a->labelAlphas = {0.5, 0.6, 0.7};
    auto b = make<LumUITypedButton>();
    // The target has neither graphic nor label. Colours, visibilities, offsets, alphas and the
    // centre offset carry over all the same, the last being the 20 worked out above.
    b->copyStyle(a.get());
    EXPECT_EQ(b->down_color, 0xFF00FFu);
    EXPECT_FALSE(b->over_visible);
    EXPECT_EQ(b->labelOffsets[2]->x, 3);
    EXPECT_EQ(b->labelAlphas, (std::vector<double>{0.5, 0.6, 0.7}));
    EXPECT_EQ(b->_centerLabelOffset->x, 20);
}

TEST_F(TypedButton, ReachableByName) {
    const runtime::ClassInfo* info = runtime::Type::resolveClass("lumen.addons.ui.LumUITypedButton");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->superClass(), nullptr);
    EXPECT_EQ(info->superClass()->name(), "lumen.ui.LumTypedButton");
    Dynamic b = runtime::Type::createInstance(info, {});
    ASSERT_TRUE(b.isInstance());
    runtime::Reflect::setProperty(b, "has_toggle", Dynamic(true));
    runtime::Reflect::setProperty(b, "toggled", Dynamic(true));
    EXPECT_TRUE(b.as<LumUITypedButton>()->toggled);
    EXPECT_EQ(runtime::Reflect::getProperty(b, "mouseIsOut").toBool(), true);
    Dynamic none;
    // A null argument stands for the default skin, as std::nullopt does in C++, and gives the
    // default frame width of 80.
    runtime::Reflect::callMethod(b, "loadGraphicSlice9", runtime::Args(&none, 1));
    EXPECT_EQ(b.as<LumUITypedButton>()->frameWidth, 80);
    // CLICK_EVENT belongs to the class, not to an instance, so it is looked up on the class value.
    EXPECT_EQ(runtime::Reflect::field(Dynamic::classValue(info), "CLICK_EVENT").toString(), "click_button");
    for (const char* f : {"name", "params", "skipButtonUpdate", "up_toggle_color", "_slice9_assets", "_centerLabelOffset",
                          "inputOver", "round_labels"}) {
        const std::vector<std::string> fields = info->instanceFieldNames();
        EXPECT_NE(std::find(fields.begin(), fields.end(), f), fields.end()) << f;
    }
}

}  // namespace
