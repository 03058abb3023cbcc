// The mark, press and go-for-ball pools: who marks whom and where he stands, who runs at the carrier,
// and who chases the loose ball. Their members are chosen by the team's assignments each tick.
#include "match/DefencePools.h"

#include "match/Ball.h"
#include "match/Device.h"
#include "match/DribblePool.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerHumanCommands.h"
#include "match/behaviour/PlayerMoveCommands.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

namespace {

constexpr int kOwnGoalX = -135168;
constexpr int kUserDefenseVar = 446;
constexpr int kTeamatesGetBallVar = 79;
constexpr int kMarkFixedOffset = 625;
constexpr int kMarkLeastOffset = 626;
constexpr int kMarkMostOffset = 627;
constexpr int kInPosition = 5000;
constexpr int kDeepMargin = 10000;
constexpr int kFarFromMan = 32768;
constexpr int kNearBallCell = 11;
constexpr int kDefenderBallCell = -12;
constexpr int kDefenderShift = 12288;
constexpr int kSixthTurn = 0x2AAB;
// The owner-mode marking distances.
constexpr int kOwnerFar = 12288;
constexpr int kOwnerClose = 4608;
constexpr int kOwnerApproached = 7168;

int Abs(int v) { return v < 0 ? -v : v; }
int Ground(const M3DXVector3& a, const M3DXVector3& b) { return CVectorHelper::Distance(b.x - a.x, b.z - a.z); }
int TuningValue(int i) { return VarsManager::isInited() ? VarsManager::m_Vars[i].value : kVarTable[i].def; }

const TeamShareStatus* Status(const CTeam* t) { return t ? t->GetShareStatus() : nullptr; }
const CPlayer* OwnerOf(const CTeam* t) {
    const TeamShareStatus* s = Status(t);
    return s ? s->ballOwner : nullptr;
}
int AIValue(const CTeam* t, int offset) {
    const CAIData* d = t ? t->GetAIData() : nullptr;
    return d ? d->Value(offset) : 0;
}

} // namespace

// --- mark pool ---

CPlayer* CMarkPool::Opponent(int opp) const {
    CTeam* op = m_pTeam ? m_pTeam->GetOpponent() : nullptr;
    return op && opp >= 0 && opp < CTeam::kPlayers ? op->GetPlayer(opp) : nullptr;
}

bool CMarkPool::Markable(const CPlayer& o) const {
    if (OwnerOf(m_pTeam) == &o)
        return true;
    if (m_pTeam->GetMyTeamInputCount() > 0 && m_pTeam->getDifficultySetting(kUserDefenseVar) != 0)
        return true;
    return o.IsInForbiddenZone(0);
}

int CMarkPool::AddPair(int slot, int opp) {
    const CPlayer* o = Opponent(opp);
    if (!m_pTeam || !o || o->GetControl() == CPlayer::kControlOff || !Markable(*o) || slot < 0 || slot >= kCapacity ||
        m_pTeam->GetPlayer(slot)->GetControl() == CPlayer::kControlOff)
        return 0;
    // A pair the pool cannot record is reported as refused, so the caller treats the man as unmarked.
    if (!CAIPool::Add(slot))
        return 0;
    m_entries[m_count - 1] = SEntry{opp, 0};
    m_targetSet[SlotIndex(slot)] = 0;
    return 1;
}

int CMarkPool::Remove(int slot) {
    const int p = CAIPool::Remove(slot);
    if (p < 0)
        return p;
    for (int i = p + 1; i < kCapacity; ++i)
        m_entries[i - 1] = m_entries[i];
    m_entries[kCapacity - 1] = SEntry{};
    return p;
}

void CMarkPool::Clean() {
    CAIPool::Clean();
    for (SEntry& e : m_entries)
        e = SEntry{};
}

int CMarkPool::ChechEnemyInMark(int opp) const {
    for (int i = 0; i < m_count; ++i)
        if (m_entries[i].opp == opp && m_members[i])
            return m_members[i]->GetSlot();
    return -1;
}

int CMarkPool::CheckEnemyBeMarked(int opp) const {
    for (int i = 0; i < m_count; ++i)
        if (m_entries[i].opp == opp)
            return m_entries[i].inPosition;
    return 0;
}

int CMarkPool::GetPlayerMarkID(int slot) const {
    for (int i = 0; i < m_count; ++i)
        if (m_members[i] && m_members[i]->GetSlot() == slot)
            return m_entries[i].opp;
    return -1;
}

void CMarkPool::Update() {
    if (m_count == 0 || !m_pTeam)
        return;
    int deepest = 1;
    for (int s = 2; s < CTeam::kPlayers; ++s)
        if (m_pTeam->ConvertPos(m_pTeam->GetPlayer(s)->m_vPos.x) < m_pTeam->ConvertPos(m_pTeam->GetPlayer(deepest)->m_vPos.x))
            deepest = s;
    for (int j = 0; j < m_count;) {
        CPlayer* m = m_members[j];
        // A marker or a man who has left the pitch is no pair any more.
        const CPlayer* o = Opponent(m_entries[j].opp);
        if (m->GetCommandId() == PC_GET_BALL || m->GetControl() == CPlayer::kControlOff || !o ||
            o->GetControl() == CPlayer::kControlOff) {
            Remove(m->GetSlot());
            continue;
        }
        if (m->GetCommandId() != PC_INPUT_HANDLE)
            UpdateOnePlayer(m, j, deepest);
        if (j >= m_count)
            break;
        ++j;
    }
}

void CMarkPool::UpdateOnePlayer(CPlayer* m, int j, int deepest) {
    CTeam& t = *m_pTeam;
    CPlayer* O = Opponent(m_entries[j].opp);
    if (!O)
        return;
    const TeamShareStatus* st = t.GetShareStatus();
    const CPlayer* owner = st ? st->ballOwner : nullptr;
    const bool isOwner = owner == O;
    if (!Markable(*O)) {
        Remove(m->GetSlot());
        return;
    }
    if (t.ConvertPos(O->m_vPos.x) < t.ConvertPos(t.GetPlayer(deepest)->m_vPos.x) - kDeepMargin)
        return;
    const int G = t.ConvertPos(kOwnGoalX);
    const M3DXVector3 g{G - O->m_vPos.x, -O->m_vPos.y, -O->m_vPos.z};
    const CFootBall* ball = st ? st->ball : nullptr;
    const M3DXVector3 B = ball ? ball->GetPosition() : M3DXVector3{0, 0, 0};
    const int ballGx = t.PosToGrid(B.x);
    const int oGx = O->GetTeam() ? O->GetTeam()->SlotCell(O->GetSlot()).gx : 0;
    const bool receiver = O->IsBallReceiver();
    bool near = !isOwner && ballGx <= kNearBallCell && oGx - 2 <= ballGx && t.InFieldArea(m) != FIELD_AREA_DEFENCE_DEEP;
    int L;
    if (m->GetPlayerTactic(10) == 0 || receiver) {
        L = 256 * AIValue(&t, kMarkFixedOffset);
        if (receiver)
            near = false;
    } else {
        const int X = Abs(G - O->m_vPos.x);
        const int most = AIValue(&t, kMarkMostOffset);
        L = X <= 135168 ? 256 * ((most * (X >> 8)) / 528) : 256 * most;
        if (Ground(m->m_vPos, O->m_vPos) > kFarFromMan)
            L = 256 * most;
        const int least = 256 * AIValue(&t, kMarkLeastOffset);
        if (L < least)
            L = least;
    }
    if (near) {
        M3DXVector3 ref = m->m_vPos;
        const int line = t.SlotFormation(m->GetSlot()).line;
        if (line == 1 && ballGx >= kDefenderBallCell) {
            const int shifted = B.x - t.ConvertPos(kDefenderShift);
            if (Abs(B.x - G) - Abs(m->m_vPos.x - G) <= kDefenderShift - 1)
                ref.x = shifted;
        }
        const int d = Ground(ref, O->m_vPos);
        if (L < d)
            L = d;
    }
    if (isOwner) {
        const CTeam* ot = O->GetTeam();
        const int d = ot ? ot->ConvertDir(O->m_nDir & 15) : O->m_nDir & 15;
        const bool forward = d >= 1 && d <= 7;
        const int line = ot ? ot->SlotFormation(O->GetSlot()).line : 0;
        if (O->GetStateId() == PS_WAIT && !forward) {
            const int var = line == 2 ? 377 : line == 3 ? 378 : 376;
            const int B3 = 3 * t.getDifficultySetting(var);
            const int tt = st ? static_cast<int>(st->pressTimers[0]) : 0;
            L = B3 <= 0 ? kOwnerFar : tt > 2 * B3 ? kOwnerClose : kOwnerFar - 3840 * (tt / B3);
        } else if (!forward) {
            L = kOwnerFar;
        } else {
            const int tt = st ? static_cast<int>(st->pressTimers[1]) : 0;
            L = tt <= 60 ? kOwnerFar : tt <= 120 ? kOwnerFar - 2560 * ((tt - 60) / 30) : kOwnerApproached;
        }
    }
    M3DXVector3 T = O->m_vPos + CVectorHelper::Vec3FromCoordinateAndLen(L, g.x, g.z);
    T.y = 0;
    const int si = SlotIndex(m->GetSlot());
    if (!m_targetSet[si]) {
        m_targetSet[si] = 1;
        m_lastTarget[si] = T;
    } else {
        const bool delayed = isOwner ? st && (st->dirDelayState != 0 || st->speedDelayState != 0)
                                     : O->m_nDirDelayState != 0 || O->m_nSpeedDelayState != 0;
        if (delayed)
            T = m_lastTarget[si];
        else
            m_lastTarget[si] = T;
    }
    const int D = Ground(m->m_vPos, T);
    if (D < kInPosition)
        m_entries[j].inPosition = 1;
    if (D < 2000 && (m->GetStateId() == PS_WAIT || D < 1000)) {
        if (m->GetStateId() != PS_WAIT)
            m->SetState(PS_WAIT, nullptr);
        return;
    }
    const int best = m->GetBestDirTurnToPlayer(O);
    const int toMe = CVectorHelper::DegreeFromCoordinate(m->m_vPos.x - O->m_vPos.x, m->m_vPos.z - O->m_vPos.z);
    const int goalAngle = O->GetTeam() ? O->GetTeam()->DegreeToGoal(O->m_vPos) : 0;
    if (Abs(CVectorHelper::DirDiff(m->m_nDir & 15, best)) > 1 &&
        Abs(CVectorHelper::DegreeDiff(goalAngle, toMe)) <= kSixthTurn) {
        if (m->GetCommandId() != PC_TURN_ON) {
            _Cmd_Param_TurnOn turn;
            turn.iDir = best;
            Orders::SetCommand<PC_TURN_ON>(*m, turn);
        }
        return;
    }
    if (m->GetCurrentCommand()) {
        if (m->GetCommandId() == PC_RUN_TO) {
            auto* run = static_cast<CPlayerCmd_RunTo*>(m->GetCurrentCommand());
            if (Ground(run->GetDestination(), T) > 1000 &&
                (D > kInPosition || !m->m_pPrevAIPool || m->m_pPrevAIPool->GetType() != POOL_MARK))
                run->ModifyDestination(&T);
        } else {
            m->CancelCurrentCommand();
        }
        if (!m->IsCommandFinished())
            return;
    }
    _Cmd_Param_RunTo run;
    run.iRunKind = 1;
    run.iSpeed = D < 7000 ? m->m_nWalkSpeed : m->m_nRunSpeed;
    run.bFaceRun = 1;
    run.vDest = T;
    Orders::SetCommand<PC_RUN_TO>(*m, run);
}

// --- press pool ---

void CPressPool::InitializePool(CTeam* team) {
    CAIPool::InitializePool(team);
    m_capacity = 2;
}

int CPressPool::AddPress(int slot, _PRESS_TYPE type) {
    const int r = CAIPool::Add(slot);
    if (r) {
        m_type[m_count - 1] = type;
        return r;
    }
    for (int i = 0; i < m_count; ++i)
        if (m_members[i] && m_members[i]->GetSlot() == slot)
            m_type[i] = type;
    return r;
}

int CPressPool::Remove(int slot) {
    const int i = CAIPool::Remove(slot);
    if (i < 0)
        return i;
    for (int k = i + 1; k < 2; ++k)
        m_type[k - 1] = m_type[k];
    m_type[1] = PRESS_NONE;
    return i;
}

void CPressPool::Clean() {
    CAIPool::Clean();
    m_type[0] = m_type[1] = PRESS_NONE;
}

int CPressPool::GetPressPlayerID() const {
    for (int i = 0; i < 2 && i < m_count; ++i)
        if (m_type[i] == PRESS_MAIN && m_members[i] && !m_members[i]->GetInput())
            return m_members[i]->GetSlot();
    return -1;
}

int CPressPool::GetAsistPlayerID() const {
    for (int i = 0; i < 2 && i < m_count; ++i)
        if (m_type[i] == PRESS_ASSIST && m_members[i])
            return m_members[i]->GetSlot();
    return -1;
}

void CPressPool::Update() {
    if (m_count == 0 || !m_pTeam)
        return;
    const TeamShareStatus* st = m_pTeam->GetShareStatus();
    const CPlayer* owner = st ? st->ballOwner : nullptr;
    const bool captured = st && st->ball && st->ball->GetCapture();
    if (!owner || captured) {
        while (m_count > 0) {
            CPlayer* p = m_members[m_count - 1];
            if (captured && p->GetCommandId() == PC_PRESS)
                p->CancelCurrentCommand();
            Remove(p->GetSlot());
        }
        return;
    }
    for (int i = 0; i < m_count; ++i)
        UpdateOnePlayer(m_members[i], i);
}

void CPressPool::UpdateOnePlayer(CPlayer* p, int i) {
    const CPlayer* owner = OwnerOf(m_pTeam);
    if (!owner)
        return;
    const int cmd = p->GetCommandId();
    if (cmd != PC_SLIDE_TACKLE && cmd != PC_TACKLE && cmd != PC_PRESS) {
        p->CancelCurrentCommand();
        _Cmd_Param_Press press;
        press.iTargetIndex = owner->GetSlot();
        press.bFlag = m_type[i] != PRESS_MAIN ? 1 : 0;
        press.iPartnerIndex = -1;
        Orders::SetCommand<PC_PRESS>(*p, press);
    }
    if (p->GetCommandId() == PC_PRESS) {
        const int other = 1 - i;
        const int partner = m_type[other] != PRESS_NONE && GetMember(other) ? GetMember(other)->GetSlot() : -1;
        static_cast<CPlayerCmd_Press*>(p->GetCurrentCommand())->SetAssistant(m_type[i] != PRESS_MAIN, partner);
    }
}

// --- go-for-ball pool ---

void CGoForBallPool::InitializePool(CTeam* team) {
    CAIPool::InitializePool(team);
    m_capacity = 1;
    m_human = 0;
}

int CGoForBallPool::Add(int slot) {
    if (!m_pTeam || slot < 0 || slot >= CTeam::kPlayers)
        return 0;
    CPlayer* p = m_pTeam->GetPlayer(slot);
    if (p->GetControl() == CPlayer::kControlOff)
        return 0;
    if (TuningValue(kTeamatesGetBallVar) == 0 && !p->GetInput() && m_pTeam->GetTeamIndex() == 0)
        return 0;
    if (Contains(slot))
        return 0;
    if (m_count > 0)
        Remove(m_members[0]->GetSlot());
    if (!CAIPool::Add(slot))
        return 0;
    m_human = p->GetInput() ? 1 : 0;
    m_kickStarted = 0;
    return 1;
}

int CGoForBallPool::Remove(int slot) {
    for (int i = 0; i < m_count; ++i) {
        CPlayer* p = m_members[i];
        if (!p || p->GetSlot() != slot || p->GetCommandId() != PC_GET_BALL)
            continue;
        p->CancelCurrentCommand();
        if (p->GetStateId() == PS_RUN_TO && p->GetCurrentState())
            p->GetCurrentState()->SetComplete(true);
    }
    return CAIPool::Remove(slot);
}

int CGoForBallPool::GetPlayerID() const { return m_count > 0 && m_members[0] ? m_members[0]->GetSlot() : -1; }

void CGoForBallPool::Update() {
    if (m_count == 0 || !m_pTeam)
        return;
    CPlayer* m = m_members[0];
    const TeamShareStatus* st = m_pTeam->GetShareStatus();
    const CFootBall* ball = st ? st->ball : nullptr;
    const M3DXVector3 B = ball ? ball->GetPosition() : M3DXVector3{0, 0, 0};
    if (!st || st->ballOwner || !CTeam::IsInPlayfield(B.x, B.z) || m->GetControl() == CPlayer::kControlOff) {
        Remove(m->GetSlot());
        return;
    }
    if (!m_human) {
        // A player knocked off the ball or falling gets up before he chases it.
        if (m->GetCommandId() == PC_LOSE_BALL_INERTIA || m->GetCommandId() == PC_FOUL)
            return;
        m->SetBallReceiver();
        if (m->GetCommandId() != PC_GET_BALL) {
            m->CancelCurrentCommand();
            m->SetCommand(PC_GET_BALL, nullptr);
        }
        if (m_pTeam->GetMyTeamInputCount() < 1)
            DoDirect();
        return;
    }
    const CPlayer* expected = st->expectedReceiver[m_pTeam->GetTeamIndex() & 1];
    if (expected && expected->GetCommandId() == PC_GET_BALL)
        return;
    if (m->m_nDistToBall < 600)
        return;
    if (m->GetInput()) {
        m->SetBallReceiver();
        return;
    }
    if (m->GetCommandId() == PC_GET_BALL)
        return;
    m->ClearBallReceivers();
    Remove(m->GetSlot());
}

void CGoForBallPool::DoDirect() {
    if (m_kickStarted || m_count == 0)
        return;
    auto* dribble = static_cast<CDribblePool*>(m_pTeam->GetPool(POOL_DRIBBLE));
    if (!dribble)
        return;
    CPlayer* m = m_members[0];
    dribble->SetKeepKind(false);
    dribble->Decide(m, 1);
    m_kickStarted = dribble->DoDecide(m) ? 1 : 0;
}
