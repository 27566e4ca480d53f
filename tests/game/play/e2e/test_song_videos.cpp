// Videos a mod's inline code makes in the real play screen, one a frame, each playing its own
// player of a shipped video: past the memory account, or past the videos that may play at once,
// the next is refused with a traced line and the script that asked is stopped; what plays holds
// what the account counts for it (resident memory and threads judged against one ordinary video
// in the same run), the song goes on and answers the player, and once it ends free play holds
// what it held before the song.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/play/e2e/SongRun.hpp"
#include "platform/System.hpp"
#include "runtime/Json.hpp"
#include "runtime/MemoryAccount.hpp"
#include "source/Alphabet.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/TambleLua.hpp"
#include "support/ChildSweep.hpp"
#include "support/PeakResident.hpp"
#include "vlcvideo/VideoSprite.hpp"
#include "vlcvideo/vlc/VLCBitmap.hpp"

using namespace e2etest;
using runtime::MemoryAccount;
using vlcvideo::VLCBitmap;

namespace {

namespace fs = std::filesystem;
constexpr int64_t kMB = int64_t(1) << 20;

class SongVideos : public SongRun {
protected:
    void TearDown() override {
        MemoryAccount::setLimit(0);
        SongRun::TearDown();
    }
    // The built-in song's chart and instrumental under a name of the mod's: no show of the
    // game's plays its own videos beside the script's.
    static void writeSong() {
        runtime::Dynamic chart = Song::loadFromJson("rizavu", "rizavu");
        chart.rec().set("song", runtime::Dynamic("Videos"));
        chart.rec().set("needsVoices", runtime::Dynamic(false));
        fs::create_directories("mods/data/videos");
        std::ofstream("mods/data/videos/videos.json") << runtime::stringifyJson(runtime::Dynamic::record({{"song", chart}}));
        fs::create_directories("mods/songs/videos");
        fs::create_symlink(fs::absolute("assets/songs/rizavu/Inst.ogg"), "mods/songs/videos/Inst.ogg");
    }
    // Once told (`go`), the inline code `make` once a frame until it ran `count` times.
    static void writeScript(int count, const char* make) {
        fs::create_directories("mods/scripts");
        std::ofstream("mods/scripts/videos.lua")
            << "made = 0\n"
               "function onCreatePost() addHaxeLibrary('VideoSprite', 'vlcvideo') addHaxeLibrary('VideoHandler', 'vlcvideo') end\n"
               "function onUpdate()\n"
               "  if go and made < "
            << count
            << " then\n"
               "    made = made + 1\n"
               "    runHaxeCode(\""
            << make
            << "\")\n"
               "  end\n"
               "end\n";
    }
    TambleLua* script() const {
        for (auto& s : play->luaArray)
            if (s && s->scriptName == "mods/scripts/videos.lua") return s.get();
        return nullptr;
    }
    static int64_t made(TambleLua* s) {
        if (!s || !s->lua) return -1;
        lua_getglobal(s->lua, "made");
        const int64_t v = lua_isnumber(s->lua, -1) ? int64_t(lua_tointeger(s->lua, -1)) : -1;
        lua_pop(s->lua, 1);
        return v;
    }
    bool noFade() const {
        lumen::LumState* s = game->_state.get();
        return s && !dynamic_cast<CustomFadeTransition*>(s->subState.get());
    }
    void settleInFreePlay() {
        ASSERT_TRUE(runUntil([&] { return state<FreeplayNew>() != nullptr && noFade(); }, 20000)) << "no free play";
        settle(10);
        platform::releaseFreeMemory();
    }
    void wait(int ms) {
        const int until = realMs() + ms;
        runUntil([&] { return realMs() > until; }, ms + 1000);
    }
    // From free play into the song, its script loaded and the song well under way: what free
    // play held before it in `before`, described in `beforeText`.
    void enterWithScript(TambleLua*& host, int64_t& before, std::string& beforeText) {
        lumen::LumTransitionableState::skipNextTransIn = lumen::LumTransitionableState::skipNextTransOut = true;
        LumG::switchState(runtime::make<FreeplayNew>().get());
        ASSERT_NO_FATAL_FAILURE(settleInFreePlay());
        before = MemoryAccount::held();
        beforeText = MemoryAccount::describe();
        ASSERT_NE(enterSong("videos", 8, true), nullptr);
        ASSERT_TRUE(runUntil([&] { return noFade() && songPlaying() && Conductor::songPosition > 800; }, 20000));
        host = script();
        ASSERT_NE(host, nullptr);
        settle(3);
        platform::releaseFreeMemory();
    }
    // The song goes on and answers the player: the bot's notes are hit, the pause menu opens and
    // resumes the song. Its end goes back to free play, holding what it held there before the
    // song (`before`, described in `beforeText`), the players' threads gone.
    void goesOnToFreePlay(int64_t before, const std::string& beforeText, int threads) {
        const int combo = play->combo;
        const double at = Conductor::songPosition;
        ASSERT_TRUE(runUntil([&] { return play->combo > combo; }, 10000)) << "no note hit after the videos";
        tap("Return");
        auto* menu = dynamic_cast<PauseSubState*>(play->subState.get());
        ASSERT_NE(menu, nullptr) << "no pause menu";
        settle(3);
        EXPECT_EQ(menu->grpMenuShit->members.size(), menu->menuItems.arr().items.size());
        ASSERT_EQ(menu->menuItems.arr().get(menu->curSelected).toString(), "Resume");
        tap("Return");
        EXPECT_EQ(play->subState.get(), nullptr);
        ASSERT_TRUE(runUntil([&] { return Conductor::songPosition > at + 2000; }, 10000)) << "the song stands";

        const PlayState* ended = play;
        ASSERT_TRUE(runUntil([&] { return state<PlayState>() != ended; }, 30000)) << "the song never ends";
        play = nullptr;
        ASSERT_NO_FATAL_FAILURE(settleInFreePlay());
        EXPECT_EQ(VLCBitmap::playing(), 0);
        EXPECT_EQ(MemoryAccount::held(MemoryAccount::Kind::Videos), 0);
        EXPECT_NEAR(double(MemoryAccount::held()), double(before), double(2 * kMB))
            << "before: " << beforeText << "; after: " << MemoryAccount::describe();
        EXPECT_LE(bmtest::processThreads(), threads + 2) << "the players' threads are gone";
    }
    // libVLC's plugins, loaded once a run at the first play (the game's own level from then on).
    static void loadLibVlc() {
        const runtime::Ref<VLCBitmap> first = runtime::make<VLCBitmap>();
        first->play("assets/videos/CUTSCENE_1.mp4");
        first->dispose();
    }
    int lines(const std::string& part) const {
        int n = 0;
        for (const std::string& t : traces) n += t.find(part) != std::string::npos;
        return n;
    }
};

TEST_F(SongVideos, ManyLoopingVideosAreRefusedPastTheAccountOrTheBoundAndTheSongGoesOn) {
    if (!game) return;
    ASSERT_NO_FATAL_FAILURE(writeSong());
    // Each a new player of the shipped cut-scene, in a loop: a sprite on the play screen, or a
    // video over the whole game, which outlives the screen unless its end ends it.
    const char* sprite = "var v = new VideoSprite(0, 0); v.playVideo(Paths.video('CUTSCENE_1'), true);"
                         " v.setGraphicSize(64, 36); game.add(v);";
    const char* overGame = "var h = new VideoHandler(); h.playVideo(Paths.video('CUTSCENE_1'), true);";
    const struct {
        const char* what;
        const char* make;
        int videos;
        double room;  // in ordinary videos' shares of the account; 0: the account as it is
        int plays;
        const char* refusal;  // the refusal's line; null: none
    } cases[] = {
        // First: what one ordinary video costs, which the others are judged by.
        {"one ordinary video", sprite, 1, 0, 1, nullptr},
        {"40 sprites past the account", sprite, 40, 2.5, 2, "\" not played: not enough memory for videos ("},
        {"40 over the game past the account", overGame, 40, 2.5, 2, "\" not played: not enough memory for videos ("},
        {"40 sprites past the videos that play at once", sprite, 40, 0, VLCBitmap::kMostPlaying,
         "\" not played: at most 8 videos play at once"},
    };
    // What one video added to the account, to the pictures (the one it shows) and to the process.
    int64_t share = 0, onePicture = 0, oneResident = 0;
    int oneThreads = 0;
    EXPECT_TRUE(LumG::save->bind("tamble", "saltmarsh42"));
    PlayerSettings::init();
    ClientPrefs::reloadControls();
    loadLibVlc();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeScript(c.videos, c.make);
        TambleLua* host = nullptr;
        int64_t before = 0;
        std::string beforeText;
        ASSERT_NO_FATAL_FAILURE(enterWithScript(host, before, beforeText));
        const int64_t up = MemoryAccount::held();
        const int64_t resident = platform::totalMemory();
        const int threads = bmtest::processThreads();
        const int64_t pictures = MemoryAccount::held(MemoryAccount::Kind::Pictures);
        if (c.room > 0) MemoryAccount::setLimit(up + int64_t(c.room * double(share)));
        traces.clear();
        lua_pushboolean(host->lua, 1);
        lua_setglobal(host->lua, "go");
        ASSERT_TRUE(runUntil([&] { return host->closed || made(host) >= c.videos; }, 15000));
        // Every player shows its first picture, however slow the machine is just now; then its
        // threads settle.
        const int64_t shown = onePicture > 0 ? c.plays * onePicture : kMB;
        EXPECT_TRUE(runUntil([&] { return MemoryAccount::held(MemoryAccount::Kind::Pictures) - pictures >= shown; }, 20000));
        wait(500);
        const int64_t counted = MemoryAccount::held() - up;
        const int64_t grown = platform::totalMemory() - resident;
        const int moreThreads = bmtest::processThreads() - threads;
        std::string said;
        for (const std::string& t : traces)
            if (t.find("memory") != std::string::npos || t.find("video") != std::string::npos) said += "\n  " + t;

        EXPECT_EQ(VLCBitmap::playing(), c.plays) << said;
        if (!c.refusal) {
            EXPECT_FALSE(host->closed) << said;
            EXPECT_EQ(said, "");
            share = MemoryAccount::held(MemoryAccount::Kind::Videos);
            onePicture = MemoryAccount::held(MemoryAccount::Kind::Pictures) - pictures;
            oneResident = grown;
            oneThreads = moreThreads;
        } else {
            EXPECT_TRUE(host->closed) << "the script that asked is stopped" << said;
            EXPECT_EQ(lines(c.refusal), 1) << "the script asks for nothing after its stop" << said;
            EXPECT_EQ(lines("ERROR (onUpdate): mods/scripts/videos.lua:8: not enough memory"), 1) << "its stop" << said;
            EXPECT_LE(MemoryAccount::held(), MemoryAccount::limit() + 16 * kMB) << "the account holds";
            // The first player of a run starts fewer threads than the next (libVLC's own are up).
            EXPECT_LE(moreThreads, c.plays * (oneThreads + 3)) << "one video added " << oneThreads;
            // The sanitizer keeps freed blocks aside, so the process's memory is judged only in
            // the plain build.
            if (!bmtest::sanitized()) {
                EXPECT_LT(grown, c.plays * oneResident + 64 * kMB)
                    << "grown " << grown / kMB << " MB; one video " << oneResident / kMB << " MB";
                // What the account counts for them is what they hold.
                EXPECT_LT(grown, counted + 32 * kMB) << "counted " << counted / kMB << " MB";
            }
        }
        MemoryAccount::setLimit(0);
        ASSERT_NO_FATAL_FAILURE(goesOnToFreePlay(before, beforeText, threads));
    }
}

// A video whose picture grows a second in (64 x 64, then 4096 x 4096), shipped by a mod and
// looped by six sprites its script makes in the song, under an account with room for them at
// the small size: each shows its small pictures, then its large size is refused before its
// pictures are made, with the traced line, and the sprite ends as a refused video does. The
// refusal is the frame's, not the script's: the script goes on. The account never stands past
// its limit, the process grows by no more than the room beside what libVLC's decoders make of
// the new size before they announce it, and the song goes on.
TEST_F(SongVideos, AVideoWhosePictureGrowsIsRefusedBeforeItsFramesAndTheSongGoesOn) {
    if (!game) return;
    constexpr int kSprites = 6;
    ASSERT_NO_FATAL_FAILURE(writeSong());
    fs::create_directories("mods/videos");
    fs::copy_file(fs::path(BM_FIXTURES) / "video/growing.ts", "mods/videos/growing.mp4");
    writeScript(kSprites, "var v = new VideoSprite(0, 0); v.playVideo(Paths.video('growing'), true); game.add(v);");
    EXPECT_TRUE(LumG::save->bind("tamble", "saltmarsh42"));
    loadLibVlc();
    TambleLua* host = nullptr;
    int64_t before = 0;
    std::string beforeText;
    ASSERT_NO_FATAL_FAILURE(enterWithScript(host, before, beforeText));
    const int threads = bmtest::processThreads();
    // The small size with its picture (pixels and texture), for each, and a little more.
    const int64_t room = kSprites * (VLCBitmap::playerBytes(64, 66) + 64 * 66 * 8) + 16 * kMB;
    const int64_t limit = MemoryAccount::held() + room;
    MemoryAccount::setLimit(limit);
    const int64_t resident = bmtest::resident();
    bmtest::resetPeakResident();
    traces.clear();
    platform::clearRecordedAlerts();
    lua_pushboolean(host->lua, 1);
    lua_setglobal(host->lua, "go");
    int64_t most = 0;
    const char* refusal = "growing.mp4\" not played: not enough memory for videos (";
    EXPECT_TRUE(runUntil([&] { return host->closed || lines(refusal) >= kSprites; }, 20000,
                         [&] { most = std::max(most, MemoryAccount::held()); }));
    settle(3);
    const int64_t grown = bmtest::peakResident() - resident;
    std::string said;
    for (const std::string& t : traces)
        if (t.find("memory") != std::string::npos || t.find("video") != std::string::npos) said += "\n  " + t;
    EXPECT_EQ(lines(refusal), kSprites) << said;
    EXPECT_EQ(lines("[WARNING] video \""), kSprites) << "nothing else refused" << said;
    EXPECT_LE(most, limit) << "the account stood past its limit";
    EXPECT_FALSE(host->closed) << "the script is not stopped for the frame's refusal" << said;
    EXPECT_EQ(made(host), kSprites);
    int sprites = 0, ended = 0;
    for (const auto& m : play->members)
        if (auto* v = dynamic_cast<vlcvideo::VideoSprite*>(m.get());
            v && v != play->midSongVideo.get() && v != play->midSongVideo1.get()) {
            ++sprites;
            ended += !v->alive;  // a sprite whose video ends kills itself
        }
    EXPECT_EQ(sprites, kSprites);
    EXPECT_EQ(ended, kSprites) << "each sprite ended as its video did";
    EXPECT_EQ(VLCBitmap::playing(), 0);
    EXPECT_TRUE(platform::recordedAlerts().empty()) << "no error box";
    if (!bmtest::sanitized())
        EXPECT_LT(grown, room + kSprites * 64 * kMB) << "grown " << grown / kMB << " MB beside " << room / kMB << " MB of room";
    MemoryAccount::setLimit(0);
    ASSERT_NO_FATAL_FAILURE(goesOnToFreePlay(before, beforeText, threads));
}

}  // namespace
