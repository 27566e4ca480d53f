// The menus' own art and texts as a player sees them: every line whole on screen, clear of
// the pictures and black bands drawn over or under it (xvfb-run, the game's own assets). The
// frames are kept as artefacts/menus/*.png under the build folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/menus/MenuFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "source/FreeplayNew.hpp"
#include "source/MainMenuState.hpp"

using lumen::LumG;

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

}  // namespace
