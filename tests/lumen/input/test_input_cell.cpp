// The input cell: press, release, update and reset move the state as a key, button or
// touch point is seen step by step.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lumen/input/LumInput.hpp"

namespace {

using lumen::LumInput;
using S = lumen::LumInputStatus;

// The operations are played from left to right on a fresh cell; current and last are the values
// expected after the final one.
struct Case {
    const char* what;
    std::vector<char> ops;  // p press, r release, e up event, u update, x reset
    int current;
    int last;
};

class CellRuns : public ::testing::TestWithParam<Case> {};

TEST_P(CellRuns, EndInTheExpectedState) {
    const Case& c = GetParam();
    // The id 7 differs from the state values, so the ID check at the end shows that no operation
    // overwrites it.
    LumInput cell(7);
    for (char op : c.ops) {
        switch (op) {
            case 'p': cell.press(); break;
            case 'r': cell.release(); break;
            // Unlike release, which takes effect at once, the up event waits if the cell's down
            // has not yet been through an update. After {'p', 'e'} the cell is still JUST_PRESSED;
            // after {'p', 'r'} it is already JUST_RELEASED.
            case 'e': cell.releaseFromEvent(); break;
            case 'u': cell.update(); break;
            case 'x': cell.reset(); break;
        }
    }
    EXPECT_EQ(cell.current, c.current) << c.what;
    // last decides when an update moves a just state on. After 'p' it is still RELEASED, so the
    // first 'u' keeps JUST_PRESSED and copies it to last. The second 'u' finds both equal and
    // demotes the cell to PRESSED.
    EXPECT_EQ(cell.last, c.last) << c.what;
    EXPECT_EQ(cell.ID, 7);
}

// Press and release save the old state in last before changing current, which gives pairs such as
// PRESSED with JUST_PRESSED after 'p', 'p'. In the second short click, the new press must not be
// swallowed by the waiting up: the cell ends JUST_PRESSED again, not PRESSED. A reset or a direct
// release must drop the waiting up, or it would act on a later step.
INSTANTIATE_TEST_SUITE_P(
    Input, CellRuns,
    ::testing::Values(Case{"fresh", {}, S::RELEASED, S::RELEASED},
                      Case{"pressed", {'p'}, S::JUST_PRESSED, S::RELEASED},
                      Case{"first step keeps just pressed", {'p', 'u'}, S::JUST_PRESSED, S::JUST_PRESSED},
                      Case{"second step demotes", {'p', 'u', 'u'}, S::PRESSED, S::PRESSED},
                      Case{"repeated down in one frame", {'p', 'p'}, S::PRESSED, S::JUST_PRESSED},
                      Case{"repeated down, then a step", {'p', 'p', 'u'}, S::PRESSED, S::PRESSED},
                      Case{"tap inside one step", {'p', 'r'}, S::JUST_RELEASED, S::JUST_PRESSED},
                      Case{"tap, one step", {'p', 'r', 'u'}, S::JUST_RELEASED, S::JUST_RELEASED},
                      Case{"tap, two steps", {'p', 'r', 'u', 'u'}, S::RELEASED, S::RELEASED},
                      Case{"release when released", {'r'}, S::RELEASED, S::RELEASED},
                      Case{"release when just released", {'p', 'u', 'u', 'r', 'r'}, S::RELEASED, S::JUST_RELEASED},
                      Case{"press when just released", {'p', 'u', 'u', 'r', 'p'}, S::JUST_PRESSED, S::JUST_RELEASED},
                      Case{"reset when held", {'p', 'u', 'u', 'x'}, S::RELEASED, S::RELEASED},
                      Case{"reset, then a step", {'p', 'u', 'u', 'x', 'u'}, S::RELEASED, S::RELEASED},
                      // An up event in the step of its down waits for the step after.
                      Case{"short click inside one step", {'p', 'e'}, S::JUST_PRESSED, S::RELEASED},
                      Case{"short click, one step", {'p', 'e', 'u'}, S::JUST_PRESSED, S::JUST_PRESSED},
                      Case{"short click, two steps", {'p', 'e', 'u', 'u'}, S::JUST_RELEASED, S::JUST_RELEASED},
                      Case{"short click, three steps", {'p', 'e', 'u', 'u', 'u'}, S::RELEASED, S::RELEASED},
                      Case{"short click, then a second", {'p', 'e', 'u', 'p', 'e', 'u'}, S::JUST_PRESSED, S::JUST_PRESSED},
                      Case{"up event of a held button", {'p', 'u', 'e'}, S::JUST_RELEASED, S::JUST_PRESSED},
                      Case{"up event when released", {'e', 'u'}, S::RELEASED, S::RELEASED},
                      Case{"reset drops a waiting up", {'p', 'e', 'x', 'u', 'u'}, S::RELEASED, S::RELEASED},
                      Case{"release drops a waiting up", {'p', 'e', 'u', 'r', 'u', 'u'}, S::RELEASED, S::RELEASED}),
    [](const auto& info) {
        // Test names may hold just letters, digits and underscores, so "tap, one step" becomes
        // tap__one_step. Descriptions must stay distinct after this. The cast is needed because
        // isalnum is undefined for negative char values.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(InputCell, QueriesCountJustStatesWithTheirKind) {
    LumInput cell;
    EXPECT_TRUE(cell.get_released());
    EXPECT_FALSE(cell.get_pressed() || cell.get_justPressed() || cell.get_justReleased());
    EXPECT_TRUE(cell.hasState(S::RELEASED));

    // A just state also answers to its lasting one, but not the other way round: JUST_PRESSED
    // counts as PRESSED, while PRESSED does not count as JUST_PRESSED.
    const int states[] = {S::JUST_RELEASED, S::RELEASED, S::PRESSED, S::JUST_PRESSED};
    // expected[current][asked]
    const bool expected[4][4] = {{true, true, false, false},
                                 {false, true, false, false},
                                 {false, false, true, false},
                                 {false, false, true, true}};
    for (int i = 0; i < 4; ++i) {
        // Written directly, so that hasState is tested without relying on press or update.
        cell.current = states[i];
        for (int j = 0; j < 4; ++j) EXPECT_EQ(cell.hasState(states[j]), expected[i][j]) << i << "," << j;
        // Values just outside the four states match nothing.
        EXPECT_FALSE(cell.hasState(3));
        EXPECT_FALSE(cell.hasState(-2));
    }
}

TEST(InputCell, AJustPressedWriteFromAReplayLastsOneMoreStep) {
    LumInput cell;
    cell.current = S::PRESSED;
    // With last at PRESSED, the first update sees a state it has not met before and keeps it,
    // moving last up to JUST_PRESSED. The second update then demotes it as after a real press.
    cell.last = S::PRESSED;
    cell.current = S::JUST_PRESSED;  // as playback writes it
    cell.update();
    EXPECT_EQ(cell.current, S::JUST_PRESSED);
    EXPECT_EQ(cell.last, S::JUST_PRESSED);
    cell.update();
    EXPECT_EQ(cell.current, S::PRESSED);
}

TEST(InputCell, DroppingAReferenceNeitherReleasesTheKeyNorLeaksTheCell) {
    runtime::Ref<LumInput> cell = runtime::make<LumInput>(1);
    cell->press();
    {
        // The count rises to 2 here and to 5 with the three copies in the vector. All four extra
        // references are gone at the end of the block, and none of them may release the key on its
        // way out.
        runtime::Ref<LumInput> other = cell;
        std::vector<runtime::Ref<LumInput>> many(3, cell);
    }
    EXPECT_EQ(cell->current, S::JUST_PRESSED);
    EXPECT_EQ(cell->refCount(), 1);
}

}  // namespace
