// What the credits screen reads: the mods list (every line, a one-line list too; blank lines
// name no mod; paths that would leave mods/ refused), the mods' credits files, the colour text.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "game/LetterFixture.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/text/LumText.hpp"
#include "runtime/MemoryAccount.hpp"
#include "source/AlphaCharacter.hpp"
#include "source/Alphabet.hpp"
#include "source/CreditsState.hpp"

using lumen::LumG;
namespace fs = std::filesystem;

namespace {

class CreditsData : public alphabet_test::LetterTest {
protected:
    void file(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path().empty() ? fs::path(".") : fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    CreditsState* open() {
        LumG::switchState(runtime::make<CreditsState>().get());
        engineStep();
        return current<CreditsState>();
    }
    static std::string names(const CreditsState& s) {
        std::string out;
        for (const auto& row : s.creditsStuff) out += row[0] + "/";
        return out;
    }
};

const std::string kBuiltIn = [] {
    std::string out;
    for (const auto& row : CreditsState::builtInRows()) out += row[0] + "/";
    return out;
}();

TEST_F(CreditsData, WithoutModsOnlyTheGamesOwnRows) {
    CreditsState* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(names(*s), kBuiltIn);
    EXPECT_EQ(s->curSelected, 1);
    EXPECT_EQ(s->intendedColor, int32_t(0xFF5C9BE0));
    EXPECT_EQ(s->bg->color & 0xFFFFFF, 0x5C9BE0);  // at once, no tween
    EXPECT_FALSE(s->colorTween);
}

TEST_F(CreditsData, ModsListLinesDecideWhichModsAreRead) {
    const std::string person = "::i::d::https://x.example/p::112233";
    const struct {
        const char* list;
        bool images;      // a mod folder "Images" exists
        const char* want;  // the rows before the game's own
        const char* warning;
    } cases[] = {
        {"beta|0", false, "Own//", nullptr},                    // a one-line list is honoured too
        {"beta|1\n\nzeta|1", false, "Beta//Own//", nullptr},   // a blank line does not hide the mods folder's own file
        {"zeta|1\nbeta|1", false, "Beta//Own//", nullptr},     // a missing folder adds nothing
        {"../beta|1\nbeta|0", false, "Own//", "../beta"},      // refused: it would leave mods/
        {"Images|1\nbeta|0", true, "Img//Own//", nullptr},     // a reserved name in the list, read in folder order
    };
    for (const auto& c : cases) {
        fs::remove_all("mods/beta");
        fs::remove_all("mods/Images");
        file("mods/beta/data/credits.txt", "Beta" + person);
        if (c.images) file("mods/Images/data/credits.txt", "Img" + person);
        file("mods/data/credits.txt", "Own" + person);
        file("modsList.txt", c.list);
        traces.clear();
        CreditsState* s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(names(*s), c.want + kBuiltIn) << c.list;
        if (c.warning) { EXPECT_TRUE(traced(c.warning)) << c.list; }
    }
}

TEST_F(CreditsData, CreditsFileRowsCarryTheirFolderAndLineBreaks) {
    file("mods/beta/data/credits.txt", "Title\nA::a::one\\ntwo::https://a.example::FF0000\nShort::s\nFour::f::Says hi::x\n\n"
                                       "B::b::d::l::0x80FF0000::extra\r\nlast");
    CreditsState* s = open();
    ASSERT_NE(s, nullptr);
    const auto& rows = s->creditsStuff;
    ASSERT_GE(rows.size(), 8u);
    EXPECT_EQ(rows[0], (CreditsState::Row{"Title"}));
    EXPECT_EQ(rows[1], (CreditsState::Row{"A", "a", "one\ntwo", "https://a.example", "FF0000", "beta"}));
    // Two to four fields: a person all the same, without the folder field.
    EXPECT_EQ(rows[2], (CreditsState::Row{"Short", "s"}));
    EXPECT_EQ(rows[3], (CreditsState::Row{"Four", "f", "Says hi", "x"}));
    EXPECT_EQ(rows[4], (CreditsState::Row{""}));
    EXPECT_EQ(rows[5], (CreditsState::Row{"B", "b", "d", "l", "0x80FF0000", "extra\r", "beta"}));
    EXPECT_EQ(rows[6], (CreditsState::Row{"last"}));
    EXPECT_EQ(rows[7], (CreditsState::Row{""}));  // the spacer after the file
    EXPECT_FALSE(traced("credits line skipped"));
    EXPECT_EQ(s->iconArray.size(), 4u + 7u);
}

TEST_F(CreditsData, PeopleWithFewerFieldsAreSelectableWithoutWhatTheyLeaveOut) {
    file("mods/beta/data/credits.txt", "A::a::About A::https://a.example::FF0000\nShort::s\nFour::f::Says hi::x");
    CreditsState* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->curSelected, 0);
    EXPECT_FALSE(s->unselectableCheck(1));
    EXPECT_FALSE(s->unselectableCheck(2));
    EXPECT_EQ(s->grpOptions->members.size(), s->creditsStuff.size());
    EXPECT_FALSE(s->grpOptions->members[1]->bold);

    const struct {
        int32_t step;
        int32_t row;
        const char* description;
    } moves[] = {{1, 1, ""}, {1, 2, "Says hi"}, {-1, 1, ""}};
    for (const auto& m : moves) {
        s->changeSelection(m.step);
        EXPECT_EQ(s->curSelected, m.row);
        EXPECT_EQ(s->descText->text, m.description) << m.row;
        // Without a colour field the colour reads as colour text without digits.
        EXPECT_EQ(s->intendedColor, int32_t(0x000000FF)) << m.row;
    }
}

TEST_F(CreditsData, EnteringPlaysTheScrollSoundOnceAndFieldsAreReachableByName) {
    ASSERT_TRUE(soundtest::writeTone("mods/sounds/scrollMenu.ogg", 440, 0.1));
    PlayerSettings::init();
    CreditsState* s = open();
    ASSERT_NE(s, nullptr);
    int scrolls = 0;
    for (const auto& sound : LumG::sound->get_list()->members)
        if (sound && sound->get_volume() == 0.4) ++scrolls;
    EXPECT_EQ(scrolls, 1);

    const runtime::Dynamic self = runtime::Dynamic::instance(s);
    EXPECT_EQ(runtime::Reflect::getProperty(self, "curSelected").toInt(), 1);
    EXPECT_EQ(runtime::Reflect::getProperty(self, "creditsStuff").arr().length(), 9);
    EXPECT_DOUBLE_EQ(runtime::Reflect::getProperty(self, "offsetThing").toFloat(), -75);
    EXPECT_EQ(runtime::Reflect::getProperty(self, "controls").object(), PlayerSettings::player1->controls.get());
    EXPECT_EQ(runtime::Reflect::getProperty(self, "curStep").toInt(), 0);
    runtime::Reflect::setProperty(self, "quitting", runtime::Dynamic(true));
    EXPECT_TRUE(s->quitting);
    EXPECT_TRUE(runtime::Type::resolveClass("CreditsState"));
    EXPECT_TRUE(runtime::Type::resolveClass("MusicBeatSubstate"));
    EXPECT_TRUE(runtime::Type::resolveClass("CustomFadeTransition"));
    EXPECT_TRUE(runtime::Type::resolveClass("LoadingState"));
    EXPECT_TRUE(runtime::Type::resolveClass("AttachedText"));
}

TEST_F(CreditsData, ColourTextReadsAsTheScreenUsesIt) {
    CreditsState* s = open();
    ASSERT_NE(s, nullptr);
    const struct {
        const char* text;
        uint32_t want;
    } cases[] = {
        {"FF0000", 0xFFFF0000}, {"0x80112233", 0x80112233}, {"0x112233", 0x00112233}, {"zz", 0x000000FF},
        {"0x", 0},              {"0xFFFFFFFFFF", 0xFFFFFFFF}, {"00FF00\r", 0xFF00FF00}, {"", 0x000000FF},
    };
    for (const auto& c : cases) {
        s->creditsStuff = {{"P", "i", "d", "l", c.text}};
        s->curSelected = 0;
        EXPECT_EQ(uint32_t(s->getCurrentBGColor()), c.want) << c.text;
    }
}

// A row whose name has 100,000 letters: the screen opens with the first letters of it drawn and
// says what it left out; the rows after it are there as ever.
TEST_F(CreditsData, AHugeNameOpensTheScreenWithItsLettersBounded) {
    file("mods/data/credits.txt", std::string(100000, 'A') + "::a::About A\nNext::n::About next");
    CreditsState* s = open();
    ASSERT_NE(s, nullptr);
    const Alphabet* huge = nullptr;
    bool next = false;
    for (const auto& line : s->grpOptions->members) {
        if (line && line->text.size() == 100000) huge = line.get();
        if (line && line->text == "Next") next = true;
    }
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->letters.size(), 4096u);
    EXPECT_TRUE(traced("letters; the rest is not drawn"));
    EXPECT_TRUE(next);
    engineStep();
    EXPECT_EQ(current<CreditsState>(), s);
}

// Rows of many long names, each under the cap of one text: the letters of all the rows
// together stop at the screen's bound, said once; the letters share their frames (what the
// account holds for frames does not grow with the letters), and the screen goes on.
TEST_F(CreditsData, ManyLongRowsDrawABoundedNumberOfLettersThatShareTheirFrames) {
    std::string text;
    for (int row = 0; row < 30; ++row) text += std::string(4000, char('a' + row % 20)) + "::a::About\n";
    file("mods/data/credits.txt", text);
    const int64_t framesBefore = runtime::MemoryAccount::held(runtime::MemoryAccount::Kind::Frames);
    CreditsState* s = open();
    ASSERT_NE(s, nullptr);
    size_t letters = 0, rows = 0;
    for (const auto& line : s->grpOptions->members)
        if (line) {
            letters += line->letters.size();
            ++rows;
        }
    EXPECT_GE(rows, 30u);
    EXPECT_LE(AlphaCharacter::live(), 100000u);
    EXPECT_GE(letters, 96000u);  // every row before the bound drawn in full
    EXPECT_LT(letters, 30u * 4000u);
    EXPECT_EQ(std::count_if(traces.begin(), traces.end(),
                            [](const std::string& t) { return t.find("letters are shown at once") != std::string::npos; }),
              1);
    // The atlas's frames and the few lists of them, not one list a letter.
    EXPECT_LT(runtime::MemoryAccount::held(runtime::MemoryAccount::Kind::Frames) - framesBefore, int64_t(1) << 20);
    engineStep();
    EXPECT_EQ(current<CreditsState>(), s);
}

}  // namespace
