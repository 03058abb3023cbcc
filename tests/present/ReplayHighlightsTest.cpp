// The in-half highlights' slot rules: goal highlights in front, the oldest other giving way, a seventh
// goal recycling the oldest goal, other highlights ignored once six goals are kept; and the cycle.
#include "present/ReplayHighlights.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Saves a run of highlights ('G' goal, 'O' other) and describes the slots as buffer numbers, with K, N
// and the current index: "K2 N1 C1 [0 3 1]".
std::string Describe(const char* saves, std::vector<int>* returned = nullptr) {
    CReplayHighlights h;
    for (const char* c = saves; *c; ++c) {
        const int slot = h.Reserve(*c == 'G');
        if (returned)
            returned->push_back(slot);
    }
    std::string out = "K" + std::to_string(h.Kept()) + " N" + std::to_string(h.Others()) + " C" +
                      std::to_string(h.Current()) + " [";
    for (int i = 0; i < h.Count(); ++i) {
        out += i ? " " : "";
        out += std::to_string(h.BufferOf(i));
    }
    return out + "]";
}

TEST(ReplayHighlights, SlotRulesKeepGoalsInFrontOldestFirst) {
    struct Case {
        const char* saves;
        const char* slots;
    } cases[] = {
        {"", "K0 N0 C-1 []"},
        {"O", "K0 N1 C0 [0]"},
        {"OOG", "K1 N2 C0 [2 0 1]"},
        {"OGOG", "K2 N2 C1 [1 3 0 2]"},
        // Six others: a seventh replaces the oldest and becomes the last.
        {"OOOOOOO", "K0 N6 C5 [1 2 3 4 5 0]"},
        // Full: a goal takes the oldest other's buffer where it stands, and K grows.
        {"OOOOOOG", "K1 N5 C0 [0 1 2 3 4 5]"},
        {"GGOOOOG", "K3 N3 C2 [0 1 2 3 4 5]"},
        // Six goals: others are ignored, a seventh goal recycles slot 0's buffer as the newest.
        {"GGGGGG", "K6 N0 C5 [0 1 2 3 4 5]"},
        {"GGGGGGO", "K6 N0 C5 [0 1 2 3 4 5]"},
        {"GGGGGGG", "K6 N0 C5 [1 2 3 4 5 0]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(c.saves), c.slots) << c.saves;
    std::vector<int> slots;
    Describe("GGGGGGO", &slots);
    EXPECT_EQ(slots.back(), -1) << "an other highlight is ignored with six goals kept";
}

TEST(ReplayHighlights, NextCyclesThroughTheKeptHighlights) {
    CReplayHighlights h;
    EXPECT_EQ(h.Next(), -1) << "none kept";
    h.Reserve(true);
    h.Reserve(false);
    h.Reserve(false);
    h.SetCurrent(-1);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i)
        seen.push_back(h.Next());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1}));
    h.Reset();
    EXPECT_EQ(h.Count(), 0);
    EXPECT_EQ(h.Current(), -1);
}

// Reset clears every buffer written through a slot or the live copy, also after the slots were reordered
// (a buffer written as one slot sits at another by then); a second reset finds them all still zero.
TEST(ReplayHighlights, ResetClearsEveryWrittenBuffer) {
    CReplayHighlights h;
    auto allZero = [&h] {
        for (int i = 0; i <= CReplayHighlights::kSlots; ++i) {
            const uint8_t* b = i < CReplayHighlights::kSlots ? h.Slot(i) : h.Live();
            for (int k = 0; k < HighlightLayout::kSize; ++k)
                if (b[k] != 0)
                    return false;
        }
        return true;
    };
    for (int round = 0; round < 2; ++round) {
        for (const char c : std::string("OOGOGG")) {
            const int slot = h.Reserve(c == 'G');
            ASSERT_GE(slot, 0);
            h.Slot(slot)[0] = 1;
            h.Slot(slot)[HighlightLayout::kSize - 1] = 2;
        }
        h.Reserve(true);  // a seventh highlight, a goal
        h.Live()[HighlightLayout::kRing] = 3;
        h.Reset();
        EXPECT_TRUE(allZero()) << round;
        h.Reset();
        EXPECT_TRUE(allZero()) << round;
    }
}

TEST(ReplayHighlights, NamesAreCutToFifteenBytesAndPadded) {
    uint8_t field[16];
    std::memset(field, 0xAA, sizeof field);
    HighlightBytes::PutName(field, "Abcdefghijklmnopqrst");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(field)), "Abcdefghijklmno");
    EXPECT_EQ(field[15], 0);
    HighlightBytes::PutName(field, nullptr);
    for (uint8_t b : field)
        EXPECT_EQ(b, 0);
}

} // namespace
