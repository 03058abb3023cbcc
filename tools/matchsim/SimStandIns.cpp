// The runner's stand-ins for the set-piece pools.
// Used by CRun; each goes when the game builds its own pool of that slot.
#include "tools/matchsim/SimStandIns.h"

#include "match/Ball.h"
#include "match/Player.h"
#include "match/behaviour/PlayerParams.h"
#include "match/TeamManager.h"
#include "match/TeamPools.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

#include <memory>

namespace MatchSim {

namespace {

// Carries a headless match through its set pieces. Each CSimSetPiece counts the ticks of a
// placement step, moves the step on, and at the take puts the ball down, has it kicked and returns
// the match to play. RegisterStandIns gives the team pools the factory for these objects.
// CSimContact answers the players' questions about reaching and kicking the ball with a simple
// distance test and one short pass. Both note what they did as bits in g_used, which all of them
// share and StandInsUsed turns into names.
unsigned g_used = 0;

constexpr const char* kNames[] = {"walkout",  "kickoff", "throwin",  "goalkick", "corner",  "freekick",
                                  "penalty",  "card",    "halftime", "reaction", "contact", "substitution"};

// Ticks each step waits before the stand-in moves it on.
constexpr int kReactionTicks = 40;
constexpr int kSetUpTicks = 30;
constexpr int kTakeTicks = 40;
constexpr int kHalfTimeTicks = 60;
// Measured from the centre of the pitch: 107008, which is 28160 short of the goal line. ConvertPos
// turns it to the team's direction.
constexpr int kPenaltySpot = 135168 - 28160;
constexpr int kGoalLine = 135168;
constexpr int kTouchLine = 86016;
constexpr int kShootOutPeriod = 5;
constexpr int kPenaltyAim = 8000;

// The power of a restart's pass; how far a penalty taker steps back off the ball's line.
constexpr int kPassPower = 50;
constexpr int kStepBack = 2500;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// One set-piece pool slot of a team: acts only for the team whose restart it is.
class CSimSetPiece final : public CAIPool {
public:
    explicit CSimSetPiece(int slot) : m_slot(slot) {}
    int GetType() const override { return TeamPools::TypeOfSlot(m_slot); }
    int GetLevel() const override { return TeamPools::LevelOfSlot(m_slot); }

    void Update() override {
        TeamShareStatus* st = m_pTeam ? m_pTeam->GetShareStatus() : nullptr;
        CTeamManager* tm = st ? st->owner : nullptr;
        if (!tm)
            return;
        const int state = st->matchState, step = st->placementState;
        // Both teams may hold a pool for the same slot, so the state and the acting team are
        // checked before anything is counted or changed.
        if (!Mine(state) || !Acting(*st))
            return;
        // The count belongs to one state and step: a change of either restarts it, and m_ticks is
        // 1 on the first tick that Act sees.
        if (state != m_seenState || step != m_seenStep) {
            m_seenState = state;
            m_seenStep = step;
            m_ticks = 0;
        }
        ++m_ticks;
        Act(*tm, *st, state, step);
    }

private:
    bool Mine(int state) const {
        switch (m_slot) {
        case POOL_EMOTION:
            // The range test relies on the enum keeping the restart states together from
            // MS_THROWIN to MS_PENALTY.
            return state == MS_GOAL || (state >= MS_THROWIN && state <= MS_PENALTY) || state == MS_INJURY;
        default:
            return CTeamManager::GetPoolTypeByMatchState(state) == m_slot;
        }
    }
    bool Acting(const TeamShareStatus& st) const {
        // When no team is named for the state, team 0 acts, so the two teams' pools do not both
        // move the step.
        return st.stateTeam ? st.stateTeam == m_pTeam : m_pTeam->GetTeamIndex() == 0;
    }

    void Act(CTeamManager& tm, TeamShareStatus& st, int state, int step) {
        switch (m_slot) {
        case POOL_EMOTION:
            if (step == 0 && m_ticks >= kReactionTicks) {
                NoteStandIn(kStandInReaction);
                tm.SetPlacementState(1);
            }
            return;
        case POOL_HALF_TIME:
            // The count restarts with step 3, so half-time waits 60 ticks here and another 60
            // before step 5.
            if ((step == 0 || step == 1) && m_ticks >= kHalfTimeTicks) {
                NoteStandIn(kStandInHalftime);
                tm.SetPlacementState(3);
            } else if (step == 3 && m_ticks >= kHalfTimeTicks) {
                tm.SetPlacementState(5);
            }
            return;
        case POOL_CARD:
            if ((step == 0 || step == 2) && m_ticks >= kReactionTicks) {
                NoteStandIn(kStandInCard);
                tm.SetPlacementState(1);
            }
            return;
        default:
            break;
        }
        // A goal is left out: its step 0 is moved on by the reaction slot, and this branch only
        // takes part from step 3.
        if ((step == 0 || step == 1) && m_ticks >= kSetUpTicks && state != MS_GOAL) {
            tm.SetPlacementState(3);
            return;
        }
        // Runs once, on the first tick of step 3, so players and ball are in place for the 39
        // ticks before the kick.
        if (step == 3 && m_ticks == 1 && (state == MS_GOAL || state == MS_KICKOFF)) {
            tm.PlaceStartersForKickOff();
            if (CFootBall* ball = st.ball)
                ball->PutDownFootball(0, 0);
        }
        if (step == 3 && m_ticks >= kTakeTicks)
            Take(tm, st, state);
    }

    // Sets the ball and the taker on the spot, moves the placement to step 5, and then kicks and
    // returns the match to play. Without a ball it leaves the step as it is, so Act tries again on
    // the next tick.
    void Take(CTeamManager& tm, TeamShareStatus& st, int state) {
        CFootBall* ball = st.ball;
        if (!ball)
            return;
        CTeam& team = *m_pTeam;
        int x = 0, z = 0;
        if (state == MS_PENALTY) {
            // A shoot-out, or an argA of -1, uses the fixed spot; otherwise the penalty is taken
            // from the position in argA and argB. Goal and kick-off keep the centre, 0,0.
            const bool shootOut = st.period == 5 || st.argA == -1;
            x = shootOut ? team.ConvertPos(kPenaltySpot) : st.argA;
            z = shootOut ? 0 : st.argB;
        } else if (state != MS_GOAL && state != MS_KICKOFF) {
            x = st.argA;
            z = st.argB;
        }
        x = Clamp(x, -kGoalLine, kGoalLine);
        z = Clamp(z, -kTouchLine, kTouchLine);
        const M3DXVector3 point{x, 0, z};
        // A taker named earlier counts only if he belongs to this team; otherwise the search below
        // picks one.
        CPlayer* taker = tm.Roles().taker && tm.Roles().taker->GetTeam() == m_pTeam ? tm.Roles().taker : nullptr;
        if (state == MS_GOALKICK)
            taker = team.GetPlayerNear(0);
        if (!taker) {
            const int s = team.GetPlayerByDis(point, -1, 0, 0x0FFFFFFF, 0x8000, 0x8000);
            taker = team.GetPlayerNear(s < 0 ? 10 : s);
        }
        ball->PutDownFootball(x, z);
        taker->SetPosition(&point);
        NoteStandIn(Which(state));
        tm.SetPlacementState(5);
        // SetPlacementState can itself change the match state. In that case the restart is over,
        // and kicking now would disturb the new state.
        if (st.matchState != state)
            return;
        st.lastToucher = taker;
        st.lastPasser = taker;
        if (state == MS_PENALTY) {
            // The taker strikes the ball and steps back off its line.
            // Aimed at a random point between the posts: a kick at the middle meets the keeper every time.
            taker->TakeBall(true);
            ball->SetBallOutTo(FBS_SHOOT, team.ConvertPos(kGoalLine), Math::Random(-kPenaltyAim, kPenaltyAim), 60, 0,
                               0, 0, -1, -1);
            taker->LoseBall();
            // With a penalty at x 107008 and ConvertPos leaving the sign alone, he ends at 104508,
            // and 2500 to the side, clear of the shot's path.
            const M3DXVector3 back{x - team.ConvertPos(kStepBack), 0, z + kStepBack};
            taker->SetPosition(&back);
            // The previous position moves too, so the jump does not show as a difference between
            // the two.
            taker->m_vPrevPos = back;
        } else {
            const int mate = team.GetPlayerByDis(point, -1, taker->GetSlot(), 0x0FFFFFFF, 0x8000, 0x8000);
            CPlayer* receiver = mate >= 0 ? team.GetPlayer(mate) : nullptr;
            // With no team-mate found, the ball is sent to the centre of the pitch.
            M3DXVector3 to = receiver ? receiver->m_vPos : M3DXVector3{0, 0, 0};
            // The taker plays the pass with his own kick when he has one toward the team-mate; else the
            // ball is sent there and the team-mate named its receiver.
            taker->SetRotation(CVectorHelper::DegreeFromCoordinate(to.x - x, to.z - z));
            taker->TakeBall(true);
            // The null test has to come first, as the action test takes the receiver. When the
            // action is available the taker keeps the ball for his own kick; otherwise he must
            // lose it before it is sent off.
            if (!receiver || !taker->TestActionAvailable(2, kPassPower, receiver, &to, 0)) {
                taker->LoseBall();
                ball->SetBallOutTo(FBS_PASS, to.x, to.z, 0, 0, 0, 0, -1, -1);
                if (receiver)
                    receiver->SetBallReceiver();
            }
        }
        // Cleared so that the next restart does not inherit this taker.
        tm.Roles().taker = nullptr;
        // In period 5 the match state is left alone, so the shoot-out is not turned into open play
        // after a kick.
        if (tm.GetMatchState() != MS_PLAY && st.period != 5)
            tm.SetMatchState(MS_PLAY, nullptr, -1, -1);
    }

    static unsigned Which(int state) {
        switch (state) {
        case MS_GOAL:
        case MS_KICKOFF: return kStandInKickoff;
        case MS_THROWIN: return kStandInThrowin;
        case MS_GOALKICK: return kStandInGoalkick;
        case MS_CORNER: return kStandInCorner;
        case MS_PENALTY: return kStandInPenalty;
        default: return kStandInFreekick;
        }
    }

    int m_slot;
    int m_seenState = -1;
    int m_seenStep = -1;
    int m_ticks = 0;
};

std::unique_ptr<CAIPool> MakeSetPiece(int slot) { return std::make_unique<CSimSetPiece>(slot); }

constexpr int kSlots[] = {POOL_EMOTION, POOL_KICK_OFF,  POOL_GOAL_KICK, POOL_CORNER_KICK, POOL_THROW_IN,
                          POOL_CARD,    POOL_FREE_KICK, POOL_PENALTY,   POOL_HALF_TIME};

} // namespace

void RegisterStandIns() {
    // Starts the record afresh, so StandInsUsed reports only what was noted since this
    // registration.
    g_used = 0;
    for (int slot : kSlots)
        TeamPools::SetStandIn(slot, MakeSetPiece);
}

void UnregisterStandIns() {
    for (int slot : kSlots)
        TeamPools::SetStandIn(slot, nullptr);
}

void NoteStandIn(unsigned which) { g_used |= which; }

namespace {
// The ball counts as at the feet within this ground distance and below this height.
constexpr int kFeetReach = 2000;
constexpr int kFeetHeight = 2600;
// The plain short pass along the ground.
constexpr int kShortPassBehavior = 84;
} // namespace

bool CSimContact::CanCollideBall(const CPlayer& p, int, int, int, int, int, int, int) {
    const M3DXVector3& b = m_pBall->GetPosition();
    // Compares squares, 2000 * 2000 = 4000000, so no root is needed; both limits are inclusive.
    // The unnamed arguments play no part.
    return b.y <= kFeetHeight && CVectorHelper::GroundDist2(p.m_vPos, b) <= static_cast<int64_t>(kFeetReach) * kFeetReach;
}

// Only the low byte of type selects the kick, and only kinds 2 and 15 are answered. *out is
// written on success alone, so a caller's values survive a refusal.
bool CSimContact::FindKickAction(const CPlayer& p, int type, const M3DXVector3& target, _PlayerGetBallParam* out) {
    const int kind = type & 0xFF;
    if ((kind != 2 && kind != 15) || !CanCollideBall(p, 0, 0, 0, 0, 0, 0, 0))
        return false;
    _PlayerGetBallParam g{};
    g.keyFrame = p.GetKeyFrameInfoOf(kShortPassBehavior);
    // Without a positive key frame the animation gives no moment for the contact, so the kick is
    // refused.
    if (g.keyFrame.keyFrame <= 0)
        return false;
    const M3DXVector3 d = target - p.m_vPos;
    // A target on the player's own position gives no direction, so he keeps the one he faces.
    g.iDir = d.x == 0 && d.z == 0 ? p.GetDir() : CVectorHelper::DirFromCoordinate(d.x, d.z);
    const M3DXVector3& b = m_pBall->GetPosition();
    // The contact point is relative to the player, with the ball's height dropped.
    g.vContact = M3DXVector3(b.x - p.m_vPos.x, 0, b.z - p.m_vPos.z);
    *out = g;
    NoteStandIn(kStandInContact);
    return true;
}

// Names come out in bit order, whatever order they were noted in: bits 1 and 4 give
// "kickoff,corner", and no bits give "none".
std::string StandInsUsed() {
    std::string out;
    for (unsigned i = 0; i < sizeof(kNames) / sizeof(kNames[0]); ++i)
        if (g_used & (1u << i)) {
            if (!out.empty())
                out += ',';
            out += kNames[i];
        }
    return out.empty() ? "none" : out;
}

} // namespace MatchSim
