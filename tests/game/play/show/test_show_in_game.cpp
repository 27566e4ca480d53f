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
    bool videoStarted = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (h.lastStep < 90 && std::chrono::steady_clock::now() < until) {
        frame();
        if (!videoStarted && ps->midSongVideo && ps->midSongVideo->bitmap)
            videoStarted = ps->midSongVideo->bitmap->get_mrl().find("CUTSCENE_1.mp4") != std::string::npos;
    }
    EXPECT_TRUE(videoStarted);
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
