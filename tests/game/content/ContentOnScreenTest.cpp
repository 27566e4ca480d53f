// The game's own sheets drawn by a real camera into the window and read back (xvfb-run): the
// note heads show their lane colours, and letters whose frame names the atlas had to escape
// play and draw their own frames rather than the question-mark fallback.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/GameTree.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/camera/CameraFixture.hpp"
#include "lumen/graphics/display/DisplayRenderer.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Renderer.hpp"
#include "platform/TestWindow.hpp"
#include "support/ScreenText.hpp"
#include "runtime/Dynamic.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "source/AlphaCharacter.hpp"
#include "source/Alphabet.hpp"
#include "source/Conductor.hpp"
#include "source/Note.hpp"
#include "source/PlayState.hpp"
#include "source/Song.hpp"

using bmtest::nearColor;
using lumen::LumG;
using runtime::make;
using runtime::Ref;

namespace {

constexpr uint32_t kBackground = 0xFF404040;

struct PathsReset : GameTree {
    using GameTree::resetPaths;
};

class ContentOnScreen : public bmtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        lumen::test::CameraTest::resetGlobals(kWidth, kHeight);
        home_ = std::filesystem::current_path();
        folder_ = std::filesystem::temp_directory_path() / ("bm-content-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "mods");
        // Files under mods/ are read from disk, so the real pictures need no manifest here.
        std::filesystem::create_directory_symlink(BM_SOURCE_DIR "/assets/images", folder_ / "mods/images");
        std::filesystem::create_directory_symlink(BM_SOURCE_DIR "/assets", folder_ / "assets");
        std::filesystem::current_path(folder_);
        PathsReset::resetPaths();
        auto c = make<lumen::LumCamera>(0, 0, kWidth, kHeight, 1);
        c->bgColor = int32_t(kBackground);
        LumG::cameras->add(c.get());
    }
    void TearDown() override {
        if (!folder_.empty()) {
            PlayState::SONG = runtime::Dynamic();
            Conductor::staticInit();
            PathsReset::resetPaths();
            std::filesystem::current_path(home_);
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
        }
        LumG::staticInit();
        WindowTest::TearDown();
    }
    Ref<platform::BitmapData> frame(const std::function<void()>& draw) {
        LumG::cameras->lock();
        draw();
        LumG::cameras->render();
        LumG::cameras->unlock();
        std::vector<Ref<runtime::Object>> roots;
        for (const Ref<lumen::LumCamera>& c : *LumG::cameras->list) roots.emplace_back(c->flashSprite.get());
        return drawAndRead([&](platform::Renderer& r) { lumen::DisplayRenderer::render(r, roots); },
                           platform::Rect{0, 0, kWidth, kHeight});
    }
    // The picture, also kept as artefacts/content/NAME.png under the build folder.
    void keep(const platform::BitmapData& shot, const std::string& name) const {
        const std::filesystem::path folder = home_ / "artefacts" / "content";
        std::filesystem::create_directories(folder);
        shot.savePng((folder / (name + ".png")).string());
    }
    static int differingPixels(const platform::BitmapData& a, const platform::BitmapData& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += !nearColor(a.getPixel32(x, y), b.getPixel32(x, y), 8);
        return n;
    }

private:
    std::filesystem::path home_;
    std::filesystem::path folder_;
};

TEST_F(ContentOnScreen, NoteHeadsShowTheirLaneColours) {
    PlayState::SONG = Song::loadFromJson("Rizavu", "Rizavu");
    PlayState::isPixelStage = false;
    Conductor::changeBPM(PlayState::SONG.rec().get("bpm").toFloat());
    const uint32_t colours[] = {0xFFC24B99, 0xFF00FFFF, 0xFF12FA05, 0xFFF9393F};
    for (int lane = 0; lane < 4; ++lane) {
        SCOPED_TRACE(lane);
        auto note = make<Note>(0, lane);
        note->setPosition(100, 60);
        Ref<platform::BitmapData> shot = frame([&] { note->draw(); });
        const int cx = int(note->x + note->width / 2), cy = int(note->y + note->height / 2);
        EXPECT_GT(note->width, 100);
        EXPECT_LT(note->width, 115);  // a head is drawn at 0.7 of its 154-pixel frame
        EXPECT_TRUE(nearColor(shot->getPixel32(cx, cy), colours[lane], 3));
        EXPECT_TRUE(nearColor(shot->getPixel32(int(note->x) + 3, int(note->y) + 3), kBackground, 3));
        note->destroy();
    }
}

TEST_F(ContentOnScreen, EscapedLettersDrawTheirOwnGlyph) {
    Ref<platform::BitmapData> empty = frame([] {});
    const struct {
        const char* text;
        const char* base;
    } letters[] = {{"&", "&"}, {"<", "<"}, {">", ">"}, {"\"", "quote"}, {"#", "#"}, {"a", "a"}};
    for (const bool bold : {true, false}) {
        for (const auto& l : letters) {
            const std::string suffix = bold ? " bold" : (std::string(l.text) == "a" ? " lowercase" : " normal");
            SCOPED_TRACE(l.base + suffix);
            auto text = make<Alphabet>(40, 40, l.text, bold);
            ASSERT_EQ(text->letters.size(), 1u);
            EXPECT_EQ(text->letters[0]->animation->get_name().value_or(""), l.base + suffix);
            Ref<platform::BitmapData> shot = frame([&] { text->draw(); });
            EXPECT_GT(differingPixels(*shot, *empty), 150);
            text->destroy();
        }
    }
}

// Every bold letter and digit hangs its white face from the same capital height: a letter
// drawn in its lower-case form, or shrunk to fit a cell, starts lower than the rest.
TEST_F(ContentOnScreen, TheBoldSheetDrawsEveryLetterAsItsCapital) {
    constexpr int kFace = 3 * 200;  // the letters' white fill, not their black outline
    struct Face {
        std::string letter;
        platform::Rect box;
    };
    std::vector<Face> faces;
    for (const char* set : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789"})
        for (const char* c = set; *c; ++c) {
            auto text = make<Alphabet>(40, 40, std::string(1, *c), true);
            Ref<platform::BitmapData> shot = frame([&] { text->draw(); });
            Face f{std::string(1, *c), {}};
            bmtest::litIn(*shot, platform::Rect{0, 0, kWidth, kHeight}, kFace, &f.box);
            faces.push_back(f);
            text->destroy();
        }
    const Face& h = faces[7];
    ASSERT_EQ(h.letter, "H");
    ASSERT_GT(h.box.height, 40);
    for (const Face& f : faces) {
        SCOPED_TRACE(f.letter);
        EXPECT_NEAR(f.box.y, h.box.y, 2);                   // the same top line
        EXPECT_GE(f.box.height, h.box.height - 3);          // as tall as a capital (Q reaches lower)
        EXPECT_GT(f.box.width, 5);
    }
}

// Normal letters stand on one baseline, whatever their height, and g, j, p, q and y reach
// below it; symbols nudged by the letter table land on the line too.
TEST_F(ContentOnScreen, NormalLettersShareABaselineThatDescendersReachBelow) {
    auto inkOf = [&](const std::string& c) {
        auto text = make<Alphabet>(40, 20, c, false);
        Ref<platform::BitmapData> shot = frame([&] { text->draw(); });
        int top = kHeight, bottom = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (!nearColor(shot->getPixel32(x, y), kBackground, 24)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        text->destroy();
        return std::pair<int, int>{top, bottom};
    };
    const int baseline = inkOf("x").second;
    ASSERT_GT(baseline, 20);
    for (const char* c : {"H", "a", "k", "7", ".", "!"}) EXPECT_NEAR(inkOf(c).second, baseline, 1) << c;
    for (const char* c : {"g", "j", "p", "q", "y"}) EXPECT_GT(inkOf(c).second, baseline + 8) << c;
    // The dash stands between the baseline and the top of an "x".
    const auto dash = inkOf("-");
    const int xTop = inkOf("x").first;
    EXPECT_GT(dash.first, xTop);
    EXPECT_LT(dash.second, baseline);
}

// A line of letters advances by each letter's own frame: a narrow letter takes little room,
// and no wide gap opens between the letters of a word.
TEST_F(ContentOnScreen, LettersOfALineSitAtTheirOwnWidths) {
    for (const bool bold : {true, false}) {
        SCOPED_TRACE(bold);
        auto text = make<Alphabet>(20, 40, "MINIWIM", bold);
        ASSERT_EQ(text->letters.size(), 7u);
        const AlphaCharacter& m = *text->letters[0];
        const AlphaCharacter& i = *text->letters[1];
        EXPECT_LT(i.width * 2, m.width);
        for (size_t k = 1; k < text->letters.size(); ++k)
            EXPECT_DOUBLE_EQ(text->letters[k]->x - text->letters[k - 1]->x,
                             text->letters[k - 1]->width + (bold ? 0 : 2));
        Ref<platform::BitmapData> shot = frame([&] { text->draw(); });
        // Columns with ink (anything off the background) from the first to the last.
        std::vector<bool> ink(size_t(kWidth), false);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (!nearColor(shot->getPixel32(x, y), kBackground, 24)) ink[size_t(x)] = true;
        int first = -1, last = -1, widestGap = 0, gap = 0;
        for (int x = 0; x < kWidth; ++x) {
            if (!ink[size_t(x)]) {
                ++gap;
                continue;
            }
            if (first < 0) first = x;
            else widestGap = std::max(widestGap, gap);
            last = x;
            gap = 0;
        }
        ASSERT_GE(first, 0);
        EXPECT_LE(widestGap, 8);
        EXPECT_NEAR(last - first + 1, text->get_width(), 12);
        text->destroy();
    }
}

// A bold word reads as one word: between the white faces of its letters lies only their
// meeting outlines, a few pixels, over a dark screen and a light one alike; over the light
// one the outline still rings every letter, so the white faces stand apart from the ground.
TEST_F(ContentOnScreen, BoldLettersOfAWordStandCloseOnDarkAndLightScreens) {
    constexpr int kFace = 3 * 200;
    constexpr int kOutline = 3 * 125;  // well below the light ground's 580
    const struct {
        const char* name;
        uint32_t ground;
    } grounds[] = {{"dark", 0xFF141428}, {"light", 0xFFF0DC78}};
    for (const auto& g : grounds) {
        SCOPED_TRACE(g.name);
        (*LumG::cameras->list)[0]->bgColor = int32_t(g.ground);
        auto text = make<Alphabet>(20, 40, "RESUME", true);
        ASSERT_EQ(text->letters.size(), 6u);
        Ref<platform::BitmapData> shot = frame([&] { text->draw(); });
        keep(*shot, std::string("bold_resume_") + g.name);
        // Columns holding any of the white face, from the first letter to the last.
        std::vector<bool> face(size_t(kWidth), false), outline(size_t(kWidth), false);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t c = shot->getPixel32(x, y);
                face[size_t(x)] = face[size_t(x)] || bmtest::isLit(c, kFace);
                outline[size_t(x)] = outline[size_t(x)] || !bmtest::isLit(c, kOutline);
            }
        std::vector<std::pair<int, int>> runs;  // [first, last] columns of each stretch of face
        for (int x = 0; x < kWidth; ++x) {
            if (!face[size_t(x)]) continue;
            if (runs.empty() || runs.back().second != x - 1) runs.push_back({x, x});
            else runs.back().second = x;
        }
        ASSERT_EQ(runs.size(), 6u) << "one stretch of white per letter";
        for (size_t k = 1; k < runs.size(); ++k) {
            const int gap = runs[k].first - runs[k - 1].second - 1;
            std::printf("%s: gap between letters %zu and %zu: %d px\n", g.name, k, k + 1, gap);
            EXPECT_LE(gap, 5) << "between letters " << k << " and " << k + 1;
            // The dark outline fills the gap (on the light ground it is all that parts the faces).
            for (int x = runs[k - 1].second + 1; x < runs[k].first; ++x) EXPECT_TRUE(outline[size_t(x)]) << x;
        }
        // Each letter's face sits inside its own frame.
        for (size_t k = 0; k < runs.size(); ++k) {
            const AlphaCharacter& l = *text->letters[k];
            EXPECT_GE(runs[k].first, int(l.x) - 1) << k;
            EXPECT_LE(runs[k].second, int(l.x + l.width) + 1) << k;
        }
        text->destroy();
    }
}

}  // namespace
