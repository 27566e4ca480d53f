// The credits screen over the game's own assets as a player sees it (xvfb-run), kept as
// artefacts/menus/credits-*.png under the build folder: every line and icon on screen stays
// inside it, and every letter has a picture of its own (no missing-glyph box).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/menus/MenuFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/Font.hpp"
#include "runtime/Utf.hpp"
#include "source/AlphaCharacter.hpp"
#include "source/Alphabet.hpp"
#include "source/AttachedSprite.hpp"
#include "source/CreditsState.hpp"
#include "source/Paths.hpp"

using lumen::LumG;

namespace {

class CreditsOnScreen : public menutest::ControlledMenuWindow {
protected:
    // A line or picture standing on the screen (scroll factor 0 here) stays between its edges.
    static void expectInside(double left, double top, double right, double bottom, bool shown,
                             const std::string& what) {
        if (!shown || bottom <= 0 || top >= LumG::height) return;  // not on screen
        EXPECT_GE(left, 0) << what << " runs off the left edge";
        EXPECT_LE(right, LumG::width) << what << " runs off the right edge";
    }
    static void expectInside(const lumen::LumSprite& s, const std::string& what) {
        expectInside(s.x, s.y, s.x + s.width, s.y + s.height, s.visible && s.alpha > 0, what);
    }
    // A letter line, letter by letter where each is drawn: a centred title is shifted by its
    // letters' offsets.
    static void expectInside(const Alphabet& line, const std::string& what) {
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
        for (const auto& l : line.letters) {
            const double x = l->x - l->offset->x, y = l->y - l->offset->y;
            left = std::min(left, x);
            right = std::max(right, x + l->width);
            top = std::min(top, y);
            bottom = std::max(bottom, y + l->height);
        }
        if (!line.letters.empty()) expectInside(left, top, right, bottom, line.visible && line.alpha > 0, what);
    }
};

TEST_F(CreditsOnScreen, EveryRowStaysOnScreenAndEveryLetterHasItsPicture) {
    CreditsState* screen = open<CreditsState>();
    ASSERT_NE(screen, nullptr);
    const int rows = int(screen->creditsStuff.size());
    // From the first person down the list, one shot per selected row.
    for (int step = 0; step < rows; ++step) {
        settle(40);  // the lines have slid into place
        const int selected = screen->curSelected;
        keep(("credits-" + std::to_string(selected)).c_str());
        for (int k = 0; k < int(screen->grpOptions->members.size()); ++k) {
            Alphabet& line = *screen->grpOptions->members[size_t(k)];
            const std::string what = "\"" + line.text + "\" with row " + std::to_string(selected) + " selected";
            expectInside(line, what);
            for (const auto& letter : line.letters) {
                ASSERT_TRUE(letter);
                EXPECT_TRUE(letter->animation->get_curAnim() && letter->frame) << what << ": a letter without its picture";
            }
        }
        for (const auto& icon : screen->iconArray) {
            expectInside(*icon, "an icon");
            // Beside its line's last letter, not over the name.
            const auto* line = dynamic_cast<const Alphabet*>(icon->sprTracker.get());
            ASSERT_NE(line, nullptr);
            if (line->letters.empty()) continue;
            const auto& last = line->letters.back();
            EXPECT_GE(icon->x, last->x - last->offset->x + last->width) << "the icon covers \"" << line->text << "\"";
        }
        expectInside(*screen->descBox, "the description box");
        // The description's font has every character of it.
        platform::Font* font = platform::Font::find(screen->descText->get_font().value_or(std::string()));
        ASSERT_NE(font, nullptr);
        const std::u16string text = runtime::utf::toUtf16(screen->descText->text);
        std::vector<platform::Font::ShapedGlyph> glyphs;
        font->shape(text, 0, text.size(), 32, false, glyphs);
        for (const auto& g : glyphs)
            if (text[g.cluster] != u'\n') { EXPECT_NE(g.index, 0u) << "a missing glyph in \"" << screen->descText->text << "\""; }
        if (HasFailure()) break;  // one screen's failures say it all
        tap("Down");
        if (screen->curSelected <= selected) break;  // wrapped: every person seen
    }
}

}  // namespace
