// Debugger text fields: one look for every debugger text, the colour's alpha as the field's
// opacity; fixSize hands its bitmap back.

#include <gtest/gtest.h>

#include "lumen/system/LumAssets.hpp"
#include "lumen/system/debug/DebuggerUtil.hpp"
#include "platform/BitmapData.hpp"
#include "platform/TextField.hpp"
#include "platform/TextFormat.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using namespace lumen;
using runtime::Dynamic;

TEST(DebuggerUtil, DefaultFieldIsWhiteTwelvePixelDebuggerTextSizedFromTheLeft) {
    runtime::Ref<platform::TextField> tf = DebuggerUtil::createTextField();
    EXPECT_EQ(tf->x, 0);
    EXPECT_EQ(tf->y, 0);
    EXPECT_FALSE(tf->multiline);
    EXPECT_FALSE(tf->get_wordWrap());
    EXPECT_TRUE(tf->get_embedFonts());
    EXPECT_FALSE(tf->selectable);
    EXPECT_EQ(tf->get_autoSize(), platform::TextFieldAutoSize::LEFT);
    EXPECT_EQ(tf->alpha, 1.0);
    runtime::Ref<platform::TextFormat> f = tf->get_defaultTextFormat();
    EXPECT_EQ(f->font, LumAssets::FONT_DEBUGGER);
    EXPECT_EQ(f->size, 12);
    EXPECT_EQ(f->color, 0xFFFFFFu);
    EXPECT_FALSE(f->bold.value_or(false));  // left at the field's default
    // Sized to its text: a longer text makes a wider field.
    tf->set_text("Tools");
    // The width must be read before the text changes, as the field resizes itself with its text.
    const double shortWidth = tf->get_width();
    tf->set_text("Tools and more tools");
    EXPECT_GT(tf->get_width(), shortWidth);
}

TEST(DebuggerUtil, ColourAlphaBecomesTheFieldsOpacity) {
    // The top byte of color over 255 is the expected opacity, and the lower three bytes are the
    // text colour: 0x80FF0000 gives 128 / 255, about 0.502, and 0xFF0000. A top byte of 0 makes
    // the field fully clear, so passing a plain 0xFFFFFF hides the text.
    struct Case {
        uint32_t color;
        uint32_t rgb;
        double alpha;
    } cases[] = {{0x00FFFFFF, 0xFFFFFF, 0.0}, {0x80FF0000, 0xFF0000, 128.0 / 255}, {0xFF00FF00, 0x00FF00, 1.0}};
    for (const Case& c : cases) {
        runtime::Ref<platform::TextField> tf = runtime::make<platform::TextField>();
        // initTextField styles a field made elsewhere and returns that same pointer; it does not
        // make a new field.
        platform::TextField* same = DebuggerUtil::initTextField(tf.get(), 3, -1, c.color, 9);
        EXPECT_EQ(same, tf.get());
        EXPECT_EQ(tf->x, 3);
        EXPECT_EQ(tf->y, -1);
        EXPECT_EQ(tf->get_defaultTextFormat()->color, c.rgb);
        EXPECT_EQ(tf->get_defaultTextFormat()->size, 9);
        EXPECT_NEAR(tf->alpha, c.alpha, 1e-9);
    }
}

TEST(DebuggerUtil, ReachedByNameWithDefaultsAndFixSizeReturnsItsArgument) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.system.debug.DebuggerUtil");
    ASSERT_NE(c, nullptr);
    const Dynamic cls = Dynamic::classValue(c);
    // Only the position is passed, so the size and colour checked below come from the defaults
    // used in calls by name.
    const Dynamic made = runtime::Reflect::callMethod(cls, "createTextField", std::vector<Dynamic>{Dynamic(4.0), Dynamic(5.0)});
    auto* tf = made.as<platform::TextField>();
    ASSERT_NE(tf, nullptr);
    EXPECT_EQ(tf->x, 4);
    EXPECT_EQ(tf->get_defaultTextFormat()->size, 12);
    EXPECT_EQ(tf->get_defaultTextFormat()->color, 0xFFFFFFu);
    // The colour travels as a signed 32-bit value: 0x80FF0000 becomes -2130771968, and its top
    // byte must still be read as alpha 128, not as a sign.
    const Dynamic again =
        runtime::Reflect::callMethod(cls, "initTextField", std::vector<Dynamic>{made, Dynamic(1.0), Dynamic(2.0), Dynamic(int32_t(0x80FF0000))});
    EXPECT_EQ(again.as<platform::TextField>(), tf);
    EXPECT_NEAR(tf->alpha, 128.0 / 255, 1e-9);

    auto bitmap = runtime::make<platform::BitmapData>(2, 2);
    // Pointers are compared, so fixSize must return the bitmap itself and not a copy. A null
    // argument comes back as null.
    EXPECT_EQ(DebuggerUtil::fixSize(bitmap.get()), bitmap.get());
    EXPECT_EQ(DebuggerUtil::fixSize(nullptr), nullptr);
    EXPECT_EQ(runtime::Reflect::callMethod(cls, "fixSize", std::vector<Dynamic>{Dynamic::instance(bitmap.get())}).as<platform::BitmapData>(),
              bitmap.get());
    // Called by name with an argument of another type, fixSize gives a null result instead of an
    // exception.
    EXPECT_TRUE(runtime::Reflect::callMethod(cls, "fixSize", std::vector<Dynamic>{Dynamic("not a bitmap")}).isNull());
}
