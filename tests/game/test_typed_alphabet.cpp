// Typed letter-sprite text: letters revealed at the typing rate with the typing sound, cut
// short on demand, started over by a new text.

#include <gtest/gtest.h>

#include <vector>

#include "LetterFixture.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "source/AlphaCharacter.hpp"
#include "source/TypedAlphabet.hpp"

using alphabet_test::LetterTest;
using runtime::Dynamic;
using runtime::make;

namespace {

// Counts by the letters' own visible flags and not by the reveal index, so a test notices when the
// two disagree.
int visibleLetters(const TypedAlphabet& t) {
    int n = 0;
    for (const auto& l : t.letters) n += l->visible ? 1 : 0;
    return n;
}

}  // namespace

class TypedTest : public LetterTest {
protected:
    // Leaves out the bold argument, so its default applies. The onFinish closure captures the
    // fixture and bumps its counter, which is why a text must not outlive the test that made it.
    runtime::Ref<TypedAlphabet> typed(const std::string& text, double delay) {
        auto t = make<TypedAlphabet>(0, 0, text, delay);
        t->onFinish = Dynamic::function([this](runtime::Args) {
            ++finished;
            return Dynamic();
        });
        return t;
    }
    // Counts calls of onFinish over all texts of one test. GoogleTest builds a new fixture per
    // test, so it starts at 0.
    int finished = 0;
};

// Time adds up across updates: with a delay of 0.1, two steps of 0.05 reveal the first letter.
// Each reveal sounds once, and the update that reveals the last letter also sets finishedText and
// calls onFinish, which later updates do not repeat.
TEST_F(TypedTest, ANewTextStartsHiddenAndRevealsOneLetterPerDelay) {
    auto t = typed("abc", 0.1);
    EXPECT_FALSE(t->bold);
    EXPECT_EQ(visibleLetters(*t), 0);
    EXPECT_FALSE(t->finishedText);
    const int before = soundsPlayed();
    t->update(0.05);
    EXPECT_EQ(visibleLetters(*t), 0);
    t->update(0.05);
    EXPECT_EQ(visibleLetters(*t), 1);
    EXPECT_EQ(soundsPlayed(), before + 1);
    t->update(0.05);
    EXPECT_EQ(visibleLetters(*t), 1);
    // A long frame still shows only one letter.
    t->update(0.2);
    EXPECT_EQ(visibleLetters(*t), 2);
    EXPECT_FALSE(t->finishedText);
    t->update(0.2);
    EXPECT_EQ(visibleLetters(*t), 3);
    EXPECT_TRUE(t->finishedText);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(soundsPlayed(), before + 3);
    t->update(0.2);
    EXPECT_EQ(finished, 1);
    t->destroy();
}

// At a delay of 0.02 letters two and four sound, giving running counts 0, 1, 1, 2; at 0.03 each
// letter sounds.
TEST_F(TypedTest, ShortDelaysSoundOnEverySecondLetterOnly) {
    struct Case {
        double delay;
        std::vector<int> soundsAfterEachLetter;
    };
    for (const Case& c : {Case{0.02, {0, 1, 1, 2}}, Case{0.03, {1, 2, 3, 4}}}) {
        SCOPED_TRACE(c.delay);
        auto t = typed("abcd", c.delay);
        const int before = soundsPlayed();
        for (size_t i = 0; i < c.soundsAfterEachLetter.size(); ++i) {
            // A step of exactly one delay reveals exactly one letter, so after step i there are i
            // + 1 visible.
            t->update(c.delay);
            EXPECT_EQ(visibleLetters(*t), int(i) + 1);
            EXPECT_EQ(soundsPlayed() - before, c.soundsAfterEachLetter[i]);
        }
        t->destroy();
    }
    // No delay: the whole line at once, silently.
    auto t = typed("abcd", 0);
    const int before = soundsPlayed();
    t->update(0.01);
    EXPECT_EQ(visibleLetters(*t), 4);
    EXPECT_TRUE(t->finishedText);
    EXPECT_EQ(soundsPlayed(), before);
    t->destroy();
}

// The first letter sounds before the baseline is taken. finishText then shows the other five with
// a single sound, and a second call adds neither a sound nor an onFinish call.
TEST_F(TypedTest, FinishingShowsEverythingOnceAndANewTextStartsOver) {
    auto t = typed("abcdef", 0.05);
    t->update(0.05);
    const int before = soundsPlayed();
    t->finishText();
    EXPECT_EQ(visibleLetters(*t), 6);
    EXPECT_EQ(soundsPlayed(), before + 1);
    EXPECT_EQ(finished, 1);
    t->finishText();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(soundsPlayed(), before + 1);

    t->set_text("gh");
    EXPECT_EQ(visibleLetters(*t), 0);
    // -1 means no letter is revealed yet; index 0 would be the first one.
    EXPECT_EQ(t->_curLetter, -1);
    EXPECT_FALSE(t->finishedText);
    // Reassigned mid-typing: the old line never finishes.
    t->update(0.05);
    t->set_text("ijk");
    EXPECT_EQ(finished, 1);
    t->sound = "";
    t->finishText();
    EXPECT_EQ(soundsPlayed(), before + 2);  // only the reveal of "g" made a sound
    EXPECT_EQ(finished, 2);

    t->resetDialogue();
    // 99 lies far past the last index, so the reveal has to stop at the three letters there are.
    t->showCharacterUpTo(99);
    EXPECT_EQ(visibleLetters(*t), 3);
    t->destroy();
}

// Spaces make no letter to reveal, yet the line still waits one full delay, 0.05 + 0.05, before it
// finishes.
TEST_F(TypedTest, ALineWithoutLettersFinishesOnItsFirstStep) {
    auto t = typed("  ", 0.1);
    t->update(0.05);
    EXPECT_FALSE(t->finishedText);
    t->update(0.05);
    EXPECT_TRUE(t->finishedText);
    EXPECT_EQ(finished, 1);
    t->destroy();
}

TEST_F(TypedTest, ScriptsCreateTypedTextWithDelayBeforeBold) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("TypedAlphabet");
    ASSERT_NE(cls, nullptr);
    // Positional order is x, y, text, delay, bold; swapping the last two would break scripts that
    // pass them.
    const std::vector<Dynamic> args = {Dynamic(1.0), Dynamic(2.0), Dynamic(std::string("ab")), Dynamic(0.2),
                                       Dynamic(true)};
    Dynamic t = runtime::Type::createInstance(cls, args);
    EXPECT_DOUBLE_EQ(runtime::Reflect::getProperty(t, "delay").toFloat(), 0.2);
    EXPECT_TRUE(runtime::Reflect::getProperty(t, "bold").toBool());
    EXPECT_EQ(runtime::Reflect::getProperty(t, "sound").str(), "dialogue");
    runtime::Reflect::setProperty(t, "text", Dynamic(std::string("abc")));
    EXPECT_EQ(runtime::Reflect::getProperty(t, "_curLetter").toInt(), -1);
    runtime::Reflect::callMethod(t, "destroy", {});
}
