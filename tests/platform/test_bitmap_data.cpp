// CPU pixels, clipping, and PNG reading and writing. No window.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

#include "platform/BitmapData.hpp"
#include "runtime/Exception.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/ScriptBudget.hpp"
#include "support/AccountRoom.hpp"

using platform::BitmapData;
using platform::Rect;
using runtime::Ref;

namespace {

// The closing slash lets tests append a bare file name; an empty name then gives the directory
// itself, which one of the error cases uses.
const std::string kFixtures = std::string(BM_FIXTURES) + "/platform/";

// The fixture rgba4x4.png, as its generator wrote it.
const uint32_t kRgba4x4[4][4] = {
    {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF},
    {0xFF000000, 0x80FF8000, 0x00000000, 0xFF808080},
    {0xFF204060, 0xFFC0A080, 0x40FFFFFF, 0xFF00FFFF},
    {0xFFFF00FF, 0xFFFFFF00, 0xFF102030, 0xC0336699},
};

// Every pixel distinct, so a misplaced copy shows.
Ref<BitmapData> numbered(int w, int h, uint32_t base) {
    // Pixel (1, 1) over base 0xFF000000 becomes 0xFF000101. The values are distinct only up to a
    // width of 256, beyond which x runs into the next row's numbers.
    Ref<BitmapData> b(new BitmapData(w, h, true, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->setPixel32(x, y, base + uint32_t(y * 256 + x));
    return b;
}

// The process id and the test's name keep parallel runs apart. Calls within one test give the same
// directory, which is how the tests find it again to remove it; outside a running test there is no
// name to use.
std::filesystem::path tempDir() {
    auto dir = std::filesystem::temp_directory_path() /
               ("bm_platform_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

// An opaque bitmap forces alpha to FF on the fill and on each write, while a transparent one keeps
// the alpha given, even 00, along with the colour under it.
TEST(BitmapData, FillsAndKeepsOpaqueBitmapsOpaque) {
    BitmapData transparent(3, 2, true, 0x11223344);
    BitmapData opaque(3, 2, false, 0x11223344);
    EXPECT_EQ(transparent.getPixel32(2, 1), 0x11223344u);
    EXPECT_EQ(opaque.getPixel32(2, 1), 0xFF223344u);
    opaque.setPixel32(0, 0, 0x00ABCDEF);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFFABCDEFu);
    EXPECT_EQ(opaque.getPixel(0, 0), 0xABCDEFu);
    transparent.setPixel32(0, 0, 0x00ABCDEF);
    EXPECT_EQ(transparent.getPixel32(0, 0), 0x00ABCDEFu);
    EXPECT_EQ(transparent.getPixel(0, 0), 0xABCDEFu);
}

TEST(BitmapData, OutsideReadsZeroAndWritesAreIgnored) {
    BitmapData b(4, 3, true, 0xFFFFFFFF);
    // One step past each edge, then the extremes of int, where an index computed before the range
    // check would overflow.
    const int points[][2] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3}, {INT_MIN, 0}, {0, INT_MAX}, {INT_MAX, INT_MIN}};
    const uint32_t before = b.version();
    for (const auto& p : points) {
        EXPECT_EQ(b.getPixel32(p[0], p[1]), 0u) << p[0] << "," << p[1];
        EXPECT_EQ(b.getPixel(p[0], p[1]), 0u);
        b.setPixel32(p[0], p[1], 0xFF000000);
    }
    // An ignored write must not count as a change either, since the version tells whether the
    // pixels changed.
    EXPECT_EQ(b.version(), before);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(b.getPixel32(x, y), 0xFFFFFFFFu);
}

TEST(BitmapData, InvalidSizesThrow) {
    EXPECT_THROW(BitmapData(-1, 4), runtime::Exception);
    EXPECT_THROW(BitmapData(4, -1), runtime::Exception);
    EXPECT_THROW(BitmapData(BitmapData::kMaxSide + 1, 1), runtime::Exception);
    // Each side is allowed by itself here; it is the product of the two that is refused.
    EXPECT_THROW(BitmapData(BitmapData::kMaxSide, BitmapData::kMaxSide), runtime::Exception);
    // Zero is a valid size, unlike a negative one, and such a bitmap reads as 0 everywhere.
    BitmapData empty(0, 0);
    EXPECT_EQ(empty.getPixel32(0, 0), 0u);
}

namespace platform {
// googletest finds this by argument-dependent lookup, so it has to stand in the namespace of
// `Rect`. It makes failures print the rectangle instead of raw bytes.
void PrintTo(const Rect& r, std::ostream* os) {
    *os << r.x << "," << r.y << " " << r.width << "x" << r.height;
}
}  // namespace platform

class FillRectClipping : public ::testing::TestWithParam<Rect> {};

TEST_P(FillRectClipping, FillsExactlyTheInsidePart) {
    const Rect r = GetParam();
    Ref<BitmapData> b = numbered(6, 5, 0xFF000000);
    // The copy supplies the expected value of each pixel that the fill must leave alone.
    Ref<BitmapData> before = b->clone();
    b->fillRect(r, 0xFF00FF00);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            // The right and bottom edges are exclusive. Rect{-3, -2, 5, 4} ends at x = 2 and y =
            // 2, so only the 2x2 corner at the origin is filled; a negative width or height
            // contains no pixel at all.
            const bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            EXPECT_EQ(b->getPixel32(x, y), inside ? 0xFF00FF00u : before->getPixel32(x, y))
                << "pixel " << x << "," << y;
        }
}

// The cases cover a rectangle inside, over each edge, equal to the bitmap, just outside it, empty,
// and negative in size. The last lies far out but is halved from INT_MIN, so that the test's own
// sums stay within int.
INSTANTIATE_TEST_SUITE_P(Rects, FillRectClipping,
                         ::testing::Values(Rect{1, 1, 2, 2}, Rect{-3, -2, 5, 4}, Rect{4, 3, 10, 10},
                                           Rect{-1, 2, 100, 1}, Rect{0, 0, 6, 5}, Rect{6, 0, 3, 3},
                                           Rect{0, -4, 3, 4}, Rect{2, 2, 0, 3}, Rect{2, 2, -2, -2},
                                           Rect{INT_MIN / 2, INT_MIN / 2, 10, 10}));

// `dx`, `dy` is where the corner of `source` lands, even when that corner itself lies outside the
// source bitmap.
struct CopyCase {
    Rect source;
    int dx, dy;
};

void PrintTo(const CopyCase& c, std::ostream* os) {
    platform::PrintTo(c.source, os);
    *os << " to " << c.dx << "," << c.dy;
}

class CopyPixelsClipping : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyPixelsClipping, CopiesOnlyPixelsInsideBoth) {
    const CopyCase c = GetParam();
    Ref<BitmapData> src = numbered(5, 4, 0xFF000000);
    Ref<BitmapData> dst(new BitmapData(6, 5, true, 0x12345678));
    dst->copyPixels(*src, c.source, c.dx, c.dy);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            // Works backwards from each destination pixel to its source. With source {-2, -1, 4,
            // 4} and target 0,0, pixel (2, 1) reads source (0, 0), while (0, 0) maps to (-2, -1)
            // and keeps the background. Clipping the source's left or top must therefore move the
            // target by the same amount.
            const int sx = x - c.dx + c.source.x;
            const int sy = y - c.dy + c.source.y;
            const bool inRect = sx >= c.source.x && sx < c.source.right() && sy >= c.source.y &&
                                sy < c.source.bottom();
            const bool inSource = sx >= 0 && sx < 5 && sy >= 0 && sy < 4;
            const uint32_t expected = inRect && inSource ? src->getPixel32(sx, sy) : 0x12345678u;
            EXPECT_EQ(dst->getPixel32(x, y), expected) << "pixel " << x << "," << y;
        }
}

// Both sides clip in turn: {0, 0, 5, 4} to -2,-3 leaves one row of three pixels, and to 4,3 a 2x2
// corner. Several cases copy nothing, among them {-3, -3, 20, 20} to -1,2, whose first real source
// row would land on row 5 of a bitmap with rows 0 to 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyPixelsClipping,
    ::testing::Values(CopyCase{{0, 0, 5, 4}, 0, 0}, CopyCase{{1, 1, 2, 2}, 3, 2},
                      CopyCase{{0, 0, 5, 4}, -2, -3}, CopyCase{{0, 0, 5, 4}, 4, 3},
                      CopyCase{{-2, -1, 4, 4}, 0, 0}, CopyCase{{3, 2, 10, 10}, 1, 1},
                      CopyCase{{-3, -3, 20, 20}, -1, 2}, CopyCase{{0, 0, 5, 4}, 6, 0},
                      CopyCase{{0, 0, 5, 4}, 0, -4}, CopyCase{{5, 0, 2, 2}, 0, 0},
                      CopyCase{{1, 1, 0, 2}, 0, 0}));

TEST(BitmapData, CopyPixelsOntoItselfReadsTheOriginal) {
    // The shifts go both ways because a plain loop in one fixed direction reads pixels it has
    // already overwritten for one of them.
    for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{1, 1}, {-1, -1}, {2, 0}, {0, -2}}) {
        Ref<BitmapData> b = numbered(5, 5, 0xFF000000);
        Ref<BitmapData> original = b->clone();
        b->copyPixels(*b, Rect{0, 0, 5, 5}, dx, dy);
        Ref<BitmapData> expected = original->clone();
        // Source and target are separate bitmaps here, so this copy cannot overlap and gives the
        // right answer to compare with.
        expected->copyPixels(*original, Rect{0, 0, 5, 5}, dx, dy);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(b->getPixel32(x, y), expected->getPixel32(x, y)) << dx << "," << dy;
    }
}

// Source alpha 0x80 is 128 of 255, so over opaque blue red comes to about 128 and blue to 255 -
// 128 = 127; the tolerance of 1 allows either rounding. Over an empty pixel the colour stays a
// full FF with alpha 80, so the stored colours are not multiplied by alpha.
TEST(BitmapData, CopyPixelsMergeAlphaComposites) {
    BitmapData dst(3, 1, true, 0xFF0000FF);
    dst.setPixel32(2, 0, 0x00000000);
    BitmapData src(3, 1, true, 0x80FF0000);
    src.setPixel32(1, 0, 0x00FFFFFF);
    dst.copyPixels(src, Rect{0, 0, 3, 1}, 0, 0, true);
    const uint32_t half = dst.getPixel32(0, 0);  // half red over opaque blue
    EXPECT_EQ(half >> 24, 0xFFu);
    EXPECT_NEAR(int((half >> 16) & 0xFF), 128, 1);
    EXPECT_EQ((half >> 8) & 0xFF, 0u);
    EXPECT_NEAR(int(half & 0xFF), 127, 1);
    EXPECT_EQ(dst.getPixel32(1, 0), 0xFF0000FFu);  // a transparent source pixel changes nothing
    EXPECT_EQ(dst.getPixel32(2, 0), 0x80FF0000u);  // over nothing, the source as it is

    BitmapData opaque(1, 1, false, 0xFF000000);
    // Without merging, the source replaces the pixel: red goes in at full strength and the opaque
    // target turns its alpha of 80 into FF.
    opaque.copyPixels(src, Rect{0, 0, 1, 1}, 0, 0, false);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFFFF0000u);
}

TEST(BitmapData, CloneIsIndependentAndVersionCountsChanges) {
    Ref<BitmapData> a = numbered(3, 3, 0xFF000000);
    Ref<BitmapData> b = a->clone();
    EXPECT_EQ(b->width(), 3);
    EXPECT_EQ(b->getPixel32(2, 2), a->getPixel32(2, 2));
    uint32_t v = a->version();
    b->setPixel32(0, 0, 0);
    EXPECT_EQ(a->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(a->version(), v);
    a->setPixel32(1, 1, 1);
    // Only growth is checked, so a change may raise the version by more than one.
    EXPECT_GT(a->version(), v);
    v = a->version();
    a->fillRect(Rect{0, 0, 1, 1}, 2);
    EXPECT_GT(a->version(), v);
    v = a->version();
    a->fillRect(Rect{5, 5, 1, 1}, 2);  // nothing inside: no change
    EXPECT_EQ(a->version(), v);
    a->copyPixels(*b, Rect{0, 0, 3, 3}, 0, 0);
    EXPECT_GT(a->version(), v);
}

TEST(BitmapData, DisposeEmptiesAndLaterCallsAreHarmless) {
    Ref<BitmapData> a = numbered(4, 4, 0xFF000000);
    Ref<BitmapData> other = numbered(2, 2, 0xFF000000);
    a->dispose();
    EXPECT_TRUE(a->disposed());
    EXPECT_EQ(a->width(), 0);
    EXPECT_EQ(a->height(), 0);
    EXPECT_EQ(a->getPixel32(0, 0), 0u);
    // From here on a disposed bitmap is target and then source; both must do nothing, and `other`
    // must keep its pixel (1, 1).
    a->setPixel32(0, 0, 1);
    a->fillRect(Rect{0, 0, 4, 4}, 1);
    a->copyPixels(*other, Rect{0, 0, 2, 2}, 0, 0);
    other->copyPixels(*a, Rect{0, 0, 2, 2}, 0, 0);
    EXPECT_EQ(other->getPixel32(1, 1), 0xFF000101u);
    EXPECT_FALSE(a->encodePng().size());
}

TEST(BitmapDataPng, LoadsFixtureExactly) {
    std::string error;
    Ref<BitmapData> b = BitmapData::loadPng(kFixtures + "rgba4x4.png", &error);
    // Stops here on a failed load, since the checks below go through the pointer; the message
    // gives the reason.
    ASSERT_TRUE(b) << error;
    EXPECT_TRUE(b->transparent());
    ASSERT_EQ(b->width(), 4);
    ASSERT_EQ(b->height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(b->getPixel32(x, y), kRgba4x4[y][x]) << x << "," << y;
}

TEST(BitmapDataPng, ConvertsPaletteAndGrayToArgb) {
    std::string error;
    Ref<BitmapData> pal = BitmapData::loadPng(kFixtures + "palette2x2.png", &error);
    ASSERT_TRUE(pal) << error;
    EXPECT_EQ(pal->getPixel32(0, 0), 0xFFFF0000u);
    // Alpha stored for a palette entry must reach the pixel: this one comes out as blue with alpha
    // 40.
    EXPECT_EQ(pal->getPixel32(1, 0), 0x400000FFu);
    EXPECT_EQ(pal->getPixel32(0, 1), 0x400000FFu);
    EXPECT_EQ(pal->getPixel32(1, 1), 0xFFFF0000u);

    Ref<BitmapData> gray = BitmapData::loadPng(kFixtures + "gray3x1.png", &error);
    ASSERT_TRUE(gray) << error;
    // Gray is spread over all three colour channels and gets full alpha.
    EXPECT_EQ(gray->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(gray->getPixel32(1, 0), 0xFF808080u);
    EXPECT_EQ(gray->getPixel32(2, 0), 0xFFFFFFFFu);
}

TEST(BitmapDataPng, SaveThenLoadGivesEqualPixels) {
    Ref<BitmapData> b(new BitmapData(7, 5, true, 0));
    // Alpha varies from pixel to pixel and is often low, so an encoder that multiplied colour by
    // alpha would lose bits and fail. The colours stay under 256 by themselves (at most 216, 200
    // and 210), and only alpha needs the mask.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            b->setPixel32(x, y, uint32_t((x * 37 + y * 11) & 0xFF) << 24 | uint32_t(x * 36) << 16 |
                                    uint32_t(y * 50) << 8 | uint32_t((x ^ y) * 30));
    b->setPixel32(0, 0, 0x00FFEEDD);  // colour under zero alpha survives too
    const auto path = (tempDir() / "round trip.png").string();
    std::string error;
    ASSERT_TRUE(b->savePng(path, &error)) << error;
    Ref<BitmapData> back = BitmapData::loadPng(path, &error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->width(), 7);
    ASSERT_EQ(back->height(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(back->getPixel32(x, y), b->getPixel32(x, y)) << x << "," << y;

    // Encoding to memory takes the same picture without a file; the far corner is enough to show
    // that size and row order agree.
    const std::vector<uint8_t> bytes = b->encodePng(&error);
    Ref<BitmapData> fromBytes = BitmapData::fromPngBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(fromBytes) << error;
    EXPECT_EQ(fromBytes->getPixel32(6, 4), b->getPixel32(6, 4));
    std::filesystem::remove_all(tempDir());
}

struct BadFile {
    const char* file;
    const char* reasonPart;  // some word of the reason, lower case
};

void PrintTo(const BadFile& f, std::ostream* os) { *os << (*f.file ? f.file : "directory"); }

class BitmapDataPngErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(BitmapDataPngErrors, GiveAnErrorNamingTheFile) {
    const std::string path = kFixtures + GetParam().file;
    std::string error;
    Ref<BitmapData> b = BitmapData::loadPng(path, &error);
    EXPECT_FALSE(b);
    // The message must name the path as it was given, so that a user can find the file.
    EXPECT_NE(error.find(path), std::string::npos) << error;
    std::string lower = error;
    // tolower is undefined for negative values, so the char goes through unsigned char first, in
    // case the path holds bytes above 127.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(lower.find(GetParam().reasonPart), std::string::npos) << error;
    // The process goes on and the next good file loads.
    EXPECT_TRUE(BitmapData::loadPng(kFixtures + "rgba4x4.png"));
}

// The first two fail at the file system, the others on the file's content, and each must give its
// own reason instead of one general message.
INSTANTIATE_TEST_SUITE_P(Files, BitmapDataPngErrors,
                         ::testing::Values(BadFile{"missing.png", "no such file"},
                                           BadFile{"", "directory"},
                                           BadFile{"empty.png", "empty"},
                                           BadFile{"truncated.png", "end of stream"},
                                           BadFile{"bad_crc.png", "crc"},
                                           BadFile{"not_png.png", "signature"}));

TEST(BitmapDataPng, EveryTruncationFailsCleanly) {
    std::ifstream in(kFixtures + "rgba4x4.png", std::ios::binary);
    const std::vector<char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 50u);
    // Where the last IDAT's CRC starts: the decoder may stop once the pixel data is complete.
    const std::string text(png.begin(), png.end());
    // "IEND" is the type field of the last chunk. The 4 bytes before it are that chunk's length
    // and the 4 before those the CRC of the last IDAT, hence 8.
    const size_t pixelsEnd = text.find("IEND") - 8;
    // Runs from no bytes at all up to one byte short of the full file.
    for (size_t n = 0; n < png.size(); ++n) {
        std::string error;
        Ref<BitmapData> b = BitmapData::fromPngBytes(png.data(), n, &error, "cut.png");
        if (b) {
            // Success is allowed only for a cut after the pixel data, and then the last pixel must
            // be right. A shorter cut has to give no bitmap and an error with the name passed in.
            EXPECT_GE(n, pixelsEnd) << n;
            EXPECT_EQ(b->getPixel32(3, 3), kRgba4x4[3][3]);
        } else {
            EXPECT_NE(error.find("cut.png"), std::string::npos) << n << ": " << error;
        }
    }
}

TEST(BitmapDataPng, SaveFailuresNameThePath) {
    std::string error;
    BitmapData b(2, 2);
    const std::string path = "/nonexistent-dir-for-bm-tests/out.png";
    EXPECT_FALSE(b.savePng(path, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;

    // PNG has no zero-sized image, so this save fails for its content and not for its path, but
    // the error must name the path all the same.
    BitmapData empty(0, 0);
    error.clear();
    EXPECT_FALSE(empty.savePng((tempDir() / "empty.png").string(), &error));
    EXPECT_NE(error.find("empty.png"), std::string::npos) << error;
    std::filesystem::remove_all(tempDir());
}

// ---- what all pictures may hold together ----

namespace {

// Lets pictures hold what they hold now and `room` bytes more, for one test.
struct PictureRoom {
    // The limit is one static value for the process, set relative to what is held now, so pictures
    // left by other code do not eat into the room. The destructor puts back the default and not
    // the former value, so two of these must not be nested.
    explicit PictureRoom(int64_t room) { BitmapData::maxHeldBytes = BitmapData::heldBytes() + room; }
    ~PictureRoom() { BitmapData::maxHeldBytes = BitmapData::kDefaultMaxHeldBytes; }
};

uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0 - (c & 1) is all ones when the low bit is set and zero otherwise, so the constant is
        // applied or skipped without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// A PNG that is only its signature and a header claiming width x height RGBA pixels: a
// picture that would take gigabytes, written in a few bytes.
std::vector<uint8_t> pngHeaderOnly(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG numbers are big-endian, so the high byte goes first: 16384 is written 00 00 40 00.
    for (uint32_t v : {width, height})
        for (int s = 24; s >= 0; s -= 8) png.push_back(uint8_t(v >> s));
    for (uint8_t b : {8, 6, 0, 0, 0}) png.push_back(b);  // 8 bits, RGBA, no interlace
    // The CRC covers the chunk's type and data but not its length: 4 + 13 = 17 bytes, starting
    // after the 8-byte signature and 4-byte length. It must be right, or the decoder would refuse
    // the header for that before it looked at the size.
    const uint32_t crc = crc32(png.data() + 12, 17);
    for (int s = 24; s >= 0; s -= 8) png.push_back(uint8_t(crc >> s));
    return png;
}

}  // namespace

TEST(BitmapDataBudget, WhatAllPicturesHoldIsCountedAndGivenBack) {
    const int64_t before = BitmapData::heldBytes();
    {
        // Room for four pictures of 256x256. `a` and `b` take one share each and `c` two, which
        // fills it exactly.
        const PictureRoom room(BitmapData::bytesOf(512, 512));
        Ref<BitmapData> a(new BitmapData(256, 256));
        EXPECT_EQ(BitmapData::heldBytes() - before, BitmapData::bytesOf(256, 256));
        Ref<BitmapData> b = a->clone();
        Ref<BitmapData> c(new BitmapData(256, 512));
        // Being exactly at the limit is still within it.
        EXPECT_TRUE(BitmapData::admits(0));
        std::string error;
        EXPECT_FALSE(BitmapData::admits(BitmapData::bytesOf(256, 256), &error));
        // 256 * 256 * 4 bytes make the 256 KB asked. rfind with position 0 tests that the text
        // starts so.
        EXPECT_EQ(error.rfind("not enough memory for pictures (256 KB asked; pictures hold ", 0), 0u) << error;
        // The engine's own pictures are counted past the limit, never refused under it.
        Ref<BitmapData> own(new BitmapData(256, 256));
        EXPECT_EQ(BitmapData::heldBytes() - before, BitmapData::bytesOf(512, 512) + BitmapData::bytesOf(256, 256));
        // What a disposed or freed picture held is free again.
        own = nullptr;
        // Disposing gives the bytes back at once, although `b` still refers to the bitmap; `c`
        // gives its own back when its last reference goes.
        b->dispose();
        c = nullptr;
        EXPECT_EQ(BitmapData::heldBytes() - before, BitmapData::bytesOf(256, 256));
        // Only `a` is left, so three shares are free: 512x384 is exactly three, and one more row
        // is refused.
        EXPECT_TRUE(BitmapData::admits(BitmapData::bytesOf(512, 384)));
        EXPECT_FALSE(BitmapData::admits(BitmapData::bytesOf(512, 385)));
    }
    EXPECT_EQ(BitmapData::heldBytes(), before);
    // The game's own limit leaves room for several of the largest pictures.
    EXPECT_GE(BitmapData::kDefaultMaxHeldBytes, 4 * BitmapData::bytesOf(8192, 8192));
}

TEST(BitmapDataBudget, APngIsRefusedFromItsHeaderBeforeAnythingIsDecoded) {
    const int64_t before = BitmapData::heldBytes();
    // Room for 4 MB. The first case fails on its dimensions before any budget is asked; the
    // others, at 256 MB and 8 MB, fail on the budget.
    const PictureRoom room(BitmapData::bytesOf(1024, 1024));
    const struct {
        uint32_t width, height;
        const char* reason;
    } cases[] = {
        {16384, 16384, "the image is too large (16384x16384)"},
        {8192, 8192, "8192x8192: not enough memory for pictures (256 MB asked; pictures hold"},
        {2048, 1024, "2048x1024: not enough memory for pictures (8 MB asked"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> png = pngHeaderOnly(c.width, c.height);
        std::string error;
        EXPECT_FALSE(BitmapData::fromPngBytes(png.data(), png.size(), &error, "mods/images/NOTE_assets.png"));
        EXPECT_EQ(error.rfind("Cannot read PNG \"mods/images/NOTE_assets.png\": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A refusal must leave nothing counted.
        EXPECT_EQ(BitmapData::heldBytes(), before);
    }
    // A picture that fits the room still loads.
    Ref<BitmapData> small = numbered(300, 200, 0xFF000000);
    // 300 * 200 * 4 is 240,000 bytes, so the original and the loaded copy fit in the room
    // together.
    const std::vector<uint8_t> bytes = small->encodePng();
    std::string error;
    EXPECT_TRUE(BitmapData::fromPngBytes(bytes.data(), bytes.size(), &error)) << error;
}

// The picture a script's call asks for and cannot have stops that call as its own memory cap
// would: the script's guard ends it with "not enough memory". Outside a call nobody is stopped.
TEST(BitmapDataBudget, ARefusedPictureStopsTheScriptCallThatAskedForIt) {
    using runtime::ScriptBudget;
    // The room is 16 KB. The 64x32 picture takes 8 KB and fits; the 128x128 one needs 64 KB and
    // does not.
    const PictureRoom room(BitmapData::bytesOf(64, 64));
    {
        const ScriptBudget::Call call({0, 0, size_t(1) << 20});
        Ref<BitmapData> fits(new BitmapData(64, 32));
        EXPECT_EQ(ScriptBudget::stopped(), ScriptBudget::Stop::None);
        // Inside a call the constructor itself throws, and the stop is recorded as well, so the
        // reason can still be read after the exception is caught.
        EXPECT_THROW(Ref<BitmapData>(new BitmapData(128, 128)), runtime::Exception);
        EXPECT_EQ(ScriptBudget::stopped(), ScriptBudget::Stop::Memory);
        EXPECT_STREQ(ScriptBudget::text(ScriptBudget::stopped()), "not enough memory");
    }
    EXPECT_FALSE(BitmapData::admits(BitmapData::bytesOf(128, 128)));
    // The same picture that `admits` has just refused is built without complaint outside a call:
    // code that wants the limit kept there has to ask `admits` first.
    EXPECT_NO_THROW(Ref<BitmapData>(new BitmapData(128, 128)));
    // The stop belongs to the call and is gone once its scope has ended.
    EXPECT_EQ(ScriptBudget::stopped(), ScriptBudget::Stop::None);
    {
        const ScriptBudget::Call call({0, 0, size_t(1) << 20});
        EXPECT_EQ(ScriptBudget::stopped(), ScriptBudget::Stop::None);  // the next call runs
    }
}

// Pictures each far under the picture budget share the one account with everything else the
// game holds: a picture is admitted for its pixels and the texture it gets when drawn, a file's
// is refused from its header and a script's while its call runs (stopping it), the engine's own
// is counted past the account, and all of it comes back when the pictures go.
TEST(BitmapDataBudget, ManyPicturesShareTheOneAccount) {
    using runtime::MemoryAccount;
    using runtime::ScriptBudget;
    const int64_t before = MemoryAccount::held();
    const int64_t beforePictures = MemoryAccount::held(MemoryAccount::Kind::Pictures);
    // 256 KB of pixels. With a texture of the same size each picture takes two shares, so the six
    // shares of room below hold three.
    const int64_t picture = BitmapData::bytesOf(256, 256);
    const std::vector<uint8_t> header = pngHeaderOnly(256, 256);
    {
        // Room for three pictures: each holds its pixels and its texture from its birth, so the
        // fourth is refused with the account's sizes, however large the picture budget is.
        const bmtest::AccountRoom room(picture * 6);
        std::vector<Ref<BitmapData>> kept;
        std::string error;
        while (kept.size() < 10 && BitmapData::admits(picture, &error)) kept.emplace_back(new BitmapData(256, 256));
        EXPECT_EQ(kept.size(), 3u);
        // The 512 KB asked are pixels and texture together, twice the 256 KB of `picture`.
        EXPECT_EQ(error.rfind("not enough memory for pictures (512 KB asked; the game holds ", 0), 0u) << error;
        // Shows that the picture budget still had room, so the refusal came from the shared
        // account.
        EXPECT_LT(BitmapData::heldBytes() + picture, BitmapData::maxHeldBytes);
        // The Pictures kind counts pixels alone, so three pictures make three shares here and not
        // six.
        EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Pictures) - beforePictures, 3 * picture);

        error.clear();
        EXPECT_FALSE(BitmapData::fromPngBytes(header.data(), header.size(), &error, "mods/images/rob.png"));
        // The sizes are read from the account now; nothing was allocated since the refusal, so
        // they match those in the message exactly.
        EXPECT_EQ(error, "Cannot read PNG \"mods/images/rob.png\": 256x256: " +
                             std::string("not enough memory for pictures (512 KB asked; the game holds ") +
                             MemoryAccount::sizeText(MemoryAccount::held()) + " of at most " +
                             MemoryAccount::sizeText(MemoryAccount::limit()) + ")");
        {
            const ScriptBudget::Call call({0, 0, size_t(1) << 30});
            EXPECT_THROW(Ref<BitmapData>(new BitmapData(256, 256)), runtime::Exception);
            EXPECT_EQ(ScriptBudget::stopped(), ScriptBudget::Stop::Memory);
        }
        // The engine's own is counted, never refused.
        kept.emplace_back(new BitmapData(256, 256));
        EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Pictures) - beforePictures, 4 * picture);
        // Disposing takes the pixels off the account while `kept` still holds the reference.
        kept[0]->dispose();
        EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Pictures) - beforePictures, 3 * picture);
    }
    // `kept` is declared after `room` and so is destroyed first; by here pixels and textures alike
    // have been given back.
    EXPECT_EQ(MemoryAccount::held(), before);
}
