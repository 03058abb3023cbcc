// Each squad member's per-match record (form, fatigue, rating items): kept by the team, taken by the
// footballer in whatever slot the member plays, started afresh by a new match.
#include "PlayerFixture.h"
#include "tests/match/BuiltPacks.h"

#include "match/Team.h"

namespace {

class MatchRecordsTest : public PlayerFixture {
protected:
    CTeam& Team(int t) { return teams->GetTeam(t); }
};

// Two footballers swap slots: each takes his own record to the other slot (fatigue, form and the
// running he goes on adding to), and nothing of the other man's.
TEST_F(MatchRecordsTest, AFootballerMovedToAnotherSlotTakesHisRecordWithHim) {
    CTeam& t = Team(0);
    Status().period = 1;
    const int a = t.GetSlotMember(4), b = t.GetSlotMember(7);
    ASSERT_NE(a, b);
    PlayerMatchStat* ra = t.MatchStat(a);
    PlayerMatchStat* rb = t.MatchStat(b);
    ra->effortFatigue = 30.0f;
    ra->form = 4;
    ra->items[PlayerMatchStat::kRunning] = 1234;
    rb->effortFatigue = 5.0f;
    rb->form = 0;
    t.LoadOnePlayerData(4, b);
    t.LoadOnePlayerData(7, a);
    CPlayer& four = Player(0, 4);
    CPlayer& seven = Player(0, 7);
    EXPECT_EQ(four.GetMatchStat(), rb);
    EXPECT_EQ(seven.GetMatchStat(), ra);
    EXPECT_EQ(four.GetCurrentFatigue(), 5);
    EXPECT_EQ(seven.GetCurrentFatigue(), 30);
    EXPECT_EQ(seven.GetMatchStat()->form, 4);
    // His running goes on in his own record, in play (period 1) kept from before the move.
    seven.SetSpeed(1000);
    seven.UpdateFatigue();
    EXPECT_EQ(ra->items[PlayerMatchStat::kRunning], 1244);
    EXPECT_EQ(rb->items[PlayerMatchStat::kRunning], 0);
    EXPECT_EQ(t.GetMatchScoreItem(a, CTeam::kItemRunning), 1244);
}

// Taking a slot before the match (period 0) or in the shoot-out (period 5) starts the member's rating
// items again; in the periods of play they are kept. His form and fatigue are kept in every period.
TEST_F(MatchRecordsTest, TakingASlotBeforeTheMatchOrInTheShootOutClearsTheRatingItems) {
    CTeam& t = Team(1);
    const int member = t.GetSlotMember(6);
    const struct {
        int period;
        bool cleared;
    } cases[] = {{0, true}, {1, false}, {2, false}, {4, false}, {5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        Status().period = c.period;
        PlayerMatchStat* r = t.MatchStat(member);
        for (int i = 0; i < PlayerMatchStat::kItems; ++i)
            r->items[i] = 10 + i;
        r->effortFatigue = 12.0f;
        r->form = 3;
        t.LoadOnePlayerData(6, member);
        for (int i = 0; i < PlayerMatchStat::kItems; ++i)
            EXPECT_EQ(r->items[i], c.cleared ? 0 : 10 + i) << "item " << i;
        EXPECT_FLOAT_EQ(r->effortFatigue, 12.0f);
        EXPECT_EQ(r->form, 3);
    }
    Status().period = 1;
}

// A new match starts every member's record fresh: no fatigue, and the form his condition in the match
// set-up gives (6, not available, is kept and plays as the middle form). Each starter points at his.
TEST_F(MatchRecordsTest, ANewMatchStartsEveryMemberFreshInTheFormOfHisCondition) {
    NewMatchInfo& info = device->GetNewMatchInfo();
    const int conditions[] = {0, 1, 3, 4, 6, 2};
    for (int k = 0; k < 6; ++k) {
        info.squad[1][k].index = static_cast<int8_t>(k);
        info.squad[1][k].condition = static_cast<int8_t>(conditions[k]);
    }
    for (int t = 0; t < 2; ++t)
        for (int m = 0; m < CTeam::kSquad; ++m) {
            PlayerMatchStat* r = Team(t).MatchStat(m);
            r->effortFatigue = 40.0f;
            r->runFatigue = 20;
            r->restAdjust = -6;
            r->form = 1;
        }
    device->NewMatch(0, false);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const PlayerMatchStat& r = Team(1).GetMatchStat(k);
        EXPECT_EQ(r.form, conditions[k]);
        EXPECT_FLOAT_EQ(r.effortFatigue, 0.0f);
        EXPECT_EQ(r.runFatigue, 0);
        EXPECT_EQ(r.restAdjust, 0);
    }
    for (int s = 0; s < CTeam::kPlayers; ++s)
        EXPECT_EQ(Player(1, s).GetMatchStat(), &Team(1).GetMatchStat(Team(1).GetSlotMember(s))) << s;
}

// Whole matches with the build's squads: at each substitution the man coming on brings his own record,
// fresh (his fatigue near 0), and the man going off keeps his, untouched for the rest of the match. At
// least one of the men going off is tired, so that a record inherited with the slot would show.
TEST(SubstituteMatch, TheManComingOnIsFreshAndTheManGoingOffKeepsHisRecord) {
    CBuiltPacks packs;
    ASSERT_TRUE(packs.Ok());
    struct Off {
        int team, member;
        PlayerMatchStat record;
    };
    int substitutions = 0, tiredOff = 0;
    for (unsigned seed = 1; seed <= 4 && tiredOff == 0; ++seed) {
        SCOPED_TRACE(seed);
        MatchSim::Options o;
        o.seed = seed;
        o.full = true;
        o.viewer = true;
        o.squads = true;
        MatchSim::CRun run(o);
        CTeamManager& tm = *run.AI().GetTeamManager();
        std::vector<Off> off;
        int before[2][CTeam::kPlayers];
        while (!run.Ended() && !run.WatchdogFired()) {
            for (int t = 0; t < 2; ++t)
                for (int s = 0; s < CTeam::kPlayers; ++s)
                    before[t][s] = tm.GetTeam(t).GetSlotMember(s);
            run.Tick();
            for (int t = 0; t < 2; ++t) {
                CTeam& team = tm.GetTeam(t);
                for (int s = 0; s < CTeam::kPlayers; ++s) {
                    const int now = team.GetSlotMember(s);
                    if (now == before[t][s])
                        continue;
                    ++substitutions;
                    const CPlayer& p = team.m_players[s];
                    EXPECT_EQ(p.GetMatchStat(), &team.GetMatchStat(now));
                    EXPECT_LE(p.GetCurrentFatigue(), 1) << "team " << t << " slot " << s << " member " << now;
                    const PlayerMatchStat& left = team.GetMatchStat(before[t][s]);
                    const int tired = static_cast<int>(static_cast<float>(left.runFatigue) + left.effortFatigue +
                                                       static_cast<float>(left.restAdjust));
                    tiredOff += tired > 2 ? 1 : 0;
                    off.push_back({t, before[t][s], left});
                }
            }
        }
        EXPECT_FALSE(run.WatchdogFired());
        for (const Off& o2 : off) {
            const PlayerMatchStat& now = tm.GetTeam(o2.team).GetMatchStat(o2.member);
            EXPECT_FLOAT_EQ(now.effortFatigue, o2.record.effortFatigue) << o2.member;
            EXPECT_EQ(now.runFatigue, o2.record.runFatigue) << o2.member;
            EXPECT_EQ(now.items[PlayerMatchStat::kRunning], o2.record.items[PlayerMatchStat::kRunning]) << o2.member;
        }
    }
    EXPECT_GE(substitutions, 1);
    EXPECT_GE(tiredOff, 1) << "no tired man went off in four matches";
}

} // namespace
