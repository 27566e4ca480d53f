// The display list's tree without a window: child order, moves between parents, refused
// operations, and what scripts reach by name.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/BitmapData.hpp"
#include "platform/ColorTransform.hpp"
#include "platform/DisplayBitmap.hpp"
#include "platform/DisplayGraphics.hpp"
#include "platform/DisplaySprite.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using platform::DisplaySprite;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Builds small trees of sprites in memory and checks what each operation leaves behind. The tests
// own their sprites through Refs, hand raw pointers to the tree, and read the result back as child
// lists, parent links and indexes. Sprites are compared by address, so it matters which object
// sits at an index and not just how many there are. The last test drives the same tree through
// runtime::Type and runtime::Reflect by string names, then looks at the C++ object underneath to
// see that both views agree.
Ref<DisplaySprite> sprite() { return runtime::make<DisplaySprite>(); }

// Flattens the child list to raw pointers, so a whole order can be compared in one expectation.
// The pointers own nothing: the test's Refs must still be alive when the result is used.
std::vector<DisplaySprite*> order(const DisplaySprite& parent) {
    std::vector<DisplaySprite*> out;
    for (const Ref<DisplaySprite>& c : parent.children()) out.push_back(c.get());
    return out;
}

TEST(DisplayTree, ChildrenKeepTheOrderTheyAreInsertedIn) {
    Ref<DisplaySprite> root = sprite(), a = sprite(), b = sprite(), c = sprite();
    root->addChild(a.get());
    root->addChild(b.get());
    // Index 1 lies between a at 0 and b at 1, so b shifts to 2 and the order becomes a, c, b.
    root->addChildAt(c.get(), 1);
    EXPECT_EQ(order(*root), (std::vector<DisplaySprite*>{a.get(), c.get(), b.get()}));
    EXPECT_EQ(root->getChildIndex(c.get()), 1);
    EXPECT_EQ(c->parent(), root.get());

    // Re-adding moves a child to the top; inserting it at an index moves it there.
    root->addChild(a.get());
    // The old place of a is given up first: a, c, b becomes c, b, a, with three entries and not
    // four.
    EXPECT_EQ(order(*root), (std::vector<DisplaySprite*>{c.get(), b.get(), a.get()}));
    root->addChildAt(a.get(), 0);
    EXPECT_EQ(order(*root), (std::vector<DisplaySprite*>{a.get(), c.get(), b.get()}));

    // The removed child is handed back to the caller, and the test's own Ref keeps it alive for
    // the checks that follow.
    EXPECT_EQ(root->removeChildAt(1), c.get());
    EXPECT_EQ(c->parent(), nullptr);
    // Asking for the index of an object that is not a child answers -1, whereas removing such an
    // object throws, as the refused cases below show.
    EXPECT_EQ(root->getChildIndex(c.get()), -1);
    EXPECT_EQ(order(*root), (std::vector<DisplaySprite*>{a.get(), b.get()}));
}

TEST(DisplayTree, AddingAChildElsewhereTakesItFromItsOldParent) {
    Ref<DisplaySprite> first = sprite(), second = sprite(), child = sprite(), grandchild = sprite();
    first->addChild(child.get());
    child->addChild(grandchild.get());
    // There is no removeChild before this call: adding to a second parent must itself detach the
    // child, and its subtree travels along. That is why second then finds the grandchild two
    // levels down and first no longer does.
    second->addChild(child.get());
    EXPECT_EQ(first->numChildren(), 0);
    EXPECT_EQ(child->parent(), second.get());
    EXPECT_TRUE(second->contains(grandchild.get()));
    EXPECT_FALSE(first->contains(grandchild.get()));
    EXPECT_TRUE(child->contains(child.get())) << "an object contains itself";
}

// The cases share one tree, root over child over grandchild, and run one after the other. A case
// that changed anything before throwing would fail its own checks and spoil the start of the next.
TEST(DisplayTree, RefusedOperationsChangeNothing) {
    Ref<DisplaySprite> root = sprite(), child = sprite(), grandchild = sprite(), stranger = sprite();
    root->addChild(child.get());
    child->addChild(grandchild.get());

    struct Case {
        const char* what;
        std::function<void()> run;
    };
    // Root has a single child, so 2 is past even the slot after the last child, and 1 is past the
    // last child that can be removed. Adding root under grandchild would close a loop: root,
    // child, grandchild, root.
    const std::vector<Case> cases = {
        {"index past the end", [&] { root->addChildAt(stranger.get(), 2); }},
        {"negative index", [&] { root->addChildAt(stranger.get(), -1); }},
        {"itself", [&] { root->addChild(root.get()); }},
        {"its own ancestor", [&] { grandchild->addChild(root.get()); }},
        {"not a child", [&] { root->removeChild(stranger.get()); }},
        {"remove past the end", [&] { root->removeChildAt(1); }},
        {"null child", [&] { root->addChild(nullptr); }},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(c.run(), runtime::Exception) << c.what;
        EXPECT_EQ(order(*root), std::vector<DisplaySprite*>{child.get()}) << c.what;
        EXPECT_EQ(order(*child), std::vector<DisplaySprite*>{grandchild.get()}) << c.what;
        EXPECT_EQ(stranger->parent(), nullptr) << c.what;
    }
}

// The parent's only Ref lives in the inner block. When it goes, the child's link back must be
// cleared, or parent() would return a dangling pointer and the later addChild would try to detach
// from it.
TEST(DisplayTree, ChildrenOutliveAParentThatGoes) {
    Ref<DisplaySprite> child = sprite();
    {
        Ref<DisplaySprite> parent = sprite();
        parent->addChild(child.get());
    }
    EXPECT_EQ(child->parent(), nullptr);
    Ref<DisplaySprite> other = sprite();
    other->addChild(child.get());
    EXPECT_EQ(child->parent(), other.get());
}

TEST(DisplayTree, OpacityStaysBetweenZeroAndOne) {
    Ref<DisplaySprite> s = sprite();
    // Each pair is the value given and the value expected back. NAN needs its own case because
    // comparisons with it are false, so a plain pair of range checks could let it through; here it
    // becomes 0.
    const double cases[][2] = {{0.25, 0.25}, {-1, 0}, {7, 1}, {NAN, 0}, {INFINITY, 1}};
    for (const auto& c : cases) EXPECT_EQ(s->set_alpha(c[0]), c[1]) << c[0];
}

TEST(DisplayTree, ScriptsReachTheTreeByName) {
    const runtime::ClassInfo* spriteClass = runtime::Type::resolveClass("openfl.display.Sprite");
    const runtime::ClassInfo* bitmapClass = runtime::Type::resolveClass("openfl.display.Bitmap");
    ASSERT_NE(spriteClass, nullptr);
    ASSERT_NE(bitmapClass, nullptr);
    EXPECT_EQ(runtime::Type::getSuperClass(bitmapClass), spriteClass);
    ASSERT_NE(runtime::Type::resolveClass("openfl.geom.ColorTransform"), nullptr);

    const Dynamic root = runtime::Type::createInstance(spriteClass, {});
    const Dynamic pixels = Dynamic::instance(runtime::make<platform::BitmapData>(2, 2).get());
    const Dynamic bitmap = runtime::Type::createInstance(bitmapClass, std::vector<Dynamic>{pixels, Dynamic(true)});
    ASSERT_NE(bitmap.as<platform::DisplayBitmap>(), nullptr);
    EXPECT_TRUE(bitmap.as<platform::DisplayBitmap>()->smoothing);

    runtime::Reflect::callMethod(root, "addChild", std::vector<Dynamic>{bitmap});
    EXPECT_EQ(runtime::Reflect::getProperty(root, "numChildren").toInt(), 1);
    EXPECT_EQ(runtime::Reflect::callMethod(root, "getChildIndex", std::vector<Dynamic>{bitmap}).toInt(), 0);

    // The setter runs even when reached by name: 4.0 is limited to 1.0, and that stored value is
    // what the call returns.
    EXPECT_EQ(runtime::Reflect::setProperty(root, "alpha", Dynamic(4.0)).toFloat(), 1.0);
    EXPECT_EQ(root.as<DisplaySprite>()->alpha, 1.0);
    runtime::Reflect::setProperty(root, "alpha", Dynamic(0.5));
    EXPECT_EQ(runtime::Reflect::getProperty(root, "alpha").toFloat(), 0.5);

    // The colour transform and graphics are the object's own, changed in place.
    const Dynamic transform = runtime::Reflect::getProperty(root, "colorTransform");
    // Nothing is written back to root after this, so the C++ side sees 0.25 only if the script was
    // given the object's own transform and not a copy.
    runtime::Reflect::setProperty(transform, "redMultiplier", Dynamic(0.25));
    EXPECT_EQ(root.as<DisplaySprite>()->colorTransform().redMultiplier, 0.25);
    const Dynamic graphics = runtime::Reflect::getProperty(root, "graphics");
    runtime::Reflect::callMethod(graphics, "beginFill", std::vector<Dynamic>{Dynamic(0xFF0000)});
    runtime::Reflect::callMethod(graphics, "drawRect",
                                 std::vector<Dynamic>{Dynamic(0.0), Dynamic(0.0), Dynamic(4.0), Dynamic(4.0)});
    EXPECT_EQ(root.as<DisplaySprite>()->graphics().commands().size(), 1u);

    // Root holds just the bitmap, at index 0. The exception for index 3 must come through the
    // reflective call as the same runtime::Exception.
    EXPECT_THROW(runtime::Reflect::callMethod(root, "removeChildAt", std::vector<Dynamic>{Dynamic(3)}),
                 runtime::Exception);
}

}  // namespace
