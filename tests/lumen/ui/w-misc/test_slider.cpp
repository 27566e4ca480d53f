// The slider in a running game: it follows its bound property, writes it when dragged,
// rounds its value label, fades and sounds on hover and press, and moves as one.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lumen/addons/ui/LumSlider.hpp"
#include "lumen/addons/ui/LumUISlider.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassInfo.hpp"
#include "support/AllocationCounter.hpp"
#include "runtime/Reflect.hpp"
#include "lumen/ui/w-misc/SliderHarness.hpp"

using lumen::LumG;
using lumen::LumSlider;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// The track of a default slider at (100, 200): x 107..207, y 218..233 on screen.
constexpr double kLeft = 107;
constexpr double kTop = 218;

class Slider : public wmisc_test::SliderHarness {
protected:
    void SetUp() override {
        SliderHarness::SetUp();
        if (HasFatalFailure()) return;
        bound = Dynamic::record({{"level", Dynamic(0.0)}});
        slider = make<LumSlider>(bound, "level", 100, 200, 0, 10);
        slider->callback = [this](double f) { reported.push_back(f); };
        game->_state->add(slider.get());
        moveTo(0, 0);
    }
    void TearDown() override {
        slider = nullptr;
        SliderHarness::TearDown();
    }
    double level() const { return runtime::Reflect::getProperty(bound, "level").toFloat(); }
    void setLevel(double v) { runtime::Reflect::setProperty(bound, "level", Dynamic(v)); }
    double handleOffset() const { return slider->handle->x - kLeft; }

    Dynamic bound;
    Ref<LumSlider> slider;
    std::vector<double> reported;
};

TEST_F(Slider, BuildsItsTrackHandleAndLabels) {
    EXPECT_EQ(slider->decimals, 1);
    EXPECT_EQ(slider->offset->x, 7);
    EXPECT_EQ(slider->offset->y, 18);
    ASSERT_TRUE(slider->_bounds);
    EXPECT_EQ(slider->_bounds->x, kLeft);
    EXPECT_EQ(slider->_bounds->y, kTop);
    EXPECT_EQ(slider->_bounds->width, 100);
    EXPECT_EQ(slider->_bounds->height, 15);

    // Drawing order, and where each member stands.
    const std::vector<lumen::LumSprite*> order = {slider->body.get(),      slider->handle.get(),
                                                  slider->nameLabel.get(), slider->valueLabel.get(),
                                                  slider->minLabel.get(),  slider->maxLabel.get()};
    ASSERT_EQ(slider->_sprites->size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ((*slider->_sprites)[i].get(), order[i]) << i;
    EXPECT_EQ(slider->body->x, kLeft);
    EXPECT_EQ(slider->handle->x, kLeft);
    EXPECT_EQ(slider->nameLabel->y, 200);
    EXPECT_EQ(slider->nameLabel->text, "level");
    EXPECT_EQ(slider->valueLabel->y, 200 + 18 + 15 + 3);
    EXPECT_EQ(slider->minLabel->x, kLeft - 50);
    EXPECT_EQ(slider->maxLabel->x, kLeft + 100 - 50);
    EXPECT_EQ(slider->minLabel->text, "0");
    EXPECT_EQ(slider->maxLabel->text, "10");
    EXPECT_EQ(slider->handle->get_width(), 3);

    // The track is transparent with a 3-pixel black line across its middle.
    Ref<platform::BitmapData> px = slider->body->get_pixels();
    ASSERT_TRUE(px);
    EXPECT_EQ(px->getPixel32(50, 0) >> 24, 0u);
    EXPECT_EQ(px->getPixel32(50, 14) >> 24, 0u);
    EXPECT_EQ(px->getPixel32(50, 7), 0xFF000000u);
    EXPECT_EQ(slider->handle->get_pixels()->getPixel32(1, 7), 0xFF828282u);

    // Equal sliders share one track graphic under its key.
    auto twin = make<LumSlider>(bound, "level");
    lumen::LumGraphic* cached = LumG::bitmap->get("slider:W=100H=15C=0xFF000000T=3");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(slider->body->graphic.get(), cached);
    EXPECT_EQ(twin->body->graphic.get(), cached);
    auto red = make<LumSlider>(bound, "level", 0, 0, 0, 10, 60, 9, 2, int32_t(0xFFFF0000));
    EXPECT_NE(LumG::bitmap->get("slider:W=60H=9C=0xFFFF0000T=2"), nullptr);
    EXPECT_NE(red->body->graphic.get(), cached);
}

TEST_F(Slider, DecimalsComeFromTheBounds) {
    const struct {
        double min, max;
        int decimals;
    } cases[] = {{0, 10, 1}, {0.5, 3, 2}, {0, 0.25, 3}, {-1.125, 4, 4}, {100, 200, 1}};
    for (const auto& c : cases) {
        auto s = make<LumSlider>(bound, "level", 0, 0, c.min, c.max);
        EXPECT_EQ(s->decimals, c.decimals) << c.min << ".." << c.max;
    }
}

TEST_F(Slider, HandleFollowsThePropertyWithoutWritingItBack) {
    const struct {
        double level;
        double offset;
        const char* shown;
    } cases[] = {{5, 48.5, "5"}, {2.25, 21.825, "2.3"}, {3, 29.1, "3"}, {10, 97, "10"},
                 {20, 100, "20"}, {-5, 0, "-5"}, {0.1, 0.97, "0.1"}};
    for (const auto& c : cases) {
        setLevel(c.level);
        step();
        EXPECT_NEAR(handleOffset(), c.offset, 1e-9) << c.level;
        EXPECT_EQ(slider->value, c.level);
        EXPECT_EQ(slider->valueLabel->text, c.shown) << c.level;
        // Showing a value that code set neither reports nor rewrites it (not even clamped).
        step();
        EXPECT_EQ(level(), c.level);
    }
    EXPECT_TRUE(reported.empty());
}

TEST_F(Slider, DraggingWritesThePropertyAndReportsOncePerMove) {
    // Hovering alone changes nothing.
    moveTo(kLeft + 30, kTop + 5);
    step();
    EXPECT_EQ(level(), 0);
    EXPECT_TRUE(reported.empty());

    press();
    step();
    EXPECT_NEAR(handleOffset(), 30, 1e-9);
    EXPECT_NEAR(level(), 10 * 30.0 / 97, 1e-9);
    ASSERT_EQ(reported.size(), 1u) << "once per frame, though the frame tests twice";
    EXPECT_NEAR(reported[0], 30.0 / 97, 1e-12);

    // Holding still reports nothing more.
    step();
    EXPECT_EQ(reported.size(), 1u);

    // To the far end: 97 pixels along is the whole way, and so is anything beyond.
    for (double along : {97.0, 100.0}) {
        moveTo(kLeft + along, kTop + 5);
        step();
        EXPECT_EQ(level(), 10) << along;
        EXPECT_EQ(slider->get_relativePos(), 1) << along;
    }
    EXPECT_EQ(reported.back(), 1);
    const size_t afterEnd = reported.size();
    step();
    EXPECT_EQ(reported.size(), afterEnd);

    // Leaving the track while held stops the drag.
    moveTo(kLeft + 50, kTop + 40);
    step();
    EXPECT_EQ(level(), 10);
    release();
    step();
    EXPECT_EQ(level(), 10);
    EXPECT_NEAR(handleOffset(), 97, 1e-9);
}

TEST_F(Slider, WithoutSetVariableOnlyTheCallbackHears) {
    slider->setVariable = false;
    setLevel(5);
    step();
    moveTo(kLeft + 20, kTop + 2);
    press();
    step();
    EXPECT_EQ(level(), 5);
    ASSERT_FALSE(reported.empty());
    EXPECT_NEAR(reported.back(), 20.0 / 97, 1e-12);
    EXPECT_NEAR(handleOffset(), 48.5, 1e-9) << "the handle goes back to the unchanged property";
    // Held in place, the callback keeps hearing the place under the mouse, never the old one.
    step();
    step();
    for (double f : reported) EXPECT_NEAR(f, 20.0 / 97, 1e-12);
}

TEST_F(Slider, HoverFadesAndSounds) {
    slider->hoverSound = file("short.ogg");
    slider->clickSound = file("tone.ogg");
    EXPECT_EQ(slider->alpha, 1);

    moveTo(kLeft + 10, kTop + 1);
    step();
    EXPECT_DOUBLE_EQ(slider->alpha, 0.5);
    EXPECT_DOUBLE_EQ(slider->handle->alpha, 0.5);
    EXPECT_EQ(playing(), 1) << "the hover sound, once";
    step();
    step();
    EXPECT_EQ(playing(), 1);

    // A press plays the click once; holding does not repeat it.
    press();
    step();
    EXPECT_EQ(playing(), 2);
    step();
    EXPECT_EQ(playing(), 2);
    // Released outside the track: the click is not re-armed yet.
    moveTo(kLeft + 10, kTop + 100);
    step();
    EXPECT_DOUBLE_EQ(slider->alpha, 1);
    release();
    step();
    moveTo(kLeft + 10, kTop + 1);
    press();
    step();
    EXPECT_EQ(playing(), 3) << "the hover sound again, but no click";
    release();
    step();  // over the track, not pressed: re-armed
    press();
    step();
    EXPECT_EQ(playing(), 4);

    // With hoverAlpha 1 the slider's alpha is never touched.
    slider->hoverAlpha = 1;
    slider->set_alpha(0.7);
    moveTo(0, 0);
    step();
    moveTo(kLeft + 10, kTop + 1);
    step();
    EXPECT_DOUBLE_EQ(slider->alpha, 0.7);
}

TEST_F(Slider, MovesAsOne) {
    slider->set_x(300);
    slider->set_y(50);
    EXPECT_EQ(slider->body->x, 307);
    EXPECT_EQ(slider->handle->y, 68);
    EXPECT_EQ(slider->maxLabel->x, 307 + 100 - 50);
    EXPECT_EQ(slider->_bounds->x, 307);
    EXPECT_EQ(slider->_bounds->y, 68);
    // The drag now happens at the new place.
    moveTo(307 + 97, 70);
    press();
    step();
    EXPECT_EQ(level(), 10);
}

TEST_F(Slider, BindingsThatCannotBeRead) {
    // A name whose test read fails is dropped and the caption stays empty (a destroyed group
    // raises on every read of its length).
    auto gone = make<lumen::LumSpriteGroup>();
    gone->destroy();
    auto orphan = make<LumSlider>(Dynamic::instance(gone.get()), "length");
    EXPECT_FALSE(orphan->varString);
    EXPECT_EQ(orphan->nameLabel->text, "");
    game->_state->add(orphan.get());
    // A name the object lacks is kept; the value just never refreshes from it.
    auto missing = make<LumSlider>(bound, "nothing");
    ASSERT_TRUE(missing->varString);
    EXPECT_EQ(*missing->varString, "nothing");
    game->_state->add(missing.get());
    // A property that cannot be written: dragging leaves the object as it was.
    auto sprite = make<lumen::LumSprite>();
    auto readOnly = make<LumSlider>(Dynamic::instance(sprite.get()), "numFramesXYZ");
    game->_state->add(readOnly.get());
    moveTo(7 + 40, 18 + 3);
    press();
    EXPECT_NO_THROW(step());
    EXPECT_NEAR(missing->get_relativePos(), 40.0 / 97, 1e-12);
}

TEST_F(Slider, EqualBoundsKeepTheHandleOnTheTrack) {
    auto flat = make<LumSlider>(bound, "level", 0, 0, 4, 4);
    game->_state->add(flat.get());
    setLevel(4);
    step();
    EXPECT_EQ(flat->handle->x, 7);
    EXPECT_EQ(flat->valueLabel->text, "4");
    // A track no wider than its handle has nowhere to go either.
    auto narrow = make<LumSlider>(bound, "level", 0, 100, 0, 10, 3, 15, 3);
    game->_state->add(narrow.get());
    moveTo(8, 120);
    press();
    step();
    EXPECT_EQ(narrow->get_relativePos(), 0);
    EXPECT_FALSE(std::isnan(narrow->handle->x));
}

TEST_F(Slider, BindsToAPropertyOfAnObject) {
    auto target = make<lumen::LumSprite>(0, 0);
    auto s = make<LumSlider>(Dynamic::instance(target.get()), "alpha", 0, 300, 0, 1);
    game->_state->add(s.get());
    target->set_alpha(0.25);
    step();
    EXPECT_NEAR(s->handle->x - 7, 24.25, 1e-9);
    EXPECT_EQ(s->valueLabel->text, "0.3") << "bounds 0 and 1 show one decimal";
    moveTo(7 + 97, 318 + 2);
    press();
    step();
    EXPECT_DOUBLE_EQ(target->alpha, 1);
}

TEST_F(Slider, SetTextsAndDestroy) {
    slider->setTexts(std::string("Volume"), false, std::nullopt, std::string("max"), 12);
    EXPECT_EQ(slider->nameLabel->text, "Volume");
    EXPECT_TRUE(slider->nameLabel->visible);
    EXPECT_FALSE(slider->minLabel->visible);
    EXPECT_TRUE(slider->maxLabel->visible);
    EXPECT_EQ(slider->maxLabel->text, "max");
    EXPECT_FALSE(slider->valueLabel->visible);
    for (lumen::LumText* t : {slider->nameLabel.get(), slider->valueLabel.get(), slider->minLabel.get(),
                              slider->maxLabel.get()})
        EXPECT_EQ(t->get_size(), 12);

    Ref<lumen::LumRect> bounds = slider->_bounds;
    slider->destroy();
    EXPECT_FALSE(slider->body);
    EXPECT_FALSE(slider->valueLabel);
    EXPECT_FALSE(slider->_bounds);
    EXPECT_TRUE(slider->_object.isNull());
    EXPECT_TRUE(bounds->_inPool);
}

TEST_F(Slider, UISliderIsAWidgetThatReportsNothingOfItsOwn) {
    auto ui = make<lumen::LumUISlider>(bound, "level", 0, 400);
    EXPECT_TRUE(ui->broadcastToLumUI);
    EXPECT_FALSE(ui->name);
    EXPECT_EQ(lumen::LumUISlider::CHANGE_EVENT, "change_slider");
    game->_state->add(ui.get());
    moveTo(7 + 50, 418 + 2);
    press();
    step();
    EXPECT_NEAR(level(), 500.0 / 97, 1e-9);

    // By name, as a layout or a script makes one.
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.addons.ui.LumUISlider");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->superClass()->name(), "lumen.addons.ui.LumSlider");
    std::vector<Dynamic> args = {bound, Dynamic("level"), Dynamic(10.0), Dynamic(20.0), Dynamic(0.5), Dynamic(3.0)};
    Dynamic made = runtime::Type::createInstance(cls, runtime::Args(args.data(), args.size()));
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(runtime::Reflect::getProperty(made, "decimals").toInt(), 2);
    EXPECT_EQ(runtime::Reflect::getProperty(made, "varString").toString(), "level");
    EXPECT_EQ(runtime::Reflect::getProperty(made, "expectedPos").toFloat(), 17);
    runtime::Reflect::setProperty(made, "varString", Dynamic());
    EXPECT_TRUE(runtime::Reflect::getProperty(made, "varString").isNull());
    EXPECT_EQ(runtime::Reflect::field(Dynamic::classValue(cls), "CHANGE_EVENT").toString(), "change_slider");

    // A script's callback hears the fraction, and the property set again by name is written.
    runtime::Reflect::setProperty(made, "varString", Dynamic("level"));
    std::vector<double> heard;
    runtime::Reflect::setField(made, "callback", Dynamic::function([&](runtime::Args a) {
                                   heard.push_back(a.empty() ? -1 : a[0].toFloat());
                                   return Dynamic();
                               }));
    game->_state->add(made.as<LumSlider>());
    moveTo(17 + 97, 38 + 2);  // the far end of its track, at (17, 38)
    step();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], 1);
    EXPECT_EQ(level(), 3);
}

}  // namespace

namespace {

TEST_F(Slider, TheHoverSoundIsHeardOncePerEntry) {
    soundtest::WaveOutput wave("slider");
    SOUNDTEST_REQUIRE_WAVE(wave);
    slider->hoverSound = file("short.ogg");
    moveTo(kLeft + 10, kTop + 1);
    step();
    run(400);
    step();  // still over the track: no second sound
    run(300);
    moveTo(0, 0);
    step();
    run(100);
    moveTo(kLeft + 12, kTop + 2);
    step();
    run(400);
    platform::SoundDevice::close();
    const soundtest::Mix m = soundtest::readWave(wave.file);
    ASSERT_TRUE(m.ok());
    const auto seg = soundtest::segments(m, 4800);
    ASSERT_EQ(seg.size(), 2u) << "one sound per entry into the track";
    const double ms = m.rate / 1000.0;
    for (const auto& [from, to] : seg) {
        EXPECT_NEAR((to - from) / ms, 250, 40) << "the whole quarter-second tone";
        EXPECT_GT(soundtest::peak(m.left, from, to), 0.1);
    }
    EXPECT_NEAR((seg[1].first - seg[0].first) / ms, 800, 120);
}

}  // namespace

namespace {

TEST_F(Slider, ADestroyedSliderIgnoresItsUpdates) {
    slider->destroy();
    moveTo(kLeft + 10, kTop + 1);
    press();
    EXPECT_NO_THROW(slider->update(0.016));
    EXPECT_NO_THROW(slider->setTexts(std::string("x")));
    EXPECT_EQ(level(), 0);
}

}  // namespace

namespace {

TEST_F(Slider, SteadyFramesAllocateNothing) {
    setLevel(4);
    moveTo(kLeft + 30, kTop + 4);  // hovered, not pressed
    for (int i = 0; i < 5; ++i) step();
    long allocations = 0;
    {
        bmtest::AllocationScope scope;
        for (int i = 0; i < 50; ++i) slider->update(1.0 / 60);
        allocations = scope.allocations();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(slider->valueLabel->text, "4");
}

}  // namespace
