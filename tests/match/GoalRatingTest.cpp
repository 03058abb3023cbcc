// The goal rating: the instance's life, the table of bonuses for distance, angle, kind of shot,
// difficulty, shoot position and dribbled defenders, and where a carry starts after a back pass.
#include "PlayerFixture.h"

#include "match/Ball.h"
#include "match/GoalRating.h"

namespace {

CFootBall& BallOf(CAIManager& ai) { return *ai.GetBall(); }

class GoalRatingTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        CGoalRatingManager::Create();
        rating = CGoalRatingManager::GetInstance();
    }
    void TearDown() override { CGoalRatingManager::Destory(); }
    CGoalRatingManager* rating = nullptr;
};

TEST(GoalRatingLife, ThereIsNoInstanceBeforeCreateNorAfterDestory) {
    EXPECT_EQ(CGoalRatingManager::GetInstance(), nullptr);
    CGoalRatingManager::Create();
    CGoalRatingManager* first = CGoalRatingManager::GetInstance();
    ASSERT_NE(first, nullptr);
    CGoalRatingManager::Create();
    EXPECT_EQ(CGoalRatingManager::GetInstance(), first);
    CGoalRatingManager::Destory();
    EXPECT_EQ(CGoalRatingManager::GetInstance(), nullptr);
}

// Each row: a shot's facts and the bonuses it earns, for a side attacking +x (the goal at x 135424)
// and the same shot mirrored for a side attacking -x.
TEST_F(GoalRatingTest, TheBonusTable) {
    struct Case {
        const char* name;
        M3DXVector3 from;  // the shooter, attacking +x
        M3DXVector3 point; // where the shot crosses the line
        int type;
        int difficulty;
        int posts;
        float distance, angle, kind, level, postBonus, position;
    } cases[] = {
        {"forty metres straight in front", {135424 - 49152, 0, 0}, {135424, 1000, 0}, SHOOT_TYPE_NORMAL, 0, 0,
         1.5f, 0.15f, 0.1f, 0, 0, 0},
        {"level with the goal line", {135424, 0, 20000}, {135424, 1000, 0}, SHOOT_TYPE_NORMAL, 1, 1, 0.2f + 0.015f * (20000 / 1228.8f - 10),
         1.0f, 0.1f, 0.1f, 0.2f, 0},
        {"a chip into the top corner", {135424 - 12288, 0, 0}, {135424, 5000, 9000}, SHOOT_TYPE_CHIP, 4, 2,
         0.2f, 0.15f, 1.0f, 0.3f, 0.4f, 0.4f},
        {"a volley low inside the post", {135424 - 12288, 0, 0}, {135424, 1000, -9000}, SHOOT_TYPE_VOLLEY, 9, 3,
         0.2f, 0.15f, 0.4f, 0.3f, 0.5f, 0.2f},
        {"a header at middle height wide", {135424 - 4096, 0, 0}, {135424, 3000, 5000}, SHOOT_TYPE_HEADER, -2, 0,
         0, 0.15f, 0.25f, 0, 0, 0.1f},
        {"the centre third, however high", {135424 - 4096, 0, 0}, {135424, 6000, 3400}, 4096, 2, 0,
         0, 0.15f, 0, 0.15f, 0, 0},
    };
    for (const Case& c : cases) {
        for (bool plus : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (plus ? " +x" : " -x"));
            const int m = plus ? 1 : -1;
            rating->Reset();
            rating->SetShootPosition(M3DXVector3(m * c.from.x, c.from.y, c.from.z));
            rating->SetShootPoint(M3DXVector3(m * c.point.x, c.point.y, c.point.z));
            rating->SetGetBallPosition(M3DXVector3(m * c.from.x, c.from.y, c.from.z));
            rating->SetShootType(c.type);
            for (int i = 0; i < c.posts; ++i)
                rating->AddPostHitCounter();
            rating->Calcuate(c.difficulty, plus);
            EXPECT_NEAR(rating->GetBonus(CGoalRatingManager::kDistance), c.distance, 0.01f);
            EXPECT_NEAR(rating->GetBonus(CGoalRatingManager::kAngle), c.angle, 0.01f);
            EXPECT_NEAR(rating->GetBonus(CGoalRatingManager::kKind), c.kind, 1e-6f);
            EXPECT_NEAR(rating->GetBonus(CGoalRatingManager::kDifficulty), c.level, 1e-6f);
            EXPECT_NEAR(rating->GetBonus(CGoalRatingManager::kPosts), c.postBonus, 1e-6f);
            EXPECT_NEAR(rating->GetBonus(CGoalRatingManager::kShootPosition), c.position, 1e-6f);
            float sum = 4;
            for (int i = 0; i < CGoalRatingManager::kBonusCount; ++i)
                sum += rating->GetBonus(i);
            EXPECT_FLOAT_EQ(rating->GetTotalScore(), sum);
        }
    }
}

// Each computer defender who went in counts once, however often; nine or more give 1.0. A one-two,
// a skill move, a first-time shot and a direct free kick add their bonus; Reset clears them but not
// the defenders.
TEST_F(GoalRatingTest, DefendersBeatenAndTheMovesOfTheAttack) {
    struct Case {
        unsigned defenders;
        float bonus;
    } cases[] = {{0x0, 0}, {0x2, 0.05f}, {0x6, 0.15f}, {0x1FE, 0.9f}, {0x3FE, 1.0f}, {0x7FE, 1.0f}};
    for (const Case& c : cases) {
        CGoalRatingManager::Destory();
        CGoalRatingManager::Create();
        rating = CGoalRatingManager::GetInstance();
        rating->SetCPUDribbledCounter(c.defenders);
        rating->SetCPUDribbledCounter(c.defenders);
        rating->Calcuate(0, true);
        EXPECT_FLOAT_EQ(rating->GetBonus(CGoalRatingManager::kDribbled), c.bonus) << c.defenders;
    }
    rating->SetOneTwoCondition();
    rating->SetSpecialDribbleCondition();
    rating->SetInstantShootCondition(1);
    rating->SetDirectFreeKickCondition(1);
    rating->Calcuate(0, true);
    EXPECT_FLOAT_EQ(rating->GetBonus(CGoalRatingManager::kOneTwo), 0.3f);
    EXPECT_FLOAT_EQ(rating->GetBonus(CGoalRatingManager::kSpecialDribble), 0.3f);
    EXPECT_FLOAT_EQ(rating->GetBonus(CGoalRatingManager::kPassType), 0.5f);
    EXPECT_FLOAT_EQ(rating->GetBonus(CGoalRatingManager::kFreeKick), 0.5f);
    rating->Reset();
    EXPECT_EQ(rating->GetBallOwnerTeamID(), -1);
    rating->Calcuate(0, true);
    EXPECT_FLOAT_EQ(rating->GetBonus(CGoalRatingManager::kOneTwo), 0);
    EXPECT_FLOAT_EQ(rating->GetBonus(CGoalRatingManager::kFreeKick), 0);
    EXPECT_FLOAT_EQ(rating->GetBonus(CGoalRatingManager::kDribbled), 1.0f);
}

// A carry starts where the side took the ball; a back pass to a team-mate moves it to him, a forward
// pass does not; the ball rolling back towards the side's goal drags it along; the other side taking
// the ball starts a new attack.
TEST_F(GoalRatingTest, WhereTheCarryStarts) {
    CPlayer& a = Player(0, 5);
    CPlayer& b = Player(0, 6);
    a.m_vPos = M3DXVector3(10000, 0, 0);
    rating->UpdateGetBallPosition(a.m_vPos, a);
    EXPECT_EQ(rating->GetBallOwnerTeamID(), 0);
    EXPECT_EQ(rating->GetGetBallPosition().x, 10000);

    struct Case {
        const char* name;
        int ballSpeedX;
        int receiverX;
        int startX;
    } cases[] = {{"forward pass", 300, 30000, 10000}, {"back pass", -300, -5000, -5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rating->SetGetBallPosition(M3DXVector3(10000, 0, 0));
        rating->SetBallOwnerPlayerID(5);
        BallOf(ai).m_vSpeed = M3DXVector3(c.ballSpeedX, 0, 0);
        b.m_vPos = M3DXVector3(c.receiverX, 0, 0);
        rating->UpdateGetBallPosition(b.m_vPos, b);
        EXPECT_EQ(rating->GetGetBallPosition().x, c.startX);
    }
    rating->UpdateFootBallPosition(M3DXVector3(-20000, 0, 0), *teams);
    EXPECT_EQ(rating->GetGetBallPosition().x, -20000);
    rating->UpdateFootBallPosition(M3DXVector3(0, 0, 0), *teams);
    EXPECT_EQ(rating->GetGetBallPosition().x, -20000);

    rating->SetOneTwoCondition();
    CPlayer& o = Player(1, 7);
    o.m_vPos = M3DXVector3(40000, 0, 0);
    rating->UpdateGetBallPosition(o.m_vPos, o);
    EXPECT_EQ(rating->GetBallOwnerTeamID(), 1);
    EXPECT_EQ(rating->GetGetBallPosition().x, 40000);
    rating->Calcuate(0, false);
    EXPECT_FLOAT_EQ(rating->GetBonus(CGoalRatingManager::kOneTwo), 0);
}

// Putting the ball down for a restart starts the record afresh.
TEST_F(GoalRatingTest, ARestartPlacementResetsTheRecord) {
    rating->SetBallOwnerTeamID(0);
    rating->SetInstantShootCondition(1);
    BallOf(ai).PutDownFootball(0, 0);
    EXPECT_EQ(rating->GetBallOwnerTeamID(), -1);
    rating->Calcuate(0, true);
    EXPECT_FLOAT_EQ(rating->GetBonus(CGoalRatingManager::kPassType), 0);
}

} // namespace
