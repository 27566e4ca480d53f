// A mod script writes the play screen's own lists: a key bound by index is the one the lane
// answers to, a waiting note taken out is never spawned, hit or missed, and what a list or group
// cannot hold (a null, an object of another kind) is refused where it is put, before the song
// and during it, so the song's notes still come, are hit and score, and the song ends.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "LuaPlayFixture.hpp"
#include "game/play/judge/JudgeWindow.hpp"
#include "source/TambleLua.hpp"

namespace {

using runtime::Dynamic;

class ScriptLists : public judgetest::JudgeWindow {
protected:
    void TearDown() override {
        lua.reset();
        JudgeWindow::TearDown();
    }
    // Runs `code` in a mod script's state on the running play screen.
    void run(const std::string& code) {
        if (!lua) {
            std::filesystem::create_directories("mods/scripts");
            std::ofstream("mods/scripts/lists.lua") << "-- filled by the test\n";
            lua = std::make_unique<TambleLua>("mods/scripts/lists.lua");
        }
        ASSERT_NE(lua->lua, nullptr);
        ASSERT_EQ(luaL_dostring(lua->lua, code.c_str()), 0) << lua_tostring(lua->lua, -1);
    }
    std::unique_ptr<TambleLua> lua;
};

TEST_F(ScriptLists, AKeyWrittenIntoTheBindingsByIndexHitsItsLane) {
    const int32_t leftFirst = ps->keysArray[0][0];
    // X (88) becomes lane 0's second key; M (77) replaces lane 1's first key by a path.
    run("setPropertyFromGroup('keysArray', 0, 1, 88)\n"
        "setProperty('keysArray[1][0]', 77)\n"
        "seen = getPropertyFromGroup('keysArray', 0, 1) .. ',' .. getProperty('keysArray[1][0]')");
    lua_getglobal(lua->lua, "seen");
    EXPECT_STREQ(lua_tostring(lua->lua, -1), "88,77");
    lua_pop(lua->lua, 1);
    EXPECT_EQ(ps->keysArray[0][0], leftFirst);
    EXPECT_EQ(ps->keysArray[0][1], 88);
    EXPECT_EQ(ps->keysArray[1][0], 77);

    Note* left = note(1000, 0);
    down("X", 1000);
    EXPECT_TRUE(left->wasGoodHit);
    EXPECT_EQ(receptor(0), "confirm");
    up("X");
    Note* down1 = note(1500, 1);
    down("M", 1500);
    EXPECT_TRUE(down1->wasGoodHit);
    up("M");
    EXPECT_EQ(ps->songHits, 2);
}

TEST_F(ScriptLists, AWaitingNoteTakenOutIsNeverSpawnedOrHit) {
    ps->spawnTime = 2000;
    runtime::Ref<Note> taken = runtime::make<Note>(1000, 0);
    runtime::Ref<Note> kept = runtime::make<Note>(1000, 1);
    for (Note* n : {taken.get(), kept.get()}) {
        n->mustPress = true;
        ps->unspawnNotes.push_back(n);
    }
    run("removeFromGroup('unspawnNotes', 0, true)");
    ASSERT_EQ(ps->unspawnNotes.size(), 1u);
    EXPECT_EQ(ps->unspawnNotes[0], kept);
    // What is not a note, written in by an index path, is refused before it lands.
    run("ok, err = pcall(setProperty, 'unspawnNotes[1]', 'not a note')");
    lua_getglobal(lua->lua, "err");
    EXPECT_NE(std::string(lua_tostring(lua->lua, -1) ? lua_tostring(lua->lua, -1) : "")
                  .find("PlayState.unspawnNotes: wrong type for element 1: expected Note, got String"),
              std::string::npos);
    lua_pop(lua->lua, 1);
    ASSERT_EQ(ps->unspawnNotes.size(), 1u);

    // Both lanes pressed as their notes are due; only the note still waiting comes and is hit.
    ClientPrefs::ghostTapping = true;  // a press on an empty lane is no miss
    at(500);
    EXPECT_TRUE(kept->spawned);
    EXPECT_FALSE(taken->spawned);
    EXPECT_TRUE(ps->unspawnNotes.empty());
    down("Left", 1000);
    down("Down", 1000);
    EXPECT_TRUE(kept->wasGoodHit);
    EXPECT_FALSE(taken->wasGoodHit);
    up("Left");
    up("Down");
    for (double t = 1100; t < 1600; t += frameMs) at(t);  // past the kill line of both
    EXPECT_FALSE(taken->spawned);
    EXPECT_EQ(ps->notes->indexOf(taken.get()), -1);
    EXPECT_EQ(ps->songHits, 1);
    EXPECT_EQ(ps->songMisses, 0);
    kept->destroy();
    taken->destroy();
}

// What the frame's spawn meets at the front of the waiting notes, whoever left it there (the
// engine's own writes pass no rule): a note of no speed, or one out of order far in the future,
// holds back none of the notes behind it, which spawn before their time.
TEST_F(ScriptLists, AWaitingNoteOfNoSpeedOrOutOfOrderHoldsBackNoOther) {
    ps->spawnTime = 2000;
    const struct {
        const char* what;
        double leadTime, leadSpeed;
        bool leadComes;
    } cases[] = {{"a lead of speed -0", 1000, -0.0, true},
                 {"a lead of speed NaN", 1000, std::nan(""), true},
                 {"a lead out of order, far on", 1e300, 1, false},
                 {"a lead out of order, at infinity", HUGE_VAL, 1, false}};
    double t = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ps->unspawnNotes.clear();
        runtime::Ref<Note> lead = runtime::make<Note>(c.leadComes ? t + c.leadTime : c.leadTime, 0);
        lead->multSpeed = c.leadSpeed;
        runtime::Ref<Note> next = runtime::make<Note>(t + 1000, 1);
        runtime::Ref<Note> last = runtime::make<Note>(t + 1200, 2);
        for (Note* n : {lead.get(), next.get(), last.get()}) ps->unspawnNotes.push_back(n);
        at(t + 500);
        EXPECT_TRUE(next->spawned && last->spawned);
        EXPECT_EQ(lead->spawned, c.leadComes);
        EXPECT_EQ(ps->unspawnNotes.size(), c.leadComes ? 0u : 1u);
        for (Note* n : {lead.get(), next.get(), last.get()}) {
            ps->notes->remove(n, true);
            n->destroy();
        }
        ps->unspawnNotes.clear();
        t += 2000;
    }
}

// A put into one of the game's lists or groups, as a mod's script writes it, and the refusal it
// meets (null: the put is one the list or group takes or ignores, and nothing is traced).
struct ListPut {
    const char* name;
    std::string code;
    const char* traced;
};

// Lua that runs the inline code.
std::string hx(const std::string& code) { return "runHaxeCode([[" + code + "]])"; }

class ListPuts : public luaplaytest::LuaPlayWindow {
protected:
    // The built-in song under another name, with a chart event (its early trigger runs as the
    // song loads) and, beside the sandbox script, a mod script of the case's own.
    PlayState* enterWithScript(const std::string& code) {
        write("mods/scripts/puts.lua", code + "\n");
        Dynamic chart = builtInChart("rizavu");
        chart.rec().set("song", Dynamic("Script Check"));
        chart.rec().set("needsVoices", Dynamic(false));
        chart.rec().set("events", Dynamic::array({Dynamic::array(
                                      {Dynamic(400), Dynamic::array({Dynamic::array({Dynamic("Hey!"), Dynamic(""), Dynamic("")})})})}));
        play = enter(chart);
        return play;
    }
    // The case's refusal was traced, nothing raised a null object, and the song goes on to a
    // later note hit by its key and to its end.
    void refusedAndPlayedOn(const ListPut& c, const std::string& said) {
        if (c.traced)
            EXPECT_TRUE(said.find(c.traced) != std::string::npos || tracedLine(c.traced))
                << said << "\n" << [&] {
                       std::string all;
                       for (const std::string& t : traces) all += t + "\n";
                       return all;
                   }();
        else
            for (const std::string& t : traces) ADD_FAILURE() << "traced " << t;
        EXPECT_FALSE(tracedLine("Null Object Reference")) << said;
        aLaterNoteIsHit(c.name);
    }
};

// A script function of the case's own, in debug mode so its errors are shown.
std::string on(const std::string& function, const std::string& body) {
    return "function " + function + " luaDebugMode = true " + body + " end";
}

// Before the song: in the script's start and in a chart event's early trigger, which runs while
// the notes are made and sorted.
const ListPut kEarlyPuts[] = {
    {"EarlyTriggerInsertsNull", on("eventEarlyTrigger(n)", hx("game.unspawnNotes.insert(0, null);")),
     "PlayState.unspawnNotes.insert: null object for an element (expected Note)"},
    {"EarlyTriggerInsertsAnEmptyGroupsFirst", on("eventEarlyTrigger(n)", hx("game.unspawnNotes.insert(0, game.notes.members[0]);")),
     "PlayState.unspawnNotes.insert: null object for an element (expected Note)"},
    {"EarlyTriggerWritesPastTheEnd", on("eventEarlyTrigger(n)", hx("game.unspawnNotes[3] = game.boyfriend;")),
     "PlayState.unspawnNotes: "},
    {"CreatePushesNull", on("onCreate()", hx("game.unspawnNotes.push(null);")),
     "PlayState.unspawnNotes.push: null object for an element (expected Note)"},
    {"CreatePushesANullEvent", on("onCreate()", hx("game.eventNotes.push(null);")),
     "PlayState.eventNotes.push: null object for an element (expected EventNoteRecord)"},
    {"CreatePostWritesByPath", on("onCreatePost()", "setProperty('unspawnNotes[0]', 'x')"),
     "PlayState.unspawnNotes: wrong type for element 0: expected Note, got String"},
};

class EarlyListPuts : public ListPuts, public ::testing::WithParamInterface<ListPut> {};

TEST_P(EarlyListPuts, AreRefusedAndTheSongPlaysToItsEnd) {
    ASSERT_NE(enterWithScript(GetParam().code), nullptr);
    ASSERT_NO_FATAL_FAILURE(refusedAndPlayedOn(GetParam(), ""));
    for (const runtime::Ref<Note>& n : play->unspawnNotes) EXPECT_NE(n, nullptr);
    theSongEnds();
}

INSTANTIATE_TEST_SUITE_P(Puts, EarlyListPuts, ::testing::ValuesIn(kEarlyPuts),
                         [](const auto& info) { return std::string(info.param.name); });

// During the song, every way of putting into each of the game's lists and groups.
TEST_F(ListPuts, DuringTheSongAreRefusedWhereTheyArePut) {
    ASSERT_NE(enterWith("sandbox.lua"), nullptr);
    ASSERT_NE(host, nullptr);
    host->set("luaDebugMode", true);
    const ListPut cases[] = {
        {"UnspawnInsert", hx("game.unspawnNotes.insert(0, null);"), "PlayState.unspawnNotes.insert: null object for an element (expected Note)"},
        {"UnspawnPush", hx("game.unspawnNotes.push(game.boyfriend);"),
         "PlayState.unspawnNotes.push: wrong type for an element: expected Note, got Boyfriend"},
        {"UnspawnUnshift", hx("game.unspawnNotes.unshift(null);"), "PlayState.unspawnNotes.unshift: null object"},
        {"UnspawnIndexWrite", hx("game.unspawnNotes[0] = null;"), "PlayState.unspawnNotes: null object for element 0 (expected Note)"},
        {"UnspawnPastTheEnd", hx("var u = game.unspawnNotes; u[u.length + 2] = u[0];"), "PlayState.unspawnNotes: null object for element "},
        {"UnspawnHeldThenPushed", hx("var u = game.unspawnNotes; u.push('x');"), "PlayState.unspawnNotes.push: wrong type"},
        {"UnspawnConcatAssigned", hx("game.unspawnNotes = game.unspawnNotes.concat([null]);"), "PlayState.unspawnNotes: null object for element "},
        {"UnspawnSafePush", "addHaxeLibrary('LumArrayUtil', 'lumen.util') " + hx("LumArrayUtil.safePush(game.unspawnNotes, null);"),
         "PlayState.unspawnNotes.safePush: null object"},
        {"UnspawnByPath", "setProperty('unspawnNotes[0]', 'not a note')", "PlayState.unspawnNotes: wrong type for element 0: expected Note, got String"},
        {"UnspawnWrittenWhole", "setProperty('unspawnNotes', {1, 2})", "PlayState.unspawnNotes: wrong type for element 0: expected Note"},
        {"UnspawnSharedWithAnotherList", hx("var s = []; game.singAnimations = s; game.unspawnNotes = s;"),
         "PlayState.unspawnNotes: wrong type for the field: expected Array<Note>"},
        {"EventsPush", hx("game.eventNotes.push(null);"), "PlayState.eventNotes.push: null object for an element (expected EventNoteRecord)"},
        {"RatingsIndexWrite", hx("game.ratingsData[0] = game.dad;"), "PlayState.ratingsData: wrong type for element 0: expected Rating, got Character"},
        {"KeysListOfLists", hx("game.keysArray[0] = 'x';"), "PlayState.keysArray: wrong type for element 0: expected Array<Int>, got String"},
        {"KeysFromGroup", "setPropertyFromGroup('keysArray', 0, 0, {})", "wrong type for element 0: expected Int"},
        {"NotesAdd", hx("game.notes.add(game.boyfriend);"), "LumTypedGroup<Note>.add: wrong type for an element: expected Note, got Boyfriend"},
        {"NotesInsert", hx("game.notes.insert(0, 'x');"), "LumTypedGroup<Note>.insert: wrong type for an element: expected Note, got String"},
        {"NotesMembersWritten", hx("game.notes.members = [game.dad];"), "LumTypedGroup<Note>.members: wrong type for element 0: expected Note"},
        {"NotesAddNull", hx("game.notes.add(null);"), nullptr},
        {"StrumsAdd", hx("game.playerStrums.add(new LumSprite());"),
         "LumTypedGroup<StrumNote>.add: wrong type for an element: expected StrumNote, got LumSprite"},
        {"CharacterGroupAddNull", hx("game.boyfriendGroup.add(null);"),
         "LumTypedSpriteGroup.add: null object for an element (expected LumSprite)"},
        {"CharacterGroupInsertOtherKind", hx("game.dadGroup.insert(0, game.camHUD);"),
         "LumTypedSpriteGroup.insert: wrong type for an element: expected LumSprite, got LumCamera"},
    };
    for (const ListPut& c : cases) {
        SCOPED_TRACE(c.name);
        traces.clear();
        const std::string said = text("try", {Dynamic(c.code)});
        ASSERT_NO_FATAL_FAILURE(refusedAndPlayedOn(c, said));
        for (const runtime::Ref<Note>& n : play->unspawnNotes) EXPECT_NE(n, nullptr);
    }
    theSongEnds();
}

}  // namespace
