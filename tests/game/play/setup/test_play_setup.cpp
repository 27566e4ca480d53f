// Entering the play screen with each built-in song's chart: cameras, tiers, stage, characters,
// HUD and notes as the set-up builds them; the HUD read back from the window; charts and stages
// that cannot be played, missing song audio; and what leaving the screen releases.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/play/setup/SetupFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/ui/LumBar.hpp"
#include "platform/BitmapData.hpp"
#include "source/AttachedSprite.hpp"
#include "source/Boyfriend.hpp"
#include "source/Character.hpp"
#include "source/FreeplayNew.hpp"
#include "source/Paths.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/util/LumTimer.hpp"
#include "source/HealthIcon.hpp"
#include "source/Note.hpp"
#include "source/NoteSplash.hpp"
#include "source/Rating.hpp"
#include "source/StrumNote.hpp"
#include "source/TambleLua.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace {

// Adds pixel helpers to the shared play-window fixture. Coordinates passed to them are game units,
// while a screenshot holds window pixels, so a test that reads a shot directly has to know that
// the two match.
class PlaySetup : public playtest::PlayWindow {
protected:
    // Turns a game-space point into a window pixel by scaling it and adding the scale mode's
    // offset, then truncating. With an offset of 0 and a scale of 1.5, game x 480 reads column
    // 720. The mode is read at the time of the call, so the shot must have been taken under the
    // same one.
    uint32_t at(const platform::BitmapData& shot, double gx, double gy) const {
        const auto& mode = *LumG::scaleMode;
        return shot.getPixel32(int(mode.offset->x + gx * mode.scale->x), int(mode.offset->y + gy * mode.scale->y));
    }
    // Compares red, green and blue separately and ignores alpha. The tolerance is inclusive: with
    // the default 24, a wanted 175 accepts 151 to 199.
    static bool near(uint32_t c, int r, int g, int b, int tol = 24) {
        return std::abs(int((c >> 16) & 0xFF) - r) <= tol && std::abs(int((c >> 8) & 0xFF) - g) <= tol &&
               std::abs(int(c & 0xFF) - b) <= tol;
    }
    // Near-white pixels in a game-space rectangle.
    int whites(const platform::BitmapData& shot, double x0, double y0, double x1, double y1) const {
        // Counts samples rather than pixels: one every two game units, with the right and bottom
        // edges excluded. A span from 480 to 800 gives 160 columns. With tolerance 30 a sample
        // counts when its three channels are at least 225.
        int n = 0;
        for (double y = y0; y < y1; y += 2)
            for (double x = x0; x < x1; x += 2)
                if (near(at(shot, x, y), 255, 255, 255, 30)) ++n;
        return n;
    }
};

// Notes and sustain pieces the chart asks for, with the step length of its own tempo.
size_t expectedNotes(const Dynamic& chart, std::vector<double>* heads) {
    // Milliseconds per step, four steps to a beat: at 120 bpm this is 60 / 120 * 1000 / 4 = 125.
    // The tempo comes from the head of the chart, and no section changes it here.
    const double step = 60.0 / chart.rec().get("bpm").toFloat() * 1000 / 4;
    size_t n = 0;
    for (const Dynamic& section : chart.rec().get("notes").arr().items)
        for (const Dynamic& e : section.rec().get("sectionNotes").arr().items) {
            // Head times are collected as the chart gives them, without the note delay, which the
            // caller adds when comparing.
            heads->push_back(e.arr().get(0).toFloat());
            // A hold yields one piece per whole step plus one more, besides its head. At 125 ms a
            // step, a length of 600 gives floor(4.8) = 4, so 5 pieces and 6 notes in all; a length
            // of 100 gives 0 pieces, so the head alone.
            const int pieces = int(std::floor(e.arr().get(2).toFloat() / step));
            n += 1 + (pieces > 0 ? pieces + 1 : 0);
        }
    return n;
}

// A built-in song and the stage its chart must lead to. The stage also names the test instance, so
// it has to be unique among the cases.
struct SongCase {
    const char* song;
    const char* stage;
};

class PlaySetupSongs : public PlaySetup, public ::testing::WithParamInterface<SongCase> {};

TEST_P(PlaySetupSongs, EnteringBuildsCamerasTiersStageCharactersHudAndNotes) {
    // Set before entering, because the notes are built during the set-up. A value other than zero
    // reveals a delay that is left out or added twice: a head at 1000 must end at 1025, not at
    // 1000 or 1050.
    ClientPrefs::noteOffset = 25;
    const Dynamic chart = builtInChart(GetParam().song);
    std::vector<double> heads;
    // Worked out from the chart before the play screen receives it, so the expectation does not
    // rest on anything the set-up does.
    const size_t expected = expectedNotes(chart, &heads);
    PlayState* play = enter(chart);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(PlayState::instance, play);
    EXPECT_FALSE(play->setUpFailed);

    // Five cameras in drawing order; only the world draws by default; the four above it clear.
    const std::vector<lumen::LumCamera*> order{play->camGame.get(), play->camVideo.get(), play->camFlash.get(),
                                               play->camHUD.get(), play->camOther.get()};
    // The size is asserted, not just expected, because the loop after it indexes the list.
    ASSERT_EQ(LumG::cameras->list->size(), 5u);
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ((*LumG::cameras->list)[i].get(), order[i]) << i;
    ASSERT_EQ(LumG::cameras->defaults->size(), 1u);
    EXPECT_EQ((*LumG::cameras->defaults)[0].get(), play->camGame.get());
    // The top byte is the alpha. The cast to unsigned keeps the shift from dragging the sign bit
    // along. The loop starts at 1 because the world camera is not part of this rule.
    for (size_t i = 1; i < order.size(); ++i) EXPECT_EQ(uint32_t(order[i]->bgColor) >> 24, 0u) << i;
    EXPECT_FALSE(LumG::fixedTimestep);
    EXPECT_TRUE(std::isfinite(Conductor::songPosition));  // the clock was at 0 before the set-up
    EXPECT_EQ(play->detailsText, "Freeplay");
    EXPECT_EQ(play->detailsPausedText, "Paused - Freeplay");

    // Tiers.
    ASSERT_EQ(play->ratingsData.size(), 4u);
    // The expected tiers from best to worst. The order is part of the contract, since the loop
    // compares them by index, and the first is the one that makes a splash.
    const struct {
        const char* name;
        double mod;
        int score;
        bool splash;
    } tiers[] = {{"sick", 1, 350, true}, {"good", 0.7, 200, false}, {"bad", 0.4, 100, false}, {"shit", 0, 50, false}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(play->ratingsData[i]->name, tiers[i].name);
        EXPECT_DOUBLE_EQ(play->ratingsData[i]->ratingMod, tiers[i].mod);
        EXPECT_EQ(play->ratingsData[i]->score, tiers[i].score);
        EXPECT_EQ(play->ratingsData[i]->noteSplash, tiers[i].splash);
    }
    EXPECT_EQ(play->keysArray.size(), 4u);
    EXPECT_EQ(play->keysPressed, std::vector<bool>(4, false));

    // Stage values (both stage files: zoom 0.8, player at 870/100, girlfriend at 400/60).
    EXPECT_EQ(PlayState::curStage, GetParam().stage);
    EXPECT_DOUBLE_EQ(play->defaultCamZoom, 0.8);
    EXPECT_DOUBLE_EQ(play->BF_X, 870);
    EXPECT_DOUBLE_EQ(play->GF_Y, 60);
    EXPECT_DOUBLE_EQ(play->boyfriendGroup->x, 870);
    // Except that the show of "rizavu" hangs her high above the stage until its step 192.
    EXPECT_DOUBLE_EQ(play->gfGroup->y, std::string(GetParam().song) == "rizavu" ? -850 : 60);

    // Three characters in their holders, each moved by its own position offset.
    ASSERT_TRUE(play->boyfriend && play->dad && play->gf);
    EXPECT_EQ(play->boyfriend->curCharacter, "bf");
    EXPECT_EQ(play->dad->curCharacter, "dad");
    EXPECT_EQ(play->gf->curCharacter, "gf");
    // Measured against the holder, so the check holds whatever y the stage gives the player: a
    // holder at 100 puts him at 450.
    EXPECT_NEAR(play->boyfriend->y - play->boyfriendGroup->y, 350, 1e-6);  // bf's file: position [0, 350]
    EXPECT_EQ(play->gfGroup->group->indexOf(play->gf.get()), 0);
    // Members draw in list order, so these two checks put the girlfriend at the back, the opponent
    // next and the player in front.
    EXPECT_LT(play->indexOf(play->gfGroup.get()), play->indexOf(play->dadGroup.get()));
    EXPECT_LT(play->indexOf(play->dadGroup.get()), play->indexOf(play->boyfriendGroup.get()));

    // HUD on camHUD.
    ASSERT_TRUE(play->scoreTxt && play->healthBar && play->healthBarBG && play->iconP1 && play->iconP2 &&
                play->timeBar && play->timeTxt && play->botplayTxt);
    for (lumen::LumBasic* b : std::initializer_list<lumen::LumBasic*>{
             play->scoreTxt.get(), play->healthBar.get(), play->healthBarBG.get(), play->iconP1.get(),
             play->iconP2.get(), play->notes.get(), play->strumLineNotes.get(), play->timeTxt.get()}) {
        // The default camera is the world's, so each HUD object needs the HUD camera set on it.
        // Exactly one entry is required: a second camera would draw the object twice.
        ASSERT_TRUE(b->get_cameras());
        ASSERT_EQ(b->get_cameras()->size(), 1u);
        EXPECT_EQ((*b->get_cameras())[0].get(), play->camHUD.get());
    }
    EXPECT_EQ(play->iconP1->getCharacter(), "bf");
    EXPECT_EQ(play->iconP2->getCharacter(), "dad");
    EXPECT_DOUBLE_EQ(play->iconP1->y, play->healthBar->y - 75);
    EXPECT_DOUBLE_EQ(play->healthBarBG->y, 540);
    EXPECT_DOUBLE_EQ(play->scoreTxt->y, 560);
    EXPECT_FALSE(play->botplayTxt->visible);
    EXPECT_TRUE(play->updateTime);
    EXPECT_GT(play->indexOf(play->healthBarBG.get()), play->indexOf(play->healthBar.get()));  // the frame over the bar

    // Notes: every head and sustain piece, in time order, the delay added once.
    EXPECT_TRUE(play->generatedMusic);
    // A note sits either in the waiting list or in the on-screen group, and entering may already
    // have moved some across. Joining both gives the full count wherever each note is by now.
    // Empty slots in the group are skipped.
    std::vector<Note*> all;
    for (const auto& n : play->unspawnNotes) all.push_back(n.get());
    for (const auto& n : play->notes->members)
        if (n) all.push_back(n.get());
    EXPECT_EQ(all.size(), expected);
    // The comparison is strict, so notes that share a time, as in a chord, still count as sorted.
    EXPECT_TRUE(std::is_sorted(play->unspawnNotes.begin(), play->unspawnNotes.end(),
                               [](const auto& a, const auto& b) { return a->strumTime < b->strumTime; }));
    std::vector<double> got;
    // Sustain pieces are left out here, as the chart states no time for them; they are covered by
    // the total above.
    for (Note* n : all)
        if (!n->isSustainNote) got.push_back(n->strumTime);
    // Both lists are sorted before pairing, because the chart may list its heads out of time order
    // and the joined list starts with the waiting notes.
    std::sort(got.begin(), got.end());
    std::sort(heads.begin(), heads.end());
    ASSERT_EQ(got.size(), heads.size());
    // An assert stops at the first wrong head instead of reporting each later one as well.
    for (size_t i = 0; i < got.size(); ++i) ASSERT_DOUBLE_EQ(got[i], heads[i] + 25) << i;
    EXPECT_TRUE(play->noteTypeMap.isNull());  // handed to the script search and dropped
    ASSERT_TRUE(play->vocals);
    EXPECT_EQ(play->curSong, chart.rec().get("song").toString());
    EXPECT_DOUBLE_EQ(play->songSpeed, chart.rec().get("speed").toFloat());
}

// Instances are named after the stage because a test name may not contain a hyphen, which
// "dade-zaroze" has.
INSTANTIATE_TEST_SUITE_P(BuiltInSongs, PlaySetupSongs,
                         ::testing::Values(SongCase{"rizavu", "rizavu"}, SongCase{"dade-zaroze", "yourFriend"}),
                         [](const auto& info) { return std::string(info.param.stage); });

TEST_F(PlaySetup, TheHudIsDrawnHealthBarInBothSingersColoursScoreLineOnTop) {
    // The song's stage and singers under another name: the built-in songs' own show restyles the HUD.
    const Dynamic chart = builtInChart("rizavu");
    chart.rec().set("song", Dynamic("Hud Check"));
    chart.rec().set("needsVoices", Dynamic(false));
    PlayState* play = enter(chart);
    ASSERT_NE(play, nullptr);
    settle(60);  // past the fade-in
    play->scoreTxt->set_text("Score: 0 / Misses: 0");
    runtime::Ref<platform::BitmapData> s = shot();
    // Kept for looking at by eye; no check reads the file back.
    s->savePng((home_ / "play_setup_hud.png").string());

    // Health 1 of 2: the right half in the player's colour, the left in the opponent's.
    const lumen::LumBar& bar = *play->healthBar;
    // The samples are taken halfway down the bar at a quarter and three quarters of its width,
    // well away from both ends and from the split, which lies in the middle at half health.
    const double midY = bar.y + bar.height / 2;
    EXPECT_TRUE(near(at(*s, bar.x + bar.width * 0.25, midY), 175, 102, 206))
        << std::hex << at(*s, bar.x + bar.width * 0.25, midY);
    EXPECT_TRUE(near(at(*s, bar.x + bar.width * 0.75, midY), 49, 176, 209))
        << std::hex << at(*s, bar.x + bar.width * 0.75, midY);

    // Channels out of range are clamped: [300, -5, 128] paints (255, 0, 128).
    play->dad->healthColorArray = Dynamic::array({Dynamic(300), Dynamic(-5), Dynamic(128)});
    play->reloadHealthBarColors();
    // A fresh picture is needed, since the earlier one still shows the old colours.
    runtime::Ref<platform::BitmapData> clamped = shot();
    EXPECT_TRUE(near(at(*clamped, bar.x + bar.width * 0.25, midY), 255, 0, 128))
        << std::hex << at(*clamped, bar.x + bar.width * 0.25, midY);

    // The score line's letters, and nothing white there without them.
    const double y0 = play->scoreTxt->y, y1 = y0 + play->scoreTxt->height;
    EXPECT_GT(whites(*s, 480, y0, 800, y1), 4);
    // The control for the count above: with the line hidden the same rectangle must have no white
    // sample, so those found before came from the letters and not from the stage behind them.
    play->scoreTxt->set_visible(false);
    runtime::Ref<platform::BitmapData> hidden = shot();
    EXPECT_EQ(whites(*hidden, 480, y0, 800, y1), 0);
}

// The frame's opening lies over the bar whichever way the notes scroll. Only the bar and its
// frame are drawn, over a HUD background of a colour neither has (the stage's stand-in): on no
// row of the picture does that colour show between the leftmost and the rightmost pixel of the
// two, and the bar stays in sight from end to end. Kept as artefacts/menus/health_bar_*.png.
class HealthBarFrame : public PlaySetup, public ::testing::WithParamInterface<bool> {};

TEST_P(HealthBarFrame, NoStageShowsBetweenTheBarAndItsFrame) {
    // The scroll direction has to be set before entering, as the HUD is laid out during the
    // set-up.
    ClientPrefs::downScroll = GetParam();
    const Dynamic chart = builtInChart("rizavu");
    chart.rec().set("song", Dynamic("Hud Check"));  // without the built-in song's show
    chart.rec().set("needsVoices", Dynamic(false));
    PlayState* play = enter(chart);
    ASSERT_NE(play, nullptr);
    settle(60);  // past the fade-in
    play->camGame->set_visible(false);
    // Opaque magenta. The HUD camera's background is normally fully transparent, and with the
    // world camera hidden this colour fills whatever the bar and its frame leave open.
    play->camHUD->bgColor = int32_t(0xFFFF00FF);
    for (const auto& m : play->members)
        if (m && m.get() != play->healthBar.get() && m.get() != play->healthBarBG.get()) m->set_visible(false);
    // The trace lines are hidden separately from the screen's own members, and there may be no
    // group of lines at all.
    if (const auto* lines = play->onScreenTrace.lines())  // the renamed song's missing audio
        for (const auto& l : lines->members) l->set_visible(false);
    // The cursor would otherwise count as a pixel that is not background and widen the span of its
    // rows.
    LumG::mouse->set_visible(false);
    const auto pic = keep(GetParam() ? "health_bar_downscroll" : "health_bar_upscroll", true);
    ASSERT_TRUE(pic);
    // The scan below uses picture pixels directly and mixes them with the bar's game coordinates,
    // which holds only when the picture is 1280 wide.
    ASSERT_EQ(pic->width(), 1280);

    // A wide tolerance, so that edge pixels blended mostly with the background count as background
    // too: red and blue from 195, green up to 60. Neither bar colour falls in that range, as their
    // red is 175 and 49.
    auto stage = [](uint32_t c) { return near(c, 255, 0, 255, 60); };
    int holes = 0;
    std::string where;
    for (int y = 0; y < 720; ++y) {
        // Finds the outermost drawn pixels of the row, then looks for background strictly between
        // them: with 400 and 900 it tests 401 to 899. A row with nothing drawn keeps -1 and is
        // skipped.
        int first = -1, last = -1;
        for (int x = 0; x < 1280; ++x)
            if (!stage(pic->getPixel32(x, y))) {
                if (first < 0) first = x;
                last = x;
            }
        // Each hole is counted, but just the first eight positions go into the message. The count
        // rises only for a background pixel, because the colour test comes first.
        for (int x = first + 1; first >= 0 && x < last; ++x)
            if (stage(pic->getPixel32(x, y)) && holes++ < 8) where += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
    EXPECT_EQ(holes, 0) << "stage between the bar and its frame at" << where;

    // Health 1 of 2: the opponent's colour from the bar's left end, the player's to its right end.
    const lumen::LumBar& bar = *play->healthBar;
    int rows = 0;
    // A row counts when both colours show a few pixels in from the bar's ends, clear of rounding
    // at the edges. The last row is included: a bar at y 550 with height 10 is scanned from 550 to
    // 560.
    for (int y = int(bar.y); y < int(bar.y + bar.height) + 1; ++y)
        rows += near(pic->getPixel32(int(bar.x) + 3, y), 175, 102, 206) &&
                near(pic->getPixel32(int(bar.x + bar.width) - 4, y), 49, 176, 209);
    EXPECT_GE(rows, 7) << "the frame hides the bar";
}

INSTANTIATE_TEST_SUITE_P(Settings, HealthBarFrame, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Downscroll" : "Upscroll"; });

// One chart or stage that must be refused, with a piece of the reason that has to turn up in the
// trace. A null stage file means that none is written.
struct BrokenCase {
    const char* name;
    const char* chart;
    const char* stageFile;  // written as mods/stages/broken.json when set
    const char* why;
};

class PlaySetupBroken : public PlaySetup, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(PlaySetupBroken, AnUnplayableChartOrStageGoesBackToTheMenuWithAReason) {
    // The stage file must exist before entering, because the set-up reads it.
    if (GetParam().stageFile) write("mods/stages/broken.json", GetParam().stageFile);
    PlayState* play = enter(Song::parseJSONshit(GetParam().chart), 1);
    ASSERT_NE(play, nullptr);
    // The screen object is still returned after a failure, with its flag set; the way back to the
    // menu is completed later, which is why the test waits for it below.
    EXPECT_TRUE(play->setUpFailed);
    EXPECT_TRUE(traced("The song could not be started: ")) << GetParam().name;
    EXPECT_TRUE(traced(GetParam().why)) << GetParam().name;
    EXPECT_GE(waitFor<FreeplayNew>(200), 0);
    settle(2);
    EXPECT_EQ(PlayState::instance, nullptr) << "the abandoned screen is still held";
}

// Each case is broken in one place: the note list, one note's time, or the stage file. The last
// has an empty but valid note list, so the stage is what stops it.
INSTANTIATE_TEST_SUITE_P(
    Files, PlaySetupBroken,
    ::testing::Values(
        BrokenCase{"NotesNotAList",
                   R"({"song":{"song":"Rizavu","bpm":120,"speed":1,"player1":"bf","player2":"dad","stage":"rizavu",
                       "needsVoices":false,"notes":"oops"}})",
                   nullptr, "notes is not a list"},
        BrokenCase{"NoteWithoutNumbers",
                   R"({"song":{"song":"Rizavu","bpm":120,"speed":1,"player1":"bf","player2":"dad","stage":"rizavu",
                       "needsVoices":false,"notes":[{"sectionNotes":[["soon",1,0]],"mustHitSection":true}]}})",
                   nullptr, "note time is not a number"},
        BrokenCase{"StageNotJson",
                   R"({"song":{"song":"Rizavu","bpm":120,"speed":1,"player1":"bf","player2":"dad","stage":"broken",
                       "needsVoices":false,"notes":[]}})",
                   "{ nope", "broken.json"}),
    [](const auto& info) { return std::string(info.param.name); });

// The chart asks for voices, so both audio files are looked for, under the song's name in lower
// case with a hyphen. Neither exists, yet the vocals object must be there and the screen must stay
// up.
TEST_F(PlaySetup, MissingSongAudioPlaysOnSilently) {
    const Dynamic chart = Song::parseJSONshit(
        R"({"song":{"song":"Quiet Song","bpm":120,"speed":1,"player1":"bf","player2":"dad","stage":"rizavu",
            "needsVoices":true,"notes":[{"sectionNotes":[[1000,0,0],[1500,5,600]],"mustHitSection":true}],
            "events":[]}})");
    PlayState* play = enter(chart);
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->setUpFailed);
    ASSERT_TRUE(play->vocals);
    EXPECT_TRUE(traced("quiet-song/Voices.ogg\" not loaded"));
    EXPECT_TRUE(traced("quiet-song/Inst.ogg\" not loaded"));
    settle(30);
    EXPECT_EQ(state<PlayState>(), play);
    // The first note has no length and gives 1. The second gives its head and, at 125 ms a step,
    // floor(600 / 125) + 1 = 5 pieces. Adding the two lists keeps the total right if a note has
    // moved on screen meanwhile.
    EXPECT_EQ(play->unspawnNotes.size() + play->notes->members.size(), 1u + 1u + 5u);
}

// Three global scripts note their start and their goodbye in a file.
TEST_F(PlaySetup, LeavingStopsEveryScriptOnceInStartOrderAndFreesTheScreen) {
    // The scripts append to one log, so its text shows both the order and the number of calls.
    // Each goodbye also returns the stop value, and the scripts after it must still get theirs.
    for (const char* name : {"a", "b", "c"})
        write(std::string("mods/scripts/") + name + ".lua",
              std::string("local function note(w) local f = io.open('mods/log.txt', 'a'); f:write(w); f:close() end\n"
                          "function onCreate() note('+") + name + "') end\n" +
                  "function onDestroy() note('-" + name + "'); return Function_Stop end\n");
    // Chosen before entering, and different from 1 so that both the change on entry and the reset
    // on leaving can be seen.
    ClientPrefs::gameplaySettings.smap().items.insert_or_assign("songspeed", Dynamic(1.5));
    PlayState* play = enter(builtInChart("rizavu"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(read("mods/log.txt"), "+a+b+c");
    ASSERT_EQ(play->luaArray.size(), 3u);
    EXPECT_DOUBLE_EQ(lumen::LumAnimationController::globalSpeed, 1.5);

    lumen::LumG::switchState(runtime::make<lumen::LumState>().get());
    settle(3);
    // The whole log is compared, so a goodbye sent twice would show up as an extra entry.
    EXPECT_EQ(read("mods/log.txt"), "+a+b+c-a-b-c");
    EXPECT_EQ(PlayState::instance, nullptr) << "the screen is still held after it was left";
    // This speed is global, so a value left behind would carry over into whatever screen comes
    // next.
    EXPECT_DOUBLE_EQ(lumen::LumAnimationController::globalSpeed, 1);
    EXPECT_EQ(TambleLua::iscript, nullptr);
}

TEST_F(PlaySetup, ClosingAnOverlayRestartsWhatThePauseStoppedOnlyWhenItPaused) {
    PlayState* play = enter(builtInChart("rizavu"));
    ASSERT_NE(play, nullptr);
    // Builds a timer in the state a pause leaves it in: started, then switched inactive.
    auto stopped = [] {
        runtime::Ref<lumen::LumTimer> t = runtime::make<lumen::LumTimer>();
        t->start(30);
        t->active = false;
        return t;
    };
    play->startTimer = stopped();
    runtime::Ref<lumen::LumTimer> scriptTimer = stopped();
    // Script timers live in a map by name, apart from the countdown's own timer, so closing the
    // overlay has to wake both kinds.
    play->modchartTimers.smap().items.insert_or_assign("t", Dynamic::instance(scriptTimer.get()));

    play->closeSubState();  // not paused: nothing comes back
    EXPECT_FALSE(play->startTimer->active);
    EXPECT_FALSE(scriptTimer->active);

    // The pause is imitated by setting the flags by hand. Closing must clear both as well as
    // restart the timers.
    play->paused = true;
    play->pausedmidSongVideo = true;
    play->closeSubState();
    EXPECT_TRUE(play->startTimer->active);
    EXPECT_TRUE(scriptTimer->active);
    EXPECT_FALSE(play->paused);
    EXPECT_FALSE(play->pausedmidSongVideo);
    // Both timers are running again by now, so they are cancelled rather than left to run on after
    // the test.
    play->startTimer->cancel();
    scriptTimer->cancel();
}

TEST_F(PlaySetup, CancellingTheMusicFadeTwiceFindsNothingTheSecondTime) {
    lumen::LumG::sound->playMusic(Dynamic(Paths::music("freakyMenu")), 1);
    ASSERT_TRUE(lumen::LumG::sound->music);
    lumen::LumG::sound->music->fadeIn(4, 0, 1);
    // A reference of the test's own, so the tween can still be inspected after the music has let
    // go of it.
    runtime::Ref<lumen::LumTween> fade = lumen::LumG::sound->music->fadeTween;
    ASSERT_TRUE(fade);
    PlayState::cancelMusicFadeTween();
    EXPECT_FALSE(lumen::LumG::sound->music->fadeTween);
    EXPECT_FALSE(fade->active);
    // The music is still there but its fade is already null, and the call has to cope with that.
    PlayState::cancelMusicFadeTween();
    EXPECT_FALSE(lumen::LumG::sound->music->fadeTween);
}

// The precache list maps an asset's name to its kind. Two entries hang on settings, the hit sound
// and the pause music; the miss sounds and the alphabet image must be there in both cases.
TEST_F(PlaySetup, WhatTheRunLoadsAheadFollowsTheSettings) {
    struct Case {
        double hitsound;
        const char* pauseMusic;
        bool hasHitsound;
        const char* music;  // the music entry, or null for none
    } cases[] = {{0.5, "Tea Time", true, "tea-time"}, {0, "None", false, nullptr}};
    for (const Case& c : cases) {
        // Both settings are changed before each entry, because the list is made during the set-up.
        ClientPrefs::hitsoundVolume = c.hitsound;
        ClientPrefs::pauseMusic = c.pauseMusic;
        PlayState* play = enter(builtInChart("rizavu"));
        ASSERT_NE(play, nullptr);
        const auto& list = play->precacheList.smap().items;
        EXPECT_EQ(list.count("hitsound") > 0, c.hasHitsound);
        // Looking up with at() throws when the name is missing, so an absent sound fails the test
        // instead of adding an empty entry.
        for (const char* miss : {"missnote1", "missnote2", "missnote3"}) EXPECT_EQ(list.at(miss).toString(), "sound");
        EXPECT_EQ(list.at("alphabet").toString(), "image");
        int music = 0;
        for (const auto& [key, kind] : list)
            if (kind.toString() == "music") {
                // The title becomes a lower-case key with a hyphen, "Tea Time" giving "tea-time",
                // while "None" must give no music entry at all.
                ++music;
                EXPECT_EQ(key, c.music);
            }
        EXPECT_EQ(music, c.music ? 1 : 0);
    }
}

TEST_F(PlaySetup, CharacterScriptsRunOnceAndSpareCharactersWaitNearlyInvisible) {
    write("mods/characters/bf.lua",
          "function onCreate() local f = io.open('mods/log.txt', 'a'); f:write('+bf'); f:close() end\n");
    PlayState* play = enter(builtInChart("rizavu"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(read("mods/log.txt"), "+bf");
    ASSERT_EQ(play->luaArray.size(), 1u);
    EXPECT_EQ(play->luaArray[0]->scriptName, "mods/characters/bf.lua");
    // The script already runs for this name, so a second start must do nothing; otherwise the log
    // would read "+bf+bf".
    play->startCharacterLua("bf");
    play->addCharacterToList("bf", 0);  // a spare of the same name starts no second script
    EXPECT_EQ(read("mods/log.txt"), "+bf");
    EXPECT_EQ(play->luaArray.size(), 1u);

    ASSERT_EQ(play->boyfriendMap.smap().items.count("bf"), 1u);
    // Slot 0 fills the player's map and slot 1 the opponent's. The spare is a separate object from
    // the singer on stage.
    Boyfriend* spare = play->boyfriendMap.smap().items.at("bf").as<Boyfriend>();
    ASSERT_NE(spare, nullptr);
    EXPECT_NE(spare, play->boyfriend.get());
    EXPECT_DOUBLE_EQ(spare->alpha, 0.00001);
    // Adding a name that is already in the map leaves a single entry.
    play->addCharacterToList("bf", 0);
    EXPECT_EQ(play->boyfriendMap.smap().items.size(), 1u);
    play->addCharacterToList("gf-christmas", 1);  // an opponent named "gf...": the girlfriend's spot
    Character* gfLike = play->dadMap.smap().items.at("gf-christmas").as<Character>();
    ASSERT_NE(gfLike, nullptr);
    EXPECT_EQ(gfLike->danceEveryNumBeats, 2);
    play->addCharacterToList("dad", 7);  // no such slot
    // The one entry is "gf-christmas" from slot 1, so the unknown slot added nothing here.
    EXPECT_EQ(play->dadMap.smap().items.size(), 1u);

    // An object put behind the opponent's holder draws just before it.
    runtime::Ref<lumen::LumObject> behind = runtime::make<lumen::LumObject>();
    // The index is taken before the insertion: if the holder was at 4, the new object takes 4 and
    // the holder moves to 5.
    const int32_t at = play->indexOf(play->dadGroup.get());
    play->addBehindDad(behind.get());
    EXPECT_EQ(play->indexOf(behind.get()), at);
    EXPECT_EQ(play->indexOf(play->dadGroup.get()), at + 1);
}

TEST_F(PlaySetup, StartingPositionsMoveOnlyGirlfriendNamedOpponentsToHerSpot) {
    PlayState* play = enter(builtInChart("rizavu"));
    ASSERT_NE(play, nullptr);
    // The move needs both the check and a name starting with "gf". The second case has the name
    // without the check, the third the check without the name, and both must stay where they were
    // made.
    struct Case {
        const char* name;
        bool check;
        bool toGirlfriend;
    } cases[] = {{"gf-christmas", true, true}, {"gf", false, false}, {"dad", true, false}};
    for (const Case& c : cases) {
        runtime::Ref<Character> ch = runtime::make<Character>(10, 20, c.name);
        const double dx = ch->positionArray.arr().get(0).toFloat(), dy = ch->positionArray.arr().get(1).toFloat();
        // Read before the call, which may change it, so the cases that stay put can be compared
        // with their own earlier value.
        const int beats = ch->danceEveryNumBeats;
        play->startCharacterPos(ch.get(), c.check);
        // The character's own offset is added in each case. With the girlfriend's spot at 400/60,
        // "gf-christmas" ends at 400 + dx and 60 + dy, while "dad" ends at 10 + dx and 20 + dy.
        EXPECT_DOUBLE_EQ(ch->x, (c.toGirlfriend ? play->GF_X : 10) + dx) << c.name;
        EXPECT_DOUBLE_EQ(ch->y, (c.toGirlfriend ? play->GF_Y : 20) + dy) << c.name;
        EXPECT_DOUBLE_EQ(ch->scrollFactor->x, c.toGirlfriend ? 0.95 : 1) << c.name;
        EXPECT_EQ(ch->danceEveryNumBeats, c.toGirlfriend ? 2 : beats) << c.name;
    }
}

// Story-mode intros run once per song: while seenCutscene is false, then never again.
TEST_F(PlaySetup, AStoryIntroHoldsTheCountdownUntilItEndsAndRunsOnlyOnce) {
    for (const char* song : {"Monster", "Winter Horrorland"}) {
        // Both flags are static and outlive a screen. The first song leaves the intro marked as
        // seen, so it must be reset for the second.
        PlayState::isStoryMode = true;
        PlayState::seenCutscene = false;
        Dynamic chart = builtInChart("rizavu");
        // The intro is picked by the song's name, so a playable chart under that name is enough.
        chart.rec().set("song", Dynamic(song));
        chart.rec().set("needsVoices", Dynamic(false));
        PlayState* play = enter(chart);
        ASSERT_NE(play, nullptr) << song;
        EXPECT_TRUE(PlayState::seenCutscene) << song;
        EXPECT_TRUE(play->inCutscene) << song;
        EXPECT_FALSE(play->camHUD->visible) << song;
        EXPECT_FALSE(play->startedCountdown) << song;
        settle(240);  // past the flash, or the fade, the timer and the zoom
        EXPECT_TRUE(play->camHUD->visible) << song;
        EXPECT_TRUE(play->startedCountdown) << song;

        // Story mode is still on and the chart is the same, so the seen flag is what makes the
        // difference. No waiting is needed, as the countdown must have begun by the time entering
        // returns.
        PlayState* again = enter(chart);  // seen: straight into the countdown
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->startedCountdown) << song;
        EXPECT_TRUE(again->camHUD->visible) << song;
    }
}

}  // namespace
