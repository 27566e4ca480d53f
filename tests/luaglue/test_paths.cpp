// Paths into real engine objects through the class registry: fields, properties, indexes,
// script variables first.
#include <gtest/gtest.h>

#include "lumen/LumSprite.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "luaglue/ObjectPath.hpp"
#include "runtime/Exception.hpp"

using luaglue::ObjectPath;
using runtime::Dynamic;

namespace {
// Each test gets a fresh fixture, so a write in one test can't reach the next. Sprite i starts at
// x = 10 * (i + 1), y = i + 1, so a value read back tells which sprite a path reached.
struct Paths : ::testing::Test {
    runtime::Ref<lumen::LumGroup> group = runtime::make<lumen::LumGroup>();
    runtime::Ref<lumen::LumSprite> sprites[3] = {runtime::make<lumen::LumSprite>(10, 1),
                                                 runtime::make<lumen::LumSprite>(20, 2),
                                                 runtime::make<lumen::LumSprite>(30, 3)};
    // Empty until a test fills it: with no names here, a path resolves against root alone.
    Dynamic variables = Dynamic::stringMap();
    Dynamic root;
    void SetUp() override {
        for (auto& s : sprites) group->add(s);
        // hero is the same object as group.members[0], so a write through one path shows through
        // the other. The grid is an array of rows: grid[1][0] picks row {3, 4}, then its first
        // element.
        root = Dynamic::record({{"group", Dynamic(group)}, {"grid", Dynamic::array({Dynamic::array({Dynamic(1), Dynamic(2)}), Dynamic::array({Dynamic(3), Dynamic(4)})})},
                                {"hero", Dynamic(sprites[0])}});
    }
    Dynamic get(const char* path) { return ObjectPath::getPath(variables, root, path); }
};
}  // namespace

TEST_F(Paths, ReadsAlongDottedPathsWithIndexes) {
    // Two different values, so that a mix-up of the axes would fail.
    sprites[0]->scale->set(1.5, 2.5);
    const struct { const char* path; Dynamic value; } cases[] = {
        {"hero.scale.x", Dynamic(1.5)},
        {"hero.scale.y", Dynamic(2.5)},
        {"group.members[2].x", Dynamic(30)},
        {"group.members[1].y", Dynamic(2)},
        {"group.members[12.x", Dynamic(20)},  // no closing bracket: "1" is read
        {"group.members[x].x", Dynamic(10)},  // no digits: index 0
        {"group.members[ 2].x", Dynamic(30)},
        {"group.members[7]", Dynamic()},      // past the end
        {"grid[1][0]", Dynamic(3)},
        {"hero.noSuchField", Dynamic()},
        {"nothing", Dynamic()},
    };
    for (const auto& c : cases) EXPECT_EQ(get(c.path), c.value) << c.path;
}

TEST_F(Paths, WritesGoThroughSettersAndIndexes) {
    EXPECT_EQ(ObjectPath::setPath(variables, root, "hero.scale.x", Dynamic(3.0)), Dynamic(true));
    EXPECT_DOUBLE_EQ(sprites[0]->scale->x, 3.0);
    ObjectPath::setPath(variables, root, "group.members[1].x", Dynamic(99));
    EXPECT_DOUBLE_EQ(sprites[1]->x, 99);
    // The sprite's angle is a property: its setter runs.
    ObjectPath::setPath(variables, root, "hero.angle", Dynamic(45));
    EXPECT_DOUBLE_EQ(sprites[0]->angle, 45);
    // An indexed write answers the container that took the element.
    const Dynamic grid = root.rec().get("grid");
    // The last index is the element written and the one before it picks the holder: grid[0] is the
    // row {1, 2}, which becomes {1, 7}. Comparing identities shows that the live row comes back,
    // not an equal copy.
    const Dynamic holder = ObjectPath::setPath(variables, root, "grid[0][1]", Dynamic(7));
    EXPECT_EQ(holder.identity(), grid.arr().get(0).identity());
    EXPECT_EQ(get("grid[0][1]"), Dynamic(7));
    // These two start from the object handed in and take no variables map, so the path is relative
    // to the sprite.
    ObjectPath::setGroupStuff(Dynamic(sprites[2]), "scale.y", Dynamic(0.25));
    EXPECT_DOUBLE_EQ(sprites[2]->scale->y, 0.25);
    EXPECT_EQ(ObjectPath::getGroupStuff(Dynamic(sprites[2]), "scale.y"), Dynamic(0.25));
}

TEST_F(Paths, VariablesComeFirstAtEveryStep) {
    variables.smap().items["x"] = Dynamic("shadow");
    EXPECT_EQ(get("hero.x"), Dynamic("shadow"));  // the variable, not the sprite's x
    variables.smap().items["gone"] = Dynamic();
    EXPECT_EQ(get("gone"), Dynamic());          // a null variable falls back to the field
    EXPECT_THROW(get("gone[0]"), runtime::Exception);  // an indexed read starts from it
    // "x" still holds "shadow" from above, so the path's last step matches it by name, and the
    // sprite keeps its starting 10.
    ObjectPath::setPath(variables, root, "hero.x", Dynamic(5));
    EXPECT_EQ(variables.smap().items["x"], Dynamic(5));  // the variable took it
    EXPECT_DOUBLE_EQ(sprites[0]->x, 10);
    // Here the holder is given directly. The map has no "y", so the write lands on the sprite,
    // whose y was 1.
    ObjectPath::setVarInArray(variables, Dynamic(sprites[0]), "y", Dynamic(8));
    EXPECT_DOUBLE_EQ(sprites[0]->y, 8);
    EXPECT_EQ(variables.smap().items.count("y"), 0u);  // a new name never enters the map
}

// A missing field reads as null but can't be written on a real object, and indexing the null it
// reads as throws.
TEST_F(Paths, BadPathsGiveTheRuntimesErrors) {
    try {
        ObjectPath::setPath(variables, root, "hero.notAField", Dynamic(1));
        // Reached only if nothing was thrown; the catch is there to check the message, which
        // EXPECT_THROW would not.
        FAIL() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid field:notAField");
    }
    try {
        get("hero.noList[0]");
        FAIL() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_STREQ(e.what(), "Null Object Reference");
    }
    // Writes through a null holder do nothing.
    EXPECT_NO_THROW(ObjectPath::setPath(variables, root, "nothing.x", Dynamic(1)));
    // "a" of a null object gives no holder for "b", so the write is dropped, unlike hero.notAField
    // above, whose holder exists.
    EXPECT_NO_THROW(ObjectPath::setGroupStuff(Dynamic(), "a.b", Dynamic(1)));
    // The row has two elements; an index this far past its end must throw rather than be ignored
    // or stretch the row.
    EXPECT_THROW(ObjectPath::setPath(variables, root, "grid[0][100000000]", Dynamic(1)), runtime::Exception);
}

// The codes are Lua's own type tags. -1 (no value) shares nil's name, while light userdata (2),
// userdata (7) and threads (8) all give "unknown".
TEST(TypeNames, LuaTypeCodes) {
    const struct { int code; const char* name; } cases[] = {
        {-1, "nil"}, {0, "nil"}, {1, "boolean"}, {2, "unknown"}, {3, "number"},
        {4, "string"}, {5, "table"}, {6, "function"}, {7, "unknown"}, {8, "unknown"},
    };
    for (const auto& c : cases) EXPECT_STREQ(ObjectPath::typeToString(c.code), c.name) << c.code;
}
