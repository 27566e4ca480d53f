// Every class, field and class-wide value of the widget bases is reachable by its name, with
// the superclass scripts expect.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/ClassCases.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace {

using lumen::test::ClassCase;

// Looks widget classes up by name and checks them against a table of superclasses, fields and
// class-wide values. The comparing is done by the shared helpers expectClasses and expectEnums;
// this test supplies the expected names. Methods are checked only for the resizable interface,
// between the class pass and the enum pass.
TEST(WidgetRegistration, ClassesFieldsAndStatics) {
    // Each row gives the class name, its superclass or nullptr, its fields, and its class-wide
    // values. Inherited fields are left to the superclass row: the nine-slice row omits name,
    // which the LumUISprite row lists.
    const ClassCase cases[] = {
        {"lumen.addons.ui.LumUISprite", "lumen.LumSprite",
         {"broadcastToLumUI", "name", "ptr_owner", "recycled", "resize_ratio", "resize_ratio_axis", "resize_point",
          "_originalKey"},
         {"RESIZE_RATIO_X", "RESIZE_RATIO_Y", "RESIZE_RATIO_UNKNOWN"}},
        {"lumen.addons.ui.LumUIGroup", "lumen.group.LumTypedSpriteGroup", {"name", "broadcastToLumUI", "autoBounds"}, {}},
        {"lumen.addons.ui.LumUI9SliceSprite", "lumen.addons.ui.LumUISprite",
         {"paintScale9_id", "_slice9", "_tile", "_smooth", "_asset_id", "_raw_pixels"},
         {"TILE_NONE", "TILE_V", "TILE_H", "TILE_BOTH", "bitmapsCreated", "useSectionCache"}},
        {"lumen.addons.ui.LumUIBar", "lumen.ui.LumBar", {"name", "style", "params", "broadcastToLumUI"}, {}},
        {"lumen.addons.ui.LumUITileTest", "lumen.addons.ui.LumUISprite",
         {"tileWidth", "tileHeight", "_tilesWide", "_tilesTall", "_color1", "_color2", "floorToEven", "baseTileSize"},
         {}},
        {"lumen.addons.ui.LumUILine", "lumen.addons.ui.LumUISprite", {"axis", "length", "thickness"}, {}},
        {"lumen.addons.ui.LumUIRegion", "lumen.LumSprite", {"broadcastToLumUI", "name"}, {}},
        {"lumen.addons.ui.StrNameLabel", nullptr, {"name", "label"}, {}},
        {"lumen.addons.ui.Anchor", nullptr, {"x", "y"}, {"LEFT", "RIGHT", "TOP", "BOTTOM", "CENTER", "UNKNOWN"}},
        {"lumen.addons.ui.AnchorPoint", nullptr, {"offset", "side", "flush"}, {}},
        {"lumen.addons.ui.interfaces.ILumUIWidget", nullptr, {"name", "broadcastToLumUI"}, {}},
        {"lumen.addons.ui.interfaces.IHasParams", nullptr, {"params"}, {}},
        {"lumen.addons.ui.interfaces.IResizable", nullptr, {}, {}},
    };
    // A fatal failure inside a helper returns only from that helper. The macro ends this test as
    // well, before the loop below dereferences a resolved class.
    ASSERT_NO_FATAL_FAILURE(lumen::test::expectClasses(cases));
    // The table row for this interface has no fields or values, so its methods, accessors
    // included, are looked up here.
    for (const char* method : {"resize", "get_width", "set_height"})
        EXPECT_NE(runtime::Type::resolveClass("lumen.addons.ui.interfaces.IResizable")->findMethod(method), nullptr)
            << method;

    // Constructor names are separate from enum names: XY is both an enum here and a constructor of
    // SortMethod.
    const lumen::test::EnumCase enums[] = {{"lumen.addons.ui.XY", {"X", "Y"}},
                              {"lumen.addons.ui.LineAxis", {"HORIZONTAL", "VERTICAL"}},
                              {"lumen.addons.ui.Rounding", {"Floor", "Ceil", "Round", "None"}},
                              {"lumen.addons.ui.SortMethod", {"XY", "ID"}}};
    lumen::test::expectEnums(enums);
}

}  // namespace
