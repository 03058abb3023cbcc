// The bench coach's commands, states, idle choices and clip clock (CCoach, CCoachCommand,
// CCoachState). Driven by the device's tick through CGameActors; read by the scene's coach pass.
#include "match/officials/Coach.h"

#include "match/MatchServices.h"
#include "match/ShareStatus.h"
#include "match/Team.h"

#include "core/Assert.h"
#include "engine/math/Random.h"

namespace {

// Runs the coach as two linked layers: a command picks a state, and the state sets his clip,
// place, face and heading. SetCommand starts a command at once or parks it in a single pending
// slot, which Update empties when the running command completes. Completion comes from the clip
// clock: PlayAction zeroes the loop count, AdvanceFrame raises it, and both the command and the
// state react once it is not 0. Initialize must come first, since both layers work through the
// coach pointer it binds. This name table is indexed by COACH_ACTION, so the two must keep the
// same order.
const char* const kCoachActName[CA_COUNT] = {
    "argue.anim",
    "argue_1.anim",
    "backward.anim",
    "clap.anim",
    "complain_walkBackward.anim",
    "forward.anim",
    "fury_stand.anim",
    "fury_walkbackward.anim",
    "glad_walkbackward.anim",
    "goal.anim",
    "goal_1.anim",
    "handback.anim",
    "handup.anim",
    "silence.anim",
    "sit_1.anim",
    "sit_2.anim",
    "stable.anim",
    "standup.anim",
    "stand_idle.anim",
    "turn180.anim",
    "turn90.anim",
    "vociferate.anim",
    "walk.anim",
    "walkBackward.anim",
    "walkForward.anim",
    "PV_27_coach_handclasp_01.anim",
    "PV_27_coach_handclasp_02.anim",
};

// Command 1-20 to the state it starts (0: none).
constexpr int kStateOfCommand[21] = {0, 4, 1, 2, 3, 5, 7, 25, 6, 9, 23, 24, 0, 13, 8, 9, 26, 26, 27, 26, 28};

// The idle choices: seated, then standing.
constexpr int kSeatedChoice[10] = {14, 15, 14, 14, 14, 14, 14, 15, 15, 14};
// Entries are commands, not states: five of ten keep him standing (15), two sit him down (14), two
// give 13 and one gives 10.
constexpr int kStandingChoice[10] = {14, 13, 15, 10, 15, 13, 15, 15, 14, 15};

// A row of the state table: clip, steps forward from the bench spot (-1 unchanged), face (-1 unchanged)
// and the state that follows a finished clip (0 stays, the state itself to restart it).
struct StateRow {
    int action;
    int forward;
    int expression;
    int next;
};

// Returns false and leaves row alone for states without a row. Start handles 8, 9 and 28 itself
// before asking here, because their clip or place depends on the previous state, a random draw or
// the team.
bool RowOf(int state, StateRow& row) {
    switch (state) {
    case 1: row = {CA_ARGUE, CCoach::kStandForward, 2, 9}; return true;
    case 2: row = {CA_ARGUE_1, CCoach::kStandForward, 2, 0}; return true;
    case 3: row = {CA_STABLE, CCoach::kStandForward, 2, 0}; return true;
    case 4: row = {CA_SILENCE, CCoach::kStandForward, -1, 9}; return true;
    case 5: row = {CA_FURY_STAND, CCoach::kFuryForward, 3, 9}; return true;
    case 6: row = {CA_CLAP, CCoach::kStandForward, 4, 9}; return true;
    // The 0 is written as a face and so clears one still waiting, unlike -1, which leaves it.
    // Naming itself as next state replays the clip until another command takes over.
    case 7: row = {CA_GLAD_WALKBACKWARD, CCoach::kStandForward, 0, 7}; return true;
    case 13: row = {CA_FORWARD, CCoach::kStandForward, -1, 9}; return true;
    case 18: row = {CA_WALK, -1, -1, 0}; return true;
    case 19: row = {CA_TURN90, -1, -1, 0}; return true;
    case 23: row = {CA_VOCIFERATE, CCoach::kStandForward, -1, 9}; return true;
    case 24: row = {CA_GOAL, CCoach::kStandForward, -1, 9}; return true;
    case 25: row = {CA_GOAL_1, CCoach::kStandForward, 2, 25}; return true;
    case 26: row = {CA_STAND_IDLE, CCoach::kStandForward, -1, 0}; return true;
    case 27: row = {CA_BACKWARD, CCoach::kStandForward, -1, 9}; return true;
    default: return false;
    }
}

} // namespace

const char* CoachActionName(int action) {
    return action >= 0 && action < CA_COUNT ? kCoachActName[action] : kCoachActName[CA_STAND_IDLE];
}

// ---- command ----

COACH_STATE CCoachCommand::StateOfCommand(int c) { return c >= 1 && c <= 20 ? kStateOfCommand[c] : 0; }

// Command 12 starts no state, so the clip and its loop count carry on; if that clip has already
// run through, the command completes at the next Update.
void CCoachCommand::Start(const COACH_COMMAND& c) {
    ELEVEN_ASSERT(m_pCoach != nullptr, "coach state or command used before Initialize");
    m_bComplete = false;
    const COACH_STATE s = StateOfCommand(c);
    if (s != 0 && m_pCoach)
        m_pCoach->m_State.Start(s);
}

void CCoachCommand::Update() {
    if (m_pCoach && m_pCoach->m_nLoopCount != 0)
        m_bComplete = true;
}

// ---- state ----

void CCoachState::Start(const COACH_STATE& s) {
    ELEVEN_ASSERT(m_pCoach != nullptr, "coach state or command used before Initialize");
    if (!m_pCoach)
        return;
    CCoach& c = *m_pCoach;
    // Leaving one of these states asks for the normal face. This must come before the row is
    // applied, so that a new state with its own face overrides it: from 1 to 6 ends with 4, from 1
    // to 9 with 1.
    const COACH_STATE before = m_eCurState;
    if (before == 1 || before == 4 || before == 5 || before == 6)
        c.m_nChangeExpression = 1;
    const int z0 = c.m_vOriginalPosition.z;
    int action = c.m_eAction;
    bool rowFound = true;
    StateRow row{};
    if (s == 8) {
        // Sitting down takes two passes. From 9 or 26 the walk back plays first; when it ends,
        // Update starts 8 again, now with 8 as the previous state, and a sitting clip is drawn.
        if (before == 9 || before == 26)
            action = CA_WALKBACKWARD;
        else
            action = (c.Random(0, 99) & 1) ? CA_SIT_2 : CA_SIT_1;
        c.m_vPosition.z = z0;
    } else if (s == 9) {
        // Standing up mirrors this: the walk starts at the bench z, and Update moves him forward
        // when it ends. Starting 9 from any other state leaves his z as it is.
        if (before == 8) {
            action = CA_WALKFORWARD;
            c.m_vPosition.z = z0;
        } else {
            action = CA_STAND_IDLE;
        }
    } else if (s == 28) {
        // Without a team he takes the second clip on the +x side. The x is set outright, not as an
        // offset from the bench spot.
        const bool positiveX = c.m_pTeam && c.m_pTeam->GetAttackDirection() != 0;
        action = positiveX ? CA_HANDCLASP_01 : CA_HANDCLASP_02;
        c.m_vPosition.x = positiveX ? -CCoach::kHandclaspX : CCoach::kHandclaspX;
        c.m_vPosition.z = z0 + CCoach::kStandForward;
    } else if (RowOf(s, row)) {
        action = row.action;
        if (row.forward >= 0)
            c.m_vPosition.z = z0 + row.forward;
        if (row.expression >= 0)
            c.m_nChangeExpression = row.expression;
    } else {
        // State 16 has no row but still resets mirror and heading. Any other unknown state keeps
        // both and only replays the current clip.
        rowFound = s == 16;
    }
    if (rowFound) {
        c.m_bMirror = 0;
        c.m_nHeading = s == 28 ? CCoach::kHandclaspHeading : 0;
    }
    c.PlayAction(action);
    m_eCurState = s;
}

void CCoachState::Update() {
    ELEVEN_ASSERT(m_pCoach != nullptr, "coach state or command used before Initialize");
    if (!m_pCoach)
        return;
    CCoach& c = *m_pCoach;
    if (c.m_nLoopCount != 0) {
        int next = 0;
        StateRow row{};
        switch (m_eCurState) {
        case 8: next = 8; break;
        case 9:
            // Must run before Start(9) below, which swaps the clip to the standing one and would
            // hide that a walk had just ended.
            if (c.m_eAction == CA_WALKFORWARD)
                c.m_vPosition.z = c.m_vOriginalPosition.z + CCoach::kStandForward;
            next = 9;
            break;
        case 16: next = 9; break;
        default:
            // With a next of 0, or no row as for 28, nothing is restarted: the clip goes on
            // wrapping and the loop count stays above 0.
            if (RowOf(m_eCurState, row))
                next = row.next;
            break;
        }
        if (next != 0)
            Start(next);
    }
    // Copied on each Update, so a value given through SetAnimPosition lasts only until the next
    // one.
    c.m_vAnimPosition = c.m_vPosition;
}

// ---- coach ----

CCoach::CCoach(CTeam* team) : m_pTeam(team) {}

void CCoach::Initialize() {
    m_State.Initialize(this);
    m_Command.Initialize(this);
    m_nIdleTimer = 0;
    // Only queues the command. The command object begins as complete, so the first Update starts
    // it.
    SetCommand(14);
}

int CCoach::Random(int lo, int hi) { return Math::Random(lo, hi); }

int CCoach::PlacementStep() const {
    const TeamShareStatus* s = m_pTeam ? m_pTeam->GetShareStatus() : nullptr;
    return s ? s->placementState : 0;
}

void CCoach::PlayAction(int a) {
    ELEVEN_ASSERT(a >= 0 && a < CA_COUNT, "coach action outside 0-26");
    if (a < 0 || a >= CA_COUNT)
        a = CA_STAND_IDLE;
    m_eAction = a;
    m_nFrame = 0;
    m_nLoopCount = 0;
    m_pAnimSet = nullptr;
    m_nPeriod = kFallbackPeriod;
    const TeamShareStatus* s = m_pTeam ? m_pTeam->GetShareStatus() : nullptr;
    if (s && s->scene) {
        if (const AnimationSetInfo* info = s->scene->GetCoachAnimationSetInfo(a)) {
            m_pAnimSet = info->set;
            // A period below 1024 is less than one frame; AdvanceFrame would then subtract 0 and
            // count a loop on every frame. The fallback stays in such a case.
            if (info->period >= 1024)
                m_nPeriod = info->period;
        }
    }
}

void CCoach::SetCommand(const COACH_COMMAND& c) {
    if (c < kFirstCommand || c > kLastCommand)
        return;
    COACH_COMMAND cmd = c == 19 ? 17 : c;
    // Note that 17 given directly is queued, while 19 starts it at once.
    const bool now = c == 19 || cmd == 16 || cmd == 18 || cmd == 20 || (cmd == 13 && m_eCurCommand == 17);
    if (!now) {
        // There is one slot, so a later command replaces a waiting one. A command started at once
        // empties the slot too.
        m_ePendingCommand = cmd;
        return;
    }
    m_eCurCommand = cmd;
    m_Command.Start(cmd);
    m_ePendingCommand = 0;
}

void CCoach::Update() {
    m_nIdleTimer += 30;
    // Commands 1-8 cut the running one short: marked complete here, it gives way at the end of
    // this same tick.
    if (m_ePendingCommand >= 1 && m_ePendingCommand <= 8)
        m_Command.Complete();
    if (m_ePendingCommand == 0) {
        if (m_eCurCommand == 17) {
            // Command 17 renews itself while the placement step is 7. It goes through the queue
            // and, the old one being complete, starts again further down in this tick.
            if (m_Command.IsComplete() && PlacementStep() == 7) {
                m_nIdleTimer = 0;
                SetCommand(17);
            }
        }
        // At 30 a tick the first draw comes on the 11th tick, at 330. An odd draw leaves the timer
        // alone, so he draws again on the next tick.
        if (m_nIdleTimer > 300) {
            // Drawn before the other conditions are tested, so a number is used up even when they
            // fail; reordering would shift the random sequence.
            const int d = Random(0, 99);
            if ((d & 1) == 0 && m_eCurCommand != 17 && PlacementStep() != 7) {
                m_nIdleTimer = 0;
                switch (m_State.GetCurState()) {
                case 1:
                case 4:
                case 5:
                case 6:
                case 13:
                case 27: SetCommand(15); break;
                case 8: SetCommand(kSeatedChoice[Random(0, 9)]); break;
                case 9:
                case 26: SetCommand(kStandingChoice[Random(0, 9)]); break;
                default: break;
                }
            }
        }
    }
    // The command must look at the loop count before the state does, because the state may restart
    // a clip and zero it, and the completion would be missed.
    m_Command.Update();
    m_State.Update();
    if (m_Command.IsComplete() && m_ePendingCommand != 0) {
        m_eCurCommand = m_ePendingCommand;
        m_Command.Start(m_eCurCommand);
        m_ePendingCommand = 0;
        // Brings the new state's place into the drawn position within this tick.
        m_State.Update();
    }
}

void CCoach::AdvanceFrame() {
    ++m_nFrame;
    if (m_nFrame * 1024 >= m_nPeriod) {
        // Only whole frames are subtracted. A period of 30720 wraps frame 30 to 0; one of 31232
        // (30.5 frames) wraps frame 31 to 1.
        m_nFrame = static_cast<uint16_t>(m_nFrame - (m_nPeriod >> 10));
        ++m_nLoopCount;
    }
}

void CCoach::Reset() {
    m_Command.Complete();
    SetCommand(14);
    m_eCurCommand = 14;
    // Started by hand because SetCommand only queues 14. From states 9 and 26 he still walks back
    // before sitting.
    m_Command.Start(14);
    m_ePendingCommand = 0;
}
