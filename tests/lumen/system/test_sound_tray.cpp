// The volume tray: shown by the volume keys with its beep, lit to the volume, sliding out
// after a second and saving the volume and mute flag to the engine's save slot.

#include <gtest/gtest.h>

#include "lumen/group/LumGroup.hpp"
#include "lumen/system/ui/LumSoundTray.hpp"
#include "lumen/util/LumSave.hpp"
#include "lumen/util/LumSharedObject.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Unserializer.hpp"
#include "test_sound_fixture.hpp"

using namespace lumen;
using namespace lumen::test;
using runtime::Dynamic;

namespace {

class Tray : public SoundFixture {
protected:
    LumSoundTray& tray() { return *game->soundTray; }
    int beeps() const {
        int n = 0;
        for (const auto& s : LumG::sound->get_list()->members)
            if (s && s->get_playing() && s->platformSound() &&
                s->platformSound()->path().find("lumen/sounds/beep.ogg") != std::string::npos)
                ++n;
        return n;
    }
    // The slot's file as written, read back.
    Dynamic savedData() {
        auto text = LumSharedObject::getData(LumSave::validate(LumSharedObject::metaFile()).value_or(""),
                                             LumSharedObject::getDefaultLocalPath());
        return text ? runtime::Unserializer::run(*text) : Dynamic();
    }
};

}  // namespace

TEST_F(Tray, StartsHiddenAboveTheTopCentredInTheWindow) {
    EXPECT_FALSE(tray().visible);
    EXPECT_FALSE(tray().active);
    EXPECT_DOUBLE_EQ(tray().scaleX, 2);
    EXPECT_LE(tray().y, -tray().get_height());
    EXPECT_DOUBLE_EQ(tray().x, 0.5 * (1280 - 80 * 2));
    ASSERT_EQ(tray()._bars.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_DOUBLE_EQ(tray()._bars[i]->x, 10 + 6 * i);
        EXPECT_DOUBLE_EQ(tray()._bars[i]->y + tray()._bars[i]->bitmapData->height(), 15) << "bars stand on y 15";
    }
    stage->resize(1600, 900);
    EXPECT_DOUBLE_EQ(tray().x, 0.5 * (1600 - 160) - game->x);
}

TEST_F(Tray, LightsOneBarPerTenthOfVolume) {
    struct Case {
        double volume;
        bool muted;
        int lit;
    } cases[] = {{1, false, 10}, {0.5, false, 5}, {0.04, false, 0}, {0.05, false, 1}, {0.8, true, 0}};
    for (const Case& c : cases) {
        LumG::sound->set_volume(c.volume);
        LumG::sound->muted = c.muted;
        tray().show();
        EXPECT_EQ(tray().litBars(), c.lit) << c.volume;
        for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(tray()._bars[i]->alpha, i < c.lit ? 1 : 0.5);
    }
}

TEST_F(Tray, AVolumeKeyShowsItWithABeepAndTheSlideOutSaves) {
    release({189});  // volume down
    EXPECT_DOUBLE_EQ(LumG::sound->get_volume(), 0.9);
    EXPECT_TRUE(tray().visible);
    EXPECT_TRUE(tray().active);
    EXPECT_DOUBLE_EQ(tray().y, 0);
    EXPECT_EQ(tray().litBars(), 9);
    EXPECT_EQ(beeps(), 1);

    // The game updates the tray every frame with the real milliseconds, even while paused.
    frame(600);
    EXPECT_DOUBLE_EQ(tray().y, 0);
    frame(500);  // the wait runs out (below zero); the slide starts on the next frame
    EXPECT_DOUBLE_EQ(tray().y, 0);
    frame(20);
    EXPECT_NEAR(tray().y, -0.02 * 720 * 2, 1e-9);
    // Pressed again while sliding: back at the top, a full second again.
    release({48});  // mute
    EXPECT_DOUBLE_EQ(tray().y, 0);
    EXPECT_EQ(tray().litBars(), 0);
    frame(1000);
    frame(20);
    EXPECT_TRUE(tray().visible);
    EXPECT_TRUE(savedData().isNull() || runtime::Reflect::field(savedData(), "volume").isNull())
        << "nothing is saved before the tray leaves the view";
    for (int i = 0; i < 10 && tray().active; ++i) frame(17);
    EXPECT_FALSE(tray().visible);
    EXPECT_FALSE(tray().active);
    EXPECT_LE(tray().y, -tray().get_height());

    const Dynamic saved = savedData();
    EXPECT_DOUBLE_EQ(runtime::Reflect::field(saved, "volume").toFloat(), 0.9);
    EXPECT_TRUE(runtime::Reflect::field(saved, "mute").toBool());
    // A new front end reads them back from the slot.
    SoundFrontEnd again;
    EXPECT_DOUBLE_EQ(again.get_volume(), 0.9);
    EXPECT_TRUE(again.muted);
}

TEST_F(Tray, SilentOrDisabled) {
    tray().silent = true;
    release({187});
    EXPECT_TRUE(tray().visible);
    EXPECT_EQ(beeps(), 0);
    tray().silent = false;
    tray().visible = false;
    LumG::sound->soundTrayEnabled = false;
    release({187});
    EXPECT_FALSE(tray().visible) << "the change happens, the tray stays away";
    EXPECT_EQ(beeps(), 0);
}

TEST_F(Tray, AMissingBeepShowsWithoutSound) {
    tray().volumeUpSound = "lumen/sounds/none";
    release({187});
    EXPECT_TRUE(tray().visible);
    EXPECT_EQ(beeps(), 0);
}
