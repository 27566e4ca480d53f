// Notes, splashes and receptors each carry their own colour swap: from the play screen's first
// frame on, nothing compiles a GL program, neither the HUD fading in mid-song nor notes coming
// on screen (a compile mid-song is a stutter the player feels).

#include <gtest/gtest.h>

#include "game/play/e2e/SongRun.hpp"
#include "platform/Renderer.hpp"
#include "source/Note.hpp"
#include "source/StrumNote.hpp"

using namespace e2etest;

namespace {

using ProgramsMidSong = SongRun;

TEST_F(ProgramsMidSong, NotesComingOnScreenLinkNoProgram) {
    PlayState* ps = enterSong("rizavu", 2, true);
    ASSERT_NE(ps, nullptr);
    frame();
    const uint64_t linked = platform::Renderer::current()->programsLinked();
    const size_t notes = ps->unspawnNotes.size() + size_t(ps->notes->length);
    // The HUD, hidden at the start, fades in during the song.
    ASSERT_TRUE(runUntil([&] { return state<PlayState>() != ps || (songPlaying() && ps->camHUD->alpha >= 1); }, 30000));
    ASSERT_EQ(state<PlayState>(), ps);
    const size_t waiting = ps->unspawnNotes.size();
    ASSERT_GT(waiting, 60u);
    const int hitsBefore = ps->combo;
    ASSERT_TRUE(runUntil([&] { return state<PlayState>() != ps || waiting - ps->unspawnNotes.size() >= 50; }, 30000));
    ASSERT_EQ(state<PlayState>(), ps);
    frame();
    EXPECT_GT(ps->combo, hitsBefore) << "notes were hit on the way";
    EXPECT_EQ(platform::Renderer::current()->programsLinked(), linked);
    // Hundreds of notes, a handful of texts.
    EXPECT_GT(notes, 100u);
    EXPECT_LT(platform::Renderer::current()->livePrograms(), 16u);
}

}  // namespace
