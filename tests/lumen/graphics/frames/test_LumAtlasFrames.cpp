/*
 * Checks the readers that turn a sheet image and its description (Sparrow XML, packer text,
 * TexturePacker XML and JSON, LibGDX text) into a LumAtlasFrames, and what they do with broken
 * input. Most tests read an image with a description and hand the atlas to expectFrames, which
 * compares it frame by frame with a table of Expect rows. The collection is filed with the graphic
 * of the image, and a second read of the same image returns it without looking at the new
 * description. For this reason, tests that read several texts make a fresh bitmap for each or
 * reset the cache. Warnings are checked through the trace lines gathered by the fixture, errors
 * through runtime::Exception.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lumen/graphics/GraphicsTest.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"

using graphics_test::fixture;
using lumen::LumAtlasFrames;
using lumen::LumFrame;
using lumen::LumFrameAngle;
using lumen::LumGraphic;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// One expected frame, filled by position, so the order of the fields matters to each table below.
// Rows may stop after the source size: the frame is then expected upright and unmirrored. An empty
// name stands for a frame the description left unnamed.
struct Expect {
    std::optional<std::string> name;
    double x, y, w, h;     // region on the image, after cutting
    double ox, oy;         // offset
    double sw, sh;         // source size
    LumFrameAngle angle = LumFrameAngle::ANGLE_0;
    bool flipX = false, flipY = false;
};

constexpr LumFrameAngle A0 = LumFrameAngle::ANGLE_0;
constexpr LumFrameAngle A90 = LumFrameAngle::ANGLE_90;
constexpr LumFrameAngle AN90 = LumFrameAngle::ANGLE_NEG_90;

// Compares every field of every frame in order, so the tables also pin the order in which the
// regions were read. The comparison is on the region after cutting, while the source size is a
// separate expectation that cutting may leave larger.
void expectFrames(const LumAtlasFrames& atlas, const std::vector<Expect>& expected) {
    // The count is asserted first because the loop indexes atlas.frames by the expected rows; a
    // shorter atlas would be read past its end. The assertion leaves this helper, not the test
    // that called it.
    ASSERT_EQ(atlas.get_numFrames(), int32_t(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const Expect& e = expected[i];
        const LumFrame& f = *atlas.frames[i];
        // Adds the row to any failure message inside the loop; without it a failing coordinate
        // could not be told from those of the other rows.
        SCOPED_TRACE("frame " + std::to_string(i) + " " + e.name.value_or("(unnamed)"));
        EXPECT_EQ(f.name, e.name);
        EXPECT_DOUBLE_EQ(f.frame->x, e.x);
        EXPECT_DOUBLE_EQ(f.frame->y, e.y);
        EXPECT_DOUBLE_EQ(f.frame->width, e.w);
        EXPECT_DOUBLE_EQ(f.frame->height, e.h);
        EXPECT_DOUBLE_EQ(f.offset->x, e.ox);
        EXPECT_DOUBLE_EQ(f.offset->y, e.oy);
        EXPECT_DOUBLE_EQ(f.sourceSize->x, e.sw);
        EXPECT_DOUBLE_EQ(f.sourceSize->y, e.sh);
        EXPECT_EQ(f.angle, e.angle);
        EXPECT_EQ(f.flipX, e.flipX);
        EXPECT_EQ(f.flipY, e.flipY);
        EXPECT_EQ(f.parent.get(), atlas.parent.get());
        // Compares addresses, so the name must lead to this very frame. If two rows shared a name,
        // the later one would fail here, since a name leads to one frame.
        if (e.name) { EXPECT_EQ(atlas.getByName(*e.name), &f); }
    }
}

// Adds nothing to the base fixture but a suite name. The traces, the traced() search and the
// cache() used below come from GraphicsTest.
class AtlasReaders : public graphics_test::GraphicsTest {};

TEST_F(AtlasReaders, SparrowXml) {
    Ref<LumAtlasFrames> atlas = LumAtlasFrames::fromSparrow(fixture("sheet.png"), fixture("sheet_sparrow.xml"));
    ASSERT_TRUE(atlas);
    // Cutting keeps the place and shortens the size: "edge" is described as 16x16 at (56, 24), so
    // 64 - 56 = 8 columns and 32 - 24 = 8 rows remain, while its source size stays 16x16.
    // "turned0000" is stored as 8x12 and gets the source size 12x8.
    expectFrames(*atlas, {
        {"idle0000", 0, 0, 16, 16, 0, 0, 16, 16},
        {"idle0001", 16, 0, 16, 16, 2, 3, 20, 22},
        {"turned0000", 32, 0, 8, 12, 0, 0, 12, 8, AN90},   // untrimmed and turned: source size turned too
        {"turned0001", 40, 0, 8, 12, 1, 2, 14, 10, AN90},  // trimmed and turned: frameWidth/Height as given
        {"mirror", 48, 0, 16, 16, 0, 0, 16, 16, A0, true, false},  // flipY="True" is not "true"
        {"notTurned", 0, 16, 4, 6, 0, 0, 4, 6},                      // rotated="1" is not "true"
        {"edge", 56, 24, 8, 8, 0, 0, 16, 16},                        // cut to the 64x32 image
        {"fraction", 1.5, 2.25, 3.5, 4, 0, 0, 3.5, 4},
    });
    // The duplicate idle0000 further down lost to the first one; nested and other elements are skipped.
    EXPECT_EQ(atlas->getByName("nested"), nullptr);
    EXPECT_EQ(atlas->getByName("otherElement"), nullptr);
    // The warning quotes the region as described, 16x16, not the 8x8 that was kept, so whoever
    // reads it can find the entry in the description.
    EXPECT_TRUE(traced("frame \"edge\" (56, 24, 16, 16) lies outside the 64x32 image"));
    EXPECT_EQ(atlas->type, lumen::LumFrameCollectionType(lumen::LumFrameCollectionType::ATLAS));
}

TEST_F(AtlasReaders, PackerText) {
    Ref<LumAtlasFrames> atlas =
        LumAtlasFrames::fromSpriteSheetPacker(fixture("sheet.png"), fixture("sheet_packer.txt"));
    ASSERT_TRUE(atlas);
    // "wide" is described as 32 pixels wide from x = 48, which would end at 80; 64 - 48 = 16 are
    // kept. Its source size of 32 shows that it is taken from the described width, not from the
    // cut one.
    expectFrames(*atlas, {
        {"a", 0, 0, 16, 16, 0, 0, 16, 16},
        {"b", 16, 0, 16, 16, 0, 0, 16, 16},
        {"c", 32, 0, 8, 0, 0, 0, 8, 0},      // three numbers: height 0
        {"wide", 48, 16, 16, 8, 0, 0, 32, 8},  // cut; the source size keeps the described size
    });
    EXPECT_TRUE(traced("frame \"wide\""));
}

TEST_F(AtlasReaders, PackerTextWithCrlfAndTrailingNewlineReadsAsLf) {
    // Differs from the second text only in line ends and in the blank line at the end, so both
    // must give the same two frames.
    const std::string lf = "a = 0 0 16 16\nb=16 0 8 4";
    const std::string crlf = "a = 0 0 16 16\r\nb=16 0 8 4\r\n\r\n";
    // Two bitmaps are needed: with one, the second call would return the collection of the first
    // and the text with carriage returns would never be read.
    Ref<platform::BitmapData> one = runtime::make<platform::BitmapData>(64, 32);
    Ref<platform::BitmapData> two = runtime::make<platform::BitmapData>(64, 32);
    Ref<LumAtlasFrames> plain = LumAtlasFrames::fromSpriteSheetPacker(one, lf);
    Ref<LumAtlasFrames> windows = LumAtlasFrames::fromSpriteSheetPacker(two, crlf);
    const std::vector<Expect> expected = {{"a", 0, 0, 16, 16, 0, 0, 16, 16}, {"b", 16, 0, 8, 4, 0, 0, 8, 4}};
    expectFrames(*plain, expected);
    expectFrames(*windows, expected);
}

TEST_F(AtlasReaders, PackerLinesWithoutEqualsAreSkippedWithAWarning) {
    Ref<platform::BitmapData> bitmap = runtime::make<platform::BitmapData>(64, 32);
    Ref<LumAtlasFrames> atlas =
        LumAtlasFrames::fromSpriteSheetPacker(bitmap, "a = 0 0 4 4\n\nnot a region\nb = x 1 2 3 4");
    // In the line for b, "x" cannot be read and counts as 0, then 1, 2 and 3 give y, width and
    // height; the fifth value, 4, is left unused.
    expectFrames(*atlas, {{"a", 0, 0, 4, 4, 0, 0, 4, 4}, {"b", 0, 1, 2, 3, 0, 0, 2, 3}});
    EXPECT_TRUE(traced("line 3: no \"=\""));
}

TEST_F(AtlasReaders, TexturePackerXml) {
    Ref<LumAtlasFrames> atlas = LumAtlasFrames::fromTexturePackerXml(fixture("sheet.png"), fixture("sheet_tp.xml"));
    ASSERT_TRUE(atlas);
    // A frame marked as trimmed no longer falls back on its region for the source size: "onlyOX"
    // has an 8x8 region yet is expected with 0x0, where the untrimmed "plain" gets its own 16x16.
    expectFrames(*atlas, {
        {"plain", 0, 0, 16, 16, 0, 0, 16, 16},
        {"trimmed", 16, 0, 16, 16, 2, 3, 20, 22},
        {"turned", 32, 0, 8, 12, 0, 0, 12, 8, AN90},  // turned like Sparrow's
        {"turnedTrimmed", 40, 0, 8, 12, 1, 1, 14, 10, AN90},
        {"onlyOX", 48, 0, 8, 8, 4, 0, 0, 0},  // oX alone marks it trimmed
        {std::nullopt, 56, 0, 4, 4, 0, 0, 4, 4},
        {"anyName", 0, 16, 8, 8, 0, 0, 8, 8},  // any element name; r="n" is upright
    });
    // A frame without a name can still be looked up by the missing name; it is the sixth row, so
    // its index is 5.
    EXPECT_EQ(atlas->getIndexByName(std::nullopt), 5);
}

TEST_F(AtlasReaders, LibGdxFiveLineHeader) {
    Ref<LumAtlasFrames> atlas = LumAtlasFrames::fromLibGdx(fixture("sheet.png"), fixture("sheet_libgdx.atlas"));
    // A block is seven lines: name, rotate, xy, size, orig, offset and index. 23 lines therefore
    // make 3 * 7 = 21 used and 2 left over.
    ASSERT_TRUE(atlas);
    // 23 region lines after the header: three blocks; the last two lines are ignored.
    expectFrames(*atlas, {
        {"hero", 0, 0, 16, 16, 2, 10, 20, 30},  // offset y turned from bottom-based: 30 - 4 - 16
        {"hero_3", 16, 0, 12, 8, 0, 0, 12, 8, A90},  // a turned region keeps its stored size
        {"odd index_null", 32, 0, 8, 8, 0, 0, 8, 8},
    });
}

// The header may have four lines or five, the fifth being the size line. Taking the wrong length
// would shift the block by one line, and name, place and size would then be read from the wrong
// lines.
TEST_F(AtlasReaders, LibGdxHeaderLengthAndLineEnds) {
    // The offset in the text counts from the bottom: 50 - 4 - 4 = 42 is the expected offset from
    // the top, taken from the original height, the offset and the region height. The index -1 adds
    // no ending to the name.
    const std::string block =
        "name\n  rotate: false\n  xy: 1, 2\n  size: 3, 4\n  orig: 5, 50\n  offset: 2, 4\n  index: -1\n";
    const std::string fourLines = "sheet.png\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n" + block;
    const std::string fiveLines =
        "sheet.png\nsize: 64,32\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n" + block;
    std::string crlf = fiveLines;
    // Puts a carriage return before each newline. The insertion moves the newline found at `at` to
    // at + 1, so the search goes on at at + 2; starting one earlier would find the same newline
    // again and never end.
    for (size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2)) crlf.insert(at, "\r");
    // The same row is expected from all three texts. The bitmap is made inside the loop so that no
    // text is answered with the collection of the one before.
    for (const std::string& text : {fourLines, fiveLines, crlf}) {
        Ref<platform::BitmapData> bitmap = runtime::make<platform::BitmapData>(64, 32);
        Ref<LumAtlasFrames> atlas = LumAtlasFrames::fromLibGdx(bitmap, text);
        expectFrames(*atlas, {{"name", 1, 2, 3, 4, 2, 42, 5, 50}});
    }
}

TEST_F(AtlasReaders, LibGdxShortTextGivesAnEmptyCollection) {
    Ref<platform::BitmapData> bitmap = runtime::make<platform::BitmapData>(8, 8);
    // Two lines are fewer than any header has. The result is an empty collection and not null,
    // which is kept for a missing description or an image that cannot be loaded.
    Ref<LumAtlasFrames> atlas = LumAtlasFrames::fromLibGdx(bitmap, "a\nb");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->get_numFrames(), 0);
}

// Uses no fixture, since getDimensions is a static function that works on the line alone.
TEST(LibGdxDimensions, ReadsTheNumbersAroundTheComma) {
    // The numbers are optional so that one that cannot be read is told apart from a real 0.
    struct Case {
        const char* line;
        std::optional<int32_t> x, y;
    } cases[] = {
        {"  xy: 12, 34", 12, 34},
        {"size:5,6", 5, 6},
        {"  orig: -3, +7", -3, 7},
        {"  xy: a, 4", std::nullopt, 4},
        {"  xy: 9", std::nullopt, std::nullopt},  // no comma: x reads the label, y the whole line
        {"", std::nullopt, std::nullopt},
    };
    // The two sides of the comma are read on their own: in "  xy: a, 4" x is missing and y is
    // still 4. A leading plus sign is accepted, so "+7" gives 7.
    for (const Case& c : cases) {
        const LumAtlasFrames::Dimensions d = LumAtlasFrames::getDimensions(c.line);
        EXPECT_EQ(d.x, c.x) << c.line;
        EXPECT_EQ(d.y, c.y) << c.line;
    }
}

TEST_F(AtlasReaders, TexturePackerJsonArrayForm) {
    // The description goes in as a Dynamic because this reader takes an asset key, JSON text or
    // data that is already parsed; the tests below use the other two.
    Ref<LumAtlasFrames> atlas =
        LumAtlasFrames::fromTexturePackerJson(fixture("sheet.png"), Dynamic(fixture("sheet_tp_array.json")));
    ASSERT_TRUE(atlas);
    // For a rotated entry the described width and height change places to give the stored region,
    // but the source size is used as written. An untrimmed turned Sparrow frame differs: there the
    // source size is turned as well.
    expectFrames(*atlas, {
        {"a", 0, 0, 16, 16, 0, 0, 16, 16},
        {"b", 16, 0, 12, 30, 1, 2, 32, 14, AN90},  // w and h taken crosswise; source size not turned
        {std::nullopt, 40, 0, 4.5, 4, 0, 0, 4.5, 4},
    });
}

TEST_F(AtlasReaders, TexturePackerJsonHashFormKeepsDocumentOrder) {
    Ref<LumAtlasFrames> atlas =
        LumAtlasFrames::fromTexturePackerJson(fixture("sheet.png"), Dynamic(fixture("sheet_tp_hash.json")));
    ASSERT_TRUE(atlas);
    // "z" is expected before "a", so the frames follow the order of the keys in the document and
    // not the alphabet. Code that picks frames by index depends on this.
    expectFrames(*atlas, {
        {"z", 0, 16, 8, 8, 2, 1, 12, 10},
        {"a", 8, 16, 10, 6, 0, 0, 6, 10, AN90},
    });
}

TEST_F(AtlasReaders, TexturePackerJsonParsedDataReadsLikeItsText) {
    // Described as 3 wide and 4 high and rotated, so the stored region is 4x3; the source size
    // stays 5x6.
    const std::string text =
        R"({"frames": [{"filename": "q", "frame": {"x": 1, "y": 2, "w": 3, "h": 4}, "rotated": true,
            "sourceSize": {"w": 5, "h": 6}, "spriteSourceSize": {"x": 1, "y": true}}]})";
    // One bitmap for the text and one for the parsed data, since a shared one would return the
    // first result for both and compare nothing.
    Ref<platform::BitmapData> one = runtime::make<platform::BitmapData>(64, 32);
    Ref<platform::BitmapData> two = runtime::make<platform::BitmapData>(64, 32);
    const std::vector<Expect> expected = {{"q", 1, 2, 4, 3, 1, 1, 5, 6, AN90}};  // a true flag reads as 1
    expectFrames(*LumAtlasFrames::fromTexturePackerJson(one, Dynamic(text)), expected);
    expectFrames(*LumAtlasFrames::fromTexturePackerJson(two, runtime::parseJson(text)), expected);
}

TEST_F(AtlasReaders, TexturePackerJsonWithoutFramesIsEmpty) {
    Ref<platform::BitmapData> bitmap = runtime::make<platform::BitmapData>(8, 8);
    // A document without "frames" counts as having none. This differs from the text "null", which
    // has no fields at all and raises in a later test.
    Ref<LumAtlasFrames> atlas = LumAtlasFrames::fromTexturePackerJson(bitmap, Dynamic(R"({"meta": {}})"));
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->get_numFrames(), 0);
}

// ---- shared reading ----

TEST_F(AtlasReaders, AGraphicIsReadOnceWhateverTheDescription) {
    // This is the one call of the four that reads a description; those after it get the same
    // object back, even with another format.
    Ref<LumAtlasFrames> first = LumAtlasFrames::fromSparrow(fixture("sheet.png"), fixture("sheet_sparrow.xml"));
    Ref<LumAtlasFrames> again = LumAtlasFrames::fromSparrow(fixture("sheet.png"), fixture("sheet_sparrow.xml"));
    Ref<LumAtlasFrames> other =
        LumAtlasFrames::fromSpriteSheetPacker(fixture("sheet.png"), fixture("sheet_packer.txt"));
    Ref<LumAtlasFrames> none = LumAtlasFrames::fromTexturePackerXml(fixture("sheet.png"), std::nullopt);
    EXPECT_EQ(first.get(), again.get());
    EXPECT_EQ(first.get(), other.get());
    EXPECT_EQ(first.get(), none.get());  // the look-up comes before the missing description
    // The atlas belongs to the graphic cached under the image key, and that graphic hands it out
    // again. This link is what the repeated calls rely on.
    EXPECT_EQ(first->parent.get(), cache().get(fixture("sheet.png")));
    EXPECT_EQ(first->parent->get_atlasFrames().get(), first.get());
    // Checks that the later calls did not file further atlases beside the first.
    EXPECT_EQ(first->parent->getFramesCollections(lumen::LumFrameCollectionType::ATLAS).size(), 1u);
}

TEST_F(AtlasReaders, NoDescriptionGivesNullAndFilesNothing) {
    // Without a description the result is null and the graphic stays without an atlas, so this
    // call does not stand in the way of a later one that has a description. A description that
    // breaks while being read behaves differently, as tested below.
    EXPECT_FALSE(LumAtlasFrames::fromSparrow(fixture("sheet.png"), std::nullopt));
    EXPECT_FALSE(LumAtlasFrames::fromTexturePackerJson(fixture("sheet.png"), Dynamic()));
    // The image itself was loaded and cached before the missing description was noticed, so the
    // graphic is there and can be asked for its atlas.
    LumGraphic* graphic = cache().get(fixture("sheet.png"));
    ASSERT_NE(graphic, nullptr);
    EXPECT_FALSE(graphic->get_atlasFrames());
}

TEST_F(AtlasReaders, ReadersAcceptAGraphicABitmapOrAnAssetKey) {
    // The key, the graphic and its bitmap all lead to the same cached graphic. The three texts
    // name different regions to show that the first is the one kept.
    Ref<LumGraphic> graphic = LumGraphic::fromAssetKey(fixture("small.png"));
    Ref<LumAtlasFrames> byGraphic = LumAtlasFrames::fromSpriteSheetPacker(graphic, "a = 0 0 2 2");
    Ref<LumAtlasFrames> byKey = LumAtlasFrames::fromSpriteSheetPacker(fixture("small.png"), "b = 0 0 1 1");
    Ref<LumAtlasFrames> byBitmap = LumAtlasFrames::fromSpriteSheetPacker(graphic->bitmap, "c = 0 0 1 1");
    EXPECT_EQ(byGraphic.get(), byKey.get());
    EXPECT_EQ(byGraphic.get(), byBitmap.get());
    // "a" comes from the first text, so the descriptions with "b" and "c" were passed over.
    ASSERT_NE(byGraphic->getByName("a"), nullptr);
}

// ---- outside files that are wrong ----

TEST_F(AtlasReaders, MissingOrBrokenImageGivesNullWithAWarning) {
    // An image that cannot be loaded gives null and a warning, not an exception, although the
    // description given with it is a good one.
    EXPECT_FALSE(LumAtlasFrames::fromSparrow(fixture("no_such_image.png"), fixture("sheet_sparrow.xml")));
    EXPECT_TRUE(traced("atlas image not found"));
    // Cleared so that the next check cannot be met by a message left from the first call.
    traces.clear();
    EXPECT_FALSE(LumAtlasFrames::fromLibGdx(fixture("broken.png"), fixture("sheet_libgdx.atlas")));
    EXPECT_TRUE(traced("broken.png"));
    // Neither failed load may leave an entry behind, or later look-ups of these keys would find a
    // graphic without an image.
    EXPECT_TRUE(cache()._cache.empty());
}

TEST_F(AtlasReaders, TruncatedXmlRaisesAndLeavesTheEmptyCollectionFiled) {
    for (auto reader : {&LumAtlasFrames::fromSparrow, &LumAtlasFrames::fromTexturePackerXml}) {
        // Both turns use the same image. Without the reset the second reader would be given the
        // empty collection filed by the first and would raise nothing.
        cache().reset();
        try {
            reader(fixture("sheet.png"), fixture("truncated_sparrow.xml"));
            FAIL() << "no error";
        } catch (const runtime::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("truncated_sparrow.xml"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Invalid XML"), std::string::npos) << e.what();
        }
        // A good description no longer helps: the collection was filed before the text was parsed,
        // so this call returns it as it was left, with no frames.
        Ref<LumAtlasFrames> after = reader(fixture("sheet.png"), fixture("sheet_sparrow.xml"));
        ASSERT_TRUE(after);
        EXPECT_EQ(after->get_numFrames(), 0);
    }
}

TEST_F(AtlasReaders, MissingSparrowAttributeNamesItAndKeepsTheFramesBefore) {
    try {
        LumAtlasFrames::fromSparrow(fixture("sheet.png"), fixture("missing_attr_sparrow.xml"));
        FAIL() << "no error";
    } catch (const runtime::Exception& e) {
        // The exception value holds just the message about the attribute; the file and the line
        // are in the trace checked below.
        EXPECT_EQ(e.value().toString(), "SubTexture is missing attribute width");
    }
    EXPECT_TRUE(traced("missing_attr_sparrow.xml line 3"));
    // The frame read before the error stays in the filed collection, and this call returns that
    // partial atlas instead of starting over. A caller that catches the error has to reckon with
    // it.
    Ref<LumAtlasFrames> partial = LumAtlasFrames::fromSparrow(fixture("sheet.png"), fixture("sheet_sparrow.xml"));
    ASSERT_EQ(partial->get_numFrames(), 1);
    EXPECT_EQ(partial->frames[0]->name, std::optional<std::string>("fine"));
}

TEST_F(AtlasReaders, SparrowAttributesAreCheckedInOrder) {
    // An element and the first attribute it should be blamed for. Some lack several: the first one
    // has neither name nor y, width or height, and name is reported.
    struct Case {
        const char* element;
        const char* missing;
    } cases[] = {
        {R"(<SubTexture x="0"/>)", "name"},
        {R"(<SubTexture name="a" y="0" width="1" height="1"/>)", "x"},
        {R"(<SubTexture name="a" x="0" y="0" width="1" height="1" frameX="0" frameWidth="1"/>)", "frameY"},
        {R"(<SubTexture name="a" x="0" y="0" width="1" height="1" frameX="0" frameY="0" frameHeight="1"/>)",
         "frameWidth"},
    };
    // Having frameX makes the other three frame attributes required, as the last two cases show;
    // elements without frameX are read as untrimmed. A new bitmap per case keeps the collection
    // left by the previous error from being returned.
    for (const Case& c : cases) {
        Ref<platform::BitmapData> bitmap = runtime::make<platform::BitmapData>(8, 8);
        try {
            LumAtlasFrames::fromSparrow(bitmap, std::string("<TextureAtlas>") + c.element + "</TextureAtlas>");
            ADD_FAILURE() << c.element;
        } catch (const runtime::Exception& e) {
            EXPECT_EQ(e.value().toString(), std::string("SubTexture is missing attribute ") + c.missing);
        }
    }
}

TEST_F(AtlasReaders, UnknownDescriptionPathIsAnError) {
    try {
        // The string is no known asset and does not hold XML either, so it cannot be used as a key
        // or as text. The message must repeat it, which lets a mistyped path be recognised.
        LumAtlasFrames::fromSparrow(fixture("sheet.png"), "images/nothing_here.xml");
        FAIL() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("neither a known asset nor XML text"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("images/nothing_here.xml"), std::string::npos);
    }
    // The empty collection stays filed: a second call returns it without reading.
    Ref<LumAtlasFrames> again = LumAtlasFrames::fromSparrow(fixture("sheet.png"), fixture("sheet_sparrow.xml"));
    EXPECT_EQ(again->get_numFrames(), 0);
}

TEST_F(AtlasReaders, SparrowRootWithoutSubTexturesIsEmpty) {
    Ref<platform::BitmapData> bitmap = runtime::make<platform::BitmapData>(8, 8);
    // Elements with other names are passed over, so a valid document may well give no frames; that
    // is an empty atlas, not an error.
    Ref<LumAtlasFrames> atlas = LumAtlasFrames::fromSparrow(bitmap, "<TextureAtlas><Other/></TextureAtlas>");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->get_numFrames(), 0);
}

TEST_F(AtlasReaders, TruncatedOrShapelessJsonRaises) {
    EXPECT_THROW(LumAtlasFrames::fromTexturePackerJson(fixture("sheet.png"), Dynamic(fixture("truncated_tp.json"))),
                 runtime::Exception);
    // In order: an entry that is null, one without "frame", one without "sourceSize", and a
    // document that is null. A missing "frames" is accepted, but an entry that is there has to be
    // complete.
    const char* shapeless[] = {
        R"({"frames": [null]})",
        R"({"frames": [{"filename": "a", "sourceSize": {}, "spriteSourceSize": {}}]})",
        R"({"frames": {"a": {"frame": {}, "spriteSourceSize": {}}}})",
        "null",
    };
    for (const char* text : shapeless) {
        // A fresh bitmap for each text, so that the collection of one case cannot answer for the
        // next and hide a missing error.
        Ref<platform::BitmapData> bitmap = runtime::make<platform::BitmapData>(8, 8);
        EXPECT_THROW(LumAtlasFrames::fromTexturePackerJson(bitmap, Dynamic(text)), runtime::Exception) << text;
    }
}

TEST_F(AtlasReaders, UnreadableNumbers) {
    Ref<platform::BitmapData> bitmap = runtime::make<platform::BitmapData>(64, 32);
    // The region is read as floating-point numbers and the frame attributes as integers, and the
    // two treat unreadable text differently. frameY="-1" gives the offset 1 because the sign is
    // turned, "4x" is read up to the letter as 4, and the empty text gives 0.
    Ref<LumAtlasFrames> atlas = LumAtlasFrames::fromSparrow(
        bitmap, R"(<a><SubTexture name="n" x="oops" y="1" width="2" height="3" frameX="q" frameY="-1"
                   frameWidth="4x" frameHeight=""/></a>)");
    const LumFrame& f = *atlas->frames[0];
    EXPECT_DOUBLE_EQ(f.frame->x, 0);   // Sparrow floats give not-a-number, which is clamped at once
    EXPECT_TRUE(traced("frame \"n\" (NaN, 1, 2, 3) lies outside the 64x32 image"));
    EXPECT_DOUBLE_EQ(f.offset->x, 0);  // integers count as 0
    EXPECT_DOUBLE_EQ(f.offset->y, 1);
    EXPECT_DOUBLE_EQ(f.sourceSize->x, 4);
    EXPECT_DOUBLE_EQ(f.sourceSize->y, 0);
    // Painting a frame with a region that is not a number draws nothing and reads nothing out of bounds.
    Ref<platform::BitmapData> painted = atlas->frames[0]->paint();
    EXPECT_EQ(painted->width(), 4);
    EXPECT_EQ(painted->getPixel32(0, 0), 0u);
}

// Numbers no region can have are clamped while reading, with the warning regions outside the
// image get, in every reader; the frames then paint.
TEST_F(AtlasReaders, ImpossibleNumbersAreClampedWhenRead) {
    const std::string gdxHead = "sheet.png\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n";
    // Builds a LibGDX text with one upright region "r" in which just the place and the size vary;
    // the original size is fixed at 4x4 and the offset at 0.
    auto gdx = [&](const char* xy, const char* size) {
        return gdxHead + "r\n  rotate: false\n  xy: " + xy + "\n  size: " + size +
               "\n  orig: 4, 4\n  offset: 0, 0\n  index: -1\n";
    };
    const double nan = std::nan(""), inf = HUGE_VAL;
    // Builds the parsed form directly, because JSON text has no way to write not-a-number or
    // infinity. The sourceSize height stays 4 and the spriteSourceSize y stays 0.
    auto parsed = [&](double x, double y, double w, double h, double sw, double ox) {
        return Dynamic::record({{"frames", Dynamic::record({{"r", Dynamic::record({
            {"frame", Dynamic::record({{"x", x}, {"y", y}, {"w", w}, {"h", h}})},
            {"sourceSize", Dynamic::record({{"w", sw}, {"h", 4}})},
            {"spriteSourceSize", Dynamic::record({{"x", ox}, {"y", 0}})}})}})}});
    };
    using Reader = std::function<Ref<LumAtlasFrames>(Ref<platform::BitmapData>)>;
    // The reader is held as a std::function since every lambda in the table has a type of its own.
    struct Case {
        const char* what;
        Reader read;
        Expect expected;
    };
    // Not-a-number and negative sizes become 0, and an infinite size is cut to what is left of the
    // image: y = -1e999 gives 0 and the height 1e999 gives 32. The LibGDX row keeps an offset of 4
    // - 0 - 5 = -1, as the offset itself is not clamped. In the last row the infinite y ends at
    // the lower edge, 32.
    const Case cases[] = {
        {"Sparrow, not a number and a negative width",
         [](auto b) { return LumAtlasFrames::fromSparrow(b, R"(<a><SubTexture name="r" x="nan" y="2" width="-4" height="3"/></a>)"); },
         {"r", 0, 2, 0, 3, 0, 0, 0, 3}},
        {"Sparrow, infinite height and a place too small for a double",
         [](auto b) { return LumAtlasFrames::fromSparrow(b, R"(<a><SubTexture name="r" x="1e-400" y="-1e999" width="2" height="1e999"/></a>)"); },
         {"r", 0, 0, 2, 32, 0, 0, 2, 32}},
        {"packer text, negative sizes",
         [](auto b) { return LumAtlasFrames::fromSpriteSheetPacker(b, "r = 10 4 -3 -2"); },
         {"r", 10, 4, 0, 0, 0, 0, 0, 0}},
        {"TexturePacker XML, negative size",
         [](auto b) { return LumAtlasFrames::fromTexturePackerXml(b, R"(<a><s n="r" x="10" y="4" w="-3" h="5"/></a>)"); },
         {"r", 10, 4, 0, 5, 0, 0, 0, 5}},
        {"LibGDX, negative size",
         [&](auto b) { return LumAtlasFrames::fromLibGdx(b, gdx("10, 4", "-3, 5")); },
         {"r", 10, 4, 0, 5, 0, -1, 4, 4}},
        {"TexturePacker JSON text, places too small for a double (they once crashed the JSON reader)",
         [](auto b) { return LumAtlasFrames::fromTexturePackerJson(b, Dynamic(R"({"frames": {"r": {"frame": {"x": 1e-400, "y": 1.111111111111e-337, "w": -2, "h": 4}, "sourceSize": {"w": 4, "h": 4}, "spriteSourceSize": {"x": 0, "y": 0}}}})")); },
         {"r", 0, 0, 0, 4, 0, 0, 4, 4}},
        {"TexturePacker JSON data, not a number and infinities",
         [&](auto b) { return LumAtlasFrames::fromTexturePackerJson(b, parsed(nan, inf, inf, nan, nan, -inf)); },
         {"r", 0, 32, 64, 0, 0, 0, 64, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Warnings from the case before would satisfy the checks below, so they are dropped first.
        traces.clear();
        Ref<platform::BitmapData> bitmap = runtime::make<platform::BitmapData>(64, 32);
        Ref<LumAtlasFrames> atlas = c.read(bitmap);
        ASSERT_TRUE(atlas);
        expectFrames(*atlas, {c.expected});
        EXPECT_TRUE(traced("frame \"r\" (")) << (traces.empty() ? std::string("no warning") : traces[0]);
        EXPECT_TRUE(traced("lies outside the 64x32 image and is cut to it"));
        // After clamping, the frame must paint without an error even when its region has no width
        // or height; the pixels are not compared.
        Ref<platform::BitmapData> painted = atlas->frames[0]->paint();
        ASSERT_TRUE(painted);
    }
}

TEST_F(AtlasReaders, ManyRegionsOutsideGiveOneWarningAndACount) {
    Ref<platform::BitmapData> bitmap = runtime::make<platform::BitmapData>(8, 8);
    // On an 8x8 image "a" is one pixel too large, "b" starts just past the last pixel, which is 7,
    // and "c" starts at -1. "d" fills the image exactly and counts as inside.
    LumAtlasFrames::fromSpriteSheetPacker(bitmap, "a = 0 0 9 9\nb = 8 8 1 1\nc = -1 0 2 2\nd = 0 0 8 8");
    int warnings = 0;
    for (const std::string& t : traces) warnings += t.find("[WARNING]") != std::string::npos;
    // Three regions are outside, yet two warnings are expected: one naming "a" and one counting
    // the other two. This keeps a wrong image from flooding the log.
    EXPECT_EQ(warnings, 2);
    EXPECT_TRUE(traced("frame \"a\""));
    EXPECT_TRUE(traced("2 more frames lie outside the image"));
}

// ---- borders ----

TEST_F(AtlasReaders, AddBorderCutsEveryFrameAndIsFoundAgain) {
    Ref<LumAtlasFrames> atlas =
        LumAtlasFrames::fromSpriteSheetPacker(fixture("sheet.png"), "a = 0 0 16 16\nb = 16 0 10 8");
    // The border is cut from both sides: "b" at (16, 0) with 10x8 becomes (17, 2) with 10 - 2 * 1
    // = 8 and 8 - 2 * 2 = 4.
    Ref<lumen::LumPoint> border = lumen::LumPoint::get(1, 2);
    Ref<lumen::LumFramesCollection> bordered = atlas->addBorder(border.get());
    ASSERT_TRUE(bordered);
    EXPECT_NE(bordered.get(), atlas.get());
    EXPECT_DOUBLE_EQ(bordered->border->x, 1);
    EXPECT_DOUBLE_EQ(bordered->border->y, 2);
    ASSERT_EQ(bordered->get_numFrames(), 2);
    const LumFrame& b = *bordered->getByName("b");
    EXPECT_DOUBLE_EQ(b.frame->x, 17);
    EXPECT_DOUBLE_EQ(b.frame->y, 2);
    EXPECT_DOUBLE_EQ(b.frame->width, 8);
    EXPECT_DOUBLE_EQ(b.frame->height, 4);
    // The same border gives the collection made before, not another copy, and a zero border gives
    // the atlas itself, since there is nothing to cut.
    EXPECT_EQ(atlas->addBorder(border.get()).get(), bordered.get());
    Ref<lumen::LumPoint> zero = lumen::LumPoint::get(0, 0);
    EXPECT_EQ(atlas->addBorder(zero.get()).get(), atlas.get());
    // A weak point may be put back into its pool by the function it is passed to, so it must not
    // be used as a border after the call; the test looks at the pool flag alone.
    Ref<lumen::LumPoint> wanted = lumen::LumPoint::weak(1, 2);
    EXPECT_EQ(LumAtlasFrames::findFrame(atlas->parent.get(), wanted.get()).get(), bordered.get());
    EXPECT_TRUE(wanted->_inPool);  // a weak border goes back to its pool
}

TEST_F(AtlasReaders, ReachableByName) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.graphics.frames.LumAtlasFrames");
    ASSERT_NE(cls, nullptr);
    // Calls the static readers the way a script does, with class and method found by their names.
    // The four frames are those of the packer test above.
    Dynamic args[] = {Dynamic(fixture("sheet.png")), Dynamic(fixture("sheet_packer.txt"))};
    Dynamic atlas = runtime::Reflect::callMethod(Dynamic::classValue(cls), "fromSpriteSheetPacker", args);
    ASSERT_NE(atlas.as<LumAtlasFrames>(), nullptr);
    EXPECT_EQ(runtime::Reflect::getProperty(atlas, "numFrames").toInt(), 4);
    Dynamic dims = runtime::Reflect::callMethod(Dynamic::classValue(cls), "getDimensions",
                                                std::vector<Dynamic>{Dynamic("xy: 3, 4")});
    EXPECT_EQ(runtime::Reflect::field(dims, "y").toInt(), 4);
}

}  // namespace

// Each frame is an object of its own, so a description of a million frames would take the
// memory: past the most one atlas may hold, reading stops with an error naming the limit, and
// the frames before it stay, as for any description broken part-way.
TEST_F(AtlasReaders, ADescriptionOfMoreFramesThanAnAtlasHoldsStopsAtTheLimit) {
    // Five frames more than allowed, so reading has to stop inside the description and not just at
    // its end.
    const int32_t count = LumAtlasFrames::kMaxFrames + 5;
    std::string sparrow = "<TextureAtlas>", packer;
    for (int32_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        // Every region is the same pixel, which lies inside the 8x8 image used below, so the limit
        // is the one thing wrong with the description.
        sparrow += "<SubTexture name=\"f" + n + "\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>";
        packer += "f" + n + " = 0 0 1 1\n";
    }
    sparrow += "</TextureAtlas>";
    const struct {
        const char* reader;
        std::function<Ref<LumAtlasFrames>(const Dynamic&)> read;
    } readers[] = {
        {"Sparrow XML", [&](const Dynamic& image) { return LumAtlasFrames::fromSparrow(image, sparrow); }},
        {"packer text", [&](const Dynamic& image) { return LumAtlasFrames::fromSpriteSheetPacker(image, packer); }},
    };
    for (const auto& r : readers) {
        SCOPED_TRACE(r.reader);
        const Ref<platform::BitmapData> bitmap = runtime::make<platform::BitmapData>(8, 8);
        // One image serves both calls for a reader on purpose: the second call is how the frames
        // kept after the error are reached. The next reader gets a new bitmap.
        const Dynamic image = Dynamic::instance(bitmap.get());
        try {
            r.read(image);
            ADD_FAILURE() << "no error";
        } catch (const runtime::Exception& e) {
            EXPECT_NE(e.value().toString().find("holds more than " + std::to_string(LumAtlasFrames::kMaxFrames) +
                                                " frames; the rest are not read"),
                      std::string::npos)
                << e.value().toString();
        }
        // Does not raise again, because the filed collection is returned without another look at
        // the text.
        const Ref<LumAtlasFrames> kept = r.read(image);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->get_numFrames(), LumAtlasFrames::kMaxFrames);
        // The names count from 0, so the last frame within the limit is the one numbered
        // kMaxFrames - 1.
        EXPECT_TRUE(kept->getByName("f" + std::to_string(LumAtlasFrames::kMaxFrames - 1)));
    }
}
