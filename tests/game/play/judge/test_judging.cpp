// Hit judging, the rating labels, pop-ups, misses, opponent hits and splashes, against values
// worked out by hand.

#include "JudgeWindow.hpp"

#include <cmath>

#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "support/AllocationCounter.hpp"

namespace judgetest {
namespace {

// Checks judging by calling the play screen's own methods on notes placed by hand, mostly without
// going through the keyboard. hitAt sets the song clock, places a note and hits it; popUpKeys then
// tells which pictures the hit put on the screen. Score, combo, health and counters live on the
// one screen of a test and build up from step to step, so later expectations include what earlier
// hits and misses added. Pop-ups and tweens move on only when frames are run, so a check straight
// after a hit sees their starting state.
class Judging : public JudgeWindow {
protected:
    // A hit of a fresh note `offset` ms from the clock, judged as the press would.
    Note* hitAt(double offset) {
        // The note is at 1000 ms, so a positive offset is a late hit and a negative one an early
        // hit. The clock has to be set before goodNoteHit, which judges against it.
        Conductor::songPosition = 1000 + offset;
        Note* n = note(1000, 0);
        ps->goodNoteHit(n);
        // The pointer stays usable after the hit has taken the note out of its group, because
        // note() also keeps a reference in the fixture.
        return n;
    }
    int popUps() const {
        int n = 0;
        for (const auto& m : ps->members)
            if (m && m->exists && dynamic_cast<lumen::LumSprite*>(m.get()) &&
                !dynamic_cast<Character*>(m.get()) && !dynamic_cast<lumen::LumText*>(m.get()))
                ++n;
        return n;
    }
    // Lists the graphic keys of the living sprites that sit directly on the screen, in member
    // order, so digits come out in the order they were added. Characters and texts are sprites too
    // and are left out by type; receptors and notes are inside groups and are not reached.
    std::vector<std::string> popUpKeys() const {
        std::vector<std::string> keys;
        for (const auto& m : ps->members) {
            auto* s = dynamic_cast<lumen::LumSprite*>(m.get());
            if (s && s->exists && s->graphic && !dynamic_cast<Character*>(s) && !dynamic_cast<lumen::LumText*>(s))
                keys.push_back(s->graphic->key.value_or(""));
        }
        return keys;
    }
};

TEST_F(Judging, TheTierFollowsTheWindowsAndThePlaybackRate) {
    // The edges are tested from both sides: 45 ms is still "sick" and 45.5 is "good", 135 is still
    // "bad" and 136 is not. At rate 2 the distance is divided by the rate, so 80 ms counts as 40
    // and is "sick".
    const struct {
        double offset;
        double rate;
        const char* tier;
        int score;
    } cases[] = {
        {0, 1, "sick", 350},   {45, 1, "sick", 350}, {-45, 1, "sick", 350}, {45.5, 1, "good", 200},
        {135, 1, "bad", 100},  {136, 1, "shit", 50}, {80, 2, "sick", 350},
    };
    for (const auto& c : cases) {
        ps->playbackRate = c.rate;
        // The score keeps growing over the cases, so each hit is measured by the difference it
        // makes.
        const int before = ps->songScore;
        Note* n = hitAt(c.offset);
        EXPECT_EQ(n->rating, c.tier) << c.offset << " ms at rate " << c.rate;
        EXPECT_EQ(ps->songScore - before, c.score) << c.offset;
    }
    ps->playbackRate = 1;
    ClientPrefs::ratingOffset = 20;  // the offset is added before the difference is taken
    EXPECT_EQ(hitAt(20)->rating, "sick");
}

TEST_F(Judging, TheRatingLabelsFromTheCounters) {
    // The accuracy is notesHit / played, with a good worth 0.7 and a bad 0.4: four sicks and a
    // good are 4.7 / 5 = 0.94. The rows at 0.19 and 0.2 show that a boundary value belongs to the
    // higher label. The last column depends on the counters instead: one bad turns "GFC" into
    // "FC", one miss gives "SDCB" and ten give "Clear".
    const struct {
        int sicks, goods, bads, shits, misses, played;
        double notesHit;
        double percent;
        const char* name;
        const char* fc;
    } cases[] = {
        {5, 0, 0, 0, 0, 5, 5, 1, "Perfect!!", "SFC"},
        {4, 1, 0, 0, 0, 5, 4.7, 0.94, "Sick!", "GFC"},
        {4, 0, 1, 0, 0, 5, 4.4, 0.88, "Great", "FC"},
        {4, 0, 0, 1, 0, 5, 4, 0.8, "Great", "FC"},
        {0, 0, 0, 0, 1, 1, 0, 0, "You Suck!", "SDCB"},
        {5, 0, 0, 0, 10, 15, 5, 1.0 / 3, "Shit", "Clear"},
        {0, 0, 0, 0, 0, 10, 1.9, 0.19, "You Suck!", ""},
        {0, 0, 0, 0, 0, 10, 2, 0.2, "Shit", ""},
        {0, 0, 0, 0, 0, 10000, 6999, 0.6999, "Nice", ""},
        {0, 0, 0, 0, 0, 100, 99, 0.99, "Sick!", ""},
    };
    for (const auto& c : cases) {
        ps->sicks = c.sicks;
        ps->goods = c.goods;
        ps->bads = c.bads;
        ps->shits = c.shits;
        ps->songMisses = c.misses;
        ps->totalPlayed = c.played;
        ps->totalNotesHit = c.notesHit;
        ps->RecalculateRating();
        EXPECT_NEAR(ps->ratingPercent, c.percent, 1e-9) << c.name;
        EXPECT_EQ(ps->ratingName, c.name) << c.percent;
        EXPECT_EQ(ps->ratingFC.toString(), c.fc) << c.name;
    }
    // Before the first counted note: "?", the accuracy kept.
    ps->totalPlayed = 0;
    // With nothing played there is no count to divide by. The 0.99 expected below is left over
    // from the last row of the table.
    ps->RecalculateRating();
    EXPECT_EQ(ps->ratingName, "?");
    EXPECT_NEAR(ps->ratingPercent, 0.99, 1e-9);
}

TEST_F(Judging, PracticeAutoPlayAndUncountedNotes) {
    ps->practiceMode = true;
    // A practice hit still raises the tier counter and the accuracy sum, but not the score, the
    // hit count or the notes played.
    hitAt(0);
    EXPECT_EQ(ps->sicks, 1);
    EXPECT_DOUBLE_EQ(ps->totalNotesHit, 1);
    EXPECT_EQ(ps->songScore, 0);
    EXPECT_EQ(ps->songHits, 0);
    EXPECT_EQ(ps->totalPlayed, 0);
    // A miss, unlike a hit, does count as a note played in practice, which brings totalPlayed to
    // 1.
    ps->noteMiss(note(2000, 1));
    EXPECT_EQ(ps->songScore, 0);  // no penalty in practice
    EXPECT_EQ(ps->totalPlayed, 1);
    ps->practiceMode = false;

    Conductor::songPosition = 3000;
    Note* free = note(3000, 0);
    // A note with its rating disabled gives the 350 points but leaves the counters as they were,
    // so sicks is still 1 from the practice hit and totalPlayed still 1 from the miss.
    free->ratingDisabled = true;
    ps->goodNoteHit(free);
    EXPECT_EQ(ps->songScore, 350);  // scored, but not counted
    EXPECT_EQ(ps->sicks, 1);
    EXPECT_EQ(ps->songHits, 0);
    EXPECT_EQ(ps->totalPlayed, 1);
}

TEST_F(Judging, HitsRaiseComboAndHealthSustainsOnlyHealth) {
    // 9999 is the ceiling of the combo, so the next hit leaves it there. Health gains 0.023 per
    // hit, from 1 to 1.023, and the held piece further down adds the same again for 1.046.
    ps->combo = 9999;
    hitAt(0);
    EXPECT_EQ(ps->combo, 9999);
    EXPECT_NEAR(ps->health, 1.023, 1e-9);

    Note* head = note(2000, 1);
    Note* piece = note(2100, 1, head, true);
    Conductor::songPosition = 2100;
    const int score = ps->songScore;
    ps->goodNoteHit(piece);
    EXPECT_EQ(ps->combo, 9999);
    EXPECT_EQ(ps->songScore, score);
    EXPECT_NEAR(ps->health, 1.046, 1e-9);
    EXPECT_NE(std::find(ps->notes->members.begin(), ps->notes->members.end(), runtime::Ref<Note>(piece)),
              ps->notes->members.end());  // a piece stays until the note pass drops it
    // The piece is still in the group, so it can be offered again. Its earlier hit has to be
    // remembered on the note, or health would rise to 1.069.
    ps->goodNoteHit(piece);  // a note is hit once
    EXPECT_NEAR(ps->health, 1.046, 1e-9);
}

TEST_F(Judging, AHurtNoteIsAMissAndOnlyAHurtNoteTypeHurts) {
    Note* hurt = note(1000, 0);
    hurt->hitCausesMiss = true;
    hurt->set_noteType(runtime::Dynamic("Hurt Note"));
    Conductor::songPosition = 1000;
    // A combo above 0 is needed for the reset to show.
    ps->combo = 3;
    ps->goodNoteHit(hurt);
    EXPECT_EQ(ps->songMisses, 1);
    EXPECT_EQ(ps->combo, 0);
    EXPECT_EQ(ps->sicks, 0);
    // The note is marked as hit and removed even though it counts as a miss, so it cannot be taken
    // a second time.
    EXPECT_TRUE(hurt->wasGoodHit);
    EXPECT_TRUE(ps->notes->members.empty());

    ps->cpuControlled = true;  // auto-play leaves such notes alone
    Note* again = note(1000, 0);
    again->hitCausesMiss = true;
    ps->goodNoteHit(again);
    EXPECT_FALSE(again->wasGoodHit);
    EXPECT_EQ(ps->songMisses, 1);
}

// Each note names the one before it, which forms the chain head, piece, tail. The receptor stays
// lit for 0.15 s on the head and on the closing tail, and for 0.3 s on a piece in between.
TEST_F(Judging, AutoPlayLightsTheReceptorForAsLongAsTheNoteKind) {
    ps->cpuControlled = true;
    Conductor::songPosition = 1000;
    Note* head = note(1000, 1);
    Note* piece = note(1100, 1, head, true);
    Note* tail = note(1200, 1, piece, true);
    // The third case means something only if the last note really shows the end of the hold, so
    // that is made sure of first.
    ASSERT_EQ(tail->currentAnimation().substr(tail->currentAnimation().size() - 3), "end");
    const struct {
        Note* n;
        double glow;
    } cases[] = {{head, 0.15}, {piece, 0.3}, {tail, 0.15}};
    for (const auto& c : cases) {
        ps->goodNoteHit(c.n);
        EXPECT_EQ(receptor(1), "confirm");
        // No frame runs between the hit and this check, so the timer still has its full starting
        // value.
        EXPECT_DOUBLE_EQ(ps->playerStrums->members[1]->resetAnim, c.glow);
    }
    EXPECT_EQ(ps->songScore, 0);  // auto-play scores nothing
}

TEST_F(Judging, ComboDigitsAndWhichPopUpsShow) {
    // The combo is shown with at least three digits, so 7 becomes 0, 0, 7, and a fourth appears
    // from 1000 on.
    const struct {
        int combo;
        std::vector<std::string> digits;
    } cases[] = {
        {999, {"num9", "num9", "num9"}}, {1000, {"num1", "num0", "num0", "num0"}}, {7, {"num0", "num0", "num7"}}};
    for (const auto& c : cases) {
        // No frames run between the cases, so the digits of the previous one would still be alive
        // and be listed with the new ones. They are killed by hand.
        for (const auto& m : ps->members)
            if (auto* s = dynamic_cast<lumen::LumSprite*>(m.get());
                s && s->graphic && s->graphic->key.value_or("").find("num") != std::string::npos)
                s->kill();
        // The hit itself adds one, so the combo starts one below the number to be shown.
        ps->combo = c.combo - 1;
        hitAt(0);
        std::vector<std::string> shown;
        for (const std::string& key : popUpKeys()) {
            // The key may be a path. The folder and whatever follows the first dot are cut off,
            // leaving a bare name such as "num9" to compare.
            const auto slash = key.find_last_of('/');
            const std::string file = key.substr(slash == std::string::npos ? 0 : slash + 1);
            if (file.rfind("num", 0) == 0) shown.push_back(file.substr(0, file.find('.')));
        }
        EXPECT_EQ(shown, c.digits) << c.combo;
    }
}

TEST_F(Judging, PopUpsSitUnderTheReceptorsAndFadeAway) {
    ps->showCombo = false;
    hitAt(0);
    // The tier picture and three digits, before the receptors.
    size_t strums = 0;
    // The position is looked up after the hit, because pop-ups inserted before the receptors push
    // them further back in the list.
    for (size_t i = 0; i < ps->members.size(); ++i)
        if (ps->members[i].get() == ps->strumLineNotes.get()) strums = i;
    EXPECT_EQ(popUpKeys().size(), 4u);
    // Members are drawn in list order, so finding no digit from the receptors onward means that
    // they lie beneath them.
    for (size_t i = strums; i < ps->members.size(); ++i) {
        auto* s = dynamic_cast<lumen::LumSprite*>(ps->members[i].get());
        EXPECT_FALSE(s && s->graphic && s->graphic->key.value_or("").find("num") != std::string::npos);
    }
    // Two beats (800 ms) and the 0.2 s fade later every pop-up has gone.
    for (int i = 0; i < 75; ++i) frame();
    // 75 frames of 17 ms are 1275 ms, which is past the 800 + 200 ms a pop-up lasts.
    EXPECT_EQ(popUpKeys().size(), 0u);
}

TEST_F(Judging, TheScoreLineBouncesOnHitsButNotOnMisses) {
    // The argument marks the update as coming from a miss, so the text is written but no bounce
    // starts.
    ps->updateScore(true);
    EXPECT_EQ(ps->scoreTxt->text, "Score: 0 / Misses: 0");
    EXPECT_EQ(ps->scoreTxtTween, nullptr);
    hitAt(0);
    EXPECT_EQ(ps->scoreTxt->text, "Score: 350 / Misses: 0");
    ASSERT_NE(ps->scoreTxtTween, nullptr);
    EXPECT_DOUBLE_EQ(ps->scoreTxt->scale->x, 1.075);
    // 20 frames are 340 ms, enough for the bounce to end. The tween pointer must be null again by
    // then, which also makes the check after the miss below meaningful.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(ps->scoreTxtTween, nullptr);
    EXPECT_DOUBLE_EQ(ps->scoreTxt->scale->x, 1);
    ps->noteMiss(note(5000, 0));
    // A miss takes 10 points: 350 - 10 = 340.
    EXPECT_EQ(ps->scoreTxt->text, "Score: 340 / Misses: 1");
    EXPECT_EQ(ps->scoreTxtTween, nullptr);
}

TEST_F(Judging, AMissTakesItsStackedTwinAndPlaysTheMissAnimation) {
    // The twin is 0.3 ms away in the same lane and goes with the missed note, without a second
    // miss. The same time in another lane, or 2 ms later in the same lane, is not a twin.
    Note* a = note(1000, 0);
    Note* twin = note(1000.3, 0);
    Note* other = note(1000.3, 1);
    Note* later = note(1002, 0);
    ps->combo = 12;
    ps->noteMiss(a);
    EXPECT_FALSE(twin->exists);
    EXPECT_TRUE(other->exists);
    EXPECT_TRUE(later->exists);
    EXPECT_EQ(ps->songMisses, 1);
    EXPECT_EQ(ps->combo, 0);
    EXPECT_EQ(ps->boyfriend->currentAnimName(), "singLEFTmiss");
    // A girlfriend note with no girlfriend: no animation, the rest of the miss still counts.
    Note* gfNote = note(2000, 1);
    // The fixture makes no girlfriend, so this note has nobody to sing it. The player's animation
    // keeps its name from the first miss, which shows that he does not step in for her.
    gfNote->gfNote = true;
    ps->noteMiss(gfNote);
    EXPECT_EQ(ps->songMisses, 2);
    EXPECT_EQ(ps->boyfriend->currentAnimName(), "singLEFTmiss");
}

TEST_F(Judging, MissPresses) {
    ps->gf = runtime::make<Character>(400, 130, "gf");
    ps->gf->animation->addByPrefix("sad", "gf cheer", 24, false);  // the shipped girlfriend has no sad pose
    ps->gf->addOffset("sad");
    const struct {
        // A broken combo of 6 makes her sad and one of 5 does not, so the limit lies between them.
        int combo;
        bool sad;
    } cases[] = {{6, true}, {5, false}};
    for (const auto& c : cases) {
        // Back to a neutral pose, or the sadness of the first case would still be showing in the
        // second.
        ps->gf->playAnim("danceLeft", true);
        ps->combo = c.combo;
        ps->noteMissPress(2);
        EXPECT_EQ(ps->gf->currentAnimName() == "sad", c.sad) << c.combo;
        EXPECT_EQ(ps->boyfriend->currentAnimName(), "singUPmiss");
    }
    EXPECT_EQ(ps->songMisses, 2);
    ps->endingSong = true;  // the song's end counts no more misses, but still costs
    ps->noteMissPress(0);
    EXPECT_EQ(ps->songMisses, 2);
    EXPECT_EQ(ps->totalPlayed, 3);
    // Three presses cost 10 points each. The last one came while the song was ending, so it is in
    // this sum and in totalPlayed but not among the 2 misses.
    EXPECT_EQ(ps->songScore, -30);
}

TEST_F(Judging, OpponentHitsSingAndLightButNeverScore) {
    ps->dad = runtime::make<Character>(100, 100, "dad");
    PlayState::SONG = runtime::parseJson(
        R"({"song":"Judge Test","needsVoices":false,"notes":[{"altAnim":true,"gfSection":true},{"altAnim":true}]})");
    const struct {
        int section;
        const char* song;
        bool zoom;
    } cases[] = {{0, "Judge Test", true}, {1, "TUTORIAL", false}};
    for (const auto& c : cases) {
        // The name is swapped inside the parsed chart while its sections stay. "TUTORIAL" is the
        // case in which an opponent's hit must leave the camera zoom off.
        PlayState::SONG.rec().set("song", runtime::Dynamic(c.song));
        ps->camZooming = false;
        ps->curSection = c.section;
        // This note is made without the fixture's note(), which would mark it as the player's. The
        // local reference keeps it readable after the hit drops it from the group.
        auto n = runtime::make<Note>(1000, 2, nullptr, false);
        ps->notes->add(n.get());
        ps->opponentNoteHit(n.get());
        EXPECT_EQ(ps->camZooming, c.zoom) << c.song;
        EXPECT_TRUE(n->hitByOpponent);
        EXPECT_FALSE(n->exists);
        // The opponent's four receptors were added first, so index 2 of the shared line is his
        // lane 2. The player's lane 2 would be index 6.
        EXPECT_EQ(ps->strumLineNotes->members[2]->currentAnimation(), "confirm");
        EXPECT_DOUBLE_EQ(ps->strumLineNotes->members[2]->resetAnim, 0.15);
    }
    EXPECT_EQ(ps->songScore, 0);
    EXPECT_EQ(ps->combo, 0);
    EXPECT_DOUBLE_EQ(ps->health, 1);
}

TEST_F(Judging, SplashesTakeTheLaneColourOrTheNotesLook) {
    ClientPrefs::arrowHSV = runtime::parseJson("[[36,50,-20],[0,0,0],[0,0,0],[0,0,0]]");
    ps->spawnNoteSplash(100, 100, 0);
    ASSERT_EQ(ps->grpNoteSplashes->countLiving(), 1);
    // Lane 5 has no entry among the four lane colours, and the splash must appear all the same.
    ps->spawnNoteSplash(100, 100, 5, note(1000, 0));  // outside the lane colours: the note's look unused
    EXPECT_EQ(ps->grpNoteSplashes->countLiving(), 2);
    ClientPrefs::noteSplashes = false;
    ps->spawnNoteSplashOnNote(note(1000, 0));
    // The count staying at 2 shows that the switched-off setting stopped the third splash.
    EXPECT_EQ(ps->grpNoteSplashes->countLiving(), 2);
}

TEST_F(Judging, KillNotesEmptiesEverything) {
    note(1000, 0);
    note(2000, 1);
    // Notes already spawned, notes still waiting and events are kept in three separate lists, so
    // each gets something to lose.
    ps->unspawnNotes.push_back(runtime::make<Note>(3000, 2));
    ps->eventNotes.push_back(EventNoteRecord{100, "Hey!", "", ""});
    ps->KillNotes();
    EXPECT_TRUE(ps->notes->members.empty());
    EXPECT_TRUE(ps->unspawnNotes.empty());
    EXPECT_TRUE(ps->eventNotes.empty());
}

TEST_F(Judging, ControlsReadByName) {
    EXPECT_FALSE(ps->getControl("NOTE_LEFT"));
    // An unknown name reads as not pressed and raises no error.
    EXPECT_FALSE(ps->getControl("NOT_A_CONTROL"));
    down("Left", 0);
    EXPECT_TRUE(ps->getControl("NOTE_LEFT"));
    // The four values follow the lanes left, down, up, right. Without a suffix they tell what is
    // held, with "_P" what was just pressed and with "_R" what was just released, so each is read
    // right after the frame that brought the key.
    EXPECT_EQ(ps->parseKeys(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(ps->parseKeys("_P"), (std::vector<bool>{true, false, false, false}));
    up("Left");
    EXPECT_EQ(ps->parseKeys("_R"), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(ps->parseKeys(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(Judging, TheHitNoteOrder) {
    auto a = runtime::make<Note>(100, 0);
    auto b = runtime::make<Note>(50, 0);
    // A result of 1 puts the second note first, here b because 50 is earlier than 100. Low
    // priority outweighs time, so marking b alone turns the order round; once both are marked,
    // time decides again, and equal times give 0.
    EXPECT_EQ(PlayState::sortHitNotes(a.get(), b.get()), 1);
    EXPECT_EQ(PlayState::sortHitNotes(b.get(), a.get()), -1);
    b->lowPriority = true;
    EXPECT_EQ(PlayState::sortHitNotes(a.get(), b.get()), -1);
    a->lowPriority = true;
    EXPECT_EQ(PlayState::sortHitNotes(a.get(), b.get()), 1);
    b->strumTime = 100;
    EXPECT_EQ(PlayState::sortHitNotes(a.get(), b.get()), 0);
    // A note without a previous one names itself: only destroy lets it go.
    a->destroy();
    b->destroy();
}

TEST_F(Judging, AHeyNoteMakesThePlayerHeyAndTheGirlfriendCheer) {
    ps->gf = runtime::make<Character>(400, 130, "gf");
    Conductor::songPosition = 1000;
    Note* hey = note(1000, 3);
    hey->set_noteType(runtime::Dynamic("Hey!"));
    // One hit has to reach both characters: the player takes the "hey" pose, the girlfriend
    // "cheer", each for 0.6 s.
    ps->goodNoteHit(hey);
    EXPECT_EQ(ps->boyfriend->currentAnimName(), "hey");
    EXPECT_TRUE(ps->boyfriend->specialAnim);
    EXPECT_DOUBLE_EQ(ps->boyfriend->heyTimer, 0.6);
    EXPECT_EQ(ps->gf->currentAnimName(), "cheer");
    EXPECT_DOUBLE_EQ(ps->gf->heyTimer, 0.6);
}

TEST_F(Judging, WithoutStackingEachHitClearsThePreviousPopUps) {
    const struct {
        bool stacking;
        bool firstStays;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        ClientPrefs::comboStacking = c.stacking;
        hitAt(0);
        lumen::LumSprite* first = nullptr;
        // The previous case's pop-ups have gone by now, so one living picture with "sick" in its
        // key is left to find.
        for (const auto& m : ps->members)
            if (auto* s = dynamic_cast<lumen::LumSprite*>(m.get());
                s && s->exists && s->graphic && s->graphic->key.value_or("").find("sick") != std::string::npos)
                first = s;
        ASSERT_NE(first, nullptr);
        // Without stacking the next hit removes this sprite. The reference keeps it alive so that
        // its state can still be read.
        runtime::Ref<lumen::LumSprite> keep(first);
        hitAt(0);
        EXPECT_EQ(first->exists, c.firstStays) << c.stacking;
        for (int i = 0; i < 75; ++i) frame();  // every pop-up gone before the next case
    }
}

TEST_F(Judging, TheInputStepAndEmptyPressesAllocateNothing) {
    // The notes run from 5000 to 14950 ms while the clock stands at 1000, so the presses have a
    // full group to search and nothing to hit.
    for (int i = 0; i < 200; ++i) note(5000 + i * 50, i % 4);  // far ahead: nothing hittable yet
    ClientPrefs::ghostTapping = true;
    down("Left", 1000);  // a lane held through the steady frames
    // The input step and the press below each run once before counting begins, so that anything
    // set up on first use is not held against the steady frames.
    ps->keyShit();
    ClientPrefs::controllerMode = true;  // presses without the keyboard's just-pressed state
    const int32_t downKey = ps->keysArray[1][0];
    ps->pressAt(downKey, 1000);
    long allocations = 0;
    {
        bmtest::AllocationScope scope;
        for (int i = 0; i < 100; ++i) {
            ps->keyShit();
            ps->pressAt(downKey, 1000);
            // The release ends each press, so that the next pass presses the lane anew instead of
            // repeating one already down.
            ps->onKeyRelease(downKey);
        }
        allocations = scope.allocations();
    }
    // The check stands outside the scope so that allocations made by the test library are not
    // counted.
    EXPECT_EQ(allocations, 0);
    // Keyboard handling is switched back on before the held key is released, since that release
    // arrives as a keyboard event.
    ClientPrefs::controllerMode = false;
    up("Left");
}

}  // namespace
}  // namespace judgetest
