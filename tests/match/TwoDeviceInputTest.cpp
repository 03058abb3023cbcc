// The match's controllers follow its users: one per user of a two-device match, each reading his own
// key pad and bound to his side; a user who leaves takes his controller with him and leaves his side to
// the computer, in open play and in a restart's set-up alike.
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Input.h"
#include "match/KeyBits.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/PlayerIds.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "tests/behaviour/ScriptedKeys.h"
#include "tests/match/BuiltPacks.h"
#include "tools/matchsim/MatchSim.h"

#include "engine/math/VectorHelper.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int kUsers = 5;

// The users of a match as the multiplayer manager reports them: this device's own user is id 0.
class CUsers final : public IMatchMultiplayer {
public:
    bool Exists() const override { return exists; }
    bool IsHost() const override { return true; }
    void EnterMPState(int, int, int, int) override {}
    int GetTeamOfPlayer(int id) const override { return IsUserValid(id) ? team[id] : -1; }
    int GetValidUserCount() const override {
        int n = 0;
        for (bool v : valid)
            n += v ? 1 : 0;
        return n;
    }
    int GetOtherUserId(int index) const override {
        for (int id = 1; id < kUsers; ++id)
            if (valid[id] && index-- == 0)
                return id;
        return 0;
    }
    bool IsUserValid(int id) const override { return id >= 0 && id < kUsers && valid[id]; }
    int GetOwnTeam() const override { return team[0]; }

    bool exists = true;
    int team[kUsers] = {0, 1, -1, -1, -1};
    bool valid[kUsers] = {true, true, false, false, false};
};

// Each user's key pad.
class CUserPads final : public IMatchPads {
public:
    bool IsKeyPressed(unsigned) const override { return false; }
    bool GetTouch(int&, int&, bool&) const override { return false; }
    IMatchKeySource* GetKeySource(int user) const override {
        return user >= 0 && user < kUsers ? &keys[user] : nullptr;
    }
    mutable CScriptedKeys keys[kUsers];
};

} // namespace

TEST(TwoDeviceInput, EachUserOfTheMatchGetsAControllerOnHisPadForHisSide) {
    const struct {
        const char* name;
        bool twoDevices;
        int team[kUsers];
        bool valid[kUsers];
        int count;
        int userTeam[CInputManager::kMaxInputs];
    } cases[] = {
        {"one device", false, {0, 1}, {true, true}, 1, {0}},
        {"the host at home, the other device away", true, {0, 1}, {true, true}, 2, {0, 1}},
        {"both users on the away side", true, {1, 1}, {true, true}, 2, {1, 1}},
        {"the other device gone before the match", true, {0, 1}, {true, false}, 1, {0}},
        {"a manager whose own user has no side yet", true, {-1, 1}, {true, true}, 1, {0}},
        {"more users than controllers", true, {0, 1, 0, 1, 0}, {true, true, true, true, true}, 4, {0, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CUsers users;
        users.exists = c.twoDevices;
        for (int id = 0; id < kUsers; ++id) {
            users.team[id] = c.team[id];
            users.valid[id] = c.valid[id];
        }
        CUserPads pads;
        CInputManager inputs(3);
        inputs.GetInput(2)->ModifyTeamID(1);
        inputs.AllocInputManagerByUserCount(&users, &pads);
        ASSERT_EQ(inputs.GetInputCount(), c.count);
        EXPECT_EQ(inputs.GetInput(c.count), nullptr);
        for (int i = 0; i < c.count; ++i) {
            const CInput* in = inputs.GetInput(i);
            EXPECT_EQ(in->GetUser(), i) << i;
            EXPECT_EQ(in->GetUserTeam(), c.userTeam[i]) << i;
            EXPECT_EQ(in->GetKeySource(), &pads.keys[i]) << i;
            EXPECT_EQ(in->GetInputType(), i == 0 ? 0 : 1) << i;
            EXPECT_EQ(in->GetTeamID(), -1) << i << ": the set-up binds it to its side";
        }
    }
}

TEST(TwoDeviceInput, OnlyTheControllerOfAUserWhoLeftIsEmptied) {
    CUsers users;
    users.team[2] = 1;
    users.valid[2] = true;
    CUserPads pads;
    CInputManager inputs;
    inputs.AllocInputManagerByUserCount(&users, &pads);
    ASSERT_EQ(inputs.GetInputCount(), 3);
    for (int i = 0; i < 3; ++i)
        inputs.GetInput(i)->ModifyTeamID(users.team[i]);

    // Without a two-device match nobody can leave.
    users.exists = false;
    users.valid[1] = false;
    inputs.ReAllocInputManagerByUserValidState(&users);
    EXPECT_EQ(inputs.GetInput(1)->GetTeamID(), 1);
    EXPECT_EQ(inputs.GetInput(1)->GetKeySource(), &pads.keys[1]);

    users.exists = true;
    inputs.ReAllocInputManagerByUserValidState(&users);
    EXPECT_EQ(inputs.GetInputCount(), 3);
    const CInput* left = inputs.GetInput(1);
    EXPECT_EQ(left->GetTeamID(), -1);
    EXPECT_EQ(left->GetUserTeam(), -1);
    EXPECT_EQ(left->GetUser(), -1);
    EXPECT_EQ(left->GetKeySource(), nullptr);
    EXPECT_EQ(inputs.CountInputsOfTeam(1), 1) << "the user who stayed on the away side";
    EXPECT_EQ(inputs.CountInputsOfTeam(0), 1);
    for (int i : {0, 2}) {
        EXPECT_EQ(inputs.GetInput(i)->GetTeamID(), users.team[i]) << i;
        EXPECT_EQ(inputs.GetInput(i)->GetKeySource(), &pads.keys[i]) << i;
    }
    // Even the records saying this device's own user left does not take his controller.
    users.valid[0] = false;
    inputs.ReAllocInputManagerByUserValidState(&users);
    EXPECT_EQ(inputs.GetInput(0)->GetTeamID(), 0);
}

namespace {

// A headless match in play between the host's user (side 0) and the other device's (side 1): the set-up
// made anew with the two users' pads, then the starters at their kick-off places and play on.
struct TwoDeviceMatch {
    TwoDeviceMatch() : run(Options()) {
        MatchServices s = run.AI().Services();
        s.multiplayer = &users;
        s.pads = &pads;
        run.AI().SetServices(s);
        tm = run.AI().GetTeamManager();
        run.AI().GetDevice()->NewMatch(AI_NORMAL, false);
        tm->PlaceStartersForKickOff();
        tm->SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
        host = run.AI().GetInputManager()->GetInput(0);
        guest = run.AI().GetInputManager()->GetInput(1);
    }
    static MatchSim::Options Options() {
        MatchSim::Options o;
        o.squads = true;
        return o;
    }
    // The footballers of side that input steers.
    int Steered(int side, const CInput* input) const {
        int n = 0;
        for (const CPlayer& p : tm->GetTeam(side).m_players)
            n += p.GetInput() == input ? 1 : 0;
        return n;
    }

    CUsers users;
    CUserPads pads;
    MatchSim::CRun run;
    CTeamManager* tm = nullptr;
    CInput* host = nullptr;
    CInput* guest = nullptr;
};

} // namespace

TEST(TwoDeviceInput, TheOtherDevicesUserSteersHisSideWithHisOwnPad) {
    CBuiltPacks packs;
    ASSERT_TRUE(packs.Ok());
    const struct {
        unsigned pad;
        int dir;
    } pads[] = {{KEY_UP, 0}, {KEY_DOWN, 8}, {KEY_LEFT, 12}};
    for (const auto& c : pads) {
        SCOPED_TRACE(c.dir);
        TwoDeviceMatch m;
        ASSERT_NE(m.guest, nullptr) << "a controller for the other device's user";
        EXPECT_EQ(m.Steered(0, m.host), 1);
        EXPECT_EQ(m.Steered(1, m.guest), 1);
        EXPECT_EQ(m.tm->GetTeam(0).GetMyTeamInputCount(), 1);
        EXPECT_EQ(m.tm->GetTeam(1).GetMyTeamInputCount(), 1);

        // His footballer gets the ball in his own half, away from everyone; only the other device's pad is
        // held, and he carries the ball its way.
        CPlayer* g = m.guest->GetAssociatePlayer();
        ASSERT_NE(g, nullptr);
        const M3DXVector3 to(60000, 0, 0);
        g->SetPosition(&to);
        g->m_vPrevPos = to;
        const M3DXVector3 at = g->GetPosition() + CVectorHelper::Vec3FromDirAndLen(500, g->GetDir());
        m.run.AI().GetBall()->PutDownFootball(at.x, at.z);
        g->TakeBall(true);
        m.pads.keys[1].held = c.pad;
        const M3DXVector3 way = CVectorHelper::Vec3FromDirAndLen(4096, c.dir);
        const M3DXVector3 start = g->m_vPos;
        for (int t = 0; t < 90 && m.tm->GetBallOwner() == g; ++t) {
            m.run.Tick();
            ASSERT_EQ(g->GetInput(), m.guest) << "tick " << t;
        }
        const int64_t along = int64_t{g->m_vPos.x - start.x} * way.x + int64_t{g->m_vPos.z - start.z} * way.z;
        EXPECT_GE(along / 4096, 4 * 2560) << "he carried the ball his pad's way; command " << g->GetCommandId()
                                          << " state " << g->GetStateId();
    }
}

// The other device leaves in open play, and in the middle of his side's throw-in and free kick: his
// controller goes with him at once, the host's user keeps his side, and the left side is the computer's
// from the next update on; the restart is taken and play goes on.
TEST(TwoDeviceInput, AUserWhoLeavesLeavesHisSideToTheComputer) {
    CBuiltPacks packs;
    ASSERT_TRUE(packs.Ok());
    const struct {
        const char* name;
        int state, x, z;
    } cases[] = {
        {"open play", MS_PLAY, 0, 0},
        {"his side's throw-in", MS_THROWIN, 10000, 86016},
        {"his side's free kick", MS_FREEKICK, 20000, 12000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoDeviceMatch m;
        ASSERT_NE(m.guest, nullptr);
        CTeam& away = m.tm->GetTeam(1);
        if (c.state != MS_PLAY)
            m.tm->SetMatchState(c.state, &away, c.x, c.z);
        // Both keep their pads held towards the other goal, the other device taps its pass key too.
        m.pads.keys[0].held = KEY_RIGHT;
        m.pads.keys[1].held = KEY_LEFT;
        for (int t = 0; t < 30; ++t) {
            m.pads.keys[1].pressed = t % 10 == 0 ? unsigned{KEY_B_TAP} : 0u;
            m.run.Tick();
        }
        ASSERT_LE(m.Steered(1, m.guest), 1);
        ASSERT_EQ(m.Steered(0, m.guest), 0);
        CPlayer* his = m.guest->GetAssociatePlayer();

        m.users.valid[1] = false;
        m.run.AI().GetInputManager()->ReAllocInputManagerByUserValidState();
        EXPECT_EQ(m.guest->GetAssociatePlayer(), nullptr);
        EXPECT_EQ(m.guest->GetTeamID(), -1);
        EXPECT_EQ(away.GetMyTeamInputCount(), 0);
        EXPECT_EQ(m.tm->GetTeam(0).GetMyTeamInputCount(), 1);
        if (his) {
            EXPECT_EQ(his->GetControl(), CPlayer::kControlCpu);
        }

        // His pad still sends keys (a stale replay): nobody reads them, and no footballer of either side
        // is steered by two controllers.
        bool played = false;
        for (int t = 0; t < 1500 && !(played && t >= 200 && m.tm->GetMatchState() == MS_PLAY); ++t) {
            m.pads.keys[1].pressed = t % 10 == 0 ? unsigned{KEY_B_TAP} : 0u;
            m.run.Tick();
            ASSERT_EQ(m.Steered(0, m.guest), 0) << "tick " << t;
            for (const CPlayer& p : away.m_players)
                ASSERT_EQ(p.GetInput(), nullptr) << "tick " << t << " slot " << p.GetSlot();
            ASSERT_LE(m.Steered(0, m.host), 1) << "tick " << t;
            played = played || m.tm->GetMatchState() == MS_PLAY;
        }
        EXPECT_TRUE(played) << "the restart was taken without him";
        EXPECT_EQ(m.Steered(0, m.host), 1) << "the host's user kept his side";
        if (his) {
            EXPECT_NE(his->GetCommandId(), PC_INPUT_HANDLE) << "the computer gave his last footballer a command";
        }
    }
}
