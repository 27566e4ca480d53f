// Every class, field and enumeration of the display add-ons is reachable by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace Type = runtime::Type;

namespace {

// A table of class names, with an optional base and a list of fields, is looked up through the
// runtime's type registry, and two enumerations are resolved the same way. Scripts reach these
// classes by string, so a registration that is missing or misspelt would otherwise show only when
// a script runs. The fields are checked for presence alone, so a class may declare more than the
// table lists.
TEST(FxRegistry, EveryClassDeclaresItsFields) {
    struct Case {
        const char* name;
        const char* super;
        std::vector<const char*> fields;
    };
    // A null base skips the ancestry check, and an empty field list leaves only the check that the
    // name resolves. Internal fields with a leading underscore are listed like the others, so
    // renaming one means changing both the registration and this table.
    const Case cases[] = {
        {"lumen.addons.display.LumGridOverlay", nullptr, {}},
        {"lumen.addons.display.LumBackdrop",
         "lumen.LumSprite",
         {"_ppoint", "_scrollW", "_scrollH", "_repeatX", "_repeatY", "_spaceX", "_spaceY", "_tileFrame", "_tileInfo",
          "_numTiles", "useScaleHack"}},
        {"lumen.addons.effects.LumTrail",
         "lumen.group.LumTypedSpriteGroup",
         {"target", "delay", "xEnabled", "yEnabled", "rotationsEnabled", "scalesEnabled", "framesEnabled", "_counter",
          "_trailLength", "_graphic", "_transp", "_difference", "_recentPositions", "_recentAngles", "_recentScales",
          "_recentFrames", "_recentFlipX", "_recentFlipY", "_recentAnimations", "_spriteOrigin"}},
        {"lumen.addons.effects.LumTrailArea",
         "lumen.LumSprite",
         {"delay", "simpleRender", "blendMode", "group", "redMultiplier", "greenMultiplier", "blueMultiplier",
          "alphaMultiplier", "redOffset", "greenOffset", "blueOffset", "alphaOffset", "_counter", "_width", "_height",
          "_areaPixels"}},
        {"lumen.addons.effects.chainable.LumEffectSprite",
         "lumen.LumSprite",
         {"effectsEnabled", "target", "updateTargetAnimation", "effects", "_effectOffset"}},
        {"lumen.addons.effects.chainable.LumWaveEffect",
         "lumen.addons.effects.chainable.ILumEffect",
         {"active", "offset", "mode", "speed", "center", "direction", "wavelength", "strength", "interlaceOffset",
          "_time", "_flashPoint", "_flashRect", "_pixels"}},
        {"lumen.addons.effects.chainable.ILumEffect", nullptr, {}},
    };
    for (const Case& c : cases) {
        const runtime::ClassInfo* info = Type::resolveClass(c.name);
        // This has to stop the test, since the lines below use the pointer.
        ASSERT_NE(info, nullptr) << c.name;
        // The base may be an interface as well as a class: LumWaveEffect is checked against
        // ILumEffect in this way.
        if (c.super) { EXPECT_TRUE(info->isSubclassOf(Type::resolveClass(c.super))) << c.name; }
        const std::vector<std::string> fields = Type::getInstanceFields(info);
        // A missing field does not end the loop, so one run reports every absent name together
        // with its class.
        for (const char* f : c.fields)
            EXPECT_NE(std::find(fields.begin(), fields.end(), f), fields.end()) << c.name << "." << f;
    }
    const runtime::EnumInfo* mode = Type::resolveEnum("lumen.addons.effects.chainable.LumWaveMode");
    const runtime::EnumInfo* direction = Type::resolveEnum("lumen.addons.effects.chainable.LumWaveDirection");
    // Both enumerations must resolve before indexOf is called on them.
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(direction, nullptr);
    // The positions are fixed as well as the names, so reordering the constructors breaks the test
    // even when each is still found.
    EXPECT_EQ(mode->indexOf("ALL"), 0);
    EXPECT_EQ(mode->indexOf("START"), 1);
    EXPECT_EQ(mode->indexOf("END"), 2);
    EXPECT_EQ(direction->indexOf("HORIZONTAL"), 0);
    EXPECT_EQ(direction->indexOf("VERTICAL"), 1);
}

}  // namespace
