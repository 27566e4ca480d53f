// The play screen's record by name (member order, construction by class name, the two
// properties, writes by name), its initial values, and the chart turned into notes and events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/setup/SetupFixture.hpp"
#include "lumen/addons/transition/TransitionData.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "source/Character.hpp"
#include "source/Note.hpp"
#include "source/Paths.hpp"
#include "source/WiggleEffect.hpp"

using runtime::Dynamic;
using runtime::Ref;

namespace {

// The expected member names in order, fields and methods mixed, since the record lists both. The
// order test compares this table index by index, so a member added, moved or renamed in the play
// screen must change here at the same place. The initial-value test walks it too, so a Boolean
// absent from this table has its start value unchecked there.
const char* const kMembers[] = {
    "isCameraOnForcedPos", "boyfriendMap", "dadMap", "gfMap", "variables", "modchartTweens", "modchartSprites",
    "modchartTimers", "modchartSounds", "modchartTexts", "modchartSaves", "BF_X", "BF_Y", "DAD_X", "DAD_Y", "GF_X",
    "GF_Y", "songSpeedTween", "songSpeed", "songSpeedType", "noteKillOffset", "playbackRate", "boyfriendGroup",
    "dadGroup", "gfGroup", "spawnTime", "vocals", "dad", "gf", "boyfriend", "notes", "unspawnNotes", "eventNotes",
    "strumLine", "camFollow", "camFollowPos", "strumLineNotes", "opponentStrums", "playerStrums", "grpNoteSplashes",
    "camZooming", "camZoomingMult", "camZoomingDecay", "curSong", "gfSpeed", "health", "combo", "healthBarBG",
    "healthBar", "songPercent", "timeBarBG", "timeBar", "ratingsData", "sicks", "goods", "bads", "shits",
    "generatedMusic", "endingSong", "startingSong", "updateTime", "healthGain", "healthLoss", "instakillOnMiss",
    "cpuControlled", "practiceMode", "botplaySine", "botplayTxt", "iconP1", "iconP2", "camVideo", "camFlash", "camHUD",
    "camGame", "camOther", "midSongVideo", "midSongVideo1", "cameraSpeed", "dialogue", "dialogueJson",
    "dadbattleBlack", "dadbattleLight", "dadbattleSmokes", "halloweenBG", "halloweenWhite", "upperBoppers",
    "bottomBoppers", "santa", "heyTimer", "bgGirls", "wiggleShit", "bgGhouls", "songScore", "songHits", "songMisses",
    "scoreTxt", "timeTxt", "scoreTxtTween", "defaultCamZoom", "singAnimations", "inCutscene", "skipCountdown",
    "songLength", "boyfriendCameraOffset", "opponentCameraOffset", "girlfriendCameraOffset", "curPortrait",
    "storyDifficultyText", "detailsText", "detailsPausedText", "keysPressed", "boyfriendIdleTime", "boyfriendIdled",
    "luaArray", "luaDebugGroup", "introSoundsSuffix", "debugKeysChart", "debugKeysCharacter", "keysArray",
    "controlArray", "precacheList", "eventHandler", "yfBg", "create", "playVideo", "playVideo1", "runtimeShaders",
    "createRuntimeShader", "initLuaShader", "set_songSpeed", "set_playbackRate", "addTextToDebug",
    "reloadHealthBarColors", "addCharacterToList", "startCharacterLua", "getLuaObject", "startCharacterPos",
    "startVideo", "startAndEnd", "dialogueCount", "vireoDialogue", "startDialogue", "schoolIntro", "startTimer",
    "finishTimer", "countdownReady", "countdownSet", "countdownGo", "cacheCountdown", "startCountdown", "addBehindGF",
    "addBehindBF", "addBehindDad", "clearNotesBefore", "updateScore", "setSongTime", "startNextDialogue",
    "skipDialogue", "previousFrameTime", "lastReportedPlayheadPosition", "songTime", "startSong", "debugNum",
    "noteTypeMap", "eventPushedMap", "generateSong", "eventPushed", "eventNoteEarlyTrigger", "sortByShit",
    "sortByTime", "skipArrowStartTween", "generateStaticArrows", "pausedmidSongVideo", "openSubState",
    "closeSubState", "onFocus", "onFocusLost", "resyncVocals", "paused", "canReset", "startedCountdown", "canPause",
    "update", "openPauseMenu", "openChartEditor", "isDead", "doDeathCheck", "checkEventNote", "getControl",
    "triggerEventNote", "moveCameraSection", "cameraTwn", "moveCamera", "tweenCamIn", "snapCamFollowToPos",
    "finishSong", "transitioning", "endSong", "KillNotes", "totalPlayed", "totalNotesHit", "showCombo",
    "showComboNum", "showRating", "cachePopUpScore", "popUpScore", "strumsBlocked", "onKeyPress", "sortHitNotes",
    "onKeyRelease", "getKeyFromEvent", "keyShit", "parseKeys", "noteMiss", "noteMissPress", "opponentNoteHit",
    "goodNoteHit", "spawnNoteSplashOnNote", "spawnNoteSplash", "lightningStrikeShit", "destroy", "lastStepHit",
    "stepHit", "lightningStrikeBeat", "lightningOffset", "lastBeatHit", "beatHit", "sectionHit", "callOnLuas",
    "setOnLuas", "StrumPlayAnim", "ratingName", "ratingPercent", "ratingFC", "RecalculateRating", "curLight",
    "curLightEvent", "preloadvideo"};

// Unlike the members, these are compared as a whole list: one static too many, too few or out of
// order fails the test.
const char* const kStatics[] = {"STRUM_X", "STRUM_X_MIDDLESCROLL", "ratingStuff", "curStage", "isPixelStage", "SONG",
                                "isStoryMode", "storyWeek", "storyPlaylist", "storyDifficulty", "prevCamFollow",
                                "prevCamFollowPos", "changedDifficulty", "chartingMode", "campaignScore",
                                "campaignMisses", "seenCutscene", "deathCounter", "daPixelZoom", "instance",
                                "lastRating", "lastCombo", "lastScore", "startOnTime", "cancelMusicFadeTween"};

class PlayRecord : public playtest::PlayWindow {};

TEST_F(PlayRecord, MembersAndStaticsAreListedByNameInDeclarationOrder) {
    const runtime::ClassInfo& cls = PlayState::staticClass();
    EXPECT_EQ(runtime::Type::resolveClass("PlayState"), &cls);
    // Inherited names come after the screen's own in this list, so the table above has to match
    // only its first entries.
    const std::vector<std::string> names = cls.instanceFieldNames();
    const size_t n = std::size(kMembers);
    // The count must be strictly greater because base class names follow. It is an ASSERT since
    // the loop below indexes names up to n and would read past the end of a shorter list.
    ASSERT_GT(names.size(), n);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(names[i], kMembers[i]) << "member " << i;
    // What the screen does not declare comes from its bases.
    EXPECT_NE(std::find(names.begin() + std::ptrdiff_t(n), names.end(), "curBeat"), names.end());
    // Statics get an exact comparison with no allowance for bases, so an inherited static showing
    // up here would fail too.
    EXPECT_EQ(cls.staticFieldNames(), std::vector<std::string>(std::begin(kStatics), std::end(kStatics)));

    // Every member answers by name on a screen.
    const Dynamic screen = Dynamic::instance(runtime::make<PlayState>().get());
    for (const char* m : kMembers) EXPECT_TRUE(runtime::Reflect::hasField(screen, m)) << m;
}

TEST_F(PlayRecord, ConstructionByNameTakesTwoTransitionsAndLeavesTheStaticsAlone) {
    // Remembered so the check further down can tell that constructing a screen by name does not
    // make it the current instance.
    PlayState* before = PlayState::instance;
    Ref<lumen::TransitionData> in = runtime::make<lumen::TransitionData>();
    // The second argument is a string on purpose: a value of the wrong class has to arrive as a
    // null transition, not raise an error or stop the construction.
    const Dynamic args[] = {Dynamic::instance(in.get()), Dynamic("not a transition")};
    const Dynamic made = runtime::Type::createInstance(&PlayState::staticClass(), args);
    PlayState* play = made.as<PlayState>();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->transIn.get(), in.get());
    EXPECT_EQ(play->transOut.get(), nullptr);  // an entry of another class counts as null
    EXPECT_EQ(PlayState::instance, before);
    // With no arguments at all the construction still succeeds, and the transition is null.
    const Dynamic none = runtime::Type::createInstance(&PlayState::staticClass(), {});
    ASSERT_NE(none.as<PlayState>(), nullptr);
    EXPECT_EQ(none.as<PlayState>()->transIn.get(), nullptr);
}

TEST_F(PlayRecord, AFreshScreenStartsFromTheInitialValues) {
    // Statics are given values before any screen is made, so the checks below show that two
    // constructions in a row leave them as they were.
    PlayState::SONG = Dynamic::record({{"song", Dynamic("Kept")}});
    PlayState::deathCounter = 3;
    Ref<PlayState> first = runtime::make<PlayState>();
    // The first screen's maps are filled to prove that the second gets maps of its own; a map
    // shared between screens would carry these entries over.
    first->variables.smap().items.insert_or_assign("left", Dynamic(1));
    first->modchartSprites.smap().items.insert_or_assign("over", Dynamic(2));
    Ref<PlayState> play = runtime::make<PlayState>();

    EXPECT_EQ(play->ratingName, "?");
    EXPECT_EQ(play->ratingPercent, 0);
    EXPECT_TRUE(play->ratingFC.isNull());
    EXPECT_TRUE(play->variables.smap().items.empty());
    EXPECT_TRUE(play->modchartSprites.smap().items.empty());
    // Both screens are alive here, so different addresses mean two separate effects and not one
    // block of memory used again.
    EXPECT_NE(play->wiggleShit.get(), first->wiggleShit.get());
    EXPECT_EQ(PlayState::SONG.rec().get("song").toString(), "Kept");
    EXPECT_EQ(PlayState::deathCounter, 3);
    EXPECT_EQ(play->dialogue, (std::vector<std::string>{"blah blah blah", "coolswag"}));
    for (int32_t v : {play->curLight, play->curLightEvent, play->lastStepHit, play->lastBeatHit}) EXPECT_EQ(v, -1);
    EXPECT_EQ(play->lightningOffset, 8);
    EXPECT_EQ(play->gfSpeed, 1);

    // By name: five Booleans start true, every other one false.
    const Dynamic screen = Dynamic::instance(play.get());
    const std::vector<std::string> trueOnes{"canReset", "canPause", "updateTime", "showComboNum", "showRating"};
    // Counts the Booleans met, because members of other types are skipped and the loop would
    // otherwise pass even if no field read back as a Boolean.
    int bools = 0;
    for (const char* m : kMembers) {
        const Dynamic v = runtime::Reflect::field(screen, m);
        if (!v.isBool()) continue;
        ++bools;
        const bool expected = std::find(trueOnes.begin(), trueOnes.end(), m) != trueOnes.end();
        EXPECT_EQ(v.asBool(), expected) << m;
    }
    // A lower limit, not an exact count: further Booleans may be added to the table without
    // touching this line, provided they start false or are named in trueOnes.
    EXPECT_GE(bools, 23);

    const Dynamic rows = PlayState::ratingStuff;
    ASSERT_EQ(rows.arr().items.size(), 10u);
    // The last two rows must hold a whole-number 1, not a float 1.0. The two compare equal as
    // numbers, so the type is checked apart from the value.
    for (int row : {8, 9}) {
        const Dynamic t = rows.arr().items[size_t(row)].arr().get(1);
        EXPECT_TRUE(t.isInt()) << row;
        EXPECT_EQ(t.toInt(), 1);
    }
    EXPECT_EQ(rows.arr().items[9].arr().get(0).toString(), "Perfect!!");
}

TEST_F(PlayRecord, TheTwoPropertiesGoThroughTheirSettersOnlyWithPropertyWrites) {
    Ref<PlayState> play = runtime::make<PlayState>();
    const Dynamic screen = Dynamic::instance(play.get());

    // A property write runs the setter, which also derives noteKillOffset as 350 divided by the
    // speed: 350 / 2 = 175.
    runtime::Reflect::setProperty(screen, "songSpeed", Dynamic(2.0));
    EXPECT_DOUBLE_EQ(play->songSpeed, 2.0);
    EXPECT_DOUBLE_EQ(play->noteKillOffset, 175.0);
    // A field write skips the setter, so the offset stays at 175 although 350 / 4 would give 87.5.
    // Code that needs the two in step has to write the property.
    runtime::Reflect::setField(screen, "songSpeed", Dynamic(4.0));  // straight into the storage
    EXPECT_DOUBLE_EQ(play->noteKillOffset, 175.0);
    EXPECT_DOUBLE_EQ(runtime::Reflect::getProperty(screen, "songSpeed").toFloat(), 4.0);

    // The note pass keeps late hits possible past speed 2.1; the stored line is the plain one.
    play->set_songSpeed(3.0);
    EXPECT_DOUBLE_EQ(play->noteKillOffset, 350 / 3.0);

    // This setter reaches beyond the screen: it changes the global animation speed and the hit
    // window, which is widened by the same factor of 1.5. The fixture's clearGlobals puts the
    // animation speed back to 1.
    runtime::Reflect::setProperty(screen, "playbackRate", Dynamic(1.5));
    EXPECT_DOUBLE_EQ(play->playbackRate, 1.5);
    EXPECT_DOUBLE_EQ(lumen::LumAnimationController::globalSpeed, 1.5);
    EXPECT_DOUBLE_EQ(Conductor::safeZoneOffset, ClientPrefs::safeFrames / 60 * 1000 * 1.5);
    EXPECT_TRUE(traced("Anim speed: 1.5"));
}

TEST_F(PlayRecord, WritesByNameConvertToTheFieldsType) {
    Ref<PlayState> play = runtime::make<PlayState>();
    const Dynamic screen = Dynamic::instance(play.get());
    // Text is parsed into a number for a numeric field.
    runtime::Reflect::setField(screen, "health", Dynamic("1.5"));
    EXPECT_DOUBLE_EQ(play->health, 1.5);
    // A float written to an integer field is cut, not rounded: 7.9 becomes 7.
    runtime::Reflect::setField(screen, "combo", Dynamic(7.9));
    EXPECT_EQ(play->combo, 7);
    runtime::Reflect::setField(screen, "curSong", Dynamic(12));
    EXPECT_EQ(play->curSong, "12");
    runtime::Reflect::setField(screen, "camFollowPos", Dynamic::instance(runtime::make<lumen::LumObject>().get()));
    EXPECT_NE(play->camFollowPos.get(), nullptr);
    // An object of another class is refused, naming the field, and the field keeps its value.
    EXPECT_THROW(
        runtime::Reflect::setField(screen, "scoreTxt", Dynamic::instance(runtime::make<lumen::LumObject>().get())),
        runtime::Exception);
    // The field was null on the fresh screen, so null here means the refused object was not stored
    // before the exception was raised.
    EXPECT_EQ(play->scoreTxt.get(), nullptr);
    // Methods share the name space with fields: reading one by name gives a callable value.
    EXPECT_EQ(runtime::Reflect::field(screen, "sortByShit").isFunction(), true);
}

// ---- the chart turned into notes ----

class ChartToNotes : public playtest::PlayWindow {
protected:
    // A screen not set up, with SONG from the given sections and events.
    Ref<PlayState> generate(const std::string& sections, const std::string& events = "[]", double bpm = 150,
                            double speed = 2.0) {
        // Sections and events are pasted in as raw JSON, so callers must pass well-formed lists.
        // The text is parsed directly, so the chart itself needs no file on disk.
        PlayState::SONG = Song::parseJSONshit(R"({"song":{"song":"Fixture Song","needsVoices":false,"bpm":)" +
                                              std::to_string(bpm) + R"(,"speed":)" + std::to_string(speed) +
                                              R"(,"notes":)" + sections + R"(,"events":)" + events + "}}");
        Ref<PlayState> play = runtime::make<PlayState>();
        // Called directly instead of through a state switch, so preferences and any events file
        // that a test relies on must be in place before generate is called.
        play->generateSong("Fixture Song");
        made.push_back(play);
        return play;
    }
    // These screens are never run, so never destroyed: their notes name their neighbours and
    // only destroy frees them.
    void TearDown() override {
        // Notes have to be destroyed while the screens still hold them. Clearing the list first
        // would drop the last way to reach them, and their references to each other would keep
        // them in memory.
        for (const Ref<PlayState>& p : made)
            for (const Ref<Note>& n : p->unspawnNotes)
                if (n) n->destroy();
        made.clear();
        PlayWindow::TearDown();
    }
    // Keeps each generated screen alive until TearDown, even when a test's own reference ends
    // inside a loop.
    std::vector<Ref<PlayState>> made;
    static std::vector<double> times(const PlayState& p) {
        std::vector<double> out;
        for (const auto& n : p.unspawnNotes) out.push_back(n->strumTime);
        return out;
    }
};

// At 150 beats a minute a beat is 400 ms and a step 100 ms. A hold gets floor(sustain / step) + 1
// pieces, or none when the floor is 0. Each piece sits at head + step * k + step / speed. For 250
// ms at speed 2 that is three pieces, at 1050, 1150 and 1250; 90 ms is under one step and leaves
// the head alone.
TEST_F(ChartToNotes, SustainPiecesUseTheChartsStepAndTheRoundedSpeed) {
    struct Case {
        double sustain;
        int offset;
        std::vector<double> expected;
    } cases[] = {
        {250, 0, {1000, 1050, 1150, 1250}},
        {250, 20, {1020, 1070, 1170, 1270}},
        {90, 0, {1000}},
        {100, 0, {1000, 1050, 1150}},
    };
    for (const Case& c : cases) {
        // Set before generating, since the offset is added while the notes are made: 20 moves the
        // head and its pieces alike.
        ClientPrefs::noteOffset = c.offset;
        Ref<PlayState> p = generate(R"([{"sectionNotes":[[1000,0,)" + std::to_string(c.sustain) +
                                    R"(]],"mustHitSection":true}])");
        EXPECT_EQ(times(*p), c.expected) << c.sustain << " / " << c.offset;
        EXPECT_TRUE(p->generatedMusic);
        if (c.expected.size() > 1) {
            Note& head = *p->unspawnNotes[0];
            // The tail lists the pieces without the head, so four notes in the queue mean a tail
            // of three.
            EXPECT_EQ(head.tail.arr().length(), int32_t(c.expected.size() - 1));
            EXPECT_EQ(p->unspawnNotes.back()->parent.get(), &head);
            EXPECT_TRUE(p->unspawnNotes.back()->isSustainNote);
        }
    }
}

// A row is time, lane code, hold length and an optional type. The lane is the code modulo 4; in
// this must-hit section codes 0 to 3 are the player's and higher ones the opponent's, so 5 gives
// opponent lane 1 and 8 gives opponent lane 0. The section's gf flag marks just the player's notes
// here. Type 3 becomes "Hurt Note", text is kept, and 9 ends up empty.
TEST_F(ChartToNotes, LaneCodesSidesTypesAndOrder) {
    Ref<PlayState> p = generate(
        R"([{"sectionNotes":[[500,5,0],[500,2,0,3],[400,8,0,"Custom"],[600,1,0,9],[700,0,0]],"mustHitSection":true,"gfSection":true}])");
    ASSERT_EQ(p->unspawnNotes.size(), 5u);
    struct Want {
        double time;
        int lane;
        bool mustPress;
        bool gf;
        const char* type;
    } want[] = {{400, 0, false, false, "Custom"},
                {500, 1, false, false, ""},  // equal times keep the chart's order
                {500, 2, true, true, "Hurt Note"},
                {600, 1, true, true, ""},
                {700, 0, true, true, ""}};
    for (size_t i = 0; i < 5; ++i) {
        const Note& n = *p->unspawnNotes[i];
        EXPECT_DOUBLE_EQ(n.strumTime, want[i].time) << i;
        EXPECT_EQ(n.noteData, want[i].lane) << i;
        EXPECT_EQ(n.mustPress, want[i].mustPress) << i;
        EXPECT_EQ(n.gfNote, want[i].gf) << i;
        EXPECT_EQ(n.noteType.toString(), want[i].type) << i;
    }
    // The player's notes sit half a screen right of the opponent's.
    EXPECT_DOUBLE_EQ(p->unspawnNotes[2]->x - p->unspawnNotes[1]->x, 112 + 640);
    // Three distinct types for five notes: "Custom", "Hurt Note" and the empty one, which counts
    // as an entry as well.
    EXPECT_EQ(p->noteTypeMap.smap().items.size(), 3u);
}

// The chart's speed is 2. Multiplicative gives 2 * 1.5 = 3, constant ignores the chart and takes
// 3, and an unknown type applies neither, leaving the speed at 1.
TEST_F(ChartToNotes, ScrollTypeChoosesTheSpeed) {
    struct Case {
        const char* type;
        double scrollSpeed;
        double expected;
    } cases[] = {{"multiplicative", 1.5, 3.0}, {"constant", 3.0, 3.0}, {"sideways", 3.0, 1.0}};
    for (const Case& c : cases) {
        ClientPrefs::gameplaySettings.smap().items.insert_or_assign("scrolltype", Dynamic(c.type));
        ClientPrefs::gameplaySettings.smap().items.insert_or_assign("scrollspeed", Dynamic(c.scrollSpeed));
        Ref<PlayState> p = generate("[]");
        EXPECT_DOUBLE_EQ(p->songSpeed, c.expected) << c.type;
        EXPECT_EQ(p->songSpeedType, c.type);
    }
}

TEST_F(ChartToNotes, EventsFileEntriesComeBeforeTheChartsAtEqualTimes) {
    ClientPrefs::noteOffset = 10;
    // The folder is the song's name in lower case with a dash for the space. "Early" stands second
    // in the file but first in time, so finding it at the front shows the queue is sorted.
    write("mods/data/fixture-song/events.json",
          R"({"song":{"events":[[2000,[["From File","a","b"]]],[100,[["Early","",""]]]]}})");
    // One row may carry several events: both entries at 2000 become separate queue items with the
    // same time, in the order written. "Second" has a number for its first value and no second
    // value, which must come out as "3" and empty text.
    Ref<PlayState> p = generate("[]", R"([[2000,[["From Chart","1","2"],["Second",3]]]])");
    ASSERT_EQ(p->eventNotes.size(), 4u);
    const char* order[] = {"Early", "From File", "From Chart", "Second"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(p->eventNotes[i].event, order[i]) << i;
    // The note offset applies to events too: 2000 + 10.
    EXPECT_DOUBLE_EQ(p->eventNotes[1].strumTime, 2010);
    EXPECT_EQ(p->eventNotes[2].value1, "1");
    EXPECT_EQ(p->eventNotes[3].value1, "3");
    EXPECT_EQ(p->eventNotes[3].value2, "");
}

// A note goes when its time less 350 is below the given time. For 10000, the note at 10349 gives
// 9999 and is removed, while 10350 gives exactly 10000 and stays.
TEST_F(ChartToNotes, ClearingBeforeATimeTakesEverythingWithin350MsAfterIt) {
    Ref<PlayState> p = generate(R"([{"sectionNotes":[[10349,0,0],[10350,1,0],[20000,2,0]],"mustHitSection":true}])");
    // One already on screen.
    p->notes->add(p->unspawnNotes.back().get());
    // Taken out of the queue after being added to the group, so the note at 20000 is in one place
    // only and each list is tested by itself.
    p->unspawnNotes.pop_back();
    // Holds the first note so that its flags can still be read once the queue has let go of it.
    Ref<Note> gone = p->unspawnNotes[0];
    p->clearNotesBefore(10000);
    ASSERT_EQ(p->unspawnNotes.size(), 1u);
    EXPECT_DOUBLE_EQ(p->unspawnNotes[0]->strumTime, 10350);
    EXPECT_TRUE(gone->ignoreNote);
    EXPECT_FALSE(gone->alive);
    EXPECT_EQ(p->notes->members.size(), 1u);
    // A time past all the notes empties both the queue and the group on screen.
    p->clearNotesBefore(30000);
    EXPECT_TRUE(p->unspawnNotes.empty());
    EXPECT_TRUE(p->notes->members.empty());
}

}  // namespace
