// The school songs' text-file dialogue box in a real window, Enter pushed as SDL events: the
// opening animation that swallows presses, lines typed at 0.04 seconds a character, the
// speaker portraits, completing and advancing, the backdrop's fades and the one finishThing.

#include "DlgFixture.hpp"
#include "lumen/addons/text/LumTypeText.hpp"
#include "lumen/text/LumText.hpp"
#include "runtime/Reflect.hpp"
#include "source/CoolUtil.hpp"
#include "source/DialogueBox.hpp"

using namespace dlgtest;
using runtime::Dynamic;
using runtime::make;

namespace {

class TextBox : public DlgWindow {
protected:
    runtime::Ref<DialogueBox> open(const std::string& song, const std::vector<std::string>& lines) {
        PlayState::SONG = Dynamic::record();
        PlayState::SONG.rec().set("song", Dynamic(song));
        Dynamic list = Dynamic::array();
        for (const auto& l : lines) list.arr().items.push_back(Dynamic(l));
        auto box = make<DialogueBox>(false, list);
        box->finishThing = counter(finished);
        box->nextDialogueThing = counter(nexts);
        box->skipDialogueThing = counter(skips);
        lumen::LumG::get_state()->add(box.get());
        return box;
    }
    int finished = 0, nexts = 0, skips = 0;
};

TEST_F(TextBox, LinesAreSplitIntoSpeakerAndText) {
    const struct {
        const char* line;
        const char* tag;
        const char* text;
    } cases[] = {
        {":bf:Beep: bop", "bf", "Beep: bop"},
        {":dad:  Hi  ", "dad", "Hi"},
        {"no colon", "", "colon"},  // loses its first two characters
        {"x:dad:yo", "dad", ":yo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto box = open("tutorial", {c.line});
        box->cleanDialog();
        EXPECT_EQ(box->curCharacter, c.tag);
        EXPECT_EQ(box->dialogueList.arr().get(0).toString(), c.text);
        EXPECT_EQ(box->box->frames, nullptr);  // no graphics outside the three songs
        EXPECT_EQ(box->swagDialogue, nullptr);
        EXPECT_EQ(box->get_members().size(), 1u);  // only the backdrop
    }
}

// A script may start a box that has no text parts (a song without its own box): nothing starts.
TEST_F(TextBox, StartingABoxWithoutItsPartsByNameDoesNothing) {
    auto box = open("tutorial", {":dad:Hi"});
    ASSERT_EQ(box->swagDialogue, nullptr);
    runtime::Reflect::callMethod(Dynamic::instance(box.get()), "startDialogue", {});
    settle(3);
    EXPECT_EQ(nexts, 0);
    EXPECT_EQ(box->get_members().size(), 1u);
}

TEST_F(TextBox, OpensTypesAdvancesAndClosesOnce) {
    const auto lines = CoolUtil::coolTextFile("assets/data/senpai/senpaiDialogue.txt");
    ASSERT_EQ(lines.size(), 3u);
    auto box = open("Senpai", lines);
    EXPECT_EQ(playing(*box->box), "normalOpen");
    EXPECT_DOUBLE_EQ(box->box->x, (1280 - box->box->width) / 2);
    // Presses during the opening (6 frames at 24 per second) do nothing.
    tap();
    EXPECT_FALSE(box->dialogueStarted);
    EXPECT_EQ(skips, 0);
    for (int i = 0; i < 30 && !box->dialogueStarted; ++i) frame();
    ASSERT_TRUE(box->dialogueStarted);
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(box->curCharacter, "dad");
    EXPECT_TRUE(box->portraitLeft->visible);  // senpai shows the left portrait
    EXPECT_FALSE(box->portraitRight->visible);
    // "Hi there": one character per 0.04 seconds.
    settle(7);  // 0.119 s
    const size_t typed = box->swagDialogue->text.size();
    EXPECT_GE(typed, 2u);
    EXPECT_LE(typed, 4u);
    EXPECT_EQ(box->dropText->text, box->swagDialogue->text.substr(0, box->dropText->text.size()));
    // Enter while it types completes the line only.
    EXPECT_FALSE(soundStarted("clickText", 0.8));
    tap();
    EXPECT_TRUE(soundStarted("clickText", 0.8));
    EXPECT_EQ(skips, 1);
    settle(2);
    EXPECT_EQ(box->swagDialogue->text, "Hi there");
    EXPECT_TRUE(box->dialogueEnded);
    EXPECT_TRUE(box->handSelect->visible);
    tap();
    EXPECT_EQ(nexts, 2);
    EXPECT_EQ(box->curCharacter, "bf");
    EXPECT_FALSE(box->portraitLeft->visible);
    EXPECT_TRUE(box->portraitRight->visible);
    EXPECT_EQ(playing(*box->portraitRight), "enter");
    settle(40);
    EXPECT_EQ(box->swagDialogue->text, "Beep: bop");
    tap();
    settle(30);
    EXPECT_EQ(box->swagDialogue->text, "Bye");
    // The backdrop reached 0.7 by now (five steps of 0.14, 0.83 s apart).
    settle(240);
    EXPECT_NEAR(box->bgFade->alpha, 0.7, 1e-9);
    {
        auto shot = this->shot();
        const uint32_t p = at(*shot, 20, 20);
        EXPECT_GT(channel(p, 8), 120) << std::hex << p;  // the tinted backdrop is drawn
    }
    tap();
    EXPECT_TRUE(box->isEnding);
    EXPECT_EQ(finished, 0);
    settle(60);  // about 1.05 s: the five fade steps are done
    EXPECT_NEAR(box->bgFade->alpha, 0, 1e-9);
    EXPECT_EQ(finished, 0);
    tap();  // no effect while closing
    settle(40);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(box->alive);
    settle(20);
    EXPECT_EQ(finished, 1);
}

// In "roses" and "thorns" the left portrait never shows; "thorns" types white on black and
// adds the spirit's face, scaled six times.
TEST_F(TextBox, TheAngryAndTheEvilBoxes) {
    for (const char* song : {"Roses", "Thorns"}) {
        SCOPED_TRACE(song);
        const bool thorns = std::string(song) == "Thorns";
        auto box = open(song, {":dad:Hi", ":bf:Yo"});
        EXPECT_EQ(box->get_members().size(), thorns ? 8u : 7u);
        if (thorns) {
            EXPECT_DOUBLE_EQ(box->get_members()[1]->scale->x, 6);
            EXPECT_DOUBLE_EQ(box->get_members()[1]->scale->y, 6);
            EXPECT_EQ(box->box->animation->getByName("normal")->frames->size(), 1u);
        }
        for (int i = 0; i < 40 && !box->dialogueStarted; ++i) frame();
        ASSERT_TRUE(box->dialogueStarted);
        EXPECT_EQ(box->curCharacter, "dad");
        settle(20);
        EXPECT_FALSE(box->portraitLeft->visible);
        EXPECT_EQ(playing(*box->portraitLeft), "enter");
        if (thorns) {
            EXPECT_EQ(uint32_t(box->swagDialogue->color) & 0xFFFFFF, 0xFFFFFFu);
            EXPECT_EQ(uint32_t(box->dropText->color) & 0xFFFFFF, 0u);
        }
        tap();
        EXPECT_TRUE(box->portraitRight->visible);
        lumen::LumG::get_state()->remove(box.get());
    }
}

// Lines and sheets come from mods: an empty list, or a box sheet that is missing, still ends
// the dialogue with one finishThing call and a traced reason.
TEST_F(TextBox, MissingLinesOrSheetsStillEndTheDialogue) {
    const struct {
        std::vector<std::string> lines;
        bool dropSheet;
        const char* trace;
    } cases[] = {
        {{}, false, "no lines"},
        {{":dad:Hi"}, true, "has no opening animation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        traces.clear();
        finished = 0;
        if (c.dropSheet) {
            fs::remove("assets/images/weeb/pixelUI/dialogueBox-pixel.xml");
            fs::remove("assets/images/weeb/pixelUI/dialogueBox-pixel.png");
            Paths::clearStoredMemory();
        }
        auto box = open("senpai", c.lines);
        for (int i = 0; i < 300 && finished == 0; ++i) {
            frame();
            if (i % 20 == 10) tap();
        }
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(traced(c.trace));
        lumen::LumG::get_state()->remove(box.get());
    }
}

}  // namespace
