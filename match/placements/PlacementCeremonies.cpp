// The placements of slots 13 and 17: the card scene (players turn to the referee, the booked player loses
// form, the scene ends after 180 frames) and the walk-off to the tunnel at half and full time.
#include "match/placements/StoppagePlacements.h"

#include "match/Device.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"
#include "match/officials/Referee.h"
#include "match/officials/RefereeActs.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

namespace {

constexpr int kRefereeZ = -50000;
constexpr int kTunnelRow = 11;
// A full turn is 65536 here, so the arc begins at 54613, about 300 degrees.
constexpr int kArcStart = 0xD555;
constexpr int kSideStep = 4096;
constexpr int kStand = 14;

} // namespace

// ---- the card scene ----

void CPlacementCard::OnInitializeAction() {
    TeamShareStatus* st = Status();
    if (!st)
        return;
    CTeam& t = *m_pTeam;
    InitializePositionGrid();
    t.MarkPositionGrid(t.PosToGrid(st->argA), t.PosToGrid(st->argB), 3, t.GetTeamIndex() + 1);
    // The scene's members: the fouled side's keeper and the offending side's booked player.
    Clean();
    const bool fouled = IsRestartTeam();
    if (fouled) {
        if (t.GetPlayer(0)->GetControl() != CPlayer::kControlOff)
            Add(0);
        return;
    }
    // An index outside the team's slots leaves the pool empty, and Update then returns at once for
    // this side.
    const int booked = t.m_cardField;
    if (booked < 0 || booked >= CTeam::kPlayers)
        return;
    CPlayer* p = t.GetPlayer(booked);
    // Form stops at zero. The loss and the statistics call below apply even to a player whose
    // control is off; only joining the scene requires him to be available.
    if (p->m_pMatchStat && p->m_pMatchStat->form > 0)
        --p->m_pMatchStat->form;
    p->ApplyPlayerStatistics();
    if (p->GetControl() != CPlayer::kControlOff)
        Add(booked);
}

void CPlacementCard::Update() {
    if (m_count == 0)
        return;
    const TeamShareStatus* st = Status();
    CTeamManager* tm = Manager();
    if (!st || !tm)
        return;
    if (st->matchState != MS_CARD) {
        Clean();
        return;
    }
    // The reaction placement's LastStage sets state 2 for a card, so the turning and the timer
    // wait until that reaction has ended.
    if (st->placementState != 2)
        return;
    CTeam& t = *m_pTeam;
    CReferee& chief = tm->GetReferee(0);
    const M3DXVector3 r = chief.GetPosition();
    const bool offending = !IsRestartTeam();
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        CPlayer* p = t.GetPlayer(s);
        if (p->GetControl() != CPlayer::kControlCpu || (offending && s == t.m_cardField) || p == st->fouled)
            continue;
        const int dir = CVectorHelper::DirFromDegree(CVectorHelper::DegreeFromCoordinate(r.x - p->m_vPos.x, r.z - p->m_vPos.z));
        // The order is repeated unless the player both faces the referee and is already on a turn
        // command, which keeps a running turn from being restarted every tick.
        if (p->m_nDir == dir && p->GetCommandId() == PC_TURN_ON)
            continue;
        _Cmd_Param_TurnOn c{dir};
        Orders::SetCommand<PC_TURN_ON>(*p, c);
    }
    m_fActionTimer += getTimeBasedInc(FrameMs());
    // The referee's state is completed before he is moved. Only his z changes; x and y come from
    // the copy read at the start of this tick.
    if (m_fActionTimer > kSceneFrames) {
        if (CRefereeState* state = chief.CurrentState())
            state->SetComplete(true);
        chief.SetPosition(M3DXVector3(r.x, r.y, kRefereeZ));
        SetPlacementState(1);
    }
}

// ---- the walk-off ----

M3DXVector3 CPlacementHalfTime::WalkOffPoint(const CTeam& t) {
    // Both coordinates are drawn at random within their grid cells, so each call gives another
    // point and the players do not all walk to one spot.
    return M3DXVector3(t.GridToPosRandom(0), 0, -t.GridToPosRandom(t.GetAttackDirection() ? kTunnelRow : -kTunnelRow));
}

void CPlacementHalfTime::OnInitializeAction() {
    const TeamShareStatus* st = Status();
    if (!st)
        return;
    CTeam& t = *m_pTeam;
    const bool shootOut = st->period == 5;
    M3DXVector3 v(0, 0, 0);
    for (int i = 0; i < CTeam::kPlayers; ++i) {
        CPlayer* p = t.GetPlayer(i);
        if (shootOut) {
            // Slots are 1/44 of a turn apart, and the side with the attack direction set starts
            // ten steps further on. Its slot 0 has k = 10: 14894 + 54613 = 69507, which wraps to
            // 3971.
            const int k = i + (t.GetAttackDirection() ? 10 : 0);
            const int a = static_cast<int>(((static_cast<int64_t>(k) * 65536) / 44 + kArcStart) % 65536);
            const int r = Math::Random(10, 30);
            const M3DXVector3 at(r * FX_SinIdx(a), 0, r * FX_CosIdx(a));
            p->SetPosition(&at);
        }
        // This relies on slot 9 having been handled in the previous pass, which placed him and
        // filled v. The order of the loop therefore matters.
        if (i == 10) {
            const M3DXVector3 at = t.GetPlayer(9)->m_vPos + v;
            p->SetPosition(&at);
        }
        const M3DXVector3 point = WalkOffPoint(t);
        _Cmd_Param_Emotion e{kStand, 0, point};
        Orders::SetCommand<PC_EMOTION>(*p, e);
        if (i == 9) {
            // Slot 10 starts his walk one step to the side of slot 9's path.
            M3DXVector3 d = point - p->m_vPos;
            d.y = 0;
            // A player already standing on his point would give a zero vector, which has no
            // direction to normalize.
            if (d.x == 0 && d.z == 0)
                d.x = 1;
            d.Normalize();
            // Swapping the components and negating one turns the path a quarter turn: a walk along
            // +z gives a side step along +x.
            v = M3DXVector3(d.z, 0, -d.x);
            v = CVectorHelper::Vec3FromCoordinateAndLen(kSideStep, v.x, v.z);
        }
    }
}

void CPlacementHalfTime::Update() {
    const TeamShareStatus* st = Status();
    if (m_count > 0 && st && st->matchState != MS_PERIODEND)
        Clean();
}

void CPlacementHalfTime::Skip() { SetPlacementState(5); }
