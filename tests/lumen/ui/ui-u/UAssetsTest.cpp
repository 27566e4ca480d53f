// Asset names, fonts, text case, blend names, and the scaled images and tile sets the UI
// utility class files in the graphics cache.

#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>

#include "lumen/addons/ui/FontFixer.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/BitmapData.hpp"
#include "platform/BlendMode.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"
#include "UTestSupport.hpp"

using lumen::U;
namespace fs = std::filesystem;

// Tests call static functions of U and compare the returned path, text, enum or bitmap with a
// fixed expectation. The name tests are pure string work, while the UImages tests write small PNG
// files with known colour columns, ask U for a scaled version and read single pixels back. Results
// travel through the shared BitmapFrontEnd cache: U returns a key, and the test looks the graphic
// up under that key. Because that cache is global, the fixture empties it around each test. Within
// a test the order of calls matters wherever a later check relies on an entry filed earlier.
TEST(UNames, ImagePaths) {
    struct Case {
        const char* name;
        // An absent folder and an empty one are separate inputs, so the table can show that an
        // empty first folder drops the second one too: "", "panels" gives assets/gfx/box.png.
        std::optional<std::string_view> d1, d2;
        const char* path;
    } cases[] = {
        {"button", {}, {}, "assets/gfx/button.png"},
        {"Chart-Bg.png", {}, {}, "assets/gfx/chart_bg.png"},
        {"Title-Logo", {}, {}, "assets/gfx/title_logo.png"},
        {"box", "ui", "panels", "assets/gfx/ui/panels/box.png"},
        {"box", "UI", "", "assets/gfx/UI/box.png"},
        {"box", "", "panels", "assets/gfx/box.png"},
        {"raw:images/menu.jpg", {}, {}, "images/menu.jpg"},
        {"RAW:Data/Back-1.png", {}, {}, "data/back-1.png"},
        {"box.stitch.txt", {}, {}, "assets/gfx/box.stitch.txt"},
        {"photo.JPG", {}, {}, "assets/gfx/photo.jpg"},
    };
    // Lower-casing and the change of "-" to "_" apply to the name but not to the folders, so "UI"
    // keeps its capitals. A raw name skips the asset folder and is lower-cased, but keeps its
    // dashes: "RAW:Data/Back-1.png" becomes "data/back-1.png".
    for (const Case& c : cases) EXPECT_EQ(U::gfx(std::string_view(c.name), c.d1, c.d2), c.path) << c.name;
    EXPECT_EQ(U::get_gfx("pic.png"), "assets/gfx/pic.png");
    EXPECT_EQ(U::get_gfx("assets/gfx/pic.png"), "assets/gfx/pic.png");
    // A name that is nothing but an extension does not count as having one, so a second ".png" is
    // added.
    EXPECT_EQ(U::get_gfx(".png"), "assets/gfx/.png.png");
    // Unlike gfx, get_gfx leaves capitals and dashes as they are.
    EXPECT_EQ(U::get_gfx("RAW:Keep-Case"), "Keep-Case.png");

    EXPECT_EQ(U::sfx("click"), "assets/sfx/click.ogg");
    EXPECT_EQ(U::sfx("RAW:sounds/x"), "sounds/x.ogg");
    // Here the prefix counts in capitals alone; in lower case it is taken as part of the name and
    // lands behind the sound folder.
    EXPECT_EQ(U::sfx("raw:sounds/x"), "assets/sfx/raw:sounds/x.ogg");
}

TEST(UNames, FontPathsCaseAndFlags) {
    // The style adds one letter to the font name: b for bold, i for italic, z for both in either
    // order. Letter case is ignored, and a style that is not recognised, such as "heavy", adds
    // nothing.
    EXPECT_EQ(U::fontStr("verdana", "Bold-Italic"), "assets/fonts/verdanaz");
    EXPECT_EQ(U::fontStr("verdana", "heavy"), "assets/fonts/verdana");
    EXPECT_EQ(U::fontStr("verdana", "B"), "assets/fonts/verdanab");
    EXPECT_EQ(U::fontStr("verdana", "italic"), "assets/fonts/verdanai");
    EXPECT_EQ(U::fontStr("verdana", "Regular"), "assets/fonts/verdana");
    EXPECT_EQ(U::fontStr("verdana"), "assets/fonts/verdana");
    EXPECT_EQ(U::fontStr("assets/fonts/verdana", "ib"), "assets/fonts/verdanaz");
    // The folder is left off only when the name begins with it. Found further in, it does not
    // count and the folder is put in front again.
    EXPECT_EQ(U::fontStr("x/assets/fonts/v"), "assets/fonts/x/assets/fonts/v");
    EXPECT_EQ(U::_font("verdana", "bold"), "assets/fonts/verdanab");

    EXPECT_EQ(U::FU("hello world"), "Hello world");
    EXPECT_EQ(U::FU(""), "");
    // The remaining letters are lowered here, so "hELLO" does not end up as "HELLO".
    EXPECT_EQ(U::FUL("hELLO"), "Hello");
    // Both spaces must survive, so a version that splits into words and joins them with one space
    // would fail.
    EXPECT_EQ(U::FU_("hello  big world"), "Hello  Big World");
    EXPECT_EQ(U::FU_(" a"), " A");
    // The first letter takes two bytes in UTF-8, so upper-casing only the first byte would not
    // give this result.
    EXPECT_EQ(U::FU("élan"), "Élan");

    // Letter case is ignored in the name asked for.
    EXPECT_TRUE(U::checkHaxedef("Windows"));
    EXPECT_TRUE(U::checkHaxedef("cpp"));
    EXPECT_FALSE(U::checkHaxedef("linux"));
    EXPECT_FALSE(U::checkHaxedef("html5"));
    EXPECT_FALSE(U::checkHaxedef(""));
}

TEST(UNames, BlendModesAndImageAttributes) {
    using platform::BlendMode;
    EXPECT_EQ(U::blendModeFromString("ADD"), BlendMode::ADD);
    EXPECT_EQ(U::blendModeFromString("Multiply"), BlendMode::MULTIPLY);
    EXPECT_EQ(U::blendModeFromString("subtract"), BlendMode::SUBTRACT);
    EXPECT_EQ(U::blendModeFromString("hardlight"), BlendMode::HARDLIGHT);
    // A name without a mapping falls back to NORMAL instead of raising an error, and so does the
    // empty string.
    EXPECT_EQ(U::blendModeFromString("shader"), BlendMode::NORMAL);
    EXPECT_EQ(U::blendModeFromString(""), BlendMode::NORMAL);
    pugi::xml_document doc;
    doc.load_string(R"(<x blend="SCREEN" img="Ui-Box" empty=""/>)");
    const pugi::xml_node x = doc.first_child();
    EXPECT_EQ(U::xml_blend(x, "blend"), BlendMode::SCREEN);
    EXPECT_EQ(U::xml_blend(x, "missing"), BlendMode::NORMAL);
    EXPECT_EQ(U::xml_gfx(x, "img"), "assets/gfx/ui_box.png");
    // An empty or absent attribute gives an empty path, not the asset folder with a bare
    // extension, so callers can test for "no image".
    EXPECT_EQ(U::xml_gfx(x, "empty"), "");
    EXPECT_EQ(U::xml_gfx(x, "missing"), "");
}

namespace {

// Runs each test in a folder of its own with an empty graphics cache.
class UImages : public utest::InTempFolder {
protected:
    // The base class goes first because the paths below are relative and must land in the folder
    // it prepares.
    void SetUp() override {
        InTempFolder::SetUp();
        fs::create_directories("assets/gfx");
        // Several tests use the key assets/gfx/pic.png, so an entry left by one would answer for
        // the next without its own file being read.
        lumen::BitmapFrontEnd::current().clearCache();
    }
    void TearDown() override {
        lumen::BitmapFrontEnd::current().clearCache();
        InTempFolder::TearDown();
    }
    // Columns of the given colours, each `w` wide, over the whole height.
    static runtime::Ref<platform::BitmapData> columns(int width, int height, int w, std::vector<uint32_t> colors,
                                                      uint32_t rest = 0xFFFFFFFF) {
        // Pixels start in the rest colour, opaque white unless told otherwise, and keep it where
        // no column is drawn: three 32-wide columns on a width of 100 leave x 96 to 99 untouched.
        auto b = runtime::make<platform::BitmapData>(width, height, true, rest);
        for (size_t i = 0; i < colors.size(); ++i)
            b->fillRect(platform::Rect{int(i) * w, 0, w, height}, colors[i]);
        return b;
    }
    // ASSERT_TRUE can only be used in a function returning void. A failure here ends this helper,
    // not the test that called it.
    static void save(const runtime::Ref<platform::BitmapData>& b, const std::string& path) {
        ASSERT_TRUE(b->savePng(path));
    }
    // The result is null when nothing is filed under the key. It is a plain pointer that does not
    // keep the graphic alive, so it must not be used after the cache is cleared.
    static lumen::LumGraphic* cached(const std::string& key) { return lumen::BitmapFrontEnd::current().get(key); }
};

// Colours are written as alpha, red, green, blue, with full alpha.
constexpr uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF;

}  // namespace

TEST_F(UImages, ScaledImageIsMadeOnceUnderItsSizeKey) {
    save(columns(200, 100, 100, {RED, BLUE}), "assets/gfx/pic.png");
    // A size of -1 keeps that side as it is in the source.
    EXPECT_EQ(U::loadScaledImage("pic", -1, -1), "assets/gfx/pic.png");
    // A width that differs from the source by 0.005 still counts as unscaled, so rounding noise
    // makes no extra copy.
    EXPECT_EQ(U::loadScaledImage("pic", 200.005, 100), "assets/gfx/pic.png");
    EXPECT_TRUE(lumen::BitmapFrontEnd::current()._cache.empty()) << "unscaled sizes store nothing";

    // Sizes are cut down to whole pixels before the key is formed, so 100.7 by 50.2 becomes
    // 100x50, and a later request for exactly 100 by 50 finds the same entry.
    EXPECT_EQ(U::loadScaledImage("Pic", 100.7, 50.2), "assets/gfx/pic.png_100x50");
    lumen::LumGraphic* g = cached("assets/gfx/pic.png_100x50");
    ASSERT_TRUE(g);
    ASSERT_EQ(g->bitmap->width(), 100);
    ASSERT_EQ(g->bitmap->height(), 50);
    // The seam between red and blue moves from x 100 to x 50, so x 10 and x 90 lie well away from
    // any smoothing at the seam.
    EXPECT_EQ(g->bitmap->getPixel32(10, 25), RED);
    EXPECT_EQ(g->bitmap->getPixel32(90, 25), BLUE);
    // Comparing the bitmap's address before and after the second request shows whether the picture
    // was drawn again, which equal pixels could not.
    platform::BitmapData* first = g->bitmap.get();
    EXPECT_EQ(U::loadScaledImage("pic", 100, 50), "assets/gfx/pic.png_100x50");
    EXPECT_EQ(cached("assets/gfx/pic.png_100x50")->bitmap.get(), first) << "made once";
    // The sides are scaled independently: the width is halved while -1 leaves the height at 100.
    EXPECT_EQ(U::loadScaledImage("pic", 50, -1), "assets/gfx/pic.png_50x100");
    EXPECT_EQ(cached("assets/gfx/pic.png_50x100")->bitmap->height(), 100);

    EXPECT_FALSE(U::loadScaledImage("missing", 10, 10));
}

TEST_F(UImages, UniformScalesAndScaleToHeight) {
    save(columns(200, 100, 100, {RED, BLUE}), "assets/gfx/pic.png");
    // A scale this close to 1 yields the source path with no scale suffix.
    EXPECT_EQ(U::loadMonoScaledImage("pic", 1.0005), "assets/gfx/pic.png");
    ASSERT_TRUE(cached("assets/gfx/pic.png")) << "an unscaled image is filed under its path";

    // Zero and negative scales both throw. The message prints the number without decimals, so the
    // expected text is "0" or "-2".
    for (double bad : {0.0, -2.0}) {
        try {
            U::loadMonoScaledImage("pic", bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const runtime::Exception& e) {
            EXPECT_EQ(e.value().toString(), "Error! Scale must be positive & > 0! (Scale was = " +
                                                 std::string(bad == 0 ? "0" : "-2") + ")");
        }
    }
    EXPECT_EQ(U::loadMonoScaledImage("pic", 0.5), "assets/gfx/pic.png_ScaleX0.5");
    lumen::LumGraphic* half = cached("assets/gfx/pic.png_ScaleX0.5");
    ASSERT_TRUE(half);
    EXPECT_EQ(half->bitmap->width(), 100);
    EXPECT_EQ(half->bitmap->height(), 50);
    // Blue begins at x 50 after halving, so x 70 is inside it.
    EXPECT_EQ(half->bitmap->getPixel32(70, 20), BLUE);

    // The scale is the wanted height over the source height, 25 / 100 = 0.25, which gives a width
    // of 200 * 0.25 = 50 and the same kind of key as a direct scale.
    EXPECT_EQ(U::loadImageScaleToHeight("pic", 25), "assets/gfx/pic.png_ScaleX0.25");
    EXPECT_EQ(cached("assets/gfx/pic.png_ScaleX0.25")->bitmap->width(), 50);
    EXPECT_FALSE(U::loadMonoScaledImage("missing", 2));
    EXPECT_FALSE(U::loadImageScaleToHeight("missing", 2));

    // cache-only: the image must already be filed under its path
    EXPECT_FALSE(U::loadMonoScaledImage("other", 2, true, true));
    // This succeeds because the call with 1.0005 at the top of the test filed the source under its
    // path. Moving that call below this line would take away what it depends on.
    EXPECT_EQ(U::loadMonoScaledImage("pic", 2, true, true), "assets/gfx/pic.png_ScaleX2");
}

TEST_F(UImages, BlackBackingKeepsTransparency) {
    // Half-transparent red: alpha 0x80 is 128 of 255.
    auto b = runtime::make<platform::BitmapData>(4, 4, true, 0x80FF0000u);
    save(b, "assets/gfx/ghost.png");
    ASSERT_EQ(U::loadMonoScaledImage("ghost", 2, false, false, true), "assets/gfx/ghost.png_ScaleX2");
    const uint32_t p = cached("assets/gfx/ghost.png_ScaleX2")->bitmap->getPixel32(3, 3);
    // Drawing over black must not make the result opaque, so the alpha of the source has to come
    // through.
    EXPECT_EQ(p >> 24, 0x80u) << std::hex << p;
    // Red at 255 with alpha 128 over black gives 255 * 128 / 255 = 128. The margin of 2 leaves
    // room for rounding.
    EXPECT_NEAR(int((p >> 16) & 0xFF), 128, 2) << "red blended over black";
    EXPECT_EQ(p & 0xFFFFu, 0u);
}

TEST_F(UImages, TileSetsScaleTileByTile) {
    // three 32-pixel tiles across and the spare edge in white; one row plus 8 spare rows
    save(columns(100, 40, 32, {RED, GREEN, BLUE}), "tiles.png");
    // Only whole tiles are taken: 100 / 32 gives 3 across and 40 / 32 gives 1 down, so the result
    // is 3 * 64 = 192 by 64.
    auto out = U::scaleTileBmp("tiles.png", 2, 32, 32);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->width(), 192);
    EXPECT_EQ(out->height(), 64);
    EXPECT_EQ(out->getPixel32(10, 10), RED);
    // The green tile covers x 64 to 127 after doubling.
    EXPECT_EQ(out->getPixel32(70, 60), GREEN);
    EXPECT_EQ(out->getPixel32(191, 63), BLUE) << "the spare white edge is dropped";

    // The copy keeps its spare edge, so the width is 100 and not the 96 that whole tiles would
    // fill.
    auto same = U::scaleTileBmp("tiles.png", 1.0005, 32, 32, 32, 32);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->width(), 100) << "an unscaled set is a copy of the source";
    EXPECT_FALSE(U::scaleTileBmp("missing.png", 2, 32, 32));
}

TEST_F(UImages, TileHeightGivenKeepsTheScale) {
    auto b = runtime::make<platform::BitmapData>(32, 32, true, RED);
    b->fillRect(platform::Rect{0, 16, 32, 16}, GREEN);
    save(b, "stripes.png");
    // The -1 leaves the tile width to the scale, 32 * 2 = 64, while the height is fixed at 48.
    auto given = U::scaleTileBmp("stripes.png", 2, 32, 32, -1, 48, false);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->width(), 64);
    EXPECT_EQ(given->height(), 48);
    // Row 28 tells the two scales apart: at 2 it comes from source row 14, which is red, and at
    // 1.5 it would come from row 18, which is green.
    EXPECT_EQ(given->getPixel32(5, 28), RED) << "drawn at the scale passed (2), not 1.5";

    // red down to row 30, then green: at 1.375 the edge lands at row 41.25, at 1.4 at row 42
    auto c = runtime::make<platform::BitmapData>(32, 32, true, RED);
    c->fillRect(platform::Rect{0, 30, 32, 2}, GREEN);
    save(c, "edge.png");
    // With neither size given, 32 * 1.4 = 44.8 is cut to 44 and the scale is worked out again as
    // 44 / 32 = 1.375, so that the drawing fills the tile exactly.
    auto derived = U::scaleTileBmp("edge.png", 1.4, 32, 32, -1, -1, false);
    ASSERT_TRUE(derived);
    EXPECT_EQ(derived->width(), 44);
    EXPECT_EQ(derived->height(), 44);
    EXPECT_EQ(derived->getPixel32(5, 40), RED);
    // The middle of row 41 maps to 41.5 / 1.375 = 30.2 in the source, which is green. At 1.4 it
    // would map to 29.6, still red.
    EXPECT_EQ(derived->getPixel32(5, 41), GREEN) << "drawn at the recomputed scale 1.375";
}

TEST_F(UImages, StoredTileSetsAndBitmapsOfGraphicValues) {
    save(columns(64, 32, 32, {RED, GREEN}), "set.png");
    EXPECT_EQ(U::scaleAndStoreTileset("set.png", 0.5, 32, 32), "set.png_x0.5");
    lumen::LumGraphic* g = cached("set.png_x0.5");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->bitmap->width(), 32);
    // Green starts at x 16 in the half-size set.
    EXPECT_EQ(g->bitmap->getPixel32(20, 8), GREEN);
    EXPECT_EQ(U::scaleAndStoreTileset("set.png", 0.5, 32, 32), "set.png_x0.5");
    // The second request must leave the filed graphic in place, since holders of the first one
    // would otherwise be left with a different object.
    EXPECT_EQ(cached("set.png_x0.5"), g);
    // The key comes back even when the source cannot be loaded, so a returned key does not prove
    // that a graphic exists. Look it up in the cache, as the next line does.
    EXPECT_EQ(U::scaleAndStoreTileset("none.png", 2, 8, 8), "none.png_x2");
    EXPECT_FALSE(cached("none.png_x2"));

    auto own = runtime::make<platform::BitmapData>(2, 2);
    // A bitmap is handed back as the same object, not as a copy, so drawing on the result changes
    // the original.
    EXPECT_EQ(U::getBmp(runtime::Dynamic(own)).get(), own.get());
    runtime::Ref<lumen::LumGraphic> filed = lumen::BitmapFrontEnd::current().add(runtime::Dynamic(own), false, "mine");
    EXPECT_EQ(U::getBmp(runtime::Dynamic("mine")).get(), own.get());
    EXPECT_EQ(U::getBmp(runtime::Dynamic(filed)).get(), own.get());
    // This text names a file on disk, and the width of 64 shows that the full-size picture is
    // returned, not the half-size one filed above.
    auto loaded = U::getBmp(runtime::Dynamic("set.png"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width(), 64);
    EXPECT_FALSE(U::getBmp(runtime::Dynamic("missing.png")));
    // A value that is no bitmap, graphic or text gives null without an error.
    EXPECT_FALSE(U::getBmp(runtime::Dynamic(5)));
    // Each call returns the same matrix, so its contents last only until some other user of it
    // writes to it.
    EXPECT_EQ(U::getMatrix(), U::getMatrix());
}

TEST_F(UImages, FontAssetsFallBackToOtf) {
    // The path starts from the source tree because the test runs in a folder of its own, where the
    // repository's assets are not found by a relative path.
    const fs::path source = fs::path(BM_SOURCE_DIR) / "assets/lumen/fonts/nokiafc22.ttf";
    fs::create_directories("assets/fonts");
    EXPECT_EQ(U::font("verdana"), "assets/fonts/verdana.ttf") << "neither file: the .ttf path all the same";
    // The copy differs only in its extension, so the choice below depends on which file name
    // exists.
    fs::copy_file(source, "assets/fonts/onlyotf.otf");
    EXPECT_EQ(U::font("onlyotf"), "assets/fonts/onlyotf.otf");
    // The loop below dereferences name2File, so init runs before it.
    lumen::FontFixer::init();
    bool registered = false;
    // Matching on the file path saves the test from knowing the name stored inside the font.
    for (const auto& [name, file] : *lumen::FontFixer::name2File) registered |= file == "assets/fonts/onlyotf.otf";
    EXPECT_TRUE(registered) << "the fallback registered the font under its own name";
    fs::copy_file(source, "assets/fonts/boldyb.ttf");
    // The style letter joins the name before the file is looked for, so "boldy" in bold finds
    // boldyb.ttf.
    EXPECT_EQ(U::font("boldy", "bold"), "assets/fonts/boldyb.ttf");
    EXPECT_EQ(U::font("boldy", "bold", ".otf"), "assets/fonts/boldyb.otf") << "no second fallback";
    EXPECT_EQ(U::font("assets/fonts/boldyb.ttf"), "assets/fonts/boldyb.ttf") << "an extension already there stays single";
}
