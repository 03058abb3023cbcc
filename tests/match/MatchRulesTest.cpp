// The rules of a normal match and its records: bookings and the sent-off player, the forfeit, the
// rating arithmetic, offside at the kick and at the touch, and what the records hand over.
#include "MatchStandIns.h"
#include "TeamFixtures.h"

#include "match/Ball.h"
#include "match/CareerHero.h"
#include "match/Input.h"
#include "engine/math/VectorHelper.h"
#include "tests/behaviour/ScriptedKeys.h"
#include "tests/match/BuiltPacks.h"

#include <cstdlib>
#include <utility>
#include <string>

#include <set>

namespace {

class MatchRulesTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        Fresh();
    }
    // A normal match in play in the first half, every footballer on the pitch, team 0 attacking +x.
    void Fresh() {
        NewMatch(AI_NORMAL);
        // Eighteen-man squads, members 0-10 on the pitch.
        for (int t = 0; t < 2; ++t) {
            _PlayerDataBase squad[18];
            for (int m = 0; m < 18; ++m)
                squad[m] = TeamFixtures::Player(100 * (t + 1) + m, m == 0 || m == 11 ? 1 : 0x0200, 60);
            Team(t).SetSquad(squad, 18);
            Team(t).ResetLineUp();
            Team(t).ResetCardsAndRatings();
        }
        s = &teams->Status();
        s->matchState = MS_PLAY;
        s->period = 1;
        for (int t = 0; t < 2; ++t)
            for (int slot = 0; slot < CTeam::kPlayers; ++slot)
                Team(t).GetPlayer(slot)->SetAvailable(1);
        Team(0).SetAttackDirection(1);
        Team(1).SetAttackDirection(0);
    }
    CTeam& Team(int i) { return teams->GetTeam(i); }
    CPlayer* P(int t, int slot) { return Team(t).GetPlayer(slot); }
    void Place(CPlayer* p, int x, int z = 0) {
        const M3DXVector3 v{x, 0, z};
        p->SetPosition(&v);
    }
    // Team 1 defends the +x goal: its deepest outfield player stands at x, its keeper at keeperX.
    void DefendersAt(int x, int keeperX = 130000) {
        for (int slot = 1; slot < CTeam::kPlayers; ++slot)
            Place(P(1, slot), x - (slot - 1) * 100, slot * 3000);
        Place(P(1, 0), keeperX);
    }
    void Scores(int home, int away) {
        Team(0).m_score = home;
        Team(1).m_score = away;
        ai.GetBall()->SetGoalCount(0, home);
        ai.GetBall()->SetGoalCount(1, away);
    }
    TeamShareStatus* s = nullptr;
};

} // namespace

TEST_F(MatchRulesTest, CardsBookAndASecondYellowOrARedMustLeave) {
    CTeam& t = Team(1);
    const int member = t.GetSlotMember(4);
    ASSERT_TRUE(t.SetYellowCard(4));
    t.m_cardField = 4;
    EXPECT_FALSE(t.IsPlayerNeedLeave(0));
    EXPECT_EQ(device->GetNewMatchInfo().lastFoulCard, 2);
    ASSERT_TRUE(t.SetYellowCard(4));
    EXPECT_TRUE(t.IsPlayerNeedLeave(0)) << "a second yellow sends him off";
    EXPECT_EQ(t.GetRedCard(4), 0) << "without a red flag";
    EXPECT_EQ(t.GetYellowCard(4), 2);
    EXPECT_EQ(t.GetTeamYellowCount(), 2);
    EXPECT_FALSE(t.IsLastCardRed());

    ASSERT_TRUE(t.SetRedCard(7));
    t.m_cardField = 7;
    EXPECT_TRUE(t.IsPlayerNeedLeave(0));
    EXPECT_TRUE(t.IsLastCardRed());
    EXPECT_EQ(t.GetTeamRedCount(), 1);
    EXPECT_EQ(device->GetNewMatchInfo().lastFoulCard, 3);
    EXPECT_TRUE(t.IsMemberSentOff(member)) << "two yellows count as sent off";
}

TEST_F(MatchRulesTest, CardsAndInjuriesForNobodyAreRefused) {
    CTeam& t = Team(0);
    ASSERT_TRUE(t.SetRedCard(3));
    // A squad place beyond the player count played in a slot.
    t.LineUpEntry(5).current = static_cast<uint8_t>(t.GetPlayerCount());
    struct Case {
        const char* name;
        int slot;
    } cases[] = {{"already sent off", 3}, {"member beyond the squad", 5}, {"slot -1", -1}, {"slot 11", 11}};
    for (const Case& c : cases) {
        const int yellow = t.GetTeamYellowCount(), red = t.GetTeamRedCount();
        EXPECT_FALSE(t.SetYellowCard(c.slot)) << c.name;
        EXPECT_FALSE(t.SetRedCard(c.slot)) << c.name;
        EXPECT_FALSE(t.SetInjury(c.slot)) << c.name;
        EXPECT_EQ(t.GetTeamYellowCount(), yellow) << c.name;
        EXPECT_EQ(t.GetTeamRedCount(), red) << c.name;
    }
    EXPECT_EQ(t.GetYellowCard(3), 0);
    EXPECT_EQ(t.GetInjury(3), 0);
    EXPECT_TRUE(t.SetInjury(6));
    EXPECT_EQ(t.GetInjury(6), 1);
}

TEST_F(MatchRulesTest, ASentOffPlayerLeavesAndHisSidePlaysOn) {
    CTeam& t = Team(1);
    ASSERT_TRUE(t.SetRedCard(9));
    t.m_cardField = 9;
    t.PunishPlayer(9);
    EXPECT_EQ(P(1, 9)->GetControl(), CPlayer::kControlOff);
    EXPECT_EQ(P(1, 9)->GetPosition().z, 124416);
    EXPECT_EQ(P(1, 9)->GetRenderPos().z, 7776);
    EXPECT_EQ(t.m_cardField, -1);
    EXPECT_EQ(s->matchState, MS_PLAY) << "ten men play on";
    // A yellow card alone leaves him on.
    ASSERT_TRUE(t.SetYellowCard(2));
    t.m_cardField = 2;
    t.PunishPlayer(2);
    EXPECT_NE(P(1, 2)->GetControl(), CPlayer::kControlOff);
    EXPECT_EQ(t.m_cardField, -1);
}

TEST_F(MatchRulesTest, ASideDownToSixLosesThreeNilWhateverTheScore) {
    struct Case {
        int home, away;
    } cases[] = {{0, 0}, {4, 1}, {0, 5}, {1, 2}};
    for (const Case& c : cases) {
        Fresh();
        Scores(c.home, c.away);
        CTeam& t = Team(0);
        for (int slot = 6; slot <= 9; ++slot) {
            ASSERT_TRUE(t.SetRedCard(slot));
            t.m_cardField = slot;
            t.PunishPlayer(slot);
            EXPECT_EQ(s->matchState, MS_PLAY) << "seven still play";
        }
        ASSERT_TRUE(t.SetRedCard(10));
        t.m_cardField = 10;
        t.PunishPlayer(10);
        EXPECT_EQ(s->matchState, MS_PERIODEND) << c.home << "-" << c.away;
        EXPECT_EQ(s->period, 2);
        MatchResult r;
        teams->GetMatchResult(r);
        EXPECT_EQ(r.homeGoals, 0);
        EXPECT_EQ(r.awayGoals, 3);
        MatchStatisticsInfo info;
        teams->GetMatchStatisticsInfo(info);
        EXPECT_TRUE(info.goals[0].empty());
        ASSERT_EQ(info.goals[1].size(), 3u) << "the list matches the score";
        // The away side's goals it did not score have no scorer.
        for (int i = std::min(c.away, 3); i < 3; ++i)
            EXPECT_EQ(static_cast<int>(info.goals[1][static_cast<size_t>(i)].scorer), 0xFFFF) << i;
    }
}

TEST_F(MatchRulesTest, TheCareerHeroSentOffLeavesTheHumanWithoutAPlayer) {
    NewMatchInfo& info = device->GetNewMatchInfo();
    info.careerStatus = 1;
    info.heroMatchIndex = 8;
    CInputManager* inputs = ai.GetInputManager();
    ASSERT_NE(inputs, nullptr);
    P(0, 8)->SetInputRaw(inputs->GetInput(0));
    ASSERT_TRUE(Team(0).SetRedCard(8));
    Team(0).m_cardField = 8;
    Team(0).PunishPlayer(8);
    EXPECT_EQ(info.careerStatus, 2);
    EXPECT_EQ(info.heroMatchIndex, -1);
    EXPECT_EQ(P(0, 8)->GetInput(), nullptr);
    EXPECT_EQ(s->clearedPerCompetition, 1);
}

TEST_F(MatchRulesTest, RatingsFromTheItemsTheTimeTypeAndTheResult) {
    CTeam& t = Team(0);
    const int member = t.GetSlotMember(5);
    struct Result {
        int home, away, rating;
    } results[] = {{1, 1, 550}, {2, 1, 570}, {0, 3, 550}};
    for (const Result& r : results) {
        Scores(r.home, r.away);
        EXPECT_EQ(t.GetPlyTotalScoreInOneMatch(member), r.rating) << r.home << "-" << r.away;
    }
    // One shot by time type: (5 x 1 x 10) / T, T = 20, 30, 40, 4 for types 1-4 and 10 otherwise.
    t.IncOnFieldPlyScoreInfo(5, CTeam::kItemShots);
    struct Time {
        int type, points;
    } times[] = {{0, 5}, {1, 2}, {2, 1}, {3, 1}, {4, 12}, {9, 5}};
    for (const Time& c : times) {
        device->GetNewMatchInfo().timeType = c.type;
        EXPECT_EQ(t.GetPlyScoreInOneMatch(member, CTeam::kItemShots), c.points) << "time type " << c.type;
    }
    // Goals and assists weigh 20 whatever the time; the rating never passes 1000.
    device->GetNewMatchInfo().timeType = 4;
    Scores(1, 0);
    t.IncOnFieldPlyScoreInfo(5, CTeam::kItemGoals);
    EXPECT_EQ(t.GetPlyScoreInOneMatch(member, CTeam::kItemGoals), 20);
    EXPECT_EQ(t.GetPlyTotalScoreInOneMatch(member), 550 + 12 + 20 + 20);
    for (int i = 0; i < 60; ++i)
        t.IncOnFieldPlyScoreInfo(5, CTeam::kItemSaves);
    EXPECT_EQ(t.GetPlyTotalScoreInOneMatch(member), 1000);
    t.ResetPlyScoreInOneMatch(member, CTeam::kItemSaves);
    EXPECT_EQ(t.GetOnFieldPlyScoreInfo(5, CTeam::kItemSaves), 0);
    EXPECT_EQ(t.IncOnFieldPlyScoreInfo(11, CTeam::kItemShots), 0) << "no slot 11";
    EXPECT_EQ(t.IncOnFieldPlyScoreInfo(5, 7), 0) << "no item 7";
}

TEST_F(MatchRulesTest, OffsideAgainstTheLastOutfieldDefender) {
    CPlayer* passer = P(0, 6);
    CPlayer* forward = P(0, 10);
    struct Case {
        const char* name;
        int passerX, forwardX, defenderX, keeperX, state;
        bool offside;
    } cases[] = {
        {"0.4 m beyond the last defender is onside", 20000, 51024, 50000, 130000, MS_PLAY, false},
        {"0.6 m beyond the last defender is offside", 20000, 51536, 50000, 130000, MS_PLAY, true},
        {"level with the passer is judged against the line", 60000, 60000, 50000, 130000, MS_PLAY, true},
        {"1 cm behind the passer is never offside", 60000, 59974, 50000, 130000, MS_PLAY, false},
        {"in his own half the line is the halfway line", -30000, -1000, -40000, 130000, MS_PLAY, false},
        {"beyond halfway with the defence deep in the other half", -30000, 2000, -40000, 130000, MS_PLAY, true},
        {"the keeper far off his line does not move the line", 20000, 60000, 50000, 20000, MS_PLAY, true},
        {"never at a corner", 20000, 80000, 50000, 130000, MS_CORNER, false},
        {"never at a throw-in", 20000, 80000, 50000, 130000, MS_THROWIN, false},
    };
    for (const Case& c : cases) {
        s->matchState = c.state;
        DefendersAt(c.defenderX, c.keeperX);
        Place(passer, c.passerX);
        Place(forward, c.forwardX);
        s->ballOwner = passer;
        EXPECT_EQ(teams->IsPlayerOffside(forward, false), c.offside) << c.name;
    }
    // Team 1 attacks -x: the same rule mirrored.
    s->matchState = MS_PLAY;
    for (int slot = 1; slot < CTeam::kPlayers; ++slot)
        Place(P(0, slot), -50000 + slot * 100, slot * 3000);
    Place(P(1, 5), -10000);
    Place(P(1, 9), -52000);
    s->ballOwner = P(1, 5);
    EXPECT_TRUE(teams->IsPlayerOffside(P(1, 9), true));
    EXPECT_EQ(teams->GetOffsidePosition(), -49900);
    s->ballOwner = nullptr;
    s->lastBallLoser = nullptr;
    EXPECT_FALSE(teams->IsPlayerOffside(P(1, 9), false)) << "nobody had the ball";
}

TEST_F(MatchRulesTest, OffsideIsRecordedAtTheKickAndCalledAtTheTouch) {
    CPlayer* passer = P(0, 6);
    CPlayer* forward = P(0, 10);
    DefendersAt(50000);
    Place(passer, 20000);
    Place(forward, 70000, 1000);
    Place(P(0, 9), 40000);
    struct Case {
        const char* name;
        int kind, seenAtPlacement;
        bool recorded;
    } cases[] = {
        {"open play", AI_NORMAL, MS_PLAY, true},
        {"straight from a throw-in", AI_NORMAL, MS_THROWIN, false},
        {"straight from a goal kick", AI_NORMAL, MS_GOALKICK, false},
        {"straight from a corner", AI_NORMAL, MS_CORNER, false},
        {"a training match", AI_TRAINING, MS_PLAY, false},
    };
    for (const Case& c : cases) {
        device->GetNewMatchInfo().kind = c.kind;
        s->matchState = MS_PLAY;
        s->matchStateAtPlacement = c.seenAtPlacement;
        s->ballOwner = passer;
        teams->FindAllOffsidePlayer(&Team(0));
        EXPECT_EQ(teams->IsInOffsidePlayerList(forward), c.recorded) << c.name;
        EXPECT_FALSE(teams->IsInOffsidePlayerList(P(0, 9))) << c.name << ": onside team-mate";
        EXPECT_FALSE(teams->IsInOffsidePlayerList(passer)) << c.name;
    }
    device->GetNewMatchInfo().kind = AI_NORMAL;
    s->matchStateAtPlacement = MS_PLAY;

    // Recorded but not touching the ball: the next kick's recording clears him.
    teams->FindAllOffsidePlayer(&Team(0));
    ASSERT_TRUE(teams->IsInOffsidePlayerList(forward));
    Place(forward, 30000, 1000);
    teams->FindAllOffsidePlayer(&Team(0));
    EXPECT_FALSE(teams->IsInOffsidePlayerList(forward));

    // Recorded and taking the ball: a free kick to the defenders at his place.
    Place(forward, 70000, 1000);
    s->ballOwner = passer;
    teams->FindAllOffsidePlayer(&Team(0));
    passer->LoseBall();
    forward->TakeBall(false);
    EXPECT_EQ(s->matchState, MS_FREEKICK);
    EXPECT_EQ(s->stateTeam, &Team(1));
    EXPECT_EQ(s->argA, 70000);
    EXPECT_EQ(s->argB, 1000);
    EXPECT_EQ(s->offsidePlayer, forward);
    EXPECT_EQ(Team(0).m_stats[CTeam::kStatOffsides], 1);
    EXPECT_EQ(Team(1).m_stats[CTeam::kStatFreeKicks], 1) << "the defenders' free kick is on their record";
    EXPECT_EQ(Team(0).m_stats[CTeam::kStatFreeKicks], 0);
    EXPECT_FALSE(teams->IsInOffsidePlayerList(forward)) << "the list is spent";
}

// The statistics page's free kicks: each free kick a side is given counts once for it, after a foul or
// an offside, and no other restart does.
TEST_F(MatchRulesTest, EachFreeKickCountsOnceForTheSideThatTakesIt) {
    struct Step {
        int state, team;
    } steps[] = {
        {MS_FOULFREEKICK, 0}, {MS_FOULFREEKICK, 0}, {MS_PLAY, 0},   {MS_FREEKICK, 1}, {MS_PLAY, 0},
        {MS_FOULFREEKICK, 0}, {MS_PLAY, 0},         {MS_CORNER, 1}, {MS_PLAY, 0},     {MS_PENALTY, 1},
        {MS_PLAY, 0},         {MS_THROWIN, 1},      {MS_PLAY, 0},   {MS_GOALKICK, 0},
    };
    for (const Step& st : steps)
        teams->SetMatchState(st.state, &Team(st.team), 20000, 1000);
    EXPECT_EQ(Team(0).m_stats[CTeam::kStatFreeKicks], 2) << "the second call of the same free kick is no new one";
    EXPECT_EQ(Team(1).m_stats[CTeam::kStatFreeKicks], 1);
}

TEST_F(MatchRulesTest, TheKickThatLeavesSomeoneOffsideNamesTheReplayFrameToHaltOn) {
    CPlayer* passer = P(0, 6);
    CPlayer* forward = P(0, 10);
    DefendersAt(50000);
    Place(passer, 20000);
    s->ballOwner = passer;
    s->matchStateAtPlacement = MS_PLAY;
    scene.m_writeSlot = 37;
    Place(forward, 70000, 1000);
    teams->FindAllOffsidePlayer(&Team(0));
    EXPECT_EQ(teams->GetOffsideReplayFrame(), 37);
    Place(forward, 30000, 1000);
    teams->FindAllOffsidePlayer(&Team(0));
    EXPECT_EQ(teams->GetOffsideReplayFrame(), -1) << "nobody offside";
}

TEST_F(MatchRulesTest, TheReceiverMarkedIsWhomTheBallHolderWouldPassToNow) {
    for (int t = 0; t < 2; ++t)
        for (int slot = 0; slot < CTeam::kPlayers; ++slot)
            Place(P(t, slot), t == 0 ? -120000 : 120000, slot * 2000);
    CPlayer* holder = P(0, 6);
    Place(holder, 0, 0);
    Place(P(0, 9), 20000, 3000);  // ahead, a little to +z
    Place(P(0, 7), 0, -20000);    // square, towards -z
    s->ballOwner = holder;
    CScriptedKeys keys;
    CInput input;
    input.SetKeySource(&keys);
    auto towards = [](const CPlayer* from, const CPlayer* to) {
        const M3DXVector3 d = to->GetPosition() - from->GetPosition();
        return static_cast<int>(CVectorHelper::DirFromDegree(CVectorHelper::DegreeFromCoordinate(d.x, d.z)));
    };
    // A computer's passer passes the way he faces.
    keys.dir = towards(holder, P(0, 9));
    {
        const M3DXVector3 d = P(0, 7)->GetPosition() - holder->GetPosition();
        holder->SetRotation(CVectorHelper::DegreeFromCoordinate(d.x, d.z));
    }
    teams->SetPotentialPlayer();
    EXPECT_EQ(teams->GetPotentialReceiver(), P(0, 7)) << "no pad: his facing";
    holder->SetInputRaw(&input);
    teams->SetPotentialPlayer();
    EXPECT_EQ(teams->GetPotentialReceiver(), P(0, 9)) << "the pad's last direction";
    keys.dir = towards(holder, P(0, 7));
    teams->SetPotentialPlayer();
    EXPECT_EQ(teams->GetPotentialReceiver(), P(0, 7));
    // At a kick-off the kick-off partner; outside play, kick-offs and goals nobody.
    s->matchState = MS_KICKOFF;
    teams->SetPotentialPlayer();
    EXPECT_EQ(teams->GetPotentialReceiver(), Team(0).GetPlayerByOffset(10));
    s->matchState = MS_THROWIN;
    teams->SetPotentialPlayer();
    EXPECT_EQ(teams->GetPotentialReceiver(), nullptr);
    // Two mates alike for the pass: the match's random sequence settles it, as it settles a pass.
    s->matchState = MS_PLAY;
    Place(P(0, 9), 20000, 4000);
    Place(P(0, 8), 20000, 4000);
    Place(P(0, 7), -120000, 0);
    keys.dir = static_cast<int>(CVectorHelper::DirFromDegree(CVectorHelper::DegreeFromCoordinate(20000, 0)));
    std::srand(11);
    const int untouched = std::rand();
    std::srand(11);
    teams->SetPotentialPlayer();
    EXPECT_NE(std::rand(), untouched) << "the tie drew from the match's random sequence";
    EXPECT_TRUE(teams->GetPotentialReceiver() == P(0, 8) || teams->GetPotentialReceiver() == P(0, 9));
    holder->SetInputRaw(nullptr);
}

TEST_F(MatchRulesTest, RecordsOfCardsRatingsAndGoals) {
    std::vector<PlayerCardsInjuryInfo> cards(3);
    std::vector<unsigned short> ratings(7, 1);
    MatchStatisticsInfo info;
    info.goals[0].push_back({1, 2});
    teams->GetMatchStatisticsInfo(info);
    EXPECT_TRUE(info.goals[0].empty() && info.goals[1].empty()) << "a 0-0 draw has two empty lists";

    CTeam& away = Team(1);
    const int member = away.GetSlotMember(3);
    ASSERT_TRUE(away.SetYellowCard(3));
    ASSERT_TRUE(away.SetYellowCard(3));
    away.m_cardField = 3;
    away.PunishPlayer(3);
    ASSERT_TRUE(Team(0).SetInjury(2));
    teams->GetPlayerCardsInjuryInfo(cards);
    ASSERT_EQ(cards.size(), 60u);
    const PlayerCardsInjuryInfo& booked = cards[static_cast<size_t>(30 + member)];
    EXPECT_EQ(booked.yellow, 2);
    EXPECT_EQ(booked.red, 1);
    EXPECT_EQ(static_cast<int>(booked.playerId), 0xFFFF);
    EXPECT_EQ(cards[static_cast<size_t>(Team(0).GetSlotMember(2))].injury, 1);

    Scores(1, 0);
    teams->GetPlayerScore(ratings);
    ASSERT_EQ(ratings.size(), 60u);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(ratings[static_cast<size_t>(i)], 570) << "winner " << i;
        EXPECT_EQ(ratings[static_cast<size_t>(30 + i)], 550) << "loser " << i;
    }
}

// The set-up's formation of each side names a slot's place; slots and sides that do not exist name
// none. Formation 12 is a 4-4-2 with its forwards at column 8, 14 the same shape at column 11.
TEST_F(MatchRulesTest, TheDetailedPositionOfASlotComesFromItsSidesFormation) {
    CFormationTable table = TeamFixtures::AllFormations();
    device->GetNewMatchInfo().formation[0] = 12;
    device->GetNewMatchInfo().formation[1] = 14;
    EXPECT_EQ(teams->GetPlayerDetailPos(9, 0), 0) << "no formation table bound";
    EXPECT_EQ(teams->GetPlayerDetailPos(0, 0), 1) << "the keeper needs no table";
    Team(0).SetFormationTable(&table);
    Team(1).SetFormationTable(&table);
    struct Case {
        int slot, team, flag;
    } cases[] = {
        {0, 0, 1},    {1, 0, 4},    {2, 0, 8},   {4, 0, 2},   {5, 0, 256}, {6, 0, 512}, {8, 0, 128},
        {9, 0, 4096}, {9, 1, 8192}, {10, 1, 8192}, {11, 0, 0}, {-1, 0, 0}, {255, 1, 0}, {3, 2, 0},
        {3, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(teams->GetPlayerDetailPos(c.slot, c.team), c.flag) << "slot " << c.slot << " team " << c.team;
    device->GetNewMatchInfo().formation[1] = 30;
    EXPECT_EQ(teams->GetPlayerDetailPos(9, 1), 0) << "a formation outside the table";
}

namespace {

// Entries a and b of a team's line-up want each other's member.
void Swap(CTeam& t, int a, int b) {
    const uint8_t wa = t.GetLineUpEntry(a).wanted;
    t.LineUpEntry(a).wanted = t.GetLineUpEntry(b).wanted;
    t.LineUpEntry(b).wanted = wa;
}

bool Unchanged(const CTeam& t) {
    for (int k = 0; k < CTeam::kSquad; ++k)
        if (t.GetLineUpEntry(k).current != t.GetLineUpEntry(k).wanted)
            return false;
    return true;
}

} // namespace

TEST_F(MatchRulesTest, SentOffMembersNeitherComeBackNorKeepGoal) {
    struct Case {
        const char* name;
        int sentOff, a, b;
        bool accepted;
    } cases[] = {
        {"a sent-off player swapped with a bench player", 4, 4, 12, false},
        {"a sent-off player put in goal", 4, 0, 4, false},
        {"the sent-off keeper's place taken by a swap", 0, 0, 4, false},
        {"a sent-off player moved to another outfield slot", 4, 4, 7, true},
        {"a bench player for a player still on", 4, 6, 12, true},
    };
    for (const Case& c : cases) {
        Fresh();
        CTeam& t = Team(0);
        ASSERT_TRUE(t.SetRedCard(c.sentOff)) << c.name;
        Swap(t, c.a, c.b);
        EXPECT_EQ(teams->DoSubstitution(false), c.accepted) << c.name;
        EXPECT_EQ(Unchanged(t), !c.accepted) << c.name;
    }
}

TEST_F(MatchRulesTest, SubstitutionSummaryStoppageAndTheWalkingScene) {
    struct Case {
        const char* name;
        int home, away;        // bench changes of each side
        int minute, period;    // when they are made
        int summary, stoppage; // summary and stoppage added
    } cases[] = {
        {"two by one side", 2, 0, 60, 2, 2, 12000},
        {"one each", 1, 1, 60, 2, 1, 12000},
        {"one in the 41st minute", 1, 0, 40, 1, 3, 6000},
        {"one in the 43rd minute", 1, 0, 42, 1, 3, 0},
    };
    for (const Case& c : cases) {
        Fresh();
        s->period = c.period;
        s->clock = static_cast<uint32_t>(c.minute * CTeamManager::kClockPerMinute);
        s->stoppageBase = 0;
        for (int i = 0; i < c.home; ++i)
            Swap(Team(0), 5 + i, 12 + i);
        for (int i = 0; i < c.away; ++i)
            Swap(Team(1), 5 + i, 12 + i);
        ASSERT_TRUE(teams->DoSubstitution(false)) << c.name;
        EXPECT_TRUE(teams->IsBenchSubstitution()) << c.name;
        teams->RealDoSubstitution(true);
        EXPECT_EQ(teams->GetSubstitutionSummary(), c.summary) << c.name;
        EXPECT_EQ(s->stoppageBase, c.stoppage) << c.name;
        EXPECT_EQ(teams->GetSubstitutionCount(0), c.home) << c.name;
        EXPECT_TRUE(Unchanged(Team(0)) && Unchanged(Team(1))) << c.name << ": committed";
        EXPECT_FALSE(teams->IsSubstitutionWaiting()) << c.name;
    }
    // The member who came on plays in the slot; the bench entry that held him is used up.
    EXPECT_EQ(Team(0).GetSlotMember(5), 12);
    EXPECT_EQ(teams->GetSubstitutionLog(0, 5).off, 5);
    EXPECT_EQ(teams->GetSubstitutionLog(0, 5).on, 12);
    EXPECT_EQ(Team(0).GetLineUpEntry(12).mark, 1);

    // Two players on the pitch swapping places is no substitution and needs no walk.
    Fresh();
    Swap(Team(1), 3, 8);
    ASSERT_TRUE(teams->DoSubstitution(false));
    EXPECT_FALSE(teams->IsBenchSubstitution());
    teams->RealDoSubstitution(true);
    EXPECT_EQ(teams->GetSubstitutionSummary(), 0);
    EXPECT_EQ(Team(1).GetSlotMember(3), 8);
}

TEST_F(MatchRulesTest, BadLineUpEntriesAreUndoneBeforeTheCheck) {
    device->GetNewMatchInfo().substitutions = 3;
    struct Case {
        const char* name;
        void (*make)(CTeam&);
        bool accepted;
    } cases[] = {
        {"a member beyond the player count", [](CTeam& t) { t.LineUpEntry(5).wanted = 25; }, false},
        {"a member wanted twice", [](CTeam& t) { t.LineUpEntry(5).wanted = 12; t.LineUpEntry(6).wanted = 12; }, false},
        {"an entry beyond the squad", [](CTeam& t) { t.LineUpEntry(20).wanted = 3; }, false},
        {"four changes where three are allowed",
         [](CTeam& t) {
             for (int i = 0; i < 4; ++i)
                 Swap(t, 5 + i, 12 + i);
         },
         true},
    };
    for (const Case& c : cases) {
        Fresh();
        CTeam& t = Team(0);
        c.make(t);
        EXPECT_EQ(teams->DoSubstitution(false), c.accepted) << c.name;
        teams->RealDoSubstitution(true);
        EXPECT_LE(teams->GetSubstitutionCount(0), 3) << c.name;
        for (int k = 0; k < 18; ++k)
            EXPECT_LT(t.GetLineUpEntry(k).current, 18) << c.name << " entry " << k;
    }
    EXPECT_EQ(teams->GetSubstitutionCount(0), 3);
    EXPECT_EQ(Team(0).GetSlotMember(8), 8) << "the fourth change went back";
}

TEST_F(MatchRulesTest, MentalityByMinuteScoreAndAbility) {
    struct Case {
        int minute, diff, ability, opponent, mentality;
    } cases[] = {
        {80, -2, 60, 60, 0}, {80, -2, 66, 60, 1}, {70, -2, 60, 60, 1}, {80, -1, 60, 60, 1},
        {30, 0, 60, 60, 2},  {30, 0, 66, 60, 3},  {30, 0, 60, 66, 1},  {30, 1, 60, 60, 3},
        {80, 2, 60, 60, 4},  {80, 2, 66, 60, 4},  {70, 2, 66, 60, 4},  {80, -3, 50, 60, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTeam::CpuMentality(c.minute, c.diff, c.ability, c.opponent), c.mentality)
            << c.minute << " " << c.diff << " " << c.ability << "/" << c.opponent;
}

TEST_F(MatchRulesTest, TheComputerChangesOnlyTheInjuredBeforeMinute61AndWithinItsLimit) {
    CFormationTable table = TeamFixtures::AllFormations();
    struct Case {
        const char* name;
        int minute, diff, formation, limit;
        bool injuredOut, formationMayChange;
    } cases[] = {
        {"minute 30, behind", 30, -1, 0, 3, true, false},
        {"minute 70, behind, group with changes", 70, -1, 0, 3, true, true},
        {"minute 70, behind, group 2 has none", 70, -1, 6, 3, true, false},
        {"minute 70, level", 70, 0, 0, 3, true, false},
        {"no changes left", 70, -1, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        int changedFormation = 0, injuredReplaced = 0;
        for (unsigned seed = 1; seed <= 40; ++seed) {
            Fresh();
            srand(seed);
            CTeam& t = Team(0);
            t.SetFormationTable(&table);
            t.LoadFormationInfo(c.formation);
            device->GetNewMatchInfo().substitutions = static_cast<int16_t>(c.limit);
            s->clock = static_cast<uint32_t>(c.minute * CTeamManager::kClockPerMinute);
            Scores(c.diff < 0 ? 0 : c.diff, c.diff < 0 ? -c.diff : 0);
            ASSERT_TRUE(t.SetInjury(4));
            for (int slot = 1; slot < CTeam::kPlayers; ++slot) {
                if (slot != 4) {
                    ASSERT_TRUE(t.SetYellowCard(slot));
                }
            }
            t.SetTeamMentality(-1);
            t.UpdateCPUTeamTactic(false);
            EXPECT_NE(t.GetTeamMentality(), -1) << c.name << ": the mentality is always set";
            int changes = 0;
            for (int k = 0; k < CTeam::kPlayers; ++k)
                if (t.GetLineUpEntry(k).wanted != t.GetLineUpEntry(k).current) {
                    ++changes;
                    if (k == 4)
                        ++injuredReplaced;
                    else
                        EXPECT_GE(c.minute, 61) << c.name << ": slot " << k << " changed early";
                }
            EXPECT_LE(changes, c.limit) << c.name;
            changedFormation += t.GetFormationId() != c.formation;
            if (!c.formationMayChange) {
                EXPECT_EQ(t.GetFormationId(), c.formation) << c.name << " seed " << seed;
            }
        }
        if (c.injuredOut) {
            EXPECT_GT(injuredReplaced, 30) << c.name << ": nine in ten";
        } else {
            EXPECT_EQ(injuredReplaced, 0) << c.name;
        }
        if (c.formationMayChange) {
            EXPECT_GT(changedFormation, 0) << c.name;
        }
    }
}

namespace {

// The career as the computer's changes for the hero's side read it.
class CHeroCareer final : public IMatchCareerHero {
public:
    int HeroStanding() const override { return standing; }
    bool HeroSubstitutionsStopped() const override { return stopped; }
    int HeroUpSlot() const override { return upSlot; }
    bool HeroStarts() const override { return starts; }
    int HeroSquadMember() const override { return member; }
    void BeginHeroMatch(bool starts) override {
        ++begun;
        appearances += starts ? 1 : 0;
    }
    void CountHeroAppearance() override { ++appearances; }
    int standing = 50;
    bool stopped = false;
    int upSlot = 9;
    bool starts = false;
    int member = 11;
    int appearances = 0;
    int begun = 0;
};

} // namespace

// The hero's side (team 0, the hero its member 7 with a forward's positions; bench 11-17, member 14 a
// forward too) in the second half: below a standing of 62 the hero comes on from the bench for the slot
// the career names, at 62-64 from minute 61 he goes off for the first bench forward. Over seeds, whatever
// the draws of injured, tired and booked players, that change is asked for; a hero injured, sent off or
// not in the squad is never named, and neither is he in the first half, after the career stopped it, or
// with a standing of 65.
TEST_F(MatchRulesTest, TheComputerBringsTheCareerHeroOnOrTakesHimOffByHisStanding) {
    CHeroCareer career;
    CareerHero::SetCareer(&career);
    constexpr int kHero = 7, kBenchForward = 14;
    struct Case {
        const char* name;
        int standing, minute, period;
        bool heroOnBench;
        const char* bad; // "", "injured", "sent off", "missing", "stopped"
        int wantOff, wantOn; // slot off and entry on of the hero's change; -1 none
    } cases[] = {
        {"low standing: on from the bench", 50, 55, 2, true, "", 9, 11},
        {"low standing, late: on from the bench", 61, 80, 2, true, "", 9, 11},
        {"standing 63 from minute 61: off", 63, 70, 2, false, "", kHero, kBenchForward},
        {"standing 63 before minute 61: stays on", 63, 55, 2, false, "", -1, -1},
        {"standing 65: stays on", 65, 80, 2, false, "", -1, -1},
        {"first half: stays on the bench", 50, 30, 1, true, "", -1, -1},
        {"stopped by the career", 50, 55, 2, true, "stopped", -1, -1},
        {"injured on the bench", 50, 55, 2, true, "injured", -1, -1},
        {"sent off", 63, 70, 2, false, "sent off", -1, -1},
        {"not in the squad", 50, 55, 2, true, "missing", -1, -1},
    };
    for (const Case& c : cases) {
        int asked = 0;
        for (unsigned seed = 1; seed <= 30; ++seed) {
            Fresh();
            srand(seed);
            CTeam& t = Team(0);
            _PlayerDataBase squad[18];
            for (int m = 0; m < 18; ++m)
                squad[m] = TeamFixtures::Player(100 + m, m == 0 ? 1 : m == kHero || m == kBenchForward ? 0x0400 : 0x0200, 60);
            if (std::string(c.bad) != "missing")
                squad[c.heroOnBench ? 11 : kHero].playerId = CareerHero::kHeroPlayerId;
            if (c.heroOnBench)
                squad[kHero].playerId = 107;
            t.SetSquad(squad, 18);
            t.ResetLineUp();
            t.ResetCardsAndRatings();
            const int heroMember = c.heroOnBench ? 11 : kHero;
            if (std::string(c.bad) == "injured")
                t.SetInjured(heroMember, true);
            if (std::string(c.bad) == "sent off")
                t.SetSentOff(heroMember, true);
            career.standing = c.standing;
            career.stopped = std::string(c.bad) == "stopped";
            s->period = c.period;
            s->clock = static_cast<uint32_t>(c.minute * CTeamManager::kClockPerMinute);
            // Draws for the other candidates: a booked player and a tired one may be picked too.
            ASSERT_TRUE(t.SetYellowCard(3));
            t.UpdateCPUTeamTactic(true);
            if (c.wantOff >= 0) {
                EXPECT_EQ(t.GetLineUpEntry(c.wantOff).wanted, t.GetLineUpEntry(c.wantOn).current) << c.name << " seed " << seed;
                EXPECT_EQ(t.GetLineUpEntry(c.wantOn).wanted, t.GetLineUpEntry(c.wantOff).current) << c.name << " seed " << seed;
                asked += t.GetLineUpEntry(c.wantOff).wanted != t.GetLineUpEntry(c.wantOff).current;
            }
            // Nobody asks for the hero when he may not be changed.
            for (int k = 0; k < 18 && c.wantOff < 0; ++k) {
                const STeamLineUpEntry& e = t.GetLineUpEntry(k);
                if (e.wanted != e.current) {
                    EXPECT_NE(t.GetSquadRecord(e.wanted).playerId, CareerHero::kHeroPlayerId) << c.name << " entry " << k;
                    EXPECT_NE(t.GetSquadRecord(e.current).playerId, CareerHero::kHeroPlayerId) << c.name << " entry " << k;
                }
            }
        }
        if (c.wantOff >= 0) {
            EXPECT_EQ(asked, 30) << c.name;
        }
    }
    // The check of the wanted changes lets the computer make the hero's change itself (no restart's set-up
    // before it), and carried out, the change takes the human's input with the hero: off he watches, on he
    // plays.
    Fresh();
    device->GetNewMatchInfo().careerStatus = 2;
    device->GetNewMatchInfo().heroMatchIndex = -1;
    _PlayerDataBase squad[18];
    for (int m = 0; m < 18; ++m)
        squad[m] = TeamFixtures::Player(m == 11 ? CareerHero::kHeroPlayerId : 100 + m, m == 0 ? 1 : 0x0200, 60);
    Team(0).SetSquad(squad, 18);
    Team(0).ResetLineUp();
    s->period = 2;
    career.standing = 50;
    ASSERT_EQ(Team(0).GetMyTeamInputCount(), 0);
    ASSERT_TRUE(teams->DoSubstitution(false));
    teams->RealDoSubstitution(true);
    EXPECT_EQ(device->GetNewMatchInfo().careerStatus, 1);
    EXPECT_EQ(device->GetNewMatchInfo().heroMatchIndex, 9);
    CareerHero::SetCareer(nullptr);
}

// The bench entry that comes on for the hero going off: the first of his group (forwards here), even one
// used already, when the computer then skips the change and he stays on; none of his group: -1, which
// names no entry (1 would be a starter's pitch slot).
TEST_F(MatchRulesTest, TheHerosReplacementIsTheFirstBenchMemberOfHisGroupOrNone) {
    CHeroCareer career;
    CareerHero::SetCareer(&career);
    constexpr int kHero = 7;
    struct Case {
        const char* name;
        int forwardEntry; // the bench entry holding a forward, -1 none
        bool used;
        int want;
        bool heroGoesOff;
    } const cases[] = {
        {"a bench forward", 14, false, 14, true},
        {"the bench forward came on already", 14, true, 14, false},
        {"no bench forward", -1, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        CTeam& t = Team(0);
        _PlayerDataBase squad[18];
        for (int m = 0; m < 18; ++m) {
            const int positions = m == 0 ? 1 : m == kHero || m == c.forwardEntry ? 0x0400 : 0x0200;
            squad[m] = TeamFixtures::Player(100 + m, positions, 60);
        }
        squad[kHero].playerId = CareerHero::kHeroPlayerId;
        t.SetSquad(squad, 18);
        t.ResetLineUp();
        t.ResetCardsAndRatings();
        if (c.used)
            t.LineUpEntry(c.forwardEntry).mark = 1;
        EXPECT_EQ(CareerHero::BaLFindSubHeroDownPlayerUp(t), c.want);
        career.standing = 63;
        s->period = 2;
        s->clock = static_cast<uint32_t>(70 * CTeamManager::kClockPerMinute);
        t.UpdateCPUTeamTactic(true);
        EXPECT_EQ(t.GetLineUpEntry(kHero).wanted != t.GetLineUpEntry(kHero).current, c.heroGoesOff);
    }
    CareerHero::SetCareer(nullptr);
}

// A career match asks the career at its start whether the hero plays: he starts (his squad member the
// slot the human plays, one more match counted for him) or watches from the bench. Another competition's
// match has no hero, and a career match without the career's facts keeps the set-up's status.
TEST_F(MatchRulesTest, ACareerMatchStartsWithItsHeroOnThePitchOrWatchingFromTheBench) {
    CHeroCareer career;
    CTieRuler ruler;
    CCompetitionCore competition;
    competition.m_ruler = &ruler;
    UseCore(&competition);
    constexpr int kCareer = 19, kLeague = 0;
    struct Case {
        const char* name;
        int type;
        bool bound, starts;
        int member, lineUpPlace, before;
        int wantStatus, wantSlot, wantAppearances;
    } cases[] = {
        {"the hero starts", kCareer, true, true, 7, 7, 0, 1, 7, 1},
        {"the line-up moved him to slot 3", kCareer, true, true, 7, 3, 0, 1, 3, 1},
        {"the hero starts on the bench", kCareer, true, false, 14, 14, 0, 2, -1, 0},
        {"the start-match screen benched him", kCareer, true, true, 7, 12, 0, 2, -1, 0},
        {"the hero is in neither squad", kCareer, true, true, -1, 7, 0, 2, -1, 0},
        {"another competition's match", kLeague, true, true, 7, 7, 1, 0, -2, 0},
        {"no career's facts", kCareer, false, true, 7, 7, 0, 0, -2, 0},
    };
    for (const Case& c : cases) {
        career.starts = c.starts;
        career.member = c.member;
        career.appearances = career.begun = 0;
        competition.m_type = c.type;
        CareerHero::SetCareer(c.bound ? &career : nullptr);
        NewMatchInfo& info = device->GetNewMatchInfo();
        info.careerStatus = c.before;
        info.heroMatchIndex = -2;
        // The user's line-up: every member at his own place but the hero and the one he swapped with.
        for (int i = 0; i < NewMatchInfo::kSquadSize; ++i)
            info.squad[0][i].index = static_cast<int8_t>(i);
        if (c.member >= 0)
            std::swap(info.squad[0][c.member].index, info.squad[0][c.lineUpPlace].index);
        NewMatch(AI_NORMAL);
        EXPECT_EQ(info.careerStatus, c.wantStatus) << c.name;
        EXPECT_EQ(info.heroMatchIndex, c.wantSlot) << c.name;
        EXPECT_EQ(career.appearances, c.wantAppearances) << c.name;
        EXPECT_EQ(career.begun, c.bound && c.type == kCareer ? 1 : 0) << c.name;
    }
    CareerHero::SetCareer(nullptr);
    UseCore(&core);
}

// A whole career match whose hero (the first on the home side's bench; the computer plays that side for
// the watching user) stands below 62: he stays on the bench through the first half and comes on for the
// career's slot at the first restart of the second half (seed 3: a stoppage in minute 49), once, counted as
// one more match.
TEST(CareerHeroMatch, AHeroOnTheBenchComesOnAtTheFirstRestartOfTheSecondHalf) {
    CBuiltPacks packs;
    ASSERT_TRUE(packs.Ok());
    CHeroCareer career;
    career.standing = 50;
    career.upSlot = 9;
    CareerHero::SetCareer(&career);
    MatchSim::Options o;
    o.seed = 3;
    o.full = true;
    o.viewer = true;
    o.squads = true;
    MatchSim::CRun run(o);
    CTeamManager& tm = *run.AI().GetTeamManager();
    CTeam& home = tm.GetTeam(0);
    const int hero = home.GetLineUpEntry(11).current;
    home.SquadRecord(hero).playerId = CareerHero::kHeroPlayerId;
    // The career match's start with the hero on the bench.
    NewMatchInfo& info = run.AI().GetDevice()->GetNewMatchInfo();
    info.careerStatus = 2;
    info.heroMatchIndex = -1;
    const TeamShareStatus& s = tm.Status();
    int period = 0, minute = -1, restartMinute = -1;
    while (!run.Ended() && !run.WatchdogFired()) {
        const int state = s.matchState;
        run.Tick();
        // The first stoppage of the second half.
        if (restartMinute < 0 && s.period == 2 && state == MS_PLAY && s.matchState != MS_PLAY)
            restartMinute = static_cast<int>(s.clock / CTeamManager::kClockPerMinute);
        if (minute < 0 && info.careerStatus == 1) {
            period = s.period;
            minute = static_cast<int>(s.clock / CTeamManager::kClockPerMinute);
        }
    }
    EXPECT_FALSE(run.WatchdogFired());
    EXPECT_EQ(period, 2);
    EXPECT_GE(minute, 45);
    EXPECT_EQ(minute, restartMinute);
    EXPECT_EQ(info.careerStatus, 1);
    EXPECT_EQ(info.heroMatchIndex, 9);
    EXPECT_EQ(home.GetSlotMember(9), hero);
    EXPECT_EQ(career.appearances, 1);
    CareerHero::SetCareer(nullptr);
}
