// What fonts hold as a mod makes them: many large font files, a text of each kept, and one text
// at size after size. Together they stay inside the memory account (a font past it is refused
// from its size with the account's line, its text drawn in the default font; glyph pictures
// are let go of, the least recently drawn first), resident memory grows by no more than the
// account lets it beside the same code at ordinary sizes, and a screen's end gives it all back,
// text drawn after it exactly as before.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/BitmapData.hpp"
#include "platform/Font.hpp"
#include "platform/System.hpp"
#include "platform/TextField.hpp"
#include "platform/TextFormat.hpp"
#include "runtime/MemoryAccount.hpp"
#include "support/AccountRoom.hpp"
#include "support/ChildSweep.hpp"
#include "support/PeakResident.hpp"
#include "support/TempFolder.hpp"
#include "support/TraceCapture.hpp"

using platform::BitmapData;
using platform::Font;
using platform::TextField;
using runtime::MemoryAccount;
using runtime::Ref;

namespace {

namespace fs = std::filesystem;
constexpr int64_t kMB = int64_t(1) << 20;
const std::string kOwn = "Font Memory Sans";  // the game's own, registered by name

void registerOwn() {
    static const bool done = [] {
        return !Font::registerFont(std::string(BM_SOURCE_DIR) + "/assets/lumen/fonts/monsterrat.ttf", kOwn).empty();
    }();
    ASSERT_TRUE(done);
}

Ref<TextField> text(const std::string& chars, double size, const std::string& font) {
    Ref<TextField> f = runtime::make<TextField>();
    platform::TextFormat fmt;
    fmt.font = font;
    fmt.size = size;
    fmt.color = 0xFFFFFF;
    f->set_defaultTextFormat(fmt);
    f->set_autoSize(platform::TextFieldAutoSize::LEFT);
    f->set_text(chars);
    return f;
}

// What a text draws into a small picture (glyphs past its edge are rendered all the same).
std::vector<uint32_t> pixels(const TextField& t, int w = 160, int h = 40) {
    BitmapData shot(w, h, true, 0);
    t.drawTo(shot, 0, 0);
    std::vector<uint32_t> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(shot.getPixel32(x, y));
    return out;
}

using bmtest::resident;

// A font the game ships with `extra` bytes after it (a hole in the file: nothing is written,
// however large), under a mod's folder.
std::string modFont(const std::string& folder, int i, int64_t extra) {
    const std::string path = folder + "/mods/fonts/f" + std::to_string(i) + ".ttf";
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(std::string(BM_SOURCE_DIR) + "/assets/fonts/vcr.ttf", path, fs::copy_options::overwrite_existing);
    fs::resize_file(path, fs::file_size(path) + uintmax_t(extra));
    return path;
}

struct Held {
    int64_t mostHeld = 0;       // the account at its fullest
    int64_t peakGrowth = 0;     // resident memory at its peak above where the case began
    int refusals = 0;           // "not enough memory for fonts" traced
    int defaultDrawn = 0;       // texts drawn as the default font draws them
    int64_t mostGlyphs = 0;     // glyph pictures kept at most
    uint64_t rendered = 0;      // glyph pictures rendered
    std::vector<std::string> lines;
};

struct Case {
    const char* what;
    int items;
    int64_t fontExtra;  // bytes after each font file; 0: the game's own font at size after size
    double firstSize;
    int64_t room;       // the account's room beside what it holds
    int64_t bound;      // what the case may hold at most, resident and counted
    bool refused;       // some font goes past the account
};

class FontMemory : public ::testing::Test {
protected:
    void SetUp() override {
        registerOwn();
        previousDefault_ = Font::defaultFontName();
        Font::setDefaultFont(kOwn);
        folder_ = bmtest::makeTempFolder("bm_font_memory");
        ASSERT_FALSE(folder_.empty());
        Font::releaseUnused();
    }
    void TearDown() override {
        MemoryAccount::setLimit(0);
        Font::releaseUnused();
        Font::setDefaultFont(previousDefault_);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    // A new text a frame, each kept: the next font, or the next size of the game's own font.
    Held play(const Case& c) {
        Held run;
        const std::vector<uint32_t> asDefault = pixels(*text("AbCdEfGhIj", 20, Font::defaultFontName()));
        std::vector<std::string> paths;
        for (int i = 0; c.fontExtra > 0 && i < c.items; ++i) paths.push_back(modFont(folder_, i, c.fontExtra));
        platform::releaseFreeMemory();
        const int64_t from = resident();
        bmtest::resetPeakResident();
        const uint64_t rendered = Font::glyphsRendered();
        {
            bmtest::TraceCapture capture(run.lines);
            const bmtest::AccountRoom room(c.room);
            std::vector<Ref<TextField>> shown;
            for (int i = 0; i < c.items; ++i) {
                const bool byFont = c.fontExtra > 0;
                shown.push_back(text("AbCdEfGhIj", byFont ? 20 : c.firstSize + i, byFont ? paths[size_t(i)] : kOwn));
                const std::vector<uint32_t> drawn = pixels(*shown.back());
                run.defaultDrawn += byFont && drawn == asDefault;
                run.mostHeld = std::max(run.mostHeld, MemoryAccount::held());
                run.mostGlyphs = std::max(run.mostGlyphs, Font::glyphPictureBytes());
                EXPECT_LE(MemoryAccount::held(), MemoryAccount::limit()) << c.what << ": text " << i;
            }
            run.peakGrowth = bmtest::peakResident() - from;
        }
        run.rendered = Font::glyphsRendered() - rendered;
        std::printf("%s: account at most %s, glyphs kept at most %s, %llu rendered, resident +%s at peak\n", c.what,
                    MemoryAccount::sizeText(run.mostHeld).c_str(), MemoryAccount::sizeText(run.mostGlyphs).c_str(),
                    (unsigned long long)run.rendered, MemoryAccount::sizeText(run.peakGrowth).c_str());
        for (const std::string& l : run.lines) run.refusals += l.find("not enough memory for fonts (") != std::string::npos;
        return run;
    }
    std::string folder_, previousDefault_;
};

TEST_F(FontMemory, ManyFontsAndSizesStayInsideTheAccountAndGoBackAtTheScreensEnd) {
    const std::vector<uint32_t> before = pixels(*text("AbCdEfGhIj", 20, kOwn));
    // What the same code holds at ordinary sizes: a few hundred KB.
    const Case ordinary{"ordinary sizes", 40, 0, 12, 64 * kMB, 0, false};
    const Held base = play(ordinary);
    Font::releaseUnused();
    const int64_t start = MemoryAccount::held();
    const int64_t startFonts = MemoryAccount::held(MemoryAccount::Kind::Fonts);
    const Case cases[] = {
        // 200 fonts of 16 MB (3.2 GB of files) with room for three: the rest are refused from
        // their size, never read.
        {"200 fonts of 16 MB", 200, 16 * kMB, 20, 56 * kMB, 56 * kMB, true},
        {"40 fonts of 2 MB", 40, 2 * kMB, 20, 24 * kMB, 24 * kMB, true},
        // Glyphs of 600 pixels and more: 2 to 4 MB a size, some 200 MB unbounded.
        {"60 sizes from 600 pixels", 60, 0, 600, 512 * kMB, Font::kGlyphPictureBytes, false},
        // Less room than the glyph cache's own bound: the account is its bound.
        {"60 sizes with 12 MB of room", 60, 0, 600, 12 * kMB, 12 * kMB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Held run = play(c);
        EXPECT_LE(run.mostHeld, start + c.room) << MemoryAccount::describe();
        EXPECT_LE(run.mostHeld - start, c.bound + 2 * kMB);
        // Resident memory grows by what the account let in, beside the same code at ordinary
        // sizes (and a glyph being drawn when none is kept).
        // The sanitizer keeps freed blocks aside, so the process's memory is judged only in
        // the plain build.
        if (!bmtest::sanitized())
            EXPECT_LE(run.peakGrowth, base.peakGrowth + c.bound + 24 * kMB)
                << "ordinary sizes grew " << MemoryAccount::sizeText(base.peakGrowth) << ", this case "
                << MemoryAccount::sizeText(run.peakGrowth);
        if (c.refused) {
            // Each font past the account traced once, with the account's line; its text
            // drawn in the default font; the fonts that fit drawn in their own.
            EXPECT_GT(run.refusals, c.items / 2);
            EXPECT_EQ(run.defaultDrawn, run.refusals);
            EXPECT_LT(run.refusals, c.items);
            EXPECT_TRUE(bmtest::anyLineHas(run.lines, "MB asked; the game holds ")) << run.lines.front();
        } else {
            EXPECT_EQ(run.refusals, 0);
        }
        // The screen's end: its texts are gone, and so is all they held.
        Font::releaseUnused();
        EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Fonts), startFonts);
        EXPECT_NEAR(double(MemoryAccount::held()), double(start), double(64 << 10))
            << "at the start: " << start << "; now " << MemoryAccount::describe();
        EXPECT_EQ(pixels(*text("AbCdEfGhIj", 20, kOwn)), before) << "the game's own text draws as before";
    }
    // Refused before, a mod's font is had again once there is room.
    const std::string again = modFont(folder_, 0, 2 * kMB);
    std::vector<std::string> lines;
    bmtest::TraceCapture capture(lines);
    EXPECT_NE(pixels(*text("AbCdEfGhIj", 20, again)), pixels(*text("AbCdEfGhIj", 20, Font::defaultFontName())));
    EXPECT_EQ(lines, std::vector<std::string>());
}

}  // namespace
