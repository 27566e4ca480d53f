// Chart events: the queue fires what has come due, in order, and each built-in event does
// what a chart asks: scroll speed, camera target and zoom, character swaps, poses, idles,
// cheers and the spotlight. Runs in a real window (xvfb-run) so tweens and timers advance.

#include <cmath>

#include "EventsFixture.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "source/BGSprite.hpp"
#include "source/HealthIcon.hpp"

using eventstest::playing;
using runtime::Dynamic;

namespace {

// Adds nothing to the fixture; the subclass gives these tests a suite name of their own.
class ChartEvents : public eventstest::EventsWindow {};

// Values left out become empty text, which the events treat as "not given".
EventNoteRecord rec(double time, const char* name, const char* v1 = "", const char* v2 = "") {
    return EventNoteRecord{time, name, v1, v2};
}

}  // namespace

TEST_F(ChartEvents, DueEventsFireTogetherInQueueOrderAndLaterOnesWait) {
    PlayState& p = screen();
    // The two events at 100 set different speeds, so the end value shows the order: 2 if the queue
    // order is kept, 4 if it is reversed.
    p.eventNotes = {rec(100, "Set GF Speed", "4"), rec(100, "Set GF Speed", "2"), rec(150, "Camera Follow Pos", "100")};
    Conductor::songPosition = 99.9;
    p.checkEventNote();
    EXPECT_EQ(p.gfSpeed, 1);
    EXPECT_EQ(p.eventNotes.size(), 3u);

    Conductor::songPosition = 100;  // exactly at the time fires
    p.checkEventNote();
    EXPECT_EQ(p.gfSpeed, 2);  // both ran, the later one last
    ASSERT_EQ(p.eventNotes.size(), 1u);
    EXPECT_FALSE(p.isCameraOnForcedPos);

    // Well past 150: an event whose exact time was skipped still fires at the next check. Its one
    // number is enough to force the camera, and the missing y counts as 0.
    Conductor::songPosition = 400;
    p.checkEventNote();
    EXPECT_TRUE(p.eventNotes.empty());
    EXPECT_TRUE(p.isCameraOnForcedPos);
    EXPECT_EQ(p.camFollow->x, 100);
    EXPECT_EQ(p.camFollow->y, 0);
}

TEST_F(ChartEvents, EarlyTriggerShiftsTheFiringTime) {
    PlayState& p = screen();
    // A positive early value means sooner: it is subtracted from the event's time when the event
    // is queued.
    EXPECT_EQ(p.eventNoteEarlyTrigger(rec(10000, "Kill Henchmen")), 280);
    EXPECT_EQ(p.eventNoteEarlyTrigger(rec(10000, "Set GF Speed", "3")), 0);
    EXPECT_EQ(p.eventNoteEarlyTrigger(rec(10000, "kill henchmen")), 0);  // names match exactly

    // Queued as the chart loader does: chart time plus the delay setting, less the early value.
    ClientPrefs::noteOffset = 30;
    // The loop copies each record because its time is rewritten: 10000 + 30 - 280 = 9750 for the
    // henchmen, 10000 + 30 - 0 = 10030 for the speed.
    for (EventNoteRecord r : {rec(10000, "Kill Henchmen"), rec(10000, "Set GF Speed", "3")}) {
        r.strumTime = r.strumTime + ClientPrefs::noteOffset - p.eventNoteEarlyTrigger(r);
        p.eventNotes.push_back(r);
        p.eventPushed(p.eventNotes.back());
    }
    // Sorting follows the shifting, since early values can change the order. It has to be stable:
    // events with equal times run in queue order and the last one wins.
    p.eventNotes.stableSort([](const EventNoteRecord& a, const EventNoteRecord& b) { return a.strumTime < b.strumTime; });
    EXPECT_EQ(p.eventNotes.front().strumTime, 9750);
    Conductor::songPosition = 9750;
    p.checkEventNote();
    EXPECT_EQ(p.eventNotes.size(), 1u);  // the henchmen went early; the speed waits for 10030
    EXPECT_EQ(p.gfSpeed, 1);
    Conductor::songPosition = 10030;
    p.checkEventNote();
    EXPECT_EQ(p.gfSpeed, 3);
    // Every name met is recorded once.
    EXPECT_EQ(p.eventPushedMap.smap().items.size(), 2u);
    EXPECT_TRUE(p.eventPushedMap.smap().items.count("Kill Henchmen"));
}

TEST_F(ChartEvents, ScrollSpeedChangesAtOnceOrTweensOverTheGivenSeconds) {
    // Event values multiply the chart's speed: "2" gives 2 * 2.5 = 5, and an empty value counts as
    // 1.
    chart(R"({"song": "Test", "speed": 2.5, "notes": []})");
    PlayState& p = screen();
    p.triggerEventNote("Change Scroll Speed", "2", "0");
    EXPECT_DOUBLE_EQ(p.songSpeed, 5);
    EXPECT_EQ(p.songSpeedTween, nullptr);

    p.triggerEventNote("Change Scroll Speed", "", "");  // no numbers: the chart's speed
    EXPECT_DOUBLE_EQ(p.songSpeed, 2.5);

    // The rate stays at 2 for the rest of this test.
    p.playbackRate = 2;
    p.triggerEventNote("Change Scroll Speed", "2", "4");
    ASSERT_NE(p.songSpeedTween, nullptr);
    EXPECT_DOUBLE_EQ(p.songSpeedTween->duration, 2);  // 4 s at twice the rate
    settle(1);
    // About half of the 2 s has run. A linear change from 2.5 to 5 would be at 3.75, and the
    // bounds leave room for uneven frames.
    EXPECT_GT(p.songSpeed, 3);
    EXPECT_LT(p.songSpeed, 4.5);
    settle(1.2);
    EXPECT_DOUBLE_EQ(p.songSpeed, 5);
    // The reference is cleared when the tween ends, so a null songSpeedTween means that no change
    // is running.
    EXPECT_EQ(p.songSpeedTween, nullptr);

    // With the constant type the event is ignored; otherwise the speed would become 3 * 2.5 = 7.5.
    p.songSpeedType = "constant";
    p.triggerEventNote("Change Scroll Speed", "3", "0");
    EXPECT_DOUBLE_EQ(p.songSpeed, 5);
}

TEST_F(ChartEvents, CameraZoomAndFollowPositionAndShake) {
    PlayState& p = screen();
    p.camGame->set_zoom(1);
    p.triggerEventNote("Add Camera Zoom", "", "");
    // Without numbers the bumps are 0.015 for the game camera and 0.03 for the HUD.
    EXPECT_NEAR(p.camGame->zoom, 1.015, 1e-9);
    EXPECT_NEAR(p.camHUD->zoom, 1.03, 1e-9);
    // The limit is compared with the zoom before the bump, so 1.015 + 0.4 may end above 1.35. From
    // then on the HUD is held back too, although its own zoom is only 1.13.
    p.triggerEventNote("Add Camera Zoom", "0.4", "0.1");
    EXPECT_NEAR(p.camGame->zoom, 1.415, 1e-9);
    p.triggerEventNote("Add Camera Zoom", "0.4", "0.1");  // at 1.35 or more: nothing
    EXPECT_NEAR(p.camGame->zoom, 1.415, 1e-9);
    EXPECT_NEAR(p.camHUD->zoom, 1.13, 1e-9);
    // Back below the limit, so that only the preference can stop the next bump.
    p.camGame->set_zoom(1);
    ClientPrefs::camZooms = false;
    p.triggerEventNote("Add Camera Zoom", "0.1", "0.1");
    EXPECT_EQ(p.camGame->zoom, 1);

    // One number forces the camera and the empty x counts as 0. Freeing it later leaves the target
    // where it was, until something else moves it.
    p.triggerEventNote("Camera Follow Pos", "", "-40");
    EXPECT_TRUE(p.isCameraOnForcedPos);
    EXPECT_EQ(p.camFollow->x, 0);
    EXPECT_EQ(p.camFollow->y, -40);
    p.triggerEventNote("Camera Follow Pos", "x", "");
    EXPECT_FALSE(p.isCameraOnForcedPos);  // two non-numbers free the camera
    EXPECT_EQ(p.camFollow->y, -40);

    // The first value is for the game camera and the second for the HUD, each as "duration,
    // intensity".
    p.triggerEventNote("Screen Shake", "0.5, 0.01", "");
    EXPECT_DOUBLE_EQ(p.camGame->_fxShakeDuration, 0.5);
    EXPECT_DOUBLE_EQ(p.camGame->_fxShakeIntensity, 0.01);
    EXPECT_EQ(p.camHUD->_fxShakeDuration, 0);
    p.triggerEventNote("Screen Shake", "", "0.5, 0");  // no intensity: no shake
    EXPECT_EQ(p.camHUD->_fxShakeDuration, 0);
}

TEST_F(ChartEvents, CharacterSwapsKeepTheSpareAtAlmostNoAlpha) {
    PlayState& p = screen();
    p.iconP1 = runtime::make<HealthIcon>("bf", true);
    p.iconP2 = runtime::make<HealthIcon>("dad");
    auto bf2 = runtime::make<Boyfriend>(770, 100, "bf-car");
    auto gfDad = runtime::make<Character>(100, 100, "gf-opponent");
    auto gf2 = runtime::make<Character>(400, 130, "gf-car");
    // The spares are filed by name beforehand, so the checks can compare object identity after
    // each swap.
    p.boyfriendMap.smap().items["bf-car"] = Dynamic::instance(bf2.get());
    p.dadMap.smap().items["gf-opponent"] = Dynamic::instance(gfDad.get());
    p.gfMap.smap().items["gf-car"] = Dynamic::instance(gf2.get());
    // These references keep hold of the first figures while the play screen's slots point to
    // others.
    auto oldBf = p.boyfriend;
    auto oldDad = p.dad, oldGf = p.gf;
    // An alpha other than 1 shows that the incoming figure takes over the alpha of the one it
    // replaces.
    oldBf->set_alpha(0.5);

    // Player slot by "0", "bf", an empty text; opponent by "1" or "dad"; girlfriend by "2" or "gf".
    p.triggerEventNote("Change Character", "bf", "bf-car");
    EXPECT_EQ(p.boyfriend.get(), bf2.get());
    EXPECT_DOUBLE_EQ(oldBf->alpha, 0.00001);
    EXPECT_DOUBLE_EQ(bf2->alpha, 0.5);
    EXPECT_EQ(p.iconP1->getCharacter(), bf2->healthIcon.toString());
    p.triggerEventNote("Change Character", "", "bf");
    EXPECT_EQ(p.boyfriend.get(), oldBf.get());
    EXPECT_DOUBLE_EQ(bf2->alpha, 0.00001);

    p.triggerEventNote("Change Character", "1", "gf-opponent");
    EXPECT_EQ(p.dad.get(), gfDad.get());
    EXPECT_FALSE(p.gf->visible);  // a girlfriend as opponent stands in for the girlfriend
    // The leading blank and the capital letter show that slot names are trimmed and compared
    // without regard to case.
    p.triggerEventNote("Change Character", " Opponent", "dad");
    EXPECT_EQ(p.dad.get(), oldDad.get());
    EXPECT_TRUE(p.gf->visible);

    p.triggerEventNote("Change Character", "GF", "gf-car");
    EXPECT_EQ(p.gf.get(), gf2.get());
    EXPECT_DOUBLE_EQ(oldGf->alpha, 0.00001);
    p.triggerEventNote("Change Character", "5", "dad");  // no such slot
    EXPECT_EQ(p.dad.get(), oldDad.get());
    EXPECT_EQ(p.gf.get(), gf2.get());

    // The name already shown changes nothing.
    p.triggerEventNote("Change Character", "2", "gf-car");
    EXPECT_EQ(p.gf.get(), gf2.get());
    EXPECT_DOUBLE_EQ(gf2->alpha, 1);
}

TEST_F(ChartEvents, PosesIdlesAndCheers) {
    PlayState& p = screen();
    // An empty target means the opponent here, whereas for a character change it means the player.
    p.triggerEventNote("Play Animation", "singLEFT", "");
    EXPECT_EQ(playing(*p.dad), "singLEFT");
    EXPECT_TRUE(p.dad->specialAnim);
    p.triggerEventNote("Play Animation", "scared", "2");
    EXPECT_EQ(playing(*p.gf), "scared");
    p.triggerEventNote("Play Animation", "hey", " BoyFriend ");
    EXPECT_EQ(playing(*p.boyfriend), "hey");

    p.triggerEventNote("Alt Idle Animation", "", "-alt");
    EXPECT_EQ(p.dad->idleSuffix, "-alt");
    p.dad->specialAnim = false;  // the pose has ended
    // dance() appends the suffix to the idle's name: "idle" + "-alt" plays "idle-alt".
    p.dad->dance();
    EXPECT_EQ(playing(*p.dad), "idle-alt");
    // Slot numbers differ between events: "1" is the player here, the opponent in "Change
    // Character" and the girlfriend in "Hey!".
    p.triggerEventNote("Alt Idle Animation", "1", "-x");
    EXPECT_EQ(p.boyfriend->idleSuffix, "-x");

    // "bf" or "0" picks the player, "gf" or "1" the girlfriend, and other text picks both. The
    // hold is the given seconds if that is a positive number, else 0.6: "-1", "abc" and "" all
    // fall back.
    const struct {
        const char* who;
        const char* time;
        bool bf, gf;
        double hold;
    } cases[] = {{" BF ", "-1", true, false, 0.6},  {"", "2", true, true, 2},       {"gf", "abc", false, true, 0.6},
                 {"0", "", true, false, 0.6},      {"1", "0.3", false, true, 0.3}, {"both", "", true, true, 0.6}};
    for (const auto& c : cases) {
        // Poses and timers are reset for each row, so a cheer left from the row before cannot
        // satisfy the checks.
        p.boyfriend->playAnim("idle");
        p.gf->playAnim("danceLeft");
        p.boyfriend->heyTimer = p.gf->heyTimer = 0;
        p.triggerEventNote("Hey!", c.who, c.time);
        EXPECT_EQ(playing(*p.boyfriend) == "hey", c.bf) << c.who;
        EXPECT_EQ(playing(*p.gf) == "cheer", c.gf) << c.who;
        EXPECT_DOUBLE_EQ(c.bf ? p.boyfriend->heyTimer : p.gf->heyTimer, c.hold) << c.who;
        if (c.gf) {
            EXPECT_TRUE(p.gf->specialAnim);
        }
    }

    // The speed multiplies the girlfriend's dance interval, so it never drops below 1: zero,
    // negative numbers and text all give 1.
    for (const auto& [text, speed] : std::vector<std::pair<const char*, int>>{{"0", 1}, {"-3", 1}, {"a", 1}, {"4", 4}}) {
        p.triggerEventNote("Set GF Speed", text, "");
        EXPECT_EQ(p.gfSpeed, speed) << text;
    }
}

TEST_F(ChartEvents, UnknownEventsAndBadPropertyPathsLeaveThePlayGoing) {
    PlayState& p = screen();
    // Lighting the spotlight raises this zoom, so an unchanged value at the end shows that it
    // stayed off.
    const double zoom = p.defaultCamZoom;
    EXPECT_NO_THROW(p.triggerEventNote("Something Of A Mod", "1", "2"));
    EXPECT_NO_THROW(p.triggerEventNote("Set Property", "noSuchThing.alpha", "0"));
    EXPECT_NO_THROW(p.triggerEventNote("BG Freaks Expression", "", ""));  // no dancers here
    // A spotlight fired by a script on a chart without one has nothing to light.
    EXPECT_NO_THROW(p.triggerEventNote("Dadbattle Spotlight", "1", ""));
    EXPECT_EQ(p.defaultCamZoom, zoom);
}

TEST_F(ChartEvents, SpotlightLightsTheSingerAndFadesItsSmokeAway) {
    // The stage name is in place before createStageProps() builds the props; clearGlobals()
    // empties it again.
    PlayState::curStage = "stage";
    PlayState& p = screen();
    p.createStageProps();
    ASSERT_NE(p.dadbattleSmokes, nullptr);
    for (int i = 0; i < 2; ++i) {
        // Each occurrence goes through eventPushed() as it would when a chart loads. This is where
        // the spotlight's parts are built, ahead of the first trigger.
        p.eventNotes.push_back(rec(1000 * (i + 1), "Dadbattle Spotlight", i == 0 ? "1" : "0"));
        p.eventPushed(p.eventNotes.back());
    }
    EXPECT_EQ(p.dadbattleSmokes->get_length(), 4);  // two smokes per occurrence
    ASSERT_NE(p.dadbattleBlack, nullptr);
    EXPECT_FALSE(p.dadbattleBlack->visible);
    EXPECT_DOUBLE_EQ(p.dadbattleBlack->alpha, 0.25);
    EXPECT_EQ(p.dadbattleBlack->width, 2 * lumen::LumG::width);
    EXPECT_FALSE(p.dadbattleLight->visible);
    EXPECT_FALSE(p.dadbattleSmokes->visible);
    EXPECT_DOUBLE_EQ(p.dadbattleSmokes->alpha, 0.7);
    EXPECT_TRUE(traced("spotlight"));  // the game ships no spotlight picture: traced, still built

    const double zoom = p.defaultCamZoom;
    // "1" lights the opponent. The light is centred on his midpoint, with its lower edge 50 below
    // his own.
    p.triggerEventNote("Dadbattle Spotlight", "1", "");
    EXPECT_TRUE(p.dadbattleBlack->visible);
    EXPECT_TRUE(p.dadbattleLight->visible);
    EXPECT_TRUE(p.dadbattleSmokes->visible);
    EXPECT_NEAR(p.defaultCamZoom, zoom + 0.12, 1e-9);
    // The light starts fully transparent and only comes up after a delay, which the settled frames
    // below cover.
    EXPECT_EQ(p.dadbattleLight->alpha, 0);
    const auto mid = p.dad->getGraphicMidpoint();
    EXPECT_DOUBLE_EQ(p.dadbattleLight->x, mid->x - p.dadbattleLight->width / 2);
    EXPECT_DOUBLE_EQ(p.dadbattleLight->y, p.dad->y + p.dad->height - p.dadbattleLight->height + 50);
    settle(0.2);
    EXPECT_DOUBLE_EQ(p.dadbattleLight->alpha, 0.375);

    // The zoom is added only when going from dark to lit. Moving the light to another singer must
    // not add it again, because switching off takes 0.12 away just once.
    p.triggerEventNote("Dadbattle Spotlight", "3", "");  // the player, no zoom change
    EXPECT_NEAR(p.defaultCamZoom, zoom + 0.12, 1e-9);
    EXPECT_DOUBLE_EQ(p.dadbattleLight->y, p.boyfriend->y + p.boyfriend->height - p.dadbattleLight->height + 50);

    // Text that is no number switches the light off. The black and the light vanish at once, while
    // the smoke stays visible and fades.
    p.triggerEventNote("Dadbattle Spotlight", "off", "");
    EXPECT_FALSE(p.dadbattleBlack->visible);
    EXPECT_FALSE(p.dadbattleLight->visible);
    EXPECT_NEAR(p.defaultCamZoom, zoom, 1e-9);
    EXPECT_TRUE(p.dadbattleSmokes->visible);
    // Checked twice: partway through the fade the alpha lies between 0 and 0.7, and after about
    // 1.2 s in all the group is hidden.
    settle(0.5);
    EXPECT_GT(p.dadbattleSmokes->alpha, 0);
    EXPECT_LT(p.dadbattleSmokes->alpha, 0.7);
    settle(0.7);
    EXPECT_FALSE(p.dadbattleSmokes->visible);
}
