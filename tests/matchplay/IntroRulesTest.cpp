// The walk-out's intro rules: the windows each step opens, the cards of an intro window, the versus
// panel's name scroll and the line-up card's substitutes column.
#include "app/states/IntroRules.h"
#include "data/DataBaseRecords.h"
#include "match/Team.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using MatchIntro::Card;

TEST(IntroRules, EachStepOpensItsWindowAndAChangeOfStepClosesIt) {
    struct Case {
        int step, kind;
    };
    const Case cases[] = {{36, 2}, {40, 2}, {33, 3}, {11, 1}, {15, 1}, {34, 1}, {35, 1},
                          {16, -1}, {28, -1}, {41, -1}, {-1, -1}, {42, -1}, {1000, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(MatchIntro::WindowKind(c.step), c.kind) << c.step;

    // Step 36 at timer 100: 720 units, the caption first; the window stays while the step does.
    MatchIntro::Window w;
    MatchIntro::Advance(w, 36, 100);
    EXPECT_EQ(w.start, 100);
    EXPECT_EQ(w.end, 820);
    MatchIntro::Advance(w, 36, 500);
    EXPECT_EQ(w.start, 100) << "an open window is not opened again";
    // Step 33: the featured players' 270 units.
    MatchIntro::Advance(w, 33, 900);
    EXPECT_EQ(w.start, 900);
    EXPECT_EQ(w.end, 1170);
    EXPECT_EQ(MatchIntro::At(w, 1000).card, Card::Featured);
    // A step that only closes the window, and a value outside the walk-out's steps, leave none.
    for (int step : {13, 99}) {
        MatchIntro::Advance(w, step, 1200);
        EXPECT_EQ(w.start, -1) << step;
        EXPECT_EQ(MatchIntro::At(w, 1200).card, Card::None) << step;
    }
}

// The caption names each of the sixteen grounds; a stadium outside them (the random stadium's 16, a
// negative or a far one) names the last, its name and place line one ground, never read past the table.
TEST(IntroRules, TheCaptionNamesEachGroundAndAnyOtherStadiumTheLast) {
    struct Case {
        int stadium, caption, text;
    };
    const Case cases[] = {{0, 0, 32},     {12, 12, 44},   {13, 13, 2278}, {15, 15, 2280},
                          {16, 15, 2280}, {-1, 15, 2280}, {1000, 15, 2280}};
    for (const Case& c : cases) {
        EXPECT_EQ(MatchIntro::CaptionStadium(c.stadium), c.caption) << c.stadium;
        EXPECT_EQ(MatchIntro::StadiumNameText(c.stadium), c.text) << c.stadium;
    }
}

TEST(IntroRules, AnIntroWindowShowsTheCaptionThenTheHomeCardsThenTheAwayCards) {
    MatchIntro::Window w;
    MatchIntro::Advance(w, 38, 0);
    struct Case {
        int t;
        Card card;
        int team;
    };
    // After the 60-unit caption: home line-up and formation over half of the 660 units, then the away cards.
    const Case cases[] = {{0, Card::Caption, 0},    {59, Card::Caption, 0},    {60, Card::LineUp, 0},
                          {224, Card::LineUp, 0},  {225, Card::Formation, 0}, {390, Card::Formation, 0},
                          {391, Card::LineUp, 1},  {554, Card::LineUp, 1},    {555, Card::Formation, 1},
                          {720, Card::Formation, 1}, {721, Card::None, 0},    {-5, Card::None, 0}};
    for (const Case& c : cases) {
        const MatchIntro::Shown s = MatchIntro::At(w, c.t);
        EXPECT_EQ(s.card, c.card) << c.t;
        if (c.card == Card::LineUp || c.card == Card::Formation) {
            EXPECT_EQ(s.team, c.team) << c.t;
        }
    }
}

TEST(IntroRules, ANameWiderThanItsBoxScrollsAndWrapsAndANarrowOneRests) {
    EXPECT_EQ(MatchIntro::NameScroll(0, 120, 160), 0);
    EXPECT_EQ(MatchIntro::NameScroll(7, 160, 160), 0) << "as wide as the box: rests";
    // 200 wide in 160: moves 1 a frame up to 180, then comes back from -180.
    int offset = 0;
    for (int i = 0; i < 180; ++i)
        offset = MatchIntro::NameScroll(offset, 200, 160);
    EXPECT_EQ(offset, 180);
    EXPECT_EQ(MatchIntro::NameScroll(offset, 200, 160), -180);
    EXPECT_EQ(MatchIntro::NameScroll(-180, 200, 160), -179);
}

TEST(IntroRules, TheSubstitutesRestForASquadOf22ScrollOtherwiseAndNeverGoNegative) {
    struct Case {
        int squad, rows;
        bool scrolls;
    };
    const Case cases[] = {{22, 11, false}, {25, 14, true}, {18, 7, true}, {11, 0, false}, {5, 0, false}, {0, 0, false}};
    for (const Case& c : cases) {
        const MatchIntro::Substitutes s = MatchIntro::SubstitutesOf(c.squad);
        EXPECT_EQ(s.rows, c.rows) << c.squad;
        EXPECT_EQ(s.scrolls, c.scrolls) << c.squad;
    }
    EXPECT_EQ(MatchIntro::SubstitutesOffset(0), 0);
    EXPECT_EQ(MatchIntro::SubstitutesOffset(330), -330);
    EXPECT_EQ(MatchIntro::SubstitutesOffset(331), -1) << "wraps";
}

TEST(IntroRules, TheFeaturedWindowTagsTheHomeFootballerThenTheAwayOne) {
    MatchIntro::Window w;
    MatchIntro::Advance(w, 33, 100);
    const int cases[][2] = {{100, 0}, {235, 0}, {236, 1}, {370, 1}};
    for (const auto& c : cases) {
        const MatchIntro::Shown s = MatchIntro::At(w, c[0]);
        EXPECT_EQ(s.card, Card::Featured) << c[0];
        EXPECT_EQ(s.team, c[1]) << c[0];
    }
    EXPECT_EQ(MatchIntro::At(w, 371).card, Card::None);
}

TEST(IntroRules, FormationDotsStayOnTheCardsPitchKeeperAtTheFootAttackUp) {
    const MatchIntro::Pitch pitch;
    int x = 0, y = 0;
    MatchIntro::FormationDot(pitch, -16, 0, x, y);
    EXPECT_EQ(x, pitch.x + pitch.w / 2) << "the keeper stands in the middle";
    const int keeperY = y;
    MatchIntro::FormationDot(pitch, 17, 0, x, y);
    EXPECT_LT(y, keeperY) << "the front line is drawn above the keeper";
    int left = 0, right = 0;
    MatchIntro::FormationDot(pitch, 0, -10, left, y);
    MatchIntro::FormationDot(pitch, 0, 10, right, y);
    EXPECT_LT(left, right);
    // Every cell, and cells beyond the ranges, lands inside the pitch with room for the dot.
    for (int depth = -20; depth <= 20; ++depth)
        for (int side = -12; side <= 12; ++side) {
            MatchIntro::FormationDot(pitch, depth, side, x, y);
            EXPECT_GE(x, pitch.x + 12);
            EXPECT_LE(x, pitch.x + pitch.w - 12);
            EXPECT_GE(y, pitch.y + 12);
            EXPECT_LE(y, pitch.y + pitch.h - 12);
        }
}

TEST(IntroRules, ACutSceneFeaturesItsActorATakerOrTheCloseUpsFootballerElseNobody) {
    using MatchIntro::Featured;
    struct Case {
        int state, step, mode;
        bool replay;
        Featured who;
    };
    const Case cases[] = {
        {19, 0, 1, false, Featured::SceneActor},    {19, 0, 1, true, Featured::None},
        {6, 11, 1, false, Featured::CornerTaker},   {8, 11, 1, false, Featured::FreeKickTaker},
        {8, 3, 1, false, Featured::None},           {1, 0, 1, false, Featured::None},
        {1, 0, 31, false, Featured::CameraFocus},   {1, 0, 18, false, Featured::CornerTaker},
        {1, 0, 19, false, Featured::FreeKickTaker}, {1, 0, 2, false, Featured::None},
        {5, 11, 1, false, Featured::GoalKickTaker}, {4, 11, 1, false, Featured::ThrowInTaker},
        {1, 0, 20, false, Featured::GoalKickTaker}, {7, 11, 1, false, Featured::None},
        {8, 11, 19, true, Featured::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchIntro::FeaturedOf(c.state, c.step, c.mode, c.replay), c.who)
            << c.state << " " << c.step << " " << c.mode << " " << c.replay;
}

// The line under a name tag: goals before assists, nothing for neither; it slides out half a unit a
// tick and stops at its height.
TEST(IntroRules, TheTagsLineShowsGoalsElseAssistsAndSlidesOutToItsHeight) {
    struct Case {
        int goals, assists, text, count;
    };
    const Case cases[] = {{0, 0, 0, 0}, {2, 0, 1713, 2}, {1, 3, 1713, 1}, {0, 1, 1714, 1}};
    for (const Case& c : cases) {
        const MatchIntro::TagStat s = MatchIntro::TagStatOf(c.goals, c.assists);
        EXPECT_EQ(s.text, c.text) << c.goals << " " << c.assists;
        EXPECT_EQ(s.count, c.count) << c.goals << " " << c.assists;
    }
    EXPECT_EQ(MatchIntro::TagStatSlide(-5, 32), 0);
    EXPECT_EQ(MatchIntro::TagStatSlide(0, 32), 0);
    EXPECT_EQ(MatchIntro::TagStatSlide(21, 32), 10);
    EXPECT_EQ(MatchIntro::TagStatSlide(64, 32), 32);
    EXPECT_EQ(MatchIntro::TagStatSlide(900, 32), 32);
}

// The line-up and formation cards print the shirt each footballer wears, as his tag and kit do, never
// his place in the squad: a squad whose numbers follow no order, a starter brought on from the bench,
// and a record without a number (left blank).
TEST(IntroRules, TheCardsPrintTheShirtNumbersTheSquadWears) {
    static constexpr int kShirts[22] = {1, 2, 3, 6, 5, 4, 11, 8, 9, 10, 7, 13, 12, 14, 15, 16, 17, 18, 19, 20, 23, kNoShirt};
    _PlayerDataBase squad[22] = {};
    for (int k = 0; k < 22; ++k) {
        squad[k].playerId = static_cast<uint16_t>(100 + k);
        squad[k].shirtNumber = static_cast<uint8_t>(kShirts[k]);
        std::snprintf(squad[k].name, sizeof squad[k].name, "Man%d", k);
    }
    CTeam side;
    side.SetSquad(squad, 22);
    for (int slot = 0; slot < CTeam::kPlayers; ++slot)
        side.LoadOnePlayerData(slot, slot);
    side.LoadOnePlayerData(9, 20); // the bench's number 23 plays in place 9
    char row[48];
    for (int slot = 0; slot < CTeam::kPlayers; ++slot) {
        const int member = side.GetSlotMember(slot);
        const int shirt = squad[member].shirtNumber;
        MatchIntro::CardRowText(side, member, false, row, sizeof row);
        EXPECT_EQ(std::atoi(row), shirt) << "formation card, place " << slot;
        MatchIntro::CardRowText(side, member, true, row, sizeof row);
        EXPECT_EQ(std::atoi(row), shirt) << "line-up card, place " << slot;
        EXPECT_NE(std::strstr(row, squad[member].name), nullptr) << row;
    }
    // The substitutes' column, and a record without a number.
    MatchIntro::CardRowText(side, 12, true, row, sizeof row);
    EXPECT_STREQ(row, "12  Man12");
    MatchIntro::CardRowText(side, 21, true, row, sizeof row);
    EXPECT_STREQ(row, "    Man21");
    MatchIntro::CardRowText(side, 21, false, row, sizeof row);
    EXPECT_STREQ(row, "");
    // A short buffer is cut, never overrun.
    char tiny[3] = {'x', 'x', 'x'};
    MatchIntro::CardRowText(side, 6, true, tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "11");
}

} // namespace
