// The shove manager: the 33 x 21 cell table rebuilt every tick, the pushes between pairs found in
// neighbouring cells, the push on the ball owner with its struggle, and the long-ball jostle.
#include "match/PlayerShove.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/KeyBits.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kPressDistanceVar = 383;
constexpr int kCpuStrengthVar = 384;
constexpr int kSpeedDownVar = 385;
constexpr int kStaggerValueVar = 386;
constexpr int kStaggerDelayVar = 387;
constexpr int kLongPassVar = 395;
constexpr int kStrengthByte = 13;
constexpr int kHumanPushKeys = 0x10421;
constexpr int kHumanPressKey = 0x40000000;
constexpr int kStruggleMinTime = 4;
constexpr int kStruggleReach = 3000;
// Radians, a little over 44 degrees.
constexpr float kJostleTurn = 0.7758f;

int ShoveAbs(int v) { return v < 0 ? -v : v; }
bool Human(const CPlayer* p) { return p->GetInput() != nullptr; }

// Moves p by len along (dx, dz); nothing for a zero direction or length.
void Move(CPlayer* p, int len, int dx, int dz) {
    // Callers may pass the offset of two players on the same spot; it has no direction, so nobody
    // moves.
    if (len == 0 || (dx == 0 && dz == 0))
        return;
    const M3DXVector3 d = CVectorHelper::Vec3FromCoordinateAndLen(len, dx, dz);
    p->m_vPos.x += d.x;
    p->m_vPos.z += d.z;
}

} // namespace

int CPlayerShove::Setting(const CPlayer* p, int var) const {
    return p && p->GetTeam() ? p->GetTeam()->getDifficultySetting(var) : 0;
}

bool CPlayerShove::InPlay() const { return m_pTeamManager && m_pTeamManager->Status().matchState == MS_PLAY; }

bool CPlayerShove::IsPlayerRunningOrStand(const CPlayer* p) {
    const int s = p->GetStateId();
    return s == PS_WAIT || s == PS_TURN_ON || s == PS_RUN_ON || s == PS_RUN_TO || s == PS_TRAP || s == PS_TURN_ON_WITH_BALL;
}

// Resets the contact fields, then enters the players one by one. Each is checked against those
// already in the table before he is entered himself, so a pair is met once per tick, not twice.
void CPlayerShove::ShoveAll() {
    if (!m_pTeamManager)
        return;
    TeamShareStatus& st = m_pTeamManager->Status();
    for (int t = 0; t < 2; ++t)
        for (CPlayer& p : m_pTeamManager->GetTeam(t).m_players) {
            p.m_nShoveRole = 0;
            p.m_pShovePartner = nullptr;
            p.m_nStruggleType = 0;
            p.m_nShoveSpeed = p.m_nSpeed;
            // Ratios are in 256ths: 256 means the contact leaves his speed unchanged.
            p.m_nShoveRatio = 256;
        }
    // Packs the owner as slot + 256 * team, so slot 9 of team 1 gives 265 and the low byte is the
    // slot; -1 means no owner.
    const auto ownerCode = [&]() {
        int team = 0, slot = 0;
        return st.ballOwner && m_pTeamManager->FindPlayer(st.ballOwner, team, slot) ? slot + 256 * team : -1;
    };
    int b = ownerCode();
    std::memset(m_cells, 0, sizeof m_cells);
    for (int t = 0; t < 2; ++t) {
        CTeam& team = m_pTeamManager->GetTeam(t);
        for (int s = 0; s < CTeam::kPlayers; ++s) {
            CPlayer* Q = &team.m_players[s];
            // A player skipped here is neither pushed nor entered, so nobody later in the loop
            // collides with him either.
            if (Q->GetControl() == CPlayer::kControlOff || Q->GetStateId() == PS_GK_SAVE || (st.ball && st.ball->GetCapture() == Q))
                continue;
            const STeamSlotCell& c = team.SlotCell(s);
            // Slot cells are relative to the team's attack; the flip puts both teams into one
            // common frame, without which opponents would never share neighbouring cells
            // correctly.
            const int flip = team.GetAttackDirection() ? 1 : -1;
            const int gx = c.gx * flip, gz = c.gz * flip;
            if (gz < -10 || gz > 10 || gx < -16 || gx > 16)
                continue;
            const int col = gx + 16, row = gz + 10;
            for (int x = col - 1; x <= col + 1; ++x)
                for (int z = row - 1; z <= row + 1; ++z) {
                    if (x < 0 || x >= kColumns || z < 0 || z >= kRows)
                        continue;
                    // The pushes below move players but leave the table alone.
                    const uint32_t near = m_cells[x][z];
                    if (near == 0)
                        continue;
                    // Bytes 0 and 1 hold team 0, bytes 2 and 3 team 1: 0x00070003 is slot 3 of
                    // team 0 and slot 7 of team 1.
                    for (int k = 0; k < 4; ++k) {
                        const int slot = static_cast<int>((near >> (8 * k)) & 0xFF);
                        if (slot == 0 || slot >= CTeam::kPlayers)
                            continue;
                        CPlayer* other = &m_pTeamManager->GetTeam(k < 2 ? 0 : 1).m_players[slot];
                        if (other == st.ballOwner || Q == st.ballOwner) {
                            CPlayer* O = other == st.ballOwner ? other : Q;
                            CPlayer* P = O == other ? Q : other;
                            DoShoveWithOwner(P, O, other->GetTeam() == Q->GetTeam());
                            // The push can end in DoFool, which takes the ball from its owner, so
                            // the code is read again before the cell is written.
                            b = ownerCode();
                        } else {
                            DoShoveWithoutOwner(other, Q);
                        }
                    }
                }
            // Two places per team and cell; a keeper's slot 0 reads as empty.
            uint32_t& cell = m_cells[col][row];
            const int base = t == 0 ? 0 : 16;
            const uint32_t first = (cell >> base) & 0xFF, second = (cell >> (base + 8)) & 0xFF;
            const int8_t ownerByte = static_cast<int8_t>(b & 0xFF);
            // A third team-mate in a cell replaces the second, unless that place carries the
            // owner's slot number. Slots 3, 5 and 8 of team 0 leave 0x0803, or 0x0503 when slot 5
            // owns the ball.
            if (first == 0)
                cell |= static_cast<uint32_t>(s) << base;
            else if (!(b >= 0 && static_cast<int8_t>(second) == ownerByte && second != 0))
                cell = (cell & ~(0xFFu << (base + 8))) | (static_cast<uint32_t>(s) << (base + 8));
        }
    }
    // Struggle time must not carry over from one duel to the next, since CheckAndDoFool decides by
    // its length.
    if (st.ballOwner && st.ballOwner->m_nStruggleType == 0)
        st.ballOwner->m_fStruggleTime = 0.0f;
    // What the states read of the contact: the shoulder duel's kind (1-5), 0 outside one; a contact
    // without a struggle kind is no duel.
    for (int t = 0; t < 2; ++t)
        for (CPlayer& p : m_pTeamManager->GetTeam(t).m_players)
            p.m_nShoveRole = p.m_pShovePartner ? p.m_nStruggleType : 0;
}

// The percentage weakens or strengthens the opponent of a human player. At 80, a human P facing
// strength 60 meets 48. Two computer players keep their raw strengths; two humans are both scaled.
void CPlayerShove::AdjustShoveValue(const CPlayer* P, const CPlayer* O, int& sP, int& sO) const {
    sP = P->GetAbility(kStrengthByte);
    sO = O->GetAbility(kStrengthByte);
    const int c = Setting(P, kCpuStrengthVar);
    if (Human(P))
        sO = sO * c / 100;
    if (Human(O))
        sP = sP * c / 100;
}

void CPlayerShove::DoShoveWithOwner(CPlayer* P, CPlayer* O, bool sameTeam) {
    if (!P || !O || P->GetControl() == CPlayer::kControlOff || O->GetControl() == CPlayer::kControlOff || !InPlay())
        return;
    const int dx = O->m_vPos.x - P->m_vPos.x, dz = O->m_vPos.z - P->m_vPos.z;
    int L = CVectorHelper::Distance(dx, dz);
    if (sameTeam) {
        // Only P gives way to a team-mate; the owner's run is not disturbed.
        if (L <= kSpace)
            Move(P, kSpace - L, -dx, -dz);
        return;
    }
    // Holding a press key counts as standing 1000 closer: he makes contact from farther out and
    // pushes harder, as v grows by the same amount.
    if (const CInput* in = P->GetInput(); in && (in->IsKeyHold(kHumanPushKeys) || in->IsKeyHold(kHumanPressKey)))
        L -= 1000;
    const int R = Setting(P, kPressDistanceVar) * 100;
    L = L < 1 ? 1 : L;
    if (L > R || P->GetStateId() == PS_FOUL)
        return;
    // Partners only within the push's reach: the owner shields the ball from a defender who touches him.
    P->m_pShovePartner = O;
    O->m_pShovePartner = P;
    const int v = R - L;
    int sP = 0, sO = 0;
    AdjustShoveValue(P, O, sP, sO);
    const int diff = sO - sP;
    // Exactly at the edge of reach there is no overlap to resolve: speeds and struggle kinds are
    // still set, but nobody is pushed and no stagger is judged.
    const bool settled = v == 0 && O->GetStateId() != PS_WAIT;
    const float k = 1.0f - static_cast<float>(Setting(P, kSpeedDownVar)) / 100.0f;
    O->m_nShoveSpeed = static_cast<int>(static_cast<float>(O->m_nSpeed) * k);
    const bool runs = P->GetStateId() == PS_RUN_ON || P->GetStateId() == PS_RUN_TO;
    // A running presser is tied to the owner's slowed speed so that the two stay together: 20
    // faster while a gap remains, equal to it once close and stronger, his own speed if not
    // stronger.
    if (runs && O->m_nShoveSpeed >= O->m_nRunLowSpeed) {
        const M3DXVector3 d3{O->m_vPos.x - P->m_vPos.x, O->m_vPos.y - P->m_vPos.y, O->m_vPos.z - P->m_vPos.z};
        if (!settled && d3.Length() <= kSpace)
            P->m_nShoveSpeed = diff < 0 ? O->m_nShoveSpeed : P->m_nSpeed;
        else
            P->m_nShoveSpeed = O->m_nShoveSpeed + 20;
    } else {
        P->m_nShoveSpeed = static_cast<int>(static_cast<float>(P->m_nSpeed) * k);
    }
    // A speed of 100 cut to 80 gives 204; a standing player gets 256, which also avoids dividing
    // by zero.
    for (CPlayer* q : {P, O})
        q->m_nShoveRatio = q->m_nSpeed > 0 ? q->m_nShoveSpeed * 256 / q->m_nSpeed : 256;
    const int d16 = CVectorHelper::DirFromCoordinate(dx, dz);
    const int e = CVectorHelper::DirDiff(P->m_nDir & 15, d16);
    P->m_bStruggleSide = e < 0 ? 1 : 0;
    O->m_bStruggleSide = P->m_bStruggleSide ? 0 : 1;
    // Kinds come in pairs by how squarely the presser faces the owner: 4 and 3 within two sectors,
    // 2 and 1 up to five. Beyond that this contact sets no kind.
    if (ShoveAbs(e) <= 5) {
        P->m_nStruggleType = ShoveAbs(e) < 3 ? 4 : 2;
        O->m_nStruggleType = ShoveAbs(e) < 3 ? 3 : 1;
    }
    if (settled)
        return;
    // A stronger presser yields only a third of the overlap; otherwise he yields by the owner's
    // share of the strength. With v 300, presser 60 and owner 90, he moves 180 and the owner 120.
    const int s = diff < 0 ? v / 3 : (sO + sP > 0 ? sO * v / (sO + sP) : v / 2);
    Move(P, s, -dx, -dz);
    if (O->GetBehavior() != 6)
        Move(O, v - s, dx, dz);
    CheckAndDoFool(P, O);
}

// Runs after the push, so the distance is the one the push left. A presser stronger by more than
// the stagger value wins as soon as the minimum time is up; other duels wait for the limit below.
void CPlayerShove::CheckAndDoFool(CPlayer* P, CPlayer* O) {
    if (P->m_fStruggleTime < static_cast<float>(kStruggleMinTime) ||
        CVectorHelper::GroundDist2(P->m_vPos, O->m_vPos) > int64_t{kStruggleReach} * kStruggleReach)
        return;
    int sP = 0, sO = 0;
    AdjustShoveValue(P, O, sP, sO);
    const int diff = sO - sP;
    int stagger = Setting(P, kStaggerValueVar);
    // A stagger value of 0 counts as 1, so that no division by zero follows.
    stagger = stagger < 1 ? 1 : stagger;
    const float l =
        ShoveAbs(diff) / stagger >= 1 ? 1.0f : static_cast<float>(ShoveAbs(diff)) / static_cast<float>(stagger);
    // The wait shrinks from the delay setting towards 5 as the strengths differ more. With stagger
    // 20, difference 10 and delay 45, l is 0.5 and the limit 25.
    const int limit = static_cast<int>(5.0f + static_cast<float>(Setting(P, kStaggerDelayVar) - 5) * (1.0f - l));
    if ((diff <= 0 && ShoveAbs(diff) > stagger) || P->m_fStruggleTime > static_cast<float>(limit))
        DoFool(P, O, diff);
}

void CPlayerShove::DoFool(CPlayer* P, CPlayer* O, int diff) {
    // The first argument is the one who staggers: here the presser, beaten by a stronger owner.
    // Equal strength falls through and costs the owner the ball.
    if (diff > 0) {
        O->DoLoseBallOrStaggerByPullAndResist(P, O, 9);
        return;
    }
    // Taking and at once losing the ball strips the owner through the usual bookkeeping and leaves
    // it loose, with the presser as its last loser.
    P->TakeBall(false);
    P->LoseBall();
    int kind = 1;
    if (O->GetBehavior() == 0 || O->GetBehavior() == 6 || O->m_nSpeed < O->m_nRunLowSpeed)
        kind = 8;
    else if (O->m_nSpeed < O->m_nStepSpeed)
        kind = 6;
    else if ((O->GetAbility(1) + O->GetAbility(4) - 100) / 2 >= Math::Random(100))
        kind = 7;
    O->DoLoseBallOrStaggerByPullAndResist(O, P, kind);
}

void CPlayerShove::DoShoveWithoutOwner(CPlayer* A, CPlayer* B) {
    if (!A || !B || A->GetControl() == CPlayer::kControlOff || B->GetControl() == CPlayer::kControlOff || !InPlay())
        return;
    const int aa = A->m_nAction, ba = B->m_nAction;
    if ((aa == 111 || aa == 112) && (ba == 111 || ba == 112))
        return;
    // Partners are set before the distance test, so mere neighbours get them too; without a
    // struggle kind ShoveAll still reports no duel for them.
    A->m_pShovePartner = B;
    B->m_pShovePartner = A;
    const int dx = B->m_vPos.x - A->m_vPos.x, dz = B->m_vPos.z - A->m_vPos.z;
    const int L = CVectorHelper::Distance(dx, dz);
    const int v = kSpace - L;
    if (v < 0)
        return;
    const CFootBall* ball = m_pTeamManager->Status().ball;
    const int bs = ball ? ball->GetBallState() : FBS_REST;
    if (A->GetCommandId() == PC_GET_BALL && B->GetCommandId() == PC_GET_BALL && IsPlayerRunningOrStand(A) &&
        IsPlayerRunningOrStand(B) && (bs == FBS_LONGPASS || bs == FBS_CROSS) && A->GetSlot() != 0 && B->GetSlot() != 0) {
        UpdateShoveFacingLongPass(A, B, v);
        return;
    }
    int shareA = 0;
    // A keeper in that zone holds his ground and the other player takes the whole push. Elsewhere
    // the weaker yields more: strengths 80 and 40 with v 300 move A 100 and B 200.
    if (A->GetSlot() == 0 && A->IsInForbiddenZone(1))
        shareA = 0;
    else if (B->GetSlot() == 0 && B->IsInForbiddenZone(1))
        shareA = v;
    else {
        const int sA = A->GetAbility(kStrengthByte), sB = B->GetAbility(kStrengthByte);
        // Two players without strength split evenly.
        shareA = sA + sB > 0 ? sB * v / (sA + sB) : v / 2;
    }
    // On the same spot there is no line between them, so A's heading serves as one; otherwise Move
    // would do nothing and they would stay stuck together.
    if (L == 0) {
        const M3DXVector3 d = CVectorHelper::Vec3FromDirAndLen(1, A->m_nDir & 15);
        Move(A, shareA, -d.x, -d.z);
        Move(B, v - shareA, d.x, d.z);
        return;
    }
    Move(A, shareA, -dx, -dz);
    Move(B, v - shareA, B->m_vPos.x - A->m_vPos.x, B->m_vPos.z - A->m_vPos.z);
}

// Only the weaker player is moved, by the full v, and on equal strength that is A. Computer
// players' strengths are scaled by the setting first; the stronger gets struggle kind 5.
void CPlayerShove::UpdateShoveFacingLongPass(CPlayer* A, CPlayer* B, int v) {
    int sA = A->GetAbility(kStrengthByte), sB = B->GetAbility(kStrengthByte);
    if (!Human(A))
        sA = sA * Setting(A, kLongPassVar) / 100;
    if (!Human(B))
        sB = sB * Setting(B, kLongPassVar) / 100;
    CPlayer* W = sB < sA ? B : A;
    CPlayer* S = W == A ? B : A;
    S->m_nStruggleType = 5;
    const int lx = W->m_vPos.x - S->m_vPos.x, lz = W->m_vPos.z - S->m_vPos.z;
    if (ShoveAbs(CVectorHelper::DirDiff(W->m_nDir & 15, S->m_nDir & 15)) > 4) {
        Move(W, v, lx, lz);
        return;
    }
    const int u = CVectorHelper::DirFromCoordinate(lx, -lz);
    const int sd = CVectorHelper::DirDiff(S->m_nDir & 15, u);
    if (ShoveAbs(sd) <= 3) {
        // The push is turned to one side, chosen by the sign of sd, so the weaker slides past at
        // an angle; zero takes the negative turn.
        const float turn = sd < 1 ? -kJostleTurn : kJostleTurn;
        const float c = std::cos(turn), s = std::sin(turn);
        const float rx = static_cast<float>(lx) * c + static_cast<float>(lz) * s;
        const float rz = -static_cast<float>(lx) * s + static_cast<float>(lz) * c;
        Move(W, v, static_cast<int>(rx), static_cast<int>(rz));
        return;
    }
    // Adding half a turn to the stronger player's angle to the ball drives the weaker one away
    // from it.
    const M3DXVector3 away = CVectorHelper::Vec3FromDegreeAndLen(v, (S->m_nAngleToBall + 0x8000) & 0xFFFF);
    W->m_vPos.x += away.x;
    W->m_vPos.z += away.z;
}
