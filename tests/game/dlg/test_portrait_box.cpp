// The portrait dialogue box and its portraits in a real window, Enter pushed as SDL events:
// lines typed letter by letter, completed and advanced by accept, portraits sliding in and
// out and switching expression, the bubble's animations and offsets, the close and the one
// call of finishThing; malformed dialogue and portrait files end the dialogue cleanly.

#include "DlgFixture.hpp"
#include <set>

#include "runtime/Exception.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"
#include "source/DialogueBoxVireo.hpp"
#include "source/DialogueCharacter.hpp"
#include "source/TypedAlphabet.hpp"
#include "source/AlphaCharacter.hpp"

using namespace dlgtest;
using runtime::Dynamic;
using runtime::make;

namespace {

int shownLetters(const TypedAlphabet& t) {
    int n = 0;
    for (const auto& l : t.letters)
        if (l && l->visible) ++n;
    return n;
}

class PortraitBox : public DlgWindow {
protected:
    runtime::Ref<DialogueBoxVireo> open(const Dynamic& dialogue) {
        auto box = make<DialogueBoxVireo>(dialogue);
        box->finishThing = counter(finished);
        box->nextDialogueThing = counter(nexts);
        box->skipDialogueThing = counter(skips);
        lumen::LumG::get_state()->add(box.get());
        return box;
    }
    Dynamic fixtureDialogue() { return DialogueBoxVireo::parseDialogue("dialogue.json"); }
    DialogueCharacter* portrait(DialogueBoxVireo& box, const std::string& name) {
        for (auto& c : box.arrayCharacters)
            if (c->curCharacter == name) return c.get();
        return nullptr;
    }
    int finished = 0, nexts = 0, skips = 0;
};

TEST_F(PortraitBox, PortraitsLoadWithTheirExpressionsOffsetsAndFallbacks) {
    auto bf = make<DialogueCharacter>(0, 0, std::nullopt);
    EXPECT_EQ(bf->curCharacter, "bf");
    EXPECT_EQ(bf->dialogueAnimations.smap().items.size(), 3u);
    EXPECT_FALSE(bf->animationIsLoop());  // nothing played yet
    bf->playAnim(std::string("talk"));
    EXPECT_EQ(playing(*bf), "talk");
    EXPECT_TRUE(bf->animationIsLoop());
    EXPECT_EQ(bf->offset->x, 5);
    EXPECT_EQ(bf->offset->y, 6);
    bf->playAnim(std::string("talk"), true);
    EXPECT_EQ(playing(*bf), "talk-IDLE");
    EXPECT_FALSE(bf->animationIsLoop());
    EXPECT_EQ(bf->offset->x, 1);
    // Same frames for talking and resting: always the idle animation and its offsets.
    bf->playAnim(std::string("calm"), false);
    EXPECT_EQ(playing(*bf), "calm-IDLE");
    EXPECT_EQ(bf->offset->x, 3);
    EXPECT_EQ(bf->offset->y, 4);
    // A missing list element reads as 0.
    bf->playAnim(std::string("shout"), true);
    EXPECT_EQ(bf->offset->y, 0);
    // The talking animation stops on its last frame; the idle one loops.
    EXPECT_FALSE(bf->animation->getByName("talk")->looped);
    EXPECT_TRUE(bf->animation->getByName("talk-IDLE")->looped);

    // An unknown expression plays one of the file's, at random.
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        bf->playAnim(std::string("nope"));
        seen.insert(playing(*bf));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"talk", "calm-IDLE", "shout"}));

    // The mod folder's file comes before the base folder's.
    fs::create_directories("mods/images/dialogue");
    std::ofstream("mods/images/dialogue/dad.json")
        << R"({"image": "gfSheet", "dialogue_pos": "center", "animations": []})";
    auto dad = make<DialogueCharacter>(0, 0, std::string("dad"));
    EXPECT_EQ(dad->dialoguePos(), "center");
    EXPECT_TRUE(dad->dialogueAnimations.smap().items.empty());
    traces.clear();
    dad->playAnim(std::string("talk"));
    EXPECT_TRUE(traced("Offsets not found! Dialogue character is badly formatted, anim: talk, loop anim"));
    EXPECT_EQ(dad->offset->x, 0);
    fs::remove("mods/images/dialogue/dad.json");
    EXPECT_FALSE(make<DialogueCharacter>(0, 0, std::string("dad"))->antialiasing);
}

// A folder in a portrait file's place is passed over for the next place; each unusable place,
// and a file without a picture, is traced with its file and the reason.
TEST_F(PortraitBox, FoldersAndUnusableFilesInAPortraitsPlaceAreTracedWithTheFile) {
    const std::string fallback = "using the default portrait (assets/images/dialogue/bf.json)";
    fs::create_directories("mods/images/dialogue/dad.json");
    fs::create_directories("mods/images/dialogue/p1.json");
    fs::create_directories("mods/images/dialogue/empty.json");
    std::ofstream("assets/images/dialogue/empty.json").flush();
    fs::create_directories("mods/images/dialogue");
    std::ofstream("mods/images/dialogue/noimage.json") << R"({"dialogue_pos": "left", "animations": []})";
    const struct {
        const char* name;
        std::vector<std::string> lines;
        const char* side;  // of the portrait built
    } cases[] = {
        {"dad", {"Dialogue portrait file mods/images/dialogue/dad.json is a folder, not a file; using assets/images/dialogue/dad.json"}, "left"},
        {"p1", {"Dialogue portrait file mods/images/dialogue/p1.json is a folder, not a file; " + fallback}, "right"},
        {"empty",
         {"Dialogue portrait file mods/images/dialogue/empty.json is a folder, not a file; using assets/images/dialogue/empty.json",
          "Dialogue portrait file assets/images/dialogue/empty.json could not be read (assets/images/dialogue/empty.json: "
          "Invalid JSON at position 0 (line 1, column 1): The document is empty.); " + fallback}, "right"},
        {"p2", {"Dialogue portrait \"p2\" has no portrait file; " + fallback}, "right"},
        // Taken without a picture.
        {"noimage", {"Dialogue portrait file mods/images/dialogue/noimage.json has no \"image\"; the portrait has no picture"},
         "left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        traces.clear();
        auto p = make<DialogueCharacter>(0, 0, std::string(c.name));
        for (const std::string& line : c.lines) EXPECT_TRUE(traced(line)) << line;
        EXPECT_FALSE(traced("atlas image not found"));
        EXPECT_EQ(p->dialoguePos(), c.side);
    }
}

TEST_F(PortraitBox, LinesTypeAdvanceSlideAndCloseWithOneFinishCall) {
    auto box = open(fixtureDialogue());
    ASSERT_EQ(box->arrayCharacters.size(), 2u);
    DialogueCharacter* dad = portrait(*box, "dad");
    DialogueCharacter* bf = portrait(*box, "bf");
    ASSERT_TRUE(dad && bf);
    // Hidden at the start: the left one 600 to the left, the right one 600 to the right.
    EXPECT_DOUBLE_EQ(dad->x, -660 + 10);
    EXPECT_DOUBLE_EQ(dad->startingPos, -60 + 10);
    EXPECT_DOUBLE_EQ(bf->width, 140);
    EXPECT_DOUBLE_EQ(bf->startingPos, 1280 - 140 - 100);
    EXPECT_DOUBLE_EQ(bf->x, bf->startingPos + 600);
    EXPECT_EQ(box->currentText, 1);
    EXPECT_EQ(nexts, 0);  // the first line calls no nextDialogueThing
    EXPECT_EQ(playing(*box->box), "normalOpen");
    EXPECT_TRUE(box->box->flipX);  // a left speaker mirrors the bubble

    // The first frame is swallowed, then "hi" appears one letter per 0.05 seconds.
    frame();
    EXPECT_EQ(shownLetters(*box->daText), 0);
    EXPECT_EQ(box->bgFade->alpha, 0);
    settle(3);  // 0.051 s
    EXPECT_EQ(shownLetters(*box->daText), 1);
    EXPECT_FALSE(box->daText->finishedText);
    settle(3);
    EXPECT_EQ(shownLetters(*box->daText), 2);
    EXPECT_TRUE(box->daText->finishedText);
    settle(60);
    EXPECT_DOUBLE_EQ(dad->x, dad->startingPos);
    EXPECT_DOUBLE_EQ(dad->alpha, 1);
    EXPECT_DOUBLE_EQ(box->bgFade->alpha, 0.5);
    EXPECT_EQ(playing(*box->box), "normal");  // the opening is followed by its loop
    EXPECT_EQ(playing(*dad), "talk-IDLE");     // typed out: the speaker rests
    {
        auto shot = this->shot();
        const uint32_t p = at(*shot, dad->x + 70, dad->y + 60);
        EXPECT_GT(channel(p, 16), 200) << std::hex << p;  // red portrait over the white backdrop
        EXPECT_LT(channel(p, 0), 140) << std::hex << p;
    }

    // Next line: bf slides in from the right while dad slides out and fades; every press clicks.
    EXPECT_FALSE(soundStarted("dialogueClose", 1));
    tap();
    EXPECT_TRUE(soundStarted("dialogueClose", 1));
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(box->currentText, 2);
    EXPECT_EQ(box->arrayCharacters[size_t(box->lastCharacter)].get(), bf);
    EXPECT_EQ(playing(*box->box), "normalOpen");
    EXPECT_FALSE(box->box->flipX);
    // Offsets computed before the mirroring was cleared: the mirrored bubble's (10, 0).
    EXPECT_EQ(box->box->offset->y, 0);
    // speed 0: the talking animation runs at 28.8 frames per second.
    EXPECT_DOUBLE_EQ(bf->animation->get_curAnim()->frameRate, 28.8);
    const double bfStart = bf->x;
    frame();
    EXPECT_NEAR(bfStart - bf->x, 4000 * lumen::LumG::elapsed, 1e-6);
    EXPECT_GT(bf->alpha, 0.04);
    // Enter while letters still appear: the whole line at once, no advance.
    tap();
    EXPECT_EQ(skips, 1);
    EXPECT_TRUE(box->daText->finishedText);
    EXPECT_EQ(shownLetters(*box->daText), int(box->daText->letters.size()));
    EXPECT_EQ(box->currentText, 2);
    settle(30);
    EXPECT_DOUBLE_EQ(bf->x, bf->startingPos);
    EXPECT_DOUBLE_EQ(dad->x, dad->startingPos - 600);
    EXPECT_DOUBLE_EQ(dad->alpha, 0.00001);
    EXPECT_EQ(playing(*box->box), "normal");
    EXPECT_EQ(box->box->offset->y, 10);  // unmirrored loop: (10, 10)
    {
        auto shot = this->shot();
        const uint32_t p = at(*shot, bf->x + 70, bf->y + 60);
        EXPECT_GT(channel(p, 0), 200) << std::hex << p;  // blue portrait
        EXPECT_LT(channel(p, 16), 140) << std::hex << p;
    }

    // Same speaker, new bubble type: no opening animation.
    tap();
    EXPECT_EQ(nexts, 2);
    EXPECT_EQ(playing(*box->box), "angry");
    EXPECT_EQ(box->box->offset->x, 50);
    EXPECT_EQ(box->box->offset->y, 75);
    settle(20);
    ASSERT_TRUE(box->daText->finishedText);

    // The last line: the text goes at once, the bubble closes backwards, then finishThing.
    tap();
    EXPECT_TRUE(box->dialogueEnded);
    EXPECT_EQ(box->daText, nullptr);
    EXPECT_EQ(finished, 0);
    for (int i = 0; i < 120 && finished == 0; ++i) {
        tap();  // presses during the close change nothing
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(box->box, nullptr);
    EXPECT_EQ(box->bgFade, nullptr);
    EXPECT_TRUE(box->arrayCharacters.empty());
    EXPECT_FALSE(box->alive);
    settle(10);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(nexts, 2);
}

TEST_F(PortraitBox, CenterSpeakerAndLongTextLayout) {
    const Dynamic dialogue = runtime::parseJson(R"({"dialogue": [
        {"portrait": "bf", "text": "one"},
        {"portrait": "gf", "text": "one\ntwo\nthree", "boxState": "angry", "speed": 1}
    ]})", "inline");
    auto box = open(dialogue);
    DialogueCharacter* gf = portrait(*box, "gf");
    ASSERT_NE(gf, nullptr);
    EXPECT_DOUBLE_EQ(gf->width, 70);  // 200 x 0.7 x 0.5
    EXPECT_DOUBLE_EQ(gf->x, 640 - 35);
    EXPECT_DOUBLE_EQ(gf->y, 720 + 50);
    EXPECT_DOUBLE_EQ(gf->startingPos, 60);
    EXPECT_EQ(box->daText->y, 432);
    settle(5);
    tap();
    tap();
    EXPECT_EQ(playing(*box->box), "center-angryOpen");
    EXPECT_FALSE(box->box->flipX);
    EXPECT_EQ(box->box->offset->x, 50);
    EXPECT_EQ(box->box->offset->y, 40);
    EXPECT_DOUBLE_EQ(gf->animation->get_curAnim()->frameRate, 12);
    EXPECT_EQ(box->daText->y, 408);
    EXPECT_GT(box->daText->rows, 2);
    settle(30);
    EXPECT_DOUBLE_EQ(gf->y, 60);
}

// Dialogue and portrait files come from players: each of these ends the dialogue with a
// traced reason and one finishThing call, never a crash.
TEST_F(PortraitBox, MalformedDialogueEndsCleanly) {
    const struct {
        const char* json;
        const char* trace;
    } cases[] = {
        {R"({})", "no \"dialogue\" list"},
        {R"({"dialogue": 5})", "no \"dialogue\" list"},
        {R"({"dialogue": []})", "has no lines"},
        {R"({"dialogue": [null, 3]})", "not a line record"},
        {R"([1, 2])", "no \"dialogue\" list"},
        {R"({"dialogue": [null, {"portrait": "nobody", "text": "x"}]})", "using the default portrait"},
        {R"({"dialogue": [{"portrait": "broken", "text": "x"}]})", "could not be read"},
        {R"({"dialogue": [{"portrait": "bare", "text": "x", "boxState": "weird", "speed": "fast"}]})",
         "Offsets not found!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        traces.clear();
        finished = 0;
        auto box = open(runtime::parseJson(c.json, "case"));
        for (int i = 0; i < 200 && finished == 0; ++i) {
            frame();
            if (i % 10 == 5) tap();
        }
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(traced(c.trace));
        lumen::LumG::get_state()->remove(box.get());
    }
    // Not JSON at all: the reader's error names the file.
    std::ofstream("bad.json") << "{ nope";
    try {
        DialogueBoxVireo::parseDialogue("bad.json");
        ADD_FAILURE() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
    }
    EXPECT_THROW(DialogueBoxVireo::parseDialogue("missing.json"), runtime::Exception);
}

}  // namespace

namespace {

// Scripts make both boxes and portraits by name, set the callbacks and read the fields.
TEST_F(PortraitBox, ScriptsReachTheBoxesAndPortraitsByName) {
    namespace Reflect = runtime::Reflect;
    namespace Type = runtime::Type;
    const runtime::ClassInfo* boxClass = Type::resolveClass("DialogueBoxVireo");
    ASSERT_NE(boxClass, nullptr);
    Dynamic box = Type::createInstance(boxClass, std::vector<Dynamic>{fixtureDialogue(), Dynamic()});
    EXPECT_EQ(Reflect::getProperty(box, "arrayCharacters").arr().length(), 2);
    EXPECT_EQ(Reflect::getProperty(box, "textBoxTypes").arr().get(1).toString(), "angry");
    EXPECT_EQ(Reflect::getProperty(box, "currentText").toInt(), 1);
    EXPECT_EQ(Reflect::getProperty(Dynamic::classValue(boxClass), "LEFT_CHAR_X").toFloat(), -60);
    EXPECT_EQ(Reflect::getProperty(Dynamic::classValue(boxClass), "LONG_TEXT_ADD").toInt(), 24);
    int calls = 0;
    Reflect::setProperty(box, "nextDialogueThing", counter(calls));
    Reflect::callMethod(box, "startNextDialog", {});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Reflect::getProperty(box, "lastBoxType").toString(), "normal");
    // Past the last line, or before the first, a script's call shows and calls nothing.
    Reflect::callMethod(box, "startNextDialog", {});  // the third and last line
    EXPECT_EQ(calls, 2);
    Reflect::callMethod(box, "startNextDialog", {});
    EXPECT_EQ(Reflect::getProperty(box, "currentText").toInt(), 3);
    Reflect::setProperty(box, "currentText", Dynamic(-1));
    Reflect::callMethod(box, "startNextDialog", {});
    EXPECT_EQ(calls, 2);

    const runtime::ClassInfo* charClass = Type::resolveClass("DialogueCharacter");
    ASSERT_NE(charClass, nullptr);
    Dynamic dad = Type::createInstance(charClass, std::vector<Dynamic>{Dynamic(1.0), Dynamic(2.0), Dynamic(std::string("dad"))});
    Reflect::callMethod(dad, "playAnim", std::vector<Dynamic>{Dynamic(std::string("talk")), Dynamic(true)});
    EXPECT_FALSE(Reflect::callMethod(dad, "animationIsLoop", {}).toBool());
    EXPECT_EQ(Reflect::getProperty(dad, "curCharacter").toString(), "dad");
    EXPECT_EQ(Reflect::getProperty(Dynamic::classValue(charClass), "IDLE_SUFFIX").toString(), "-IDLE");

    const runtime::ClassInfo* textClass = Type::resolveClass("DialogueBox");
    ASSERT_NE(textClass, nullptr);
    Dynamic lines = Dynamic::array();
    lines.arr().items.push_back(Dynamic(std::string(":bf:Hey")));
    Dynamic text = Type::createInstance(textClass, std::vector<Dynamic>{Dynamic(false), lines});
    Reflect::callMethod(text, "cleanDialog", {});
    EXPECT_EQ(Reflect::getProperty(text, "curCharacter").toString(), "bf");
}

}  // namespace
