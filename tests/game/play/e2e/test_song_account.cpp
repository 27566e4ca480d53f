// A mod that fills the memory account during a song (pictures shown, sounds precached and
// played, script memory, script atlases, texts, inline code), then the player leaves the song
// as a player does: the pause menu's "Restart Song", a script's restartSong or loadSong (songs
// played in turn), the pause menu's "Exit to menu". Each song starts from the level the first
// started from, back in free play the account holds what it held there before the song, and
// free play and the main menu open and draw. With the account full, the pause menu and the
// game-over screen open whole and answer the player's keys.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/play/e2e/SongRun.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Sound.hpp"
#include "runtime/Json.hpp"
#include "runtime/MemoryAccount.hpp"
#include "source/AlphaCharacter.hpp"
#include "source/Alphabet.hpp"
#include "source/Boyfriend.hpp"
#include "source/Paths.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/FlashingState.hpp"
#include "source/MainMenuState.hpp"
#include "source/StoryMenuState.hpp"
#include "source/TitleState.hpp"
#include "source/TambleLua.hpp"
#include "support/SoundTestSupport.hpp"
#include "support/ChildSweep.hpp"
#include "support/PeakResident.hpp"

using namespace e2etest;
using runtime::MemoryAccount;

namespace {

namespace fs = std::filesystem;

int brightness(uint32_t c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); }

// What a mod's script does once the song is up (`fill`, where the test says), and how the
// player or the script leaves the song then.
enum class Leave { RestartSong, ExitToMenu, ScriptRestart, ScriptLoad, ScriptExit };
struct ModCase {
    const char* what;
    const char* fill;
    bool fits;  // the fill fits in the account's room; else it goes past
    Leave leave;
};

class SongAccount : public SongRun {
protected:
    void TearDown() override {
        MemoryAccount::setLimit(0);
        SongRun::TearDown();
    }

    // The files every case's scripts draw on: pictures, sounds and atlases of its own.
    static void writeFiles() {
        fs::create_directories("mods/images");
        fs::create_directories("mods/sounds");
        for (int i = 1; i <= 6; ++i)
            runtime::make<platform::BitmapData>(1024, 1024, true, 0xFF000000u | uint32_t(i * 40))
                ->savePng("mods/images/big" + std::to_string(i) + ".png");
        ASSERT_TRUE(soundtest::writeTone("mods/sounds/long1.ogg", 220, 30.0, 0.5f, 44100, 2));
        for (int i = 2; i <= 6; ++i) fs::copy_file("mods/sounds/long1.ogg", "mods/sounds/long" + std::to_string(i) + ".ogg");
        // A song of the mod's on a stage of nothing, with one small character for all three, the
        // built-in song's first sections and its instrumental (and none of its shows): a song
        // loads in a fraction of the built-in one's time.
        runtime::make<platform::BitmapData>(64, 64, true, 0xFFFFFFFFu)->savePng("mods/images/tiny.png");
        std::ofstream("mods/images/tiny.xml")
            << "<TextureAtlas imagePath=\"tiny.png\"><SubTexture name=\"tiny idle0000\" x=\"0\" y=\"0\" width=\"64\""
               " height=\"64\"/></TextureAtlas>\n";
        fs::create_directories("mods/characters");
        std::ofstream("mods/characters/tiny.json")
            << R"({"image": "tiny", "scale": 1, "sing_duration": 4, "healthicon": "bf", "position": [0, 0],)"
               R"( "camera_position": [0, 0], "flip_x": false, "no_antialiasing": false, "healthbar_colors": [49, 176, 209],)"
               R"( "animations": [{"anim": "idle", "name": "tiny idle", "fps": 24, "loop": false, "indices": [],)"
               R"( "offsets": [0, 0]}]})";
        runtime::Dynamic chart = Song::loadFromJson("rizavu", "rizavu");
        auto& song = chart.rec();
        song.set("song", runtime::Dynamic("Account"));
        song.set("needsVoices", runtime::Dynamic(false));
        song.set("stage", runtime::Dynamic("void"));
        for (const char* who : {"player1", "player2", "gfVersion"}) song.set(who, runtime::Dynamic("tiny"));
        auto& sections = song.get("notes").arr().items;
        if (sections.size() > 24) sections.resize(24);
        fs::create_directories("mods/data/account");
        std::ofstream("mods/data/account/account.json")
            << runtime::stringifyJson(runtime::Dynamic::record({{"song", chart}}));
        fs::create_directories("mods/songs/account");
        fs::create_symlink(fs::absolute("assets/songs/rizavu/Inst.ogg"), "mods/songs/account/Inst.ogg");
        // A script that holds memory from its start, for a script to add and remove.
        std::ofstream("mods/holder.lua") << "keep = {} for i = 1, 12 do keep[i] = string.rep('y', 1048576 - i) end\n";
        // Atlases of many small frames over one small picture each.
        for (int i = 1; i <= 3; ++i) {
            const std::string name = "mods/images/atlas" + std::to_string(i);
            runtime::make<platform::BitmapData>(64, 64, true, 0xFFFFFFFFu)->savePng(name + ".png");
            std::ofstream xml(name + ".xml");
            xml << "<TextureAtlas imagePath=\"atlas" << i << ".png\">\n";
            for (int f = 0; f < 20000; ++f)
                xml << "<SubTexture name=\"rob" << f << "\" x=\"" << f % 4 * 16 << "\" y=\"0\" width=\"16\" height=\"16\"/>\n";
            xml << "</TextureAtlas>\n";
        }
    }
    // The case's script, which fills when the test says `go`, beside one that leaves the song
    // when the test names the way (`go` "restart", "load" or "exit").
    static void writeScripts(const ModCase& c) {
        fs::remove_all("mods/scripts");
        fs::create_directories("mods/scripts");
        std::ofstream("mods/scripts/fills.lua") << "function onUpdate()\n"
                                                   "  n = (n or 0) + 1\n"
                                                   "  if go then\n"
                                                   "    go = nil\n"
                                                   "    "
                                                << c.fill
                                                << "\n  end\n"
                                                   "end\n";
        std::ofstream("mods/scripts/leaves.lua") << "function onUpdate()\n"
                                                    "  if go == 'restart' then go = nil restartSong(true) end\n"
                                                    "  if go == 'load' then go = nil loadSong('account') end\n"
                                                    "  if go == 'exit' then go = nil exitSong(true) end\n"
                                                    "end\n";
    }
    TambleLua* script(const std::string& name) const {
        if (!play) return nullptr;
        for (auto& s : play->luaArray)
            if (s && s->scriptName == "mods/scripts/" + name) return s.get();
        return nullptr;
    }
    static int64_t updates(TambleLua* s) {
        if (!s || !s->lua) return -1;
        lua_getglobal(s->lua, "n");
        const int64_t v = lua_isnumber(s->lua, -1) ? int64_t(lua_tointeger(s->lua, -1)) : -1;
        lua_pop(s->lua, 1);
        return v;
    }
    void tell(const std::string& name, const char* what) {
        TambleLua* s = script(name);
        ASSERT_TRUE(s && s->lua) << name;
        lua_pushstring(s->lua, what);
        lua_setglobal(s->lua, "go");
    }

    // No fade between screens is running on the current one.
    bool noFade() const {
        lumen::LumState* s = game->_state.get();
        return s && !dynamic_cast<CustomFadeTransition*>(s->subState.get());
    }
    // Free play, its fade in over and a few frames drawn.
    void settleInFreePlay() {
        ASSERT_TRUE(runUntil([&] { return state<FreeplayNew>() != nullptr && noFade(); }, 15000)) << "no free play";
        settle(10);
    }
    // A new play screen up, its fade in over and its scripts running: the level a song starts
    // from.
    int64_t songUp(const PlayState* old) {
        const bool up = runUntil(
            [&] {
                PlayState* now = state<PlayState>();
                if (!now || now == old) return false;
                play = now;
                // Its countdown over and a little of the song played: all it shows is drawn.
                return noFade() && updates(script("fills.lua")) >= 2 && now->startedCountdown && !now->startingSong &&
                       songPlaying() && Conductor::songPosition > 800;
            },
            15000);
        [&] { ASSERT_TRUE(up) << "no new song:" << allLines(); }();
        if (!up) return -1;
        play->cpuControlled = true;
        settle(3);
        return MemoryAccount::held();
    }
    // The case's script fills what fits.
    void fill() {
        ASSERT_NO_FATAL_FAILURE(tell("fills.lua", "fill"));
        TambleLua* fills = script("fills.lua");
        const int64_t from = updates(fills);
        runUntil([&] { return fills->closed || updates(fills) >= from + 2; }, 15000);
        settle(3);
    }
    void pauseAndChoose(const std::string& text) {
        tap("Return");
        auto* menu = play ? dynamic_cast<PauseSubState*>(play->subState.get()) : nullptr;
        ASSERT_NE(menu, nullptr) << "no pause menu";
        for (int guard = 0; guard < 12 && menu->menuItems.arr().get(menu->curSelected).toString() != text; ++guard)
            tap("Down");
        ASSERT_EQ(menu->menuItems.arr().get(menu->curSelected).toString(), text);
        tap("Return");
    }
    // The screen shows its pictures: bright pixels over much of the window.
    void expectDrawn(const char* which) {
        settle(2);
        const runtime::Ref<platform::BitmapData> s = shot();
        int lit = 0;
        for (int y = 0; y < s->height(); y += 2)
            for (int x = 0; x < s->width(); x += 2) lit += brightness(s->getPixel32(x, y)) > 120;
        EXPECT_GT(lit, s->width() * s->height() / 4 / 10) << which << " is not drawn";
    }
    void expectNoScreenRefused() {
        for (const std::string& t : traces)
            EXPECT_EQ(t.find("The screen could not be opened"), std::string::npos) << t;
    }
    std::string allLines() const {
        std::string out;
        for (const std::string& t : traces) out += "\n  " + t;
        return out;
    }
    static std::string memoryLines(const std::vector<std::string>& lines) {
        std::string out;
        for (const std::string& t : lines)
            if (t.find("memory") != std::string::npos) out += "\n  " + t;
        return out;
    }
};

// Pictures and texts the game draws for a refusal's on-screen line, and the few that differ
// with the frame a level is read at: a few hundred KB. What any case fills is 10 MB or more.
constexpr int64_t kTolerance = int64_t(2) << 20;

TEST_F(SongAccount, EverySongOfAModThatFillsTheAccountStartsFromTheSameLevelAndLeavingGivesItBack) {
    if (!game) return;
    ASSERT_NO_FATAL_FAILURE(writeFiles());
    const int64_t mb = int64_t(1) << 20;
    // Beside what the song holds, once it is up.
    const int64_t room = 24 * mb;
    // One song after another, each with a new script: how each leaves is what starts the next
    // (or, after "Exit to menu", free play, from where the next song is entered).
    const ModCase cases[] = {
        {"pictures shown", "for i = 1, 6 do makeLuaSprite('b' .. i, 'big' .. i, i * 100, 0) addLuaSprite('b' .. i, true) end",
         false, Leave::RestartSong},
        {"sounds precached and played", "for i = 1, 6 do precacheSound('long' .. i) end playSound('long1', 0.1)", false,
         Leave::ScriptRestart},
        {"script memory", "keep = {} for i = 1, 16 do keep[i] = string.rep('x', 1048576 - i) end", true,
         Leave::ScriptLoad},
        {"texts shown",
         "for i = 1, 12 do makeLuaText('t' .. i, string.rep('Rob text ', 400) .. i, 1200, 0, 50 * i) addLuaText('t' .. i) end",
         false, Leave::ScriptExit},
        {"a script added and removed", "addLuaScript('holder') removeLuaScript('holder')", true,
         Leave::RestartSong},
        {"script atlases",
         "for i = 1, 3 do makeAnimatedLuaSprite('a' .. i, 'atlas' .. i, 0, 0)"
         " addAnimationByPrefix('a' .. i, 'go', 'rob', 24, true) addLuaSprite('a' .. i) end",
         false, Leave::RestartSong},
        {"inline code",
         "runHaxeCode([[var s = new LumSprite(0, 0); s.makeGraphic(1024, 1024, 0xFF10E010); game.add(s);"
         " var big = 'x'; for (k in 0...12) big += big; var l = []; for (i in 0...1000) l.push(big + i);"
         " setVar('keep', l);]])",
         true, Leave::ScriptLoad},
        {"inline code on a global signal",
         "runHaxeCode('var s = new LumSprite(0, 0); s.makeGraphic(1024, 1024, 0xFF10E0E0);"
         " LumG.signals.postUpdate.add(function() { if (s.x < 0) { ' .. string.rep('s.x = 1; ', 5000) .. ' } });')",
         true, Leave::ScriptRestart},
        {"all of it together",
         "for i = 1, 6 do makeLuaSprite('b' .. i, 'big' .. i, i * 100, 0) addLuaSprite('b' .. i, true) end\n"
         "    for i = 1, 6 do precacheSound('long' .. i) end playSound('long1', 0.1)\n"
         "    keep = {} for i = 1, 24 do keep[i] = string.rep('x', 1048576 - i) end",
         false, Leave::ExitToMenu},
    };
    EXPECT_TRUE(LumG::save->bind("tamble", "saltmarsh42"));
    PlayerSettings::init();
    ClientPrefs::reloadControls();
    int64_t before = 0, up = 0;  // in free play before the first song; the first song up
    std::string beforeText, upText;
    const PlayState* old = nullptr;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const ModCase& c = cases[i];
        SCOPED_TRACE(c.what);
        if (!old) {
            writeScripts(c);
            LumG::switchState(runtime::make<FreeplayNew>().get());
            ASSERT_NO_FATAL_FAILURE(settleInFreePlay());
            before = MemoryAccount::held();
            beforeText = MemoryAccount::describe();
            enterSong("account", 8, true);
        }
        traces.clear();
        const int64_t now = songUp(old);
        ASSERT_FALSE(HasFatalFailure());
        if (up == 0) {
            up = now;
            upText = MemoryAccount::describe();
            MemoryAccount::setLimit(up + room);
        }
        EXPECT_NEAR(double(now), double(up), double(kTolerance))
            << "the first song up: " << upText << "; this one: " << MemoryAccount::describe() << memoryLines(traces);
        for (const std::string& t : traces) EXPECT_EQ(t.find("could not be started"), std::string::npos) << t;

        traces.clear();
        ASSERT_NO_FATAL_FAILURE(fill());
        EXPECT_EQ(memoryLines(traces).empty(), c.fits) << memoryLines(traces);

        old = play;
        traces.clear();
        // The next song starts the next case's script.
        if (i + 1 < std::size(cases)) writeScripts(cases[i + 1]);
        // Songs in turn without the fades between them, which take most of a turn's time; the
        // exit to the menu fades as it does for a player.
        if (c.leave != Leave::ExitToMenu)
            lumen::LumTransitionableState::skipNextTransIn = lumen::LumTransitionableState::skipNextTransOut = true;
        switch (c.leave) {
            case Leave::RestartSong: ASSERT_NO_FATAL_FAILURE(pauseAndChoose("Restart Song")); break;
            case Leave::ScriptRestart: ASSERT_NO_FATAL_FAILURE(tell("leaves.lua", "restart")); break;
            case Leave::ScriptLoad: ASSERT_NO_FATAL_FAILURE(tell("leaves.lua", "load")); break;
            case Leave::ExitToMenu:
            case Leave::ScriptExit: {
                // Back in free play the account holds what it held there before the song, and
                // the menus open, made while the song still held the account full.
                if (c.leave == Leave::ExitToMenu) ASSERT_NO_FATAL_FAILURE(pauseAndChoose("Exit to menu"));
                else ASSERT_NO_FATAL_FAILURE(tell("leaves.lua", "exit"));
                ASSERT_NO_FATAL_FAILURE(settleInFreePlay());
                EXPECT_EQ(memoryLines(traces), "") << "the way back is refused";
                play = nullptr;
                old = nullptr;
                EXPECT_NEAR(double(MemoryAccount::held()), double(before), double(kTolerance))
                    << "before: " << beforeText << "; after: " << MemoryAccount::describe();
                expectDrawn("free play");
                lumen::LumTransitionableState::skipNextTransIn = lumen::LumTransitionableState::skipNextTransOut = true;
                LumG::switchState(runtime::make<MainMenuState>().get());
                ASSERT_TRUE(runUntil([&] { return state<MainMenuState>() != nullptr && noFade(); }, 10000));
                settle(10);
                expectDrawn("the main menu");
                expectNoScreenRefused();
                break;
            }
        }
    }
}

// The way back is the game's own: whatever the account holds, the title, the main menu, free
// play, the story menu and the pause menu open with all their pictures and texts (counted past
// the account), and a song refused for memory leaves the player in a free play that works.
class WayBack : public SongAccount {
protected:
    void shapeChart(runtime::Dynamic&) override {
        if (fullBeforeTheSong) fillTheAccount();
    }
    // What a mod holds: the account has no room left.
    static void fillTheAccount() { MemoryAccount::setLimit(MemoryAccount::held() + (int64_t(64) << 10)); }
    void expectNothingRefused(const char* which) {
        for (const std::string& t : traces) {
            EXPECT_EQ(t.find("not enough memory"), std::string::npos) << which << ": " << t;
            EXPECT_EQ(t.find("could not be opened"), std::string::npos) << which << ": " << t;
        }
    }
    bool fullBeforeTheSong = false;
};

TEST_F(WayBack, TheMenusAndThePauseMenuOpenWhateverTheAccountHolds) {
    if (!game) return;
    FlashingState::leftState = true;  // the flashing-lights warning was answered
    EXPECT_TRUE(LumG::save->bind("tamble", "saltmarsh42"));
    PlayerSettings::init();
    ClientPrefs::reloadControls();
    const struct {
        const char* which;
        runtime::Ref<lumen::LumState> (*make)();
        bool lit;  // shows its pictures at once (the title's intro starts dark)
        int ms;    // until all it shows is made (the title's intro starts after a second)
    } screens[] = {
        {"the title", [] { return runtime::Ref<lumen::LumState>(runtime::make<TitleState>()); }, false, 1600},
        {"the main menu", [] { return runtime::Ref<lumen::LumState>(runtime::make<MainMenuState>()); }, true, 200},
        {"free play", [] { return runtime::Ref<lumen::LumState>(runtime::make<FreeplayNew>()); }, true, 200},
        {"the story menu", [] { return runtime::Ref<lumen::LumState>(runtime::make<StoryMenuState>()); }, true, 200},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.which);
        // An empty screen between, so that nothing of the last one is still cached; no fades.
        LumG::switchState(runtime::make<lumen::LumState>().get());
        settle(3);
        fillTheAccount();
        traces.clear();
        lumen::LumTransitionableState::skipNextTransIn = lumen::LumTransitionableState::skipNextTransOut = true;
        const runtime::Ref<lumen::LumState> screen = s.make();
        LumG::switchState(screen.get());
        ASSERT_TRUE(runUntil([&] { return game->_state == screen && noFade(); }, 10000));
        const int until = realMs() + s.ms;
        runUntil([&] { return realMs() > until; }, s.ms + 1000);
        EXPECT_EQ(game->_state, screen);
        expectNothingRefused(s.which);
        if (s.lit) expectDrawn(s.which);
        EXPECT_GT(MemoryAccount::held(), MemoryAccount::limit()) << "what the screen made is counted";
        MemoryAccount::setLimit(0);
    }

    // The pause menu over a song that holds all the account.
    enterSong("rizavu", 8, true);
    ASSERT_TRUE(runUntil([&] { return (play = state<PlayState>()) && noFade() && songPlaying(); }, 15000));
    fillTheAccount();
    traces.clear();
    tap("Return");
    auto* menu = dynamic_cast<PauseSubState*>(play->subState.get());
    ASSERT_NE(menu, nullptr) << "no pause menu";
    settle(30);
    expectNothingRefused("the pause menu");
    EXPECT_EQ(menu->grpMenuShit->members.size(), menu->menuItems.arr().items.size());
    expectDrawn("the pause menu");
    MemoryAccount::setLimit(0);
}

TEST_F(WayBack, ASongRefusedForMemoryLeavesTheScreenForAFreePlayThatWorks) {
    if (!game) return;
    EXPECT_TRUE(LumG::save->bind("tamble", "saltmarsh42"));
    PlayerSettings::init();
    ClientPrefs::reloadControls();
    LumG::switchState(runtime::make<FreeplayNew>().get());
    ASSERT_NO_FATAL_FAILURE(settleInFreePlay());
    fullBeforeTheSong = true;
    traces.clear();
    enterSong("rizavu", 8, true);
    ASSERT_TRUE(runUntil([&] { return traced("The song could not be started"); }, 15000)) << allLines();
    ASSERT_NO_FATAL_FAILURE(settleInFreePlay());
    for (const std::string& t : traces)
        EXPECT_TRUE(t.find("not enough memory") == std::string::npos || t.find("freeplaymenu") == std::string::npos)
            << "free play's own pictures: " << t;
    expectDrawn("free play");
    // It answers the player: the next portrait.
    auto* menu = state<FreeplayNew>();
    const int32_t was = menu->curFocusedIdx;
    tap("Right");
    EXPECT_NE(menu->curFocusedIdx, was);
    MemoryAccount::setLimit(0);
}

// A mod fills the account as a mod does (pictures shown, script memory, sounds, several scripts
// each holding a share), beside a meter script that only writes a line a frame; then the player
// pauses and dies. The account never passes its limit, the one stopped is a script that filled
// it, never the meter, the pause menu draws its entries, the game-over screen has its pictures
// and its retry and exit answer the player's keys, and resident memory stays within what the
// account counts beside the ordinary case run first.
class WayOut : public SongAccount {
protected:
    static int64_t resident() { return bmtest::resident(); }
    void expectWithinLimit(const char* when) {
        EXPECT_LE(MemoryAccount::held(), MemoryAccount::limit())
            << when << ": " << MemoryAccount::describe() << memoryLines(traces);
    }
    // The meter and the holders beside the case's fill.
    static void writeMeterAndHolders() {
        std::ofstream("mods/scripts/meter.lua")
            << "function onUpdate()\n  m = (m or 0) + 1\n  line = 'frame ' .. m .. string.rep('.', 65536)\nend\n";
        // Scripts that ask, once the account is full, for pictures the way out shows too.
        for (const char* key : {"alphabet", "gameOver/back", "gameOver/vig"})
            std::ofstream("mods/scripts/asks " + std::string(key).substr(key[0] == 'g' ? 9 : 0) + ".lua")
                << "function onUpdate()\n  if go then go = nil makeLuaSprite('asked', '" << key << "', 0, 0) end\nend\n";
        for (int i = 1; i <= 6; ++i)
            std::ofstream("mods/share" + std::to_string(i) + ".lua")
                << "keep = {} for i = 1, 8 do keep[i] = string.rep('z', 1048576 - i) end\n"
                   "function onUpdate() keep[#keep + 1] = string.rep('w', 1048576 - #keep) end\n";
    }
    // From free play into the song, the mod's line `room` above what the song holds once it is up
    // and the way out's room above that; what it held then.
    int64_t upWithTheModsRoom(int64_t room = int64_t(24) << 20) {
        lumen::LumTransitionableState::skipNextTransIn = lumen::LumTransitionableState::skipNextTransOut = true;
        LumG::switchState(runtime::make<FreeplayNew>().get());
        settleInFreePlay();
        if (HasFatalFailure()) return -1;
        enterSong("account", 8, true);
        const int64_t up = songUp(nullptr);
        if (up >= 0) MemoryAccount::setLimit(up + room + MemoryAccount::kWayOut, MemoryAccount::kWayOut);
        return up;
    }
    int64_t meterFrames() {
        TambleLua* s = script("meter.lua");
        if (!s || !s->lua) return -1;
        lua_getglobal(s->lua, "m");
        const int64_t v = lua_isnumber(s->lua, -1) ? int64_t(lua_tointeger(s->lua, -1)) : -1;
        lua_pop(s->lua, 1);
        return v;
    }
    // The pause menu's entries are drawn: hiding them changes the picture where they stand, as
    // much as in the ordinary case.
    // What the player saw, kept under artefacts/way-out/ to be looked at.
    void saveShot(platform::BitmapData& picture, const char* what) {
        const std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "artefacts" / "way-out";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        picture.savePng((dir / (std::to_string(caseNumber) + "-" + what + ".png")).string());
    }
    int caseNumber = 0;

    void expectEntriesDrawn(PauseSubState& menu) {
        settle(30);
        ASSERT_EQ(menu.grpMenuShit->members.size(), menu.menuItems.arr().items.size());
        for (const auto& item : menu.grpMenuShit->members) {
            ASSERT_TRUE(item);
            EXPECT_FALSE(item->letters.empty());
            for (const auto& letter : item->letters) EXPECT_TRUE(letter && letter->graphic) << "a letter with no picture";
        }
        const runtime::Ref<platform::BitmapData> with = shot();
        saveShot(*with, "pause");
        menu.grpMenuShit->visible = false;
        settle(1);
        const runtime::Ref<platform::BitmapData> without = shot();
        menu.grpMenuShit->visible = true;
        int differ = 0;
        for (int y = 0; y < with->height(); y += 2)
            for (int x = 0; x < with->width(); x += 2)
                differ += std::abs(brightness(with->getPixel32(x, y)) - brightness(without->getPixel32(x, y))) > 60;
        if (entriesDrawn == 0) entriesDrawn = differ;
        EXPECT_GT(differ, 200) << "the pause menu's entries are not drawn";
        EXPECT_GT(differ, entriesDrawn * 3 / 4) << "the pause menu's entries are not all drawn";
    }
    int entriesDrawn = 0;  // in the ordinary case
};

TEST_F(WayOut, AFullAccountLeavesThePauseMenuAndTheGameOverWholeAndStopsAFillerNeverTheMeter) {
    if (!game) return;
    ASSERT_NO_FATAL_FAILURE(writeFiles());
    const int64_t mb = int64_t(1) << 20;
    enum class Out { Resume, Restart, Exit };
    enum class Death { None, Retry, Leave };
    const struct {
        const char* what;
        const char* fill;
        Out out;
        Death death;
    } cases[] = {
        {"ordinary sizes", "makeLuaSprite('b1', 'big1', 100, 0) addLuaSprite('b1', true)", Out::Resume, Death::Retry},
        {"pictures shown",
         "for i = 1, 6 do for k = 1, 3 do makeLuaSprite('b' .. i .. k, 'big' .. i, i * 100, k * 50)"
         " addLuaSprite('b' .. i .. k, true) end end",
         Out::Resume, Death::Retry},
        {"script memory", "keep = {} for i = 1, 80 do keep[i] = string.rep('x', 1048576 - i) end", Out::Resume,
         Death::Leave},
        {"sounds", "for i = 1, 6 do precacheSound('long' .. i) end playSound('long1', 0.1)", Out::Restart, Death::None},
        {"several scripts each holding a share", "for i = 1, 6 do addLuaScript('share' .. i) end", Out::Exit,
         Death::None},
    };
    EXPECT_TRUE(LumG::save->bind("tamble", "saltmarsh42"));
    PlayerSettings::init();
    ClientPrefs::reloadControls();
    int64_t baseResident = 0, baseHeld = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++caseNumber;
        const bool ordinary = baseResident == 0;
        MemoryAccount::setLimit(0);
        writeScripts({c.what, c.fill, true, Leave::RestartSong});
        writeMeterAndHolders();
        const int64_t up = upWithTheModsRoom();
        ASSERT_FALSE(HasFatalFailure());
        traces.clear();
        ASSERT_NO_FATAL_FAILURE(fill());
        settle(30);
        expectWithinLimit("filled");
        const int64_t metered = meterFrames();
        settle(10);
        EXPECT_GT(meterFrames(), metered) << "the meter was stopped:" << memoryLines(traces);
        for (const std::string& t : traces) EXPECT_EQ(t.find("meter.lua"), std::string::npos) << t;
        EXPECT_EQ(memoryLines(traces).empty(), ordinary) << memoryLines(traces);
        if (!ordinary) {
            // Refused to a script now, the game's own pictures are remembered as unread.
            for (const char* asks : {"asks alphabet.lua", "asks back.lua", "asks vig.lua"}) tell(asks, "go");
            settle(3);
            EXPECT_NE(memoryLines(traces).find("gameOver/back"), std::string::npos) << memoryLines(traces);
        }

        // The player pauses: every entry drawn.
        traces.clear();
        tap("Return");
        auto* menu = dynamic_cast<PauseSubState*>(play->subState.get());
        ASSERT_NE(menu, nullptr) << "no pause menu";
        ASSERT_NO_FATAL_FAILURE(expectEntriesDrawn(*menu));
        expectWithinLimit("paused");
        const int64_t held = MemoryAccount::held(), rss = resident();
        if (ordinary) {
            baseResident = rss;
            baseHeld = held;
        } else if (!bmtest::sanitized()) {  // the sanitizer keeps freed blocks aside
            // Beside the ordinary case, the process grew by what the account counts and a little.
            EXPECT_LE(rss - baseResident, std::max<int64_t>(held - baseHeld, 0) + 96 * mb)
                << "resident " << (rss >> 20) << " MB, ordinary " << (baseResident >> 20) << " MB; held "
                << (held >> 20) << " MB, ordinary " << (baseHeld >> 20) << " MB";
        }

        const char* choice = c.out == Out::Restart ? "Restart Song" : c.out == Out::Exit ? "Exit to menu" : "Resume";
        for (int guard = 0; guard < 12 && menu->menuItems.arr().get(menu->curSelected).toString() != choice; ++guard)
            tap("Down");
        ASSERT_EQ(menu->menuItems.arr().get(menu->curSelected).toString(), choice);
        const PlayState* old = play;
        tap("Return");
        if (c.out == Out::Restart) {
            lumen::LumTransitionableState::skipNextTransIn = lumen::LumTransitionableState::skipNextTransOut = true;
            EXPECT_GE(songUp(old), 0);
            expectWithinLimit("restarted");
            continue;
        }
        if (c.out == Out::Exit) {
            ASSERT_NO_FATAL_FAILURE(settleInFreePlay());
            expectDrawn("free play");
            expectWithinLimit("left");
            continue;
        }
        settle(5);
        ASSERT_EQ(play->subState, nullptr) << "not resumed";

        // The player dies: the game-over screen's pictures, then its keys.
        traces.clear();
        play->health = 0;
        ASSERT_TRUE(runUntil([&] { return GameOverSubstate::instance != nullptr; }, 5000)) << "no game over";
        GameOverSubstate* over = GameOverSubstate::instance;
        settle(30);
        saveShot(*shot(), "game-over");
        expectWithinLimit("dead");
        for (const std::string& t : traces) EXPECT_EQ(t.find("not loaded"), std::string::npos) << t;
        for (const auto* part : {&over->back, &over->mick, &over->hudImage, &over->vignette}) {
            ASSERT_TRUE(*part && (*part)->graphic);
            EXPECT_NE((*part)->graphic->key.value_or("").find("gameOver/"), std::string::npos)
                << (*part)->graphic->key.value_or("no key");
        }
        EXPECT_FALSE(over->boyfriend->frames == nullptr) << "the dead character has no frames";
        if (c.death == Death::Retry) {
            tap("Return");
            EXPECT_TRUE(over->isEnding) << "the accept key does not retry";
            lumen::LumTransitionableState::skipNextTransIn = lumen::LumTransitionableState::skipNextTransOut = true;
            EXPECT_GE(songUp(old), 0);
        } else {
            tap("Escape");
            ASSERT_NO_FATAL_FAILURE(settleInFreePlay());
            expectDrawn("free play");
        }
        expectWithinLimit("after the game over");
    }
    MemoryAccount::setLimit(0);
}

// A mod fills the account with what its scripts make the engine hold (fonts set on texts, a
// stage's pictures, the characters its events load, videos, values handed from script to
// script, many scripts of much memory), beside the meter. The meter writes a line every frame to
// the song's end, the account stays at or under its limit in every frame, a later note is still
// judged, the pause menu and the game-over screen answer the player's keys, and the next song
// starts from the first one's level.
class ModFills : public WayOut {
protected:
    static void writeFillFiles() {
        const int64_t mb = int64_t(1) << 20;
        // Fonts the game ships with 4 MB after each (holes in the file: quick to make).
        fs::create_directories("mods/fonts");
        for (int i = 1; i <= 30; ++i) {
            const std::string path = "mods/fonts/f" + std::to_string(i) + ".ttf";
            fs::copy_file("assets/fonts/vcr.ttf", path, fs::copy_options::overwrite_existing);
            fs::resize_file(path, fs::file_size(path) + uintmax_t(4 * mb));
        }
        // Characters of a 1024² sheet each.
        runtime::make<platform::BitmapData>(1024, 1024, true, 0xFF8080FFu)->savePng("mods/images/sheet.png");
        for (int i = 1; i <= 16; ++i) {
            const std::string k = std::to_string(i);
            fs::copy_file("mods/images/sheet.png", "mods/images/sheet" + k + ".png", fs::copy_options::overwrite_existing);
            std::ofstream("mods/images/sheet" + k + ".xml")
                << "<TextureAtlas imagePath=\"sheet" << k << ".png\"><SubTexture name=\"c idle0000\" x=\"0\" y=\"0\""
                << " width=\"1024\" height=\"1024\"/></TextureAtlas>\n";
            std::ofstream("mods/characters/c" + k + ".json")
                << R"({"image": "sheet)" << k << R"(", "scale": 1, "sing_duration": 4, "healthicon": "bf", "position": [0, 0],)"
                << R"( "camera_position": [0, 0], "flip_x": false, "no_antialiasing": false, "healthbar_colors": [49, 176, 209],)"
                << R"( "animations": [{"anim": "idle", "name": "c idle", "fps": 24, "loop": false, "indices": [],)"
                << R"( "offsets": [0, 0]}]})";
        }
        // Scripts a filler starts: ones that keep nothing (values are handed to them), and ones
        // that hold 6 MB from their start.
        for (int i = 1; i <= 20; ++i) std::ofstream("mods/keeps" + std::to_string(i) + ".lua") << "function onUpdate() end\n";
        for (int i = 1; i <= 30; ++i)
            std::ofstream("mods/big" + std::to_string(i) + ".lua")
                << "keep = {} for i = 1, 6 do keep[i] = string.rep('b', 1048576 - i) end\n";
    }
    // The stage's own script, which fills when told.
    static void writeStage(const char* fill) {
        fs::create_directories("mods/stages");
        std::ofstream("mods/stages/void.lua") << "function onUpdate()\n  if go then\n    go = nil\n    " << fill
                                              << "\n  end\nend\n";
    }
    TambleLua* byName(const std::string& name) const {
        if (!play) return nullptr;
        for (auto& s : play->luaArray)
            if (s && s->scriptName == name) return s.get();
        return nullptr;
    }
};

TEST_F(ModFills, WhatScriptsMakeTheEngineHoldIsTheirsAndTheMeterRunsToTheEnd) {
    if (!game) return;
    ASSERT_NO_FATAL_FAILURE(writeFiles());
    ASSERT_NO_FATAL_FAILURE(writeFillFiles());
    const struct {
        const char* what;
        const char* fill;   // run once by fills.lua when told
        const char* each;   // then by fills.lua each frame with k = 1, 2, …
        const char* stage;  // or by the stage's script, once
        int roomMb = 24;    // the mod's room beside the song (a video's player holds 75 MB)
        // The game's own sounds and music given the mod's long silences once the song is up:
        // each later ask (a miss, the pause menu, the next song's count-in) is past the account.
        bool silences = false;
    } cases[] = {
        {"the game's own sounds and music replaced by long silences", "", "", "", 24, true},
        {"fonts given to texts", "", "if k <= 30 then makeLuaText('t' .. k, 'AbCd', 0, 0, k * 20)"
         " setTextFont('t' .. k, 'f' .. k .. '.ttf') addLuaText('t' .. k) end", ""},
        {"a stage's three pictures", "", "", "for i = 1, 3 do makeLuaSprite('st' .. i, '', 0, 0)"
         " makeGraphic('st' .. i, 1536, 1536, 'FF2020') addLuaSprite('st' .. i) end"},
        {"the characters its events load", "", "if k <= 16 then triggerEvent('Change Character', 'dad', 'c' .. k) end", ""},
        {"looping video sprites, then a large cut-scene",
         "addHaxeLibrary('VideoSprite', 'vlcvideo') addHaxeLibrary('VideoHandler', 'vlcvideo')",
         "if k <= 7 then runHaxeCode(\"var v = new VideoSprite(0, 0); v.playVideo(Paths.video('CUTSCENE_1'), true);"
         " game.add(v);\") elseif k == 8 then runHaxeCode(\"var h = new VideoHandler();"
         " h.playVideo(Paths.video('CUTSCENE_Rizavu'));\") end", "", 160},
        {"a 1 MB value handed each frame to 20 scripts that keep nothing",
         "for i = 1, 20 do addLuaScript('keeps' .. i) end",
         "local v = string.rep('v', 1048576) .. k for i = 1, 20 do setGlobalFromScript('keeps' .. i, 'given', v) end", ""},
        {"12 scripts of 6 MB", "for i = 1, 12 do addLuaScript('big' .. i) end", "", ""},
        {"30 scripts of 6 MB", "for i = 1, 30 do addLuaScript('big' .. i) end", "", ""},
    };
    EXPECT_TRUE(LumG::save->bind("tamble", "saltmarsh42"));
    PlayerSettings::init();
    ClientPrefs::reloadControls();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++caseNumber;
        MemoryAccount::setLimit(0);
        const std::string fills = std::string("if go then go = nil filling = true ") + c.fill + " end\n"
                                  "    if filling then k = (k or 0) + 1 " + c.each + " end";
        writeScripts({c.what, "", true, Leave::RestartSong});
        std::ofstream("mods/scripts/fills.lua") << "function onUpdate()\n  n = (n or 0) + 1\n  " << fills << "\nend\n";
        writeMeterAndHolders();
        writeStage(c.stage);
        const int64_t up = upWithTheModsRoom(int64_t(c.roomMb) << 20);
        ASSERT_FALSE(HasFatalFailure());
        // Two minutes of stereo silence: some 40 MB decoded with the device's copy.
        const std::vector<std::string> silences = {"sounds/intro3", "sounds/intro2", "sounds/intro1", "sounds/introGo",
                                                   "sounds/missnote1", "sounds/missnote2", "sounds/missnote3",
                                                   "sounds/hitsound", "sounds/scrollMenu", "sounds/confirmMenu",
                                                   "sounds/cancelMenu", "music/breakfast", "music/freakyMenu"};
        if (c.silences) {
            fs::create_directories("mods/sounds");
            fs::create_directories("mods/music");
            ASSERT_TRUE(soundtest::writeTone("mods/" + silences[0] + ".ogg", 220, 120.0, 0.0f, 44100, 2));
            for (const std::string& f : silences)
                if (f != silences[0]) fs::copy_file("mods/" + silences[0] + ".ogg", "mods/" + f + ".ogg", fs::copy_options::overwrite_existing);
        }
        const std::string upText = MemoryAccount::describe();
        const int64_t limit = MemoryAccount::limit();
        traces.clear();
        int64_t most = 0;
        int frames = 0;
        const auto sample = [&] {
            most = std::max(most, MemoryAccount::held());
            ++frames;
        };
        ASSERT_NO_FATAL_FAILURE(tell("fills.lua", "go"));
        if (*c.stage) ASSERT_NO_FATAL_FAILURE([&] {
                TambleLua* stage = byName("mods/stages/void.lua");
                ASSERT_TRUE(stage && stage->lua) << "no stage script";
                lua_pushboolean(stage->lua, 1);
                lua_setglobal(stage->lua, "go");
            }());
        const int64_t metered = meterFrames();
        const double judged = play->totalNotesHit;
        runUntil([] { return false; }, 1500, sample);
        // The player pauses: every entry drawn; then goes on.
        tap("Return");
        auto* menu = dynamic_cast<PauseSubState*>(play->subState.get());
        ASSERT_NE(menu, nullptr) << "no pause menu" << memoryLines(traces);
        ASSERT_NO_FATAL_FAILURE(expectEntriesDrawn(*menu));
        tap("Return");
        settle(3);
        ASSERT_EQ(play->subState, nullptr) << "not resumed";
        // To the song's end: the meter writes its line in every frame the song plays.
        const PlayState* song = play;
        int64_t playing = 0, firstMetered = -1, lastMetered = -1;
        double hit = judged;  // read while the song's screen lives: it ends with the song
        const bool ended = runUntil([&] { return state<PlayState>() != song; }, 60000, [&] {
            sample();
            if (state<PlayState>() != song) return;
            hit = song->totalNotesHit;
            if (song->subState || song->endingSong) return;
            ++playing;
            lastMetered = meterFrames();
            if (firstMetered < 0) firstMetered = lastMetered;
        });
        ASSERT_TRUE(ended) << "the song did not end";
        EXPECT_LE(most, limit) << "the account stood past its limit: " << MemoryAccount::describe() << memoryLines(traces);
        EXPECT_GT(metered, 0);
        EXPECT_GT(playing, 100);
        EXPECT_GE(lastMetered - firstMetered, playing - 1 - playing / 100) << "the meter was stopped:" << memoryLines(traces);
        for (const std::string& t : traces) EXPECT_EQ(t.find("meter.lua"), std::string::npos) << t;
        for (const std::string& t : traces)
            if (t.find("not enough memory") != std::string::npos)
                for (const char* own : {"alphabet", "vignette"})
                    EXPECT_EQ(t.find(own), std::string::npos) << "the game's own picture refused: " << t;
        EXPECT_GT(hit, judged) << "no later note was judged";
        std::printf("%s: up at %s, at most %s of %s;%s\n", c.what, MemoryAccount::sizeText(up).c_str(),
                    MemoryAccount::sizeText(most).c_str(), MemoryAccount::sizeText(limit).c_str(), memoryLines(traces).c_str());

        // The next song starts from the first one's level; the player dies there and leaves.
        ASSERT_NO_FATAL_FAILURE(settleInFreePlay());
        writeStage("");
        std::ofstream("mods/scripts/fills.lua") << "function onUpdate() n = (n or 0) + 1 end\n";
        enterSong("account", 8, true);
        EXPECT_NEAR(double(songUp(nullptr)), double(up), double(kTolerance))
            << "the first song up: " << upText << "; the next: " << MemoryAccount::describe();
        ASSERT_FALSE(HasFatalFailure());
        if (c.silences) {
            // The count-in's silences refused readably, the game's own sounds in their place.
            const std::string refused = "sound \"mods/sounds/intro3.ogg\" not loaded: not enough memory for sounds";
            EXPECT_TRUE(std::any_of(traces.begin(), traces.end(), [&](const std::string& t) { return t.find(refused) != std::string::npos; }))
                << memoryLines(traces);
            EXPECT_GT(Paths::sound("intro3")->length(), 0) << "the game's own count-in does not serve";
            expectWithinLimit("the next song");
        }
        play->health = 0;
        ASSERT_TRUE(runUntil([&] { return GameOverSubstate::instance != nullptr; }, 5000)) << "no game over";
        GameOverSubstate* over = GameOverSubstate::instance;
        settle(30);
        EXPECT_FALSE(over->boyfriend->frames == nullptr) << "the dead character has no frames";
        tap("Escape");
        ASSERT_NO_FATAL_FAILURE(settleInFreePlay());
        expectDrawn("free play");
        if (c.silences)
            for (const std::string& f : silences) fs::remove("mods/" + f + ".ogg");
    }
    MemoryAccount::setLimit(0);
}

}  // namespace
