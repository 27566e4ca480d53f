// What holds a song before its countdown: the portrait dialogue, a full-screen video and the
// pixel-stage intro, each handing over to the countdown (or to the song's end) when it is
// done. A script on the screen watches the hand-over and holds the countdown itself back, so
// the screen needs no receptors.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <chrono>
#include <thread>

#include "game/dlg/DlgFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "source/DialogueBox.hpp"
#include "source/DialogueBoxVireo.hpp"
#include "source/TambleLua.hpp"
#include "support/AccountRoom.hpp"
#include "vlcvideo/VideoFixture.hpp"
#include "vlcvideo/VideoHandler.hpp"
#include "vlcvideo/VideoSprite.hpp"

namespace {

namespace fs = std::filesystem;
using lumen::LumG;
using runtime::Dynamic;
using runtime::Ref;

// The play screen without its set-up.
class BarePlay : public PlayState {
public:
    void create() override {
        instance = this;
        MusicBeatState::create();
    }
};

const char* kWatcher = R"(heard = ''
function onStartCountdown() heard = heard .. 'countdown;' return Function_Stop end
function onEndSong() heard = heard .. 'end;' return Function_Stop end
function onNextDialogue(n) heard = heard .. 'next' .. n .. ';' end
function onSkipDialogue(n) heard = heard .. 'skip' .. n .. ';' end
)";

class Cutscenes : public dlgtest::DlgWindow {
protected:
    void SetUp() override {
        DlgWindow::SetUp();
        if (!game) return;
        std::vector<notetest::Frame> senpai;
        chartest::addFrames(senpai, "Senpai Pre Explosion", 4, 40, 40);
        notetest::writeSparrow("assets/images/weeb", "senpaiCrazy", senpai, dlgtest::kDadColor);
        ASSERT_TRUE(soundtest::writeTone("assets/sounds/Senpai_Dies.ogg", 440, 0.3));
        fs::create_directories("mods/scripts");
        std::ofstream("mods/scripts/watch.lua") << kWatcher;
        lumen::LumTransitionableState::skipNextTransOut = true;
        play = runtime::make<BarePlay>();
        LumG::switchState(play.get());
        for (int i = 0; i < 5 && LumG::get_state() != play.get(); ++i) frame();
        ASSERT_EQ(LumG::get_state(), play.get());
        play->camGame = Ref<lumen::LumCamera>(LumG::camera.get());
        play->camHUD = runtime::make<lumen::LumCamera>();
        play->camHUD->bgColor = 0;
        LumG::cameras->add(play->camHUD.get(), false);
        play->startingSong = true;
        watcher = runtime::make<TambleLua>("mods/scripts/watch.lua");
        ASSERT_TRUE(watcher->lua);
        play->luaArray.push_back(watcher);
    }
    void TearDown() override {
        watcher = nullptr;
        play = nullptr;
        DlgWindow::TearDown();
    }
    std::string heard() {
        lua_getglobal(watcher->lua, "heard");
        std::string text = lua_tostring(watcher->lua, -1);
        lua_pop(watcher->lua, 1);
        return text;
    }
    void setSong(const char* song) {
        PlayState::SONG = Dynamic::record();
        PlayState::SONG.rec().set("song", Dynamic(song));
    }
    int boxes() const {
        int n = 0;
        for (const auto& m : play->members) n += dynamic_cast<DialogueBoxVireo*>(m.get()) != nullptr;
        return n;
    }
    bool member(lumen::LumBasic* b) const { return b && play->indexOf(b) >= 0; }
    // Frames at about the pace of real time, for libVLC, until `done` or the time is up.
    template <class Done>
    bool realTimeUntil(Done done, double seconds) {
        return vlctest::pollUntil([this] { frame(); }, done, seconds);
    }
    Ref<BarePlay> play;
    Ref<TambleLua> watcher;
};

TEST_F(Cutscenes, APortraitDialogueRunsBeforeTheCountdownAndHandsOverToIt) {
    const Dynamic dialogue = DialogueBoxVireo::parseDialogue("dialogue.json");
    play->startDialogue(dialogue);
    ASSERT_TRUE(play->vireoDialogue);
    play->startDialogue(dialogue);  // one at a time
    EXPECT_EQ(boxes(), 1);
    EXPECT_TRUE(play->inCutscene);
    EXPECT_EQ(play->precacheList.smap().items.at("dialogue"), Dynamic("sound"));
    EXPECT_EQ(play->precacheList.smap().items.at("dialogueClose"), Dynamic("sound"));
    ASSERT_TRUE(play->vireoDialogue->get_cameras());
    EXPECT_EQ(*play->vireoDialogue->get_cameras(), lumen::LumCameraList{play->camHUD});
    EXPECT_DOUBLE_EQ(play->vireoDialogue->scrollFactor->x, 0);

    settle(40);
    tap();       // the second line
    tap();       // cut short while it types: a skip, still the second line
    settle(40);
    tap();       // the third
    settle(40);
    EXPECT_EQ(heard(), "next1;skip1;next2;") << "no countdown while the dialogue runs";
    for (int i = 0; i < 150 && play->vireoDialogue; ++i) tap();
    EXPECT_EQ(play->vireoDialogue, nullptr);
    EXPECT_EQ(heard(), "next1;skip1;next2;countdown;");
    EXPECT_EQ(play->dialogueCount, 2);
    EXPECT_FALSE(play->inCutscene) << "the countdown took over";
}

TEST_F(Cutscenes, ADialogueOpenedAtTheSongsEndLeadsToTheEndAndAnEmptyOneHoldsNothing) {
    play->endingSong = true;
    play->startDialogue(DialogueBoxVireo::parseDialogue("dialogue.json"));
    ASSERT_TRUE(play->vireoDialogue);
    for (int i = 0; i < 100 && play->vireoDialogue; ++i) {
        settle(40);  // each line typed out, so no press cuts one short
        tap();
    }
    EXPECT_EQ(play->vireoDialogue, nullptr);
    EXPECT_EQ(heard(), "next1;next2;end;");

    play->endingSong = false;
    play->startDialogue(Dynamic::record({{"dialogue", Dynamic::array()}}));
    EXPECT_EQ(play->vireoDialogue, nullptr);
    EXPECT_EQ(heard(), "next1;next2;end;countdown;");
}

TEST_F(Cutscenes, AVideoHidesTheStageUntilItEndsThenTheCountdown) {
    fs::create_directories("mods/videos");
    vlctest::writeY4m("mods/videos/intro.mp4", 64, 48, 25, std::vector<vlctest::Yuv>(10, vlctest::kRedYuv));
    play->startVideo("intro");
    EXPECT_TRUE(play->inCutscene);
    EXPECT_FALSE(play->camGame->visible);
    EXPECT_FALSE(play->camHUD->visible);
    bool hiddenThroughout = true;
    ASSERT_TRUE(realTimeUntil(
        [&] {
            if (heard().empty()) hiddenThroughout = hiddenThroughout && !play->camGame->visible && !play->camHUD->visible;
            return !heard().empty();
        },
        10));
    EXPECT_TRUE(hiddenThroughout);
    EXPECT_EQ(heard(), "countdown;");
    EXPECT_TRUE(play->camGame->visible);
    EXPECT_TRUE(play->camHUD->visible);

    // Enter skips a long one once its picture shows.
    vlctest::writeY4m("mods/videos/long.mp4", 32, 32, 25, std::vector<vlctest::Yuv>(250, vlctest::kBlueYuv));
    play->startVideo("long");
    const auto started = std::chrono::steady_clock::now();
    const auto pictureShows = [&] {
        for (const auto& c : game->children())
            if (auto* v = dynamic_cast<vlcvideo::VideoHandler*>(c.get()); v && v->get_isDisplaying()) return true;
        return false;
    };
    ASSERT_TRUE(realTimeUntil(pictureShows, 10));
    tap("Return");
    ASSERT_TRUE(realTimeUntil([&] { return heard() == "countdown;countdown;"; }, 3));
    // Ended by the key, not by playing out its 250 pictures at 25 a second.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(250 / 25));

    // At the song's end a video leads to the end.
    play->endingSong = true;
    play->startVideo("intro");
    ASSERT_TRUE(realTimeUntil([&] { return heard() == "countdown;countdown;end;"; }, 10));
}

// A cut-scene refused for memory hands over to the countdown, as one played: at its start, or
// when its picture grows past the account (64 x 64 for a second, then 4096 x 4096), before the
// large pictures are made. The account never stands past its limit meanwhile.
TEST_F(Cutscenes, AVideoRefusedForMemoryGoesToTheCountdown) {
    using vlcvideo::VLCBitmap;
    fs::create_directories("mods/videos");
    vlctest::writeY4m("mods/videos/intro.mp4", 64, 48, 25, std::vector<vlctest::Yuv>(250, vlctest::kRedYuv));
    fs::copy_file(fs::path(BM_FIXTURES) / "video/growing.ts", "mods/videos/growing.mp4");
    const struct {
        const char* what;
        const char* video;
        int64_t room;
        double seconds;  // until the countdown
    } cases[] = {
        {"at its start", "intro", VLCBitmap::playerBytes(64, 48) - 1, 3},
        // Room for the small pictures and their shown copy.
        {"when its picture grows", "growing", VLCBitmap::playerBytes(64, 66) + 64 * 66 * 8 + (int64_t(4) << 20), 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        traces.clear();
        const std::string was = heard();
        int64_t most = 0;
        {
            const bmtest::AccountRoom room(c.room);
            play->startVideo(c.video);
            EXPECT_TRUE(realTimeUntil(
                [&] {
                    most = std::max(most, runtime::MemoryAccount::held() - runtime::MemoryAccount::limit());
                    return heard() != was;
                },
                c.seconds));
            EXPECT_LE(most, 0) << "the account stood past its limit";
        }
        EXPECT_EQ(heard(), was + "countdown;");
        EXPECT_TRUE(play->camGame->visible);
        EXPECT_TRUE(play->camHUD->visible);
        EXPECT_TRUE(traced("video \"") && traced(std::string(c.video) + ".mp4\" not played: not enough memory for videos ("));
        EXPECT_EQ(VLCBitmap::playing(), 0);
        EXPECT_EQ(runtime::MemoryAccount::held(runtime::MemoryAccount::Kind::Videos), 0);
    }
}

TEST_F(Cutscenes, AMissingVideoGoesStraightToTheCountdown) {
    play->startVideo("no-such-video");
    EXPECT_EQ(heard(), "countdown;");
    EXPECT_TRUE(play->camGame->visible);
    EXPECT_TRUE(play->camHUD->visible);
    EXPECT_FALSE(play->inCutscene);
    // Asked for by a script once the song runs: the cut-scene ends with it, and the notes move on.
    play->startedCountdown = true;
    play->startVideo("no-such-video");
    EXPECT_FALSE(play->inCutscene);
}

TEST_F(Cutscenes, APreloadedVideoLetsGoOfItsSpriteAtItsEnd) {
    fs::create_directories("mods/videos");
    vlctest::writeY4m("mods/videos/warm.mp4", 32, 32, 25, std::vector<vlctest::Yuv>(5, vlctest::kRedYuv));
    int alive = 0;
    auto count = [&] {
        alive = 0;
        for (const auto& c : game->children())
            if (dynamic_cast<vlcvideo::VideoHandler*>(c.get())) ++alive;
        return alive;
    };
    const int before = count();
    PlayState::preloadvideo("warm");
    EXPECT_EQ(count(), before + 1) << "its player sits in the game";
    ASSERT_TRUE(realTimeUntil([&] { return count() == before; }, 10)) << "the sprite and its player are gone";
}

// The pixel-stage intro: 0.3-second steps of the game clock.
TEST_F(Cutscenes, ThePixelIntroFadesItsCoverThenShowsTheBoxOrStartsTheCountdown) {
    const struct {
        const char* song;
        bool withBox;
    } cases[] = {{"Senpai", true}, {"roses", true}, {"senpai", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.song);
        setSong(c.song);
        Ref<DialogueBox> box = c.withBox ? runtime::make<DialogueBox>(false, Dynamic::array({Dynamic(":dad:hi")}))
                                         : Ref<DialogueBox>();
        play->schoolIntro(box.get());
        EXPECT_TRUE(play->inCutscene);
        lumen::LumSprite* black = nullptr;
        for (const auto& m : play->members)
            if (auto* s = dynamic_cast<lumen::LumSprite*>(m.get()); s && s->x == -100 && !black) black = s;
        const bool roses = std::string(c.song) == "roses";
        EXPECT_EQ(black != nullptr, !roses) << "roses shows no cover";
        const std::string was = heard();
        // 2.1 s: seven steps of 0.3 s.
        for (int i = 0; i < 120; ++i) frame();  // 2.04 s
        EXPECT_FALSE(member(box.get()));
        EXPECT_EQ(heard(), was);
        if (black) { EXPECT_GT(black->alpha, 0); }
        for (int i = 0; i < 20; ++i) frame();  // 2.38 s
        EXPECT_EQ(member(box.get()), c.withBox);
        EXPECT_EQ(heard(), c.withBox ? was : was + "countdown;");
        if (black) { EXPECT_FALSE(member(black)); }
        EXPECT_TRUE(play->camHUD->visible);
        if (box) play->remove(box.get(), true);
    }
}

TEST_F(Cutscenes, ThornsHidesTheHudUntilTheScreamAndTheWhiteFlashAreOver) {
    setSong("thorns");
    auto box = runtime::make<DialogueBox>(false, Dynamic::array({Dynamic(":dad:hi")}));
    play->schoolIntro(box.get());
    EXPECT_FALSE(play->camHUD->visible);
    lumen::LumSprite* red = nullptr;
    for (const auto& m : play->members)
        if (auto* s = dynamic_cast<lumen::LumSprite*>(m.get()); s && s->x == -100) red = s;
    ASSERT_NE(red, nullptr) << "the red cover is up";
    for (int i = 0; i < 150; ++i) frame();  // 2.55 s: the portrait comes in
    lumen::LumSprite* portrait = nullptr;
    for (const auto& m : play->members)
        if (auto* s = dynamic_cast<lumen::LumSprite*>(m.get()); s && s->animation && s->animation->getByName("idle")) portrait = s;
    ASSERT_NE(portrait, nullptr);
    EXPECT_LT(portrait->alpha, 1);
    EXPECT_FALSE(member(box.get()));
    // 2.55 s more: the portrait is in, the scream plays. The scream is heard in real time, which
    // a busy machine's frames can outrun: the HUD stays hidden in every frame the scream plays in.
    bool screamed = false;
    for (int i = 0; i < 150; ++i) {
        frame();
        if (soundsPlaying("Senpai_Dies") == 0) continue;
        screamed = true;
        EXPECT_FALSE(play->camHUD->visible) << "frame " << i;
    }
    EXPECT_TRUE(screamed);
    EXPECT_DOUBLE_EQ(portrait->alpha, 1);
    if (soundsPlaying("Senpai_Dies") > 0) EXPECT_FALSE(play->camHUD->visible);
    // The scream is a short sound: when it is over the white flash runs and the box shows.
    ASSERT_TRUE(realTimeUntil([&] { return member(box.get()); }, 3));
    EXPECT_TRUE(play->camHUD->visible);
    EXPECT_FALSE(member(portrait));
    EXPECT_FALSE(member(red));
    EXPECT_EQ(heard(), "") << "the box, not the intro, starts the countdown";
}

}  // namespace
