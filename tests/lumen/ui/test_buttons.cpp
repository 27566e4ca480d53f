// Text and sprite buttons and the button base without a window: labels, their place and
// alpha per status, the own input cell and the events.

#include <gtest/gtest.h>

#include "lumen/math/LumPoint.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/text/LumTextAlign.hpp"
#include "lumen/text/text_fixture.hpp"
#include "lumen/ui/LumButton.hpp"
#include "lumen/ui/LumSpriteButton.hpp"
#include "platform/TextField.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumButton;
using lumen::LumSpriteButton;
using lumen::LumText;
using lumen::LumTypedButton;
using runtime::make;

namespace {

// These tests drive buttons by calling their handlers and setters directly and reading back the
// results; no mouse event or frame is involved. The handlers change a button's status and input
// cell together and fire its callbacks, while the label follows in two steps: a status change
// resets its alpha, and placing the button moves it. The text fixture supplies the ink helpers
// that look at rendered label pixels.
class Buttons : public text_test::TextTest {};

TEST_F(Buttons, ANewButtonIsNormalAndReleased) {
    auto b = make<LumTypedButton>(5, 6);
    EXPECT_EQ(b->status, LumTypedButton::NORMAL);
    EXPECT_TRUE(b->get_released());
    // All three getters must be false at once, since a fresh cell is released without having just
    // been released.
    EXPECT_FALSE(b->get_pressed() || b->get_justPressed() || b->get_justReleased());
    EXPECT_EQ(b->frameWidth, 80);
    EXPECT_EQ(b->frameHeight, 20);
    EXPECT_EQ(b->numFrames, 3);
    EXPECT_EQ(b->scrollFactor->x, 0);
    EXPECT_EQ(b->scrollFactor->y, 0);
}

TEST_F(Buttons, HandlersMoveStatusCellAndEvents) {
    std::string log;
    // The function given to the constructor is the up callback. The log is declared before the
    // button because all the callbacks write to it by reference.
    auto b = make<LumTypedButton>(0, 0, [&] { log += "up "; });
    b->onDown->callback = [&] { log += "down "; };
    b->onOut->callback = [&] { log += "out "; };
    b->onDownHandler();
    EXPECT_EQ(b->status, LumTypedButton::PRESSED);
    EXPECT_TRUE(b->get_justPressed());
    b->onUpHandler();
    // A release leaves the button highlighted, not normal, because the pointer still counts as
    // being over it until the out handler runs.
    EXPECT_EQ(b->status, LumTypedButton::HIGHLIGHT);
    EXPECT_TRUE(b->get_justReleased());
    b->onOutHandler();
    EXPECT_EQ(b->status, LumTypedButton::NORMAL);
    EXPECT_EQ(log, "down up out ");
    // The stage's release only counts for a pressed button (the window tests show the rest).
    b->onUpEventListener();
    EXPECT_EQ(log, "down up out ");
}

TEST_F(Buttons, TextButtonLabel) {
    auto b = make<LumButton>(10, 20, std::string("Save"));
    LumText* t = b->textLabel();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x, 10);
    // The label sits 3 pixels below the button's top in NORMAL: 20 + 3 = 23.
    EXPECT_EQ(t->y, 23);
    EXPECT_EQ(t->get_fieldWidth(), 80);
    EXPECT_EQ(t->get_size(), 8);
    EXPECT_EQ(t->get_alignment(), lumen::LumTextAlign::CENTER);
    EXPECT_DOUBLE_EQ(t->alpha, 0.8);
    EXPECT_EQ(b->get_text(), "Save");
    // The label's ink is dark grey and centred in its 80 pixels.
    const text_test::Ink ink = text_test::inkOfColor(pixels(*t), 0x333333, 64);
    ASSERT_TRUE(ink.any());
    EXPECT_NEAR(ink.centreX(), 40, 3);

    b->set_alpha(0.5);
    // The label's alpha is the button's alpha times a factor for the status: 0.5 * 0.8 = 0.4, 0.5
    // * 1 = 0.5 and 0.5 * 0.5 = 0.25. PRESSED must stay last, as the placement check after the
    // loop relies on that status.
    const std::pair<int, double> alphas[] = {{LumTypedButton::NORMAL, 0.4}, {LumTypedButton::HIGHLIGHT, 0.5},
                                             {LumTypedButton::PRESSED, 0.25}};
    for (auto [status, alpha] : alphas) {
        b->set_status(status);
        EXPECT_DOUBLE_EQ(t->alpha, alpha);
        EXPECT_EQ(t->y, 23);  // a status alone does not move the label
    }
    // Setting x places the label again, now with the offset of the current status: 20 + 4 = 24.
    b->set_x(100);
    EXPECT_EQ(t->y, 24);  // placed for PRESSED

    // Without a text no label is made, and the first set_text creates one, already placed for
    // NORMAL.
    auto empty = make<LumButton>(10, 20);
    EXPECT_EQ(empty->label.get(), nullptr);
    EXPECT_EQ(empty->get_text(), std::nullopt);
    empty->set_text(std::string("Later"));
    ASSERT_NE(empty->textLabel(), nullptr);
    EXPECT_EQ(empty->textLabel()->y, 23);
}

TEST_F(Buttons, SpriteButtonLabels) {
    auto sprite = make<lumen::LumSprite>();
    auto b = make<LumSpriteButton>(0, 0, sprite);
    EXPECT_EQ(b->label.get(), sprite.get());
    // With the button at (0, 0) the label's position is the bare NORMAL offset, -1 across and 4
    // down.
    EXPECT_EQ(sprite->x, -1);
    EXPECT_EQ(sprite->y, 4);
    // The label takes the button's scroll factor by value, whenever the button places it, and
    // holds nothing of the button.
    EXPECT_EQ(sprite->scrollFactor->x, 0);
    EXPECT_EQ(sprite->scrollFactor->y, 0);
    // Changing the factor in place does not tell the label; the set_x that follows copies it over.
    b->scrollFactor->set(0.5, 2);
    b->set_x(3);
    EXPECT_EQ(sprite->scrollFactor->x, 0.5);
    EXPECT_EQ(sprite->scrollFactor->y, 2);
    // The local reference is the only one, so the label does not keep its button alive.
    EXPECT_EQ(b->refCount(), 1);

    auto t = make<LumSpriteButton>();
    // The call returns the button itself, and a null text leaves it without a label.
    EXPECT_EQ(t->createTextLabel(std::nullopt), t.get());
    EXPECT_EQ(t->label.get(), nullptr);
    EXPECT_EQ(t->createTextLabel(std::string("Go")), t.get());
    ASSERT_NE(t->label.get(), nullptr);
    EXPECT_EQ(t->label->frameWidth, 80);
    EXPECT_TRUE(text_test::inkOfColor(*t->label->graphic->bitmap, 0x333333, 64).any());
}

TEST_F(Buttons, ScriptsMakeButtonsByName) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.ui.LumButton");
    ASSERT_NE(c, nullptr);
    std::vector<runtime::Dynamic> args{1.0, 2.0, runtime::Dynamic("Hi")};
    // The arguments are handed over as a pointer and a size, so the vector has to stay alive
    // during the call.
    runtime::Dynamic d = runtime::Type::createInstance(c, runtime::Args(args.data(), args.size()));
    EXPECT_EQ(runtime::Reflect::getProperty(d, "text").toString(), "Hi");
    EXPECT_EQ(runtime::Reflect::field(runtime::Dynamic::classValue(c), "PRESSED").toInt(), 2);
    EXPECT_NE(runtime::Type::resolveClass("lumen.ui.LumSpriteButton"), nullptr);
}

}  // namespace
