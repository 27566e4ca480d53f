// Letter sprites chosen from the letter table, rows of them laid out, wrapped, aligned and
// scaled, list entries gliding to their slots, and the same reached by scripts by name.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LetterFixture.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/ScriptBudget.hpp"
#include "source/AlphaCharacter.hpp"
#include "source/Alphabet.hpp"

using alphabet_test::LetterTest;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Builds letters and whole lines of text and compares animations, positions, offsets and row
// counts with figures worked out from the frame sizes. A single letter takes its animation and
// vertical nudge from the letter table and its scale from the line it is given. A line makes its
// letters whenever its text is set, places them by a running pen, and applies alignment as a shift
// of each letter's offset, apart from its position. Later tests move lines as menu items, reach
// them by name through reflection, and stop an overlong layout by means of the script budget.
std::string playing(const AlphaCharacter& letter) {
    const lumen::LumAnimation* anim = letter.animation->get_curAnim();
    return anim && anim->name ? *anim->name : std::string("<none>");
}

// One expected result: a UTF-8 string and a style give an animation name and a nudge. A positive
// nudge raises the letter and a negative one lowers it.
struct LetterCase {
    const char* character;
    bool bold;
    const char* anim;
    double nudgeUp;
};

const LetterCase kLetters[] = {
    {"a", false, "a lowercase", 0},
    {"A", false, "a uppercase", 0},
    {"A", true, "a bold", 0},
    {"7", false, "7 normal", 0},
    {"7", true, "7 bold", 0},
    {"'", false, "apostrophe normal", 32},
    {"'", true, "apostrophe bold", 0},
    {".", true, "period bold", -44},
    {".", false, "period normal", 0},
    {"-", false, "- normal", 16},
    {"-", true, "- bold", -30},
    {"_", false, "_ normal", 0},
    {"_", true, "_ bold", 0},
    {"\xE2\x9D\x9D", true, "start quote bold", -5},
    {"\xE2\x9D\x9D", false, "start quote normal", 24},
    // No key: the record of "?".
    {"\xC3\xA9", false, "question normal", 0},
    {"\xC3\xA9", true, "question bold", 4},
    {"", false, "question normal", 0},
    // Looked up whole, case taken from the first character; no "question lowercase" frames.
    {"ab", false, "question normal", 0},
    // In the table but missing from the atlas: the question mark of the style, nudge kept.
    {"z", false, "question normal", 0},
    {"z", true, "question bold", 0},
};

}  // namespace

TEST_F(LetterTest, EachCharacterPlaysItsStyleFromTheTableOrTheQuestionMark) {
    // An empty line serves as the parent, since a letter reads its scale from the line it belongs
    // to.
    auto line = make<Alphabet>(0, 0, "", true);
    for (const LetterCase& c : kLetters) {
        auto letter = make<AlphaCharacter>(0, 0, c.character, c.bold, line.get());
        // The trace names the character and style, as a failure inside the loop would otherwise
        // not tell which entry it came from.
        SCOPED_TRACE(std::string(c.character) + (c.bold ? " bold" : " normal"));
        EXPECT_EQ(playing(*letter), c.anim);
        EXPECT_EQ(letter->letterOffset[0], 0);
        EXPECT_EQ(letter->letterOffset[1], c.nudgeUp);
        EXPECT_TRUE(letter->animation->get_curAnim()->looped);
        EXPECT_EQ(letter->animation->get_curAnim()->frameRate, 24);
        letter->destroy();
    }
    // A bold symbol keeps its table nudge.
    auto amp = make<AlphaCharacter>(0, 0, "&", true, line.get());
    EXPECT_EQ(playing(*amp), "& bold");
    EXPECT_EQ(amp->letterOffset[1], 2);
    amp->destroy();
    line->destroy();
}

TEST_F(LetterTest, NormalLettersStandOnABaseline110PixelsDownAndBoldOnesKeepTheirHitbox) {
    auto line = make<Alphabet>(0, 0, "", true);
    auto normal = make<AlphaCharacter>(0, 0, "a", false, line.get());  // frame 20 x 50
    // The frame is 50 high, so the letter is pushed down by 110 - 50 = 60; a negative offset draws
    // it lower.
    EXPECT_DOUBLE_EQ(normal->offset->y, -60);
    auto bold = make<AlphaCharacter>(0, 0, "a", true, line.get());
    EXPECT_DOUBLE_EQ(bold->offset->y, 0);
    // The scale has to be set before the next letters are made, because they pick it up on
    // creation.
    line->set_scaleX(0.5);
    line->set_scaleY(0.5);
    auto small = make<AlphaCharacter>(0, 0, "a", false, line.get());
    EXPECT_DOUBLE_EQ(small->scale->y, 0.5);
    // At half scale the letter is 25 high. Centring the smaller hitbox gives (50 - 25) / 2 = 12.5,
    // and the baseline takes off 110 - 25 = 85, leaving -72.5. The 110 itself is not scaled.
    EXPECT_DOUBLE_EQ(small->offset->y, -72.5);
    auto smallBold = make<AlphaCharacter>(0, 0, "a", true, line.get());  // frame 30 x 70
    // A bold letter has the hitbox part alone: (70 - 35) / 2 = 17.5.
    EXPECT_DOUBLE_EQ(smallBold->offset->y, 17.5);
    for (auto* l : {normal.get(), bold.get(), small.get(), smallBold.get()}) l->destroy();
    line->destroy();
}

TEST_F(LetterTest, ANewImageKeepsTheAnimationAndDropsTheAlignmentShift) {
    auto line = make<Alphabet>(0, 0, "", true);
    auto letter = make<AlphaCharacter>(0, 0, "b", true, line.get());
    // An arbitrary shift is planted so that the reset to 0 after the image change can be seen.
    letter->alignOffset = 12;
    EXPECT_EQ(letter->set_image("alphabet"), "alphabet");
    EXPECT_EQ(playing(*letter), "b bold");
    EXPECT_EQ(letter->alignOffset, 0);
    letter->destroy();
    line->destroy();
}

TEST_F(LetterTest, TheTableHasItsKeysAndTheLatinTest) {
    ASSERT_EQ(AlphaCharacter::allLetters.kind(), runtime::Kind::StringMap);
    EXPECT_EQ(AlphaCharacter::allLetters.smap().items.size(), 66u);
    EXPECT_TRUE(AlphaCharacter::isTypeAlphabet("Q"));
    // Only the first character decides: "q1" counts as a letter and "1q" does not.
    EXPECT_TRUE(AlphaCharacter::isTypeAlphabet("q1"));
    EXPECT_FALSE(AlphaCharacter::isTypeAlphabet("1q"));
    EXPECT_FALSE(AlphaCharacter::isTypeAlphabet(""));
    const Dynamic quote = AlphaCharacter::allLetters.smap().items["\""];
    EXPECT_EQ(quote.rec().get("anim").str(), "quote");
}

// The expected row count is the number of line breaks, plus one if at least one letter was made:
// "\n" gives 1, "A\n" gives 2, and blanks alone give 0.
struct LayoutCase {
    const char* text;
    bool bold;
    int32_t rows;
    size_t letters;
};

TEST_F(LetterTest, RowsCountLineBreaksAndBlanksMakeNoLetters) {
    // An underscore is a blank in bold text but a letter in normal text. A character without a
    // table key makes no letter here, although a letter built directly from it shows the question
    // mark.
    const LayoutCase cases[] = {
        {"", true, 0, 0},        {"   ", false, 0, 0},     {"A\nB", true, 2, 2},  {"A\n", true, 2, 1},
        {"\n", true, 1, 0},      {"a_b", true, 1, 2},      {"a_b", false, 1, 3},  {"a\xC3\xA9" "b", false, 1, 2},
        {"A\\nB", false, 2, 2},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto line = make<Alphabet>(0, 0, c.text, c.bold);
        EXPECT_EQ(line->rows, c.rows);
        EXPECT_EQ(line->letters.size(), c.letters);
        line->destroy();
    }
    auto escaped = make<Alphabet>(0, 0, "A\\nB", false);
    // A backslash followed by n, as two characters, is turned into a real line break before
    // layout, and the stored text has the converted form.
    EXPECT_EQ(escaped->text, "A\nB");
    EXPECT_EQ(escaped->letters[1]->row, 1);
    EXPECT_DOUBLE_EQ(escaped->letters[1]->y, 85);
    escaped->destroy();
}

TEST_F(LetterTest, BlanksAdvanceThePenAndIndentTheNextRow) {
    auto line = make<Alphabet>(10, 20, "a   b  ", false);  // lower case frames are 20 wide
    ASSERT_EQ(line->letters.size(), 2u);
    EXPECT_DOUBLE_EQ(line->letters[0]->x, 10);
    // The pen moves 22 for a normal letter, 20 of width and 2 of gap, and 28 for a blank, so three
    // blanks add 84.
    EXPECT_DOUBLE_EQ(line->letters[1]->x, 10 + 22 + 84);
    // The row width ends with the last letter: the two trailing blanks are left out, which keeps
    // them from affecting the alignment.
    EXPECT_DOUBLE_EQ(line->letters[1]->rowWidth, 22 + 84 + 22);
    line->set_text("a \nb");
    ASSERT_EQ(line->letters.size(), 2u);
    // The blank before the line break is not dropped but carried over, so "b" starts 28 in from
    // the left edge.
    EXPECT_DOUBLE_EQ(line->letters[1]->x, 10 + 28);
    EXPECT_DOUBLE_EQ(line->letters[1]->y, 20 + 85);
    // Bold letters sit on no gap; the apostrophe in normal text is nudged 32 up.
    line->destroy();
    auto bold = make<Alphabet>(0, 0, "ab", true);
    EXPECT_DOUBLE_EQ(bold->letters[1]->x, 30);
    bold->destroy();
    auto quote = make<Alphabet>(0, 0, "'", false);
    EXPECT_DOUBLE_EQ(quote->letters[0]->y, -32);
    quote->destroy();
}

TEST_F(LetterTest, NormalTextWrapsAtTheBlankThatReaches65PercentOfTheWidth) {
    ASSERT_EQ(lumen::LumG::width, 1280);
    // 37 letters of 22 reach 814; one blank more brings the pen to 842, past 832.
    const std::string word(37, 'a');
    auto normal = make<Alphabet>(0, 0, word + " b", false);
    EXPECT_EQ(normal->rows, 2);
    EXPECT_DOUBLE_EQ(normal->letters.back()->x, 0);
    EXPECT_EQ(normal->letters.back()->row, 1);
    normal->destroy();
    // 36 letters reach 792; the blank brings it to 820, short of 832.
    auto shorter = make<Alphabet>(0, 0, std::string(36, 'a') + " b", false);
    EXPECT_EQ(shorter->rows, 1);
    shorter->destroy();
    // Forty bold letters of 30 reach 1200, far past 832, yet the row is not broken: wrapping
    // applies to normal text only.
    auto bold = make<Alphabet>(0, 0, std::string(40, 'a') + " b", true);
    EXPECT_EQ(bold->rows, 1);
    bold->destroy();
    // A word without blanks never wraps.
    auto long_ = make<Alphabet>(0, 0, std::string(80, 'a'), false);
    // The letters reach 80 x 22 = 1760, wider than the screen, because the limit is tested only
    // when a blank comes up.
    EXPECT_EQ(long_->rows, 1);
    long_->destroy();
}

TEST_F(LetterTest, EachRowIsAlignedByItsOwnWidth) {
    auto line = make<Alphabet>(100, 0, "ab\nabcd", true);  // bold 30 wide: rows of 60 and 120
    // Alignment acts on the offset, so that is what is read. The lambda goes through the line each
    // time and sees its current letters.
    auto offsets = [&] {
        std::vector<double> v;
        for (const auto& l : line->letters) v.push_back(l->offset->x);
        return v;
    };
    // The offsets under left alignment are the base for the comparisons, which leaves only the
    // shift in each difference.
    const std::vector<double> left = offsets();
    line->set_alignment(Alignment::CENTERED);
    std::vector<double> centred = offsets();
    // Centring shifts by half the free row width, 60 / 2 for the letters at 0 and 1 and 120 / 2
    // for those from 2 on; right alignment shifts by the whole width.
    EXPECT_DOUBLE_EQ(centred[0] - left[0], 30);
    EXPECT_DOUBLE_EQ(centred[2] - left[2], 60);
    line->setAlignmentFromString("right");
    EXPECT_DOUBLE_EQ(offsets()[0] - left[0], 60);
    EXPECT_DOUBLE_EQ(offsets()[5] - left[5], 120);
    // The name is matched without regard to case or surrounding blanks; a name that is not
    // recognised falls back to left.
    line->setAlignmentFromString(" Centered\t");
    EXPECT_EQ(line->alignment, Alignment::CENTERED);
    line->setAlignmentFromString("middle");
    EXPECT_EQ(line->alignment, Alignment::LEFT);
    EXPECT_EQ(offsets(), left);
    EXPECT_DOUBLE_EQ(line->letters[0]->x, 100);  // positions never change
    // A new text keeps the alignment.
    line->set_alignment(Alignment::RIGHT);
    line->set_text("abc");
    // "abc" is 3 x 30 = 90 wide, and right alignment shifts by all of it.
    EXPECT_DOUBLE_EQ(line->letters[0]->alignOffset, 90);
    line->destroy();
}

TEST_F(LetterTest, ScalingWorksAboutTheTextsPlaceAndKeepsTheAlignment) {
    auto line = make<Alphabet>(100, 50, "ab", true);
    line->set_alignment(Alignment::CENTERED);
    const double before = line->letters[1]->x;
    line->set_scaleX(line->scaleX);  // the same scale changes nothing
    EXPECT_DOUBLE_EQ(line->letters[1]->x, before);
    line->set_scaleX(0.5);
    line->set_scaleY(0.5);
    EXPECT_DOUBLE_EQ(line->letters[0]->x, 100);
    // Only the distance from the line's own x is scaled: 100 + 30 x 0.5 = 115.
    EXPECT_DOUBLE_EQ(line->letters[1]->x, 115);
    EXPECT_DOUBLE_EQ(line->letters[0]->y, 50);
    EXPECT_DOUBLE_EQ(line->letters[1]->scale->x, 0.5);
    EXPECT_DOUBLE_EQ(line->letters[1]->scale->y, 0.5);
    // Centred on x 100 at half size: the row of 60 becomes 30, shifted by 15.
    EXPECT_DOUBLE_EQ(line->letters[0]->alignOffset, 15);
    // Normal letters stay on their baseline after a horizontal scale alone.
    auto normal = make<Alphabet>(0, 0, "a", false);
    normal->set_scaleX(0.5);
    EXPECT_DOUBLE_EQ(normal->letters[0]->offset->y, -60);
    normal->destroy();
    line->destroy();
}

TEST_F(LetterTest, MenuItemsGlideToTheirSlots) {
    auto item = make<Alphabet>(100, 200, "abc", true);
    item->isMenuItem = true;
    item->targetY = 2;
    item->update(1.0 / 60);
    // The slot for targetY 2 lies 40 right and 312 down, that is 20 and 156 for each step. One
    // frame at 60 per second covers 0.16 of the remaining way.
    EXPECT_NEAR(item->x, 100 + 40 * 0.16, 1e-9);
    EXPECT_NEAR(item->y, 200 + 312 * 0.16, 1e-9);
    EXPECT_NEAR(item->letters[0]->x, item->x, 1e-9);  // the letters move with it
    // A long frame must not overshoot: 0.2 s puts the item exactly on its slot.
    item->update(0.2);
    EXPECT_DOUBLE_EQ(item->x, 140);
    EXPECT_DOUBLE_EQ(item->y, 512);
    // With changeX off, x stays at 140 although the slot for targetY 0 would be back at 100.
    item->changeX = false;
    item->targetY = 0;
    item->update(0.2);
    EXPECT_DOUBLE_EQ(item->x, 140);
    EXPECT_DOUBLE_EQ(item->y, 200);
    item->targetY = -1;
    item->snapToPosition();
    EXPECT_DOUBLE_EQ(item->y, 200 - 156);
    // Once the item is no longer a menu item, neither snapping nor updating moves it, even with a
    // new target.
    item->isMenuItem = false;
    item->targetY = 3;
    item->snapToPosition();
    item->update(0.5);
    EXPECT_DOUBLE_EQ(item->y, 200 - 156);
    item->destroy();
}

TEST_F(LetterTest, ANewTextReleasesTheOldLetters) {
    auto line = make<Alphabet>(0, 0, "abc", true);
    // This reference keeps the old letter alive so that it can be examined after the line has let
    // go of it.
    Ref<AlphaCharacter> old = line->letters[0];
    line->set_text("de");
    EXPECT_EQ(line->get_length(), 2);
    EXPECT_FALSE(old->exists);
    line->set_x(300);  // no longer reaches the released letter
    EXPECT_DOUBLE_EQ(old->x, 0);
    line->destroy();
}

TEST_F(LetterTest, ScriptsCreateTextsByNameAndAssignThroughTheSetters) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("Alphabet");
    ASSERT_NE(cls, nullptr);
    const std::vector<Dynamic> args = {Dynamic(5.0), Dynamic(6.0), Dynamic(std::string("hey"))};
    Dynamic line = runtime::Type::createInstance(cls, args);
    // Only x, y and the text were passed, so this shows that bold is the default.
    EXPECT_TRUE(runtime::Reflect::getProperty(line, "bold").toBool());
    EXPECT_EQ(runtime::Reflect::getProperty(line, "letters").arr().items.size(), 3u);
    // setProperty goes through the setter and lays the text out again; setField below bypasses it,
    // leaving the two letters of "a b" in place.
    runtime::Reflect::setProperty(line, "text", Dynamic(std::string("a b")));
    EXPECT_EQ(runtime::Reflect::getProperty(line, "letters").arr().items.size(), 2u);
    // A plain field write stores the text alone.
    runtime::Reflect::setField(line, "text", Dynamic(std::string("abcdef")));
    EXPECT_EQ(runtime::Reflect::getProperty(line, "letters").arr().items.size(), 2u);
    const runtime::EnumInfo* alignment = runtime::Type::resolveEnum("Alignment");
    ASSERT_NE(alignment, nullptr);
    runtime::Reflect::setProperty(line, "alignment", runtime::Type::createEnum(alignment, "RIGHT"));
    // The index follows the order in which the enum's values are declared, and scripts see it, so
    // reordering them would change results.
    EXPECT_EQ(runtime::Reflect::getProperty(line, "alignment").enumData().index, 2);
    EXPECT_EQ(runtime::Reflect::getProperty(line, "alignment").toString(), "Alignment.RIGHT");
    const std::vector<Dynamic> word = {Dynamic(std::string("center"))};
    runtime::Reflect::callMethod(line, "setAlignmentFromString", word);
    EXPECT_EQ(runtime::Reflect::getProperty(line, "alignment").enumData().index, 1);
    EXPECT_DOUBLE_EQ(runtime::Reflect::getProperty(runtime::Dynamic::classValue(cls), "Y_PER_ROW").toFloat(), 85);
    runtime::Reflect::callMethod(line, "destroy", {});
}

// A script's megabyte of text is laid out letter by letter in the engine, one script step
// however long it takes: each character and each letter made count against the script's
// budget, so the layout ends with the budget's error. Before, it ran for minutes.
TEST_F(LetterTest, LongTextsFromAScriptStopWithItsBudget) {
    const std::string letters(1 << 20, 'a');
    std::string unknown;
    // Two bytes each make this text as long in bytes as the other, but with 524288 characters that
    // produce no letter. It proves that characters are charged too, not just the letters made.
    for (int i = 0; i < (1 << 19); ++i) unknown += "\xC3\xA9";
    // The text is held by reference, which spares copying a megabyte and lets the trace below tell
    // the cases apart by address.
    const struct {
        const char* cls;
        const std::string& text;
    } cases[] = {
        {"Alphabet", letters},
        {"Alphabet", unknown},
        {"TypedAlphabet", letters},
        {"TypedAlphabet", unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + (&c.text == &letters ? " of letters" : " of unknown characters"));
        // The empty line is created before the budget begins, so only the set_text call is
        // charged.
        const Dynamic line = runtime::Type::createInstance(runtime::Type::resolveClass(c.cls), {});
        ASSERT_NE(line.as<Alphabet>(), nullptr);
        std::string error;
        {
            // The budget holds as long as this object lives; the inner block ends it before the
            // checks and the clean-up.
            const runtime::ScriptBudget::Call call({.work = 200'000});
            try {
                const Dynamic args[] = {Dynamic(c.text)};
                runtime::Reflect::callMethod(line, "set_text", args);
            } catch (const runtime::Exception& e) {
                error = e.what();
            }
        }
        // If nothing were thrown, the error would still be empty and fail here.
        EXPECT_EQ(error, runtime::ScriptBudget::kWorkText);
        // Fewer than 1000 letters use up 200000 units, so making a letter costs far more than
        // reading a character.
        EXPECT_LT(line.as<Alphabet>()->letters.size(), 1000u);
        // A line whose layout was cut off midway must still be fit to be destroyed.
        line.as<Alphabet>()->destroy();
    }
    // Outside a script nothing is counted.
    auto line = make<Alphabet>(0, 0, std::string(300, 'a'), false);
    EXPECT_EQ(line->letters.size(), 300u);
    line->destroy();
}
