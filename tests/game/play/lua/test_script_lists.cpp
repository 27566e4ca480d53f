// A mod script writes the play screen's own lists: a key bound by index is the one the lane
// answers to, and a waiting note taken out is never spawned, hit or missed.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/play/judge/JudgeWindow.hpp"
#include "source/TambleLua.hpp"

namespace {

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
    // What is not a note, written in by an index path, is dropped when the frame reaches it.
    run("setProperty('unspawnNotes[1]', 'not a note')");
    ASSERT_EQ(ps->unspawnNotes.size(), 2u);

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

}  // namespace
