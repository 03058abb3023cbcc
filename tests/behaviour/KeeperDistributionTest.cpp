// The computer keeper's choice between a throw and a kick: the team-mates in front of him within the AI
// data's short-pass band are thrown to, those within its long-pass band kicked to.
#include "BallStateFixture.h"

#include "match/AIData.h"
#include "match/Team.h"
#include "match/behaviour/PlayerKeeperStates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

class KeeperDistributionTest : public BallStateFixture {
protected:
    void SetUp() override {
        BallStateFixture::SetUp();
        srand(1);
        CAIData& data = device->AIData();
        for (int offset : {kShortFrom, kShortTo, kLongFrom, kLongTo})
            m_kept[offset] = data.Value(offset);
        // Team 0's keeper at his area's front edge facing the other goal (a team-mate 4097 ahead stands
        // outside the area); his team-mates out of the way behind him, the opponents far off at the other
        // end (every corridor clear).
        CPlayer& k = Player(0, 0);
        k.m_vPos = k.m_vPrevPos = M3DXVector3(kKeeperX, 0, 0);
        k.SetRotation(4 * 4096);
        Ball().PutDownFootball(k.m_vPos.x, k.m_vPos.z);
        for (int s = 1; s < CTeam::kPlayers; ++s)
            Player(0, s).m_vPos = M3DXVector3(-130000, 0, 40000 + s * 100);
        for (int s = 0; s < CTeam::kPlayers; ++s)
            Player(1, s).m_vPos = M3DXVector3(130000, 0, 80000);
    }
    void TearDown() override {
        for (const auto& [offset, value] : m_kept)
            device->AIData().SetValue(offset, value);
        srand(1);
    }
    void Bands(int shortFrom, int shortTo, int longFrom, int longTo) {
        CAIData& data = device->AIData();
        data.SetValue(kShortFrom, shortFrom);
        data.SetValue(kShortTo, shortTo);
        data.SetValue(kLongFrom, longFrom);
        data.SetValue(kLongTo, longTo);
    }
    // What the keeper chooses for each team-mate over many draws: 1 thrown to, 3 kicked to, 0 never.
    std::map<int, int> Choices() {
        std::map<int, int> kinds;
        for (int i = 0; i < 300; ++i) {
            const KeeperDecision d = CPlayerState_GK_RunWithBall::DoDecisionEX(&Player(0, 0));
            if (d.pCandidate)
                kinds[d.pCandidate->GetSlot()] = d.iKind;
        }
        return kinds;
    }

    static constexpr int kKeeperX = -95000;
    static constexpr int kShortFrom = 464, kShortTo = 468, kLongFrom = 496, kLongTo = 500;
    std::map<int, int> m_kept;
};

// Five team-mates straight ahead of the keeper at 3.1, 7.8, 11.7, 19.5 and 35.2 m: two AI data sets,
// the build's (short 1.6-9 m, long 18-40 m) and one with both bands moved (short 4-14 m, long 10-20 m),
// throw to and kick to different men; a man in neither band is never chosen.
TEST_F(KeeperDistributionTest, ThrowsAndKicksToTheTeamMatesTheAIDataBandsName) {
    const int ahead[] = {8000, 20000, 30000, 50000, 90000};
    for (int i = 0; i < 5; ++i)
        Player(0, 2 + i).m_vPos = M3DXVector3(kKeeperX + ahead[i], 0, 0);
    struct Case {
        const char* name;
        int shortFrom, shortTo, longFrom, longTo;
        int kinds[5];
    } const cases[] = {
        {"the build's bands", 16, 90, 180, 400, {1, 1, 0, 3, 3}},
        {"bands moved", 40, 140, 100, 200, {0, 1, 1, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bands(c.shortFrom, c.shortTo, c.longFrom, c.longTo);
        const std::map<int, int> kinds = Choices();
        for (int i = 0; i < 5; ++i) {
            const auto found = kinds.find(2 + i);
            EXPECT_EQ(found == kinds.end() ? 0 : found->second, c.kinds[i]) << ahead[i] << " ahead";
        }
    }
}

// A man on a band's upper limit is in it, one on its lower limit is not.
TEST_F(KeeperDistributionTest, ABandHoldsItsUpperLimitAndNotItsLowerOne) {
    Bands(16, 90, 180, 400);
    const struct {
        int ahead, kind;
    } cases[] = {{16 * 256, 0}, {16 * 256 + 1, 1}, {90 * 256, 1}, {180 * 256, 0}, {180 * 256 + 1, 3}, {400 * 256, 3}, {400 * 256 + 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ahead);
        Player(0, 5).m_vPos = M3DXVector3(kKeeperX + c.ahead, 0, 0);
        const std::map<int, int> kinds = Choices();
        const auto found = kinds.find(5);
        EXPECT_EQ(found == kinds.end() ? 0 : found->second, c.kind);
    }
}

// Behind the keeper nobody is chosen; a throw weighs 100 and a kick 400.
TEST_F(KeeperDistributionTest, NobodyBehindHimAndAKickWeighsFourThrows) {
    Bands(16, 90, 180, 400);
    EXPECT_EQ(CPlayerState_GK_RunWithBall::DoDecisionEX(&Player(0, 0)).iKind, 0);
    Player(0, 3).m_vPos = M3DXVector3(kKeeperX + 20000, 0, 0);
    Player(0, 9).m_vPos = M3DXVector3(kKeeperX + 90000, 0, 5000);
    int throws = 0, kicks = 0;
    for (int i = 0; i < 500; ++i) {
        const KeeperDecision d = CPlayerState_GK_RunWithBall::DoDecisionEX(&Player(0, 0));
        throws += d.iKind == 1 ? 1 : 0;
        kicks += d.iKind == 3 ? 1 : 0;
    }
    EXPECT_EQ(throws + kicks, 500);
    EXPECT_GT(throws, 60);
    EXPECT_GT(kicks, 3 * throws);
}

} // namespace
