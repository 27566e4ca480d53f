// A display object's clipping rectangle as scripts see it: the engine's rectangle, read as a
// copy and set by assignment.

#include <gtest/gtest.h>

#include <vector>

#include "lumen/graphics/display/DisplaySprite.hpp"
#include "lumen/math/LumRect.hpp"
#include "runtime/Reflect.hpp"

using lumen::DisplayRect;
using lumen::DisplaySprite;
using lumen::LumRect;
using runtime::Dynamic;

namespace {

// Sets the rectangle through reflection and checks it through the C++ getter, so both views must
// agree on one stored value.
TEST(DisplayScrollRect, ReadsAsACopyAndSetsByAssignment) {
    const Dynamic sprite = runtime::Type::createInstance(runtime::Type::resolveClass("openfl.display.Sprite"), {});
    ASSERT_NE(sprite.as<DisplaySprite>(), nullptr);
    // A sprite without clipping reads as null, not as an empty rectangle.
    EXPECT_TRUE(runtime::Reflect::getProperty(sprite, "scrollRect").isNull());

    // Kept in a Ref because the test changes this same object after the assignment.
    runtime::Ref<LumRect> rect = runtime::make<LumRect>(1, 2, 30, 40);
    runtime::Reflect::setProperty(sprite, "scrollRect", Dynamic::instance(rect.get()));
    EXPECT_EQ(sprite.as<DisplaySprite>()->get_scrollRect(), (DisplayRect{1, 2, 30, 40}));

    // Changing the rectangle afterwards, or the copy read back, clips nothing new.
    rect->x = 99;
    // Must be a different object from the one assigned. Its width is then set to 5, and the sprite
    // still has to report 1, 2, 30, 40.
    const Dynamic copy = runtime::Reflect::getProperty(sprite, "scrollRect");
    ASSERT_NE(copy.as<LumRect>(), nullptr);
    EXPECT_NE(copy.as<LumRect>(), rect.get());
    copy.as<LumRect>()->width = 5;
    EXPECT_EQ(sprite.as<DisplaySprite>()->get_scrollRect(), (DisplayRect{1, 2, 30, 40}));

    // Assigning null removes the clipping, which the C++ getter reports as an empty optional.
    runtime::Reflect::setProperty(sprite, "scrollRect", Dynamic());
    EXPECT_FALSE(sprite.as<DisplaySprite>()->get_scrollRect().has_value());
}

TEST(DisplayScrollRect, BitmapsInheritIt) {
    const Dynamic bitmap = runtime::Type::createInstance(runtime::Type::resolveClass("openfl.display.Bitmap"), {});
    // The only Ref to this rectangle ends with the statement, so the check below relies on the
    // values the sprite took over.
    runtime::Reflect::setProperty(bitmap, "scrollRect", Dynamic::instance(runtime::make<LumRect>(0, 0, 8, 8).get()));
    EXPECT_EQ(bitmap.as<DisplaySprite>()->get_scrollRect(), (DisplayRect{0, 0, 8, 8}));
}

}  // namespace
