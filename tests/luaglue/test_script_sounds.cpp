// A mod script's sounds, heard in OpenAL Soft's wave-file output: tags, volume, pause and
// seek, natural ends announced to the script, and the music's fade.
#include <filesystem>

#include "lumen/system/test_sound_fixture.hpp"
#include "platform/SoundDevice.hpp"
#include "source/Paths.hpp"
#include "source/TambleLua.hpp"
#include "StandInScreen.hpp"

using namespace lumen;
using namespace soundtest;
using runtime::Dynamic;

namespace {
class ScriptSounds : public lumen::test::SoundFixture {
protected:
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::path root;
    std::string savedMod;
    runtime::Ref<StandInScreen> screen;
    void SetUp() override {
        SoundFixture::SetUp();
        namespace fs = std::filesystem;
        root = dir / "game";
        fs::create_directories(root / "mods/luatest/sounds");
        fs::create_directories(root / "mods/luatest/music");
        fs::copy(fs::path(BM_FIXTURES) / "mods/luatest/scripts", root / "mods/luatest/scripts");
        ASSERT_TRUE(writeTone(root / "mods/luatest/sounds/tone.ogg", 440, 2.0));
        ASSERT_TRUE(writeTone(root / "mods/luatest/sounds/short.ogg", 440, 0.25));
        ASSERT_TRUE(writeTone(root / "mods/luatest/music/song.ogg", 220, 3.0));
        fs::current_path(root);
        savedMod = Paths::currentModDirectory;
        Paths::currentModDirectory = "luatest";
        screen = runtime::make<StandInScreen>();
    }
    void TearDown() override {
        screen = nullptr;
        Paths::clearStoredMemory();
        Paths::currentModDirectory = savedMod;
        std::filesystem::current_path(previous);
        SoundFixture::TearDown();
    }
};
}  // namespace

TEST_F(ScriptSounds, TaggedSoundsAndTheMusicAsHeard) {
    WaveOutput wave("luasounds");
    SOUNDTEST_REQUIRE_WAVE(wave);
    // Running on the play screen, which tells its scripts of the sounds' ends.
    auto host = runtime::make<TambleLua>("mods/luatest/scripts/sounds.lua");
    screen->luaArray.push_back(host);
    TambleLua& script = *host;
    ASSERT_TRUE(script.lua);
    auto call = [&](const char* f) { return script.call(f, {}).toString(); };
    auto gap = [&] { run(200); };

    // 1: filed without its dots; half volume for its second half; stopped by the dot-free tag.
    EXPECT_EQ(call("start"), "1 0");
    run(250);
    EXPECT_EQ(call("halve"), "0.5") << "the dotted tag stops nothing";
    run(250);
    EXPECT_EQ(call("stopTone"), "0 true");
    gap();
    // 2: a one-character tag plays to its end (stop and pause take two characters).
    EXPECT_EQ(call("short"), "1");
    run(450);
    EXPECT_EQ(call("finishedList"), "x");
    EXPECT_TRUE(screen->modchartSounds.smap().items.empty());
    // 3, 4: paused and moved to 1 s, then resumed from there.
    call("startPaused");
    run(200);
    EXPECT_EQ(call("pause"), "1000");
    gap();
    call("resume");
    run(200);
    const double resumedAt = std::stod(call("endPaused"));
    EXPECT_GT(resumedAt, 1100);
    EXPECT_LT(resumedAt, 1400);
    gap();
    // 5: the music, faded out to silence (it keeps playing).
    EXPECT_EQ(call("music"), "0.8 0") << "no time form for the music";
    run(200);
    call("fadeMusic");
    run(400);
    EXPECT_EQ(call("musicVolume"), "0");
    ASSERT_TRUE(LumG::sound->music);
    EXPECT_TRUE(LumG::sound->music->get_playing());
    LumG::sound->music->stop();
    gap();

    platform::SoundDevice::close();
    const Mix m = readWave(wave.file);
    ASSERT_TRUE(m.ok());
    const auto seg = segments(m, 2400);
    ASSERT_EQ(seg.size(), 5u);
    const size_t ms = size_t(m.rate / 1000);
    auto length = [&](size_t i) { return double(seg[i].second - seg[i].first) / ms; };
    const double full = rms(m.left, seg[0].first + 20 * ms, seg[0].first + 200 * ms);
    const double half = rms(m.left, seg[0].second - 200 * ms, seg[0].second - 20 * ms);
    EXPECT_GT(full, 0.1);
    EXPECT_NEAR(half / full, 0.5, 0.08);
    EXPECT_NEAR(length(0), 500, 40);
    EXPECT_NEAR(length(1), 250, 30) << "played to its natural end";
    EXPECT_NEAR(length(2), 200, 40);
    EXPECT_NEAR(length(3), 200, 40);
    // The music's 200 ms and then its fade: quieter at the end than at the start.
    const double musicStart = rms(m.left, seg[4].first + 20 * ms, seg[4].first + 150 * ms);
    const double musicEnd = rms(m.left, seg[4].second - 60 * ms, seg[4].second);
    EXPECT_GT(musicStart, 0.1);
    EXPECT_LT(musicEnd, musicStart * 0.5);
}

TEST_F(ScriptSounds, TagRulesAndMusicFormsWithoutMusic) {
    // Running on the play screen, which tells its scripts of the sounds' ends.
    auto host = runtime::make<TambleLua>("mods/luatest/scripts/sounds.lua");
    screen->luaArray.push_back(host);
    TambleLua& script = *host;
    ASSERT_TRUE(script.lua);
    script.set("luaDebugMode", Dynamic(true));
    traces.clear();
    // No music yet: the music forms do nothing and fail nothing; a fade cancel unfiles its
    // sound; the dots-only tag files under the empty tag, which reads the music instead.
    EXPECT_EQ(script.call("tagRules", {}).toString(), "0 0 0 0");
    for (const std::string& t : traces) EXPECT_EQ(t.find("ERROR"), std::string::npos) << t;
    EXPECT_TRUE(traced("musicFadeIn is deprecated! Use soundFadeIn instead."));
    auto& filed = screen->modchartSounds.smap().items;
    EXPECT_EQ(filed.count("ff"), 0u);
    EXPECT_EQ(filed.count("rr"), 1u);
    EXPECT_EQ(filed.count(""), 1u);
    run(450);
    // The replaced "rr" ends without a word; the unfiled short "gg" reports its end but
    // leaves the newer "gg" filed.
    EXPECT_EQ(script.call("finishedList", {}).toString(), ",gg,rr");
    EXPECT_EQ(filed.count("gg"), 1u);
}
