// The footballer's run speeds, acceleration, movement step, fatigue, injury and the small formulas,
// and his positional tests.
#include "PlayerFixture.h"

#include "match/Input.h"

#include "data/DataBaseRecords.h"

#include <vector>

// Adds nothing to the fixture. The tests change a player's ability bytes and match statistics
// through its arrays, indexed by team and slot, and then run single steps of his movement, fatigue
// or AI.
class PlayerMovementTest : public PlayerFixture {};

TEST_F(PlayerMovementTest, SpeedClassesFollowTheSpeedSkill) {
    struct Case {
        // Skills below 65 count as 65, and from there to 100 each speed climbs in a straight line
        // with the fraction dropped. For skill 80 the fast speed is 761 + 119 * 15 / 35 = 812 and
        // the low speed 100 + 100 * 15 / 35 = 142. Walk and step do not depend on the skill.
        int skill, run, fast, fastBall, low, walk, step;
    } cases[] = {
        {0, 620, 761, 741, 100, 300, 400},
        {65, 620, 761, 741, 100, 300, 400},
        {100, 644, 880, 870, 200, 300, 400},
        {80, 630, 812, 796, 142, 300, 400},
    };
    CPlayer& keeper = Player(0, 0); // keepers are not scaled by the computer's speed setting
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        ability[0][0][2] = static_cast<uint8_t>(c.skill);
        // The speeds are worked out here and stored, so the skill byte has to be written first.
        keeper.UpdateRunSpeeds();
        EXPECT_EQ(keeper.GetRunSpeed(), c.run);
        EXPECT_EQ(keeper.GetFastSpeed(), c.fast);
        EXPECT_EQ(keeper.GetFastBallSpeed(), c.fastBall);
        EXPECT_EQ(keeper.GetRunLowSpeed(), c.low);
        EXPECT_EQ(keeper.GetWalkSpeed(), c.walk);
        EXPECT_EQ(keeper.GetStepSpeed(), c.step);
    }
}

// Kept on purpose: the scaling runs in place, once in the movement step and once more at the start of
// every AI step.
TEST_F(PlayerMovementTest, SprintSpeedsAreScaledOnceInMovementAndTwiceInTheAIStep) {
    CPlayer& p = Player(1, 9);
    // The percentage applied to the sprint speeds of a team without a controller. The normal run
    // speed stays at 620.
    VarsManager::m_Vars[379].value = 90;
    p.UpdateFatigue();
    EXPECT_EQ(p.GetRunSpeed(), 620);
    // Integer arithmetic drops the fraction: 761 gives 684 and 741 gives 666. The second pass in
    // the AI step takes 684 to 615, so the steps cannot be folded into one multiplication by 81
    // percent, which would give 616.
    EXPECT_EQ(p.GetFastSpeed(), 761 * 90 / 100);
    EXPECT_EQ(p.GetFastBallSpeed(), 741 * 90 / 100);
    p.UpdatePlayerAI();
    EXPECT_EQ(p.GetFastSpeed(), 761 * 90 / 100 * 90 / 100);
    p.UpdateFatigue();
    // The movement step starts from the unscaled speed again, so the scaling does not build up
    // from tick to tick.
    EXPECT_EQ(p.GetFastSpeed(), 761 * 90 / 100);

    // A team with a bound controller reads 100.
    CInput input;
    // A teammate is given the controller, not the player under test: the percentage depends on the
    // team.
    Player(1, 4).SetInputRaw(&input);
    p.UpdateFatigue();
    EXPECT_EQ(p.GetFastSpeed(), 761);
}

TEST_F(PlayerMovementTest, SprintStartsWithTheImpulseThenAcceleratesToTheWantedSpeed) {
    for (int skill : {65, 100}) {
        SCOPED_TRACE(skill);
        // A separate player for each skill, so that both start from rest and get the impulse.
        CPlayer& p = Player(0, skill == 65 ? 7 : 8);
        ability[0][p.GetSlot()][12] = static_cast<uint8_t>(skill);
        p.UpdateRunSpeeds();
        p.SetState(PS_RUN_ON, nullptr);
        p.SetSpeed(800);
        // Gives the direction only. The step scales it to the current speed, so the x component
        // reads 640 or 730 afterwards.
        p.SetVelocity(M3DXVector3(1, 0, 0));
        const int startX = p.GetPosition().x;
        p.UpdatePosition();
        const int impulse = skill == 65 ? 640 : 730;
        const float step = skill == 65 ? 10.0f : 11.0f; // defending side: 10-11
        EXPECT_FLOAT_EQ(p.GetCurrentSpeed(), static_cast<float>(impulse));
        EXPECT_EQ(p.GetVelocity().x, impulse);
        // One tick covers speed * 33 / 50 in whole units: 640 moves him 422 and 730 moves him 481.
        EXPECT_EQ(p.GetPosition().x - startX, impulse * 33 / 50);
        p.UpdatePosition();
        // The second tick adds the step scaled by 33 / 33.33: 640 + 9.9 = 649.9 for skill 65, and
        // 730 + 10.89 = 740.89 for skill 100.
        EXPECT_NEAR(p.GetCurrentSpeed(), impulse + 33 * step / 33.333332f, 0.01f);
        // At about 9.9 a tick skill 65 needs 16 more ticks to reach 800, so 40 also show that the
        // speed stops exactly at the wanted value.
        for (int i = 0; i < 40; ++i)
            p.UpdatePosition();
        EXPECT_FLOAT_EQ(p.GetCurrentSpeed(), 800.0f);
    }
    // Attacking, the step is 10-13.
    CPlayer& a = Player(0, 9);
    // Makes his team the attacking side, which raises the step for skill 100 from 11 to 13.
    teams->GetTeam(0).m_possessionState = 1;
    ability[0][9][12] = 100;
    a.UpdateRunSpeeds();
    a.SetState(PS_RUN_TO, nullptr);
    a.SetSpeed(900);
    a.SetVelocity(M3DXVector3(0, 0, -1));
    a.UpdatePosition();
    // The first update gives the impulse of 730 and this one the first acceleration, to 742.87.
    a.UpdatePosition();
    EXPECT_NEAR(a.GetCurrentSpeed(), 730 + 33 * 13 / 33.333332f, 0.01f);
    EXPECT_LT(a.GetPosition().z, 0);

    // Walking: the speed is the wanted one at once.
    CPlayer& w = Player(0, 10);
    w.UpdateRunSpeeds();
    w.SetState(PS_RUN_ON, nullptr);
    w.SetSpeed(300);
    // A length of 5 moves him no faster than a length of 1 would: he covers 300 * 33 / 50 = 198.
    w.SetVelocity(M3DXVector3(0, 0, 5));
    w.UpdatePosition();
    EXPECT_FLOAT_EQ(w.GetCurrentSpeed(), 300.0f);
    EXPECT_EQ(w.GetPosition().z, 300 * 33 / 50);
}

TEST_F(PlayerMovementTest, FatigueFromRunningEffortAndRest) {
    CPlayer& p = Player(0, 5);
    // Stamina 99 needs 63150 running to reach 25; stamina 50 counts as 60 (30000).
    struct Case {
        // The running needed for 25 grows by 850 per stamina point from 30000 at 60, so 75 needs
        // 30000 + 15 * 850 = 42750. Stamina 100 counts as 99. The part is cut to a whole number,
        // so one unit short of 63150 still gives 24.
        int stamina, running, part;
    } cases[] = {{99, 63150, 25}, {99, 63149, 24}, {50, 30000, 25}, {60, 30000, 25}, {100, 63150, 25}, {75, 42750, 25}};
    // Each update adds a hundredth of the speed to the running item, here 10. That is why every
    // row starts 10 short of its target.
    p.SetSpeed(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamina);
        ability[0][5][6] = static_cast<uint8_t>(c.stamina);
        stats[0][5] = PlayerMatchStat();
        stats[0][5].items[PlayerMatchStat::kRunning] = c.running - 10;
        p.UpdateFatigue();
        EXPECT_EQ(stats[0][5].items[PlayerMatchStat::kRunning], c.running);
        EXPECT_EQ(stats[0][5].runFatigue, c.part);
    }

    // Walking: no running fatigue, but the running item still grows.
    stats[0][5] = PlayerMatchStat();
    stats[0][5].items[PlayerMatchStat::kRunning] = 50000;
    p.SetSpeed(400);
    p.UpdateFatigue();
    EXPECT_EQ(stats[0][5].items[PlayerMatchStat::kRunning], 50004);
    EXPECT_EQ(stats[0][5].runFatigue, 0);

    // Effort: a quarter with time type 3; nothing in training.
    device->GetNewMatchInfo().timeType = 3;
    // A quarter of 8 is 2. With no running fatigue, this effort is the whole of the current
    // fatigue read below.
    p.IncreaseFatigue(8);
    EXPECT_FLOAT_EQ(stats[0][5].effortFatigue, 2.0f);
    device->GetNewMatchInfo().timeType = 0;

    // Rest lowers the fatigue, even below zero.
    EXPECT_EQ(p.GetCurrentFatigue(), 2);
    // The calls add up on the same player: 1 takes off 6 (2 to -4), 2 takes off 3 (-4 to -7) and 4
    // takes off nothing.
    EXPECT_EQ(p.RecoverFatigueAfterRest(1), -4);
    EXPECT_EQ(p.RecoverFatigueAfterRest(2), -7);
    EXPECT_EQ(p.RecoverFatigueAfterRest(4), -7);
}

TEST_F(PlayerMovementTest, ExhaustionAtSeventyFiveSetsTheInjuryRisk) {
    CPlayer& p = Player(1, 2);
    p.SetInjuryRisk(10);
    stats[1][2].effortFatigue = 75.0f;
    p.ApplyPlayerStatistics();
    EXPECT_EQ(p.GetInjuryRisk(), 50);
    EXPECT_EQ(p.GetBackPercent(), 60);
    // A risk already above the limit comes down to 100 instead of growing further.
    p.SetInjuryRisk(140);
    stats[1][2].effortFatigue = 77.0f;
    p.ApplyPlayerStatistics();
    EXPECT_EQ(p.GetInjuryRisk(), 100);
    // Crossing 74 while running re-applies the statistics.
    stats[1][2] = PlayerMatchStat();
    stats[1][2].effortFatigue = 50.0f;
    // The next update brings this to 30000, which at stamina 60 is a running part of 25. With the
    // effort of 50 the fatigue lands exactly on 75.
    stats[1][2].items[PlayerMatchStat::kRunning] = 30000 - 10;
    ability[1][2][6] = 60;
    p.SetInjuryRisk(10);
    p.SetSpeed(1000);
    stats[1][2].restAdjust = 0;
    p.UpdateFatigue();
    EXPECT_EQ(p.GetCurrentFatigue(), 75);
    // ApplyPlayerStatistics is not called by the test here, so the risk of 50 shows that
    // UpdateFatigue ran it.
    EXPECT_EQ(p.GetInjuryRisk(), 50);
}

// A player the team has not pointed at a record reads his team's working bytes, which the exhaustion
// lowers; out of form lowers them too, and a sent-off player gains no fatigue.
TEST_F(PlayerMovementTest, ExhaustionAndFormChangeTheTeamsWorkingBytes) {
    CPlayer& p = Player(0, 6);
    CTeam& team = teams->GetTeam(0);
    for (uint8_t& a : team.SquadRecord(team.GetSlotMember(6)).ability)
        a = 70;
    PlayerMatchStat stat;
    // The null ability pointer is what sends his reads to the team's working bytes. The statistics
    // are a local object, so changes to it reach him directly.
    p.BindRecords(nullptr, nullptr, &stat);
    const int member = team.GetSlotMember(6);
    // What the team's own operations give: restore, then the change.
    auto expected = [&team, member](int change) {
        uint8_t* w = team.WorkingAbility(member);
        // The real bytes are saved and put back below, so working out the expected values does not
        // already make the change that ApplyPlayerStatistics is to be tested for.
        const std::vector<uint8_t> saved(w, w + CPlayer::kStatCount);
        // Restoring first means that changes do not add up from row to row: each result is the
        // untouched ability plus one change.
        team.RestorePlayerAbility(6);
        if (change)
            team.IncPlayerAbility(6, change);
        std::vector<int> v(w, w + CPlayer::kStatCount);
        std::copy(saved.begin(), saved.end(), w);
        return v;
    };
    auto bytes = [&p] {
        std::vector<int> v;
        for (int k = 0; k < CPlayer::kStatCount; ++k)
            v.push_back(p.GetAbility(k));
        return v;
    };
    struct Case {
        float effort;
        int form;
        int change;
    } cases[] = {{0.0f, 2, 0}, {75.0f, 2, -12}, {76.0f, 2, 0}, {0.0f, 0, -6}, {0.0f, 4, 6}, {0.0f, 1, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.effort << " " << c.form);
        stat.effortFatigue = c.effort;
        stat.form = c.form;
        const std::vector<int> want = expected(c.change);
        p.ApplyPlayerStatistics();
        EXPECT_EQ(bytes(), want);
    }
    stat = PlayerMatchStat();

    // SetSentOff takes a squad member, not a slot, hence the lookup for slot 6.
    team.SetSentOff(team.GetSlotMember(6), true);
    p.SetSpeed(1000);
    p.UpdateFatigue();
    EXPECT_EQ(stat.items[PlayerMatchStat::kRunning], 0);
    team.SetSentOff(team.GetSlotMember(6), false);
    p.UpdateFatigue();
    // The sent-off update added nothing, so this is the 10 of a single update at speed 1000.
    EXPECT_EQ(stat.items[PlayerMatchStat::kRunning], 10);
}

TEST_F(PlayerMovementTest, InjuryAndFormulas) {
    CPlayer& p = Player(0, 3);
    p.SetInjuryRisk(100);
    EXPECT_TRUE(p.CheckInjury(0));
    EXPECT_TRUE(p.IsInjured());
    p.SetInjuryRisk(-200);
    EXPECT_FALSE(p.CheckInjury(500)); // the argument is clamped to 100: -100 never reaches 0
    // Even the highest risk and argument give no injury in this kind of match, so the kind has to
    // be put back before the formulas below.
    device->GetNewMatchInfo().kind = AI_NO_TEAM_AI;
    p.SetInjuryRisk(100);
    EXPECT_FALSE(p.CheckInjury(100));
    device->GetNewMatchInfo().kind = AI_NORMAL;

    // 3.5 is rounded up.
    EXPECT_EQ(CPlayer::MakeValuePercent(7, 50), 4);
    _PlayerDataBase db{};
    p.BindRecords(&db, ability[0][3], &stats[0][3]);
    // Not a plain subtraction: 51, 57 and 99 come out 40 lower, but 60 gives 10 and not 20, and
    // both 40 and 100 give 0.
    const int heart[][2] = {{57, 17}, {60, 10}, {99, 59}, {40, 0}, {51, 11}, {100, 0}};
    for (const auto& h : heart) {
        // Read from the database record, not from the ability bytes bound beside it.
        db.ability[7] = static_cast<uint8_t>(h[0]);
        EXPECT_EQ(p.GetPlayerHeartBeatMaxDes(), h[1]) << h[0];
    }
    // The direction is the top four bits of a 16-bit angle, cut and not rounded: 0x0FFF is one
    // short of direction 1 and still gives 0.
    p.SetRotation(0xF000);
    EXPECT_EQ(p.GetDir(), 15);
    p.SetRotation(0x0FFF);
    EXPECT_EQ(p.GetDir(), 0);
}

TEST_F(PlayerMovementTest, KeepersHighlightCountdown) {
    CPlayer& k = Player(0, 0);
    k.SetReplayCountdown(0);
    // The countdown starts at 0 and 20 updates save nothing; the 21st saves the highlight with the
    // match state and sets the countdown to -1. An outfielder's countdown is dropped on his first
    // update.
    for (int i = 0; i < 20; ++i)
        k.UpdatePosition();
    EXPECT_TRUE(scene.saved.empty());
    k.UpdatePosition();
    ASSERT_EQ(scene.saved.size(), 1u);
    EXPECT_EQ(scene.saved[0], MS_PLAY);
    EXPECT_EQ(k.GetReplayCountdown(), -1);
    CPlayer& o = Player(0, 1);
    o.SetReplayCountdown(0);
    o.UpdatePosition();
    EXPECT_EQ(o.GetReplayCountdown(), -1);
}

// ---- positional tests ----

TEST_F(PlayerMovementTest, Zones) {
    CPlayer& p = Player(0, 9); // team 0 attacks +x
    // Positions are in units of 256: 135168 is 528 * 256, the goal line, and 92160 is 360 * 256.
    // The penalty area includes its lower limit and excludes its upper one, so z -50432 is inside
    // and 50432 is not. The near zone leaves out -60672 as well, so an edge cannot be copied to
    // the other side by changing its sign.
    struct Case {
        const char* name;
        int x, z;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        bool (*test)(const CPlayer&);
        bool expected;
    } cases[] = {
        {"penalty area edge", 92160, 0, [](const CPlayer& q) { return q.IsInForbiddenZone(0); }, true},
        {"goal line not inside at +x", 135168, 0, [](const CPlayer& q) { return q.IsInForbiddenZone(0); }, false},
        {"goal line inside at -x", -135168, 0, [](const CPlayer& q) { return q.IsInForbiddenZone(1); }, true},
        {"own end is not the attacked end", -100000, 0, [](const CPlayer& q) { return q.IsInForbiddenZone(0); }, false},
        {"penalty area side", 100000, 50432, [](const CPlayer& q) { return q.IsInForbiddenZone(0); }, false},
        {"penalty area side -z", 100000, -50432, [](const CPlayer& q) { return q.IsInForbiddenZone(0); }, true},
        {"goal area", 120064, 22783, [](const CPlayer& q) { return q.IsInSmallForbiddenZone(0); }, true},
        {"goal area side", 120064, 22784, [](const CPlayer& q) { return q.IsInSmallForbiddenZone(0); }, false},
        {"long-pass zone", 92160, -22784, [](const CPlayer& q) { return q.IsInLongPassZone(0); }, true},
        {"near at z -60672", 80000, -60672, [](const CPlayer& q) { return q.IsNearForbiddenZone(0); }, false},
        {"near at z 60671", 80000, 60671, [](const CPlayer& q) { return q.IsNearForbiddenZone(0); }, true},
        {"near x edge", 71935, 0, [](const CPlayer& q) { return q.IsNearForbiddenZone(0); }, false},
        {"near own end", -71681, 0, [](const CPlayer& q) { return q.IsNearForbiddenZone(1); }, true},
        {"crossing zone", 74752, 0, [](const CPlayer& q) { return q.IsMyPosInCrossingZone(); }, true},
        {"crossing zone short", 74751, 0, [](const CPlayer& q) { return q.IsMyPosInCrossingZone(); }, false},
        {"centre spot is area 4", 0, 0, [](const CPlayer& q) { return q.InSpecialSupportArea(-1) == 4; }, true},
        {"shared edge is the lower area", (220 - 528) * 256, 0,
         [](const CPlayer& q) { return q.InSpecialSupportArea(-1) == 1; }, true},
        {"no entry for another area", 0, 0, [](const CPlayer& q) { return q.InSpecialSupportArea(3) == -1; }, true},
        {"best shooting area", (528 - 200) * 256, 0, [](const CPlayer& q) { return q.bInBestShootArea(200, 300); }, true},
        {"best shooting area wide", (528 - 200) * 256, 151 * 256,
         [](const CPlayer& q) { return q.bInBestShootArea(200, 300); }, false},
    };
    // The zone tests take 0 for the end the player attacks and 1 for his own. The best shooting
    // area takes a depth from the goal line and a full width: 300 reaches 150 to each side, so 151
    // is outside.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const M3DXVector3 pos(c.x, 0, c.z);
        p.SetPosition(&pos);
        EXPECT_EQ(c.test(p), c.expected);
    }

    // The other team sees the pitch turned: its attacked end is -x.
    CPlayer& q = Player(1, 9);
    const M3DXVector3 deep(-100000, 0, 0);
    q.SetPosition(&deep);
    EXPECT_TRUE(q.IsInForbiddenZone(0));
    // Passing -1 asks which area he is in, while a given area that he is not in returns -1.
    EXPECT_EQ(q.InSpecialSupportArea(-1), 8); // team frame x' = 390 + 528

    signed char early = -1;
    // z is one past 177 * 256, just over a whole unit.
    const M3DXVector3 wing(109568, 0, 45313);
    p.SetPosition(&wing);
    EXPECT_TRUE(p.IsMyPosInSideWing(&early));
    EXPECT_EQ(early, 1);
    // Direction 4 is straight along +x, so 5 is one sixteenth of a turn off the attack. 9 is five
    // sixteenths off and points slightly back.
    p.SetRotation(5 << 12);
    EXPECT_TRUE(p.IsFaceAttackDirection());
    p.SetRotation(9 << 12);
    EXPECT_FALSE(p.IsFaceAttackDirection());
}

// Facing out of the pitch: beyond the AI data's limits of the playing area (x 52, z 56, units of 256)
// and facing away from it. Two sets of limits give two answers at the same spot; without limits (no AI
// data, or a refused file) nobody faces out.
TEST_F(PlayerMovementTest, FacingOutTakesTheLimitsOfTheAIData) {
    CPlayer& p = Player(0, 7);
    struct Case {
        const char* name;
        // Compared with the position in units of 256: 500 is 128000, which lies between 127900 and
        // 128100, and 316 is 80896, just under 80900. A pair of zeros means that there are no
        // limits, not limits at the centre spot.
        int limitX, limitZ;
        int x, z, dir;
        bool out;
    } const cases[] = {
        {"beyond x 500, facing +x", 500, 316, 128100, 0, 4, true},
        {"short of x 500, facing +x", 500, 316, 127900, 0, 4, false},
        {"the same spot with x 496", 496, 304, 127900, 0, 4, true},
        {"beyond x 500, facing back in", 500, 316, 128100, 0, 12, false},
        {"beyond -x, facing -x", 500, 316, -128100, 0, 12, true},
        {"beyond z 316, facing +z", 500, 316, 0, 80900, 8, true},
        {"between z 304 and 316, facing +z", 500, 316, 0, 80000, 8, false},
        {"the same spot with z 304", 496, 304, 0, 80000, 8, true},
        {"beyond -z, facing -z", 500, 316, 0, -80900, 0, true},
        {"no limits", 0, 0, 128100, 80900, 6, false},
    };
    CAIData& data = device->AIData();
    // The AI data belongs to the device and is changed in place, so the values are kept and
    // written back after the loop.
    const int keptX = data.Value(52), keptZ = data.Value(56);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.SetValue(52, c.limitX);
        data.SetValue(56, c.limitZ);
        const M3DXVector3 at(c.x, 0, c.z);
        p.SetPosition(&at);
        // Directions count from -z in sixteenths: 0 is -z, 4 is +x, 8 is +z and 12 is -x.
        p.SetRotation(c.dir << 12);
        EXPECT_EQ(p.bMayOutField(), c.out);
    }
    data.SetValue(52, keptX);
    data.SetValue(56, keptZ);
}

TEST_F(PlayerMovementTest, OffsideBlockAndBreakThrough) {
    // Team 0's outfielders at x = 0 .. 9000; the keeper far back at -130000.
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        // Slot 1 stands at 0 and slot 10 at 9000, so the last outfielder is at 0 and slot 5, used
        // below, at 4000. Team 0's own goal is at -x.
        const M3DXVector3 pos(s == 0 ? -130000 : 1000 * (s - 1), 0, 0);
        Player(0, s).SetPosition(&pos);
    }
    CPlayer& me = Player(0, 5);
    CPlayer& them = Player(1, 7);
    const M3DXVector3 behind(-500, 0, 0);
    them.SetPosition(&behind);
    EXPECT_TRUE(me.bMakeOffside(&them)); // the keeper and himself are left out
    const M3DXVector3 level(0, 0, 0);
    // Level with the last outfielder is not offside; he has to be past him.
    them.SetPosition(&level);
    EXPECT_FALSE(me.bMakeOffside(&them));

    const M3DXVector3 ahead(8000, 0, 0);
    them.SetPosition(&ahead);
    // At 4000 the defender stands between the attacker at 8000 and his own goal. At 0 the attacker
    // is already behind him.
    EXPECT_TRUE(me.bBlockAttacker(&them));
    const M3DXVector3 back(0, 0, 0);
    them.SetPosition(&back);
    EXPECT_FALSE(me.bBlockAttacker(&them));

    // Defender at x = 4000; the owner nearer the own goal (-x).
    const M3DXVector3 defender(4000, 0, 0);
    me.SetPosition(&defender);
    Status().ballOwner = &them;
    // 3000 behind the defender, the owner has broken through only if he is also facing away from
    // him.
    const M3DXVector3 at3000(1000, 0, 0);
    them.SetPosition(&at3000);
    them.SetRotation(0xC000); // back to the defender (facing -x)
    EXPECT_TRUE(me.bBreakByAttacker(&them));
    them.SetRotation(0x4000); // facing the defender
    EXPECT_FALSE(me.bBreakByAttacker(&them));
    // At 9000 the direction no longer matters: he still faces the defender and counts as through.
    const M3DXVector3 at9000(-5000, 0, 0);
    them.SetPosition(&at9000);
    EXPECT_TRUE(me.bBreakByAttacker(&them));
    Status().ballOwner = nullptr;
    EXPECT_FALSE(me.bBreakByAttacker(&them)); // not the owner: needs more than 12288
    // 24000 behind the defender, which is past the 12288 needed without the ball.
    const M3DXVector3 far(-20000, 0, 0);
    them.SetPosition(&far);
    EXPECT_TRUE(me.bBreakByAttacker(&them));

    // The pressing distance in units of 256: 32 gives 8192, so 24000 is outside and 8191 inside.
    VarsManager::m_Vars[388].value = 32;
    EXPECT_FALSE(me.bInMinPressArea(&them));
    const M3DXVector3 close(4000 + 8191, 0, 0);
    them.SetPosition(&close);
    EXPECT_TRUE(me.bInMinPressArea(&them));
    for (int s = 0; s < CTeam::kPlayers; ++s)
        if (s != 7) {
            // Takes the rest of team 1 out of reach, so that slot 7, at 8191, is the one opponent
            // the search can find.
            const M3DXVector3 away(-60000, 0, 3000 * s);
            Player(1, s).SetPosition(&away);
        }
    EXPECT_EQ(me.bHaveNearOpPlayer(9000), 7);
    // 0 stands for nobody near, so the result cannot be used as a slot without testing it first.
    EXPECT_EQ(me.bHaveNearOpPlayer(8000), 0);
}

TEST_F(PlayerMovementTest, DefendedRectangle) {
    CPlayer& me = Player(0, 4); // attacks +x
    // The order is x from and to, then z from and to, with the limits themselves inside.
    me.SetDefendArea(-10000, 10000, -5000, 5000);
    CPlayer& q = Player(1, 4);
    struct Case {
        int x, z;
        // near widens the area by 24576, but along one axis at a time: 10100, 5001 is outside in
        // both and fails although it is close. There is no margin towards his own goal either, so
        // -10001 fails at once.
        bool in, near;
    } cases[] = {
        {0, 0, true, true},        {10000, 5000, true, true},  {0, 5000 + 24576, false, true},
        {0, 5001 + 24576, false, false}, {10000 + 24576, 0, false, true}, {10000 + 100, 5001, false, false},
        {-10001, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
        const M3DXVector3 pos(c.x, 0, c.z);
        q.SetPosition(&pos);
        EXPECT_EQ(me.bInOwnDefnedArea(&q), c.in);
        EXPECT_EQ(me.bInOwnNearDefnedArea(&q), c.near);
    }
}
