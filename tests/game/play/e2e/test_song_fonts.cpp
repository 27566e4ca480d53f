// A mod's script in the real play screen makes a text a frame, as mods do: each in the next of
// many large fonts its mods/fonts/ ships, or one at the next size with the one before removed.
// The account holds no more than its limit, the fonts past it are refused with its line and
// the song plays on; the script's loadSong starts the next song from the level (and resident
// memory) the first started from, and a text made there draws.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/play/e2e/SongRun.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "platform/Font.hpp"
#include "platform/System.hpp"
#include "runtime/MemoryAccount.hpp"
#include "source/TambleLua.hpp"
#include "support/ChildSweep.hpp"
#include "support/PeakResident.hpp"

using namespace e2etest;
using runtime::MemoryAccount;

namespace {

namespace fs = std::filesystem;
constexpr int64_t kMB = int64_t(1) << 20;

using bmtest::resident;

struct FontCase {
    const char* what;
    const char* each;  // Lua run once a frame with k = 1, 2, … while k <= frames
    int frames;
    int64_t room;      // the account's room beside what the song holds
    bool refused;      // some font is refused
};

class SongFonts : public SongRun {
protected:
    void TearDown() override {
        MemoryAccount::setLimit(0);
        SongRun::TearDown();
    }
    static void writeScript(const FontCase& c) {
        fs::create_directories("mods/scripts");
        std::ofstream("mods/scripts/fonts.lua")
            << "function onUpdate()\n"
               "  n = (n or 0) + 1\n"
               "  if go == 'fill' and (k or 0) < "
            << c.frames << " then\n    k = (k or 0) + 1\n    " << c.each
            << "\n  end\n"
               "  if go == 'load' then go = nil loadSong('rizavu') end\n"
               "  if go == 'show' then go = nil makeLuaText('shown', 'AbCdEfGhIj', 0, 200, 200)"
               " setTextSize('shown', 64) setTextColor('shown', 'FFFFFF') setTextBorder('shown', 0, '000000')"
               " setObjectCamera('shown', 'other') addLuaText('shown') end\n"
               "end\n";
    }
    TambleLua* script() const {
        if (!play) return nullptr;
        for (auto& s : play->luaArray)
            if (s && s->scriptName == "mods/scripts/fonts.lua") return s.get();
        return nullptr;
    }
    int64_t global(const char* name) const {
        TambleLua* s = script();
        if (!s || !s->lua) return -1;
        lua_getglobal(s->lua, name);
        const int64_t v = lua_isnumber(s->lua, -1) ? int64_t(lua_tointeger(s->lua, -1)) : -1;
        lua_pop(s->lua, 1);
        return v;
    }
    void tell(const char* what) {
        TambleLua* s = script();
        ASSERT_TRUE(s && s->lua);
        lua_pushstring(s->lua, what);
        lua_setglobal(s->lua, "go");
    }
    // A play screen other than `old` up, its script running and the song playing.
    bool songUp(const PlayState* old) {
        return runUntil(
            [&] {
                PlayState* now = state<PlayState>();
                if (!now || now == old) return false;
                play = now;
                return global("n") >= 2 && songPlaying() && Conductor::songPosition > 300;
            },
            20000);
    }
    std::string lines() const {
        std::string out;
        for (const std::string& t : traces) out += "\n  " + t;
        return out;
    }
    // Lit pixels of the window over a game-space rectangle.
    int lit(double x0, double y0, double x1, double y1) {
        const runtime::Ref<platform::BitmapData> s = shot();
        const auto& mode = *lumen::LumG::scaleMode;
        int n = 0;
        for (double y = y0; y < y1; y += 2)
            for (double x = x0; x < x1; x += 2) {
                const uint32_t c = s->getPixel32(int(mode.offset->x + x * mode.scale->x), int(mode.offset->y + y * mode.scale->y));
                n += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200;
            }
        return n;
    }
};

TEST_F(SongFonts, ManyFontsAndSizesStayInsideTheAccountAndTheNextSongStartsFromTheFirstsLevel) {
    if (!game) return;
    // 60 fonts the game ships with 4 MB after each (holes in the file: quick to make).
    fs::create_directories("mods/fonts");
    for (int i = 1; i <= 60; ++i) {
        const std::string path = "mods/fonts/f" + std::to_string(i) + ".ttf";
        fs::copy_file("assets/fonts/vcr.ttf", path, fs::copy_options::overwrite_existing);
        fs::resize_file(path, fs::file_size(path) + uintmax_t(4 * kMB));
    }
    // Room for eleven or twelve of the fonts beside the song and what its texts draw.
    const FontCase cases[] = {
        {"a new text a frame in the next of 60 fonts of 4 MB",
         "makeLuaText('t' .. k, 'AbCdEfGhIj', 0, (k % 6) * 200, 100 + (k % 10) * 50)"
         " setTextFont('t' .. k, 'f' .. k .. '.ttf') addLuaText('t' .. k)",
         60, 50 * kMB, true},
        // Some 150 MB of glyph pictures if all were kept.
        {"a text a frame at the next size, the one before removed",
         "makeLuaText('s' .. k, 'AbCdEfGhIj', 0, 0, 0) setTextSize('s' .. k, 300 + k) addLuaText('s' .. k)"
         " if k > 1 then removeLuaText('s' .. (k - 1), true) end",
         150, 64 * kMB, false},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeScript(c);
        ASSERT_TRUE(enterSong("rizavu", 1, true));
        ASSERT_TRUE(songUp(nullptr)) << "no song";
        settle(3);
        platform::releaseFreeMemory();
        const int64_t up = MemoryAccount::held(), upResident = resident();
        const std::string upText = MemoryAccount::describe();
        MemoryAccount::setLimit(up + c.room);
        traces.clear();

        ASSERT_NO_FATAL_FAILURE(tell("fill"));
        int64_t most = 0, mostFonts = 0;
        ASSERT_TRUE(runUntil(
            [&] {
                most = std::max(most, MemoryAccount::held());
                mostFonts = std::max(mostFonts, MemoryAccount::held(MemoryAccount::Kind::Fonts));
                return global("k") >= c.frames || !script() || script()->closed;
            },
            30000))
            << "the script made " << global("k") << " texts:" << lines();
        settle(3);
        EXPECT_LE(most, up + c.room) << MemoryAccount::describe();
        EXPECT_EQ(state<PlayState>(), play) << "the song plays on";
        EXPECT_FALSE(script()->closed) << lines();
        int refusals = 0;
        for (const std::string& t : traces) refusals += t.find("not enough memory for fonts (4 MB asked; the game holds") != std::string::npos;
        if (c.refused) {
            // Most are refused; how many fit depends on when the song's own videos end and give
            // their room back, which a slow build reaches at other frames.
            EXPECT_GT(refusals, c.frames / 4);
            EXPECT_LT(refusals, c.frames);
        } else {
            EXPECT_EQ(refusals, 0);
            EXPECT_GT(MemoryAccount::held(MemoryAccount::Kind::Fonts), 16 * kMB) << "the glyph pictures are counted";
        }

        // The screen's end gives back what its fonts and glyphs held.
        const PlayState* old = play;
        MemoryAccount::setLimit(0);
        lumen::LumTransitionableState::skipNextTransIn = lumen::LumTransitionableState::skipNextTransOut = true;
        ASSERT_NO_FATAL_FAILURE(tell("load"));
        ASSERT_TRUE(songUp(old)) << "no next song";
        settle(3);
        platform::releaseFreeMemory();
        std::printf("%s: first song up at %s (%s resident), at most %s (fonts %s), the next song up at %s (%s resident)\n",
                    c.what, MemoryAccount::sizeText(up).c_str(), MemoryAccount::sizeText(upResident).c_str(),
                    MemoryAccount::sizeText(most).c_str(), MemoryAccount::sizeText(mostFonts).c_str(),
                    MemoryAccount::sizeText(MemoryAccount::held()).c_str(), MemoryAccount::sizeText(resident()).c_str());
        EXPECT_NEAR(double(MemoryAccount::held()), double(up), double(2 * kMB))
            << "the first song up: " << upText << "; the next: " << MemoryAccount::describe();
        // The account comes back exactly; the process keeps some of what the heap grew to (40 to
        // 70 MB here), against gigabytes before the fonts and glyphs were counted. The sanitizer
        // keeps freed blocks aside, so there the account alone is judged.
        if (!bmtest::sanitized())
            EXPECT_LT(resident() - upResident, 128 * kMB) << "resident when the first song was up and the next";

        // A text made there draws.
        const int dark = lit(200, 200, 700, 280);
        ASSERT_NO_FATAL_FAILURE(tell("show"));
        settle(3);
        EXPECT_GT(lit(200, 200, 700, 280), dark + 40) << "the next song's text is drawn";
        LumG::switchState(runtime::make<lumen::LumState>().get());
        settle(3);
    }
}

}  // namespace
