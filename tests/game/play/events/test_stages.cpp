// The built-in stages: every stage finds the pictures it asks for among the game's own, unknown stages
// get nothing, the mall crowd holds its cheer, the school dancers keep the beat, and lightning
// on "spooky" thunders, scares, zooms and flashes the screen white (read back from a real
// window under xvfb-run).

#include <cmath>

#include "EventsFixture.hpp"
#include "lumen/LumState.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "platform/BitmapData.hpp"
#include "source/BGSprite.hpp"
#include "source/BackgroundGirls.hpp"
#include "runtime/Reflect.hpp"
#include "source/Paths.hpp"

using eventstest::playing;
using runtime::Dynamic;
namespace fs = std::filesystem;

namespace {

// Outlives a single test, so the test that uses it clears it before setting the hook.
std::vector<std::string> missing;
// Set as Paths::requestHook; keeps the requests that found nothing, as the kind, a space and the
// key.
void recordMissing(const std::string& kind, const std::string& key, bool found) {
    if (!found) missing.push_back(kind + " " + key);
}

// Sheets are written first with sheet(), then stage() builds the props, so that the build can find
// them. Without a sheet the stage has to build with its pictures lacking, which some tests want.
class Stages : public eventstest::EventsWindow {
protected:
    // The key may hold a folder: "christmas/santa" becomes santa in assets/images/christmas. All
    // the prefixes go into one frame list, so one picture carries every animation named.
    void sheet(const std::string& key, std::initializer_list<std::pair<const char*, int>> anims, int w = 64, int h = 64) {
        std::vector<notetest::Frame> list;
        for (const auto& [prefix, count] : anims) frames(list, prefix, count, w, h);
        const fs::path p = root / "assets" / "images" / (key + ".png");
        notetest::writeSparrow(p.parent_path(), p.stem().string(), list, 0xFF808080);
    }
    PlayState& stage(const char* name) {
        // Set before the props are built, since createStageProps takes no name.
        PlayState::curStage = name;
        PlayState& p = screen();
        p.createStageProps();
        return p;
    }
    int32_t props(PlayState& p) const { return p.length; }
    // The window's middle pixel, red channel.
    int centreRed() {
        const auto pixels = shot();
        // Pixels are packed as ARGB, so red is the third byte from the bottom: 0xFF804020 gives
        // 0x80, or 128.
        return int((pixels->getPixel32(160, 120) >> 16) & 0xFF);
    }
};

}  // namespace

TEST_F(Stages, TheBuiltInStagesFindEveryPictureTheyAskFor) {
    // The game's own assets, read as the game reads them.
    const fs::path gameDir = root / "game";
    fs::create_directories(gameDir);
    // A link to the real assets inside the temporary root lets relative paths reach them once the
    // working directory moves there.
    fs::create_directory_symlink(BM_SOURCE_DIR "/assets", gameDir / "assets");
    fs::current_path(gameDir);
    resetPaths();
    missing.clear();
    Paths::requestHook = recordMissing;
    for (const char* name : {"rizavu", "yourFriend"}) {
        PlayState& p = stage(name);
        EXPECT_EQ(props(p), 1) << name;
        const auto* bg = dynamic_cast<lumen::LumSprite*>(p.members[0].get());
        ASSERT_NE(bg, nullptr);
        EXPECT_NE(bg->graphic, nullptr) << name;
        EXPECT_EQ(bg->x, -1200);
        EXPECT_EQ(bg->y, -500);
        EXPECT_EQ(p.precacheList.smap().items.count("stage/background"), 1u);
        // The fire picture is loaded ahead on "yourFriend" alone; "rizavu" must not ask for it.
        EXPECT_EQ(p.precacheList.smap().items.count("stage/backgroundFire"), std::string(name) == "yourFriend" ? 1u : 0u);
    }
    // The other built-in stages have pictures of our own too.
    for (const char* name : {"stage", "spooky", "mall", "mallEvil", "school", "schoolEvil"}) {
        PlayState& p = stage(name);
        // The spotlight event is pushed by hand, so that whatever pictures it asks for pass
        // through the hook too.
        if (std::string(name) == "stage") p.eventPushed(EventNoteRecord{0, "Dadbattle Spotlight", "", ""});
        for (const auto& member : p.members) {
            const auto* sprite = dynamic_cast<lumen::LumSprite*>(member.get());
            // A sprite group is itself a sprite but has no picture of its own, so it is left out
            // of the check. Members that aren't sprites give null and are skipped.
            if (sprite && !dynamic_cast<const lumen::LumTypedSpriteGroup*>(sprite)) {
                EXPECT_NE(sprite->graphic, nullptr) << name;
            }
        }
        if (p.bgGirls) {
            EXPECT_NE(p.bgGirls->animation->getByName("danceLeft"), nullptr);
        }
        // A strike is forced so that the requests it makes are recorded as well.
        if (std::string(name) == "spooky") p.lightningStrikeShit();
        // What the stage has loaded ahead is there too.
        for (const auto& [key, kind] : p.precacheList.smap().items) {
            // The list maps a key to its kind; anything but "sound" is asked for as a picture. The
            // result is ignored because the hook notes a failure.
            if (kind.toString() == "sound") Paths::sound(key);
            else Paths::image(key);
        }
    }
    Paths::requestHook = nullptr;
    fs::current_path(root);
    // The message is built only when the check fails, so front() isn't called on an empty list.
    EXPECT_TRUE(missing.empty()) << missing.front();
}

TEST_F(Stages, AStageNotBuiltInGetsNothing) {
    PlayState& p = stage("myModStage");
    EXPECT_EQ(props(p), 0);
    EXPECT_TRUE(p.precacheList.smap().items.empty());
    const double zoom = lumen::LumG::camera->zoom;
    // Beats 1 to 59 leave ample room for a strike or a zoom to show if an unknown stage had
    // either.
    for (int beat = 1; beat < 60; ++beat) {
        p.curBeat = beat;
        p.beatHit();
    }
    EXPECT_EQ(p.lightningStrikeBeat, 0);
    EXPECT_EQ(lumen::LumG::camera->zoom, zoom);
}

TEST_F(Stages, StagesWhosePicturesTheGameLacksStillBuild) {
    const struct {
        const char* name;
        // Prop counts at normal and at low quality: "mall" has 7 and drops to 5.
        int high, low;
    } cases[] = {{"stage", 5, 2}, {"spooky", 1, 1}, {"mall", 7, 5}, {"mallEvil", 3, 3}, {"school", 7, 4}, {"schoolEvil", 2, 1}};
    for (const auto& c : cases) {
        for (bool low : {false, true}) {
            ClientPrefs::lowQuality = low;
            PlayState& p = stage(c.name);
            EXPECT_EQ(props(p), low ? c.low : c.high) << c.name << (low ? " low" : "");
            // Running beats over the props checks that dancing copes with missing pictures, not
            // just the build.
            for (int beat = 1; beat < 30; ++beat) {
                p.curBeat = beat;
                p.beatHit();
            }
        }
    }
    ClientPrefs::lowQuality = false;
    // A picture that can't be found leaves its name in the traces instead of stopping the build.
    EXPECT_TRUE(traced("stageback"));
}

TEST_F(Stages, TheMallCrowdHoldsItsCheerUntilItsTimeRunsOut) {
    sheet("christmas/bottomBop", {{"Bottom Level Boppers Idle", 4}, {"Bottom Level Boppers HEY", 4}});
    sheet("christmas/upperBop", {{"Upper Crowd Bob", 4}});
    sheet("christmas/santa", {{"santa idle in fear", 4}});
    PlayState& p = stage("mall");
    ASSERT_NE(p.bottomBoppers, nullptr);
    EXPECT_EQ(p.precacheList.smap().items.count("Lights_Shut_off"), 1u);

    p.triggerEventNote("Hey!", "gf", "1");
    EXPECT_EQ(playing(*p.bottomBoppers), "hey");
    EXPECT_DOUBLE_EQ(p.heyTimer, 1);
    // Moved off the first frame so that a restart on the beat can be seen as a return to 0.
    p.upperBoppers->animation->get_curAnim()->curFrame = 3;
    p.curBeat = 1;
    p.beatHit();
    EXPECT_EQ(playing(*p.bottomBoppers), "hey");  // still cheering
    EXPECT_EQ(p.upperBoppers->animation->get_curAnim()->curFrame, 0);  // restarted
    // The cheer has 1 second: the first 0.6 leaves 0.4 and it goes on, the second runs past the
    // end, so the idle returns and the timer rests at 0, not at -0.2.
    p.updateStage(0.6);
    EXPECT_EQ(playing(*p.bottomBoppers), "hey");
    p.updateStage(0.6);
    EXPECT_EQ(playing(*p.bottomBoppers), "Bottom Level Boppers Idle");
    EXPECT_EQ(p.heyTimer, 0);

    ClientPrefs::lowQuality = true;
    PlayState& low = stage("mall");
    // Low quality leaves this prop null, and the beat below must cope with that.
    EXPECT_EQ(low.upperBoppers, nullptr);
    low.curBeat = 1;
    EXPECT_NO_THROW(low.beatHit());
    ClientPrefs::lowQuality = false;
}

TEST_F(Stages, TheSchoolDancersKeepTheBeatAndCanBeStartled) {
    PlayState& p = stage("school");
    ASSERT_NE(p.bgGirls, nullptr);
    // Read beforehand, as the test checks that the beat flips the direction, whichever way it
    // began.
    const bool dir = p.bgGirls->danceDir;
    p.curBeat = 1;
    p.beatHit();
    EXPECT_NE(p.bgGirls->danceDir, dir);
    const bool pissed = p.bgGirls->isPissed;
    p.triggerEventNote("BG Freaks Expression", "", "");
    EXPECT_NE(p.bgGirls->isPissed, pissed);
}

TEST_F(Stages, LightningOnSpookyThundersScaresZoomsAndFlashesTheScreen) {
    sheet("halloween_bg", {{"halloweem bg0", 2}, {"halloweem bg lightning strike", 4}});
    PlayState& p = stage("spooky");
    EXPECT_EQ(p.precacheList.smap().items.count("thunder_1"), 1u);
    EXPECT_EQ(p.precacheList.smap().items.count("thunder_2"), 1u);
    ASSERT_NE(p.halloweenWhite, nullptr);
    EXPECT_EQ(p.halloweenWhite->alpha, 0);
    lumen::LumG::get_state()->add(p.halloweenWhite.get());  // the set-up puts it over the figures
    // A black ground makes the flash measurable: white added at alpha 0.4 gives a red of about
    // 102, well over the 80 asked for below.
    lumen::LumG::camera->bgColor = int32_t(0xFF000000);
    EXPECT_LT(centreRed(), 20);

    ClientPrefs::camZooms = true;
    // The zoom starts at its default, so the value it settles back to is known. A strike adds
    // 0.015 here and 0.03 to the HUD.
    p.camGame->set_zoom(1.05);
    p.defaultCamZoom = 1.05;
    int struck = 0;
    // The beat of the strike isn't fixed, so up to 399 beats are tried. If none strikes, struck
    // stays 0 and the check after the loop fails.
    for (int beat = 1; beat < 400 && !struck; ++beat) {
        p.curBeat = beat;
        p.beatHit();
        if (p.lightningStrikeBeat == beat) struck = beat;
    }
    ASSERT_GT(struck, 8);  // never before beat 9
    EXPECT_GE(p.lightningOffset, 8);
    EXPECT_LE(p.lightningOffset, 24);
    EXPECT_EQ(playing(*p.halloweenBG), "halloweem bg lightning strike");
    EXPECT_EQ(playing(*p.boyfriend), "scared");
    EXPECT_EQ(playing(*p.gf), "scared");
    EXPECT_NEAR(p.camGame->zoom, 1.065, 1e-9);
    EXPECT_NEAR(p.camHUD->zoom, 1.03, 1e-9);
    EXPECT_DOUBLE_EQ(p.halloweenWhite->alpha, 0.4);
    EXPECT_GT(centreRed(), 80);  // the white flash, added over black
    // Long enough for both zooms and the flash to run back to their resting values.
    settle(0.6);
    EXPECT_NEAR(p.camGame->zoom, 1.05, 1e-9);
    EXPECT_NEAR(p.camHUD->zoom, 1, 1e-9);
    EXPECT_NEAR(p.halloweenWhite->alpha, 0, 1e-9);
    EXPECT_LT(centreRed(), 20);

    // No second strike until the offset has passed.
    const int offset = p.lightningOffset;
    // The last beat of the wait is included: a strike at 12 with an offset of 8 must leave beats
    // 13 to 20 quiet.
    for (int beat = struck + 1; beat <= struck + offset; ++beat) {
        p.curBeat = beat;
        p.beatHit();
    }
    EXPECT_EQ(p.lightningStrikeBeat, struck);
}

TEST_F(Stages, WithoutFlashingTheLightningDoesNotFlashAndLowQualityKeepsThePicture) {
    ClientPrefs::flashing = false;
    ClientPrefs::lowQuality = true;
    ClientPrefs::camZooms = false;
    PlayState& p = stage("spooky");
    p.camGame->set_zoom(1);
    p.curBeat = 20;
    // Called directly, so the test doesn't wait on a strike. The beat is still recorded and the
    // figures still take fright; just the flash and the zoom are held back by the preferences.
    p.lightningStrikeShit();
    EXPECT_EQ(p.lightningStrikeBeat, 20);
    EXPECT_EQ(p.halloweenWhite->alpha, 0);
    EXPECT_EQ(playing(*p.boyfriend), "scared");
    EXPECT_EQ(p.camGame->zoom, 1);
    ClientPrefs::lowQuality = false;
    ClientPrefs::flashing = true;
}
