// Which footballer each human controller of a team steers: the automatic switch as play moves, the
// manual switch key, the ranking of candidates by distance or by the shadow on the line to the own goal.
#include "match/Team.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"

#include "engine/math/FixedPoint.h"
#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

#include <cmath>

namespace {
constexpr int kVarNewAutoSwitch = 70;
constexpr int kVarAllowManual = 71;
constexpr int kVarKeepFocus = 72;
constexpr int kVarInLine = 73;
constexpr int kVarFrontMax = 74;
constexpr int kVarManualEndPlayer = 75;
constexpr int kVarManualEndCandidate = 76;
// About 131 metres at 2560 units to the metre, more than the pitch's length. It pushes players who
// should not be picked to the far end of the ranking.
constexpr int kFarAway = 0x51c00;
constexpr int kInputSwitchOwnGoalX = 135168;
constexpr int kFocusCapacity = 2;
constexpr int kInputSwitchBallPass = 2;
constexpr int kInputSwitchBallLongPass = 8;
constexpr int kBallKeeperKick = 12;

// The fallback serves until VarsManager is set up, so the switch works without it.
int InputSwitchTuningVar(int id, int fallback) {
    return VarsManager::isInited() ? VarsManager::currentValue(id) : fallback;
}
float Metres(int64_t d2) { return static_cast<float>(std::sqrt(static_cast<double>(d2))) / 2560.0f; }
// The differences are widened before squaring, as one pitch length squared already exceeds 32
// bits.
int64_t Dist3Sq(const M3DXVector3& a, const M3DXVector3& b) {
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    const int64_t dz = static_cast<int64_t>(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Up to two players who need a controller this tick, each at most once.
struct FocusList {
    CPlayer* entry[kFocusCapacity] = {};
    int count = 0;
    int capacity = 0;
    // The order of adding is the order of priority, since a full list refuses later players.
    // Capacity starts at 0, so nothing is taken until the caller sets it.
    bool Add(CPlayer* p) {
        if (!p || count >= capacity)
            return false;
        for (int i = 0; i < count; ++i)
            if (entry[i] == p)
                return false;
        entry[count++] = p;
        return true;
    }
    bool Has(const CPlayer* p) const {
        for (int i = 0; i < count; ++i)
            if (entry[i] == p)
                return true;
        return false;
    }
};

} // namespace

// Whether a and b are 70 degrees or more apart (both as ground vectors in metres).
bool isBehind(const M3DXVector3& a, const M3DXVector3& b) {
    float ax = static_cast<float>(a.x) / 2560.0f, az = static_cast<float>(a.z) / 2560.0f;
    float bx = static_cast<float>(b.x) / 2560.0f, bz = static_cast<float>(b.z) / 2560.0f;
    const float la = std::sqrt(ax * ax + az * az), lb = std::sqrt(bx * bx + bz * bz);
    if (la >= 1e-7f) {
        ax /= la;
        az /= la;
    }
    if (lb >= 1e-7f) {
        bx /= lb;
        bz /= lb;
    }
    // A smaller cosine means a wider angle; cos 70 is about 0.342. A zero vector is left undivided
    // and gives 0, so a player standing exactly on the target counts as behind.
    return ax * bx + az * bz <= std::cos(70.0f * 3.14159265f / 180.0f);
}

// The automatic switch runs first, so a key press has the last word. The receiver handover comes
// before the manual switch because that one puts the expected receiver at the head of its list.
// Clearing the mask makes a press act only once.
void CTeam::SetupPlayerInputHandle() {
    const CTeamManager* tm = m_pStatus ? m_pStatus->owner : nullptr;
    const IMatchGameCore* core = tm && tm->m_pAIManager ? tm->m_pAIManager->Services().core : nullptr;
    const int option = core ? core->GetMatchPlayerSwitch() : 0;
    if (option == 0 || m_possessionState == 1)
        SetupPlayerInputHandle_Auto();
    if (m_switchMask != 0) {
        CheckToSwitchBallReceiver();
        SetupPlayerInputHandle_Manuel();
        m_switchMask = 0;
    }
}

// Where the automatic switch looks: the ball, where a pass or long ball will land, or the receiver the
// opponents aim at.
static M3DXVector3 AutoTarget(const CTeam& team, const TeamShareStatus& s) {
    const CFootBall* ball = s.ball;
    if (!ball)
        return M3DXVector3(0, 0, 0);
    const int bs = ball->GetBallState();
    M3DXVector3 target;
    ball->GetBallTargetPosition(&target, nullptr);
    const M3DXVector3& at = ball->GetPosition();
    const bool flight = bs == kInputSwitchBallPass || (bs >= 4 && bs <= kInputSwitchBallLongPass);
    if (flight && team.m_possessionState == -1) {
        // Against an opposing long ball the landing point counts until the ball gets there; for
        // other opposing passes the man they are meant for is the better place to look.
        if (bs == kInputSwitchBallLongPass && !ball->IsBallArriveTarget())
            return target;
        const CPlayer* toucher = s.lastToucher;
        if (toucher && toucher->m_pTeam) {
            const CPlayer* r = s.expectedReceiver[toucher->m_pTeam->GetTeamIndex() & 1];
            if (r)
                return r->m_vPos;
        }
    }
    if (flight) {
        if (bs == kInputSwitchBallPass) {
            M3DXVector3 ahead = at;
            // This aims at the point a third of the way along the path: with 90 frames and the
            // ball at frame 10 it asks for 20 frames ahead, frame 30.
            ball->GetFutureFramePos(ball->GetFrameCount() / 3 - ball->GetCurFrame(), &ahead);
            return ahead;
        }
        return ball->IsBallArriveTarget() ? at : target;
    }
    const CPlayer* toucher = s.lastToucher;
    if (toucher && toucher->m_nSlot == 0 && bs == kBallKeeperKick)
        return target;
    return at;
}

// The manager index of the team's free controller nearest to p (3-D; ties to the higher index),
// skipping `excluded` and, for the manual switch, controllers outside the mask; -1 when none.
static int NearestFreeInput(CTeam& team, CInputManager& inputs, const CPlayer* p, const FocusList& list,
                            const CInput* excluded, bool manual) {
    int best = -1;
    int64_t bestD = 0;
    for (int i = inputs.GetInputCount() - 1; i >= 0; --i) {
        CInput* in = inputs.GetInput(i);
        if (!in || in == excluded || in->GetTeamID() != team.GetTeamIndex())
            continue;
        if (manual && !(team.m_switchMask & (1u << i)))
            continue;
        const CPlayer* cur = in->GetAssociatePlayer();
        // A controller already steering a listed player must stay there, or serving one entry
        // would rob another.
        if (cur && list.Has(cur))
            continue;
        // A controller with no footballer ranks last, so it is taken only when no eligible one is
        // steering somebody.
        const int64_t d = cur ? Dist3Sq(cur->m_vPos, p->m_vPos) : INT64_MAX;
        if (best < 0 || d < bestD) {
            best = i;
            bestD = d;
        }
    }
    return best;
}

// The list is filled in order of need: receiver, owner, then the nearest men to the target. Two or
// more controllers are then matched to its entries, while a single controller goes to the first
// entry unless an earlier manual choice still holds.
void CTeam::SetupPlayerInputHandle_Auto() {
    if (!m_pStatus || !m_pInputManager)
        return;
    TeamShareStatus& s = *m_pStatus;
    CTeamManager* tm = s.owner;
    CPlayer* owner = s.ballOwner;
    // A loose ball counts as a new owner on every tick, which keeps the search below open until
    // somebody has the ball.
    if (!owner || owner != m_pRememberedOwner) {
        m_pRememberedOwner = owner;
        m_bNewOwner = 1;
    } else {
        m_bNewOwner = 0;
    }
    // This undoes the hold that ChangeFocusPlayerTo sets on a manual switch; the hold is kept for
    // team 0 only.
    const auto releaseHold = [&] {
        if (m_index == 0 && tm) {
            tm->m_bFocusSwitch = 0;
            tm->m_focusSwitchTimer = -1;
        }
    };
    // The man on the ball is already steered, so no controller needs to move.
    if (owner && owner->GetInput() && owner->m_pTeam == this) {
        releaseHold();
        return;
    }
    FocusList list;
    const int inputs = GetMyTeamInputCount();
    list.capacity = inputs > kFocusCapacity ? kFocusCapacity : inputs;
    if (list.capacity <= 0)
        return;
    const CInput* excluded = nullptr;
    const CPlayer* toucher = s.lastToucher;
    // The controller still on the last toucher is kept from the first entry, so after a pass
    // another controller goes to the receiver and the passer keeps his.
    if (list.capacity >= 2 && toucher && toucher->GetInput() && toucher->m_pTeam == this)
        excluded = toucher->GetInput();
    const int side = m_index & 1;
    const bool newAuto = InputSwitchTuningVar(kVarNewAutoSwitch, 1) != 0;
    // The timer is copied before releaseHold can reset it, so the checks below see the hold as it
    // stood at the start of the call.
    const int timer = tm ? tm->m_focusSwitchTimer : -1;
    if (timer == -1) {
        CPlayer* receiver = s.expectedReceiver[side];
        // In a one-two the passer takes the receiver's place in the list.
        if (receiver && receiver->GetCommandId() == PC_GET_BALL)
            list.Add(s.oneTwoPasser[side] ? s.oneTwoPasser[side] : receiver);
    }
    if (owner && owner->m_pTeam == this) {
        list.Add(owner);
        releaseHold();
    }
    bool search = false;
    if (newAuto)
        search = (m_index == 0 && timer == -1) || (list.count < list.capacity && m_bNewOwner);
    bool haveTarget = false;
    M3DXVector3 target;
    if (search) {
        target = AutoTarget(*this, s);
        haveTarget = true;
        int out[10];
        GetNearInputPlayer(target, out, false, true);
        // The ranking runs from farthest to nearest, so it is read from the end.
        for (int i = 9; i >= 0 && list.count < list.capacity; --i)
            list.Add(&m_players[out[i]]);
    }
    if (list.capacity != 1) {
        for (int i = 0; i < list.count; ++i) {
            if (list.entry[i]->GetInput())
                continue;
            // The exclusion covers the first entry only; the second may still take the last
            // toucher's controller.
            const int k = NearestFreeInput(*this, *m_pInputManager, list.entry[i], list, i == 0 ? excluded : nullptr, false);
            if (k >= 0)
                ChangeFocusPlayerTo(list.entry[i], k, false);
        }
        return;
    }
    if (list.count == 0)
        return;
    int first = -1;
    for (int i = 0; i < m_pInputManager->GetInputCount() && first < 0; ++i)
        if (m_pInputManager->GetInput(i)->GetTeamID() == m_index)
            first = i;
    if (first < 0)
        return;
    // While the timer runs the manual choice stands. With the flag set but the timer at -1, the
    // switch is made only if the steered player is more than 20 metres from the target and the
    // candidate less than 15, by the fallback values: 25 and 12 switch, 18 and 12 do not.
    if (m_index == 0 && newAuto && tm && tm->m_bFocusSwitch && haveTarget) {
        if (timer != -1)
            return;
        const CPlayer* current = m_pInputManager->GetInput(first)->GetAssociatePlayer();
        if (current && Metres(Dist3Sq(current->m_vPos, target)) <=
                           static_cast<float>(InputSwitchTuningVar(kVarManualEndPlayer, 20)))
            return;
        if (Metres(Dist3Sq(list.entry[0]->m_vPos, target)) >=
            static_cast<float>(InputSwitchTuningVar(kVarManualEndCandidate, 15)))
            return;
    }
    ChangeFocusPlayerTo(list.entry[0], first, false);
}

// Players who already have a controller still take up a place in the list. With one controller on
// the man with the ball, the list is full with him and the press moves nobody.
void CTeam::SetupPlayerInputHandle_Manuel() {
    if (InputSwitchTuningVar(kVarAllowManual, 1) == 0 || !m_pStatus || !m_pInputManager)
        return;
    TeamShareStatus& s = *m_pStatus;
    FocusList list;
    const int inputs = GetMyTeamInputCount();
    list.capacity = inputs > kFocusCapacity ? kFocusCapacity : inputs;
    const int side = m_index & 1;
    list.Add(s.expectedReceiver[side]);
    CPlayer* owner = s.ballOwner;
    // A keeper with the ball is listed only if he is steered already, so a press does not hand him
    // a controller for owning it.
    if (owner && owner->m_pTeam == this && (owner->m_nSlot != 0 || owner->GetInput()))
        list.Add(owner);
    if (list.count < list.capacity && s.ball) {
        const CFootBall* ball = s.ball;
        const int bs = ball->GetBallState();
        M3DXVector3 target = ball->GetPosition();
        if (bs >= 4 && bs <= kInputSwitchBallLongPass && !ball->IsBallArriveTarget())
            ball->GetBallTargetPosition(&target, nullptr);
        int out[10];
        // Manual ranking uses the shadow measure, which favours men covering the line to the own
        // goal over those merely close to the ball.
        GetNearInputPlayer(target, out, true, false);
        for (int i = 9; i >= 0 && list.count < list.capacity; --i)
            list.Add(&m_players[out[i]]);
    }
    for (int i = 0; i < list.count; ++i) {
        if (list.entry[i]->GetInput())
            continue;
        const int k = NearestFreeInput(*this, *m_pInputManager, list.entry[i], list, nullptr, true);
        if (k >= 0)
            ChangeFocusPlayerTo(list.entry[i], k, true);
    }
}

// The shadow measure: how far along the line from the target to the own goal a player stands, with
// his distance across it weighed by the angle he sees the line at.
static int ShadowValue(const M3DXVector3& target, const M3DXVector3& goal, M3DXVector3 pos) {
    for (int pass = 0; pass < 2; ++pass) {
        // When the side info is -1 the projection is not used and the plain ground distance stands
        // in.
        if (CVectorHelper::CalculateShadowPointSideInfo(target, goal, pos) == -1)
            return M3DXVector3(target.x - pos.x, 0, target.z - pos.z).Length();
        const M3DXVector3 sp = CVectorHelper::CalculateShadowPoint(&target, &goal, &pos);
        const int along = M3DXVector3(sp.x - target.x, 0, sp.z - target.z).Length();
        const int across = M3DXVector3(sp.x - pos.x, 0, sp.z - pos.z).Length();
        const auto angle = [](const M3DXVector3& from, const M3DXVector3& to) {
            return CVectorHelper::DegreeFromCoordinate(to.x - from.x, to.z - from.z);
        };
        // r is the angle at the target and q the angle at the player, in the triangle they form
        // with the shadow point. r above q means he stands wide of the line rather than along it.
        const int r = std::abs(CVectorHelper::DegreeDiff(angle(target, sp), angle(target, pos)));
        const int q = std::abs(CVectorHelper::DegreeDiff(angle(pos, sp), angle(pos, target)));
        int64_t value = along;
        if (q < r) {
            // Almost level with the target the tangent grows without bound. The player is measured
            // once more from 5000 units, about 2 metres, nearer the goal; on the second pass the
            // angle is capped at 14000 instead.
            if (r - q > 14000 && pass == 0) {
                const M3DXVector3 step = CVectorHelper::Vec3FromCoordinateAndLen(5000, goal.x - target.x, goal.z - target.z);
                pos = pos + step;
                continue;
            }
            const int b = std::min(std::max(r - q, 0), 14000);
            const int cosB = FX_CosIdx(b);
            // The distance across times the tangent of the difference is added as a penalty: 1000
            // along and 1732 across give angles of 60 and 30 degrees, so 1000 + 1732 * 0.577,
            // about 2000.
            value = along + (cosB != 0 ? static_cast<int64_t>(across) * FX_SinIdx(b) / cosB : 0);
        } else if (r < q) {
            const int b = std::min(q - r, 14000);
            const int cosB = FX_CosIdx(b);
            // Here the same term is a bonus: 1732 along and 1000 across give about 1732 - 577 =
            // 1155, although he is as far from the target as in the case above.
            value = along - (cosB != 0 ? static_cast<int64_t>(across) * FX_SinIdx(b) / cosB : 0);
        }
        return value < 0 ? 0 : static_cast<int>(std::min<int64_t>(value, INT32_MAX));
    }
    return 0;
}

// The array out must hold ten entries and receives the outfield slots with the best choice last,
// at out[9]. The shadow ranking is used unless plain is set or it finds nobody to measure; then
// distance decides.
void CTeam::GetNearInputPlayer(const M3DXVector3& target, int* out, bool manual, bool plain) {
    const bool newAuto = InputSwitchTuningVar(kVarNewAutoSwitch, 1) != 0;
    const M3DXVector3 goal(m_attackDirection ? -kInputSwitchOwnGoalX : kInputSwitchOwnGoalX, 0, 0);
    const CPlayer* owner = m_pStatus ? m_pStatus->ballOwner : nullptr;
    int slot[10];
    int64_t value[10];
    bool measured = false;
    if (!plain) {
        for (int i = 0; i < 10; ++i) {
            const CPlayer& p = m_players[i + 1];
            slot[i] = i + 1;
            // Steered players are ranked as far away so that the press goes to someone new, while
            // the owner's 0 puts him first.
            if (p.m_nControl == CPlayer::kControlOff || p.GetInput())
                value[i] = kFarAway;
            else if (&p == owner)
                value[i] = 0;
            else {
                value[i] = ShadowValue(target, goal, p.m_vPos);
                measured = true;
            }
        }
    }
    int human = -1;
    if (!measured) {
        for (int i = 0; i < 10; ++i) {
            const CPlayer& p = m_players[i + 1];
            slot[i] = i + 1;
            int64_t d;
            if (manual)
                d = static_cast<int64_t>(std::sqrt(static_cast<double>(Dist3Sq(p.m_vPos, target))));
            else if (newAuto)
                d = static_cast<int64_t>(std::sqrt(static_cast<double>(CVectorHelper::GroundDist2(p.m_vPos, target))));
            else
                d = static_cast<int64_t>(std::sqrt(static_cast<double>(Dist3Sq(p.m_vPos, target))));
            if (p.GetInput()) {
                human = i + 1;
                // Halving favours the man already steered: at 8000 he ranks as if at 4000, so
                // control does not flicker between two similar players. The new automatic switch
                // leaves his distance whole and applies its own rules below.
                if (manual || !newAuto)
                    d /= 2;
            }
            value[i] = d;
        }
    }
    // Largest first; equal values keep their order.
    for (int n = 10; n > 1; --n)
        for (int i = 0; i + 1 < n; ++i)
            if (value[i] < value[i + 1]) {
                std::swap(value[i], value[i + 1]);
                std::swap(slot[i], slot[i + 1]);
            }
    // Since ties keep slot order and callers read from the end, the higher slot wins between
    // equals.
    for (int i = 0; i < 10; ++i)
        out[i] = slot[i];
    if (!newAuto || manual || human < 0)
        return;

    // Keep the controlled player when he is near, else prefer a team-mate in line between the target and
    // the own goal, unless the controlled player is about as near and not beyond the target.
    const M3DXVector3& hp = m_players[human].m_vPos;
    const M3DXVector3 g(goal.x - target.x, 0, goal.z - target.z);
    const auto dist = [&](const M3DXVector3& p) { return Metres(CVectorHelper::GroundDist2(p, target)); };
    const float dH = dist(hp);
    const float dN = dist(m_players[out[9]].m_vPos);
    const bool hBehind = isBehind(M3DXVector3(hp.x - target.x, 0, hp.z - target.z), g);
    if (dH <= static_cast<float>(InputSwitchTuningVar(kVarKeepFocus, 6))) {
        // Only the last entry is replaced, so the same slot may appear twice in out.
        // FocusList::Add drops the repeat.
        out[9] = human;
        return;
    }
    const float gl = std::sqrt(static_cast<float>(g.x) * g.x + static_cast<float>(g.z) * g.z);
    const float ux = gl > 0 ? static_cast<float>(g.x) / gl : 0, uz = gl > 0 ? static_cast<float>(g.z) / gl : 0;
    const int inLine = InputSwitchTuningVar(kVarInLine, 35);
    const float front = static_cast<float>(InputSwitchTuningVar(kVarFrontMax, 15));
    // The band widens by half a metre per round, so the team-mate with the least distance along
    // the line wins, not the nearest: men 6.2 and 8.2 metres along are met at 6.5 and 8.5. Within
    // one band the nearer is tried first. Men behind the target or over 15 metres away, by the
    // fallback, are passed over.
    for (float w = 0.5f; w < static_cast<float>(inLine); w += 0.5f) {
        for (int i = 9; i >= 0; --i) {
            const int k = out[i];
            if (k == human)
                continue;
            const M3DXVector3& kp = m_players[k].m_vPos;
            const M3DXVector3 kt(kp.x - target.x, 0, kp.z - target.z);
            if (isBehind(kt, g))
                continue;
            const float alongM = std::fabs((static_cast<float>(kt.x) * ux + static_cast<float>(kt.z) * uz) / 2560.0f);
            const float dK = dist(kp);
            if (alongM >= w || dK > front)
                continue;
            // The steered player keeps control if he is not behind and is nearer or at most 2
            // metres farther: 9 metres against 7.5 is enough.
            out[9] = (!hBehind && (dH < dK || std::fabs(dH - dK) <= 2.0f)) ? human : k;
            return;
        }
    }
    // With no such team-mate, the steered player is kept if he is within range and either about as
    // near as the nearest man or on the goal side; otherwise the nearest man stays.
    if (dH < front && (std::fabs(dH - dN) <= 2.0f || !hBehind))
        out[9] = human;
}

// Returns true only when the controller has really moved to p. The previous footballer is released
// before p receives it, so the two never share it.
bool CTeam::ChangeFocusPlayerTo(CPlayer* p, int input, bool manual) {
    CInput* in = m_pInputManager ? m_pInputManager->GetInput(input) : nullptr;
    if (!p || !in)
        return false;
    const CFootBall* ball = m_pStatus ? m_pStatus->ball : nullptr;
    if (in->GetAssociatePlayer() == p && (p->GetInput() || (ball && ball->GetCapture())))
        return false;
    // A keeper in his save (holding the ball too) takes no controller: the footballer it steers keeps it,
    // rather than the controller being left with nobody.
    if (p->m_nSlot == 0 && p->GetStateId() == PS_GK_SAVE)
        return false;
    CTeamManager* tm = m_pStatus ? m_pStatus->owner : nullptr;
    if (tm && m_index == 0) {
        // A manual switch starts the hold that SetupPlayerInputHandle_Auto respects; an automatic
        // one ends it.
        tm->m_bFocusSwitch = manual ? 1 : 0;
        tm->m_focusSwitchTimer = manual ? 0 : -1;
    }
    if (CPlayer* old = in->GetAssociatePlayer(); old && old != p) {
        old->SetInputHandle(nullptr);
        if (old->GetPoolType() == 6)
            old->ClearBallReceivers();
        const int cmd = old->GetCommandId();
        const int st = old->GetStateId();
        // Chasing orders are dropped only while he is still running or waiting, so an action
        // already begun, such as the tackle itself, is left to finish.
        if ((cmd == PC_TACKLE || cmd == PC_PRESS || cmd == PC_GET_BALL) && (st == PS_RUN_TO || st == PS_WAIT)) {
            if (old->GetCurrentState())
                old->GetCurrentState()->SetComplete(true);
            old->CancelCurrentCommand();
        }
    }
    p->SetInputHandle(in);
    // The handle is read back because his orders may be dropped only once he has the controller.
    if (p->GetInput() != in)
        return false;
    const int cmd = p->GetCommandId();
    // PC_GET_BALL is not in this test, so a receiver who gains the controller goes on collecting
    // the pass.
    if (cmd == PC_RUN_TO || cmd == PC_PRESS) {
        p->CancelCurrentCommand();
        const int st = p->GetStateId();
        if ((st == PS_WAIT || st == PS_RUN_TO || st == PS_RUN_ON) && p->GetCurrentState())
            p->GetCurrentState()->SetComplete(true);
        if (!p->IsOneTwoPassPlayer())
            p->SetCommand(PC_INPUT_HANDLE, nullptr);
    }
    // A charge built up earlier must not carry over into his first kick under this controller.
    p->ClearPowerGuage();
    return true;
}

// A steered receiver can pass the reception on to a team-mate, but only by a press on his own
// controller: controller 1 needs bit 1 of the mask, value 2.
void CTeam::CheckToSwitchBallReceiver() {
    if (!m_pStatus || !m_pInputManager)
        return;
    TeamShareStatus& s = *m_pStatus;
    CPlayer* r = s.expectedReceiver[m_index & 1];
    if (!r || r->m_nSlot == 0 || !r->GetInput())
        return;
    const int k = m_pInputManager->IndexOf(r->GetInput());
    if (k < 0 || !(m_switchMask & (1u << k)) || !s.ball)
        return;
    const CFootBall* ball = s.ball;
    M3DXVector3 target = ball->GetPosition();
    const int bs = ball->GetBallState();
    // While he is fetching the ball his own move target is the meeting point; in ball states 0, 5
    // and 8 the landing point is used instead, or the ball once it has arrived.
    if (r->GetCommandId() == PC_GET_BALL && bs != 0 && bs != 5 && bs != kInputSwitchBallLongPass)
        target = r->m_vMoveTarget;
    else if (!ball->IsBallArriveTarget())
        ball->GetBallTargetPosition(&target, nullptr);
    CPlayer* n = FindNearestUnfocusPlayerToPosition(target, r);
    if (n && n != r) {
        // His order is cancelled before the other man is made receiver, so they do not both go for
        // the ball.
        r->CancelCurrentCommand();
        n->SetBallReceiver();
    }
}

CPlayer* CTeam::FindNearestUnfocusPlayerToPosition(const M3DXVector3& target, const CPlayer* excluded) {
    // With the ball loose even steered players may be chosen; once somebody owns it they are
    // skipped, as are those in PC_LOSE_BALL_INERTIA. Equal distances go to the lower slot, and
    // null is returned if nobody qualifies.
    const bool anyone = !m_pStatus || !m_pStatus->ballOwner;
    CPlayer* best = nullptr;
    int64_t bestD = 0;
    for (int i = 1; i < kPlayers; ++i) {
        CPlayer& p = m_players[i];
        if (&p == excluded || p.m_nControl == CPlayer::kControlOff)
            continue;
        if (!anyone && (p.GetInput() || p.GetCommandId() == PC_LOSE_BALL_INERTIA))
            continue;
        const int64_t d = Dist3Sq(p.m_vPos, target);
        if (!best || d < bestD) {
            best = &p;
            bestD = d;
        }
    }
    return best;
}

void CTeamManager::UpdateManuelFocusSwitch() {
    // The masks are cleared before the early return, so an old press cannot act during a penalty
    // or the drill.
    m_teams[0].m_switchMask = 0;
    m_teams[1].m_switchMask = 0;
    // Nobody switches at a penalty, nor in the free-practice drill 25.
    const bool drill25 = m_pDevice && m_pDevice->GetAIType() == AI_TRAINING && m_pDevice->Training().Current() == 25;
    if (m_status.matchState == MS_PENALTY || drill25 || !m_pInputManager)
        return;
    for (int i = 0; i < m_pInputManager->GetInputCount(); ++i) {
        CInput* in = m_pInputManager->GetInput(i);
        const int team = in->GetTeamID();
        if (team < 0)
            continue;
        if (in->IsKeyPressed(CInput::kKeySwitch))
            m_teams[team].m_switchMask |= 1u << i;
        else if (in->IsKeyHold(CInput::kKeyGaugeCancel))
            for (int k = 0; k < m_pInputManager->GetInputCount(); ++k)
                m_pInputManager->GetInput(k)->GetPowerGuage().ClearPowerGuage();
    }
}
