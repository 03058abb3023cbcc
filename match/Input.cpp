// The controller's key queries over its key source, the pad direction of a key mask, the held-direction
// clock, the pending dribble action its keys ask for and the input manager's slots.
#include "match/Input.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"

#include "core/PlatformServices.h"
#include "data/Tournament.h"
#include "engine/math/VectorHelper.h"

#include <string>

// Turns key masks, from a bound key source or from the scripted fields, into directions, a hold
// clock and a pending dribble action, and hands the controllers to the users of a match.
// UpdateInput first clears the marks of ended gestures, then runs UpdatePending or UpdateIdle
// depending on whether m_nCombo is set. m_iGestureTaken links these steps, so that a gesture kept
// on for many ticks asks for one move. The manager empties all its controllers before it binds
// users and key sources to them.
int CInput::GetDegree() const {
    const int dir = GetHoldDirection();
    if (dir < 0)
        return -1;
    return m_iDegree >= 0 ? m_iDegree : CVectorHelper::DegreeFromDir(dir);
}

// Diagonals have to be tested first: up and right together also contain the up bit and would
// otherwise read as 0 instead of 2. Opposite keys go by the order of the tests, so up with down
// gives 0.
int CInput::GetDirection(unsigned bits) {
    const auto both = [bits](unsigned m) { return (bits & m) == m; };
    if (both(KEY_UP | KEY_RIGHT) || (bits & KEY_UP_RIGHT))
        return 2;
    if (both(KEY_RIGHT | KEY_DOWN) || (bits & KEY_DOWN_RIGHT))
        return 6;
    if (both(KEY_DOWN | KEY_LEFT) || (bits & KEY_DOWN_LEFT))
        return 10;
    if (both(KEY_UP | KEY_LEFT) || (bits & KEY_UP_LEFT))
        return 14;
    if (bits & KEY_UP)
        return 0;
    if (bits & KEY_RIGHT)
        return 4;
    if (bits & KEY_DOWN)
        return 8;
    if (bits & KEY_LEFT)
        return 12;
    return -1;
}

void CInput::ClearCache(signed char a, signed char b) {
    // With a source bound, the scripted fields below stay as they are.
    if (m_pKeySource) {
        m_pKeySource->ClearCache(a == 1, b == 1);
        return;
    }
    if (a == 1)
        m_iActionCache = -1;
    if (b == 1)
        m_iDirCache = -1;
    // The scripted double press goes whatever a and b are, and GetPressDirection reads that mask.
    m_iKeyDouble = 0;
}

void CInput::UpdateHoldDirection(int ms) {
    const int h = GetHoldDirection();
    if (h < 0) {
        // The last direction is kept, so taking the same one again counts from 0 with that tick's
        // time already added.
        m_iHoldTime = 0;
        return;
    }
    if (h == m_iLastHoldDir) {
        m_iHoldTime += ms;
        if (m_iHoldTime > kHoldTimeCap)
            m_iHoldTime = kHoldTimeCap;
    } else {
        // The tick that brings a new direction adds nothing: with ticks of 33 ms the clock reads
        // 0, 33, 66.
        m_iHoldTime = 0;
        m_iLastHoldDir = h;
    }
}

// Facing 0 with a target of 4 is four sectors to the right and gives 2. Differences of 7 or 8
// sectors either way give 3.
int CInput::GetDribbleInputDir(int target, int facing) {
    const int d = CVectorHelper::DirDiff(facing, target);
    if (d >= -1 && d <= 1)
        return 0;
    if (d >= 2 && d <= 6)
        return 2;
    if (d >= -6 && d <= -2)
        return 1;
    return 3;
}

void CInput::SetAssociatePlayer(CPlayer* player) {
    // Binding the same player again must not wipe the power of a kick he is charging.
    if (player == m_pPlayer)
        return;
    m_pPlayer = player;
    m_gauge.ClearPowerGuage();
}

// m_iGestureTaken is left alone, so a swipe still held when its action is dropped does not ask for
// another.
void CInput::ClearAction() {
    m_nCombo = 0;
    m_nComboDir = -1;
    m_bComboArmed = 0;
    m_iComboTurn = 0;
    m_nComboFlag = 0;
    m_nComboTicks = 0;
}

namespace {
// The states in which a ball carrier's dribble keys count: Wait, Trap, Inertia, TurnOnWithBall,
// RunToWithBall, DribbleSide and SpecialDribble.
bool DribbleKeysCount(int state) {
    switch (state) {
    case PS_WAIT:
    case PS_TRAP:
    case PS_INERTIA:
    case PS_TURN_ON_WITH_BALL:
    case PS_RUN_TO_WITH_BALL:
    case PS_DRIBBLE_SIDE:
    case PS_SPECIAL_DRIBBLE:
        return true;
    default:
        return false;
    }
}
} // namespace

void CInput::UpdateInput() {
    // Runs before the early return, so a gesture that ends while he has no ball still loses its
    // mark.
    ForgetEndedGestures();
    CPlayer* p = m_pPlayer;
    if (!p || p->GetBallOwner() != p || p->GetMatchState() != MS_PLAY || !DribbleKeysCount(p->m_nState))
        return;
    const int facing = p->m_nDir & 15;
    // One branch runs per tick: an action started by UpdateIdle is first looked at by
    // UpdatePending on the next tick.
    if (m_nCombo != 0)
        UpdatePending(*p, facing);
    else
        UpdateIdle(*p, facing, p->GetTimeFrameMs());
    // Lowered after the branches, so a cooldown of 1 still blocks this tick. It stands still on
    // ticks that returned above.
    if (p->m_nSpecialDribbleCooldown != 0)
        --p->m_nSpecialDribbleCooldown;
    if (IsKeyReleased(kKeyDribbleTap | kKeyDribbleHold | kKeyDribbleSwipe) && m_nCombo != kActionFeint)
        p->m_bSpecialDribbleArmed = 0;
}

void CInput::ForgetEndedGestures() {
    // The pad keeps a double press in its mask for a while: a new double tap shows as a press of the
    // tap key on the frame the mask takes it again.
    if (!IsKeyDoublePressed(kKeyDribbleTap) || IsKeyPressed(kKeyDribbleTap))
        m_iGestureTaken &= ~kGestureDoubleTap;
    if (!IsKeyHold(kKeyDribbleSwipe))
        m_iGestureTaken &= ~kGestureSwipe;
    // The mark outlasts the frame of the release, because UpdateIdle also reads a release as a
    // step-over and would otherwise start one after a drag-back.
    if (!IsKeyHold(kKeyDribbleHold) && !IsKeyReleased(kKeyDribbleHold))
        m_iGestureTaken &= ~kGestureHoldBack;
}

void CInput::UpdatePending(CPlayer& p, int facing) {
    (void)p;
    if (m_iMode == 1 && !IsKeyHold(kKeyDribbleHold) && m_nCombo == kActionFeint) {
        m_nComboFlag = 1;
        m_nComboTicks = 0;
        m_bComboArmed = 0;
    }
    // While the hold lasts, the returns in this branch skip the swipe, the kick and the time limit
    // further down.
    if (IsKeyHold(kKeyDribbleHold)) {
        int dir = GetPressDirection();
        if (m_nCombo == kActionStepOver) {
            if (dir < 0)
                dir = facing;
        } else if (dir < 0) {
            // Without a new direction, an action other than the step-over survives five updates
            // from a count of 0, and the sixth drops it.
            if (m_nComboTicks > 4)
                m_nCombo = 0;
            ++m_nComboTicks;
            return;
        }
        const int k = GetDribbleInputDir(dir, facing);
        // k has to be the side opposite to the turn stored when the feint was armed: right after
        // left, or left after right.
        if (m_nCombo == kActionFeint && m_bComboArmed && ((k == 2 && m_iComboTurn == 1) || (k == 1 && m_iComboTurn == 2)))
            m_nComboFlag = 1;
        ++m_nComboTicks;
        return;
    }
    // A new swipe replaces whatever action is pending with the spin.
    if (IsKeyHold(kKeyDribbleSwipe) && !(m_iGestureTaken & kGestureSwipe)) {
        m_nComboDir = -1;
        m_iMode = 0;
        m_iComboTurn = 0;
        m_nComboFlag = 1;
        m_bComboArmed = 0;
        m_nCombo = kActionSpin;
        m_nComboTicks = 0;
        m_iGestureTaken |= kGestureSwipe;
        return;
    }
    const int held = GetHoldDirection();
    const bool kick = IsKeyPressed(kKeyPassOrShoot);
    if (m_nCombo == kActionFeint) {
        const int d = held < 0 ? 0 : CVectorHelper::DirDiff(facing, held);
        const int ad = d < 0 ? -d : d;
        // A feint is also dropped when the pad is held two to six sectors to either side. Straight
        // ahead or behind leaves it pending.
        if (kick || (held >= 0 && ad >= 2 && ad <= 6))
            m_nCombo = 0;
    } else if (kick) {
        m_nCombo = 0;
    }
    // Counting from 0, the thirtieth update here drops the action.
    if (++m_nComboTicks > 29)
        m_nCombo = 0;
}

void CInput::UpdateIdle(CPlayer& p, int facing, int frameMs) {
    (void)frameMs;
    const int held = GetHoldDirection();
    const int pressed = GetPressDirection();
    const int fallback = pressed < 0 ? facing : pressed;
    // A held direction counts only when it equals the facing. Otherwise a newly pressed one is
    // taken, or the facing itself, which makes k 0.
    const int target = held >= 0 && held == facing ? held : fallback;
    const int k = GetDribbleInputDir(target, facing);
    const bool free = p.m_nSpecialDribbleCooldown == 0;
    const auto start = [&](int code, int dir) {
        m_nCombo = static_cast<uint16_t>(code);
        m_nComboDir = static_cast<int16_t>(dir);
        m_nComboTicks = 0;
    };
    // The hold with the pad pulled back behind him asks for the drag-back, once a hold; its release
    // asks for nothing more.
    const bool holdBack = IsKeyHold(kKeyDribbleHold) && held >= 0 && GetDribbleInputDir(held, facing) == 3;
    // Marked as taken so that keeping the pad back asks once. The mark also shuts out the
    // step-over below until the hold has ended.
    if (holdBack && free && !(m_iGestureTaken & kGestureHoldBack)) {
        start(kActionDragBack, held);
        m_nComboFlag = 1;
        m_bComboArmed = 0;
        m_iComboTurn = 0;
        m_iGestureTaken |= kGestureHoldBack;
    } else if (!holdBack && !(m_iGestureTaken & kGestureHoldBack)) {
        if (IsKeyHold(kKeyDribbleHold) && k == 0 && p.m_bSpecialDribbleArmed && free)
            start(kActionStepOver, target);
        // A release counts as well as a hold, but only before his first special dribble. Either
        // way the count has to be below 2 and the cooldown over.
        if ((IsKeyHold(kKeyDribbleHold) || (IsKeyReleased(kKeyDribbleHold) && p.m_nSpecialDribbleCount == 0)) &&
            k == 0 && p.m_nSpecialDribbleCount < 2 && free) {
            start(kActionStepOver, target);
            p.m_bSpecialDribbleArmed = 1;
        }
    }
    // The later tests overwrite the earlier ones: in one tick a swipe beats a drag-back or
    // step-over, and a double tap beats all three.
    if (IsKeyHold(kKeyDribbleSwipe) && !(m_iGestureTaken & kGestureSwipe)) {
        start(kActionSpin, -1);
        m_nComboFlag = 1;
        m_iComboTurn = 0;
        m_bComboArmed = 0;
        m_iGestureTaken |= kGestureSwipe;
    }
    if (IsKeyDoublePressed(kKeyDribbleTap) && !(m_iGestureTaken & kGestureDoubleTap)) {
        const int dir = pressed >= 0 ? pressed : (held >= 0 ? held : target);
        start(kActionFeint, dir);
        m_nComboFlag = 1;
        m_bComboArmed = 1;
        // Stores the side of the first move for UpdatePending to compare with: facing 4 with the
        // pad at 8 gives 2.
        m_iComboTurn = GetDribbleInputDir(dir, facing);
        m_iGestureTaken |= kGestureDoubleTap;
    }
}

CInputManager::CInputManager(int count) : m_count(count < 0 ? 0 : count > kMaxInputs ? kMaxInputs : count) {
    if (count > kMaxInputs)
        appDebugLog("MATCH", ("match input: " + std::to_string(count) + " users asked for, " +
                              std::to_string(kMaxInputs) + " controllers kept").c_str());
    // All slots get their number, also those beyond m_count. Slot 0 reads as the device's own user
    // and the others as remote.
    for (int i = 0; i < kMaxInputs; ++i)
        m_inputs[i].SetInputType(i);
}

void CInputManager::ReleaseInput(CInput& input) {
    // The player's handle is cleared only if it still points at this input, as another controller
    // may have taken him over.
    if (CPlayer* p = input.GetAssociatePlayer(); p && p->GetInput() == &input)
        p->SetInputHandle(nullptr);
    if (m_pTeamManager)
        for (int side = 0; side < 2; ++side)
            for (CPlayer& p : m_pTeamManager->GetTeam(side).m_players)
                if (p.GetInput() == &input)
                    p.SetInputHandle(nullptr);
    // Comes after the handles are cleared, since it forgets the player; dropping him also zeroes
    // the gauge's power.
    input.SetAssociatePlayer(nullptr);
    input.ClearAction();
    input.ModifyTeamID(-1);
}

void CInputManager::EmptyInput(CInput& input) {
    ReleaseInput(input);
    input.SetUser(-1, -1);
    input.SetKeySource(nullptr);
    input.m_iKeyHold = input.m_iKeyPressed = input.m_iKeyReleased = input.m_iKeyDouble = 0;
    input.m_iDirCache = input.m_iActionCache = -1;
}

void CInputManager::AllocInputManagerByUserCount(const IMatchMultiplayer* users, const IMatchPads* pads) {
    // Goes over the whole array rather than m_count, so slots used by a larger earlier set-up let
    // go of their players too.
    for (CInput& input : m_inputs)
        EmptyInput(input);
    // A multiplayer manager whose own user has no side plays no two-device match (the menus keep
    // it while the network menus show).
    const bool twoDevices = users && users->Exists() && users->GetOwnTeam() >= 0;
    int count = twoDevices ? users->GetValidUserCount() : 1;
    // The loops below index m_inputs up to m_count, so the count must not pass the array's size.
    if (count > kMaxInputs) {
        appDebugLog("MATCH", ("match input: " + std::to_string(count) + " users, " + std::to_string(kMaxInputs) +
                              " controllers kept").c_str());
        count = kMaxInputs;
    }
    // The device's own user is always there, whatever the records say.
    m_count = count < 1 ? 1 : count;
    m_inputs[0].SetUser(0, twoDevices ? users->GetOwnTeam() : CTRL_TEAM_GAMEPLAY() & 1);
    // A count above 1 comes only from a two-device match, so users is not null inside this loop.
    for (int i = 1; i < m_count; ++i) {
        const int id = users->GetOtherUserId(i - 1);
        // The first such record ends the list: with three users and no id for the third, m_count
        // becomes 2.
        if (id <= 0) {
            // A record without a user of its own (or this device's again): no controller for it.
            m_count = i;
            break;
        }
        m_inputs[i].SetUser(id, users->GetTeamOfPlayer(id));
    }
    // Waits until m_count is final, so that only controllers with a user get a key source.
    for (int i = 0; i < m_count; ++i) {
        m_inputs[i].SetInputType(i);
        m_inputs[i].SetKeySource(pads ? pads->GetKeySource(m_inputs[i].GetUser()) : nullptr);
    }
}

void CInputManager::ReAllocInputManagerByUserValidState() {
    ReAllocInputManagerByUserValidState(m_pAIManager ? m_pAIManager->Services().multiplayer : nullptr);
}

void CInputManager::ReAllocInputManagerByUserValidState(const IMatchMultiplayer* users) {
    if (!users || !users->Exists())
        return;
    // Starts at 1 to spare the device's own controller. m_count stays the same, so the other
    // controllers keep their indices, and an emptied one has user -1 and is passed over next time.
    for (int i = 1; i < m_count; ++i)
        if (m_inputs[i].GetUser() > 0 && !users->IsUserValid(m_inputs[i].GetUser()))
            EmptyInput(m_inputs[i]);
}

// Counts the side set by ModifyTeamID, not the side the user chose, so right after an allocation
// it gives 0 for both teams.
int CInputManager::CountInputsOfTeam(int team) const {
    int n = 0;
    for (int i = 0; i < m_count; ++i)
        n += m_inputs[i].GetTeamID() == team ? 1 : 0;
    return n;
}
