// The frame maker over the fixture atlas: one bitmap per labelled frame, named after the label,
// with the composed picture (layers, nested symbol, matrix, colour transform, turned piece);
// refused and broken atlas folders.

#include <gtest/gtest.h>

#include "AtlasFolder.hpp"
#include "atlasplayer/AtlasDraw.hpp"
#include "atlasplayer/AtlasFrameMaker.hpp"
#include "atlasplayer/displayobject/SpriteMovieClip.hpp"
#include "atlasplayer/displayobject/SpriteSymbol.hpp"
#include "AtlasTestData.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "platform/DisplayBitmap.hpp"
#include "runtime/Exception.hpp"

using atlasplayer::AtlasFrameMaker;

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kGreen = 0xFF00FF00,
                   kYellow = 0xFFFFFF00, kMagenta = 0xFFFF00FF, kClear = 0;

// Coordinates count from the corner of the frame's own baked bitmap, not from the sheet.
uint32_t pixel(const lumen::LumFrame& f, int x, int y) { return f.parent->bitmap->getPixel32(x, y); }

}  // namespace

using FrameMaker = AtlasFolder;

// Goes through the asset paths with no labels given, so the maker has to find the labels in the
// atlas itself. The trace line shows which it found and in what order.
TEST_F(FrameMaker, EveryLabelBecomesNumberedFramesOfTheComposedPicture) {
    auto frames = AtlasFrameMaker::construct("dancer");
    ASSERT_TRUE(frames);
    EXPECT_TRUE(traced("Creating: [idle,sing]"));
    std::vector<std::string> names;
    for (auto& f : frames->frames) names.push_back(*f->name);
    // The number after the label restarts at 0 for the next label. The vector is checked with an
    // assertion because the cases below index into these four frames.
    ASSERT_EQ(names, (std::vector<std::string>{"idle0", "idle1", "sing0", "sing1"}));
    // Frame bitmap, frame rectangle and source size agree here because the four pictures are
    // equally large.
    for (auto& f : frames->frames) {
        EXPECT_EQ(f->parent->bitmap->width(), 5);
        EXPECT_EQ(f->parent->bitmap->height(), 8);
        EXPECT_EQ(f->frame->width, 5);
        EXPECT_EQ(f->sourceSize->x, 5);
        EXPECT_EQ(f->sourceSize->y, 8);
    }
    // The collection's parent is the 8-pixel-wide sheet, unlike the frames, whose parents are
    // their own 5-pixel-wide bitmaps.
    EXPECT_EQ(frames->parent->bitmap->width(), 8);  // the sheet
    // Frames 0 and 1 are "idle0" and "idle1", 2 and 3 are "sing0" and "sing1". Pixel (1, 1) turns
    // from blue to white between the frames of a label, which shows that the nested symbol
    // advances with its parent.
    const struct {
        int frame, x, y;
        uint32_t argb;
    } cases[] = {
        {0, 0, 0, kRed},    {0, 1, 1, kBlue},     {0, 4, 3, kBlue},   {0, 0, 2, kClear},  // front over back
        {0, 0, 4, kMagenta}, {0, 1, 7, kYellow},  {0, 3, 6, kClear},                     // the turned piece
        {1, 1, 1, kWhite},  {1, 0, 0, kRed},                                             // nested graphic steps
        {2, 0, 0, kGreen},  {2, 1, 1, kBlue},   {3, 1, 1, kWhite},  {3, 0, 5, kMagenta}, // tinted under "sing"
    };
    // The bitmaps are read directly, so the colours must match exactly, transparent pixels
    // included.
    for (const auto& c : cases)
        EXPECT_EQ(pixel(*frames->frames[size_t(c.frame)], c.x, c.y), c.argb)
            << "frame " << c.frame << " at " << c.x << "," << c.y;
}

// A label given twice is baked once: two frames come back, not four. An unknown label gives an
// empty collection rather than null or an error, and an explicitly empty list means no labels, not
// all of them. The sheet remains the parent even when there are no frames.
TEST_F(FrameMaker, GivenLabelsRepeatedOrMissing) {
    auto twice = AtlasFrameMaker::construct("dancer", std::vector<std::string>{"sing", "sing"});
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->frames.size(), 2u);
    EXPECT_TRUE(AtlasFrameMaker::construct("dancer", std::vector<std::string>{"nope"})->frames.empty());
    auto none = AtlasFrameMaker::construct("dancer", std::vector<std::string>{});
    EXPECT_TRUE(none->frames.empty());
    EXPECT_EQ(none->parent->bitmap->width(), 8);
}

// Looks at the flag on the innermost display object, two symbols down from the main one. The
// sprite table can be empty and the sheet blank because no picture is compared.
TEST_F(FrameMaker, NoAntialiasingTurnsSmoothingOffForThePieces) {
    auto lib = runtime::make<atlasplayer::SpriteAnimationLibrary>(
        runtime::parseJsonFile("mods/images/dancer/Animation.json"),
        runtime::parseJson(R"({"ATLAS":{"SPRITES":[]}})"), runtime::make<platform::BitmapData>(8, 4));
    auto clip = lib->createAnimation(true);
    // Puts the player on its first frame before its children are looked up below.
    clip->set_currentFrame(0);
    // Layers are stored back to front, so index 1 lies in front of index 0. Its first child is the
    // nested symbol, and that symbol's first child is the one holding the bitmap. The casts are
    // asserted because a changed fixture would otherwise end in a null dereference.
    auto* pulse = dynamic_cast<atlasplayer::SpriteSymbol*>(clip->symbol->getLayer(1)->children()[0].get());
    ASSERT_NE(pulse, nullptr);
    auto* piece = dynamic_cast<atlasplayer::SpriteSymbol*>(pulse->children()[0].get());
    ASSERT_NE(piece, nullptr);
    EXPECT_FALSE(piece->_bitmap->smoothing);
}

// The presence of spritemap1.json is what marks a split sheet. Animation.json is overwritten with
// text that cannot be parsed, so getting null back instead of an exception shows that the refusal
// comes before the parsing.
TEST_F(FrameMaker, SplitSheetsAreRefusedBeforeAnythingIsRead) {
    write("mods/images/dancer/spritemap1.json", "{}");
    write("mods/images/dancer/Animation.json", "not json");
    EXPECT_FALSE(AtlasFrameMaker::construct("dancer"));
    EXPECT_TRUE(traced("Only Spritemaps made with Adobe Animate 2018 are supported"));
}

// Each case damages one file of an otherwise intact folder: a null text deletes the file, other
// text replaces it. Syntax errors are expected to name the file, and a missing key is named as
// well.
TEST_F(FrameMaker, BrokenFoldersRaiseErrorsNamingTheFile) {
    const struct {
        const char* file;
        const char* text;
        const char* error;
    } cases[] = {
        {"Animation.json", nullptr, "images/dancer/Animation.json: file not found"},
        {"spritemap.json", nullptr, "images/dancer/spritemap.json: file not found"},
        {"spritemap.png", nullptr, "images/dancer/spritemap.png: image not found"},
        {"Animation.json", "{\"ANIMATION\": [", "images/dancer/Animation.json"},
        {"spritemap.json", "\xEF\xBB\xBF{]", "images/dancer/spritemap.json"},
        {"Animation.json", R"({"ANIMATION":{"SYMBOL_name":"x","TIMELINE":{"LAYERS":[]}}})",
         "images/dancer/Animation.json: missing \"SYMBOL_DICTIONARY\""},
    };
    for (const auto& c : cases) {
        // Rebuilds the game folder by hand for the next case, or the damage from the previous one
        // would raise its error first. The framework's own TearDown clears away the last folder.
        TearDown();
        SetUp();
        const std::filesystem::path p = root / "mods/images/dancer" / c.file;
        if (c.text) write("mods/images/dancer/" + std::string(c.file), c.text);
        else std::filesystem::remove(p);
        try {
            AtlasFrameMaker::construct("dancer");
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.error;
        } catch (const runtime::Exception& e) {
            // Passes when the message begins with the expected text; what the parser adds after
            // the file name is not compared.
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
    }
}

// The second layer has no content; its keyframe just stretches the label "go" over three frames,
// while the first layer moves a 2 x 2 piece about. At x = -1 one column of it is left, so the
// width is 1. At (3, 1) the picture reaches to 3 + 2 = 5 across and 1 + 2 = 3 down. At (-5, -5)
// nothing is left.
TEST(AtlasFrames, ContentLeftOfTheOriginIsCutAndSizesFollowEachFrame) {
    using namespace atlastest;
    auto lib = library(animation(symbol("Main", layer(keyframe(0, 1, sprite("a", -1, 0)) + "," +
                                                      keyframe(1, 1, sprite("a", 3, 1)) + "," +
                                                      keyframe(2, 1, sprite("a", -5, -5)), "L") + "," +
                                                layer(keyframe(0, 3, "", "go")))));
    auto clip = lib->createAnimation();
    auto frames = AtlasFrameMaker::getFramesArray(*clip, "go");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0]->parent->bitmap->width(), 1);  // half the piece lay left of x = 0
    EXPECT_EQ(frames[0]->parent->bitmap->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(frames[1]->parent->bitmap->width(), 5);  // the space before the piece is kept
    EXPECT_EQ(frames[1]->parent->bitmap->height(), 3);
    EXPECT_EQ(frames[1]->parent->bitmap->getPixel32(0, 0), 0u);
    // The source size is separate from the bitmap's size: it is 1 here although the bitmap is 5
    // wide.
    EXPECT_EQ(frames[1]->sourceSize->x, 1);
    EXPECT_EQ(frames[2]->parent->bitmap->width(), 1);  // wholly outside: one empty pixel
    EXPECT_EQ(frames[2]->parent->bitmap->getPixel32(0, 0), 0u);
}

// Every frame is baked into a picture of its own: frames whose pictures would take more than
// pictures may hold together are refused, before any is made or drawn, with the frames' label
// and the sizes; the same atlas at an ordinary scale bakes as before.
TEST(AtlasFrames, FramesThatWouldTakeTooMuchMemoryAreRefusedBeforeAnyIsBaked) {
    using namespace atlastest;
    // One keyframe lasting 400 frames carries the label, so the label yields 400 pictures of a 2 x
    // 2 piece enlarged by the scale. A scale of 4 gives 8 x 8 pixels, and 4000 gives 8000 x 8000.
    auto clipScaledBy = [](double scale) {
        const std::string main =
            symbol("Main", layer(keyframe(0, 400, inst("Piece", "", matrix(scale, 0, 0, scale)), "go")));
        return library(animation(main, symbol("Piece", layer(keyframe(0, 1, sprite("a"))))))->createAnimation();
    };
    // Read before the ordinary clip exists, so the difference taken later covers its sheet as well
    // as its baked frames.
    const int64_t before = platform::BitmapData::heldBytes();
    auto ordinary = clipScaledBy(4);
    auto frames = AtlasFrameMaker::getFramesArray(*ordinary, "go");
    ASSERT_EQ(frames.size(), 400u);
    EXPECT_EQ(frames[399]->parent->bitmap->width(), 8);
    const int64_t ordinaryBytes = platform::BitmapData::heldBytes() - before;
    // Drops the ordinary frames so that their bitmaps are not released in the middle of the second
    // measurement.
    frames.clear();

    // 400 frames of 8000 x 8000: about 100 GB.
    auto huge = clipScaledBy(4000);
    // Read after the huge clip has been built, so its sheet is not counted and growth from here on
    // comes from the baking attempt.
    const int64_t held = platform::BitmapData::heldBytes();
    try {
        AtlasFrameMaker::getFramesArray(*huge, "go");
        ADD_FAILURE() << "baked";
    } catch (const runtime::Exception& e) {
        // The comparison stops at the opening bracket, which leaves the sizes inside it unchecked.
        EXPECT_EQ(std::string(e.what()).rfind("the 400 frames of \"go\": not enough memory for pictures (", 0), 0u)
            << e.what();
    }
    // Nothing was made for them: what pictures hold grew by less than the ordinary atlas took.
    EXPECT_LT(platform::BitmapData::heldBytes() - held, ordinaryBytes);
}
