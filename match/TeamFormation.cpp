// CTeam's default positions (the formation placed for the ball every tick), its offside line, the
// defence's offside trap and the crowding test ahead of a player. Used by the team manager's tick, the
// team AI cycle and the pools.
#include "match/Team.h"

#include "match/Ball.h"
#include "match/Device.h"
#include "match/FormationPool.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"

#include "engine/math/AngleTest.h"
#include "engine/math/VectorHelper.h"

namespace {

// Lengthwise positions run from -135168 to 135168 with halfway at 0. ConvertPos turns a pitch x
// into a team's attacking frame, where larger means nearer the opposing goal, and the same call
// turns a result back.
constexpr int kPitchEdge = 135168;
constexpr int kFormationGoalLine = 135167;
constexpr int kDeepBall = -86015;
constexpr int kDeepLine = -106496;
constexpr int kLineBehindBall = 20480;
constexpr int kPathLookAhead = 10;
constexpr int kLastPathSample = 299;
constexpr int kLastLookAheadStart = 290;
constexpr int kDefenceLineOffset = 608;
constexpr int kTrapReach = 16384;
constexpr int kTrapClose = 8192;
constexpr int kTrapStepUp = 4096;

bool FormationAvailable(const CPlayer& p) { return p.GetControl() != CPlayer::kControlOff; }

} // namespace

// The line is the furthest opposing outfield player or the ball, whichever is further up, and
// never below 0, so it cannot lie in the team's own half. With opponents at 60000 and 90000 and
// the ball at 100000 it is 100000. Slot 0 and anyone past the goal line do not count.
void CTeam::ComputeOffsidePos() {
    int m = 0;
    if (m_pOpponent)
        for (int s = 1; s < kPlayers; ++s) {
            const CPlayer& o = m_pOpponent->m_players[s];
            if (!FormationAvailable(o))
                continue;
            const int v = ConvertPos(o.m_vPos.x);
            if (v <= kFormationGoalLine && v > m)
                m = v;
        }
    if (const CFootBall* ball = m_pStatus ? m_pStatus->ball : nullptr) {
        const int b = ConvertPos(ball->GetPosition().x);
        if (b > m)
            m = b;
    }
    // In training the line goes to the pitch edge, so the opponents' positions have no say in it.
    const CDevice* device = GetDevice();
    m_offsideLine = ConvertPos(device && device->GetAIType() == AI_TRAINING ? kPitchEdge : m);
}

void CTeam::SetDefaultPosition(int x, int z) {
    const CAIData* data = GetAIData();
    CFormationPool* pool = GetFormationPool();
    if (!data || !pool)
        return;
    // Counting down leaves the lowest index whose grid line the position is short of, or 4 when it
    // is short of none.
    int col = 4, row = 4;
    for (int i = 3; i >= 0; --i) {
        if (ConvertPos(x) < data->GetColumnGridLine(i))
            col = i;
        if (ConvertPos(z) < data->GetRowGridLine(i))
            row = i;
    }
    const int situation = m_possessionState == -1 ? 1 : 0;
    for (int s = 1; s < kPlayers; ++s)
        m_formation[s].swapSlot = situation ? 0 : m_players[s].GetPlayerTactic(11);

    if (GetMatchState() != MS_PLAY) {
        // Each situation has 25 ball areas: column 2, row 3 and situation 1 give 2 + 15 + 25 = 42.
        const int block = col + 5 * row + 25 * situation;
        for (int s = 1; s < kPlayers; ++s) {
            const _TeamFormation_PlayerInfo& e = data->Situation(m_formationId, block, s);
            STeamSlotFormation& f = m_formation[s];
            // A mentality of 2 is neutral; 3 moves the place one cell along gx. Only the grid cell
            // is set in this branch, not targetX and targetZ.
            m_cell[s].targetGx = static_cast<int8_t>(e.gx + GetTeamMentality() - 2 + f.strategyOffset[0] / 2);
            m_cell[s].targetGz = static_cast<int8_t>(e.gz + f.strategyOffset[1] / 2);
            f.record[2] = e.back;
            f.record[3] = e.forward;
            f.record[4] = e.left;
            f.record[5] = e.right;
        }
        return;
    }

    const CFootBall* ball = m_pStatus ? m_pStatus->ball : nullptr;
    const CPlayer* capture = ball ? ball->GetCapture() : nullptr;
    // With no ball, or while slot 0 holds it, the formation is laid out around the origin.
    const M3DXVector3 B = !ball || (capture && capture->m_nSlot == 0) ? M3DXVector3{0, 0, 0} : ball->GetPosition();
    M3DXVector3 K = B;
    M3DXVector3 P = B;
    if (ball) {
        int frame = 0;
        ball->GetBallTargetPosition(&K, &frame);
        if (const CPlayer* owner = m_pStatus->ballOwner) {
            const M3DXVector3& v = owner->GetVelocity();
            P = M3DXVector3{B.x + kPathLookAhead * v.x, B.y + kPathLookAhead * v.y, B.z + kPathLookAhead * v.z};
        } else if (ball->GetBallState() != 0 && ball->GetFrameCount() > 0) {
            // A ball at rest has no path: the look-ahead stays at the ball.
            const int cur = ball->GetCurFrame();
            // The last path sample is 299, so from frame 290 on the look-ahead is held there
            // instead of reading past the end.
            P = ball->GetFrame(cur >= kLastLookAheadStart ? kLastPathSample : cur + kPathLookAhead);
        }
    }
    // The further of the look-ahead and the ball's target is the candidate. It is kept only if it
    // lies up the pitch in possession, or back towards the own goal when the opponents have the
    // ball; otherwise the formation stays with the ball.
    M3DXVector3 R = CVectorHelper::GroundDist2(P, B) > CVectorHelper::GroundDist2(K, B) ? P : K;
    const bool ahead = ConvertPos(R.x) > ConvertPos(B.x);
    const bool behind = ConvertPos(R.x) < ConvertPos(B.x);
    if (!((ahead && m_possessionState == 1) || (behind && m_possessionState == -1)))
        R = B;
    R.x = R.x < -kPitchEdge ? -kPitchEdge : R.x > kPitchEdge ? kPitchEdge : R.x;
    R.z = B.z;
    pool->SetReference(R);
    // The shift must be zero before the first loop, or the previous tick's shift would be counted
    // in the deepest place.
    pool->SetFormationShift(0);

    // Each place is worked out once before the formation shift; the shift that brings the deepest up to
    // the defensive line is then added to all.
    const CFormationPool::SReference ref = pool->ReferenceFor(R);
    const _TeamFormation_PlayerInfo* record[kPlayers] = {};
    const CPlayer* who[kPlayers] = {};
    int unshiftedX[kPlayers] = {};
    int placedZ[kPlayers] = {};
    // The start value lies off the pitch and doubles as the mark that no player was available.
    int deepest = kPitchEdge * 2;
    for (int s = 1; s < kPlayers; ++s) {
        if (!FormationAvailable(m_players[s]))
            continue;
        CPlayer* stand = nullptr;
        record[s] = &pool->RecordFor(&m_players[s], ref, &stand);
        who[s] = stand;
        unshiftedX[s] = pool->PlaceUnshifted(stand, &placedZ[s], *record[s], ref);
        const int px = pool->ShiftedX(stand, unshiftedX[s]);
        if (ConvertPos(px) < deepest)
            deepest = ConvertPos(px);
    }
    const int L = ConvertPos(GridToPos(data->Value(kDefenceLineOffset + GetTeamTactic(12))));
    const int b = ConvertPos(B.x);
    // The line stays 20480 behind the ball but no higher than the tactic's L: with L at -40000, a
    // ball at 0 gives -40000 and one at -50000 gives -70480. Below -86015 it waits at -106496
    // until the ball passes it, then goes back with the ball.
    const int F = b < kDeepBall ? std::min(b, kDeepLine) : std::min(b - kLineBehindBall, L);
    // The block is only ever pushed up: deepest -60000 and F -40000 give a shift of 20000,
    // converted back to pitch direction.
    if (deepest < F && deepest != kPitchEdge * 2)
        pool->SetFormationShift(ConvertPos(F - deepest));

    for (int s = 1; s < kPlayers; ++s) {
        if (!record[s])
            continue;
        const int px = pool->ShiftedX(who[s], unshiftedX[s]);
        const int pz = placedZ[s];
        const _TeamFormation_PlayerInfo& e = *record[s];
        STeamSlotCell& cell = m_cell[s];
        cell.targetX = px;
        cell.targetZ = pz;
        cell.targetGx = static_cast<int8_t>(PosToGrid(px));
        cell.targetGz = static_cast<int8_t>(PosToGrid(pz));
        STeamSlotFormation& f = m_formation[s];
        f.record[2] = e.back;
        f.record[3] = e.forward;
        f.record[4] = e.left;
        f.record[5] = e.right;
    }
}

// Everything is measured in the attackers' frame, where this team's goal is at the high end. The
// targets go into the same cells that SetDefaultPosition fills, so a later call to that in play
// would overwrite them.
void CTeam::ProcessOffsideTrap() {
    const CPlayer* owner = m_pStatus ? m_pStatus->ballOwner : nullptr;
    CTeam* att = m_pOpponent;
    if (GetTeamTactic(19) != 0 || !owner || !att || att->ConvertDir(owner->GetDir()) > 8)
        return;
    const int L = att->ConvertPos(att->m_offsideLine);
    const int o = att->ConvertPos(owner->m_vPos.x);
    if (L - o <= kTrapReach)
        return;
    // c becomes the foremost attacker not past the line, d the nearest one already past it.
    int c = -kPitchEdge, d = kPitchEdge;
    bool beyond = false;
    for (int s = 1; s < kPlayers; ++s) {
        const int x = att->ConvertPos(att->m_players[s].m_vPos.x);
        if (x <= L) {
            if (x > c)
                c = x;
        } else {
            beyond = true;
            if (x < d)
                d = x;
        }
    }
    if (c <= 0)
        return;
    CFormationPool* formation = GetFormationPool();
    // The runner is close to the line, so defenders level with or behind him step out: with L
    // 90000 and c 85000 their target is 80904, which leaves him beyond them. Markers are moved to
    // the formation pool first.
    if (L - c <= kTrapClose) {
        for (int s = 1; s < kPlayers; ++s) {
            CPlayer& p = m_players[s];
            if (att->ConvertPos(p.m_vPos.x) < c)
                continue;
            if (p.m_pAIPool && p.m_pAIPool->GetType() == POOL_MARK && formation)
                formation->Add(s);
            STeamSlotCell& cell = m_cell[s];
            cell.targetX = att->ConvertPos(c - kTrapStepUp);
            cell.targetZ = p.m_vPos.z;
            cell.targetGx = static_cast<int8_t>(PosToGrid(cell.targetX));
            cell.targetGz = static_cast<int8_t>(PosToGrid(cell.targetZ));
        }
        return;
    }
    if (!beyond)
        return;
    for (int s = 1; s < kPlayers; ++s) {
        CPlayer& p = m_players[s];
        if (!p.m_pAIPool || p.m_pAIPool != formation)
            continue;
        STeamSlotCell& cell = m_cell[s];
        // An attacker is already past the line, so a player whose place would be less than 4096 in
        // front of him, or deeper, holds his ground instead of dropping back and playing him
        // onside.
        if (att->ConvertPos(cell.targetX) < d - kTrapStepUp)
            continue;
        cell.targetX = p.m_vPos.x;
        cell.targetZ = p.m_vPos.z;
        cell.targetGx = static_cast<int8_t>(PosToGrid(cell.targetX));
        cell.targetGz = static_cast<int8_t>(PosToGrid(cell.targetZ));
    }
}

int CTeam::InFormationArea(const CPlayer* p, bool toGoal) const {
    if (!p || !m_pOpponent)
        return 0;
    // A full turn is 65536 units, so these are 22.5, about 30 and 45 degrees. Distance plays no
    // part in the test.
    static const SHalfAngle kGoalCone(4096), kAheadCone(5461), kBackCone(8192);
    const SAngleAxis axis(toGoal ? DegreeToGoal(p->m_vPos) : ConvertDegree(0x4000));
    const SHalfAngle& cone = toGoal ? kGoalCone : kAheadCone;
    int count = 0;
    for (int s = 1; s < kPlayers; ++s) {
        const CPlayer& o = m_pOpponent->m_players[s];
        if (!FormationAvailable(o))
            continue;
        if (CAngleTest(o.m_vPos.x - p->m_vPos.x, o.m_vPos.z - p->m_vPos.z, axis).Within(cone))
            ++count;
    }
    if (count <= 1)
        return count;
    // Two or more opponents in the cone mean crowded. Towards goal that is 3 at once; ahead, a
    // team-mate in the cone behind lowers it to 2.
    if (toGoal)
        return 3;
    const SAngleAxis back(ConvertDegree(0xC000));
    for (int s = 1; s < kPlayers; ++s) {
        const CPlayer& m = m_players[s];
        if (&m == p || !FormationAvailable(m))
            continue;
        if (CAngleTest(m.m_vPos.x - p->m_vPos.x, m.m_vPos.z - p->m_vPos.z, back).Within(kBackCone))
            return 2;
    }
    return 3;
}
