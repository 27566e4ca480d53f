// The menus' own art and texts as a player sees them: every line whole on screen, clear of
// the pictures and black bands drawn over or under it, every highlighted entry's letters
// whole (xvfb-run, the game's own assets). The frames are kept as artefacts/menus/*.png
// under the build folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/menus/MenuFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/graphics/frames/LumFramesCollection.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/Renderer.hpp"
#include "platform/Stage.hpp"
#include "source/FreeplayNew.hpp"
#include "source/FreeplayState.hpp"
#include "source/MainMenuState.hpp"

using lumen::LumG;
namespace fs = std::filesystem;

namespace {

struct Box {
    double x, y, w, h;
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    bool meets(const Box& o) const { return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom(); }
};

// Where a sprite stands on the screen of the default camera.
Box onScreen(const lumen::LumSprite& s) {
    const lumen::LumCamera& cam = *LumG::camera;
    return Box{s.x - cam.scroll->x * s.scrollFactor->x, s.y - cam.scroll->y * s.scrollFactor->y, s.width, s.height};
}

// The state's fixed pictures whose graphic was loaded from an image key ending in `name`.
lumen::LumSprite* picture(lumen::LumState& state, const std::string& name) {
    for (const auto& m : state.members) {
        auto* s = dynamic_cast<lumen::LumSprite*>(m.get());
        if (s && s->graphic && s->graphic->key) {
            const std::string& key = *s->graphic->key;
            if (key.size() >= name.size() + 4 && key.compare(key.size() - name.size() - 4, name.size(), name) == 0)
                return s;
        }
    }
    return nullptr;
}

// Rows of a full-screen overlay picture that hold opaque pixels: the black bands.
std::vector<int> opaqueRows(const lumen::LumSprite& bars) {
    std::vector<int> rows;
    const platform::BitmapData& b = *bars.graphic->bitmap;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); x += 16)
            if ((b.getPixel32(x, y) >> 24) > 0) {
                rows.push_back(y);
                break;
            }
    return rows;
}

void expectClearOfBands(const Box& line, const std::vector<int>& bandRows, const char* what) {
    for (int y : bandRows) EXPECT_FALSE(y >= line.y && y < line.bottom()) << what << " is cut by a band at row " << y;
}

void expectWholeOnScreen(const Box& line, const char* what) {
    EXPECT_GE(line.x, 0) << what;
    EXPECT_GE(line.y, 0) << what;
    EXPECT_LE(line.right(), LumG::width) << what;
    EXPECT_LE(line.bottom(), LumG::height) << what;
}

// Thin runs of background, 1 to 6 pixels, between two solid pixels of a row or a column of a
// w x h area: the cracks a thick outline leaves between an E's arms or inside a P. `kind`
// tells a pixel apart: kSolid, kBackground or in between (an antialiased edge).
enum PixelKind { kBackground, kEdge, kSolid };
template <class Kind>
int cracks(int w, int h, Kind kind) {
    constexpr int kWidest = 6;
    int found = 0;
    auto scan = [&](int lines, int length, auto at) {
        for (int line = 0; line < lines; ++line)
            for (int i = 1; i + 1 < length; ++i) {
                if (at(line, i) != kBackground || at(line, i - 1) != kSolid) continue;
                int end = i;
                while (end < length && end - i <= kWidest && at(line, end) == kBackground) ++end;
                if (end < length && end - i <= kWidest && at(line, end) == kSolid) ++found;
                i = end - 1;
            }
    };
    scan(h, w, [&](int y, int x) { return kind(x, y); });
    scan(w, h, [&](int x, int y) { return kind(x, y); });
    return found;
}

class MenuLayout : public menutest::ControlledMenuWindow {};

TEST_F(MenuLayout, PortraitFreePlayKeepsTitleAndCreditWholeOverEveryPortrait) {
    FreeplayNew* menu = open<FreeplayNew>();
    ASSERT_NE(menu, nullptr);
    lumen::LumSprite* bars = picture(*menu, "freeplaymenu/BARS");
    ASSERT_NE(bars, nullptr);
    const std::vector<int> bands = opaqueRows(*bars);
    ASSERT_FALSE(bands.empty());

    for (int song = 0; song < int(menu->songs.size()); ++song) {
        if (song > 0) tap("Right");
        settle(90);  // past the fade-in, the camera on the portrait
        const std::string shotName = "free-play-portrait-" + std::to_string(song);
        auto shot = keep(shotName.c_str());
        ASSERT_EQ(menu->songName->text, menu->songs[size_t(song)]->name);
        const Box title = onScreen(*menu->songName), credit = onScreen(*menu->musicianName);
        expectWholeOnScreen(title, "the title");
        expectWholeOnScreen(credit, "the credit line");
        expectClearOfBands(title, bands, "the title");
        expectClearOfBands(credit, bands, "the credit line");
        // The portraits' white frames would hide the white lines' edges.
        for (const auto& p : menu->songs) {
            EXPECT_FALSE(onScreen(*p).meets(title)) << p->name << " covers the title of " << menu->songName->text;
            EXPECT_FALSE(onScreen(*p).meets(credit)) << p->name << " covers the credit line";
        }
        // Drawn: the lines' rows hold white letter pixels.
        int lit = 0;
        for (const Box& b : {title, credit})
            for (double y = b.y; y < b.bottom(); y += 2)
                for (double x = b.x; x < b.right(); x += 2) {
                    const uint32_t c = at(*shot, x, y);
                    if (((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200) ++lit;
                }
        EXPECT_GT(lit, 20) << "no letters drawn";
    }
}

TEST_F(MenuLayout, PortraitFreePlayPlacesTheScoreLineFromItsFormattedHeight) {
    FreeplayNew* menu = open<FreeplayNew>();
    ASSERT_NE(menu, nullptr);
    // Size 32 in "options.ttf": 40 high, so the line sits just below the screen.
    EXPECT_DOUBLE_EQ(menu->scoreText->get_height(), 40);
    EXPECT_DOUBLE_EQ(menu->scoreText->y, LumG::height - menu->scoreText->get_height() + 40);
}

TEST_F(MenuLayout, MainMenuCreditLineIsClearOfTheBlackBands) {
    MainMenuState* menu = open<MainMenuState>();
    ASSERT_NE(menu, nullptr);
    settle(60);
    keep("main-menu");
    lumen::LumSprite* bars = picture(*menu, "mainmenu/ResBars");
    ASSERT_NE(bars, nullptr);
    const std::vector<int> bands = opaqueRows(*bars);
    ASSERT_FALSE(bands.empty());
    for (const char* name : {"mainmenu/Credit", "mainmenu/Title", "mainmenu/Version"}) {
        lumen::LumSprite* line = picture(*menu, name);
        ASSERT_NE(line, nullptr) << name;
        const Box b = onScreen(*line);
        expectWholeOnScreen(b, name);
        expectClearOfBands(b, bands, name);
    }
}

// The highlight frames draw white letters in a thick gold outline: no thin line of background
// shows between or inside them, in any of an entry's frames (the idle frames' dark outline is
// meant to read through).
TEST_F(MenuLayout, EveryHighlightedEntryShowsItsLettersWhole) {
    MainMenuState* menu = open<MainMenuState>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->menuItems->members.size(), menu->optionShit.size());
    for (const auto& item : menu->menuItems->members) {
        const std::string& entry = menu->optionShit[size_t(item->ID)];
        const lumen::LumAnimation* selected = item->animation->getByName("selected");
        ASSERT_NE(selected, nullptr) << entry;
        ASSERT_EQ(selected->get_numFrames(), 3) << entry;
        for (size_t k = 0; k < selected->frames.size(); ++k) {
            const lumen::LumFrame& f = *item->frames->frames[size_t(selected->frames[k])];
            const platform::BitmapData& b = *f.parent->bitmap;
            const int x0 = int(f.frame->x), y0 = int(f.frame->y);
            const int n = cracks(int(f.frame->width), int(f.frame->height), [&](int x, int y) {
                const uint32_t a = b.getPixel32(x0 + x, y0 + y) >> 24;
                return a == 255 ? kSolid : a < 128 ? kBackground : kEdge;
            });
            EXPECT_EQ(n, 0) << entry << " highlight frame " << k << " has cracks in its letters";
        }
    }
}

// As the player sees them: FREEPLAY and OPTIONS highlighted, each frame held and drawn at the
// game's own size (kept as main-menu-highlighted-NAME-K.png).
TEST_F(MenuLayout, HighlightedFreeplayAndOptionsAreWholeOnScreen) {
    MainMenuState* menu = open<MainMenuState>();
    ASSERT_NE(menu, nullptr);
    settle(45);
    struct Case {
        const char* key;  // from the first entry
        const char* entry;
    };
    for (const Case& c : {Case{"Down", "freeplay"}, Case{"Up", "options"}}) {
        MainMenuState::curSelected = 0;
        menu->changeItem(0);
        tap(c.key);
        const auto& item = menu->menuItems->members[size_t(MainMenuState::curSelected)];
        ASSERT_EQ(menu->optionShit[size_t(item->ID)], c.entry);
        lumen::LumAnimation* selected = item->animation->get_curAnim();
        ASSERT_TRUE(selected && selected == item->animation->getByName("selected")) << c.entry;
        selected->pause();
        for (int32_t k = 0; k < selected->get_numFrames(); ++k) {
            selected->set_curFrame(k);
            const std::string name = std::string("main-menu-highlighted-") + c.entry + "-" + std::to_string(k);
            auto shot = keep(name.c_str(), true);
            ASSERT_TRUE(shot);
            // Fixed to the screen: drawn at its place less its offset, pixel for pixel.
            const int x0 = int(item->x - item->offset->x), y0 = int(item->y - item->offset->y);
            const int w = item->frameWidth, h = item->frameHeight;
            ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x0 + w <= shot->width() && y0 + h <= shot->height()) << name;
            // Gold and white have red at 250 and over; the menu's purple background stays under 150.
            auto kind = [&](int x, int y) {
                const uint32_t red = (shot->getPixel32(x0 + x, y0 + y) >> 16) & 0xFF;
                return red >= 245 ? kSolid : red < 150 ? kBackground : kEdge;
            };
            int lit = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) lit += kind(x, y) == kSolid;
            const int n = cracks(w, h, kind);
            EXPECT_GT(lit, w * h / 4) << name << ": the entry is not drawn there";
            EXPECT_EQ(n, 0) << name << " shows cracks in its letters";
        }
    }
}

// Each menu played with real keys through every entry and back: in every frame, from the
// first key until the camera has settled, no line of the screen's outer 24 rows and columns
// holds a run of pure black, wherever the camera stands and however far the main menu's
// backdrop has swayed. The window stays at the game's size, so each frame reads back pixel for
// pixel; the frame after each key and the settled one are kept as artefacts/menus/edges-*.png.
class MenuEdges : public menutest::ControlledMenuWindow {
protected:
    static constexpr int kDepth = 24, kRun = 64;

    // Lines of the outer kDepth rows and columns that hold kRun pure black pixels in a row.
    static int blackStrips(const platform::BitmapData& shot) {
        const int w = shot.width(), h = shot.height();
        auto strips = [&](int lines, int length, auto at) {
            int found = 0;
            for (int line = 0; line < lines; ++line) {
                int run = 0, longest = 0;
                for (int i = 0; i < length; ++i) {
                    run = (at(line, i) & 0xFFFFFF) == 0 ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
                found += longest >= kRun;
            }
            return found;
        };
        auto row = [&](int k, int x) { return shot.getPixel32(x, k < kDepth ? k : h - 1 - (k - kDepth)); };
        auto column = [&](int k, int y) { return shot.getPixel32(k < kDepth ? k : w - 1 - (k - kDepth), y); };
        return strips(2 * kDepth, w, row) + strips(2 * kDepth, h, column);
    }
    // One frame, read back whole.
    runtime::Ref<platform::BitmapData> drawn() {
        runtime::Ref<platform::BitmapData> pixels;
        const platform::ListenerId id = app->stage().addRenderCallback(
            [&](platform::Renderer& r) { pixels = r.readPixels(platform::Rect{0, 0, 1280, 720}); });
        frame();
        app->stage().removeRenderCallback(id);
        return pixels;
    }
    // Each key tapped in turn, then `frames` frames checked; then the camera left to settle and
    // checked again. `each` runs after every checked frame (to follow what moves).
    void play(const char* menu, const std::vector<const char*>& keys, int frames,
              const std::function<void()>& each = [] {}) {
        int step = 0, bad = 0;
        auto check = [&](bool kept) {
            auto shot = drawn();
            ASSERT_TRUE(shot);
            each();
            const int n = blackStrips(*shot);
            if (n > 0 && bad++ == 0) {
                ADD_FAILURE() << menu << ": " << n << " black lines at the screen's edges after key " << step;
                kept = true;
            }
            if (kept) {
                const fs::path folder = home_ / "artefacts" / "menus";
                fs::create_directories(folder);
                shot->savePng((folder / ("edges-" + std::string(menu) + "-" + std::to_string(step) + ".png")).string());
            }
        };
        for (const char* key : keys) {
            ++step;
            bmtest::pushNamedKeyDown(key);
            check(true);
            bmtest::pushNamedKeyUp(key);
            for (int i = 1; i < frames; ++i) i % 2 ? check(false) : frame();  // every other frame: reading back is slow
        }
        ++step;
        settle(100);
        check(true);
        EXPECT_EQ(bad, 0) << menu << ": frames with black lines at the edges";
    }
};

TEST_F(MenuEdges, EveryMenusBackdropCoversTheScreenAsTheSelectionMoves) {
    ASSERT_NO_FATAL_FAILURE(resizeTo(1280, 720, 1));
    {
        MainMenuState* menu = open<MainMenuState>();
        ASSERT_NE(menu, nullptr);
        settle(45);  // the fade-in
        lumen::LumSprite* backdrop = picture(*menu, "mainmenu/Background");
        ASSERT_NE(backdrop, nullptr);
        double left = backdrop->x, right = backdrop->x, lowest = LumG::camera->scroll->y,
               highest = LumG::camera->scroll->y;
        // Through every entry both ways, long enough for the backdrop's whole sway there and back.
        play("main", {"Down", "Down", "Down", "Down", "Up", "Up", "Up", "Up"}, 62, [&] {
            left = std::min(left, backdrop->x);
            right = std::max(right, backdrop->x);
            lowest = std::min(lowest, LumG::camera->scroll->y);
            highest = std::max(highest, LumG::camera->scroll->y);
        });
        EXPECT_LT(left, -99);
        EXPECT_GT(right, 99);
        EXPECT_GT(highest - lowest, 250);  // the camera glided from the first entry to the last
    }
    {
        FreeplayNew* menu = open<FreeplayNew>();
        ASSERT_NE(menu, nullptr);
        settle(45);  // the fade-in, before which the menu does not move
        double left = LumG::camera->scroll->x, right = left;
        play("portraits", {"Right", "Right", "Left"}, 60, [&] {
            left = std::min(left, LumG::camera->scroll->x);
            right = std::max(right, LumG::camera->scroll->x);
        });
        EXPECT_GT(right - left, 300);
    }
    {
        FreeplayState* menu = open<FreeplayState>();
        ASSERT_NE(menu, nullptr);
        settle(45);
        ASSERT_GE(menu->songs.size(), 2u);
        std::vector<const char*> keys(menu->songs.size(), "Down");  // through every song to the first again
        keys.push_back("Up");
        play("list", keys, 40);
    }
}

}  // namespace
