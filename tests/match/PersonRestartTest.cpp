// A person's side takes its restarts: the team-mate who takes the restart's pass is the person's to steer
// from his first touch, with the ball kept at his feet. Plays a headless match on from each restart.
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Input.h"
#include "match/KeyBits.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "tests/behaviour/ScriptedKeys.h"
#include "tests/match/BuiltPacks.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/ToolRun.h"
#include "tools/matchsim/MatchSim.h"

#include "engine/math/VectorHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <cstdint>
#include <iterator>

namespace {

constexpr int kGoalLine = 135168;
constexpr int kTouchLine = 86016;
// The farthest the ball may run from the receiver's feet while he keeps it: a dribble's touch pushes it
// 4096 ahead of where it lay, which may be a stride (1200) ahead of him.
constexpr int kControlDistance = 4096 + 1200;
// The longest touch of a reception (a bouncing ball's trap): his pad has him by then.
constexpr int kTouchTicks = 30;
// The ticks the pad is held from the first touch.
constexpr int kHeldTicks = 90;

// A match in play whose side 0 controller 0 steers, its keys set by the test; slot 10 steered first.
struct PersonMatch {
    PersonMatch() : run(Options()) {
        tm = run.AI().GetTeamManager();
        input = run.AI().GetInputManager()->GetInput(0);
        input->SetKeySource(&keys);
        input->ModifyTeamID(0);
        tm->GetTeam(0).m_players[10].SetInputHandle(input);
    }
    static MatchSim::Options Options() {
        MatchSim::Options o;
        o.inPlay = true;
        o.squads = true;
        return o;
    }
    MatchSim::CRun run;
    CTeamManager* tm = nullptr;
    CInput* input = nullptr;
    CScriptedKeys keys;
};

int BallDistance(MatchSim::CRun& run, const CPlayer& p) {
    const M3DXVector3 ball = run.AI().GetBall()->GetPosition();
    return CVectorHelper::Distance(ball.x - p.m_vPos.x, ball.z - p.m_vPos.z);
}

} // namespace

TEST(PersonRestart, TheReceiverOfEveryRestartIsSteeredFromHisFirstTouch) {
    CBuiltPacks packs;
    ASSERT_TRUE(packs.Ok());
    // The pad points up the pitch (+x), at the corner across it.
    const struct {
        const char* name;
        int state, x, z;
        unsigned pad;
        int dir;
    } cases[] = {
        {"kick-off", MS_KICKOFF, 0, 0, KEY_RIGHT, 4},
        {"goal kick", MS_GOALKICK, -kGoalLine + 14000, 8000, KEY_RIGHT, 4},
        {"throw-in", MS_THROWIN, -10000, kTouchLine, KEY_RIGHT, 4},
        {"free kick", MS_FREEKICK, -20000, 12000, KEY_RIGHT, 4},
        {"corner", MS_CORNER, kGoalLine, kTouchLine, KEY_DOWN, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PersonMatch m;
        MatchSim::CRun& run = m.run;
        CTeamManager* tm = m.tm;
        CTeam& side = tm->GetTeam(0);
        CScriptedKeys& keys = m.keys;
        CInput* input = m.input;
        tm->SetMatchState(c.state, &side, c.x, c.z);

        // The person taps B now and then until his side has taken the restart.
        const CPlayer* taker = nullptr;
        CPlayer* receiver = nullptr;
        for (int t = 0; t < 3000 && !receiver; ++t) {
            const bool setUp = tm->GetMatchState() != MS_PLAY;
            keys.Clear();
            if (setUp && t % 16 == 8)
                keys.held = keys.pressed = KEY_B_TAP;
            run.Tick();
            if (!taker && tm->Roles().taker)
                taker = tm->Roles().taker;
            CPlayer* owner = tm->GetBallOwner();
            if (tm->GetMatchState() == MS_PLAY && owner && owner->GetTeam() == &side && owner != taker &&
                owner->GetSlot() != 0)
                receiver = owner;
        }
        ASSERT_NE(receiver, nullptr) << "a team-mate of the taker received the restart";

        // From his first touch the pad is held. His touch (the trap
        // clip) ends the reception and hands him to his pad; within 10 ticks of that he answers it (turns
        // toward it with the ball, or runs its way), and he carries the ball that way. For as long as he
        // keeps the ball it stays within his control.
        keys.Clear();
        keys.held = c.pad;
        keys.dir = c.dir;
        const M3DXVector3 start = receiver->m_vPos;
        const M3DXVector3 way = CVectorHelper::Vec3FromDirAndLen(4096, c.dir);
        const auto movedHisWay = [&] {
            const int64_t along = int64_t{receiver->m_vPos.x - start.x} * way.x + int64_t{receiver->m_vPos.z - start.z} * way.z;
            return along > int64_t{256} * 4096;
        };
        int handedAt = -1, answeredAt = -1, movedAt = -1;
        for (int t = 1; t <= kHeldTicks; ++t) {
            run.Tick();
            if (tm->GetBallOwner() != receiver || tm->GetMatchState() != MS_PLAY)
                break;
            ASSERT_LE(BallDistance(run, *receiver), kControlDistance)
                << "tick " << t << " command " << receiver->GetCommandId() << " state " << receiver->GetStateId();
            if (handedAt < 0 && receiver->GetCommandId() == PC_INPUT_HANDLE && receiver->GetInput() == input)
                handedAt = t;
            const int sid = receiver->GetStateId();
            if (handedAt >= 0 && answeredAt < 0 &&
                (sid == PS_TURN_ON_WITH_BALL || sid == PS_RUN_TO_WITH_BALL || sid == PS_DRIBBLE_SIDE ||
                 movedHisWay()))
                answeredAt = t;
            if (movedAt < 0 && movedHisWay())
                movedAt = t;
        }
        ASSERT_GE(handedAt, 1) << "the reception ended and gave him to his pad; command "
                               << receiver->GetCommandId() << " state " << receiver->GetStateId();
        EXPECT_LE(handedAt, kTouchTicks) << "the reception outlasted his touch";
        EXPECT_GE(answeredAt, handedAt);
        EXPECT_LE(answeredAt, handedAt + 10) << "he answered his pad";
        EXPECT_GE(movedAt, 1) << "he carried the ball the pad's way; state " << receiver->GetStateId();
    }
}

// Keys no person means together (left with right, up with down, every direction, pass with shot and
// sprint), held in open play and through restarts' set-ups between the taps of B that take them: at
// every tick the controller steers one footballer at most, of his own side, in open play always one (but
// on the first tick after a restart the other side took, such as the goal kick that follows a corner
// gone out), and each restart is taken.
TEST(PersonRestart, ContradictingKeysLeaveOneControllerOnOneFootballer) {
    const unsigned combos[] = {KEY_LEFT | KEY_RIGHT, KEY_UP | KEY_DOWN, KEY_DIRECTIONS,
                               KEY_B_TAP | KEY_A | KEY_SPRINT | KEY_RIGHT, KEY_B_TAP | KEY_B_ACROSS | KEY_LEFT};
    CBuiltPacks packs;
    ASSERT_TRUE(packs.Ok());
    PersonMatch m;
    MatchSim::CRun& run = m.run;
    CTeamManager* tm = m.tm;
    CTeam& side = tm->GetTeam(0);
    CScriptedKeys& keys = m.keys;
    CInput* input = m.input;
    const struct {
        int state, x, z;
    } restarts[] = {{MS_THROWIN, -10000, kTouchLine}, {MS_CORNER, kGoalLine, -kTouchLine},
                    {MS_FREEKICK, -20000, 12000}, {MS_KICKOFF, 0, 0}, {MS_GOALKICK, -kGoalLine + 14000, 8000}};
    for (const auto& r : restarts) {
        SCOPED_TRACE("restart " + std::to_string(r.state));
        tm->SetMatchState(r.state, &side, r.x, r.z);
        bool played = false, wasPlay = false;
        int unsteered = 0, wasSteered = 0;
        for (int t = 0; t < 2000 && !(played && t > 300); ++t) {
            const unsigned combo = combos[(t / 25) % std::size(combos)];
            keys.Clear();
            keys.held = combo;
            if (t % 25 == 0)
                keys.pressed = combo;
            if (t % 25 == 24)
                keys.held = keys.pressed = KEY_B_TAP;
            run.Tick();
            int steered = 0;
            for (int s = 0; s < 2; ++s)
                for (const CPlayer& p : tm->GetTeam(s).m_players)
                    if (p.GetInput() == input) {
                        ++steered;
                        EXPECT_EQ(s, 0) << "tick " << t;
                    }
            ASSERT_LE(steered, 1) << "tick " << t;
            // The first tick of play after a restart the other side took, in which he steered nobody, may
            // pass without a footballer: his side is given its focus from the next tick on.
            const bool play = tm->GetMatchState() == MS_PLAY;
            if (play) {
                played = true;
                unsteered += steered == 0 && (wasPlay || wasSteered > 0) ? 1 : 0;
            }
            wasPlay = play;
            wasSteered = steered;
        }
        EXPECT_TRUE(played) << "restart " << r.state << " was taken";
        EXPECT_EQ(unsteered, 0) << "ticks of open play in which the person steered nobody";
    }
}

// The drill's receiver traps the opening pass and it bounces off him, rolling on slowly; the pad is held
// from then on, pointing away from the ball. He owns the ball but cannot dribble it yet: he goes to it
// first and then runs the pad's way with it (the run drill is done), never leaving it behind him.
TEST(PersonRestart, ABallThatBouncedOffTheReceiverIsFetchedBeforeHisPadTakesHim) {
    const std::string script = ::testing::TempDir() + "person_bounced_trap.txt";
    std::ofstream(script) << "1 100\n3 101\n4 100\n8 0\n40 4\n240 0\n"; // the opening pass, then the pad held
    std::string out;
    ASSERT_EQ(RunToolAt(ELEVEN_MATCHSIM_TOOL, "--kind 7 --in-play --owner 0:9 --ticks 240 --keys " + script, out), 0);
    std::remove(script.c_str());
    std::istringstream lines(out);
    int farthest = 0, farthestAt = -1, drill = 0;
    for (std::string line; std::getline(lines, line);) {
        int t = 0, slot = -1, ctl = -2, bx = 0, by = 0, bz = 0, x = 0, z = 0, d = 0;
        const size_t own = line.find(" owner=0:"), pos = line.find(" pos="), c = line.find(" ctl="),
                     at = line.find(" drill=");
        if (std::sscanf(line.c_str(), "t=%d", &t) != 1 || at == std::string::npos ||
            std::sscanf(line.c_str() + at, " drill=%d", &d) != 1)
            continue;
        drill = std::max(drill, d);
        if (t < 40 || own == std::string::npos || pos == std::string::npos || c == std::string::npos ||
            std::sscanf(line.c_str() + own, " owner=0:%d", &slot) != 1 ||
            std::sscanf(line.c_str() + pos, " pos=%d,%d,%d", &bx, &by, &bz) != 3 ||
            std::sscanf(line.c_str() + c, " ctl=%d cpos=%d,%d", &ctl, &x, &z) != 3 || slot != ctl)
            continue;
        const int away = CVectorHelper::Distance(bx - x, bz - z);
        if (away > farthest) {
            farthest = away;
            farthestAt = t;
        }
    }
    EXPECT_LE(farthest, kControlDistance) << "the ball left behind him at t=" << farthestAt;
    EXPECT_GE(drill, 5) << "he ran the pad's way with the ball";
}
