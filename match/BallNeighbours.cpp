// CPlayerBallFacts: the ball's view of a footballer, read from CPlayer.
// Used by the ball unless a test or tool gives it other facts.
#include "match/BallNeighbours.h"

#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/Team.h"

#include "engine/math/Matrix.h"
#include "engine/math/VectorHelper.h"

namespace {

// The footballer's record is growing while the ball is built beside it: each fact is read through the
// accessor when CPlayer has it, else from the plain field of the smaller record, else answered as 0.
template <class P> int AbilityOf(const P* p, int k) {
    return p ? p->GetAbility(k) : 0;
}

template <class P> bool HasInputOf(const P* p) {
    if constexpr (requires { p->GetInput(); })
        return p && p->GetInput();
    else
        return p && p->m_pInput;
}

template <class P> void ReleaseInputOf(P* p) {
    if (!p)
        return;
    if constexpr (requires { p->SetInputRaw(nullptr); })
        p->SetInputRaw(nullptr);
    else
        p->m_pInput = nullptr;
}

template <class P> M3DXVector3 PositionOf(const P* p) {
    if constexpr (requires { p->GetPosition(); })
        return p ? p->GetPosition() : M3DXVector3{0, 0, 0};
    else
        return {0, 0, 0};
}

template <class P> int FacingOf(const P* p) {
    if constexpr (requires { p->GetFacing(); })
        return p ? p->GetFacing() : 0;
    else
        return 0;
}

template <class P> int DirOf(const P* p) {
    if constexpr (requires { p->GetDir(); })
        return p ? p->GetDir() : 0;
    else
        return 0;
}

template <class P> int FastSpeedOf(const P* p) {
    if constexpr (requires { p->GetFastSpeed(); })
        return p ? p->GetFastSpeed() : 0;
    else
        return 0;
}

template <class P> float SpeedOf(const P* p) {
    if constexpr (requires { p->GetCurrentSpeed(); })
        return p ? p->GetCurrentSpeed() : 0.0f;
    else
        return 0.0f;
}

} // namespace

int CPlayerBallFacts::DatabaseId(const CPlayer* p) const {
    const CTeam* t = p ? p->GetTeam() : nullptr;
    const int slot = p ? p->GetSlot() : -1;
    if (!t || slot < 0 || slot >= CTeam::kPlayers)
        return -1;
    return t->GetSquadRecord(t->GetSlotMember(slot) % CTeam::kSquad).playerId;
}

// Goals and assists are rating items of the scorer's and passer's squad members.
void CPlayerBallFacts::AddMatchScore(CPlayer* p, int item) {
    if (CTeam* t = p ? p->GetTeam() : nullptr)
        t->IncOnFieldPlyScoreInfo(p->GetSlot(), item);
}

int CPlayerBallFacts::Ability(const CPlayer* p, int k) const { return AbilityOf(p, k); }
int CPlayerBallFacts::Behavior(const CPlayer* p) const { return p ? static_cast<int>(p->GetBehavior()) : -1; }
bool CPlayerBallFacts::HasInput(const CPlayer* p) const { return HasInputOf(p); }
void CPlayerBallFacts::ReleaseInput(CPlayer* p) { ReleaseInputOf(p); }
M3DXVector3 CPlayerBallFacts::Position(const CPlayer* p) const { return PositionOf(p); }
int CPlayerBallFacts::Facing(const CPlayer* p) const { return FacingOf(p); }
int CPlayerBallFacts::BodyDir(const CPlayer* p) const { return DirOf(p); }
int CPlayerBallFacts::FastSpeed(const CPlayer* p) const { return FastSpeedOf(p); }
float CPlayerBallFacts::Speed(const CPlayer* p) const { return SpeedOf(p); }

// The keeper holds the ball at his chest, 700 ahead at 3000: the offset the ball turns by his facing
// (a Y rotation by (65535 - facing) / 10430.3783491 radians) to land there.
bool CPlayerBallFacts::GKHandOffset(const CPlayer* p, M3DXVector3& offset) const {
    if (!p || p->GetSlot() != 0)
        return false;
    constexpr int kAhead = 700;
    constexpr int kChest = 3000;
    const int facing = p->GetFacing();
    const M3DXVector3 world = CVectorHelper::Vec3FromDegreeAndLen(kAhead, facing);
    M3DXMatrix back;
    back.DefRotateY(-static_cast<float>(65535 - facing) / 10430.3783491f);
    const M3DXVector3 flat(world.x, 0, world.z);
    back.TransformVector(&flat, &offset);
    offset.y = kChest;
    return true;
}

void CSceneBallPresentation::SetNetHitPos(int end, int face, int a, int b, int c) {
    if (m_pScene)
        m_pScene->SetNetHitPos(end, face, a, b, c);
}
