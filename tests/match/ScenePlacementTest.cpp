// The scripted scenes in a running match: the walk-out's steps and the places of the players and the
// officials in them up to the kick-off, the user's skip, and the stoppage cut-scene between a
// decision and its restart (the scene drawn, the actor, the others' walk, the officials' stop), and the
// substitution scene (the change shown, announced and applied, by itself or at a touch).
#include "match/Ball.h"
#include "match/Device.h"
#include "match/PVManager.h"
#include "match/Player.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerStateEmotion.h"
#include "match/behaviour/PlayerTakerStates.h"
#include "match/officials/Coach.h"
#include "match/officials/CoachInteraction.h"
#include "match/officials/Referee.h"
#include "match/officials/RefereeScenePools.h"
#include "match/placements/ScenePlacements.h"
#include "tools/matchsim/MatchSim.h"

#include "tests/match/PlacementMatchFixture.h"
#include "tests/match/TeamFixtures.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The steps a step may be followed by.
bool FollowsIn(int step, int next) {
    if (In(step, 6, 10))
        return In(next, 11, 15) || next == 34 || next == 35;
    if (In(step, 11, 15) || step == 34 || step == 35)
        return next == 16;
    if (step == 16)
        return In(next, 17, 27);
    if (In(step, 17, 27))
        return In(next, 29, 31);
    if (In(step, 29, 31))
        return next == 28;
    if (step == 28)
        return next == 33;
    if (step == 33)
        return In(next, 36, 40);
    if (In(step, 36, 40))
        return next == 41;
    return step == 41 && In(next, 6, 10);
}

} // namespace

TEST(WalkOutSteps, EachStepIsFollowedByItsTableEntryAndTheWalkOutEndsWithinNineSteps) {
    srand(7);
    int toShort = 0, opened = 0;
    for (int step = 6; step <= 41; ++step) {
        if (step == 32)
            continue;
        for (int i = 0; i < 200; ++i) {
            const int next = CRefereePoolEntrance::GetNextEntranceMode(step);
            ASSERT_TRUE(FollowsIn(step, next)) << step << " -> " << next;
            if (In(step, 6, 10)) {
                ++opened;
                toShort += In(next, 11, 15) ? 1 : 0;
            }
        }
    }
    // 6 of 8 draws open with the team shots (11-15), the rest with 34-35.
    EXPECT_NEAR(static_cast<double>(toShort) / opened, 0.75, 0.04);
    for (int run = 0; run < 300; ++run) {
        int step = CRefereePoolEntrance::GetNextEntranceMode(41), steps = 1;
        while (step != 41 && steps < 20) {
            step = CRefereePoolEntrance::GetNextEntranceMode(step);
            ++steps;
        }
        EXPECT_EQ(step, 41);
        EXPECT_LE(steps, 9);
    }
    // Steps that never occur, and values from nowhere, end the walk-out.
    for (int bad : {-1, 0, 5, 32, 42, 1000})
        EXPECT_EQ(CRefereePoolEntrance::GetNextEntranceMode(bad), 41) << bad;
}

TEST(WalkOutSteps, StepLengthsAndStepsFromOutside) {
    const std::pair<int, int> lengths[] = {{6, 120}, {15, 120}, {34, 120}, {16, 60}, {17, 90}, {27, 90},
                                           {29, 90}, {28, 350}, {33, 270}, {36, 760}, {40, 760}, {41, 0}};
    for (const auto& [step, frames] : lengths)
        EXPECT_EQ(CRefereePoolEntrance::StepFrames(step), frames) << step;
    CRefereePoolEntrance pool;
    for (int bad : {5, 32, 42, -7}) {
        pool.SetEntranceStep(bad);
        EXPECT_EQ(pool.GetEntranceStep(), 41) << bad;
    }
    pool.SetEntranceStep(28);
    EXPECT_EQ(pool.GetEntranceStep(), 28);
}

class SceneMatch : public PlacementMatchFixture {
protected:
    // Each test starts its own match, in play or from the walk-out.
    void SetUp() override {}
    CRefereePoolEntrance& Entrance() { return static_cast<CRefereePoolEntrance&>(*tm->GetRefereePool(RP_ENTRANCE)); }
};

// A whole walk-out: the steps follow the table, the players are out of sight, then in the tunnel,
// then lined up, and the kick-off finds them spread over their own halves.
TEST_F(SceneMatch, TheWalkOutPlaysItsStepsAndEndsInTheKickOff) {
    Start(false);
    ASSERT_EQ(S().matchState, MS_WALKOUT);
    std::vector<int> steps{Entrance().GetEntranceStep()};
    bool sawTunnel = false, sawLineUp = false;
    int ticks = 0;
    for (; S().matchState == MS_WALKOUT && ticks < 2000; ++ticks) {
        run->Tick();
        if (S().matchState != MS_WALKOUT)
            break;
        const int step = Entrance().GetEntranceStep();
        if (step != steps.back()) {
            ASSERT_TRUE(FollowsIn(steps.back(), step)) << steps.back() << " -> " << step;
            steps.push_back(step);
            for (int t = 0; t < 2; ++t)
                for (int s = 0; s < 11; ++s) {
                    const M3DXVector3& p = tm->GetTeam(t).m_players[s].GetPosition();
                    if (In(step, 6, 15) || step == 34 || step == 35) {
                        EXPECT_EQ(p.z, CPlacementEntrance::kParkZ) << step;
                    } else if (step == 16) {
                        sawTunnel = true;
                        EXPECT_LT(p.z, -86016) << "in the tunnel";
                        EXPECT_EQ(t == 0, p.x < 0) << "each side its own file";
                    } else if (In(step, 28, 31)) {
                        sawLineUp = true;
                        EXPECT_EQ(p.z, -28672);
                        EXPECT_EQ(p.x, (t == 0 ? -1 : 1) * (5632 + 1920 * s));
                    }
                }
            if (In(step, 28, 31)) {
                // The coaches meet before the benches for the line-up.
                for (int t = 0; t < 2; ++t)
                    EXPECT_EQ(tm->GetTeam(t).GetCoach()->GetCurState(), 28) << step;
            }
            if (step == 16) {
                // The officials wait in the tunnel, facing the pitch's far side, with short delays.
                EXPECT_EQ(tm->GetReferee(REFEREE_MAIN).GetPosition().z, -132096);
                for (int r = 0; r < 3; ++r)
                    EXPECT_TRUE(In(Entrance().GetWalkDelay(r), -1, 10)) << r;
            }
        }
    }
    EXPECT_EQ(S().matchState, MS_KICKOFF) << "after " << ticks << " ticks";
    EXPECT_LE(steps.size(), 9u);
    EXPECT_TRUE(sawTunnel);
    EXPECT_TRUE(sawLineUp);
    // The coaches went back to their benches.
    for (int t = 0; t < 2; ++t) {
        const CCoach& coach = *tm->GetTeam(t).GetCoach();
        EXPECT_EQ(coach.GetPosition().x, coach.GetOriginalPosition().x) << t;
        EXPECT_NE(coach.GetCurState(), 28) << t;
    }
    // Everybody back on the pitch in his own half: the kick-off's line-up.
    for (int t = 0; t < 2; ++t)
        for (const CPlayer& p : tm->GetTeam(t).m_players) {
            const M3DXVector3& v = p.GetPosition();
            EXPECT_LE(std::abs(v.x), 135168);
            EXPECT_LE(std::abs(v.z), 86016);
            EXPECT_TRUE(t == 0 ? v.x <= 0 : v.x >= 0) << t << ":" << p.GetSlot() << " x=" << v.x;
        }
}

// The officials' walks out of the tunnel: in the tunnel shot (16) each official's walk is given when his
// short delay runs out and gets under way with the ticks that follow; from the tunnel mouth (17-27) each
// is sent at once, already under way when the shot starts, however long his turn toward the pitch (here
// a half turn from facing away from it).
TEST_F(SceneMatch, TheOfficialsWalkOutAfterTheirDelayOrAtOnceFromTheTunnelMouth) {
    Start(false);
    ASSERT_EQ(S().matchState, MS_WALKOUT);
    Entrance().SetEntranceStep(16);
    Entrance().InitializeAction();
    CReferee& chief = tm->GetReferee(REFEREE_MAIN);
    int given = -1;
    for (int t = 0; t <= 12 && given < 0; ++t) {
        Entrance().Update();
        if (chief.CurrentCommand() && chief.CurrentCommand()->GetType() == RA_EMOTION)
            given = t;
    }
    ASSERT_GE(given, 0) << "the chief's walk was given within his delay";
    EXPECT_LT(chief.CurrentCommand()->GetStep(), 2) << "given, not yet stepped";

    for (int r = 0; r < 3; ++r)
        tm->GetReferee(r).SetRotation(0);
    Entrance().SetEntranceStep(17);
    Entrance().InitializeAction();
    for (int r = 0; r < 3; ++r) {
        const CReferee& ref = tm->GetReferee(r);
        ASSERT_NE(ref.CurrentCommand(), nullptr) << r;
        EXPECT_GE(ref.CurrentCommand()->GetStep(), 2) << r;
        EXPECT_EQ(ref.GetState(), RA_EMOTION) << r;
    }
}

// The user's skip: the players spread to their places at once (steps 36-40); a second skip ends it.
TEST_F(SceneMatch, ASkipSendsThePlayersToTheirPlacesAndASecondOneKicksOff) {
    Start(false);
    run->Tick();
    Entrance().SkipByUser();
    EXPECT_TRUE(In(Entrance().GetEntranceStep(), 36, 40)) << Entrance().GetEntranceStep();
    EXPECT_EQ(S().matchState, MS_WALKOUT);
    int onPitch = 0;
    for (int t = 0; t < 2; ++t)
        for (const CPlayer& p : tm->GetTeam(t).m_players)
            onPitch += std::abs(p.GetPosition().z) <= 86016 ? 1 : 0;
    EXPECT_EQ(onPitch, 22);
    Entrance().SkipByUser();
    EXPECT_EQ(S().matchState, MS_KICKOFF);
}

// A throw-in decision with cut-scenes on: the scene is one of the throw-in set, the officials stop at
// once, the others go to their places, and the throw-in follows when the scene ends.
TEST_F(SceneMatch, AThrowInCutSceneStopsTheOfficialsAndEndsInTheThrowIn) {
    Start(true);
    run->Tick();
    for (int r = 0; r < CReferee::kCount; ++r)
        tm->GetReferee(r).m_nTargetSpeed = 500;
    PendingDecision& d = tm->Decision();
    d.state = MS_THROWIN;
    d.team = &tm->GetTeam(1);
    d.a = 30000;
    d.b = 86016;
    tm->Roles().taker = tm->GetTeam(1).GetPlayer(4);
    // The fouler's scenes fall back on the last player to lose the ball.
    S().lastBallLoser = tm->GetTeam(0).GetPlayer(7);
    tm->SetMatchState(MS_REPOSITION, d.team, d.a, d.b);
    for (int r = 0; r < CReferee::kCount; ++r) {
        const CReferee& ref = tm->GetReferee(r);
        EXPECT_EQ(ref.m_nTargetSpeed, 0) << r;
        EXPECT_EQ(ref.GetState(), RA_WAIT) << r;
    }
    run->Tick();
    ASSERT_EQ(S().placementState, 11);
    const int type = CPlacementReposition::GetRPType();
    EXPECT_TRUE(type == 10 || type == 13 || type == 14 || type == 17 || type == 18 || type == 19) << type;
    CPlayer* actor = CPlacementReposition::GetPVPlayer();
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetCommandId(), PC_EMOTION);
    if (type == 10) {
        EXPECT_EQ(actor, tm->Roles().taker);
    }
    int moving = 0;
    for (int t = 0; t < 2; ++t)
        for (const CPlayer& p : tm->GetTeam(t).m_players)
            if (&p != actor && (p.GetCommandId() == PC_EMOTION || p.GetCommandId() == PC_RUN_TO))
                ++moving;
    EXPECT_GE(moving, 20);
    int ticks = 0;
    while (S().matchState == MS_REPOSITION && ticks < CPlacementReposition::kSceneFrameCap + 5) {
        run->Tick();
        ++ticks;
    }
    EXPECT_EQ(S().matchState, MS_THROWIN) << "after " << ticks;
    EXPECT_LE(ticks, CPlacementReposition::kSceneFrameCap + 1);
    for (int r = 0; r < CReferee::kCount; ++r)
        EXPECT_EQ(tm->GetReferee(r).m_nTargetSpeed, 0) << "the officials stood through the scene";
}

// A scene that loses its actor (a missing footballer, or one whose part never ends) does not hold the
// match: it runs on without him until its time is up, 300 frames of 33 ms, and then the restart follows.
TEST_F(SceneMatch, ACutSceneWithoutItsActorEndsWhenItsTimeIsUp) {
    Start(true);
    run->Tick();
    PendingDecision& d = tm->Decision();
    d.state = MS_THROWIN;
    d.team = &tm->GetTeam(1);
    d.a = 30000;
    d.b = 86016;
    tm->Roles().taker = tm->GetTeam(1).GetPlayer(4);
    S().lastBallLoser = tm->GetTeam(0).GetPlayer(7);
    tm->SetMatchState(MS_REPOSITION, d.team, d.a, d.b);
    run->Tick();
    ASSERT_EQ(S().placementState, 11);
    ASSERT_NE(CPlacementReposition::GetPVPlayer(), nullptr);
    CPlacementReposition::SetPlayerPVAction(nullptr, 0);
    const int frameMs = tm->GetTeam(0).GetPlayer(0)->GetTimeFrameMs();
    ASSERT_GT(frameMs, 0);
    const int due = (CPlacementReposition::kSceneFrameCap * 33 + frameMs - 1) / frameMs;
    int ticks = 1;
    while (S().matchState == MS_REPOSITION && ticks < 3 * due) {
        run->Tick();
        ++ticks;
    }
    EXPECT_EQ(S().matchState, MS_THROWIN) << "after " << ticks << " ticks";
    EXPECT_GE(ticks, due - 1) << "the scene ran its whole time";
    EXPECT_LE(ticks, due + 2);
}

// The scripted scenes allocate nothing as they play: the whole walk-out to the kick-off, and a throw-in's
// cut-scene from its start to the throw-in.
TEST_F(SceneMatch, TheWalkOutAndACutSceneAllocateNothing) {
    Start(false);
    run->Tick();
    ASSERT_EQ(S().matchState, MS_WALKOUT);
    AllocationCounter::Arm();
    for (int ticks = 0; S().matchState == MS_WALKOUT && ticks < 2500; ++ticks)
        run->Tick();
    EXPECT_EQ(AllocationCounter::Disarm(), 0u) << "the walk-out";
    ASSERT_EQ(S().matchState, MS_KICKOFF);

    PendingDecision& d = tm->Decision();
    d.state = MS_THROWIN;
    d.team = &tm->GetTeam(1);
    d.a = 30000;
    d.b = 86016;
    tm->Roles().taker = tm->GetTeam(1).GetPlayer(4);
    S().lastBallLoser = tm->GetTeam(0).GetPlayer(7);
    AllocationCounter::Arm();
    tm->SetMatchState(MS_REPOSITION, d.team, d.a, d.b);
    int ticks = 0;
    for (; S().matchState == MS_REPOSITION && ticks < 2 * CPlacementReposition::kSceneFrameCap; ++ticks)
        run->Tick();
    EXPECT_EQ(AllocationCounter::Disarm(), 0u) << "the cut-scene";
    EXPECT_GT(ticks, 1) << "a scene was played";
    EXPECT_EQ(S().matchState, MS_THROWIN);
}

// A restart without a scene (a goal kick) leaves the cut-scene on the next tick; a new match clears
// what the last scene left.
TEST_F(SceneMatch, ARestartWithoutASceneGoesOnAtOnceAndANewMatchClearsTheRecord) {
    Start(true);
    run->Tick();
    PendingDecision& d = tm->Decision();
    d.state = MS_GOALKICK;
    d.team = &tm->GetTeam(0);
    d.a = -120064;
    d.b = 22784;
    tm->SetMatchState(MS_REPOSITION, d.team, d.a, d.b);
    run->Tick();
    run->Tick();
    EXPECT_EQ(S().matchState, MS_GOALKICK);
    // A scene in progress, then a new match.
    d.state = MS_THROWIN;
    d.team = &tm->GetTeam(1);
    d.a = 0;
    d.b = -86016;
    tm->SetMatchState(MS_REPOSITION, d.team, d.a, d.b);
    run->Tick();
    ASSERT_NE(CPlacementReposition::GetRPType(), 0);
    run.reset();
    EXPECT_EQ(CPlacementReposition::GetRPType(), 0);
    EXPECT_EQ(CPlacementReposition::GetPVPlayer(), nullptr);
}

namespace {

// Counts the announcements of a substitution (the single change clip and the name and team lines) and
// keeps the last; it knows the clip of every team's name at row teamRow (-1: none).
class CountingSound final : public IMatchSound {
public:
    // The line is kept without allocating during the scene.
    CountingSound() { line.reserve(8); }
    void PlaySFX(int) override {}
    void PlayStream(int id) override {
        if (id != 5014)
            return;
        ++announced;
        line.assign(1, id);
    }
    void PlayConcat(const int* clips, int count) override {
        if (count <= 0 || !clips)
            return;
        ++announced;
        line.assign(clips, clips + count);
    }
    void SetBusyNoiseFlag(bool) override {}
    void ResumeBankBGM() override {}
    int FindTeamClip(int, int) const override { return teamRow; }
    int announced = 0;
    std::vector<int> line;
    int teamRow = -1;
};

// A finger on the screen, new on the frame it is put down.
class TouchPads final : public IMatchPads {
public:
    bool IsKeyPressed(unsigned) const override { return false; }
    bool GetTouch(int& x, int& y, bool& isNew) const override {
        x = y = 0;
        isNew = down;
        return down;
    }
    bool down = false;
};

} // namespace

class SubstitutionScene : public PlacementMatchFixture {
protected:
    void SetUp() override {
        Start(true);
        // Eighteen-man squads, members 0-10 on the pitch, so that there is a bench.
        for (int t = 0; t < 2; ++t) {
            _PlayerDataBase squad[18];
            for (int m = 0; m < 18; ++m)
                squad[m] = TeamFixtures::Player(100 * (t + 1) + m, m == 0 || m == 11 ? 1 : 0x0200, 60);
            Team(t).SetSquad(squad, 18);
            Team(t).ResetLineUp();
        }
        run->Tick();
        MatchServices services = run->AI().Services();
        services.sound = &sound;
        services.pads = &pads;
        run->AI().SetServices(services);
    }
    // Plans the change of a side's pitch slot for its first bench member; returns who comes on.
    int Plan(int side, int slot) {
        const int off = Team(side).GetLineUpEntry(slot).current;
        const int on = Team(side).GetLineUpEntry(CTeam::kPlayers).current;
        Team(side).LineUpEntry(slot).wanted = static_cast<uint8_t>(on);
        Team(side).LineUpEntry(CTeam::kPlayers).wanted = static_cast<uint8_t>(off);
        return on;
    }
    // A throw-in decided, both sides changing (or the second side alone), and the substitution scene
    // entered.
    void Enter(bool bothSides = true) {
        run->AI().GetDevice()->GetNewMatchInfo().substitutions = 3;
        ASSERT_GT(Team(0).GetPlayerCount(), CTeam::kPlayers);
        ASSERT_GT(Team(1).GetPlayerCount(), CTeam::kPlayers);
        if (bothSides)
            up[0] = Plan(0, 5);
        up[1] = Plan(1, 7);
        down = Team(1).GetLineUpEntry(7).current;
        ASSERT_TRUE(tm->DoSubstitution(false));
        PendingDecision& d = tm->Decision();
        d.state = MS_THROWIN;
        d.team = &Team(0);
        d.a = 20000;
        d.b = 86016;
        tm->SetMatchState(MS_SUBSTITUTION, nullptr, 0, 0);
    }
    // The one line announcing the second side's change, with the sides' name clips at row teamRow (-1
    // none) and the C library's draws from seed on.
    std::vector<int> Announced(int teamRow, unsigned seed) {
        sound.teamRow = teamRow;
        srand(seed);
        Enter(false);
        for (int ticks = 0; S().matchState == MS_SUBSTITUTION && ticks < CPlacementSubstitution::kLongScene + 10; ++ticks)
            run->Tick();
        EXPECT_EQ(sound.announced, 1);
        return sound.line;
    }
    void ExpectBothApplied() {
        EXPECT_EQ(Team(0).GetLineUpEntry(5).current, up[0]);
        EXPECT_EQ(Team(1).GetLineUpEntry(7).current, up[1]);
        EXPECT_EQ(Team(1).GetLineUpEntry(7).wanted, up[1]);
        EXPECT_FALSE(tm->IsSubstitutionWaiting());
    }
    CountingSound sound;
    TouchPads pads;
    int up[2] = {};
    int down = -1;
};

// Both sides change: team 1's change is shown (its outgoing footballer walks to the touchline and
// plays his ceremony), it is announced once, and the scene ends by itself with both changes applied
// and the throw-in it interrupted.
TEST_F(SubstitutionScene, TheSecondSidesChangeIsShownAnnouncedOnceAndBothAreAppliedAtTheEnd) {
    Enter();
    ASSERT_EQ(S().matchState, MS_SUBSTITUTION);
    EXPECT_EQ(CPlacementSubstitution::GetTeamIndex(), 1);
    EXPECT_EQ(CPlacementSubstitution::GetUpMember(), up[1]);
    EXPECT_EQ(CPlacementSubstitution::GetDownMember(), down);
    CPlayer* outgoing = Team(1).GetPlayer(7);
    EXPECT_EQ(CPlacementSubstitution::GetOutgoingPlayer(), outgoing);
    EXPECT_EQ(outgoing->GetCommandId(), PC_EMOTION);
    const int type = CPlacementSubstitution::GetCeremonyType();
    ASSERT_TRUE(type >= 0 && type <= 2) << type;
    if (type == 1) {
        const M3DXVector3 at = tm->GetReferee(REFEREE_FOURTH).GetPosition();
        EXPECT_EQ(at.z, CPlacementSubstitution::kPointZ + 7680) << "the fourth official beside the point";
    }
    int ticks = 0;
    const int cap = type == 0 ? CPlacementSubstitution::kShortScene : CPlacementSubstitution::kLongScene;
    for (; S().matchState == MS_SUBSTITUTION && ticks < cap + 10; ++ticks) {
        run->Tick();
        EXPECT_EQ(Team(0).GetLineUpEntry(5).current == up[0], S().matchState != MS_SUBSTITUTION)
            << "nothing is applied before the end";
    }
    EXPECT_NE(S().matchState, MS_SUBSTITUTION) << "the scene ends without a touch, type " << type;
    EXPECT_LE(ticks, cap + 2);
    EXPECT_EQ(sound.announced, 1);
    ExpectBothApplied();
    EXPECT_EQ(S().matchState, MS_THROWIN);
}

// Without the footballers' name clips a change is announced by the substituting side's name when its
// clip exists and the draw falls below 60 (seed 2 draws so, the lowest that does), else by the single
// change clip.
TEST_F(SubstitutionScene, AChangeIsAnnouncedByTheSidesNameWhenItHasAClip) {
    EXPECT_EQ(Announced(6, 2), (std::vector<int>{5018, 2919 + 6}));
}

TEST_F(SubstitutionScene, AChangeOfASideWithoutANameClipIsAnnouncedByTheChangeClip) {
    EXPECT_EQ(Announced(-1, 1), std::vector<int>{5014});
}

// The footballer coming on is built for the scene from the member coming on: he stands with the one
// going off on the substitution point, both in their ceremony, his AI runs through the scene, and the
// camera ends on him. The next scene builds a new one for its own change; a new match deletes him.
TEST_F(SubstitutionScene, TheFootballerComingOnIsBuiltForEachSceneAndTheCameraEndsOnHim) {
    Enter();
    ASSERT_EQ(S().matchState, MS_SUBSTITUTION);
    CPlayer* incoming = CPlacementSubstitution::GetIncomingPlayer();
    ASSERT_NE(incoming, nullptr);
    CPlayer* outgoing = Team(1).GetPlayer(7);
    EXPECT_EQ(CPlacementSubstitution::GetOutgoingPlayer(), outgoing);
    EXPECT_EQ(incoming->GetTeam(), &Team(1));
    EXPECT_EQ(incoming->GetSlot(), 7) << "the slot he is planned for";
    EXPECT_EQ(incoming->m_pDataBase, &Team(1).GetSquadRecord(up[1]));
    EXPECT_EQ(incoming->GetControl(), CPlayer::kControlCpu);
    for (const CPlayer* p : {incoming, outgoing}) {
        EXPECT_EQ(p->GetCommandId(), PC_EMOTION);
        EXPECT_EQ(p->GetPosition().x, 0);
        EXPECT_EQ(p->GetPosition().z, CPlacementSubstitution::kPointZ);
    }
    for (int k = 0; k < CTeam::kPlayers; ++k)
        EXPECT_NE(Team(1).GetPlayer(k), incoming) << "he is none of the eleven";
    const int type = CPlacementSubstitution::GetCeremonyType();
    EXPECT_EQ(CPlacementSubstitution::GetFocusPlayer(), type == 1 ? incoming : outgoing) << "type " << type;
    bool playedHisEmotion = false;
    CPlayer* lastFocus = nullptr;
    int onHimFrom = -1, last = -1;
    for (int ticks = 0; S().matchState == MS_SUBSTITUTION && ticks < CPlacementSubstitution::kLongScene + 10; ++ticks) {
        ASSERT_EQ(CPlacementSubstitution::GetIncomingPlayer(), incoming) << "one footballer for the whole scene";
        run->Tick();
        playedHisEmotion = playedHisEmotion || incoming->GetStateId() == PS_EMOTION;
        if (S().matchState == MS_SUBSTITUTION) {
            if (CPlacementSubstitution::GetFocusPlayer() == incoming && lastFocus != incoming)
                onHimFrom = ticks;
            lastFocus = CPlacementSubstitution::GetFocusPlayer();
            last = ticks;
        }
    }
    ASSERT_NE(S().matchState, MS_SUBSTITUTION);
    EXPECT_TRUE(playedHisEmotion) << "his AI ran during the scene";
    EXPECT_EQ(lastFocus, incoming) << "every ceremony ends on the footballer coming on, type " << type;
    EXPECT_GE(last - onHimFrom, CPlacementSubstitution::kTurnTime[type] - 2) << "and stays on him a while";
    ExpectBothApplied();

    // A second scene: team 0's next change is shown, with a footballer of its own.
    const int off = Team(0).GetLineUpEntry(3).current, on = Team(0).GetLineUpEntry(CTeam::kPlayers + 1).current;
    Team(0).LineUpEntry(3).wanted = static_cast<uint8_t>(on);
    Team(0).LineUpEntry(CTeam::kPlayers + 1).wanted = static_cast<uint8_t>(off);
    ASSERT_TRUE(tm->DoSubstitution(false));
    tm->Decision().state = MS_THROWIN;
    tm->Decision().team = &Team(0);
    tm->SetMatchState(MS_SUBSTITUTION, nullptr, 0, 0);
    ASSERT_EQ(S().matchState, MS_SUBSTITUTION);
    CPlayer* second = CPlacementSubstitution::GetIncomingPlayer();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetTeam(), &Team(0));
    EXPECT_EQ(second->m_pDataBase, &Team(0).GetSquadRecord(on));
    tm->ClearAll(false);
    EXPECT_EQ(CPlacementSubstitution::GetIncomingPlayer(), nullptr) << "a new match deletes him";
}

// The substitution scene's one allocation is the footballer coming on, built as it starts; the scene
// then plays to its end, and the changes are applied, without another.
TEST_F(SubstitutionScene, OnlyTheFootballerComingOnIsAllocated) {
    AllocationCounter::Arm();
    Enter();
    EXPECT_GT(AllocationCounter::Disarm(), 0u) << "the footballer coming on is built";
    ASSERT_EQ(S().matchState, MS_SUBSTITUTION);
    ASSERT_NE(CPlacementSubstitution::GetIncomingPlayer(), nullptr);
    AllocationCounter::Arm();
    int ticks = 0;
    for (; S().matchState == MS_SUBSTITUTION && ticks < CPlacementSubstitution::kLongScene + 10; ++ticks)
        run->Tick();
    EXPECT_EQ(AllocationCounter::Disarm(), 0u) << "over " << ticks << " ticks";
    EXPECT_NE(S().matchState, MS_SUBSTITUTION);
    ExpectBothApplied();
}

// A touch ends the scene at once and still applies the change; a scene with nothing to change ends
// on its own.
TEST_F(SubstitutionScene, ATouchEndsItAtOnceAndStillAppliesTheChange) {
    Enter();
    run->Tick();
    ASSERT_EQ(S().matchState, MS_SUBSTITUTION);
    pads.down = true;
    run->Tick();
    pads.down = false;
    EXPECT_EQ(S().matchState, MS_THROWIN);
    ExpectBothApplied();
    tm->Decision().state = MS_THROWIN;
    tm->Decision().team = &Team(1);
    tm->SetMatchState(MS_SUBSTITUTION, nullptr, 0, 0);
    EXPECT_GE(TickUntil([&] { return S().matchState != MS_SUBSTITUTION; }, 5), 0)
        << "nothing to change: the scene ends at once";
    EXPECT_EQ(S().matchState, MS_THROWIN);
}

// The ceremonies walk: the footballer going off walks over the touch line and the one coming on onto
// the pitch, each facing his way, passing each other at the substitution point, and both come to rest
// after the walk, whichever ceremony is drawn.
TEST_F(SubstitutionScene, TheFootballerGoingOffWalksOverTheLineAndTheOneComingOnOntoThePitch) {
    for (int type = 0; type <= 2; ++type) {
        SCOPED_TRACE(type);
        SetUp();
        CPlacementSubstitution::PresetCeremony(type);
        Enter();
        ASSERT_EQ(S().matchState, MS_SUBSTITUTION);
        ASSERT_EQ(CPlacementSubstitution::GetCeremonyType(), type);
        CPlayer* off = Team(1).GetPlayer(7);
        CPlayer* on = CPlacementSubstitution::GetIncomingPlayer();
        ASSERT_NE(on, nullptr);
        ASSERT_GE(TickUntil([&] { return off->GetStateId() == PS_EMOTION && on->GetStateId() == PS_EMOTION; }, 5), 0);
        const int point = CPlacementSubstitution::kPointZ, half = CPlayerState_Emotion::kCeremonyWalk / 2;
        EXPECT_LE(off->GetPosition().z, point - half + 2 * CPlayerState_Emotion::kCeremonyWalkSpeed);
        EXPECT_GE(on->GetPosition().z, point + half - 2 * CPlayerState_Emotion::kCeremonyWalkSpeed);
        EXPECT_EQ(off->GetFacing(), 0x8000) << "facing off the pitch";
        EXPECT_EQ(on->GetFacing(), 0) << "facing onto it";
        int offMost = off->GetPosition().z, onLeast = on->GetPosition().z;
        for (int i = 0; i < 120 && S().matchState == MS_SUBSTITUTION; ++i) {
            const int wasOff = off->GetPosition().z, wasOn = on->GetPosition().z;
            run->Tick();
            EXPECT_GE(off->GetPosition().z, wasOff) << "never back onto the pitch";
            EXPECT_LE(on->GetPosition().z, wasOn) << "never back off it";
            offMost = std::max(offMost, off->GetPosition().z);
            onLeast = std::min(onLeast, on->GetPosition().z);
        }
        EXPECT_GT(offMost, point + half / 2) << "walked over the line";
        EXPECT_LT(onLeast, point - half / 2) << "walked onto the pitch";
        EXPECT_LE(offMost, point + half + CPlayerState_Emotion::kCeremonyWalkSpeed) << "no further than his walk";
        EXPECT_GE(onLeast, point - half - CPlayerState_Emotion::kCeremonyWalkSpeed);
    }
}

// The user's coach stands for a referee's decision; when a goal's celebration begins the coach of the
// side that last lost the ball plays his goal clip.
TEST_F(SceneMatch, TheCoachesStandForADecisionAndReactToAGoal) {
    Start(true);
    run->Tick();
    PendingDecision& d = tm->Decision();
    d.state = MS_GOALKICK;
    d.team = &tm->GetTeam(1);
    d.a = 120000;
    d.b = 20000;
    tm->SetMatchState(MS_DECISION, d.team, d.a, d.b);
    EXPECT_EQ(tm->GetTeam(0).GetCoach()->GetCurCommand(), 17) << "the user's coach (no human: side 0)";
    EXPECT_EQ(tm->GetTeam(0).GetCoach()->GetCurState(), 26);

    S().lastBallLoser = tm->GetTeam(1).GetPlayer(4);
    tm->SetMatchState(MS_GOAL, &tm->GetTeam(1), 0, 0);
    // The goal waits for the clip he is in to end (the clip clock runs once a tick here).
    const CCoach& coach = *tm->GetTeam(1).GetCoach();
    for (int i = 0; i < 2 * CCoach::kFallbackPeriod / 1024 && coach.GetCurCommand() != 11; ++i)
        run->Tick();
    EXPECT_EQ(coach.GetCurCommand(), 11);
    EXPECT_EQ(coach.GetCurState(), 24);
    EXPECT_EQ(coach.GetAction(), CA_GOAL);
}

// While a help page of the coach's moment is up the match holds both coaches: a command given meanwhile
// waits; the gesture screen or no screen lets it start.
TEST_F(SceneMatch, AHelpPageOfTheCoachsMomentHoldsTheCoaches) {
    Start(false);
    run->Tick();
    CCoachInteractionManager im;
    tm->SetCoachInteraction(&im, 0);
    const struct {
        INTERACTION_TYPE type;
        bool held;
    } rows[] = {{INTERACTION_TYPE_HELP_1, true},
                {INTERACTION_TYPE_HELP_4, true},
                {INTERACTION_TYPE_OPERATION, false},
                {INTERACTION_TYPE_NONE, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.type));
        for (int t = 0; t < 2; ++t)
            tm->GetTeam(t).GetCoach()->Reset();
        im.SetInteractionUIType(r.type);
        EXPECT_EQ(run->AI().GameActors().IsCoachHelpShown(), r.held);
        for (int t = 0; t < 2; ++t)
            tm->GetTeam(t).GetCoach()->SetCommand(2);
        run->Tick();
        for (int t = 0; t < 2; ++t)
            EXPECT_EQ(tm->GetTeam(t).GetCoach()->GetCurCommand(), r.held ? 14 : 2) << t;
    }
    tm->SetCoachInteraction(nullptr, -1);
    EXPECT_FALSE(run->AI().GameActors().IsCoachHelpShown()) << "no moment, no help page";
}

// The line-up of the walk-out: each player strikes a stand pose of 18-22; 19 is a national side's only.
// A national side (home, team 3) strikes it over the line-up's draws and a club side (away, 200) never does.
TEST_F(SceneMatch, OnlyANationalSideStrikesTheNationalStandPose) {
    MatchSim::Options o;
    o.inPlay = false;
    o.home = 3;
    o.away = 200;
    run = std::make_unique<MatchSim::CRun>(o);
    tm = run->AI().GetTeamManager();
    ASSERT_EQ(S().matchState, MS_WALKOUT);
    int poses[2] = {}, national[2] = {};
    for (int ticks = 0; S().matchState == MS_WALKOUT && ticks < 2000; ++ticks) {
        run->Tick();
        if (!In(Entrance().GetEntranceStep(), 28, 31))
            continue;
        for (int t = 0; t < 2; ++t)
            for (int slot = 0; slot < CTeam::kPlayers; ++slot) {
                CPlayer* p = Team(t).GetPlayer(slot);
                if (p->GetCommandId() != PC_EMOTION)
                    continue;
                const auto* cmd = static_cast<const CPlayerCmd_Emotion*>(p->GetPlayerCommand(PC_EMOTION));
                EXPECT_TRUE(In(cmd->GetEmotion(), 18, 22)) << t << ":" << slot << " pose " << cmd->GetEmotion();
                ++poses[t];
                national[t] += cmd->GetEmotion() == 19;
            }
    }
    ASSERT_GT(poses[0], 0);
    ASSERT_GT(poses[1], 0);
    EXPECT_GT(national[0], 0) << "the national side never struck its stand";
    EXPECT_EQ(national[1], 0) << "a club side struck the national stand";
}
