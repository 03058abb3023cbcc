// The places of the shirt numbers beside their marks: the first clear side in the order given, else the
// first clear corner, clear of the other marks, the obstacles, the numbers placed before, the pitch's
// edges and the lines and circle painted on it; the least covered place where none is clear. And the
// marks that would overlap, spread apart.
#include "menus/MarkNumbers.h"
#include "tests/support/Contract.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using MarkNumbers::Box;

struct Mark {
    int x, y;
};

MarkNumbers::Layout MakeLayout(const std::vector<Mark>& marks, Box inside) {
    MarkNumbers::Layout l;
    l.inside = inside;
    for (const Mark& m : marks) {
        l.centre[l.count][0] = m.x;
        l.centre[l.count][1] = m.y;
        l.size[l.count][0] = 12;
        l.size[l.count][1] = 18;
        ++l.count;
    }
    return l;
}

} // namespace

TEST(MarkNumbers, EachNumberTakesTheFirstClearSideOfItsMark) {
    constexpr Box kPitch{0, 0, 300, 300};
    const MarkNumbers::Side kRightFirst[4] = {MarkNumbers::kRight, MarkNumbers::kLeft, MarkNumbers::kBelow,
                                              MarkNumbers::kAbove};
    const MarkNumbers::Side kBelowFirst[4] = {MarkNumbers::kBelow, MarkNumbers::kAbove, MarkNumbers::kRight,
                                              MarkNumbers::kLeft};
    // Marks 27 pixels across (half 13); a number 3 pixels from its own mark and 4 from any other.
    const struct {
        const char* what;
        std::vector<Mark> marks;
        const MarkNumbers::Side* order;
        std::vector<Box> obstacles;
        int mark; // the mark whose number is checked
        Box box;
        std::vector<Box> markings = {};
        MarkNumbers::Circle circle = {};
    } cases[] = {
        {"alone, to the right", {{150, 150}}, kRightFirst, {}, 0, {166, 141, 12, 18}},
        {"at the right line, to the left", {{290, 150}}, kRightFirst, {}, 0, {262, 141, 12, 18}},
        {"a neighbour to the right: to the left", {{150, 150}, {185, 150}}, kRightFirst, {}, 0, {122, 141, 12, 18}},
        {"the neighbour itself: to the right", {{150, 150}, {185, 150}}, kRightFirst, {}, 1, {201, 141, 12, 18}},
        {"neighbours both sides: below", {{150, 150}, {185, 150}, {115, 150}}, kRightFirst, {}, 0, {144, 166, 12, 18}},
        {"below first: below", {{150, 150}}, kBelowFirst, {}, 0, {144, 166, 12, 18}},
        {"below first, at the bottom line: above", {{150, 290}}, kBelowFirst, {}, 0, {144, 256, 12, 18}},
        {"below first, a mark underneath: above", {{150, 150}, {150, 180}}, kBelowFirst, {}, 0, {144, 116, 12, 18}},
        {"an obstacle to the right: to the left", {{150, 150}}, kRightFirst, {{160, 140, 20, 20}}, 0, {122, 141, 12, 18}},
        {"a painted line to the right: to the left", {{150, 150}}, kRightFirst, {}, 0, {122, 141, 12, 18},
         {{170, 60, 3, 180}}},
        {"the circle's line to the right: to the left", {{150, 150}}, kRightFirst, {}, 0, {122, 141, 12, 18}, {},
         {190, 150, 24, 3}},
        {"lines through every side: the first clear corner", {{150, 150}}, kRightFirst, {}, 0, {161, 121, 12, 18},
         {{0, 149, 300, 3}, {149, 0, 3, 300}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MarkNumbers::Layout l = MakeLayout(c.marks, kPitch);
        for (int i = 0; i < 4; ++i)
            l.order[i] = c.order[i];
        for (const Box& o : c.obstacles)
            l.obstacles[l.obstacleCount++] = o;
        for (const Box& m : c.markings)
            l.markings[l.markingCount++] = m;
        l.circle = c.circle;
        Box out[MarkNumbers::kMaxMarks];
        MarkNumbers::Place(l, out);
        const Box& b = out[c.mark];
        EXPECT_EQ(b.x, c.box.x);
        EXPECT_EQ(b.y, c.box.y);
        EXPECT_EQ(b.w, c.box.w);
        EXPECT_EQ(b.h, c.box.h);
    }
}

// A number keeps off the numbers placed before it: with tiny marks, the second mark's number would
// lie on the first one's, so it goes to the other side.
TEST(MarkNumbers, ALaterNumberKeepsOffTheEarlierOnes) {
    MarkNumbers::Layout l = MakeLayout({{100, 100}, {100, 112}}, Box{0, 0, 300, 300});
    l.markHalf = 2;
    l.ownGap = 0;
    l.gap = 0;
    Box out[MarkNumbers::kMaxMarks];
    MarkNumbers::Place(l, out);
    EXPECT_EQ(out[0].x, 102) << "the first to the right";
    EXPECT_EQ(out[1].x, 86) << "the second to the left";
}

// Where every side is covered, the side that covers least: here the right one, which only leaves the
// pitch by three columns, while the other three lie on marks.
TEST(MarkNumbers, WithNoClearSideTheLeastCoveredWins) {
    MarkNumbers::Layout l = MakeLayout({{150, 150}, {120, 150}, {150, 180}, {150, 120}}, Box{100, 100, 75, 100});
    Box out[MarkNumbers::kMaxMarks];
    MarkNumbers::Place(l, out);
    EXPECT_EQ(out[0].x, 166);
    EXPECT_EQ(out[0].y, 141);
}

// Marks closer than a mark's width (27 pixels here) go apart along the axis they lie further apart on,
// each by half the shortfall, until every two are clear; a mark clear of the others stays.
TEST(MarkNumbers, MarksThatWouldOverlapAreSpreadApart) {
    const struct {
        const char* what;
        std::vector<Mark> marks, want; // want: empty where only the distances are checked
    } cases[] = {
        {"one cell apart down a column", {{100, 100}, {100, 120}}, {{100, 97}, {100, 124}}},
        {"side by side", {{100, 100}, {120, 100}}, {{97, 100}, {124, 100}}},
        {"diagonal neighbours go across", {{100, 100}, {115, 110}}, {{95, 100}, {121, 110}}},
        {"on one place: down the pitch", {{100, 100}, {100, 100}}, {{100, 87}, {100, 114}}},
        {"already clear", {{100, 100}, {100, 127}, {200, 200}}, {{100, 100}, {100, 127}, {200, 200}}},
        {"three down a column, a clear one beside", {{100, 100}, {100, 118}, {100, 136}, {160, 118}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MarkNumbers::Layout l = MakeLayout(c.marks, Box{0, 0, 300, 300});
        MarkNumbers::Spread(l);
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(l.centre[i][0], c.want[i].x) << i;
            EXPECT_EQ(l.centre[i][1], c.want[i].y) << i;
        }
        for (int i = 0; i < l.count; ++i)
            for (int j = i + 1; j < l.count; ++j) {
                const int dx = l.centre[j][0] - l.centre[i][0], dy = l.centre[j][1] - l.centre[i][1];
                EXPECT_GE(dx * dx + dy * dy, 27 * 27) << "marks " << i << " and " << j << " still touch";
            }
        if (c.want.empty()) {
            EXPECT_EQ(l.centre[3][0], 160) << "the clear mark moved";
            EXPECT_EQ(l.centre[3][1], 118) << "the clear mark moved";
        }
    }
}

TEST(MarkNumbers, MoreMarksThanTheLayoutHoldsAreRefused) {
    MarkNumbers::Layout l;
    l.count = MarkNumbers::kMaxMarks + 1;
    Box out[MarkNumbers::kMaxMarks + 1] = {};
    EXPECT_BROKEN_CONTRACT("mark count out of range", MarkNumbers::Place(l, out));
    EXPECT_EQ(out[0].w, 0) << "nothing placed";
}
