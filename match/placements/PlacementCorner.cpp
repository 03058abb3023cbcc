// The placement of slot 11: the corner's taker in the arc, the short-corner partner, the attackers'
// spots and late runs, the defenders on the attackers' spots, and the computer's corner.
#include "match/placements/StoppagePlacements.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/BallTuning.h"
#include "match/Device.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"
#include "match/officials/Referee.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

namespace {

constexpr int kCornerKeeperX = 135168;
constexpr int kCornerGoalLine = 135168;
constexpr int kCornerTouchLine = 86016;
constexpr int kBlockerPointX = 103936;
constexpr int kBlockerDistance = 22400;
// Lengths here are 2560 units to a metre, the factor DoDecision uses: 5120 is 2 m, and the
// blocker's 22400 is 8.75 m.
constexpr int kTakerOutside = 5120;
constexpr int kFarPostZ = 8000;
constexpr int kFarPostX = 1000;
constexpr int kHoldingBack = 24576;
constexpr int kShortPassNear = 16384;
constexpr int kShortPassFar = 92160;
constexpr int kCrossAhead = 4000;
constexpr int kCrossAheadLimit = 120064;
constexpr int kNarrowWindow = 1200;

_CPUDecision RealDecision(CPlacementCornerKick& c) { return c.DoDecision(); }

} // namespace

// One pointer serves both sides' pools, which is why Clean compares it with its own taker before
// clearing it.
CPlayer* CPlacementCornerKick::s_pKickPlayer = nullptr;
// While this is null, PlayComputerCorner uses RealDecision; setting it replaces the choice of pass
// without touching the kick orders.
CPlacementCornerKick::Decider CPlacementCornerKick::s_decider = nullptr;

// A break anywhere in the chain from status to multiplayer service counts as no multiplayer.
bool StoppagePlacements::Multiplayer(const CTeam& t) {
    const TeamShareStatus* st = t.GetShareStatus();
    const CTeamManager* tm = st ? st->owner : nullptr;
    const IMatchMultiplayer* mp = tm && tm->m_pAIManager ? tm->m_pAIManager->Services().multiplayer : nullptr;
    return mp && mp->Exists();
}

// The signs of x and z pick the corner, and the offset pulls the spot in from both lines. Zero
// counts as the negative side.
M3DXVector3 CPlacementCornerKick::ArcSpot(int x, int z) {
    return M3DXVector3(x > 0 ? kCornerGoalLine - kArcOffset : kArcOffset - kCornerGoalLine, 0,
                       z > 0 ? kCornerTouchLine - kArcOffset : kArcOffset - kCornerTouchLine);
}

// The shared pointer has to be compared before m_pKicker is cleared, or this side could no longer
// tell that the taker was its own.
void CPlacementCornerKick::Clean() {
    CAIPool::Clean();
    // Only this side's own taker is forgotten (its kicking flag may be the last corner's).
    if (m_pKicker && s_pKickPlayer == m_pKicker)
        s_pKickPlayer = nullptr;
    m_pKicker = nullptr;
    m_pPartner = nullptr;
}

// Both sides' pools ask this, so the defending pool also gets the attackers' team; without a
// restart team it falls back on its own.
CTeam* CPlacementCornerKick::KickingTeam() const {
    const TeamShareStatus* st = Status();
    return st && st->stateTeam ? st->stateTeam : m_pTeam;
}

void CPlacementCornerKick::OnInitializeAction() {
    TeamShareStatus* st = Status();
    if (!st)
        return;
    m_bKickingTeam = IsRestartTeam() ? 1 : 0;
    // Members 0 and 1 have different jobs on each side: taker and short partner when kicking,
    // blocker and far-post man when defending.
    m_pKicker = GetMember(0);
    m_pPartner = GetMember(1);
    if (m_bKickingTeam) {
        s_pKickPlayer = m_pKicker;
        m_pTeam->m_possessionState = 1;
        if (st->ballOwner && st->ballOwner->GetTeam() != m_pTeam)
            st->ballOwner->LoseBall();
        // The ball is put down before the partner's cell is worked out and before SetPosition,
        // since both read its position.
        if (CFootBall* ball = Ball())
            ball->PutDownFootball(st->argA, st->argB);
    } else {
        m_pTeam->m_possessionState = -1;
    }
    // The partner's cell: three back toward the halfway line and three in toward the middle.
    const CTeam& k = *KickingTeam();
    const int bx = Ball() ? Ball()->GetPosition().x : st->argA;
    const int bz = Ball() ? Ball()->GetPosition().z : st->argB;
    const int row = k.PosToGrid(bz);
    // A ball in column 15, row 6 gives the partner column 12, row 3; in row -6 he gets row -3.
    // SetPosition needs both values, so they are set first.
    m_nPartnerCol = k.PosToGrid(bx) - 3;
    m_nPartnerRow = row + (row <= 0 ? 3 : -3);
    SetPosition();
    if (!m_bKickingTeam) {
        // Marking reads the taker and partner of both pools, so it is started from team 1's
        // initialization whichever side defends. This relies on team 0's pool having been filled
        // before.
        if (m_pTeam->GetTeamIndex() == 1)
            SetMark();
        return;
    }
    // With no member 0, the player nearest to slot 10 takes the corner, and the shared pointer has
    // to follow him.
    if (!m_pKicker) {
        m_pKicker = m_pTeam->GetPlayerNear(10);
        s_pKickPlayer = m_pKicker;
    }
    m_pKicker->TakeBall(false);
    const CDevice* device = m_pTeam->GetDevice();
    if (!device || device->GetCareerStatus() == 0)
        SetPlayerInputHandle(m_pKicker);
    const M3DXVector3 spot = ArcSpot(st->argA, st->argB);
    _State_Param_Placement r{spot, 1};
    Orders::SetCommand<PC_PLACEMENT>(*m_pKicker, r);
    m_nCutSceneCount = 100;
    if (!StoppagePlacements::Multiplayer(*m_pTeam))
        m_pKicker->SetInputHandle(nullptr);
    const CFootBall* ball = Ball();
    const M3DXVector3 b = ball ? ball->GetPosition() : spot;
    const int a = CVectorHelper::DegreeFromCoordinate(b.x - m_pKicker->m_vPos.x, b.z - m_pKicker->m_vPos.z);
    // The direction to the ball is copied from m_nDir after the rotation, so that Update, which
    // compares the two while the taker waits, finds them equal.
    m_pKicker->SetRotation(a);
    m_pKicker->m_nAngleToBall = a;
    m_pKicker->m_nDirToBall = m_pKicker->m_nDir;
    if (CTeamManager* tm = Manager())
        m_vAssistantPos = tm->GetReferee(b.x <= 0 ? 1 : 2).GetPosition();
    // Here team 1 is the kicking side, so the marking is run on the opponent's pool, which holds
    // the defenders.
    if (m_pTeam->GetTeamIndex() == 1)
        if (CTeam* op = m_pTeam->GetOpponent())
            static_cast<CPlacementCornerKick*>(op->GetPool(POOL_CORNER_KICK))->SetMark();
}

// The first slot with role 5 wins at once; otherwise the last slot with role 8 is taken, so roles
// 8 in slots 6 and 7 give 7. The result is -1 when neither exists. Taker and partner are read from
// the kicking side's own pool because the defending pool may be the caller.
int CPlacementCornerKick::HoldingMidfielder(const CTeam& k) const {
    const CPlacementCornerKick* own = static_cast<const CPlacementCornerKick*>(const_cast<CTeam&>(k).GetPool(POOL_CORNER_KICK));
    const CPlayer* taker = own->m_pKicker;
    const CPlayer* partner = own->m_pPartner;
    int role8 = -1;
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        const CPlayer* p = k.GetPlayer(s);
        if (p == taker || p == partner)
            continue;
        if (k.SlotFormation(s).role == 5)
            return s;
        if (k.SlotFormation(s).role == 8)
            role8 = s;
    }
    return role8;
}

// Works on the kicking side from either pool, which lets defenders be placed on attackers' spots.
// Without random the answer is the bare cell and can be repeated; with random each call scatters
// it, as LateRuns needs for fresh destinations.
M3DXVector3 CPlacementCornerKick::GetAttackerPosition(int slot, bool random) const {
    const CTeam& k = *KickingTeam();
    const CPlayer* p = k.GetPlayer(slot);
    const CPlacementCornerKick* own = static_cast<const CPlacementCornerKick*>(const_cast<CTeam&>(k).GetPool(POOL_CORNER_KICK));
    if (p == own->m_pKicker)
        return p->m_vPos;
    if (p == own->m_pPartner)
        return M3DXVector3(k.GridToPos(own->m_nPartnerCol), 0, k.GridToPos(own->m_nPartnerRow));
    const STeamSlotFormation& f = k.SlotFormation(slot);
    const int fcol = f.record[0], frow = f.record[1];
    // A formation row of zero counts as the negative side, so those players share a side with the
    // negative rows. Only slots 9 and 10 keep row zero as it is.
    const int sign = frow <= 0 ? -1 : 1;
    int col = fcol, row = frow, spread = 1;
    // Formation row 2 puts slot 9 in column 14, row 1, while slot 6 with the same row goes to
    // column 10, row 2. The spread chosen here controls the scatter in x below.
    if (slot == 9 || slot == 10) {
        col = 14;
        row = frow == 0 ? 0 : sign;
        spread = 2;
    } else if (slot >= 5 && slot <= 8) {
        col = 10;
        row = 2 * sign;
    } else if (slot == 2 || slot == 3) {
        col = 14;
        row = 2 * sign;
        spread = 2;
    } else if (slot == 1 || slot == 4) {
        col = 0;
        row = 3 * sign;
        spread = 0;
    }
    M3DXVector3 at(k.GridToPos(col), 0, k.GridToPos(row));
    // Spread 2 scatters x both ways by up to 8000, spread 1 shifts it by a drawn amount passed
    // through ConvertPos, and spread 0 leaves it alone. The z scatter applies to all three.
    if (random) {
        if (spread == 2)
            at.x += Math::Random(-8000, 8000);
        else if (spread == 1)
            at.x += k.ConvertPos(Math::Random(8000));
        at.z += Math::Random(-5000, 5000);
        const int holding = HoldingMidfielder(k);
        // Any player of role 5 is held back, not only the one slot returned above, so two such
        // players both stay 9.6 m deeper.
        bool isHolding = slot == holding;
        if (!isHolding && f.role == 5)
            isHolding = true;
        if (isHolding && p != own->m_pPartner)
            at.x -= k.ConvertPos(kHoldingBack);
    }
    return at;
}

// Places each available player of this side. The branch order decides: keeper first, then members
// 0 and 1 by their job, then the rest. SetMark may afterwards move the remaining defenders.
void CPlacementCornerKick::SetPosition() {
    CTeam& t = *m_pTeam;
    const TeamShareStatus* st = Status();
    const CFootBall* ball = Ball();
    const M3DXVector3 b = ball ? ball->GetPosition() : M3DXVector3(st->argA, 0, st->argB);
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        CPlayer* p = t.GetPlayer(s);
        if (p->GetControl() == CPlayer::kControlOff)
            continue;
        ResetPlayer(p);
        M3DXVector3 at;
        if (s == 0) {
            at = M3DXVector3(t.GetAttackDirection() ? -kCornerKeeperX : kCornerKeeperX, 0, 0);
        } else if (p == m_pKicker && !m_bKickingTeam) {
            // The blocker stands 22400 units from the ball on the line to a point in the middle of
            // the pitch in front of that goal. For a ball at (135168, 86016) the offset is about
            // (-7645, -21055), which puts him near (127523, 64961).
            const int X = b.x >= 0 ? kBlockerPointX : -kBlockerPointX;
            const M3DXVector3 v = CVectorHelper::Vec3FromCoordinateAndLen(kBlockerDistance, X - b.x, -b.z);
            at = M3DXVector3(b.x + v.x, 0, b.z + v.z);
        } else if (p == m_pKicker) {
            const bool negative = b.z < 0;
            // The taker starts beyond the ball, away from the pitch: z 86016 becomes 91136. His
            // placement command then takes him to the arc.
            at = M3DXVector3(b.x, 0, b.z + (negative ? -kTakerOutside : kTakerOutside));
            p->SetRotation(CVectorHelper::DegreeFromDir(negative ? 8 : 0));
            s_pKickPlayer = p;
        } else if (p == m_pPartner && !m_bKickingTeam) {
            // He stands across the middle from the ball and 1000 units off its x, on the side his
            // team attacks: a ball at z 86016 gives him z -8000.
            at = M3DXVector3(b.x + (t.GetAttackDirection() ? kFarPostX : -kFarPostX), 0, b.z <= 0 ? kFarPostZ : -kFarPostZ);
        } else if (p == m_pPartner) {
            at = M3DXVector3(t.GridToPosRandom(m_nPartnerCol), 0, t.GridToPosRandom(m_nPartnerRow));
            p->SetRotation(CVectorHelper::DegreeFromDir(m_nPartnerRow <= 3 ? 2 : 6));
        } else {
            // Defenders get the unscattered spot of the attacker with the same slot number, as a
            // starting place until SetMark pairs them.
            at = GetAttackerPosition(s, m_bKickingTeam != 0);
        }
        at.y = 0;
        p->SetPosition(&at);
    }
}

// Pairs free defenders counted upward with free attackers counted downward. With eleven a side,
// blocker 9, far-post man 10, taker 7 and partner 8, defender 1 stands on attacker 10's spot, 2 on
// 9's and 3 on 6's.
void CPlacementCornerKick::SetMark() {
    if (!m_pKicker || !m_pPartner || !IsNormalMatch())
        return;
    CTeam& d = *m_pTeam;
    CTeam* k = d.GetOpponent();
    if (!k)
        return;
    const auto* kp = static_cast<const CPlacementCornerKick*>(k->GetPool(POOL_CORNER_KICK));
    int markers[CTeam::kPlayers], targets[CTeam::kPlayers];
    int nm = 0, nt = 0;
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        const CPlayer* p = d.GetPlayer(s);
        if (p != m_pKicker && p != m_pPartner && p->GetControl() != CPlayer::kControlOff)
            markers[nm++] = s;
    }
    for (int s = CTeam::kPlayers - 1; s >= 1; --s) {
        const CPlayer* p = k->GetPlayer(s);
        if (p != kp->m_pKicker && p != kp->m_pPartner && p->GetControl() != CPlayer::kControlOff)
            targets[nt++] = s;
    }
    // Pairing stops at the shorter list, so surplus defenders keep the places SetPosition gave
    // them.
    const int n = nm < nt ? nm : nt;
    for (int i = 0; i < n; ++i) {
        const M3DXVector3 at = kp->GetAttackerPosition(targets[i], false);
        d.GetPlayer(markers[i])->SetPosition(&at);
    }
}

void CPlacementCornerKick::Update() {
    if (m_count == 0)
        return;
    const TeamShareStatus* st = Status();
    if (!st)
        return;
    if (st->matchState != MS_CORNER) {
        // Once play resumes the pool lives on only while the delivery is in flight: it ends when
        // the other side owns the ball, when play stops, or when the ball arrives or is no longer
        // a pass or cross.
        if (st->ballOwner && st->ballOwner->GetTeam() != KickingTeam()) {
            Clean();
            return;
        }
        const CFootBall* ball = Ball();
        if (st->matchState != MS_PLAY || !ball) {
            Clean();
            return;
        }
        const int bs = ball->GetBallState();
        if ((bs != FBS_PASS && bs != FBS_LONGPASS && bs != FBS_CROSS) || ball->IsBallArriveTarget())
            Clean();
        return;
    }
    if (st->placementState == 3 || st->placementState == 5) {
        for (int i = 0; i < m_count; ++i) {
            CPlayer* p = m_members[i];
            // Only waiting players are turned straight to the ball, because a moving player's
            // direction belongs to his movement.
            if (p->GetStateId() == PS_WAIT && p->m_nDir != p->m_nDirToBall) {
                p->m_nFacing = static_cast<uint16_t>(p->m_nAngleToBall);
                p->m_nDir = p->m_nDirToBall;
            }
        }
        if (m_bKickingTeam)
            LateRuns();
    }
    if (st->placementState == 5 && m_bKickingTeam && st->ballOwner)
        PlayComputerCorner();
}

void CPlacementCornerKick::LateRuns() {
    for (int i = 0; i < m_count; ++i) {
        CPlayer* p = m_members[i];
        if (p == m_pKicker || p->GetStateId() != PS_WAIT || !p->GetCurrentState() || !p->GetCurrentState()->IsComplete())
            continue;
        // Roughly one draw in ten starts a run, so the attackers leave their spots at different
        // moments.
        if (Math::Random(100) <= 90)
            continue;
        const int speed = Math::Random(0, 1) == 1 ? p->m_nWalkSpeed : p->m_nRunSpeed;
        _Cmd_Param_RunTo r{1, speed, 0, GetAttackerPosition(p->GetSlot(), true)};
        Orders::SetCommand<PC_RUN_TO>(*p, r);
    }
}

void CPlacementCornerKick::PlayComputerCorner() {
    if (!m_pKicker || (m_pKicker->GetControl() != CPlayer::kControlCpu && !StoppagePlacements::Multiplayer(*m_pTeam)))
        return;
    // A kick already ordered changes the command, so this test keeps the next tick from deciding
    // and ordering again.
    const int cmd = m_pKicker->GetCommandId();
    if (cmd != PC_WAIT && cmd != PC_PLACEMENT)
        return;
    ++m_nDecisions;
    const _CPUDecision d = (s_decider ? s_decider : RealDecision)(*this);
    // A through pass is not played: the taker decides again next tick, drawing afresh.
    const bool undecided = d.kind != CPU_DECIDE_SHORT_PASS && d.kind != CPU_DECIDE_CROSS;
    if (d.score >= 1 && d.target && undecided)
        return;
    // No usable candidate means a long pass to the player nearest to slot 10, so the corner is
    // still taken.
    if (d.score < 1 || !d.target) {
        CPlayer* r = m_pTeam->GetPlayerNear(10);
        _Cmd_Param_Kick k{r, r->m_vPos};
        Orders::SetCommand<PC_LONG_PASS>(*m_pKicker, k);
        return;
    }
    _Cmd_Param_Kick k{d.target, d.point};
    if (d.kind == CPU_DECIDE_SHORT_PASS)
        Orders::SetCommand<PC_SHORT_PASS>(*m_pKicker, k);
    else
        Orders::SetCommand<PC_LONG_PASS>(*m_pKicker, k);
}

// Gives each teammate one weighted random choice among through pass, short pass and cross, then
// picks one teammate. Entry 0 belongs to the keeper's slot, which is not scored, and so serves as
// the "no decision" answer with score 0.
_CPUDecision CPlacementCornerKick::DoDecision() {
    CTeam& t = *m_pTeam;
    auto* dribble = static_cast<CDribblePool*>(t.GetPool(POOL_DRIBBLE));
    for (_CPUDecision& c : m_cand)
        c.Clear();
    m_cand[0].kind = 0;
    m_cand[0].score = 0;
    if (!dribble)
        return m_cand[0];
    const int dmin = BallVar::V(BallVar::SH_DMIN_METER) * 2560;
    const int dmax = BallVar::V(BallVar::SH_DMAX_METER) * 2560;
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        CPlayer* p = t.GetPlayer(s);
        _CPUDecision& c = m_cand[s];
        c.score = 0;
        if (p == m_pKicker || p->GetControl() == CPlayer::kControlOff)
            continue;
        int lo = 0, hi = 0;
        dribble->CheckShootAngle(p, &lo, &hi);
        // Integer division drops any teammate whose shooting window is under 1200: 1199 gives 0
        // and 1200 gives 1.
        if ((hi - lo) / kNarrowWindow == 0)
            continue;
        const int pressure = dribble->GetOpPlayerAroundMe(p, 0);
        const int d = p->m_nDistToBall;
        int through = 0, shortScore = 0, cross = 0;
        M3DXVector3 throughAt = p->m_vPos;
        if (d > kShortPassNear && d < kShortPassFar) {
            through = dribble->GetThroughPassScore(p, &throughAt);
            shortScore = dribble->GetShortPassScore(p, pressure);
        }
        M3DXVector3 crossAt = p->m_vPos;
        // A cross must also go further than 45 percent of the maximum: with 40 m, or 102400 units,
        // that is beyond 46080, or 18 m. The products are widened to 64 bits so they cannot
        // overflow.
        if (d > dmin && d < dmax && static_cast<int64_t>(d) * 100 > static_cast<int64_t>(dmax) * 45 &&
            p->IsInForbiddenZone(0)) {
            cross = dribble->GetLongPassScore(p, pressure) * 8;
            // The cross is aimed ahead of the runner only while he is far enough from the goal
            // line: from just under 120064 the lead reaches 124064 at most, still short of 135168.
            if ((crossAt.x < 0 ? -crossAt.x : crossAt.x) < kCrossAheadLimit)
                crossAt.x += t.ConvertPos(kCrossAhead);
        }
        // Raising each weight to at least 1 keeps every kind possible and the sum for the draw at
        // 3 or more.
        through = through < 1 ? 1 : through;
        shortScore = shortScore < 1 ? 1 : shortScore;
        cross = cross < 1 ? 1 : cross;
        // The draw falls into consecutive bands. With weights 1, 30 and 240, a draw of 0 is the
        // through pass, 1 to 30 the short pass, and anything higher the cross.
        int r = Math::Random(through + shortScore + cross);
        c.target = p;
        if (r < through) {
            c.kind = CPU_DECIDE_THROUGH_PASS;
            c.score = through;
            c.point = throughAt;
        } else if ((r -= through) < shortScore) {
            c.kind = CPU_DECIDE_SHORT_PASS;
            c.score = shortScore;
            c.point = p->m_vPos;
        } else {
            c.kind = CPU_DECIDE_CROSS;
            c.score = cross;
            c.point = crossAt;
        }
    }
    const int chosen = CDribblePool::SelectOneDecision(m_cand, CTeam::kPlayers, 0, 1);
    return chosen >= 1 ? m_cand[chosen] : m_cand[0];
}
