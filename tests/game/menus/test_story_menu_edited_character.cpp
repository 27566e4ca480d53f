// A menu character saved by the editor, as the story menu shows it in its week's strip: the
// record's scale, mirroring and offset, over the game's pictures.

#include <gtest/gtest.h>

#include "game/menus/ListMenuFixture.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "platform/BitmapData.hpp"
#include "source/MenuCharacter.hpp"
#include "source/StoryMenuState.hpp"

namespace {

using listmenu::ListMenuWindow;
using runtime::Dynamic;

class StoryMenuEditedCharacter : public ListMenuWindow {};

TEST_F(StoryMenuEditedCharacter, TheSavedRecordIsDrawnWithItsScaleMirroringAndOffset) {
    Dynamic record = MenuCharacter::createCharacterFile();
    record.rec().set("scale", Dynamic(0.5));
    record.rec().set("flipX", Dynamic(true));
    record.rec().set("position", Dynamic::array({Dynamic(10), Dynamic(-5)}));
    put("mods/images/menucharacters/edited.json", MenuCharacter::characterFileText(record));
    weekOrder("mine\n");
    week("mine", R"("songs":[["Rizavu","dad"]],"weekCharacters":["edited","bf","gf"],)"
                 R"("weekBackground":"stage","weekBefore":"","startUnlocked":true,"storyName":"Mine")");

    StoryMenuState* menu = open<StoryMenuState>();
    ASSERT_NE(menu, nullptr);
    settle(60);
    tap("Down");
    settle(10);
    ASSERT_EQ(menu->grpWeekCharacters->members.size(), 3u);
    MenuCharacter* edited = menu->grpWeekCharacters->members[0].get();
    EXPECT_EQ(edited->character.toString(), "edited");
    EXPECT_DOUBLE_EQ(edited->scale->x, 0.5);
    EXPECT_DOUBLE_EQ(edited->scale->y, 0.5);
    EXPECT_TRUE(edited->flipX);
    EXPECT_DOUBLE_EQ(edited->offset->x, 10);
    EXPECT_DOUBLE_EQ(edited->offset->y, -5);
    EXPECT_NEAR(edited->width, edited->frameWidth * 0.5, 1);
    // Drawn at half size: where the full-size figure's legs would stand is the strip.
    const runtime::Ref<platform::BitmapData> shot = keep("story_menu_edited_character", true);
    const auto brightness = [&](int x, int y) {
        const uint32_t c = shot->getPixel32(x, y);
        return int((c >> 16) & 255) + int((c >> 8) & 255) + int(c & 255);
    };
    EXPECT_GT(brightness(288, 400), 300);
    EXPECT_LT(brightness(608, 400), 150);  // the boyfriend beside it keeps its size
}

}  // namespace
