// Hidden input sequences: completion, mismatch restarts, zeros and the code without a sequence.
#include "app/input/CheatCode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Feeds values after a clean start: flags cleared and every sequence at its start.
void Feed(const std::vector<unsigned short>& values) {
    for (unsigned short v : values)
        CheatInput(v);
}
void Restart() {
    CheatInput(9); // matches no first value: every position back to 0
    CheatInitialize();
}
} // namespace

TEST(CheatCode, SequencesSetTheirFlags) {
    struct Case {
        std::vector<unsigned short> inputs;
        bool flags[3];
    } cases[] = {
        {{3, 5, 1, 7}, {true, false, false}},
        {{5, 3, 7, 4}, {false, true, false}},
        {{7, 4, 3, 5}, {false, false, true}},
        {{3, 5, 1, 7, 2}, {false, false, false}},   // a further value clears it again
        {{3, 5, 3, 1, 7}, {false, false, false}},   // the mismatching 3 is not a new start
        {{3, 5, 0, 1, 0, 7}, {true, false, false}}, // zeros neither advance nor reset
        {{3, 5, 1, 7, 0, 0, 0, 0, 0, 0}, {true, false, false}},
        {{3, 5, 1, 7, 0, 0, 0, 0, 0, 0, 4}, {false, false, false}},
        {{3, 5, 1, 7, 5, 3, 7, 4}, {false, true, false}},
    };
    for (const Case& c : cases) {
        Restart();
        Feed(c.inputs);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(TestCheat(static_cast<CheatCode>(i)), c.flags[i])
                << "case of " << c.inputs.size() << " code " << i;
    }
}

TEST(CheatCode, CodeThreeHasNoSequence) {
    Restart();
    CheatEnable(CHEAT_CODE_3);
    EXPECT_TRUE(TestCheat(CHEAT_CODE_3));
    Feed({3, 5, 1, 7, 2, 0, 9});
    EXPECT_TRUE(TestCheat(CHEAT_CODE_3));
    CheatDisable(CHEAT_CODE_3);
    EXPECT_FALSE(TestCheat(CHEAT_CODE_3));
    CheatEnable(CHEAT_CODE_0);
    CheatInitialize();
    EXPECT_FALSE(TestCheat(CHEAT_CODE_0));
}
