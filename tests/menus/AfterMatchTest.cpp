// The screens after a match: the junction's leaving table, the man of the match, the statistics page's
// figures, the booking order, the half-time resume, the round results' trophies and next menu, and the
// achievement notice's order and return.
#include "tests/menus/MenuTestHost.h"
#include "tests/support/DataFixture.h"

#include "core/StringInGame.h"
#include "career/BecomeLegend.h"
#include "career/CareerRulers.h"
#include "data/HistoryChallenges.h"
#include "data/MyAchievement.h"
#include "data/SquadOperations.h"
#include "data/TeamGroup.h"
#include "data/Tournament.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/TeamManager.h"
#include "menus/AfterMatchMenus.h"
#include "menus/AfterMatchRules.h"
#include "menus/ChallengeRules.h"
#include "menus/PlaceholderMenu.h"
#include "present/MatchPlayingState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace AfterMatch;

namespace {

// --- the pure rules ---

TEST(AfterMatchLeave, EveryRowOfTheJunction) {
    // One row of the junction: the facts and the step expected from them. A mode of -2 stands for
    // no new mode, and the values 71 and 72 also mean that the challenge question is expected.
    struct Case {
        const char* name;
        LeaveFacts f;
        LeaveAction action;
        LeaveRecord record;
        int next, state;
        bool notice, save, reset, cards;
        int mode;
    };
    // Sets the five facts that the rows vary most; the others keep the defaults of LeaveFacts, and
    // rows that need them are adjusted after the list.
    auto facts = [](int page, int mode, int competition, bool inTournament, bool canEnd) {
        LeaveFacts f;
        f.page = page;
        f.mode = mode;
        f.competition = competition;
        f.inTournament = inTournament;
        f.canEnd = canEnd;
        return f;
    };
    using A = LeaveAction;
    using R = LeaveRecord;
    // canEnd separates resuming from leaving: the same master league facts resume with nothing
    // recorded when it is false and record the match when it is true. A drawn knockout has the
    // same facts as a cup's half time, because a draw reaches the rule merely as canEnd being
    // false.
    std::vector<Case> cases = {
        {"page 0 at a period end", facts(0, -1, -1, false, false), A::kPageChange, R::kNone, -1, -1, false, false, false, false, -2},
        {"ladder view skips the ratings", facts(0, 10, 17, true, true), A::kLeave, R::kNone, 36, -1, false, false, true, true, -2},
        {"shoot-out game", facts(1, 2, -1, false, true), A::kLeave, R::kNone, 50, 2, false, false, true, true, -2},
        {"master league half time", facts(1, -1, 18, true, false), A::kResume, R::kNone, -1, -1, false, false, false, false, -2},
        {"master league full time", facts(1, -1, 18, true, true), A::kLeave, R::kMatch, 49, 2, false, false, false, true, -2},
        {"career half time", facts(1, -1, 19, true, false), A::kResume, R::kNone, -1, -1, false, false, false, false, -2},
        {"career full time", facts(1, 16, 19, true, true), A::kLeave, R::kHero, 49, 2, false, false, true, true, -2},
        {"ladder half time", facts(1, -1, 17, true, false), A::kResume, R::kNone, -1, -1, false, false, false, false, -2},
        {"ladder full time", facts(1, -1, 17, true, true), A::kLeave, R::kMatchAndRound, 36, 2, false, true, false, true, -2},
        {"cup half time", facts(1, -1, 3, true, false), A::kResume, R::kNone, -1, -1, false, false, false, false, -2},
        {"drawn knockout at full time", facts(1, -1, 3, true, false), A::kResume, R::kNone, -1, -1, false, false, false, false, -2},
        {"cup full time", facts(1, -1, 3, true, true), A::kLeave, R::kMatch, 49, 2, false, false, false, true, -2},
        {"friendly full time", facts(1, -1, -1, false, true), A::kLeave, R::kNone, 50, 2, false, false, false, true, -2},
        {"friendly half time", facts(1, -1, -1, false, false), A::kResume, R::kNone, -1, -1, false, false, false, false, -2},
        {"shoot-out period skips the ratings", facts(0, -1, -1, false, true), A::kLeave, R::kNone, 50, 2, false, false, false, true, -2},
    };
    // This changes the list's last row, the shoot-out one, from page 0 with a page change to
    // leaving at once. A new row must go in before that one, or it would receive period 5 in its
    // place.
    cases.back().f.period = 5;
    {
        // A pending achievement changes the way out, not the goal: the state becomes 13 instead of
        // 2 and the notice is used, but the next menu stays 36 and the round is still recorded and
        // saved.
        Case c{"ladder full time with an achievement", facts(1, -1, 17, true, true), A::kLeave, R::kMatchAndRound, 36, 13, true, true, false, true, -2};
        c.f.achievementPending = true;
        cases.push_back(c);
    }
    {
        Case c{"friendly with an achievement", facts(1, -1, -1, false, true), A::kLeave, R::kNone, 50, 13, true, false, false, true, -2};
        c.f.achievementPending = true;
        cases.push_back(c);
    }
    {
        // Mode 70 sends a challenge back to menu 133 and clears the mode to -1, with no question
        // about the challenge. The same match without that mode takes the rows below.
        Case c{"challenge list", facts(1, 70, -1, false, true), A::kLeave, R::kNone, 133, 2, false, false, true, true, -1};
        c.f.historyChallenge = true;
        cases.push_back(c);
    }
    // Both outcomes lead to menu 109; the new mode, 71 or 72, is what carries the verdict there.
    for (bool met : {true, false}) {
        Case c{met ? "challenge met" : "challenge failed", facts(1, -1, -1, false, true), A::kLeave, R::kNone, 109, 2, false, false, false, true, met ? 71 : 72};
        c.f.historyChallenge = true;
        c.f.challengeMet = met;
        cases.push_back(c);
    }
    // The two-device gate and wait.
    {
        // The rows build on one another: c is edited step by step and push_back stores a copy each
        // time, so earlier rows keep their facts. Changing one of these edits changes every row
        // after it.
        Case c{"multiplayer without a state", facts(1, -1, -1, false, true), A::kNothing, R::kNone, -1, -1, false, false, false, false, -2};
        c.f.multiplayer = true;
        cases.push_back(c);
        c.name = "multiplayer in another state";
        c.f.mpState = 7;
        cases.push_back(c);
        c.name = "joiner before the host's result block";
        c.f.mpState = 15;
        c.f.joiner = true;
        cases.push_back(c);
        // Starts from the joiner's facts in state 15 and then drops the joiner flag: in the result
        // state a host waits straight away, while a joiner does nothing until the result block has
        // arrived.
        Case w{"host in the result state waits", c.f, A::kWait, R::kNone, -1, -1, false, false, false, false, -2};
        w.f.joiner = false;
        cases.push_back(w);
        w.name = "joiner with the result block waits";
        w.f.joiner = true;
        w.f.resultArrived = true;
        cases.push_back(w);
        // State 11 together with wentOn ends the wait, and the device leaves as any friendly does:
        // menu 50, state 2, cards reset.
        Case on{"after the wait at kick-off", w.f, A::kLeave, R::kNone, 50, 2, false, false, false, true, -2};
        on.f.mpState = 11;
        on.f.wentOn = true;
        cases.push_back(on);
        // A joining device that fell behind may find the host past its kick-off, in open play.
        Case behind{"joiner finding the host in open play waits", w.f, A::kWait, R::kNone, -1, -1, false, false, false, false, -2};
        // State 17 without wentOn must keep waiting. Without this row, a rule that accepted
        // nothing but state 15 would pass the test and leave a late joiner stuck.
        behind.f.mpState = 17;
        cases.push_back(behind);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LeaveStep s = DecideLeave(c.f);
        EXPECT_EQ(s.action, c.action);
        EXPECT_EQ(s.record, c.record);
        // Menu, state, notice and mode have a meaning for a step that leaves, so they are compared
        // there. The flags below are compared for every row: a resume or a wait must not save,
        // reset the squad order or clear cards.
        if (c.action == A::kLeave) {
            EXPECT_EQ(s.nextMenu, c.next);
            EXPECT_EQ(s.gameState, c.state);
            EXPECT_EQ(s.viaNotice, c.notice);
            EXPECT_EQ(s.newMode, c.mode);
        }
        EXPECT_EQ(s.save, c.save);
        EXPECT_EQ(s.resetSquadOrder, c.reset);
        EXPECT_EQ(s.cardReset, c.cards);
        EXPECT_EQ(s.askChallenge, c.mode == 71 || c.mode == 72);
    }
}

// The sounds stop on every way out, but all of them stop only after periods 2, 4 and 5. Periods 1
// and 3 are followed by another period, and there the wider stop must stay off.
TEST(AfterMatchLeave, SoundsStopByPeriod) {
    LeaveFacts f;
    f.page = 1;
    f.canEnd = true;
    for (int period : {1, 2, 3, 4, 5}) {
        f.period = period;
        const LeaveStep s = DecideLeave(f);
        EXPECT_TRUE(s.stopSounds);
        EXPECT_EQ(s.stopAllSounds, period != 1 && period != 3) << period;
    }
}

// The filters run in a fixed order, each narrowing the candidates left by the one before. The
// result is a bit mask in which bit i stands for entry i, so a tie that survives every filter
// keeps several bits set.
TEST(AfterMatchManOfMatch, SevenTieBreaks) {
    // rating, side, goals, assists, red, yellow, item0
    struct Case {
        const char* name;
        std::vector<MotmEntry> entries;
        int goals0, goals1, user;
        uint64_t expected;
    };
    // A filter that would leave nobody is skipped. In the third row side 1 won, but its one player
    // fell out on rating, so the goals decide between the two of side 0. In the assists row the
    // first player wins although the user is side 1, which puts assists ahead of the user's side.
    const std::vector<Case> cases = {
        {"highest rating alone", {{70, 0, 0, 0, false, 0, 0}, {80, 1, 0, 0, false, 0, 0}}, 0, 0, 0, 0b10},
        {"winner's side", {{80, 0, 0, 0, false, 0, 0}, {80, 1, 0, 0, false, 0, 0}}, 0, 1, 0, 0b10},
        {"winner's side only when one plays there", {{80, 0, 0, 0, false, 0, 0}, {80, 0, 1, 0, false, 0, 0}, {70, 1, 0, 0, false, 0, 0}}, 0, 1, 0, 0b10},
        {"most goals", {{80, 0, 1, 0, false, 0, 0}, {80, 1, 2, 0, false, 0, 0}}, 3, 3, 0, 0b10},
        {"most assists", {{80, 0, 1, 2, false, 0, 0}, {80, 1, 1, 1, false, 0, 0}}, 3, 3, 1, 0b01},
        {"user's side on a draw", {{80, 0, 0, 0, false, 0, 0}, {80, 1, 0, 0, false, 0, 0}}, 1, 1, 1, 0b10},
        {"both user's: no red card", {{80, 0, 0, 0, true, 0, 0}, {80, 0, 0, 0, false, 2, 0}}, 0, 0, 0, 0b10},
        {"both user's: fewer yellows", {{80, 0, 0, 0, false, 2, 0}, {80, 0, 0, 0, false, 1, 0}}, 0, 0, 0, 0b10},
        {"score item 0", {{80, 0, 0, 0, false, 0, 3}, {80, 0, 0, 0, false, 0, 5}}, 0, 0, 0, 0b10},
        {"all red cards stay candidates", {{80, 0, 0, 0, true, 0, 1}, {80, 0, 0, 0, true, 0, 1}, {80, 0, 0, 0, true, 0, 1}}, 0, 0, 0, 0b111},
        {"a tie through every filter", {{80, 0, 0, 0, false, 0, 0}, {80, 0, 0, 0, false, 0, 0}}, 0, 0, 0, 0b11},
        {"nobody", {}, 0, 0, 0, 0},
    };
    // The row with nobody passes a count of 0, for which data() may be null; the chooser must
    // return 0 without reading an entry.
    for (const Case& c : cases)
        EXPECT_EQ(ChooseManOfMatch(c.entries.data(), static_cast<int>(c.entries.size()), c.goals0, c.goals1, c.user),
                  c.expected)
            << c.name;
}

TEST(AfterMatchFigures, PossessionRatingShootOutAndPoints) {
    // With no possession counted on either side the share is 0, so the sum of 0 must not be
    // divided by.
    EXPECT_EQ(PossessionShare(0, 0), 0);
    EXPECT_EQ(PossessionShare(300, 100), 75);
    EXPECT_EQ(PossessionShare(1000, 0), 100);
    EXPECT_EQ(PossessionShare(0, 50), 0);
    int whole = 0, tenth = 0;
    // Scores round to the nearest tenth with halves going up: 675 becomes 6.8. At 995 the rounding
    // carries into the whole part, giving 10 and 0 rather than 9 and 10.
    SplitPlayerScore(675, whole, tenth);
    EXPECT_EQ(whole * 10 + tenth, 68);
    SplitPlayerScore(995, whole, tenth);
    EXPECT_EQ(whole * 10 + tenth, 100);
    // Decided at the fourteenth kick: kicks 4-13, team 0's (even) on the left.
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 2; ++col) {
            // The first argument is the index of the last kick, counted from 0. The grid holds ten
            // kicks, so with 13 as the last it starts at 13 - 9 = 4; an even start keeps the even
            // kicks in the left column.
            const int k = ShootOutKick(13, row, col);
            EXPECT_EQ(k, 4 + 2 * row + col);
            EXPECT_EQ(k % 2, col);
        }
    // Three kicks: the first two rows' cells up to kick 2, the rest empty.
    EXPECT_EQ(ShootOutKick(2, 0, 0), 0);
    // With the last kick at index 2, row 1 holds kick 2 on the left and nothing on the right.
    // Empty cells give -1, as does every cell before the first kick, when the last index is -1.
    EXPECT_EQ(ShootOutKick(2, 1, 0), 2);
    EXPECT_EQ(ShootOutKick(2, 1, 1), -1);
    EXPECT_EQ(ShootOutKick(-1, 0, 0), -1);
    // 25 kicks in all: the last ten, still team 0 on the left.
    EXPECT_EQ(ShootOutKick(25, 0, 0), 16);
    EXPECT_EQ(ShootOutKick(25, 4, 1), 25);
    // Ratings on both sides of a step: 599 still earns 20 and 600 earns 25. The steps are uneven,
    // with 650 worth 30 and 700 worth 50, so the points cannot be computed from the rating by one
    // factor.
    const int points[][2] = {{550, 20}, {599, 20}, {600, 25}, {649, 25}, {650, 30}, {700, 50}, {750, 60}, {799, 60}, {800, 80}, {1000, 80}};
    for (const auto& p : points)
        EXPECT_EQ(HeroCareerPoints(p[0]), p[1]) << p[0];
}

TEST(AfterMatchRoundResults, NextMenuByCompetition) {
    struct Case {
        const char* name;
        RoundFacts f;
        int next;
    };
    // Builds a league of type 8. The last round is tested first: a league that is being won in
    // mid-season still returns to its hub, 19. In the last round a win leads to 123, unless gradeB
    // turns it into 122.
    auto league = [](bool last, bool won, bool gradeB) {
        RoundFacts f;
        f.type = 8;
        f.lastRound = last;
        f.won = won;
        f.gradeB = gradeB;
        return f;
    };
    // This competition runs until curRound reaches totalRound: round 3 of 4 returns to 19, and
    // round 4 of 4 without a win leads to 122. The end is read from the rounds, with gameOver left
    // unset.
    RoundFacts american;
    american.type = 14;
    american.curRound = 3;
    american.totalRound = 4;
    RoundFacts americanEnd = american;
    americanEnd.curRound = 4;
    // Each variant copies the previous one and changes one fact, so two neighbouring rows show
    // what that fact alone decides. An edit to the first of them reaches its copies as well.
    RoundFacts master;
    master.type = 18;
    RoundFacts masterOver = master;
    masterOver.gameOver = true;
    RoundFacts masterWon = masterOver;
    masterWon.won = true;
    // gameOver is set on purpose here: a career goes to its own hub, 95, even then, where a cup or
    // master league would show its ending.
    RoundFacts legend;
    legend.type = 19;
    legend.gameOver = true;
    RoundFacts cup;
    cup.type = 2;
    RoundFacts cupOver = cup;
    cupOver.gameOver = true;
    RoundFacts cupWon = cupOver;
    cupWon.won = true;
    // Differs from the running cup only in rulerClType and gameRanked, and that is enough to end
    // at 122 instead of 19, although gameOver is not set.
    RoundFacts ranked = cup;
    ranked.rulerClType = 16;
    ranked.gameRanked = 3;
    const Case cases[] = {
        {"league mid-season", league(false, true, false), 19},
        {"league won in its last round", league(true, true, false), 123},
        {"league lost", league(true, false, false), 122},
        {"league won while grade B", league(true, true, true), 122},
        {"american league running", american, 19},
        {"american league over, lost", americanEnd, 122},
        {"master league", master, 81},
        {"master league over", masterOver, 122},
        {"master league won", masterWon, 123},
        {"career", legend, 95},
        {"cup running", cup, 19},
        {"cup out", cupOver, 122},
        {"cup won", cupWon, 123},
        {"career ends in its league", ranked, 122},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundNextMenu(c.f), c.next) << c.name;
}

// The hard set requires 3 as the second argument, whatever the mask says. Given that, a first
// argument of 0 is enough by itself, while 5 also needs a bit in the mask.
TEST(AfterMatchNotice, SetChoiceAndTexts) {
    EXPECT_FALSE(NoticeUsesHardSet(0, 2, ~0ull));
    EXPECT_TRUE(NoticeUsesHardSet(0, 3, 0));
    EXPECT_TRUE(NoticeUsesHardSet(5, 3, 1));
    EXPECT_FALSE(NoticeUsesHardSet(5, 3, 0));
    EXPECT_FALSE(NoticeUsesHardSet(5, 2, 1));
    // No marks gives -1, otherwise the lowest set bit wins: of 40 and 5 it is 5. The marks are 64
    // bits wide, so the shifted constant must be too.
    EXPECT_EQ(LowestNewAchievement(0), -1);
    EXPECT_EQ(LowestNewAchievement((1ull << 40) | (1ull << 5)), 5);
    // Name texts are not one unbroken run: they start at 2138 for achievement 0, but from 36 on
    // the numbers are two further along, 2176 instead of 2174.
    EXPECT_EQ(AchievementNameText(0), 2138);
    EXPECT_EQ(AchievementNameText(35), 2173);
    EXPECT_EQ(AchievementNameText(36), 2176);
    EXPECT_EQ(AchievementDescriptionText(36), 2226);
    EXPECT_EQ(AchievementDescriptionText(47), 2237);
}

// --- the menus over a small finished match ---

class FakeMatch : public IFinishedMatch {
public:
    // Player ids are unique across the sides: 100 and up for side 0, 200 and up for side 1. The
    // first eleven took part and the rest did not, so a test brings on a substitute by setting one
    // flag.
    FakeMatch() {
        for (int s = 0; s < 2; ++s)
            for (int p = 0; p < kSquad; ++p) {
                members[s][p].playerId = static_cast<unsigned short>(100 * (s + 1) + p);
                members[s][p].shirt = p + 1;
                took[s][p] = p < 11;
            }
    }
    bool CanEndMatch() const override { return canEnd; }
    int GetMatchState() const override { return 13; }
    int GetPeriod() const override { return period; }
    SideFigures GetSide(int side) const override { return sides[side & 1]; }
    int GetSquadCount(int) const override { return kSquad; }
    // Checks the index before reading, so a caller may probe past the squad and simply gets false.
    bool TookPart(int side, int p) const override { return p >= 0 && p < kSquad && took[side & 1][p]; }
    Member GetMember(int side, int p) const override { return members[side & 1][p]; }
    // Line-up slot and squad index are the same number here, so the rows a menu shows can be
    // compared with squad indices directly.
    int GetLineUpMember(int, int slot) const override { return slot; }
    ShootOut GetShootOut() const override { return {}; }
    int GetGoalsBeforeShootOut(int side) const override { return beforeShootOut[side & 1]; }
    bool IsHistoryChallengeLose() const override { return challengeLost; }
    bool ComputerPlaysBoth() const override { return computerOnly; }
    MatchResult GetMatchResult() const override {
        calls.push_back("result");
        return MatchResult{sides[0].teamId, sides[1].teamId, static_cast<int16_t>(sides[0].goals),
                           static_cast<int16_t>(sides[1].goals)};
    }
    MatchStatisticsInfo GetMatchStatisticsInfo() const override { return statistics; }
    std::vector<unsigned short> GetPlayerScore() const override { return ratings; }
    std::vector<PlayerCardsInjuryInfo> GetPlayerCardsInjuryInfo() const override {
        // Sixty entries, two squads of 30 with side 1 starting at 30; the ratings below use the
        // same layout.
        return std::vector<PlayerCardsInjuryInfo>(60);
    }
    // Counts the call instead of changing period or canEnd, so a test can tell one resume from
    // two.
    void StartNextPeriod(bool) override { ++resumes; }
    void ClearCardsAndInjuries() override { ++cardResets; }

    // By default the match stands at the end of its first period and cannot end; tests of full
    // time set canEnd themselves.
    bool canEnd = false;
    bool computerOnly = false;
    bool challengeLost = false;
    int beforeShootOut[2] = {-1, -1};
    MatchStatisticsInfo statistics;
    int period = 1;
    SideFigures sides[2];
    Member members[2][kSquad];
    bool took[2][kSquad] = {};
    std::vector<unsigned short> ratings = std::vector<unsigned short>(60, 600);
    int resumes = 0, cardResets = 0;
    // Mutable because the const getter for the result writes to it.
    mutable std::vector<std::string> calls;
};

// Records the order of the booking calls.
class RecordingRuler : public CTestRuler {
public:
    // The logs are static because the registry makes the ruler through Make, which takes no
    // arguments, and a test may have to set the honours before it has any ruler at hand. They
    // outlive each test, so SetUp clears them.
    static std::vector<std::string> s_calls;
    static std::vector<SeasonResultInfo> s_honours;
    static IMatchRuler* Make() { return new RecordingRuler(); }
    void SetCurPlayerCardsInjurInfo(std::vector<PlayerCardsInjuryInfo>&) override { s_calls.push_back("cards"); }
    void SetCurMatchRecord(const MatchResult&) override { s_calls.push_back("result"); }
    void SetCurMatchStatisticsInfo(const MatchStatisticsInfo&) override { s_calls.push_back("statistics"); }
    void SetPlayerScore(const std::vector<unsigned short>& r, bool) override {
        // Records the length as well, so the expected text also proves that all 60 ratings were
        // handed over.
        s_calls.push_back("ratings " + std::to_string(r.size()));
    }
    // Notes the call without advancing anything, which leaves the cup running after its round is
    // closed; the full-time test relies on that to return to the hub.
    void IncRound() override { s_calls.push_back("round"); }
    std::vector<SeasonResultInfo> GetResultInfos() override { return s_honours; }
    std::vector<MatchResult>& GetCurRoundMatchResults() override { return m_round; }
    std::vector<MatchResult> m_round;
};
std::vector<std::string> RecordingRuler::s_calls;
std::vector<SeasonResultInfo> RecordingRuler::s_honours;

// A host whose answers are plain fields: a test changes a field and the menus see it at their next
// query. With mpState at -1 and ai null, the default is one device with no match manager behind
// it.
class AfterHost : public MenuTestHost {
public:
    CMyAchievement* GetMyAchievement() override { return &achievements; }
    IMatchPlayingState* GetMatchPlayingState() override { return &state; }
    CAIManager* GetAIManager() override { return ai; }
    bool IsPenaltyShootOutGame() override { return penaltyGame; }
    bool IsMultiplayerParent() override { return parent; }
    int GetMultiplayerStateId() override { return mpState; }
    bool IsMultiplayerResultArrived() override { return resultArrived; }
    CMyAchievement achievements;
    PausedMatchState state;
    CAIManager* ai = nullptr;
    bool penaltyGame = false;
    bool parent = false;
    int mpState = -1;
    bool resultArrived = false;
};

class AfterMatchMenus : public TournamentTest {
protected:
    ScopedMakerTable m_makers;  // the front end's makers are registered only for this test
    // The base fixture comes first. The recording ruler must be in place before StartCup enters
    // competition 3, and the menus must be registered before LoadMenus, which is repeated until it
    // reports nothing left to load.
    void SetUp() override {
        TournamentTest::SetUp();
        RecordingRuler::s_calls.clear();
        RecordingRuler::s_honours.clear();
        RulerRegistry::Set(3, RecordingRuler::Make);
        RegisterFrontEndMenus();
        while (m_factory.LoadMenus()) {
        }
    }
    void TearDown() override {
        // The registry is shared by all tests, so the recording ruler is taken out again before
        // the base fixture cleans up.
        RulerRegistry::Set(3, nullptr);
        TournamentTest::TearDown();
    }
    // Gives menu 26 the fake match and returns it. Tests call this before entering the menu,
    // because entering it is what starts the screen on that match.
    CStatisticsMenu& Statistics() {
        auto* menu = static_cast<CStatisticsMenu*>(m_factory.GetMenu(26));
        menu->SetMatch(&m_match);
        return *menu;
    }
    template <class M>
    M& Enter(int id, int from) {
        // Sets the current menu by hand, so the change looks like an arrival from that menu
        // without it having been opened. The cast below is unchecked: M must be the class
        // registered under id.
        m_factory.m_currentMenu = from;
        m_factory.ChangeMenu(id, 0);
        return *static_cast<M*>(m_factory.GetCurrentMenu());
    }
    void StartCup() {
        m_t.EnterTournament(3);
        // A failed ASSERT returns from this helper alone; the calling test carries on after it.
        ASSERT_TRUE(m_t.NewTournament());
    }

    AfterHost m_host;
    CMenuFactory m_factory{&m_host, nullptr};
    FakeMatch m_match;
};

// The first step turns from page 0 to the ratings, the second resumes play. As canEnd is false,
// the way out must touch neither the ruler nor the cards, and no game state is requested.
TEST_F(AfterMatchMenus, HalfTimeShowsTheRatingsThenResumesWithNothingBooked) {
    StartCup();
    Statistics();
    auto& menu = Enter<CStatisticsMenu>(26, 128);
    m_factory.m_nMode = 16;
    menu.GoNext();
    EXPECT_EQ(menu.m_nPage, 1);
    menu.GoNext();
    EXPECT_EQ(m_match.resumes, 1);
    EXPECT_EQ(m_host.state.word, 1);
    EXPECT_EQ(m_match.cardResets, 0);
    EXPECT_TRUE(RecordingRuler::s_calls.empty());
    EXPECT_EQ(m_factory.m_currentMenu, 26);
    EXPECT_EQ(m_factory.m_nMode, 16) << "the mode stays until the menu is left";
    EXPECT_EQ(m_host.m_requestedState, -1);
}

// A joining device's statistics screen at a period's end shows the waiting mark, not figures of its
// own, until the host's result (statistics and ratings) has arrived; the host, a one-device match and
// a joining device whose play has gone on show the figures at once.
TEST_F(AfterMatchMenus, AJoiningDeviceWaitsForTheHostsResultBeforeShowingTheFigures) {
    Statistics();
    auto& menu = Enter<CStatisticsMenu>(26, 128);
    // Waiting takes all four conditions at once: two devices, not the host, state 15 and no result
    // yet. Each of the other rows breaks the wait, and the last one leaves state and host at their
    // one-device values.
    const struct {
        const char* name;
        bool multiplayer, parent;
        int mpState;
        bool arrived, waits;
    } cases[] = {
        {"joining device, result on its way", true, false, 15, false, true},
        {"joining device, result here", true, false, 15, true, false},
        {"host", true, true, 15, false, false},
        {"joining device, the next kick-off", true, false, 11, false, false},
        {"one device", false, false, -1, false, false},
    };
    // One menu object answers every row, so the answer has to be read from the host on each call
    // and not kept from the time the menu was entered.
    for (const auto& c : cases) {
        m_host.m_multiplayer = c.multiplayer;
        m_host.parent = c.parent;
        m_host.mpState = c.mpState;
        m_host.resultArrived = c.arrived;
        EXPECT_EQ(menu.AwaitsHostsResult(), c.waits) << c.name;
    }
    m_host.m_multiplayer = false;
}

// Nobody may be at the controls of a computer-against-computer match: each page goes on by itself after
// five seconds of frames. A person's match waits for the touch.
TEST_F(AfterMatchMenus, AComputerMatchsPagesGoOnByThemselvesAPersonsWaitForATouch) {
    StartCup();
    Statistics();
    m_host.m_fps = 12;
    // At 12 frames a second, five seconds make 60 updates. The low rate keeps the loops short and
    // shows that the limit follows the frame rate.
    const int page = CStatisticsMenu::kUnattendedPageSeconds * m_host.m_fps;
    for (const bool computerOnly : {false, true}) {
        m_match.computerOnly = computerOnly;
        m_match.resumes = 0;
        // Starts from 2 so that the 1 written when play resumes is visible, and so that the
        // person's match can be shown to leave the word alone.
        m_host.state.word = 2;
        auto& menu = Enter<CStatisticsMenu>(26, 128);
        // Runs 59 updates, one short of the limit: the page must still be 0 here and turn on the
        // very next update.
        for (int i = 1; i < page; ++i)
            menu.UpdateTouchpad();
        EXPECT_EQ(menu.m_nPage, 0) << computerOnly;
        menu.UpdateTouchpad();
        EXPECT_EQ(menu.m_nPage, computerOnly ? 1 : 0) << computerOnly;
        // Another full 60 updates. The count must start again with the new page, or the ratings
        // would vanish as soon as they appeared.
        for (int i = 0; i < page; ++i)
            menu.UpdateTouchpad();
        EXPECT_EQ(m_match.resumes, computerOnly ? 1 : 0) << "the ratings page shows as long, then play resumes";
        EXPECT_EQ(m_host.state.word, computerOnly ? 1 : 2);
    }
    EXPECT_TRUE(RecordingRuler::s_calls.empty());
}

TEST_F(AfterMatchMenus, FullTimeBooksInOrderOnceAndLeavesForTheRoundResults) {
    StartCup();
    Statistics();
    m_match.canEnd = true;
    auto& menu = Enter<CStatisticsMenu>(26, 128);
    menu.GoNext();
    menu.GoNext();
    // The booking order is part of the contract: cards, result, statistics, then ratings. The
    // whole log is compared, so a repeated or additional call fails as well.
    const std::vector<std::string> order = {"cards", "result", "statistics", "ratings 60"};
    EXPECT_EQ(RecordingRuler::s_calls, order);
    EXPECT_EQ(m_match.cardResets, 1);
    EXPECT_EQ(m_factory.m_currentMenu, 49);
    EXPECT_EQ(m_host.m_requestedState, 2);
    // The round results close the round once, whatever presses them.
    auto& results = *static_cast<CAllMatchResultMenu*>(m_factory.GetCurrentMenu());
    // Clears the match's bookings, so that the next check sees just what the round results do.
    RecordingRuler::s_calls.clear();
    results.GoNext();
    // A second press must not close the round again, since that would skip a round of the
    // competition.
    results.GoNext();
    EXPECT_EQ(RecordingRuler::s_calls, std::vector<std::string>{"round"});
    EXPECT_EQ(m_factory.m_currentMenu, 19) << "a running cup goes back to its hub";
}

TEST_F(AfterMatchMenus, StatisticsRowsAndTheShootOutGame) {
    Statistics();
    m_match.sides[0].shots = 7;
    m_match.sides[0].onTarget = 3;
    m_match.sides[1].fouls = 4;
    m_match.sides[1].offsides = 2;
    auto& menu = Enter<CStatisticsMenu>(26, 128);
    char cell[64];
    // Row 0 is shots with those on target in brackets, row 4 fouls with offsides. In the last row
    // nobody had possession: the left share is 0 and the right is the rest of 100, hence 100%.
    const char* expected[][2] = {{"7 (3)", "0 (0)"}, {"0", "0"}, {"0", "0"}, {"0", "0"}, {"0 (0)", "4 (2)"},
                                 {"0", "0"},         {"0", "0"}, {"0%", "100%"}};
    for (int row = 0; row < 8; ++row)
        for (int side = 0; side < 2; ++side) {
            menu.FormatRow(row, side, cell, sizeof(cell));
            EXPECT_STREQ(cell, expected[row][side]) << row << " " << side;
        }
    // In mode 2, the shoot-out game, the same row shows a text instead of the shots, although the
    // figures have not changed.
    m_factory.m_nMode = 2;
    menu.FormatRow(0, 0, cell, sizeof(cell));
    EXPECT_STREQ(cell, StringInGame::GetText(2378));
}

TEST_F(AfterMatchMenus, ManOfTheMatchAmongEveryoneWhoTookPartAndOnlyAtTheEnd) {
    Statistics();
    // Squad index 13 lies beyond the eleven visible rows, and his 900 beats the 800 of side 0, so
    // the search must cover everyone who took part and not just the rows on screen.
    m_match.took[1][13] = true; // a substitute, below the eleven rows
    m_match.members[1][13].rating = 900;
    m_match.members[0][2].rating = 800;
    auto& menu = Enter<CStatisticsMenu>(26, 128);
    uint64_t marks = 0;
    int positions[64][2];
    int count = 0;
    EXPECT_FALSE(menu.FindManOfMatch(marks, positions, count)) << "not at half time";
    m_match.canEnd = true;
    ASSERT_TRUE(menu.FindManOfMatch(marks, positions, count));
    int chosen = -1;
    // Bit i of the marks belongs to positions[i], which holds the side and the squad index. The
    // shift binds tighter than the &, so this tests bit i.
    for (int i = 0; i < count; ++i)
        if (marks >> i & 1)
            chosen = i;
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(positions[chosen][0], 1);
    EXPECT_EQ(positions[chosen][1], 13);
    // He is on no row until the right column scrolls to him.
    for (int r = 0; r < 11; ++r)
        EXPECT_NE(menu.m_rows[1][r], 13);
    // Twelve of side 1 took part, indices 0 to 10 and 13. One step moves the window down by one
    // person: row 0 shows index 1 and row 10 shows 13, passing over 11 and 12, who did not play.
    menu.UpScoreIndex(1);
    EXPECT_EQ(menu.m_rows[1][10], 13);
    EXPECT_EQ(menu.m_rows[1][0], 1);
    // The list already ends with the last participant, so a further step must not leave an empty
    // row.
    menu.UpScoreIndex(1); // nobody further: unchanged
    EXPECT_EQ(menu.m_rows[1][10], 13);
    menu.DownScoreIndex(1);
    EXPECT_EQ(menu.m_rows[1][0], 0);
}

// The state becomes 13 for the notice, and the friendly's usual next menu, 50, is stored as the
// place to return to once the notices are done. The cards are reset on this way out too.
TEST_F(AfterMatchMenus, FriendlyWithANewAchievementGoesThroughTheNotice) {
    Statistics();
    m_match.canEnd = true;
    m_host.achievements.SetAchievement(2, false);
    auto& menu = Enter<CStatisticsMenu>(26, 128);
    menu.m_nPage = 1;
    menu.GoNext();
    EXPECT_EQ(m_host.m_requestedState, 13);
    EXPECT_EQ(m_host.achievements.GetReturnMenu(), 50);
    EXPECT_EQ(m_match.cardResets, 1);
}

// The keys turn the statistics pages as a tap does (Return, Space, J or a gamepad's A: the confirm
// step); on the ratings page left and right choose the column; the achievement notice's OK takes the
// confirm and back steps, one notice each.
TEST_F(AfterMatchMenus, TheKeysTurnTheStatisticsPagesAndAnswerTheNotice) {
    StartCup();
    Statistics();
    auto& menu = Enter<CStatisticsMenu>(26, 128);
    m_factory.m_nMode = 16;
    // One press followed by six more updates. The checks after it hold only if a press counts
    // once: a repeated confirm would turn the page and resume play in a single step.
    auto step = [&](CMenu& shown, unsigned steps) {
        m_factory.SetKeySteps(steps);
        shown.Update();
        for (int i = 0; i < 6; ++i)
            shown.Update();
    };
    step(menu, kStepBack | kStepUp);
    EXPECT_EQ(menu.m_nPage, 0) << "back and the directions do not go on";
    step(menu, kStepConfirm);
    EXPECT_EQ(menu.m_nPage, 1);
    step(menu, kStepRight);
    EXPECT_EQ(menu.m_nFocusSide, 1);
    step(menu, kStepLeft);
    EXPECT_EQ(menu.m_nFocusSide, 0);
    step(menu, kStepConfirm);
    EXPECT_EQ(m_match.resumes, 1) << "half time: play goes on";

    // Marked as 5 then 2, but shown as 2 then 5: the notice goes by number, not by the order of
    // earning.
    for (int id : {5, 2})
        m_host.achievements.SetAchievement(id, false);
    m_host.achievements.SetReturnMenu(50);
    auto& notice = Enter<CTrophyDisplayMenu>(27, 26);
    step(notice, kStepDown);
    EXPECT_EQ(notice.m_nFocus, 0) << "OK lit";
    EXPECT_EQ(notice.m_achievementId, 2);
    step(notice, kStepConfirm);
    EXPECT_EQ(notice.m_achievementId, 5);
    // Back answers the notice just as confirm does. This was the last new achievement, so the menu
    // goes on to the stored return menu.
    step(notice, kStepBack);
    EXPECT_FALSE(m_host.achievements.HasNew());
    EXPECT_EQ(m_factory.m_currentMenu, 50);
}

TEST_F(AfterMatchMenus, RoundResultsStoreATrophyOnlyWhenNotYetWon) {
    StartCup();
    SeasonResultInfo honour;
    honour.clType = 3;
    honour.teamId = 42;
    // Placed in the static list, so the results screen finds the honour when it closes the round.
    RecordingRuler::s_honours = {honour};
    auto& results = Enter<CAllMatchResultMenu>(49, 26);
    results.GoNext();
    EXPECT_TRUE(m_t.GetTrophyInfo(3).Won());
    EXPECT_EQ(m_t.GetTrophyInfo(3).TeamId(), 42u);
    // The same competition is won again by another club, and the screen is entered afresh so that
    // it may book again. The trophy must still name 42.
    RecordingRuler::s_honours[0].teamId = 77;
    auto& again = Enter<CAllMatchResultMenu>(49, 26);
    again.GoNext();
    EXPECT_EQ(m_t.GetTrophyInfo(3).TeamId(), 42u) << "a trophy already won keeps its first club";
}

TEST_F(AfterMatchMenus, RoundResultsKeepTheFirst32Lines) {
    StartCup();
    // The cast holds because StartCup had the registry make this ruler. The results are added
    // before the menu is entered, as the lines are taken over on entry.
    auto* ruler = static_cast<RecordingRuler*>(CTournament::GetCurTournament());
    for (int i = 0; i < 40; ++i)
        ruler->m_round.push_back(MatchResult{static_cast<uint16_t>(2 * i), static_cast<uint16_t>(2 * i + 1),
                                             static_cast<int16_t>(i % 3), -1});
    auto& results = Enter<CAllMatchResultMenu>(49, 26);
    ASSERT_EQ(results.m_nLines, 32);
    EXPECT_EQ(results.m_lines[31][0], 62);
    EXPECT_EQ(results.m_lines[31][2], 31 % 3);
    EXPECT_EQ(results.m_lines[0][3], 0xFFFF) << "goals read as unsigned 16-bit values";
}

TEST_F(AfterMatchMenus, RoundResultsCreepUpAndComeBackFromBelow) {
    auto& results = Enter<CAllMatchResultMenu>(49, 26);
    // The count and the offset are set by hand, so the scrolling is tested without a competition
    // or any results.
    results.m_nLines = 10;
    results.m_nOffset = 100;
    results.UpdateTouchpad();
    EXPECT_EQ(results.m_nOffset, 99) << "a pixel a frame";
    // Past the last line the list comes in again from the bottom of the box (never above the top bound).
    const int bottom = std::min(results.BoxHeight(), CAllMatchResultMenu::UpperBound());
    // Exactly at the lower bound the list wraps within the same update, rather than moving one
    // more pixel first.
    results.m_nOffset = CAllMatchResultMenu::LowerBound(10, false);
    results.UpdateTouchpad();
    EXPECT_EQ(results.m_nOffset, bottom);
    // An offset above the top, as a drag may leave it, is brought back to the bound in a single
    // update.
    results.m_nOffset = CAllMatchResultMenu::UpperBound() + 50;
    results.UpdateTouchpad();
    EXPECT_EQ(results.m_nOffset, CAllMatchResultMenu::UpperBound());
}

TEST_F(AfterMatchMenus, NoticeShowsNewAchievementsInOrderAndReturns) {
    // Set out of order on purpose. Each step clears the marks up to the achievement just shown and
    // moves to the next lowest: 2, 5, 40.
    for (int id : {40, 5, 2})
        m_host.achievements.SetAchievement(id, false);
    m_host.achievements.SetReturnMenu(50);
    m_factory.m_nMode = 7;
    auto& notice = Enter<CTrophyDisplayMenu>(27, 26);
    EXPECT_EQ(notice.m_achievementId, 2);
    EXPECT_FALSE(notice.m_isHardSet);
    notice.GoNext();
    EXPECT_EQ(notice.m_achievementId, 5);
    notice.GoNext();
    EXPECT_EQ(m_host.achievements.GetNewMarks(false), uint64_t{1} << 40) << "marks 0-5 cleared";
    EXPECT_EQ(notice.m_achievementId, 40);
    notice.GoNext();
    EXPECT_FALSE(m_host.achievements.HasNew());
    // After the last one the notice requests state 2, clears mode 7 to -1 and opens the stored
    // return menu.
    EXPECT_EQ(m_host.m_requestedState, 2);
    EXPECT_EQ(m_factory.m_nMode, -1);
    EXPECT_EQ(m_factory.m_currentMenu, 50);
}

TEST_F(AfterMatchMenus, NoticeWithNothingNewReturnsAtOnce) {
    // With no marks there is nothing to confirm: the first update has to leave, or the screen
    // would stand empty.
    m_host.achievements.SetReturnMenu(0);
    auto& notice = Enter<CTrophyDisplayMenu>(27, 26);
    notice.Update();
    EXPECT_EQ(m_factory.m_currentMenu, 0);
    EXPECT_EQ(m_host.m_requestedState, 2);
}

namespace {
// The lookup cares whether a maker is registered, not what it builds, so an empty result is enough
// here.
std::unique_ptr<CMenu> StandInMaker(CMenuFactory*) { return nullptr; }
} // namespace

// From the results, a placeholder leads to the running competition's hub when it is built (the cup
// and league hub, or a career's), else to the title menu; never back to 26 or 49. Which hubs are built
// is set per case in the maker table, which the fixture puts back.
TEST_F(AfterMatchMenus, PlaceholdersAfterAMatchNeverLeadBackIntoTheResults) {
    // A competition accepts its own hub only: with type 18 and hubs 19 and 95 built, the answer is
    // the title menu 0, not one of the other hubs. With no competition, type -1, the hub is 19.
    const struct {
        int type;
        std::vector<int> built;
        int back;
    } cases[] = {
        {3, {19, 81, 95}, 19}, {3, {81, 95}, 0},  {18, {19, 81}, 81}, {18, {19, 95}, 0},
        {19, {19, 95}, 95},    {19, {19, 81}, 0}, {-1, {19}, 19},     {-1, {}, 0},
    };
    for (const auto& c : cases) {
        // Empties all three hubs first, so that a row does not inherit the makers of the row
        // before it.
        for (int hub : {19, 81, 95})
            MenuMakers::Set(hub, nullptr);
        for (int hub : c.built)
            MenuMakers::Set(hub, StandInMaker);
        m_t.EnterTournament(c.type);
        for (int from : {26, 49})
            EXPECT_EQ(m_factory.PlaceholderBackTarget(from), c.back) << "type " << c.type << " from " << from;
    }
    // Anywhere else the placeholder goes back where it came from, when that menu exists.
    EXPECT_EQ(m_factory.PlaceholderBackTarget(128), 0);
    EXPECT_EQ(m_factory.PlaceholderBackTarget(-1), 0);
    EXPECT_EQ(m_factory.PlaceholderBackTarget(0), 0);
}

// A single-player career whose date a test can place.
class CTestableHero : public CBecomeLegend {
public:
    static IMatchRuler* Make() { return new CTestableHero(); }
    // Writes the date straight into the ruler, without playing through or processing the days
    // before it.
    void SetDate(int week, int day) {
        m_week = week;
        m_matchDay = day;
    }
};

// The created footballer's first league match at club 83: his points by rating, his rating sum, the
// man of the match when no one rated higher, and no credit for a squad slot outside the squad.
TEST_F(AfterMatchMenus, TheCareersHeroIsCreditedOncePerMatch) {
    constexpr unsigned short kClub = 83;
    RegisterCareerRulers();
    // Must follow RegisterCareerRulers, which would otherwise put the ordinary career back under
    // 19.
    RulerRegistry::Set(19, CTestableHero::Make);
    m_t.EnterTournament(19);
    ASSERT_TRUE(m_t.NewTournament());
    // The dynamic cast also proves that the registry handed out the test's class; SetDate could
    // not be used on another one.
    auto* c = dynamic_cast<CTestableHero*>(CTournament::GetCurTournament());
    ASSERT_NE(c, nullptr);
    c->RegistPlayerName("Tavo Renquist");
    c->RegistPlayerNation(5);
    c->RegistPlayerOtherInfo(181, 76, 2, 1, 8192, 3, 1, 0, 2);
    const int leagueType = CTeamGroup::GetLeagueTypeFromeId(kClub);
    // ChooseLeague takes an index counted from 0, while Init below takes the league type itself,
    // one higher.
    c->ChooseLeague(leagueType - 1);
    c->GetHero().JoinClub(kClub);
    // The hero must have joined the club before he is put in its squad, and the slot returned has
    // to be stored with him, because the rating is later looked up by that slot.
    const int slot = CSquadOperations::ForTournament(m_t).InsertBaLHeroToTeam(kClub, true, false);
    ASSERT_GE(slot, 0);
    ASSERT_LT(slot, 30);
    c->GetHero().SetSquadSlot(false, slot);
    ASSERT_TRUE(c->Init(leagueType, kClub));
    bool placed = false;
    // Walks the calendar two match days to a week, so k = 5 is week 2, day 1, and stops at the
    // first league date. Without a league date GetCurMatch would have no league match to return.
    for (int k = 0; k < CCalendar::kWeeks * CCalendar::kDays && !placed; ++k)
        if (c->GetCalendarType(MatchDate{k / 2, k % 2}) == CCalendar::MATCH_LEAGUE) {
            c->SetDate(k / 2, k % 2);
            placed = true;
        }
    ASSERT_TRUE(placed);
    // The pairing packs two club ids: the low 16 bits go to side 0, the high 16 bits to side 1.
    // The hero plays away when his club is in the high half.
    const uint32_t pair = c->GetCurMatch();
    const bool away = (pair >> 16) == kClub;
    m_match.sides[0].teamId = static_cast<unsigned short>(pair & 0xFFFF);
    m_match.sides[1].teamId = static_cast<unsigned short>(pair >> 16);
    m_match.canEnd = true;
    // Index into the 60 ratings: side 1's squad starts at 30, so slot 7 of an away team is entry
    // 37.
    const int hero = (away ? 30 : 0) + c->GetHeroSquadSlot(false);
    // Everyone else keeps 600, so 760 makes him the man of the match by rating alone. A rating
    // between 750 and 799 is worth 60 points.
    m_match.ratings[static_cast<size_t>(hero)] = 760;
    // Both totals are read beforehand, so the checks measure what this one match adds, whatever
    // the career started with.
    const int points = c->GetGrowthPoints();
    const int sum = c->GetHero().GetRatingSum(false);

    Statistics();
    auto& menu = Enter<CStatisticsMenu>(26, 128);
    menu.m_nPage = 1;
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 49);
    EXPECT_EQ(menu.m_nHeroRating, 760);
    EXPECT_EQ(c->GetGrowthPoints(), points + 60);
    EXPECT_EQ(c->GetHero().GetRatingSum(false), sum + 760);
    EXPECT_EQ(+c->CurrentHeroRecord(false).manOfMatch, 1);
    EXPECT_TRUE(c->CheckManOfMatch());

    // A slot outside the squad earns nothing and reads no rating beside the squads.
    c->GetHero().SetSquadSlot(false, 40);
    auto& again = Enter<CStatisticsMenu>(26, 128);
    again.m_nPage = 1;
    again.GoNext();
    EXPECT_EQ(c->GetGrowthPoints(), points + 60);
    EXPECT_EQ(+c->CurrentHeroRecord(false).manOfMatch, 1);
    // TearDown clears just type 3, so the maker this test registered under 19 is taken out here.
    RulerRegistry::Set(19, nullptr);
}

// The adapter over the game's match: the next period after half time.
TEST(AfterMatchResume, NextPeriodSwapsEndsAndTheOtherSideKicksOff) {
    CAIManager ai;
    // The manager is built in steps until it returns 0; the cap of 20 keeps a step that never
    // finishes from hanging the test.
    for (int i = 0; i < 20 && ai.InitializeAIManagerByStep() != 0; ++i) {
    }
    CTeamManager* tm = ai.GetTeamManager();
    ASSERT_NE(tm, nullptr);
    // Sets up the end of the first period with team 0 attacking in direction 1. The decision state
    // starts at 7, so its reset to 0 can be seen.
    tm->Status().period = 1;
    tm->GetTeam(0).m_attackDirection = 1;
    tm->GetTeam(1).m_attackDirection = 0;
    tm->Decision().state = 7;
    std::unique_ptr<IFinishedMatch> match = MakeTeamManagerMatch(&ai);
    match->StartNextPeriod(false);
    EXPECT_EQ(tm->GetPeriod(), 2);
    EXPECT_EQ(tm->GetTeam(0).m_attackDirection, 0);
    EXPECT_EQ(tm->GetTeam(1).m_attackDirection, 1);
    EXPECT_EQ(tm->Decision().state, 0);
    EXPECT_EQ(tm->GetMatchState(), MS_KICKOFF);
    // Period 2 is started by team 1; the comparison is by address, so stateTeam must point at the
    // manager's own team object.
    EXPECT_EQ(tm->Status().stateTeam, &tm->GetTeam(1));
}

// Every challenge can be won and lost: for each record a result that meets its goal and one that falls
// short, decided alike by the rule and by the statistics menu, which books a first success as result 0.
// Challenges 1 and 5 ask for a goal of one footballer of the user's eleven: a win without it fails.
TEST_F(AfterMatchMenus, EveryHistoryChallengeCanBeWonAndLost) {
    struct Result {
        int goals, against;
        bool scorerScored;
        bool lost;
    };
    // Feeds one result to both paths, the fake match behind the menu and the facts for the rule,
    // checks that they agree and returns the verdict. A field set on one side alone would make the
    // two disagree for no real reason.
    auto play = [&](int c, const Result& r) {
        // Resets the stored result to -1, so a success booked as 0 by an earlier call for the same
        // challenge cannot pass for this one.
        m_t.SetChallengeResult(c, -1);
        const int user = kHumanHomeAway[c];
        m_match.sides[user].goals = r.goals;
        m_match.sides[1 - user].goals = r.against;
        m_match.challengeLost = r.lost;
        // Challenge 7 is given a score from before a shoot-out, with the opponent on 0; the others
        // get -1, meaning there was none.
        m_match.beforeShootOut[1 - user] = c == 7 ? 0 : -1;
        m_match.statistics = {};
        const int scorer = Challenges::RequiredScorer(c);
        // Another footballer's goal is always in the list; the named one's only when he scored.
        m_match.statistics.goals[user].push_back({static_cast<uint16_t>(scorer + 1), kNoPlayer});
        if (r.scorerScored && scorer >= 0)
            m_match.statistics.goals[user].push_back({static_cast<uint16_t>(scorer), kNoPlayer});
        m_host.m_challengeIndex = c;
        Challenges::GoalFacts f;
        f.challenge = c;
        f.goals = r.goals;
        f.against = r.against;
        f.lost = r.lost;
        f.againstBeforeShootOut = m_match.beforeShootOut[1 - user];
        f.requiredScorerScored = r.scorerScored;
        const bool rule = Challenges::GoalMet(f);
        // This call both judges and books, so the stored result can be checked only after it. A
        // failure must leave the -1 untouched.
        EXPECT_EQ(Statistics().AchievedChallengeGoal(), rule) << "challenge " << c;
        EXPECT_EQ(m_t.GetChallengeResult(c), rule ? 0 : -1) << "challenge " << c;
        return rule;
    };
    for (int c = 0; c < kChallengeCount; ++c) {
        SCOPED_TRACE("challenge " + std::to_string(c));
        const uint8_t* r = HistoryChallengeMatchInfos[c];
        // The byte is read as signed, so 0xFF would mean -1 and make the need 0 goals; read as
        // unsigned it would demand 256.
        const int need = static_cast<int8_t>(r[11]) + 1;
        const int start = r[8];
        const int lose = static_cast<int8_t>(r[12]);
        // A win by one with enough goals, the other side below its losing score.
        const int goals = std::max(need, start + 1);
        const Result win{goals, goals - 1, true, false};
        // Guards the table itself: if the other side's goals reached the losing score, this result
        // could not count as a win and the expectation below would be meaningless.
        ASSERT_TRUE(lose <= 0 || win.against < lose);
        EXPECT_TRUE(play(c, win));
        // Challenges 9 and 13 are met by a draw, so falling short there takes a defeat by one
        // goal; for the rest an equal score is already too little.
        const bool drawWillDo = c == 9 || c == 13;
        const Result shortOf = drawWillDo ? Result{goals, goals + 1, true, false} : Result{goals, goals, true, false};
        EXPECT_FALSE(play(c, shortOf));
        // The same winning score as before, with just the lost flag set: a challenge lost during
        // play must not be rescued by the final score.
        EXPECT_FALSE(play(c, Result{goals, goals - 1, true, true})) << "lost during the match";
        // The other side is kept at 0, so the missing goal is what fails the challenge and not the
        // margin.
        EXPECT_FALSE(play(c, Result{need - 1, 0, true, false})) << "too few goals";
        if (Challenges::RequiredScorer(c) >= 0) {
            EXPECT_FALSE(play(c, Result{goals, goals - 1, false, false})) << "the named footballer did not score";
        }
    }
    // The loop skips the scorer check for a challenge that names nobody, so it would also pass if
    // the names were missing; these two lines make sure that they are there.
    EXPECT_EQ(Challenges::RequiredScorer(1), 54);
    EXPECT_EQ(Challenges::RequiredScorer(5), 117);
}

} // namespace
