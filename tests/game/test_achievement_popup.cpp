// The achievement pop-up (saved settings, layout, fade timeline, cancelling) and the
// achievement icon that follows a sprite.

#include <gtest/gtest.h>

#include "LetterFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "source/AchievementObject.hpp"
#include "source/Achievements.hpp"
#include "source/AttachedAchievement.hpp"

using runtime::Dynamic;
using runtime::make;

// Steps an achievement pop-up through simulated engine frames and checks its saved unlock, box
// layout, fades and callback, then checks an icon tied to a sprite. SetUp writes one picture for
// the tag "hype" and one locked picture, and the sizes expected in the tests follow from those
// two. The popup helper counts callbacks in a field of the fixture, and the run helper moves the
// fades on, so a check between two runs sees one point of the timeline.
class PopupTest : public alphabet_test::LetterTest {
protected:
    void SetUp() override {
        LetterTest::SetUp();
        picture("mods/images/achievements/hype.png", 150, 90, 0xFFFF8800);
        picture("mods/images/achievements/lockedachievement.png", 40, 20, 0xFF444444);
    }
    static void picture(const std::string& path, int w, int h, uint32_t color) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        make<platform::BitmapData>(w, h, true, color)->savePng(path);
    }
    // Engine frames of 17 ms for about `seconds`.
    void run(double seconds) {
        // The count is cut to whole frames, so a run ends up to one frame short: 0.6 s gives 35
        // frames, 595 ms.
        for (int i = 0; i < int(seconds * 1000 / 17); ++i) engineStep();
    }
    runtime::Ref<AchievementObject> popup(const std::string& tag, lumen::LumCamera* camera = nullptr) {
        auto p = make<AchievementObject>(tag, camera);
        // The callback captures the fixture by pointer, so it must not be called once the fixture
        // is gone.
        p->onFinish = Dynamic::function([this](runtime::Args) {
            ++finished;
            return Dynamic();
        });
        return p;
    }
    int finished = 0;
};

TEST_F(PopupTest, APopupSavesTheSettingsAndLaysOutItsBox) {
    bindMainSlot();
    Achievements::unlockAchievement("hype");
    auto p = popup("hype");
    // Saved before anything is shown.
    const Dynamic stored = lumen::LumG::save->data.rec().get("achievementsMap");
    ASSERT_EQ(stored.kind(), runtime::Kind::StringMap);
    EXPECT_TRUE(stored.smap().items.at("hype").toBool());
    EXPECT_TRUE(std::filesystem::exists(slotFile("tamble")));

    // Members are read by position: box, name, description, icon. Adding them in another order
    // breaks the casts and figures here.
    auto& members = *p->_sprites;
    ASSERT_EQ(members.size(), 4u);
    const lumen::LumSprite& box = *members[0];
    EXPECT_DOUBLE_EQ(box.x, 60);
    EXPECT_DOUBLE_EQ(box.width, 420);
    EXPECT_DOUBLE_EQ(box.height, 120);
    const lumen::LumSprite& icon = *members[3];
    EXPECT_DOUBLE_EQ(icon.x, 70);
    EXPECT_DOUBLE_EQ(icon.y, 60);
    // The 150 x 90 picture is shown at two thirds. The name starts 20 to its right: 70 + 100 + 20
    // = 190.
    EXPECT_DOUBLE_EQ(icon.width, 100);
    EXPECT_DOUBLE_EQ(icon.height, 60);
    auto* name = dynamic_cast<lumen::LumText*>(members[1].get());
    auto* description = dynamic_cast<lumen::LumText*>(members[2].get());
    ASSERT_TRUE(name && description);
    EXPECT_DOUBLE_EQ(name->x, 190);
    EXPECT_DOUBLE_EQ(name->y, 76);
    EXPECT_DOUBLE_EQ(description->y, 108);
    EXPECT_EQ(name->text, "Hyperactive");
    EXPECT_EQ(description->text, "Finish a Song without going Idle.");
    for (const auto& m : members) {
        EXPECT_DOUBLE_EQ(m->alpha, 0);
        EXPECT_DOUBLE_EQ(m->scrollFactor->x, 0);
        EXPECT_DOUBLE_EQ(m->scrollFactor->y, 0);
    }
    p->destroy();
}

TEST_F(PopupTest, ThePopupFadesInStaysFadesOutAndCallsBackOnce) {
    auto p = popup("hype");
    run(0.6);
    EXPECT_DOUBLE_EQ(p->alpha, 1);
    // These 135 frames bring the total to 170, or 2890 ms; the 47 after them end at 3689 ms, with
    // the fade-out over.
    run(2.3);
    EXPECT_DOUBLE_EQ(p->alpha, 1);
    EXPECT_EQ(finished, 0);
    run(0.8);
    EXPECT_DOUBLE_EQ(p->alpha, 0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(p->alphaTween);
    run(1);
    EXPECT_EQ(finished, 1);
    p->destroy();
}

TEST_F(PopupTest, DestroyedWhileFadingInItNeverFinishes) {
    auto p = popup("hype");
    run(0.2);
    p->destroy();
    // 235 frames go well past the 3689 ms by which the test above has seen the callback, so a
    // tween still running would be counted here.
    run(4);
    EXPECT_EQ(finished, 0);
}

TEST_F(PopupTest, AGivenCameraIsTheOnlyOneAndAnUnknownTagShowsEmptyTexts) {
    auto camera = make<lumen::LumCamera>(0, 0, 320, 240);
    auto p = popup("no_such_tag", camera.get());
    for (const auto& m : *p->_sprites) {
        ASSERT_EQ(m->get_cameras()->size(), 1u);
        EXPECT_EQ((*m->get_cameras())[0].get(), camera.get());
    }
    auto* name = dynamic_cast<lumen::LumText*>((*p->_sprites)[1].get());
    EXPECT_EQ(name->text, "");
    // No picture for the tag: the texts start next to an empty icon.
    EXPECT_DOUBLE_EQ(name->x, 90);
    p->destroy();
}

TEST_F(PopupTest, TheIconShowsTheLockedPictureUntilReloadedAndFollowsItsSprite) {
    auto icon = make<AttachedAchievement>(0, 0, "hype");
    EXPECT_DOUBLE_EQ(icon->width, 28);  // the locked picture at 0.7
    Achievements::unlockAchievement("hype");
    EXPECT_DOUBLE_EQ(icon->width, 28);
    // Unlocking changes only the map; the picture is chosen again on reload, now 150 x 90 at 0.7.
    icon->reloadAchievementImage();
    EXPECT_DOUBLE_EQ(icon->width, 105);
    EXPECT_DOUBLE_EQ(icon->height, 63);
    icon->changeAchievement("not_in_table");
    EXPECT_DOUBLE_EQ(icon->width, 28);

    auto tracked = make<lumen::LumSprite>(500, 300);
    icon->sprTracker = tracked;
    // No time needs to pass for the icon to be placed: 500 - 130 and 300 + 25.
    icon->update(0);
    EXPECT_DOUBLE_EQ(icon->x, 370);
    EXPECT_DOUBLE_EQ(icon->y, 325);
    icon->destroy();
    tracked->destroy();
}
