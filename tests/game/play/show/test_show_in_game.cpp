// The built-in songs' show inside the real play screen: the set-up makes the handler for the
// song's path name and builds its show, and the song's start and steps reach it.

#include <chrono>

#include "game/play/setup/SetupFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "source/Boyfriend.hpp"
#include "source/Character.hpp"
#include "source/StrumNote.hpp"
#include "source/utils/EventHandler.hpp"
#include "vlcvideo/VideoHandler.hpp"
#include "vlcvideo/VideoSprite.hpp"

namespace {

class ShowInGame : public playtest::PlayWindow {
protected:
    static bool onlyOn(const lumen::LumBasic& object, const lumen::LumCamera* camera) {
        const auto& list = object._cameras;
        return list && list->size() == 1 && (*list)[0].get() == camera;
    }
};

TEST_F(ShowInGame, RizavuIsSetUpAndHearsItsSongStartAndSteps) {
    ClientPrefs::flashing = true;
    PlayState* ps = enter(builtInChart("rizavu"));
    ASSERT_NE(ps, nullptr);
    ASSERT_TRUE(ps->eventHandler);
    utils::EventHandler& h = *ps->eventHandler;
    EXPECT_EQ(h.songName, "rizavu");
    EXPECT_EQ(h.playStateInstance, ps);
    ASSERT_TRUE(h.blackHUD);
    EXPECT_GE(ps->indexOf(h.blackHUD.get()), 0);
    EXPECT_TRUE(onlyOn(*h.blackHUD, ps->camFlash.get()));
    EXPECT_EQ(ps->gfGroup->y, -850);
    EXPECT_EQ(ps->timeTxt->alpha, 0);

    // The countdown, then the song: its start plays the first cut-scene; step 64 brings the HUD.
    // The song clock follows the music as it plays, so the wait is in real time, not frames.
    bool videoStarted = false, pictureSeen = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (h.lastStep < 90 && std::chrono::steady_clock::now() < until) {
        frame();
        if (!videoStarted && ps->midSongVideo && ps->midSongVideo->bitmap)
            videoStarted = ps->midSongVideo->bitmap->get_mrl().find("CUTSCENE_1.mp4") != std::string::npos;
        if (!pictureSeen && videoStarted && ps->midSongVideo->oneTime && h.lastStep < 40) {
            pictureSeen = true;
            // The cut-scene is drawn at its own size from the top left corner: it covers the
            // whole screen, not a corner of it over the opponent.
            EXPECT_EQ(ps->midSongVideo->frameWidth, lumen::LumG::width);
            EXPECT_GE(ps->midSongVideo->frameHeight, lumen::LumG::height);  // the decoder may add rows below
            auto s = shot();
            s->savePng((home_ / "artefacts" / "menus" / "rizavu-cut-scene.png").string());
            // Its dark-to-light sky shows in every quarter of the screen.
            for (const auto& [x, y] : {std::pair{160.0, 90.0}, std::pair{1120.0, 90.0}, std::pair{160.0, 630.0},
                                       std::pair{1120.0, 630.0}}) {
                const uint32_t c = at(*s, x, y);
                const int r = int((c >> 16) & 0xFF), b = int(c & 0xFF);
                EXPECT_GT(b, r - 10) << "no video sky at " << x << ", " << y;
            }
        }
    }
    EXPECT_TRUE(videoStarted);
    EXPECT_TRUE(pictureSeen) << "the cut-scene's picture never showed";
    ASSERT_GE(h.lastStep, 90) << "the song's steps never reached the show";
    EXPECT_GT(ps->camHUD->alpha, 0.3);
}

TEST_F(ShowInGame, DadeZarozeStartsInTheDark) {
    PlayState* ps = enter(builtInChart("dade-zaroze"));
    ASSERT_NE(ps, nullptr);
    ASSERT_TRUE(ps->eventHandler);
    utils::EventHandler& h = *ps->eventHandler;
    EXPECT_EQ(h.songName, "dade-zaroze");
    const int gfAt = ps->indexOf(ps->gfGroup.get());
    ASSERT_GE(gfAt, 2);
    EXPECT_EQ(ps->members[size_t(gfAt - 1)].get(), h.daVoid.get());
    EXPECT_EQ(ps->members[size_t(gfAt + 1)].get(), h.fire.get());
    EXPECT_EQ(ps->dad->alpha, 0);
    EXPECT_EQ(ps->boyfriend->alpha, 0);
    EXPECT_EQ(ps->gf->alpha, 0);
    EXPECT_EQ(ps->scoreTxt->alpha, 0);
    for (const auto& r : ps->strumLineNotes->members) EXPECT_EQ(r->alpha, 0);
    ASSERT_TRUE(h.lyricsText);
    EXPECT_TRUE(onlyOn(*h.lyricsText, ps->camHUD.get()));
}

}  // namespace
